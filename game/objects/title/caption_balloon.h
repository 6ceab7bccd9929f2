// The balloon of a notice or a caption: it opens by 48 pixels a step up to
// its widest or its text's width, whichever is less, is as tall as its text,
// and squeezes the text to its width; it is drawn centred on a point.
#pragma once
#include "game_names.h"

namespace caption_balloon {

using namespace coderefs;

inline void Create(Script& s, double widest, double wait)
{
    s.my(var::text) = "";
    s.my(var::count) = 0;
    s.my(var::talk_width) = 0;
    s.my(var::talk_height) = 0;
    s.my(var::text_width) = widest;
    s.my(var::font_rate) = 1;
    s.my(var::wait) = wait;
}

// Counts the step and sizes the balloon for it.
inline void Open(Script& s)
{
    constexpr int kOpeningSpeed = 48;
    s.my(var::count) += 1;
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    const Val text = s.my(var::text);
    const Val rate = s.my(var::font_rate);
    const Val measured = s.call(fn_string_width, s.script(tsl_Script_get_base_string, text)) * rate;
    s.my(var::talk_width) =
        s.call(fn_round, s.call(fn_min, Val(s.my(var::count)) * kOpeningSpeed, Val(s.my(var::text_width)), measured));
    const Val line = Val(s.global(gvar::font_size)) * 1.5;
    s.my(var::talk_height) = s.call(fn_round, s.call(fn_max, 16, s.call(fn_string_height_ext, text, line, -1) * rate));
}

// Without a tail; the text hangs from the top of the inner area.
inline void Draw(Script& s, const Val& centre_x, const Val& centre_y)
{
    constexpr int kNoTail = 0;
    constexpr int kCentre = 1;
    const Val width = s.my(var::talk_width);
    const Val height = s.my(var::talk_height);
    const Val top = s.call(fn_floor, centre_y - height / 2);
    s.script(tsl_Script_draw_baloon, s.call(fn_floor, centre_x - width / 2), top, width, height, kNoTail,
             spr::s_baloon);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, s.call(fn_floor, centre_x), top, Val(s.my(var::text)),
             Val(s.my(var::font_rate)), -2, 1.5, width, kCentre, 1);
    s.script(tsl_Script_draw_reset_shader);
}

}  // namespace caption_balloon
