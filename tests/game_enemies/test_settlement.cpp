// The enemy's fields and its once-a-frame damage settlement, hit by the test
// shot as the player's shots hit, frame by frame.
#include <cmath>

#include "tests/game_enemies/enemy_fixture.h"

namespace {

class Settlement : public EnemyRoom {
protected:
    void SetUp() override
    {
        EnemyRoom::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function. Without this check the
        // enemy would be made in a room that was not set up.
        if (HasFatalFailure()) return;
        enemy_ = Make(obj::enemy_test_target, 240, 200);
        ASSERT_NE(enemy_, nullptr);
    }
    // Hits the enemy in the next frame's collision pass; settled a frame later.
    void HitFor(CInstance* target, double damage)
    {
        CInstance* shot = Shot(target, damage);
        Frames(1);
        // Destroyed before the next collision pass, so the shot hits exactly once.
        Instance_Destroy(shot);
    }
    double Hp() const { return Number(enemy_, var::hp); }

    CInstance* enemy_ = nullptr;
};

TEST_F(Settlement, CreateGivesTheDefaultsAndTakesFourFromTheMoment)
{
    // The Create takes its owner from this global, so an unlikely number shows that it was copied
    // and not defaulted.
    SetGlobal(gvar::parent, 123456);
    // The draw position is rounded to nearest: 10.2 gives 10 and 20.7 gives 21. No frame is run,
    // so nothing has counted down yet.
    CInstance* e = Make(obj::enemy_test_target, 10.2, 20.7);
    const struct {
        Var field;
        double value;
    } expected[] = {
        {var::hit_flag, 1},         {var::shot_hit_flag, 1},        {var::damage, 1},
        {var::hp, 50},              {var::max_hp, 50},              {var::break_ef_obj, obj::enemy_break_fairy_s},
        {var::item_num, 4},         {var::draw_x, 10},              {var::draw_y, 21},
        {var::parent, 123456},      {var::shadow_sprite, -1},       {var::shadow_size, 32},
        {var::depth_base, 2000},    {var::frame_max_damage, 2},     {var::item_rate, 4.5},
        {var::item_rate_margin, 8}, {var::item_margin_count, 30},   {var::item_make_flag, 1},
        {var::time_rate, 1},        {var::time_rate_add, 0.1},      {var::default_rate, 1},
        {var::straight_rate, 1},    {var::parent_rate, 0},          {var::rate, 1},
        {var::buster_parent_rate, 1}, {var::counter, 0},            {var::outside_width, 0},
    };
    for (const auto& f : expected) EXPECT_DOUBLE_EQ(Number(e, f.field), f.value) << f.field.slot;
    ExpectNoError();
}

TEST_F(Settlement, TenDamageInOneFramePaysTwoAFrameAndLosesFour)
{
    HitFor(enemy_, 10);
    EXPECT_EQ(Hp(), 50) << "hits are settled at the next begin step";
    std::vector<double> hp;
    for (int f = 0; f < 4; ++f) {
        Frames(1);
        hp.push_back(Hp());
    }
    // Three payments of 2 take the life to 44. The fourth frame shows that the other 4 are dropped
    // and not paid later, while the plain total still records all 10.
    EXPECT_EQ(hp, (std::vector<double>{48, 46, 44, 44}));
    EXPECT_EQ(Number(enemy_, var::stock_damage), 0);
    EXPECT_EQ(Number(enemy_, var::debug_total_damage), 10);
    EXPECT_EQ(Number(enemy_, var::debug_fixed_total_damage), 6);
    ExpectNoError();
}

TEST_F(Settlement, StraightDamageIsPaidWholeAndScaledByTheRamp)
{
    struct Case {
        double time_rate;
        double frame_max;
        double hp_after;
    } cases[] = {{1, 2, 20}, {1, 0.5, 20}, {0.5, 2, 35}};
    // The second case sets a cap of 0.5 and still loses all 30, so the cap does not apply here. In
    // the third the ramp does: 30 * 0.5 = 15 leaves 35.
    for (const Case& c : cases) {
        CInstance* e = Make(obj::enemy_test_target, 100, 100);
        Set(e, var::time_rate, c.time_rate);
        // A start this far off keeps the ramp from rising during the frame, which would change the
        // 0.5 under test.
        Set(e, var::time_rate_start, 1000);
        Set(e, var::frame_max_damage, c.frame_max);
        Set(e, var::straight_damage, 30);
        Frames(1);
        EXPECT_DOUBLE_EQ(Number(e, var::hp), c.hp_after) << c.time_rate << " " << c.frame_max;
        // Cleared once paid, or the same 30 would be taken again in the next frame.
        EXPECT_EQ(Number(e, var::straight_damage), 0);
        Instance_Destroy(e);
    }
    ExpectNoError();
}

TEST_F(Settlement, ServantsPassAShareToTheirOwner)
{
    // The bomb is present in both cases and far from every enemy, so the mark on the servant is
    // the only difference.
    CInstance* bomb = Make(obj::buster_attack_base, -500, -500);
    struct Case {
        double bomb_mark;
        double owner_hp;
    } cases[] = {{0, 49}, {1, 47}};
    for (const Case& c : cases) {
        CInstance* owner = Make(obj::enemy_test_target, 100, 100);
        CInstance* servant = Make(obj::enemy_test_target, 300, 300);
        Set(servant, var::parent, owner->id);
        Set(servant, var::parent_rate, 0.5);
        Set(servant, var::buster_parent_rate, 3);
        Set(servant, var::buster_exists_flag, c.bomb_mark);
        Set(servant, var::now_frame_damage, 2);
        // Two frames, so the result does not hang on which of the two enemies settles first. The
        // servant itself loses its full 2 either way.
        Frames(2);
        EXPECT_DOUBLE_EQ(Number(servant, var::hp), 48);
        EXPECT_DOUBLE_EQ(Number(owner, var::hp), c.owner_hp) << "bomb mark " << c.bomb_mark;
        Instance_Destroy(owner);
        Instance_Destroy(servant);
    }
    Instance_Destroy(bomb);
    ExpectNoError();
}

TEST_F(Settlement, AServantWithoutItsOwnerKeepsItsDamage)
{
    CInstance* owner = Make(obj::enemy_test_target, 100, 100);
    Set(enemy_, var::parent, owner->id);
    Set(enemy_, var::parent_rate, 0.5);
    // The servant still holds the id of an instance that is gone. It must take its own damage as
    // usual and pass the share to nobody without raising an error.
    Instance_Destroy(owner);
    Set(enemy_, var::now_frame_damage, 2);
    Frames(1);
    EXPECT_EQ(Hp(), 48);
    ExpectNoError();
}

TEST_F(Settlement, RateZeroDrainsTheBankWithoutHarm)
{
    Set(enemy_, var::default_rate, 0);
    Set(enemy_, var::stock_damage, 6);
    std::vector<double> bank;
    for (int f = 0; f < 3; ++f) {
        Frames(1);
        bank.push_back(Number(enemy_, var::stock_damage));
    }
    // The cap is taken from the bank before the rate is applied, so 2 leave it each frame even
    // though they are worth nothing.
    EXPECT_EQ(bank, (std::vector<double>{4, 2, 0}));
    EXPECT_EQ(Hp(), 50);
    ExpectNoError();
}

TEST_F(Settlement, LifeOfExactlyZeroDiesInThatBeginStep)
{
    CInstance* survivor = Make(obj::enemy_test_target, 100, 100);
    Set(enemy_, var::hp, 2);
    // Half a point is left after the same hit, which separates dying at zero from dying near it.
    // The single break sequence below belongs to the other enemy.
    Set(survivor, var::hp, 2.5);
    Set(enemy_, var::now_frame_damage, 2);
    Set(survivor, var::now_frame_damage, 2);
    Frames(1);
    EXPECT_FALSE(Alive(enemy_));
    EXPECT_TRUE(Alive(survivor));
    EXPECT_DOUBLE_EQ(Number(survivor, var::hp), 0.5);
    ASSERT_EQ(All(obj::enemy_break_fairy_s).size(), 1u);
    ExpectNoError();
}

TEST_F(Settlement, AHitShakesAndTintsByItsDamage)
{
    struct Case {
        double damage;
        double gap;
        int green_blue;
    } cases[] = {{1, 2, 127}, {2, 4, 64}, {5, 4, 64}};
    for (const Case& c : cases) {
        CInstance* e = Make(obj::enemy_test_target, 100.4, 100.4);
        Set(e, var::now_frame_damage, c.damage);
        Frames(1);
        // Red is the lowest byte of a colour, so 255 stands alone and green and blue are shifted
        // up by 256 and 65536.
        EXPECT_EQ(int(Inst(e).image_blend()), 255 + c.green_blue * 256 + c.green_blue * 65536) << c.damage;
        const double dx = Number(e, var::draw_x) - 100.4;
        const double dy = Number(e, var::draw_y) - 100.4;
        // The drawn position is in whole pixels, so each axis can be off by up to 0.5 and the
        // distance by up to 0.71.
        EXPECT_NEAR(std::hypot(dx, dy), c.gap, 0.75) << c.damage;
        EXPECT_EQ(Number(e, var::gap), c.gap - 1);
        // Empties what the hit of 5 left in the bank, so that the next frame really has no damage.
        // The sprite must then return at once, though gap is still above zero.
        Set(e, var::stock_damage, 0);
        Frames(1);
        EXPECT_EQ(int(Inst(e).image_blend()), 16777215) << "a frame without damage";
        EXPECT_EQ(Number(e, var::draw_x), 100);
        EXPECT_EQ(Number(e, var::draw_y), 100);
        Instance_Destroy(e);
    }
    ExpectNoError();
}

TEST_F(Settlement, LowerEnemiesDrawInFront)
{
    Inst(enemy_).set_y(300);
    Frames(1);
    // Depth is 2000 - y / 10000, so 300 gives 1999.97 and 500 gives 1999.95. The lower depth is
    // drawn later and so in front.
    EXPECT_NEAR(Inst(enemy_).depth(), 1999.97, 1e-3);
    Inst(enemy_).set_y(500);
    Frames(1);
    EXPECT_NEAR(Inst(enemy_).depth(), 1999.95, 1e-3);
}

TEST_F(Settlement, TheItemRateHoldsThirtyFramesThenDecaysToZero)
{
    Frames(30);
    EXPECT_EQ(Number(enemy_, var::item_rate), 4.5);
    Frames(1);
    // Each frame now takes 0.025, so 4.5 lasts 180 frames after the 30 held ones.
    EXPECT_DOUBLE_EQ(Number(enemy_, var::item_rate), 4.475);
    Frames(179);
    EXPECT_GT(Number(enemy_, var::item_rate), 0) << "the 210th begin step leaves a rounding rest";
    // The small rest is less than one more step, and the rate must stop at exactly zero instead of
    // going negative.
    Frames(1);
    EXPECT_EQ(Number(enemy_, var::item_rate), 0);
    ExpectNoError();
}

TEST_F(Settlement, TheRampReachesExactlyOneAtTheEleventhAddition)
{
    Set(enemy_, var::time_rate, 0);
    // Ten additions of 0.1 in doubles end just below 1. The eleventh would overshoot and is held
    // at exactly 1.
    Frames(10);
    EXPECT_NE(Number(enemy_, var::time_rate), 1.0);
    EXPECT_NEAR(Number(enemy_, var::time_rate), 1.0, 1e-12);
    Frames(1);
    EXPECT_EQ(Number(enemy_, var::time_rate), 1.0);
}

TEST_F(Settlement, ARampFromZeroHoldsOffDamageUntilItsStart)
{
    Set(enemy_, var::time_rate, 0);
    Set(enemy_, var::time_rate_start, 5);
    Set(enemy_, var::straight_damage, 10);
    // One frame is well before the start at 5, so the ramp is still 0 and the 10 is multiplied
    // away.
    Frames(1);
    EXPECT_EQ(Hp(), 50);
    ExpectNoError();
}

TEST_F(Settlement, BombImmunityFollowsTheBomb)
{
    Set(enemy_, var::buster_inv_flag, 1);
    // The flag alone changes nothing; shots are shut out only while a bomb exists, and let in
    // again one frame after it is gone.
    Frames(1);
    EXPECT_EQ(Number(enemy_, var::shot_hit_flag), 1);
    CInstance* bomb = Make(obj::buster_base, -500, -500);
    Frames(1);
    EXPECT_EQ(Number(enemy_, var::shot_hit_flag), 0);
    HitFor(enemy_, 10);
    // HitFor ends before the settlement, so this extra frame is needed for a hit to show in the
    // life at all.
    Frames(1);
    EXPECT_EQ(Hp(), 50) << "an immune enemy is not hit";
    Instance_Destroy(bomb);
    Frames(1);
    EXPECT_EQ(Number(enemy_, var::shot_hit_flag), 1);
    ExpectNoError();
}

TEST_F(Settlement, FollowersMoveWithTheirOwner)
{
    CInstance* owner = Make(obj::enemy_test_target, 100, 100);
    Set(enemy_, var::parent, owner->id);
    Set(enemy_, var::parent_move_flag, 1);
    Inst(owner).set_hspeed(3);
    Frames(2);
    // The follower moves by what its owner moves, 240 + 2 * 3 = 246, and keeps its distance
    // instead of jumping to the owner's place.
    EXPECT_FLOAT_EQ(enemy_->x, 246);
    Set(enemy_, var::del_flag, 1);
    Frames(1);
    EXPECT_FLOAT_EQ(enemy_->x, 246) << "a servant asked to go stops following";
    ExpectNoError();
}

}  // namespace
