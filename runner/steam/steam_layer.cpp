/*
 * Loads the Steam library at run time, looks up its entry points by name and fetches the
 * interfaces that the sub-layers reach through Steam_InterfaceAt. All of it hangs on g_Layer.
 * Start-up runs in a fixed order: app id, library, entry points, SteamAPI_InitSafe, interfaces,
 * then the sub-layers; a failure on the way ends in FailStart, after which no new start is tried.
 * Each frame runs the library's callbacks and then stores the stats. Shutdown ends the sub-layers
 * first, because their callback objects unregister through the library that is closed last.
 */
#include "runner/steam/steam_layer.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/fs.h"
#include "runner/core/console.h"
#include "runner/core/game_file.h"
#include "runner/steam/steam_internal.h"

namespace {

constexpr const char* kLibraryName = "libsteam_api.so";

// The entry points in the order they are looked up.
constexpr const char* kEntryNames[] = {
    "SteamAPI_Init",
    "SteamAPI_InitSafe",
    "SteamClient",
    "SteamAPI_RunCallbacks",
    "SteamAPI_Shutdown",
    "SteamAPI_GetHSteamUser",
    "SteamAPI_GetHSteamPipe",
    "SteamAPI_RegisterCallback",
    "SteamAPI_UnregisterCallback",
    "SteamAPI_RegisterCallResult",
    "SteamAPI_UnregisterCallResult",
};
constexpr size_t kEntryCount = sizeof kEntryNames / sizeof kEntryNames[0];
// Each value indexes both kEntryNames and g_Layer.entries, so the two lists must keep the same
// order; a name added to one alone would shift later calls onto the wrong function.
enum Entry {
    kInit,
    kInitSafe,
    kClient,
    kRunCallbacks,
    kShutdown,
    kGetUser,
    kGetPipe,
    kRegisterCallback,
    kUnregisterCallback,
    kRegisterCallResult,
    kUnregisterCallResult
};

struct Layer {
    bool initialised = false;
    bool startFailed = false;
    bool enabled = false;
    const char* lastError = nullptr;
    void* library = nullptr;
    // Closing the library leaves these addresses in place, so code that can run late tests
    // library, not the entry.
    void* entries[kEntryCount] = {};
    bool resolveFailed = false;
    // Obtained once at start-up and kept for the run.
    void** interfaces = nullptr;
};
Layer g_Layer;

std::string g_LibraryPathForTest;
std::string g_AppIdFolderForTest;

std::string ProgramFolder()
{
    const std::string exe = Platform_ExePath();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

// The program's folder first, then the loader's own search; the working
// folder is never tried.
void* OpenLibrary(int* error)
{
    void* handle = nullptr;
    // A test path replaces both searches, with no fallback to the real library.
    if (!g_LibraryPathForTest.empty()) {
        handle = dlopen(g_LibraryPathForTest.c_str(), RTLD_NOW | RTLD_LOCAL);
    } else {
        const std::string beside = ProgramFolder() + "/" + kLibraryName;
        // RTLD_NOW makes an unresolved symbol fail here, where it can be reported, instead of at
        // some later call.
        handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    }
    *error = handle ? 0 : errno;
    return handle;
}

// The sign picks the case: 480 writes "480" to the file, while -480 writes no file and only logs
// 480.
void WriteAppIdFile(int32_t appId)
{
    const std::string folder = g_AppIdFolderForTest.empty() ? ProgramFolder() : g_AppIdFolderForTest;
    char path[1024];
    std::snprintf(path, sizeof path, "%s/steam_appid.txt", folder.c_str());
    g_DebugConsole->Output("steamfile:%s\n", path);
    // Set before the file is opened, so a folder that cannot be written to does not keep Steam
    // off.
    g_Layer.enabled = true;
    if (appId > 0) {
        FILE* f = std::fopen(path, "wb");
        if (!f) {
            g_DebugConsole->Output("Failed to open %s\n", path);
            return;
        }
        char digits[32];
        const int n = std::snprintf(digits, sizeof digits, "%d", appId);
        std::fwrite(digits, 1, size_t(n), f);
        std::fclose(f);
    } else {
        // Widened before it is negated, because the lowest int32_t has no positive counterpart:
        // -2147483648 prints as 2147483648.
        g_DebugConsole->Output("Steam being initialised with appId %lld\n", static_cast<long long>(-int64_t(appId)));
    }
}

// The cast is unchecked: Fn must match the library's signature, and the entry is filled only once
// LoadSteamLib has run.
template <class Fn>
Fn EntryAt(Entry e)
{
    return reinterpret_cast<Fn>(g_Layer.entries[e]);
}

// Every interface in order; a null one stops the filling with false.
bool SteamInterfaces_Init(void** interfaces)
{
    auto* client = EntryAt<ISteamClient* (*)()>(kClient)();
    if (!client) return false;
    const HSteamUser user = EntryAt<HSteamUser (*)()>(kGetUser)();
    const HSteamPipe pipe = EntryAt<HSteamPipe (*)()>(kGetPipe)();
    for (int i = 0; i < kSteamInterfaceCount; ++i) {
        // The utils belong to the pipe and not to a user, hence the 0.
        interfaces[i] = client->GetISteamInterface(i == kSteamUtils ? 0 : user, pipe, kSteamInterfaceVersions[i]);
        if (!interfaces[i]) return false;
    }
    client->SetWarningMessageHook(Steam_WarningHook);
    return true;
}

void ForgetInterfaces()
{
    delete[] g_Layer.interfaces;
    g_Layer.interfaces = nullptr;
}

// Both callers reach this before any sub-layer has started, so no callback object is registered
// when the library closes.
void FailStart()
{
    g_Layer.startFailed = true;
    if (g_Layer.lastError)
        g_DebugConsole->Output("SteamInit failed: %s\n", g_Layer.lastError);
    else
        g_DebugConsole->Output("SteamInit failed with no msg\n");
    Steam_UnloadLib();
}

}  // namespace

int32_t Steam_AppId() { return int32_t(Game_Header.steamAppId); }

void Steam_Init()
{
    // A failed start is as final as a good one. A run that stopped because the layer was not
    // enabled sets neither flag and may call again.
    if (g_Layer.initialised || g_Layer.startFailed) {
        g_DebugConsole->Output("Steam already initialised\n");
        return;
    }
    const int32_t appId = Steam_AppId();
    if (appId != 0) WriteAppIdFile(appId);
    if (!g_Layer.enabled) return;

    g_DebugConsole->Output("Steam_Init\n");
    if (!LoadSteamLib()) {
        g_DebugConsole->Output("Failed LoadSteamLib() call: %s\n", g_Layer.lastError);
        FailStart();
        return;
    }
    using InitSafeFn = bool (*)();
    // The array is stored in g_Layer before it is filled, so ForgetInterfaces can free it when
    // filling stops halfway.
    if (!reinterpret_cast<InitSafeFn>(g_Layer.entries[kInitSafe])()) {
        g_Layer.lastError = "SteamAPI_InitSafe() failed";
    } else if (!SteamInterfaces_Init(g_Layer.interfaces = new void*[kSteamInterfaceCount]())) {
        // Nothing later guards against a missing interface, so a client
        // that lacks one is not used at all.
        EntryAt<void (*)()>(kShutdown)();
        ForgetInterfaces();
        g_Layer.lastError = "SteamInterfaces_Init() failed";
    } else {
        // The sub-layers can already fetch interfaces here, but Steam_IsInitialised stays false
        // until the last of them has started.
        Steam_UserStats_Init();
        Steam_RemoteStorage_Init();
        Steam_Screenshots_Init();
        Steam_Friends_Init();
        Steam_UGC_Init();
        g_Layer.initialised = true;
    }
    g_DebugConsole->Output("Steam_Init\n");
    if (g_Layer.initialised) {
        g_DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
        return;
    }
    FailStart();
}

bool LoadSteamLib()
{
    int error = 0;
    g_Layer.library = OpenLibrary(&error);
    if (!g_Layer.library) {
        // dlerror tells of the latest failure: when both places were tried, that is the search by
        // bare name, not the file beside the program.
        const char* why = dlerror();
        g_DebugConsole->Output("ERROR: Failed to load %s error %d\n", kLibraryName, error);
        g_DebugConsole->Output("%s\n", why ? why : "");
        g_Layer.lastError = "Error loading libsteam_api.so";
        return false;
    }
    // On failure the library stays open here; FailStart closes it.
    if (!Steam_ResolveEntryPoints()) {
        g_Layer.lastError = "Failed to find steam api functions";
        return false;
    }
    return true;
}

bool Steam_ResolveEntryPoints()
{
    // Goes on after a missing name so that the log lists them all. One missing name refuses the
    // library, which is why calls through the table need no null test.
    for (size_t i = 0; i < kEntryCount; ++i) {
        dlerror();
        g_Layer.entries[i] = dlsym(g_Layer.library, kEntryNames[i]);
        if (!g_Layer.entries[i]) {
            g_DebugConsole->Output("ERROR: Failed to find function %s error %d\n", kEntryNames[i], errno);
            g_Layer.resolveFailed = true;
        }
    }
    return !g_Layer.resolveFailed;
}

void Steam_UnloadLib()
{
    // Forgotten once closed, so a later unload cannot close it twice.
    if (g_Layer.library) dlclose(g_Layer.library);
    // The null also turns the two unregister functions into no-ops, so a callback object destroyed
    // later does not call into unmapped code.
    g_Layer.library = nullptr;
}

void Steam_WarningHook(int32_t, const char* text) { g_DebugConsole->Output("%s", text ? text : ""); }

void* Steam_InterfaceAt(SteamInterfaceIndex index)
{
    return g_Layer.interfaces ? g_Layer.interfaces[index] : nullptr;
}

// Has no library test, unlike its counterpart below: a callback object may be built only while the
// library is loaded.
void Steam_RegisterCallbackObject(CCallbackBase* callback, int32_t number)
{
    EntryAt<void (*)(CCallbackBase*, int32_t)>(kRegisterCallback)(callback, number);
}

void Steam_UnregisterCallbackObject(CCallbackBase* callback)
{
    if (g_Layer.library) EntryAt<void (*)(CCallbackBase*)>(kUnregisterCallback)(callback);
}

void Steam_RegisterCallResultObject(CCallbackBase* callback, SteamAPICall_t call)
{
    EntryAt<void (*)(CCallbackBase*, SteamAPICall_t)>(kRegisterCallResult)(callback, call);
}

void Steam_UnregisterCallResultObject(CCallbackBase* callback, SteamAPICall_t call)
{
    if (g_Layer.library) EntryAt<void (*)(CCallbackBase*, SteamAPICall_t)>(kUnregisterCallResult)(callback, call);
}

// Compares all 64 bits: with app id 480, the game id 480 matches but 4294967776 (480 with an upper
// half of 1) does not.
bool Steam_IsThisGame(uint64_t gameId)
{
    ISteamUtils* utils = Steam_Utils();
    return utils && gameId == uint64_t(utils->GetAppID());
}

bool Steam_IsInitialised() { return g_Layer.initialised; }

void Steam_FrameUpdate()
{
    if (!g_Layer.initialised) return;
    // Callback and call-result members run inside this call, so stats they change can still go out
    // with the StoreStats of the same frame.
    EntryAt<void (*)()>(kRunCallbacks)();
    StoreStats();
}

void Steam_Shutdown()
{
    if (!g_Layer.initialised) return;
    g_DebugConsole->Output("Steam_Shutdown\n");
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    EntryAt<void (*)()>(kShutdown)();
    // The interface pointers are dead once the library has shut down; from here Steam_InterfaceAt
    // answers null.
    ForgetInterfaces();
    g_Layer.initialised = false;
    Steam_UnloadLib();
}

void Steam_SetFoldersForTest(const std::string& libraryPath, const std::string& appIdFolder)
{
    g_LibraryPathForTest = libraryPath;
    g_AppIdFolderForTest = appIdFolder;
}

void Steam_ResetForTest()
{
    // Library and array are released first, as the fresh Layer overwrites the only pointers to
    // them. The test folders stay set.
    Steam_UnloadLib();
    ForgetInterfaces();
    g_Layer = Layer{};
}
