// The fifth stage's enemies in the stage's own room, played in the game's
// play harness from the stage fixture's start room with a player nothing
// can hit and no input: the first waves up to the midboss, the waves after
// it with the timeline moved on past its entrance (so that no boss holds
// the spawners back) up to the dialogue, a saved frame of the first flower
// and star maids, and a replay played twice to the same trace.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_stage/stage_runs.h"

namespace {

using namespace stage_runs;

// The stream's heights, turn by turn.
const double kSwing[12] = {5, 15.0481, 42.5, 80, 117.5, 144.9519, 155, 144.9519, 117.5, 80, 42.5, 15.0481};

std::vector<Made> MadeIn(const HarnessTrace& t, const std::string& object, long frame)
{
    std::vector<Made> out;
    for (const Made& m : t.MadeOf(object))
        if (m.frame == frame) out.push_back(m);
    return out;
}

// The points of a spawner's release, `gap` frames apart from its own frame.
void ExpectPoints(const StageRun& run, const Made& spawner, const std::string& creature, long gap,
                  const std::vector<double>& dx)
{
    SCOPED_TRACE(spawner.id);
    const std::vector<Made> made = run.MadeFrom(creature, spawner.frame, gap, dx.size());
    ASSERT_EQ(made.size(), dx.size());
    for (size_t k = 0; k < dx.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(made[k].frame, spawner.frame + gap * long(k));
        EXPECT_NEAR(made[k].x, spawner.x + dx[k], 0.005);
    }
    EXPECT_TRUE(run.Destroyed(spawner.frame + gap * long(dx.size() - 1), spawner.id)) << "gone with its last";
}

TEST(StageFiveEnemyRuns, TheFirstWavesFireUpToTheMidbossWhichHoldsTheStreamBack)
{
    constexpr long kLast = 3500;
    const StageRun run = Play(5, 0, kLast, {"-watch", "global.rank", "-watch-each", "sv_st5_st_a.add_dir"});
    ExpectPlayedThrough(run, kLast);

    // Each escorted maid brings its four in its own frame, in formation.
    const std::vector<Made> escorted = run.t.MadeOf("maid_st5_b");
    ASSERT_EQ(escorted.size(), 4u);
    const double offsets[4][2] = {{-32, 16}, {32, 16}, {-56, -16}, {56, -16}};
    for (const Made& m : escorted) {
        SCOPED_TRACE(m.frame);
        const std::vector<Made> escort = MadeIn(run.t, "sv_st5_st_b", m.frame);
        ASSERT_EQ(escort.size(), 4 * MadeIn(run.t, "maid_st5_b", m.frame).size());
        for (const auto& at : offsets)
            EXPECT_EQ(std::count_if(escort.begin(), escort.end(),
                                    [&](const Made& sv) { return sv.x == m.x + at[0] && sv.y == m.y + at[1]; }),
                      1)
                << at[0] << "," << at[1];
    }
    // The first maid's hanging ring 120 steps on, with its sound.
    const long first_ring = run.FrameOf(100) + 119;
    EXPECT_FALSE(MadeIn(run.t, "tama_dd_ki", first_ring).empty());
    EXPECT_TRUE(Sounded(run.t, first_ring, "se_shot_kira"));
    EXPECT_TRUE(MadeIn(run.t, "tama_dd_ki", first_ring - 1).empty());

    // The ring maid lets its two rings out 50 steps after it came, as many
    // each as the rank gives, wheeling opposite ways.
    const long release = run.FrameOf(780) + 50;
    const std::vector<Made> wheel = MadeIn(run.t, "sv_st5_st_a", release);
    const int rank = std::stoi(run.t.Watched(release, "global.rank"));
    ASSERT_EQ(wheel.size(), 2u * (rank <= 4 ? 4 : rank <= 14 ? 5 : 6)) << "rank " << rank;
    EXPECT_EQ(run.t.MadeOf("sv_st5_st_a").size(), wheel.size()) << "once";
    EXPECT_TRUE(Sounded(run.t, release, "se_throw"));
    int clockwise = 0;
    for (const Made& sv : wheel) {
        const double add = run.t.EachNumber(release, "sv_st5_st_a.add_dir", sv.id);
        EXPECT_EQ(add, sv.x < 240 ? -2 : 2);
        clockwise += add < 0;
    }
    EXPECT_EQ(clockwise * 2, int(wheel.size()));
    EXPECT_FALSE(MadeIn(run.t, "tama_tiger_dai", run.FrameOf(780) + 119).empty());
    EXPECT_TRUE(MadeIn(run.t, "tama_tiger_dai", run.FrameOf(780) + 118).empty());

    // The star spawners' kabos, 24 steps apart at the star's points, and
    // the options they drop, spraying fans.
    const std::vector<double> outward = {0, -29.39, 47.55, -47.55, 29.39, 0};
    const std::vector<Made> stars = run.t.MadeOf("de_kabo_st5_a");
    ASSERT_EQ(stars.size(), 2u);
    ExpectPoints(run, stars[0], "kabo_st5_a", 24, outward);
    std::vector<double> mirrored;
    for (double d : outward) mirrored.push_back(-d);
    ExpectPoints(run, stars[1], "kabo_st5_a", 24, mirrored);
    const std::vector<Made> inward = run.t.MadeOf("de_kabo_st5_a2");
    ASSERT_EQ(inward.size(), 2u);
    ExpectPoints(run, inward[0], "kabo_st5_a", 24, {0, 29.39, -47.55, 47.55, -29.39});
    ExpectPoints(run, inward[1], "kabo_st5_a", 24, {0, -29.39, 47.55, -47.55, 29.39});
    const std::vector<Made> options = run.t.MadeOf("op_kabo_st5_a");
    ASSERT_FALSE(options.empty());
    EXPECT_EQ(options[0].frame, stars[0].frame + 10) << "made in the spawner's alarm, the kabo counts from the next frame";
    EXPECT_FALSE(MadeIn(run.t, "tama_tika_ao", options[0].frame + 1).empty());

    // The scattered rings from 60 steps after the maids came.
    EXPECT_EQ(MadeIn(run.t, "tama_tusk_s_ki", run.FrameOf(1820) + 59).size() % 2, 0u);
    EXPECT_FALSE(MadeIn(run.t, "tama_tusk_s_ki", run.FrameOf(1820) + 59).empty());

    // The stream's spawner comes while the midboss is on stage and lets
    // nothing in.
    ASSERT_EQ(run.t.MadeOf("de_kabobei_st5_a").size(), 1u);
    EXPECT_TRUE(run.t.MadeOf("kabobei_st5_a").empty());
    int bosses = 0;
    for (const auto& [object, n] : run.t.counts.at(run.FrameOf(kLast)))
        if (object.rfind("boss_st5m", 0) == 0) bosses += n;
    EXPECT_GT(bosses, 0) << "the midboss is still there";
}

TEST(StageFiveEnemyRuns, TheLaterWavesFireUpToTheDialogue)
{
    // Step 5100: the first flower sinking in, the first star maids at rest.
    constexpr long kFrom = 3250, kShotStep = 5100, kLast = 10100;
    constexpr long kAt = 91 + kShotStep - kFrom;
    SavedFrame shot;
    const StageRun run = Play(5, kFrom, kLast, {"--shot", std::to_string(kAt)}, [&](const std::string& folder) {
        shot = SavedFrame::Read(folder, kAt, SavedFrame::kStageScreen);
    });
    ExpectPlayedThrough(run, kLast);
    ASSERT_EQ(run.FrameOf(kShotStep), kAt);
    EXPECT_EQ(run.t.MadeOf("talk_st5_a").size(), 1u);
    EXPECT_EQ(run.t.MadeOf("talk_st5_a").at(0).frame, run.FrameOf(kLast));

    // The streams: a kabobei every ten steps from the spawner's own frame,
    // edges in turn, right first, at the swing's heights.
    const std::vector<Made> streams = run.t.MadeOf("de_kabobei_st5_a");
    ASSERT_EQ(streams.size(), 1u);
    const std::vector<Made> bei = run.MadeFrom("kabobei_st5_a", streams[0].frame, 10, 126);
    ASSERT_EQ(bei.size(), 126u);
    for (size_t k = 0; k < bei.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(bei[k].frame, streams[0].frame + 10 * long(k));
        EXPECT_EQ(bei[k].x, k % 2 == 0 ? 496 : -16);
        EXPECT_NEAR(bei[k].y, kSwing[k % 12], 5e-4);
    }
    EXPECT_TRUE(run.Destroyed(streams[0].frame + 1259, streams[0].id));
    // The short streams: 36 turns, the spawner gone at its 360th step.
    for (const Made& s : run.t.MadeOf("de_kabobei_st5_b")) {
        SCOPED_TRACE(s.frame);
        const std::vector<Made> made = run.MadeFrom("kabobei_st5_a", s.frame, 10, 37);
        ASSERT_EQ(made.size(), 36u);
        EXPECT_EQ(made.back().frame, s.frame + 350);
        EXPECT_TRUE(run.Destroyed(s.frame + 359, s.id));
    }
    EXPECT_FALSE(run.t.MadeOf("tama_tusk_s_ao").empty());
    EXPECT_TRUE(run.t.MadeOf("shot_kabobei_st5_a_dead").empty()) << "nothing shot down";

    // The flowers: a ring in their own frame, seeds 24 steps on.
    const std::vector<Made> flowers = run.t.MadeOf("flower_st5_a");
    ASSERT_EQ(flowers.size(), 4u);
    for (const Made& f : flowers) {
        SCOPED_TRACE(f.frame);
        EXPECT_FALSE(MadeIn(run.t, "tama_km_dmura", f.frame).empty());
        EXPECT_FALSE(MadeIn(run.t, "tama_seed_dai", f.frame + 24).empty());
        EXPECT_TRUE(Sounded(run.t, f.frame + 24, "se_shot_m"));
    }

    // Seven star maids a spawner, twelve steps apart round the heptagon.
    const std::vector<double> heptagon = {0, -77.994, 34.711, 62.547, -62.547, -34.711, 77.994};
    const std::vector<Made> stars = run.t.MadeOf("de_maid_st5_e");
    ASSERT_EQ(stars.size(), 4u);
    for (const Made& s : stars) ExpectPoints(run, s, "maid_st5_e", 12, heptagon);
    EXPECT_EQ(run.t.MadeOf("maid_st5_e").size(), 28u);
    EXPECT_FALSE(run.t.MadeOf("tama_m_ao").empty());

    // Seven gurus from each of the ten spawners; their fans.
    const std::vector<Made> gurus = run.t.MadeOf("de_guru_st5_a");
    ASSERT_EQ(gurus.size(), 10u);
    for (const Made& g : gurus) ExpectPoints(run, g, "guru_st5_a", 12, heptagon);
    EXPECT_FALSE(run.t.MadeOf("tama_tika_mid").empty());

    // The twin spirals from 60 steps after each maid came, two rings alike.
    const std::vector<Made> spirals = run.t.MadeOf("maid_st5_d");
    ASSERT_EQ(spirals.size(), 6u);
    const std::vector<Made> first = MadeIn(run.t, "tama_tusk_s_mura", spirals[0].frame + 59);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first.size() == 10 || first.size() == 20 || first.size() == 24) << first.size();

    // The later escorted maids bring their escorts.
    for (const Made& m : run.t.MadeOf("maid_st5_b")) EXPECT_GE(MadeIn(run.t, "sv_st5_st_b", m.frame).size(), 4u);

    // The frame: the flower's pink over the scrolling stage, the star
    // maids' green where they stand.
    ASSERT_EQ(shot.width, 960);
    ASSERT_EQ(run.t.Count(kAt, "flower_st5_a"), 1);
    const auto [fx, fy] = run.t.at.at(kAt).at(flowers[0].id);
    EXPECT_GT(fy, 60);
    EXPECT_GE(CountAround(shot, fx, fy, 20, [](Rgb c) { return c.r > 180 && c.b > 120 && c.g + 40 < c.r; }), 40)
        << fx << "," << fy;
    int green_maids = 0;
    for (const Made& m : run.MadeFrom("maid_st5_e", stars[0].frame, 12, 7)) {
        const auto it = run.t.at.at(kAt).find(m.id);
        if (it == run.t.at.at(kAt).end()) continue;
        if (CountAround(shot, it->second.first, it->second.second, 12, Green) >= 10) ++green_maids;
    }
    EXPECT_GE(green_maids, 5);
}

// A replay of the fifth stage from its first flower and star maids, played
// twice with one seed and one (empty) input record: the same instances at
// the same places, the same draws and the same sounds.
TEST(StageFiveEnemyRuns, AReplayOfTheFlowersAndStarMaidsPlaysTheSameTwice)
{
    const std::vector<std::string> tokens = {"rep=mode:0",      "rep=def:1", "rep=chara:0", "rep=stage:5",
                                             "rep=seed4:13579", "muteki=1",  "from=4880",   "-watch",
                                             "global.replay"};
    const EnvOverride one_thread("LP_NUM_THREADS", "0");
    const HarnessTrace t = Test_PlayHarness(PLAY_STAGE, 500, 5, tokens);
    const HarnessTrace again = Test_PlayHarness(PLAY_STAGE, 500, 5, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    ASSERT_EQ(again.status, 0) << again.errors;
    const long entered = t.FirstFrameIn("rm_stage_5");
    ASSERT_GT(entered, 0);
    EXPECT_EQ(t.Watched(entered, "global.replay"), "1");
    ASSERT_EQ(t.MadeOf("flower_st5_a").size(), 1u);
    ASSERT_EQ(t.MadeOf("maid_st5_e").size(), 7u) << "the star maids draw their first alarms and turns";
    ExpectSamePlay(t, again);
}

}  // namespace
