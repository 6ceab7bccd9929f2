// What the stage-1 midboss's emitters share: how much faster each shot
// leaves than the last, and the ring of blue tigers around the aim.
#pragma once
#include "game_names.h"

// 0.1 + rank / 160.
Val Emitter_SpeedUp(Script& s);

// A ring from the emitter itself with its aim between two bullets; the next
// comes sooner at a higher rank.
void Emitter_Ring(Script& s);
