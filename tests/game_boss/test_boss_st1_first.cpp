// The stage-1 boss's first attack: its values, its 329-step cycle of charge,
// laser fan and servants, the fan by rank, and the servants' mirrored rings.
#include "tests/game_boss/boss_st1_fixture.h"

namespace {

// Each test builds the phase or one of its servants by itself, steps the game frame by frame and
// compares what appears, and on which step, with a table. Steps count from the object's creation,
// so a check that depends on where the boss stands runs to the step before, notes the position,
// then runs one frame more. NewOf and MadeOn report instances that earlier calls have not yet
// reported, which makes the order of those calls part of the test. Rank, seed and the global
// parent are shared state, set before the object they affect is made.
class BossSt1First : public BossSt1 {};

TEST_F(BossSt1First, ItsCreateSetsThePhaseValues)
{
    // The gauge has to exist before the phase, because the phase writes its own id into the
    // gauge's boss_obj while it is being created.
    CInstance* gauge = Gauge("Shepherd", {{1, 1}});
    CInstance* phase = Make(obj::boss_st1_n1, 240, 160);
    const struct {
        Var field;
        double value;
    } values[] = {
        {var::special_id, -1}, {var::timer_flag, 0}, {var::hp, 720}, {var::max_hp, 720}, {var::time, 30},
        {var::max_time, 30}, {var::next_instance, obj::boss_st1_wait_s}, {var::next_boss, obj::boss_st1_sp1a},
        {var::item_num, 20}, {var::item_rate, 0}, {var::item_margin_count, 30}, {var::time_rate, 1},
        {var::time_rate_start, 0}, {var::time_rate_add, 0.01}, {var::default_rate, 1}, {var::straight_rate, 1},
    };
    for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << v.field.slot;
    EXPECT_EQ(phase->alarm[2], 10);
    EXPECT_EQ(phase->sprite_index, spr::s_boss1_wait);
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
    EXPECT_TRUE(All(obj::bossback_shal).empty()) << "a normal attack has no spell background";
    ExpectNoError();
}

// Charges at 10 and 339, fans at 70 and 399 of 1, 3, 5 emitters 10 px out
// over 10, 26, 42 degrees on the player, servants at 190 and 204.
TEST_F(BossSt1First, TheCycleAndTheLaserFanByRank)
{
    const struct {
        double rank;
        int n;
        double width;
    } cases[] = {{1, 1, 10}, {5, 3, 26}, {11, 5, 42}, {16, 5, 42}};
    for (const auto& c : cases) {
        Rank(c.rank);
        Inst(player_).set_position(150, 430);
        CInstance* phase = Make(obj::boss_st1_n1, 240, 160);
        // Stops one step short of the fan, so that the position read next is the one the boss
        // holds going into step 70.
        auto made = MadeOn({obj::ef_pow_charge}, 69);
        const double bx = phase->x, by = phase->y;
        Frames(1);
        const auto lasers = NewOf(obj::laser_de);
        ASSERT_EQ(int(lasers.size()), c.n) << c.rank;
        const double aim = DirectionTo(bx, by, 150, 430);
        std::vector<double> got, want;
        for (CInstance* l : lasers) {
            // Signed turn from the aim, in whole thousandths of a degree, so that the sorted list
            // can be compared exactly with the wanted one.
            got.push_back(std::round(Turn(aim, l->direction) * 1000));
            EXPECT_NEAR(std::hypot(l->x - bx, l->y - by), 10, 0.01);
            EXPECT_NEAR(Number(l, var::laser_speed), 6.2 + c.rank / 10, 1e-9);
            EXPECT_EQ(Number(l, var::laser_count), 50);
            EXPECT_EQ(Number(l, var::laser_index), obj::laser_mura);
            EXPECT_EQ(l->speed, 0);
        }
        // Offsets spread evenly about the aim: 3 emitters over 26 degrees give -13, 0 and 13. A
        // single emitter is handled apart, since n - 1 would be a division by zero.
        for (int j = 0; j < c.n; ++j)
            want.push_back(std::round((c.n == 1 ? 0 : -c.width / 2 + j * c.width / (c.n - 1)) * 1000));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, want) << c.rank;
        // This second count starts again at 1 after the 70 steps already run, hence the 70 added
        // to its results below: a charge on its step 269 is step 339 of the phase.
        auto later = MadeOn({obj::ef_pow_charge, obj::laser_de, obj::sv_st1_b}, 470);
        EXPECT_EQ(made[obj::ef_pow_charge], (std::vector<int>{10})) << c.rank;
        for (int& step : later[obj::ef_pow_charge]) step += 70;
        for (int& step : later[obj::laser_de]) step += 70;
        for (int& step : later[obj::sv_st1_b]) step += 70;
        EXPECT_EQ(later[obj::ef_pow_charge], (std::vector<int>{339})) << c.rank;
        // The lasers of a fan share one step, so repeats are folded before comparing; their number
        // was checked at step 70.
        EXPECT_EQ(Distinct(later[obj::laser_de]), (std::vector<int>{399})) << c.rank;
        EXPECT_EQ(later[obj::sv_st1_b], (std::vector<int>{190, 204, 519, 533})) << c.rank;
        ExpectNoError();
        Clear();
    }
}

TEST_F(BossSt1First, WithoutAPlayerTheFanGoesStraightDown)
{
    Instance_Destroy(player_);
    Rank(5);
    Make(obj::boss_st1_n1, 240, 160);
    Frames(70);
    std::vector<double> got;
    // Tenths of a degree: rank 5 spreads 26 degrees about 270, which gives 257, 270 and 283.
    for (CInstance* l : NewOf(obj::laser_de)) got.push_back(std::round(l->direction * 10));
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<double>{2570, 2700, 2830}));
    ExpectNoError();
}

// The left servant heads within 30 degrees of 180, the right within 30 of 0;
// both leave at 4.5 from where the boss stands and stop for good.
TEST_F(BossSt1First, TheServantsLeaveLeftThenRight)
{
    for (uint32_t seed : {3u, 11u, 29u, 77u}) {
        // The servants' headings are random within their range, so several seeds are tried.
        Math_SetSeed(seed);
        CInstance* phase = Make(obj::boss_st1_n1, 240, 160);
        Frames(189);
        const double bx = phase->x, by = phase->y;
        Frames(1);
        auto left = NewOf(obj::sv_st1_b);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_GE(left[0]->direction, 150);
        EXPECT_LT(left[0]->direction, 210);
        EXPECT_NEAR(left[0]->xstart, bx, 1e-3);
        EXPECT_NEAR(left[0]->ystart, by, 1e-3);
        EXPECT_FLOAT_EQ(left[0]->speed, 4.4f) << "4.5, less its first step's 0.1";
        EXPECT_EQ(Number(left[0], var::parent), phase->id);
        Frames(14);
        auto right = NewOf(obj::sv_st1_b);
        ASSERT_EQ(right.size(), 1u);
        // Taken as a signed turn from 0, because a heading of 350 must count as -10 and not fall
        // outside the range.
        const double d = Turn(0, right[0]->direction);
        EXPECT_GE(d, -30);
        EXPECT_LT(d, 30);
        // At a steady 0.1 a step, 4.5 is used up in 45 steps; by now the left servant has had 74
        // since it came and the right one 60.
        Frames(60);
        EXPECT_EQ(left[0]->speed, 0) << "it stops";
        EXPECT_EQ(right[0]->speed, 0);
        ExpectNoError();
        Clear();
    }
}

// A servant: first volley 60 steps after it came, then every
// 10 - floor(rank/3); rings of k at 4.5 + rank/24 and 4.125 + rank/32, the
// faster on 270 + dir on the left half, 270 - dir on the right; fades at 240.
TEST_F(BossSt1First, AServantsRingsByRankAndSide)
{
    const struct {
        double rank;
        int k, every;
    } cases[] = {{1, 2, 10}, {5, 2, 9}, {6, 3, 8}, {10, 4, 7}, {15, 4, 5}, {16, 5, 5}};
    for (const auto& c : cases)
        for (double x : {200.0, 240.0, 280.0}) {
            Rank(c.rank);
            CInstance* owner = Phase({.time = 60}, 240, 60);
            // The servant takes its owner from this global as it is created, so it is set before
            // Make.
            SetGlobal(gvar::parent, owner->id);
            CInstance* sv = Make(obj::sv_st1_b, x, 200);
            EXPECT_EQ(Number(sv, var::hp), 60);
            EXPECT_EQ(Number(sv, var::parent_rate), 0.5);
            EXPECT_EQ(Number(sv, var::depend_flag), 1);
            EXPECT_EQ(Number(sv, var::item_num), 1);
            std::vector<int> volleys;
            int fade = 0;
            NewOf(obj::tama_drop_ao);
            const int32_t id = sv->id;
            for (int step = 1; step <= 250 && Alive(id); ++step) {
                // Read before the frame runs: the volley is compared with the angle the servant
                // held going into the step.
                const double dir = Number(sv, var::dir);
                Frames(1);
                const auto ring = Launched(obj::tama_drop_ao);
                if (!fade && Number(sv, var::del_flag) > 0.5) fade = step;
                if (ring.empty()) continue;
                volleys.push_back(step);
                ASSERT_EQ(int(ring.size()), 2 * c.k);
                // x = 240 itself counts as the left half, which is why the middle position is
                // among the cases.
                const double turn = x <= 240 ? dir : -dir;
                const double fast = 4.5 + c.rank / 24, slow = 4.125 + c.rank / 32;
                int on_fast = 0, on_slow = 0;
                for (const Launch& l : ring) {
                    // Each ring must have exactly one bullet on its base angle. The two base
                    // angles mirror each other about 270, and the speed tells the rings apart: at
                    // rank 6 they fly at 4.75 and 4.3125.
                    if (std::fabs(l.speed - fast) < 1e-6 && std::fabs(Turn(270 + turn, l.direction)) < 1e-3) ++on_fast;
                    if (std::fabs(l.speed - slow) < 1e-6 && std::fabs(Turn(270 - turn, l.direction)) < 1e-3) ++on_slow;
                }
                EXPECT_EQ(on_fast, 1) << c.rank << " x " << x << " step " << step;
                EXPECT_EQ(on_slow, 1) << c.rank << " x " << x << " step " << step;
            }
            // Fading, it keeps firing until it is gone.
            std::vector<int> want;
            for (int step = 60; step <= 240; step += c.every) want.push_back(step);
            // Volleys after step 240 are left out of the comparison, since how many there are
            // depends on how long the fading takes.
            std::vector<int> upto;
            for (int v : volleys)
                if (v <= 240) upto.push_back(v);
            EXPECT_EQ(upto, want) << c.rank << " x " << x;
            EXPECT_EQ(fade, 240);
            ExpectNoError();
            Clear();
        }
}

}  // namespace
