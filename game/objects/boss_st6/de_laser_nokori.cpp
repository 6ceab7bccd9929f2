// A remnant a stage-6 laser drops behind its head: 80 steps later it sends
// one orange bullet, nearly at rest, up when the player is above the boss
// and down otherwise, which speeds up from its step 100.
#include "game/objects/boss_st6/boss_st6.h"

using namespace coderefs;

namespace {
constexpr int kWait = 80;
constexpr Remnant kRemnant = {.kind = obj::tama_km_dai, .boss_reference = true, .reference_y = 0,
                              .accel_a = 0.5, .accel_b = 0.6, .accel_c = 0.7, .accel_d = 1.0,
                              .delete_frame = 240, .jitter = 3};
}  // namespace

void tsl_Object_de_laser_nokori_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_alarm(0, kWait);
}

void tsl_Object_de_laser_nokori_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    LaserRemnant_Fire(s, kRemnant);
}
