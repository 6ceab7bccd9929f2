// Process-wide run state: the restart loop, the main loop and the entry's
// small services.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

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

int WinMain(CommandLine args);
void Win32_PumpMessages();
void Win32_PostQuit();
// The headless crash report; ends the process with code 1.
[[noreturn]] void Win32_CrashFilter(uint32_t code, const void* address);
const std::string& Win32_GetExePath();
const std::string& Win32_GetGameDirectory();
const std::string& Win32_GetSavePrefix();
// The save prefix is worked out again from the game's name on the next call.
void Win32_ForgetSavePrefix();
void Win32_UnfoldAtSignFiles();
// Unfolds one name of the folder; false when it is left alone.
bool Win32_UnfoldAtSignName(const std::string& dir, const std::string& name);
void Run_BuildRestartArguments();
// Forget the cached game folder and save prefix (each iteration's end).
void Win32_ResetCaches();

// ---- main loop ----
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

// The wait before a frame runs, in microseconds: the rest of the frame's
// slot, never negative and never above one second.
int64_t FramePacing_ComputeWait(int targetRate, int64_t elapsed);
void Run_WaitForDebugger();
void Run_EnterMainLoop();
int Run_MainLoopBody();
