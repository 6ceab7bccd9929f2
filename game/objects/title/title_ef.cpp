// A rising light: bigger ones rise faster and stand in front, each flickers,
// and after two to three seconds it fades out and is gone.
#include "game_names.h"

using namespace coderefs;

namespace {
// Create picks a random size and derives speed and depth from it. Alarm 0 raises del_flag, after
// which Step lowers image_alpha until the instance destroys itself; Draw multiplies that alpha by
// the a_rate Step has just rolled.
constexpr int kUp = 90;
constexpr int kBlendNormal = 0;
constexpr int kBlendAdd = 1;

Val Flicker(Script& s) { return s.call(fn_random, 0.4) + 0.6; }
}  // namespace

void tsl_Object_title_ef_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The scale runs from 0.25 to 1.25, so the speed below is about 0.38 to 1.88 pixels a step.
    s.set_image_xscale(s.call(fn_random, 1) + 0.25);
    s.set_image_yscale(s.image_xscale());
    s.set_image_speed(0);
    s.set_image_index(0);
    if (Val(s.builtin(var_room)) == rm::rm_staff) s.set_image_index(1);
    s.set_direction(kUp);
    s.set_speed(1.5 * s.image_xscale());
    s.set_depth(s.depth() - s.image_xscale());
    s.my(var::del_flag) = 0;
    s.set_image_alpha(s.call(fn_random, 0.5) + 0.5);
    s.my(var::a_rate) = Flicker(s);
    s.set_alarm(0, s.call(fn_floor, s.call(fn_random, 80) + 120));
}

void tsl_Object_title_ef_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::del_flag) = 1;
}

void tsl_Object_title_ef_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::a_rate) = Flicker(s);
    // At 0.007 a step, a light that began at alpha 1 lasts 143 more steps, one at 0.5 only 72.
    if (s.my(var::del_flag) == 1) s.set_image_alpha(s.image_alpha() - 0.007);
    if (Val(s.image_alpha()) <= 0) s.call(fn_instance_destroy);
}

void tsl_Object_title_ef_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, kBlendAdd);
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_floor, s.x()), s.call(fn_floor, s.y()),
           s.image_xscale(), s.image_yscale(), s.image_angle(), s.image_blend(),
           Val(s.image_alpha()) * Val(s.my(var::a_rate)));
    // The blend mode outlasts this event, so later drawing would be additive without this.
    s.call(fn_draw_set_blend_mode, kBlendNormal);
}
