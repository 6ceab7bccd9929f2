/*
 * Prepares an iteration of the runner and takes it down again. Run_InitSubsystems resets the run
 * flags, Run_StartUp opens the window and then the graphics device on it, and Run_Shutdown
 * releases the two in the opposite order. A window or device that cannot be had ends the process
 * with code 1.
 */
#include "runner/run/startup.h"

#include <cstdio>
#include <cstdlib>

#include "platform/window.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/graphics/graphics.h"
#include "runner/input/io.h"
#include "runner/run/main_window.h"
#include "runner/run/room.h"


bool Run_InitSubsystems()
{
    Clock_Init();
    IO_Clear();
    Run_Running = 0;
    Run_Paused = 0;
    // The flags are reset before the messages are pumped, so a quit noted by the pump is not wiped
    // out.
    Run_QuitReceived = 0;
    Run_DrawEventsEnabled = 1;
    Win32_PumpMessages();
    return true;
}

void Run_StartUp()
{
    g_StartupConsole->Output("Create Error Form\n");
    MemoryManager_Init();
    g_StartupConsole->Output(
        "\n***************************************\n*     Vornworks Runner v%d.%d(%d)[r%d]    *\n"
        "***************************************\t \n",
        1, 0, 999, 32908);
    Thread_MarkMain();
    g_StartupConsole->Output("Create Window\n");
    // A window that already exists is kept, and a headless run opens none; the graphics start-up
    // below runs in both cases.
    if (!Run_Headless && !Window_Handle()) {
        const char* why = nullptr;
        if (!Platform_VideoInit(&why)) {
            std::fprintf(stderr, "Cannot open a window: %s\n", why ? why : "no video driver");
            std::exit(1);
        }
        if (!Window_Create(kDefaultWindowWidth, kDefaultWindowHeight, kInfoShowCursor, kDefaultDisplayName, true))
            std::exit(1);
    }
    g_StartupConsole->Output("Init Graphics\n");
    if (!Graphics_Init(Window_Handle(), kDefaultWindowWidth, kDefaultWindowHeight, 0)) {
        std::fprintf(stderr, "Cannot start the graphics device\n");
        std::exit(1);
    }
    g_StartupConsole->Output("Process Messages\n");
    Win32_PumpMessages();
    g_StartupConsole->Output("Do The Work\n");
    g_StartupConsole->Output("Run_Start\n");
    Run_WaitForDebugger();
}

void Window_GiveFocus() { Platform_WindowFocus(Window_Handle()); }

void Run_Finish() {}

void Run_Shutdown()
{
    // The device goes first, because it was started on this window's handle.
    Graphics_Shutdown();
    Window_Destroy();
}

void Run_FreeGlobals()
{
    Run_GameFile.clear();
    Win32_ResetCaches();
}
