// The input test game's names and the log its events write.
#pragma once
#include <string>
#include <vector>

#include "game/script.h"
#include "game_names.h"

// One line per event performed: "<type> <number> <instance id>".
extern std::vector<std::string> g_InputLog;
// Instances obj_maker made, for the test to delete.
extern std::vector<CInstance*> g_InputMade;
