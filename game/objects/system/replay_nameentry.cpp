// The on-screen keyboard that names a replay: a grid of characters, a name of
// at most eight, and a burst of flames on every accept.
#include "game/script.h"
#include "game_names.h"
#include "runner/library/misc_functions.h"
#include "runner/object/world.h"

using namespace coderefs;

namespace {
constexpr int kColumns = 13, kRows = 6;
constexpr int kPitchX = 32, kPitchY = 40;
constexpr int kNameMax = 8;
// The code of the grid's last cell; accepting that cell confirms the name instead of adding a
// character.
constexpr int kEndCell = 127;
constexpr int kBurst = 12;
constexpr int kGlyphAdvance = 14;
constexpr double kWhite = 16777215;
constexpr double kGray = 8421504;
constexpr int kAlignCentre = 1;

// Rows must stay kColumns long, and the end cell must stay last: the jump on a full name and the
// highlight in Draw find it by position, while accept knows it by its code.
const char* const kGrid[kRows] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm",
                                  "nopqrstuvwxyz", "0123456798!?%", " @+-/^,.:'()\x7f"};

bool Fired(Script& s, Var input) { return s.of(obj::input, input) > 0.5; }

// Centre of the selected cell: 16 and 20 are half the pitches of 32 and 40, so column 2 lies at
// base_x + 16 + 64.
Val CellX(Script& s) { return Val(s.my(var::base_x)) + 16 + Val(s.my(var::cur_x)) * Val(s.my(var::x_pitch)); }
Val CellY(Script& s) { return Val(s.my(var::base_y)) + 20 + Val(s.my(var::cur_y)) * Val(s.my(var::y_pitch)); }

// Gives the input back to the opener, which the entry had stopped.
CInstance* WakeParent(Script& s)
{
    s.call(fn_instance_activate_object, s.my(var::parent_id));
    return Instance_Find(s.my(var::parent_id).i32());
}
}  // namespace

void tsl_Object_replay_nameentry_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (int r = 0; r < kRows; ++r) s.my(var::char_list)[r] = kGrid[r];
    s.my(var::x_num) = kColumns;
    s.my(var::y_num) = kRows;
    s.my(var::x_pitch) = kPitchX;
    s.my(var::y_pitch) = kPitchY;
    // Thirteen columns of 32 span 416, so the grid runs from x - 213 to x + 203, roughly centred
    // on the object.
    s.my(var::base_x) = s.x() - 213;
    s.my(var::base_y) = s.y() - 20;
    s.my(var::cur_x) = 0;
    s.my(var::cur_y) = 0;
    s.my(var::target_x) = s.x();
    s.my(var::target_y) = s.y();
    // A damaged score map may hold a name that is no text.
    const Val stored = s.script(tsl_Script_get_save, "name", "");
    s.my(var::text) = stored.is_string() ? stored : Val("");
    s.my(var::text_max) = kNameMax;
    s.my(var::caption) = "Name Entry!";
    s.my(var::cancel_enable) = 1;
    s.my(var::draw_dir) = 0;
    s.my(var::eff_add) = 0;
}

void tsl_Object_replay_nameentry_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The angle behind the swaying and circling in Draw. It turns 3 degrees a step at rest; in the
    // step after an accept eff_add is 11.5, which makes it 3 + 34.5 = 37.5.
    s.my(var::draw_dir) += Val(3) + Val(3) * Val(s.my(var::eff_add));
    if (Fired(s, var::repeat_down)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::cur_y) = (Val(s.my(var::cur_y)) + 1) % Val(s.my(var::y_num));
        s.my(var::eff_add) = 0;
    }
    if (Fired(s, var::repeat_up)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::cur_y) -= 1;
        // Going down wraps by remainder, 6 % 6 being 0, but going up passes through -1, so that
        // case is tested for instead.
        if (s.my(var::cur_y) < 0) s.my(var::cur_y) = Val(s.my(var::y_num)) - 1;
        s.my(var::eff_add) = 0;
    }
    if (Fired(s, var::repeat_right)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::cur_x) = (Val(s.my(var::cur_x)) + 1) % Val(s.my(var::x_num));
        s.my(var::eff_add) = 0;
    }
    if (Fired(s, var::repeat_left)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::cur_x) -= 1;
        if (s.my(var::cur_x) < 0) s.my(var::cur_x) = Val(s.my(var::x_num)) - 1;
        s.my(var::eff_add) = 0;
    }
    // Taken after the moves, so the flames of an accept in the same step start from the cell just
    // reached.
    const Val cx = CellX(s), cy = CellY(s);

    if (Fired(s, var::push_accept)) {
        for (int i = 0; i < kBurst; ++i) {
            const Val fire = s.call(fn_instance_create, cx, cy, obj::name_entry_fire);
            const Inst f = s.on(Instance_Find(fire.i32()));
            f.set_direction(i * 360.0 / kBurst);
            f.set_speed(i % 2 == 0 ? 4 : 3);
            f.set_image_angle(Val(s.my(var::draw_dir)) + 72 * i);
        }
        s.my(var::eff_add) = kBurst;
        const Val row = s.my(var::char_list)[s.my(var::cur_y).i32()];
        const Val ch = s.call(fn_string_char_at, row, Val(s.my(var::cur_x)) + 1);
        if (s.call(fn_ord, ch) == Val(kEndCell)) {
            s.script(tsl_Script_play_se, snd::se_accept);
            // Saved before the opener's user event 0 runs, because the replay list reads the name
            // back from the save there. The opener also has to be awake first, which WakeParent
            // sees to.
            s.script(tsl_Script_set_save, "name", Val(s.my(var::text)));
            if (CInstance* parent = WakeParent(s)) Event_PerformUser(parent, self_, 0);
            s.call(fn_instance_destroy);
        } else {
            s.script(tsl_Script_play_se, snd::se_input);
            // Keeping at most seven characters before adding one holds the name at eight: typing Z
            // after ABCDEFGH gives ABCDEFGZ, while a shorter name is copied whole.
            s.my(var::text) = s.call(fn_string_copy, Val(s.my(var::text)), 1, Val(s.my(var::text_max)) - 1) + ch;
            // A full name sends the cursor to the end cell, so the next accept confirms it.
            if (s.call(fn_string_length, Val(s.my(var::text))) >= s.my(var::text_max)) {
                s.my(var::cur_x) = Val(s.my(var::x_num)) - 1;
                s.my(var::cur_y) = Val(s.my(var::y_num)) - 1;
            }
        }
    } else if (Fired(s, var::push_cancel)) {
        s.script(tsl_Script_play_se, snd::se_cancel);
        const Val text = s.my(var::text);
        const Val length = s.call(fn_string_length, text);
        // Cancel deletes the last character; with the name already empty it closes the entry. The
        // opener is then woken without its user event, so nothing is saved.
        if (length > 0) {
            s.my(var::text) = s.call(fn_string_copy, text, 1, length - 1);
        } else if (s.my(var::cancel_enable) > 0.5) {
            WakeParent(s);
            s.call(fn_instance_destroy);
        }
    }

    // The hand covers a fifth of the remaining distance per step: 100 away becomes 80, then 64.
    s.my(var::target_x) += (cx - Val(s.my(var::target_x))) * 0.2;
    s.my(var::target_y) += (cy - Val(s.my(var::target_y))) * 0.2;
    s.my(var::eff_add) -= 0.5;
    if (s.my(var::eff_add) < 0) s.my(var::eff_add) = 0;
}

void tsl_Object_replay_nameentry_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val x = s.x(), y = s.y();
    const Val dir = s.my(var::draw_dir), eff = s.my(var::eff_add);
    const int curX = s.my(var::cur_x).i32(), curY = s.my(var::cur_y).i32();
    s.script(tsl_Script_draw_sys_window, spr::s_sys_win, x - 230, y - 50, 460, 300);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_font, fnt::font_l);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_alpha, 0.25);
    // The radius sways between 13 and 19 and swells by eff, up to 11.5 more just after an accept.
    s.call(fn_draw_circle, CellX(s), CellY(s), Val(16) + s.call(fn_lengthdir_x, 3, dir * 0.75) + eff, false);
    s.call(fn_draw_set_alpha, 1);

    for (int r = 0; r < kRows; ++r) {
        const Val row = s.my(var::char_list)[r];
        for (int c = 0; c < kColumns; ++c) {
            Val cx = Val(s.my(var::base_x)) + 8 + c * Val(s.my(var::x_pitch));
            Val cy = Val(s.my(var::base_y)) + 4 + r * Val(s.my(var::y_pitch));
            Val colour = kGray;
            if (c == curX && r == curY) {
                colour = c == kColumns - 1 && r == kRows - 1 ? s.call(fn_make_colour_rgb, 255, 255, 128) : Val(kWhite);
                // The selected character circles its place at radius 3. Right after an accept 3 -
                // 11.5 gives -8.5, which throws it to the opposite side and further out.
                cx += s.call(fn_round, s.call(fn_lengthdir_x, Val(3) - eff, -dir));
                cy += s.call(fn_round, s.call(fn_lengthdir_y, Val(3) - eff, -dir));
            }
            s.call(fn_draw_set_colour, colour);
            s.call(fn_draw_text, cx, cy, s.call(fn_string_char_at, row, c + 1));
        }
    }

    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_sprite, spr::s_yubi, 0,
           s.call(fn_round, Val(s.my(var::target_x)) - 24 + s.call(fn_lengthdir_x, 2, dir * 1.25)),
           s.call(fn_round, Val(s.my(var::target_y))));

    const Val textMax = s.my(var::text_max);
    // For eight characters of 14 this gives 56, and 112 for the width: the window is 160 wide and
    // leaves 24 on either side of the text.
    const Val half = s.call(fn_round, Val(kGlyphAdvance) * textMax / 2);
    const Val width = s.call(fn_round, Val(kGlyphAdvance) * textMax);
    s.script(tsl_Script_draw_sys_window, spr::s_sys_win, x - half - 24, y - 150, width + 48, 80);
    const Val text = s.my(var::text);
    Val shown = text;
    // On a full name the marker is measured from the first seven characters, so it sits on the
    // last one, which the next typed character replaces.
    if (s.call(fn_string_length, text) >= textMax) shown = s.call(fn_string_copy, text, 1, textMax - 1);
    const Val w = s.call(fn_string_width, shown);
    s.call(fn_draw_set_colour, kWhite);
    s.call(fn_draw_set_alpha, Val(0.25) + s.call(fn_lengthdir_x, 0.2, dir * 2));
    s.call(fn_draw_rectangle, x - half + w, y - 126, x - half + w + 15, y - 94, false);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_text, x - half, y - 126, text);

    s.call(fn_draw_set_halign, kAlignCentre);
    s.call(fn_draw_set_colour, s.call(fn_make_colour_rgb, 255, 255, 64));
    s.call(fn_draw_text, x, y - 220, Val(s.my(var::caption)));
    s.call(fn_draw_set_colour, kWhite);
    s.script(tsl_Script_align_reset);
}

void tsl_Object_name_entry_fire_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    constexpr int kBlendAdd = 1, kBlendNormal = 0;
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(), s.image_alpha());
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

// Other 7 is the animation-end event, so a flame lives for one run of its sprite.
void tsl_Object_name_entry_fire_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}
