// The endings: one wide window over a still picture, the ending's music a
// moment after the room starts, and after the script's end a fade to white
// while the music dies away, into the next room.
#include "game_names.h"

using namespace coderefs;

namespace {

constexpr int kMusicGroup = 1;
constexpr int kBlendNormal = 0, kBlendAdd = 1;
constexpr double kWhite = 16777215;
constexpr double kStillX = 480, kStillY = 192;
constexpr double kWideText = 480;
constexpr int kFadeSteps = 240;
constexpr double kMusicFadeMs = 3000;
constexpr double kWindowFadeIn = 0.01, kWindowAlpha = 0.8;
constexpr double kWindowX = 232, kWindowY = 378, kWindowRim = 16, kWindowHeight = 136;
constexpr double kTextY = 386, kCentreX = 480, kShadow = -2, kLineSpacing = 1.5;
constexpr int kMusicDelay = 30;
constexpr int kPatience = 720;

// What both endings set after the engine's defaults, before the script loads.
void Setup(Script& s, const char* script, int32_t music, int32_t next)
{
    s.event_inherited();
    s.my(var::script_filename) = script;
    s.my(var::change_bgm) = music;
    s.my(var::next_room) = next;
    s.my(var::button_flag) = 1;
    s.my(var::auto_frame) = kPatience;
    s.event_user(1);
    s.set_alarm(1, kMusicDelay);
}

void WhiteCover(Script& s, const Val& alpha)
{
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.script(tsl_Script_draw_box, 0, 0, s.builtin(var_room_width), s.builtin(var_room_height), kWhite, alpha);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}

}  // namespace

void tsl_Object_talk_ed_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::still_instance) = s.call(fn_instance_create, kStillX, kStillY, obj::still_board);
    s.my(var::text_width) = kWideText;
    s.my(var::ed_win_alpha) = 0;
    s.my(var::end_frame) = kFadeSteps;
    s.my(var::end_count) = 0;
    s.my(var::end_alpha) = 0;
    s.my(var::next_room) = rm::rm_title;
}

// Once the script has ended, every step whitens the picture by 1/240 and the
// room changes on the 240th, the end's own step counting as the first.
void tsl_Object_talk_ed_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (s.alarm(0) < 0 && Val(s.my(var::ed_win_alpha)) < Val(1)) s.my(var::ed_win_alpha) += kWindowFadeIn;
    if (!s.my(var::end_flag)) return;
    if (Val(s.my(var::end_count)) == Val(0)) s.call(fn_audio_group_set_gain, kMusicGroup, 0, kMusicFadeMs);
    s.my(var::end_count) += 1;
    s.my(var::end_alpha) += Val(1) / s.my(var::end_frame);
    if (Val(s.my(var::end_count)) == Val(s.my(var::end_frame))) s.call(fn_room_goto, Val(s.my(var::next_room)));
}

// A timed wait hides window and text; an even place starts the text at the
// window's left, an odd one centres it.
void tsl_Object_talk_ed_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.alarm(0) >= 0) return;
    const Val width = s.my(var::text_width);
    s.call(fn_draw_set_alpha, Val(s.my(var::ed_win_alpha)) * kWindowAlpha);
    s.script(tsl_Script_draw_baloon, kWindowX, kWindowY, width + Val(kWindowRim), kWindowHeight, 0, spr::s_ed_win);
    s.call(fn_draw_set_alpha, 1);
    const Val text = s.my(var::text);
    if (s.call(fn_string_length, text) == Val(0)) return;
    const bool centred = Val(s.my(var::text_id)).i32() % 2 != 0;
    const Val x = centred ? Val(kCentreX) : s.call(fn_floor, Val(kCentreX) - width / 2);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, x, kTextY, text, Val(s.my(var::font_rate)), kShadow, kLineSpacing,
             Val(s.my(var::talk_width)), centred ? 1 : 0, 1);
    s.script(tsl_Script_draw_reset_shader);
}

void tsl_Object_talk_ed_base_Draw_73(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::end_count)) > Val(0)) WhiteCover(s, s.my(var::end_alpha));
}

void tsl_Object_ed_normal_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Setup(s, "talk_ed", snd::bgm_ed, rm::rm_staff);
}

void tsl_Object_ed_normal_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, Val(s.my(var::change_bgm)));
}

// Left empty: the ending outlives its script's end for the fade.
void tsl_Object_ed_normal_Other_13(CInstance*, CInstance*) {}

// Without a continue the run may still be saved; with one it is over.
void tsl_Object_ed_bad_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const bool saveable = Val(s.global(gvar::continue_flag)) == Val(0);
    Setup(s, "talk_bad", snd::bgm_over, saveable ? rm::rm_clear_rep : rm::rm_title);
}

void tsl_Object_ed_bad_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, Val(s.my(var::change_bgm)));
}

void tsl_Object_ed_bad_Other_13(CInstance*, CInstance*) {}
