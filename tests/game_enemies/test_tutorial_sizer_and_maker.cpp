// The tutorial's sizer, braking to rest and firing what is armed, and the
// maker that flashes six times before its enemy appears.
#include "tests/game_enemies/stage_enemy_fixture.h"

namespace {

// Creates a tutorial sizer or an enemy maker, steps the game a known number of frames and checks
// what appeared and when. Tests that count creations take a snapshot of the live ids first and ask
// NewOf for what is new since then, so the snapshot must come before the frames it measures. The
// sizer tests share Sizer, which places one heading 270, straight down, and they start a pattern
// by setting its alarm to 1. The maker tests let the object run by itself.
class TutorialSizer : public StageEnemies {
protected:
    CInstance* Sizer(double speed)
    {
        CInstance* s = Make(obj::sizer_t_a, 240, 100);
        Inst(s).set_direction(270);
        Inst(s).set_speed(speed);
        return s;
    }
};

TEST_F(TutorialSizer, ComesToRestAfterFiftyStepsWhateverItsSpeed)
{
    for (double speed : {7.0, 4.0}) {
        SCOPED_TRACE(speed);
        CInstance* s = Sizer(speed);
        Frames(49);
        EXPECT_GT(s->speed, 0.0f);
        Frames(1);
        EXPECT_NEAR(s->speed, 0, 1e-5);
        Frames(5);
        EXPECT_EQ(s->speed, 0.0f);
        // The distance shows that each step brakes before it moves: losing a fiftieth of the
        // starting speed per step, the steps cover 49/50 + 48/50 + ... + 0 = 24.5 times that
        // speed, so 7 travels 171.5 and 4 travels 98.
        EXPECT_NEAR(s->y - 100, 24.5 * speed, 0.01);
        Instance_Destroy(s);
    }
    ExpectNoError();
}

TEST_F(TutorialSizer, PatternsFireTheirFansOnceArmed)
{
    const struct {
        int alarm;
        double rank;
        int32_t bullet;
        size_t bullets;
        // Degrees between the lowest and highest direction. With the midpoint held at 270 this
        // fixes both edges: 160 means 190 to 350, and 0 means one shared direction.
        double spread;
    } cases[] = {
        {0, 1, obj::tama_m_ao, 3, 90},       {1, 1, obj::tama_tusk_s_ao, 20, 0}, {2, 1, obj::tama_tusk_s_ao, 80, 60},
        {3, 1, obj::tama_ml_ao, 17, 160},    {4, 6, obj::tama_kome_ao, 4, 30},   {4, 7, obj::tama_kome_ao, 8, 70},
        {5, 1, obj::tama_l_ao, 7, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarm);
        SCOPED_TRACE(c.rank);
        Rank(c.rank);
        CInstance* s = Sizer(0);
        Frames(2);
        const std::set<int32_t> before = Ids();
        s->alarm[c.alarm] = 1;
        Frames(1);
        const std::vector<CInstance*> shot = NewOf(c.bullet, before);
        ASSERT_EQ(shot.size(), c.bullets);
        // Plain min and max are enough because no expected fan crosses the 0/360 seam; the widest
        // ends at 350.
        double low = 360, high = 0;
        for (CInstance* b : shot) low = std::min(low, double(b->direction)), high = std::max(high, double(b->direction));
        EXPECT_NEAR(high - low, c.spread, 1e-3);
        EXPECT_NEAR((high + low) / 2, 270, 1e-3);
        ExpectCleanBulletSet();
        Instance_Destroy(s);
        for (int32_t o : {obj::tama_m_ao, obj::tama_tusk_s_ao, obj::tama_ml_ao, obj::tama_kome_ao, obj::tama_l_ao})
            KillAll(o);
    }
    ExpectNoError();
}

TEST_F(TutorialSizer, PatternZeroRepeatsUntilItsAlarmIsCleared)
{
    CInstance* s = Sizer(0);
    s->alarm[0] = 1;
    std::set<int32_t> before = Ids();
    // Fans come at frames 1, 23 and 45, so these 45 frames end exactly on the third: 3 fans of 3
    // bullets.
    Frames(1 + 22 * 2);
    EXPECT_EQ(NewOf(obj::tama_m_ao, before).size(), 9u);
    Inst(s).set_alarm(0, 0);
    before = Ids();
    Frames(100);
    EXPECT_TRUE(NewOf(obj::tama_m_ao, before).empty());
    ExpectNoError();
}

TEST_F(TutorialSizer, PatternOnesBulletsShowOneEveryFiveSteps)
{
    CInstance* s = Sizer(0);
    s->alarm[1] = 1;
    const std::set<int32_t> before = Ids();
    Frames(1);
    const std::vector<CInstance*> shot = NewOf(obj::tama_tusk_s_ao, before);
    ASSERT_EQ(shot.size(), 20u);
    for (size_t i = 0; i < shot.size(); ++i) {
        // The delays run 0, 5, 10 up to 95 in creation order, though all 20 bullets are created in
        // one frame.
        EXPECT_EQ(Number(shot[i], var::bullet_hide_frame), double(5 * i));
        EXPECT_EQ(shot[i]->direction, 270.0f);
    }
    ExpectNoError();
}

TEST_F(TutorialSizer, PatternOnesBulletsKeepTheAimTakenWhenItsAlarmRan)
{
    CInstance* player = Player(400, 300);
    CInstance* s = Sizer(0);
    s->alarm[1] = 1;
    const std::set<int32_t> before = Ids();
    Frames(1);
    const std::vector<CInstance*> shot = NewOf(obj::tama_tusk_s_ao, before);
    ASSERT_EQ(shot.size(), 20u);
    // About 308.7 degrees, for 160 right and 200 down. By the last step the player is at (100,
    // 400), about 245 degrees from the sizer, so a bullet that aimed again on appearing would fail
    // clearly.
    const double aim = DirectionTo(240, 100, 400, 300);
    std::vector<int32_t> ids;
    for (CInstance* b : shot) {
        EXPECT_NEAR(b->direction, aim, 1e-3);
        ids.push_back(b->id);
    }
    // The player moves away while they come out one by one.
    for (int step = 1; step <= 100; ++step) {
        Inst(player).set_x(400 - 3 * step);
        Inst(player).set_y(300 + step);
        Frames(1);
    }
    for (int32_t id : ids) {
        CInstance* b = Instance_Find(id);
        ASSERT_TRUE(b && !b->marked);
        EXPECT_LT(Number(b, var::mf_mode), 4) << "shown";
        EXPECT_NEAR(b->direction, aim, 1e-3);
        EXPECT_NEAR(DirectionTo(b->xstart, b->ystart, b->x, b->y), aim, 0.01) << "flown along it";
    }
    ExpectNoError();
}

class EnemyMaker : public StageEnemies {};

TEST_F(EnemyMaker, FlashesSixTimesThenBringsItsEnemy)
{
    GameCalls().clear();
    CInstance* maker = Make(obj::enemy_maker_voon, 200, 150);
    EXPECT_EQ(Number(maker, var::make_enemy), obj::bei_base);
    EXPECT_EQ(Sounds(snd::se_appear), 1);
    Set(maker, var::make_enemy, obj::bei_st2_b);
    Set(maker, var::make_direction, 270);
    Set(maker, var::make_speed, 1);
    const std::set<int32_t> before = Ids();
    std::vector<std::pair<int, int32_t>> flashes;
    for (int step = 1; step <= 60; ++step) {
        // Taken anew each step to date a flash to the frame that made it, while `before` stays
        // fixed for the enemy.
        const std::set<int32_t> seen = Ids();
        Frames(1);
        for (int32_t effect : {obj::ef_voon_r, obj::ef_voon_l})
            for (CInstance* e : NewOf(effect, seen)) {
                flashes.push_back({step, effect});
                EXPECT_EQ(e->xstart, 200);
                EXPECT_EQ(e->ystart, 150);
            }
        // Together with the count after the loop this pins the enemy to frame 60 exactly.
        if (step < 60) EXPECT_TRUE(NewOf(obj::bei_st2_b, before).empty());
    }
    // Alarm 1, armed by alarm 0, counts down in the same pass: the second
    // of each pair comes a step sooner.
    const std::pair<int, int32_t> expected[] = {{1, obj::ef_voon_r},  {6, obj::ef_voon_l},  {12, obj::ef_voon_r},
                                                {17, obj::ef_voon_l}, {23, obj::ef_voon_r}, {28, obj::ef_voon_l}};
    ASSERT_EQ(flashes.size(), 6u);
    for (size_t k = 0; k < 6; ++k) EXPECT_EQ(flashes[k], expected[k]) << k;
    const std::vector<CInstance*> made = NewOf(obj::bei_st2_b, before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->xstart, 200);
    EXPECT_EQ(made[0]->direction, 270);
    EXPECT_EQ(made[0]->speed, 1);
    EXPECT_FALSE(Alive(maker));
    // Still the one sound from the maker's creation: neither the flashes nor the enemy add
    // another.
    EXPECT_EQ(Sounds(snd::se_appear), 1);
    ExpectNoError();
}

TEST_F(EnemyMaker, LeftAtItsDefaultItMakesAStillBei)
{
    Make(obj::enemy_maker_voon, 200, 150);
    const std::set<int32_t> before = Ids();
    Frames(60);
    const std::vector<CInstance*> made = NewOf(obj::bei_base, before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->speed, 0);
    EXPECT_EQ(made[0]->direction, 0);
    ExpectNoError();
}

}  // namespace
