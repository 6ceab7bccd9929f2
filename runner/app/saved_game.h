// Saved games: the whole run written into a binary buffer (or a file in the
// save area) and brought back between frames. A load reads everything aside
// first; a damaged buffer changes nothing.
#pragma once
#include <cstdint>
#include <string>

class IBuffer;
struct CGameRoom;
struct SaveReader;

constexpr int32_t kSaveFormatMark = 851;

// The file named by the last load request (game_load, action_load_game).
extern std::string Run_SaveGameFile;

void Run_SaveGame(const char* file);
// Writes at the start of the buffer; false when there is no such buffer.
bool Run_SaveGameBuffer(int32_t buffer);
// Remembers the file and asks the main loop for a load between frames.
void Run_RequestLoadGame(const char* file);
// Reads the file into a new buffer and queues it; false with a warning when
// it cannot.
bool Run_LoadGame(const char* file);
bool Run_LoadGameBuffer(int32_t buffer);
// Applies a queued load (the frame step); false when nothing was queued or
// the saved game was refused, with a console line naming the fault.
bool Run_ApplyPendingLoad();
// Drops a queued load and the buffer read for it.
void Run_ForgetPendingLoad();

// The whole saved game at the buffer's position.
void Run_WriteSavedGame(IBuffer* buffer);
void Room_SaveState(CGameRoom* room, IBuffer* buffer);
// Into a new room that is not running yet: no instance joins a map or list.
bool Room_LoadState(CGameRoom* room, SaveReader* reader);
