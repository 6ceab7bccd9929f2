// The straight lasers: needles that fly turned along their motion, and the
// emitter that lays them end to end; the emitters' common parent.
#include "game_names.h"

using namespace coderefs;

namespace {

// Frames between two needles: the time one needs to cover its own 20
// pixels, within these bounds.
constexpr double kNeedleLength = 20;
constexpr double kFewestFrames = 2;
constexpr double kMostFrames = 5;

void CreateStraightLaser(CInstance* self_, CInstance* other_, const char* name, int colour)
{
    Script s(self_, other_, name);
    s.event_inherited();
    s.script(tsl_Script_bullet_color_set, colour);
    s.set_image_speed(0.25);
    s.my(var::draw_type) = 3;
    s.my(var::shine_flag) = 0;
    s.my(var::no_delete_flag) = 0;
    s.my(var::laser_flag) = 1;
}

}  // namespace

#define STRAIGHT_LASER(name, colour)                                       \
    void tsl_Object_##name##_Create_0(CInstance* self_, CInstance* other_) \
    {                                                                      \
        CreateStraightLaser(self_, other_, __func__, colour);              \
    }

STRAIGHT_LASER(laser_ao, 0)
STRAIGHT_LASER(laser_red, 8)
STRAIGHT_LASER(laser_mura, 3)
STRAIGHT_LASER(laser_bp, 10)
STRAIGHT_LASER(laser_ki, 4)
STRAIGHT_LASER(laser_mid, 2)

#undef STRAIGHT_LASER

// Removal, for every emitter at once.
void tsl_Object_tamade_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy);
}

void tsl_Object_laser_de_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::count) = 0;
    s.my(var::laser_count) = s.global(gvar::laser_count);
    s.my(var::laser_speed) = s.global(gvar::laser_speed);
    s.my(var::laser_index) = s.global(gvar::laser_index);
    s.my(var::pace) = s.call(fn_floor, Val(kNeedleLength) / s.my(var::laser_speed));
    if (s.my(var::pace) > Val(kMostFrames)) s.my(var::pace) = kMostFrames;
    if (s.my(var::pace) < Val(kFewestFrames)) s.my(var::pace) = kFewestFrames;
    s.script(tsl_Script_play_se, snd::se_laser);
}

// One needle every pace frames, in the emitter's direction, until the
// emitter's time is up.
void tsl_Object_laser_de_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (Val(s.my(var::count)) % s.my(var::pace) == Val(0)) {
        const Val needle = s.call(fn_instance_create, s.x(), s.y(), s.my(var::laser_index));
        const Val direction = s.direction();
        const Val speed = s.my(var::laser_speed);
        for ([[maybe_unused]] CInstance* it : s.with(needle.i32())) {
            s.set_direction(direction);
            s.set_speed(speed);
            s.event_user(12);
        }
        if (s.my(var::count) >= s.my(var::laser_count)) s.call(fn_instance_destroy);
    }
    s.my(var::count) += 1;
}
