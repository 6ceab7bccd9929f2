// What the Steam sub-layers share: the interfaces obtained at start-up, the
// callback objects and the start and end of each sub-layer.
#pragma once
#include <cstdint>
#include <string>

#include "runner/steam/steam_interfaces.h"

struct Value;
class CInstance;

// Null while the layer is off.
void* Steam_InterfaceAt(SteamInterfaceIndex index);
inline ISteamUser* Steam_User() { return static_cast<ISteamUser*>(Steam_InterfaceAt(kSteamUser)); }
inline ISteamFriends* Steam_Friends() { return static_cast<ISteamFriends*>(Steam_InterfaceAt(kSteamFriends)); }
inline ISteamUtils* Steam_Utils() { return static_cast<ISteamUtils*>(Steam_InterfaceAt(kSteamUtils)); }
inline ISteamUserStats* Steam_UserStatsInterface()
{
    return static_cast<ISteamUserStats*>(Steam_InterfaceAt(kSteamUserStats));
}
inline ISteamApps* Steam_Apps() { return static_cast<ISteamApps*>(Steam_InterfaceAt(kSteamApps)); }
inline ISteamRemoteStorage* Steam_RemoteStorage()
{
    return static_cast<ISteamRemoteStorage*>(Steam_InterfaceAt(kSteamRemoteStorage));
}
inline ISteamUGC* Steam_Ugc() { return static_cast<ISteamUGC*>(Steam_InterfaceAt(kSteamUgc)); }
inline ISteamScreenshots* Steam_Screenshots()
{
    return static_cast<ISteamScreenshots*>(Steam_InterfaceAt(kSteamScreenshots));
}

// Through the library's entry points.
void Steam_RegisterCallbackObject(CCallbackBase* callback, int32_t number);
void Steam_UnregisterCallbackObject(CCallbackBase* callback);

// A callback object: registered while it lives; the member runs with the
// callback structure.
template <class Owner, class Param>
class CCallback final : public CCallbackBase {
public:
    using Member = void (Owner::*)(Param*);
    CCallback(Owner* owner, Member member) : owner_(owner), member_(member)
    {
        callbackNumber = Param::kCallback;
        Steam_RegisterCallbackObject(this, callbackNumber);
    }
    ~CCallback() { Steam_UnregisterCallbackObject(this); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;

    void Run(void* param) override { (owner_->*member_)(static_cast<Param*>(param)); }
    void Run(void* param, bool, SteamAPICall_t) override { Run(param); }
    int32_t GetCallbackSizeBytes() override { return int32_t(sizeof(Param)); }

private:
    Owner* owner_;
    Member member_;
};

void Steam_RegisterCallResultObject(CCallbackBase* callback, SteamAPICall_t call);
void Steam_UnregisterCallResultObject(CCallbackBase* callback, SteamAPICall_t call);

// Waits for the result of one asynchronous call at a time: setting a new
// call lets go of the previous one; the result clears it before the member
// runs with the structure and the I/O-failure flag.
template <class Owner, class Param>
class CCallResult final : public CCallbackBase {
public:
    using Member = void (Owner::*)(Param*, bool);
    CCallResult(Owner* owner, Member member) : owner_(owner), member_(member) { callbackNumber = Param::kCallback; }
    ~CCallResult() { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;

    void Set(SteamAPICall_t call)
    {
        Cancel();
        call_ = call;
        if (call_) Steam_RegisterCallResultObject(this, call_);
    }
    void Cancel()
    {
        if (call_) Steam_UnregisterCallResultObject(this, call_);
        call_ = 0;
    }
    bool Waiting() const { return call_ != 0; }

    void Run(void* param) override { Run(param, false, call_); }
    void Run(void* param, bool ioFailure, SteamAPICall_t call) override
    {
        if (call != call_) return;
        call_ = 0;
        (owner_->*member_)(static_cast<Param*>(param), ioFailure);
    }
    int32_t GetCallbackSizeBytes() override { return int32_t(sizeof(Param)); }

private:
    Owner* owner_;
    Member member_;
    SteamAPICall_t call_ = 0;
};

// "This game": the utils' app id with an upper half of 0.
bool Steam_IsThisGame(uint64_t gameId);

void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void StoreStats();
void Leaderboards_Init();
void Leaderboards_Shutdown();
void Steam_RemoteStorage_Init();
void Steam_RemoteStorage_Shutdown();
// The user is logged on (false without the user interface).
bool Steam_LoggedOn();
// The save-area path of a local file: under the write rules when it exists
// there, else under the read rules; empty when it exists under neither.
std::string Steam_ResolveLocalFile(const char* name);
void Steam_UGC_Init();
void Steam_UGC_Shutdown();
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();
void Steam_Friends_Init();
void Steam_Friends_Shutdown();
bool Steam_OverlayActive();

// The builtins of the sub-layers, each answering its default while the
// layer is off.
#define STEAM_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
STEAM_BUILTIN(F_SteamSetAchievement);
STEAM_BUILTIN(F_SteamGetAchievement);
STEAM_BUILTIN(F_SteamClearAchievement);
STEAM_BUILTIN(F_SteamSetStatInt);
STEAM_BUILTIN(F_SteamSetStatFloat);
STEAM_BUILTIN(F_SteamSetStatAvgRate);
STEAM_BUILTIN(F_SteamGetStatInt);
STEAM_BUILTIN(F_SteamGetStatFloat);
STEAM_BUILTIN(F_SteamResetAllStats);
STEAM_BUILTIN(F_SteamResetAllStatsAchievements);
STEAM_BUILTIN(F_SteamStatsReady);
STEAM_BUILTIN(F_SteamActivateOverlay);
STEAM_BUILTIN(F_SteamIsOverlayEnabled);
STEAM_BUILTIN(F_SteamIsOverlayActivated);
STEAM_BUILTIN(F_SteamGetPersonaName);
STEAM_BUILTIN(F_SteamIsScreenshotRequested);
STEAM_BUILTIN(F_SteamSendScreenshot);
STEAM_BUILTIN(F_SteamIsUserLoggedOn);
STEAM_BUILTIN(F_SteamGetUserSteamId);
STEAM_BUILTIN(F_SteamCurrentGameLanguage);
STEAM_BUILTIN(F_SteamAvailableLanguages);
STEAM_BUILTIN(F_SteamActivateOverlayBrowser);
STEAM_BUILTIN(F_SteamActivateOverlayUser);
STEAM_BUILTIN(F_SteamActivateOverlayStore);
STEAM_BUILTIN(F_SteamGetUserPersonaName);
STEAM_BUILTIN(F_SteamGetAppId);
STEAM_BUILTIN(F_SteamIsCloudEnabledForApp);
STEAM_BUILTIN(F_SteamIsCloudEnabledForAccount);
STEAM_BUILTIN(F_SteamFilePersisted);
STEAM_BUILTIN(F_SteamGetQuotaTotal);
STEAM_BUILTIN(F_SteamGetQuotaFree);
STEAM_BUILTIN(F_SteamFileWrite);
STEAM_BUILTIN(F_SteamFileWriteFile);
STEAM_BUILTIN(F_SteamFileRead);
STEAM_BUILTIN(F_SteamFileDelete);
STEAM_BUILTIN(F_SteamFileExists);
STEAM_BUILTIN(F_SteamFileSize);
STEAM_BUILTIN(F_SteamFileShare);
STEAM_BUILTIN(F_SteamPublishWorkshopFile);
STEAM_BUILTIN(F_SteamUgcCreateItem);
STEAM_BUILTIN(F_SteamUgcStartItemUpdate);
STEAM_BUILTIN(F_SteamUgcSetItemTitle);
STEAM_BUILTIN(F_SteamUgcSetItemDescription);
STEAM_BUILTIN(F_SteamUgcSetItemVisibility);
STEAM_BUILTIN(F_SteamUgcSetItemTags);
STEAM_BUILTIN(F_SteamUgcSetItemContent);
STEAM_BUILTIN(F_SteamUgcSetItemPreview);
STEAM_BUILTIN(F_SteamUgcSubmitItemUpdate);
STEAM_BUILTIN(F_SteamUgcGetItemUpdateProgress);
STEAM_BUILTIN(F_SteamUgcSubscribeItem);
STEAM_BUILTIN(F_SteamUgcUnsubscribeItem);
STEAM_BUILTIN(F_SteamUgcNumSubscribedItems);
STEAM_BUILTIN(F_SteamUgcGetSubscribedItems);
STEAM_BUILTIN(F_SteamUgcGetItemInstallInfo);
STEAM_BUILTIN(F_SteamUgcGetItemUpdateInfo);
STEAM_BUILTIN(F_SteamUgcDownload);
STEAM_BUILTIN(F_SteamUgcCreateQueryUser);
STEAM_BUILTIN(F_SteamUgcCreateQueryUserEx);
STEAM_BUILTIN(F_SteamUgcCreateQueryAll);
STEAM_BUILTIN(F_SteamUgcCreateQueryAllEx);
STEAM_BUILTIN(F_SteamUgcQuerySetCloudFilenameFilter);
STEAM_BUILTIN(F_SteamUgcQuerySetMatchAnyTag);
STEAM_BUILTIN(F_SteamUgcQuerySetSearchText);
STEAM_BUILTIN(F_SteamUgcQuerySetRankedByTrendDays);
STEAM_BUILTIN(F_SteamUgcQueryAddRequiredTag);
STEAM_BUILTIN(F_SteamUgcQueryAddExcludedTag);
STEAM_BUILTIN(F_SteamUgcQuerySetReturnLongDescription);
STEAM_BUILTIN(F_SteamUgcQuerySetReturnTotalOnly);
STEAM_BUILTIN(F_SteamUgcQuerySetAllowCachedResponse);
STEAM_BUILTIN(F_SteamUgcSendQuery);
STEAM_BUILTIN(F_SteamUgcRequestItemDetails);
STEAM_BUILTIN(F_SteamCreateLeaderboard);
STEAM_BUILTIN(F_SteamUploadScore);
STEAM_BUILTIN(F_SteamUploadScoreExt);
STEAM_BUILTIN(F_SteamUploadScoreBuffer);
STEAM_BUILTIN(F_SteamUploadScoreBufferExt);
STEAM_BUILTIN(F_SteamDownloadScores);
STEAM_BUILTIN(F_SteamDownloadScoresAroundUser);
STEAM_BUILTIN(F_SteamDownloadFriendsScores);
STEAM_BUILTIN(F_SteamGetUserAccountId);
#undef STEAM_BUILTIN
