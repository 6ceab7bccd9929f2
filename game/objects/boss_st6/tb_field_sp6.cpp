// The final card's field: a disc that grows from radius 8 to 100 where it
// was raised and, once its card starts it, fires every 3 steps a ring of
// yellow tiger bullets from its rim that wait, turn a quarter and fly off
// along the rim; their number and speed follow the rank at each volley.
#include "game/objects/boss_st6/tb_field.h"

using namespace coderefs;

namespace {
constexpr double kStartSize = 8, kFullSize = 100;
constexpr int kVolleyEvery = 3;
constexpr double kTurn = 90, kTurnSteps = 1;
constexpr double kWaitSteps = 10, kWaitRate = 0;
constexpr double kBaseSpeed = 2, kRingTurn = 8.3;
constexpr double kOtherSpeed = 3, kOtherGain = 1, kOtherGainSteps = 100, kOtherRingTurn = 8.2;
}  // namespace

void tsl_Object_tb_field_sp6_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // No volley yet: the card that raised it starts them.
    TbField_Open(s, kStartSize, 1);
}

void tsl_Object_tb_field_sp6_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val n = s.script(tsl_Script_get_d_rank, 2, 3, 3, 4);
    s.script(tsl_Script_bullet_set_add_dir, kTurn, kTurnSteps);
    s.script(tsl_Script_shot_zen, obj::tama_tiger_ki, s.x(), s.y(), n, Val(s.my(var::size)), Val(s.my(var::shot_add)),
             Val(kBaseSpeed) + s.script(tsl_Script_get_d_rank, 1, 1.6, 2, 2), 1, kWaitSteps, kWaitRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_add) += kRingTurn;
    s.set_alarm(0, kVolleyEvery);
}

// A faster variant of the volley that nothing starts; it hands back to the
// usual volley.
void tsl_Object_tb_field_sp6_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_shot_m);
    const Val n = s.script(tsl_Script_get_d_rank, 1, 2, 3, 4);
    s.script(tsl_Script_bullet_set_add_speed, kOtherGain, kOtherGainSteps);
    s.script(tsl_Script_bullet_set_add_dir, kTurn, kTurnSteps);
    s.script(tsl_Script_shot_zen, obj::tama_tiger_ki, s.x(), s.y(), n, Val(s.my(var::size)), Val(s.my(var::shot_add)),
             kOtherSpeed, 1, kWaitSteps, kWaitRate);
    s.script(tsl_Script_bullet_reset);
    s.my(var::shot_add) += kOtherRingTurn;
    s.set_alarm(0, kVolleyEvery);
}

void tsl_Object_tb_field_sp6_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.my(var::flag)) == Val(0)) {
        s.my(var::size) += 1;
        if (Val(s.my(var::size)) > Val(kFullSize)) s.my(var::size) = kFullSize;
        s.set_image_xscale(Val(s.my(var::size)));
    }
}
