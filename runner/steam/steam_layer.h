// The Steam layer: started while the builtin families register, serviced once
// a frame after the network pass, shut down with the runner. The library is
// loaded at run time; while it is absent or refuses to start, every Steam
// builtin answers its neutral default and nothing else here runs.
#pragma once
#include <cstdint>
#include <string>

void Steam_Init();
bool LoadSteamLib();
bool Steam_ResolveEntryPoints();
void Steam_UnloadLib();
void Steam_WarningHook(int32_t severity, const char* text);
bool Steam_IsInitialised();
void Steam_FrameUpdate();
void Steam_Shutdown();

// The app id as the game header holds it, read signed; 0 keeps Steam off.
int32_t Steam_AppId();

// Test seam: where the library and the app id file are looked for instead of
// the program's folder (empty: the program's folder), and a fresh layer.
void Steam_SetFoldersForTest(const std::string& libraryPath, const std::string& appIdFolder);
void Steam_ResetForTest();
