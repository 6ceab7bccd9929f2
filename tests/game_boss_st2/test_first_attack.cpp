// The stage-2 boss's first attack in the play harness: its cycle of charge,
// sweep, move, sweep back; the sweeps' bursts by rank, aimed once at their
// creation; and the first spell it leads to by difficulty.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/game_boss_st2/boss_st2_play.h"

namespace {

// One burst of a sweep as fired: when, how many, where it aimed and how fast
// its bullets flew once their flash was over.
struct Burst {
    long frame;
    std::vector<Made> bullets;
    double direction;  // the same for all of them
    double speed;
};

std::vector<Burst> Bursts(const HarnessTrace& t, const std::string& kind, long from, long to)
{
    std::vector<Burst> out;
    std::map<long, std::vector<Made>> byFrame;
    for (const Made& m : t.MadeOf(kind))
        if (m.frame >= from && m.frame <= to) byFrame[m.frame].push_back(m);
    for (const auto& [frame, bullets] : byFrame) {
        Burst b{frame, bullets, std::nan(""), std::nan("")};
        const auto directions = t.EachOf(frame, kind + ".direction");
        const auto speeds = t.EachOf(frame + 12, kind + ".sp");
        for (const Made& m : bullets) {
            EXPECT_TRUE(directions.count(m.id) && speeds.count(m.id)) << "watched from frame " << frame;
            if (!directions.count(m.id) || !speeds.count(m.id)) continue;
            const double d = std::strtod(directions.at(m.id).c_str(), nullptr);
            if (std::isnan(b.direction)) b.direction = d;
            EXPECT_EQ(d, b.direction) << "a burst flies as one, frame " << frame;
            const double v = std::strtod(speeds.at(m.id).c_str(), nullptr);
            if (std::isnan(b.speed)) b.speed = v;
            EXPECT_EQ(v, b.speed) << frame;
        }
        out.push_back(b);
    }
    return out;
}

// Every bullet of a burst lies 18 px along the aim from a point within 16
// px of where the emitter stood.
void ExpectClump(const Burst& b, double ex, double ey)
{
    const double rad = b.direction * M_PI / 180;
    for (const Made& m : b.bullets) {
        const double cx = m.x - 18 * std::cos(rad), cy = m.y + 18 * std::sin(rad);
        EXPECT_LE(std::hypot(cx - ex, cy - ey), 16 + 1e-3) << "frame " << b.frame;
    }
}

std::vector<std::string> Watching(std::vector<std::string> tokens)
{
    for (const char* kind : {"tama_km_boss2_bara_mura", "tama_km_boss2_bara_bp"})
        for (const char* field : {".direction", ".sp"}) {
            tokens.push_back("-watch-each");
            tokens.push_back(std::string(kind) + field);
        }
    return tokens;
}

// Rank 1, the player standing low right, then low left during the first
// sweep and for the rest of the run.
TEST(BossSt2First, TheCycleAndTheSweepsAimedOnceAtTheirStart)
{
    const HarnessTrace t = PlayPhase(
        "boss_st2_n1", 420,
        Watching({Rank(1), "def=1", "place=1:player:400:400", "place=80:player:80:400", "-watch-each",
                  "boss_st2_n1_shot_b.x"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const auto phase = t.MadeOf("boss_st2_n1");
    ASSERT_EQ(phase.size(), 1u);
    const int boss = phase[0].id;

    EXPECT_EQ(StepsMade(t, "ef_pow_charge"), (std::vector<long>{10, 298}));
    EXPECT_EQ(StepsMade(t, "boss_st2_n1_shot_a"), (std::vector<long>{70, 358}));
    EXPECT_EQ(StepsMade(t, "boss_st2_n1_shot_b"), (std::vector<long>{149}));
    // It stands until its move at step 130.
    EXPECT_EQ(XAt(t, kMade + 129, boss), 240);
    EXPECT_EQ(YAt(t, kMade + 129, boss), 160);
    EXPECT_TRUE(XAt(t, kMade + 131, boss) != 240 || YAt(t, kMade + 131, boss) != 160) << "the move at 130";

    // The back sweep is left on the moving boss and keeps to it.
    const Made b = t.MadeOf("boss_st2_n1_shot_b")[0];
    EXPECT_EQ(b.x, XAt(t, b.frame - 1, boss));
    const double gap = XAt(t, b.frame, b.id) - XAt(t, b.frame, boss);
    double moved = 0;
    for (long f = b.frame; f < GoneAt(t, b.id); ++f) {
        EXPECT_NEAR(XAt(t, f, b.id) - XAt(t, f, boss), gap, 1e-3) << f;
        moved = std::max(moved, std::abs(XAt(t, f, boss) - b.x));
    }
    EXPECT_GT(moved, 1) << "the boss moved while it swept";

    // Rank 1: three bursts of six, 20 steps apart, from 70 degrees one side
    // of the player's direction at the start to 70 the other, at 7, 4.9, 2.8.
    const Made a = t.MadeOf("boss_st2_n1_shot_a")[0];
    const double h = Heading(a.x, a.y, 400, 400);
    const std::vector<Burst> first = Bursts(t, "tama_km_boss2_bara_mura", a.frame, a.frame + 60);
    ASSERT_EQ(first.size(), 3u);
    const double aims[] = {70, 0, -70}, speeds[] = {7, 4.9, 2.8};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(first[k].frame, a.frame + 1 + 20 * long(k));
        EXPECT_EQ(first[k].bullets.size(), 6u);
        EXPECT_NEAR(AngleGap(first[k].direction, h), aims[k], 1e-3) << "the player moved at 80: no matter";
        EXPECT_NEAR(first[k].speed, speeds[k], 1e-5);
        ExpectClump(first[k], a.x, a.y);
    }
    EXPECT_EQ(GoneAt(t, a.id), first[2].frame);

    // The sweep back: four bursts, 15 apart, from -70 to +70 of the player
    // where it stood by then.
    const double hb = Heading(b.x, b.y, 80, 400);
    const std::vector<Burst> back = Bursts(t, "tama_km_boss2_bara_bp", b.frame, b.frame + 60);
    ASSERT_EQ(back.size(), 4u);
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(back[k].frame, b.frame + 1 + 15 * long(k));
        EXPECT_NEAR(AngleGap(back[k].direction, hb), -70 + 140.0 / 3 * double(k), 1e-3);
        EXPECT_NEAR(back[k].speed, 7 * (1 - 0.9 / 4 * double(k)), 1e-5);
    }

    // The next sweep aims anew, at the player's later place.
    const Made a2 = t.MadeOf("boss_st2_n1_shot_a")[1];
    const std::vector<Burst> third = Bursts(t, "tama_km_boss2_bara_mura", a2.frame, a2.frame + 1);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_NEAR(AngleGap(third[0].direction, Heading(a2.x, a2.y, 80, 400)), 70, 1e-3);
    ExpectClump(third[0], a2.x, a2.y);
}

// Rank 16 without a player: both sweeps aim around straight down; the back
// sweep fires ten bursts of 18, 6 steps apart, in steps of 140/9.
TEST(BossSt2First, AtTheTopRankWithoutAPlayer)
{
    const HarnessTrace t = PlayPhase(
        "boss_st2_n1", 218,
        Watching({Rank(16), "def=1", "player=0", "-watch-each", "boss_st2_n1_shot_a.dir", "-watch-each",
                  "boss_st2_n1_shot_b.dir"}));
    ASSERT_EQ(t.status, 0) << t.errors;
    const Made a = t.MadeOf("boss_st2_n1_shot_a").at(0), b = t.MadeOf("boss_st2_n1_shot_b").at(0);
    EXPECT_EQ(t.EachOf(a.frame, "boss_st2_n1_shot_a.dir").at(a.id), "340");
    EXPECT_EQ(t.EachOf(b.frame, "boss_st2_n1_shot_b.dir").at(b.id), "200");

    const std::vector<Burst> sweep = Bursts(t, "tama_km_boss2_bara_mura", a.frame, a.frame + 60);
    ASSERT_EQ(sweep.size(), 9u);
    for (size_t k = 0; k < 9; ++k) {
        EXPECT_EQ(sweep[k].frame, a.frame + 1 + 6 * long(k));
        EXPECT_EQ(sweep[k].bullets.size(), 18u);
        EXPECT_NEAR(sweep[k].direction, 340 - 17.5 * double(k), 1e-3);
    }
    const std::vector<Burst> back = Bursts(t, "tama_km_boss2_bara_bp", b.frame, b.frame + 60);
    ASSERT_EQ(back.size(), 10u);
    for (size_t k = 0; k < 10; ++k) {
        EXPECT_EQ(back[k].frame, b.frame + 1 + 6 * long(k));
        EXPECT_EQ(back[k].bullets.size(), 18u);
        EXPECT_NEAR(back[k].direction, 200 + 140.0 / 9 * double(k), 1e-3);
        EXPECT_NEAR(back[k].speed, 7 * (1 - 0.09 * double(k)), 1e-5);
    }
    EXPECT_EQ(GoneAt(t, b.id), back[9].frame);
}

// By rank: bursts a sweep fires, the steps between them and the bullets in
// each.
TEST(BossSt2First, TheSweepsByRank)
{
    struct Row {
        int rank;
        size_t bursts_a, bursts_b;
        long every_a, every_b;
        size_t bullets;
    };
    for (const Row& r : {Row{5, 5, 6, 12, 10, 8}, Row{9, 7, 8, 8, 7, 14}}) {
        const HarnessTrace t = PlayPhase("boss_st2_n1", 218, Watching({Rank(r.rank), "def=1"}));
        ASSERT_EQ(t.status, 0) << t.errors;
        const Made a = t.MadeOf("boss_st2_n1_shot_a").at(0), b = t.MadeOf("boss_st2_n1_shot_b").at(0);
        const std::vector<Burst> sa = Bursts(t, "tama_km_boss2_bara_mura", a.frame, a.frame + 60);
        const std::vector<Burst> sb = Bursts(t, "tama_km_boss2_bara_bp", b.frame, b.frame + 60);
        ASSERT_EQ(sa.size(), r.bursts_a) << r.rank;
        ASSERT_EQ(sb.size(), r.bursts_b) << r.rank;
        for (size_t k = 0; k < sa.size(); ++k) {
            EXPECT_EQ(sa[k].frame, a.frame + 1 + r.every_a * long(k)) << r.rank;
            EXPECT_EQ(sa[k].bullets.size(), r.bullets) << r.rank;
        }
        for (size_t k = 0; k < sb.size(); ++k) EXPECT_EQ(sb[k].frame, b.frame + 1 + r.every_b * long(k)) << r.rank;
        EXPECT_NEAR(AngleGap(sa.back().direction, sa.front().direction), -140, 1e-3);
        EXPECT_NEAR(AngleGap(sb.back().direction, sb.front().direction), 140, 1e-3);
    }
}

// The bullets of a burst open evenly round from one random start: the
// headings they are handed, which they take at their halt.
TEST(BossSt2First, ABurstOpensEvenlyRound)
{
    const HarnessTrace t = PlayPhase("boss_st2_n1", 72 + 60,
                                     {Rank(16), "def=1", "-watch-each", "tama_km_boss2_bara_mura.last_dir"});
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::vector<Made> burst = MadeIn(t, "tama_km_boss2_bara_mura", kMade + 71);
    ASSERT_EQ(burst.size(), 18u);
    const auto heads = t.EachOf(kMade + 71, "tama_km_boss2_bara_mura.last_dir");
    const double first = std::strtod(heads.at(burst[0].id).c_str(), nullptr);
    for (size_t k = 0; k < burst.size(); ++k) {
        const double d = std::strtod(heads.at(burst[k].id).c_str(), nullptr);
        EXPECT_LE(std::abs(AngleGap(d, first + 20 * double(k))), 4 + 1e-9) << k;
    }
}

// One attack made a frame for each difficulty 0 to 4; Extra takes the
// last spell named.
TEST(BossSt2First, TheDifficultyPicksTheFirstSpell)
{
    std::vector<std::string> tokens = {Rank(1), "def=0", "-watch-each", "boss_st2_n1.next_boss"};
    for (int def = 1; def <= 4; ++def) {
        tokens.push_back("set_def=" + std::to_string(kMade + def) + ":" + std::to_string(def));
        tokens.push_back("boss=" + std::to_string(kMade + def) + ":boss_st2_n1");
    }
    const HarnessTrace t = PlayPhase("boss_st2_n1", 5, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const std::string sp1a = "312", sp1b = "313";
    const std::string spells[] = {sp1a, sp1a, sp1b, sp1b, sp1b};
    const std::vector<Made> phases = t.MadeOf("boss_st2_n1");
    ASSERT_EQ(phases.size(), 5u);
    for (int def = 0; def <= 4; ++def) {
        EXPECT_EQ(phases[def].frame, kMade + def);
        EXPECT_EQ(t.EachOf(kMade + 5, "boss_st2_n1.next_boss").at(phases[def].id), spells[def]) << "def " << def;
    }
}

}  // namespace
