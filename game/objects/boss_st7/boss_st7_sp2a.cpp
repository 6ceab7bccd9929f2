// The extra stage's boss's spell card 46, the rising sprinkler: from just
// below her, yellow grains burst out along the upward rays of a turning
// star, slow down and are pulled down again to fall in arcs on both sides.
// The star turns a little each volley and reverses every 16; from step 240
// she hops about the top of the field towards the player's side.
#include "game/objects/boss_st7/boss_st7_sp123.h"

using namespace coderefs;

namespace {
constexpr double kHp = 1124;
constexpr int kFirstHop = 240, kFirstVolley = 90, kCharge = 30;
constexpr double kHopY = 120, kHopDy = 32;

constexpr double kStart = 270, kSpeed = 3.5, kMargin = 128, kSlowSteps = 48, kBelow = 48, kOut = 100;
constexpr double kPull = 2.3, kPullSteps = 80, kAppear = 10, kAppearRate = 0.5;
constexpr double kUpFrom = 20, kUpTo = 160;
constexpr int kReverseEvery = 16;
}  // namespace

void tsl_Object_boss_st7_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Open(s, 46, kHp, obj::boss_st7_sp3a);
    s.my(var::flag) = 1;
    s.my(var::dir) = kStart;
    s.my(var::count) = 0;
    s.set_alarm(0, kFirstHop);
    s.set_alarm(1, kFirstVolley);
    s.set_alarm(2, kCharge);
}

void tsl_Object_boss_st7_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Hop(s, kHopY, kHopDy);
}

// The grains share one volley's settings, each drawing its own pull.
void tsl_Object_boss_st7_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_shara);
    const Val n = s.script(tsl_Script_get_g_rank, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 10, 11, 12, 13, 16);
    s.script(tsl_Script_bullet_set_outside_area, 0, kMargin);
    BossSt7Spell_Rays(s, n, kUpFrom, kUpTo, [&s](const Val& d) {
        s.script(tsl_Script_bullet_set_shine, 1);
        s.script(tsl_Script_bullet_set_add_speed, -kSpeed, kSlowSteps);
        s.script(tsl_Script_bullet_set_add_dir_speed2,
                 s.call(fn_random, s.script(tsl_Script_get_d_rank, 0.5, 0.7, 0.9, 1.5)) + Val(kPull), 270, kPullSteps,
                 kSlowSteps);
        s.script(tsl_Script_shot_n_way, obj::tama_kome_ki, s.x(), Val(s.y()) + Val(kBelow), 1, 180, kOut, d,
                 kSpeed + 1, kAppear, kAppearRate);
    });
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += Val(s.my(var::flag)) * (Val(360) / n / Val(3) - Val(1));
    s.my(var::count) += 1;
    if (Val(s.my(var::count)) % Val(kReverseEvery) == Val(0)) s.my(var::flag) = -Val(s.my(var::flag));
    s.set_alarm(1, s.script(tsl_Script_get_d_rank, 5, 4, 3, 2));
}

void tsl_Object_boss_st7_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Spell_Charge(s);
}

void tsl_Object_boss_st7_sp2a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
