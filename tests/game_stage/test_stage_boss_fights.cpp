// The first stage's bosses fought where the player meets them, in rm_stage_1
// from the fixture's start room with the shot key held and a player nothing
// can hit: the midboss's first burst as the player sees it, and the stage's
// boss through its whole chain to the break, the closing talk and the next
// stage.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/saved_frame.h"
#include "tests/support/play_trace.h"

namespace {

const Made* First(const HarnessTrace& t, const std::string& object)
{
    for (const Made& m : t.made)
        if (m.object == object) return &m;
    return nullptr;
}

// Not the forest's greens, browns and greys: something drawn over it.
bool Bright(uint32_t c)
{
    using P = SavedFrame;
    return P::Red(c) + P::Green(c) + P::Blue(c) > 560 || (P::Red(c) > P::Green(c) + 60 && P::Red(c) > 150);
}

// The timeline moved on to step 1990: the midboss comes in at 101, its
// first attack at 220 and its first burst 120 steps later, 12 steps before
// the saved frame.
TEST(StageBossFights, TheMidbossBurstsWithItsAfterimagesUnderTheGauge)
{
    constexpr long kShot = 352;
    SavedFrame p;
    const HarnessTrace t = Test_PlayHarness(
        PLAY_STAGE, int(kShot), 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "from=1990", "--press", "60:90:3000", "--shot",
         std::to_string(kShot), "-watch", "boss_st1_m_n1.x", "-watch", "boss_st1_m_n1.y", "-watch",
         "boss_gauge.gauge_draw_max"},
        {}, [&](const std::string& folder) {
            p = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(p.width, 960);
    ASSERT_EQ(p.height, 540);
    EXPECT_EQ(t.room.at(kShot), "rm_stage_1");

    const Made* phase = First(t, "boss_st1_m_n1");
    ASSERT_NE(phase, nullptr);
    const Made* grain = First(t, "tama_u_mura");
    ASSERT_NE(grain, nullptr);
    EXPECT_EQ(grain->frame, phase->frame + 120) << "its first burst";
    EXPECT_EQ(kShot - grain->frame, 12) << "the frame just after it";
    EXPECT_EQ(t.Count(kShot, "boss_st1_m_n1"), 1);
    EXPECT_GT(t.Count(kShot, "boss_aura"), 3) << "a trail of afterimages";
    EXPECT_EQ(t.Count(kShot, "boss_gauge"), 1);
    EXPECT_GE(std::stod(t.Watched(kShot, "boss_gauge.gauge_draw_max")), 446) << "the bar has opened";

    const double x = std::stod(t.Watched(kShot, "boss_st1_m_n1.x"));
    const double y = std::stod(t.Watched(kShot, "boss_st1_m_n1.y"));
    EXPECT_NEAR(x, 360, 2) << "at the end of its first swing";
    EXPECT_NEAR(y, 120, 2);
    // The figure, the afterimages drifting up from it where no grain flies,
    // the fans leaving it downward, and the gauge's bar; none of them at the
    // same height on the far side of the field.
    const auto figure = [](uint32_t c, double, double) { return Bright(c); };
    const auto violet = [](uint32_t c, double, double) { return SavedFrame::IsViolet(c); };
    for (const double at : {x, 480 - x}) {
        const bool boss = at == x;
        SCOPED_TRACE(boss ? "at the midboss" : "across the field");
        const int body = p.Count(at - 16, y - 24, at + 16, y + 24, figure);
        const int trail = p.Count(at - 24, y - 60, at + 24, y - 20, violet);
        const int fans = p.Count(at - 80, y + 10, at + 40, y + 70, violet);
        if (boss) {
            EXPECT_GT(body, 300) << "the figure";
            EXPECT_GT(trail, 150) << "its afterimages";
            EXPECT_GT(fans, 500) << "its fans";
        } else {
            EXPECT_LT(body, 20);
            EXPECT_LT(trail, 20);
            EXPECT_LT(fans, 20);
        }
    }
    // The first segment's fill runs unbroken in one colour from x 20 to 230;
    // the forest under it has its specks.
    const auto along = [&](double row) {
        const uint32_t first = p.At(20, row);
        return p.Count(20, row, 230, row, [&](uint32_t c, double, double) { return c == first; });
    };
    EXPECT_EQ(along(15), 211) << "the gauge's bar";
    EXPECT_EQ(along(16), 211) << "the gauge's bar";
    EXPECT_LT(along(40), 200) << "the forest below it";
}

// The talk before the boss read on (the timeline moved on to 5540): the
// gauge made at its end names the boss under its bar and shows the time
// left at its right, in white letters, before the first bullet flies.
TEST(StageBossFights, TheBossGaugeShowsTheBossNameAndTheTimeLeft)
{
    constexpr long kShot = 280;
    std::string taps;
    for (long f = 60; f < kShot; f += 10) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:6";
    SavedFrame p;
    const HarnessTrace t = Test_PlayHarness(
        PLAY_STAGE, int(kShot) + 1, 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "from=5540", "--press", taps, "--shot", std::to_string(kShot)}, {},
        [&](const std::string& folder) { p = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen); });
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(p.width, 960);
    ASSERT_EQ(t.Count(kShot, "boss_gauge"), 1);
    ASSERT_EQ(t.Count(kShot, "boss_st1_n1"), 1);

    const auto white = [](uint32_t c, double, double) {
        return SavedFrame::Red(c) >= 235 && SavedFrame::Green(c) >= 235 && SavedFrame::Blue(c) >= 235;
    };
    // The name runs from x 8 below the bar; "Time" ends at x 438 above it,
    // the seconds at the field's right edge.
    EXPECT_GT(p.Count(8, 22, 200, 34, white), 60) << "the boss's name";
    EXPECT_LT(p.Count(220, 22, 470, 34, white), 5) << "nothing further along the name's line";
    EXPECT_GT(p.Count(400, 1, 438, 11, white), 15) << "Time";
    EXPECT_GT(p.Count(440, 1, 478, 11, white), 10) << "the seconds left";
    EXPECT_LT(p.Count(20, 1, 380, 11, white), 5) << "nothing before the label";
}

// From the conversation before the boss (the timeline moved on to 5540),
// the shot key tapped every 10 steps: that keeps the player firing and
// reads the lines on. Every phase falls to the shots; each defeat made in a
// begin step counts that step among its interlude's, and the break's, wait.
TEST(StageBossFights, TheBossFightsItsWholeChainToTheBreakTheTalkAndTheNextStage)
{
    constexpr int kFrames = 5200;
    constexpr long kShot = 800;  // during the first attack
    std::string taps;
    for (int f = 60; f < kFrames; f += 10) taps += (taps.empty() ? "" : ",") + std::to_string(f) + ":90:6";
    SavedFrame p;
    const HarnessTrace t = Test_PlayHarness(
        PLAY_STAGE, kFrames, 5,
        {"mode=0", "def=1", "chara=0", "muteki=1", "from=5540", "--press", taps, "--shot", std::to_string(kShot),
         "-watch", "boss_gauge.pattern_now"},
        {}, [&](const std::string& folder) {
            p = SavedFrame::Read(folder, kShot, SavedFrame::kStageScreen);
        });
    ASSERT_EQ(t.status, 0) << t.errors;
    EXPECT_EQ(t.errors.find("ERROR"), std::string::npos) << t.errors;

    // The chain in its order, each object once.
    const std::vector<std::string> chain = {"takl_st1_a",      "boss_st1_appear", "boss_gauge",    "boss_st1_wait_s",
                                            "boss_st1_sp1a",   "boss_st1_wait",   "boss_st1_n2",   "boss_st1_wait_s",
                                            "boss_st1_sp2a",   "boss_break",      "takl_st1_b",    "stage_clear"};
    std::vector<const Made*> seen;
    for (const Made& m : t.made)
        for (const char* name : {"takl_st1_a", "boss_st1_appear", "boss_gauge", "boss_st1_wait_s", "boss_st1_sp1a",
                                 "boss_st1_wait", "boss_st1_n2", "boss_st1_sp2a", "boss_st1_sp2b", "boss_st1_sp2c",
                                 "boss_break", "boss_break_s", "takl_st1_b", "stage_clear"})
            if (m.object == name) seen.push_back(&m);
    std::vector<std::string> order;
    for (const Made* m : seen) order.push_back(m->object);
    ASSERT_EQ(order, chain);
    const Made &gauge = *seen[2], &fall1 = *seen[3], &spell1 = *seen[4], &fall2 = *seen[5], &second = *seen[6],
               &fall3 = *seen[7], &spell2 = *seen[8], &fall4 = *seen[9], &talk = *seen[10], &clear = *seen[11];

    // The first attack is the entrance turned into it at the talk's end.
    EXPECT_EQ(t.Count(gauge.frame, "boss_st1_n1"), 1);
    EXPECT_EQ(t.Count(fall1.frame, "boss_st1_n1"), 0);
    EXPECT_EQ(spell1.frame - fall1.frame, 29) << "the short interlude";
    EXPECT_EQ(second.frame - fall2.frame, 119) << "the long interlude";
    EXPECT_EQ(spell2.frame - fall3.frame, 29) << "the short interlude";
    EXPECT_EQ(talk.frame - fall4.frame, 149) << "the break's wait";
    // Each next object where the one before it stood.
    for (const auto& [before, after] : std::vector<std::pair<const Made*, const Made*>>{
             {&fall1, &spell1}, {&fall2, &second}, {&fall3, &spell2}, {&fall4, &talk}}) {
        EXPECT_NEAR(after->x, before->x, 1e-3) << after->object;
        EXPECT_NEAR(after->y, before->y, 1e-3) << after->object;
    }

    // The spells pay their gold at their fall, the normal attacks none;
    // every end clears the emitters and the spells their backgrounds.
    std::vector<long> gold;
    for (const Made& m : t.MadeOf("gold_getter")) gold.push_back(m.frame);
    EXPECT_EQ(gold, (std::vector<long>{fall2.frame, fall4.frame}));
    std::vector<long> deleters;
    for (const Made& m : t.MadeOf("tamade_deleater")) deleters.push_back(m.frame);
    EXPECT_EQ(deleters, (std::vector<long>{fall1.frame, fall2.frame, fall3.frame, fall4.frame}));
    for (const Made* end : {&fall2, &fall4}) EXPECT_EQ(t.Count(end->frame, "bossback_shal"), 0) << end->frame;
    EXPECT_EQ(t.Watched(kShot, "boss_gauge.pattern_now"), "1");
    EXPECT_EQ(t.Watched(fall2.frame + 10, "boss_gauge.pattern_now"), "0") << "the second pattern of the gauge";
    EXPECT_EQ(t.Count(fall4.frame, "boss_gauge"), 0) << "its last segment done";

    // The closing talk clears the stage, and the next one begins.
    EXPECT_GT(clear.frame, talk.frame);
    const long next = t.FirstFrameIn("rm_stage_2");
    ASSERT_GT(next, clear.frame);
    EXPECT_EQ(t.room.at(next - 1), "rm_stage_1");

    // The gauge's star for the pattern still to come: red over its dark
    // slot at the field's corner, a star and not a square, and no second one.
    ASSERT_EQ(p.width, 960);
    EXPECT_EQ(t.Count(kShot, "boss_st1_n1"), 1);
    const auto red = [](uint32_t c, double, double) {
        return SavedFrame::Red(c) > SavedFrame::Green(c) + 80 && SavedFrame::Red(c) > SavedFrame::Blue(c) + 50;
    };
    EXPECT_GT(p.Count(0, 0, 11, 11, red), 15) << "the red star";
    for (const auto& [cx, cy] : std::vector<std::pair<double, double>>{{0, 0}, {11, 0}, {0, 11}, {11, 11}})
        EXPECT_EQ(p.Count(cx, cy, cx, cy, red), 0) << "its corner " << cx << "," << cy;
    EXPECT_EQ(p.Count(13, 0, 24, 11, red), 0) << "one pattern to come";
}

}  // namespace
