// What the bomb objects and their parts share: the player they follow, the
// hit an attack part lands on an enemy, and the additive glow most parts draw.
#pragma once
#include "game/script.h"

// The first player's position; false when no player exists.
bool Bomb_PlayerPosition(Script& s, double* x, double* y);

// Scales the player's speed, as the bombs do after the player's own step.
void Bomb_ScalePlayerSpeed(Script& s, double factor);

// An attack part's contact with the enemy that is `other`: when the enemy
// takes hits, the attack base charges it and the hit sound plays. Whether it
// took the hit.
bool Bomb_ChargeEnemy(Script& s);

// A fragment flying off the enemy that is `other`; frame -1 keeps the
// fragment's own frame.
void Bomb_ThrowFragment(Script& s, int frame);

// Charges the enemy and, when it took the hit, throws a fragment.
void Bomb_HitEnemy(Script& s, int frame);

// The instance's sprite drawn additively at its whole-pixel position.
void Bomb_GlowDraw(Script& s, double rotation);

// A ring flash at the instance's position.
void Bomb_RingFlash(Script& s, double max_size, double colour, double thick);
