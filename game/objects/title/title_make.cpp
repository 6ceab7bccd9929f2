// The title screen's director: it assembles the logo from flying pieces on a
// schedule of alarms, starts the title music, scrolls the backdrop, lets a
// light rise every step and draws the logo's backing plate and the version.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kLogoPieces = 8;
constexpr int kLinePieces = 17;
constexpr int kPieceInterval = 4;
constexpr double kWhite = 16777215;
constexpr int kAlignRight = 2;
}  // namespace

void tsl_Object_title_make_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_stop_bgm);
    s.my(var::count) = 0;
    s.my(var::gap) = 100;
    s.set_image_alpha(0);
    s.my(var::count_sub) = 0;
    s.my(var::bg_count) = 0;
    s.call(fn_instance_create, 64, 184, obj::title_menu_create);
    s.set_alarm(0, 1);
    s.set_alarm(1, 20);
    s.set_alarm(3, 30);
}

// The logo pieces, each from its own direction.
void tsl_Object_title_make_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val piece = s.call(fn_instance_create, s.x(), s.y(), obj::title_obj);
    for ([[maybe_unused]] CInstance* it : s.with(piece.i32())) {
        s.set_image_index(s.on(s.other).my(var::count));
        s.set_direction(Val(s.on(s.other).my(var::count)) * 75);
    }
    s.my(var::count) += 1;
    if (s.my(var::count) < kLogoPieces) s.set_alarm(0, kPieceInterval);
}

// The logo's lower line, sliding in from the right.
void tsl_Object_title_make_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val piece = s.call(fn_instance_create, s.x() + 40, s.y() + 100, obj::title_sub_obj);
    for ([[maybe_unused]] CInstance* it : s.with(piece.i32())) s.set_image_index(s.on(s.other).my(var::count_sub));
    s.my(var::count_sub) += 1;
    if (s.my(var::count_sub) < kLinePieces) s.set_alarm(1, kPieceInterval);
}

void tsl_Object_title_make_Alarm_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_bgm, snd::bgm_title, 1);
}

void tsl_Object_title_make_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::bg_count) += 0.2;
    s.builtin(var_background_y, 0) = s.call(fn_floor, -Val(s.my(var::bg_count)));
    s.my(var::gap) *= 0.97;
    s.set_image_alpha(s.image_alpha() + 0.01);
    if (s.image_alpha() > 1) s.set_image_alpha(1);
    // Just below the room, a little past either side of it.
    s.call(fn_instance_create, s.call(fn_random, 1024) - 32, 572, obj::title_ef);
}

// The backing plate hangs from the director, stretched while it fades in.
void tsl_Object_title_make_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.x(), s.y(), s.image_xscale(),
           s.image_yscale() + Val(s.my(var::gap)) / 50, s.image_angle(), s.image_blend(), s.image_alpha());
    s.call(fn_action_font, fnt::font_m, kAlignRight);
    s.call(fn_action_color, kWhite);
    s.call(fn_action_draw_variable, "ver 1.0.0", 956, 0);
}
