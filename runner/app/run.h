// The entry, the restart loop and the main loop. The state they keep is in
// runner/core/runstate.h.
#pragma once
#include <cstdint>
#include <string>

#include "runner/core/runstate.h"

int WinMain(CommandLine args);
// Handles the window's queued messages on the main thread; WinMain hands it
// to the layers below as Clock_Pump (see Run_PumpMessages).
void Win32_PumpMessages();
// The headless crash report; ends the process with code 1.
[[noreturn]] void Win32_CrashFilter(uint32_t code, const void* address);
void Win32_UnfoldAtSignFiles();
// Unfolds one name of the folder; false when it is left alone.
bool Win32_UnfoldAtSignName(const std::string& dir, const std::string& name);
void Run_BuildRestartArguments();

// The wait before a frame runs, in microseconds: the rest of the frame's
// slot, never negative and never above one second.
int64_t FramePacing_ComputeWait(int targetRate, int64_t elapsed);
void Run_WaitForDebugger();
void Run_EnterMainLoop();
int Run_MainLoopBody();
