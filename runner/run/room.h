// What the main loop needs of rooms and the frame step.
#pragma once

// The current room's speed in frames per second; 0 when there is no room.
int Room_GetSpeed();
bool Room_HasCurrent();
void Run_FrameStep();
void SwitchRoom(int room);
void Run_StartGame();
void Run_End();

// Test seam: called at the start of every frame step while set.
extern void (*Run_FrameStepHook)();
