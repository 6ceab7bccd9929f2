// The enemies' movement, targeting and creation scripts, called as enemy
// code calls them.
#include <cmath>
#include <functional>

#include "tests/game_enemies/enemy_fixture.h"

namespace {

// Runs the scripts on an enemy at (200, 200), the point most expected angles and distances are
// worked out from. Run calls a script with that enemy, or another one, as the caller, and the test
// then reads the script's result or the fields it changed. The movement scripts only start a path,
// so their tests check the path settings at once and then run more frames than the move needs to
// see where it ends. The random steps are also judged by how many numbers they draw.
class Scripts : public EnemyRoom {
protected:
    void SetUp() override
    {
        EnemyRoom::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // enemy would be made in a room that is not ready.
        if (HasFatalFailure()) return;
        me_ = Make(obj::enemy_test_target, 200, 200);
        ASSERT_NE(me_, nullptr);
    }
    CInstance* me_ = nullptr;
};

TEST_F(Scripts, WithoutAPlayerTheyAimStraightDown)
{
    EXPECT_EQ(Run(tsl_Script_player_x, me_).real(), 240);
    EXPECT_EQ(Run(tsl_Script_player_y, me_).real(), 512);
    EXPECT_EQ(Run(tsl_Script_target_player, me_).real(), 270);
    EXPECT_EQ(Run(tsl_Script_target_player, me_, 10, 20).real(), 270);
    ExpectNoError();
}

TEST_F(Scripts, WithAPlayerTheyAimAtIt)
{
    Make(obj::player_test_stand_in, 260, 140);
    Make(obj::player_test_stand_in, 0, 0);  // only the first counts
    EXPECT_EQ(Run(tsl_Script_player_x, me_).real(), 260);
    EXPECT_EQ(Run(tsl_Script_player_y, me_).real(), 140);
    EXPECT_NEAR(Run(tsl_Script_target_player, me_).real(), 45, 1e-4);
    // The two extra arguments replace the caller's position as the starting point; (260, 200) lies
    // straight below the player, hence 90.
    EXPECT_NEAR(Run(tsl_Script_target_player, me_, 260, 200).real(), 90, 1e-4);
    ExpectNoError();
}

TEST_F(Scripts, AttackPoses)
{
    // A length of 1 or less counts as no length: the pose is set but no alarm ends it. Only the 5
    // reaches alarm 11.
    const struct {
        int argc;
        double frames;
        int alarm;
    } cases[] = {{0, 0, -1}, {1, 1, -1}, {1, 0.5, -1}, {1, 5, 5}};
    for (const auto& c : cases) {
        // Switches the alarm off and clears the flag, so nothing left by the previous case can
        // pass for this one's result.
        Inst(me_).set_alarm(11, -1);
        Set(me_, var::attack_flag, 0);
        if (c.argc) Run(tsl_Script_attack_set, me_, c.frames);
        else Run(tsl_Script_attack_set, me_);
        EXPECT_EQ(Number(me_, var::attack_flag), 1);
        EXPECT_EQ(me_->alarm[11], c.alarm) << c.frames;
    }
    Run(tsl_Script_attack_reset, me_);
    EXPECT_EQ(Number(me_, var::attack_flag), 0);
}

TEST_F(Scripts, SpriteSettingChangesOnlyWhatItIsGiven)
{
    // A scale of -2 shows both things at stake: whether the facing is kept, and whether the size
    // survives when it changes.
    Inst(me_).set_image_xscale(-2);
    Inst(me_).set_image_index(1);
    Inst(me_).set_image_speed(0.25);
    Run(tsl_Script_sprite_setting, me_, spr::s_fairy_dummy);
    EXPECT_EQ(me_->sprite_index, spr::s_fairy_dummy);
    EXPECT_EQ(me_->image_index, 1);
    EXPECT_EQ(me_->image_speed, 0.25f);
    EXPECT_EQ(me_->image_xscale, -2);
    Run(tsl_Script_sprite_setting, me_, spr::s_32_dummy, 2, 0.5, 0);
    EXPECT_EQ(me_->sprite_index, spr::s_32_dummy);
    EXPECT_EQ(me_->image_index, 2);
    EXPECT_EQ(me_->image_speed, 0.5f);
    EXPECT_EQ(me_->image_xscale, 2) << "unmirrored, keeping its size";
    // The last argument sets only the sign of the scale, 1 for mirrored and 0 for not, so 2
    // becomes -2 and not -1.
    Run(tsl_Script_sprite_setting, me_, spr::s_32_dummy, 0, 0.5, 1);
    EXPECT_EQ(me_->image_xscale, -2);
}

TEST_F(Scripts, MovingToOwnPositionStartsNothing)
{
    Run(tsl_Script_move_set_pos_frame, me_, 200, 200, 10);
    EXPECT_EQ(me_->path_index, -1);
    // No frame runs after this, so the enemy is still at (200, 200) and the next call again asks
    // for its own position while a path is active.
    Run(tsl_Script_move_set_pos_frame, me_, 300, 200, 10);
    Run(tsl_Script_move_set_pos_frame, me_, 200, 200, 10);
    EXPECT_EQ(me_->path_index, path::path_linear) << "a path being followed goes on";
}

TEST_F(Scripts, MovingAHundredPixelsInTenFramesEndsOnTheTarget)
{
    Run(tsl_Script_move_set_pos_frame, me_, 200, 300, 10);
    EXPECT_EQ(me_->path_index, path::path_linear);
    // The path is 100 pixels long at scale 1, so scale is distance / 100. The speed comes to 100 /
    // 10 / 0.52 * 2, about 38.46.
    EXPECT_FLOAT_EQ(me_->path_speed, float(100.0 / 10 / 0.52 * 2));
    EXPECT_FLOAT_EQ(me_->path_scale, 1);
    EXPECT_FLOAT_EQ(me_->path_orientation, 270);
    Frames(120);
    EXPECT_NEAR(me_->x, 200, 1e-3);
    EXPECT_NEAR(me_->y, 300, 1e-3);
    ExpectNoError();
}

TEST_F(Scripts, DistancesAreMeasuredInDoublePrecision)
{
    // With a distance of only 0.1 the rounding shows: as floats 200.1 - 200 is about 0.100006,
    // which gives another scale than the double result.
    Run(tsl_Script_move_set_pos_frame, me_, 200.1, 200, 1);
    const double d = 200.1 - 200.0;
    EXPECT_EQ(me_->path_scale, float(d / 100));
    EXPECT_EQ(me_->path_speed, float(d / 1 / 0.52 * 2));
    EXPECT_NE(me_->path_scale, float((200.1f - 200.0f) / 100.0f)) << "not the single-precision distance";
}

TEST_F(Scripts, EveryPathEndsOnItsTarget)
{
    const struct {
        int32_t path;
        double tx, ty;
    } cases[] = {{path::path_soft, 260, 120},     {path::path_soft_more, 100, 250}, {path::path_linear_inv, 230, 230},
                 {path::path_const_slow, 150, 150}, {path::path_const, 350, 210}};
    for (const auto& c : cases) {
        // Each path gets a new enemy at (200, 200), so no case starts from where the last one
        // ended.
        CInstance* e = Make(obj::enemy_test_target, 200, 200);
        Run(tsl_Script_move_set_pos_frame_type, e, c.path, c.tx, c.ty, 20);
        EXPECT_EQ(e->path_index, c.path);
        Frames(240);
        EXPECT_NEAR(e->x, c.tx, 1e-2) << c.path;
        EXPECT_NEAR(e->y, c.ty, 1e-2) << c.path;
        Instance_Destroy(e);
    }
    CInstance* e = Make(obj::enemy_test_target, 200, 200);
    // This script takes the speed itself instead of a frame count, so 3 is stored unchanged. The
    // target is 60 left and 80 down, a distance of 100, hence scale 1.
    Run(tsl_Script_move_set_pos, e, path::path_const, 140, 280, 3);
    EXPECT_FLOAT_EQ(e->path_speed, 3);
    EXPECT_FLOAT_EQ(e->path_scale, 1);
    Frames(120);
    EXPECT_NEAR(e->x, 140, 1e-2);
    EXPECT_NEAR(e->y, 280, 1e-2);
    ExpectNoError();
}

TEST_F(Scripts, MovingByLengthAndDirection)
{
    Run(tsl_Script_move_set_len_dir, me_, 50, 180, 10);
    EXPECT_FLOAT_EQ(me_->path_scale, 0.5);
    EXPECT_FLOAT_EQ(me_->path_orientation, 180);
    Frames(120);
    EXPECT_NEAR(me_->x, 150, 1e-3);
    EXPECT_NEAR(me_->y, 200, 1e-3);
}

// The randoms move_set_rand draws: the next number after the call equals the
// number after that many draws from the same seed.
int DrawsMade(const std::function<void()>& call)
{
    Math_SetSeed(99);
    call();
    const double next = Math_Random(1);
    Math_SetSeed(99);
    // Replays the same seed: if the k-th number from 0 equals the one seen after the call, the
    // call used up k numbers. Exact comparison works because both come from the same sequence. It
    // can report 0 to 7 draws; beyond that it returns -1.
    for (int k = 0; k < 8; ++k) {
        if (Math_Random(1) == next) return k;
    }
    return -1;
}

TEST_F(Scripts, ARandomStepOfFixedSizeMovesExactlyByIt)
{
    // Inside the area: the discarded vertical draw and two coin tosses.
    int draws = DrawsMade([&] { Run(tsl_Script_move_set_rand, me_, 200, 200, 100, 100, 30, 40, 30, 40, 0, 10); });
    EXPECT_EQ(draws, 3);
    // Steps of 30 and 40 at right angles make a distance of 50, whichever way the tosses fall.
    EXPECT_NEAR(me_->path_scale * 100, 50, 1e-3);
    // Left of and above the area: back right and down, with no toss.
    CInstance* out = Make(obj::enemy_test_target, 20, 20);
    Val result;
    draws = DrawsMade([&] { result = Run(tsl_Script_move_set_rand, out, 200, 200, 100, 100, 30, 40, 30, 40, 0, 10); });
    // The discarded draw is made even when both directions are forced, so later random numbers
    // depend on it too.
    EXPECT_EQ(draws, 1);
    // The result is the sideways direction taken, 1 for right and -1 for left.
    EXPECT_EQ(result.real(), 1);
    Frames(120);
    EXPECT_NEAR(out->x, 50, 1e-3);
    EXPECT_NEAR(out->y, 60, 1e-3);
    // Right of and below it: back left and up.
    CInstance* far = Make(obj::enemy_test_target, 400, 400);
    // The first size is passed as -30, yet the step is still 30 back toward the area: 400 - 30 =
    // 370.
    result = Run(tsl_Script_move_set_rand, far, 200, 200, 100, 100, -30, 40, 30, 40, 0, 10);
    EXPECT_EQ(result.real(), -1);
    Frames(120);
    EXPECT_NEAR(far->x, 370, 1e-3);
    EXPECT_NEAR(far->y, 360, 1e-3);
    ExpectNoError();
}

TEST_F(Scripts, ARandomStepTowardThePlayerTossesOnlyOnATie)
{
    // To the left at exactly the enemy's height, so the sideways direction is settled but the
    // vertical one is a tie.
    Make(obj::player_test_stand_in, 150, 200);
    Val result;
    const int draws =
        DrawsMade([&] { result = Run(tsl_Script_move_set_rand, me_, 200, 200, 100, 100, 20, 20, 20, 20, 1, 10); });
    EXPECT_EQ(draws, 2) << "the discarded draw and the toss for the tied height";
    EXPECT_EQ(result.real(), -1) << "toward the player on the left";
}

TEST_F(Scripts, ARandomStepWithARangeStaysWithinIt)
{
    for (int k = 0; k < 20; ++k) {
        CInstance* e = Make(obj::enemy_test_target, 200, 200);
        // The larger sizes come first and the smaller ones after them, so each axis moves by 20 up
        // to but not including 60. The slack of 1e-3 in the checks covers rounding along the path.
        Run(tsl_Script_move_set_rand, e, 200, 200, 400, 400, 60, 60, 20, 20, 0, 10);
        Frames(60);
        EXPECT_GE(std::fabs(e->x - 200), 20 - 1e-3);
        EXPECT_LT(std::fabs(e->x - 200), 60);
        EXPECT_GE(std::fabs(e->y - 200), 20 - 1e-3);
        EXPECT_LT(std::fabs(e->y - 200), 60);
        Instance_Destroy(e);
    }
}

TEST_F(Scripts, ParentSetNamesTheOwner)
{
    Run(tsl_Script_parent_set, me_);
    EXPECT_EQ(Global(gvar::parent).real(), me_->id);
    // Made after the call, it takes its parent from the global, so the owner has to be set before
    // its servants are created.
    CInstance* servant = Make(obj::enemy_test_target, 0, 0);
    EXPECT_EQ(Number(servant, var::parent), me_->id);
    // An id given as an argument replaces the caller's and is stored as it is.
    Run(tsl_Script_parent_set, me_, 12345);
    EXPECT_EQ(Global(gvar::parent).real(), 12345);
}

TEST_F(Scripts, ChargesTakeTheirLifetimeColourAndScale)
{
    Run(tsl_Script_charge_make, me_, 50, 60, 45.7);
    Run(tsl_Script_powa_charge_make, me_, 70, 80);
    Run(tsl_Script_charge_make, me_, 90, 100, 20, 255, 2);
    // The table below relies on both lists being in order of creation, so charges[0] is the first
    // call's effect.
    const auto charges = All(obj::ef_pow_charge);
    const auto powa = All(obj::ef_powa_charge);
    ASSERT_EQ(charges.size(), 2u);
    ASSERT_EQ(powa.size(), 1u);
    const struct {
        CInstance* effect;
        double x, alarm, max_alarm, blend, scale;
    } cases[] = {{charges[0], 50, 45, 55, 8421504, 1},
                 {powa[0], 70, 30, 40, 8421504, 0.6},
                 {charges[1], 90, 20, 30, 255, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.effect->x, c.x);
        EXPECT_EQ(c.effect->alarm[0], c.alarm) << c.x;
        EXPECT_EQ(Number(c.effect, var::max_alarm), c.max_alarm) << c.x;
        EXPECT_EQ(Inst(c.effect).image_blend(), c.blend) << c.x;
        EXPECT_EQ(Number(c.effect, var::scale), c.scale) << c.x;
    }
    ExpectNoError();
}

TEST_F(Scripts, CreateTruncatesTheObject)
{
    // Rounding the object number would select the next object, so the 0.9 tells truncation from
    // rounding.
    const Val made = Run(tsl_Script_create, me_, 30, 40, obj::enemy_test_target + 0.9);
    CInstance* i = Instance_Find(made.i32());
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->object_index, obj::enemy_test_target);
    EXPECT_EQ(i->x, 30);
}

TEST_F(Scripts, PortraitPositions)
{
    Run(tsl_Script_stand_position_setting, me_);
    // Each row holds tx and ty at column 0, then tx and ty at column 1. Rows 0 and 2 share their
    // second point, as do rows 1 and 3.
    const int table[4][4] = {{250, 540, 300, 520}, {710, 540, 660, 520}, {160, 540, 300, 520}, {800, 540, 660, 520}};
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(Val(Inst(me_).my(var::tx).at(row, 0)).real(), table[row][0]);
        EXPECT_EQ(Val(Inst(me_).my(var::ty).at(row, 0)).real(), table[row][1]);
        EXPECT_EQ(Val(Inst(me_).my(var::tx).at(row, 1)).real(), table[row][2]);
        EXPECT_EQ(Val(Inst(me_).my(var::ty).at(row, 1)).real(), table[row][3]);
    }
    // The balloon positions are one-dimensional, unlike the portraits. Entries 2 and 3 repeat 0
    // and 1, so all six have to be filled in.
    const int balloons[6][2] = {{400, 320}, {560, 320}, {400, 320}, {560, 320}, {290, 240}, {670, 240}};
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(Val(Inst(me_).my(var::bx)[k]).real(), balloons[k][0]);
        EXPECT_EQ(Val(Inst(me_).my(var::by)[k]).real(), balloons[k][1]);
    }
    ExpectNoError();
}

}  // namespace
