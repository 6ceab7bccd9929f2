// A blot of darkness thrown outwards as the stage-6 boss appears, fading
// while it grows.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
// Turns and places nothing after creation: each step only fades and enlarges the blot, clamps it,
// and leaves drawing to the shared helper until alarm 0 kills it.
constexpr double kScale = 0.8, kGrow = 0.1, kFade = 0.02;
// Tied to the fade: 50 steps of 0.02 use up the starting alpha of 1. A shorter life would make the
// blot vanish while still visible.
constexpr int kLife = 50;
}  // namespace

void tsl_Object_dark_effect_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_angle(s.call(fn_random, 360));
    s.set_image_alpha(1);
    s.set_image_xscale(kScale);
    s.set_image_yscale(kScale);
    s.set_alarm(0, kLife);
}

void tsl_Object_dark_effect_b_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_alpha(Val(s.image_alpha()) - kFade);
    s.set_image_xscale(Val(s.image_xscale()) + kGrow);
    s.set_image_yscale(s.image_xscale());
    DarkBlot_Clamp(s);
}

void tsl_Object_dark_effect_b_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_kill_object);
}

void tsl_Object_dark_effect_b_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DarkBlot_Draw(s);
}
