// The stage-1 midboss's second attack: its values, the servants it sends
// out, the flower volleys by rank, the servants' streams, damage passed on
// by the servants, and what its defeat leaves.
#include <algorithm>
#include <set>

#include "tests/game_boss/midboss_fixture.h"

namespace {

// Gives the tests two ways to make results comparable with a table: servants sorted by id so an
// index picks a known one, and angles reduced by a ring's spacing so that each bullet of an even
// ring gives the same remainder.
class MidbossSecond : public Midboss {
protected:
    // Instances in the order they were made.
    static std::vector<CInstance*> ById(std::vector<CInstance*> v)
    {
        std::sort(v.begin(), v.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
        return v;
    }
    // Remainder of a by m for comparing with 0 under a tolerance. A value just short of m is
    // shifted down to just below 0: with m = 60, an angle of -0.0005 first becomes 59.9995, then
    // -0.0005 again. Without that last shift, rounding noise on one side of a bullet would read as
    // nearly a full gap.
    static double Mod(double a, double m)
    {
        double r = std::fmod(a, m);
        if (r < 0) r += m;
        if (m - r < 1e-3) r -= m;
        return r;
    }
};

TEST_F(MidbossSecond, ItsCreateSetsThePhaseValues)
{
    // The gauge has to be there before the phase is made, since the test then expects its boss_obj
    // to hold the new phase's id.
    CInstance* gauge = Gauge("Lamplighter", {{1, 1}, {1, 1}});
    CInstance* phase = Make(obj::boss_st1_m_n2, 100, 120);
    const struct {
        Var field;
        double value;
    } values[] = {
        {var::special_id, -1}, {var::timer_flag, 0}, {var::hp, 560}, {var::max_hp, 560}, {var::time, 17},
        {var::max_time, 17}, {var::next_instance, obj::boss_st1_wait_s}, {var::next_boss, obj::boss_st1_escape},
        {var::item_num, 20}, {var::item_rate, 0}, {var::item_margin_count, 30}, {var::time_rate, 1},
        {var::time_rate_start, 0}, {var::time_rate_add, 0.01}, {var::default_rate, 1}, {var::straight_rate, 1},
        {var::dir, 270},
    };
    for (const auto& v : values) EXPECT_EQ(Number(phase, v.field), v.value) << v.field.slot;
    // The alarms tie in with the later tests: 120 is the frame at which the servants appear, and
    // 300 the frame of the first volley.
    EXPECT_EQ(phase->alarm[0], 1);
    EXPECT_EQ(phase->alarm[1], 300);
    EXPECT_EQ(phase->alarm[2], 120);
    EXPECT_EQ(Number(gauge, var::boss_obj), phase->id);
    Frames(111);
    EXPECT_NEAR(phase->x, 240, 0.5) << "back home in 110 steps from where it was left";
    EXPECT_NEAR(phase->y, 160, 0.5);
    ExpectNoError();
}

TEST_F(MidbossSecond, ThreeServantsGlideOutBelowItAndStop)
{
    CInstance* phase = Make(obj::boss_st1_m_n2, 240, 160);
    Frames(119);
    EXPECT_TRUE(All(obj::sv_st1_a).empty());
    Frames(1);
    // Creation order matters here: directions[k] belongs to the k-th servant made. Angles run
    // counter-clockwise with y growing downwards, so 210 is down and left, 330 down and right, 270
    // straight down.
    const auto servants = ById(All(obj::sv_st1_a));
    ASSERT_EQ(servants.size(), 3u);
    const double directions[] = {210, 330, 270};
    for (int k = 0; k < 3; ++k) {
        CInstance* s = servants[k];
        EXPECT_NEAR(s->xstart, 240, 1e-3);
        EXPECT_NEAR(s->ystart, 160, 1e-3);
        EXPECT_NEAR(s->direction, directions[k], 1e-3) << k;
        EXPECT_EQ(Number(s, var::depth_base), 1999);
        EXPECT_EQ(s->sprite_index, spr::s_servant_blue);
        const struct {
            Var field;
            double value;
        } values[] = {
            {var::hp, 60}, {var::max_hp, 60}, {var::item_num, 1}, {var::item_rate, 0}, {var::item_margin_count, 30},
            {var::time_rate, 1}, {var::time_rate_start, 0}, {var::time_rate_add, 0.01}, {var::parent_rate, 0.5},
            {var::depend_flag, 1}, {var::parent_move_flag, 0}, {var::shadow_type, 0}, {var::shadow_size, 32},
            {var::depth_gap_y, 0}, {var::parent, double(phase->id)},
        };
        for (const auto& v : values) EXPECT_EQ(Number(s, v.field), v.value) << k << " " << v.field.slot;
        EXPECT_EQ(s->alarm[0], 60);
    }
    // Slowing from 5 by 0.1 a step takes 50 steps to reach 0, so 60 frames leave a margin before
    // the servants are checked for standing still.
    Frames(60);
    for (CInstance* s : servants) {
        EXPECT_EQ(s->speed, 0) << "stopped";
        const double x = s->x, y = s->y;
        Frames(5);
        EXPECT_EQ(s->x, x);
        EXPECT_EQ(s->y, y);
    }
    EXPECT_LT(servants[0]->x, 240);
    EXPECT_GT(servants[1]->x, 240);
    EXPECT_NEAR(servants[2]->x, 240, 1e-3);
    // The 49 moves from 4.9 down to 0.1 average 2.5, which gives 122.5. Slowing after each move
    // instead would add a first move of 5 and end at 127.5.
    EXPECT_NEAR(servants[2]->y, 160 + 122.5, 1e-3) << "4.9 + 4.8 + ... + 0.1: slowed before each move";
    ExpectNoError();
}

// Pairs of rings from a direction turned 360 / kaku / 2.7 before each
// volley: pair j turned j s either way and 0.15 j slower.
TEST_F(MidbossSecond, TheFlowerVolleysByRank)
{
    // In each row first_speed is 1.6 + rank / 48, for example 1.6 + 6 / 48 = 1.725 at rank 6.
    // last_speed is that of the slowest pair and is checked against first_speed at the end of the
    // loop, so both must be changed together.
    const struct {
        double rank;
        int kaku, pairs, every;
        double first_speed, last_speed;
    } cases[] = {
        {1, 6, 4, 130, 1.620833, 1.170833}, {3, 6, 5, 130, 1.6625, 1.0625},   {6, 6, 5, 110, 1.725, 1.125},
        {9, 6, 6, 110, 1.7875, 1.0375},     {10, 8, 6, 80, 1.808333, 1.058333}, {16, 10, 6, 50, 1.933333, 1.183333},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* phase = Make(obj::boss_st1_m_n2, 240, 160);
        // The last pair ends up half a gap from the centre. At rank 1, s = 180 / 6 / 3 = 10, so
        // pairs 0 to 3 are turned by 0, 10, 20 and 30 degrees in rings spaced 60 apart. The
        // formula needs at least two pairs.
        const double s = 180.0 / c.kaku / (c.pairs - 1);
        const double turn = 360.0 / c.kaku / 2.7;
        std::vector<int> steps;
        // Kept unwrapped and compared directly with the phase's own dir. That works for three
        // volleys: with six bullets a ring it reaches 270 + 3 x 22.2222 = 336.67. A fifth volley
        // would pass 360 and need a wrapped comparison.
        double dir = 270;
        for (int step = 1; step <= 300 + 2 * c.every; ++step) {
            Frames(1);
            const auto mura = Launched(obj::tama_u_mura);
            const auto bp = Launched(obj::tama_u_bp);
            if (mura.empty() && bp.empty()) continue;
            steps.push_back(step);
            dir += turn;
            EXPECT_NEAR(Number(phase, var::dir), dir, 1e-6);
            ASSERT_EQ(int(mura.size()), c.pairs * c.kaku) << c.rank;
            ASSERT_EQ(int(bp.size()), c.pairs * c.kaku) << c.rank;
            const struct {
                const std::vector<Launch>* ring;
                int sign;
            } kinds[] = {{&mura, 1}, {&bp, -1}};
            for (const auto& kind : kinds) {
                std::map<long, int> per_speed;
                for (const Launch& l : *kind.ring) {
                    // The launch list carries no pair number, so it is recovered from the speed:
                    // at rank 1 a bullet at 1.320833 gives 0.3 / 0.15 = 2. Rounding would accept a
                    // speed that is somewhat off, which is why the exact speed is checked again
                    // below.
                    const int j = int(std::lround((c.first_speed - l.speed) / 0.15));
                    ASSERT_GE(j, 0);
                    ASSERT_LT(j, c.pairs);
                    EXPECT_NEAR(l.speed, c.first_speed - 0.15 * j, 1e-5);
                    // Taking the turn modulo the ring's spacing lets any bullet of the ring stand
                    // for its centre, so the order in which they were launched does not matter.
                    EXPECT_NEAR(Mod(Turn(dir + kind.sign * j * s, l.direction), 360.0 / c.kaku), 0, 1e-3)
                        << c.rank << " pair " << j << ": one bullet on its own centre";
                    EXPECT_NEAR(std::hypot(l.x - 240, l.y - 160), 20, 0.05);
                    ++per_speed[j];
                }
                // Indexing the map yields 0 for a pair that never appeared, so a missing pair
                // fails here as well as an incomplete one.
                for (int j = 0; j < c.pairs; ++j) EXPECT_EQ(per_speed[j], c.kaku) << c.rank << " pair " << j;
            }
        }
        EXPECT_EQ(steps, (std::vector<int>{300, 300 + c.every, 300 + 2 * c.every})) << c.rank;
        EXPECT_NEAR(c.last_speed, c.first_speed - 0.15 * (c.pairs - 1), 1e-6);
        ExpectNoError();
        Instance_Destroy(phase);
        // Servants sent out at step 120 are removed along with their midboss, and one frame is
        // run, before the next rank makes its own.
        for (CInstance* i : All(obj::sv_st1_a)) Instance_Destroy(i);
        Frames(1);
    }
}

TEST_F(MidbossSecond, TheFirstVolleyCentresOn292Point2222)
{
    Rank(1);
    Make(obj::boss_st1_m_n2, 240, 160);
    Frames(300);
    std::vector<double> centre;
    // The speed 1.620833 picks out pair 0, the only one not turned away from the centre. Its six
    // bullets stand 60 degrees apart, so just one of them points at 292.2222.
    for (const Launch& l : Launched(obj::tama_u_mura))
        if (std::fabs(l.speed - (1.6 + 1.0 / 48)) < 1e-5) centre.push_back(l.direction);
    ASSERT_EQ(centre.size(), 6u);
    EXPECT_TRUE(std::any_of(centre.begin(), centre.end(), [](double d) { return std::fabs(d - 292.2222) < 1e-3; }));
    Frames(130);
    bool second = false;
    // No speed filter is needed: the other pairs are turned by 10, 20 or 30 degrees within a
    // spacing of 60, so only pair 0 can have a bullet at 314.4444.
    for (const Launch& l : Launched(obj::tama_u_mura))
        if (std::fabs(l.direction - 314.4444) < 1e-3) second = true;
    EXPECT_TRUE(second) << "22.2222 further";
    ExpectNoError();
}

TEST_F(MidbossSecond, AtRank16SixPairsOfTenBulletRingsLeaveTogetherEvery50Steps)
{
    Rank(16);
    Make(obj::boss_st1_m_n2, 240, 160);
    // Entry k holds step k + 1. The 410 steps take in the volley at 400 and end before the next
    // would be due at 450.
    const auto per_step = PerStep(obj::tama_u_mura, 410);
    std::vector<int> volleys;
    for (size_t k = 0; k < per_step.size(); ++k)
        if (per_step[k] > 0) {
            volleys.push_back(int(k) + 1);
            EXPECT_EQ(per_step[k], 60) << "and as many of the other kind";
        }
    EXPECT_EQ(volleys, (std::vector<int>{300, 350, 400}));
    ExpectNoError();
}

// A servant's emitter: one shot every 5 steps aimed anew, faster each time,
// gone at 40 + 2 rank; from rank 10, three bullets over 90 degrees.
TEST_F(MidbossSecond, TheServantsEmitterStreamsAtThePlayerByRank)
{
    // Speed rises by 0.1 + rank / 160 a shot: at rank 16 that is 0.2, and 14 rises take 1.2 to
    // 4.0. Shots fall on steps 1, 6, 11 and so on. At ranks 3, 8 and 13 the last one falls on the
    // very step the emitter goes (46, 56 and 66), so that shot must still leave.
    const struct {
        double rank;
        int life, shots, bullets;
        double spread, last_speed;
    } cases[] = {
        {1, 42, 9, 1, 0, 2.05}, {3, 46, 10, 1, 0, 2.26875}, {8, 56, 12, 1, 0, 2.85},
        {10, 60, 12, 3, 90, 2.9875}, {13, 66, 14, 3, 90, 3.55625}, {16, 72, 15, 3, 90, 4.0},
    };
    for (const auto& c : cases) {
        Rank(c.rank);
        CInstance* owner = Make(obj::boss_fx_enemy, 200, 200);
        // The owner is put in the parent global before the emitter is made, so it is already in
        // place when the emitter's creation runs.
        SetGlobal(gvar::parent, owner->id);
        CInstance* emitter = Make(obj::sv_st1_a_shot, 200, 200);
        std::vector<int> shot_steps;
        std::vector<double> speeds;
        int gone = 0;
        for (int step = 1; step <= 100 && !gone; ++step) {
            const double px = 100 + 3 * step, py = 400 - step;  // the player walks
            // The player is moved before the frame runs, so an emitter that kept an earlier aim
            // would miss the direction computed from px and py.
            Inst(player_).set_position(px, py);
            Frames(1);
            const auto shots = Launched(obj::tama_tiger_s_ao);
            if (!shots.empty()) {
                shot_steps.push_back(step);
                ASSERT_EQ(int(shots.size()), c.bullets) << c.rank;
                const double aim = DirectionTo(200, 200, px, py);
                // lo and hi bound the turns away from the aim, and centre keeps the one nearest to
                // it. Three bullets at -45, 0 and 45 give a spread of 90 and a centre of 0; a
                // single bullet makes lo and hi equal, a spread of 0.
                double lo = 1e9, hi = -1e9, centre = 1e9;
                for (const Launch& l : shots) {
                    const double t = Turn(aim, l.direction);
                    lo = std::min(lo, t);
                    hi = std::max(hi, t);
                    if (std::fabs(t) < std::fabs(centre)) centre = t;
                    EXPECT_NEAR(l.x, 200, 0.01) << "from the emitter itself";
                }
                EXPECT_NEAR(centre, 0, 1e-3) << c.rank << " step " << step;
                EXPECT_NEAR(hi - lo, c.spread, 1e-3);
                speeds.push_back(shots[0].speed);
            }
            if (!Alive(emitter)) gone = step;
        }
        // An emitter that outlives the 100 steps leaves gone at 0 and fails here.
        EXPECT_EQ(gone, c.life) << c.rank;
        ASSERT_EQ(int(shot_steps.size()), c.shots) << c.rank;
        EXPECT_EQ(shot_steps.back(), 1 + 5 * (c.shots - 1));
        EXPECT_NEAR(speeds.front(), 1.2, 1e-5);
        EXPECT_NEAR(speeds.back(), c.last_speed, 1e-5) << c.rank;
        EXPECT_TRUE(NewOf(obj::tama_tiger_ao).empty()) << "no rings unless armed";
        ExpectNoError();
        Instance_Destroy(owner);
        Frames(1);
    }
}

TEST_F(MidbossSecond, TheServantsEmitterRingsOnlyWhenItsAlarmIsArmed)
{
    Rank(8);
    // Below and to the right, off the straight-down line that no player gives.
    Inst(player_).set_position(400, 400);
    CInstance* owner = Make(obj::boss_fx_enemy, 200, 200);
    SetGlobal(gvar::parent, owner->id);
    CInstance* emitter = Make(obj::sv_st1_a_shot, 200, 200);
    EXPECT_NEAR(Number(emitter, var::dir), 315, 1e-6) << "aimed at the player as it is made";
    // Armed by hand with 3, the alarm gives its first ring at step 3 and the next at 23. A third
    // would be due at 43, after the loop ends but within the emitter's life of 56 steps at rank 8.
    Inst(emitter).set_alarm(2, 3);
    Inst(player_).set_position(400, 200);  // the ring keeps its first aim
    std::vector<int> rings;
    for (int step = 1; step <= 40; ++step) {
        Frames(1);
        const auto ring = Launched(obj::tama_tiger_ao);
        if (ring.empty()) continue;
        rings.push_back(step);
        ASSERT_EQ(ring.size(), 20u) << "20 at rank 8";
        for (const Launch& l : ring) {
            // Twenty bullets stand 18 degrees apart, so an aim midway between two leaves 9. Adding
            // 360 keeps the remainder from going negative. A ring re-aimed at the moved player, in
            // direction 0, would leave 54 mod 18 = 0 and fail.
            const double t = std::fmod(Turn(315, l.direction) + 360, 18.0);
            EXPECT_NEAR(t, 9, 1e-3) << "the aim between two bullets: " << l.direction;
        }
    }
    EXPECT_EQ(rings, (std::vector<int>{3, 23})) << "then every 24 - 4 steps";
    ExpectNoError();
}

TEST_F(MidbossSecond, DamageToAServantReachesTheMidbossAtHalf)
{
    CInstance* phase = Make(obj::boss_st1_m_n2, 240, 160);
    Frames(121);
    const auto servants = All(obj::sv_st1_a);
    ASSERT_EQ(servants.size(), 3u);
    for (int k = 0; k < 10; ++k) {
        // The damage is set anew before each frame. Ten rounds of 2 take a servant from 60 to 40,
        // and the two idle frames afterwards show that the last amount is not applied again.
        for (CInstance* s : servants) Set(s, var::now_frame_damage, 2);
        Frames(1);
    }
    Frames(2);
    for (CInstance* s : servants) EXPECT_EQ(Number(s, var::hp), 40);
    EXPECT_EQ(Number(phase, var::hp), 560 - 30) << "half of 3 x 20";
    ExpectNoError();
}

TEST_F(MidbossSecond, ADefeatTakesTheServantsWithTheirItems)
{
    Rank(1);
    CInstance* phase = Make(obj::boss_st1_m_n2, 240, 160);
    Frames(200);
    ASSERT_EQ(All(obj::sv_st1_a).size(), 3u);
    ASSERT_FALSE(All(obj::sv_st1_a_shot).empty());
    // Called only to use up the green items made so far, so that the later count holds just those
    // the defeat drops.
    NewOf(obj::item_green);
    Set(phase, var::hp, 0);
    Frames(1);
    EXPECT_TRUE(All(obj::sv_st1_a).empty());
    EXPECT_EQ(NewOf(obj::item_green).size(), 20u + 3u) << "the midboss's twenty and one from each servant";
    EXPECT_GE(Number(player_, var::muteki), 120);
    Frames(3);
    EXPECT_TRUE(All(obj::sv_st1_a_shot).empty());
    const auto waits = All(obj::boss_st1_wait_s);
    ASSERT_EQ(waits.size(), 1u);
    // The object left behind is the one the phase named as next_instance, and it carries on the
    // phase's next_boss.
    EXPECT_EQ(Number(waits[0], var::next_boss), obj::boss_st1_escape);
    ExpectNoError();
}

}  // namespace
