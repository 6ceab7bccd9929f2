/*
 * Holds the run's global state with its starting values, and works out three paths on first use.
 * The executable path is kept for good. The game directory is kept until Win32_ResetCaches, so a
 * new Run_GameFile shows only after that call. The save prefix comes from Game_Name unless one was
 * set, and stays until it is forgotten or replaced.
 */
#include "runner/core/runstate.h"

#include "platform/fs.h"
#include "platform/window.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"

bool Run_Headless = false;
int Game_MajorVersion = 1;
bool Game_NewFormat = false;
int Game_HeaderVersion = 800;
bool Run_BuiltinChecks = true;

uint32_t Run_MainThreadId = 0;
CommandLine Run_CommandLine;
std::string Run_GameFile;
uint8_t Run_RestartRequested = 1;
uint8_t Run_FirstRun = 1;
uint8_t Run_Running = 0;
uint8_t Run_Paused = 0;
uint8_t Run_QuitReceived = 0;
std::string Run_NextGame;
std::string Run_NextGameExit;
std::string Run_NextGameSaveFolder;
std::string Run_ExitGame;
uint8_t Run_GameChangeMark = 0;
uint8_t Run_SteamMode = 0;
std::string Game_Name;
int Run_PendingRoom = kPendingNone;

namespace {
std::string g_ExePath;
// A separate flag marks the path as known, so even an empty answer is kept and the platform is
// asked once.
bool g_ExePathKnown = false;
std::string g_GameDirectory;
bool g_GameDirectoryKnown = false;
std::string g_SavePrefix;
}  // namespace

void Win32_ResetCaches()
{
    g_GameDirectory.clear();
    g_GameDirectoryKnown = false;
}

const std::string& Win32_GetExePath()
{
    if (!g_ExePathKnown) {
        g_ExePath = Platform_ExePath();
        g_ExePathKnown = true;
    }
    return g_ExePath;
}

const std::string& Win32_GetGameDirectory()
{
    if (!g_GameDirectoryKnown) {
        // A forward slash anywhere is preferred to a backslash. "games/a/data" gives "games/a/",
        // and a bare file name or an empty one gives "./".
        size_t cut = Run_GameFile.rfind('/');
        if (cut == std::string::npos) cut = Run_GameFile.rfind('\\');
        g_GameDirectory = cut == std::string::npos ? std::string("./") : Run_GameFile.substr(0, cut) + "/";
        g_GameDirectoryKnown = true;
    }
    return g_GameDirectory;
}

// Clearing is enough: an empty prefix is what makes Win32_GetSavePrefix build it again.
void Win32_ForgetSavePrefix() { g_SavePrefix.clear(); }
void Win32_SetSavePrefix(const std::string& prefix) { g_SavePrefix = prefix; }

const std::string& Win32_GetSavePrefix()
{
    // Only one plain folder name makes a save folder: anything else could
    // name a place outside the user's data folder.
    const bool plainName = !Game_Name.empty() && Game_Name != "." && Game_Name != ".." &&
                           Game_Name.find_first_of("/\\") == std::string::npos &&
                           Game_Name.find('\0') == std::string::npos;
    // A prefix already set is returned whatever the name is. A failed attempt leaves it empty, so
    // a later call tries again.
    if (g_SavePrefix.empty() && plainName) {
        std::string folder = Platform_UserDataFolder();
        if (!folder.empty()) {
            g_SavePrefix = folder + "/" + Game_Name + "/";
            g_StartupConsole->Output("SavePrePend = %s\n", g_SavePrefix.c_str());
        }
    }
    return g_SavePrefix;
}

int64_t Run_FrameStart = 0;
int64_t Run_SecondStart = 0;
int Run_Fps = 0;
int Run_FrameCount = 0;
int Run_TargetRate = 60;
uint8_t FramePacing_Enabled = 1;
uint8_t Run_ManualVSync = 0;
uint8_t Run_DrawEventsEnabled = 1;
int64_t Run_GlobalFrameCounter = 0;
bool Run_LayeredRooms = false;

int64_t Run_DeltaTime = 0;
int64_t Run_StepCount = 0;
int32_t Run_ViewCurrent = 0;
int32_t Run_EventData = -1;
int32_t Run_DisplayAA = 0;

void Run_PumpMessages()
{
    if (Clock_Pump) Clock_Pump();
}

void Win32_PostQuit() { Platform_PostQuit(); }
