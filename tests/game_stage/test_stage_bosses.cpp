// The first stage's bosses where the player meets them: the midboss and the
// conversation before the stage's boss, played in rm_stage_1 with the shot
// key held, the stage's timeline moved on to shortly before each, and a
// player nothing can hit so that the run goes on.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

namespace {

std::string ReadFrameFile(const std::string& path)
{
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

const Made* First(const HarnessTrace& t, const std::string& object)
{
    for (const Made& m : t.made)
        if (m.object == object) return &m;
    return nullptr;
}

int MadeIn(const HarnessTrace& t, long frame, const std::string& object)
{
    int n = 0;
    for (const Made& m : t.MadeOf(object)) n += m.frame == frame;
    return n;
}

// The standing player hits the midboss only as it passes overhead: its
// first attack runs out of time, its second falls to the shots.
TEST(StageBosses, TheMidbossFightsItsTwoAttacksAndEscapesThenTheWavesComeBack)
{
    std::string saved;
    const HarnessTrace t = Test_PlayHarness(
        PLAY_STAGE, 2800, 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "from=1990", "--press", "60:90:3000", "-watch-each",
         "boss_base.hp", "--shot", "1640"},
        {}, [&](const std::string& folder) { saved = ReadFrameFile(folder + "/frame1640.png"); });
    ASSERT_EQ(t.status, 0) << t.errors;

    const Made* appear = First(t, "boss_st1_appear");
    ASSERT_NE(appear, nullptr);
    EXPECT_EQ(appear->x, 128);
    EXPECT_EQ(appear->y, 0);
    const Made* first = First(t, "boss_st1_m_n1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->frame - appear->frame, 119) << "the entrance glides 120 steps, counting its own";
    EXPECT_EQ(first->x, 240);
    EXPECT_EQ(first->y, 160);

    const Made* wait = First(t, "boss_st1_wait");
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->frame - first->frame, 1079) << "the first attack's 18 seconds run out";
    EXPECT_LT(t.EachNumber(wait->frame - 1, "boss_base.hp", first->id), 500) << "the shots that did land count";
    EXPECT_EQ(MadeIn(t, wait->frame, "item_green"), 0) << "a time-out pays nothing";

    const Made* second = First(t, "boss_st1_m_n2");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->frame - wait->frame, 120);
    const Made* fall = First(t, "boss_st1_wait_s");
    ASSERT_NE(fall, nullptr);
    EXPECT_LT(fall->frame - second->frame, 1019) << "the second attack falls before its 17 seconds";
    EXPECT_LE(t.EachNumber(fall->frame - 1, "boss_base.hp", second->id), 10);
    EXPECT_GT(MadeIn(t, fall->frame, "item_green"), 0) << "a defeat pays out";
    EXPECT_EQ(t.Count(fall->frame, "sv_st1_a"), 0) << "its servants go with it";

    // A fall in the begin step counts that step among the 30.
    const Made* escape = First(t, "boss_st1_escape");
    ASSERT_NE(escape, nullptr);
    EXPECT_EQ(escape->frame - fall->frame, 29);
    bool gone = false;
    for (const auto& [frame, list] : t.destroyed)
        for (const auto& [id, object] : list)
            if (id == escape->id) {
                gone = true;
                EXPECT_EQ(frame - escape->frame, 130);
                for (const char* boss : {"boss_st1_m_n1", "boss_st1_m_n2", "boss_st1_escape", "boss_gauge"})
                    EXPECT_EQ(t.Count(frame, boss), 0) << boss;
            }
    EXPECT_TRUE(gone) << "the midboss flies off the field";

    // The sizer spawners of the fight's moments come and go with nothing to
    // show; the fairy spawner after it sends its fairies at once.
    EXPECT_EQ(t.MadeOf("de_st1_sizer_b").size(), 3u);
    EXPECT_TRUE(t.MadeOf("sizer_st1_b").empty());
    const std::vector<Made> spawners = t.MadeOf("de_fairy_st1_e");
    ASSERT_FALSE(spawners.empty());
    EXPECT_GT(spawners[0].frame, escape->frame + 130);
    EXPECT_EQ(MadeIn(t, spawners[0].frame, "fairy_st1_e"), 1);

    EXPECT_FALSE(saved.empty()) << "the second attack with its servants, to look at";
}

// The conversation before the stage's boss: it clears the field, brings the
// boss in during its lines and hands it its gauge and first attack at the
// end. The accept key is tapped every 40 steps, as a reader would.
TEST(StageBosses, TheConversationBeforeTheBossClearsTheFieldAndBringsTheBossIn)
{
    std::vector<std::string> args = {"mode=0", "def=1", "chara=0", "muteki=1", "from=5540", "--press"};
    std::string taps = "60:90:3";
    for (int f = 150; f < 900; f += 40) taps += "," + std::to_string(f) + ":90:2";
    args.push_back(taps);
    for (const char* watched : {"-watch-each", "boss_base.hp", "--shot", "200"}) args.push_back(watched);
    std::string saved;
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 900, 5, args, {}, [&](const std::string& folder) {
        saved = ReadFrameFile(folder + "/frame200.png");
    });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    const Made* talk = First(t, "takl_st1_a");
    ASSERT_NE(talk, nullptr);
    // The stage's spawners still waiting above the field go at once.
    int spawners = 0;
    for (const char* spawner : {"de_st1_bug_a", "de_st1_bug_b"}) spawners += t.Count(talk->frame - 1, spawner);
    EXPECT_GT(spawners, 0);
    int cleared = 0;
    for (const auto& [id, object] : t.destroyed.at(talk->frame)) cleared += object.rfind("de_st1_bug_", 0) == 0;
    EXPECT_EQ(cleared, spawners);
    for (const char* spawner : {"de_st1_bug_a", "de_st1_bug_b"}) EXPECT_EQ(t.Count(talk->frame, spawner), 0);
    for (const char* item : {"item_red", "item_white", "item_green"})
        EXPECT_EQ(MadeIn(t, talk->frame, item), 0) << "the field is cleared without items: " << item;
    EXPECT_EQ(t.Count(talk->frame, "fairy_st1_e"), 0);

    const Made* appear = First(t, "boss_st1_appear");
    ASSERT_NE(appear, nullptr);
    EXPECT_GT(appear->frame, talk->frame);
    EXPECT_EQ(appear->x, 380);
    EXPECT_EQ(appear->y, -16);
    const auto at = t.at.find(appear->frame + 90);
    ASSERT_NE(at, t.at.end());
    ASSERT_EQ(at->second.count(appear->id), 1u);
    EXPECT_NEAR(at->second.at(appear->id).first, 240, 1e-3);
    EXPECT_NEAR(at->second.at(appear->id).second, 160, 1e-3);

    // The end: the gauge, and the entrance turned into the first attack in place.
    long ended = -1;
    for (const auto& [frame, list] : t.destroyed)
        for (const auto& [id, object] : list)
            if (id == talk->id) ended = frame;
    ASSERT_GT(ended, appear->frame + 90) << "the lines outlast the glide";
    EXPECT_EQ(MadeIn(t, ended, "boss_gauge"), 1);
    EXPECT_EQ(t.Count(ended, "boss_st1_appear"), 0);
    EXPECT_EQ(t.Count(ended, "boss_st1_n1"), 1);
    EXPECT_NEAR(t.at.at(ended).at(appear->id).first, 240, 1e-3);
    EXPECT_NEAR(t.at.at(ended).at(appear->id).second, 160, 1e-3);

    EXPECT_FALSE(saved.empty()) << "the conversation over the stage, to look at";
}

}  // namespace
