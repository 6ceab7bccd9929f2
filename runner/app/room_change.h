// Room changes between frames: the end of a room (room and game end events,
// persistent instances carried over), the start of a room (its copy, its
// instances' creation events, game start, creation code, room start), and the
// start and end of a run. SwitchRoom, Run_StartGame and Run_End are declared
// in runner/run/room.h for the main loop.
#pragma once
#include <cstdint>
#include <vector>

#include "runner/core/runstate.h"

struct CGameRoom;

// Deletes the instances marked for deletion from the room's lists.
void Room_RemoveMarkedInstances();
void Room_End(bool gameEnding);
void Room_Start(int32_t index, bool starting);

// The running copies by room index: the current room and the persistent
// rooms that sleep until their next visit.
std::vector<CGameRoom*>& Run_RoomCopies();

// Set at the end of every room start.
extern bool Run_RoomStarted;
