// Bullets that break apart at the edge of the visible field: green laser
// segments that burst into fire bullets flying off away from the beam, or
// into one curling fire bullet; and missiles that, once their nose is out of
// sight, explode with a bang and a tremor into a ring of short-lived fire.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr double kPace = 0.25;
constexpr int kGreen = 2, kBlue = 0, kRed = 8;
constexpr int kSegmentLook = 3, kAlongMotion = 1;

void CreateBreaking(CInstance* self_, CInstance* other_, const char* name, int colour, bool segment)
{
    Script s(self_, other_, name);
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(kPace);
    s.my(var::draw_type) = segment ? kSegmentLook : kAlongMotion;
    if (segment) s.my(var::shine_flag) = 0;
    s.my(var::no_delete_flag) = 0;
    s.my(var::laser_flag) = 1;
    if (!segment) s.my(var::count) = 0;
}

// One fire bullet 4 pixels out along `a`, flashing in at half speed.
constexpr double kFireSpread = 90, kFireOut = 4, kFireFlash = 10, kFireFlashRate = 0.5;
constexpr double kFireSpeed = 3.25, kFireSpeedRange = 1;
constexpr double kFireBrake = -3, kFireBrakeSteps = 40;

void Fire(Script& s, const Val& a, const Val& speed)
{
    s.script(tsl_Script_shot_n_way, obj::tama_fire_mid, s.x(), s.y(), 1, kFireSpread, kFireOut, a, speed, kFireFlash,
             kFireFlashRate);
}

void FireStart(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_shot_fire);
    s.script(tsl_Script_bullet_set_shine, 1);
    s.script(tsl_Script_bullet_set_add_speed, kFireBrake, kFireBrakeSteps);
}

// Within 120 degrees of the way back, so at least 60 from the beam's way.
constexpr double kBack = 180, kBackSpread = 120;
// The fragments turn 2 degrees a step for 30 steps, then ease off over 20.
constexpr double kCurl = 2, kCurlSteps = 30, kCurlEase = 20;
constexpr double kAnyWay = 360;

// The missile's ring: braking by 0.8 of its speed over 100 steps, each
// fragment breaking 8 to 47 steps into its flight.
constexpr double kTremor = 1;
constexpr double kRingBrake = -0.8, kRingBrakeSteps = 100;
constexpr double kRingLife = 28, kRingLifeSpread = 20;
constexpr double kRingOut = 14, kRingJitter = 4, kSlowest = 0.8, kFastest = 1.2;
constexpr double kRingAim = 1, kRingFlash = 10, kRingFlashRate = 0.5;

void Explode(CInstance* self_, CInstance* other_, const char* name, int32_t fragment)
{
    Script s(self_, other_, name);
    const double left = Val(s.builtin(var_view_xview, 0)).real(), top = Val(s.builtin(var_view_yview, 0)).real();
    const double right = left + Val(s.builtin(var_view_wview, 0)).real();
    const double bottom = top + Val(s.builtin(var_view_hview, 0)).real();
    if (s.call(fn_point_in_rectangle, s.x(), s.y(), left, top, right, bottom)) return;
    s.script(tsl_Script_shake_set, kTremor);
    s.script(tsl_Script_play_se, snd::se_break_burn);
    const Val sp = s.script(tsl_Script_get_d_rank, 2, 2.2, 2.4, 2.5);
    s.script(tsl_Script_bullet_set_add_speed, sp * Val(kRingBrake), kRingBrakeSteps);
    s.script(tsl_Script_bullet_set_delete, kRingLife, kRingLifeSpread);
    s.script(tsl_Script_bullet_set_shine, 1);
    const double x = s.x(), y = s.y();
    const Val d = s.call(fn_random, 360);
    s.script(tsl_Script_shot_rand_zen, fragment, x, y, s.script(tsl_Script_get_d_rank, 10, 10, 11, 11), kRingOut, d,
             kRingJitter, sp * Val(kSlowest), sp * Val(kFastest), kRingAim, kRingFlash, kRingFlashRate);
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

}  // namespace

void tsl_Object_laser_mid_st4_break_Create_0(CInstance* self_, CInstance* other_)
{
    CreateBreaking(self_, other_, __func__, kGreen, true);
}
void tsl_Object_laser_mid_st4_break_2_Create_0(CInstance* self_, CInstance* other_)
{
    CreateBreaking(self_, other_, __func__, kGreen, true);
}
void tsl_Object_tama_msll_st6_break_Create_0(CInstance* self_, CInstance* other_)
{
    CreateBreaking(self_, other_, __func__, kBlue, false);
}
void tsl_Object_tama_msll_st6_break_b_Create_0(CInstance* self_, CInstance* other_)
{
    CreateBreaking(self_, other_, __func__, kRed, false);
}

// One fire bullet up to a rank of 5, two up to 15, three above; each draws
// its spread before its speed.
void tsl_Object_laser_mid_st4_break_Other_50(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FireStart(s);
    const int n = s.script(tsl_Script_get_d_rank, 1, 2, 2, 3).i32();
    for (int k = 0; k < n; ++k) {
        const Val a = Val(s.direction()) + Val(kBack) + s.script(tsl_Script_rand_pm, kBackSpread);
        const Val speed = Val(kFireSpeed) + s.call(fn_random, kFireSpeedRange);
        Fire(s, a, speed);
    }
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

// One fire bullet any way, curling; its speed drawn before its way.
void tsl_Object_laser_mid_st4_break_2_Other_50(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FireStart(s);
    s.script(tsl_Script_bullet_set_add_dir, kCurl, kCurlSteps, kCurlEase);
    const Val speed = Val(kFireSpeed) + s.call(fn_random, kFireSpeedRange);
    const Val a = s.script(tsl_Script_rand_pm, kAnyWay);
    Fire(s, a, speed);
    s.script(tsl_Script_bullet_reset);
    s.event_user(11);
}

void tsl_Object_tama_msll_st6_break_Other_50(CInstance* self_, CInstance* other_)
{
    Explode(self_, other_, __func__, obj::tama_fire_ao);
}
void tsl_Object_tama_msll_st6_break_b_Other_50(CInstance* self_, CInstance* other_)
{
    Explode(self_, other_, __func__, obj::tama_fire_dai);
}
