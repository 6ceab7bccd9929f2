// What a conversation shows around its text: the standing portraits, the
// opponent's name plate and the endings' stills; and the two helpers that
// start its music late and clear the field before a boss.
#include "game_names.h"

using namespace coderefs;

namespace {

// Small objects that are set up from outside and then run themselves through their step and alarm
// events. Portraits ease their brightness and place towards targets picked by active and del_flag,
// the name plate opens, waits for its alarm and folds away, and the still picture restarts its
// fade whenever its sprite or frame changes. In each of these the step events store the state in
// instance fields and the draw events only read it. The music starter and the field clearer do one
// job and destroy themselves.
constexpr int kNoone = kTargetNoone;
constexpr double kFadeStep = 0.025;
constexpr double kListenerLevel = 0.5;
constexpr double kGlide = 0.125;
constexpr double kBlack = 0, kWhite = 16777215;

// The name plate: a bar that unfolds to 8 x 48 pixels, then leaves.
constexpr int kPlateSteps = 300;
// At 0.06 a step the bar needs 134 steps to reach 8, while its alpha is full after about 34; both
// fit well inside the 300 steps before the plate leaves.
constexpr double kUnfold = 0.06, kPlateFadeIn = 0.03, kPlateFadeOut = 0.02, kBarMax = 8;
constexpr double kBarRise = 12, kBarHeight = 18, kBarAngle = -5, kBarAlpha = 0.5;
constexpr double kSmallScale = 0.75, kShadow = -2, kOutline = 2, kPlateWidth = 320, kCentred = 1;
constexpr double kTitleDx = -64, kTitleDy = -20, kSpellDx = 64, kSpellDy = 26;

constexpr double kStillFadeIn = 0.03, kStillShadow = 4;

// Used as a blend colour, the grey darkens a sprite: level 0.5 gives 127 in each channel, 1 leaves
// the picture unchanged and 0 makes it black.
Val Grey(const Script& s, const Val& level)
{
    const Val v = s.call(fn_floor, Val(255) * level);
    return s.call(fn_make_colour_rgb, v, v, v);
}

// The gradient shader is set, used once and reset, so it cannot leak into later drawing. The text
// takes the plate's own alpha and fades with the bar.
void PlateLine(Script& s, const Val& text, const Val& x, const Val& y, int gradient, const Val& frame, double scale,
               double rim)
{
    s.script(tsl_Script_draw_set_gmap_pos_pre, gradient, frame);
    s.script(tsl_Script_draw_grad_string, s.call(fn_floor, x), s.call(fn_floor, y), text, scale, rim, 1, kPlateWidth,
             kCentred, s.image_alpha());
    s.script(tsl_Script_draw_reset_shader);
}

}  // namespace

void tsl_Object_stand_board_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_sprite_index(kNoone);
    s.my(var::face_sprite_index) = kNoone;
    s.my(var::face_image_index) = 0;
    // Brightness starts at 0, which the step treats as invisible, so the portrait comes up out of
    // the dark.
    s.my(var::col) = 0;
    s.my(var::active) = 0;
    s.my(var::del_flag) = 0;
    s.set_depth(-2500);
    s.my(var::stand_id) = 0;
    s.set_image_speed(0);
    s.script(tsl_Script_stand_position_setting);
}

// A dismissed portrait darkens away; a listener settles at half brightness,
// the speaker at full; each glides an eighth of the way to its place.
void tsl_Object_stand_board_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val col = s.my(var::col);
    if (s.my(var::del_flag))
        s.my(var::col) = s.call(fn_max, col - Val(kFadeStep), 0);
    else if (Val(s.my(var::active)) == Val(0))
        s.my(var::col) = col > Val(kListenerLevel) ? s.call(fn_max, col - Val(kFadeStep), kListenerLevel)
                                                   : s.call(fn_min, col + Val(kFadeStep), kListenerLevel);
    else
        s.my(var::col) = s.call(fn_min, col + Val(kFadeStep), 1);
    // Alpha is only on or off: a portrait stays opaque while it darkens and disappears once it is
    // fully black.
    s.set_image_alpha(Val(s.my(var::col)) > Val(0) ? 1 : 0);

    const int32_t slot = Val(s.my(var::stand_id)).i32();
    const int32_t place = Val(s.my(var::active)).i32();
    // The tables are indexed by portrait slot and then by active, so place 0 is the resting spot
    // and place 1 the speaking one. They must be filled before the first step.
    const Val to_x = s.my(var::tx).at(slot, place), to_y = s.my(var::ty).at(slot, place);
    // Seven eighths of the distance remain after each step: 80 pixels become 70, then 61.25. The
    // target is approached without a sudden stop, and Draw_0 floors the leftover fraction.
    s.set_x(Val(s.x()) + (to_x - Val(s.x())) * Val(kGlide));
    s.set_y(Val(s.y()) + (to_y - Val(s.y())) * Val(kGlide));
}

// A new portrait starts at its resting place.
void tsl_Object_stand_board_Other_21(CInstance* self_, CInstance* other_)
{
    // stand_id has to be set before this event is fired, since it picks the row. Without the jump
    // the portrait would glide in from wherever it was created.
    Script s(self_, other_, __func__);
    const int32_t slot = Val(s.my(var::stand_id)).i32();
    s.set_position(Val(s.my(var::tx).at(slot, 0)), Val(s.my(var::ty).at(slot, 0)));
}

void tsl_Object_stand_board_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_blend(Grey(s, s.my(var::col)));
    const Val x = s.call(fn_floor, s.x()), y = s.call(fn_floor, s.y());
    if (s.call(fn_sprite_exists, s.sprite_index()))
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, 1, 1, 0, s.image_blend(),
               s.image_alpha());
    const Val face = s.my(var::face_sprite_index);
    // The face is laid over the body at the same point with the same blend and alpha, so the two
    // darken as one. Either may be absent, as both start out without a sprite.
    if (s.call(fn_sprite_exists, face))
        s.call(fn_draw_sprite_ext, face, Val(s.my(var::face_image_index)), x, y, 1, 1, 0, s.image_blend(),
               s.image_alpha());
}

void tsl_Object_talk_name_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0);
    s.set_image_alpha(0);
    s.set_image_xscale(0);
    s.my(var::mode) = 0;
    s.my(var::boss_title) = "";
    s.my(var::boss_name) = "";
    s.my(var::boss_spell) = "";
    // The plate's whole stay, unfolding included; Alarm_0 then switches the mode and the step runs
    // the other way.
    s.set_alarm(0, kPlateSteps);
    s.set_direction(0);
    s.set_speed(0);
}

void tsl_Object_talk_name_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mode) = 1;
}

void tsl_Object_talk_name_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::mode)) == Val(0)) {
        s.set_image_xscale(s.image_xscale() + kUnfold);
        s.set_image_alpha(s.image_alpha() + kPlateFadeIn);
        if (s.image_alpha() > 1) s.set_image_alpha(1);
        if (s.image_xscale() > kBarMax) s.set_image_xscale(kBarMax);
        return;
    }
    s.set_image_xscale(s.image_xscale() - kUnfold);
    s.set_image_alpha(s.image_alpha() - kPlateFadeOut);
    // Alpha decides the end: it falls from 1 in about 50 steps, in which the bar has only narrowed
    // from 8 to about 5.
    if (s.image_alpha() <= 0) s.call(fn_instance_destroy);
}

void tsl_Object_talk_name_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, spr::s_defback, 0, s.x(), s.y() + kBarRise, s.image_xscale(), kBarHeight, kBarAngle,
           kWhite, s.image_alpha() * kBarAlpha);
    // Title up to the left, name in the middle, spell down to the right, following the slant of
    // the bar. Only the name takes its gradient frame from image_index, which stays put because
    // image_speed is 0.
    PlateLine(s, s.my(var::boss_title), s.x() + kTitleDx, s.y() + kTitleDy, spr::s_grad_white, 0, kSmallScale, kShadow);
    PlateLine(s, s.my(var::boss_name), s.x(), s.y(), spr::s_grad_bossname, s.image_index(), 1, kOutline);
    PlateLine(s, s.my(var::boss_spell), s.x() + kSpellDx, s.y() + kSpellDy, spr::s_grad_white, 0, kSmallScale, kShadow);
}

void tsl_Object_still_board_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::still_index) = kNoone;
    // Starts equal to the current index, so only a real change restarts the fade.
    s.my(var::pre_index) = Val(s.my(var::still_index));
    s.my(var::pre_sprite) = s.sprite_index();
    s.set_image_alpha(0);
}

// A new picture (or another sprite) comes up from black again.
void tsl_Object_still_board_Step_2(CInstance* self_, CInstance* other_)
{
    // Runs at the end of the step, so a picture changed earlier in the same step is reset before
    // it can be drawn at full strength.
    Script s(self_, other_, __func__);
    if (Val(s.my(var::pre_sprite)) != Val(s.sprite_index())) s.set_image_alpha(0);
    s.my(var::pre_sprite) = s.sprite_index();
    if (Val(s.my(var::still_index)) != Val(s.my(var::pre_index))) s.set_image_alpha(0);
    s.my(var::pre_index) = Val(s.my(var::still_index));
    if (s.image_alpha() < 1) {
        s.set_image_alpha(s.image_alpha() + kStillFadeIn);
        if (s.image_alpha() > 1) s.set_image_alpha(1);
    }
    // Alpha also sets the brightness, so the two multiply: at 0.5 the picture adds only about a
    // quarter of its light.
    s.set_image_blend(Grey(s, s.image_alpha()));
}

void tsl_Object_still_board_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val frame = s.my(var::still_index);
    // The index starts negative, which means no picture yet.
    if (!s.call(fn_sprite_exists, s.sprite_index()) || frame < Val(0)) return;
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, s.x() + kStillShadow, s.y() + kStillShadow, s.image_xscale(),
           s.image_yscale(), 0, kBlack, s.image_alpha() / 2);
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, s.x(), s.y(), s.image_xscale(), s.image_yscale(), 0,
           s.image_blend(), s.image_alpha());
}

void tsl_Object_talk_bgm_player_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Only the default is set here; the track and alarm 0 must both be given from outside before
    // anything plays.
    s.my(var::change_bgm) = kNoone;
}

void tsl_Object_talk_bgm_player_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, Val(s.my(var::change_bgm)));
    s.call(fn_instance_destroy);
}

// Before a boss: emitters, spawners and untouchable servants vanish, the
// enemies break without items and the bullets are cancelled.
void tsl_Object_bullet_breaker_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The sources go first, so they cannot add to the field while the rest is cleared. These are
    // destroyed outright, with no break event.
    for (int32_t kind : {obj::tamade_base, obj::enemy_de_base, obj::servant_nohit_base})
        for ([[maybe_unused]] CInstance* it : s.with(kind)) s.call(fn_instance_destroy);
    for ([[maybe_unused]] CInstance* enemy : s.with(obj::enemy_base)) {
        // Has to be cleared before the event, which runs at once.
        s.my(var::item_make_flag) = 0;
        s.event_user(10);
    }
    // Runs each bullet's own cancel event, so visible ones burst and hidden ones just vanish.
    // Coming after the enemies, it also reaches bullets that exist only once they have broken.
    for ([[maybe_unused]] CInstance* bullet : s.with(obj::tama_base)) s.event_user(11);
    s.call(fn_instance_destroy);
}
