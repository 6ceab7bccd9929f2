// Whole screens of the game as a player reaches them from a fresh start,
// played again with the same seed and keys and compared with the frames
// that were looked at and kept in screens/. A change to a picture shows
// here: the new frame is left beside the run for a look, and once it is
// right it is copied over the kept one.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_harness.h"
#include "tools/datafile/texture_pages.h"

namespace {

// Virtual keys: Z accepts and shoots, Escape pauses, Shift focuses.
struct Screen {
    const char* name;
    int frames, shot;
    const char* press;  // FRAME:KEY[:FRAMES],... or nothing
};

const Screen kScreens[] = {
    {"maker_logo", 110, 100, ""},
    {"title", 510, 500, ""},  // the logo assembled, the pieces at rest
    {"difficulty", 560, 550, "400:90,480:90"},
    {"character", 660, 650, "400:90,480:90,560:90"},
    {"character_next", 700, 690, "400:90,480:90,560:90,640:39"},
    {"confirmation", 760, 750, "400:90,480:90,560:90,660:90"},
    {"stage_1", 910, 900, "10:90,150:90,250:90,350:90,450:90,550:90"},  // the scenery, the score panel
    {"banking_firing", 1010, 1000, "10:90,150:90,250:90,350:90,450:90,550:90,900:90:110,960:37:50"},
    {"focused", 1010, 1000, "10:90,150:90,250:90,350:90,450:90,550:90,900:90:110,900:16:110,960:39:50"},
    {"pause", 1160, 1150, "10:90,150:90,250:90,350:90,450:90,550:90,1100:27"},
    {"settings", 540, 530, "400:40,410:40,420:40,430:40,440:90"},
    {"replay", 600, 590, "400:40,410:90,470:90"},
};

void PrintTo(const Screen& s, std::ostream* out) { *out << s.name; }

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Decode(const std::string& bytes, datafile::RgbaImage* image)
{
    return !bytes.empty() && datafile::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image);
}

class Screens : public ::testing::TestWithParam<Screen> {};

TEST_P(Screens, MatchTheFramesKeptOfThem)
{
    const Screen& s = GetParam();
    char folder[] = "/tmp/game_screensXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::vector<std::string> args{PLAY_GAME, std::to_string(s.frames), folder, "1"};
    if (*s.press) args.insert(args.end(), {"--press", s.press});
    args.insert(args.end(), {"--shot", std::to_string(s.shot)});
    ASSERT_EQ(Test_RunHarness(args, std::string(folder) + "/stderr.txt"), 0) << s.name;
    const std::string shot = std::string(folder) + "/frame" + std::to_string(s.shot) + ".png";
    datafile::RgbaImage drawn, kept;
    ASSERT_TRUE(Decode(ReadBytes(shot), &drawn)) << shot;
    const std::string reference = std::string(SCREEN_REFERENCES) + "/" + s.name + ".png";
    ASSERT_TRUE(Decode(ReadBytes(reference), &kept)) << reference;
    ASSERT_EQ((std::vector<int>{drawn.width, drawn.height}), (std::vector<int>{960, 540}));
    ASSERT_EQ((std::vector<int>{kept.width, kept.height}), (std::vector<int>{960, 540}));
    // The same build draws the same texels; a little room for a driver's
    // rounding, none for a picture that changed.
    double sum = 0;
    int far = 0;
    for (size_t i = 0; i < drawn.rgba.size(); i += 4) {
        int worst = 0;
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(drawn.rgba[i + c] - kept.rgba[i + c]);
            sum += d;
            worst = std::max(worst, d);
        }
        far += worst > 24;
    }
    const double texels = double(drawn.width) * drawn.height;
    const bool same = sum / (texels * 3) <= 0.5 && far <= texels / 1000;
    EXPECT_TRUE(same) << s.name << ": mean difference " << sum / (texels * 3) << ", " << far
                      << " texels far off; the new frame is " << shot;
    if (same) std::system(("rm -rf '" + std::string(folder) + "'").c_str());
}

INSTANTIATE_TEST_SUITE_P(FromAFreshStart, Screens, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
