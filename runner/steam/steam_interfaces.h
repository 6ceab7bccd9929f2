// The client library's interfaces as the layer calls them: C++ objects whose
// virtual tables the library fills, obtained from the client by version
// text. Only the methods the layer calls are declared, in the order the
// library's tables hold them; callback and call-result objects are ours and
// the library calls back through their tables.
#pragma once
#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using SteamAPICall_t = uint64_t;
using AppId_t = uint32_t;
using ScreenshotHandle = uint32_t;
using SteamWarningHook = void (*)(int32_t severity, const char* text);

// The root object: the other interfaces are obtained through it. GetISteamInterface returns an
// untyped pointer, so the caller must cast it to the class that belongs to the version text it
// passed; the compiler can't catch a mismatch.
class ISteamClient {
public:
    // Utils are asked with user 0 and the pipe alone.
    virtual void* GetISteamInterface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The hook is a plain function pointer with no context argument, so a handler can reach its
    // state only through globals or statics.
    virtual void SetWarningMessageHook(SteamWarningHook hook) = 0;

protected:
    // Protected and not virtual: the library owns the object, so deleting it through this pointer
    // won't compile, and the destructor adds no entry to the virtual table. A virtual one would
    // shift the slots. The other interfaces here follow the same rule.
    ~ISteamClient() = default;
};

class ISteamUser {
public:
    virtual bool BLoggedOn() = 0;
    // The full 64-bit id. CreateQueryUserUGCRequest takes the 32-bit account number instead, which
    // is the low half of this value.
    virtual uint64_t GetSteamID() = 0;

protected:
    ~ISteamUser() = default;
};

class ISteamFriends {
public:
    virtual const char* GetPersonaName() = 0;
    // The name may not be known yet for a user the client hasn't met; RequestUserInformation is
    // the way to have it fetched.
    virtual const char* GetFriendPersonaName(uint64_t user) = 0;
    // true: the client fetches the information and the name comes later.
    virtual bool RequestUserInformation(uint64_t user, bool nameOnly) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, uint64_t user) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t app, int32_t flag) = 0;

protected:
    ~ISteamFriends() = default;
};

class ISteamUtils {
public:
    virtual AppId_t GetAppID() = 0;
    // Can be false for a while after start-up, because the overlay attaches to the process on its
    // own time; don't cache an early answer.
    virtual bool IsOverlayEnabled() = 0;

protected:
    ~ISteamUtils() = default;
};

// Stats, achievements and leaderboards. Stat calls answer at once from the client's local copy,
// while leaderboard calls return a handle whose result arrives later through CCallbackBase::Run.
// The usual chain is find a board, take its handle from LeaderboardFindResult_t, then upload or
// download with it.
class ISteamUserStats {
public:
    // The return value only says whether the request went out; the outcome comes in
    // UserStatsReceived_t.
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* out) = 0;
    // The pointer type alone picks the overload, and it has to agree with the type the stat was
    // defined with.
    virtual bool GetStat(const char* name, float* out) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    // Cast the value explicitly. A double converts equally well to int32_t and float, so passing
    // one makes the call ambiguous and it won't compile.
    virtual bool SetStat(const char* name, float value) = 0;
    // Takes the amount gained and the time it took rather than a finished rate: 30 points over
    // 60.0 units of time feeds in a rate of 0.5.
    virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    // Like SetStat, this changes the local copy; StoreStats sends it on.
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    // true: the store was queued and a stored callback follows.
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    // Creates the board when the name is unknown, whereas FindLeaderboard reports it as not found.
    // Both answer with LeaderboardFindResult_t.
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int32_t sortMethod, int32_t displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(uint64_t board) = 0;
    // method 1 keeps the best score, 2 forces the new one.
    virtual SteamAPICall_t UploadLeaderboardScore(uint64_t board, int32_t method, int32_t score,
                                                  const int32_t* details, int32_t detailCount) = 0;
    // type 0 global, 1 around the user, 2 friends.
    virtual SteamAPICall_t DownloadLeaderboardEntries(uint64_t board, int32_t type, int32_t start, int32_t end) = 0;
    // Entries is the handle from LeaderboardScoresDownloaded_t and index runs from 0 to entryCount
    // - 1. The word struct in the parameter declares LeaderboardEntry_t at namespace scope, as its
    // definition comes further down.
    virtual bool GetDownloadedLeaderboardEntry(uint64_t entries, int32_t index, struct LeaderboardEntry_t* entry,
                                               int32_t* details, int32_t detailsMax) = 0;

protected:
    ~ISteamUserStats() = default;
};

class ISteamApps {
public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;

protected:
    ~ISteamApps() = default;
};

class ISteamRemoteStorage {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    // Returns the number of bytes read. The data is raw, with no terminating zero added, so text
    // needs a buffer one byte larger than GetFileSize reports.
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    // Drops the file from the cloud but keeps the local copy; FileDelete removes both.
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual SteamAPICall_t FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, uint32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    // The user's own switch for the whole account. The next method is the switch for this game,
    // and syncing needs both on.
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t app, const char* title,
                                               const char* description, int32_t visibility, const char* const* tags,
                                               int32_t fileType) = 0;
    // Ugc is a file handle, such as file or previewFile in SteamUGCDetails_t, not a published item
    // id. Both are uint64_t, so a mix-up compiles.
    virtual SteamAPICall_t UGCDownloadToLocation(uint64_t ugc, const char* location, uint32_t priority) = 0;

protected:
    ~ISteamRemoteStorage() = default;
};

// Borrowed pointers with an explicit count and no null at the end. The caller keeps the array and
// its strings alive during SetItemTags.
struct SteamParamStringArray_t {
    const char** strings;
    int32_t count;
};

// Item ids, update handles and query handles are all uint64_t here, so the compiler won't catch
// one passed for another. An update goes StartItemUpdate, setters, SubmitItemUpdate; a query goes
// create, setters, SendQueryUGCRequest, GetQueryUGCResult, ReleaseQueryUGCRequest.
class ISteamUGC {
public:
    virtual SteamAPICall_t CreateItem(AppId_t app, int32_t fileType) = 0;
    // Returns the update handle directly, while CreateItem returns a call handle and delivers the
    // new item id later in CreateItemResult_t.
    virtual uint64_t StartItemUpdate(AppId_t app, uint64_t item) = 0;
    virtual bool SetItemTitle(uint64_t update, const char* title) = 0;
    virtual bool SetItemDescription(uint64_t update, const char* description) = 0;
    virtual bool SetItemVisibility(uint64_t update, int32_t visibility) = 0;
    virtual bool SetItemTags(uint64_t update, const SteamParamStringArray_t* tags) = 0;
    virtual bool SetItemContent(uint64_t update, const char* folder) = 0;
    virtual bool SetItemPreview(uint64_t update, const char* file) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(uint64_t update, const char* note) = 0;
    virtual int32_t GetItemUpdateProgress(uint64_t update, uint64_t* processed, uint64_t* total) = 0;
    virtual SteamAPICall_t SubscribeItem(uint64_t item) = 0;
    virtual SteamAPICall_t UnsubscribeItem(uint64_t item) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    // Fills at most max ids and returns how many it wrote; size the array from
    // GetNumSubscribedItems first.
    virtual uint32_t GetSubscribedItems(uint64_t* items, uint32_t max) = 0;
    virtual uint32_t GetItemState(uint64_t item) = 0;
    virtual bool GetItemInstallInfo(uint64_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                    uint32_t* timeStamp) = 0;
    virtual bool GetItemDownloadInfo(uint64_t item, uint64_t* downloaded, uint64_t* total) = 0;
    virtual uint64_t CreateQueryUserUGCRequest(uint32_t account, int32_t listType, int32_t matchType,
                                               int32_t sortOrder, AppId_t creatorApp, AppId_t consumerApp,
                                               uint32_t page) = 0;
    virtual uint64_t CreateQueryAllUGCRequest(int32_t queryType, int32_t matchType, AppId_t creatorApp,
                                              AppId_t consumerApp, uint32_t page) = 0;
    // This and the other query setters shape the request, so they must come before
    // SendQueryUGCRequest.
    virtual bool SetCloudFileNameFilter(uint64_t query, const char* name) = 0;
    virtual bool SetMatchAnyTag(uint64_t query, bool any) = 0;
    virtual bool SetSearchText(uint64_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(uint64_t query, uint32_t days) = 0;
    virtual bool AddRequiredTag(uint64_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(uint64_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(uint64_t query, bool on) = 0;
    virtual bool SetReturnTotalOnly(uint64_t query, bool on) = 0;
    virtual bool SetAllowCachedResponse(uint64_t query, uint32_t maxAgeSeconds) = 0;
    virtual SteamAPICall_t SendQueryUGCRequest(uint64_t query) = 0;
    // Valid once SteamUGCQueryCompleted_t has arrived, for indexes below its numResults, and until
    // the query is released.
    virtual bool GetQueryUGCResult(uint64_t query, uint32_t index, struct SteamUGCDetails_t* details) = 0;
    // Each created query needs this once, including one that failed or was never sent; otherwise
    // the client keeps its memory.
    virtual bool ReleaseQueryUGCRequest(uint64_t query) = 0;
    virtual SteamAPICall_t RequestUGCDetails(uint64_t item, uint32_t maxAgeSeconds) = 0;

protected:
    ~ISteamUGC() = default;
};

class ISteamScreenshots {
public:
    virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                                    int32_t height) = 0;
    // true: the screenshot key raises a request instead of taking a picture.
    virtual void HookScreenshots(bool hook) = 0;

protected:
    ~ISteamScreenshots() = default;
};

// What the library calls back: Run with the callback structure, or with a
// call's result, its I/O-failure flag and its handle.
class CCallbackBase {
public:
    // Used for broadcast callbacks. Param points at the structure whose kCallback equals
    // callbackNumber, and it is only good during the call, so copy what must last.
    virtual void Run(void* param) = 0;
    // Used for the result of one SteamAPICall_t. Check ioFailure before reading param, since on
    // failure the structure holds no usable result. Keep the two overloads together and in this
    // order: compilers differ in how they place overloads in the table.
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    // The size of the structure that Run expects, which lets the library know how many bytes to
    // deliver.
    virtual int32_t GetCallbackSizeBytes() = 0;

    // The library works on these two fields directly in our object, right after the table pointer,
    // so their order and types are part of the binary contract.
    uint8_t flags = 0;
    int32_t callbackNumber = 0;

protected:
    // Not virtual, for the sake of the table layout the library calls through. Derived objects are
    // therefore destroyed as their own type, never through a base pointer.
    ~CCallbackBase() = default;
};

// The callback structures the layer receives, with their numbers.
struct GameOverlayActivated_t {
    // A static member takes no room in the object, so the number can sit beside the fields without
    // disturbing the layout the library writes.
    static constexpr int32_t kCallback = 331;
    uint8_t active;
};
struct UserStatsReceived_t {
    static constexpr int32_t kCallback = 1101;
    uint64_t gameId;
    int32_t result;
};
struct UserStatsStored_t {
    static constexpr int32_t kCallback = 1102;
    uint64_t gameId;
    int32_t result;
};
// Sent for progress as well as for unlocking: when currentProgress and maxProgress are both 0, the
// achievement is fully unlocked.
struct UserAchievementStored_t {
    static constexpr int32_t kCallback = 1103;
    uint64_t gameId;
    bool groupAchievement;
    char achievementName[128];
    uint32_t currentProgress;
    uint32_t maxProgress;
};
// Board means something only when found is nonzero.
struct LeaderboardFindResult_t {
    static constexpr int32_t kCallback = 1104;
    uint64_t board;
    uint8_t found;
};
struct LeaderboardScoresDownloaded_t {
    static constexpr int32_t kCallback = 1105;
    uint64_t board;
    uint64_t entries;
    int32_t entryCount;
};
// Field order and widths fix the layout. Where uint64_t aligns to 8, success is at offset 0, board
// at 8, score at 16, scoreChanged at 20 and the ranks at 24 and 28, 32 bytes in all.
struct LeaderboardScoreUploaded_t {
    static constexpr int32_t kCallback = 1106;
    uint8_t success;
    uint64_t board;
    int32_t score;
    uint8_t scoreChanged;
    int32_t globalRankNew;
    int32_t globalRankPrevious;
};
struct LeaderboardEntry_t {
    uint64_t user;
    int32_t globalRank;
    int32_t score;
    // How many detail values the entry has; the copy itself is limited by the detailsMax passed
    // in.
    int32_t detailCount;
    uint64_t ugc;
};
struct RemoteStorageFileShareResult_t {
    static constexpr int32_t kCallback = 1307;
    int32_t result;
    uint64_t file;
    char fileName[260];
};
struct RemoteStoragePublishFileResult_t {
    static constexpr int32_t kCallback = 1309;
    int32_t result;
    uint64_t publishedFileId;
    bool legalAgreementRequired;
};
// The result of our own SubscribeItem call. RemoteStoragePublishedFileSubscribed_t is the
// broadcast that carries no result code.
struct RemoteStorageSubscribePublishedFileResult_t {
    static constexpr int32_t kCallback = 1313;
    int32_t result;
    uint64_t item;
};
struct RemoteStorageUnsubscribePublishedFileResult_t {
    static constexpr int32_t kCallback = 1315;
    int32_t result;
    uint64_t item;
};
struct RemoteStorageDownloadUGCResult_t {
    static constexpr int32_t kCallback = 1317;
    int32_t result;
    uint64_t file;
    AppId_t app;
    int32_t sizeInBytes;
    char fileName[260];
    uint64_t owner;
};
struct RemoteStoragePublishedFileSubscribed_t {
    static constexpr int32_t kCallback = 1321;
    uint64_t item;
    AppId_t app;
};
struct RemoteStoragePublishedFileUnsubscribed_t {
    static constexpr int32_t kCallback = 1322;
    uint64_t item;
    AppId_t app;
};
struct CreateItemResult_t {
    static constexpr int32_t kCallback = 3403;
    int32_t result;
    uint64_t item;
    bool legalAgreementRequired;
};
struct SubmitItemUpdateResult_t {
    static constexpr int32_t kCallback = 3404;
    int32_t result;
    bool legalAgreementRequired;
    uint64_t item;
};
struct ItemInstalled_t {
    static constexpr int32_t kCallback = 3405;
    AppId_t app;
    uint64_t item;
};
// The text is stored inline: the five char arrays alone take 129 + 8000 + 1025 + 260 + 256 = 9670
// bytes, so think before copying it or putting several on the stack.
struct SteamUGCDetails_t {
    uint64_t item;
    int32_t result;
    int32_t fileType;
    AppId_t creatorApp;
    AppId_t consumerApp;
    char title[129];
    char description[8000];
    uint64_t owner;
    uint32_t timeCreated;
    uint32_t timeUpdated;
    uint32_t timeAddedToUserList;
    int32_t visibility;
    bool banned;
    bool acceptedForUse;
    bool tagsTruncated;
    char tags[1025];
    uint64_t file;
    uint64_t previewFile;
    char fileName[260];
    int32_t fileSize;
    int32_t previewFileSize;
    char url[256];
    uint32_t votesUp;
    uint32_t votesDown;
    float score;
    uint32_t numChildren;
};
// The numResults field counts this page and totalMatching the whole match. With 50 and 120,
// indexes 0 to 49 are readable here and the rest need further queries with a higher page.
struct SteamUGCQueryCompleted_t {
    static constexpr int32_t kCallback = 3401;
    uint64_t query;
    int32_t result;
    uint32_t numResults;
    uint32_t totalMatching;
    bool cachedData;
};
// Answers RequestUGCDetails with the details embedded, so there is no query handle to read from or
// release.
struct SteamUGCRequestUGCDetailsResult_t {
    static constexpr int32_t kCallback = 3406;
    SteamUGCDetails_t details;
    bool cachedData;
};
// Carries no data; its arrival is the message. An empty struct still has a sizeof of 1 in C++.
struct ScreenshotRequested_t {
    static constexpr int32_t kCallback = 2302;
};

// The interface versions the client is asked for, in the order they are
// held; the layer uses user, friends, utils, user stats, apps, remote
// storage, screenshots and UGC.
enum SteamInterfaceIndex {
    kSteamUser,
    kSteamFriends,
    kSteamUtils,
    kSteamMatchMaking,
    kSteamMatchMakingServers,
    kSteamUserStats,
    kSteamApps,
    kSteamNetworking,
    kSteamRemoteStorage,
    kSteamScreenshots,
    kSteamHttp,
    kSteamUnifiedMessages,
    kSteamController,
    kSteamUgc,
    kSteamAppList,
    kSteamMusic,
    kSteamMusicRemote,
    kSteamHtmlSurface,
    kSteamInventory,
    kSteamVideo,
    // Comes out as 20 because the list starts at 0 without gaps; it must stay last, as it sizes
    // the version table.
    kSteamInterfaceCount
};
// Indexed by SteamInterfaceIndex, so both lists must keep the same order: kSteamUgc is 13 and
// picks "STEAMUGC_INTERFACE_VERSION007". One text too many fails to compile, but one too few
// leaves a null pointer at the end. Changing a version also means checking the matching class
// above, since its table may differ.
inline constexpr const char* kSteamInterfaceVersions[kSteamInterfaceCount] = {
    "SteamUser018",
    "SteamFriends015",
    "SteamUtils007",
    "SteamMatchMaking009",
    "SteamMatchMakingServers002",
    "STEAMUSERSTATS_INTERFACE_VERSION011",
    "STEAMAPPS_INTERFACE_VERSION007",
    "SteamNetworking005",
    "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
    "STEAMSCREENSHOTS_INTERFACE_VERSION002",
    "STEAMHTTP_INTERFACE_VERSION002",
    "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
    "SteamController003",
    "STEAMUGC_INTERFACE_VERSION007",
    "STEAMAPPLIST_INTERFACE_VERSION001",
    "STEAMMUSIC_INTERFACE_VERSION001",
    "STEAMMUSICREMOTE_INTERFACE_VERSION001",
    "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
    "STEAMINVENTORY_INTERFACE_V001",
    "STEAMVIDEO_INTERFACE_V001",
};
