// What the stage-3 boss's attacks share: the charge before a volley, the
// move near the top centre, and the curling line of rice bullets that its
// emitters and servants lay.
#pragma once
#include "game/objects/bosses_st1_3/bosses_st1_3.h"

// A charge at the boss in its afterimage colour; the volley follows in
// `then_alarm` when the charge is over.
void BossSt3_Charge(Script& s, int then_alarm);

// Over 100 steps to a new spot about the top centre, toward the player's
// side when already there.
void BossSt3_MoveNearTop(Script& s);

// A curling line's Create after its inherited one: `shots` bullets still to
// lay, whose thaw headings run once round from straight up in the turning
// sense the creator left in the global `flag`; the first one next step.
void CurlingLine_Create(Script& s, const Val& shots);
// Turns the layer 1.5 degrees a step in its sense.
void CurlingLine_Turn(Script& s);
// Lays one rice bullet of `kind` drifting to a stop along the layer's
// heading; true while bullets are left to lay.
bool CurlingLine_Lay(Script& s, int32_t kind);
