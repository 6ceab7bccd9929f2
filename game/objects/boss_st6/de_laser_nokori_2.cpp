// A remnant of the stage-6 boss's purple curtain lasers: 80 steps later it
// sends one violet bullet, nearly at rest, up when the player is in the
// upper half of the field and down otherwise.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kWait = 80;
constexpr Remnant kRemnant = {.kind = obj::tama_km_bp, .boss_reference = false, .reference_y = 240,
                              .accel_a = 0.5, .accel_b = 0.6, .accel_c = 0.8, .accel_d = 0.8,
                              .delete_frame = 300, .jitter = 4};
}  // namespace

void tsl_Object_de_laser_nokori_2_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, kWait);
}

void tsl_Object_de_laser_nokori_2_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LaserRemnant_Fire(s, kRemnant);
}
