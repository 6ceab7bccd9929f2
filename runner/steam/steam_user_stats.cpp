// Achievements and stats of the logged-on user. Nothing is read or changed
// until the client has delivered the current stats; accepted changes are
// stored together once a frame.
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/code/builtin_result.h"
#include "runner/steam/steam_internal.h"
#include "runner/steam/steam_layer.h"

namespace {

// Lets scripts read and change the user's achievements and stats, and passes accepted changes on
// to Steam. Steam_UserStats_Init requests the current stats; until OnReceived sets g_StatsReady,
// ReadyStats returns null and the built-ins give 0. An accepted change sets g_StatsChanged, and
// StoreStats later sends everything pending in one request, whose outcome OnStored logs. The
// CCallback members tie the listening to the lifetime of the one object.
class UserStatCallbacks {
public:
    void OnStored(UserStatsStored_t* p)
    {
        if (!Steam_IsThisGame(p->gameId)) return;
        if (p->result == 1)
            g_DebugConsole->Output("StoreStats - success\n");
        else if (p->result == 8)
            g_DebugConsole->Output("StoreStats - some failed to validate\n");
        else
            g_DebugConsole->Output("Error storing stats\n");
    }
    void OnAchievementStored(UserAchievementStored_t* p)
    {
        if (!Steam_IsThisGame(p->gameId)) return;
        g_DebugConsole->Output("achievement store SUCCESS\n");
    }
    void OnReceived(UserStatsReceived_t* p);

private:
    CCallback<UserStatCallbacks, UserStatsStored_t> stored_{this, &UserStatCallbacks::OnStored};
    CCallback<UserStatCallbacks, UserAchievementStored_t> achievementStored_{this,
                                                                            &UserStatCallbacks::OnAchievementStored};
    CCallback<UserStatCallbacks, UserStatsReceived_t> received_{this, &UserStatCallbacks::OnReceived};
};

UserStatCallbacks* g_Callbacks = nullptr;
// Set by the first successful delivery and cleared only by init and shutdown, so a later failed
// delivery does not lock the stats again.
bool g_StatsReady = false;
// True while the client holds accepted changes that StoreStats has not yet handed over.
bool g_StatsChanged = false;

// Opens the stats to the built-ins once a delivery for this game succeeds. Deliveries for other
// games are ignored, as the client may report those too.
void UserStatCallbacks::OnReceived(UserStatsReceived_t* p)
{
    if (!Steam_IsThisGame(p->gameId)) return;
    if (p->result == 1) {
        g_DebugConsole->Output("Received stats and achievements from Steam\n");
        g_StatsReady = true;
    } else {
        g_DebugConsole->Output("RequestStats - failed: %d\n", p->result);
    }
}

// The stats interface once the stats are at hand, else null.
ISteamUserStats* ReadyStats() { return g_StatsReady ? Steam_UserStatsInterface() : nullptr; }

// 1 and a pending store when the client accepted the change.
double Changed(bool accepted)
{
    if (accepted) g_StatsChanged = true;
    return accepted ? 1.0 : 0.0;
}

}  // namespace

// The callbacks are created and the flags reset before the request goes out, so its answer finds a
// listener and a clean state.
void Steam_UserStats_Init()
{
    g_Callbacks = new UserStatCallbacks();
    g_StatsReady = false;
    g_StatsChanged = false;
    Leaderboards_Init();
    if (ISteamUserStats* stats = Steam_UserStatsInterface()) stats->RequestCurrentStats();
}

// The callbacks go first, so no late delivery can set g_StatsReady again after it is cleared.
// Changes still pending are dropped, not stored.
void Steam_UserStats_Shutdown()
{
    delete g_Callbacks;
    g_Callbacks = nullptr;
    Leaderboards_Shutdown();
    g_StatsReady = false;
    g_StatsChanged = false;
}

void StoreStats()
{
    ISteamUserStats* stats = ReadyStats();
    if (!stats || !g_StatsChanged) return;
    g_DebugConsole->Output("StoreStats called\n");
    // If the client does not take the request, the flag stays set and the next call tries again.
    // Several changes made before one call share a single request.
    g_StatsChanged = !stats->StoreStats();
}

// The result is -1 without Steam, 0 while the stats are missing or when the client refuses, and 1
// when accepted. The other setters follow the same scheme.
void F_SteamSetAchievement(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    Result_SetReal(result, stats ? Changed(stats->SetAchievement(Arg_GetString(args, 0))) : 0.0);
}

void F_SteamClearAchievement(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    Result_SetReal(result, stats ? Changed(stats->ClearAchievement(Arg_GetString(args, 0))) : 0.0);
}

void F_SteamGetAchievement(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    bool achieved = false;
    // The read can fail while achieved is still false, so both must hold; an unknown name and a
    // locked achievement both give 0.
    const bool read = stats && stats->GetAchievement(Arg_GetString(args, 0), &achieved);
    Result_SetReal(result, read && achieved ? 1.0 : 0.0);
}

void F_SteamSetStatInt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    // The argument's type picks the integer overload of SetStat, which works only for a stat
    // defined as an integer; the float setter below picks the other.
    Result_SetReal(result, stats ? Changed(stats->SetStat(Arg_GetString(args, 0), Arg_GetInt32(args, 1))) : 0.0);
}

void F_SteamSetStatFloat(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    Result_SetReal(result, stats ? Changed(stats->SetStat(Arg_GetString(args, 0), Arg_GetFloat(args, 1))) : 0.0);
}

// Takes the amount gained and the session length in seconds, from which the client updates the
// average: 30 points in 60 seconds add a rate of 0.5 to it.
void F_SteamSetStatAvgRate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    Result_SetReal(result, stats ? Changed(stats->UpdateAvgRateStat(Arg_GetString(args, 0), Arg_GetFloat(args, 1),
                                                                    Arg_GetReal(args, 2)))
                                 : 0.0);
}

void F_SteamGetStatInt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    // The variable's type selects the integer read. A failed read gives 0, which scripts cannot
    // tell from a stat that is 0.
    int32_t value = 0;
    const bool read = stats && stats->GetStat(Arg_GetString(args, 0), &value);
    Result_SetReal(result, read ? double(value) : 0.0);
}

// Also serves the average-rate read: the stat is read as a float stat.
void F_SteamGetStatFloat(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    ISteamUserStats* stats = ReadyStats();
    float value = 0;
    const bool read = stats && stats->GetStat(Arg_GetString(args, 0), &value);
    Result_SetReal(result, read ? double(value) : 0.0);
}

namespace {
// Does nothing until the stats have arrived. Afterwards it marks a change whatever the client
// answered, so the next StoreStats sends the reset state.
void ResetAll(bool achievementsToo)
{
    ISteamUserStats* stats = Steam_IsInitialised() ? ReadyStats() : nullptr;
    if (!stats) return;
    stats->ResetAllStats(achievementsToo);
    g_StatsChanged = true;
}
}  // namespace

void F_SteamResetAllStats(Value*, CInstance*, CInstance*, int32_t, Value*) { ResetAll(false); }
void F_SteamResetAllStatsAchievements(Value*, CInstance*, CInstance*, int32_t, Value*) { ResetAll(true); }

// Lets scripts wait for the first delivery, since before it a 0 from the getters says nothing
// about the real value.
void F_SteamStatsReady(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    if (!Steam_IsInitialised()) return Result_SetReal(result, -1.0);
    Result_SetReal(result, g_StatsReady ? 1.0 : 0.0);
}
