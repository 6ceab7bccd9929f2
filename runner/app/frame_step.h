// One frame of the game and its event passes. Run_FrameStep itself is
// declared in runner/run/room.h for the main loop.
#pragma once
#include <cstdint>

#include "runner/core/runstate.h"

struct CInstance;

// Applies the activation, object and depth changes recorded during a pass.
void Run_ProcessPending();
void CInstance_PreStep(CInstance* instance);
// kind 0 step, 1 begin step, 2 end step.
void Event_StepPass(int32_t kind);
void Event_AlarmPass();
void Event_TimelinePass();
// Moves every active instance by its speeds; true when a physics world
// stepped instead (never, without physics).
bool Motion_UpdateAll(bool anyPath);
// Outside-room and room-boundary events.
void Event_OutsidePass();
