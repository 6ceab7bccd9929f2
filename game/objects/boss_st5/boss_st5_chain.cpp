// The stage-5 boss's body and chain: its pictures, the entrance the talk
// brings in, the long and the short interlude, and what its phases share.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// Idle, move and attack pictures with wine-red afterimages; a phase that
// takes over a running picture keeps its frame.
constexpr BossBody kBody = {spr::s_boss5_wait, spr::s_boss5_move, spr::s_boss5_attack, 128, 32, 48, 0, true};

constexpr double kChargeSteps = 60;
constexpr int kWanderEvery = 360;

}  // namespace

int32_t BossSt5_ByDifficulty(Script& s, int32_t a, int32_t b)
{
    return s.script(tsl_Script_choice_def, a, a, b, b).i32();
}

void BossSt5_Wander(Script& s)
{
    s.script(tsl_Script_move_set_rand, 240, 130, 160, 48, 80, 48, 40, 16, 1, 90);
    s.set_alarm(0, kWanderEvery);
}

void BossSt5_OpenAttack(Script& s, double hp, int32_t spell_a, int32_t spell_b)
{
    s.event_inherited();
    const int32_t next = BossSt5_ByDifficulty(s, spell_a, spell_b);
    BossPhase_Start(s, BossSt5_Row(-1, hp, 35, obj::boss_st5_wait_s, next, 1, 0));
}

void BossSt5_Charge(Script& s, double scale)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), scale);
}

void BossSt5_ChargeToAttack(Script& s, double scale)
{
    BossSt5_Charge(s, scale);
    s.set_alarm(1, kChargeSteps);
}

void tsl_Object_boss_st5_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossBody_Create(s, kBody);
}

// ---- the immune bodies ----

void tsl_Object_boss_st5_appear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossEntrance_Create(s);
}

void tsl_Object_boss_st5_appear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st5_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kLongInterlude);
}

void tsl_Object_boss_st5_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_st5_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kShortInterlude);
}

void tsl_Object_boss_st5_wait_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}
