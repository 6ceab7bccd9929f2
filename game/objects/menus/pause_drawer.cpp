// The pause screen: the stage screen goes on, but its field is the last
// picture taken before the pause, blurred and tinted blue. It opens the
// pause menu, and when the menu closes it the blur runs down and exactly the
// frozen instances wake; a quit or a retry fades to black instead and leaves
// a curtain over the stage until the room changes.
#include "game/objects/stage/stage_screen.h"

using namespace coderefs;

namespace {
constexpr double kBlurStep = 0.06666;
constexpr double kBlurFull = 2;
constexpr int kMenuAfter = 15;
constexpr int kRoomSpeed = 60;
constexpr int kOpening = 0;
constexpr int kOpen = 1;
constexpr int kClosing = 2;

void Cover(Script& s, const Val& alpha)
{
    s.call(fn_draw_set_colour, screen::kBlack);
    s.call(fn_draw_set_alpha, alpha);
    s.call(fn_draw_rectangle, 0, 0, Val(s.builtin(var_room_width)), Val(s.builtin(var_room_height)), false);
    s.call(fn_draw_set_colour, screen::kWhite);
    s.call(fn_draw_set_alpha, 1);
}
}  // namespace

void tsl_Object_pause_drawer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::blur) = 0;
    s.my(var::flag) = 0;
    s.my(var::blackout_flag) = 0;
    s.my(var::bgm_resume_flag) = 0;
    s.builtin(var_room_speed) = kRoomSpeed;
    s.set_alarm(0, kMenuAfter);
}

void tsl_Object_pause_drawer_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_create, 272, 256, obj::pause_menu);
}

void tsl_Object_pause_drawer_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(Val(s.my(var::flag)) == kOpening)) return;
    s.my(var::blur) += kBlurStep;
    if (Val(s.my(var::blur)) > kBlurFull) {
        s.my(var::blur) = kBlurFull;
        s.my(var::flag) = kOpen;
    }
}

// The menus' input, this drawer and the menus go while the stage's own
// input is still frozen, so that one stays.
void tsl_Object_pause_drawer_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(Val(s.my(var::flag)) == kClosing)) return;
    s.my(var::blur) -= kBlurStep;
    if (!(Val(s.my(var::blur)) < 0)) return;
    s.my(var::blur) = 0;
    if (bool(Val(s.my(var::bgm_resume_flag)))) s.script(tsl_Script_resume_bgm);
    s.call(fn_instance_destroy, obj::input);
    s.call(fn_instance_destroy, obj::pause_drawer);
    s.call(fn_instance_destroy, obj::pause_menu);
    s.my(var::din) = Val(s.global(gvar::deactive_instance_num));
    for (int i = 0; Val(i) < Val(s.my(var::din)); ++i)
        s.call(fn_instance_activate_object, Val(s.global(gvar::deactive_instance_list)[i]));
    if (bool(Val(s.my(var::blackout_flag)))) s.call(fn_instance_create, 0, 0, obj::blackout_curtain);
}

void tsl_Object_pause_drawer_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (bool(Val(s.my(var::blackout_flag)))) Cover(s, Val(1) - Val(s.my(var::blur)) / 2);
}

// The field is not captured again: the picture from before the pause stays.
void tsl_Object_pause_drawer_Other_10(CInstance* self_, CInstance* other_) { Script s(self_, other_, __func__); }

void tsl_Object_pause_drawer_Other_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_colour, screen::kBlack);
    s.call(fn_draw_rectangle, screen::kFieldLeft, screen::kFieldTop, screen::kFieldRight, screen::kFieldBottom, false);
    s.call(fn_draw_set_colour_write_enable, true, true, true, false);
    const Val surface = s.global(gvar::game_surface);
    if (!s.call(fn_surface_exists, surface)) return;
    const Val blur = s.my(var::blur);
    s.script(tsl_Script_draw_set_blur_512, blur);
    const Val tint = s.call(fn_make_colour_rgb, s.call(fn_floor, Val(255) - Val(100) * blur),
                            s.call(fn_floor, Val(255) - Val(50) * blur), 255);
    s.call(fn_draw_set_colour, tint);
    const screen::FieldPart part = screen::ShakenField(s);
    s.call(fn_draw_surface_part_ext, surface, part.left, part.top, part.width, part.height, part.x, part.y, 1, 1, tint,
           1);
    s.call(fn_draw_set_colour, screen::kWhite);
    s.script(tsl_Script_draw_reset_shader);
}

void tsl_Object_blackout_curtain_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Cover(s, 1);
}
