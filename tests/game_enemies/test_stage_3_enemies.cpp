// The third stage's enemies at set ranks: the red fairy and its servants,
// the seed gurus and their walking spawner, the turning lotus, the kabos and
// their spawner, the crossing fairies and the big kabo.
#include <cmath>
#include <map>

#include "runner/core/random.h"
#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Runs enemies from creation to chosen frames and checks what they made and how they moved.
// Attackers are checked through ByFrame or by comparing instance ids before and after; spawners by
// stepping one frame at a time and noting when a new instance appears. Fairy and servants, and the
// big kabo and its hidden spiral, depend on each other, so those tests also look at what a death
// takes along. An id snapshot has to be taken before the frames it is to cover, and leftovers are
// cleared before the next case.
class StageThree : public StageEnemies {
protected:
    // Raises the death event on the enemy itself. The servant and big kabo tests need it because
    // drops and dependants hang on that event, while removing the fairy with Instance_Destroy
    // drops nothing.
    static void Kill(CInstance* e) { PerformInstanceEvent(e, e, kEventOther, 20); }
};

// ---- the fairy with servants ----

TEST_F(StageThree, TheRedFairyTurnsToTheMiddleAndLetsItsServantsOut)
{
    const struct {
        // The heading is 12 degrees below level toward the other side: 180 + 12 from the right,
        // 360 - 12 from the left. The middle, 240, counts as left, and add_dir, the servants' turn
        // per step, changes sign with the side.
        double rank, x, heading, add_dir;
        size_t servants;
    } cases[] = {{1, 400, 192, -6, 4}, {4, 240, 348, 6, 5}, {9, 80, 348, 6, 6}, {16, 80, 348, 6, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* fairy = Launch(obj::fairy_st3_a, c.x, -16, 4, 270);
        Frames(50);
        EXPECT_NEAR(fairy->speed, 0, 1e-5);
        EXPECT_TRUE(All(obj::sv_st3_st_a).empty());
        // The turn and the servants come in frame 51, one frame after the brake has ended; the
        // check above makes sure that none came early.
        Frames(1);
        EXPECT_EQ(fairy->direction, float(c.heading));
        const std::vector<CInstance*> servants = All(obj::sv_st3_st_a);
        ASSERT_EQ(servants.size(), c.servants);
        EXPECT_EQ(Sounds(snd::se_throw), 1);
        for (CInstance* sv : servants) {
            EXPECT_EQ(Number(sv, var::parent), fairy->id);
            EXPECT_EQ(Number(sv, var::add_dir), c.add_dir);
            EXPECT_EQ(sv->speed, 3.5f);
            EXPECT_EQ(Number(sv, var::depth_gap_y), 0) << "no stage: no sky";
        }
        // One heads straight up (turned by a step of its own or not yet).
        int up = 0;
        for (CInstance* sv : servants) {
            const double d = sv->direction;
            if (std::fabs(d - 90) < 1e-3 || std::fabs(d - (90 + c.add_dir)) < 1e-3) ++up;
        }
        EXPECT_EQ(up, 1);
        // Drifts off from its 131st step, up to 0.6.
        Frames(80);
        EXPECT_NEAR(fairy->speed, 0, 1e-5);
        Frames(1);
        EXPECT_NEAR(fairy->speed, 0.01, 1e-5);
        Frames(70);
        // 71 pushes of 0.01 would make 0.71; the speed stops at 0.6.
        EXPECT_NEAR(fairy->speed, 0.6, 1e-4);
        KillAll(obj::fairy_st3_a);
        KillAll(obj::sv_st3_st_a);
        KillAll(obj::tama_kome_ao);
        KillAll(obj::tama_l_ao);
    }
    ExpectNoError();
}

TEST_F(StageThree, ServantsTurnTightThenWideAndBurstByRank)
{
    const struct {
        double rank;
        int every;
        size_t burst, fan;
    } cases[] = {{1, 12, 1, 1}, {8, 10, 1, 3}, {9, 7, 1, 3}, {10, 6, 1, 5}, {16, 6, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        // An owner that stays, so that the servant lives on.
        CInstance* owner = Make(obj::enemy_test_target, 400, 400);
        // The new servant takes its owner from this global as it is created, so it is set before
        // Make and put back to -4, the runner's value for no instance, right after.
        SetGlobal(gvar::parent, owner->id);
        CInstance* sv = Make(obj::sv_st3_st_a, 100, 200);
        SetGlobal(gvar::parent, -4);
        // Standing still on a heading of 90, the servant turns on the spot and its direction alone
        // tells the steps: 30 frames of 6 degrees give 90 + 180 = 270.
        Inst(sv).set_speed(0);
        Inst(sv).set_direction(90);
        const std::set<int32_t> before = Ids();
        Frames(30);
        EXPECT_NEAR(sv->direction, 270, 1e-3);
        EXPECT_EQ(Number(sv, var::add_dir), 6);
        // The burst fell in this very frame, so the alarm has just been set again and still holds
        // its full period.
        EXPECT_EQ(sv->alarm[0], c.every);
        const std::vector<CInstance*> burst = NewOf(obj::tama_kome_ao, before);
        ASSERT_EQ(burst.size(), c.burst);
        // Before this step's turn it headed 264: the burst goes left of
        // that, toward the centre of its curve.
        const double middle = std::fmod(burst[0]->direction + (c.burst == 2 ? 10 : 0), 360.0);
        // The direction before the turn is 90 + 29 * 6 = 264, and a quarter turn left of it is
        // 354. Of two bullets the first lies 10 degrees to the right, at 344.
        EXPECT_NEAR(middle, 354, 1e-3);
        Frames(1);
        EXPECT_EQ(Number(sv, var::add_dir), 3) << "halved after half a circle";
        EXPECT_NEAR(sv->direction, 273, 1e-3);
        EXPECT_NEAR(BulletSpeed(burst[0]), 4.6 + c.rank / 10, 1e-5);
        Frames(69);
        const std::vector<CInstance*> fan = NewOf(obj::tama_l_ao, before);
        ASSERT_EQ(fan.size(), c.fan);
        EXPECT_NEAR(fan.back()->direction, 270, 1e-3) << "no player: straight down";
        EXPECT_NEAR(BulletSpeed(fan[0]), 5.5 + c.rank / 32, 1e-5);
        ExpectCleanBulletSet();
        Instance_Destroy(sv);
        Instance_Destroy(owner);
        KillAll(obj::tama_kome_ao);
        KillAll(obj::tama_l_ao);
    }
    ExpectNoError();
}

TEST_F(StageThree, ServantsDieWithTheirFairyAndLeaveWithIt)
{
    Rank(1);
    // Shot down: every servant dies in the same step, each with its item.
    CInstance* fairy = Launch(obj::fairy_st3_a, 100, 100, 0, 270);
    Frames(51);
    std::vector<CInstance*> servants = All(obj::sv_st3_st_a);
    ASSERT_EQ(servants.size(), 4u);
    // Half of a servant's damage reaches the fairy.
    Set(servants[0], var::now_frame_damage, 2);
    // Two frames let the hit pass from servant to fairy: 2 points off the servant and 1 off the
    // fairy, which fits 40 and 200 at the start.
    Frames(2);
    EXPECT_DOUBLE_EQ(Number(servants[0], var::hp), 38);
    EXPECT_DOUBLE_EQ(Number(fairy, var::hp), 199);
    // Ids are kept because Alive can still be asked about an id when the instance itself is gone.
    std::vector<int32_t> ids;
    for (CInstance* sv : servants) ids.push_back(sv->id);
    Kill(fairy);
    for (int32_t id : ids) EXPECT_FALSE(Alive(id));
    EXPECT_EQ(All(obj::item_de).size(), 5u);
    KillAll(obj::item_de);

    // Gone at the edge: the servants follow at their next end step, and
    // drop nothing.
    fairy = Launch(obj::fairy_st3_a, 100, 100, 0, 270);
    Frames(51);
    servants = All(obj::sv_st3_st_a);
    ASSERT_EQ(servants.size(), 4u);
    ids.clear();
    for (CInstance* sv : servants) ids.push_back(sv->id);
    Instance_Destroy(fairy);
    // Removal alone does not reach the servants at once; they notice it in the frame that follows.
    for (int32_t id : ids) EXPECT_TRUE(Alive(id));
    Frames(1);
    for (int32_t id : ids) EXPECT_FALSE(Alive(id));
    EXPECT_TRUE(All(obj::item_de).empty());
    ExpectNoError();
}

// ---- seed gurus ----

TEST_F(StageThree, GurusDiveBrakeFireAndHomeAtUpTo1Point5)
{
    Rank(1);
    GameCalls().clear();
    // The launch passes speed 0 and heading 0, so the guru sets its own speed of 4 straight down.
    CInstance* guru = Launch(obj::guru__st3_a, 240, 0, 0, 0);
    EXPECT_EQ(guru->speed, 4.0f);
    EXPECT_EQ(guru->direction, 270.0f);
    std::set<int32_t> before = Ids();
    Frames(50);
    EXPECT_NEAR(guru->speed, 0, 1e-5);
    // Two fans of four.
    const std::vector<CInstance*> fans = NewOf(obj::tama_km_dmid, before);
    ASSERT_EQ(fans.size(), 8u);
    EXPECT_NEAR(BulletSpeed(fans[0]), 4.9, 1e-5);
    EXPECT_NEAR(BulletSpeed(fans[7]), 5.2, 1e-5);
    ExpectCleanBulletSet();
    // The fan's alarm sets the column's before the same pass counts it.
    Frames(6);
    // Frame 56 is still empty; the column comes at 57, seven frames after the fans.
    EXPECT_TRUE(NewOf(obj::tama_u_mura, before).empty());
    Frames(1);
    // A column of eight straight down, stringing out by speed.
    const std::vector<CInstance*> column = NewOf(obj::tama_u_mura, before);
    ASSERT_EQ(column.size(), 8u);
    for (CInstance* b : column) EXPECT_NEAR(b->direction, 270, 1e-4);
    EXPECT_NEAR(BulletSpeed(column.front()), 0.9, 1e-5);
    EXPECT_NEAR(BulletSpeed(column.back()), 2.8, 1e-5);
    EXPECT_EQ(Sounds(snd::se_shot_m), 2);
    // Homing from its 161st step: a push of 0.05 a step up to 1.5.
    Frames(104);
    EXPECT_NEAR(guru->speed, 0, 1e-5);
    Frames(1);
    EXPECT_NEAR(guru->speed, 0.05, 1e-5);
    // One push at frame 162 and 28 more make 29 * 0.05 = 1.45, still under the limit. Two further
    // ones would make 1.55, so the exact 1.5 below shows a clamp, not an overshoot.
    Frames(28);
    EXPECT_LT(guru->speed, 1.5);
    Frames(2);
    EXPECT_EQ(guru->speed, 1.5f);
    // The fans once more, silent, 359 steps after the first.
    GameCalls().clear();
    before = Ids();
    // 192 frames have passed so far; running on to 410 takes in frame 50 + 359 = 409 with one to
    // spare.
    Frames(410 - 192);
    EXPECT_EQ(NewOf(obj::tama_km_dmid, before).size(), 8u);
    EXPECT_EQ(Sounds(snd::se_shot_m), 0);
    KillAll(obj::tama_km_dmid);
    KillAll(obj::tama_u_mura);
    ExpectNoError();
}

TEST_F(StageThree, GuruSpawnersWalkTheTopEdgeDroppingEight)
{
    const struct {
        // The step points inward from the nearer side; from the middle it goes right, though 240 +
        // 7 * 52.5 = 607.5 lies beyond the right edge.
        double x, step;
        bool boss;
    } cases[] = {{30, 52.5, false}, {450, -52.5, false}, {240, 52.5, false}, {30, 52.5, true}};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        CInstance* boss = c.boss ? Make(obj::boss_st1_m_n1, 240, 100) : nullptr;
        const std::set<int32_t> before = Ids();
        CInstance* spawner = Make(obj::de_guru_st3_a, c.x, -16);
        std::vector<int> made_at;
        // Eight drops 16 frames apart end at 1 + 7 * 16 = 113, together with the spawner.
        for (int f = 1; f <= 113; ++f) {
            Frames(1);
            while (made_at.size() < NewOf(obj::guru__st3_a, before).size()) made_at.push_back(f);
            if (f == 112) {
                EXPECT_TRUE(Alive(spawner));
                // It moves after a drop: seven drops so far, seven steps, and the eighth guru
                // comes where it stands now. Under a boss the walk is the same and only the gurus
                // are left out.
                EXPECT_NEAR(spawner->x, c.x + 7 * c.step, 1e-4);
            }
        }
        EXPECT_FALSE(Alive(spawner));
        const std::vector<CInstance*> gurus = NewOf(obj::guru__st3_a, before);
        if (c.boss) {
            EXPECT_TRUE(gurus.empty());
        } else {
            EXPECT_EQ(made_at, (std::vector<int>{1, 17, 33, 49, 65, 81, 97, 113}));
            ASSERT_EQ(gurus.size(), 8u);
            for (size_t k = 0; k < 8; ++k) EXPECT_NEAR(gurus[k]->xstart, c.x + double(k) * c.step, 1e-4);
        }
        KillAll(obj::guru__st3_a);
        KillAll(obj::tama_km_dmid);
        KillAll(obj::tama_u_mura);
        if (boss) Instance_Destroy(boss);
    }
    ExpectNoError();
}

// ---- lotus ----

TEST_F(StageThree, TheLotusRingTurnsOnAndComesFasterWithRank)
{
    const struct {
        double rank;
        size_t ring;
        int every;
    } cases[] = {{1, 12, 20}, {8, 22, 16}, {16, 48, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        // Asleep above 80, so that no opening re-arms its alarm.
        CInstance* lotus = Make(obj::lotus_st3_a, 240, 60);
        lotus->alarm[0] = 1;
        // 4 * every + 1 frames take in five rings, the first at frame 1 from the alarm set by
        // hand.
        const auto rings = ByFrame(obj::tama_tusk_s_mura, 4 * c.every + 1);
        ASSERT_EQ(Keys(rings), (std::vector<int>{1, 1 + c.every, 1 + 2 * c.every, 1 + 3 * c.every, 1 + 4 * c.every}));
        double start = 270;
        const double gap = 360.0 / double(c.ring);
        for (const auto& [frame, ring] : rings) {
            ASSERT_EQ(ring.size(), c.ring);
            EXPECT_NEAR(ring[0].direction, std::fmod(start, 360.0), 1e-3);
            EXPECT_NEAR(std::fmod(ring[1].direction - ring[0].direction + 360, 360.0), gap, 1e-3);
            EXPECT_NEAR(ring[0].speed, 5.8 + c.rank / 20, 1e-5);
            // The next ring starts a third of a gap and one degree further on: at rank 1 that is
            // 30 / 3 + 1 = 11, so 270, 281, 292, 303, 314.
            start += gap / 3 + 1;
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), 0);
        ExpectCleanBulletSet();
        Instance_Destroy(lotus);
        KillAll(obj::tama_tusk_s_mura);
    }
    ExpectNoError();
}

TEST_F(StageThree, TheLotusAngleGrowsPast360AndStopsFiringAt280)
{
    Rank(1);
    CInstance* lotus = Make(obj::lotus_st3_a, 240, 60);
    // 1350.25 is 270.25 after three full turns. The first bullet flies at 270.25, while the stored
    // angle goes on unwrapped to 1361.25.
    Set(lotus, var::dir, 270 + 360 * 3 + 0.25);
    lotus->alarm[0] = 1;
    std::set<int32_t> before = Ids();
    Frames(1);
    std::vector<CInstance*> ring = NewOf(obj::tama_tusk_s_mura, before);
    ASSERT_EQ(ring.size(), 12u);
    EXPECT_NEAR(ring[0]->direction, 270.25, 1e-3);
    EXPECT_NEAR(Number(lotus, var::dir), 270 + 360 * 3 + 0.25 + 11, 1e-9);
    // At 280 exactly: this ring is the last.
    Inst(lotus).set_y(280);
    before = Ids();
    Frames(20);
    // One period at rank 1 is 20 frames. The ring still comes at 280, but its alarm is not set
    // again.
    ASSERT_EQ(NewOf(obj::tama_tusk_s_mura, before).size(), 12u);
    EXPECT_LT(lotus->alarm[0], 1);
    Frames(40);
    EXPECT_EQ(NewOf(obj::tama_tusk_s_mura, before).size(), 12u);
    KillAll(obj::tama_tusk_s_mura);
    ExpectNoError();
}

// ---- kabos ----

TEST_F(StageThree, KabosFireTheirVolleysOfScatteredFansByRank)
{
    const struct {
        int32_t object;
        double rank;
        size_t volleys, fans, per_fan;
        // The angle between the outermost bullets of a fan: 120 for three, 200 for seven, 0 for a
        // lone bullet.
        double width;
    } cases[] = {{obj::kabo_st3_a, 1, 4, 3, 3, 120},
                 {obj::kabo_st3_a, 16, 7, 10, 7, 200},
                 {obj::kabo_st3_c, 1, 4, 3, 1, 0},
                 {obj::kabo_st3_c, 12, 6, 6, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(c.object, 240, -16, 6, 270);
        EXPECT_EQ(kabo->speed, 4.0f) << "its own motion replaces the one it came with";
        EXPECT_EQ(kabo->direction, 270.0f);
        const auto volleys = ByFrame(obj::tama_m_ao, 200);
        std::vector<int> expected;
        for (size_t k = 0; k < c.volleys; ++k) expected.push_back(50 + 8 * int(k));
        EXPECT_EQ(Keys(volleys), expected);
        for (const auto& [frame, bullets] : volleys) {
            ASSERT_EQ(bullets.size(), c.fans * c.per_fan);
            for (size_t f = 0; f < c.fans; ++f) {
                const Shot& first = bullets[f * c.per_fan];
                // The outermost pair comes first.
                const Shot& last = bullets[f * c.per_fan + (c.per_fan > 1 ? 1 : 0)];
                // Measures the turn from the first to the second bullet of the pair, with 360
                // added against a negative result; a lone bullet is compared with itself and gives
                // 0.
                EXPECT_NEAR(std::fmod(last.direction - first.direction + 360, 360.0), c.width, 1e-3);
                EXPECT_GE(first.speed, 5);
                EXPECT_LT(first.speed, 5.8 + c.rank / 20);
            }
        }
        EXPECT_EQ(Sounds(snd::se_shot_m), int(c.volleys));
        ExpectCleanBulletSet();
        // Braked to a hover, then rising from its 161st step.
        EXPECT_NEAR(kabo->speed, 1.5, 1e-4);
        EXPECT_EQ(kabo->direction, 90.0f);
        Instance_Destroy(kabo);
        KillAll(obj::tama_m_ao);
    }
    ExpectNoError();
}

TEST_F(StageThree, TheSingleShotKaboHeadsForAPlayerOffItsPath)
{
    Rank(1);
    const double px = 400, py = 420;
    CInstance* player = Player(px, py);
    // As the timeline would launch it, and as its spawner lets it in.
    CInstance* launched = Launch(obj::kabo_st3_c, 240, -16, 6, 270);
    EXPECT_NEAR(launched->direction, DirectionTo(240, -16, px, py), 1e-3);
    EXPECT_EQ(launched->speed, 4.0f);
    EXPECT_EQ(launched->alarm[0], 50);
    const std::set<int32_t> before = Ids();
    CInstance* spawner = Make(obj::de_kabo_st3_a, 120, -16);
    Frames(1);
    const std::vector<CInstance*> let_in = NewOf(obj::kabo_st3_c, before);
    ASSERT_EQ(let_in.size(), 1u);
    EXPECT_EQ(let_in[0]->xstart, 120);
    EXPECT_NEAR(let_in[0]->direction, DirectionTo(120, -16, px, py), 1e-3);
    EXPECT_EQ(Number(let_in[0], var::minus_speed), 4) << "it brakes from its own 4";
    // This kabo would fire as well; without it and its spawner, the volley below holds bullets of
    // the launched one alone.
    Instance_Destroy(let_in[0]);
    Instance_Destroy(spawner);
    // Still on that heading, it fires its single bullets at the player, each
    // within its scatter, from where it stands before its last braking step.
    Frames(48);
    const double aim = DirectionTo(launched->x, launched->y, px, py);
    EXPECT_NEAR(DirectionTo(240, -16, launched->x, launched->y), DirectionTo(240, -16, px, py), 1e-2);
    const std::set<int32_t> fired = Ids();
    Frames(1);
    EXPECT_NEAR(launched->speed, 0, 1e-5);
    const std::vector<CInstance*> volley = NewOf(obj::tama_m_ao, fired);
    ASSERT_EQ(volley.size(), 3u);
    for (CInstance* b : volley) EXPECT_LE(std::fabs(Turn(aim, b->direction)), 5 + 1.0 / 6 + 1e-3);
    Instance_Destroy(player);
    KillAll(obj::kabo_st3_c);
    KillAll(obj::tama_m_ao);
    ExpectNoError();
}

TEST_F(StageThree, TheKaboSpawnerLetsSevenInAtTheirOwnSpeedsAndHeadings)
{
    Rank(1);
    const std::set<int32_t> before = Ids();
    CInstance* spawner = Make(obj::de_kabo_st3_a, 120, -16);
    std::vector<int> made_at;
    std::vector<double> minus, xs;
    std::set<int32_t> seen = before;
    for (int f = 1; f <= 361; ++f) {
        Frames(1);
        // Each as it comes, before the first rise out of the view.
        for (CInstance* kabo : NewOf(obj::kabo_st3_c, seen)) {
            // Marked as seen at once, so that a kabo is noted only in the frame of its birth and
            // its starting speed is read then.
            seen.insert(kabo->id);
            made_at.push_back(f);
            minus.push_back(Number(kabo, var::minus_speed));
            xs.push_back(kabo->xstart);
            EXPECT_EQ(kabo->direction, 270.0f);
        }
        if (f == 360) EXPECT_TRUE(Alive(spawner));
    }
    EXPECT_FALSE(Alive(spawner));
    EXPECT_EQ(made_at, (std::vector<int>{1, 61, 121, 181, 241, 301, 361}));
    ASSERT_EQ(xs.size(), 7u);
    // The sideways offsets of a heptagon with radius 80, taking every second corner, as in 80 *
    // sin(-102.86) = -77.994. The place varies, but the starting speed stays 4 for all seven.
    const double dx[] = {0, -77.994, 34.711, 62.547, -62.547, -34.711, 77.994};
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_NEAR(xs[k] - 120, dx[k], 1e-3);
        EXPECT_EQ(minus[k], 4) << k;
    }
    ExpectNoError();
}

TEST_F(StageThree, TheKaboSpawnerUnderABossDrawsNothingAndEndsOnTime)
{
    Rank(1);
    // The same frames with a boss alone and with the spawner beside it.
    std::string alone, beside;
    for (bool with_spawner : {false, true}) {
        // Both runs start from the same seed and the same boss. If the spawner drew a random
        // number even when it makes nothing, the generator's state after the second run would
        // differ.
        Math_SetSeed(5);
        CInstance* boss = Make(obj::boss_st1_m_n1, 240, 100);
        const std::set<int32_t> before = Ids();
        CInstance* spawner = with_spawner ? Make(obj::de_kabo_st3_a, 120, -16) : nullptr;
        Frames(360);
        if (spawner) EXPECT_TRUE(Alive(spawner));
        Frames(1);
        if (spawner) EXPECT_FALSE(Alive(spawner));
        EXPECT_TRUE(NewOf(obj::kabo_st3_c, before).empty());
        (with_spawner ? beside : alone) = std::to_string(Random_StateHash());
        // keeper_ has to outlive both runs, and the boss is already in the snapshot, so it is
        // removed on its own below.
        for (CInstance* i : Instances())
            if (i != keeper_ && !i->marked && !before.count(i->id)) Instance_Destroy(i);
        Instance_Destroy(boss);
        // One more frame lets the destroyed instances go before the second run; the hash is
        // already taken, so this frame does not count.
        Frames(1);
    }
    EXPECT_EQ(alone, beside);
    ExpectNoError();
}

TEST_F(StageThree, TheToughKaboSpraysTurningRingsThenSinksOut)
{
    const struct {
        double rank;
        size_t ring;
    } cases[] = {{1, 4}, {16, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* kabo = Launch(obj::kabo_st3_b, 240, -16, 1, 270);
        EXPECT_EQ(Number(kabo, var::hand_flag), 0);
        const auto rings = ByFrame(obj::tama_needle_mid, 440);
        const std::vector<int> frames = Keys(rings);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front(), 90);
        for (size_t k = 1; k < frames.size(); ++k) EXPECT_EQ(frames[k] - frames[k - 1], 3);
        // Going up from 90 in threes, the frames meet both 399 and 402, and the two bounds leave
        // open which of them is the last.
        EXPECT_LE(frames.back(), 402) << "no ring after count 400";
        EXPECT_GE(frames.back(), 399);
        for (const auto& [frame, ring] : rings) ASSERT_EQ(ring.size(), c.ring);
        EXPECT_NEAR(rings.begin()->second[0].speed, 4.6 + c.rank / 32 + 0.025, 1e-5);
        EXPECT_EQ(kabo->direction, 270.0f);
        EXPECT_NEAR(kabo->speed, 1.2, 1e-4);
        ExpectCleanBulletSet();
        Instance_Destroy(kabo);
        KillAll(obj::tama_needle_mid);
    }
    ExpectNoError();
}

// ---- crossing fairies ----

TEST_F(StageThree, CrossingSpawnersSendPairsFromBothEdges)
{
    const struct {
        int32_t spawner, right, left;
        // In the second case one kind comes from both sides, so the object does not tell right
        // from left; the order of creation does.
        int pairs;
    } cases[] = {{obj::fairy_de_st3_a, obj::fairy_st3_b, obj::fairy_st3_c, 12},
                 {obj::fairy_de_st3_b, obj::fairy_st3_d, obj::fairy_st3_d, 16}};
    // Each height is 70 below the last, taken back by 160 when it would pass 191: 32, 102, 172,
    // then 242 - 160 = 82. In this way sixteen pairs get sixteen different heights.
    const double heights[] = {32, 102, 172, 82, 152, 62, 132, 42, 112, 182, 92, 162, 72, 142, 52, 122};
    Rank(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pairs);
        const std::set<int32_t> before = Ids();
        CInstance* spawner = Make(c.spawner, 0, 0);
        // Copied at birth, because a fairy may have crossed and gone before the spawner is done.
        struct Made {
            int32_t id;
            int frame;
            double xstart, ystart, direction;
        };
        std::vector<Made> order;
        std::set<int32_t> seen = before;
        // The last pair is due at 1 + 30 * 11 = 331 or 1 + 30 * 15 = 451, and the spawner is gone
        // by the end of that frame.
        for (int f = 1; f <= 1 + 30 * (c.pairs - 1); ++f) {
            Frames(1);
            // The first pair came in from beyond the edges and crosses at
            // about 1.5 (single-precision steps overshoot by one).
            if (f == 100)
                for (int k = 0; k < 2; ++k) {
                    CInstance* fairy = Instance_Find(order[k].id);
                    ASSERT_TRUE(fairy && !fairy->marked);
                    EXPECT_NEAR(fairy->speed, 1.5, 0.026);
                    EXPECT_GT(fairy->x, 0);
                    EXPECT_LT(fairy->x, 480);
                }
            std::vector<CInstance*> fresh;
            for (CInstance* i : Instances())
                if (!i->marked && !seen.count(i->id) && (i->object_index == c.right || i->object_index == c.left))
                    fresh.push_back(i);
            // Ids rise in order of creation, which puts the right-hand fairy of a pair first.
            std::sort(fresh.begin(), fresh.end(), [](CInstance* a, CInstance* b) { return a->id < b->id; });
            for (CInstance* i : fresh) {
                seen.insert(i->id);
                order.push_back({i->id, f, i->xstart, i->ystart, i->direction});
                // The delay before the first shot varies, so just its range is checked: 5 to 64
                // for fairy_st3_b, 20 to 99 for the others.
                const int first = i->alarm[0];
                if (i->object_index == obj::fairy_st3_b) {
                    EXPECT_GE(first, 5);
                    EXPECT_LE(first, 64);
                } else {
                    EXPECT_GE(first, 20);
                    EXPECT_LE(first, 99);
                }
            }
        }
        EXPECT_FALSE(Alive(spawner));
        ASSERT_EQ(order.size(), size_t(2 * c.pairs));
        for (int k = 0; k < c.pairs; ++k) {
            SCOPED_TRACE(k);
            const Made& right = order[2 * k];
            const Made& left = order[2 * k + 1];
            EXPECT_EQ(right.frame, 1 + 30 * k);
            EXPECT_EQ(left.frame, 1 + 30 * k);
            EXPECT_EQ(right.xstart, 496);
            EXPECT_EQ(left.xstart, -16);
            EXPECT_EQ(right.ystart, heights[k]);
            EXPECT_EQ(left.ystart, heights[k]);
            // 180 to 188 is leftward and slightly down, 352 to 360 rightward and slightly down: up
            // to 8 degrees below level from both edges.
            EXPECT_GE(right.direction, 180);
            EXPECT_LT(right.direction, 188);
            EXPECT_GT(left.direction, 352);
            EXPECT_LE(left.direction, 360);
        }
        for (const Made& m : order)
            if (CInstance* i = Instance_Find(m.id)) Instance_Destroy(i);
        for (int32_t b : {obj::tama_u_ao, obj::tama_kome_gray, obj::tama_km_ao, obj::tama_km_dai}) KillAll(b);
    }
    ExpectNoError();
}

TEST_F(StageThree, CrossingFairiesFireByKind)
{
    const struct {
        int32_t object;
        double rank, x;
        int32_t bullet;
        size_t count;
        double first_speed, last_speed;
        int every;
    } cases[] = {
        {obj::fairy_st3_b, 1, 496, obj::tama_u_ao, 4, 0, 0, 220},
        {obj::fairy_st3_b, 16, 496, obj::tama_u_ao, 10, 0, 0, 120},
        {obj::fairy_st3_c, 1, -16, obj::tama_kome_gray, 4, 1.3, 1.7625, 138},
        {obj::fairy_st3_c, 16, -16, obj::tama_kome_gray, 9, 1.3, 2.7, 108},
        {obj::fairy_st3_d, 1, -16, obj::tama_km_ao, 4, 0, 0, 129},
        {obj::fairy_st3_d, 16, 496, obj::tama_km_dai, 12, 0, 0, 114},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* fairy = Launch(c.object, c.x, 100, 0, c.x > 240 ? 180 : 0);
        if (c.object == obj::fairy_st3_d)
            EXPECT_EQ(Number(fairy, var::orig_sprite), c.x < 240 ? spr::s_fairy_blue : spr::s_fairy_red);
        // The first delay differs between launches, so it is read from the alarm; running exactly
        // that many frames ends on the volley.
        const int first = fairy->alarm[0];
        std::set<int32_t> before = Ids();
        Frames(first);
        const std::vector<CInstance*> volley = NewOf(c.bullet, before);
        ASSERT_EQ(volley.size(), c.count);
        EXPECT_NEAR(BulletSpeed(volley.front()), c.first_speed, 1e-5);
        EXPECT_NEAR(BulletSpeed(volley.back()), c.last_speed, 1e-5);
        // The first two bullets lie evenly about the aim, and with no player their middle is
        // straight down.
        const double middle = (volley[0]->direction + volley[c.count > 1 ? 1 : 0]->direction) / 2;
        EXPECT_NEAR(middle, 270, 1e-3);
        EXPECT_EQ(fairy->alarm[0], c.every);
        EXPECT_EQ(Sounds(snd::se_shot_m), 1);
        ExpectCleanBulletSet();
        Instance_Destroy(fairy);
        for (int32_t b : {obj::tama_u_ao, obj::tama_kome_gray, obj::tama_km_ao, obj::tama_km_dai}) KillAll(b);
    }
    ExpectNoError();
}

// ---- the big kabo ----

TEST_F(StageThree, TheBigKaboAlternatesBurstsWithASpiral)
{
    const struct {
        double rank;
        // The number of volleys in the opening burst and in the one after it. A spiral has 2 *
        // arms * per_arm bullets, which is 68 at rank 1.
        int first, later;
        size_t per_volley, arms, per_arm;
    } cases[] = {{1, 2, 2, 3, 34, 1},  {6, 4, 3, 4, 40, 1},   {10, 6, 5, 5, 48, 2},
                 {12, 6, 5, 6, 56, 2}, {15, 6, 5, 10, 80, 2}, {16, 8, 7, 10, 80, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        GameCalls().clear();
        CInstance* big = Launch(obj::kabobig_st3_a, 240, -16, 7.5, 270);
        std::set<int32_t> seen = Ids();
        std::vector<int> volleys, spirals;
        size_t spiral_size = 0;
        // Up to one frame past the last volley of the second burst: at rank 1 volleys fall at 50,
        // 58, 178 and 186, and 187 frames are run.
        const int frames = 50 + 8 * (c.first - 1) + 120 + 8 * (c.later - 1) + 1;
        for (int f = 1; f <= frames; ++f) {
            Frames(1);
            const std::vector<CInstance*> shots = NewOf(obj::tama_m_dai, seen);
            const std::vector<CInstance*> arms = NewOf(obj::tama_u_mura, seen);
            if (!shots.empty()) {
                volleys.push_back(f);
                EXPECT_EQ(shots.size(), c.per_volley);
            }
            if (!arms.empty()) {
                spirals.push_back(f);
                spiral_size = arms.size();
            }
            for (const auto* list : {&shots, &arms})
                for (CInstance* b : *list) seen.insert(b->id);
            KillAll(obj::tama_m_dai);
            KillAll(obj::tama_u_mura);
        }
        std::vector<int> expected;
        for (int k = 0; k < c.first; ++k) expected.push_back(50 + 8 * k);
        // The pause of 120 runs from the last volley of the first burst, not from its start.
        const int second = expected.back() + 120;
        for (int k = 0; k < c.later; ++k) expected.push_back(second + 8 * k);
        EXPECT_EQ(volleys, expected);
        // A spiral comes along with the last volley of its burst: 58 and 186 at rank 1.
        EXPECT_EQ(spirals, (std::vector<int>{50 + 8 * (c.first - 1), expected.back()}));
        EXPECT_EQ(spiral_size, 2 * c.arms * c.per_arm);
        EXPECT_NEAR(big->speed, 0, 1e-5);
        // Braking by 0.15 a step from 7.5 moves it 7.35 + 7.2 + ... + 0.15 = 183.75, which is 7.5
        // * 24.5.
        EXPECT_NEAR(big->y, -16 + 7.5 * 24.5, 0.5);
        ExpectCleanBulletSet();
        Instance_Destroy(big);
    }
    ExpectNoError();
}

TEST_F(StageThree, KillingTheBigKaboTakesItsHiddenSpiralAndLeavesAnExtraLife)
{
    Rank(1);
    CInstance* big = Launch(obj::kabobig_st3_a, 240, 100, 0, 270);
    std::set<int32_t> before = Ids();
    // 58 frames reach the second volley at rank 1 and with it the first spiral, 2 * 34 = 68
    // bullets.
    Frames(58);
    const std::vector<CInstance*> spiral = NewOf(obj::tama_u_mura, before);
    ASSERT_EQ(spiral.size(), 68u);
    // Arms appear one step after another from eight steps on.
    Frames(20);
    size_t shown = 0;
    // An mf_mode of 4 or more marks a bullet that is still hidden.
    for (CInstance* b : spiral) shown += Number(b, var::mf_mode) < 4 ? 1 : 0;
    // Shown and hidden bullets must both be there, or the count after the death would prove
    // nothing.
    EXPECT_GT(shown, 0u);
    EXPECT_LT(shown, spiral.size());
    std::vector<int32_t> ids;
    for (CInstance* b : spiral) ids.push_back(b->id);
    Kill(big);
    size_t left = 0;
    for (int32_t id : ids) left += Alive(id) ? 1 : 0;
    // The bullets already shown survive the death; only the hidden ones go with it.
    EXPECT_EQ(left, shown);
    EXPECT_EQ(All(obj::item_extend).size(), 1u);
    EXPECT_EQ(All(obj::item_de).size(), 1u);
    KillAll(obj::item_extend);
    KillAll(obj::item_de);
    KillAll(obj::tama_u_mura);
    KillAll(obj::tama_m_dai);

    big = Launch(obj::kabobig_st3_a, 240, 100, 0, 270);
    // With the flag at 0 the same death drops neither the extra life nor the common item.
    Set(big, var::item_make_flag, 0);
    Kill(big);
    EXPECT_TRUE(All(obj::item_extend).empty());
    EXPECT_TRUE(All(obj::item_de).empty());
    ExpectNoError();
}

}  // namespace
