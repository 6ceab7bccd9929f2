// The stage-1 boss's first spell card: its opening, its 179-step cycle, the
// wide fans of emitter A and the closing curtain of emitter B by rank.
#include <algorithm>

#include "tests/game_boss/boss_st1_fixture.h"

namespace {

// The phase is run whole for its opening, timing and protection from damage, while its two
// emitters are also made alone to measure each volley. The Emitter helper supplies the owner they
// need: it makes a phase, names it in the global parent and only then creates the emitter. An
// emitter made this way acts from its first step, so volley steps in these tests count from its
// creation and not from the phase's cycle. Launched gives the bullets of the step just run, which
// are sorted by angle before their spacing is checked.
class BossSt1Spell1 : public BossSt1 {
protected:
    CInstance* Emitter(int32_t object, double x = 240, double y = 140)
    {
        CInstance* owner = Phase({.time = 60}, x, y);
        SetGlobal(gvar::parent, owner->id);
        return Make(object, x, y);
    }
};

TEST_F(BossSt1Spell1, ItOpensAsASpellCardAndGlidesToItsPlace)
{
    CInstance* gauge = Gauge("Shepherd", {{1, 1}});
    // Made away from (240, 140), so that the glide to that place can be seen at the end of the
    // test.
    CInstance* phase = Make(obj::boss_st1_sp1a, 200, 170);
    const struct {
        Var field;
        double value;
    } values[] = {
        {var::special_id, 1}, {var::timer_flag, 0}, {var::hp, 750}, {var::max_hp, 750}, {var::time, 35},
        {var::max_time, 35}, {var::next_instance, obj::boss_st1_wait}, {var::next_boss, obj::boss_st1_n2},
        {var::item_num, 20}, {var::item_rate, 0}, {var::item_margin_count, 30}, {var::time_rate, 0},
        {var::time_rate_start, 240}, {var::time_rate_add, 0.01}, {var::default_rate, 1}, {var::straight_rate, 1},
    };
    for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << v.field.slot;
    EXPECT_EQ(phase->alarm[2], 120);
    ASSERT_EQ(All(obj::bossback_shal).size(), 1u);
    // The background takes the position the boss has when it is created, before the glide.
    EXPECT_EQ(All(obj::bossback_shal)[0]->x, 200);
    EXPECT_EQ(All(obj::bossback_shal)[0]->y, 170);
    EXPECT_TRUE(All(obj::cutin).empty()) << "only the last spell shows the portrait";
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
    EXPECT_EQ(All(obj::sp_name_effect).size(), 2u);
    Frames(90);
    EXPECT_NEAR(phase->x, 240, 0.5);
    EXPECT_NEAR(phase->y, 140, 0.5);
    ExpectNoError();
}

TEST_F(BossSt1Spell1, EmittersComeAt180And259AndEvery179)
{
    Rank(16);
    CInstance* phase = Make(obj::boss_st1_sp1a, 240, 160);
    // 620 steps take in three rounds of both emitters, the last at 180 + 2 * 179 = 538 and 259 + 2
    // * 179 = 617. The charge comes once and is not part of the repeating cycle.
    auto made = MadeOn({obj::ef_pow_charge, obj::boss_st1_sp1a_shot_a, obj::boss_st1_sp1a_shot_b}, 620);
    EXPECT_EQ(made[obj::ef_pow_charge], (std::vector<int>{120}));
    EXPECT_EQ(made[obj::boss_st1_sp1a_shot_a], (std::vector<int>{180, 359, 538}));
    EXPECT_EQ(made[obj::boss_st1_sp1a_shot_b], (std::vector<int>{259, 438, 617}));
    for (CInstance* e : All(obj::boss_st1_sp1a_shot_a)) EXPECT_EQ(Number(e, var::parent), phase->id);
    ExpectNoError();
}

// Steady hits take nothing for 240 steps, then more and more.
TEST_F(BossSt1Spell1, NoLifeIsLostBeforeStep240)
{
    CInstance* phase = Make(obj::boss_st1_sp1a, 240, 160);
    for (int step = 1; step <= 239; ++step) {
        // The hit is set again before every frame, so each step has damage to deal with.
        Set(phase, var::straight_damage, 1);
        Frames(1);
    }
    EXPECT_EQ(Number(phase, var::hp), 750);
    // Twenty more steps cross step 240, from which time_rate climbs from 0 by 0.01, so that hits
    // begin to tell.
    for (int step = 0; step < 20; ++step) {
        Set(phase, var::straight_damage, 1);
        Frames(1);
    }
    EXPECT_LT(Number(phase, var::hp), 750);
    ExpectNoError();
}

// m fans of c bullets over 230 degrees every 12 steps, each fan 0.28
// faster, toward the player's side; the emitter lives 60 + floor(1.5 rank).
TEST_F(BossSt1Spell1, EmitterAsFansByRank)
{
    // Rank 9 lives 60 + 13 = 73 steps and so reaches a seventh volley at 1 + 12 * 6 = 73, on the
    // step it goes. Rank 8 lives 72 and stops at six.
    const struct {
        double rank;
        int m, c, life, volleys;
    } cases[] = {{1, 2, 3, 61, 6},  {4, 2, 3, 66, 6},  {5, 2, 5, 67, 6},  {8, 2, 5, 72, 6},  {9, 2, 5, 73, 7},
                 {10, 4, 5, 75, 7}, {13, 4, 7, 79, 7}, {15, 4, 9, 82, 7}, {16, 5, 9, 84, 7}};
    for (const auto& c : cases)
        for (double py : {420.0, 60.0}) {
            Frames(4);  // the last case's sound hold is over
            Rank(c.rank);
            Inst(player_).set_position(240, py);
            CInstance* e = Emitter(obj::boss_st1_sp1a_shot_a);
            const int32_t id = e->id;
            // The emitter stands at y 140, so a player at 420 is below it and one at 60 above.
            const double side = py > 140 ? 270 : 90;
            std::vector<int> volleys;
            int gone = 0;
            // Empties the call log, so that the sounds counted at the end belong to this case
            // alone.
            GameCalls().clear();
            for (int step = 1; step <= 100 && !gone; ++step) {
                Frames(1);
                const auto shots = Launched(obj::tama_sizimi_bp);
                // The step is noted without leaving the loop, because a volley fired on the
                // emitter's last step still has to be checked.
                if (!Alive(id)) gone = step;
                if (shots.empty()) continue;
                volleys.push_back(step);
                ASSERT_EQ(int(shots.size()), c.m * c.c);
                for (int f = 0; f < c.m; ++f) {
                    double sum = 0;
                    std::vector<double> turns;
                    for (const Launch& l : shots)
                        if (std::fabs(l.speed - (0.7 + 0.28 * f)) < 1e-5) {
                            turns.push_back(Turn(side, l.direction));
                            sum += turns.back();
                            EXPECT_NEAR(std::hypot(l.x - 240, l.y - 140), 16, 0.01);
                        }
                    const int n = int(turns.size());
                    ASSERT_EQ(n, c.c) << "fan " << f;
                    // In an evenly spaced fan the mean turn is its centre, which may lie up to 15
                    // degrees off the side. The edges then reach 115 + 15 = 130 degrees at most,
                    // so a signed turn cannot wrap and spoil the mean.
                    EXPECT_GE(sum / n, -15 - 1e-6) << "fan " << f;
                    EXPECT_LT(sum / n, 15 + 1e-6) << "fan " << f;
                    // 230 degrees from edge to edge, the bullets evenly apart.
                    std::sort(turns.begin(), turns.end());
                    EXPECT_NEAR(turns.back() - turns.front(), 230, 1e-3) << "fan " << f << " rank " << c.rank;
                    for (int k = 1; k < n; ++k)
                        EXPECT_NEAR(turns[k] - turns[k - 1], 230.0 / (c.c - 1), 1e-3) << "fan " << f;
                }
            }
            std::vector<int> want;
            for (int k = 0; k < c.volleys; ++k) want.push_back(1 + 12 * k);
            EXPECT_EQ(volleys, want) << c.rank;
            EXPECT_EQ(gone, c.life) << c.rank;
            // One sound for a whole volley, however many fans it has.
            EXPECT_EQ(Sounds(snd::se_shot_f), c.volleys);
            ExpectNoError();
            Clear();
        }
}

// Four bullets from 270 every 4 steps, the fan 11 narrower each time, until
// it is narrower than 60 - floor(rank).
TEST_F(BossSt1Spell1, EmitterBsCurtainCloses)
{
    // The width after v volleys is 270 - 11 * (v - 1). At rank 9 the limit is 51, so 61 is fired
    // and 50 is not. At rank 10 the limit is 50, and a width of exactly 50 still fires, which
    // gives the 21st volley.
    const struct {
        double rank;
        int volleys;
        double narrowest;
    } cases[] = {{1, 20, 61}, {9, 20, 61}, {10, 21, 50}, {16, 21, 50}};
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* e = Emitter(obj::boss_st1_sp1a_shot_b);
        const int32_t id = e->id;
        std::vector<int> volleys;
        std::vector<double> widths;
        for (int step = 1; step <= 120 && Alive(id); ++step) {
            Frames(1);
            const auto shots = Launched(obj::tama_tusk_mura);
            if (shots.empty()) continue;
            volleys.push_back(step);
            ASSERT_EQ(shots.size(), 4u);
            std::vector<double> d;
            for (const Launch& l : shots) {
                d.push_back(Turn(270, l.direction));
                EXPECT_NEAR(l.speed, 5.2, 1e-6);
            }
            std::sort(d.begin(), d.end());
            // Four evenly spaced bullets lie at -w/2, -w/6, w/6 and w/2, so the second is a third
            // of the first: -135, -45, 45 and 135 for the opening width of 270.
            EXPECT_NEAR(d[1], d[0] / 3, 1e-3);
            EXPECT_NEAR(d[3], -d[0], 1e-3);
            widths.push_back(std::round(d[3] - d[0]));
        }
        EXPECT_FALSE(Alive(id));
        ASSERT_EQ(int(volleys.size()), c.volleys) << c.rank;
        EXPECT_EQ(volleys.front(), 1);
        EXPECT_EQ(volleys.back(), 1 + 4 * (c.volleys - 1));
        EXPECT_EQ(widths.front(), 270);
        EXPECT_EQ(widths.back(), c.narrowest) << c.rank;
        ExpectNoError();
        Clear();
    }
}

TEST_F(BossSt1Spell1, AnEmitterGoesWhenItsOwnerIsGone)
{
    CInstance* e = Emitter(obj::boss_st1_sp1a_shot_b);
    const int32_t id = e->id;
    Frames(2);
    // The owner is found through the emitter's own parent field, which also shows that the field
    // names a living instance.
    Instance_Destroy(Instance_Find(int32_t(Number(e, var::parent))));
    Frames(1);
    EXPECT_FALSE(Alive(id));
    ExpectNoError();
}

}  // namespace
