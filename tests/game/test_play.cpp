// The real game played headless through its play harness: its first room
// holds the start-up object for the length of the logo; key presses alone
// take a fresh start through the menus into the first stage.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/graphics/image_codecs.h"
#include "tests/support/play_trace.h"

namespace {

TEST(GamePlay, RunsHeadlessAndWaitsInTheFirstRoom)
{
    char folder[] = "/tmp/game_playXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::vector<std::string> args{PLAY_GAME, "20", folder, "3"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execv(PLAY_GAME, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(std::string(folder) + "/trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int frames = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("frame ", 0) != 0) continue;
        EXPECT_EQ(lines[i], "frame " + std::to_string(frames) + " room init_room");
        ASSERT_LT(i + 1, lines.size());
        ++frames;
    }
    EXPECT_EQ(frames, 21) << "the room start and twenty frames";
    int startObjects = 0;
    for (const std::string& l : lines) startObjects += l == "  count init_obj 1";
    EXPECT_EQ(startObjects, 21) << "one start-up object, every frame";
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "exit 0");
    std::remove((std::string(folder) + "/trace.txt").c_str());
    rmdir(folder);
}

// Z (virtual key 90) as a player taps it: through the maker logo, then Game
// Start, Main Game, the difficulty, the character and the confirmation.
const std::string kToStageOne = "10:90,150:90,250:90,350:90,450:90,550:90";

TEST(GamePlay, PressesAloneTakeAFreshStartIntoTheFirstStage)
{
    std::set<uint32_t> colours;
    int width = 0, height = 0;
    const HarnessTrace t = Test_PlayHarness(PLAY_GAME, 700, 1, {"--press", kToStageOne, "--shot", "700"},
                                            {}, [&](const std::string& folder) {
        std::stringstream bytes;
        bytes << std::ifstream(folder + "/frame700.png", std::ios::binary).rdbuf();
        const std::string png = bytes.str();
        uint32_t* pixels =
            PNG_Decode(reinterpret_cast<const uint8_t*>(png.data()), png.size(), &width, &height, false);
        for (size_t i = 0; pixels && i < size_t(width) * size_t(height); ++i) {
            EXPECT_EQ(pixels[i] >> 24, 0xFFu) << "opaque at " << i;
            if (pixels[i] >> 24 != 0xFFu) break;
            colours.insert(pixels[i]);
        }
        std::free(pixels);
    });
    ASSERT_EQ(t.status, 0) << t.errors;
    // The logo gives way early to a held Z; each screen then takes its Z.
    const long title = t.FirstFrameIn("rm_title");
    EXPECT_GT(title, 10);
    EXPECT_LT(title, 180) << "the logo runs 180 frames when nothing is pressed";
    const std::vector<std::pair<const char*, long>> steps = {
        {"title_menu_sub_a", 150}, {"def_flash", 350}, {"chara_flash", 450}};
    for (const auto& [object, frame] : steps) {
        const std::vector<Made> made = t.MadeOf(object);
        ASSERT_EQ(made.size(), 1u) << object;
        EXPECT_EQ(made[0].frame, frame) << object << " answers the press of its frame";
    }
    const long select = t.FirstFrameIn("rm_select");
    const long stage = t.FirstFrameIn("rm_stage_1");
    EXPECT_GT(select, 250);
    EXPECT_LT(select, 350);
    EXPECT_GT(stage, 550);
    EXPECT_LT(stage, 700);
    ASSERT_EQ(t.MadeOf("player_eldy").size(), 1u) << "the first character, in the stage";
    EXPECT_EQ(t.MadeOf("player_eldy")[0].frame, stage);
    EXPECT_EQ(t.room.rbegin()->second, "rm_stage_1");
    EXPECT_EQ(width, 960);
    EXPECT_EQ(height, 540);
    EXPECT_GT(colours.size(), 50u) << "a drawn stage, not a blank frame";
}

// The same Z, pressed and released within one frame, is never seen held:
// the logo runs its whole length, and malformed presses are refused.
TEST(GamePlay, ASameFrameTapIsGoneBeforeTheLogoLooks)
{
    const HarnessTrace tap = Test_PlayHarness(PLAY_GAME, 200, 1, {"--press", "10:90:0"});
    ASSERT_EQ(tap.status, 0) << tap.errors;
    EXPECT_EQ(tap.FirstFrameIn("rm_title"), 180);
    const HarnessTrace held = Test_PlayHarness(PLAY_GAME, 200, 1, {"--press", "10:90:2"});
    ASSERT_EQ(held.status, 0) << held.errors;
    EXPECT_LT(held.FirstFrameIn("rm_title"), 180);
    for (const char* bad : {"10:90:-1", "10:90:", "10:90:x", "0:90", "10:256", "10:90:4:1"}) {
        const HarnessTrace t = Test_PlayHarness(PLAY_GAME, 5, 1, {"--press", bad});
        EXPECT_EQ(t.status, 2) << bad;
        EXPECT_NE(t.errors.find("--press wants FRAME:KEY[:FRAMES]"), std::string::npos) << bad << ": " << t.errors;
    }
}

}  // namespace
