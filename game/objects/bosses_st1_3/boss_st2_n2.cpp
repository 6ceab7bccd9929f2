// The stage-2 boss's second attack: a spiral of bullets laid still on a
// widening circle around the boss, each handed a larger turn than the one
// before, which it makes before it speeds off; the pause between shots
// shrinks to a rank's shortest, and the boss wanders every three seconds.
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 760, .time = 40,
    .next_instance = obj::boss_st2_wait_s, .next_boss = -4,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstMove = 120, kMoveEvery = 180, kFirstShot = 10;
constexpr double kFirstPause = 20, kPauseShrink = 0.1;
constexpr double kTurnPerShot = 6, kWidening = 1.5, kWidest = 110;
constexpr double kTurnGrowth = 1, kTurnGrowthSpread = 2;
constexpr double kChangeSteps = 14, kChangeRate = 0;

}  // namespace

void tsl_Object_boss_st2_n2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues v = kPhase;
    v.next_boss = s.script(tsl_Script_choice_def, obj::boss_st2_sp2a, obj::boss_st2_sp2a, obj::boss_st2_sp2a,
                           obj::boss_st2_sp2a)
                      .i32();
    BossPhase_Start(s, v);
    s.my(var::dir) = 0;
    s.my(var::dir_add) = 0;
    s.my(var::len) = 0;
    s.my(var::inter) = kFirstPause;
    s.my(var::inter_min) = s.script(tsl_Script_get_d_rank, 3, 2, 1, 1);
    s.set_alarm(0, kFirstMove);
    s.set_alarm(1, kFirstShot);
}

void tsl_Object_boss_st2_n2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::inter) -= kPauseShrink;
    if (Val(s.my(var::inter)) < Val(s.my(var::inter_min))) s.my(var::inter) = s.my(var::inter_min);
}

// One bullet, or two opposite at the top rank, handed the turn to make.
void tsl_Object_boss_st2_n2_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    s.global(gvar::flag) = s.my(var::dir_add);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_shot_zen, obj::tama_km_boss2_n2, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 1, 1, 1, 2),
             s.my(var::len), s.my(var::dir), 0, 1, kChangeSteps, kChangeRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::dir) += kTurnPerShot;
    s.my(var::dir_add) += Val(kTurnGrowth) + s.call(fn_random, kTurnGrowthSpread);
    if (Val(s.my(var::len)) < Val(kWidest)) s.my(var::len) += kWidening;
    s.set_alarm(1, s.call(fn_round, s.my(var::inter)));
}

void tsl_Object_boss_st2_n2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_move_set_rand, 240, 120, 160, 48, 100, 48, 60, 16, 1, 100);
    s.set_alarm(0, kMoveEvery);
}
