// The stage-1 boss's last spell card in its three difficulties: the opening
// with the portrait, the volleys of snake emitters, the columns they let
// out, and the servant pairs of Easy and Normal.
#include "tests/game_boss/boss_st1_fixture.h"

namespace {

// The three variants are run as whole phases to check their opening values, the timing of their
// volleys and their servant pairs. The snake emitter and the servant are then made alone, with the
// owner, sense and colour they would get from the boss passed through globals before creation.
// Tables give counts and intervals by variant and rank, and the loops gather steps, angles and
// kinds to set against them. Positions are read before the frame that creates something, since the
// boss is not still and new objects are placed from where it stood.
class BossSt1Spell2 : public BossSt1 {};

TEST_F(BossSt1Spell2, EachVariantOpensWithItsValuesAndThePortrait)
{
    const struct {
        int32_t variant;
        double special_id, hp, time;
    } cases[] = {{obj::boss_st1_sp2a, 2, 1200, 50}, {obj::boss_st1_sp2b, 3, 1250, 50}, {obj::boss_st1_sp2c, 4, 1250, 55}};
    for (const auto& c : cases) {
        CInstance* gauge = Gauge("Shepherd", {{1, 1}});
        // Made away from (240, 180), so that the glide checked after 90 steps has some distance to
        // cover.
        CInstance* phase = Make(c.variant, 200, 150);
        const struct {
            Var field;
            double value;
        } values[] = {
            {var::special_id, c.special_id}, {var::timer_flag, 0}, {var::hp, c.hp}, {var::max_hp, c.hp},
            {var::time, c.time}, {var::max_time, c.time}, {var::next_instance, obj::boss_break},
            {var::next_boss, obj::takl_st1_b}, {var::item_num, 20}, {var::item_rate, 0}, {var::item_margin_count, 30},
            {var::time_rate, 0}, {var::time_rate_start, 240}, {var::time_rate_add, 0.01}, {var::default_rate, 1},
            {var::straight_rate, 1}, {var::flag, 1},
        };
        for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << c.variant << " " << v.field.slot;
        // dir is checked here for the third variant alone, which uses it as the angle for its next
        // emitter and must start from 0.
        if (c.variant == obj::boss_st1_sp2c) {
            EXPECT_EQ(Number(phase, var::dir), 0);
        }
        EXPECT_EQ(phase->alarm[2], 120);
        // In GameMaker an alarm of -1 is not running. The 360 belongs to the servant pairs of the
        // first variant and is the step of the charge before the first pair.
        EXPECT_EQ(phase->alarm[4], c.variant == obj::boss_st1_sp2a ? 360 : -1);
        EXPECT_EQ(phase->alarm[3], -1);
        ASSERT_EQ(All(obj::cutin).size(), 1u) << c.variant;
        EXPECT_EQ(All(obj::cutin)[0]->image_index, 0);
        ASSERT_EQ(All(obj::bossback_shal).size(), 1u);
        EXPECT_EQ(All(obj::bossback_shal)[0]->x, 200);
        EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
        Frames(90);
        EXPECT_NEAR(phase->x, 240, 0.5);
        EXPECT_NEAR(phase->y, 180, 0.5);
        ExpectNoError();
        Clear();
    }
}

// Charge at 120, volleys from 180 every 180, 150, 25; rings of even counts
// 40 px out with the player midway between two, the sense flipping.
TEST_F(BossSt1Spell2, TheVolleysByVariantAndRank)
{
    const struct {
        int32_t variant;
        double rank;
        int n, every;
    } cases[] = {
        {obj::boss_st1_sp2a, 1, 8, 180},  {obj::boss_st1_sp2a, 6, 10, 180}, {obj::boss_st1_sp2a, 10, 10, 180},
        {obj::boss_st1_sp2a, 16, 20, 180}, {obj::boss_st1_sp2b, 5, 8, 150},  {obj::boss_st1_sp2b, 9, 10, 150},
        {obj::boss_st1_sp2b, 15, 12, 150}, {obj::boss_st1_sp2b, 16, 14, 150}, {obj::boss_st1_sp2c, 1, 1, 25},
        {obj::boss_st1_sp2c, 16, 1, 25},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        // Starts where the glide would end, so the boss is already in its place for the volleys.
        CInstance* phase = Make(c.variant, 240, 180);
        // Runs up to the step before the first volley, so the loop's first frame is step 180
        // itself.
        auto charges = MadeOn({obj::ef_pow_charge}, 179);
        EXPECT_EQ(charges[obj::ef_pow_charge], (std::vector<int>{120}));
        std::vector<int> volleys;
        std::vector<double> senses, colours;
        std::vector<double> turns;  // sp2c's placement angles
        // Just long enough for three volleys: 180, 330 and 480 for an interval of 150, or 180, 205
        // and 230 for 25.
        for (int step = 180; step <= 180 + 2 * c.every; ++step) {
            // Clears bullets every tenth step during the long run; emitters are what this test
            // counts.
            if (step % 10 == 0) DropBullets();
            const double bx = phase->x, by = phase->y;
            Frames(1);
            const auto emitters = NewOf(obj::boss_st1_sp2_shot_a);
            if (emitters.empty()) continue;
            volleys.push_back(step);
            ASSERT_EQ(int(emitters.size()), c.n) << c.rank;
            // The first emitter speaks for its volley here, and the loop below holds the others to
            // the same sense.
            senses.push_back(Number(emitters[0], var::flag));
            colours.push_back(Number(emitters[0], var::col));
            const double aim = DirectionTo(bx, by, kPlayerX, kPlayerY);
            for (CInstance* e : emitters) {
                EXPECT_NEAR(std::hypot(e->xstart - bx, e->ystart - by), 40, 0.01);
                EXPECT_EQ(e->speed, 0);
                EXPECT_EQ(Number(e, var::flag), senses.back()) << "one sense a volley";
                EXPECT_EQ(Number(e, var::parent), phase->id);
            }
            if (c.n > 1) {
                // With an even count and the aim midway between two emitters, the two nearest are
                // each half a gap away: 22.5 degrees for 8, 9 for 20. A ring with an emitter on
                // the aim would give 0 as the smallest offset.
                std::vector<double> offsets;
                for (CInstance* e : emitters) offsets.push_back(std::fabs(Turn(aim, e->direction)));
                std::sort(offsets.begin(), offsets.end());
                EXPECT_NEAR(offsets[0], 180.0 / c.n, 1e-3) << "the aim between two";
                EXPECT_NEAR(offsets[1], 180.0 / c.n, 1e-3);
            } else {
                // A single emitter has no ring to centre on the player, so its own angle is
                // recorded and compared with steps of 136 after the loop.
                turns.push_back(std::round(Wrap(emitters[0]->direction)));
            }
        }
        EXPECT_EQ(volleys, (std::vector<int>{180, 180 + c.every, 180 + 2 * c.every})) << c.variant;
        const double colour = c.variant == obj::boss_st1_sp2a ? 0 : c.variant == obj::boss_st1_sp2b ? 1 : 2;
        EXPECT_EQ(colours, std::vector<double>(3, colour));
        if (c.variant == obj::boss_st1_sp2c) {
            EXPECT_EQ(senses, (std::vector<double>{1, 1, 1}));
            EXPECT_EQ(turns, (std::vector<double>{0, 136, 272}));
            // The loop ended on the third volley at step 230, and 25 more steps bring the fourth
            // at 255. Placed at 408, it leaves dir at 4 * 136 = 544, ready for the next.
            Frames(25);
            EXPECT_EQ(Number(phase, var::dir), 544) << "0, 136, 272, 408, 544: it never wraps";
        } else {
            EXPECT_EQ(senses, (std::vector<double>{1, -1, 1}));
        }
        ExpectNoError();
        Clear();
    }
}

// num = floor((40 + 1.5 rank) / 3) snakes, one every 3 steps from the step
// after; speeds 3.2, 4, 3.5 by colour, the tail kind last for 1 and 2.
TEST_F(BossSt1Spell2, AnEmittersColumnByColourAndRank)
{
    // The count is rounded down: rank 1 gives 41.5 / 3 = 13.8, so 13; rank 8 gives 52 / 3 = 17.3,
    // so 17; rank 16 gives 64 / 3 = 21.3, so 21.
    const struct {
        double colour, rank;
        int32_t body, tail;
        double speed;
        int num;
    } cases[] = {
        {0, 1, obj::tama_tiger_s_snake_mid, obj::tama_tiger_s_snake_mid, 3.2, 13},
        {1, 1, obj::tama_tiger_snake_dai, obj::tama_tiger_snake_dai_2, 4, 13},
        {2, 1, obj::tama_tiger_snake_kuro, obj::tama_tiger_snake_kuro_2, 3.5, 13},
        {0, 16, obj::tama_tiger_s_snake_mid, obj::tama_tiger_s_snake_mid, 3.2, 21},
        {1, 8, obj::tama_tiger_snake_dai, obj::tama_tiger_snake_dai_2, 4, 17},
        {2, 16, obj::tama_tiger_snake_kuro, obj::tama_tiger_snake_kuro_2, 3.5, 21},
    };
    for (const auto& c : cases)
        for (double sense : {1.0, -1.0}) {
            Rank(c.rank);
            CInstance* owner = Phase({.time = 60}, 240, 180);
            // The emitter reads parent, flag and col from globals as it is created. They must be
            // in place before Make, and num is already settled straight after it.
            SetGlobal(gvar::parent, owner->id);
            SetGlobal(gvar::flag, sense);
            SetGlobal(gvar::col, c.colour);
            CInstance* e = Make(obj::boss_st1_sp2_shot_a, 260, 200);
            Inst(e).set_direction(300);
            EXPECT_EQ(Number(e, var::num), c.num);
            const int32_t id = e->id;
            std::vector<int> steps;
            std::vector<int32_t> kinds;
            int gone = 0;
            for (int step = 1; step <= 70 && !gone; ++step) {
                Frames(1);
                // The emitter goes on the step of its last snake, so that step is noted and the
                // snakes are still collected before the loop ends.
                if (!Alive(id)) gone = step;
                // Colour 0 has the same kind for body and tail. The first pass then takes the new
                // snake and the second finds nothing, so no snake is counted twice.
                for (int32_t kind : {c.body, c.tail})
                    for (CInstance* b : NewOf(kind)) {
                        steps.push_back(step);
                        kinds.push_back(kind);
                        EXPECT_NEAR(Number(b, var::mf_orig_speed), c.speed, 1e-5);
                        // The sense given to the emitter is passed on to each snake as its dr.
                        EXPECT_EQ(Number(b, var::dr), sense);
                        EXPECT_EQ(b->xstart, 260);
                        EXPECT_EQ(b->ystart, 200);
                    }
            }
            ASSERT_EQ(int(steps.size()), c.num) << c.colour << " " << c.rank;
            EXPECT_EQ(steps.front(), 1);
            EXPECT_EQ(steps.back(), 1 + 3 * (c.num - 1)) << "13 over 37 steps, 21 over 61";
            EXPECT_EQ(gone, steps.back());
            // All but the last must be of the body kind; the last is checked by itself, because it
            // alone may differ.
            for (int k = 0; k + 1 < c.num; ++k) EXPECT_EQ(kinds[k], c.body) << k;
            EXPECT_EQ(kinds.back(), c.tail);
            ExpectNoError();
            Clear();
        }
}

// Easy and Normal only: a charge at 360, the first pair at 420, then a pair
// every 299 - 10 rank steps (every 119 at rank 16).
TEST_F(BossSt1Spell2, ServantPairsComeOnlyInTheFirstVariant)
{
    // Rank 8 waits 299 - 80 = 219 steps, so its pairs come at 420 and 639, and the next, at 858,
    // is beyond the 800 steps run. Rank 16 does not follow the formula, which would give 139: its
    // interval is 119.
    const struct {
        int32_t variant;
        double rank;
        std::vector<int> pairs;
    } cases[] = {
        {obj::boss_st1_sp2a, 1, {420, 709}}, {obj::boss_st1_sp2a, 8, {420, 639}},
        {obj::boss_st1_sp2a, 15, {420, 569, 718}}, {obj::boss_st1_sp2a, 16, {420, 539, 658, 777}},
        {obj::boss_st1_sp2b, 16, {}}, {obj::boss_st1_sp2c, 16, {}},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* phase = Make(c.variant, 240, 180);
        std::vector<int> pairs, charges;
        // Takes any charge already present, so that the list holds just those made in the loop.
        NewOf(obj::ef_pow_charge);
        for (int step = 1; step <= 800; ++step) {
            if (step % 10 == 0) DropBullets();
            const double bx = phase->x, by = phase->y;
            Frames(1);
            if (!NewOf(obj::ef_pow_charge).empty()) charges.push_back(step);
            auto pair = NewOf(obj::sv_st1_d);
            if (pair.empty()) continue;
            pairs.push_back(step);
            ASSERT_EQ(pair.size(), 2u);
            // Puts the servant on the right first, so the checks do not depend on the order in
            // which the two were made.
            std::sort(pair.begin(), pair.end(), [](CInstance* a, CInstance* b) { return a->xstart > b->xstart; });
            EXPECT_NEAR(pair[0]->xstart, bx + 16, 1e-3);
            EXPECT_NEAR(pair[0]->ystart, by, 1e-3);
            // The two cross over: the one 16 to the right of the boss heads left, and the one 16
            // to the left heads right.
            EXPECT_NEAR(Wrap(pair[0]->direction), 180, 1e-3);
            EXPECT_NEAR(pair[1]->xstart, bx - 16, 1e-3);
            EXPECT_NEAR(Wrap(pair[1]->direction), 0, 1e-3);
            for (CInstance* sv : pair) {
                EXPECT_FLOAT_EQ(sv->speed, 3);
                EXPECT_EQ(Number(sv, var::hp), 40);
                EXPECT_EQ(Number(sv, var::item_num), 0);
                EXPECT_EQ(Number(sv, var::parent), phase->id);
            }
        }
        EXPECT_EQ(pairs, c.pairs) << c.variant << " rank " << c.rank;
        for (int p : c.pairs)
            EXPECT_TRUE(std::count(charges.begin(), charges.end(), p - 60)) << "a charge 60 steps before " << p;
        ExpectNoError();
        Clear();
    }
}

// A servant's pairs: up and down from about where it is, every 11, 9, 5,
// 4, 3, 2 steps by rank.
TEST_F(BossSt1Spell2, AServantsBulletPairsByRank)
{
    // 30 steps are enough to show the interval: at 11 the pairs come on 1, 12 and 23, at 2 on
    // every odd step.
    const struct {
        double rank;
        int every;
    } cases[] = {{1, 11}, {3, 9}, {5, 5}, {8, 5}, {9, 4}, {11, 3}, {13, 2}, {16, 2}};
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* owner = Phase({.time = 60}, 240, 60);
        SetGlobal(gvar::parent, owner->id);
        CInstance* sv = Make(obj::sv_st1_d, 240, 250);
        // Given by hand the speed a servant has when the boss sends it out, and the heading of the
        // one on the right.
        Inst(sv).set_speed(3);
        Inst(sv).set_direction(180);
        std::vector<int> steps;
        for (int step = 1; step <= 30; ++step) {
            const double sx = sv->x, sy = sv->y;
            Frames(1);
            const auto pair = Launched(obj::tama_tusk_s_bp);
            if (pair.empty()) continue;
            steps.push_back(step);
            ASSERT_EQ(pair.size(), 2u);
            EXPECT_NEAR(pair[0].x, pair[1].x, 1e-3) << "from one point";
            // The starting point may be off by up to 8 on each axis, measured from the servant's
            // place before the step. Both bullets share the same offset.
            EXPECT_LE(std::fabs(pair[0].x - sx), 8);
            EXPECT_LE(std::fabs(pair[0].y - sy), 8);
            EXPECT_NEAR(std::fabs(Turn(pair[0].direction, pair[1].direction)), 180, 1e-3);
            // Either bullet of the pair may be the upper one, so it is picked by being less than
            // 90 degrees from straight up.
            const double up = std::fabs(Turn(90, pair[0].direction)) < 90 ? pair[0].direction : pair[1].direction;
            // The upper one may lean up to 2 degrees from vertical. As the other is exactly
            // opposite, the pair stays on one line and the lower one needs no check of its own.
            EXPECT_LE(std::fabs(Turn(90, up)), 2 + 1e-3);
            EXPECT_NEAR(pair[0].speed, pair[1].speed, 1e-6);
            // The speed varies between 5.75 and 6.95 and is shared by both bullets, so checking
            // one is enough.
            EXPECT_GE(pair[0].speed, 5.75 - 1e-5);
            EXPECT_LT(pair[0].speed, 6.95 + 1e-5);
        }
        std::vector<int> want;
        for (int s = 1; s <= 30; s += c.every) want.push_back(s);
        EXPECT_EQ(steps, want) << c.rank;
        ExpectNoError();
        Clear();
    }
}

}  // namespace
