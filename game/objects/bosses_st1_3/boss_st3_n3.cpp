// The stage-3 boss's third attack, in which the boss only charges, lets out
// two servants and wanders: a green one that circles off to the left firing
// a slowly turning ring of seeds every 21 steps, then a yellow one that
// circles off to the right firing bursts of three rings of tusks with their
// gap on the player. The difficulty picks the last spell card.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 820, .time = 40,
    .next_instance = obj::boss_st3_wait_s, .next_boss = kTargetNoone,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 160, 90};

constexpr int kFirstCharge = 30, kFirstMove = 180, kSecondServant = 180, kMoveEvery = 180;
constexpr double kLeft = 180, kRight = 0;
constexpr double kSeedServantSpeed = 1.1, kTuskServantSpeed = 1.5;

// Lets out one servant of the phase with its heading and speed.
void Release(Script& s, int32_t servant, double heading, double speed)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val made = s.call(fn_instance_create, s.x(), s.y(), servant);
    for ([[maybe_unused]] CInstance* it : s.with(made.i32())) {
        s.set_direction(heading);
        s.set_speed(speed);
    }
}

}  // namespace

void tsl_Object_boss_st3_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss =
        s.script(tsl_Script_choice_def, obj::boss_st3_sp3a, obj::boss_st3_sp3a, obj::boss_st3_sp3b, obj::boss_st3_sp3b)
            .i32();
    BossPhase_Start(s, values);
    s.script(tsl_Script_move_set_pos_frame, kMove.x, kMove.y, kMove.frames);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st3_n3_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
    s.set_alarm(0, kFirstMove);
}

void tsl_Object_boss_st3_n3_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Release(s, obj::sv_st3_e, kLeft, kSeedServantSpeed);
    s.set_alarm(3, kSecondServant);
}

void tsl_Object_boss_st3_n3_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Release(s, obj::sv_st3_f, kRight, kTuskServantSpeed);
}

void tsl_Object_boss_st3_n3_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_MoveNearTop(s);
    s.set_alarm(0, kMoveEvery);
}

// ---- the servants ----

namespace {
constexpr ServantValues kServant = {.hp = 9999, .item_num = 1, .parent_rate = 0.35};
constexpr double kTurn = 2, kHalfTurn = 180;
constexpr double kRingOut = 12, kChangeSteps = 10, kChangeRate = 0;

// Riding along with the boss on top of its own circle; its turn halves
// once it has come half round.
void CreateCircling(Script& s, Var own, double own_value)
{
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::parent_move_flag) = 1;
    s.my(own) = own_value;
    s.my(var::add_dir) = kTurn;
    s.set_alarm(0, 1);
    s.set_alarm(1, s.call(fn_floor, Val(kHalfTurn) / Val(s.my(var::add_dir))));
}

void Turn(Script& s, double sense) { s.set_direction(Val(s.direction()) + Val(sense) * s.my(var::add_dir)); }
void HalveTurn(Script& s) { s.my(var::add_dir) /= 2; }

constexpr int kSeedRingEvery = 21;
constexpr double kSeedRingTurn = 3;
constexpr double kSeedBrake = -5, kSeedBrakeSteps = 60;
constexpr double kSeedSpeed = 6.5, kSeedRankOver = 32;

constexpr int kTuskRingsPerBurst = 3, kTuskRingEvery = 14, kTuskBurstRest = 126;
constexpr double kTuskBrake = -3.2, kTuskBrakeSteps = 65;
constexpr double kTuskSpeed = 4.4, kTuskRankOver = 48;
}  // namespace

void tsl_Object_sv_st3_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateCircling(s, var::dir, 0);
}

// Clockwise, from the left.
void tsl_Object_sv_st3_e_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Turn(s, -1);
}

void tsl_Object_sv_st3_e_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HalveTurn(s);
}

// An odd ring with `dir` in a gap, slowing by 5 over 60 steps; the next
// turned 3 degrees counter-clockwise.
void tsl_Object_sv_st3_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSeedBrake, kSeedBrakeSteps);
    s.script(tsl_Script_shot_zen, obj::tama_seed_bg, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 11, 13, 15, 17, 19, 23, 25, 31), kRingOut, s.my(var::dir),
             Val(kSeedSpeed) + Val(s.global(gvar::rank)) / Val(kSeedRankOver), 0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kSeedRingTurn;
    s.set_alarm(0, kSeedRingEvery);
}

void tsl_Object_sv_st3_f_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateCircling(s, var::count, 0);
}

// Counter-clockwise, from the right.
void tsl_Object_sv_st3_f_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Turn(s, 1);
}

void tsl_Object_sv_st3_f_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HalveTurn(s);
}

// An even ring with the player in a gap, slowing by 3.2 over 65 steps;
// three 14 steps apart, then a rest.
void tsl_Object_sv_st3_f_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kTuskBrake, kTuskBrakeSteps);
    s.script(tsl_Script_shot_zen, obj::tama_tusk_s_ki, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 40, 48, 50, 54, 60, 64, 70, 80), kRingOut,
             s.script(tsl_Script_target_player, s.x(), s.y()),
             Val(kTuskSpeed) + Val(s.global(gvar::rank)) / Val(kTuskRankOver), 0, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) < Val(kTuskRingsPerBurst)) {
        s.set_alarm(0, kTuskRingEvery);
        return;
    }
    s.my(var::count) = 0;
    s.set_alarm(0, kTuskBurstRest);
}
