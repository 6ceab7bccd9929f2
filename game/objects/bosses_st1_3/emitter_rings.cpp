// The shared shots of the stage-1 midboss's emitters.
#include "game/objects/bosses_st1_3/emitter_rings.h"

using namespace coderefs;

namespace {
constexpr double kSpeedUp = 0.1, kSpeedUpPerRankOver = 160;
constexpr double kRingSpeed = 2;
constexpr double kRingEvery = 24;
constexpr double kChangeSteps = 14, kChangeRate = 0.5;
}  // namespace

// At rank 16 this gives 0.1 + 0.1 = 0.2.
Val Emitter_SpeedUp(Script& s) { return Val(kSpeedUp) + Val(s.global(gvar::rank)) / Val(kSpeedUpPerRankOver); }

void Emitter_Ring(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_shot_m);
    // Reads the emitter's own `dir`, so that has to be set beforehand.
    s.script(tsl_Script_shot_zen, obj::tama_tiger_ao, s.x(), s.y(), s.script(tsl_Script_get_d_rank, 12, 20, 36, 48),
             0, s.my(var::dir), Val(kRingSpeed) + s.script(tsl_Script_get_d_rank, 0, 0.4, 0.8, 1.2), 0,
             kChangeSteps, kChangeRate);
    // Rank 5 gives 24 - 2 = 22 steps. This sets alarm 2 on the calling emitter, so rings repeat
    // only while that alarm's event calls back here.
    s.set_alarm(2, Val(kRingEvery) - s.call(fn_floor, Val(s.global(gvar::rank)) / Val(2)));
}
