// The stage-5 boss's body and chain: its pictures, the entrance the talk
// brings in, the long and the short interlude, and the opening of the last
// phases, whose attacks are still to come: each takes its values, opens its
// normal attack or spell card and, as a spell card, glides to its place.
#include "game/objects/boss_st5/boss_st5.h"

using namespace coderefs;

namespace {

// Idle, move and attack pictures with wine-red afterimages; a phase that
// takes over a running picture keeps its frame.
constexpr BossBody kBody = {spr::s_boss5_wait, spr::s_boss5_move, spr::s_boss5_attack, 128, 32, 48, 0, true};

constexpr double kChargeSteps = 60;

constexpr StartMove kSpell3At = {240, 120, 90};
constexpr StartMove kSpell4At = {240, 160, 90};
constexpr double kPortrait = 4;

// The third spell card can be hurt from its first step.
void OpenSpell3(Script& s, double special_id)
{
    SpellCard_Open(s, obj::bossback_raveda);
    const int32_t next = BossSt5_ByDifficulty(s, obj::boss_st5_sp4a, obj::boss_st5_sp4b);
    BossPhase_Start(s, BossSt5_Row(special_id, 980, 45, obj::boss_st5_wait, next, 1, 0), &kSpell3At);
}

// The last spell card shows the boss's portrait once it has begun; the
// break after it brings the closing talk.
void OpenSpell4(Script& s, double special_id, double hp, double time)
{
    SpellCard_Open(s, obj::bossback_raveda);
    BossPhase_Start(s, BossSt5_Row(special_id, hp, time, obj::boss_break, obj::talk_st5_b, 0, 240), &kSpell4At);
    SpellCard_Cutin(s, kPortrait);
}

}  // namespace

int32_t BossSt5_ByDifficulty(Script& s, int32_t a, int32_t b)
{
    return s.script(tsl_Script_choice_def, a, a, b, b).i32();
}

void BossSt5_Charge(Script& s, double scale)
{
    s.script(tsl_Script_charge_make, s.x(), s.y(), kChargeSteps, s.my(var::aura_color), scale);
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

// ---- the last phases' openings ----

// Where the boss was left.
void tsl_Object_boss_st5_n3_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    const int32_t next = BossSt5_ByDifficulty(s, obj::boss_st5_sp3a, obj::boss_st5_sp3b);
    BossPhase_Start(s, BossSt5_Row(-1, 980, 35, obj::boss_st5_wait_s, next, 1, 0));
}

void tsl_Object_boss_st5_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    OpenSpell3(s, 23);
}

void tsl_Object_boss_st5_sp3b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    OpenSpell3(s, 24);
}

void tsl_Object_boss_st5_sp4a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    OpenSpell4(s, 25, 1280, 64);
}

void tsl_Object_boss_st5_sp4b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    OpenSpell4(s, 26, 1320, 66);
}
