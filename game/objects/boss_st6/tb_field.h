// What the stage-6 boss's fields share beyond their base's events.
#pragma once
#include "game/objects/boss_st6/boss_st6.h"

// A field's Create up to its own values: the base's, its sound, its radius
// and disc alpha, the first stage and no turn yet.
void TbField_Open(Script& s, double radius, double alpha);
