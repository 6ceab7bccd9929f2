// Saved frames of the harness: the servant orb flying with its trail, the
// sandbag's balloon standing still while its sprite shakes, and the enemy
// kinds drawn from their parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixture_names.h"
#include "tests/support/play_harness.h"
#include "tests/support/saved_frame.h"

namespace {

// A window's picture, read at room positions: the 480 x 512 view is
// stretched over the whole window.
struct Picture : SavedFrame {
    std::vector<std::string> trace;
    // Something is drawn there over the room's background colour.
    bool Lit(double x, double y) const { return At(x, y) != At(2, 2); }
};

// The picture of frame `frame` of the fixture room, with the trace that the
// extra options ask for.
Picture Shot(int frame, const std::vector<std::string>& extra = {})
{
    Picture p;
    char folder[] = "/tmp/game_enemiesXXXXXX";
    if (!mkdtemp(folder)) return p;
    const std::string f = std::to_string(frame);
    std::vector<std::string> args = {PLAY_ENEMIES, f, folder, "5", "--shot", f};
    args.insert(args.end(), extra.begin(), extra.end());
    const int code = Test_RunHarness(args, std::string(folder) + "/errors.txt");
    EXPECT_EQ(code, 0);
    static_cast<SavedFrame&>(p) = SavedFrame::Read(folder, frame);
    std::ifstream lines(std::string(folder) + "/trace.txt");
    for (std::string line; std::getline(lines, line);) p.trace.push_back(line);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return p;
}

TEST(SavedFrames, TheServantOrbFliesWithItsTrail)
{
    const Picture p = Shot(20);
    ASSERT_GT(p.width, 0);
    ASSERT_GT(p.height, 0);
    // Made at (100, 100) and moving 10 pixels a frame: the orb and its halo
    // are around x 300, the afterimages of the last steps behind it.
    EXPECT_TRUE(p.Lit(300, 100)) << "the orb";
    int trail = 0;
    for (int x = 195; x <= 235; x += 10) trail += p.Lit(x, 100);
    EXPECT_GE(trail, 3) << "the afterimages behind the halo";
    EXPECT_FALSE(p.Lit(170, 100)) << "nothing behind the oldest afterimage";
    EXPECT_FALSE(p.Lit(380, 100)) << "nothing ahead of the halo";
    EXPECT_EQ(std::count(p.trace.begin(), p.trace.end(), "  sound se_throw"), 1) << "the throw at its birth";
}

TEST(SavedFrames, TheSandbagBalloonStandsStillWhileItsSpriteShakes)
{
    const Picture a = Shot(20);
    const Picture b = Shot(21);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    ASSERT_GT(a.width, 0);
    // The sandbag at (120, 380), its balloon from (176, 348), 144 by 96: the
    // balloon's right part, beyond the readouts, is the same in both frames.
    int lit = 0;
    for (double y = 348; y < 444; y += 0.5)
        for (double x = 250; x < 320; x += 0.5) {
            lit += a.Lit(x, y);
            ASSERT_EQ(a.At(x, y), b.At(x, y)) << x << ", " << y;
        }
    EXPECT_GT(lit, 1000) << "the balloon is drawn";
    // The shaken sprite is drawn elsewhere in the next frame.
    int moved = 0;
    for (double y = 350; y < 410; y += 0.5)
        for (double x = 98; x < 142; x += 0.5) moved += a.At(x, y) != b.At(x, y);
    EXPECT_GT(moved, 10);
}

// The sprite and shader calls of the traced step, a sprite call as its
// numbers.
struct Call {
    std::string name;
    std::vector<double> args;
};
std::vector<Call> Calls(const Picture& p)
{
    std::vector<Call> out;
    for (const std::string& line : p.trace) {
        if (line.rfind("  call ", 0) != 0) continue;
        std::istringstream in(line.substr(7));
        Call c;
        in >> c.name;
        for (double v; in >> v;) c.args.push_back(v);
        out.push_back(c);
    }
    return out;
}
// Something drawn within the box around a point.
bool LitNear(const Picture& p, double x, double y, double r)
{
    for (double yy = y - r; yy <= y + r; yy += 0.5)
        for (double xx = x - r; xx <= x + r; xx += 0.5)
            if (p.Lit(xx, yy)) return true;
    return false;
}

TEST(SavedFrames, TheEnemyKindsAreDrawnFromTheirParts)
{
    const Picture p = Shot(20, {"-calls", "20-20", "draw_sprite_ext,shader_"});
    ASSERT_GT(p.width, 0);
    const std::vector<Call> calls = Calls(p);
    const auto find = [&](int sprite, size_t from = 0) {
        for (size_t k = from; k < calls.size(); ++k)
            if (calls[k].name == "draw_sprite_ext" && int(calls[k].args.at(0)) == sprite) return k;
        return calls.size();
    };

    // A fairy turning left, 19 steps into its turn: the body mirrored, the
    // wide wing at 0.925 of its width and the narrow one at 0.675.
    const size_t body = find(spr::s_fairy_red);
    ASSERT_LT(body, calls.size());
    EXPECT_EQ(calls[body].args[4], -1);
    EXPECT_EQ(int(calls[body].args[1]), 10);
    ASSERT_GE(body, 2u);
    EXPECT_NEAR(calls[body - 2].args[4], 0.925, 1e-9);
    EXPECT_NEAR(calls[body - 1].args[4], -0.675, 1e-9);
    EXPECT_TRUE(LitNear(p, 420, 200, 6));

    // The pumpkin's brown hat over its body, the gloves turned right.
    const size_t pumpkin = find(spr::s_kabo_n);
    const size_t hat = find(spr::s_kabo_cap);
    ASSERT_LT(hat, calls.size());
    EXPECT_EQ(hat, pumpkin + 1);
    EXPECT_EQ(calls[hat].args[1], 106);
    EXPECT_LT(find(spr::s_kabohand_l), calls.size());
    EXPECT_LT(find(spr::s_kabohand_r), calls.size());
    EXPECT_TRUE(LitNear(p, 340, 200, 6));
    EXPECT_TRUE(LitNear(p, 340, 185, 6)) << "the hat";

    // The enlarged crawler and flower, each wholly between the binary alpha
    // shader and its reset.
    const auto shaded = [&](int sprite, size_t parts) {
        const size_t first = find(sprite);
        ASSERT_LT(first, calls.size());
        size_t set = first;
        while (set > 0 && calls[set].name == "draw_sprite_ext") --set;
        EXPECT_EQ(calls[set].name, "shader_set") << sprite;
        EXPECT_EQ(calls[set].args.at(0), sh::sh_binary_alpha) << sprite;
        ASSERT_LT(set + parts + 1, calls.size());
        for (size_t k = set + 1; k <= set + parts; ++k) EXPECT_EQ(calls[k].args.at(4) * calls[k].args.at(4), 2.25);
        EXPECT_EQ(calls[set + parts + 1].name, "shader_reset") << sprite;
    };
    shaded(spr::s_sanigo_foot_c, 11);
    shaded(spr::s_flower_pink, 16);
    EXPECT_TRUE(LitNear(p, 50, 250, 12)) << "the flower's left half";
    EXPECT_TRUE(LitNear(p, 110, 250, 12)) << "and its mirror image";
    EXPECT_TRUE(LitNear(p, 240, 250, 10));

    // A lotus opening beside a bud that stays closed.
    const size_t open = find(spr::s_lotus_pink);
    const size_t bud = find(spr::s_lotus_tubo);
    ASSERT_LT(open, calls.size());
    ASSERT_LT(bud, calls.size());
    EXPECT_EQ(calls[open].args[2], 400);
    EXPECT_NEAR(calls[open].args[1], 19 * 0.075, 1e-5);
    EXPECT_EQ(calls[bud].args[2], 450);
    EXPECT_EQ(calls[bud].args[1], 0);
    EXPECT_EQ(std::count(p.trace.begin(), p.trace.end(), "  sound se_flowering"), 1);
    int differ = 0;
    for (double y = 456; y <= 484; y += 1)
        for (double x = -14; x <= 14; x += 1) differ += p.At(400 + x, y) != p.At(450 + x, y);
    EXPECT_GT(differ, 50) << "the open flower looks unlike the bud";
}

}  // namespace
