// The first screen of a run: the difficulties of the play mode on a strip
// that slides under the cursor. A choice shows its banner and hands the
// focus to the character selection; backing out returns to the title.
#include "game/objects/menus/selection.h"

using namespace coderefs;
using namespace selection;

// Runs the difficulty strip and starts the chain of selection screens. Create loads the
// descriptions and lays the entries out 240 apart; Step eases the strip towards the cursor and
// takes input while the object has the focus. Accept stores the choice, creates the def_flash
// banner and, 20 steps later, the character screen through alarm 0. This object is not destroyed
// then: it waits with active at 0 until the character screen's cancel sets it to 1 again, the
// cursor still on the old choice.
void tsl_Object_def_select_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::demo) = 0;
    s.script(tsl_Script_play_bgm, snd::bgm_select, 1);
    s.my(var::state) = 0;
    s.my(var::active) = 1;

    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "mode", "help");
    // text shares its index with def_name and grad_s, so the extra game's single description has
    // to sit at 0.
    if (IsExtraGame(s)) {
        s.my(var::text)[0] = s.script(tsl_Script_ini_read_string_return, "mode", kExtra.text_key);
    } else {
        for (int i = 0; i < 4; ++i)
            s.my(var::text)[i] = s.script(tsl_Script_ini_read_string_return, "mode", kDifficulties[i].text_key);
    }
    s.call(fn_ini_close);

    // The cursor starts on NORMAL where there is one.
    if (IsExtraGame(s)) {
        s.my(var::def_num) = 1;
        s.my(var::now) = 0;
    } else {
        s.my(var::def_num) = 4;
        s.my(var::now) = 1;
    }
    s.my(var::interval) = 240;
    s.my(var::now_x) = Val(s.my(var::now)) * Val(s.my(var::interval));
    // In the main game this gives 0, 240, 480 and 720. With the cursor on 1 the entries are drawn
    // around dx at 240, 480, 720 and 960.
    for (int i = 0; Val(i) < s.my(var::def_num); ++i) s.my(var::base_x)[i] = Val(i) * Val(s.my(var::interval));
    s.my(var::dx) = 480;
    s.my(var::dy) = 220;
    SetDifficultyLabels(s);
}

void tsl_Object_def_select_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The distance left shrinks to 70% each step, so a move of 240 is down to under 7 after ten
    // steps.
    s.my(var::now_x) += (Val(s.my(var::now)) * Val(s.my(var::interval)) - Val(s.my(var::now_x))) * 0.3;
    FadeWithFocus(s);

    if (Active(s) && Pressed(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        // Keeps further presses out while the room fades.
        s.my(var::active) = 0;
        s.script(tsl_Script_room_fadeouter, rm::rm_title);
    }
    if (Active(s) && Pressed(s, var::push_accept)) {
        s.script(tsl_Script_play_se, snd::se_accept);
        s.my(var::active) = 0;
        s.set_alarm(0, 20);
        // The cursor index itself is the stored difficulty, 0 to 3 in the main game and 0 in the
        // extra game.
        s.global(gvar::def) = Val(s.my(var::now));
        const int now = s.my(var::now).i32();
        const Val label = s.my(var::def_name)[now];
        const Val strip = s.my(var::grad_s)[now];
        const Val flash = s.call(fn_instance_create, Val(s.my(var::dx)), Val(s.my(var::dy)), obj::def_flash);
        // The banner is a separate instance, so the label and strip are handed over by its id;
        // s.my would write to this object.
        s.of(flash.i32(), var::draw_tex) = label;
        s.of(flash.i32(), var::color_s) = strip;
    }
    // Tested again because a press above may have cleared active; the cursor then stays on the
    // entry just stored.
    if (Active(s)) StepAcross(s, var::def_num);
}

void tsl_Object_def_select_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The position 0, 0 does not shift the portraits, which are placed by the new object's own dx
    // and dy.
    s.call(fn_instance_create, 0, 0, obj::chara_select);
}

void tsl_Object_def_select_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    const Val dx = s.my(var::dx), dy = s.my(var::dy);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_halign, kCenter);
    DrawHeading(s, spr::s_grad_copper, "MODE SELECT");
    DrawHelp(s);

    // The band opens from its middle line with the fade.
    s.call(fn_draw_sprite_ext, spr::s_defback, 0, dx, dy, 20, Val(20) * state, 0, kBlack, Val(0.75) * state);
    s.call(fn_draw_set_halign, kCenter);
    s.call(fn_draw_set_valign, kCenter);

    const Val interval = s.my(var::interval);
    const Val now_x = s.my(var::now_x);
    for (int i = 0; Val(i) < s.my(var::def_num); ++i) {
        SetStrip(s, s.my(var::grad_s)[i]);
        s.call(fn_draw_set_font, fnt::font_title);
        const Val offset = Val(s.my(var::base_x)[i]) - now_x;
        const Val a = NearSize(s, offset, interval);
        // Distance from the cursor darkens an entry through this grey, while the screen's fade
        // goes in as alpha: with a at 0.6 the level is 153 whatever state is.
        const Val level = s.call(fn_round, Val(255) * a);
        const Val grey = s.call(fn_make_colour_rgb, level, level, level);
        s.call(fn_draw_text_transformed_colour, s.call(fn_round, dx + offset), s.call(fn_round, dy),
               Val(s.my(var::def_name)[i]), a, a, 0, grey, grey, grey, grey, state);
        // Ends this entry's strip before the next pass sets its own, and before the box below is
        // drawn.
        Plain(s);
    }

    // The description box opens from a narrow box in the middle.
    s.call(fn_draw_set_colour, kBlack);
    s.call(fn_draw_set_alpha, Val(0.75) * state);
    // The edges run from 470 and 490 at state 0 to 170 and 790 at state 1, which leaves room for
    // the 600 passed with the text below.
    s.call(fn_draw_roundrect_ext, Val(480) - Val(300) * state - Val(10), 310, Val(480) + Val(300) * state + Val(10),
           402, 8, 8, false);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_halign, kCenter);
    s.call(fn_draw_set_valign, kLeft);
    SetStrip(s, spr::s_grad_white);
    // The description follows now at once, while the strip is still sliding towards the new entry.
    s.script(tsl_Script_draw_grad_string, 480, 320, Val(s.my(var::text)[s.my(var::now).i32()]), 1, -2, 1, 600,
             kCenter, state);
    Plain(s);
    s.script(tsl_Script_align_reset);
}
