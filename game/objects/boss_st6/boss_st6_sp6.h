// What the final spell card and its fruit share: the aimed ring of slowing
// bullets that both fire, each with its own kind and count by rank.
#pragma once
#include "game/objects/boss_st6/boss_st6.h"

// A full ring from self, 16 px out, one bullet on the player, at 5.2 + rank
// / 12, losing 3 of its speed over 40 steps once it has appeared.
void BossSt6Sp6_AimedRing(Script& s, int32_t kind, const Val& count);
