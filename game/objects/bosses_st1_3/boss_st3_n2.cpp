// The stage-3 boss's second attack, on clocks of its own: a steady stream of
// snaking servants, each released a fixed turn from the last and leaving a
// trail of still rice bullets that soon expire; bursts of rings of big
// yellow bullets that start at rest and speed up, each ring turned 8 degrees
// clockwise from the one before; and a move every 200 steps. The difficulty
// picks the spell card that follows.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 750, .time = 40,
    .next_instance = obj::boss_st3_wait_s, .next_boss = kTargetNoone,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kMove = {240, 160, 90};

constexpr double kTwoTurns = 720, kDown = 270;
constexpr int kFirstMove = 180, kFirstServant = 90, kFirstCharge = 180;
constexpr int kMoveEvery = 200, kRingEvery = 28, kChargeAfterBurst = 120;
constexpr double kServantSpeed = 2.3, kStepsPerTurn = 3;
constexpr double kRingTurn = -8;
constexpr double kRingSpeedUp = 2, kRingSpeedUpRankOver = 16, kRingSpeedUpSteps = 120;
constexpr double kChangeSteps = 20, kChangeRate = 0.5;

}  // namespace

// The servants' turn and the rings per burst stay as the rank at the start
// makes them.
void tsl_Object_boss_st3_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss =
        s.script(tsl_Script_choice_def, obj::boss_st3_sp2a, obj::boss_st3_sp2a, obj::boss_st3_sp2b, obj::boss_st3_sp2b)
            .i32();
    BossPhase_Start(s, values);
    s.my(var::a_dir) = Val(kTwoTurns) / s.script(tsl_Script_get_g_rank, 23, 25, 27, 29, 31, 33, 35, 37);
    s.my(var::num) = s.script(tsl_Script_get_g_rank, 4, 5, 6, 6, 6, 8, 8, 8);
    s.my(var::count) = 0;
    s.my(var::dir) = kDown;
    s.my(var::big_dir) = s.call(fn_random, 360);
    s.script(tsl_Script_move_set_pos_frame, kMove.x, kMove.y, kMove.frames);
    s.set_alarm(0, kFirstMove);
    s.set_alarm(1, kFirstServant);
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st3_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_MoveNearTop(s);
    s.set_alarm(0, kMoveEvery);
}

void tsl_Object_boss_st3_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val servant = s.call(fn_instance_create, s.x(), s.y(), obj::sv_st3_c);
    const Val heading = s.my(var::dir);
    for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
        s.set_direction(heading);
        s.set_speed(kServantSpeed);
    }
    s.my(var::dir) += s.my(var::a_dir);
    s.set_alarm(1, s.call(fn_floor, Val(s.my(var::a_dir)) / Val(kStepsPerTurn)));
}

void tsl_Object_boss_st3_n2_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 3);
}

// One ring of a burst, one bullet on `big_dir`; after the last a fresh
// direction and the next charge.
void tsl_Object_boss_st3_n2_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed,
             Val(kRingSpeedUp) + Val(s.global(gvar::rank)) / Val(kRingSpeedUpRankOver), kRingSpeedUpSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_zen, obj::tama_big_ki, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 8, 8, 10, 10, 12, 13, 14, 16), 0, s.my(var::big_dir), 0, 1,
             kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::big_dir) += kRingTurn;
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) < Val(s.my(var::num))) {
        s.set_alarm(3, kRingEvery);
        return;
    }
    s.my(var::count) = 0;
    s.my(var::big_dir) = s.call(fn_random, 360);
    s.set_alarm(2, kChargeAfterBurst);
}

// ---- the servants ----

namespace {
constexpr ServantValues kServant = {.hp = 240, .item_num = 1, .parent_rate = 0.35};
constexpr int kFirstTrail = 4, kTrailEvery = 5, kSwingSteps = 38;
constexpr double kSwing = 1.4;
constexpr double kTrailLife = 50;

void CreateSnaking(Script& s)
{
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::flag) = -1;
    s.set_alarm(0, kFirstTrail);
    s.set_alarm(1, kSwingSteps);
}

void Reverse(Script& s)
{
    s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(1, kSwingSteps);
}

// A glowing rice bullet along the servant's heading that breaks itself
// 50 + rank steps on.
void LayTrail(Script& s, double speed)
{
    s.script(tsl_Script_play_se, snd::se_shot_s);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_delete, Val(kTrailLife) + s.global(gvar::rank));
    const Val trail = s.call(fn_instance_create, s.x(), s.y(), obj::tama_kome_dmid);
    const double heading = s.direction();
    for ([[maybe_unused]] CInstance* it : s.with(trail.i32())) {
        s.set_direction(heading);
        s.set_speed(speed);
    }
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kTrailEvery);
}
}  // namespace

void tsl_Object_sv_st3_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateSnaking(s);
}

// Swings between its release heading and 53.2 degrees clockwise of it.
void tsl_Object_sv_st3_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_direction(Val(s.direction()) + Val(kSwing) * s.my(var::flag));
}

void tsl_Object_sv_st3_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Reverse(s);
}

void tsl_Object_sv_st3_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LayTrail(s, 0);
}

// The straight-flying kind: nothing turns it, and its trail flies on.
void tsl_Object_sv_st3_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateSnaking(s);
}

void tsl_Object_sv_st3_d_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Reverse(s);
}

void tsl_Object_sv_st3_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LayTrail(s, 4);
}
