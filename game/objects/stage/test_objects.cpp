// Objects for trying things by hand: effects at each left click, a laser
// that drifts faster and faster along a direction of its own, a laser-
// clearing area that follows the player, and a probe of what ten million
// loop passes cost a step.
#include "game/objects/bullets/laser_bend.h"
#include "game/objects/player/cancel_areas.h"
#include "game_names.h"
#include "runner/object/instance_create.h"

using namespace coderefs;

namespace {
constexpr int kRingDice = 45468;
constexpr int kLaserColour = 3;
constexpr double kDrift = 0.05;
constexpr double kAreaScale = 3;
constexpr double kAreaAlpha = 0.25;
constexpr double kPasses = 10000000;
}  // namespace

// ---- ring_poly_test ----

// A charge at the pointer, and by a rare chance a ring drifting off square:
// its direction drawn before its speed.
void tsl_Object_ring_poly_test_Mouse_53(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_create_object, obj::ef_pow_charge, s.builtin(var_mouse_x), s.builtin(var_mouse_y));
    if (!s.call(fn_action_if_dice, kRingDice)) return;
    const Val direction = s.call(fn_floor, s.call(fn_random, 4)) * Val(90);
    const Val speed = Val(0.2) + s.call(fn_random, 0.6);
    s.call(fn_action_create_object_motion, obj::object138, s.builtin(var_mouse_x), s.builtin(var_mouse_y), speed,
           direction);
}

// ---- laser_test ----

void tsl_Object_laser_test_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CreateBendingLaser(s, kLaserColour);
    s.my(var::dir) = s.call(fn_random, 360);
}

void tsl_Object_laser_test_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    s.event_inherited();
    s.call(fn_action_set_motion, s.my(var::dir), kDrift);
    s.call(fn_action_set_relative, 0);
}

// ---- tamakeshibaria ----

void tsl_Object_tamakeshibaria_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_xscale(kAreaScale);
    s.set_image_yscale(kAreaScale);
    s.set_image_alpha(kAreaAlpha);
}

// With no player on the field it stays where it is.
void tsl_Object_tamakeshibaria_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (CInstance* player = Instance_FindNth(s.self, s.other, obj::player, 0)) s.set_position(player->x, player->y);
}

void tsl_Object_tamakeshibaria_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    CancelArea_SparingLaserCancel(s);
}

// ---- tsl_cost_check ----

void tsl_Object_tsl_cost_check_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (Var v : {var::c, var::now, var::ta, var::tb, var::ci}) s.my(v) = 0;
}

// Each step times the step before it, which ran the other kind of loop test:
// `ta` the frames of the less-than test, `tb` those of the inequality.
void tsl_Object_tsl_cost_check_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const bool lessThan = s.my(var::c) == Val(1);
    s.my(lessThan ? var::tb : var::ta) = Val(s.builtin(var_current_time)) - s.my(var::now);
    s.my(var::now) = s.builtin(var_current_time);
    Ref ci = s.my(var::ci);
    ci = 0;
    const Val limit = kPasses;
    for (double pass = 0; pass < kPasses; ++pass) {
        if (lessThan ? Val(ci) < limit : !(Val(ci) == limit)) ci += 1;
    }
    s.my(var::c) = (Val(s.my(var::c)) + 1) % Val(2);
}

void tsl_Object_tsl_cost_check_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_font, fnt::font_m);
    s.call(fn_draw_text, 330, 300, Val("ld :") + s.call(fn_string, s.my(var::ta)) + "ms");
    s.call(fn_draw_text, 330, 316, Val("cos:") + s.call(fn_string, s.my(var::tb)) + "ms");
}
