// The replay of the running game, kept across rooms with the count of the
// frames played in its stages; and the room-change transition, which darkens
// the frozen last frame of the room left in four steps.
#include <algorithm>
#include <cmath>

#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kMapKind = 1;       // ds_type_map
constexpr int kBlendNormal = 0;   // bm_normal
constexpr int kBlendSubtract = 3; // bm_subtract
constexpr int kSlowRate = 55;     // a measured rate at or below this is a slow frame

void FreeMap(const Script& s)
{
    if (s.call(fn_ds_exists, s.my(var::map), kMapKind)) s.call(fn_ds_map_destroy, s.my(var::map));
}

// One darkening period; at least one step, so that a short transition ends.
int Period(const Script& s) { return std::max(1, int(std::trunc(s.my(var::inter).real()))); }
}  // namespace

void tsl_Object_replay_manager_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::map) = -4;
    s.my(var::count) = 0;
    s.my(var::count_total) = 0;
    s.my(var::delay_frame) = 0;
}

void tsl_Object_replay_manager_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!s.call(fn_instance_exists, obj::stage_base)) return;
    s.my(var::count) += 1;
    s.my(var::count_total) += 1;
    if (Val(s.builtin(var_fps)) <= Val(kSlowRate)) s.my(var::delay_frame) += 1;
}

void tsl_Object_replay_manager_Destroy_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FreeMap(s);
}

void tsl_Object_replay_manager_Other_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    FreeMap(s);
}

void tsl_Object_obj_room_kirikae_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.call(fn_surface_exists, s.global(gvar::surface))) {
        s.builtin(var_room_width) = Val(s.global(gvar::surface_width));
        s.builtin(var_room_height) = Val(s.global(gvar::surface_height));
    }
    s.call(fn_surface_resize, s.builtin(var_application_surface), s.builtin(var_room_width),
           s.builtin(var_room_height));
    s.my(var::inter) = Val(s.global(gvar::f_time)) / Val(4);
    s.my(var::count) = 0;
    s.my(var::light) = 50;
    s.set_alarm(0, Period(s));
}

void tsl_Object_obj_room_kirikae_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) += 1;
    s.my(var::light) += (Val(100) - Val(s.my(var::light))) / Val(2);
    if (Val(s.my(var::count)) < Val(4)) s.set_alarm(0, Period(s));
    else s.call(fn_room_goto, Val(s.global(gvar::next_room)));
}

void tsl_Object_obj_room_kirikae_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val surface = s.global(gvar::surface);
    if (s.call(fn_surface_exists, surface))
        s.call(fn_draw_surface_part, surface, 0, 0, s.global(gvar::surface_width), s.global(gvar::surface_height),
               0, 0);
    s.call(fn_draw_set_blend_mode, kBlendSubtract);
    const Val colour = s.call(fn_draw_get_colour);
    const double grey = std::trunc(s.my(var::light).real() * 2.55);
    s.call(fn_draw_set_colour, grey + grey * 256 + grey * 65536);
    s.call(fn_draw_rectangle, 0, 0, s.builtin(var_room_width), s.builtin(var_room_height), false);
    s.call(fn_draw_set_colour, colour);
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
