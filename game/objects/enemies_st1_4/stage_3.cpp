// The enemies of the third stage: the red fairy with its ring of servants,
// the diving seed gurus and their walking spawner, the lotus whose rings
// turn, the kabos and their spawner, the fairies that cross from both
// sides, and the big kabo that holds the last waves back.
#include "game/objects/enemies_st1_4/enemy_template.h"

using namespace coderefs;
using stage_enemy::Aim;
using stage_enemy::Brake;
using stage_enemy::CountAndRearm;
using stage_enemy::kHeptagonStep;
using stage_enemy::LaunchBeside;
using stage_enemy::NoBoss;
using stage_enemy::Rank;
using stage_enemy::SetNumbers;
using stage_enemy::Spawner;

namespace {

Val RandPm(Script& s, const Val& x) { return s.script(tsl_Script_rand_pm, x); }

// After the hover, a pull toward the player or straight up.
void Drift(Script& s, bool at_player)
{
    enemy_template::Drift(s, [&] { return at_player ? Aim(s) : Val(90); });
}

// Heading for the player at 4 from its creation, whatever it came with.
void DiveAtThePlayer(Script& s) { s.call(fn_action_set_motion, Aim(s), 4); }

// Fans thrown from points around the enemy, each turned and sped by its own
// draw, slowing by 4 over 60 steps.
struct Scatter {
    int32_t bullet;
    Val count, width;
    double turn;  // the scatter of the aim, before rank/6
};
void ScatterVolley(Script& s, const Scatter& v)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -4, 60);
    const int32_t fans = s.script(tsl_Script_get_g_rank, 3, 3, 4, 4, 5, 6, 7, 10).i32();
    for (int32_t k = 0; k < fans; ++k) {
        const Val x = Val(s.x()) + RandPm(s, 20);
        const Val y = Val(s.y()) + RandPm(s, 20);
        const Val direction = Aim(s) + RandPm(s, Val(v.turn) + Rank(s) / 6);
        const Val speed = Val(5) + s.call(fn_random, Val(0.8) + Rank(s) / 20);
        s.script(tsl_Script_shot_n_way, v.bullet, x, y, v.count, v.width, 10, direction, speed, 10, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_count) -= 1;
}

// ---- kabos ----

void KaboCreate(Script& s, double hp, double item_num, double item_rate, int cap, int hands)
{
    s.event_inherited();
    SetNumbers(s, {hp, item_num, item_rate});
    s.my(var::cap_index) = cap;
    s.my(var::hand_flag) = hands;
    s.my(var::count) = 0;
}

void SmallKaboCreate(Script& s)
{
    KaboCreate(s, 30, 6, 2, 106, 1);
    s.my(var::shot_count) = Val(4) + s.script(tsl_Script_get_d_rank, 0, 1, 2, 3);
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 160;
    s.set_alarm(0, 50);
    DiveAtThePlayer(s);
}

// Brakes to a hover and, after it, rises out at the top.
void SmallKaboStep(Script& s)
{
    s.event_inherited();
    Brake(s);
    Drift(s, false);
    s.my(var::count) += 1;
}

void SmallKaboVolley(Script& s, const Val& count, const Val& width)
{
    ScatterVolley(s, {obj::tama_m_ao, count, width, 5});
    if (Val(s.my(var::shot_count)) > Val(0)) s.set_alarm(0, 8);
}

// ---- crossing fairies ----

void CrossingFairyCreate(Script& s)
{
    s.event_inherited();
    SetNumbers(s, {14, 2, 2});
    s.my(var::wing_sprite) = spr::s_fairy_wing_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
}

// From rest to 1.5 over 60 steps, straight on.
void CrossingFairyStep(Script& s)
{
    if (Val(s.speed()) < Val(1.5)) s.set_speed(Val(s.speed()) + 0.025);
}

// A pair at the same height from beyond both edges, each heading across and
// a little down; each fairy's Create draws its own first delay in turn.
void CrossingPair(Script& s, int32_t right, int32_t left, int pairs)
{
    const Val y = Val(32) + (Val(s.my(var::add)) % Val(160));
    const Val right_heading = Val(180) + s.call(fn_random, 8);
    s.call(fn_action_create_object_motion, right, 496, y, 0, right_heading);
    const Val left_heading = -s.call(fn_random, 8);
    s.call(fn_action_create_object_motion, left, -16, y, 0, left_heading);
    s.my(var::count) += 1;
    s.my(var::add) += 70;
    CountAndRearm(s, 30, pairs);
}

void CrossingSpawner(Script& s)
{
    s.event_inherited();
    s.my(var::floor_flag) = 0;
    s.my(var::add) = 0;
    s.my(var::count) = 0;
    s.set_alarm(0, 1);
}

}  // namespace

// ---- the fairy with servants ----

void tsl_Object_fairy_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetNumbers(s, {200, 16, 8});
    s.my(var::wing_sprite) = spr::s_fairy_wing_l_normal;
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 50;
}

// Brakes to rest, turns sideways toward the middle, lets its servants out
// around itself and, some time later, drifts off.
void tsl_Object_fairy_st3_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Brake(s);
    const Val count = s.my(var::count);
    const Val move_frame = s.my(var::move_frame);
    if (count == move_frame) {
        s.set_direction(Val(s.x()) > Val(240) ? 192 : -12);
        s.script(tsl_Script_parent_set);
        s.script(tsl_Script_shot_zen, obj::sv_st3_st_a, s.x(), s.y(), s.script(tsl_Script_get_g_rank, 4, 5, 6, 8), 0,
                 90, 3.5, 1, 10, 0.5);
    }
    if (count > move_frame + 80 && Val(s.speed()) < Val(0.6)) s.set_speed(Val(s.speed()) + 0.01);
    s.my(var::count) += 1;
}

void tsl_Object_sv_st3_st_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    enemy_template::SetServant(s, {40, 1, 0, 0.5});
    enemy_template::SetRamp(s, 1, 0, 0.01);
    s.my(var::flag) = 0;
    s.my(var::add_dir) = 6;
    if (Val(s.x()) > Val(240)) s.my(var::add_dir) = -6;
    s.my(var::add_count) = 0;
    s.set_alarm(0, 30);
    s.set_alarm(1, 100);
}

// A tight half circle, then wider circles, toward the middle's side.
void tsl_Object_sv_st3_st_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_enemy::TurnThenWiden(s, var::flag);
}

// Rice bullets square to its heading, toward the centre of its curve.
void tsl_Object_sv_st3_st_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    Val d = Val(s.direction()) - 90;
    if (Val(s.xstart()) <= Val(240)) d = Val(s.direction()) + 90;
    s.script(tsl_Script_bullet_set_add_speed, -3, 30);
    s.script(tsl_Script_shot_n_way, obj::tama_kome_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 1, 2), 20, 0,
             d, Val(4.6) + Rank(s) / 10, 8, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, s.script(tsl_Script_get_d_rank, 12, 10, 6, 6).i32());
    if (Rank(s) == Val(9)) s.set_alarm(0, 7);
}

// A slowing fan of large bullets at the player.
void tsl_Object_sv_st3_st_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -5, 60);
    s.script(tsl_Script_shot_n_way, obj::tama_l_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 3, 5, 7), 120, 0,
             Aim(s), Val(5.5) + Rank(s) / 32, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(1, 200);
}

// ---- seed gurus ----

namespace {
// Fans layered by speed at the player, slowing by 4 over 30 steps.
void GuruFans(Script& s)
{
    s.script(tsl_Script_bullet_set_add_speed, -4, 30);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_km_dmid, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 4, 4, 4, 6, 6, 6, 8, 8), s.script(tsl_Script_get_d_rank, 2, 3, 4, 5), 120,
             16, Aim(s), Val(4) + s.script(tsl_Script_get_d_rank, 0.9, 0.8, 0.7, 0.6),
             Val(4) + s.script(tsl_Script_get_d_rank, 1.2, 1.4, 1.6, 2), 10, 0.5);
    s.script(tsl_Script_bullet_reset);
}
}  // namespace

void tsl_Object_guru__st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    SetNumbers(s, {24, 3, 2});
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 160;
    s.set_alarm(0, 50);
    DiveAtThePlayer(s);
}

// Dives and brakes, stands, then homes slowly on the player.
void tsl_Object_guru__st3_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Brake(s);
    Drift(s, true);
    s.my(var::count) += 1;
}

void tsl_Object_guru__st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    GuruFans(s);
    s.set_alarm(2, 8);
    s.set_alarm(1, 360);
}

// The fans once more, long after.
void tsl_Object_guru__st3_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    GuruFans(s);
}

// A column of single bullets at the player, stringing out by speed.
void tsl_Object_guru__st3_a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_u_mura, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 1, 1),
             s.script(tsl_Script_get_d_rank, 8, 10, 15, 20), 120, 0, Aim(s),
             s.script(tsl_Script_get_d_rank, 0.9, 0.8, 0.7, 0.6), s.script(tsl_Script_get_d_rank, 2.8, 3, 3.2, 4.8),
             10, 0.5);
}

void tsl_Object_de_guru_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::floor_flag) = 0;
    s.my(var::add_x) = 52.5;
    if (Val(s.xstart()) > Val(240)) s.my(var::add_x) = -Val(s.my(var::add_x));
    s.my(var::count) = 0;
    s.set_alarm(0, 1);
}

// Eight gurus dropped along the top edge while no boss is on stage, walking
// on after each.
void tsl_Object_de_guru_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (NoBoss(s)) {
        s.call(fn_action_set_relative, 1);
        s.call(fn_action_create_object, obj::guru__st3_a, 0, 0);
        s.call(fn_action_set_relative, 0);
    }
    s.set_x(Val(s.x()) + s.my(var::add_x));
    s.my(var::count) += 1;
    CountAndRearm(s, 16, 8);
}

// ---- lotus ----

void tsl_Object_lotus_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    stage_enemy::LotusNumbers(s);
    s.my(var::dir) = 270;
}

// A ring whose start turns on by a third of a gap and a degree each time,
// until the floor has carried the flower to the middle of the field.
void tsl_Object_lotus_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Val d = s.my(var::dir);
    const Val n = s.script(tsl_Script_get_g_rank, 12, 14, 20, 22, 26, 32, 40, 48);
    s.script(tsl_Script_bullet_set_add_speed, -5, 30);
    const int32_t bullets = s.call(fn_floor, n).i32();
    const Val speed = Val(5) + (Val(0.8) + Rank(s) / 20);
    for (int32_t k = 0; k < bullets; ++k) {
        s.script(tsl_Script_shot_n_way, obj::tama_tusk_s_mura, s.x(), s.y(), 1, 360, 16, d, speed, 10, 0.5);
        d += Val(360) / n;
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += Val(360) / n / 3 + 1;
    if (Val(s.y()) < Val(280)) s.set_alarm(0, Val(20) - s.call(fn_floor, Rank(s) / 2));
}

// ---- kabos ----

void tsl_Object_kabo_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboCreate(s);
}

void tsl_Object_kabo_st3_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboStep(s);
}

void tsl_Object_kabo_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboVolley(s, s.script(tsl_Script_get_d_rank, 3, 3, 5, 7), s.script(tsl_Script_get_d_rank, 120, 120, 160, 200));
}

void tsl_Object_kabo_st3_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboCreate(s);
}

void tsl_Object_kabo_st3_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboStep(s);
}

void tsl_Object_kabo_st3_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SmallKaboVolley(s, s.script(tsl_Script_get_d_rank, 1, 1, 1, 1), s.script(tsl_Script_get_d_rank, 120, 120, 160, 180));
}

void tsl_Object_kabo_st3_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KaboCreate(s, 300, 16, 4, 107, 0);
    s.my(var::dir) = 0;
    s.my(var::flag) = -1;
    s.my(var::add_dir) = Val(12.5) * s.my(var::flag);
    s.my(var::sp_add) = 0;
    s.set_alarm(0, 90);
    s.set_alarm(1, 89);
}

// Sinks in at its own speed, stops, and after its rings sinks out.
void tsl_Object_kabo_st3_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    s.my(var::sp_add) += 0.025;
    const Val count = s.my(var::count);
    if (count == Val(90)) s.set_speed(0);
    if (count > Val(400) && count < Val(425)) s.set_speed(Val(s.speed()) + 0.05);
}

// A ring of needles that drifts a degree a volley and speeds up a little.
void tsl_Object_kabo_st3_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val g = s.script(tsl_Script_get_g_rank, 4, 5, 6, 6, 7, 8, 9, 10);
    s.script(tsl_Script_bullet_set_add_speed, -4, 40);
    s.script(tsl_Script_shot_zen, obj::tama_needle_mid, s.x(), s.y(), g, 24,
             Val(270) + s.my(var::dir) + s.my(var::add_dir), Val(4.6) + Rank(s) / 32 + s.my(var::sp_add), 1, 16, 0.5);
    s.my(var::add_dir) += s.my(var::flag);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) < Val(400)) s.set_alarm(0, 3);
}

// Every 25 steps the ring jumps on and its drift turns the other way.
void tsl_Object_kabo_st3_b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val g = s.script(tsl_Script_get_g_rank, 4, 5, 6, 6, 7, 8, 9, 10);
    s.my(var::dir) += Val(100) / g + s.call(fn_random, 8);
    s.my(var::flag) = -Val(s.my(var::flag));
    s.my(var::sp_add) = 0;
    s.my(var::add_dir) = Val(12.5) * s.my(var::flag);
    s.set_alarm(1, 25);
}

void tsl_Object_de_kabo_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 90);
}

// Seven kabos a second apart from the corners of a heptagon, while no boss
// is on stage.
void tsl_Object_de_kabo_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    if (NoBoss(s)) {
        const Val heading = Val(270) + RandPm(s, 6);
        LaunchBeside(s, obj::kabo_st3_c, s.call(fn_lengthdir_x, 80, dir), 0, Val(7) + s.call(fn_lengthdir_y, 2, dir),
                     heading);
    }
    s.my(var::count) += 1;
    s.my(var::dir) += kHeptagonStep;
    CountAndRearm(s, 60, 7);
}

// ---- crossing fairies ----

void tsl_Object_fairy_st3_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyCreate(s);
    s.set_alarm(0, Val(5) + s.call(fn_floor, s.call(fn_random, 60)));
}

void tsl_Object_fairy_st3_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyStep(s);
}

// A fan at the player that starts at rest and speeds up.
void tsl_Object_fairy_st3_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, Val(1.8) + Rank(s) / 16, 90);
    s.script(tsl_Script_shot_n_way, obj::tama_u_ao, s.x(), s.y(), s.script(tsl_Script_get_g_rank, 4, 6, 6, 6, 8, 8, 8, 10),
             s.script(tsl_Script_get_g_rank, 8, 10, 12, 15, 18, 20, 22, 25), 12, Aim(s), 0, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, Val(20) + s.script(tsl_Script_get_g_rank, 200, 190, 180, 170, 150, 130, 120, 100));
}

void tsl_Object_fairy_st3_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyCreate(s);
    s.set_alarm(0, Val(20) + s.call(fn_floor, s.call(fn_random, 80)));
}

void tsl_Object_fairy_st3_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyStep(s);
}

// A line of single rice bullets at the player, each faster than the last.
void tsl_Object_fairy_st3_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_shot_n_way_multi, obj::tama_kome_gray, s.x(), s.y(), 1,
             Val(4) + s.call(fn_floor, Rank(s) / 3), 180, 0, Aim(s), 1.3, Val(1.7) + Rank(s) / 16, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, Val(140) - Rank(s) * 2);
}

void tsl_Object_fairy_st3_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyCreate(s);
    if (Val(s.x()) < Val(240)) s.my(var::orig_sprite) = spr::s_fairy_blue;
    s.set_alarm(0, Val(20) + s.call(fn_floor, s.call(fn_random, 80)));
}

void tsl_Object_fairy_st3_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingFairyStep(s);
}

// A downward fan that starts at rest: blue from a fairy moving right,
// orange from one moving left.
void tsl_Object_fairy_st3_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const int32_t bullet = Val(s.hspeed()) > Val(0) ? obj::tama_km_ao : obj::tama_km_dai;
    s.script(tsl_Script_bullet_set_add_speed, s.script(tsl_Script_get_g_rank, 2, 2.2, 2.2, 2.3, 2.4, 2.6, 2.8, 3.2), 90);
    s.script(tsl_Script_shot_n_way, bullet, s.x(), s.y(), s.script(tsl_Script_get_g_rank, 4, 6, 8, 12),
             s.script(tsl_Script_get_g_rank, 90, 100, 110, 120), 12, 270, 0, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, Val(130) - Rank(s));
}

void tsl_Object_fairy_de_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingSpawner(s);
}

void tsl_Object_fairy_de_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingPair(s, obj::fairy_st3_b, obj::fairy_st3_c, 12);
}

void tsl_Object_fairy_de_st3_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingSpawner(s);
}

void tsl_Object_fairy_de_st3_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CrossingPair(s, obj::fairy_st3_d, obj::fairy_st3_d, 16);
}

// ---- the big kabo ----

void tsl_Object_kabobig_st3_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    KaboCreate(s, 500, 24, 2, 111, 1);
    s.my(var::shot_count) = Val(2) + s.script(tsl_Script_get_d_rank, 0, 2, 4, 6);
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 160;
    s.set_alarm(0, 50);
}

// Drops in, brakes, and stays.
void tsl_Object_kabobig_st3_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Brake(s);
    s.my(var::count) += 1;
}

// A burst of scattered aimed volleys; the last of each burst also lets out
// a two-armed spiral whose arms appear one step after another.
void tsl_Object_kabobig_st3_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ScatterVolley(s, {obj::tama_m_dai, s.script(tsl_Script_get_d_rank, 1, 1, 1, 1),
                      s.script(tsl_Script_get_d_rank, 120, 120, 160, 180), 7});
    if (Val(s.my(var::shot_count)) > Val(0)) {
        s.set_alarm(0, 8);
        return;
    }
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val base = s.call(fn_random, 360);
    const int32_t arms = (Val(32) + s.script(tsl_Script_get_g_rank, 2, 4, 8, 12, 16, 24, 32, 48)).i32();
    for (int32_t i = 0; i < arms; ++i) {
        s.script(tsl_Script_bullet_set_hiding, 8 + i, snd::se_shot_m, 1);
        s.script(tsl_Script_bullet_set_add_speed, Val(2) + Rank(s) / 16, 90);
        const Val count = s.script(tsl_Script_get_d_rank, 1, 1, 2, 3);
        const Val width = s.script(tsl_Script_get_d_rank, 2, 2, 2, 3);
        const Val speed = s.script(tsl_Script_get_g_rank, 0.5, 0.5, 0.5, 0.5, 0.75, 0.75, 1, 1);
        const Val arm = base + Val(i) * 145.714285714286;
        s.script(tsl_Script_shot_n_way, obj::tama_u_mura, s.x(), s.y(), count, width, 32, arm, speed, 10, 0.5);
        s.script(tsl_Script_shot_n_way, obj::tama_u_mura, s.x(), s.y(), count, width, 32, arm + 180, speed, 10, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_count) = Val(2) + s.script(tsl_Script_get_d_rank, 0, 1, 3, 5);
    s.set_alarm(0, 120);
}

// Besides its items, an extra life.
void tsl_Object_kabobig_st3_a_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (s.my(var::item_make_flag) > Val(0.5)) s.call(fn_instance_create, s.x(), s.y(), obj::item_extend);
}
