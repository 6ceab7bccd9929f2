// The runner operations behind the script's requests to change the game's
// course: an instance into another object, its sprite, room requests, ending
// and restarting, saving the screen, unpacking an archive, and the point
// forms that destroy or change every instance at a point. Room and game
// requests only set the pending room; the frame step carries them out.
#pragma once
#include <cstddef>
#include <cstdint>

struct CInstance;

void Command_InstanceChange(CInstance* instance, int32_t object, uint8_t performEvents);
void Command_InstanceSetSprite(CInstance* instance, int32_t sprite);
void Command_RoomGoto(int32_t room);
void Command_RoomGotoPrevious();
void Command_RoomGotoNext();
void Command_RoomRestart();
void Command_GameEnd();
void Command_GameRestart();
void Command_SaveScreen(const char* file);
// Unpacks every entry under folder; the first nameCount entries' written
// names go into names at i * nameStride. The entry count, 0 when the archive
// cannot be opened.
int32_t Command_Unzip(const char* archive, const char* folder, int32_t nameCount, int32_t nameStride, char* names);
void Command_PositionDestroy(float x, float y);
void Command_PositionChange(float x, float y, int32_t object, uint8_t performEvents);
// The message followed by the number in decimal; valid until the next call.
const char* Command_MessageWithNumber(const char* message, int32_t number);

// The room-transition kind that every room request resets.
extern int32_t Run_TransitionKind;
