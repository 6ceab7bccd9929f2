// The second character's shots: the narrow bolt that bursts into a flash
// and two fragments thrown backward, and the options' fan shot whose flash
// widens and fades from white to blue.
#include "game/objects/player/shot_common.h"

using namespace coderefs;

namespace {
// From a scale of 1 a fragment reaches zero or less on its 13th step, when 13 fifteenths of the
// starting speed are gone, so it vanishes before the slowdown could turn it backward.
constexpr double kFragmentShrink = 0.08;
// Per step. From a height of 1 the flash lasts about 20 steps, while its tint runs out after 17
// (255 / 15).
constexpr double kFlashFlatten = 0.05, kFlashWiden = 0.2, kFlashFade = 15;
}  // namespace

void tsl_Object_shot_di_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Runs first because the base sets damage to 1, which would otherwise overwrite the value
    // below.
    s.event_inherited();
    s.my(var::damage) = 1.5;
}

// Relative: the burst starts at the shot's own position.
void tsl_Object_shot_di_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_action_set_relative, 1);
    if (Shot_BeginHit(s)) {
        for (int fragment = 0; fragment < 2; ++fragment) {
            // Between 150 and 210 degrees off the flight, so within 30 degrees of straight back: a
            // bolt flying at 90 throws them between 240 and 300.
            const Val direction = Val(s.direction()) + 150 + s.call(fn_random, 60);
            const Val speed = s.call(fn_random, 6) + 4;
            s.call(fn_action_create_object_motion, obj::shot_di_kie2, 0, 0, speed, direction);
        }
        s.call(fn_action_create_object_motion, obj::shot_di_kie, 0, 0, 3, s.direction());
        s.call(fn_instance_destroy);
    }
    // Reached on a refused hit too, so relative mode does not stay on for later actions.
    s.call(fn_action_set_relative, 0);
}

void tsl_Object_shot_di_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // At direction 90, straight up, the sprite is drawn unturned.
    Shot_Draw(s, Val(s.direction()) - 90);
}

void tsl_Object_shot_di_kie_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0.5);
}

// The animation end event: the flash lives for one pass through its frames.
void tsl_Object_shot_di_kie_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_shot_di_kie_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_DrawAdditive(s, Val(s.direction()) - 90);
}

// A fragment shows one random frame and loses a fifteenth of its speed a step.
void tsl_Object_shot_di_kie2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0);
    // The floor gives frame 0 to 3, and the zero image speed above holds it there.
    s.set_image_index(s.call(fn_floor, s.call(fn_random, 4)));
    // Fixed once here, so the loss is the same amount each step: 7.5 gives 0.5.
    s.my(var::minus) = Val(s.speed()) / 15;
}

void tsl_Object_shot_di_kie2_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_speed(Val(s.speed()) - s.my(var::minus));
    s.set_image_xscale(Val(s.image_xscale()) - kFragmentShrink);
    s.set_image_yscale(s.image_xscale());
    if (Val(s.image_xscale()) <= Val(0)) s.call(fn_instance_destroy);
}

void tsl_Object_shot_di_kie2_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, s.image_angle());
}

void tsl_Object_subshot_di_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::damage) = 2;
    s.set_image_speed(0.25);
}

void tsl_Object_subshot_di_Collision_380(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!Shot_BeginHit(s)) return;
    // Read before the loop, since inside it s speaks for the flash and no longer for the shot.
    const Val direction = s.direction();
    const Val flash = s.call(fn_instance_create, s.x(), s.y(), obj::subshot_di_kie);
    for (CInstance* it : s.with(flash.i32())) {
        (void)it;
        s.set_direction(direction);
        s.set_image_angle(direction);
        s.set_speed(2);
    }
    s.call(fn_instance_destroy);
}

void tsl_Object_subshot_di_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Shot_Draw(s, Val(s.direction()) - 90);
}

void tsl_Object_subshot_di_kie_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0.5);
    s.set_image_index(0);
    s.set_image_xscale(1.5);
    s.my(var::blue) = 255;
}

void tsl_Object_subshot_di_kie_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_yscale(Val(s.image_yscale()) - kFlashFlatten);
    s.set_image_xscale(Val(s.image_xscale()) + kFlashWiden);
    s.my(var::blue) -= kFlashFade;
    // The flash outlives its fade by a few steps, and without this floor the colour would be built
    // from negative parts.
    if (s.my(var::blue) <= Val(0)) s.my(var::blue) = 0;
    if (Val(s.image_yscale()) <= Val(0)) s.call(fn_instance_destroy);
}

// Tinted from white toward blue; the angle the shot gave is not drawn.
void tsl_Object_subshot_di_kie_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_draw_set_blend_mode, 1);
    const Val blue = s.my(var::blue);
    // Despite its name, the variable feeds red and green while blue stays at 255: after five steps
    // it is 180, giving 180, 180, 255.
    s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()),
           s.image_xscale(), s.image_yscale(), Val(s.direction()) - 90, s.call(fn_make_colour_rgb, blue, blue, 255),
           s.image_alpha());
    s.call(fn_draw_set_blend_mode, 0);
}
