// The builtin families, registered at start-up in a fixed order so that each
// builtin always receives the same registry index.
#pragma once
#include "runner/code/builtin_families.h"

// Writes each family's progress name to the start-up console and calls its
// registration; ends with "Fini".
void Run_RegisterBuiltins();
