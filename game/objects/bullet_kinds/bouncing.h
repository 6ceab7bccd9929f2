// Bullets that bounce off the field's sides, and off its top where the rank
// allows, while bounces are left.
#pragma once
#include "game_names.h"

// After the inherited Create: the look, and the bounces it has.
void Bouncing_Create(Script& s, int colour, int draw_type, const Val& bounces);

// After the inherited Step, once it has appeared: the glow ends in the 61st
// step of its own motion when it keeps that count; then the sides are
// mirrors while bounces are left. The number left is looked at once, so a
// bullet past a corner is turned back at both edges.
void Bouncing_Step(Script& s, bool counts_glow, bool off_the_top);
