// The extra stage's boss's spell card 47, the turning rain: the screen
// shakes as she comes to the top middle; then green seeds fall from the top
// edge in the columns under the upward rays of a turning star, so the rain
// sweeps to and fro, thickest at the sides. Two turrets in the upper
// corners, white on the left and yellow on the right, fire fans turning in
// mirror senses, and she adds a big yellow ball aimed at the player now and
// then.
#include "game/objects/boss_st7/boss_st7_sp123.h"

using namespace coderefs;

namespace {
constexpr double kHp = 1466;
constexpr int kFirstRain = 90, kCharge = 30, kTurrets = 90, kFirstBall = 400;
constexpr int kRainEvery = 8;
constexpr double kStart = 270, kShake = 4, kShakeWhileAbove = 10;
constexpr double kWanderY = 120, kWanderDy = 32;

constexpr double kMiddle = 240, kAppear = 10, kAppearRate = 0.5;
constexpr double kBallSlowing = -2, kBallSlowingSteps = 60, kBallOut = 48, kBallSpeed = 3;
constexpr double kTurretY = 80, kTurretX[] = {80, 400};
}  // namespace

void tsl_Object_boss_st7_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Open(s, 47, kHp, obj::boss_st7_n3);
    s.my(var::dir) = kStart;
    s.set_alarm(1, kFirstRain);
    s.set_alarm(2, kCharge);
    s.set_alarm(3, kTurrets);
    s.set_alarm(4, kFirstBall);
}

// The shaking lasts until the first rain is near.
void tsl_Object_boss_st7_sp3a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.alarm(1)) > Val(kShakeWhileAbove)) s.script(tsl_Script_shake_set, kShake);
}

// Nothing arms it: the boss keeps her place.
void tsl_Object_boss_st7_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Hop(s, kWanderY, kWanderDy);
}

// A seed in the column under each upward ray; the star turns back.
void tsl_Object_boss_st7_sp3a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val n = s.script(tsl_Script_get_g_rank, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 11, 12, 12, 14);
    BossSt7Spell_Rays(s, n, 0, 180, [&s](const Val& d) {
        s.script(tsl_Script_shot_n_way, obj::tama_seed_mid, Val(kMiddle) + s.call(fn_lengthdir_x, kMiddle, d), 0, 1,
                 180, 0, 270, s.script(tsl_Script_get_d_rank, 1.0, 1.7, 2.2, 2.3), kAppear, kAppearRate);
    });
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) -= Val(360) / n / Val(2) - Val(2);
    s.set_alarm(1, kRainEvery);
}

void tsl_Object_boss_st7_sp3a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    BossSt7Spell_Charge(s);
}

void tsl_Object_boss_st7_sp3a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    for (double x : kTurretX) s.call(fn_instance_create, x, kTurretY, obj::sv_st7_sp3a);
}

void tsl_Object_boss_st7_sp3a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kBallSlowing, kBallSlowingSteps);
    s.script(tsl_Script_shot_n_way, obj::tama_big_ki, s.x(), s.y(), 1, 180, kBallOut, s.script(tsl_Script_target_player),
             kBallSpeed, kAppear, kAppearRate);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(4, s.script(tsl_Script_get_d_rank, 300, 300, 240, 100));
}

void tsl_Object_boss_st7_sp3a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the turrets ----

namespace {
constexpr double kTurretHp = 999999, kTurretItems = 8;
constexpr int kFirstFan = 300;
constexpr double kFanSlowing = -2, kFanSlowingSteps = 60, kFanGap = 10, kFanOut = 32, kFanLead = 2;
constexpr double kFanTurn = -8.5;

// Only a turret right of the middle is the yellow one.
bool OnTheRight(const Script& s) { return Val(s.x()) > Val(kMiddle); }
}  // namespace

void tsl_Object_sv_st7_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Before the inherited Create, so the glow and flames are yellow too.
    if (OnTheRight(s)) s.set_sprite_index(spr::s_servant_yellow);
    s.event_inherited();
    BossSt7Spell_Servant(s, kTurretHp, kTurretItems);
    s.my(var::dir) = 90;
    s.my(var::flag) = 1;
    if (OnTheRight(s)) {
        s.my(var::dir) += 180;
        s.my(var::flag) = -1;
    }
    s.set_alarm(0, kFirstFan);
}

void tsl_Object_sv_st7_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kFanSlowing, kFanSlowingSteps);
    s.script(tsl_Script_bullet_set_shine, 1);
    const Val n = s.script(tsl_Script_get_d_rank, 2, 3, 4, 5);
    const int32_t kind = OnTheRight(s) ? obj::tama_dd_ki : obj::tama_dd_holy;
    s.script(tsl_Script_shot_n_way, kind, s.x(), s.y(), n, (n - Val(1)) * Val(kFanGap), kFanOut, s.my(var::dir),
             Val(kFanLead) + s.script(tsl_Script_get_d_rank, 1.0, 1.2, 1.5, 1.8), kAppear, kAppearRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += Val(s.my(var::flag)) * Val(kFanTurn);
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 14, 14, 14, 10));
}
