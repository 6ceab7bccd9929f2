// Writing a map file from C++ game code that must know whether it worked.
#pragma once
#include "game/script.h"

// The map's file written whole under a passing name and then renamed over
// `file`, so a failed write leaves whatever `file` held; false when it failed.
bool MapFile_SaveWhole(Script& s, const Val& map, const Val& file);
