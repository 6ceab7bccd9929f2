// The options played beside a player: their formation points, the glide,
// the appear flash, the recoil and the rebuild.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game_player/play_trace.h"

namespace {
// Each test plays the harness for a few frames with a list of tokens and compares what the trace
// recorded, either option positions or draw and creation calls, with values worked out by hand.
// The player starts at (240, 432), so the expected points are offsets from there or from the spot
// it was warped to. Every trace has its status asserted before it is read, because the lookups by
// frame and id that follow need a finished run.
constexpr double kPos = 1e-3;

struct Point {
    double x, y;
};

// The options made in a frame, where they stood at its end.
std::vector<Point> PointsMadeIn(const PlayerTrace& t, const std::string& object, long frame)
{
    // The end position is used because options are created off the field and stand on their
    // formation point only by the end of that frame. Creation order is kept, and the tests index
    // the result by it.
    std::vector<Point> out;
    for (const Made& m : t.MadeOf(object))
        if (m.frame == frame) out.push_back({m.end_x, m.end_y});
    return out;
}

// Splits on white space, so word 0 is the call's name and its arguments count from 1. An empty
// call gives no words.
std::vector<std::string> Words(const std::string& call)
{
    std::vector<std::string> out;
    std::istringstream in(call);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// With the player at (240, 400) the unfocused offsets are 32 to either side and 32 ahead or
// behind. Focus pulls them in to 20 across with 16 up or down, and 28 for the third. The two
// characters differ in the sign of the vertical offsets.
TEST(OptionFormation, TableFormationsOfThreeAroundThePlayer)
{
    const struct {
        const char* chara;
        const char* object;
        bool focused;
        std::vector<Point> points;
    } cases[] = {
        {"eldy", "option_el", false, {{208, 400}, {272, 400}, {240, 368}}},
        {"eldy", "option_el", true, {{220, 384}, {260, 384}, {240, 372}}},
        {"diana", "option_di", false, {{208, 400}, {272, 400}, {240, 432}}},
        {"diana", "option_di", true, {{220, 416}, {260, 416}, {240, 428}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.object) + (c.focused ? " focused" : ""));
        // The rebuild falls in the frame of the warp, so the set read below is a new one that
        // stands on its points at once. The set from frame 0 would still be gliding towards the
        // new place.
        std::vector<std::string> tokens{std::string("chara=") + c.chara, "level=3", "warp=1", "wx=240", "wy=400",
                                        "rebuild=1", "-calls", "draw_sprite_ext"};
        if (c.focused) tokens.push_back("hold=S:1-2");
        const PlayerTrace t = PlayPlayer(2, tokens);
        ASSERT_EQ(t.status, 0);
        const std::vector<Point> points = PointsMadeIn(t, c.object, 1);
        ASSERT_EQ(points.size(), c.points.size());
        for (size_t k = 0; k < points.size(); ++k) {
            EXPECT_NEAR(points[k].x, c.points[k].x, kPos) << k;
            EXPECT_NEAR(points[k].y, c.points[k].y, kPos) << k;
        }
        if (std::string(c.object) != "option_di") continue;
        // Only the option on the right faces the other way.
        int mirrored = 0;
        for (const std::string& call : t.CallsNamed(1, "draw_sprite_ext")) {
            const std::vector<std::string> w = Words(call);
            // Word 3 is the x position and word 5 the horizontal scale, where -1 mirrors the
            // sprite; a shorter call would be read past its end.
            ASSERT_GE(w.size(), 6u);
            if (w[5] == "-1") {
                ++mirrored;
                EXPECT_EQ(w[3], c.focused ? "260" : "272");
            }
        }
        EXPECT_EQ(mirrored, 1);
    }
}

TEST(OptionFormation, RingFormationsOfAnge)
{
    const PlayerTrace two = PlayPlayer(1, {"chara=ange", "level=2"});
    ASSERT_EQ(two.status, 0);
    const std::vector<Point> four = PointsMadeIn(two, "option_an", 0);
    ASSERT_EQ(four.size(), 4u);
    // Four options stand 32 out on the diagonals: 32 times cos 45 degrees is 16 times the root of
    // 2, about 22.63. The height is subtracted because y grows downwards.
    EXPECT_NEAR(four[0].x, 240 + 16 * std::sqrt(2.0), kPos);
    EXPECT_NEAR(four[0].y, 432 - 16 * std::sqrt(2.0), kPos);

    // Focus is already held in frame 1 when the set is rebuilt, so the pair is made on the tighter
    // ring, 24 to each side of 240.
    const PlayerTrace one = PlayPlayer(2, {"chara=ange", "level=1", "rebuild=1", "hold=S:1-2"});
    ASSERT_EQ(one.status, 0);
    const std::vector<Point> pair = PointsMadeIn(one, "option_an", 1);
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_NEAR(pair[0].x, 264, kPos);
    EXPECT_NEAR(pair[1].x, 216, kPos);
    EXPECT_NEAR(pair[1].y, 432, kPos);

    const PlayerTrace three = PlayPlayer(1, {"chara=ange", "level=3"});
    ASSERT_EQ(three.status, 0);
    EXPECT_EQ(three.Count(0, "option_an"), 6);
}

TEST(OptionFormation, WithoutItsOwnerAnOptionSettlesOnItsLastPoint)
{
    const PlayerTrace t = PlayPlayer(60, {"chara=eldy", "hold=R:1-3", "kill=4"});
    ASSERT_EQ(t.status, 0);
    ASSERT_EQ(t.MadeOf("option_el").size(), 1u);
    const int id = t.MadeOf("option_el")[0].id;
    // The last update saw the player where frame 2 left it.
    const auto [x, y] = t.at.at(60).at(id);
    EXPECT_NEAR(x, 240 + 2 * 5.2, kPos);
    EXPECT_NEAR(y, 400, kPos);
    EXPECT_EQ(t.Count(60, "player_eldy"), 0);
}

// The gap of 100 shrinks to 0.7 of itself each step: 270 after the first, 291 after the second.
// The upper bound is checked apart, since the tolerance alone would let a slight overshoot pass.
TEST(OptionMotion, TheGlideClosesThirtyPercentAStepWithoutOvershoot)
{
    const PlayerTrace t = PlayPlayer(12, {"chara=eldy", "warp=1", "wx=340", "wy=432"});
    ASSERT_EQ(t.status, 0);
    const int id = t.MadeOf("option_el")[0].id;
    for (long k = 1; k <= 12; ++k) {
        const double x = t.at.at(k).at(id).first;
        EXPECT_NEAR(x, 340 - 100 * std::pow(0.7, double(k)), 0.01) << k;
        EXPECT_LE(x, 340) << k;
    }
}

TEST(OptionLooks, TheAppearFlashRunsSixteenFramesAdditively)
{
    const PlayerTrace t = PlayPlayer(18, {"chara=eldy", "-calls", "draw_set_blend_mode,draw_sprite"});
    ASSERT_EQ(t.status, 0);
    // The first drawn frame is frame 1, after the first step's count.
    for (long f = 1; f <= 18; ++f) {
        SCOPED_TRACE(f);
        std::vector<std::string> flash;
        // Asking for draw_sprite also records draw_sprite_ext, which draws the option itself and
        // is dropped here. A frame without recorded calls has no entry, hence the count before the
        // lookup.
        for (const std::string& c : t.calls.count(f) ? t.calls.at(f) : std::vector<std::string>{})
            if (c.rfind("draw_sprite_ext ", 0) != 0) flash.push_back(c);
        if (f >= 16) {
            EXPECT_TRUE(flash.empty());
            continue;
        }
        ASSERT_EQ(flash.size(), 3u);
        EXPECT_EQ(flash[0], "draw_set_blend_mode 1");
        const std::vector<std::string> sprite = Words(flash[1]);
        ASSERT_EQ(sprite.size(), 5u);
        EXPECT_EQ(sprite[0], "draw_sprite");
        // Whole-number division holds each image for two frames: frame 1 shows image 0, frames 2
        // and 3 image 1, and frames 14 and 15 image 7.
        EXPECT_EQ(sprite[2], std::to_string(f / 2));
        EXPECT_EQ(sprite[3], "240");
        EXPECT_EQ(sprite[4], "400");
        EXPECT_EQ(flash[2], "draw_set_blend_mode 0");
    }
}

// The recoil starts from 6 and has decayed once by the end of frame 2, giving 5.4, then 4.86. The
// tolerance allows for watched values being text with two decimals, which can be off by 0.005.
TEST(OptionLooks, TheRecoilDecaysByATenthAStep)
{
    const PlayerTrace t = PlayPlayer(6, {"chara=ange", "recoil=2", "-watch", "option_an.recoil"});
    ASSERT_EQ(t.status, 0);
    for (long k = 2; k <= 6; ++k)
        EXPECT_NEAR(std::stod(t.Watched(k, "option_an.recoil")), 6 * std::pow(0.9, double(k - 1)), 0.006) << k;
}

TEST(OptionRebuild, RebuildingTwiceLeavesOneSetAndLevelZeroNone)
{
    const PlayerTrace twice =
        PlayPlayer(2, {"chara=eldy", "level=2", "rebuild=1", "rebuild=1", "-calls", "instance_create"});
    ASSERT_EQ(twice.status, 0);
    // Two rebuilds of two options make four creation calls, but only the second pair outlives the
    // frame. The trace then lists four options in all, counting the pair of frame 0.
    EXPECT_EQ(twice.CallsNamed(1, "instance_create").size(), 4u);
    EXPECT_EQ(twice.Count(1, "option_el"), 2);
    // The first set of the frame is gone before the frame ends.
    EXPECT_EQ(twice.MadeOf("option_el").size(), 4u);

    // The level drops to 0 in the frame of the rebuild, so the four old options are removed and
    // none replace them.
    const PlayerTrace none = PlayPlayer(2, {"chara=ange", "level=2", "setlevel=1", "tolevel=0", "rebuild=1"});
    ASSERT_EQ(none.status, 0);
    EXPECT_EQ(none.Count(0, "option_an"), 4);
    EXPECT_EQ(none.Count(1, "option_an"), 0);
}
}  // namespace
