// What the three screens that lead into a run share: the difficulty labels
// and their colour strips, the fade that follows the focus, the heading and
// the help line.
#pragma once
#include "game_names.h"

namespace selection {

using namespace coderefs;

inline constexpr double kWhite = 16777215, kBlack = 0, kGray = 8421504;
inline constexpr int kLeft = 0, kCenter = 1, kRight = 2;  // also fa_top, fa_middle, fa_bottom
inline constexpr int kBlendNormal = 0, kBlendAdd = 1;
inline constexpr int kExtraGame = 1, kPractice = 2;

struct Difficulty {
    const char* label;
    int32_t strip;
    const char* text_key;  // its description in the "mode" section
};
inline constexpr Difficulty kDifficulties[] = {
    {"EASY", spr::s_grad_bgreen, "easy"},
    {"NORMAL", spr::s_grad_byellow, "normal"},
    {"HARD", spr::s_grad_borange, "hard"},
    {"LUNATIC", spr::s_grad_bpurple, "lunatic"},
};
inline constexpr Difficulty kExtra = {"EXTRA", spr::s_grad_bholy, "extra"};

inline bool IsExtraGame(Script& s) { return Val(s.global(gvar::mode)) == Val(kExtraGame); }
inline bool IsPractice(Script& s) { return Val(s.global(gvar::mode)) == Val(kPractice); }

// `def_name` and `grad_s` for the play mode: the four difficulties, or the
// extra game's one. Returns how many.
inline int SetDifficultyLabels(Script& s)
{
    if (IsExtraGame(s)) {
        s.my(var::def_name)[0] = kExtra.label;
        s.my(var::grad_s)[0] = kExtra.strip;
        return 1;
    }
    for (int i = 0; i < 4; ++i) {
        s.my(var::def_name)[i] = kDifficulties[i].label;
        s.my(var::grad_s)[i] = kDifficulties[i].strip;
    }
    return 4;
}

// A flag of the input object is set when above 0.
inline bool Pressed(Script& s, Var flag) { return Val(s.of(obj::input, flag)) > 0; }
inline bool Active(Script& s) { return Val(s.my(var::active)) > 0; }

// Up or left, then down or right, each with the cursor sound: `now` moves
// over the entries `count` names, wrapping at both ends.
inline void StepAcross(Script& s, Var count)
{
    if (Pressed(s, var::repeat_up) || Pressed(s, var::repeat_left)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) - 1, Val(s.my(count)));
    }
    if (Pressed(s, var::repeat_down) || Pressed(s, var::repeat_right)) {
        s.script(tsl_Script_play_se, snd::se_cursor);
        s.my(var::now) = s.script(tsl_Script_normaling, Val(s.my(var::now)) + 1, Val(s.my(count)));
    }
}

// The screen shows while it has the focus and hides once it passed it on.
inline void FadeWithFocus(Script& s)
{
    if (s.my(var::active) == 1) {
        s.my(var::state) += 0.03;
        if (s.my(var::state) > 1) s.my(var::state) = 1;
    }
    if (s.my(var::active) == 0) {
        s.my(var::state) -= 0.05;
        if (s.my(var::state) < 0) s.my(var::state) = 0;
    }
}

inline void SetStrip(Script& s, const Val& strip) { s.script(tsl_Script_draw_set_gmap_pos_pre, strip, 0); }
inline void Plain(Script& s) { s.script(tsl_Script_draw_reset_shader); }

// The screen's name at the top, in the colours of `strip`.
inline void DrawHeading(Script& s, int32_t strip, const char* text)
{
    SetStrip(s, strip);
    s.call(fn_draw_set_font, fnt::font_title);
    s.call(fn_draw_text_transformed_colour, 480, 32, text, 0.75, 0.75, 0, kWhite, kWhite, kWhite, kWhite,
           Val(s.my(var::state)));
    Plain(s);
}

// The help line under the heading.
inline void DrawHelp(Script& s)
{
    SetStrip(s, spr::s_grad_white);
    s.script(tsl_Script_draw_grad_string, 480, 80, Val(s.my(var::help)), 0.66, -2, 1, 600, kCenter,
             Val(s.my(var::state)));
    Plain(s);
}

// A strip of a row's labels or portraits: the size of the entry `offset`
// pixels from the scroll position, 1 there and 0.5 from half a step away.
inline Val NearSize(Script& s, const Val& offset, const Val& interval)
{
    return s.call(fn_max, 0.5, Val(1) - s.call(fn_abs, offset / interval));
}

}  // namespace selection
