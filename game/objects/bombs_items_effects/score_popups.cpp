// Feedback of a pickup: the points it earned counting up where it was taken
// and drifting off, and the enemy's item rate popping up where its items
// come out.
#include "game_names.h"

using namespace coderefs;

namespace {
// A score pop-up fades in for about 30 steps, holds for 50 and fades out in about 20, with alarm 0
// ending the hold. Its count runs beside that and drives the rising number, which settles during
// the hold, and it also tells the collision event how old the pop-up is. The maker supplies dscore
// after Create has set it to 0. The rate icon works separately, with its own flag and a count in
// place of an alarm.
constexpr int kFadingIn = 0, kHolding = 1, kFadingOut = 2;
constexpr double kCountSteps = 30, kFinalAt = 40;
constexpr double kFadeIn = 0.02, kShownAlpha = 0.6, kFadeOut = 0.03;
constexpr int kHoldSteps = 50;
constexpr double kYoung = 8, kPushX = 2, kPushY = 3;
constexpr int kCentre = 1, kMiddle = 1;
}  // namespace

void tsl_Object_item_score_a_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::dfont) = fnt::font_s_score;
    s.my(var::dscore) = 0;
    s.my(var::draw_num) = 0;
    s.set_image_alpha(0);
    s.my(var::mode) = kFadingIn;
    s.my(var::count) = 0;
}

void tsl_Object_item_score_b_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    // Comes after the inherited Create, so this font replaces one chosen there; Draw reads dfont.
    s.my(var::dfont) = fnt::font_s_bonus;
}

void tsl_Object_item_score_a_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = kFadingOut;
}

// Counts past the final value until step 40, where it settles on it.
void tsl_Object_item_score_a_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    // For 1000 points this adds floor(1000 / 30) = 33 in each of steps 1 to 39, reaching 1287, and
    // step 40 brings it back to 1000. Below 30 points the floor is 0, so the number stays at 0
    // until step 40.
    if (s.my(var::count) < kFinalAt) s.my(var::draw_num) += s.call(fn_floor, Val(s.my(var::dscore)) / Val(kCountSteps));
    if (s.my(var::count) == kFinalAt) s.my(var::draw_num) = s.my(var::dscore);
    if (s.my(var::mode) == kFadingIn) {
        s.set_image_alpha(s.image_alpha() + kFadeIn);
        if (Val(s.image_alpha()) >= kShownAlpha) {
            // Leaving the fading-in mode here means the alarm is set once and not pushed back
            // every step.
            s.my(var::mode) = kHolding;
            s.set_alarm(0, kHoldSteps);
        }
    }
    if (s.my(var::mode) == kFadingOut) {
        s.set_image_alpha(s.image_alpha() - kFadeOut);
        if (Val(s.image_alpha()) <= 0) s.call(fn_instance_destroy);
    }
}

// A young pop-up that a newer one lands on is shoved away from it.
void tsl_Object_item_score_a_Collision_550(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Inst them = s.on(s.other);
    // Goes on only when the other pop-up is at least as old as this one and still under 8 steps
    // old. At equal age the test passes from both sides, so each can push the other.
    if (!(them.my(var::count) >= Val(s.my(var::count)) && them.my(var::count) < kYoung)) return;
    const Val dir = s.call(fn_point_direction, s.x(), s.y(), them.x(), them.y());
    const Val dist = s.call(fn_point_distance, s.x(), s.y(), them.x(), them.y());
    // Half the gap caps the push: 10 apart on a level line moves the other by min(2, 5) = 2, and 2
    // apart moves it by 1. Two at the same spot have no gap and do not move.
    const Val half = dist / Val(2);
    them.set_x(Val(them.x()) + s.call(fn_lengthdir_x, s.call(fn_min, kPushX, half), dir));
    them.set_y(Val(them.y()) + s.call(fn_lengthdir_y, s.call(fn_min, kPushY, half), dir));
}

// Padded to the final value's width so the text holds still as it counts.
void tsl_Object_item_score_a_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_font, s.my(var::dfont));
    s.call(fn_draw_set_halign, kCentre);
    s.call(fn_draw_set_valign, kMiddle);
    s.call(fn_draw_set_alpha, s.image_alpha());
    // A final value of 1000 has width 4, so a running 33 is drawn with two spaces before it.
    const Val width = s.call(fn_string_length, s.call(fn_string, s.my(var::dscore)));
    s.call(fn_draw_text, s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.call(fn_string_format, s.my(var::draw_num), width, 0));
    s.call(fn_draw_set_alpha, 1);
    s.script(tsl_Script_align_reset);
}

// ---------------------------------------------------------------------------
// The rate icon: grows in, holds a second, shrinks away, drifting up and
// a little to the right all the while.

namespace {
constexpr int kGrowing = 0, kIconHolding = 1, kShrinking = 2;
constexpr double kScaleStep = 0.05;
constexpr double kIconHold = 60;
constexpr double kIconDirection = 75, kIconSpeed = 0.2;
constexpr int kWhite = 16777215;
}  // namespace

void tsl_Object_rate_icon_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_index(0);
    // Keeps the animation from running, so the icon stays on the frame that image_index names.
    s.set_image_speed(0);
    s.set_image_xscale(0);
    s.set_image_yscale(0);
    s.my(var::flag) = kGrowing;
    s.my(var::count) = 0;
    s.call(fn_action_set_motion, kIconDirection, kIconSpeed);
}

void tsl_Object_rate_icon_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::flag) == kGrowing) {
        s.set_image_xscale(s.image_xscale() + kScaleStep);
        s.set_image_yscale(s.image_xscale());
        if (Val(s.image_xscale()) >= 1) {
            s.set_image_xscale(1);
            s.set_image_yscale(1);
            s.my(var::flag) = kIconHolding;
        }
    }
    // These tests are not chained with else: the step that completes the growth is also the first
    // of the hold, and the step that counts to 60 already shrinks the icon.
    if (s.my(var::flag) == kIconHolding) {
        s.my(var::count) += 1;
        if (s.my(var::count) == kIconHold) s.my(var::flag) = kShrinking;
    }
    if (s.my(var::flag) == kShrinking) {
        s.set_image_xscale(s.image_xscale() - kScaleStep);
        s.set_image_yscale(s.image_xscale());
        if (Val(s.image_xscale()) <= 0) s.call(fn_instance_destroy);
    }
}

void tsl_Object_rate_icon_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Angle, tint and alpha are fixed here, so the instance's own image_angle, image_blend and
    // image_alpha have no effect.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), 0, kWhite, 1);
}
