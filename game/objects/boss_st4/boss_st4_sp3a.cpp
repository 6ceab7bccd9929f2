// The stage-4 boss's third spell card: it fires nothing itself; 100 steps
// in it calls its cat down from above the field, which does the attacking,
// and wanders in a band across the upper middle. It ends the fight but on
// Lunatic, where the survival spell follows.
#include "game/objects/boss_st4/boss_st4.h"

using namespace coderefs;

namespace {
constexpr int kFirstWander = 180, kWanderEvery = 240, kSummonAt = 100;
constexpr double kCatX = 240, kCatY = -128;
}  // namespace

void tsl_Object_boss_st4_sp3a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const int32_t next = s.script(tsl_Script_choice_def, obj::boss_break, obj::boss_break, obj::boss_break,
                                  obj::boss_st4_wait).i32();
    const int32_t after = s.script(tsl_Script_choice_def, obj::talk_st4_b, obj::talk_st4_b, obj::talk_st4_b,
                                   obj::boss_st4_sp4a).i32();
    BossSt4_OpenSpell(s, BossSt4_Row(17, 1100, 60, next, after, 20, 0, 240), kSt4Low);
    SpellCard_Cutin(s, kSt4Portrait);
    s.set_alarm(0, kFirstWander);
    s.set_alarm(3, kSummonAt);
}

// 40 to 80 pixels across and 16 to 48 up or down, toward the player,
// within the band about (240, 200).
void tsl_Object_boss_st4_sp3a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 200, 160, 48, 80, 48, 40, 16, 1, 120);
    s.set_alarm(0, kWanderEvery);
}

// Once: the cat belongs to the phase.
void tsl_Object_boss_st4_sp3a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_appear);
    s.call(fn_instance_create, kCatX, kCatY, obj::boss_st4_neko);
}
