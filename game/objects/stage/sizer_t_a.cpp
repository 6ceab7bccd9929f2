// The tutorial's sizer: it brakes to a stop and fires only what the
// tutorial arms, one pattern in each of its six alarms.
#include "game/objects/enemies_st1_4/stage_enemy.h"

using namespace coderefs;

namespace {

struct Pattern {
    int32_t bullet;
    int count;
    double spread, speed;
    int volleys;
    bool hidden;  // volley i shows 5 i steps late
    int rearm;    // steps until it fires again; 0 once
};
// Pattern 4's fan at rank 7 and above.
constexpr int kWideCount = 8;
constexpr double kWideSpread = 70;

void Fire(Script& s, int alarm, const Pattern& p)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    // Shot modifiers are set ahead of the shots they shape and reset after the last volley, so
    // that they do not carry over into another pattern.
    s.script(tsl_Script_bullet_set_add_speed, -4, 50);
    Val count = p.count, spread = p.spread;
    // Alarm 4 alone depends on rank: below 7 it fires the table's 4 bullets over 30, from 7 up it
    // fires 8 over 70.
    if (alarm == 4 && Val(s.global(gvar::rank)) >= Val(7)) count = kWideCount, spread = kWideSpread;
    for (int i = 0; i < p.volleys; ++i) {
        // The loop makes every volley in the same step, and only this delay spreads them out:
        // pattern 1's 20 volleys get 0, 5, 10 and so on up to 95 steps.
        if (p.hidden) s.script(tsl_Script_bullet_set_hiding, 5 * i, snd::se_shot_m, 1);
        s.script(tsl_Script_shot_n_way, p.bullet, s.x(), s.y(), count, spread, 25, s.script(tsl_Script_target_player),
                 p.speed, 10, 0.5);
    }
    s.script(tsl_Script_bullet_reset);
    // A pattern with a rearm value restarts its own alarm, so once armed pattern 0 repeats every
    // 22 steps and pattern 4 every 8, until the alarm is changed elsewhere.
    if (p.rearm > 0) s.set_alarm(alarm, p.rearm);
}

// The index is the alarm number, so moving a row changes which alarm fires it.
const Pattern kPatterns[] = {
    {obj::tama_m_ao, 3, 90, 5.5, 1, false, 22},       {obj::tama_tusk_s_ao, 1, 90, 6.2, 20, true, 0},
    {obj::tama_tusk_s_ao, 5, 60, 6.2, 16, true, 0},   {obj::tama_ml_ao, 17, 160, 5.5, 1, false, 0},
    {obj::tama_kome_ao, 4, 30, 9, 1, false, 8},       {obj::tama_l_ao, 7, 110, 5.5, 1, false, 0},
};

}  // namespace

void tsl_Object_sizer_t_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The inherited event runs first, so the values set below are the ones that stand.
    s.event_inherited();
    s.my(var::count) = 0;
    s.my(var::move_frame) = 180;
    s.my(var::minus_speed) = 0;
    stage_enemy::SetNumbers(s, {40, 8, 2});
}

void tsl_Object_sizer_t_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    stage_enemy::Brake(s);
    s.my(var::count) += 1;
}

#define SIZER_T_A_PATTERN(n)                                                 \
    void tsl_Object_sizer_t_a_Alarm_##n(CInstance* self_, CInstance* other_) \
    {                                                                        \
        Script s(self_, other_, __func__);                                   \
        Fire(s, n, kPatterns[n]);                                            \
    }

SIZER_T_A_PATTERN(0)
SIZER_T_A_PATTERN(1)
SIZER_T_A_PATTERN(2)
SIZER_T_A_PATTERN(3)
SIZER_T_A_PATTERN(4)
SIZER_T_A_PATTERN(5)
