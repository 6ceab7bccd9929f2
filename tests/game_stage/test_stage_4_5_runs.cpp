// The fourth and fifth stages played in the game's play harness from the
// fixture's start room with a player nothing can hit and no input, each in
// two halves (the second with the timeline moved on past the midboss, so
// that no boss holds its spawners back): every moment's waves at their
// steps in the stage's own room, what the spawners let in and where, the
// midboss's entrance over a cleared field, the dialogue that ends each
// stage, a saved frame of the hovering maids and the capped kabos, and a
// replay played twice to the same trace.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_stage/stage_runs.h"

namespace {

using namespace stage_runs;

const Moment kStage4[] = {
    {100, "de_st4_maid_a", 40, -16},   {100, "de_st4_maid_a", 440, -16}, {600, "stage_title", 0, 0},
    {900, "maid_st4_b", 400, -16},     {900, "maid_st4_b", 80, -16},     {1850, "maid_st4_c", 80, -16},
    {1900, "maid_st4_c", 240, -16},    {1950, "maid_st4_c", 400, -16},   {1960, "kabo_st4_a", 160, -16},
    {1970, "kabo_st4_a", 320, -16},    {2790, "maid_st4_d", 420, -16},   {2970, "maid_st4_d", 60, -16},
    {3600, "de_st4_kabo_b", 0, 0},     {4650, "maid_st4_c", 60, -16},    {4650, "maid_st4_c", 420, -16},
    {4700, "maid_st4_c", 180, -16},    {4700, "maid_st4_c", 300, -16},   {4750, "kabo_st4_a", 120, -16},
    {4850, "kabo_st4_a", 360, -16},    {5454, "boss_st4m_appear", 128, 0}, {6040, "de_st4_kabo_b2", 0, 0},
    {7450, "de_st4_kabo_c", 140, -16}, {7700, "de_st4_kabo_c", 496, 150}, {7950, "de_st4_kabo_c", 340, -16},
    {8200, "de_st4_kabo_c", -16, 200}, {8450, "de_st4_kabo_c", 496, 120}, {8700, "de_st4_kabo_c", 300, -16},
    {8700, "de_st4_kabo_c", 180, -16}, {9220, "maid_st4_b", 400, -16},   {9270, "de_st4_maid_a", 80, -16},
    {9704, "maid_st4_b", 80, -16},     {9754, "de_st4_maid_a", 400, -16}, {10169, "maid_st4_b", 400, -16},
    {10169, "maid_st4_b", 80, -16},    {11264, "talk_st4_a", 0, 0},
};

const Moment kStage5[] = {
    {100, "maid_st5_b", 400, -16},      {200, "maid_st5_b", 80, -16},       {600, "stage_title", 0, 0},
    {780, "maid_st5_a", 240, -16},      {1400, "de_kabo_st5_a", 160, -16},  {1600, "de_kabo_st5_a", 320, -16},
    {1820, "maid_st5_c", 140, -16},     {1820, "maid_st5_c", 340, -16},     {2200, "de_kabo_st5_a2", 280, -16},
    {2250, "maid_st5_c", 240, -16},     {2400, "de_kabo_st5_a2", 200, -16}, {2750, "maid_st5_b", 80, -16},
    {2750, "maid_st5_b", 400, -16},     {3200, "boss_st4m_appear", 128, 0}, {3300, "de_kabobei_st5_a", 0, 0},
    {4900, "flower_st5_a", 360, -32},   {5000, "de_maid_st5_e", 60, -16},   {5300, "flower_st5_a", 120, -32},
    {5400, "de_maid_st5_e", 420, -16},  {5700, "flower_st5_a", 300, -32},   {5800, "de_maid_st5_e", 60, -16},
    {6100, "flower_st5_a", 180, -32},   {6200, "de_maid_st5_e", 420, -16},  {6500, "de_kabobei_st5_b", 0, 0},
    {6900, "maid_st5_b", 80, -16},      {6900, "maid_st5_b", 400, -16},     {7300, "de_kabobei_st5_b", 0, 0},
    {7700, "maid_st5_b", 80, -16},      {7700, "maid_st5_b", 400, -16},     {8100, "de_guru_st5_a", 60, -16},
    {8200, "de_guru_st5_a", 420, -16},  {8300, "de_guru_st5_a", 120, -16},  {8400, "de_guru_st5_a", 360, -16},
    {8500, "de_guru_st5_a", 80, -16},   {8600, "de_guru_st5_a", 400, -16},  {8700, "de_guru_st5_a", 160, -16},
    {8700, "maid_st5_d", 370, 0},       {8800, "de_guru_st5_a", 320, -16},  {8900, "de_guru_st5_a", 60, -16},
    {8900, "maid_st5_d", 110, 0},       {9000, "de_guru_st5_a", 420, -16},  {9200, "maid_st5_d", 160, 0},
    {9200, "maid_st5_d", 320, 0},       {9450, "maid_st5_d", 120, 0},       {9450, "maid_st5_d", 360, 0},
    {10100, "talk_st5_a", 0, 0},
};

// The halves meet after the midboss has come in.
constexpr long kStage4Half = 5620, kStage4End = 11264;
constexpr long kStage5Half = 3330, kStage5End = 10100;

// The objects a spawner let in, from the frame that made it.
std::vector<Made> LetIn(const StageRun& run, const Made& spawner, const std::string& creature)
{
    const long gone = run.DestroyedAt(spawner.id);
    std::vector<Made> out;
    for (const Made& m : run.t.MadeOf(creature))
        if (m.frame >= spawner.frame && (gone < 0 || m.frame <= gone)) out.push_back(m);
    return out;
}

// A spawner's kabos along the top edge, 33 pixels of sweep apart, from
// the left edge out and back.
void ExpectSweep(const std::vector<Made>& kabos, long first, size_t n)
{
    ASSERT_EQ(kabos.size(), n);
    for (size_t k = 0; k < n; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(kabos[k].frame, first + 15 * long(k));
        const double a = std::fmod(33.0 * double(k), 896);
        EXPECT_NEAR(kabos[k].x, 16 + (a >= 448 ? 448 - std::fmod(a, 448) : a), 1e-3);
        EXPECT_EQ(kabos[k].y, -16);
    }
}

TEST(StageRunsFourFive, TheFourthStagesFirstHalfRunsToItsMidbossOverAClearedField)
{
    // Step 2010: the three hovering maids under the top edge, the two
    // capped kabos below them before their first bursts.
    constexpr long kShotStep = 2010;
    SavedFrame shot;
    const StageRun run = Play(4, 0, kStage4Half,
                              {"-watch-each", "sv_st4_st_a.depth_gap_y", "-watch-each", "sv_st4_st_a.add_dir", "-watch",
                               "boss_st4m_appear.x", "-watch", "boss_st4m_appear.y", "--shot",
                               std::to_string(91 + kShotStep)},
                              [&](const std::string& folder) {
                                  shot = SavedFrame::Read(folder, 91 + kShotStep, SavedFrame::kStageScreen);
                              });
    ExpectPlayedThrough(run, kStage4Half);
    ExpectMoments(run, kStage4, kStage4Half);

    // Five red maids a spawner, 20 steps apart, the first in its own frame.
    ExpectLetIn(run, "de_st4_maid_a", "maid_st4_a", 20, 5);
    const std::vector<Made> pentagon = run.t.MadeOf("maid_st4_a");
    ASSERT_EQ(pentagon.size(), 10u);
    const double dx[] = {0, -47.023, 76.085, -76.085, 47.023};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_NEAR(pentagon[2 * k].x, 40 + dx[k], 1e-3);
        EXPECT_NEAR(pentagon[2 * k + 1].x, 440 - dx[k], 1e-3) << "mirrored on the right";
    }
    // Both blue maids throw their servants up at their 50th step, as many
    // each; the stage's sky lies 96 below them, and those of the maid on the
    // right turn counter-clockwise.
    const std::vector<Made> servants = run.t.MadeOf("sv_st4_st_a");
    ASSERT_GE(servants.size(), 6u);
    EXPECT_EQ(servants.size() % 2, 0u);
    EXPECT_TRUE(Sounded(run.t, run.FrameOf(900) + 50, "se_throw"));
    for (const Made& sv : servants) {
        SCOPED_TRACE(sv.id);
        EXPECT_EQ(sv.frame, run.FrameOf(900) + 50);
        EXPECT_EQ(run.t.EachNumber(sv.frame, "sv_st4_st_a.depth_gap_y", sv.id), 96);
        EXPECT_EQ(run.t.EachNumber(sv.frame, "sv_st4_st_a.add_dir", sv.id), sv.x > 240 ? 6 : -6);
    }

    // Forty red kabos, 15 steps apart; the spawner ends 600 steps on.
    const Made stream = run.t.MadeOf("de_st4_kabo_b").at(0);
    ExpectSweep(LetIn(run, stream, "kabo_st4_b"), stream.frame, 40);
    EXPECT_EQ(run.DestroyedAt(stream.id), stream.frame + 599);

    // The diving maids' streams sound only while they fire, from their
    // 40th step to their 420th.
    for (const auto& [frame, sounds] : run.t.sounds)
        for (const std::string& sound : sounds)
            if (sound == "se_shot_shara") {
                EXPECT_GE(frame, run.FrameOf(2790) + 39);
                EXPECT_LE(frame, run.FrameOf(2970) + 421);
            }

    // The breaker takes the hovering maids and the capped kabos of 4650 to
    // 4850, still up, without items; the midboss glides in from (128, 0)
    // and hands over 120 steps later where its glide has brought it.
    const long midboss = run.FrameOf(5454);
    for (const char* object : {"maid_st4_c", "kabo_st4_a"})
        for (const Made& m : run.t.MadeOf(object))
            if (m.frame >= run.FrameOf(4650)) EXPECT_EQ(run.DestroyedAt(m.id), midboss) << object;
    EXPECT_TRUE(run.t.MadeOf("item_de").empty());
    EXPECT_EQ(run.t.Count(midboss, "boss_gauge"), 1);
    const double x = std::stod(run.t.Watched(midboss + 100, "boss_st4m_appear.x"));
    const double y = std::stod(run.t.Watched(midboss + 100, "boss_st4m_appear.y"));
    EXPECT_GT(x, 200);
    EXPECT_LT(x, 240);
    EXPECT_GT(y, 120);
    EXPECT_LT(y, 160);
    const std::vector<Made> first = run.t.MadeOf("boss_st4m_m_n1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].frame, midboss + 119);
    EXPECT_NEAR(first[0].x, 240, 1);
    EXPECT_NEAR(first[0].y, 160, 1);

    // The hovering maids hang under the top edge with their green wings,
    // the kabos below them with their hats and white gloves.
    const long at = 91 + kShotStep;
    ASSERT_EQ(run.FrameOf(kShotStep), at);
    ASSERT_EQ(shot.width, 960);
    EXPECT_EQ(run.t.Count(at, "maid_st4_c"), 3);
    EXPECT_EQ(run.t.Count(at, "kabo_st4_a"), 2);
    for (const Made& m : run.t.MadeOf("maid_st4_c")) {
        if (m.frame > at) continue;
        SCOPED_TRACE(m.id);
        const auto [mx, my] = run.t.at.at(at).at(m.id);
        EXPECT_GT(my, 40);
        EXPECT_LT(my, 100);
        EXPECT_GE(CountAround(shot, mx, my, 16, Green), 15);
        EXPECT_EQ(CountAround(shot, mx, my, 16, HatPurple), 0);
    }
    for (const Made& m : run.t.MadeOf("kabo_st4_a")) {
        if (m.frame > at) continue;
        SCOPED_TRACE(m.id);
        const auto [kx, ky] = run.t.at.at(at).at(m.id);
        EXPECT_GT(ky, 100);
        EXPECT_LT(ky, 150);
        EXPECT_GE(CountAround(shot, kx, ky - 10, 10, HatPurple), 100);
        EXPECT_GE(CountAround(shot, kx - 20, ky + 15, 14, White), 20);
        EXPECT_GE(CountAround(shot, kx + 20, ky + 15, 14, White), 20);
        EXPECT_EQ(CountAround(shot, kx, ky, 16, Green), 0);
    }
    EXPECT_EQ(CountAround(shot, 240, 300, 16, Green), 0) << "nothing green between them";
}

TEST(StageRunsFourFive, TheFourthStagesSecondHalfRunsItsSpawnersUpToItsDialogue)
{
    const StageRun run = Play(4, kStage4Half, kStage4End, {"-watch-each", "maid_st4_e.minus_speed"});
    ExpectPlayedThrough(run, kStage4End);
    ExpectMoments(run, kStage4, kStage4End);

    // With no boss on stage the mixed spawner lets all its kabos and maids
    // in: 55 kabos on the first half's sweep, and 8 maids 143 pixels apart
    // on a sweep at half its rate, dropped in at 5.5 to 7.5.
    const Made mixed = run.t.MadeOf("de_st4_kabo_b2").at(0);
    EXPECT_EQ(run.DestroyedAt(mixed.id), mixed.frame + 919);
    ExpectSweep(LetIn(run, mixed, "kabo_st4_b"), mixed.frame, 55);
    const std::vector<Made> maids = LetIn(run, mixed, "maid_st4_e");
    const double xs[] = {19.3, 162.3, 305.3, 448.3, 336.7, 193.7, 50.7, 124.3};
    ASSERT_EQ(maids.size(), std::size(xs));
    for (size_t k = 0; k < std::size(xs); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(maids[k].frame, mixed.frame + 3 + 130 * long(k));
        EXPECT_NEAR(maids[k].x, xs[k], 1e-3);
        EXPECT_EQ(maids[k].y, -16);
        // The entry speed, as its first step took it.
        const double speed = run.t.EachNumber(maids[k].frame, "maid_st4_e.minus_speed", maids[k].id);
        EXPECT_GE(speed, 5.5);
        EXPECT_LT(speed, 7.5);
    }

    // Ten green kabos an edge spawner, 24 steps apart, the first in its own
    // frame; those of the two spawners of 8700 mirror each other.
    ExpectLetIn(run, "de_st4_kabo_c", "kabo_st4_c", 24, 10);
    const std::vector<Made> edges = run.t.MadeOf("de_st4_kabo_c");
    ASSERT_EQ(edges.size(), 7u);
    const std::vector<Made> right = LetIn(run, edges[5], "kabo_st4_c"), left = LetIn(run, edges[6], "kabo_st4_c");
    ASSERT_EQ(right.size(), 20u) << "both spawners' kabos";
    for (size_t k = 0; k < right.size(); k += 2) {
        SCOPED_TRACE(k);
        EXPECT_EQ(right[k].frame, right[k + 1].frame);
        EXPECT_NEAR(right[k].x + right[k + 1].x, 480, 1e-3);
    }
    EXPECT_EQ(left.size(), right.size());
    // The side spawners send theirs in from beyond the edges.
    for (size_t e : {1, 3, 4}) {
        SCOPED_TRACE(e);
        for (const Made& k : run.MadeFrom("kabo_st4_c", edges[e].frame, 24, 10))
            EXPECT_EQ(k.x, edges[e].x < 240 ? -16 : 496);
    }

    // The pentagons of the last waves, and the blue maids' servants.
    ExpectLetIn(run, "de_st4_maid_a", "maid_st4_a", 20, 5);
    EXPECT_FALSE(run.t.MadeOf("sv_st4_st_a").empty());
}

TEST(StageRunsFourFive, TheFifthStagesWavesRunToItsMidboss)
{
    const StageRun run = Play(5, 0, kStage5Half, {});
    ExpectPlayedThrough(run, kStage5Half);
    ExpectMoments(run, kStage5, kStage5Half);
    // The star spawners are gone with their last kabos before the midboss,
    // which hands over to this stage's own first attack.
    const long midboss = run.FrameOf(3200);
    for (const char* spawner : {"de_kabo_st5_a", "de_kabo_st5_a2"})
        for (const Made& m : run.t.MadeOf(spawner)) {
            EXPECT_GT(run.DestroyedAt(m.id), m.frame) << spawner;
            EXPECT_LT(run.DestroyedAt(m.id), midboss) << spawner;
        }
    const std::vector<Made> first = run.t.MadeOf("boss_st5m_n1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].frame, midboss + 119);
    EXPECT_TRUE(run.t.MadeOf("boss_st4m_m_n1").empty());
}

TEST(StageRunsFourFive, TheFifthStagesLaterWavesRunUpToItsDialogue)
{
    const StageRun run = Play(5, kStage5Half, kStage5End, {"-watch-each", "maid_st5_d.minus_speed"});
    ExpectPlayedThrough(run, kStage5End);
    ExpectMoments(run, kStage5, kStage5End);
    // The diving maids arrive with 5.2 as the nearest single-precision
    // number, the last pair with 4.5, as their first steps took them.
    const std::vector<Made> maids = run.t.MadeOf("maid_st5_d");
    ASSERT_EQ(maids.size(), 6u);
    for (size_t k = 0; k < maids.size(); ++k) {
        SCOPED_TRACE(k);
        const double speed = run.t.EachNumber(maids[k].frame, "maid_st5_d.minus_speed", maids[k].id);
        EXPECT_NEAR(speed, k < 4 ? 5.199999809265137 : 4.5, 1e-9);
    }
}

// A replay of stage 4 from its diving maids, played twice with one seed and
// one (empty) input record: the same instances at the same places, and the
// same draws.
TEST(StageRunsFourFive, AReplayOfTheFourthStagePlaysTheSameTwice)
{
    const std::vector<std::string> tokens = {"rep=mode:0",      "rep=def:1",  "rep=chara:0", "rep=stage:4",
                                             "rep=seed4:24680", "muteki=1",   "from=2700",   "-watch",
                                             "global.replay"};
    const EnvOverride one_thread("LP_NUM_THREADS", "0");
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 800, 5, tokens);
    const HarnessTrace again = Test_PlayHarness(PLAY_STAGE, 800, 5, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(again.status, 0) << again.errors;
    const long entered = t.FirstFrameIn("rm_stage_4");
    ASSERT_GT(entered, 0);
    EXPECT_EQ(t.Watched(entered, "global.replay"), "1");
    ASSERT_EQ(t.MadeOf("maid_st4_d").size(), 2u) << "the diving maids draw their arms' turns";
    ExpectSamePlay(t, again);
}

}  // namespace
