// What a bending-laser kind's Create shares with the plain colour kinds: its
// colour, band width and frame speed, then the laser's own Create, which
// keeps them.
#pragma once
#include "game/script.h"

void CreateBendingLaser(Script& s, int colour);
