// The boss's life display over the field: the pattern on show split into
// segments, one per phase, each filled by the life (or time) left; stars for
// the patterns still to come; the boss's name with the running spell's; and
// the phase's time, reddening through the last ten seconds.
#include <cmath>

#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {
constexpr int kPatterns = 15;
constexpr int kSegments = 6;
constexpr int kTimedSegment = 3;
constexpr double kOpenPerStep = 6;

// The bar: 451 pixels less the margins, segments 9 pixels apart, drawn from
// x 15 with its frame at y 12 and its fill at y 14.
constexpr double kBarLength = 451, kLeftMargin = 4, kRightMargin = 5, kGap = 9;
constexpr double kBarX = 15, kFrameY = 12, kFillY = 14, kCapWidth = 4;
constexpr double kStarSpacing = 10;
constexpr double kLowFill = 0.2;
constexpr double kNameX = 8, kNameY = 22, kTimeLabelX = 438, kTimeX = 478, kTextY = 2;
constexpr int kWhite = 16777215;
constexpr int kAlignRight = 2;
constexpr double kWarnFrom = 10, kAlarmFrom = 3;

bool PhaseExists(const Script& s) { return bool(s.call(fn_instance_exists, s.my(var::boss_obj))); }
int32_t Pattern(const Script& s) { return Val(s.my(var::pattern_now)).i32(); }
Val TypeOf(const Script& s, int32_t segment) { return s.my(var::gauge_type).at(Pattern(s), segment); }

// The time's colour: each second starts red and fades to white.
Val TimeColour(const Script& s, const Val& time)
{
    const Val part = s.call(fn_frac, time);
    auto channel = [&](double fall) { return s.call(fn_floor, Val(255) - Val(fall) * part); };
    Val colour = kWhite;
    if (time < Val(kWarnFrom)) colour = s.call(fn_make_colour_rgb, 255, channel(160), channel(200));
    if (time < Val(kAlarmFrom)) colour = s.call(fn_make_colour_rgb, 255, channel(220), channel(220));
    return colour;
}

void DrawSegment(Script& s, int32_t i)
{
    const Val x = s.my(var::gauge_x)[i];
    const Val width = s.my(var::gauge_width)[i];
    const Val rate = s.my(var::gauge_rate)[i];
    const Val bx = Val(kBarX) + x;
    const Val w = s.call(fn_min, Val(s.my(var::gauge_draw_max)) - x, width);
    const Val fill = s.call(fn_min, w, width * rate);
    const Val frame = rate >= Val(kLowFill) ? TypeOf(s, i) : Val(0);
    s.call(fn_draw_sprite, spr::s_boss_gauge, 0, bx - Val(kCapWidth), kFrameY);
    s.call(fn_draw_sprite_stretched, spr::s_boss_gauge, 1, bx, kFrameY, s.call(fn_floor, w),
           s.call(fn_sprite_get_height, spr::s_boss_gauge));
    s.call(fn_draw_sprite, spr::s_boss_gauge, 2, bx + w, kFrameY);
    s.call(fn_draw_sprite_stretched, spr::s_boss_gauge_hp, frame, bx, kFillY, s.call(fn_floor, fill),
           s.call(fn_sprite_get_height, spr::s_boss_gauge_hp));
}
}  // namespace

void tsl_Object_boss_gauge_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_gauge);
    s.my(var::boss_obj) = kTargetNoone;
    s.my(var::boss_name) = "";
    s.my(var::boss_subname) = "";
    s.my(var::boss_name_inter) = " - ";
    s.my(var::boss_draw_name) = "";
    s.my(var::pattern_num_max) = kPatterns;
    s.my(var::gauge_num_max) = kSegments;
    s.my(var::pattern_num) = 0;
    s.my(var::pattern_now) = 0;
    s.my(var::gauge_now) = 0;
    for (int p = 0; p < kPatterns; ++p) {
        for (int i = 0; i < kSegments; ++i) {
            s.my(var::gauge_length_rate).at(p, i) = 1;
            s.my(var::gauge_type).at(p, i) = 0;
        }
        s.my(var::gauge_num)[p] = 0;
        s.my(var::gauge_length_denomi)[p] = 0;
    }
    for (int i = 0; i < kSegments; ++i) {
        s.my(var::gauge_x)[i] = 0;
        s.my(var::gauge_width)[i] = 0;
        s.my(var::gauge_rate)[i] = 1;
    }
    s.my(var::gauge_draw_max) = 0;
}

// The running segment follows its phase's life, or its time when timed.
void tsl_Object_boss_gauge_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::gauge_draw_max) += kOpenPerStep;
    s.my(var::boss_draw_name) = s.my(var::boss_name);
    if (s.call(fn_string_length, s.my(var::boss_subname)) > Val(0))
        s.my(var::boss_draw_name) += Val(s.my(var::boss_name_inter)) + s.my(var::boss_subname);
    if (!PhaseExists(s)) return;
    const int32_t phase = Val(s.my(var::boss_obj)).i32();
    const int32_t now = Val(s.my(var::gauge_now)).i32();
    if (TypeOf(s, now) == Val(kTimedSegment))
        s.my(var::gauge_rate)[now] = Val(s.of(phase, var::time)) / s.of(phase, var::max_time);
    else
        s.my(var::gauge_rate)[now] = Val(s.of(phase, var::hp)) / s.of(phase, var::max_hp);
}

// The running segment is finished: the next one to its left runs, or the
// next pattern opens, or the gauge is done.
void tsl_Object_boss_gauge_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::gauge_type).at(Pattern(s), Val(s.my(var::gauge_now)).i32()) = 0;
    if (Val(s.my(var::gauge_now)) >= Val(1)) {
        s.my(var::gauge_now) -= 1;
        return;
    }
    if (Val(s.my(var::pattern_now)) > Val(0)) {
        s.my(var::pattern_now) -= 1;
        s.my(var::gauge_now) = Val(s.my(var::gauge_num)[Pattern(s)]) - Val(1);
        s.my(var::gauge_draw_max) = 0;
        for (int i = 0; i < Val(s.my(var::gauge_num_max)).i32(); ++i) s.my(var::gauge_rate)[i] = 1;
        s.event_user(11);
        return;
    }
    s.call(fn_instance_destroy);
}

// Lays out the pattern on show: each segment's share of the bar by its
// weight, the last one taking what is left.
void tsl_Object_boss_gauge_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const int32_t p = Pattern(s);
    const Val count = s.my(var::gauge_num)[p];
    const Val total = s.my(var::gauge_length_denomi)[p];
    Val xx = 0;
    int32_t i = 0;
    for (; Val(i) < count - Val(1); ++i) {
        s.my(var::gauge_x)[i] = xx + Val(kLeftMargin);
        const Val share = s.call(fn_floor, Val(kBarLength) * s.my(var::gauge_length_rate).at(p, i) / total);
        xx += share;
        s.my(var::gauge_width)[i] = share - Val(kGap);
    }
    const int32_t last = count - Val(1) < Val(0) ? 0 : (count - Val(1)).i32();
    s.my(var::gauge_x)[last] = xx + Val(kLeftMargin);
    s.my(var::gauge_width)[last] =
        s.call(fn_floor, Val(kBarLength) - s.my(var::gauge_x)[last] - Val(kRightMargin));
}

void tsl_Object_boss_gauge_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_alpha, 1);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_font, fnt::font_s);

    for (int32_t i = 0; Val(i) < Val(s.my(var::pattern_num)) - Val(1); ++i) {
        s.call(fn_draw_sprite, spr::s_boss_gauge_star, 0, kStarSpacing * i, 0);
        if (Val(i) < Val(s.my(var::pattern_now))) s.call(fn_draw_sprite, spr::s_boss_gauge_star, 1, kStarSpacing * i, 0);
    }

    const int32_t p = Pattern(s);
    for (int32_t i = 0; Val(i) < Val(s.my(var::gauge_num)[p]); ++i) {
        if (!(TypeOf(s, i) >= Val(1)) || !(Val(s.my(var::gauge_draw_max)) >= Val(s.my(var::gauge_x)[i]))) continue;
        DrawSegment(s, i);
    }

    s.call(fn_draw_text, kNameX, kNameY, s.my(var::boss_draw_name));
    s.call(fn_draw_set_halign, kAlignRight);
    s.call(fn_draw_text, kTimeLabelX, kTextY, "Time");
    if (PhaseExists(s)) {
        const Val time = s.of(Val(s.my(var::boss_obj)).i32(), var::time);
        if (time < Val(0)) {
            s.call(fn_draw_text, kTimeX, kTextY, "-.-");
        } else {
            s.call(fn_draw_set_colour, TimeColour(s, time));
            s.call(fn_draw_text, kTimeX, kTextY, s.call(fn_string_format, time, 3, 1));
            s.call(fn_draw_set_colour, kWhite);
        }
    }
    s.script(tsl_Script_align_reset);
}
