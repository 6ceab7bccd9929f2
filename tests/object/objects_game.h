// The test game's names (generated from its manifest) and the hooks its test
// builtins report through.
#pragma once
#include <string>
#include <vector>

#include "game/script.h"
#include "game_names.h"

// What test_note(text, number) was called with, as "text number".
extern std::vector<std::string> g_GameNotes;
