// What the midboss's attacks in stages 4 to 6 share: the wander about the
// top centre, the charge before a release, and the release of an emitter
// or option that belongs to the phase and takes the phase's `flag`.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// Over 120 steps to a new spot about (240, 120), toward the player's side
// when already there.
void Midboss_Wander(Script& s);

// A charge at the boss in its afterimage colour for `steps` steps; the
// release follows in `then_alarm` when it is over.
void Midboss_Charge(Script& s, double steps, int then_alarm);

// The attack pose, the phase as owner and its `flag` handed over through
// the global `flag`; then the emitter or option at the boss.
void Midboss_Release(Script& s, int32_t object);
