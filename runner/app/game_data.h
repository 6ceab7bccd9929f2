// The game data file: finding it, reading it, the header pass, the chunk
// loop and the preparation of what the chunks built.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "runner/core/game_file.h"

// Checks a data file before anything is read from it: "FORM", a length that
// matches the size, chunks that end inside it, a header, and strings that lie
// inside the file with their terminators. False with a message otherwise.
bool GameData_Check(const uint8_t* data, size_t size, std::string* error);

// Finds the game (embedded, named, beside the program, else, unless headless,
// chosen in the open-file dialog), reads it and the runner options beside it.
// A missing or malformed file ends the process with code 1 (or only the game
// after a restart into another game).
void RunnerLoadGame();
void Runner_ReadHeader(const uint8_t* data, size_t size);
bool Runner_LoadDebugInfo(const uint8_t* data, size_t size);
bool LoadGameData();
bool Runner_ProcessChunks(const uint8_t* data, size_t size);
bool PrepareGame();
void Runner_FreeGameData();
// Refuses the game with a message: ends the process with code 1, or after a
// restart into another game only that game (then false).
bool GameData_Fail(const std::string& message);
// The game file the player picks in the open-file dialog (every file shown);
// empty when cancelled or no dialog can be shown.
std::string Win32_ChooseGameFile();
bool Code_LoadGEN8(const uint8_t* body, uint32_t length, const uint8_t* data);
