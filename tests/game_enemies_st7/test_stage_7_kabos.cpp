// The extra stage's kabos at set ranks, made as the stage's timeline and
// spawners make them: the kabo row and its spawner, the twin-fan big kabo,
// the red kabo stream with its zigzag spawner and death shot, and the big
// kabo with its curtain of servants.
#include <algorithm>
#include <cmath>
#include <set>

#include "tests/game_enemies_st7/stage_7_fixture.h"

namespace {

// Plays the kabos and their spawners frame by frame at set ranks and compares what each frame
// made, where, how fast and with which sounds against worked-out numbers. A test sets the rank
// first, then makes or launches its enemy, then steps frames; new bullets and enemies are told
// from old ones by the ids noted before a step. The room and the log of game calls are shared by
// the cases of a loop, so a case ends by clearing the field, and sound counts start from a cleared
// log. Frames count from 1 while the enemies' own steps count from 0, so "step 240" shows in frame
// 241.
class StageSevenKabos : public StageSeven {};

// ---- the kabo row ----

TEST_F(StageSevenKabos, TheRowSpawnerDropsFiveKabosFiftyStepsApartFromItsSideAcross)
{
    // The brake of each slot gives its entry speed. The same five values hold for all three
    // starting positions, so the speed belongs to the slot in the row and not to the side it
    // starts from.
    const double speeds[] = {5, 6.2225, 6.9010, 5.3765, 5.3765};
    const struct {
        double x;
        double xs[5];
    } cases[] = {{64, {64, 124, 184, 244, 304}},
                 {416, {416, 356, 296, 236, 176}},
                 // On the centre line it steps right, as from the left.
                 {240, {240, 300, 360, 420, 480}}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* spawner = Make(obj::de_st7_kabo_a, c.x, 60);
        EXPECT_EQ(Number(spawner, var::add), c.x > 240 ? -60 : 60);
        // The drops fall in frames 1, 51, 101, 151 and 201. Stopping at 200 gives four of them and
        // lets the spawner be seen alive just before the last one.
        std::vector<Entry> kabos = Entries(obj::kabo_st7_a, 200);
        EXPECT_TRUE(Alive(spawner));
        for (Entry e : Entries(obj::kabo_st7_a, 1)) {
            // Entries counts its frames from 1 on each call, so the fifth drop comes back as frame
            // 1 and gets its place in the whole run here.
            e.frame = 201;
            kabos.push_back(e);
        }
        EXPECT_FALSE(Alive(spawner)) << "gone with the fifth";
        ASSERT_EQ(kabos.size(), 5u);
        for (size_t k = 0; k < 5; ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(kabos[k].frame, 1 + 50 * int(k));
            EXPECT_EQ(kabos[k].xstart, c.xs[k]);
            EXPECT_EQ(kabos[k].ystart, -32);
            EXPECT_EQ(kabos[k].direction, 270);
            EXPECT_NEAR(kabos[k].entry_speed, speeds[k], 1e-4);
        }
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheRowSpawnerSkipsTheSlotsThatFallWhileABossIsOnStage)
{
    Rank(1);
    CInstance* boss = Boss();
    CInstance* spawner = Make(obj::de_st7_kabo_a, 64, 60);
    // Sixty frames take in the slots of frames 1 and 51, and both must pass without a kabo.
    std::vector<Entry> kabos = Entries(obj::kabo_st7_a, 60);
    EXPECT_TRUE(kabos.empty());
    Instance_Destroy(boss);
    // Sweeps up whatever else under boss_base is still in the room, so that the later slots surely
    // run without a boss.
    Clear(obj::boss_base);
    for (Entry e : Entries(obj::kabo_st7_a, 200)) {
        // Shifts the second call's count back to the spawner's own time: a drop in its 41st frame
        // is frame 101 of the run, the third slot.
        e.frame += 60;
        kabos.push_back(e);
    }
    EXPECT_FALSE(Alive(spawner)) << "gone after its fifth alarm all the same";
    ASSERT_EQ(kabos.size(), 3u);
    const double xs[] = {184, 244, 304};
    // The last three values of the full row. A skipped slot uses up its position and speed, so the
    // first kabo to appear is the third one at 184, not the first at 64.
    const double speeds[] = {6.9010, 5.3765, 5.3765};
    for (size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(kabos[k].frame, 101 + 50 * int(k));
        EXPECT_EQ(kabos[k].xstart, xs[k]);
        EXPECT_NEAR(kabos[k].entry_speed, speeds[k], 1e-4);
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, RowKabosFireRingsEveryThirtyAndAimedBurstsEverySixtySteps)
{
    // The expected sizes follow 6 + rank / 2 bullets in a ring and 5 + rank / 4 rows in a burst,
    // both rounded down. Rank 7 gives 9 and 6, rank 8 gives 10 and 7, so the ranks sit on both
    // sides of the steps.
    const struct {
        double rank;
        size_t ring, fans;
    } cases[] = {{1, 6, 5}, {2, 7, 5}, {4, 8, 6}, {7, 9, 6}, {8, 10, 7}, {11, 11, 7}, {12, 12, 8}, {15, 13, 8},
                 {16, 14, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st7_a, 240, 200, 0, 270);
        EXPECT_EQ(Number(kabo, var::hp), 30);
        EXPECT_EQ(Number(kabo, var::cap_index), 106);
        std::map<int, std::vector<Shot>> rings, bursts;
        std::map<int, int> sounds;
        std::set<int32_t> seen = Ids();
        // Until its pull starts, from where it hangs.
        for (int f = 1; f <= 240; ++f) {
            const int heard = Sounds(snd::se_shot_m);
            Frames(1);
            for (CInstance* b : NewOf(obj::tama_km_dmid, seen))
                rings[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            for (CInstance* b : NewOf(obj::tama_pyun_ao, seen))
                bursts[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            if (Sounds(snd::se_shot_m) > heard) sounds[f] = 1;
            // Marks everything alive as seen only after both kinds of bullet were collected, so a
            // bullet counts once, in the frame that made it.
            for (CInstance* i : Instances()) seen.insert(i->id);
        }
        // Seven rings from 50 to 230 and three bursts at 80, 140 and 200; the next of either would
        // come at 260, after the 240 frames played.
        EXPECT_EQ(Keys(rings), Every(50, 30, 7));
        EXPECT_EQ(Keys(bursts), Every(80, 60, 3));
        std::vector<int> heard;
        for (const auto& [f, n] : sounds) heard.push_back(f);
        // Rings and bursts fall together at 80, 140 and 200. The frames with a ring alone, such as
        // 50 and 110, must add no sound.
        EXPECT_EQ(heard, Every(80, 60, 3)) << "the bursts only";
        for (const auto& [f, ring] : rings) {
            ASSERT_EQ(ring.size(), c.ring);
            for (const Shot& b : ring) {
                EXPECT_NEAR(b.speed, 2.5 + c.rank / 32, 1e-5);
                EXPECT_NEAR(std::hypot(b.xstart - 240, b.ystart - 200), 24, 1e-3);
            }
        }
        for (const auto& [f, burst] : bursts) {
            ASSERT_EQ(burst.size(), 3 * c.fans);
            std::map<double, std::vector<double>> rows;
            for (const Shot& b : burst) {
                // Groups the burst by speed, rounded to four decimals so that float noise can't
                // split a row. The map then hands the rows over from slowest to fastest.
                rows[std::round(b.speed * 1e4) / 1e4].push_back(b.direction);
                // No player: from 32 pixels below, fans straddling straight down.
                EXPECT_NEAR(std::hypot(b.xstart - 240, b.ystart - 232), 24, 1e-3);
            }
            ASSERT_EQ(rows.size(), c.fans);
            int i = 0;
            for (const auto& [speed, dirs] : rows) {
                // The rows climb by a sixth from 4.2: at rank 16 the nine rows run from 4.2 to 4.2
                // + 8 / 6, about 5.53. Each has one bullet in each of three directions, hence the
                // 3 · fans above.
                EXPECT_NEAR(speed, 4.2 + i++ / 6.0, 1e-4);
                EXPECT_EQ(Sorted(dirs), (std::vector<double>{240, 270, 300}));
            }
        }
        const std::vector<CInstance*> fans = All(obj::tama_pyun_ao);
        ASSERT_FALSE(fans.empty());
        EXPECT_EQ(Number(fans[0], var::bullet_add_speed), -3);
        EXPECT_EQ(Number(fans[0], var::bullet_speed_frame), 60);
        const std::vector<CInstance*> drops = All(obj::tama_km_dmid);
        ASSERT_FALSE(drops.empty());
        EXPECT_EQ(Number(drops[0], var::bullet_add_speed), -2);
        ExpectCleanBulletSet();
        ClearField();
    }
    // With a player the bursts come from the point 32 pixels toward it.
    Rank(16);
    Player(100, 400);
    Launch(obj::kabo_st7_a, 240, 200, 0, 270);
    const auto bursts = ByFrame(obj::tama_pyun_ao, 80);
    ASSERT_EQ(Keys(bursts), std::vector<int>{80});
    const double aim = DirectionTo(240, 200, 100, 400);
    // The sine is subtracted because y grows downward while directions turn counterclockwise. From
    // (240, 200) toward (100, 400) the point is about (221.6, 226.2), and the bullets start on a
    // circle of 24 around it, not around the kabo.
    const double px = 240 + 32 * std::cos(aim * M_PI / 180), py = 200 - 32 * std::sin(aim * M_PI / 180);
    for (const Shot& b : bursts.at(80)) {
        EXPECT_NEAR(std::hypot(b.xstart - px, b.ystart - py), 24, 1e-3);
        // The middle bullet lies on the line from the kabo itself to the player and the outer two
        // 30 degrees to either side, even though they start from the shifted point.
        const double off = std::fabs(Turn(aim, b.direction));
        EXPECT_TRUE(off < 0.01 || std::fabs(off - 30) < 0.01) << off;
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, RowKabosDriftBackThenArePulledUpToOneAndAHalf)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabo_st7_a, 64, -32, 5, 270);
    Frames(51);
    // The launch speed of 5 is lost in fiftieths: 5 - 51 · 0.1 = -0.1. A negative speed along 270
    // is a slow climb, so the kabo is already drifting back up.
    EXPECT_NEAR(kabo->speed, -0.1, 1e-5);
    Frames(190);
    EXPECT_NEAR(kabo->speed, -0.1, 1e-5) << "no pull in step 240";
    Frames(1);
    // Frame 242 turns the direction to 90 and the speed turns positive with it, so the upward
    // motion goes on from 0.1 to 0.15 with no dip in between.
    EXPECT_EQ(kabo->direction, 90);
    EXPECT_NEAR(kabo->speed, 0.15, 1e-5);
    Frames(27);
    EXPECT_LT(kabo->speed, 1.5);
    Frames(1);
    EXPECT_NEAR(kabo->speed, 1.5, 1e-5);
    // It keeps that pace up and out of the top of the view.
    int rising = 0;
    // The checks come before the step because the step may take the kabo out of the room. The
    // limit of 200 ends the loop if it never leaves, and the test below then fails.
    for (; rising < 200 && Alive(kabo); ++rising) {
        EXPECT_NEAR(kabo->speed, 1.5, 1e-5) << rising;
        EXPECT_EQ(kabo->direction, 90) << rising;
        Frames(1);
    }
    EXPECT_GT(rising, 0);
    EXPECT_LT(rising, 200) << "still in the view";
    ExpectNoError();
}

// ---- the twin-fan big kabo ----

TEST_F(StageSevenKabos, TheTwinFanBigKaboFiresAHundredDoubleFansThatTurnApart)
{
    // The spread grows with the number of seeds so that neighbours stay 20 degrees apart: 40 over
    // 2 gaps, 60 over 3, 80 over 4.
    const struct {
        double rank;
        int n;
        double spread;
    } cases[] = {{1, 3, 40}, {7, 3, 40}, {9, 4, 60}, {12, 4, 60}, {13, 5, 80}, {16, 5, 80}};
    for (const auto& c : cases) {
        for (double x : {240.0, 370.0}) {
            SCOPED_TRACE(c.rank);
            SCOPED_TRACE(x);
            Rank(c.rank);
            GameCalls().clear();
            CInstance* kabo = Launch(obj::kabobig_st7_a, x, 150, 0, 270);
            // Right of the centre line the turning is mirrored. The two fans mirror each other
            // anyway, so this swaps which fan is which while the directions of a volley as a whole
            // stay the same.
            const double side = x > 240 ? -1 : 1;
            EXPECT_EQ(Number(kabo, var::side), side);
            EXPECT_EQ(Number(kabo, var::hp), 200);
            EXPECT_EQ(Number(kabo, var::cap_index), 111);
            const auto volleys = ByFrame(obj::tama_seed_dai, 500);
            // The volleys run from frame 50 to 50 + 4 · 99 = 446, so the rest of the 500 frames
            // also shows that no further one comes.
            EXPECT_EQ(Keys(volleys), Every(50, 4, 100));
            EXPECT_EQ(Sounds(snd::se_shot_m), 100);
            int k = 0;
            for (const auto& [frame, v] : volleys) {
                SCOPED_TRACE(frame);
                ASSERT_EQ(v.size(), size_t(2 * c.n));
                // Fan one about 270 + 22k·side, fan two about 270 - 22k·side.
                const double one = std::fmod(270 + 22 * k * side + 3600, 360);
                const double two = std::fmod(270 - 22 * k * side + 3600, 360);
                int in_one = 0, in_two = 0;
                for (const Shot& b : v) {
                    EXPECT_EQ(b.speed, 4);
                    // From where it hangs until it starts to rise.
                    if (frame <= 240) EXPECT_NEAR(std::hypot(b.xstart - x, b.ystart - 150), 32, 1e-3);
                    for (int j = 0; j < c.n; ++j) {
                        const double off = -c.spread / 2 + 20 * j;
                        in_one += std::fabs(Turn(one + off, b.direction)) < 1e-3;
                        in_two += std::fabs(Turn(two + off, b.direction)) < 1e-3;
                    }
                }
                // At least n and not exactly n, since seeds of one fan can lie on lines of the
                // other. In the first volley both fans point straight down and every seed counts
                // for both, so each count is 2n.
                EXPECT_GE(in_one, c.n);
                EXPECT_GE(in_two, c.n);
                ++k;
            }
            const std::vector<CInstance*> seeds = All(obj::tama_seed_dai);
            ASSERT_FALSE(seeds.empty());
            CInstance* seed = seeds.back();
            // Two changes of speed in a row: the first takes the seed's 4 away over 60 steps, the
            // second starts at step 60 and gives it 2 + rank / 32 over another 60, which is 2.5 at
            // rank 16.
            EXPECT_EQ(Number(seed, var::bullet_add_speed), -4);
            EXPECT_EQ(Number(seed, var::bullet_speed_frame), 60);
            EXPECT_EQ(Number(seed, var::bullet_add_speed2), 2 + c.rank / 32);
            EXPECT_EQ(Number(seed, var::bullet_speed_frame2), 60);
            EXPECT_EQ(Number(seed, var::bullet_speed_start2), 60);
            EXPECT_EQ(Number(seed, var::bullet_speed_sound2), snd::se_shot_kira);
            EXPECT_EQ(Number(seed, var::shine_flag), 1);
            ExpectCleanBulletSet();
            ClearField();
        }
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheTwinFanSeedsStopAtTheirSixtiethStepAndSetOffAgainWithASparkle)
{
    Rank(16);
    Launch(obj::kabobig_st7_a, 240, 150, 0, 270);
    Frames(49);
    // Plays frame 50, the first volley, on its own. ByFrame starts its count anew, so the volley
    // is simply the first entry of the map.
    const auto first = ByFrame(obj::tama_seed_dai, 1);
    ASSERT_EQ(first.size(), 1u);
    CInstance* seed = Instance_Find(first.begin()->second.front().id);
    ASSERT_NE(seed, nullptr);
    // The id is kept because the seed may leave the room during the long run below, and Alive can
    // then be asked without going through the pointer.
    const int32_t id = seed->id;
    GameCalls().clear();
    // Its program starts after the appearing phase of 10 steps (9 more) at
    // half speed.
    Frames(9);
    EXPECT_EQ(seed->speed, 2);
    Frames(59);
    // After 59 of the 60 braking steps 4 - 59 · 4 / 60, about 0.067, is left, which puts the stop
    // in the next step and no earlier.
    EXPECT_GT(seed->speed, 0.06);
    EXPECT_TRUE(Sounds(snd::se_shot_kira) == 0);
    Frames(1);
    EXPECT_NEAR(seed->speed, 0, 1e-5) << "stopped after 60 steps of its program";
    EXPECT_TRUE(Sounds(snd::se_shot_kira) == 0);
    Frames(1);
    EXPECT_EQ(Sounds(snd::se_shot_kira), 1) << "the sparkle as it sets off again";
    EXPECT_NEAR(seed->speed, 2.5 / 60, 1e-4);
    Frames(59);
    ASSERT_TRUE(Alive(id));
    EXPECT_NEAR(seed->speed, 2.5, 1e-4) << "off again at the second change's gain";
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheTwinFanBigKaboBrakesDriftsBackAndRisesAwayAtOne)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabobig_st7_a, 240, -32, 7, 270);
    Frames(51);
    EXPECT_NEAR(kabo->speed, -0.14, 1e-5);
    // The brake takes 0.14 a step from 7, and the speeds over 51 steps add up to about 171.4
    // pixels, which leaves the kabo near y = 139.5.
    EXPECT_NEAR(kabo->y, -32 + 171.5, 1.5);
    Frames(189);
    EXPECT_EQ(kabo->direction, 270);
    Frames(1);
    EXPECT_EQ(kabo->direction, 90) << "the turn in step 240 itself";
    // Unlike the row kabo, it keeps its negative speed when it turns: -0.14 + 0.01 along 90 means
    // it sinks for a moment before it climbs. From there 113 more steps of 0.01 reach 1, so after
    // 112 it is still at 0.99.
    EXPECT_NEAR(kabo->speed, -0.13, 1e-5);
    Frames(112);
    EXPECT_LT(kabo->speed, 1);
    Frames(1);
    EXPECT_NEAR(kabo->speed, 1, 1e-4);
    Frames(10);
    EXPECT_NEAR(kabo->speed, 1, 1e-4);
    ClearField();

    CInstance* early = Launch(obj::kabobig_st7_a, 240, 150, 0, 270);
    Frames(49);
    Kill(early);
    EXPECT_TRUE(ByFrame(obj::tama_seed_dai, 60).empty()) << "killed before its first volley";
    ExpectNoError();
}

// ---- the red kabo stream ----

TEST_F(StageSevenKabos, TheZigzagSpawnerDropsFortyKabosAlongItsSweepAndGoesAt920)
{
    Rank(1);
    CInstance* spawner = Make(obj::de_st7_kabo_b, 0, 0);
    std::vector<Entry> drops;
    std::set<int32_t> seen = Ids();
    // Stepped by hand because the spawner has to be looked at in the middle of the run. Its last
    // drop falls in frame 1 + 22 · 39 = 859, yet it stays until 920 without dropping more.
    for (int f = 1; f <= 1000; ++f) {
        Frames(1);
        for (CInstance* k : NewOf(obj::kabo_st7_b, seen)) {
            drops.push_back({k, k->id, f, k->xstart, k->ystart, k->direction, k->speed});
            seen.insert(k->id);
        }
        if (f == 919) EXPECT_TRUE(Alive(spawner));
        if (f == 920) EXPECT_FALSE(Alive(spawner)) << "gone at 920";
    }
    ASSERT_EQ(drops.size(), 40u);
    for (size_t k = 0; k < drops.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(drops[k].frame, 1 + 22 * int(k));
        EXPECT_EQ(drops[k].ystart, -16);
        EXPECT_EQ(drops[k].direction, 270);
        EXPECT_EQ(drops[k].entry_speed, 1);
    }
    // The sweep moves 2.2 a frame, 48.4 between drops, and folds back at 448, with 16 added. Drop
    // 9 is at 16 + 435.6 = 451.6; drop 10 has gone 484, so it is at 16 + 896 - 484 = 428; drop 19
    // has gone 919.6, past a full round of 896, and is at 39.6.
    const std::map<size_t, double> xs = {{0, 16.0},  {1, 64.4},  {2, 112.8}, {9, 451.6},  {10, 428.0}, {18, 40.8},
                                         {19, 39.6}, {27, 426.8}, {28, 452.8}, {37, 17.2}, {38, 63.2}, {39, 111.6}};
    for (const auto& [k, x] : xs) EXPECT_NEAR(drops[k].xstart, x, 1e-3) << k;
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheZigzagTurnsAtItsEndsAndRunsOnWhileABossHoldsItsDropsBack)
{
    Rank(1);
    // A drop at 448 exactly along the sweep is the far end's reflection.
    const struct {
        double xp, x;
    } ends[] = {{448, 464}, {447, 463}, {896, 16}, {1344, 464}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.xp);
        CInstance* spawner = Make(obj::de_st7_kabo_b, 0, 0);
        // The first drop falls in frame 1 and the second in frame 23. Setting xp after 22 frames
        // therefore puts the second drop exactly where the case wants it.
        Frames(22);
        Set(spawner, var::xp, e.xp);
        const std::vector<Entry> drop = Entries(obj::kabo_st7_b, 1, false);
        ASSERT_EQ(drop.size(), 1u);
        EXPECT_NEAR(drop[0].xstart, e.x, 1e-3);
        ClearField();
    }
    CInstance* boss = Boss();
    CInstance* spawner = Make(obj::de_st7_kabo_b, 0, 0);
    EXPECT_TRUE(Entries(obj::kabo_st7_b, 300, false).empty());
    EXPECT_EQ(Number(spawner, var::kabode_count), 300);
    Instance_Destroy(boss);
    Clear(obj::boss_base);
    const std::vector<Entry> later = Entries(obj::kabo_st7_b, 700, false);
    // The boss holds back the 14 slots from frame 1 to 287, which leaves 40 - 14 = 26. The first
    // of them is slot 14 at frame 309, the last slot 39 at frame 859.
    ASSERT_EQ(later.size(), 26u) << "the held slots are used up";
    EXPECT_EQ(later.front().frame, 309 - 300);
    // The sweep ran on under the boss: at frame 309 it has gone 2.2 · 308 = 677.6, is on its way
    // back and drops at 234.4.
    EXPECT_NEAR(later.front().xstart, 16 + 896 - 2.2 * 308, 1e-3);
    EXPECT_EQ(later.back().frame, 859 - 300);
    EXPECT_FALSE(Alive(spawner));
    ExpectNoError();
}

TEST_F(StageSevenKabos, ARedKaboSinksAndFiresOneGappedRingAtSixty)
{
    // The ring grows by 4 bullets at rank 10 and again at 16; the ranks just below, 9 and 15,
    // still have the smaller size.
    const struct {
        double rank;
        size_t ring;
    } cases[] = {{1, 10}, {9, 10}, {10, 14}, {15, 14}, {16, 18}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st7_b, 240, -16, 1, 270);
        EXPECT_EQ(Number(kabo, var::hp), 12);
        EXPECT_EQ(Number(kabo, var::cap_index), 107);
        EXPECT_EQ(Number(kabo, var::hand_flag), 0);
        const auto rings = ByFrame(obj::tama_drop_red, 200);
        EXPECT_EQ(Keys(rings), std::vector<int>{60});
        ASSERT_EQ(rings.at(60).size(), c.ring);
        double nearest = 360;
        for (const Shot& b : rings.at(60)) {
            nearest = std::min(nearest, std::fabs(Turn(270, b.direction)));
            EXPECT_NEAR(b.speed, 4.5 + c.rank / 32, 1e-5);
            EXPECT_NEAR(std::hypot(b.xstart - 240, b.ystart - 43), 24, 1e-3) << "made where it sank to";
        }
        // Half the spacing of the ring: with 10 bullets 36 degrees apart the nearest one is 18
        // degrees off straight down, so the line itself stays open.
        EXPECT_NEAR(nearest, 180.0 / c.ring, 1e-3) << "no player: the gap straight down";
        EXPECT_TRUE(CallsNamed("audio_play_sound").empty()) << "no sound";
        EXPECT_NEAR(kabo->y, -16 + 200, 1e-3);
        EXPECT_EQ(kabo->speed, 1);
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, ARedKaboShotDownLeavesAColumnOfAimedFans)
{
    // The last column is the frame of the kill: 70 is after the kabo's own ring at 60, while 30
    // and 20 are before it and must also keep that ring from coming.
    const struct {
        double rank;
        int fans;
        size_t per_fan;
        int when;
    } cases[] = {{1, 4, 3, 70}, {5, 5, 3, 70}, {7, 6, 3, 70}, {9, 7, 3, 30}, {11, 8, 3, 70}, {13, 9, 3, 70},
                 {16, 10, 5, 70}, {16, 10, 5, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        SCOPED_TRACE(c.when);
        Rank(c.rank);
        CInstance* kabo = Launch(obj::kabo_st7_b, 240, 100, 1, 270);
        Frames(c.when);
        const double x = kabo->x, y = kabo->y;
        GameCalls().clear();
        // The fans are made by the kill itself, with no frame played in between, so the ids are
        // noted right before it. The position is saved too, as the kabo is gone afterwards.
        const std::set<int32_t> before = Ids();
        Kill(kabo);
        EXPECT_FALSE(Alive(kabo));
        const std::vector<CInstance*> fans = NewOf(obj::tama_km_gray, before);
        ASSERT_EQ(fans.size(), size_t(c.fans) * c.per_fan);
        std::map<double, int> by_hiding;
        for (CInstance* b : fans) {
            EXPECT_NEAR(std::hypot(b->xstart - x, b->ystart - y), 16, 1e-3);
            EXPECT_EQ(BulletSpeed(b), 9);
            EXPECT_EQ(Number(b, var::bullet_parent), -4);
            EXPECT_EQ(Number(b, var::bullet_add_speed), -4);
            EXPECT_EQ(Number(b, var::bullet_speed_frame), 25);
            EXPECT_NEAR(std::fabs(Turn(270, b->direction)), 0, 45 + 1e-3) << "no player: about straight down";
            by_hiding[Number(b, var::bullet_hide_frame)] += 1;
        }
        ASSERT_EQ(by_hiding.size(), size_t(c.fans));
        int i = 0;
        for (const auto& [hide, n] : by_hiding) {
            // All fans exist at once from the same point, each hidden 3 frames longer than the one
            // before; ten fans wait 0, 3, ... 27 frames and so come out as a column.
            EXPECT_EQ(hide, 3 * i++);
            EXPECT_EQ(size_t(n), c.per_fan);
        }
        ExpectCleanBulletSet();
        // Killed before 60: no ring.
        if (c.when < 60) EXPECT_TRUE(ByFrame(obj::tama_drop_red, 60).empty());
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, WithAPlayerTheRedKabosGapAndDeathFansAimAtItAndTheBigKabosFansDoNot)
{
    Rank(16);
    Player(100, 400);
    CInstance* kabo = Launch(obj::kabo_st7_b, 240, 100, 1, 270);
    const auto ring = ByFrame(obj::tama_drop_red, 60);
    ASSERT_EQ(Keys(ring), std::vector<int>{60});
    // The kabo sinks 1 pixel a frame and fires before it moves, so in frame 60 it has made 59
    // moves from y = 100. The death fans below are measured from its later position instead.
    const double at_ring = DirectionTo(240, 159, 100, 400);
    double nearest = 360;
    for (const Shot& b : ring.at(60)) nearest = std::min(nearest, std::fabs(Turn(at_ring, b.direction)));
    EXPECT_NEAR(nearest, 10, 1e-2) << "the player midway between two of the 18";
    const double x = kabo->x, y = kabo->y;
    const std::set<int32_t> before = Ids();
    Kill(kabo);
    const double aim = DirectionTo(x, y, 100, 400);
    std::vector<double> offs;
    for (CInstance* b : NewOf(obj::tama_km_gray, before)) offs.push_back(Turn(aim, b->direction));
    ASSERT_EQ(offs.size(), 50u);
    // Ten fans of five over 90 degrees about the line to the player.
    for (double o : {-45.0, -22.5, 0.0, 22.5, 45.0})
        EXPECT_EQ(std::count_if(offs.begin(), offs.end(), [o](double d) { return std::fabs(d - o) < 0.01; }), 10)
            << o;
    ClearField();

    Launch(obj::kabobig_st7_a, 240, 150, 0, 270);
    const auto volley = ByFrame(obj::tama_seed_dai, 50);
    ASSERT_EQ(Keys(volley), std::vector<int>{50});
    // At rank 16 the first volley spans 80 degrees, 270 ± 40, with both fans on top of each other.
    // A fan aimed at this player would be centred near 235.
    const auto [lo, hi] = Directions(volley.at(50));
    EXPECT_NEAR(lo, 230, 1e-3) << "straight down, whatever the player";
    EXPECT_NEAR(hi, 310, 1e-3);
    ExpectNoError();
}

// ---- the big kabo with its servant curtain ----

TEST_F(StageSevenKabos, TheCurtainKaboBringsEightServantsAcrossTheWidth)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabobig_st7_b, 240, -32, 7, 270);
    EXPECT_EQ(Number(kabo, var::hp), 300);
    std::vector<double> xs;
    for (CInstance* sv : All(obj::sv_st7_st_b)) {
        xs.push_back(sv->x);
        EXPECT_EQ(sv->y, -32);
        EXPECT_EQ(Number(sv, var::parent), kabo->id);
        EXPECT_EQ(Number(sv, var::hp), 120);
        EXPECT_EQ(Number(sv, var::parent_rate), 0.1);
        EXPECT_EQ(Number(sv, var::time_rate), 0.2);
        EXPECT_EQ(Number(sv, var::depend_flag), 1);
        EXPECT_EQ(Number(sv, var::parent_move_flag), 1);
        EXPECT_EQ(Number(sv, var::outside_width), 200);
    }
    // Eight servants 64 pixels apart, from 16 to 464. They are there as soon as the kabo is
    // launched, before any frame is played.
    EXPECT_EQ(Sorted(xs), (std::vector<double>{16, 80, 144, 208, 272, 336, 400, 464}));
    Frames(51);
    EXPECT_NEAR(kabo->speed, -0.14, 1e-5);
    EXPECT_NEAR(kabo->y, 139.5, 1.5);
    for (CInstance* sv : All(obj::sv_st7_st_b)) EXPECT_NEAR(sv->y, kabo->y, 1e-3) << "they ride with it";
    Frames(389);
    EXPECT_EQ(kabo->direction, 270);
    Frames(1);
    EXPECT_EQ(kabo->direction, 90) << "turns and speeds up in step 440 itself";
    // The turn comes in frame 441 with the same gain of 0.01 a step as the twin-fan kabo, up to a
    // lower limit: -0.13 + 63 · 0.01 = 0.5.
    EXPECT_NEAR(kabo->speed, -0.13, 1e-5);
    Frames(62);
    EXPECT_LT(kabo->speed, 0.5);
    Frames(1);
    EXPECT_NEAR(kabo->speed, 0.5, 1e-4);
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheCurtainServantsDropColumnsTogetherAndTheKaboFiresAimedBursts)
{
    // The kabo's bursts come 12 frames apart in groups: at ranks 1 and 4 three at a time with 60
    // frames between groups, at rank 16 seven at a time with 35 between.
    const struct {
        double rank;
        int period;
        std::vector<int> kabo;
        size_t fan;
    } cases[] = {{1, 45, {50, 62, 74, 134, 146, 158}, 1},
                 {4, 40, {50, 62, 74, 134, 146, 158}, 1},
                 {16, 18, {50, 62, 74, 86, 98, 110, 122, 157, 169, 181}, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        Launch(obj::kabobig_st7_b, 240, 150, 0, 270);
        std::map<int, std::vector<Shot>> columns, fans;
        std::set<int32_t> seen = Ids();
        const int last = c.kabo.back();
        for (int f = 1; f <= last; ++f) {
            Frames(1);
            for (CInstance* b : NewOf(obj::tama_puni_ki, seen))
                columns[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            for (CInstance* b : NewOf(obj::tama_d_ao, seen))
                fans[f].push_back({b->id, b->xstart, b->ystart, b->direction, BulletSpeed(b)});
            for (CInstance* i : Instances()) seen.insert(i->id);
        }
        EXPECT_EQ(Keys(fans), c.kabo);
        for (const auto& [f, v] : fans) {
            ASSERT_EQ(v.size(), c.fan);
            const auto [lo, hi] = Directions(v);
            EXPECT_NEAR((lo + hi) / 2, 270, 1e-3) << "no player: straight down";
            for (const Shot& b : v) {
                EXPECT_EQ(b.speed, 0) << "from rest";
                const double a = b.direction * M_PI / 180;
                // Each bullet starts on its own line from the kabo, so a fan of seven begins as an
                // arc of radius 32 and not at one point.
                EXPECT_NEAR(b.xstart, 240 + 32 * std::cos(a), 1e-3) << "32 pixels out along its line";
                EXPECT_NEAR(b.ystart, 150 - 32 * std::sin(a), 1e-3);
            }
        }
        std::vector<int> expected;
        // The run stops with the last burst listed, so the columns are expected up to there only:
        // at rank 1 in frames 40, 85 and 130, since 175 is past 158.
        for (int f = 40; f <= last; f += c.period) expected.push_back(f);
        EXPECT_EQ(Keys(columns), expected);
        for (const auto& [f, v] : columns) {
            ASSERT_EQ(v.size(), 8u);
            std::vector<double> xs;
            for (const Shot& b : v) {
                xs.push_back(b.xstart);
                EXPECT_EQ(b.direction, 270);
                EXPECT_NEAR(b.ystart, 170, 1e-3);
                EXPECT_NEAR(b.speed, 3.5 + c.rank / 12, 1e-5);
            }
            EXPECT_EQ(Sorted(xs), (std::vector<double>{16, 80, 144, 208, 272, 336, 400, 464}));
        }
        const std::vector<CInstance*> drops = All(obj::tama_puni_ki);
        ASSERT_FALSE(drops.empty());
        EXPECT_EQ(Number(drops[0], var::bullet_add_speed), -2);
        EXPECT_EQ(Number(drops[0], var::bullet_speed_frame), 30);
        ExpectCleanBulletSet();
        ClearField();
    }
    ExpectNoError();
}

TEST_F(StageSevenKabos, TheCurtainKaboTakesNoDamageBeforeStep340)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabobig_st7_b, 240, 150, 0, 270);
    // Its servants are hit from their first step.
    CInstance* sv = All(obj::sv_st7_st_b).front();
    CInstance* hit_servant = EnemyRoom::Shot(sv, 2);
    CInstance* shot = EnemyRoom::Shot(kabo, 2);
    Frames(2);
    EXPECT_LT(Number(sv, var::hp), 120);
    // A servant hands part of its damage to the kabo, so it must not be hit during the long wait;
    // from here only the kabo's own shot could lower its hp.
    Instance_Destroy(hit_servant);
    Frames(337);
    // 339 frames have been played with a shot on the kabo all along and nothing is lost. The next
    // three frames reach step 340 and the same shot counts.
    EXPECT_EQ(Number(kabo, var::hp), 300);
    Frames(3);
    EXPECT_LT(Number(kabo, var::hp), 300);
    Instance_Destroy(shot);
    ExpectNoError();
}

TEST_F(StageSevenKabos, KillingTheCurtainKaboKillsItsServantsAndAServantLeavesAGap)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabobig_st7_b, 240, 150, 0, 270);
    std::vector<CInstance*> row = All(obj::sv_st7_st_b);
    ASSERT_EQ(row.size(), 8u);
    // Sorted by x so that the first is surely the leftmost servant at 16, whatever order All gives
    // them in.
    std::sort(row.begin(), row.end(), [](CInstance* a, CInstance* b) { return a->x < b->x; });
    Kill(row[0]);
    const auto columns = ByFrame(obj::tama_puni_ki, 40);
    ASSERT_EQ(Keys(columns), std::vector<int>{40});
    std::vector<double> xs;
    for (const Shot& b : columns.at(40)) xs.push_back(b.xstart);
    EXPECT_EQ(Sorted(xs), (std::vector<double>{80, 144, 208, 272, 336, 400, 464})) << "a gap at the left";
    EXPECT_TRUE(Alive(kabo));
    Kill(kabo);
    Frames(1);
    EXPECT_TRUE(All(obj::sv_st7_st_b).empty());
    ExpectNoError();
}

TEST_F(StageSevenKabos, ACurtainServantPassesATenthOfItsDamageToTheKabo)
{
    Rank(1);
    CInstance* kabo = Launch(obj::kabobig_st7_b, 240, 150, 0, 270);
    std::vector<CInstance*> row = All(obj::sv_st7_st_b);
    std::sort(row.begin(), row.end(), [](CInstance* a, CInstance* b) { return a->x < b->x; });
    // The kabo would take nothing this early and the servant starts with a time_rate of 0.2.
    // Setting both to full makes the two losses comparable without any other factor.
    Set(kabo, var::time_rate, 1);
    Set(kabo, var::time_rate_start, 0);
    Set(row.back(), var::time_rate, 1);
    const double kabo_hp = Number(kabo, var::hp), sv_hp = Number(row.back(), var::hp);
    CInstance* shot = EnemyRoom::Shot(row.back(), 2);
    Frames(5);
    Instance_Destroy(shot);
    Frames(2);
    const double lost = sv_hp - Number(row.back(), var::hp);
    // The servant loses 10 while the shot is there for five frames, and the kabo a tenth of that,
    // exactly 1.
    EXPECT_NEAR(lost, 10, 1e-9);
    EXPECT_NEAR(kabo_hp - Number(kabo, var::hp), 0.1 * lost, 1e-9);
    ExpectNoError();
}

}  // namespace
