// The stage title card: a dark band opens with the stage's number strip, the
// name strip follows, both hold for 200 steps, then fade as they slide apart.
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kHoldSteps = 200;
constexpr double kOpenRate = 0.05;
constexpr double kNameOpensAfter = 0.7;
constexpr double kFadeRate = 0.025;
// The alpha is single precision: forty fading steps leave a few ten-millionths,
// which is faded out.
constexpr double kFadedOut = 1e-6;
constexpr double kSlide = 60;
constexpr double kBandMiddle = 196;
constexpr double kBandHalf = 32;
constexpr double kBandRight = 481;
constexpr double kNumberX = 64, kNumberY = 180;
constexpr double kNameX = 416, kNameY = 206;
constexpr double kBlack = 0;
constexpr double kWhite = 16777215;

// Grows a scale towards full height.
void Open(Ref size)
{
    size += kOpenRate;
    if (Val(size) > Val(1)) size = 1;
}
}  // namespace

void tsl_Object_stage_title_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::phase) = 0;
    s.my(var::size) = 0;
    s.my(var::size_num) = 0;
    s.set_image_speed(0);
    s.set_image_index(Val(s.global(gvar::stage)) - Val(1));
    s.set_alarm(0, kHoldSteps);
}

void tsl_Object_stage_title_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::phase) = 1;
}

void tsl_Object_stage_title_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Open(s.my(var::size_num));
    if (Val(s.my(var::size_num)) > Val(kNameOpensAfter)) Open(s.my(var::size));
    if (Val(s.my(var::phase)) == Val(1)) {
        s.set_image_alpha(s.image_alpha() - kFadeRate);
        if (Val(s.image_alpha()) <= Val(kFadedOut)) s.call(fn_instance_destroy);
    }
}

void tsl_Object_stage_title_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const double opened = s.my(var::size_num).real();
    s.call(fn_draw_set_alpha, s.image_alpha() * 0.5);
    s.call(fn_draw_set_colour, kBlack);
    s.call(fn_draw_rectangle, 0, kBandMiddle - kBandHalf * opened, kBandRight, kBandMiddle + kBandHalf * opened, false);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    const double faded = kSlide * (1 - s.image_alpha());
    s.call(fn_draw_sprite_ext, spr::s_stage_title_num, s.image_index(), std::floor(kNumberX + faded), std::floor(kNumberY),
           1, s.my(var::size_num), s.image_angle(), s.image_blend(), s.image_alpha());
    s.call(fn_draw_sprite_ext, spr::s_stage_title, s.image_index(), std::floor(kNameX - faded), std::floor(kNameY), 1,
           s.my(var::size), s.image_angle(), s.image_blend(), s.image_alpha());
}
