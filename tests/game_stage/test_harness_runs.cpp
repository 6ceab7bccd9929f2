// Stages played in the game's play harness with the game's own stage rooms:
// the instances a stage start makes and their order, the replay map it
// writes, the seed it restores, read from the trace's random-state line, and
// the ground shadows in a saved frame.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/core/random.h"
#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace {

HarnessTrace PlayStage(int frames, const std::vector<std::string>& tokens, const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(PLAY_STAGE, frames, 5, tokens, {}, inspect);
}

// The trace's digest of a generator just seeded with `seed`.
std::string DigestOfSeed(uint32_t seed)
{
    const uint32_t kept = Random_GetSeed();
    Random_Seed(seed);
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Random_StateHash()));
    Random_Seed(kept);
    return text;
}

// The replay map as the probe last noted it: "map KEY VALUE stage_probe ID".
std::map<std::string, std::string> MapNoted(const HarnessTrace& t)
{
    std::map<std::string, std::string> out;
    for (auto f = t.notes.rbegin(); f != t.notes.rend() && out.empty(); ++f)
        for (const std::string& note : f->second) {
            std::istringstream words(note);
            std::string what, key, value;
            words >> what >> key >> value;
            if (what == "map") out[key] = value;
        }
    return out;
}

TEST(StageHarness, ARecordedStartMakesItsInstancesInOrderAndSeedsFromTheMap)
{
    const HarnessTrace t = PlayStage(90, {"mode=0", "def=1", "chara=0", "map=85"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long entered = t.FirstFrameIn("rm_stage_1");
    ASSERT_GT(entered, 0);

    const char* const kOrder[] = {"shadow_drawer", "item_ef_drawer_s", "item_ef_drawer_l", "player_eldy",
                                  "input",         "bullet_ef_drawer", "fire_shadow_drawer", "debug_drawer"};
    int previous = 0;
    for (const char* object : kOrder) {
        const std::vector<Made> made = t.MadeOf(object);
        ASSERT_EQ(made.size(), 1u) << object;
        EXPECT_EQ(made[0].frame, entered) << object;
        EXPECT_GT(made[0].id, previous) << object << " is made after the one before it";
        previous = made[0].id;
    }
    EXPECT_EQ(t.MadeOf("player_eldy")[0].x, 240);
    EXPECT_EQ(t.MadeOf("player_eldy")[0].y, 432);

    const std::map<std::string, std::string> map = MapNoted(t);
    ASSERT_FALSE(map.empty());
    EXPECT_EQ(map.at("mode"), "0");
    EXPECT_EQ(map.at("def"), "1");
    EXPECT_EQ(map.at("chara"), "0");
    EXPECT_EQ(map.at("stage_end"), "1");
    for (const char* key : {"score", "graze", "rank", "pow_gauge", "potato", "seed", "item_num_normal",
                            "item_num_bonus", "pow_level", "extend_num", "rest", "rank_count", "item_score",
                            "item_num_ext"})
        EXPECT_TRUE(map.count(key + std::string("1"))) << key;
    EXPECT_FALSE(map.count("seed2"));

    // Seeded in the stage's Create from the clock, and nothing drew since.
    const uint32_t seed = uint32_t(std::strtoul(map.at("seed1").c_str(), nullptr, 10));
    EXPECT_NE(t.random.at(entered - 1), DigestOfSeed(seed));
    EXPECT_EQ(t.random.at(entered), DigestOfSeed(seed));
}

struct PlaybackCase {
    const char* score;  // "score3" as the replay file holds it
    bool asText;
    const char* expectedScore;  // null: the file is refused and no stage starts
};

TEST(StageHarness, APlaybackStartsItsStageWithTheRecordedValuesAndSeed)
{
    const PlaybackCase kCases[] = {
        {"1000000", false, "1000000"},
        {"lots", true, nullptr},  // no run records a score as text
    };
    for (const PlaybackCase& c : kCases) {
        SCOPED_TRACE(c.score);
        const HarnessTrace t = PlayStage(
            70, {"rep=mode:0", "rep=def:1", "rep=chara:1", "rep=stage:3", "rep=seed3:12345",
                 std::string(c.asText ? "reptext=score3:" : "rep=score3:") + c.score, "rep=rest3:4",
                 "rep=hiscore:5000000", "-watch", "global.now_score", "-watch", "global.rest", "-watch",
                 "global.hi_score", "-watch", "global.replay"});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long entered = t.FirstFrameIn("rm_stage_3");
        if (!c.expectedScore) {
            EXPECT_EQ(entered, -1);
            EXPECT_TRUE(t.MadeOf("replay_manager").empty());
            continue;
        }
        ASSERT_GT(entered, 0);
        EXPECT_EQ(t.FirstFrameIn("rm_stage_1"), -1);
        EXPECT_EQ(t.Watched(entered, "global.replay"), "1");
        EXPECT_EQ(t.Watched(entered, "global.now_score"), c.expectedScore);
        EXPECT_EQ(t.Watched(entered, "global.rest"), "4");
        EXPECT_EQ(t.Watched(entered, "global.hi_score"), "5000000");
        ASSERT_EQ(t.MadeOf("player_diana").size(), 1u);
        EXPECT_EQ(t.random.at(entered), DigestOfSeed(12345));
    }
}

TEST(StageHarness, AShadowDarkensItsEllipseOnTheGroundAndNothingElse)
{
    // A shadow 64 wide at (100.4, 200.6) lies on the ellipse in the box
    // x 68 to 132, y 185 to 217, over a ground of grey 200.
    for (int shaders : {1, 0}) {
        SCOPED_TRACE(shaders);
        SavedFrame shot;
        const HarnessTrace t = PlayStage(2, {"--shot", "2", "shadows=1", "shaders=" + std::to_string(shaders)},
                                         [&](const std::string& folder) { shot = SavedFrame::Read(folder, 2); });
        ASSERT_EQ(t.status, 0) << t.errors;
        ASSERT_EQ(shot.width, 960);
        ASSERT_EQ(shot.height, 540);
        const int veiled = shaders ? int(200 * (1 - 0.45) + 0.5) : 200;
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{{100, 201}, {70, 201}, {130, 201}, {100, 187},
                                                                  {100, 215}})
            EXPECT_NEAR(SavedFrame::Blue(shot.Pixel(x, y)), veiled, 2) << "inside at " << x << "," << y;
        for (const auto& [x, y] : std::vector<std::pair<int, int>>{
                 {66, 201}, {134, 201}, {100, 183}, {100, 219}, {70, 187}, {130, 215}, {300, 300}, {0, 0}})
            EXPECT_EQ(SavedFrame::Blue(shot.Pixel(x, y)), 200) << "outside at " << x << "," << y;
    }
}

}  // namespace
