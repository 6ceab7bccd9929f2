// The enemies of the second stage: the bei that turn once toward the player
// and throw rings, the lotus flowers that bloom on the floor, the slanting
// grey sizers and their spawner, and the sanigo crawlers.
#include "game/objects/enemies_st1_4/stage_enemy.h"

using namespace coderefs;
using stage_enemy::Aim;
using stage_enemy::Rank;
using stage_enemy::SetNumbers;
using stage_enemy::Spawner;
using stage_enemy::SpeedUp;

namespace {

Val RandPm(Script& s, const Val& x) { return s.script(tsl_Script_rand_pm, x); }

// ---- bei ----

void BeiCreate(Script& s)
{
    s.event_inherited();
    s.my(var::count) = 0;
}

// Turns toward the player once, in its first step, and keeps drifting that
// way, never faster than about 1; the swing of two-ring bei opens after
// their first volley.
void BeiStep(Script& s, double accel, bool swings)
{
    if (Val(s.my(var::count)) < Val(1)) s.set_direction(Aim(s));
    if (Val(s.speed()) < Val(1)) s.set_speed(Val(s.speed()) + accel);
    s.my(var::count) += 1;
    if (swings && Val(s.my(var::bcflag)) > Val(0)) s.my(var::bcount) += 0.8;
}

// ---- lotus ----

// A ring of single tusks built one at a time around the flower, slowing by
// 5 over their first 30 steps; `spread` gives each its own part of the speed.
void LotusRing(Script& s, Val d, const Val& n, const Val& speed, double spread)
{
    s.script(tsl_Script_bullet_set_add_speed, -5, 30);
    const int32_t bullets = s.call(fn_floor, n).i32();
    for (int32_t k = 0; k < bullets; ++k) {
        const Val own = spread > 0 ? speed + RandPm(s, spread) : speed;
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_mura, s.x(), s.y(), 1, 360, 16, d, own, 10, 0.5);
        d += Val(360) / n;
    }
    s.script(tsl_Script_bullet_reset);
}

// ---- sanigo ----

// The point 40 pixels from the centre along `angle`.
struct Point {
    Val x, y;
};
Point Beside(Script& s, const Val& angle)
{
    return {Val(s.x()) + s.call(fn_lengthdir_x, 40, angle), Val(s.y()) + s.call(fn_lengthdir_y, 40, angle)};
}

void FlankFan(Script& s, const Point& p, const Val& count, const Val& speed)
{
    const Val aim = s.script(tsl_Script_target_player, p.x, p.y);
    s.script(tsl_Script_shot_n_way, obj::tama_km_dmura, p.x, p.y, count, 80, 0, aim, speed, 10, 0.5);
}

constexpr int kSanigoLeaves = 480;

}  // namespace

// ---- bei ----

void tsl_Object_bei_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiCreate(s);
    s.my(var::shot_count) = Val(1) + s.script(tsl_Script_get_g_rank, 0, 0, 0, 0, 1, 1, 1, 2);
    SetNumbers(s, {30, 6, 2});
    s.set_alarm(0, 5);
}

void tsl_Object_bei_st2_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiStep(s, 0.03, false);
}

// A full ring with one bullet straight at the player, slowing as it opens.
void tsl_Object_bei_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -5, 40);
    s.script(tsl_Script_shot_zen, obj::tama_km_dmura, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 8, 10, 20, 26, 30, 32, 36, 42), 10, Aim(s),
             Val(5) + s.script(tsl_Script_get_d_rank, 0.5, 0.75, 1, 1.25), 1, 8, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_count) -= 1;
    if (Val(s.my(var::shot_count)) > Val(0)) s.set_alarm(0, 45);
}

void tsl_Object_bei_st2_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_bei_st2_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiCreate(s);
    s.my(var::bcount) = 0;
    s.my(var::bcflag) = 0;
    SetNumbers(s, {30, 6, 2});
    s.set_alarm(0, 5);
}

void tsl_Object_bei_st2_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiStep(s, 0.02, true);
}

// Two small rings turned half a gap off their bases, which swing apart from
// straight down, one each way.
void tsl_Object_bei_st2_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -5, 40);
    const Val count = s.script(tsl_Script_get_d_rank, 1, 2, 3, 4);
    const Val speed = Val(5) + s.script(tsl_Script_get_d_rank, 0.5, 0.6, 0.7, 0.8);
    for (const Val& base : {Val(270) + s.my(var::bcount), Val(270) - s.my(var::bcount)})
        s.script(tsl_Script_shot_zen, obj::tama_km_dmid, s.x(), s.y(), count, 10, base, speed, 0, 8, 0.5);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) < Val(360)) s.set_alarm(0, Val(18) - s.call(fn_floor, Rank(s) / 3));
    s.my(var::bcflag) = 1;
}

void tsl_Object_bei_st2_b_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_bei_st2_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiCreate(s);
    s.my(var::bcount) = 0;
    s.my(var::bcflag) = 0;
    SetNumbers(s, {30, 6, 2});
    s.set_alarm(0, 300);
    s.set_alarm(1, 30);
}

void tsl_Object_bei_st2_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BeiStep(s, 0.02, true);
}

// Nothing: while it runs, the fans may fire.
void tsl_Object_bei_st2_c_Alarm_0(CInstance*, CInstance*) {}

// Above rank 7, in its first 300 steps, an aimed fan that starts slow 60
// pixels out and speeds up.
void tsl_Object_bei_st2_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Rank(s) > Val(7) && s.alarm(0) > 0) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_d_rank, 1.5, 1.7, 1.9, 2.5), 60);
        s.script(tsl_Script_shot_n_way, obj::tama_tiger_ki, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 3, 5),
                 s.script(tsl_Script_get_d_rank, 45, 45, 45, 70), 60, Aim(s), 0.5, 10, 0.5);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 120, 120, 120, 90));
}

void tsl_Object_bei_st2_c_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- lotus ----

void tsl_Object_lotus_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_enemy::LotusNumbers(s);
}

// A ring at a random turn every 10 steps until the floor has carried the
// flower to the middle of the field.
void tsl_Object_lotus_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val d = s.call(fn_random, 360);
    const Val n = s.script(tsl_Script_get_g_rank, 3, 4, 6, 6, 14, 28, 22, 28);
    LotusRing(s, d, n, Val(5) + (Val(0.6) + Rank(s) / 20), 0.3);
    if (Val(s.y()) < Val(280)) s.set_alarm(0, 10);
}

// ---- sizers ----

void tsl_Object_sizer_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = 0;
    s.my(var::move_frame) = 180;
    s.my(var::minus_speed) = 0;
    SetNumbers(s, {35, 1, 0});
    s.set_alarm(0, 50);
}

// Brakes to rest and, after resting, drifts on along its slant.
void tsl_Object_sizer_st2_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Brake(s);
    SpeedUp(s, 2);
    s.my(var::count) += 1;
}

// Loosely aimed slow fans, each from its own point near the sizer.
void tsl_Object_sizer_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const int32_t fans = s.script(tsl_Script_get_g_rank, 1, 2, 2, 3, 4, 5, 6, 8).i32();
    for (int32_t k = 0; k < fans; ++k) {
        const Val x = Val(s.x()) + RandPm(s, 20);
        const Val y = Val(s.y()) + RandPm(s, 20);
        const Val direction = Aim(s) + RandPm(s, Val(4) + Rank(s) / 8);
        const Val speed = Val(1.2) + s.call(fn_random, Val(0.6) + Rank(s) / 20);
        s.script(tsl_Script_shot_n_way, obj::tama_km_gray, x, y, s.script(tsl_Script_get_d_rank, 1, 1, 3, 3), 120, 0,
                 direction, speed, 10, 0.5);
    }
}

void tsl_Object_de_sizer_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 90);
}

void tsl_Object_de_sizer_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::HeptagonSlant(s, obj::sizer_st2_a);
}

// ---- sanigo ----

void tsl_Object_sanigo_st2_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = 0;
    s.my(var::bcount) = 0;
    s.my(var::hp) = 160;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = 12;
    s.my(var::item_rate) = 2;
    s.my(var::item_margin_count) = 30;
    s.my(var::shadow_type) = 1;
    s.my(var::shadow_size) = 80;
    s.my(var::depth_gap_y) = 48;
    s.set_alarm(0, 42);
    s.set_alarm(1, 12);
    s.set_alarm(2, 132);
}

// Brakes to a stop by 0.1 a step, turning after the player; after its
// time it climbs back out at 1, no longer braking.
void tsl_Object_sanigo_st2_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    const Val count = s.my(var::count);
    if (count == Val(kSanigoLeaves)) s.call(fn_action_set_motion, 90, 1);
    if (count < Val(kSanigoLeaves) && Val(s.speed()) > Val(0)) {
        s.set_speed(Val(s.speed()) - 0.1);
        if (Val(s.speed()) < Val(0)) s.set_speed(0);
    }
    s.my(var::count) += 1;
    s.my(var::bcount) += 1;
}

// Needles from the mouth, every 3 steps while the cycle is young.
void tsl_Object_sanigo_st2_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::bcount)) < Val(5) + Rank(s)) {
        const Val facing = s.image_angle();
        const Point mouth = Beside(s, facing);
        s.script(tsl_Script_bullet_set_add_speed, -5, 30);
        s.script(tsl_Script_shot_n_way, obj::tama_needle_bp, mouth.x, mouth.y,
                 s.script(tsl_Script_get_d_rank, 1, 1, 3, 5), s.script(tsl_Script_get_d_rank, 10, 10, 50, 80), -8,
                 facing, Val(8.2) + s.script(tsl_Script_get_g_rank, 0, 0, 1, 1.4), 8, 0.5);
        s.script(tsl_Script_bullet_reset);
    }
    s.set_alarm(0, 3);
}

// A new needle cycle every 30 steps.
void tsl_Object_sanigo_st2_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::bcount) = 0;
    s.set_alarm(1, 30);
}

// From each flank a slower and a faster aimed fan, one over the other.
void tsl_Object_sanigo_st2_a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_set_add_speed, -5, 40);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Point left = Beside(s, Val(s.image_angle()) - 90);
    const Point right = Beside(s, Val(s.image_angle()) + 90);
    const Val g = s.script(tsl_Script_get_g_rank, 0, 0, 0.3, 0.6);
    const Val count = s.script(tsl_Script_get_d_rank, 3, 5, 7, 11);
    FlankFan(s, left, count, Val(5.5) + g);
    FlankFan(s, right, count, Val(5.5) + g);
    FlankFan(s, left, count, Val(5.5) + g + 0.75);
    FlankFan(s, right, count, Val(5.5) + g + 0.75);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(2, 120);
}
