// The stage-3 boss's first attack: after one charge it throws rings of
// unseen emitters that curl outward, each laying a line of green rice
// bullets that drift to a stop and then thaw into dark green bullets
// heading once round the compass; the curl flips from volley to volley and
// the boss moves between them.
#include "game/objects/bosses_st1_3/boss_st3.h"

using namespace coderefs;

namespace {

constexpr PhaseValues kPhase = {
    .special_id = -1, .timer_flag = 0, .hp = 720, .time = 40,
    .next_instance = obj::boss_st3_wait_s, .next_boss = kTargetNoone,
    .item_num = 20, .item_rate = 0, .item_margin_count = 30,
    .time_rate = 1, .time_rate_start = 0, .time_rate_add = 0.01, .default_rate = 1, .straight_rate = 1,
};

constexpr int kFirstCharge = 10, kMoveAfterVolley = 60;
constexpr double kVolleyGap = 240, kGapPerRank = 3;
constexpr double kRadius = 16, kUp = 90, kSpeed = 2;
constexpr double kChangeSteps = 10, kChangeRate = 0.5;

}  // namespace

void tsl_Object_boss_st3_n1_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    PhaseValues values = kPhase;
    values.next_boss =
        s.script(tsl_Script_choice_def, obj::boss_st3_sp1a, obj::boss_st3_sp1a, obj::boss_st3_sp1a, obj::boss_st3_sp1a)
            .i32();
    BossPhase_Start(s, values);
    s.my(var::flag) = -1;
    s.set_alarm(2, kFirstCharge);
}

void tsl_Object_boss_st3_n1_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_Charge(s, 1);
}

// An even ring with straight up between two emitters; the next one curls
// the other way.
void tsl_Object_boss_st3_n1_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_attack_set);
    s.script(tsl_Script_parent_set);
    s.global(gvar::flag) = s.my(var::flag);
    s.script(tsl_Script_shot_zen, obj::boss_st3_n1_shot, s.x(), s.y(),
             s.script(tsl_Script_get_g_rank, 12, 14, 18, 20, 22, 24, 26, 30), kRadius, kUp, kSpeed, 0, kChangeSteps,
             kChangeRate);
    s.set_alarm(0, kMoveAfterVolley);
    s.my(var::flag) = -Val(s.my(var::flag));
}

void tsl_Object_boss_st3_n1_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt3_MoveNearTop(s);
    s.set_alarm(1, Val(kVolleyGap) - s.call(fn_floor, Val(s.global(gvar::rank)) * Val(kGapPerRank)));
}

// ---- the emitter ----

namespace {
constexpr double kShotsBase = 9;
constexpr int kLayEvery = 7;
}  // namespace

void tsl_Object_boss_st3_n1_shot_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    CurlingLine_Create(s, Val(kShotsBase) + s.script(tsl_Script_get_g_rank, 0, 6, 8, 10));
}

void tsl_Object_boss_st3_n1_shot_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CurlingLine_Turn(s);
}

// Gone on the step of its last bullet.
void tsl_Object_boss_st3_n1_shot_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (CurlingLine_Lay(s, obj::tama_kome_boss3_fre)) s.set_alarm(0, kLayEvery);
    else s.call(fn_instance_destroy);
}
