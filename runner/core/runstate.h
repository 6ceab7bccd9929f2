// The run's process-wide state, read by every layer: switches, the restart
// loop's requests, the main loop's counters. The entry and the loops above
// write it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// -headless: no window, message boxes or dialogs; console output as headless.
extern bool Run_Headless;
// The data file's major version (1 until a game header says otherwise).
extern int Game_MajorVersion;
// A game of the new format (header major version 2 or more): it decides
// which builtins exist, whether gestures run and the mouse events' order.
extern bool Game_NewFormat;
// 800 for a game read through the GEN8 header (every game here), 700 for
// the older header; it picks some builtins' argument counts.
extern int Game_HeaderVersion;
// The builtin checks: on at start; release mode switches them off, and with
// them a few builtins' argument and bounds tests and warnings.
extern bool Run_BuiltinChecks;

// The arguments of the current iteration, program path first. Carried as a
// list, never re-joined into text, so no path can turn into an option.
using CommandLine = std::vector<std::string>;

extern uint32_t Run_MainThreadId;
extern CommandLine Run_CommandLine;
extern std::string Run_GameFile;       // empty: none
extern uint8_t Run_RestartRequested;
extern uint8_t Run_FirstRun;
extern uint8_t Run_Running;
extern uint8_t Run_Paused;
extern uint8_t Run_QuitReceived;
extern std::string Run_NextGame;       // requested game change, empty: none
extern std::string Run_NextGameExit;
extern std::string Run_NextGameSaveFolder;
extern std::string Run_ExitGame;       // -exit
extern uint8_t Run_GameChangeMark;     // set when this iteration came from a game change
extern std::string Game_Name;
// Set by -steam, by the header's Steam bit or by a restart into another
// game; never cleared. Hides the external-call builtins and constants.
extern uint8_t Run_SteamMode;
constexpr uint32_t kInfoObjectsAsValues = 0x8000;
constexpr uint32_t kInfoSteam = 0x1000;          // the header's game name; empty until loaded

// Room and game requests carried out between passes and frames.
extern int Run_PendingRoom;
constexpr int kPendingNone = -1;
constexpr int kPendingEndGame = -100;
constexpr int kPendingRestartGame = -200;
constexpr int kPendingLoadGame = -300;
constexpr int kPendingEndNoRoom = -400;

// Where the program and the game are, and the save folder ("" when the game's
// name cannot make one).
const std::string& Win32_GetExePath();
const std::string& Win32_GetGameDirectory();
const std::string& Win32_GetSavePrefix();
// The save prefix is worked out again from the game's name on the next call.
void Win32_ForgetSavePrefix();
// A game change carries its save folder over.
void Win32_SetSavePrefix(const std::string& prefix);
// Forget the cached game folder and save prefix (each iteration's end).
void Win32_ResetCaches();

// The entry's window-message pump, once WinMain has set it as Clock_Pump:
// the layers below call it during long waits. Nothing is pumped before, as
// the pump itself does nothing off the main thread.
void Run_PumpMessages();
// Asks the platform to end the message loop.
void Win32_PostQuit();

// The main loop.
extern int64_t Run_FrameStart;
extern int64_t Run_SecondStart;
extern int Run_Fps;
extern int Run_FrameCount;
extern int Run_TargetRate;
extern uint8_t FramePacing_Enabled;
extern uint8_t Run_ManualVSync;
extern uint8_t Run_DrawEventsEnabled;
extern int64_t Run_GlobalFrameCounter;
extern bool Run_LayeredRooms;

// Microseconds between the last two frame steps.
extern int64_t Run_DeltaTime;
// Counts complete frame steps; reset by the start of a run.
extern int64_t Run_StepCount;
// The view being drawn (view_current).
extern int32_t Run_ViewCurrent;
// The event data being performed; -1 outside it. The asynchronous event's
// map is g_AsyncLoadMap.
extern int32_t Run_EventData;
// Multisample levels the device accepted.
extern int32_t Run_DisplayAA;
