// What the items look like in saved frames of the play harness, read at
// pixels whose places follow from the items' positions, and the blend mode
// in the call log around the drawing that changes it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/game_items/play_items.h"
#include "tests/support/saved_frame.h"

namespace {

// A saved frame: the 480 x 512 field is stretched over the 960 x 540 window.
struct Shot : SavedFrame {
    // Red, green and blue at the room position; alpha is not kept there.
    std::array<int, 3> At(double x, double y) const
    {
        const uint32_t p = Pixel(int(x * 2 + 1), int((y + 0.5) * 540 / 512));
        return {Red(p), Green(p), Blue(p)};
    }
    int Brightest(double x, double y) const
    {
        const auto c = At(x, y);
        return std::max({c[0], c[1], c[2]});
    }
};

Shot ReadShot(const std::string& path)
{
    Shot s;
    static_cast<SavedFrame&>(s) = SavedFrame::Read(path);
    return s;
}

HarnessTrace PlayShot(int frame, std::vector<std::string> args, Shot* shot)
{
    args.insert(args.end(), {"--shot", std::to_string(frame)});
    return PlayItems(frame, args, [&](const std::string& folder) {
        *shot = ReadShot(folder + "/frame" + std::to_string(frame) + ".png");
    });
}

// The four points 9 pixels out along the axes: inside a 24-pixel glow of a
// 12-pixel item, outside the item itself; and four 14 out, beyond both.
const double kInGlow[4][2] = {{-9, 0}, {9, 0}, {0, -9}, {0, 9}};
const double kBeyond[4][2] = {{-14, 0}, {14, 0}, {0, -14}, {0, 14}};

TEST(ItemsPictures, ANewWhiteItemGlowsAtTwiceItsSizeAndOneHomingSixteenStepsNotAtAll)
{
    // The first item homes from frame 1; the second is made at the end of
    // frame 16, the frame saved, with its look counter at 0.
    Shot shot;
    const HarnessTrace t = PlayShot(16, {"drawers=1", "player=240:432", "make=0:item_white:240:300",
                                         "make=16:item_white:100:100", "-watch-each", "item_white.x", "-watch-each",
                                         "item_white.y", "-watch-each", "item_white.draw_count"},
                                    &shot);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(shot.height, 540);
    const std::vector<Made> whites = t.MadeOf("item_white");
    ASSERT_EQ(whites.size(), 2u);
    const int homing = whites[0].id, fresh = whites[1].id;
    ASSERT_EQ(t.EachOf(16, "item_white.draw_count").at(homing), "16");
    ASSERT_EQ(t.EachOf(16, "item_white.draw_count").at(fresh), "0");

    const double fx = t.EachNumber(16, "item_white.x", fresh), fy = t.EachNumber(16, "item_white.y", fresh);
    EXPECT_GT(shot.Brightest(fx, fy), 150) << "the item itself";
    for (const auto& d : kInGlow) EXPECT_GT(shot.Brightest(fx + d[0], fy + d[1]), 100) << d[0] << "," << d[1];
    for (const auto& d : kBeyond) EXPECT_EQ(shot.Brightest(fx + d[0], fy + d[1]), 0) << d[0] << "," << d[1];

    // Drawn at its floored position, with nothing around it.
    const double hx = t.EachNumber(16, "item_white.x", homing), hy = t.EachNumber(16, "item_white.y", homing);
    ASSERT_GT(hy, 300) << "it has moved toward the player";
    EXPECT_GT(shot.Brightest(std::floor(hx), std::floor(hy)), 150) << "the item itself";
    for (const auto& d : kInGlow)
        EXPECT_EQ(shot.Brightest(std::floor(hx) + d[0], std::floor(hy) + d[1]), 0) << d[0] << "," << d[1];
}

TEST(ItemsPictures, TheExtendItemsPurpleGlowGrowsAroundItsBodyAndIsGoneNearTheEndOfEachThirtySteps)
{
    // In its 30th step the glow is at twice the size and alpha 0.9; in its
    // 28th its alpha is below 0 and nothing of it is drawn.
    std::map<int, std::array<int, 3>> centres;
    for (const int frame : {30, 28}) {
        SCOPED_TRACE(frame);
        Shot shot;
        const HarnessTrace t = PlayShot(frame, {"make=0:item_extend:200:200", "-watch-each", "item_extend.x",
                                                "-watch-each", "item_extend.y", "-watch-each", "item_extend.anim"},
                                        &shot);
        ASSERT_EQ(t.status, 0) << t.errors;
        const int id = t.MadeOf("item_extend").at(0).id;
        ASSERT_EQ(t.EachOf(frame, "item_extend.anim").at(id), std::to_string(frame));
        const double x = std::round(t.EachNumber(frame, "item_extend.x", id));
        const double y = std::round(t.EachNumber(frame, "item_extend.y", id));
        centres[frame] = shot.At(x, y);
        EXPECT_GT(shot.Brightest(x, y), 120) << "the body";
        // 27 out: beyond the 36-pixel body, inside a 72-pixel glow.
        for (const auto& d : std::vector<std::array<double, 2>>{{-27, 0}, {27, 0}, {0, -27}, {0, 27}}) {
            SCOPED_TRACE(::testing::Message() << d[0] << "," << d[1]);
            const auto c = shot.At(x + d[0], y + d[1]);
            if (frame == 30) {
                EXPECT_GT(c[0], 30);
                EXPECT_GT(c[2], 30);
                EXPECT_LT(c[1], 6) << "purple adds no green";
            } else {
                EXPECT_EQ(c, (std::array<int, 3>{0, 0, 0}));
            }
        }
        for (const auto& d : std::vector<std::array<double, 2>>{{-40, 0}, {40, 0}, {0, -40}, {0, 40}})
            EXPECT_EQ(shot.Brightest(x + d[0], y + d[1]), 0) << d[0] << "," << d[1];
    }
    // The top frame, drawn last at full alpha, hides the glow and the
    // layers under it at the centre (the two places differ by a pixel's
    // sampling, not by a glow's worth).
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(centres[30][k], centres[28][k], 6) << k;
}

// The numbers of a logged call after its name.
std::vector<double> Arguments(const std::string& call)
{
    std::istringstream in(call);
    std::string name;
    in >> name;
    std::vector<double> out;
    for (std::string word; in >> word;) out.push_back(std::strtod(word.c_str(), nullptr));
    return out;
}

TEST(ItemsPictures, DrawingThatTurnsTheBlendModeAdditiveTurnsItBackToNormal)
{
    // Glows over young white and gold items, and the extend item's layers.
    const HarnessTrace t =
        PlayItems(31, {"drawers=1", "make=0:item_white:100:100", "make=0:item_gold:300:100",
                       "make=0:item_green:300:300", "make=0:item_extend:200:200", "-calls", "1-31",
                       "draw_set_blend_mode,draw_sprite"});
    ASSERT_EQ(t.status, 0) << t.errors;
    constexpr double kPurple = 0x800080;
    for (long frame = 1; frame <= 31; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_EQ(t.calls.count(frame), 1u);
        const std::vector<std::string>& calls = t.calls.at(frame);
        // The extend item's sprite is the one its purple glow is drawn with.
        double extend_sprite = -1;
        for (const std::string& call : calls)
            if (call.rfind("draw_sprite_ext ", 0) == 0 && Arguments(call).at(7) == kPurple)
                extend_sprite = Arguments(call).at(0);
        ASSERT_GE(extend_sprite, 0);
        double mode = 0;
        int additive = 0, glows = 0;
        std::vector<double> extend_frames;
        for (const std::string& call : calls) {
            const std::vector<double> a = Arguments(call);
            if (call.rfind("draw_set_blend_mode ", 0) == 0) {
                mode = a.at(0);
                additive += mode == 1;
            } else if (call.rfind("draw_sprite ", 0) == 0) {
                EXPECT_EQ(mode, 0) << "an item drawn plainly: " << call;
            } else if (call.rfind("draw_sprite_ext ", 0) == 0) {
                const bool extend = a.at(0) == extend_sprite, purple = a.at(7) == kPurple;
                if (extend) extend_frames.push_back(a.at(1));
                // The extend item's layers are plain but for its glow; the
                // drawers' glows are all additive.
                const bool glow = !extend || purple;
                EXPECT_EQ(mode, glow ? 1 : 0) << call;
                glows += glow;
            }
        }
        EXPECT_EQ(mode, 0) << "normal again at the end of the frame's drawing";
        // The small drawer, the large one and the extend item's glow.
        EXPECT_EQ(additive, 3);
        // With no player the white item never ages; the falling gold and
        // green ones age a quarter a step, so all three glow; and the purple.
        EXPECT_EQ(glows, 4);
        EXPECT_EQ(extend_frames, (std::vector<double>{2, 0, 0, 1})) << "under, body, glow, top";
    }
}

TEST(ItemsPictures, TheExtendItemsUnderLayerIsTintedByItsSweepingGrey)
{
    const HarnessTrace t = PlayItems(16, {"make=0:item_extend:200:200", "-calls", "1-16", "draw_sprite_ext"});
    ASSERT_EQ(t.status, 0) << t.errors;
    for (long frame : {1L, 15L, 16L}) {
        SCOPED_TRACE(frame);
        const std::vector<std::string> drawn = t.CallsNamed(frame, "draw_sprite_ext");
        ASSERT_EQ(drawn.size(), 4u);
        const std::vector<double> under = Arguments(drawn[0]);
        EXPECT_EQ(under.at(1), 2);
        // g = 143 - 80 sin(6 anim degrees), each channel truncated.
        const int g = int(std::trunc(float(143 - 80 * std::sin(6 * frame * M_PI / 180))));
        EXPECT_EQ(under.at(7), g * 65793.0);
        EXPECT_EQ(Arguments(drawn[3]).at(1), 1);
        EXPECT_EQ(Arguments(drawn[3]).at(8), 1) << "the top at full alpha";
    }
}

}  // namespace
