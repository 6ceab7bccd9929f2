// What the tests script and read in the stand-in client library: they reach
// it with dlsym("FakeSteam_State") on the library's own handle.
#pragma once
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "runner/steam/steam_interfaces.h"

struct FakeSteamState {
    int calls[4] = {};  // InitSafe, RunCallbacks, Shutdown, Init
    bool initSafeResult = false;
    std::string missingInterface;  // a version the client answers null for
    std::vector<std::pair<HSteamUser, std::string>> interfacesAsked;
    SteamWarningHook warningHook = nullptr;

    // Callbacks: registered objects and the structures waiting for the next
    // RunCallbacks, delivered to every object registered for their number.
    std::vector<CCallbackBase*> registered;
    std::vector<std::pair<int32_t, std::vector<uint8_t>>> pending;
    template <class T>
    void Queue(const T& data)
    {
        std::vector<uint8_t> bytes(sizeof data);
        std::memcpy(bytes.data(), &data, sizeof data);
        pending.emplace_back(T::kCallback, std::move(bytes));
    }
    int Registered(int32_t number) const
    {
        int n = 0;
        for (CCallbackBase* c : registered) n += c->callbackNumber == number;
        return n;
    }

    // Call results: the objects waiting for a call and the results that the
    // next RunCallbacks hands to them.
    std::vector<std::pair<CCallbackBase*, SteamAPICall_t>> waiting;
    struct Result {
        SteamAPICall_t call;
        bool ioFailure;
        std::vector<uint8_t> bytes;
    };
    std::vector<Result> results;
    SteamAPICall_t nextCall = 100;
    std::vector<std::string> asyncCalls;  // what each call was, by order
    template <class T>
    void Complete(SteamAPICall_t call, const T& data, bool ioFailure = false)
    {
        std::vector<uint8_t> bytes(sizeof data);
        std::memcpy(bytes.data(), &data, sizeof data);
        results.push_back({call, ioFailure, std::move(bytes)});
    }

    // Leaderboards: names by handle and what a download hands out.
    std::map<uint64_t, std::string> boardNames;
    struct Entry {
        LeaderboardEntry_t entry;
        std::vector<int32_t> details;
    };
    std::vector<Entry> downloaded;

    // User, utils, apps, friends.
    bool loggedOn = true;
    uint64_t steamId = 0x0110000100A1B2C3ull;
    AppId_t appId = 480;
    bool overlayEnabled = true;
    std::string persona = "Pilot";
    std::map<uint64_t, std::string> friendNames;
    bool fetchUserInformation = false;
    std::vector<std::string> overlayCalls;
    std::string language = "english";
    std::string languages = "english,german";

    // User stats.
    int requestStatsCalls = 0;
    bool acceptChanges = true;
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, bool> achievements;
    std::vector<std::string> changeCalls;
    int storeCalls = 0;
    bool storeAnswer = true;
    std::vector<bool> resets;

    // Cloud files.
    std::map<std::string, std::string> cloud;
    std::vector<std::string> storageCalls;
    bool writeAnswer = true;
    bool cloudForApp = true;
    bool cloudForAccount = false;
    int32_t quotaTotal = 1000000;
    int32_t quotaFree = 999000;

    // Workshop items.
    std::vector<uint64_t> subscribed;
    std::map<uint64_t, uint32_t> itemState;
    std::map<uint64_t, std::pair<uint64_t, std::string>> installed;  // size on disk, folder
    std::map<uint64_t, std::pair<uint64_t, uint64_t>> downloads;     // downloaded, total
    int32_t updateStatus = 3;
    uint64_t updateProcessed = 10, updateTotal = 40;
    bool setterAnswer = true;
    std::vector<std::string> ugcCalls;
    std::map<uint32_t, SteamUGCDetails_t> queryResults;  // by result index
    std::vector<uint64_t> released;

    // Screenshots.
    bool hooked = false;
    std::vector<std::string> screenshots;  // "path wxh"
    ScreenshotHandle nextScreenshot = 3000000000u;
};
