// The stage-6 boss condenses out of darkness where it will fight: unseen
// for 120 steps while blots spiral in from a ring around it, then six blots
// burst outwards and the boss shows. It stands, untouchable, until the talk
// before the fight turns it into the first attack.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kAppearAt = 120, kSoundAt = 10;
constexpr int kBurstsWhileAbove = 95, kBurstEvery = 3;
constexpr int kBlotsPerBurst = 3;
constexpr double kBlotApart = 120, kTurnPerStep = 3;
constexpr double kNearest = 200, kRingDepth = 100, kGlideSteps = 60;
constexpr int kOutward = 6;
constexpr double kOutwardApart = 60, kOutwardSpeed = 3;
constexpr int kBlack = 0;
}  // namespace

// Three blots 120 degrees apart, each 200 to 300 px out along its angle,
// the vertical distance drawn before the horizontal, glide onto the boss.
void BossSt6_GatherBlots(Script& s)
{
    const Val left = s.alarm(0);
    if (left > Val(kBurstsWhileAbove) && left % Val(kBurstEvery) == Val(0)) {
        for (int k = 0; k < kBlotsPerBurst; ++k) {
            const Val a = s.my(var::dir);
            const Val dy = s.call(fn_lengthdir_y, Val(kNearest) + s.call(fn_random, kRingDepth), a);
            const Val dx = s.call(fn_lengthdir_x, Val(kNearest) + s.call(fn_random, kRingDepth), a);
            const Val blot = s.call(fn_instance_create, Val(s.x()) + dx, Val(s.y()) + dy, obj::dark_effect_a);
            const double x = s.x(), y = s.y();
            for ([[maybe_unused]] CInstance* it : s.with(blot.i32()))
                s.script(tsl_Script_move_set_pos_frame, x, y, kGlideSteps);
            s.my(var::dir) += kBlotApart;
        }
    }
    s.my(var::dir) += kTurnPerStep;
}

void BossSt6_BurstBlots(Script& s)
{
    for (int k = 0; k < kOutward; ++k) {
        s.call(fn_action_set_relative, 1);
        s.call(fn_action_create_object_motion, obj::dark_effect_b, 0, 0, kOutwardSpeed, s.my(var::dir));
        s.call(fn_action_set_relative, 0);
        s.my(var::dir) += kOutwardApart;
    }
}

void tsl_Object_boss_st6_appear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::default_rate) = 0;
    s.my(var::straight_rate) = 0;
    s.set_alarm(0, kAppearAt);
    s.set_alarm(1, kSoundAt);
    s.my(var::aura_color_bu) = s.my(var::aura_color);
    // Black afterimages add nothing while it is unseen.
    s.my(var::aura_color) = kBlack;
    s.my(var::dir) = s.call(fn_random, 360);
    s.my(var::appflag) = 0;
}

void tsl_Object_boss_st6_appear_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    BossSt6_GatherBlots(s);
}

void tsl_Object_boss_st6_appear_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_appear);
}

void tsl_Object_boss_st6_appear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    BossSt6_BurstBlots(s);
    s.my(var::appflag) = 1;
    s.my(var::aura_color) = s.my(var::aura_color_bu);
}

void tsl_Object_boss_st6_appear_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_action_if_variable, s.my(var::appflag), 1, 0)) s.event_inherited();
}
