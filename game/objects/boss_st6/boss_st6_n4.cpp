// The stage-6 boss's fourth attack: at the top centre it charges, sets four
// servants about itself that sweep fans of small red bullets, and then
// bursts rings of decelerating bullets from a point thrown to alternate
// sides of itself, ever more often.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 1500, .time = 50,
    .next_instance = obj::boss_st6_wait_s, .next_boss = kTargetNoone,
    .item_num = 24, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};
constexpr StartMove kGlide = {240, 100, 60};

constexpr double kFirstPeriod = 95, kPeriodFloor = 12;
constexpr int kChargeAt = 60, kChargeSteps = 60, kServantsAfter = 60, kFirstBurstAfter = 240;
constexpr double kChargeScale = 2;
// Never armed: the boss stays where its glide leaves it. The alarm 8 it
// sets has no event of its own.
constexpr int kHopEvery = 240, kIdleAlarm = 8, kIdleSteps = 20;

struct ServantPlace {
    double dx, dy, dir, flag;
};
constexpr ServantPlace kServants[] = {
    {-32, 0, 180, 1}, {32, 0, 0, -1}, {-64, -64, 225, -1}, {64, -64, 315, 1}};

constexpr double kSideReach = 100, kUpDown = 20, kBurstOut = 40;
constexpr double kBurstFast = 5, kSecondRingFaster = 0.15;
constexpr double kSlowBy = -5, kSlowSteps = 70;
constexpr double kBurstChangeSteps = 14, kChangeRate = 0.5;

}  // namespace

void tsl_Object_boss_st6_n4_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss = s.script(tsl_Script_choice_def, obj::boss_st6_sp4a, obj::boss_st6_sp4a, obj::boss_st6_sp4b,
                                obj::boss_st6_sp4b)
                           .i32();
    s.my(var::timer) = kFirstPeriod;
    s.my(var::flag) = 1;
    BossPhase_Start(s, values, &kGlide);
    s.set_alarm(kIdleAlarm, kIdleSteps);
    s.set_alarm(2, kChargeAt);
}

void tsl_Object_boss_st6_n4_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 40, 24, 20, 16, 1, 180);
    s.set_alarm(0, kHopEvery);
}

void tsl_Object_boss_st6_n4_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), kChargeScale);
    s.set_alarm(1, kServantsAfter);
    s.set_alarm(3, kFirstBurstAfter);
}

// Each servant gets its fans' centre and its sense of sweep as it is made.
void tsl_Object_boss_st6_n4_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    for (const ServantPlace& p : kServants) {
        const Val servant = s.script(tsl_Script_create, Val(s.x()) + p.dx, Val(s.y()) + p.dy, obj::sv_st6_n4);
        for ([[maybe_unused]] CInstance* it : s.with(servant.i32())) {
            s.my(var::dir) = p.dir;
            s.my(var::flag) = p.flag;
        }
    }
}

void tsl_Object_boss_st6_n4_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_bullet_set_add_speed, kSlowBy, kSlowSteps);
    const Val base = s.script(tsl_Script_get_d_rank, 0.4, 0.45, 0.5, 0.55);
    // The draws in this order: side, height, angle.
    const Val ox = Val(s.x()) + s.call(fn_random, kSideReach) * s.my(var::flag);
    const Val oy = Val(s.y()) + s.script(tsl_Script_rand_pm, kUpDown);
    const Val count = s.script(tsl_Script_get_d_rank, 22, 26, 32, 38);
    const Val rings = s.script(tsl_Script_get_d_rank, 1, 2, 2, 2);
    const Val angle = s.call(fn_random, 360);
    s.script(tsl_Script_shot_zen_multi, obj::tama_sizimi_blood, ox, oy, count, rings, kBurstOut, angle,
             base + kBurstFast, base + kBurstFast + kSecondRingFaster, 1, kBurstChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::timer) -= s.script(tsl_Script_get_d_rank, 5, 6, 7, 8);
    if (Val(s.my(var::timer)) < Val(kPeriodFloor)) s.my(var::timer) = kPeriodFloor;
    s.set_alarm(3, s.my(var::timer));
    s.my(var::flag) = -Val(s.my(var::flag));
}

void tsl_Object_boss_st6_n4_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
