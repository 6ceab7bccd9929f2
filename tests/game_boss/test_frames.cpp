// A saved frame of the harness: the test boss mid-move with its afterimages,
// its three text lines, under the gauge with its name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/saved_frame.h"
#include "tests/support/play_harness.h"

namespace {

// A saved frame with the trace of its run.
struct Picture : SavedFrame {
    std::vector<std::string> trace;
};

Picture Shot(int frame)
{
    Picture p;
    char folder[] = "/tmp/game_bossXXXXXX";
    if (!mkdtemp(folder)) return p;
    const std::string f = std::to_string(frame), before = std::to_string(frame - 1);
    const int code = Test_RunHarness({PLAY_BOSS, f, folder, "5", "--shot", f, "-watch", "boss_test.anim_mode",
                                      "-watch", "boss_test.x", "-watch", "boss_test.y", "-calls",
                                      before + "-" + f, "draw_text"},
                                     std::string(folder) + "/errors.txt");
    EXPECT_EQ(code, 0);
    static_cast<SavedFrame&>(p) = SavedFrame::Read(std::string(folder) + "/frame" + f + ".png");
    std::ifstream lines(std::string(folder) + "/trace.txt");
    for (std::string line; std::getline(lines, line);) p.trace.push_back(line);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return p;
}

// The lines of the last step's block that begin with a prefix.
std::vector<std::string> LastBlock(const Picture& p, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : p.trace) {
        if (line.rfind("step ", 0) == 0) out.clear();
        if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
}

TEST(SavedFrames, TheTestBossMovesWithAfterimagesUnderTheGauge)
{
    const Picture p = Shot(190);
    ASSERT_GT(p.width, 0);
    ASSERT_EQ(LastBlock(p, "  watch boss_test.anim_mode "), (std::vector<std::string>{"1"})) << "mid-move";
    const auto xs = LastBlock(p, "  watch boss_test.x "), ys = LastBlock(p, "  watch boss_test.y ");
    ASSERT_EQ(xs.size(), 1u);
    ASSERT_EQ(ys.size(), 1u);
    const double x = std::stod(xs[0]), y = std::stod(ys[0]);
    EXPECT_TRUE(x != 240 || y != 240) << "it has left the middle";

    // Its three lines over itself, and the gauge's name line and label.
    const auto texts = LastBlock(p, "  call draw_text ");
    ASSERT_EQ(texts.size(), 5u);
    std::vector<double> line_y;
    for (int k = 0; k < 3; ++k) {
        std::istringstream in(texts[k]);
        double tx = 0, ty = 0;
        in >> tx >> ty;
        EXPECT_NEAR(tx, x, 0.01);
        line_y.push_back(ty - y);
    }
    EXPECT_NEAR(line_y[0], 0, 0.01);
    EXPECT_NEAR(line_y[1], 12, 0.01);
    EXPECT_NEAR(line_y[2], 24, 0.01);
    EXPECT_NE(texts[0].find(":s_boss1_move\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"image_index = "), std::string::npos) << texts[1];
    EXPECT_NE(texts[2].find("\"anim_mode = 1\""), std::string::npos) << texts[2];
    EXPECT_EQ(texts[3], "8 22 \"Test boss\"");
    EXPECT_EQ(texts[4], "438 2 \"Time\"") << "the test boss never names itself to the gauge";

    // The figure, its violet afterimages around it, and the opened bar.
    EXPECT_TRUE(p.Lit(x, y));
    int violet = 0;
    for (double py = y - 40; py <= y + 40; py += 1)
        for (double px = x - 40; px <= x + 40; px += 1) violet += p.Violet(px, py);
    EXPECT_GT(violet, 100);
    EXPECT_FALSE(p.Violet(x + 120, y)) << "nothing far from the boss";
    EXPECT_TRUE(p.Lit(40, 16));
    EXPECT_TRUE(p.Lit(440, 16)) << "the bar has opened to its end";
}

}  // namespace
