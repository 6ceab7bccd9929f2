// The stage-4 boss's second attack and its servants: slow servants thrown
// at 90 and 250 toward the player, the charge at 349 and the fast servants
// at 408 away from it, their numbers by rank, the slow ones' burst, the
// share of their harm the boss takes, and how they end.
#include "tests/game_boss_st4/boss_st4_play.h"

namespace {

TEST(BossSt4SecondAttack, TheServantsComeOnTheirCycle)
{
    const struct {
        int rank;
        size_t slow, fast;
        double fast_speed;
    } cases[] = {{1, 3, 8, 8}, {16, 7, 14, 6.8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        std::vector<std::string> tokens;
        Append(tokens, Watching("sv_st4_b", {"speed", "direction"}));
        Append(tokens, Watching("sv_st4_a", {"speed", "direction"}));
        const HarnessTrace t = PlayPhase("boss_st4_n2", 620, c.rank, tokens);
        ASSERT_EQ(t.status, 0) << t.errors;
        EXPECT_EQ(StepsOf(t.FramesMaking("sv_st4_a")), (std::vector<long>{90, 250, 608}));
        EXPECT_EQ(StepsOf(t.FramesMaking("sv_st4_b")), (std::vector<long>{408}));
        EXPECT_EQ(StepsOf(t.FramesMaking("ef_pow_charge")), (std::vector<long>{349}));
        EXPECT_EQ(t.MadeIn("sv_st4_a", kMade + 90).size(), c.slow);
        EXPECT_EQ(t.MadeIn("sv_st4_b", kMade + 408).size(), c.fast);
        EXPECT_EQ(t.SoundsIn(kMade + 408, "se_break_burn"), 1);
        // Toward the player (below, at (240, 420)) and away from it.
        const int boss = t.MadeOf("boss_st4_n2").at(0).id;
        double bx, by;
        ASSERT_TRUE(t.StoodAt(kMade + 89, boss, &bx, &by));
        const double to_player = HeadingOf(bx, by, 240, 420);
        for (const Made& m : t.MadeIn("sv_st4_a", kMade + 90)) {
            EXPECT_LE(Apart(t.EachNumber(kMade + 90, "sv_st4_a.direction", m.id), to_player), 60 + 1e-3);
            EXPECT_NEAR(t.EachNumber(kMade + 90, "sv_st4_a.speed", m.id), 2.4, 1e-6);
        }
        ASSERT_TRUE(t.StoodAt(kMade + 407, boss, &bx, &by));
        for (const Made& m : t.MadeIn("sv_st4_b", kMade + 408)) {
            EXPECT_GE(Apart(t.EachNumber(kMade + 408, "sv_st4_b.direction", m.id), HeadingOf(bx, by, 240, 420)),
                      50 - 1e-3);
            EXPECT_NEAR(t.EachNumber(kMade + 408, "sv_st4_b.speed", m.id), c.fast_speed, 1e-6);
        }
    }
}

// A slow servant lays a resting bullet every 2 steps, bursts at 48 (62 at
// rank 16) steps into a fan about its flight and shrinks away; a fast one
// lays one every 2 steps at rank 1, every step above, and goes at 52.
TEST(BossSt4SecondAttack, TheServantsLayTheirBulletsAndGo)
{
    const struct {
        int rank;
        long burst_at;
        size_t burst;
        long fast_every;
    } cases[] = {{1, 48, 10, 2}, {16, 62, 24, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        const HarnessTrace t = PlayPhase("boss_st4_n2", 470, c.rank);
        ASSERT_EQ(t.status, 0) << t.errors;
        const std::vector<Made> slow = t.MadeIn("sv_st4_a", kMade + 90);
        ASSERT_FALSE(slow.empty());
        const long born = kMade + 90;
        EXPECT_EQ(t.MadeIn("tama_nkq_mura", born + c.burst_at).size(), c.burst * slow.size());
        for (const Made& s : slow) {
            const long gone = t.DestroyedAt(s.id);
            EXPECT_GT(gone, born + c.burst_at);
            EXPECT_LE(gone, born + c.burst_at + 11) << "shrunk away";
        }
        // Every 2 steps, one for each servant, the last 9 steps before the
        // burst, when fewer than 11 were left to it.
        for (long k = 1; k < c.burst_at; ++k) {
            const size_t laid = t.MadeIn("tama_fire_dai", born + k).size();
            const bool due = k % 2 == 1 && k <= c.burst_at - 9;
            EXPECT_EQ(laid, due ? slow.size() : 0u) << k;
        }
        const std::vector<Made> fast = t.MadeIn("sv_st4_b", kMade + 408);
        // Gone at 52 steps, or sooner past the edge.
        for (const Made& f : fast) EXPECT_LE(t.DestroyedAt(f.id), kMade + 408 + 52);
        // Counted while all are still in view.
        size_t trail = 0;
        for (long k = 1; k <= 14; ++k) trail += t.MadeIn("tama_fire_dai", kMade + 408 + k).size();
        EXPECT_EQ(trail, fast.size() * 14 / c.fast_every);
    }
}

// Each slow servant hit for 10 a step passes 3.5 of it to the boss, which
// takes it in full; shot down in four steps, each drops its 2 items and a
// bonus, and what it laid stays.
TEST(BossSt4SecondAttack, AServantPassesAShareOfItsHarmAndItsBulletsStay)
{
    std::vector<std::string> tokens = {"hurt=sv_st4_a:10"};
    Append(tokens, Watching("boss_st4_n2", {"hp"}));
    const HarnessTrace t = PlayPhase("boss_st4_n2", 110, 1, tokens);
    ASSERT_EQ(t.status, 0) << t.errors;
    const int boss = t.MadeOf("boss_st4_n2").at(0).id;
    const std::vector<Made> slow = t.MadeIn("sv_st4_a", kMade + 90);
    ASSERT_EQ(slow.size(), 3u);
    EXPECT_EQ(t.EachNumber(kMade + 90, "boss_st4_n2.hp", boss), 790);
    EXPECT_NEAR(t.EachNumber(kMade + 110, "boss_st4_n2.hp", boss), 790 - 4 * 3 * 3.5, 1e-6);
    const long down = t.DestroyedAt(slow[0].id);
    EXPECT_EQ(down, kMade + 94);
    for (const Made& s : slow) EXPECT_EQ(t.DestroyedAt(s.id), down);
    EXPECT_EQ(t.MadeIn("enemy_break_fairy_s", down).size(), 3u);
    EXPECT_GE(ItemsDropped(t, down), 3u * 2);
    // Their first bullets, laid with no owner, are all still there.
    size_t laid = 0, cancelled = 0;
    for (long f = kMade + 91; f < down; ++f) laid += t.MadeIn("tama_fire_dai", f).size();
    for (const auto& [id, object] : t.destroyed.count(down) ? t.destroyed.at(down) : decltype(t.destroyed.at(down)){})
        cancelled += object == "tama_fire_dai";
    EXPECT_EQ(laid, 6u);
    EXPECT_EQ(cancelled, 0u);
    EXPECT_EQ(t.Count(down, "tama_fire_dai"), int(laid));
}

// Beaten while its servants fly, the boss takes them with it in its own
// death, with their items; timed out, they die without.
TEST(BossSt4SecondAttack, TheServantsDieWithTheBoss)
{
    for (const bool beaten : {true, false}) {
        SCOPED_TRACE(beaten);
        const HarnessTrace t =
            PlayPhase("boss_st4_n2", 110, 1, {std::string("set=boss_st4_n2:100:") + (beaten ? "hp=0" : "time=0")});
        ASSERT_EQ(t.status, 0) << t.errors;
        const long end = kMade + 101;
        ASSERT_EQ(t.DestroyedAt(t.MadeOf("boss_st4_n2").at(0).id), end);
        const std::vector<Made> slow = t.MadeOf("sv_st4_a");
        ASSERT_EQ(slow.size(), 3u);
        for (const Made& s : slow) EXPECT_EQ(t.DestroyedAt(s.id), end);
        EXPECT_EQ(t.MadeIn("enemy_break_fairy_s", end).size(), 3u);
        EXPECT_EQ(ItemsDropped(t, end), beaten ? 24u + 3 * 2 : 0u);
    }
}

}  // namespace
