// The last screen of a run: what was chosen, beside the character's
// portrait, and in practice the stages that may be flown. Accept starts the
// run; a practice run keeps this room and comes back to it. Cancel gives the
// focus back to the character selection.
#include "game/objects/menus/selection.h"

using namespace coderefs;
using namespace selection;

namespace {
// Must equal kCorner in selection_flashes.cpp, the mode in which the banner fades back in at the
// corner.
constexpr int kBannerShown = 1;  // def_flash's mode
// Being neither 1 nor 0, it stops the input and the fade-out alike, while Active still counts it
// as shown.
constexpr int kStarted = 2;      // active: a main or extra run is on its way
constexpr int kMaxPracticeStages = 6;
}  // namespace

void tsl_Object_select_check_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = 1;

    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::inst) = s.script(tsl_Script_ini_read_string_return, "chara", "inst");
    // The practice screen has a help line of its own, as its cursor can move.
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "chara", IsPractice(s) ? "prac" : "check");
    for (int i = 0; i < 3; ++i) s.my(var::tex_name)[i] = s.script(tsl_Script_player_name_list, i);
    s.call(fn_ini_close);

    s.my(var::now) = 0;
    s.my(var::num) = 1;
    if (IsPractice(s)) {
        // Stage 1 is always open; no more than practice can start.
        const Val key = Val("prac_open") + s.call(fn_string, s.global(gvar::chara)) +
                        s.call(fn_string, s.global(gvar::def));
        // For character 1 at difficulty 2 the key is "prac_open12". A saved 0 is raised to 1 here,
        // and an 8 is cut to 6 on the next line.
        const Val open = s.call(fn_max, s.script(tsl_Script_get_save, key, 1), 1);
        s.my(var::num) = s.call(fn_min, open, kMaxPracticeStages);
    }
    // The pixels between two stage rows. It must match the 16 used for the rows in Draw, or the
    // hand would drift away from its line.
    s.my(var::interval) = 16;
    s.my(var::now_y) = Val(s.my(var::now)) * Val(s.my(var::interval));
    s.my(var::dy) = 320;
    // Fills def_name and grad_s, which Draw reads from its first frame on.
    SetDifficultyLabels(s);
}

void tsl_Object_select_check_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The hand glides after the cursor. From stage 1 to stage 2 the target is 16, and now_y runs
    // 4.8, 8.16 and so on towards it.
    s.my(var::now_y) += (Val(s.my(var::now)) * Val(s.my(var::interval)) - Val(s.my(var::now_y))) * 0.3;
    s.my(var::count) += 1;
    // Tested each step and not just in Create, because after a practice run the kept room goes on
    // without a new Create event.
    if (!(s.call(fn_audio_is_playing, snd::bgm_select) > 0.5)) s.script(tsl_Script_play_bgm, snd::bgm_select);
    // Unlike FadeWithFocus, this also fades in while active is kStarted, so the screen stays up
    // when a main or extra run begins.
    if (Active(s)) {
        s.my(var::state) += 0.03;
        if (s.my(var::state) > 1) s.my(var::state) = 1;
    }
    if (s.my(var::active) == 0) {
        s.my(var::state) -= 0.05;
        if (s.my(var::state) < 0) s.my(var::state) = 0;
    }

    // Tested before accept. Since it clears active, a step with both flags set counts as a cancel.
    if (s.my(var::active) == 1 && Pressed(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::active) = 0;
        // 20 steps is the time a full state needs to fall to 0 at 0.05 a step; then Alarm 1 hands
        // over the focus.
        s.set_alarm(1, 20);
        // Inside the loop s.my means the banner's own variables. Without a banner the loop does
        // nothing.
        for ([[maybe_unused]] CInstance* it : s.with(obj::def_flash)) s.my(var::mode) = kBannerShown;
    }
    if (s.my(var::active) == 1 && Pressed(s, var::push_accept)) {
        s.script(tsl_Script_play_se, snd::se_accept);
        s.my(var::active) = kStarted;
        // Covers the main game and the extra game, whose mode is 1. Practice sets this room as the
        // one to return to below.
        if (Val(s.global(gvar::mode)) <= 1) s.global(gvar::back_room) = rm::rm_title;
        if (IsPractice(s)) {
            // Kept while the stage runs; the alarm outlasts the fade by one
            // step, so it runs out back here.
            s.builtin(var_room_persistent) = true;
            // Replaces kStarted, so the screen fades out now and can fade in again from 0 when
            // Alarm 2 sets active to 1.
            s.my(var::active) = 0;
            s.set_alarm(2, 61);
            s.global(gvar::back_room) = Val(s.builtin(var_room));
        }
        // now counts from 0. Outside practice nothing moves it, so those runs pass the 0 set in
        // Create.
        s.script(tsl_Script_stage_move_setting, Val(s.my(var::now)), 0);
    }
    // active is tested again because the blocks above may have changed it; the cursor must not
    // move in the step that accepts or cancels.
    if (s.my(var::active) == 1 && IsPractice(s)) StepAcross(s, var::num);
}

void tsl_Object_select_check_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* it : s.with(obj::chara_select)) s.my(var::active) = 1;
    // Has to follow the loop: inside it the call would destroy the character selection instead of
    // this screen.
    s.call(fn_instance_destroy);
}

void tsl_Object_select_check_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The room was kept only for the practice run. Left persistent, it would come back with its
    // old instances the next time it is entered.
    s.builtin(var_room_persistent) = false;
    s.my(var::active) = 1;
}

void tsl_Object_select_check_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    const Val chara = s.global(gvar::chara);
    const Val def = s.global(gvar::def);
    s.call(fn_action_color, kWhite);
    // In the extra game SetDifficultyLabels fills only index 0, so def cannot be used as the index
    // there.
    const int d = IsExtraGame(s) ? 0 : def.i32();
    s.call(fn_draw_set_halign, kCenter);
    if (IsPractice(s)) DrawHeading(s, spr::s_grad_copper, "CHOOSE STAGE");
    else DrawHeading(s, spr::s_grad_gray, "GAMES YOU CHOSE");
    DrawHelp(s);

    s.call(fn_draw_sprite_ext, spr::s_defback, 0, 720, 240, 14, Val(30) * state, 0, kBlack, Val(0.75) * state);
    // The portrait slides left while it widens: at state 0.5 it is drawn at x 360 at half width,
    // at state 1 at x 240 at full width.
    s.call(fn_draw_sprite_ext, spr::s_saintgraph, chara, s.call(fn_round, Val(480) - Val(240) * state),
           s.call(fn_round, Val(s.my(var::dy))), state, 1, 0, kWhite, state);
    s.call(fn_draw_set_alpha, state);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_set_halign, kLeft);
    s.call(fn_draw_text_transformed, 560, 184, "Mode", 1, 1, 0);
    s.call(fn_draw_set_font, fnt::font_title);
    s.call(fn_draw_set_halign, kRight);
    SetStrip(s, s.my(var::grad_s)[d]);
    s.call(fn_draw_text_transformed, 880, 200, Val(s.my(var::def_name)[d]), 0.666, 0.666, 0);
    Plain(s);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_set_halign, kLeft);
    s.call(fn_draw_text_transformed, 560, 248, "Character", 1, 1, 0);
    s.call(fn_draw_set_halign, kRight);
    s.call(fn_draw_text_transformed, 880, 264, Val(s.my(var::tex_name)[chara.i32()]), 1, 1, 0);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);

    if (IsPractice(s)) {
        s.call(fn_draw_set_colour, kBlack);
        s.call(fn_draw_set_alpha, Val(0.75) * state);
        // Tall enough for six rows: the last starts at 410 and the box ends at 426. Raising
        // kMaxPracticeStages needs a taller box.
        s.call(fn_draw_roundrect_ext, 560, 320, 880, 426, 8, 8, false);
        s.call(fn_draw_set_alpha, 1);
        s.call(fn_draw_set_font, fnt::font_m);
        s.script(tsl_Script_align_reset);
        const Val prefix = Val("prac_score") + s.call(fn_string, chara) + s.call(fn_string, def);
        for (int i = 0; Val(i) < s.my(var::num); ++i) {
            const int y = 330 + 16 * i;
            s.call(fn_draw_set_alpha, state);
            s.call(fn_draw_set_colour, s.my(var::now) == i ? kWhite : kGray);
            s.call(fn_draw_set_halign, kLeft);
            s.call(fn_draw_text, 580, y, Val("Stage") + s.call(fn_string, i + 1));
            s.call(fn_draw_set_halign, kRight);
            // The stage number, from 1, completes the key: character 1, difficulty 2, stage 3
            // reads "prac_score123".
            const Val best = s.script(tsl_Script_get_save, prefix + s.call(fn_string, i + 1), 0);
            s.call(fn_draw_text, 860, y, s.call(fn_string, s.call(fn_floor, best)));
            s.call(fn_draw_set_alpha, 1);
        }
        s.call(fn_draw_set_colour, kWhite);
        s.call(fn_draw_sprite, spr::s_yubi, 0, s.call(fn_round, 564),
               s.call(fn_round, Val(330) + Val(s.my(var::now_y)) + Val(8)));
    } else {
        s.call(fn_draw_set_colour, kWhite);
        s.script(tsl_Script_align_reset);
        const Val inst = s.my(var::inst);
        SetStrip(s, spr::s_grad_gray);
        s.script(tsl_Script_draw_grad_string, 900, 460, inst, 1, -2, 1, 420, kRight, state);
        Plain(s);
        // The instruction glows, swinging with a period of 30 steps.
        const Val pulse = (s.call(fn_lengthdir_x, 0.5, Val(12) * Val(s.my(var::count))) + Val(0.5)) * Val(0.5);
        // The same text is added over itself. pulse runs between 0 and 0.5: it is 0.5 when count
        // is 0 and 0 at count 15, where the angle is 180 degrees.
        s.call(fn_draw_set_blend_mode, kBlendAdd);
        SetStrip(s, spr::s_grad_gray);
        s.script(tsl_Script_draw_grad_string, 900, 460, inst, 1, -2, 1, 420, kRight, pulse * state);
        Plain(s);
        // The blend mode outlasts this event, so without this line whatever is drawn next would be
        // added as well.
        s.call(fn_draw_set_blend_mode, kBlendNormal);
    }
    s.script(tsl_Script_align_reset);
}
