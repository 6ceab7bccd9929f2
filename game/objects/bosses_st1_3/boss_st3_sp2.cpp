// The stage-3 boss's second spell card in its two difficulties: it charges
// and throws ten big green bombs in two interleaved rings of five that glide
// out and stop, then moves. Easy and Normal throw one kind at one speed,
// whose bursts go every which way; Hard and Lunatic throw two kinds at two
// speeds, which stop on two circles and burst along their throw, curving to
// opposite sides.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues Spell(double special_id, double time)
{
    return {
        .special_id = special_id, .timer_flag = 0, .hp = 620, .time = time,
        .next_instance = obj::boss_st3_wait, .next_boss = obj::boss_st3_n3,
        .item_num = 20, .item_rate = 0, .item_margin_count = 30,
        .time_rate = 0, .time_rate_start = 240, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
    };
}
constexpr PhaseValues kSpellA = Spell(10, 52), kSpellB = Spell(11, 56);
constexpr StartMove kMoveA = {240, 140, 90}, kMoveB = {240, 130, 90};

constexpr int kFirstCharge = 120, kMoveAfterVolley = 180, kChargeAfterMove = 100;
constexpr double kBombs = 5, kSlowingSteps = 60;
constexpr double kChangeSteps = 20, kChangeRate = 0.5;

void Open(Script& s, const PhaseValues& values, const StartMove& move)
{
    SpellCard_Open(s, obj::bossback_diraz, false);
    BossPhase_Start(s, values, &move);
    s.set_alarm(2, kFirstCharge);
}

// A ring of five bombs at the boss braking to rest, on d (aim 1) or
// midway between (aim 0).
void Bombs(Script& s, int32_t bomb, const Val& d, double speed, double aim)
{
    s.script(tsl_Script_shot_zen, bomb, s.x(), s.y(), kBombs, 0, d, speed, aim, kChangeSteps, kChangeRate);
}

void VolleyStart(Script& s)
{
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
}

}  // namespace

void tsl_Object_boss_st3_sp2a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellA, kMoveA);
}

void tsl_Object_boss_st3_sp2b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s, kSpellB, kMoveB);
}

void tsl_Object_boss_st3_sp2a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}
void tsl_Object_boss_st3_sp2b_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}

// Ten bombs of one kind, 36 degrees apart.
void tsl_Object_boss_st3_sp2a_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    VolleyStart(s);
    s.script(tsl_Script_bullet_set_add_speed, -4, kSlowingSteps);
    const Val d = s.call(fn_random, 360);
    Bombs(s, obj::tama_big_boss3_bomb, d, 4, 1);
    Bombs(s, obj::tama_big_boss3_bomb, d, 4, 0);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kMoveAfterVolley);
}

// The faster ring stops farther out than the slower one between it.
void tsl_Object_boss_st3_sp2b_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    VolleyStart(s);
    s.script(tsl_Script_bullet_set_add_speed, -3.75, kSlowingSteps);
    const Val d = s.call(fn_random, 360);
    Bombs(s, obj::tama_big_boss3_bomb2, d, 3.75, 1);
    s.script(tsl_Script_bullet_set_add_speed, -2.8, kSlowingSteps);
    Bombs(s, obj::tama_big_boss3_bomb3, d, 2.8, 0);
    s.script(tsl_Script_bullet_reset);
    s.set_alarm(0, kMoveAfterVolley);
}

void tsl_Object_boss_st3_sp2a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 130, 160, 40, 80, 24, 40, 16, 1, 100);
    s.set_alarm(2, kChargeAfterMove);
}

void tsl_Object_boss_st3_sp2b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 80, 20, 80, 16, 40, 8, 1, 100);
    s.set_alarm(2, kChargeAfterMove);
}
