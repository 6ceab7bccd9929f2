// The second screen of a run: the characters that may be played as a row of
// portraits, the chosen one described below. Accept hands the focus to the
// stage confirmation, cancel gives it back to the difficulty strip.
#include "game/objects/menus/selection.h"

using namespace coderefs;
using namespace selection;

namespace {
// Runs the character screen as one object. Create loads the texts and builds table, which maps a
// place in the row to a character number, and Step and Draw go through table[now] to reach the
// chosen character. Accept and cancel both clear active and set an alarm, so the hand-over comes
// 20 steps later. Alarm 0 then creates the stage confirmation, while alarm 1 wakes def_select and
// destroys this object. The def_flash banner belongs to the difficulty choice and has its mode
// changed from here.
constexpr int kCharacters = 3;
constexpr int kDifficultyMode = 2, kDifficultyHidden = 3;  // def_flash's modes
// The order has to match lists in Create, which pairs the two arrays by index.
const char* const kTextKeys[] = {"title", "name", "shot", "shot_text", "buster", "buster_text"};

// A character may fly the extra game once it has cleared the main game at
// Normal, Hard or Lunatic.
bool ClearedForExtra(Script& s, int chara)
{
    int count = 0;
    for (int d = 1; d <= 3; ++d) {
        // Character 0 at difficulty 2 looks up clear_count02; a hit at one of the three
        // difficulties is enough.
        const Val key = Val("clear_count") + s.call(fn_string, chara) + s.call(fn_string, d);
        if (s.script(tsl_Script_get_save, key, 0) > 0.5) count += 1;
    }
    return count > 0;
}

void SetDifficultyBanner(Script& s, int mode)
{
    for ([[maybe_unused]] CInstance* it : s.with(obj::def_flash)) s.my(var::mode) = mode;
}

// The selected character's texts of one kind.
Val Text(Script& s, Var list)
{
    // now is a place in the row, not a character, so it goes through table first; the text lists
    // are indexed by character number.
    const int chara = Val(s.my(var::table)[s.my(var::now).i32()]).i32();
    return s.my(list)[chara];
}
}  // namespace

void tsl_Object_chara_select_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = 1;

    const Var lists[] = {var::tex_title, var::tex_name, var::tex_shot, var::tex_shot_text, var::tex_buster,
                         var::tex_buster_text};
    s.call(fn_ini_open, Val(s.global(gvar::lang_folder)) + "system");
    s.my(var::help) = s.script(tsl_Script_ini_read_string_return, "chara", "help");
    for (int c = 0; c < kCharacters; ++c) {
        // Sections count from 1 while characters count from 0, so character 0 reads chara_1.
        const Val section = Val("chara_") + s.call(fn_string, c + 1);
        for (int k = 0; k < 6; ++k) s.my(lists[k])[c] = s.script(tsl_Script_ini_read_string_return, section, kTextKeys[k]);
    }
    s.call(fn_ini_close);

    s.my(var::num) = 2;
    if (s.script(tsl_Script_get_save, "chara_open_flag", 0) > 0.5) s.my(var::num) = 3;
    for (int i = 0; i < kCharacters; ++i) s.my(var::table)[i] = i;
    // Packs the characters that qualify to the front of table and replaces the count set above.
    // With 0 and 2 cleared, table becomes 0, 2, 2 and num is 2, the last entry being a leftover
    // past num. With none cleared num is 0, but table[0] still holds 0, which keeps the look-ups
    // in Draw valid.
    if (IsExtraGame(s)) {
        int slot = 0;
        for (int c = 0; c < kCharacters; ++c)
            if (ClearedForExtra(s, c)) s.my(var::table)[slot++] = c;
        s.my(var::num) = slot;
    }

    s.my(var::interval) = 240;
    // Starts at the cursor's own place, so the row does not slide on the first step.
    s.my(var::now_x) = Val(s.my(var::now)) * Val(s.my(var::interval));
    for (int i = 0; i < kCharacters; ++i) s.my(var::base_x)[i] = Val(i) * Val(s.my(var::interval));
    s.my(var::dx) = 480;
    s.my(var::dy) = 320;
}

void tsl_Object_chara_select_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Covers 30% of the remaining distance each step: after a move from place 0 to 1, now_x goes
    // 0, 72, 122.4 and on towards 240.
    s.my(var::now_x) += (Val(s.my(var::now)) * Val(s.my(var::interval)) - Val(s.my(var::now_x))) * 0.3;
    FadeWithFocus(s);

    if (Active(s) && Pressed(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.my(var::active) = 0;
        s.set_alarm(1, 20);
        SetDifficultyBanner(s, kDifficultyMode);
    }
    // With no character to offer there is nothing to choose or move over.
    const bool any = s.my(var::num) > 0;
    if (Active(s) && Pressed(s, var::push_accept)) {
        if (!any) {
            s.script(tsl_Script_play_se, snd::se_ng);
        } else {
            s.script(tsl_Script_play_se, snd::se_accept);
            s.my(var::active) = 0;
            s.set_alarm(0, 20);
            // Read before the with loop, inside which s addresses the flash instead of this
            // object. The global receives the character number, which in an extra game can differ
            // from now.
            const Val chara = s.my(var::table)[s.my(var::now).i32()];
            s.global(gvar::chara) = chara;
            const Val flash = s.call(fn_instance_create, Val(s.my(var::dx)), Val(s.my(var::dy)), obj::chara_flash);
            for ([[maybe_unused]] CInstance* it : s.with(flash.i32())) {
                s.set_sprite_index(spr::s_saintgraph);
                s.set_image_index(chara);
                s.set_image_speed(0);
            }
            SetDifficultyBanner(s, kDifficultyHidden);
        }
    }
    if (any && Active(s)) StepAcross(s, var::num);
}

// The object stays alive here, unlike in alarm 1, so its table and cursor outlast the opening of
// the confirmation.
void tsl_Object_chara_select_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_create, s.x(), s.y(), obj::select_check);
}

void tsl_Object_chara_select_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for ([[maybe_unused]] CInstance* it : s.with(obj::def_select)) s.my(var::active) = 1;
    s.call(fn_instance_destroy);
}

void tsl_Object_chara_select_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val state = s.my(var::state);
    const Val dx = s.my(var::dx), dy = s.my(var::dy);
    s.call(fn_draw_set_halign, kCenter);
    DrawHeading(s, spr::s_grad_copper, "CHARACTER SELECT");
    DrawHelp(s);
    s.call(fn_draw_sprite_ext, spr::s_defback, 0, dx, dy, 20, Val(60) * state, 0, kBlack, Val(0.75) * state);

    const Val interval = s.my(var::interval);
    for (int i = 0; Val(i) < s.my(var::num); ++i) {
        // The chosen portrait has offset 0 once the slide has settled and stands at dx; its right
        // neighbour is then 240 further on, at 720.
        const Val offset = Val(s.my(var::base_x)[i]) - Val(s.my(var::now_x));
        const Val a = NearSize(s, offset, interval);
        // The fade works through tint and width, not alpha, which stays 1. With a at 1 and state
        // at 0.5 the grey is floor(127.5) = 127 and the portrait is half as wide at full height.
        const Val g = s.call(fn_floor, Val(255) * a * state);
        const Val colour = s.call(fn_make_colour_rgb, g, g, g);
        s.call(fn_draw_sprite_ext, spr::s_saintgraph, Val(s.my(var::table)[i]), s.call(fn_round, dx + offset),
               s.call(fn_round, dy), a * state, a, 0, colour, 1);
    }

    for (int x : {0, 960})
        s.call(fn_draw_sprite_ext, spr::s_defback, 0, x, 490, 12, Val(24) * state, 0, kBlack, Val(0.75) * state);

    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_halign, kLeft);
    // The left constant also serves as the top one, since GameMaker gives fa_left and fa_top the
    // same value.
    s.call(fn_draw_set_valign, kLeft);
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_alpha, state);
    s.call(fn_draw_text, 625, 442, "Shot");
    s.call(fn_draw_text, 625, 490, "Buster");
    s.call(fn_draw_set_alpha, 1);

    const Val chara = s.my(var::table)[s.my(var::now).i32()];
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_player, chara);
    s.script(tsl_Script_draw_grad_string, 15, 462, Text(s, var::tex_title), 0.833333333333333, 2, 1, 320, kLeft,
             state);
    s.script(tsl_Script_draw_grad_string, 343, 494, Text(s, var::tex_name), 1, 2, 1, 320, kRight, state);
    Plain(s);

    // The four rows share the right edge at 945 and belong to the labels drawn above: 452 and 472
    // to Shot at 442, 500 and 520 to Buster at 490. Moving a label means moving its two rows too.
    struct Line {
        int y;
        Var text;
        double scale;
        int width;
    };
    const Line lines[] = {{452, var::tex_shot, 0.833333333333333, 270},
                          {472, var::tex_shot_text, 0.5, 320},
                          {500, var::tex_buster, 0.833333333333333, 248},
                          {520, var::tex_buster_text, 0.5, 320}};
    SetStrip(s, spr::s_grad_white);
    for (const Line& l : lines)
        s.script(tsl_Script_draw_grad_string, 945, l.y, Text(s, l.text), l.scale, -2, 1, l.width, kRight, state);
    Plain(s);
    s.script(tsl_Script_align_reset);
}
