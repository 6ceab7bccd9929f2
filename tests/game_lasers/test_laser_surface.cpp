// The effect drawer paints the bending lasers onto their surface, on a real
// device in the play harness: the band lies along the recorded path in its
// kind's colour, a cut gap stays dark, and nothing lies beside the band.
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/play_harness.h"

namespace {

struct Surface {
    int status = -1;
    std::map<long, std::map<int, long>> down;  // frame -> y -> colour at x 240
    std::map<long, long> beside;               // frame -> colour at (280, 150)
};

Surface Play(int frames)
{
    Surface t;
    char folder[] = "/tmp/game_lasersXXXXXX";
    if (!mkdtemp(folder)) return t;
    t.status = Test_RunHarness({PLAY_LASERS, std::to_string(frames), folder, "5"}, std::string(folder) + "/errors.txt");
    std::ifstream in(std::string(folder) + "/trace.txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string note, what;
        words >> note >> what;
        if (note != "note") continue;
        long frame = 0, colour = 0;
        int y = 0;
        if (what == "pixel" && words >> frame >> y >> colour) t.down[frame][y] = colour;
        if (what == "beside" && words >> frame >> colour) t.beside[frame] = colour;
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return t;
}

int Red(long c) { return int(c & 0xFF); }
int Blue(long c) { return int((c >> 16) & 0xFF); }
// The kind is aqua (0, 183, 234) at its rim and white along its core, like
// every enemy shot: either is lit, a reddish or dark pixel is not.
bool Lit(long c) { return Blue(c) > 60 && Blue(c) >= Red(c); }

class LaserSurface : public ::testing::Test {
protected:
    static void SetUpTestSuite() { trace_ = new Surface(Play(22)); }
    static void TearDownTestSuite()
    {
        delete trace_;
        trace_ = nullptr;
    }
    static Surface* trace_;
};
Surface* LaserSurface::trace_ = nullptr;

TEST_F(LaserSurface, BandLiesAlongThePathInItsColour)
{
    ASSERT_EQ(trace_->status, 0);
    // After frame 20 the head is at y 180 and the ten points reach back to 140.
    const auto& down = trace_->down.at(20);
    // The texture fades towards its two ends, so the ends are only not dark.
    for (int y = 146; y <= 174; y += 2) EXPECT_TRUE(Lit(down.at(y))) << "on the band at y " << y << ": " << down.at(y);
    for (int y : {142, 178}) EXPECT_NE(down.at(y), 0) << y;
    for (int y : {60, 100, 130, 190, 220, 260}) EXPECT_EQ(down.at(y), 0) << "off the band at y " << y;
    EXPECT_EQ(trace_->beside.at(20), 0);
}

TEST_F(LaserSurface, CutGapIsUnlit)
{
    ASSERT_EQ(trace_->status, 0);
    // Frame 21: head at 184; positions 4 to 6 (points 168 to 156) are hidden,
    // so nothing is drawn from point 4 back to point 7 (168 to 156).
    const auto& down = trace_->down.at(21);
    for (int y = 172; y <= 182; y += 2) EXPECT_TRUE(Lit(down.at(y))) << "before the gap at y " << y;
    for (int y = 158; y <= 166; y += 2) EXPECT_EQ(down.at(y), 0) << "in the gap at y " << y;
    for (int y = 146; y <= 154; y += 2) EXPECT_TRUE(Lit(down.at(y))) << "behind the gap at y " << y;
}

}  // namespace
