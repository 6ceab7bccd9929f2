// A blot of darkness that glides onto the stage-6 boss as it appears,
// darkening from nothing while it shrinks from twice its size to half.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr double kScale = 2, kShrink = 0.015, kDarken = 0.01;
constexpr int kLife = 100;
}  // namespace

void tsl_Object_dark_effect_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.call(fn_random, 360));
    s.set_image_alpha(0);
    s.set_image_xscale(kScale);
    s.set_image_yscale(kScale);
    s.set_alarm(0, kLife);
}

void tsl_Object_dark_effect_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_alpha(Val(s.image_alpha()) + kDarken);
    s.set_image_xscale(Val(s.image_xscale()) - kShrink);
    s.set_image_yscale(s.image_xscale());
    DarkBlot_Clamp(s);
}

void tsl_Object_dark_effect_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

void tsl_Object_dark_effect_a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DarkBlot_Draw(s);
}
