// The enemies of the first stage and the spawners that bring them in waves:
// sizers, stopping, turning and swarming fairies, red sizers, the bugs that
// crawl on the floor and the turtles.
#include "game/objects/enemies_st1_4/stage_enemy.h"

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
using stage_enemy::SpeedUp;

namespace {

// Down and away from the side it came in on, a little at random.
void LeaveDownward(Script& s)
{
    // The side is read from `xstart`, so sideways movement since creation does not change it. With
    // 0 pointing right and angles running counter-clockwise, a start left of 240 leaves at 315 to
    // 345, down and right; a start at 240 or beyond leaves at 195 to 225, down and left.
    if (Val(s.xstart()) < Val(240))
        s.set_direction(Val(330) + s.call(fn_random, 30) - 15);
    else
        s.set_direction(Val(210) + s.call(fn_random, 30) - 15);
}

// Brakes in, aims once at `move_frame` and drifts off at 2.
void SizerStep(Script& s)
{
    // `count` goes up last, so the whole step works with one value of it. The test for equality
    // holds on a single step: the sizer leaves toward where the player was at that moment and does
    // not follow.
    Brake(s);
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame))) s.set_direction(Aim(s));
    SpeedUp(s, 2);
    s.my(var::count) += 1;
}

// `shot_count` means different things to the two sizers that pass it. `sizer_st1_a` compares it
// with `count`, so it is the step after which no further volley is armed; `sizer_st1_b` counts it
// down, so it is a number of volleys. Only the first volley is armed here, and each alarm decides
// whether to arm the next.
void SizerCreate(Script& s, const Val& shot_count, double hp, double item_num, int first_volley)
{
    s.event_inherited();
    s.my(var::count) = 0;
    s.my(var::shot_count) = shot_count;
    s.my(var::move_frame) = 180;
    s.my(var::minus_speed) = 0;
    SetNumbers(s, {hp, item_num, 2});
    s.set_alarm(0, first_volley);
}

struct FairyNumbers {
    stage_enemy::Numbers numbers;
    int32_t wing, break_effect;
};
void FairyCreate(Script& s, const FairyNumbers& f)
{
    // The inherited Create has to run first, so that the values given here win over any it sets
    // for the same fields.
    s.event_inherited();
    SetNumbers(s, f.numbers);
    s.my(var::wing_sprite) = f.wing;
    s.my(var::break_ef_obj) = f.break_effect;
}

}  // namespace

// ---- sizers ----

void tsl_Object_sizer_st1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Sixteen values, one for each rank. The extra is in steps, not shots: rank 1 stops arming
    // volleys at step 76, just after the first one, while rank 16 goes on to step 135, about 60 /
    // 3 = 20 volleys more.
    const Val extra = s.script(tsl_Script_get_g_rank, 1, 1, 1, 1, 2, 2, 4, 8, 12, 12, 12, 16, 20, 30, 40, 60);
    SizerCreate(s, Val(75) + extra, 16, 1, 75);
}

void tsl_Object_sizer_st1_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SizerStep(s);
}

// A narrow aimed fan that starts fast and slows.
void tsl_Object_sizer_st1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_s);
    // The bullets lose 5 of their speed over 30 frames, and the closing + 5 in the speed below
    // makes up for it: at rank 5 they start at 7.1 and settle at 2.1. Change the two together. The
    // setting stays in force for later shots until `bullet_reset`, so the reset has to follow the
    // volley.
    s.script(tsl_Script_bullet_set_add_speed, -5, 30);
    s.script(tsl_Script_shot_n_way, obj::tama_m_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 2, 2, 3, 3),
             s.script(tsl_Script_get_d_rank, 2.5, 2.5, 5, 5), 0, Aim(s), Val(1.1) + Rank(s) / 5 + 5);
    s.script(tsl_Script_bullet_reset);
    // Tested after the shot, so even the lowest rank gets one volley out.
    if (Val(s.my(var::count)) < Val(s.my(var::shot_count))) s.set_alarm(0, 3);
}

void tsl_Object_de_st1_sizer_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 270);
}

// Five sizers from the points of a star, deeper the nearer its top.
void tsl_Object_de_st1_sizer_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    // The offset is sideways only; the star's height comes from the speed, as a faster sizer gets
    // further before it has braked. At `dir` 270 the speed is 7 + 3 = 10 with no offset, at 54 it
    // is 7 - 2.43 = 4.57 with an offset of 47 to the right.
    LaunchBeside(s, obj::sizer_st1_a, s.call(fn_lengthdir_x, 80, dir), 0, s.call(fn_lengthdir_y, 3, dir) + 7, 270);
    s.my(var::count) += 1;
    // Five turns of 144 make 720, two full circles, so the five points are all different and
    // neighbours in time are not neighbours on the star. The sign only mirrors the order: from 270
    // the next point is 54 on the right or 126 on the left. `dir` may leave 0 to 360, which
    // lengthdir accepts.
    if (Val(s.xstart()) > Val(0))
        s.my(var::dir) += 144;
    else
        s.my(var::dir) -= 144;
    CountAndRearm(s, 20, 5);
}

// ---- stopping fairies ----

void tsl_Object_fairy_st1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FairyCreate(s, {{95, 8, 8}, spr::s_fairy_wing_l_normal, obj::enemy_break_fairy});
    s.set_alarm(0, 90);
    // The total of volleys over both alarms, not for each.
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 2, 4, 6, 8);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 400;
}

// Climbs straight back out once it has fired.
void tsl_Object_fairy_st1_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Brake(s);
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame))) s.set_direction(90);
    SpeedUp(s, 2);
    s.my(var::count) += 1;
}

namespace {
// One or, above rank 10, two rings of large bullets, the second faster and
// turned half a gap.
void FairyRings(Script& s, int aim, int next_alarm, int next_steps)
{
    // Taken off before the test at the end, so `num` is by then what is left and a start of 2
    // gives exactly two volleys.
    s.my(var::num) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val count = Val(11) + s.script(tsl_Script_get_g_rank, 0, 3, 5, 5, 7, 9, 13, 19);
    const Val speed = Val(2) + s.script(tsl_Script_get_d_rank, 0, 0.5, 1, 2.2);
    // The angle is fixed at 270, so `aim` points nothing at the player. It is the switch that
    // shifts a ring by half a gap: the two alarms pass 0 and 1, and the second ring takes 1 -
    // `aim` so that its bullets fill the first one's gaps.
    s.script(tsl_Script_shot_zen, obj::tama_l_ao, s.x(), s.y(), count, 20, 270, speed, aim, 14, 0.5);
    if (Rank(s) > Val(10))
        s.script(tsl_Script_shot_zen, obj::tama_l_ao, s.x(), s.y(), count, 20, 270, speed + 0.5, 1 - aim, 14, 0.5);
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(next_alarm, next_steps);
}
}  // namespace

// Alarms 0 and 1 arm each other, 25 steps one way and 50 the other, so volleys come in pairs. With
// `num` at 8 they fall near steps 90, 115, 165, 190, 240, 265, 315 and 340, all before the fairy
// leaves at 400. A longer interval or more volleys must still fit in that window.
void tsl_Object_fairy_st1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FairyRings(s, 0, 1, 25);
}

void tsl_Object_fairy_st1_a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FairyRings(s, 1, 0, 50);
}

void tsl_Object_fairy_st1_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FairyCreate(s, {{10, 1, 0}, spr::s_fairy_wing_normal, obj::enemy_break_fairy_s});
    // Volleys follow 60 steps apart, so the four of rank 16 come near steps 40, 100, 160 and 220.
    // With `move_frame` at 100 the last two are fired on the way out.
    s.set_alarm(0, 40);
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 1, 1, 2, 4);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
}

void tsl_Object_fairy_st1_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Brake(s);
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame))) LeaveDownward(s);
    SpeedUp(s, 2);
    s.my(var::count) += 1;
}

// A wide aimed fan that starts fast and slows.
void tsl_Object_fairy_st1_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::num) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -5, 30);
    // From 4 bullets at the low ranks to 14 at rank 16, with the fan's angle growing from 184 to
    // 244. The + 5 is lost again to the speed change set above, so the bullets settle between 0.53
    // and 1.
    s.script(tsl_Script_shot_n_way, obj::tama_m_ao, s.x(), s.y(), Val(4) + s.script(tsl_Script_get_d_rank, 0, 2, 6, 10),
             Val(180) + Rank(s) * 4, 8, Aim(s), Val(0.5) + Rank(s) / 32 + 5);
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 60);
}

void tsl_Object_de_st1_fairy_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 90);
}

// Five fairies from the points of a star, all heading for the middle.
void tsl_Object_de_st1_fairy_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    // 240 is down and left, 300 down and right. The test uses the spawner's own position, not the
    // offset launch point, so fairies of one wave share a heading even where the star reaches
    // across the centre line.
    const Val heading = Val(s.x()) > Val(240) ? Val(240) : Val(300);
    // As with the sizers, the speed stands in for the star's height: 8 - 2 = 6 at `dir` 90, and 8
    // + 1.62 = 9.62 at 234.
    LaunchBeside(s, obj::fairy_st1_b, s.call(fn_lengthdir_x, 80, dir), 0, Val(8) + s.call(fn_lengthdir_y, 2, dir),
                 heading);
    s.my(var::count) += 1;
    s.my(var::dir) += 144;
    CountAndRearm(s, 20, 5);
}

// ---- turning fairies ----

namespace {
void TurningFairyCreate(Script& s, const stage_enemy::Numbers& numbers)
{
    FairyCreate(s, {numbers, spr::s_fairy_wing_normal, obj::enemy_break_fairy});
    s.set_alarm(0, 40);
}
void TurningFairyCounters(Script& s)
{
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 1, 2, 3, 4);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
    // At 1.5 degrees a step the half circle takes 180 / 1.5 = 120 steps. `added_dir` sums up how
    // far it has turned and must start at 0.
    s.my(var::add_dir) = 1.5;
    s.my(var::added_dir) = 0;
}

// Half a circle toward the middle, decided by where it is when it starts.
void TurningFairyStep(Script& s)
{
    Brake(s);
    // The sign is settled on the one step before turning begins, which is why the block below asks
    // for a `count` above `move_frame` and not equal to it. A fairy heading down at 270 turns
    // through 0 when on the left and through 180 when on the right; both end at 90, going back up.
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame)) && Val(s.x()) > Val(240))
        s.my(var::add_dir) = -Val(s.my(var::add_dir));
    if (Val(s.my(var::count)) > Val(s.my(var::move_frame))) {
        // The last addition can carry the speed past 3 by less than 0.03.
        if (Val(s.speed()) < Val(3)) s.set_speed(Val(s.speed()) + 0.03);
        if (Val(s.my(var::added_dir)) < Val(180)) s.set_direction(Val(s.direction()) + s.my(var::add_dir));
        // Summed as an absolute value because `add_dir` is negative for fairies on the right; with
        // the sign kept, the sum would fall, stay under 180 and leave them circling. It goes on
        // growing after the turn, which changes nothing.
        s.my(var::added_dir) += s.call(fn_abs, s.my(var::add_dir));
    }
    s.my(var::count) += 1;
}

// A narrow fan of needles at the player.
void NeedleFan(Script& s)
{
    s.my(var::num) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -4, 50);
    // Here the speed change takes back only 4 of the 5 added, so the needles settle at 1.8 + rank
    // / 64, between about 1.82 and 2.05.
    s.script(tsl_Script_shot_n_way, obj::tama_needle_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 3, 5, 7, 9),
             s.script(tsl_Script_get_d_rank, 4, 6, 10, 18), 0, Aim(s), Val(0.8) + Rank(s) / 64 + 5);
    s.script(tsl_Script_bullet_reset);
    // The gap shrinks from 98 steps at rank 1 to 68 at rank 16. The floor keeps the alarm a whole
    // number should the rank have a fraction.
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, s.call(fn_floor, Val(100) - Rank(s) * 2));
}

// Seven fairies from the corners of a heptagon, taken two apart.
void HeptagonFairy(Script& s, double radius, double speed)
{
    // `radius` spreads the wave sideways and `speed` sets how deep it comes in, give or take 1.5
    // by the corner. With 180 and 6.5, a `dir` of 90 gives no offset and a speed of 5; with 220
    // and 7.5, a `dir` of 300 gives an offset of 110 and a speed of 8.8.
    const Val dir = s.my(var::dir);
    LaunchBeside(s, obj::fairy_st1_c, s.call(fn_lengthdir_x, radius, dir), 0,
                 Val(speed) + s.call(fn_lengthdir_y, 1.5, dir), 270);
    s.my(var::count) += 1;
    s.my(var::dir) += kHeptagonStep;
    CountAndRearm(s, 60, 7);
}
}  // namespace

void tsl_Object_fairy_st1_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TurningFairyCreate(s, {24, 1, 3});
    // Ten steps after `move_frame`, so the emitter starts when the fairy is already turning.
    s.set_alarm(1, 110);
    TurningFairyCounters(s);
}

void tsl_Object_fairy_st1_c_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TurningFairyStep(s);
}

void tsl_Object_fairy_st1_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NeedleFan(s);
}

// Leaves a burst emitter riding on it.
void tsl_Object_fairy_st1_c_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Set before the create call, because the new instance's Create runs inside that call and the
    // owner is taken from this global at creation.
    s.global(gvar::parent) = s.id();
    s.call(fn_instance_create, s.x(), s.y(), obj::fairy_st1_c_shot);
}

void tsl_Object_fairy_st1_d_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The same flight and needles as `fairy_st1_c`, but alarm 1 is left unarmed, so no emitter is
    // made.
    TurningFairyCreate(s, {20, 1, 1});
    TurningFairyCounters(s);
}

void tsl_Object_fairy_st1_d_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    TurningFairyStep(s);
}

void tsl_Object_fairy_st1_d_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    NeedleFan(s);
}

void tsl_Object_fairy_st1_c_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Eight values over sixteen ranks, two ranks to each: a single bullet up to rank 4, six at
    // ranks 15 and 16.
    s.my(var::count) = s.script(tsl_Script_get_g_rank, 1, 1, 2, 3, 3, 4, 5, 6);
    s.set_alarm(0, 1);
}

// A quick string of single aimed bullets.
void tsl_Object_fairy_st1_c_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    s.script(tsl_Script_play_se, snd::se_shot_f);
    const int32_t bullet = s.call(fn_instance_create, s.x(), s.y(), obj::tama_m_ao).i32();
    // Inside the loop `s` acts for the bullet, so direction and speed are the bullet's. Aim is
    // worked out anew for each one, so the string bends after a moving player.
    for ([[maybe_unused]] CInstance* it : s.with(bullet)) {
        s.set_direction(Aim(s));
        s.set_speed(Val(1.8) + Rank(s) / 8);
        s.script(tsl_Script_bullet_setting, 8, 0.5);
    }
    // The emitter lives only as long as its string: six bullets 4 steps apart take 20 steps, then
    // it removes itself.
    if (Val(s.my(var::count)) > Val(0))
        s.set_alarm(0, 4);
    else
        s.call(fn_instance_destroy);
}

void tsl_Object_de_st1_fairy_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 90);
}

void tsl_Object_de_st1_fairy_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HeptagonFairy(s, 180, 6.5);
}

void tsl_Object_de_st1_fairy_c_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 300);
}

void tsl_Object_de_st1_fairy_c_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    HeptagonFairy(s, 220, 7.5);
}

// ---- red sizers ----

void tsl_Object_sizer_st1_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Two to four volleys, 50 steps apart from step 60 on. The fourth, at rank 16, comes near step
    // 210, after the sizer has begun to leave at 180.
    SizerCreate(s, Val(1) + s.script(tsl_Script_get_d_rank, 1, 1, 2, 3), 36, 2, 60);
}

void tsl_Object_sizer_st1_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    SizerStep(s);
}

// A ring of large slowing bullets with the player in a gap.
void tsl_Object_sizer_st1_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, -4, 50);
    // The + 4 is used up by the speed change of -4 over 50 frames, so the ring settles at 1.2 to
    // 2.2.
    s.script(tsl_Script_shot_zen, obj::tama_ml_ao, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 6, 8, 12, 16, 20, 24, 32, 40), 10, Aim(s),
             Val(1.2) + s.script(tsl_Script_get_d_rank, 0, 0.3, 0.6, 1) + 4, 0, 10, 0.5);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_count) -= 1;
    if (Val(s.my(var::shot_count)) > Val(0)) s.set_alarm(0, 50);
}

void tsl_Object_de_st1_sizer_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, Val(s.x()) > Val(240) ? 225 : 315);
}

// Three sizers thrown in turn while no boss is on stage.
void tsl_Object_de_st1_sizer_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val dir = s.my(var::dir);
    // Only the launch depends on the boss. `count` and `dir` move on below either way, so a
    // skipped sizer is not made up for later and the wave still ends on time.
    if (NoBoss(s))
        LaunchBeside(s, obj::sizer_st1_b, s.call(fn_lengthdir_x, 80, dir), 0, s.call(fn_lengthdir_y, 3, dir) + 6,
                     270);
    s.my(var::count) += 1;
    if (Val(s.xstart()) > Val(0))
        s.my(var::dir) += 120;
    else
        s.my(var::dir) -= 120;
    CountAndRearm(s, 30, 3);
}

// ---- blue fairy swarm ----

void tsl_Object_fairy_st1_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FairyCreate(s, {{10, 1, 0}, spr::s_fairy_wing_normal, obj::enemy_break_fairy_s});
    // A random first shot keeps the swarm from firing all at once: between 30 and 127 steps at
    // rank 1, 30 and 97 at rank 16.
    s.set_alarm(0, s.call(fn_floor, Val(30) + s.call(fn_random, Val(100) - Rank(s) * 2)));
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 1, 1, 2, 2);
    s.my(var::count) = 0;
    s.my(var::minus_speed) = 0;
    s.my(var::move_frame) = 100;
}

void tsl_Object_fairy_st1_e_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Brake(s);
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame))) LeaveDownward(s);
    SpeedUp(s, 2);
    s.my(var::count) += 1;
}

// Silent at the lowest ranks; above them a short aimed burst.
void tsl_Object_fairy_st1_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    s.my(var::num) -= 1;
    // `num` has already gone down, so at ranks 1 to 4 the alarm runs out in silence just as it
    // would when firing. At rank 5, the first that shoots, the fan is a single bullet.
    if (Rank(s) > Val(4)) {
        s.script(tsl_Script_play_se, snd::se_shot_m);
        s.script(tsl_Script_bullet_set_add_speed, -5, 30);
        s.script(tsl_Script_shot_n_way, obj::tama_m_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 3, 5),
                 s.script(tsl_Script_get_d_rank, 1, 1, 4, 7), 8, Aim(s), Val(1.2) + Rank(s) / 32 + 5);
        s.script(tsl_Script_bullet_reset);
    }
    s.call(fn_action_set_relative, 0);
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, 20);
}

void tsl_Object_de_fairy_st1_e_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spawner(s, 90);
}

// Seven fairies around the spawner, quickly, while no boss is on stage.
void tsl_Object_de_fairy_st1_e_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::HeptagonSlant(s, obj::fairy_st1_e);
}

// ---- bugs ----

namespace {
void BugSpawnerCreate(Script& s)
{
    s.event_inherited();
    s.my(var::floor_flag) = 1;
    s.my(var::flag) = 0;
    s.my(var::count) = 0;
}

// Starts once the floor has carried it onto the screen.
void BugSpawnerStep(Script& s)
{
    // `flag` lets this happen once. Without it each later step would put alarm 0 back to 1 and
    // undo the 20 steps between bugs.
    if (Val(s.y()) > Val(32) && Val(s.my(var::flag)) == Val(0)) {
        s.set_alarm(0, 1);
        s.my(var::flag) = 1;
    }
}

// A column staggered over 120 pixels, crawling away from the spawner's
// edge, while no boss is on stage.
void BugSpawnerAlarm(Script& s, int last)
{
    // The offsets run 0, 48, 96, 24, 72 and then repeat, since 5 * 48 is a multiple of 120. Bugs
    // launched one after the other are thus at least 48 pixels apart in height. `count` has to be
    // read here before it goes up.
    if (NoBoss(s))
        LaunchBeside(s, obj::bug_st1_a, 0, (Val(s.my(var::count)) * 48) % Val(120), 1.5,
                     Val(s.x()) > Val(240) ? 180 : 0);
    s.my(var::count) += 1;
    CountAndRearm(s, 20, last);
}
}  // namespace

void tsl_Object_de_st1_bug_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerCreate(s);
}

void tsl_Object_de_st1_bug_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerStep(s);
}

void tsl_Object_de_st1_bug_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerAlarm(s, 13);
}

void tsl_Object_de_st1_bug_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerCreate(s);
}

void tsl_Object_de_st1_bug_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerStep(s);
}

void tsl_Object_de_st1_bug_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BugSpawnerAlarm(s, 9);
}

void tsl_Object_bug_st1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hp) = 12;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = 2;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = 30;
    // A whole number from 1 to 8, so the bugs of a column do not shoot in step.
    s.set_alarm(0, s.call(fn_floor, Val(1) + s.call(fn_random, 8)));
}

// In place of the kind's lasers: a shot emitter riding on the bug.
void tsl_Object_bug_st1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::parent) = s.id();
    s.call(fn_instance_create, s.x(), s.y(), obj::bug_st1_a_shot);
    // The alarm arms itself for as long as the bug lives. Even the shortest gap, 20 steps,
    // outlasts an emitter, whose two bullets at most are 4 steps apart.
    s.set_alarm(0, s.script(tsl_Script_get_g_rank, 200, 180, 160, 120, 80, 50, 32, 20));
}

void tsl_Object_bug_st1_a_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // One bullet up to rank 8, two from rank 9.
    s.my(var::count) = Val(1) + s.script(tsl_Script_get_g_rank, 0, 0, 1, 1);
    s.set_alarm(0, 1);
}

// A slowing bullet aimed at the player, give or take a few degrees.
void tsl_Object_bug_st1_a_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) -= 1;
    s.script(tsl_Script_bullet_set_add_speed, -5, 30);
    const int32_t bullet = s.call(fn_instance_create, s.x(), s.y(), obj::tama_sizimi_mura).i32();
    for ([[maybe_unused]] CInstance* it : s.with(bullet)) {
        // The random width is twice what is taken off, which centres the spread on the player: at
        // rank 16 it is 0 to 16 less 8, so up to 8 degrees either way; at rank 4, up to 5.
        s.set_direction(Aim(s) + s.call(fn_random, Val(8) + Rank(s) / 2) - (Val(4) + Rank(s) / 4));
        s.set_speed(Val(1.5) + Rank(s) / 8 + 5);
        s.script(tsl_Script_bullet_setting, 8, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    if (Val(s.my(var::count)) > Val(0))
        s.set_alarm(0, 4);
    else
        s.call(fn_instance_destroy);
}

// ---- turtles ----

void tsl_Object_turtle_st1_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::count) = 0;
    s.my(var::shot_count) = 0;
    s.my(var::add_dir) = 3;
    // Sent down at 270, a turtle on the left has to turn counter-clockwise to face the middle, one
    // on the right clockwise.
    if (Val(s.x()) > Val(240)) s.my(var::add_dir) = -Val(s.my(var::add_dir));
    SetNumbers(s, {10, 1, 0});
    s.set_alarm(0, 5);
}

// Single aimed bullets, more and quicker with the rank.
void tsl_Object_turtle_st1_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LaunchBeside(s, obj::tama_m_ao, 0, 0, Val(1) + Rank(s) / 4, Aim(s));
    const Val limit = s.script(tsl_Script_get_g_rank, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 5, 8, 16);
    // Tested with <= and before the count goes up, so a turtle fires `limit` + 2 bullets if it
    // lives: 3 at the low ranks, 18 at rank 16. The gap between them falls from 48 steps at rank 1
    // to 3 at rank 16.
    if (Val(s.my(var::shot_count)) <= limit) s.set_alarm(0, Val(3) + s.call(fn_round, (Val(16) - Rank(s)) * 3));
    s.my(var::shot_count) += 1;
}

// Turns toward the middle, runs on, then turns back downward.
void tsl_Object_turtle_st1_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val count = s.my(var::count);
    // Steps 46 to 75 are 30 turns of 3 degrees, 90 in all: from 270 to level. Steps 151 to 175
    // turn back by only 75, so a turtle from the left ends at 285 and one from the right at 255,
    // still leaning toward the middle. The sign must flip between the two windows.
    if (count > Val(45) && count <= Val(75)) s.set_direction(Val(s.direction()) + s.my(var::add_dir));
    if (count == Val(110)) s.my(var::add_dir) = -Val(s.my(var::add_dir));
    if (count > Val(150) && count <= Val(175)) s.set_direction(Val(s.direction()) + s.my(var::add_dir));
    s.my(var::count) += 1;
}

void tsl_Object_de_st1_turt_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::floor_flag) = 0;
    s.my(var::count) = 0;
    s.set_alarm(0, 1);
}

// Eight turtles in a column from the top edge.
void tsl_Object_de_st1_turt_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The heading of 270 matters, as the turtle's Step only adds to the direction it was given. At
    // 1.5 a step and 25 steps between launches, the column is spaced 37.5 pixels apart.
    s.call(fn_action_create_object_motion, obj::turtle_st1_a, s.x(), 0, 1.5, 270);
    s.my(var::count) += 1;
    CountAndRearm(s, 25, 8);
}
