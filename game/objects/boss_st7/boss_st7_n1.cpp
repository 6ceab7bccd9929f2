// The extra stage's boss's first attack: twin rings of purple tusks that turn
// against each other, crossing in two spirals, with the frame's hop and
// aimed purple stars.
#include "game/objects/boss_st7/boss_st7.h"

using namespace coderefs;

namespace {
// After the charge three loops run side by side, each arming its own alarm again: twin rings on
// alarm 1, hops on alarm 0 and aimed rings on alarm 3. The twin rings take kind, speeds and
// layering from an St7TwinRings, so the second attack uses the same function with its own values.
constexpr St7Normal kPhase = {.next_boss = obj::boss_st7_sp1a, .ring_kind = obj::tama_star_s_mura, .ring_base = 8,
                              .charge_at = 1, .first_hop = 150, .ring_own_alarm = true, .sets_sense = false,
                              .hop_steps = 90};
constexpr St7TwinRings kRings = {obj::tama_tusk_mura, {2.5, 2.7, 2.9, 3.0}, false};

// Five bullets stand 72 degrees apart and 288 is four times 72, so at dir 0 both rings coincide.
// At 4 degrees a volley each way they meet again after nine volleys, when dir is 36.
constexpr double kReference = 288, kTurn = 4, kRingOut = 20;
constexpr double kSlowing = -2, kSlowingSteps = 60, kLead = 2, kChangeSteps = 10, kChangeRate = 0.5;
}  // namespace

void BossSt7_TwinRings(Script& s, const St7TwinRings& rings)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.script(tsl_Script_bullet_set_add_speed, kSlowing, kSlowingSteps);
    const Val speed = s.script(tsl_Script_get_d_rank, rings.speed[0], rings.speed[1], rings.speed[2], rings.speed[3]);
    // Copied before the loop, so both rings turn by the same angle to opposite sides.
    const Val dir = s.my(var::dir);
    for (const Val& aim : {Val(kReference) + dir, Val(kReference) - dir}) {
        const Val count = s.script(tsl_Script_get_d_rank, 5, 5, 5, 5);
        if (rings.layered)
            s.script(tsl_Script_shot_zen_multi, rings.kind, s.x(), s.y(), count, 2, kRingOut, aim,
                     speed / Val(2) + Val(kLead), speed + Val(kLead), 1, kChangeSteps, kChangeRate);
        else
            s.script(tsl_Script_shot_zen, rings.kind, s.x(), s.y(), count, kRingOut, aim, speed + Val(kLead), 1,
                     kChangeSteps, kChangeRate);
    }
    s.my(var::dir) += kTurn;
    s.script(tsl_Script_bullet_reset);
    // The volley keeps itself going; a shorter wait also speeds up the turning, which advances per
    // volley and not per step.
    s.set_alarm(1, s.script(tsl_Script_get_g_rank, 12, 10, 9, 8));
}

void tsl_Object_boss_st7_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt7Normal_Create(s, kPhase);
}

void tsl_Object_boss_st7_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_HopAgain(s, kPhase);
}

void tsl_Object_boss_st7_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7_TwinRings(s, kRings);
}

void tsl_Object_boss_st7_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_Charge(s, kPhase);
}

void tsl_Object_boss_st7_n1_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt7Normal_RingAgain(s, kPhase);
}

void tsl_Object_boss_st7_n1_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
