// The debug stage and its target pumpkin: stage 5's music and one dice at
// step 30, the live burst of twenty rings every 40 steps, the dormant
// patterns as a probe arms them, the C key, the companion and the death.
#include <algorithm>
#include <cmath>
#include <set>

#include "tests/game_tutorial/tutorial_play.h"
#include "tests/support/trace_reading.h"

namespace {
using namespace tutorial_test;

const char* const kRoom = "rm_stage_debug";

TEST(DebugStage, IsStage5AndAtStep30PlaysItsMusicAndThrowsOneDice)
{
    // The generator in a known state just before step 30, where the dice
    // fails.
    HarnessTrace probe = PlayTutorial(62, {"room=rm_stage_debug"});
    ASSERT_EQ(probe.status, 0) << probe.errors;
    const long entry = probe.FirstFrameIn(kRoom);
    ASSERT_GT(entry, 0);
    const long step30 = entry + 30;
    const HarnessTrace t =
        PlayTutorial(int(step30 + 5), {"room=rm_stage_debug", DiceToken(step30 - 2, 4546515, false), "-watch",
                                       "global.stage", "-watch",
                                       "global.now_bgm", "-watch", "stage_debug.timeline_index", "-calls",
                                       "action_if_dice"});
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(t.FirstFrameIn(kRoom), entry);
    EXPECT_EQ(t.Watched(entry + 1, "global.stage"), "5");
    EXPECT_EQ(t.Watched(step30 - 1, "global.now_bgm"), "-1");
    EXPECT_EQ(t.Watched(step30, "global.now_bgm"), "67");
    EXPECT_EQ(t.FramesSounding("bgm_st_05"), std::vector<long>{step30});
    for (long f = entry; f <= step30 + 5; ++f)
        EXPECT_EQ(t.CallsNamed(f, "action_if_dice").size(), f == step30 ? 1u : 0u) << "step " << f;
    // One draw from the state the seed left, and no more in that step.
    SeedAsToken(4546515, false, 1);
    EXPECT_EQ(t.random.at(step30), Digest());
    EXPECT_EQ(t.Watched(step30 + 1, "stage_debug.timeline_index"), "-1") << "the dice failed";
}

// Only the start of the stage-6 timeline is checked: its moments are its
// stage's.
TEST(DebugStage, ALuckyDiceStartsTheStage6TimelineTenStepsBeforeItsEnd)
{
    const HarnessTrace probe = PlayTutorial(62, {"room=rm_stage_debug"});
    const long step30 = probe.FirstFrameIn(kRoom) + 30;
    const HarnessTrace t = PlayTutorial(
        int(step30 + 3), {"room=rm_stage_debug", DiceToken(step30 - 2, 4546515, true),
                          "-watch", "stage_debug.timeline_index", "-watch", "stage_debug.timeline_position", "-watch",
                          "stage_debug.timeline_running", "-watch", "stage_debug.timeline_loop"});
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.Watched(step30, "stage_debug.timeline_index"), "6");
    EXPECT_EQ(Number(t, step30, "stage_debug.timeline_position"), 3990);
    EXPECT_EQ(t.Watched(step30, "stage_debug.timeline_running"), "1");
    EXPECT_EQ(t.Watched(step30, "stage_debug.timeline_loop"), "0");
}

// Ring k of a burst is the k-th twenty made: turned 6 k degrees, shown 2 k
// steps late.
TEST(TestEnemy, FiresABurstOf400From60EveryFortyStepsItsLastRingHidden38StepsAndTurned114)
{
    const HarnessTrace t = PlayTutorial(230, {"room=rm_stage_debug", "-watch-each", "tama_tiger_s_ao.direction",
                                              "-watch-each", "tama_tiger_s_ao.mf_mode"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const long entry = t.FirstFrameIn(kRoom);
    const std::vector<long> bursts = t.FramesMaking("tama_tiger_s_ao");
    ASSERT_GE(bursts.size(), 3u);
    EXPECT_EQ(bursts[0], entry + 60);
    EXPECT_EQ(bursts[1], entry + 100);
    EXPECT_EQ(bursts[2], entry + 140);
    const std::vector<Made> first = t.MadeIn("tama_tiger_s_ao", bursts[0]);
    ASSERT_EQ(first.size(), 400u);
    for (const Made& m : first) {
        EXPECT_EQ(m.x, 240);
        EXPECT_EQ(m.y, 192);
    }
    std::set<double> ring19;
    for (size_t i = 380; i < 400; ++i) ring19.insert(Wrap360(t.EachNumber(bursts[0], "tama_tiger_s_ao.direction", first[i].id)));
    std::set<double> expected;
    for (int j = 0; j < 20; ++j) expected.insert(Wrap360(114 + 18 * j));
    EXPECT_EQ(ring19, expected);
    const auto shown = [&](long frame, size_t from, size_t to) {
        int n = 0;
        // Mode 4 is a bullet still hidden on its enemy.
        for (size_t i = from; i < to; ++i) n += t.EachNumber(frame, "tama_tiger_s_ao.mf_mode", first[i].id) != 4;
        return n;
    };
    EXPECT_EQ(shown(bursts[0], 0, 20), 20) << "ring 0 shows at once";
    EXPECT_EQ(shown(bursts[0] + 37, 380, 400), 0);
    EXPECT_EQ(shown(bursts[0] + 38, 380, 400), 20);
}

// The spiral: four bullets a run from the probe's arming on, 60 runs, then
// 320 steps of rest and the next cycle.
TEST(TestEnemy, ItsSpiralEndsACycleAfter60RunsWithAPauseOf320)
{
    const HarnessTrace t = PlayTutorial(520, {"room=rm_stage_debug", "arm=70:test_enemy:5:0", "arm=70:test_enemy:1:1",
                                              "-watch", "test_enemy.msf", "-watch", "test_enemy.ddd"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<long> runs = t.FramesMaking("tama_kome_ao");
    ASSERT_GE(runs.size(), 61u);
    for (size_t k = 0; k < 60; ++k) {
        EXPECT_EQ(runs[k], runs[0] + long(k)) << "run " << k;
        EXPECT_EQ(t.MadeIn("tama_kome_ao", runs[k]).size(), 4u) << "run " << k;
    }
    EXPECT_EQ(runs[60], runs[59] + 320);
    EXPECT_EQ(Number(t, runs[58], "test_enemy.msf"), 1);
    EXPECT_EQ(Number(t, runs[59], "test_enemy.msf"), 60) << "reset by the run that brings it to 0";
    EXPECT_EQ(Number(t, runs[59], "test_enemy.ddd"), 0);
    // The first run's bullets stand on the circle of 100 around (240, 256).
    for (const Made& m : t.MadeIn("tama_kome_ao", runs[0]))
        EXPECT_NEAR(std::hypot(m.x - 240, m.y - 256), 100, 0.5) << m.x << "," << m.y;
}

TEST(TestEnemy, ItsFixedPointEmitterTurnsBy75Point6EachStep)
{
    const HarnessTrace t = PlayTutorial(100, {"room=rm_stage_debug", "arm=70:test_enemy:5:0", "arm=70:test_enemy:3:1",
                                              "-watch", "test_enemy.md"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<long> runs = t.FramesMaking("tama_dd_ao");
    ASSERT_GE(runs.size(), 5u);
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(runs[k], runs[0] + long(k));
        EXPECT_EQ(t.MadeIn("tama_dd_ao", runs[k]).size(), 4u);
        EXPECT_NEAR(Number(t, runs[k], "test_enemy.md"), 75.6 * double(k + 1), 1e-6);
    }
}

// rand_pm(0) returns 0 without drawing: the ring wave draws nothing.
TEST(TestEnemy, ItsRingWaveMakesTwentyRingsOfFiveAndDrawsNoRandomNumber)
{
    const HarnessTrace t = PlayTutorial(80, {"room=rm_stage_debug", "arm=70:test_enemy:5:0", "arm=70:test_enemy:4:1",
                                             "-watch", "test_enemy.dir"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<long> runs = t.FramesMaking("tama_tiger_s_ao");
    ASSERT_EQ(runs.size(), 1u);
    const std::vector<Made> wave = t.MadeIn("tama_tiger_s_ao", runs[0]);
    ASSERT_EQ(wave.size(), 100u);
    // Ring k stands 120 - 6 k from the enemy.
    for (size_t i = 0; i < wave.size(); i += 5)
        EXPECT_NEAR(std::hypot(wave[i].x - 240, wave[i].y - 192), 120 - 6 * double(i / 5), 0.01) << "ring " << i / 5;
    EXPECT_EQ(t.random.at(runs[0]), t.random.at(runs[0] - 1));
    EXPECT_EQ(t.Watched(runs[0], "test_enemy.dir"), "15");
}

// C raises the counter and nothing else: the field is the same as without it.
TEST(TestEnemy, PressingCChangesNothingOnTheField)
{
    const std::vector<std::string> base = {"room=rm_stage_debug", "-watch", "test_enemy.num"};
    std::vector<std::string> pressed = base;
    pressed.push_back("hold=C:100-103");
    const HarnessTrace plain = PlayTutorial(130, base);
    const HarnessTrace withC = PlayTutorial(130, pressed);
    ASSERT_EQ(withC.status, 0) << withC.errors;
    EXPECT_EQ(plain.Watched(130, "test_enemy.num"), "8");
    EXPECT_EQ(withC.Watched(130, "test_enemy.num"), "10");
    EXPECT_EQ(withC.at, plain.at);
    EXPECT_EQ(withC.counts, plain.counts);
    EXPECT_EQ(withC.random, plain.random);
}

TEST(TestEnemy, ItsCompanionFiresTheMirroredSpiralFromIts30thStepAndNeverALaser)
{
    const HarnessTrace t = PlayTutorial(220, {"room=rm_stage_debug", "arm=70:test_enemy:5:0", "arm=70:test_enemy:2:1"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> companions = t.MadeOf("object567");
    ASSERT_EQ(companions.size(), 1u);
    EXPECT_EQ(companions[0].x, 240);
    EXPECT_EQ(companions[0].y, 192);
    const std::vector<long> runs = t.FramesMaking("tama_kome_ao");
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs[0], companions[0].frame + 30);
    // Mirrored: the first run's points at 0 and 180 degrees, the tangent
    // turned the other way, straight down at (340, 256).
    const std::vector<Made> first = t.MadeIn("tama_kome_ao", runs[0]);
    ASSERT_EQ(first.size(), 4u);
    EXPECT_NEAR(first[0].x, 340, 1e-3);
    EXPECT_NEAR(first[0].y, 256, 1e-3);
    EXPECT_TRUE(t.MadeOf("laser_test").empty());
    EXPECT_TRUE(t.MadeOf("tama_dd_ki").empty());
}

TEST(TestEnemy, ShotDownItLeavesACancelAreaThatTurnsItsBulletsIntoItems)
{
    // Its death in the step after its first burst.
    const HarnessTrace probe = PlayTutorial(62, {"room=rm_stage_debug"});
    const long burst = probe.FirstFrameIn(kRoom) + 60;
    const HarnessTrace t = PlayTutorial(int(burst + 40), {"room=rm_stage_debug",
                                                          "perform=" + std::to_string(burst + 1) + ":test_enemy:7:20",
                                                          "-watch", "tamakeshi_break.item_make_flag"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> areas = t.MadeOf("tamakeshi_break");
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0].x, 240);
    EXPECT_EQ(areas[0].y, 192);
    EXPECT_EQ(t.Watched(areas[0].frame, "tamakeshi_break.item_make_flag"), "1");
    EXPECT_EQ(t.Count(areas[0].frame, "test_enemy"), 0);
    EXPECT_FALSE(t.MadeOf("item_gold").empty());
}

}  // namespace
