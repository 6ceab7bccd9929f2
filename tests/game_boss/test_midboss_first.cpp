// The stage-1 midboss's first attack: its values, its swing and burst
// schedule, the fans aimed at where the player started, the emitter's
// sprays by rank, and its two endings.
#include <algorithm>

#include "tests/game_boss/midboss_fixture.h"

namespace {

// Examines the midboss's first attack at two levels: the phase, with its values, movement, bursts
// and endings, and the separate emitter that it drops. The fixture sets the rank, and Launched and
// NewOf hand back what has appeared since they were last asked, so a call whose result is ignored
// empties them before a measured step. Expected bullets are computed from the aim and the rank's
// numbers, then compared with those launched. Cases in a loop destroy their phase and run a step
// before the next one begins.
class MidbossFirst : public Midboss {};

TEST_F(MidbossFirst, ItsCreateSetsThePhaseValuesAndNamesItselfToTheGauge)
{
    CInstance* gauge = Gauge("Lamplighter", {{1, 1}, {1, 1}});
    CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
    const struct {
        Var field;
        double value;
    } values[] = {
        {var::special_id, -1}, {var::timer_flag, 0}, {var::hp, 500}, {var::max_hp, 500}, {var::time, 18},
        {var::max_time, 18}, {var::next_instance, obj::boss_st1_wait}, {var::next_boss, obj::boss_st1_m_n2},
        {var::item_num, 20}, {var::item_rate, 0}, {var::item_margin_count, 30}, {var::time_rate, 1},
        {var::time_rate_start, 0}, {var::time_rate_add, 0.01}, {var::default_rate, 1}, {var::straight_rate, 1},
        {var::c, -1},
    };
    for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << v.field.slot;
    // These two alarms start the cycle: the first swing comes in step 1 and the first burst in
    // step 120.
    EXPECT_EQ(phase->alarm[0], 1);
    EXPECT_EQ(phase->alarm[1], 120);
    EXPECT_EQ(phase->sprite_index, spr::s_boss1_wait);
    EXPECT_EQ(phase->depth, 2000);
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
    ExpectNoError();
}

TEST_F(MidbossFirst, ItSwingsBurstsAndDropsEmittersOnItsCycle)
{
    // Everything repeats after 349 steps: bursts at 120, 469 and 818, emitters at 329 and 678.
    // From rank 9 on, each burst is followed by a second one 23 steps later, at 143, 492 and 841.
    const struct {
        double rank;
        std::vector<int> bursts;
    } cases[] = {{1, {120, 469, 818}}, {8, {120, 469, 818}}, {9, {120, 143, 469, 492, 818, 841}}};
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
        std::vector<int> bursts, emitters, swings;
        double last_dx = 0;
        // 1000 steps stay below the phase's 18 seconds, or 1080 steps, so it cannot time out while
        // it is watched.
        for (int step = 1; step <= 1000; ++step) {
            const double x = phase->x;
            Frames(1);
            if (!Launched(obj::tama_u_mura).empty()) bursts.push_back(step);
            if (!NewOf(obj::boss_st1_m_n1_shot).empty()) emitters.push_back(step);
            const double dx = phase->x - x;
            // A swing begins where the phase moves after a step of standing still. last_dx starts
            // at 0, so the swing in step 1 is found as well.
            if (std::fabs(dx) > 1e-4 && std::fabs(last_dx) < 1e-4) swings.push_back(step);
            last_dx = dx;
        }
        EXPECT_EQ(bursts, c.bursts) << c.rank;
        EXPECT_EQ(emitters, (std::vector<int>{329, 678})) << c.rank;
        EXPECT_EQ(swings, (std::vector<int>{1, 210, 559, 908})) << c.rank;
        ExpectNoError();
        Instance_Destroy(phase);
        // An emitter can outlive the watched steps, and one left here would belong to a phase that
        // no longer exists.
        for (CInstance* e : All(obj::boss_st1_m_n1_shot)) Instance_Destroy(e);
        Frames(1);
    }
}

TEST_F(MidbossFirst, TheSwingsGoRightThenLeftThenRight)
{
    CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
    const struct {
        int at;
        // Each look falls shortly before the next swing (210, 559, 908), when the phase has come
        // to rest. The stops lie 120 to either side of the middle, 240, and 40 above the start.
        double x, y;
    } stops[] = {{200, 360, 120}, {540, 120, 120}, {890, 360, 120}};
    int done = 0;
    for (const auto& s : stops) {
        Frames(s.at - done);
        done = s.at;
        EXPECT_NEAR(phase->x, s.x, 0.5) << s.at;
        EXPECT_NEAR(phase->y, s.y, 0.5) << s.at;
    }
    ExpectNoError();
}

// Two stacks of n fans of k bullets over w degrees, turned 1.25 degrees a
// fan either way, each fan 0.1 slower.
TEST_F(MidbossFirst, TheBurstByRankIsCentredOnThePlayersStart)
{
    const struct {
        double rank;
        int n, k;
        double w, v;
    } cases[] = {
        {1, 4, 3, 90, 2}, {3, 5, 3, 90, 2}, {5, 6, 3, 90, 2}, {6, 6, 5, 150, 2.2}, {8, 7, 5, 150, 2.2},
        {9, 9, 5, 150, 2.2}, {12, 9, 7, 220, 2.6}, {15, 10, 7, 220, 2.6}, {16, 10, 9, 250, 3},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        // The burst must ignore this place. Its aim is taken to kPlayerX and kPlayerY, where the
        // player started, and a burst that followed the player would miss every expected
        // direction.
        Inst(player_).set_position(60, 470);  // wherever it stands now
        CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
        Frames(119);
        // Empties the list, so that the next call returns only what step 120 launches.
        Launched(obj::tama_u_mura);
        // Taken before the burst's step, because the bullets are measured from where the phase
        // stood then.
        const double bx = phase->x, by = phase->y;
        Frames(1);
        const auto shots = Launched(obj::tama_u_mura);
        ASSERT_EQ(int(shots.size()), 2 * c.n * c.k) << c.rank;
        const double a = DirectionTo(bx, by, kPlayerX, kPlayerY);
        // Every bullet, by stack and fan, as the counts and steps say.
        std::vector<std::pair<double, double>> want, got;
        // At rank 1 the first fan lies at -45, 0 and 45 degrees from the aim with speed 2. The
        // fourth in the positive stack is turned by 3 * 1.25 = 3.75, to -41.25, 3.75 and 48.75,
        // and has speed 1.7.
        for (int sign : {1, -1})
            for (int i = 0; i < c.n; ++i)
                for (int j = 0; j < c.k; ++j)
                    want.push_back({std::round(Turn(a, a + sign * 1.25 * i - c.w / 2 + j * c.w / (c.k - 1)) * 100),
                                    std::round((c.v - 0.1 * i) * 1000)});
        for (const Launch& l : shots) {
            // Directions are kept in hundredths of a degree and speeds in thousandths, as whole
            // numbers. That hides float noise, and sorting then makes the order of launching
            // irrelevant while duplicates still count.
            got.push_back({std::round(Turn(a, l.direction) * 100), std::round(l.speed * 1000)});
            EXPECT_NEAR(std::hypot(l.x - bx, l.y - by), 16, 0.01) << "16 px out";
        }
        std::sort(want.begin(), want.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.rank;
        ExpectNoError();
        Instance_Destroy(phase);
        Frames(1);
    }
}

TEST_F(MidbossFirst, AtRankOneEachFanIsThreeBulletsAtMinus45ZeroAndPlus45)
{
    Rank(1);
    CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
    Frames(119);
    EXPECT_EQ(Sounds(snd::se_shot_m), 0);
    // The sound has to be counted for the burst's step alone; rank 1 makes eight fans in it.
    GameCalls().clear();
    const double bx = phase->x, by = phase->y;
    Frames(1);
    EXPECT_EQ(Sounds(snd::se_shot_m), 1) << "each fan asks; the sound plays once a step";
    const double a = DirectionTo(bx, by, kPlayerX, kPlayerY);
    std::vector<double> first_fan;
    // Only the first fan of each stack has the full speed of 2, the later ones being 0.1 slower
    // each. It is not turned yet, so the two stacks coincide and every angle appears twice.
    for (const Launch& l : Launched(obj::tama_u_mura))
        if (std::fabs(l.speed - 2) < 1e-9) first_fan.push_back(std::round(Turn(a, l.direction) * 1000) / 1000);
    std::sort(first_fan.begin(), first_fan.end());
    EXPECT_EQ(first_fan, (std::vector<double>{-45, -45, 0, 0, 45, 45})) << "both stacks' first fans on top";
    ExpectNoError();
}

TEST_F(MidbossFirst, ARepeatedBurstUsesTheRankOfItsMoment)
{
    // Bullets are 2 * fans * bullets: 2 * 9 * 5 = 90 at rank 9, 180 at rank 16, 24 at rank 1.
    // Whether a second burst comes is settled at the first: from rank 8 none follows even though
    // the rank rises to 16, and from rank 16 it still comes at rank 1, but with 24.
    const struct {
        double first_rank, second_rank;
        size_t first, second;
    } cases[] = {{9, 16, 90, 180}, {16, 1, 180, 24}, {8, 16, 70, 0}};
    for (const auto& c : cases) {
        Rank(c.first_rank);
        CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
        Frames(120);
        EXPECT_EQ(Launched(obj::tama_u_mura).size(), c.first) << c.first_rank;
        Rank(c.second_rank);
        // The distance from a burst to its repeat, 143 - 120.
        Frames(23);
        EXPECT_EQ(Launched(obj::tama_u_mura).size(), c.second) << c.first_rank << " then " << c.second_rank;
        ExpectNoError();
        Instance_Destroy(phase);
        Frames(1);
        Launched(obj::tama_u_mura);
    }
}

// The emitter: a fan every 5 steps at the aim it took when it came, faster
// each time, rings every 24 - rank/2 steps from step 45, gone at 50 + 2 rank.
TEST_F(MidbossFirst, TheEmitterSpraysByRankUntilItsLastStep)
{
    // At rank 8 the life is 50 + 16 = 66 steps, with fans at 1, 6 and so on up to 66, which makes
    // 14. Rings come at 45 and 65. Each fan is 0.1 + rank / 160 faster, here 0.15, so the last has
    // 1.6 + 13 * 0.15 = 3.55.
    const struct {
        double rank;
        int k;
        double w;
        int life, fans;
        double step_up, last_fan_speed;
        int ring, rings;
        double ring_speed;
    } cases[] = {
        {1, 3, 60, 52, 11, 0.10625, 2.6625, 12, 1, 2},     {5, 3, 60, 60, 12, 0.13125, 3.04375, 12, 1, 2},
        {6, 5, 90, 62, 13, 0.1375, 3.25, 20, 1, 2.4},      {8, 5, 90, 66, 14, 0.15, 3.55, 20, 2, 2.4},
        {10, 7, 120, 70, 14, 0.1625, 3.7125, 36, 2, 2.8},  {15, 7, 120, 80, 16, 0.19375, 4.50625, 36, 3, 2.8},
        {16, 11, 180, 82, 17, 0.2, 4.8, 48, 3, 3.2},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        Inst(player_).set_position(300, 420);
        CInstance* owner = Phase({.time = 60}, 200, 200);
        // The emitter finds its owner through this global, so it has to be set before the emitter
        // is made.
        SetGlobal(gvar::parent, owner->id);
        CInstance* emitter = Make(obj::boss_st1_m_n1_shot, 200, 200);
        const double aim = DirectionTo(200, 200, 300, 420);
        EXPECT_NEAR(Number(emitter, var::dir), aim, 1e-3);
        // From here on the emitter must keep the direction it stored; the fans and rings below are
        // all measured against the old aim.
        Inst(player_).set_position(20, 300);  // the aim stays
        std::vector<int> fan_steps, ring_steps;
        std::vector<double> fan_speeds;
        int gone = 0;
        // The longest life in the table is 82, so the loop reaches the end of each; if gone stays
        // 0, the emitter never left.
        for (int step = 1; step <= 100 && !gone; ++step) {
            Frames(1);
            const auto fan = Launched(obj::tama_tiger_s_ao);
            const auto ring = Launched(obj::tama_tiger_ao);
            if (!fan.empty()) {
                fan_steps.push_back(step);
                ASSERT_EQ(int(fan.size()), c.k) << c.rank;
                // Finds the outermost bullets and the one nearest the aim. The counts are odd, so
                // the middle bullet must lie on the aim itself.
                double centre = 1e9, lo = 1e9, hi = -1e9;
                for (const Launch& l : fan) {
                    const double t = Turn(aim, l.direction);
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                    if (std::fabs(t) < std::fabs(centre)) centre = t;
                }
                EXPECT_NEAR(centre, 0, 1e-3) << "always at the first aim";
                EXPECT_NEAR(hi - lo, c.w, 1e-3);
                fan_speeds.push_back(fan[0].speed);
            }
            if (!ring.empty()) {
                ring_steps.push_back(step);
                EXPECT_EQ(int(ring.size()), c.ring) << c.rank;
                EXPECT_NEAR(ring[0].speed, c.ring_speed, 1e-5);
                for (const Launch& l : ring) {
                    EXPECT_NEAR(l.x, 200, 0.01) << "from the emitter itself";
                    // Folds every angle into one gap between neighbours. A ring of 12 has gaps of
                    // 30 degrees, and each bullet must leave 15, half a gap, so that none flies
                    // straight along the aim.
                    const double t = std::fmod(Turn(aim, l.direction) + 360, 360.0 / c.ring);
                    EXPECT_NEAR(t, 180.0 / c.ring, 1e-3) << "the aim between two bullets";
                }
            }
            if (!Alive(emitter)) gone = step;
        }
        EXPECT_EQ(gone, c.life) << c.rank;
        ASSERT_EQ(int(fan_steps.size()), c.fans) << c.rank;
        for (int m = 0; m < c.fans; ++m) EXPECT_EQ(fan_steps[m], 1 + 5 * m);
        EXPECT_NEAR(fan_speeds.front(), 1.6, 1e-5);
        EXPECT_NEAR(fan_speeds[1] - fan_speeds[0], c.step_up, 1e-5);
        EXPECT_NEAR(fan_speeds.back(), c.last_fan_speed, 1e-5) << c.rank;
        ASSERT_EQ(int(ring_steps.size()), c.rings) << c.rank;
        EXPECT_EQ(ring_steps[0], 45);
        // The division drops the half for odd ranks: at rank 15 the rings are 24 - 7 = 17 steps
        // apart.
        if (c.rings > 1) EXPECT_EQ(ring_steps[1] - ring_steps[0], 24 - int(c.rank) / 2);
        ExpectNoError();
        Instance_Destroy(owner);
        Frames(1);
    }
}

TEST_F(MidbossFirst, TheEmitterRidesItsOwnerAndGoesWithIt)
{
    CInstance* owner = Phase({.time = 60}, 200, 200);
    SetGlobal(gvar::parent, owner->id);
    CInstance* emitter = Make(obj::boss_st1_m_n1_shot, 200, 200);
    // The owner is moved after the emitter was made, so a copy of its first position would be 30
    // pixels off after ten steps.
    Inst(owner).set_hspeed(3);
    Inst(owner).set_vspeed(-1);
    Frames(10);
    EXPECT_NEAR(emitter->x, owner->x, 1e-3);
    EXPECT_NEAR(emitter->y, owner->y, 1e-3);
    Instance_Destroy(owner);
    Frames(1);
    EXPECT_FALSE(Alive(emitter));
    ExpectNoError();
}

TEST_F(MidbossFirst, ADefeatDropsTwentyItemsMovesTheRankOnceAndLeavesNoLaterEmitter)
{
    Rank(1);
    // Starting from 0 lets the value after the defeat show directly that the rank moved by exactly
    // one.
    SetGlobal(gvar::rank_count, 0);
    CInstance* phase = Make(obj::boss_st1_m_n1, 240, 160);
    // Stops before step 329, when the first emitter would come, so that one seen later could only
    // stem from a schedule that survived the defeat.
    Frames(300);
    NewOf(obj::item_green);
    // Read before the last step, in which the phase may still move a little; hence the 3 pixels
    // allowed below.
    const double x = phase->x, y = phase->y;
    Set(phase, var::hp, 0);
    Frames(1);
    EXPECT_FALSE(Alive(phase));
    EXPECT_EQ(NewOf(obj::item_green).size(), 20u) << "the dropper's num";
    const auto icons = NewOf(obj::rate_icon);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->image_index, 0) << "its plus";
    EXPECT_EQ(Global(gvar::rank_count).real(), 1) << "rank_adding(1), once";
    EXPECT_GE(Number(player_, var::muteki), 120);
    const auto waits = All(obj::boss_st1_wait);
    ASSERT_EQ(waits.size(), 1u);
    EXPECT_NEAR(waits[0]->x, x, 3);
    EXPECT_NEAR(waits[0]->y, y, 3);
    EXPECT_EQ(Number(waits[0], var::next_boss), obj::boss_st1_m_n2);
    // Runs to step 401, past the emitter's 329, yet stays inside the wait of 120 steps, so the
    // second attack has not begun.
    Frames(100);
    EXPECT_TRUE(All(obj::boss_st1_m_n1_shot).empty()) << "no emitter before step 329, none after";
    EXPECT_TRUE(NewOf(obj::boss_st1_m_n1_shot).empty());
    ExpectNoError();
}

}  // namespace
