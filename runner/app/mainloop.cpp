/*
 * Paces the run and turns each pass of the loop into at most one game frame. Run_WaitForDebugger
 * starts the game or holds it paused, and each Run_MainLoopBody call then makes one pass, wrapped
 * in profiler marks, and returns the target rate. A pass waits out the rest of the previous frame,
 * runs step and drawing, and only then acts on Run_PendingRoom, so a room change or restart never
 * cuts into a running step. While Run_Paused is set, passes are still timed and counted, but they
 * step, draw and switch nothing.
 */
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/debug/debugger.h"
#include "runner/core/frame_timer.h"
#include "runner/debug/profiler.h"
#include "runner/graphics/graphics.h"
#include "runner/input/gamepad.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/run/room.h"
#include "runner/app/run.h"
#include "runner/core/game_file.h"
#include "runner/core/options.h"
#include "runner/app/saved_game.h"
#include "runner/sound/audio.h"

// Both times are in microseconds. At rate 60 with 10000 elapsed, 16666.67 - 10000 leaves a wait of
// 6666; a frame that overran gives 0. The rate must not be zero, which CurrentTargetRate ensures.
int64_t FramePacing_ComputeWait(int targetRate, int64_t elapsed)
{
    double wait = 1000000.0 / double(targetRate) - double(elapsed);
    if (wait < 0) wait = 0;
    // The float step and the one-second cap are part of the pacing's behaviour.
    float w = float(int64_t(wait));
    if (w > 1000000.0f) w = 1000000.0f;
    return int64_t(w);
}

void Run_EnterMainLoop()
{
    Run_FrameStart = Run_SecondStart = Clock_Microseconds();
    Run_Fps = 0;
    Run_FrameCount = 0;
    Win32_PumpMessages();
    g_StartupConsole->Output("**********************************.\n");
    g_StartupConsole->Output("Entering main loop.\n");
    g_StartupConsole->Output("**********************************.\n");
}

void Run_WaitForDebugger()
{
    if (!Game_Header.debugOff) {
        const std::string& dump = g_Options.profileDumpFile;
        Profiler_Init(dump.empty() ? nullptr : dump.c_str(), g_Options.profileDumpTime);
    }
    // A quit taken while the game started up (the window closed, a stop
    // signal) ends the run as it would in the loop: the game starts and ends
    // with no frame between, so its end keeps what its start read.
    if (g_DebugLink.server && g_DebugLink.waitForDebugger && !Run_QuitReceived) {
        // The first room starts when the debugger resumes the game.
        Run_Running = 1;
        // Keeps MainLoopIteration from stepping a game that Run_StartGame has not set up yet.
        Run_Paused = 1;
        g_MainConsole->Output("...Waiting for debugger to connect...\n");
        Run_EnterMainLoop();
        return;
    }
    if (Run_Running == 0) {
        Run_Running = 1;
        Run_StartGame();
    }
    Run_Running = Run_QuitReceived ? 0 : 1;
    Run_Paused = 0;
    Run_EnterMainLoop();
}

// The result is at least 1, as FramePacing_ComputeWait divides by it. A global timing rate of zero
// or less becomes 60, while a room speed below 1 becomes 1.
static int CurrentTargetRate()
{
    if (Run_LayeredRooms) {
        TimingSource_Tick(&g_GlobalTiming);
        int r = int(TimingSource_GetRate(&g_GlobalTiming));
        return r > 0 ? r : 60;
    }
    if (!Room_HasCurrent()) return 60;
    int speed = Room_GetSpeed();
    return speed < 1 ? 1 : speed;
}

namespace {
int MainLoopIteration();
}

int Run_MainLoopBody()
{
    Profiler_FrameBegin();
    const int rate = MainLoopIteration();
    Profiler_FrameEnd();
    Debug_Tick();
    return rate;
}

namespace {
int MainLoopIteration()
{
    ++Run_GlobalFrameCounter;

    const int64_t loopNow = Clock_Microseconds();
    // A clock that stepped back would make the elapsed time negative and the wait too long.
    if (loopNow < Run_FrameStart) Run_FrameStart = loopNow;

    const int rate = CurrentTargetRate();
    Run_TargetRate = rate;
    Graphics_TargetRate = rate;

    const int64_t elapsed = loopNow - Run_FrameStart;
    // A global rate of zero or less means no wait at all, although CurrentTargetRate reported 60
    // for it.
    int64_t wait = (Run_LayeredRooms && g_GlobalTiming.rate <= 0) ? 0 : FramePacing_ComputeWait(rate, elapsed);

    if (FramePacing_Enabled) {
        if (Run_ManualVSync) wait = 0;
        FrameTimerSpan span(kSpanTimingWait, "TimingWait");
        ProfileSectionScope section(kSectionRoomSpeedSync);
        Clock_Wait(wait);
    }
    if (Run_Running == 0) return rate;

    Run_FrameStart = Clock_Microseconds();
    if (Run_FrameStart < Run_SecondStart) Run_SecondStart = Run_FrameStart;
    // Compares whole clock seconds, not a span: going from 1999000 to 2000500 publishes the count
    // after only 1500 microseconds.
    if (Run_FrameStart / 1000000 > Run_SecondStart / 1000000) {
        Run_Fps = Run_FrameCount;
        Run_FrameCount = 0;
        Run_SecondStart = Run_FrameStart;
    }
    ++Run_FrameCount;

    {
        ProfileSectionScope section(kSectionSoundTick);
        LegacyAudio_Tick();
    }

    if (!Run_Paused) {
        Graphics_ApplyResetRequest();
        Graphics_StartFrame();
        Profiler_StepBegin();
        Run_FrameStep();
        Profiler_StepEnd();
        IO_VirtualButtonsDraw();
        Graphics_EndFrame(Run_PendingRoom < 0 && Run_DrawEventsEnabled);
        if (!Run_NextGame.empty()) Run_PendingRoom = kPendingEndNoRoom;

        switch (Run_PendingRoom) {
        case kPendingNone:
            break;
        case kPendingEndGame:
        case kPendingEndNoRoom:
            Run_Running = 0;
            return rate;
        case kPendingRestartGame:
            // The restart request needs no clearing here: Run_StartGame overwrites it with the
            // first room or an end code.
            Run_End();
            Gamepad_PostDiscoveredAll();
            Run_StartGame();
            break;
        case kPendingLoadGame:
            // Cleared before the load, so that a request made while loading is not wiped.
            Run_PendingRoom = kPendingNone;
            IO_Clear();
            Run_LoadGame(Run_SaveGameFile.c_str());
            break;
        default:
            SwitchRoom(Run_PendingRoom);
            break;
        }
    }
    return rate;
}
}  // namespace
