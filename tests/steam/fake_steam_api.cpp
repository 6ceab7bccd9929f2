// A stand-in client library for the tests: the entry points the layer looks
// up and interfaces that keep what they are asked in a state the tests
// script (see fake_steam_state.h).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/steam/fake_steam_state.h"

// Exports the client library's C entry points and answers them from one scripted state, so the
// layer can be tested with no Steam client. SteamClient hands out a client whose
// GetISteamInterface returns static interface objects by version string. These objects hold no
// data: requests are logged in g_State and answers are read from it. An asynchronous request just
// takes a call number; a result queued under that number is delivered by SteamAPI_RunCallbacks to
// the object registered for the call. FakeSteam_Reset puts the state back between tests.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

FakeSteamState g_State;

// Hands out the next call number and records the request as text. No result follows by itself; one
// has to be queued under the returned number for SteamAPI_RunCallbacks to deliver.
SteamAPICall_t Call(const std::string& what)
{
    g_State.asyncCalls.push_back(what);
    return g_State.nextCall++;
}

class FakeUser final : public ISteamUser {
public:
    bool BLoggedOn() override { return g_State.loggedOn; }
    uint64_t GetSteamID() override { return g_State.steamId; }
};

class FakeFriends final : public ISteamFriends {
public:
    const char* GetPersonaName() override { return g_State.persona.c_str(); }
    // A user with no scripted name gets an empty entry through operator[], so the answer is an
    // empty string and not null.
    const char* GetFriendPersonaName(uint64_t user) override { return g_State.friendNames[user].c_str(); }
    bool RequestUserInformation(uint64_t, bool) override { return g_State.fetchUserInformation; }
    void ActivateGameOverlay(const char* dialog) override { g_State.overlayCalls.push_back(std::string("dialog ") + dialog); }
    void ActivateGameOverlayToWebPage(const char* url) override { g_State.overlayCalls.push_back(std::string("web ") + url); }
    void ActivateGameOverlayToUser(const char* dialog, uint64_t user) override
    {
        g_State.overlayCalls.push_back(std::string("user ") + dialog + " " + std::to_string(user));
    }
    void ActivateGameOverlayToStore(AppId_t app, int32_t flag) override
    {
        g_State.overlayCalls.push_back("store " + std::to_string(app) + " " + std::to_string(flag));
    }
};

class FakeUtils final : public ISteamUtils {
public:
    AppId_t GetAppID() override { return g_State.appId; }
    bool IsOverlayEnabled() override { return g_State.overlayEnabled; }
};

class FakeApps final : public ISteamApps {
public:
    const char* GetCurrentGameLanguage() override { return g_State.language.c_str(); }
    const char* GetAvailableGameLanguages() override { return g_State.languages.c_str(); }
};

class FakeUserStats final : public ISteamUserStats {
public:
    bool RequestCurrentStats() override
    {
        // Counts the request and queues nothing. A test that wants a callback to follow has to put
        // it in pending itself.
        ++g_State.requestStatsCalls;
        return true;
    }
    // The integer and float overloads read separate maps, so a stat set as one type is not found
    // as the other.
    bool GetStat(const char* name, int32_t* out) override { return Find(g_State.intStats, name, out); }
    bool GetStat(const char* name, float* out) override { return Find(g_State.floatStats, name, out); }
    bool SetStat(const char* name, int32_t value) override
    {
        return Change("int " + std::string(name) + " " + std::to_string(value), [&] { g_State.intStats[name] = value; });
    }
    bool SetStat(const char* name, float value) override
    {
        return Change("float " + std::string(name), [&] { g_State.floatStats[name] = value; });
    }
    bool UpdateAvgRateStat(const char* name, float count, double length) override
    {
        // Stores the plain quotient and not a running average: 30 over a length of 60 gives 0.5,
        // whatever was there before.
        return Change("avg " + std::string(name), [&] { g_State.floatStats[name] = float(count / length); });
    }
    bool GetAchievement(const char* name, bool* achieved) override { return Find(g_State.achievements, name, achieved); }
    bool SetAchievement(const char* name) override
    {
        return Change("set " + std::string(name), [&] { g_State.achievements[name] = true; });
    }
    bool ClearAchievement(const char* name) override
    {
        // A cleared achievement stays in the map as false, so GetAchievement goes on succeeding
        // and reports it as not achieved.
        return Change("clear " + std::string(name), [&] { g_State.achievements[name] = false; });
    }
    bool StoreStats() override
    {
        ++g_State.storeCalls;
        return g_State.storeAnswer;
    }
    bool ResetAllStats(bool achievementsToo) override
    {
        // Notes the request and leaves the stat and achievement maps as they are.
        g_State.resets.push_back(achievementsToo);
        return true;
    }
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override
    {
        return Call("create " + std::string(name) + " " + std::to_string(sort) + " " + std::to_string(display));
    }
    SteamAPICall_t FindLeaderboard(const char* name) override { return Call("find " + std::string(name)); }
    const char* GetLeaderboardName(uint64_t board) override { return g_State.boardNames[board].c_str(); }
    SteamAPICall_t UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score, const int32_t* details,
                                          int32_t count) override
    {
        // The text is board, method, score, count and then the details: score 900 with details 7
        // and 8 on board 5 by method 1 reads "upload 5 1 900 2 7 8". With a count of 0 the details
        // pointer is not touched.
        std::string what = "upload " + std::to_string(board) + " " + std::to_string(method) + " " +
                           std::to_string(score) + " " + std::to_string(count);
        for (int32_t i = 0; i < count; ++i) what += " " + std::to_string(details[i]);
        return Call(what);
    }
    SteamAPICall_t DownloadLeaderboardEntries(uint64_t board, int32_t type, int32_t start, int32_t end) override
    {
        return Call("download " + std::to_string(board) + " " + std::to_string(type) + " " + std::to_string(start) +
                    " " + std::to_string(end));
    }
    bool GetDownloadedLeaderboardEntry(uint64_t, int32_t index, LeaderboardEntry_t* entry, int32_t* details,
                                       int32_t max) override
    {
        // The sign is tested before the cast, since -1 as size_t would be a huge index. The board
        // handle plays no part: downloads share one scripted list.
        if (index < 0 || size_t(index) >= g_State.downloaded.size()) return false;
        const FakeSteamState::Entry& e = g_State.downloaded[size_t(index)];
        *entry = e.entry;
        for (size_t i = 0; i < e.details.size() && int32_t(i) < max; ++i) details[i] = e.details[i];
        return true;
    }

private:
    // Leaves the output alone when the name is unknown, so callers must go by the returned flag.
    template <class Map, class T>
    static bool Find(const Map& map, const char* name, T* out)
    {
        auto it = map.find(name);
        if (it == map.end()) return false;
        *out = it->second;
        return true;
    }
    // Logs first, then applies the change only if the script accepts changes. A test can thus see
    // a refused call in changeCalls while the maps stay the same.
    template <class Fn>
    static bool Change(const std::string& what, Fn apply)
    {
        g_State.changeCalls.push_back(what);
        if (g_State.acceptChanges) apply();
        return g_State.acceptChanges;
    }
};

class FakeRemoteStorage final : public ISteamRemoteStorage {
public:
    bool FileWrite(const char* name, const void* data, int32_t size) override
    {
        // Logged before the scripted refusal, so a failed write is visible too, but the stored
        // file keeps its old contents.
        g_State.storageCalls.push_back("write " + std::string(name) + " " + std::to_string(size));
        if (!g_State.writeAnswer) return false;
        g_State.cloud[name].assign(static_cast<const char*>(data), size_t(size));
        return true;
    }
    int32_t FileRead(const char* name, void* data, int32_t size) override
    {
        const std::string& file = g_State.cloud[name];
        // A short buffer gets the first part of the file, and a short file gives fewer bytes than
        // asked; the return value is the number copied.
        const int32_t n = std::min(size, int32_t(file.size()));
        file.copy(static_cast<char*>(data), size_t(n));
        return n;
    }
    bool FileForget(const char* name) override
    {
        // Forgetting is logged only; the file stays in the cloud map, unlike with FileDelete.
        g_State.storageCalls.push_back("forget " + std::string(name));
        return true;
    }
    bool FileDelete(const char* name) override { return g_State.cloud.erase(name) > 0; }
    SteamAPICall_t FileShare(const char* name) override { return Call("share " + std::string(name)); }
    bool SetSyncPlatforms(const char* name, uint32_t platforms) override
    {
        g_State.storageCalls.push_back("sync " + std::string(name) + " " + std::to_string(platforms));
        return true;
    }
    bool FileExists(const char* name) override { return g_State.cloud.count(name) > 0; }
    bool FilePersisted(const char* name) override { return g_State.cloud.count(name) > 0; }
    int32_t GetFileSize(const char* name) override
    {
        auto it = g_State.cloud.find(name);
        return it == g_State.cloud.end() ? 0 : int32_t(it->second.size());
    }
    bool GetQuota(int32_t* total, int32_t* available) override
    {
        *total = g_State.quotaTotal;
        *available = g_State.quotaFree;
        return true;
    }
    bool IsCloudEnabledForAccount() override { return g_State.cloudForAccount; }
    bool IsCloudEnabledForApp() override { return g_State.cloudForApp; }
    SteamAPICall_t UGCDownloadToLocation(uint64_t ugc, const char* location, uint32_t priority) override
    {
        return Call("download_ugc " + std::to_string(ugc) + " " + location + " " + std::to_string(priority));
    }
    SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t app, const char* title,
                                       const char* description, int32_t visibility, const char* const* tags,
                                       int32_t type) override
    {
        // Fields are parted by bars because titles and descriptions may contain spaces. Of the tag
        // list just its presence is noted.
        return Call("publish " + std::string(file) + "|" + preview + "|" + std::to_string(app) + "|" + title + "|" +
                    description + "|" + std::to_string(visibility) + "|" + (tags ? "tags" : "none") + "|" +
                    std::to_string(type));
    }
};

class FakeUgc final : public ISteamUGC {
public:
    SteamAPICall_t CreateItem(AppId_t app, int32_t type) override
    {
        return Call("create_item " + std::to_string(app) + " " + std::to_string(type));
    }
    uint64_t StartItemUpdate(AppId_t app, uint64_t item) override
    {
        Log("start " + std::to_string(app) + " " + std::to_string(item));
        // The handle is derived from the item, so a test can foretell it and tell the two apart:
        // item 7 gives 1007.
        return item + 1000;
    }
    // This and the other setters log the call and return the one scripted answer, so a refusal
    // hits them all alike until setterAnswer changes.
    bool SetItemTitle(uint64_t u, const char* t) override { return Set("title " + std::to_string(u) + " " + t); }
    bool SetItemDescription(uint64_t u, const char* d) override { return Set("description " + std::to_string(u) + " " + d); }
    bool SetItemVisibility(uint64_t u, int32_t v) override { return Set("visibility " + std::to_string(u) + " " + std::to_string(v)); }
    bool SetItemTags(uint64_t u, const SteamParamStringArray_t* tags) override
    {
        std::string what = "tags " + std::to_string(u);
        for (int32_t i = 0; i < tags->count; ++i) what += std::string(" ") + tags->strings[i];
        return Set(what);
    }
    bool SetItemContent(uint64_t u, const char* folder) override { return Set("content " + std::to_string(u) + " " + folder); }
    bool SetItemPreview(uint64_t u, const char* file) override { return Set("preview " + std::to_string(u) + " " + file); }
    SteamAPICall_t SubmitItemUpdate(uint64_t u, const char* note) override
    {
        return Call("submit " + std::to_string(u) + " " + note);
    }
    int32_t GetItemUpdateProgress(uint64_t, uint64_t* processed, uint64_t* total) override
    {
        *processed = g_State.updateProcessed;
        *total = g_State.updateTotal;
        return g_State.updateStatus;
    }
    SteamAPICall_t SubscribeItem(uint64_t item) override { return Call("subscribe " + std::to_string(item)); }
    SteamAPICall_t UnsubscribeItem(uint64_t item) override { return Call("unsubscribe " + std::to_string(item)); }
    uint32_t GetNumSubscribedItems() override { return uint32_t(g_State.subscribed.size()); }
    uint32_t GetSubscribedItems(uint64_t* items, uint32_t max) override
    {
        uint32_t n = 0;
        for (; n < max && n < g_State.subscribed.size(); ++n) items[n] = g_State.subscribed[n];
        return n;
    }
    uint32_t GetItemState(uint64_t item) override { return g_State.itemState[item]; }
    // The last output parameter is not written. A folder too long for the buffer is cut by
    // snprintf and still ends in a zero.
    bool GetItemInstallInfo(uint64_t item, uint64_t* size, char* folder, uint32_t folderSize, uint32_t*) override
    {
        auto it = g_State.installed.find(item);
        if (it == g_State.installed.end()) return false;
        *size = it->second.first;
        std::snprintf(folder, folderSize, "%s", it->second.second.c_str());
        return true;
    }
    bool GetItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total) override
    {
        auto it = g_State.downloads.find(item);
        if (it == g_State.downloads.end()) return false;
        *downloaded = it->second.first;
        *total = it->second.second;
        return true;
    }

    uint64_t CreateQueryUserUGCRequest(uint32_t account, int32_t list, int32_t match, int32_t sort, AppId_t creator,
                                       AppId_t consumer, uint32_t page) override
    {
        Log("query_user " + Join({account, uint64_t(list), uint64_t(match), uint64_t(sort), creator, consumer, page}));
        // The query has already been logged, so the size counts it: with an empty log the first
        // handle is 9001. The log grows with each query, which keeps handles apart.
        return 9000 + g_State.ugcCalls.size();
    }
    uint64_t CreateQueryAllUGCRequest(int32_t type, int32_t match, AppId_t creator, AppId_t consumer,
                                      uint32_t page) override
    {
        Log("query_all " + Join({uint64_t(type), uint64_t(match), creator, consumer, page}));
        return 9000 + g_State.ugcCalls.size();
    }
    bool SetCloudFileNameFilter(uint64_t q, const char* v) override { return Set(Named("cloud", q, v)); }
    bool SetMatchAnyTag(uint64_t q, bool v) override { return Set(Named("any", q, v ? "true" : "false")); }
    bool SetSearchText(uint64_t q, const char* v) override { return Set(Named("search", q, v)); }
    bool SetRankedByTrendDays(uint64_t q, uint32_t v) override { return Set(Named("trend", q, std::to_string(v))); }
    bool AddRequiredTag(uint64_t q, const char* v) override { return Set(Named("required", q, v)); }
    bool AddExcludedTag(uint64_t q, const char* v) override { return Set(Named("excluded", q, v)); }
    bool SetReturnLongDescription(uint64_t q, bool v) override { return Set(Named("long", q, v ? "true" : "false")); }
    bool SetReturnTotalOnly(uint64_t q, bool v) override { return Set(Named("total", q, v ? "true" : "false")); }
    bool SetAllowCachedResponse(uint64_t q, uint32_t v) override { return Set(Named("cached", q, std::to_string(v))); }
    SteamAPICall_t SendQueryUGCRequest(uint64_t q) override { return Call("send_query " + std::to_string(q)); }
    bool GetQueryUGCResult(uint64_t, uint32_t index, SteamUGCDetails_t* details) override
    {
        // Results are scripted by index and shared by all queries; the handle is not looked at. An
        // index with no entry returns false and leaves details alone.
        auto it = g_State.queryResults.find(index);
        if (it == g_State.queryResults.end()) return false;
        *details = it->second;
        return true;
    }
    bool ReleaseQueryUGCRequest(uint64_t q) override
    {
        g_State.released.push_back(q);
        return true;
    }
    SteamAPICall_t RequestUGCDetails(uint64_t item, uint32_t age) override
    {
        return Call("details " + std::to_string(item) + " " + std::to_string(age));
    }

private:
    // Signed arguments arrive here cast to uint64_t, so -1 would show as 18446744073709551615.
    static std::string Join(std::initializer_list<uint64_t> values)
    {
        std::string out;
        for (uint64_t v : values) out += (out.empty() ? "" : " ") + std::to_string(v);
        return out;
    }
    static std::string Named(const char* what, uint64_t q, const std::string& v)
    {
        return std::string(what) + " " + std::to_string(q) + " " + v;
    }
    static void Log(const std::string& what) { g_State.ugcCalls.push_back(what); }
    static bool Set(const std::string& what)
    {
        Log(what);
        return g_State.setterAnswer;
    }
};

class FakeScreenshots final : public ISteamScreenshots {
public:
    ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t w, int32_t h) override
    {
        // A thumbnail path makes the call fail with handle 0 and leaves no record, so a caller
        // must pass null to get a screenshot listed.
        if (thumbnail) return 0;
        g_State.screenshots.push_back(std::string(file) + " " + std::to_string(w) + "x" + std::to_string(h));
        return g_State.nextScreenshot++;
    }
    void HookScreenshots(bool hook) override { g_State.hooked = hook; }
};

// Stands for the interfaces the layer asks for but never calls.
struct Unused {
    virtual ~Unused() = default;
};

// These objects live as long as the library is loaded, so the pointers given out stay valid across
// a reset; the caller must not delete them.
FakeUser g_User;
FakeFriends g_Friends;
FakeUtils g_Utils;
FakeApps g_Apps;
FakeUserStats g_Stats;
FakeScreenshots g_Screenshots;
FakeRemoteStorage g_Storage;
FakeUgc g_Ugc;
Unused g_Unused;

class FakeClient final : public ISteamClient {
public:
    void* GetISteamInterface(HSteamUser user, HSteamPipe, const char* version) override
    {
        g_State.interfacesAsked.emplace_back(user, version);
        const std::string v = version;
        // Tested before the known versions, so a script can take away any one interface.
        if (v == g_State.missingInterface) return nullptr;
        // The cast to the interface comes before the conversion to void*, because the caller casts
        // the void* back to that interface and a derived pointer need not have the same address.
        if (v == kSteamInterfaceVersions[kSteamUser]) return static_cast<ISteamUser*>(&g_User);
        if (v == kSteamInterfaceVersions[kSteamFriends]) return static_cast<ISteamFriends*>(&g_Friends);
        if (v == kSteamInterfaceVersions[kSteamUtils]) return static_cast<ISteamUtils*>(&g_Utils);
        if (v == kSteamInterfaceVersions[kSteamApps]) return static_cast<ISteamApps*>(&g_Apps);
        if (v == kSteamInterfaceVersions[kSteamUserStats]) return static_cast<ISteamUserStats*>(&g_Stats);
        if (v == kSteamInterfaceVersions[kSteamRemoteStorage]) return static_cast<ISteamRemoteStorage*>(&g_Storage);
        if (v == kSteamInterfaceVersions[kSteamUgc]) return static_cast<ISteamUGC*>(&g_Ugc);
        if (v == kSteamInterfaceVersions[kSteamScreenshots]) return static_cast<ISteamScreenshots*>(&g_Screenshots);
        // Non-null for the remaining versions, so the layer takes those interfaces as present.
        return &g_Unused;
    }
    void SetWarningMessageHook(SteamWarningHook hook) override { g_State.warningHook = hook; }
};
FakeClient g_Client;

}  // namespace

EXPORT FakeSteamState* FakeSteam_State() { return &g_State; }
// Assigns in place, so a pointer from FakeSteam_State stays valid. Registered and waiting objects
// are dropped along with the counts.
EXPORT void FakeSteam_Reset() { g_State = FakeSteamState{}; }
EXPORT void FakeSteam_SetInitSafeResult(bool ok) { g_State.initSafeResult = ok; }
// Index 0 counts SteamAPI_InitSafe, 1 SteamAPI_RunCallbacks, 2 SteamAPI_Shutdown and 3
// SteamAPI_Init.
EXPORT int FakeSteam_Calls(int which) { return g_State.calls[which]; }

EXPORT bool SteamAPI_Init()
{
    ++g_State.calls[3];
    return true;
}
EXPORT bool SteamAPI_InitSafe()
{
    ++g_State.calls[0];
    return g_State.initSafeResult;
}
EXPORT ISteamClient* SteamClient() { return &g_Client; }
EXPORT void SteamAPI_RunCallbacks()
{
    ++g_State.calls[1];
    // The queue is taken over first, so callbacks that a handler queues wait for the next run and
    // cannot upset this loop. Clearing is needed because a moved-from container has no promised
    // contents.
    auto pending = std::move(g_State.pending);
    g_State.pending.clear();
    for (auto& [number, bytes] : pending) {
        // A copy: a handler may unregister objects while this runs.
        const std::vector<CCallbackBase*> targets = g_State.registered;
        // An object unregistered by an earlier handler of the same callback is still run, so it
        // must stay alive until the round is over.
        for (CCallbackBase* c : targets)
            if (c->callbackNumber == number) c->Run(bytes.data());
    }
    // Call results come after the callbacks of the same run; a result nobody waits for is
    // discarded.
    auto results = std::move(g_State.results);
    g_State.results.clear();
    for (auto& r : results) {
        // Delivered to the object waiting for that call, which lets go of it.
        for (size_t i = 0; i < g_State.waiting.size(); ++i) {
            if (g_State.waiting[i].second != r.call) continue;
            // Taken out of the list before it runs, because the handler may register a new call
            // and change the list. The break then leaves a loop whose index no longer fits, and
            // gives each result to one object.
            CCallbackBase* target = g_State.waiting[i].first;
            g_State.waiting.erase(g_State.waiting.begin() + std::ptrdiff_t(i));
            target->Run(r.bytes.data(), r.ioFailure, r.call);
            break;
        }
    }
}
EXPORT void SteamAPI_Shutdown() { ++g_State.calls[2]; }
// A fixed handle; GetISteamInterface records the user it is given, so a test can check that this 1
// was passed on.
EXPORT int32_t SteamAPI_GetHSteamUser() { return 1; }
EXPORT int32_t SteamAPI_GetHSteamPipe() { return 2; }
EXPORT void SteamAPI_RegisterCallback(CCallbackBase* callback, int32_t number)
{
    // SteamAPI_RunCallbacks picks its targets by this number. An object registered twice is in the
    // list twice and runs twice.
    callback->callbackNumber = number;
    g_State.registered.push_back(callback);
}
EXPORT void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    auto& r = g_State.registered;
    r.erase(std::remove(r.begin(), r.end(), callback), r.end());
}
#ifndef FAKE_STEAM_PARTIAL
// Left out together with its counterpart when FAKE_STEAM_PARTIAL is defined, which gives a library
// that lacks these two entry points. One object may wait for several calls, with one pair for
// each.
EXPORT void SteamAPI_RegisterCallResult(CCallbackBase* callback, uint64_t call)
{
    g_State.waiting.emplace_back(callback, call);
}
EXPORT void SteamAPI_UnregisterCallResult(CCallbackBase* callback, uint64_t call)
{
    auto& w = g_State.waiting;
    // Object and call must both match, so other calls of the same object go on waiting. A result
    // that arrives for a removed pair is dropped.
    w.erase(std::remove(w.begin(), w.end(), std::make_pair(callback, SteamAPICall_t(call))), w.end());
}
#endif
