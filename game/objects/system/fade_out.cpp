// Darkens the room to black over `frame` steps, then goes to `next_room`.
#include "game_names.h"

using namespace coderefs;

void tsl_Object_fade_out_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::next_room) = rm::rm_error;
    s.my(var::frame) = 30;
    s.my(var::count) = 0;
}

void tsl_Object_fade_out_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    if (s.my(var::count) >= s.my(var::frame)) {
        s.call(fn_room_goto, Val(s.my(var::next_room)));
        s.call(fn_instance_destroy);
    }
}

void tsl_Object_fade_out_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // A fade of no length is black at once.
    const Val frame = s.my(var::frame);
    s.call(fn_draw_set_alpha, frame > 0 ? Val(s.my(var::count)) / frame : Val(1));
    s.call(fn_draw_set_colour, 0);
    s.call(fn_draw_rectangle, 0, 0, s.builtin(var_room_width), s.builtin(var_room_height), false);
    s.call(fn_draw_set_alpha, 1);
    s.call(fn_draw_set_colour, 16777215);
}
