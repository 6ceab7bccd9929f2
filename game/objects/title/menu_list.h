// What the title menus share: entries that open out from one another, a
// cursor that eases to its entry, the labels and the pointing hand.
#pragma once
#include <cmath>

#include "game_names.h"

namespace title_menu_list {

using namespace coderefs;

inline constexpr double kWhite = 16777215;
inline constexpr int kAlignLeft = 0;

// Whether the menu's set-up has given it its entries; until then it neither
// steps nor draws.
inline bool HasEntries(Script& s)
{
    const Value* cell = s.my(var::menu_num).cell();
    return cell && Value_Kind(cell) != KIND_UNSET && Value_Kind(cell) != KIND_UNDEFINED;
}

// The space taken by the entries above `now`.
inline Val SpaceAbove(Script& s)
{
    Val sum = 0;
    const int now = s.my(var::now).i32();
    for (int i = 0; i < now; ++i) sum += Val(s.my(var::space_list)[i]);
    return sum;
}

// Whether the input object's flag fired this step.
inline bool Fired(Script& s, Var input) { return s.of(obj::input, input) > 0; }

// Moves `now` by the repeating up and down inputs over the entries `count`
// names, wrapping at both ends; `sound` plays the cursor sound for each move
// (both in one step cancel out).
template <class Sound>
inline void StepCursor(Script& s, Sound&& sound, Var count = var::menu_num)
{
    if (Fired(s, var::repeat_up)) {
        sound();
        s.my(var::now) -= 1;
        if (s.my(var::now) < 0) s.my(var::now) = Val(s.my(count)) - 1;
    }
    if (Fired(s, var::repeat_down)) {
        sound();
        s.my(var::now) += 1;
        if (s.my(var::now) >= s.my(count)) s.my(var::now) = 0;
    }
}

inline void StepCursor(Script& s)
{
    StepCursor(s, [&s] { s.script(tsl_Script_play_se, snd::se_cursor); });
}

inline void EaseCursor(Script& s)
{
    s.my(var::draw_cursor_x) += (Val(s.my(var::cursor_x)) - Val(s.my(var::draw_cursor_x))) * 0.3;
    s.my(var::draw_cursor_y) += (Val(s.my(var::cursor_y)) - Val(s.my(var::draw_cursor_y))) * 0.3;
}

// Starts the entries with no space between them.
inline void CloseSpaces(Script& s)
{
    for (int k = s.my(var::menu_num).i32(); k > 0;) s.my(var::space_list)[--k] = 0;
}

// A confirmed entry is grey every other three steps.
inline bool BlinkOff(Script& s)
{
    return std::floor(s.my(var::move_flag).real()) > 0 &&
           Val(s.call(fn_floor, Val(s.my(var::count)) / 3)) % Val(2) == 0;
}

// The labels down from the instance, each entry `space_list` below the one
// before; the entry under the cursor in `lit`, the others grey.
inline void DrawLabels(Script& s, const Val& lit, int32_t font = fnt::font_l)
{
    s.call(fn_action_font, font, kAlignLeft);
    s.call(fn_action_color, kWhite);
    const int now = s.my(var::now).i32();
    Val offset = 0;
    for (int i = 0; Val(i) < s.my(var::menu_num); ++i) {
        s.call(fn_draw_set_colour, i == now ? lit : Val(s.my(var::disable_color)));
        s.call(fn_draw_text, s.call(fn_round, s.x()), s.call(fn_round, Val(s.y()) + offset),
               Val(s.my(var::tex_list)[i]));
        offset += Val(s.my(var::space_list)[i]);
    }
    s.call(fn_draw_set_colour, kWhite);
}

// The pointing hand, bobbing sideways once every 90 steps.
inline void DrawCursor(Script& s)
{
    const Val bob = s.call(fn_lengthdir_y, 3, Val(s.my(var::count)) * 4);
    s.call(fn_draw_sprite, spr::s_yubi, 0, s.call(fn_round, Val(s.my(var::draw_cursor_x)) + bob),
           s.call(fn_round, Val(s.my(var::draw_cursor_y))));
}

}  // namespace title_menu_list
