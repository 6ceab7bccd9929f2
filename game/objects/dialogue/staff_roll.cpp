// The staff roll: a slowly zooming layered background behind the chosen
// character, the title, cast and staff spelled out letter by letter in
// trembling lines, a darkening shade, a closing picture by difficulty, and
// on accept a fade to white into the replay-save room.
#include "game_names.h"

using namespace coderefs;

namespace {

// A single clock drives the roll: each step compares it with the credit table, and a matching row
// adds or clears text or raises a flag. The flags then let later steps raise the shade, show the
// closing picture and accept the button that leaves. Text is laid down by a line object that drops
// one letter object at a time, and each letter runs its own life of appearing, standing and
// leaving by draw_mode. One white cover, end_alpha, serves both the opening and the exit.
constexpr int kMusicGroup = 1;
constexpr int kBlendNormal = 0, kBlendAdd = 1, kBlendSubtract = 3;
constexpr double kWhite = 16777215, kBlack = 0;
constexpr const char* kHidden = "??????????";

// The credits: what happens when the clock shows each of these counts.
enum class Act { Line, Clear, ClearAll, Shade, Closing, Leave };
// Where a line's text comes from: the table itself, the character-name list, or one of two fields
// that Create fills according to the save.
enum class Words { Literal, Name, Secret1, Secret2 };
struct Credit {
    int count;
    Act act;
    double x, y;
    Words words;
    const char* text;  // the literal, or unused
    int name;          // the character-name entry, or the group to clear
    int group;
};
constexpr Credit Line(int count, double x, double y, const char* text, int group)
{
    return {count, Act::Line, x, y, Words::Literal, text, 0, group};
}
// Looked-up names join group 1, so they are cleared together while a group 2 heading such as
// "Cast" stays up.
constexpr Credit Named(int count, double x, double y, int entry)
{
    return {count, Act::Line, x, y, Words::Name, nullptr, entry, 1};
}
constexpr Credit Secret(int count, double x, double y, Words which)
{
    return {count, Act::Line, x, y, which, nullptr, 0, 1};
}
// The group to clear travels in the name field, which is where Perform reads it; the group field
// stays 0 for these rows.
constexpr Credit Do(int count, Act act, int group = 0) { return {count, act, 0, 0, Words::Literal, nullptr, group, 0}; }

// At the normal 60 steps a second, 120 counts are two seconds. Rows may share a count and are then
// performed in table order, as at 3960, where the text is cleared and the shade begins.
constexpr Credit kCredits[] = {
    Line(120, 100, 160, "SKYREAVE", 1),
    Line(120, 132, 192, "Blossom in the Storm", 1),
    Line(120, 260, 192, "2020", 1),
    Do(600, Act::Clear, 1),
    Line(720, 120, 120, "Cast", 2),
    Named(840, 152, 168, 8),
    Named(960, 152, 200, 9),
    Secret(1080, 152, 232, Words::Secret1),
    Do(1560, Act::Clear, 1),
    Named(1680, 152, 168, 0),
    Named(1800, 152, 200, 1),
    Named(1920, 152, 232, 2),
    Named(2040, 152, 264, 3),
    Named(2160, 152, 296, 4),
    Named(2280, 152, 328, 5),
    Named(2400, 152, 360, 6),
    Secret(2520, 152, 392, Words::Secret2),
    Do(3000, Act::ClearAll),
    Line(3120, 120, 222, "STAFF", 2),
    Line(3120, 120, 270, "Program, Scenario,", 2),
    Line(3120, 152, 302, "Graphic, Music, etc...", 2),
    Line(3240, 168, 362, "Hollin Brackwater", 2),
    Line(3240, 296, 394, "(brackwater)", 2),
    Do(3960, Act::ClearAll),
    Do(3960, Act::Shade),
    Do(4320, Act::Closing),
    Do(4440, Act::Leave),
};

constexpr int kOpeningSteps = 60;
constexpr double kOpeningFade = 0.0166666666666667;
// One 150th a step, so the shade climbs from its initial 0.2 to 1 in 120 steps.
constexpr double kShadeRise = 0.00666666666666667;
// One 120th a step: the picture called at 4320 is fully visible at 4440, the count at which
// leaving is allowed.
constexpr double kClosingRise = 0.00833333333333333;
constexpr int kFadeSteps = 240;
constexpr double kMusicFadeMs = 3000;
constexpr int kMusicDelay = 30;
constexpr int kSkipAfter = 20;
constexpr double kFastSpeed = 480, kNormalSpeed = 60;
constexpr double kMotionSteps = 3720;

void Cover(Script& s, const Val& colour, const Val& alpha)
{
    s.script(tsl_Script_draw_box, 0, 0, s.builtin(var_room_width), s.builtin(var_room_height), colour, alpha);
}

void WhiteCover(Script& s, const Val& alpha)
{
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    Cover(s, kWhite, alpha);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// Carries out one row. Text actions take effect at once, while the others only raise a flag that
// Step_0 acts on from its next run.
void Perform(Script& s, const Credit& c)
{
    switch (c.act) {
    case Act::Line: {
        Val text = c.text;
        if (c.words == Words::Name) text = s.script(tsl_Script_chara_fullname_list, c.name);
        if (c.words == Words::Secret1) text = s.my(var::secret_tex1);
        if (c.words == Words::Secret2) text = s.my(var::secret_tex2);
        s.script(tsl_Script_ed_text_add, c.x, c.y, text, c.group);
        break;
    }
    case Act::Clear: s.script(tsl_Script_ed_text_delete, c.name); break;
    case Act::ClearAll: s.script(tsl_Script_ed_text_delete); break;
    case Act::Shade: s.my(var::shade_flag) = 1; break;
    case Act::Closing: s.my(var::last_flag) = 1; break;
    case Act::Leave: s.my(var::button_flag) = 1; break;
    }
}

// The letter's text at an offset from where it stands.
void Letter(Script& s, const Val& dx, const Val& dy)
{
    s.call(fn_draw_text, Val(s.x()) + dx, Val(s.y()) + dy, Val(s.my(var::char_)));
}

}  // namespace

void tsl_Object_ed_staff_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Starting below zero gives half a second more before the first row at 120. The background
    // uses scr_count, which starts at 0 and so moves from the first step.
    s.my(var::count) = -30;
    s.my(var::scr_count) = 0;
    s.my(var::count_max) = kMotionSteps;
    s.my(var::start_count) = kOpeningSteps;
    // Begins fully white. The opening brings it down to about 0 and the exit raises it again from
    // there, so both covers depend on this one field.
    s.my(var::end_alpha) = 1;
    s.my(var::end_count) = 0;
    s.my(var::end_frame) = kFadeSteps;
    s.my(var::end_flag) = 0;
    s.my(var::button_flag) = 0;
    s.my(var::shade_flag) = 0;
    s.my(var::shade_alpha) = 0.2;
    s.my(var::last_flag) = 0;
    s.my(var::last_alpha) = 0;
    s.my(var::skip_flag) = s.script(tsl_Script_get_save, "notice_extra", 0) == Val(2) ? 1 : 0;
    s.my(var::skip_count) = 0;
    // The question marks stay unless the save holds the required value, so the roll does not give
    // away a character the player has yet to find.
    s.my(var::secret_tex1) = kHidden;
    if (s.script(tsl_Script_get_save, "notice_new_chara", 0) == Val(2))
        s.my(var::secret_tex1) = s.script(tsl_Script_chara_fullname_list, 10);
    s.my(var::secret_tex2) = kHidden;
    if (s.script(tsl_Script_get_save, "extra_met_flag", 0) > Val(0.5))
        s.my(var::secret_tex2) = s.script(tsl_Script_chara_fullname_list, 7);
    s.set_alarm(0, kMusicDelay);
}

void tsl_Object_ed_staff_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, snd::bgm_staff);
}

void tsl_Object_ed_staff_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // One effect every step, its x anywhere from -32 up to 992.
    s.call(fn_instance_create, s.call(fn_random, 1024) - 32, 572, obj::title_ef);
    if (Val(s.my(var::start_count)) > Val(0)) {
        s.my(var::end_alpha) -= kOpeningFade;
        s.my(var::start_count) -= 1;
    }
    // The button does nothing until the last table row has run. The flag then stays set, so a
    // single press carries the whole fade.
    if (s.my(var::button_flag) && s.of(obj::input, var::push_accept)) s.my(var::end_flag) = 1;
    if (Val(s.my(var::shade_flag)) > Val(0)) {
        s.my(var::shade_alpha) += kShadeRise;
        if (Val(s.my(var::shade_alpha)) > Val(1)) s.my(var::shade_alpha) = 1;
    }
    if (Val(s.my(var::last_flag)) > Val(0)) {
        s.my(var::last_alpha) += kClosingRise;
        if (Val(s.my(var::last_alpha)) > Val(1)) s.my(var::last_alpha) = 1;
    }
    if (s.my(var::end_flag)) {
        // Only the first fading step finds end_count at 0, so the volume ramp is started once and
        // not restarted on each step.
        if (Val(s.my(var::end_count)) == Val(0)) s.call(fn_audio_group_set_gain, kMusicGroup, 0, kMusicFadeMs);
        s.my(var::end_count) += 1;
        s.my(var::end_alpha) += Val(1) / s.my(var::end_frame);
        // The 240th step, four seconds at normal speed, by which time the cover is white and the
        // three-second music fade is over.
        if (Val(s.my(var::end_count)) == Val(s.my(var::end_frame))) s.call(fn_room_goto, rm::rm_clear_rep);
    }
    if (s.my(var::skip_flag)) {
        // Fast running needs more than 20 steps of unbroken holding: the 21st switches to 480
        // steps a second, eight times normal, and letting go resets the count and the speed
        // together.
        if (s.of(obj::input, var::accept)) s.my(var::skip_count) += 1;
        else s.my(var::skip_count) = 0;
        s.builtin(var_room_speed) = Val(s.my(var::skip_count)) > Val(kSkipAfter) ? kFastSpeed : kNormalSpeed;
    }
    s.my(var::scr_count) += 1;
    const double now = std::floor(Val(s.my(var::count)).real());
    // The clock moves by exactly one after this loop, so each row is met once. Skipping raises the
    // room speed and not the clock's stride, so it cannot jump over a row.
    for (const Credit& c : kCredits)
        if (c.count == now) Perform(s, c);
    s.my(var::count) += 1;
}

// The background: a scene that zooms out and rises for 62 seconds under a
// flicker, a second layer brightening over it, a slowly turning shape cut
// out three times, and the character standing in the corner.
void tsl_Object_ed_staff_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Progress from 0 to 1, held at 1 after 3720 steps. Halfway, the scene stands at -80, -160
    // with scales 1.25 and 1.5; at the end it is at -160, -320 and natural size.
    const Val t = s.call(fn_min, Val(s.my(var::scr_count)) / s.my(var::count_max), 1);
    s.set_position(0, 0);
    const Val x = s.x(), y = s.y();
    const Val ax = x - Val(160) * t, ay = y - Val(320) * t;
    const Val xscale = Val(1.5) - Val(0.5) * t, yscale = Val(2) - t;
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_draw_sprite_ext, spr::s_staff_back_a, 0, ax, ay, xscale, yscale, 0, kWhite, 1);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    // The same picture again, added with a random strength below 0.2 every frame; this is the
    // flicker.
    s.call(fn_draw_sprite_ext, spr::s_staff_back_a, 0, ax, ay, xscale, yscale, 0, kWhite, s.call(fn_random, 0.2));
    const double layerScale = double(float(1.333333));
    s.call(fn_draw_sprite_ext, spr::s_staff_back_b, 0, x, y - Val(240) * t, layerScale, layerScale, 0, kWhite, t);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    // Taken from scr_count and not from t, so the turning goes on after the zoom has stopped: 0.15
    // degrees a step, a full turn in 2400.
    const Val turn = Val(s.my(var::scr_count)) * Val(0.15);
    // Each pass darkens what the last one left. The character is drawn afterwards in normal
    // blending and so is not cut into.
    for (int k = 0; k < 3; ++k) s.call(fn_draw_sprite_ext, spr::s_staff_back_c, 0, 720, 360, 1, 1, turn, kWhite, 1);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
    s.call(fn_draw_sprite_ext, spr::s_staff_stand, Val(s.global(gvar::chara)), 960, 540, 1, 1, 0, kWhite,
           Val(0.9) + s.call(fn_random, 0.05));
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

void tsl_Object_ed_staff_Draw_73(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Draw End comes after the ordinary draw events, so the shade also covers the letters. Halved,
    // it goes from 0.1 to at most 0.5 and never blacks out the scene.
    if (Val(s.my(var::shade_alpha)) > Val(0)) Cover(s, kBlack, Val(s.my(var::shade_alpha)) / 2);
    // Difficulty counts from 1 and picture frames from 0.
    if (Val(s.my(var::last_flag)) > Val(0))
        s.call(fn_draw_sprite_ext, spr::s_staff_congra, Val(s.global(gvar::def)) - Val(1), 480, 270, 1, 1, 0, kWhite,
               Val(s.my(var::last_alpha)));
    // The white cover goes on last so that it hides the closing picture too. The two conditions
    // belong to the opening and the exit, which lie far apart on the clock.
    if (Val(s.my(var::start_count)) > Val(0)) WhiteCover(s, s.my(var::end_alpha));
    if (Val(s.my(var::end_count)) > Val(0)) WhiteCover(s, s.my(var::end_alpha));
}

void tsl_Object_ed_text_create_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::text) = "";
    s.my(var::flag) = 0;
    s.my(var::count) = 0;
    s.my(var::add_char) = "";
    s.my(var::add_x) = 0;
    s.my(var::add_y) = 0;
    // One step's delay lets the creator fill in the text, position and group before the first
    // letter is taken.
    s.set_alarm(0, 1);
}

// Drops the next letter where the measured text before it ends; the line
// goes once its last letter is down (an empty line drops one empty letter).
void tsl_Object_ed_text_create_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Must come before the measuring, because string widths depend on the current font; it has to
    // be the font the letters are drawn with.
    s.call(fn_draw_set_font, fnt::font_ed);
    const Val text = s.my(var::text), count = s.my(var::count);
    // String positions count from 1, so count letters already placed means the next is at count +
    // 1. For "Cast" with count 2 this takes "s" and puts it after the width of "Ca".
    s.my(var::add_char) = s.call(fn_string_copy, text, count + Val(1), 1);
    s.my(var::add_x) = Val(s.x()) + s.call(fn_string_width, s.call(fn_string_copy, text, 1, count));
    s.my(var::add_y) = s.y();
    // Copied to locals because inside the loop s.my refers to the new letter, whose own flag and
    // character are still the defaults.
    const Val group = s.my(var::flag), letter = s.my(var::add_char);
    const Val made = s.call(fn_instance_create, Val(s.my(var::add_x)), Val(s.my(var::add_y)), obj::staff_char);
    for ([[maybe_unused]] CInstance* it : s.with(made.i32())) {
        s.my(var::flag) = group;
        s.my(var::char_) = letter;
    }
    s.my(var::count) += 1;
    // Two steps between letters: the 20 characters of "Blossom in the Storm" take 38 steps from
    // first to last.
    if (Val(s.my(var::count)) >= s.call(fn_string_length, text)) s.call(fn_instance_destroy);
    else s.set_alarm(0, 2);
}

void tsl_Object_staff_char_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::char_) = "";
    s.my(var::flag) = 0;
    s.my(var::draw_mode) = 0;
    s.set_image_alpha(0);
    // A random starting angle, so neighbouring letters converge from different sides.
    s.my(var::angle) = s.call(fn_random, 360);
    s.my(var::draw_gap) = 20;
    s.my(var::gap) = 0;
    s.my(var::gap_angle) = 0;
}

// Appearing, the copies converge over ten steps; standing, the letter
// trembles less each step; leaving, it smears upwards and downwards as it fades.
void tsl_Object_staff_char_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.my(var::draw_mode);
    // Mode 0 passes to 1 by itself once the letter is opaque; mode 2 is set from outside and ends
    // with the letter destroyed.
    if (mode == Val(0)) {
        s.set_image_alpha(s.image_alpha() + 0.1);
        s.my(var::draw_gap) *= 0.9;
        if (Val(s.image_alpha()) >= Val(1)) {
            s.my(var::draw_mode) = 1;
            s.set_image_alpha(1);
            s.my(var::gap) = 3;
            s.my(var::gap_angle) = s.call(fn_random, 360);
        }
    } else if (mode == Val(1)) {
        // Not drawn in this mode, but shrunk on purpose of the exit: the smear starts from this
        // gap, so a letter that has stood for a while spreads from nearly nothing.
        s.my(var::draw_gap) *= 0.9;
        s.my(var::gap_angle) = s.call(fn_random, 360);
        // From 3 pixels the tremble falls to about 0.45 after 18 steps, in a new random direction
        // each time.
        s.my(var::gap) *= 0.9;
    } else if (mode == Val(2)) {
        s.set_image_alpha(s.image_alpha() - 0.05);
        // Fading by 0.05 takes about 20 steps from full alpha, during which the smear widens by
        // one pixel a step.
        if (Val(s.image_alpha()) < Val(0)) s.call(fn_instance_destroy);
        s.my(var::draw_gap) += 1;
    }
}

void tsl_Object_staff_char_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_font, fnt::font_ed);
    const Val mode = s.my(var::draw_mode);
    if (mode == Val(0)) {
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        s.call(fn_draw_set_alpha, s.image_alpha());
        const Val gap = s.my(var::draw_gap), angle = s.my(var::angle);
        // Three copies 120 degrees apart in red, green and blue, as hue runs to 255 here. Added
        // together they turn white where they meet, so the letter gathers its final colour as the
        // gap closes.
        for (int i = 0; i < 3; ++i) {
            const Val towards = angle + Val(120 * i);
            s.call(fn_draw_set_colour, s.call(fn_make_color_hsv, 85 * i, 255, 255));
            Letter(s, s.call(fn_lengthdir_x, gap, towards), s.call(fn_lengthdir_y, gap, towards));
        }
        // Alpha, colour and blend mode are global, so they are put back before the next object
        // draws.
        s.call(fn_draw_set_alpha, 1);
        s.call(fn_draw_set_colour, kWhite);
        s.call(fn_draw_set_blend_mode, kBlendNormal);
    } else if (mode == Val(1)) {
        const Val gap = s.my(var::gap), angle = s.my(var::gap_angle);
        const Val dx = s.call(fn_lengthdir_x, gap, angle), dy = s.call(fn_lengthdir_y, gap, angle);
        s.call(fn_draw_set_blend_mode, kBlendNormal);
        s.call(fn_draw_set_alpha, 0.5);
        s.call(fn_draw_set_colour, kBlack);
        // The shadow takes the same tremble offset as the letter, so both shake together and stay
        // 1 and 2 pixels apart.
        Letter(s, dx + Val(1), dy + Val(2));
        s.call(fn_draw_set_alpha, 1);
        s.call(fn_draw_set_colour, kWhite);
        Letter(s, dx, dy);
    } else if (mode == Val(2)) {
        const Val gap = s.my(var::draw_gap);
        s.call(fn_draw_set_alpha, Val(s.image_alpha()) * Val(0.5));
        // Two inner and two outer copies above and below, each at half the letter's alpha. No
        // colour is set first, so they use the white that the other modes leave behind.
        for (const Val& d : {gap / 3, -gap / 3, gap, -gap}) Letter(s, 0, d);
        s.call(fn_draw_set_alpha, 1);
        s.call(fn_draw_set_colour, kWhite);
    }
}
