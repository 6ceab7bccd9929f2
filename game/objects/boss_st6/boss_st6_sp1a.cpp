// The stage-6 boss's first spell card on Easy and Normal: from the top
// centre, in a fixed cycle, it charges and its right-hand servant, then its
// left-hand one, throws a fan of bending lasers sideways that a steady push
// curls back across the field; each laser leaves remnants that later send
// one bullet each towards the player's side of the boss.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr double kNumber = 28;
constexpr LaserFan kRightFan = {obj::laser_henyo_st6, 60, 0, 10, 200, 100};
constexpr LaserFan kLeftFan = {obj::laser_henyo_st6, 60, 180, 10, 340, 100};
constexpr int kLeftAfterRight = 20;
}  // namespace

void tsl_Object_boss_st6_sp1a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Create(s, kNumber);
}

void tsl_Object_boss_st6_sp1a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Hop(s);
}

void tsl_Object_boss_st6_sp1a_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Charge(s);
}

void tsl_Object_boss_st6_sp1a_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_Servants(s);
}

void tsl_Object_boss_st6_sp1a_Alarm_4(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_LaserFan(s, s.my(var::sva), kRightFan);
    s.set_alarm(5, kLeftAfterRight);
}

void tsl_Object_boss_st6_sp1a_Alarm_5(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6Sp1_LaserFan(s, s.my(var::svb), kLeftFan);
    s.set_alarm(2, s.script(tsl_Script_get_g_rank, 160, 120, 100, 50));
}

void tsl_Object_boss_st6_sp1a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}
