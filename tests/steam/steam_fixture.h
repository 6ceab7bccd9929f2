// The Steam layer started against the stand-in client: the fixture loads the
// library, resets and scripts its state, and records asynchronous events.
#pragma once
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/async_requests.h"
#include "runner/app/game_data.h"
#include "runner/app/register_builtins.h"
#include "runner/app/run.h"
#include "runner/steam/steam_layer.h"
#include "tests/steam/fake_steam_state.h"
#include "tests/support/builtin_index.h"
#include "tests/support/console_capture.h"

namespace fs = std::filesystem;

// An argument list: numbers, texts and 64-bit ids.
struct Args {
    std::vector<Value> values;
    Args& Num(double d)
    {
        Value v;
        v.real = d;
        v.flags = 0;
        v.kind = KIND_NUMBER;
        values.push_back(v);
        return *this;
    }
    // The value is made undefined before Value_SetString, so that call starts from a known kind.
    // The local isn't freed here, because ~Args frees the copy kept in values.
    Args& Text(const char* t)
    {
        Value v;
        Value_SetUndefined(&v);
        Value_SetString(&v, t);
        values.push_back(v);
        return *this;
    }
    Args& I64(int64_t i)
    {
        Value v;
        v.i64 = i;
        v.flags = 0;
        v.kind = KIND_INT64;
        values.push_back(v);
        return *this;
    }
    // An Args built inside a call expression lives until that full expression ends, so its texts
    // are still there while the builtin reads them and are freed just after.
    ~Args()
    {
        for (Value& v : values) Value_Free(&v);
    }
};

// An event as scripts see it: its number and every key of async_load, numbers
// as "%g", 64-bit ids as "i64:" and the digits.
struct EventSeen {
    int32_t number;
    std::map<std::string, std::string> keys;
    std::string operator[](const std::string& key) const
    {
        auto it = keys.find(key);
        return it == keys.end() ? "<none>" : it->second;
    }
};
inline std::vector<EventSeen> g_Events;

// The "i64:" prefix keeps a 64-bit 5 ("i64:5") apart from the number 5 ("5"). Seventeen digits let
// a double survive the round trip, so 0.1 comes out as "0.10000000000000001".
inline std::string ValueText(const Value& v)
{
    char text[64];
    switch (Value_Kind(&v)) {
    case KIND_STRING:
        return v.str && v.str->text ? v.str->text : "";
    case KIND_INT64:
        return "i64:" + std::to_string(v.i64);
    case KIND_NUMBER:
        std::snprintf(text, sizeof text, "%.17g", v.real);
        return text;
    default:
        return "<kind " + std::to_string(Value_Kind(&v)) + ">";
    }
}

// Copies the map into plain strings, so the result doesn't depend on the map afterwards. An index
// without a map gives an empty result, and two keys with the same text, such as number 1 and
// string "1", share one entry that the later one fills.
inline std::map<std::string, std::string> MapSnapshot(int32_t index)
{
    std::map<std::string, std::string> keys;
    const CDS_Map* map = DsMap_GetByIndex(index);
    for (const DsMapNode* n = map ? DsMap_FirstNode(map) : nullptr; n; n = DsMap_NextNode(map, n))
        keys[ValueText(n->key)] = ValueText(n->value);
    return keys;
}

// Installed as Async_EventPerformer by SetUp. It reads g_AsyncLoadMap during the call, so each
// event keeps the keys the map held at that moment.
inline void RecordEvent(int32_t number) { g_Events.push_back({number, MapSnapshot(g_AsyncLoadMap)}); }

// SetUp prepares the client state but doesn't start the layer. A test scripts fake first and then
// calls Start, so that the start already meets the scripted answers.
class SteamRunning : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = g_DebugConsole;
        g_DebugConsole = &console_;
        savedAppId_ = Game_Header.steamAppId;
        // The process id in the name keeps test processes running at the same time out of each
        // other's folders.
        root_ = fs::temp_directory_path() / ("steamrun" + std::to_string(getpid()));
        fs::create_directories(root_);
        // Start passes this same path to the layer. Opening a library that is already loaded
        // yields the same instance, which is how the state scripted here is the one the layer
        // meets.
        fake_ = dlopen(FAKE_STEAM_FULL, RTLD_NOW);
        ASSERT_NE(fake_, nullptr);
        auto reset = reinterpret_cast<void (*)()>(dlsym(fake_, "FakeSteam_Reset"));
        auto state = reinterpret_cast<FakeSteamState* (*)()>(dlsym(fake_, "FakeSteam_State"));
        ASSERT_TRUE(reset && state);
        // The reset comes before any scripting, since it would wipe it. It also drops what an
        // earlier test in this process left in the library.
        reset();
        fake = state();
        fake->initSafeResult = true;
        Steam_ResetForTest();
        Builtin_FreeAll();
        g_Events.clear();
        Async_EventPerformer = RecordEvent;
    }
    void TearDown() override
    {
        // The old name and variable were saved only if UseSaveArea ran. The prefix is forgotten
        // after both are restored, so the next lookup can't keep the test's folder.
        if (usingSaveArea_) {
            Game_Name = oldName_;
            if (hadXdg_) setenv("XDG_DATA_HOME", oldXdg_.c_str(), 1);
            else unsetenv("XDG_DATA_HOME");
            Win32_ForgetSavePrefix();
        }
        Steam_Shutdown();
        Steam_ResetForTest();
        Steam_SetFoldersForTest("", "");
        Builtin_FreeAll();
        Async_DestroyAll();
        Async_EventPerformer = Async_PerformEvent;
        Game_Header.steamAppId = savedAppId_;
        g_DebugConsole = saved_;
        // Closed after the layer has shut down, and only if it was opened: TearDown also runs when
        // an assertion in SetUp failed. The fake pointer is dead from here on.
        if (fake_) dlclose(fake_);
        fs::remove_all(root_);
    }
    // The app id and folders have to be in place before Steam_RegisterBuiltins, after which the
    // layer is expected to be initialised.
    void Start(int32_t appId = 480)
    {
        Game_Header.steamAppId = uint32_t(appId);
        Steam_SetFoldersForTest(FAKE_STEAM_FULL, root_.string());
        Steam_RegisterBuiltins();
    }
    // The save area in the test's own folder.
    void UseSaveArea()
    {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        hadXdg_ = xdg != nullptr;
        // Copied into a string at once, because the setenv below may invalidate the pointer from
        // getenv.
        oldXdg_ = xdg ? xdg : "";
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        oldName_ = Game_Name;
        Game_Name = "steamsaves";
        Win32_ForgetSavePrefix();
        usingSaveArea_ = true;
    }
    // Starts and delivers the current stats.
    void StartWithStats()
    {
        Start();
        ASSERT_TRUE(Steam_IsInitialised()) << console_.text;
        fake->Queue(UserStatsReceived_t{480, 1});
        Steam_FrameUpdate();
        // Drops the startup lines, so a test compares only what its own calls print.
        console_.text.clear();
    }
    // Calls a builtin by name, as a script would. An unknown name fails the test and leaves the
    // result undefined instead of calling with a negative index. The caller owns the result and
    // frees it, as Real and Text do.
    static Value Call(const char* name, const Args& args = Args())
    {
        Value result;
        Value_SetUndefined(&result);
        const int32_t index = Test_BuiltinIndex(name);
        EXPECT_GE(index, 0) << name;
        std::vector<Value*> pointers;
        for (const Value& v : args.values) pointers.push_back(const_cast<Value*>(&v));
        if (index >= 0)
            VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), index,
                               pointers.empty() ? nullptr : pointers.data());
        return result;
    }
    static double Real(const char* name, const Args& args = Args())
    {
        Value r = Call(name, args);
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_NUMBER)) << name;
        const double d = r.real;
        Value_Free(&r);
        return d;
    }
    static std::string Text(const char* name, const Args& args = Args())
    {
        Value r = Call(name, args);
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_STRING)) << name;
        std::string t = Value_Kind(&r) == KIND_STRING && r.str && r.str->text ? r.str->text : "";
        Value_Free(&r);
        return t;
    }
    // Moves on by one character after a hit, so overlapping matches count: "aa" is found twice in
    // "aaa".
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }

    FakeSteamState* fake = nullptr;
    CapturedConsole console_;
    tagIConsole* saved_ = nullptr;
    uint32_t savedAppId_ = 0;
    fs::path root_;
    void* fake_ = nullptr;
    bool usingSaveArea_ = false;
    bool hadXdg_ = false;
    std::string oldXdg_, oldName_;
};

