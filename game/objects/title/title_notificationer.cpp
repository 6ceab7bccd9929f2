// An announcement in a balloon centred on the room: it opens to the width of
// its text and, after a moment in which it cannot be, is dismissed by accept.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kOpeningSpeed = 48;
constexpr int kWidest = 640;
constexpr int kLocked = 100;
constexpr int kNoTail = 0;
constexpr int kCentre = 1;
}  // namespace

void tsl_Object_title_notificationer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::text) = "";
    s.my(var::count) = 0;
    s.my(var::talk_width) = 0;
    s.my(var::talk_height) = 0;
    s.my(var::text_width) = kWidest;
    s.my(var::font_rate) = 1;
    s.my(var::wait) = kLocked;
}

void tsl_Object_title_notificationer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    s.call(fn_draw_set_font, Val(s.global(gvar::font)));
    const Val text = s.my(var::text);
    const Val rate = s.my(var::font_rate);
    const Val measured = s.call(fn_string_width, s.script(tsl_Script_get_base_string, text)) * rate;
    s.my(var::talk_width) =
        s.call(fn_round, s.call(fn_min, Val(s.my(var::count)) * kOpeningSpeed, Val(s.my(var::text_width)), measured));
    const Val line = Val(s.global(gvar::font_size)) * 1.5;
    s.my(var::talk_height) =
        s.call(fn_round, s.call(fn_max, 16, s.call(fn_string_height_ext, text, line, -1) * rate));
    if (s.my(var::count) > s.my(var::wait) && s.of(obj::input, var::push_accept) > 0.5) {
        s.script(tsl_Script_play_se, snd::se_player_shot);
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_title_notificationer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val width = s.my(var::talk_width);
    const Val height = s.my(var::talk_height);
    const Val centre_x = Val(s.builtin(var_room_width)) / 2;
    const Val top = s.call(fn_floor, Val(s.builtin(var_room_height)) / 2 - height / 2);
    s.script(tsl_Script_draw_baloon, s.call(fn_floor, centre_x - width / 2), top, width, height, kNoTail,
             spr::s_baloon);
    s.script(tsl_Script_draw_set_gmap_pos_pre, spr::s_grad_white, 0);
    s.script(tsl_Script_draw_grad_string, s.call(fn_floor, centre_x), top, Val(s.my(var::text)), Val(s.my(var::font_rate)),
             -2, 1.5, width, kCentre, 1);
    s.script(tsl_Script_draw_reset_shader);
}
