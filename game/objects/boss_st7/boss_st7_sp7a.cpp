// The extra stage's boss's spell card 51: hovering about (240, 200) in short
// hops, after each charge it sends a ring of invisible options out from
// (240, 200), turned on by a third of its spacing each time. An option that
// reaches the top or a side wall leaves a white servant just inside it,
// facing the way the option would bounce, which streams bouncing petals
// that way and shrinks away after 150 steps. The volleys come faster as the
// spell goes on.
#include "game/objects/boss_st7/boss_st7_cards.h"

using namespace coderefs;

namespace {
constexpr int kFirstCharge = 90, kChargeToVolley = 20, kChargeToHop = 60, kVolleyEvery = 180;
constexpr double kMostShortenings = 10;
constexpr double kRingX = 240, kRingY = 200, kRingJitter = 5, kOptionSpeed = 5, kAppear = 10, kChangeRate = 0.5;
constexpr double kMid = 240, kInside = 16;

// Servants.
constexpr ServantValues kServant = {.hp = 120, .item_num = 4, .parent_rate = 0.2, .time_rate = 0,
                                    .item_margin_count = 30};
constexpr double kServantItemRate = 3;
constexpr int kFirstShot = 8, kShotEvery = 2, kLife = 150;
constexpr double kPairApart = 6, kPetalSlowing = -1, kPetalSlowingSteps = 30, kPetalAppear = 8, kPetalRate = 0.4;
}  // namespace

void tsl_Object_boss_st7_sp7a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Open(s, 51, 1404, 60, obj::boss_st7_n6);
    s.my(var::shot_hit_flag) = 1;
    s.my(var::flag) = 1;
    s.my(var::minus) = 0;
    s.my(var::dir) = 270;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st7_sp7a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Card_Charge(s, 1);
    s.set_alarm(0, kChargeToVolley);
    s.set_alarm(1, kChargeToHop);
}

// From the fixed point, wherever the boss is.
void tsl_Object_boss_st7_sp7a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    const Val n = s.script(tsl_Script_get_d_rank, 6, 7, 9, 11);
    s.script(tsl_Script_shot_zen, obj::op_boss_st7_sp7a, kRingX, kRingY, n, 0,
             s.my(var::dir) + s.script(tsl_Script_rand_pm, kRingJitter), kOptionSpeed, 1, kAppear, kChangeRate);
    s.my(var::dir) += Val(360) / n / Val(3);
    s.set_alarm(2, Val(kVolleyEvery) - Val(s.my(var::minus)) * s.script(tsl_Script_get_g_rank, 10, 10, 12, 15));
    if (Val(s.my(var::minus)) < Val(kMostShortenings)) s.my(var::minus) += 1;
}

void tsl_Object_boss_st7_sp7a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 200, 160, 48, 60, 24, 30, 16, 1, 90);
}

void tsl_Object_boss_st7_sp7a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// ---- the option ----

void tsl_Object_op_boss_st7_sp7a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

// The servant faces the mirror image of the flight in the wall crossed and
// stands 16 pixels along it from where the option went out; the bottom
// edge and the corners leave none.
void tsl_Object_op_boss_st7_sp7a_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set, s.my(var::parent));
    const St7Exit side = BossSt7Card_Exit(s);
    bool servant = false;
    if (side == St7Exit::TopOrBottom && Val(s.y()) < Val(kMid)) {
        s.set_vspeed(-s.vspeed());
        servant = true;
    } else if (side == St7Exit::Side) {
        s.set_hspeed(-s.hspeed());
        servant = true;
    }
    if (servant) {
        const Val heading = s.direction();
        const Val made = s.call(fn_instance_create, Val(s.x()) + s.call(fn_lengthdir_x, kInside, heading),
                                Val(s.y()) + s.call(fn_lengthdir_y, kInside, heading), obj::sv_st7_sp7a);
        for ([[maybe_unused]] CInstance* it : s.with(made.i32())) s.set_direction(heading);
    }
    s.call(fn_instance_destroy);
}

// ---- the servant ----

void tsl_Object_sv_st7_sp7a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Servant_Create(s, kServant);
    s.my(var::item_rate) = kServantItemRate;
    s.my(var::num) = s.script(tsl_Script_get_d_rank, 11, 17, 21, 27);
    s.set_alarm(0, kFirstShot);
    s.set_alarm(1, kLife);
}

// Pairs side by side and single petals by turns, the last a single one.
void tsl_Object_sv_st7_sp7a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val speed = Val(1) + s.script(tsl_Script_get_d_rank, 6, 6, 7, 8);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kPetalSlowing, kPetalSlowingSteps);
    const Val heading = s.direction();
    if (Val(s.my(var::num)) % Val(2) == Val(0)) {
        for (double side : {90.0, -90.0})
            s.script(tsl_Script_shot_zen, obj::tama_petal_st7_ref,
                     Val(s.x()) + s.call(fn_lengthdir_x, kPairApart, heading + Val(side)),
                     Val(s.y()) + s.call(fn_lengthdir_y, kPairApart, heading + Val(side)), 1, 0, heading, speed, 1,
                     kPetalAppear, kPetalRate);
    } else {
        s.script(tsl_Script_shot_zen, obj::tama_petal_st7_ref, s.x(), s.y(), 1, 0, heading, speed, 1, kPetalAppear,
                 kPetalRate);
    }
    s.script(tsl_Script_bullet_reset);
    s.my(var::num) -= 1;
    if (Val(s.my(var::num)) > Val(0)) s.set_alarm(0, kShotEvery);
}

void tsl_Object_sv_st7_sp7a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_servant_delete);
}
