// Saved frames of the harness: the servant orb flying with its trail, and
// the sandbag's balloon standing still while its sprite shakes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/image_codecs.h"
#include "tests/support/play_harness.h"

namespace {

// A window's picture, read at room positions: the 480 x 512 view is
// stretched over the whole window.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<std::string> trace;
    uint32_t At(double x, double y) const
    {
        const size_t px = size_t(x * width / 480), py = size_t(y * height / 512);
        return pixels[py * size_t(width) + px] & 0xFFFFFF;
    }
    // Something is drawn there over the room's background colour.
    bool Lit(double x, double y) const { return At(x, y) != At(2, 2); }
};

// The picture of frame `frame` of the fixture room.
Picture Shot(int frame)
{
    Picture p;
    char folder[] = "/tmp/game_enemiesXXXXXX";
    if (!mkdtemp(folder)) return p;
    const std::string f = std::to_string(frame);
    const int code = Test_RunHarness({PLAY_ENEMIES, f, folder, "5", "--shot", f}, std::string(folder) + "/errors.txt");
    EXPECT_EQ(code, 0);
    std::ifstream in(std::string(folder) + "/frame" + f + ".png", std::ios::binary);
    const std::string png((std::istreambuf_iterator<char>(in)), {});
    uint32_t* pixels = PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &p.width, &p.height, false);
    if (pixels) p.pixels.assign(pixels, pixels + size_t(p.width) * size_t(p.height));
    std::free(pixels);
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

}  // namespace
