// The pieces of the title logo and of its lower line: each flies in while it
// fades in, rests, and two seconds after it was made starts to hop for good.
// A hop only ever lifts a piece above its resting place.
#include "game_names.h"

using namespace coderefs;

namespace {
constexpr int kFlyIn = 600;
constexpr int kHopDelay = 120;

void PieceCreate(Script& s)
{
    s.set_image_speed(0);
    s.my(var::offset) = kFlyIn;
    s.my(var::anim_flag) = 0;
    s.my(var::anim_count) = 0;
    s.set_image_alpha(0);
    s.set_alarm(0, kHopDelay);
}

void PieceStep(Script& s, double approach)
{
    s.my(var::offset) *= approach;
    s.set_image_alpha(s.image_alpha() + 0.04);
    if (s.image_alpha() > 1) s.set_image_alpha(1);
    if (s.my(var::anim_flag) == 1) s.my(var::anim_count) += 2;
}

// How far above `rest` the hop lifts a piece: never below it.
Val Hop(Script& s, double rest, double ground, double height)
{
    return s.call(fn_floor, s.call(fn_min, rest, rest + ground + s.call(fn_lengthdir_y, height, s.my(var::anim_count))));
}

void DrawAt(Script& s, const Val& x, const Val& y)
{
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), x, y, s.image_xscale(), s.image_yscale(),
           s.image_angle(), s.image_blend(), s.image_alpha());
}
}  // namespace

void tsl_Object_title_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PieceCreate(s);
}

void tsl_Object_title_obj_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::anim_flag) = 1;
}

void tsl_Object_title_obj_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PieceStep(s, 0.9);
}

void tsl_Object_title_obj_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val offset = s.my(var::offset);
    const Val x = s.call(fn_floor, s.x()) + s.call(fn_floor, s.call(fn_lengthdir_x, offset, s.direction()));
    const Val y = Hop(s, s.y(), 32, 40) + s.call(fn_floor, s.call(fn_lengthdir_y, offset, s.direction()));
    DrawAt(s, x, y);
}

void tsl_Object_title_sub_obj_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PieceCreate(s);
}

void tsl_Object_title_sub_obj_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::anim_flag) = 1;
}

void tsl_Object_title_sub_obj_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PieceStep(s, 0.95);
}

void tsl_Object_title_sub_obj_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    DrawAt(s, s.call(fn_floor, s.x() + Val(s.my(var::offset))), Hop(s, s.y(), 31, 35));
}
