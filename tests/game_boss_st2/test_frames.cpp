// The stage-2 boss's second spell as the player sees it, in the play
// harness: the boss over its spell background with the eight servants
// falling and the still bullets they leave.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"
#include "tests/support/saved_frame.h"

namespace {

// The window's picture at room positions: the 480 x 512 view fills it.
struct Picture : SavedFrame {
    // How far the pixels of a square around a room position differ from the
    // colour at its corner: something drawn there stands out.
    int Busy(double x, double y, double r) const
    {
        const uint32_t ground = At(x - r, y - r);
        int n = 0;
        for (double dy = -r; dy < r; dy += 1)
            for (double dx = -r; dx < r; dx += 1) n += At(x + dx, y + dy) != ground;
        return n;
    }
};

HarnessTrace Shoot(int frame, const std::vector<std::string>& tokens, Picture& p)
{
    std::vector<std::string> args = tokens;
    args.push_back("--shot");
    args.push_back(std::to_string(frame));
    return PlayField(frame, args, [&](const std::string& folder) {
        static_cast<SavedFrame&>(p) = SavedFrame::Read(folder, frame);
    });
}

// The same frame twice, with the spell background hidden the second time,
// so that what stands on the bare field can be told apart.
TEST(BossSt2Frames, TheSecondSpellShowsTheServantsFallingOverItsBackground)
{
    const std::vector<std::string> tokens = {"boss=1:boss_st2_sp2a", Rank(8), "def=1", "-watch-each", "sv_st2_a.x",
                                             "-watch-each", "sv_st2_a.y"};
    std::vector<std::string> bare = tokens;
    bare.push_back("backs=0");
    const long frame = kMade + 250;
    Picture shown, plain;
    const HarnessTrace t = Shoot(int(frame), tokens, shown);
    ASSERT_EQ(t.status, 0) << t.errors;
    const HarnessTrace u = Shoot(int(frame), bare, plain);
    ASSERT_EQ(u.status, 0) << u.errors;
    ASSERT_GT(shown.width, 0);
    ASSERT_EQ(shown.width, plain.width);
    EXPECT_EQ(t.random, u.random) << "the background changes nothing but the picture";

    // The spell background fills the field away from the boss and servants.
    int covered = 0;
    for (double y = 8; y < 512; y += 16)
        for (double x = 8; x < 480; x += 16) covered += shown.At(x, y) != plain.At(x, y);
    EXPECT_GT(covered, 30 * 32 * 9 / 10) << "of the 960 points looked at";

    const int boss = t.MadeOf("boss_st2_sp2a").at(0).id;
    const double bx = XAt(t, frame, boss), by = YAt(t, frame, boss);
    EXPECT_NEAR(bx, 240, 1) << "at its place";
    EXPECT_GT(plain.Busy(bx, by, 12), 200) << "the boss is drawn";
    // The servants within the field, drawn where they fall.
    int inField = 0;
    for (const auto& [id, x] : t.EachOf(frame, "sv_st2_a.x")) {
        const double sx = std::strtod(x.c_str(), nullptr), sy = t.EachNumber(frame, "sv_st2_a.y", id);
        if (sx < 20 || sx > 460) continue;
        EXPECT_NEAR(sy, -12 + 4 * (250 - 180 + 1), 1e-3);
        EXPECT_GT(plain.Busy(sx, sy, 12), 200) << "a servant at " << sx;
        ++inField;
    }
    EXPECT_EQ(inField, 4) << "four of the eight within the field at rank 8";
    EXPECT_EQ(plain.Busy(240, 470, 12), 0) << "nothing drawn low in the middle yet";
}

}  // namespace
