#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/crash.h"
#include "runner/input/dialogs.h"
#include "platform/fs.h"
#include "platform/stop_signals.h"
#include "platform/thread.h"
#include "platform/window.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/debug/callstack.h"
#include "runner/graphics/surface.h"
#include "runner/run/camera.h"
#include "runner/core/io.h"
#include "runner/app/main_window.h"
#include "runner/run/room.h"
#include "runner/app/run.h"
#include "runner/app/startup.h"

void Win32_PumpMessages()
{
    if (Platform_CurrentThreadId() != Run_MainThreadId) return;
    PlatformEvent e;
    while (Platform_PollEvent(&e)) {
        if (e.kind == PlatformEventKind::Quit) {
            // Whatever is queued behind the quit stays for a later pump.
            Run_Running = 0;
            Run_QuitReceived = 1;
            return;
        }
        Window_Proc(e);
    }
    Dialog_Pump();
}

// A headless run must never hang on a crash: report and leave with code 1.
void Win32_CrashFilter(uint32_t code, const void* address)
{
    std::printf("\n");
    std::printf("Exception detected during headless!\n");
    std::printf("TSL stack frame is!\n");
    std::fflush(stdout);
    Debug_WriteCallstack(STDOUT_FILENO);
    std::printf("Exception happened code=%08x address=%p\n", code, address);
    std::fflush(stdout);
    std::_Exit(1);
}

bool Win32_UnfoldAtSignName(const std::string& dir, const std::string& name)
{
    if (name.find('@') == std::string::npos) return false;
    // Only plain names unfold: every part must be a real name, so nothing can
    // climb out of the folder or land on an absolute path.
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = name.find('@', start);
        parts.push_back(name.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    for (const std::string& p : parts)
        if (p.empty() || p == "." || p == ".." || p.find('\\') != std::string::npos) return false;

    return Platform_MoveIntoFolders(dir, name, parts);
}

void Win32_UnfoldAtSignFiles()
{
    for (const std::string& name : Platform_ListPlainFiles("")) Win32_UnfoldAtSignName("", name);
}

void Run_BuildRestartArguments()
{
    const std::string program = Run_CommandLine.empty() ? Win32_GetExePath() : Run_CommandLine[0];
    if (Run_NextGame.empty()) {
        if (Run_ExitGame.empty()) return;
        Run_CommandLine = {program, "-game", Run_ExitGame};
        Run_GameChangeMark = 0;
        Run_SteamMode = 1;
        Run_RestartRequested = 1;
        Run_ExitGame.clear();
        Win32_ForgetSavePrefix();
        Game_Name.clear();
        return;
    }
    if (!Run_NextGameExit.empty()) {
        Run_CommandLine = {program, "-game", Run_NextGame, "-exit", Run_NextGameExit};
        std::printf("-game \"%s\" -exit \"%s\"\n", Run_NextGame.c_str(), Run_NextGameExit.c_str());
    } else {
        Run_CommandLine = {program, "-game", Run_NextGame};
    }
    Run_GameChangeMark = 1;
    Run_SteamMode = 1;
    Run_RestartRequested = 1;
    Run_NextGame.clear();
    Run_NextGameExit.clear();
    Win32_SetSavePrefix(Run_NextGameSaveFolder);
    Run_NextGameSaveFolder.clear();
}

namespace {
// What the layers below call upward, handed to them before anything runs.
void InstallHooks()
{
    Clock_Pump = Win32_PumpMessages;
    Surface_CameraViewArea = Camera_SetViewArea;
}
}  // namespace

int WinMain(CommandLine args)
{
    Platform_CatchStopSignals();
    Run_MainThreadId = Platform_CurrentThreadId();
    InstallHooks();
    Run_CommandLine = std::move(args);
    Win32_UnfoldAtSignFiles();

    int exitCode = 0;
    do {
        Run_RestartRequested = 0;
        if (Run_GameChangeMark) Error_ClearAbort();

        const std::string& exe = Win32_GetExePath();
        std::string probe = exe.substr(0, exe.rfind('/') + 1) + "game.dat";
        if (Platform_FileReadable(probe)) Run_GameFile = probe;

        Run_ParseCommandLine(&Run_CommandLine);
        if (Run_Headless) Platform_InstallCrashHandler(Win32_CrashFilter);
        // Before anything is loaded or said: a window nobody could see ends the run here.
        else Run_RequireDisplay();
        if (!Run_GameFile.empty()) Run_GameFile = Platform_AbsolutePath(Run_GameFile);

        // What the last game posted as it ended, and the quit that closing
        // its window adds, would end this one at its first pump.
        Platform_DropQueuedQuits();
        Run_InitSubsystems();
        // A game that cannot start ends the process with 1, not as a normal end.
        exitCode = Run_StartUp() ? 0 : 1;
        Window_GiveFocus();
        while (Run_Running == 1) {
            IO_CopyToPrevious();
            Run_MainLoopBody();
            Win32_PumpMessages();
        }
        Run_End();
        Run_Finish();
        Win32_PostQuit();
        Run_Shutdown();
        Run_BuildRestartArguments();
        Run_FreeGlobals();
        Run_FirstRun = 0;
        // A stop signal ends the program, not only the game.
    } while (Run_RestartRequested && !Platform_StopRequested());
    Platform_VideoQuit();
    return exitCode;
}
