// The stage-1 boss's second attack: the last spell chosen by difficulty, its
// 274-step cycle, the servant sweep, the servants' rings and the laser sweep.
#include <set>

#include "tests/game_boss/boss_st1_fixture.h"

namespace {

// The tests run the whole phase for its timing and then its servant and its laser sweep alone,
// under a stand-by owner that the global parent names. Each run records the steps on which
// something new appears and compares the list with one built from the cycle's arithmetic.
// Directions are in degrees with 270 pointing down, and are wrapped or compared as signed turns,
// since the sweeps cross 0. Rank, difficulty and seed are set before the object is made, and Clear
// ends each case of the timed runs so that nothing carries over.
class BossSt1Second : public BossSt1 {};

TEST_F(BossSt1Second, TheDifficultyPicksTheLastSpell)
{
    // Below 2 gives the first variant, from 2 to below 3 the second, and 3 or more the third. The
    // 2.7 shows that a fraction is not rounded up, while -1 and 4 show that values beyond the ends
    // fall to the nearest variant.
    const struct {
        double def;
        int32_t next;
    } cases[] = {{0, obj::boss_st1_sp2a}, {1, obj::boss_st1_sp2a}, {2, obj::boss_st1_sp2b}, {3, obj::boss_st1_sp2c},
                 {2.7, obj::boss_st1_sp2b}, {4, obj::boss_st1_sp2c}, {-1, obj::boss_st1_sp2a}};
    for (const auto& c : cases) {
        Def(c.def);
        CInstance* phase = Make(obj::boss_st1_n2, 240, 160);
        EXPECT_EQ(Number(phase, var::next_boss), c.next) << "def " << c.def;
        Instance_Destroy(phase);
    }
    Def(1);
    CInstance* phase = Make(obj::boss_st1_n2, 240, 160);
    const struct {
        Var field;
        double value;
    } values[] = {
        {var::special_id, -1}, {var::timer_flag, 0}, {var::hp, 720}, {var::max_hp, 720}, {var::time, 30},
        {var::max_time, 30}, {var::next_instance, obj::boss_st1_wait_s}, {var::item_num, 20}, {var::item_rate, 0},
        {var::item_margin_count, 30}, {var::time_rate, 1}, {var::time_rate_start, 0}, {var::time_rate_add, 0.01},
        {var::default_rate, 1}, {var::straight_rate, 1}, {var::bit_count, 0}, {var::move_d, 0},
    };
    for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << v.field.slot;
    EXPECT_EQ(phase->alarm[0], 10);
    ExpectNoError();
}

// Moves and servants from 10 and 284, charge at 149, sweep at 209; eight
// servants 3 steps apart turning from the side it leaves to straight down.
TEST_F(BossSt1Second, TheCycleAndTheServantSweep)
{
    std::set<double> senses;  // over all seeds: both must be seen
    for (uint32_t seed : {5u, 8u, 13u, 21u}) {
        Math_SetSeed(seed);
        CInstance* phase = Make(obj::boss_st1_n2, 240, 160);
        std::vector<int> servant_steps;
        std::vector<double> directions;
        std::vector<double> move_d;
        // Takes whatever is already there, so that the loop sees just what its own steps create.
        NewOf(obj::sv_st1_c);
        std::map<int32_t, std::vector<int>> made;
        for (int32_t o : {obj::ef_pow_charge, obj::boss_st1_n2_shot}) NewOf(o);
        // 557 is the last step before a third round would begin at 284 + 274 = 558, so exactly two
        // sweeps are recorded.
        for (int step = 1; step <= 557; ++step) {
            // Kept from before the frame, to tell which way the boss moved during it.
            const double x = phase->x;
            Frames(1);
            for (CInstance* sv : NewOf(obj::sv_st1_c)) {
                servant_steps.push_back(step);
                directions.push_back(std::round(Wrap(sv->direction)));
                EXPECT_NEAR(sv->xstart, phase->x, 5) << "from the boss";
            }
            if (step == 10 || step == 284) {
                move_d.push_back(Number(phase, var::move_d));
                EXPECT_EQ(phase->x > x ? 1 : -1, move_d.back()) << "it moves the way it said";
            }
            for (int32_t o : {obj::ef_pow_charge, obj::boss_st1_n2_shot})
                for (size_t n = NewOf(o).size(); n > 0; --n) made[o].push_back(step);
        }
        EXPECT_EQ(made[obj::ef_pow_charge], (std::vector<int>{149, 423}));
        EXPECT_EQ(made[obj::boss_st1_n2_shot], (std::vector<int>{209, 483}));
        std::vector<int> want_steps;
        // Eight servants 3 steps apart: 10 to 31 in the first sweep and 284 to 305 in the second.
        for (int start : {10, 284})
            for (int k = 0; k < 8; ++k) want_steps.push_back(start + 3 * k);
        EXPECT_EQ(servant_steps, want_steps);
        ASSERT_EQ(move_d.size(), 2u);
        ASSERT_EQ(directions.size(), 16u);
        for (int sweep = 0; sweep < 2; ++sweep) {
            ASSERT_TRUE(move_d[sweep] == 1 || move_d[sweep] == -1) << move_d[sweep];
            senses.insert(move_d[sweep]);
            // Moving right, the first servant goes down and to the left at 225 and each next one
            // is turned by -45: seven turns make -315, and 225 - 315 = -90, which is 270. The list
            // for moving left is its mirror image.
            const std::vector<double> right = {225, 180, 135, 90, 45, 0, 315, 270};
            const std::vector<double> left = {315, 0, 45, 90, 135, 180, 225, 270};
            // The directions of both sweeps lie in one list, so sweep 1 starts at index 8.
            const std::vector<double> got(directions.begin() + 8 * sweep, directions.begin() + 8 * sweep + 8);
            EXPECT_EQ(got, move_d[sweep] > 0 ? right : left) << "seed " << seed << " sweep " << sweep;
        }
        ExpectNoError();
        Clear();
    }
    EXPECT_EQ(senses, (std::set<double>{-1, 1})) << "the seeds move it both ways";
}

// A servant: 3.5 slowing to a crawl of 0.4; rings of q aimed at the player
// at 60 and 240 at 6 + rank/20; it fades at 241.
TEST_F(BossSt1Second, AServantsTwoRingsByRank)
{
    const struct {
        double rank;
        int q;
    } cases[] = {{1, 6}, {3, 8}, {5, 10}, {8, 12}, {9, 20}, {12, 24}, {13, 28}, {16, 32}};
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* owner = Phase({.time = 60}, 240, 60);
        SetGlobal(gvar::parent, owner->id);
        // Turns off the relative mode of the library's actions, so that they set values instead of
        // adding to them.
        Call("action_set_relative", 0);
        CInstance* sv = Make(obj::sv_st1_c, 100, 100);
        // Made without the boss, the servant is given its motion by hand: 3.5 to the right.
        Inst(sv).set_speed(3.5);
        Inst(sv).set_direction(0);
        EXPECT_EQ(Number(sv, var::hp), 40);
        EXPECT_EQ(Number(sv, var::parent_rate), 0.3);
        EXPECT_EQ(Number(sv, var::item_num), 0);
        const int32_t id = sv->id;
        std::vector<int> rings;
        int fade = 0;
        double slowest = 10;
        for (int step = 1; step <= 260 && Alive(id); ++step) {
            const double sx = sv->x, sy = sv->y;
            Frames(1);
            // The servant may go during this frame, so its fields are read only after this check.
            if (!Alive(id)) break;
            slowest = std::min(slowest, double(sv->speed));
            if (!fade && Number(sv, var::del_flag) > 0.5) fade = step;
            const auto ring = Launched(obj::tama_m_ao);
            if (ring.empty()) continue;
            rings.push_back(step);
            ASSERT_EQ(int(ring.size()), c.q);
            // The ring is aimed from where the servant stood before the step, not from where the
            // step has moved it.
            const double aim = DirectionTo(sx, sy, kPlayerX, kPlayerY);
            int on_aim = 0;
            for (const Launch& l : ring) {
                EXPECT_NEAR(l.speed, 6 + c.rank / 20, 1e-5);
                on_aim += std::fabs(Turn(aim, l.direction)) < 1e-3;
            }
            // One bullet of the ring flies straight at the player. Finding two would mean that
            // bullets overlap.
            EXPECT_EQ(on_aim, 1) << c.rank;
        }
        EXPECT_EQ(rings, (std::vector<int>{60, 240})) << c.rank;
        EXPECT_EQ(fade, 241);
        EXPECT_FLOAT_EQ(float(slowest), 0.4f) << "never below 0.4";
        ExpectNoError();
        Clear();
    }
}

// num laser emitters 18 px out, one every 3 steps, from 150 to 390 degrees
// at x <= 240 and back at x > 240.
TEST_F(BossSt1Second, TheLaserSweepByRankAndSide)
{
    const struct {
        double rank;
        int num;
    } cases[] = {{1, 11}, {3, 13}, {5, 15}, {8, 15}, {9, 17}, {11, 19}, {13, 21}, {16, 23}};
    for (const auto& c : cases)
        for (double x : {240.0, 300.0}) {
            Rank(c.rank);
            CInstance* owner = Phase({.time = 60}, x, 150);
            SetGlobal(gvar::parent, owner->id);
            CInstance* sweep = Make(obj::boss_st1_n2_shot, x, 150);
            const int32_t id = sweep->id;
            std::vector<int> steps;
            std::vector<double> dirs;
            int gone = 0;
            for (int step = 1; step <= 80 && !gone; ++step) {
                Frames(1);
                // No break here: the last laser comes on the very step the sweep object goes. With
                // 11 lasers that is 1 + 3 * 10 = 31, the same as 3 * 11 - 2.
                if (!Alive(id)) gone = step;
                for (CInstance* l : NewOf(obj::laser_de)) {
                    steps.push_back(step);
                    dirs.push_back(Wrap(l->direction));
                    EXPECT_NEAR(std::hypot(l->x - x, l->y - 150), 18, 0.01);
                    EXPECT_NEAR(Number(l, var::laser_speed), 6.2 + c.rank / 10, 1e-9);
                    EXPECT_EQ(Number(l, var::laser_count), 40);
                    EXPECT_EQ(Number(l, var::laser_index), obj::laser_bp);
                }
            }
            ASSERT_EQ(int(steps.size()), c.num) << c.rank;
            EXPECT_EQ(gone, 3 * c.num - 2);
            for (int k = 0; k < c.num; ++k) {
                EXPECT_EQ(steps[k], 1 + 3 * k);
                const double from = x <= 240 ? 150 : 390, to = x <= 240 ? 390 : 150;
                // The ends of the sweep are 240 degrees apart, so 11 lasers are 24 degrees apart:
                // 150, 174 and on to 390, which wraps to 30. The signed turn keeps a result just
                // under 360 from looking far from 0.
                EXPECT_NEAR(Turn(Wrap(from + (to - from) * k / (c.num - 1)), dirs[k]), 0, 1e-3) << k;
            }
            ExpectNoError();
            Clear();
        }
}

}  // namespace
