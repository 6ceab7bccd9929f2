// What the stage-6 boss's third spell cards share: the opening at the top
// centre and the hop.
#pragma once
#include "game/objects/boss_st6/boss_st6.h"

// The Create up to its alarms, with the card's number, life and time.
void BossSt6Sp3_Create(Script& s, double special_id, double hp, double time);
// A hop near the centre of the upper field, again 180 steps later.
void BossSt6Sp3_Hop(Script& s);
