// The overlay, the user, the languages and screenshots the game answers
// itself: the client raises a request on its screenshot key and the game
// hands back an image it saved.
#include <string>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"
#include "runner/steam/steam_internal.h"
#include "runner/steam/steam_layer.h"

namespace {

// Lets game scripts open the client's overlay, read the user's identity and languages, and hand
// over screenshots. Two heap objects keep what the client reports between script calls, an overlay
// flag and a pending screenshot flag; Steam callbacks set them and the F_ functions read them
// through global pointers. The init functions create these objects and the shutdown functions
// delete them. The F_ functions check that Steam is initialised before they touch an interface,
// then write their answer into result. Steam_ResolveLocalFile and Steam_LoggedOn also serve the
// cloud storage functions.
constexpr int32_t kSteamAsyncEvent = 69;

class CSteamFriendsCallbacks {
public:
    void OnOverlay(GameOverlayActivated_t* p)
    {
        active = p->active != 0;
        g_DebugConsole->Output(active ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }
    bool active = false;

private:
    // Registers this object's address for as long as the object lives, so the object must stay
    // where it was built and not be copied or moved.
    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> overlay_{this, &CSteamFriendsCallbacks::OnOverlay};
};

class ScreenshotCallbacks {
public:
    // Requests are not counted: several arriving before the next F_SteamIsScreenshotRequested call
    // are answered as one.
    void OnRequested(ScreenshotRequested_t*) { requested = true; }
    bool requested = false;

private:
    CCallback<ScreenshotCallbacks, ScreenshotRequested_t> requested_{this, &ScreenshotCallbacks::OnRequested};
};

CSteamFriendsCallbacks* g_Friends = nullptr;
ScreenshotCallbacks* g_Screenshots = nullptr;

// Scripts pass the index, so the order is part of their interface: 0 opens Friends and 5 opens
// Achievements. The range check in F_SteamActivateOverlay must change together with the number of
// entries.
constexpr const char* kOverlayDialogs[] = {"Friends",  "Community",         "Players",
                                           "Settings", "OfficialGameGroup", "Achievements"};

// Frees what result held before overwriting it, since the old payload can't be reached afterwards.
// Ids go through here and not through Result_SetReal because a double is exact only up to 2^53:
// 2^56 + 1 would come back as 2^56.
void SetInt64(Value* result, int64_t v)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->i64 = v;
    result->flags = 0;
    result->kind = KIND_INT64;
}

}  // namespace

// Pair each call with Steam_Friends_Shutdown; a second call in a row would overwrite the pointer
// to a still registered object.
void Steam_Friends_Init() { g_Friends = new CSteamFriendsCallbacks(); }
void Steam_Friends_Shutdown()
{
    delete g_Friends;
    g_Friends = nullptr;
}
// Answers false before init and after shutdown, when there is no object to ask.
bool Steam_OverlayActive() { return g_Friends && g_Friends->active; }

void Steam_Screenshots_Init()
{
    // The listener exists before the hook is switched on, so a request can't arrive with nobody to
    // record it.
    g_Screenshots = new ScreenshotCallbacks();
    if (ISteamScreenshots* s = Steam_Screenshots()) s->HookScreenshots(true);
}
void Steam_Screenshots_Shutdown()
{
    delete g_Screenshots;
    g_Screenshots = nullptr;
}

// Returns -1 when Steam is not initialised, 0 when there is no friends interface or the index is
// outside 0 to 5, and 1 once the request is passed on. An index of 6 gives 0 and never reaches the
// table.
void F_SteamActivateOverlay(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    const int32_t type = Arg_GetInt32(args, 0);
    ISteamFriends* friends = Steam_Friends();
    if (!friends || type < 0 || type > 5) return Result_SetReal(result, 0.0);
    friends->ActivateGameOverlay(kOverlayDialogs[type]);
    Result_SetReal(result, 1.0);
}

void F_SteamIsOverlayEnabled(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUtils* utils = Steam_Utils();
    Result_SetReal(result, utils && utils->IsOverlayEnabled() ? 1.0 : 0.0);
}

void F_SteamIsOverlayActivated(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Steam_OverlayActive() ? 1.0 : 0.0);
}

// Without Steam the name is empty; with Steam but no friends interface it is "Unknown", so scripts
// can tell the two apart.
void F_SteamGetPersonaName(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetText(result, "");
    ISteamFriends* friends = Steam_Friends();
    Result_SetText(result, friends ? friends->GetPersonaName() : "Unknown");
}

void F_SteamGetUserPersonaName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, 0.0);
    ISteamFriends* friends = Steam_Friends();
    if (!friends) return Result_SetReal(result, 0.0);
    const uint64_t user = uint64_t(Arg_GetInt64(args, 0));
    // False means the client already knows this user, so the name can be read and posted at once.
    // The id is taken in either case and is what the script gets back.
    const bool fetching = friends->RequestUserInformation(user, true);
    const int32_t id = Async_TakeId();
    if (!fetching) {
        const int32_t map = DsMap_CreateFromPairs({{"id", double(id), nullptr},
                                                   {"event_type", 0, "user_persona_name"},
                                                   {"persona_name", 0, friends->GetFriendPersonaName(user)}});
        // Added apart from the pairs because their numbers are doubles, which would round a 64-bit
        // Steam id.
        DsMap_AddInt64(map, "steamid", int64_t(user));
        Async_PostMap(map, kSteamAsyncEvent);
    }
    Result_SetReal(result, double(id));
}

// Looks in the writable location first, so a file the game saved wins over a readable one of the
// same name. An empty string means neither place has it, and callers must test for that.
std::string Steam_ResolveLocalFile(const char* name)
{
    if (LoadSave_FileExistsForWrite(name)) return LoadSave_ResolveWritePath(name);
    if (LoadSave_FileExistsForRead(name)) return LoadSave_ResolveReadPath(name);
    return std::string();
}

// Does not check initialisation itself; its callers do that first.
bool Steam_LoggedOn()
{
    ISteamUser* user = Steam_User();
    return user && user->BLoggedOn();
}

void F_SteamIsUserLoggedOn(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, Steam_LoggedOn() ? 1.0 : 0.0);
}

// Gives -1 when Steam is not initialised and 0 when there is no user interface.
void F_SteamGetUserSteamId(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return SetInt64(result, -1);
    ISteamUser* user = Steam_User();
    SetInt64(result, user ? int64_t(user->GetSteamID()) : 0);
}

void F_SteamGetUserAccountId(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUser* user = Steam_User();
    // The cast keeps the low 32 bits of the Steam id, so 0x0110000100000005 gives 5. Such a value
    // always fits a double exactly.
    Result_SetReal(result, user ? double(uint32_t(user->GetSteamID())) : 0.0);
}

void F_SteamGetAppId(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUtils* utils = Steam_Utils();
    Result_SetReal(result, utils ? double(utils->GetAppID()) : 0.0);
}

void F_SteamCurrentGameLanguage(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamApps* apps = Steam_IsInitialised() ? Steam_Apps() : nullptr;
    Result_SetText(result, apps ? apps->GetCurrentGameLanguage() : "");
}

void F_SteamAvailableLanguages(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ISteamApps* apps = Steam_IsInitialised() ? Steam_Apps() : nullptr;
    Result_SetText(result, apps ? apps->GetAvailableGameLanguages() : "");
}

// Here, as in the user and store variants below, an uninitialised Steam gives 0 rather than -1. A
// result of 1 says the request was passed on, not that a page opened.
void F_SteamActivateOverlayBrowser(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamFriends* friends = Steam_IsInitialised() ? Steam_Friends() : nullptr;
    if (friends) friends->ActivateGameOverlayToWebPage(Arg_GetString(args, 0));
    Result_SetReal(result, friends ? 1.0 : 0.0);
}

void F_SteamActivateOverlayUser(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamFriends* friends = Steam_IsInitialised() ? Steam_Friends() : nullptr;
    if (friends) friends->ActivateGameOverlayToUser(Arg_GetString(args, 0), uint64_t(Arg_GetInt64(args, 1)));
    Result_SetReal(result, friends ? 1.0 : 0.0);
}

void F_SteamActivateOverlayStore(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    ISteamFriends* friends = Steam_IsInitialised() ? Steam_Friends() : nullptr;
    if (friends) friends->ActivateGameOverlayToStore(AppId_t(Arg_GetInt32(args, 0)), 0);
    Result_SetReal(result, friends ? 1.0 : 0.0);
}

void F_SteamIsScreenshotRequested(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    const bool requested = g_Screenshots && g_Screenshots->requested;
    // Reading the flag consumes it: the script sees 1 once per request and 0 on the next call,
    // unless another request came in between.
    if (requested) g_Screenshots->requested = false;
    Result_SetReal(result, requested ? 1.0 : 0.0);
}

void F_SteamSendScreenshot(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    const char* name = Arg_GetString(args, 0);
    const std::string path = Steam_ResolveLocalFile(name);
    ISteamScreenshots* screenshots = Steam_Screenshots();
    // A missing file, a path of 1024 characters or more and an absent interface all end in the
    // same message and -1; a path of 1023 characters still passes.
    if (path.empty() || path.size() >= 1024 || !screenshots) {
        g_DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
        return Result_SetReal(result, -1.0);
    }
    const ScreenshotHandle handle = screenshots->AddScreenshotToLibrary(path.c_str(), nullptr, Arg_GetInt32(args, 1),
                                                                        Arg_GetInt32(args, 2));
    Result_SetReal(result, double(handle));
}
