// The ten-entry table of names and scores behind the high-score builtins and
// actions, kept in "hiscore.dat" in the save area.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kHighScoreEntries = 10;

// Entries are numbered 1 to 10; others change nothing and read 0 and "".
void HighScore_Set(int32_t i, const char* name, int32_t score);
int32_t HighScore_GetValue(int32_t i);
// Null for an entry whose name was saved empty.
const char* HighScore_GetName(int32_t i);
void HighScore_Clear();
// Inserts in descending order; a score not above the lowest changes nothing,
// one equal to an entry's goes below it.
void HighScore_Add(const char* name, int32_t score);
void HighScore_Show();
bool HighScore_Changed();
// The name every cleared entry gets ("<nobody>" at start).
void HighScore_SetDefaultName(const char* name);
const char* HighScore_DefaultName();

// The file's bytes for the current table.
std::vector<uint8_t> HighScore_Encode();
// Reads entries from the bytes until the first fault; false when the file
// was not whole (wrong tag, short of its size word, an entry past its end or
// a name above 256 bytes). The changed flag is cleared either way.
bool HighScore_Decode(const uint8_t* bytes, size_t size);
void HighScore_LoadFile();
// A file that could not be read is kept aside as "hiscore.dat.damaged" before
// the new one replaces it.
void HighScore_SaveIfChanged();
// Process exit: every name and text freed.
void HighScore_Free();
