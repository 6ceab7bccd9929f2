// The stage clear tally: the music fades, a cover closes over the play field,
// the stage-clear bonus is shown and added once, and the stage's score and
// input go into the replay before the run moves on.
#include <cmath>
#include <string>

#include "game/objects/stage/end_menu.h"
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kMusicGroup = 1;
constexpr int kMusicFadeMs = 3000;
// Counted from creation, while kShowAt and kDimAt count from the end of kStartDelay. The bonus is
// therefore added around step 90, and the hand-over must stay later than that or the saved score
// would lack it.
constexpr int kHandOver = 280;
constexpr int kHandOverLast = 400;  // after the last stage of the main game
constexpr int kStartDelay = 30;
constexpr double kAlphaAdd = 0.015;
constexpr double kLastStageSlowdown = 0.25;
constexpr int kShowAt = 60;
constexpr int kDimAt = 240;
constexpr double kBrighten = 3;
constexpr double kDarken = 9;
constexpr double kWhite = 16777215;
constexpr double kCentreX = 240;
constexpr int kEndOfReplayMenu = 3;
constexpr int kPracticeMenu = 4;
constexpr int kLastMainStage = 6;

Val Text(const Script& s, const Val& v) { return s.call(fn_string, v); }

void DrawCentred(Script& s, const char* text, double y)
{
    s.my(var::text) = text;
    // The width depends on the font in use, so the font must be selected before this is called.
    // The floor keeps text on whole pixels: a width of 101 gives 189.5, drawn at 189.
    const double width = s.call(fn_string_width, s.my(var::text)).real();
    s.call(fn_draw_text, std::floor(kCentreX - width / 2), y, s.my(var::text));
}
}  // namespace

void tsl_Object_stage_clear_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_audio_group_set_gain, kMusicGroup, 0, kMusicFadeMs);
    s.my(var::phase) = 0;
    s.my(var::col) = 0;
    s.my(var::colbase) = 0;
    s.my(var::count) = 0;
    s.my(var::start_flag) = 0;
    s.set_image_alpha(0);
    s.my(var::alpha_add) = kAlphaAdd;
    s.my(var::bg_col) = 0;
    // Worked out once and kept, so the amount shown is the amount added.
    s.my(var::bonus) = s.script(tsl_Script_get_stage_clear_bonus);
    s.set_alarm(0, kHandOver);
    // Only a live run updates this save entry; watching a replay leaves it untouched. Chara 1 with
    // def 2 uses the key "prac_open12".
    if (Val(s.global(gvar::replay)) == Val(0))
        s.script(tsl_Script_upgrade_save,
                 Val("prac_open") + Text(s, s.global(gvar::chara)) + Text(s, s.global(gvar::def)),
                 s.global(gvar::stage));
    if (Val(s.global(gvar::stage)) == Val(kLastMainStage) && Val(s.global(gvar::mode)) == Val(0)) {
        // Replaces the shorter time set above, since setting an alarm again overwrites its count.
        s.set_alarm(0, kHandOverLast);
        s.my(var::bg_col) = s.call(fn_make_colour_rgb, 255, 252, 240);
        s.my(var::alpha_add) *= kLastStageSlowdown;
    }
    s.set_alarm(1, kStartDelay);
}

void tsl_Object_stage_clear_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::start_flag) = 1;
}

void tsl_Object_stage_clear_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Until alarm 1 sets the flag, neither the cover nor the count advances.
    if (!(Val(s.my(var::start_flag)) == Val(1))) return;
    s.set_image_alpha(Val(s.image_alpha()) + Val(s.my(var::alpha_add)));
    s.my(var::count) += 1;
    // The count passes this value once, and the equality test relies on that to add the bonus a
    // single time.
    if (Val(s.my(var::count)) == Val(kShowAt)) {
        s.my(var::phase) = 1;
        s.global(gvar::now_score) += Val(s.my(var::bonus));
    }
    if (Val(s.my(var::count)) == Val(kDimAt)) s.my(var::phase) = 2;
    // Read after both changes, so a new phase affects the colour in the same step.
    const Val phase = s.my(var::phase);
    if (phase > Val(0)) {
        if (phase == Val(1)) s.my(var::colbase) += kBrighten;
        if (phase == Val(2)) s.my(var::colbase) -= kDarken;
        // The clamps keep the grey a valid channel value: brightening by 3 reaches 255 after 85
        // steps and would otherwise go on to 258, and dimming by 9 would pass below 0.
        if (Val(s.my(var::colbase)) > Val(255)) s.my(var::colbase) = 255;
        if (Val(s.my(var::colbase)) < Val(0)) s.my(var::colbase) = 0;
        const Val grey = s.my(var::colbase);
        s.my(var::col) = s.call(fn_make_colour_rgb, grey, grey, grey);
    }
}

void tsl_Object_stage_clear_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_alpha, s.image_alpha());
    s.call(fn_draw_set_colour, s.my(var::bg_col));
    s.call(fn_draw_rectangle, 0, 0, 512, 512, false);
    s.call(fn_draw_set_colour, kWhite);
    // Full alpha is restored so that the cover's fade does not carry over to the text or to later
    // drawing.
    s.call(fn_draw_set_alpha, 1);
    if (!(Val(s.my(var::phase)) > Val(0.5))) return;
    s.call(fn_draw_set_font, fnt::font_l);
    s.script(tsl_Script_align_reset);
    s.call(fn_draw_set_colour, s.my(var::col));
    DrawCentred(s, "Stage Clear Bonus", 140);
    const Val amount = s.script(tsl_Script_comma_string, s.my(var::bonus));
    // A value without text becomes an empty string, which keeps a null pointer out of std::string.
    const std::string digits = amount.text() ? amount.text() : "";
    DrawCentred(s, digits.c_str(), 200);
    s.call(fn_draw_set_colour, kWhite);
}

void tsl_Object_stage_clear_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_stop_bgm);
    const Val stage = s.global(gvar::stage);
    // The score and input are stored before any branch below, because some of them leave the room.
    // The stage number in the key keeps each stage's entry separate.
    s.script(tsl_Script_set_rep_save, Val("hiscore") + Text(s, stage), s.global(gvar::now_score));
    if (s.call(fn_instance_exists, obj::input))
        s.script(tsl_Script_set_rep_save, Val("input") + Text(s, stage), Val(s.of(obj::input, var::rep_string)));

    const bool replay = !(Val(s.global(gvar::replay)) == Val(0));
    const Val mode = s.global(gvar::mode);
    // Before stage 6, mode 0 moves to the next stage's room, in a live run and a playback alike.
    // Otherwise modes 0, 1 and 2 finish here: a playback opens its menu, and a live run saves the
    // high score before its own ending. Other modes do nothing more.
    if (mode == Val(0) && stage < Val(kLastMainStage)) {
        s.call(fn_room_goto, s.script(tsl_Script_get_stage_room, stage + Val(1)));
    } else if (mode == Val(0) || mode == Val(1) || mode == Val(2)) {
        if (replay) {
            Stage_OpenEndMenu(s, kEndOfReplayMenu);
        } else {
            s.script(tsl_Script_hiscore_save);
            if (mode == Val(0)) s.script(tsl_Script_game_clear_event);
            else if (mode == Val(2)) Stage_OpenEndMenu(s, kPracticeMenu);
        }
    }
}
