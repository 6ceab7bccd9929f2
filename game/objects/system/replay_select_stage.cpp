// The window over the replay browser in which a main-game replay's stage to
// start from is chosen: stages 1 to 6 with the score the replay had at the
// end of each; stages it does not hold are shown but cannot be chosen.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr double kWhite = 16777215;
constexpr int kMapKind = 1;  // ds_type_map
constexpr int kStages = 6;
constexpr int kTaking = 1, kChosen = 2;  // active

bool Pressed(Script& s, Var flag) { return Val(s.of(obj::input, flag)) > 0; }
bool Held(Script& s, Var flag) { return Val(s.of(obj::input, flag)) > 0.5; }
}  // namespace

// filepath must be filled in before User Event 0 reads it, and parent_id before Step handles
// cancel or accept.
void tsl_Object_replay_select_stage_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::now) = 0;
    s.my(var::count) = 0;
    s.my(var::state) = 0;
    s.my(var::active) = kTaking;
    s.my(var::num) = kStages;
    s.my(var::filepath) = "";
    s.my(var::parent_id) = -1;
    s.my(var::width) = 304;
    s.my(var::height) = 144;
    s.my(var::now_y) = 0;
}

// The rows, from the replay file the browser handed over.
void tsl_Object_replay_select_stage_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Writing index 6 first stretches both arrays past the last row; GML fills the gap with 0, so
    // a window whose map did not load has no row that accept will take.
    s.my(var::info_text)[kStages] = "";
    s.my(var::enable_list)[kStages] = 0;
    const Val path = s.my(var::filepath);
    Val map;
    if (s.call(fn_file_exists, path)) map = s.script(tsl_Script_ds_map_load, path);
    // A failed load can come back as undefined or -1, the two results savedata tests for:
    // is_number stops the first, ds_exists the second.
    if (map.is_number() && s.call(fn_ds_exists, map, kMapKind)) {
        for (int i = 0; i < kStages; ++i) {
            const Val number = s.call(fn_string, i + 1);
            // Row 0 reads "hiscore1", row 5 "hiscore6". A missing key gives undefined, so a stage
            // stored with a score of 0 can still be chosen.
            const Val found = s.call(fn_ds_map_find_value, map, Val("hiscore") + number);
            const Val score = found.is_undefined() ? Val(0) : found;
            s.my(var::enable_list)[i] = found.is_undefined() ? 0 : 1;
            s.my(var::info_text)[i] = Val("Stage") + number + Val(" ") +
                                      s.script(tsl_Script_string_space_format,
                                               s.script(tsl_Script_comma_string, score), 15);
        }
        s.call(fn_ds_map_destroy, map);
    }
    s.my(var::height) = 144;
    s.my(var::width) = 304;
    // Half the first row's width, in the font set at this moment; Draw uses it to place the cursor
    // left of the centred rows.
    s.my(var::now_x) = s.call(fn_floor, s.call(fn_string_width, Val(s.my(var::info_text)[0])) / Val(2));
    s.my(var::now_y) = 0;
}

void tsl_Object_replay_select_stage_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Covers 30% of the remaining way each step: from row 0 to row 1 (16 pixels) it goes 0, 4.8,
    // 8.16 and so on.
    s.my(var::now_y) += (Val(s.my(var::now)) * Val(16) - Val(s.my(var::now_y))) * 0.3;
    s.my(var::state) += 0.1;
    if (s.my(var::state) > 1) s.my(var::state) = 1;
    s.my(var::count) += 1;
    if (!(s.my(var::active) == kTaking)) return;

    // The parent takes input again before this window goes. The return is needed because
    // instance_destroy does not end the running event, and accept would still be looked at.
    if (Pressed(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        s.of(Val(s.my(var::parent_id)).i32(), var::active) = kTaking;
        s.call(fn_instance_destroy);
        return;
    }
    if (Pressed(s, var::push_accept)) {
        if (Val(s.my(var::enable_list)[s.my(var::now).i32()]) > 0) {
            s.script(tsl_Script_play_se, snd::se_accept);
            s.my(var::active) = kChosen;
            // Inside the loop s stands for the parent, so User Event 1 runs there; active is set
            // before it, while s is still this window.
            for ([[maybe_unused]] CInstance* it : s.with(Val(s.my(var::parent_id)).i32())) s.event_user(1);
        } else {
            s.script(tsl_Script_play_se, snd::se_cancel);
        }
    }
    if (s.my(var::num) > 1) {
        if (Held(s, var::repeat_up)) {
            s.script(tsl_Script_play_se, snd::se_cursor);
            // Up from row 0 asks for -1 and down from row 5 for 6. The result must be a row from 0
            // to 5, since now indexes enable_list.
            s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) - 1, Val(s.my(var::num)));
        }
        if (Held(s, var::repeat_down)) {
            s.script(tsl_Script_play_se, snd::se_cursor);
            s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) + 1, Val(s.my(var::num)));
        }
    }
}

void tsl_Object_replay_select_stage_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val width = s.my(var::width), height = s.my(var::height), state = s.my(var::state);
    const Val x0 = 480;
    const Val y0 = Val(270) - height / Val(2) + Val(24);
    s.call(fn_draw_set_colour, kWhite);
    // Opens evenly about y 270: at state 0 the window is 64 high from y 238, at state 1 it is 144
    // high from y 198.
    const Val open = (height - Val(64)) / Val(2) * state;
    s.script(tsl_Script_draw_sys_window, spr::s_sys_win, x0 - width / Val(2), Val(270) - s.call(fn_round, open) - Val(32),
             width, s.call(fn_round, (height - Val(64)) * state) + Val(64));
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_set_halign, 1);
    const Val grey = s.call(fn_make_colour_rgb, 128, 128, 128);
    for (int i = 0; i < kStages; ++i) {
        s.call(fn_draw_set_colour, s.my(var::now) == i ? Val(s.call(fn_make_colour_rgb, 255, 255, 255)) : grey);
        s.call(fn_draw_text, s.call(fn_round, x0), s.call(fn_round, y0 + Val(i * 16)), Val(s.my(var::info_text)[i]));
    }
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_font, fnt::font_m);
    // Swings the cursor 3 pixels either way, once round in 90 steps (360 / 4).
    const Val sway = s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * Val(4));
    s.call(fn_draw_sprite, spr::s_yubi, 0,
           s.call(fn_round, x0 - Val(s.my(var::now_x)) - Val(16) + sway),
           s.call(fn_round, y0 + Val(s.my(var::now_y)) + Val(8)));
}
