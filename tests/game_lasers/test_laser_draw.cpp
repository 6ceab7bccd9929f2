// What a bending laser draws when the effect drawer asks: a textured strip
// per shown run through the recorded corners, nothing over a cut, and the
// flash where it started while it grows.
#include <string>

#include "tests/game_lasers/laser_fixture.h"

namespace {

struct DrawCall {
    std::string name;
    std::vector<double> args;
};

std::vector<DrawCall>& Calls()
{
    static std::vector<DrawCall> calls;
    return calls;
}

class LaserDraw : public LaserRoom {
protected:
    // The calls the laser's user event makes.
    static std::vector<DrawCall> Perform(CInstance* laser, int event)
    {
        Calls().clear();
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            DrawCall call{name, {}};
            // Numbers as they are; a texture (a pointer) as NaN.
            for (int k = 0; k < argc; ++k)
                call.args.push_back(Value_Kind(args[k]) == KIND_PTR ? std::nan("") : Value_ToReal(args[k]));
            Calls().push_back(call);
        };
        PerformInstanceEvent(laser, laser, kEventOther, 10 + event);
        Game_CallHook = nullptr;
        return Calls();
    }
    // The strips: the vertices between each begin and end, as x, y, u, v.
    static std::vector<std::vector<std::vector<double>>> Strips(const std::vector<DrawCall>& calls)
    {
        std::vector<std::vector<std::vector<double>>> strips;
        for (const DrawCall& c : calls) {
            if (c.name == "draw_primitive_begin_texture") {
                EXPECT_EQ(c.args[0], 5) << "a triangle strip";
                strips.emplace_back();
            }
            if (c.name == "draw_vertex_texture") strips.back().push_back(c.args);
        }
        return strips;
    }
    // A length-10 laser of scale 1 falling 2 a frame from (240, 100).
    CInstance* Falling(int frames)
    {
        CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, 10);
        Frames(frames);
        return l;
    }
    static double HeadY(int frames) { return 100 + 2 * frames; }
    // A cross-section of the band at y, across the downward path, at u.
    static void ExpectSection(const std::vector<std::vector<double>>& strip, size_t at, double y, double u)
    {
        ASSERT_GT(strip.size(), at + 1);
        const std::vector<double> expected[2] = {{232, y, u, 0}, {248, y, u, 1}};
        for (size_t side = 0; side < 2; ++side) {
            ASSERT_EQ(strip[at + side].size(), 4u);
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR(strip[at + side][k], expected[side][k], 1e-6) << "vertex " << at + side << " field " << k;
        }
    }
};

TEST_F(LaserDraw, FullBandIsOneStripAlongThePath)
{
    CInstance* l = Falling(13);  // the ring has wrapped
    const std::vector<DrawCall> calls = Perform(l, 12);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().name, "draw_primitive_end");
    const auto strips = Strips(calls);
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].size(), 22u) << "eleven cross-sections";
    for (int c = 0; c <= 10; ++c) ExpectSection(strips[0], size_t(2 * c), HeadY(13) - 2 * c, c / 10.0);
    ExpectNoError();
}

TEST_F(LaserDraw, GrowingBandHasAsManySectionsAsPoints)
{
    CInstance* l = Falling(4);
    const auto strips = Strips(Perform(l, 12));
    ASSERT_EQ(strips.size(), 1u);
    ASSERT_EQ(strips[0].size(), 10u);
    ExpectSection(strips[0], 0, HeadY(4), 0);
    ExpectSection(strips[0], 8, HeadY(4) - 8, 1);
}

TEST_F(LaserDraw, CutGapIsLeftUnlit)
{
    CInstance* cutter = Cutter();
    CInstance* l = Falling(20);
    // Position 5 in frame 21 lies on the point of end step 15.
    Inst(cutter).my(var::cut_pos) = HeadY(15);
    Inst(cutter).my(var::cut_event) = 12;
    Frames(1);
    ASSERT_EQ(Runs(l), (std::vector<int>{4, 3, 3, -1}));
    const std::vector<DrawCall> calls = Perform(l, 12);
    int begins = 0, ends = 0;
    for (const DrawCall& c : calls) {
        begins += c.name == "draw_primitive_begin_texture";
        ends += c.name == "draw_primitive_end";
    }
    EXPECT_EQ(begins, 3);
    EXPECT_EQ(ends, 3) << "the hidden run too has its empty begin and end";
    const auto strips = Strips(calls);
    ASSERT_EQ(strips.size(), 3u);
    ASSERT_EQ(strips[0].size(), 10u);
    ASSERT_EQ(strips[1].size(), 0u);
    ASSERT_EQ(strips[2].size(), 8u);
    const double head = HeadY(21);
    ExpectSection(strips[0], 0, head, 0);
    ExpectSection(strips[0], 8, head - 8, 1);
    // The shown run behind the gap starts at the point of position 7.
    for (int c = 0; c <= 3; ++c) ExpectSection(strips[2], size_t(2 * c), head - 14 - 2 * c, c / 3.0);
}

TEST_F(LaserDraw, HiddenHeadStartsWithAnEmptyStrip)
{
    CInstance* cutter = Cutter();
    CInstance* l = Falling(20);
    Inst(cutter).my(var::cut_pos) = HeadY(20);  // position 0 in frame 21
    Inst(cutter).my(var::cut_event) = 11;
    Frames(1);
    ASSERT_EQ(Runs(l), (std::vector<int>{0, 1, 9, -1}));
    const auto strips = Strips(Perform(l, 12));
    ASSERT_EQ(strips.size(), 3u);
    EXPECT_TRUE(strips[0].empty());
    EXPECT_TRUE(strips[1].empty());
    ASSERT_EQ(strips[2].size(), 20u);
    for (int c = 0; c <= 9; ++c) ExpectSection(strips[2], size_t(2 * c), HeadY(21) - 2 - 2 * c, c / 9.0);
}

TEST_F(LaserDraw, BeforeItsFirstEndStepNothingIsDrawn)
{
    CInstance* l = Bend(obj::laser_henyo_ao, 240, 100, 270, 2, 10);
    for (const auto& strip : Strips(Perform(l, 12))) EXPECT_TRUE(strip.empty());
    ExpectNoError();
}

TEST_F(LaserDraw, FlashPulsesAtTheStartWhileGrowing)
{
    Run(tsl_Script_bullet_set_laser, keeper_, 10, 2);
    CInstance* l = Spawn(obj::laser_henyo_aq, 200, 150);
    Inst(l).set_direction(270);
    Inst(l).set_speed(3);
    // The tint takes the lower of each channel of aqua (0, 183, 234) and the
    // draw colour; the steady copy takes the draw colour itself.
    const double drawColour = 255 + 100 * 256 + 255 * 65536;
    Call("draw_set_colour", drawColour);
    const double tint = 0 + 100 * 256 + 234 * 65536;
    for (int frames = 1; frames <= 9; ++frames) {
        Frames(1);
        const std::vector<DrawCall> calls = Perform(l, 10);
        ASSERT_FALSE(calls.empty()) << frames;
        std::vector<DrawCall> sprites;
        for (const DrawCall& c : calls)
            if (c.name == "draw_sprite_ext") sprites.push_back(c);
        ASSERT_EQ(sprites.size(), 2u);
        EXPECT_EQ(calls.front().name, "draw_set_blend_mode");
        EXPECT_EQ(calls.front().args, std::vector<double>{1});
        EXPECT_EQ(calls.back().args, std::vector<double>{0});
        const int t = frames % 3;
        // A 32-pixel band over a 32-pixel fire: k is 1.
        EXPECT_EQ(sprites[0].args, (std::vector<double>{double(spr::s_fire_aqua), 0, 200, 150, 4.0 - t, 4.0 - t,
                                                         frames * 90.0, tint, (t + 1) * 0.33}))
            << frames;
        EXPECT_EQ(sprites[1].args,
                  (std::vector<double>{double(spr::s_fire_aqua), 0, 200, 150, 1, 1, frames * -90.0, drawColour, 0.5}));
    }
    Frames(1);
    EXPECT_TRUE(Perform(l, 10).empty()) << "full: no flash";
}

}  // namespace
