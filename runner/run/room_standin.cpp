// Rooms and the frame step until the game's rooms can be loaded: no room, and
// a frame step that does nothing.
#include <cstdlib>

#include "runner/core/runstate.h"
#include "runner/graphics/render_state.h"
#include "runner/run/room.h"
#include "runner/run/run.h"

void (*Run_FrameStepHook)() = nullptr;

void Run_FrameStep()
{
    g_RenderStateCache.DirtyAll();
    if (Run_FrameStepHook) Run_FrameStepHook();
}
void SwitchRoom(int) { Run_PendingRoom = kPendingNone; }

void Run_StartGame()
{
    Run_PendingRoom = kPendingNone;
    // A headless run ends once its first room has been set up.
    if (Run_Headless) std::exit(0);
}

void Run_End() {}
void Run_LoadGame() { Run_PendingRoom = kPendingNone; }
