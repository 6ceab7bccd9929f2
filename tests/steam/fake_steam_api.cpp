// A stand-in client library for the tests: the entry points the layer looks
// up, each counting its calls, and a control the test reaches with dlsym.
#include <cstdint>

namespace {
bool g_InitSafeResult = false;
int g_Calls[4] = {};  // InitSafe, RunCallbacks, Shutdown, Init
}  // namespace

extern "C" {

__attribute__((visibility("default"))) void FakeSteam_SetInitSafeResult(bool ok) { g_InitSafeResult = ok; }
__attribute__((visibility("default"))) int FakeSteam_Calls(int which) { return g_Calls[which]; }

__attribute__((visibility("default"))) bool SteamAPI_Init()
{
    ++g_Calls[3];
    return true;
}
__attribute__((visibility("default"))) bool SteamAPI_InitSafe()
{
    ++g_Calls[0];
    return g_InitSafeResult;
}
__attribute__((visibility("default"))) void* SteamClient() { return nullptr; }
__attribute__((visibility("default"))) void SteamAPI_RunCallbacks() { ++g_Calls[1]; }
__attribute__((visibility("default"))) void SteamAPI_Shutdown() { ++g_Calls[2]; }
__attribute__((visibility("default"))) int32_t SteamAPI_GetHSteamUser() { return 1; }
__attribute__((visibility("default"))) int32_t SteamAPI_GetHSteamPipe() { return 2; }
__attribute__((visibility("default"))) void SteamAPI_RegisterCallback(void*, int) {}
__attribute__((visibility("default"))) void SteamAPI_UnregisterCallback(void*) {}
#ifndef FAKE_STEAM_PARTIAL
__attribute__((visibility("default"))) void SteamAPI_RegisterCallResult(void*, uint64_t) {}
__attribute__((visibility("default"))) void SteamAPI_UnregisterCallResult(void*, uint64_t) {}
#endif
}
