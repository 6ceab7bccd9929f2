// The collision and placement builtins that fill a list, and the grid copy
// into a data-structure grid: they wait for the data structures.
#pragma once
#include <cstddef>

#include "runner/code/builtins.h"

const NamedBuiltin* CollisionLists_Builtins(size_t* count);
