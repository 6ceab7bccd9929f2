// What the boss framework shares with the per-boss objects: the hand-over
// of the boss's picture to the next phase and the interlude's two events.
#pragma once
#include "game_names.h"

// Copies the boss's animation state from self to the instance `to`, so that
// the picture goes on without a jump; a value self never set passes as 0.
void Boss_PassAnimation(Script& s, const Val& to);

// An interlude's Create after its inherited one: it cannot be hurt, clears
// the spell name under the gauge and waits `steps` steps.
void Boss_InterludeCreate(Script& s, int steps);

// An interlude's alarm 0: the next phase at its place, with the boss's
// picture; an interlude with no next phase stays.
void Boss_InterludeEnd(Script& s);

// A window of `size` round self onto the shared surface, each point showing
// the picture at its own room position, at the alpha given.
void BossBack_Disc(Script& s, const Val& alpha);
