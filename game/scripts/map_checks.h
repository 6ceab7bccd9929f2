// What the game's own maps may hold when they come back from a file: each
// known key with the kind and range a real run produces. A score map keeps
// its good keys and loses the wrong ones; a replay with a wrong key is not
// played.
#pragma once
#include <string>
#include <vector>

#include "game/script.h"

// The keys of a map, in the order the map gives them.
std::vector<std::string> MapKeys(Script& s, const Val& map);

// The first key of a replay map whose value a real run cannot have; empty
// when every known key holds what it may.
std::string ReplayMap_WrongKey(Script& s, const Val& map);

// Says on the console that the replay file cannot be played, and why when a
// key is named.
void ReplayMap_SayRefused(Script& s, const Val& file, const std::string& wrongKey);

// Takes every known key whose value is of the wrong kind or out of range out
// of the score map and gives their names.
std::vector<std::string> ScoreMap_DropWrongKeys(Script& s, const Val& map);

// Takes every number that is not finite out of the map (a file could not
// hold it) and gives their keys.
std::vector<std::string> Map_DropNonFinite(Script& s, const Val& map);
