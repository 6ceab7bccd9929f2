// The global variables and their flag table in a saved game.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/code/value.h"

class IBuffer;
struct SaveReader;

void Variable_SaveGlobals(IBuffer* buffer);

// What a saved game holds of the globals, read aside so that a load that
// fails later changes nothing.
struct SavedGlobals {
    SavedGlobals() = default;
    SavedGlobals(const SavedGlobals&) = delete;
    SavedGlobals& operator=(const SavedGlobals&) = delete;
    ~SavedGlobals();
    int32_t savedCount = 0;
    std::vector<Value> values;  // at most the current slot count
    std::vector<uint8_t> flags;
};
bool Variable_ReadGlobals(SaveReader* reader, SavedGlobals* out);
// Moves the values into the global slots and replaces the flag table; a
// saved count that differs reports "Save game format has changed".
void Variable_ApplyGlobals(SavedGlobals* saved);
// Both at once; false (nothing changed) when the buffer is damaged.
bool Variable_LoadGlobals(IBuffer* buffer);
