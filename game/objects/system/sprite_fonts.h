// The fonts whose glyphs come from sprite strips. The start-up object makes
// them once a run, before anything draws text; a run that starts elsewhere
// makes them the same way.
#pragma once
#include "game/script.h"

void MakeSpriteFonts(Script& s);
