/*
 * Checks what the Steam layer does when it has no usable client: app id zero, a library that
 * cannot be loaded, one that lacks functions, and a client that refuses to start. A test calls
 * Start, which stores the app id, names a library and a folder and registers the builtins, and
 * then compares the captured console text, the steam_appid.txt file and the builtins' answers. The
 * layer, the builtin table, the console pointer and the header's app id are shared by the whole
 * process, so the fixture resets or restores them around each test. One table fixes the name,
 * order, argument count and off-state answer of the 82 builtins.
 */
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/app/game_data.h"
#include "runner/app/register_builtins.h"
#include "runner/steam/steam_layer.h"
#include "tests/support/builtin_index.h"
#include "tests/support/console_capture.h"

namespace {

class SteamLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old pointer is kept because console_ dies with the fixture; a global still aiming at
        // it would dangle in the next test.
        saved_ = g_DebugConsole;
        g_DebugConsole = &console_;
        savedAppId_ = Game_Header.steamAppId;
        // mkdtemp overwrites the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char dir[] = "/tmp/steamXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        folder_ = dir;
        Steam_ResetForTest();
        // Registration has to begin with an empty table, since the order test expects its first
        // row at index 0 and exactly 82 entries.
        Builtin_FreeAll();
    }
    void TearDown() override
    {
        // Shutdown can still write to the console, so it runs before the captured console is taken
        // away.
        Steam_Shutdown();
        Steam_ResetForTest();
        Steam_SetFoldersForTest("", "");
        Builtin_FreeAll();
        Game_Header.steamAppId = savedAppId_;
        g_DebugConsole = saved_;
        // One test leaves the folder without write permission, and rm could not remove entries
        // from it until chmod gives that back.
        std::system(("chmod -R u+w '" + folder_ + "' && rm -rf '" + folder_ + "'").c_str());
    }
    void Start(int32_t appId, const std::string& library)
    {
        // A negative id survives the cast as its bit pattern: -7 is stored as 4294967289, and the
        // layer still treats it as negative.
        Game_Header.steamAppId = uint32_t(appId);
        // The id and the folders must be in place before the next call, because registering the
        // builtins is also what starts the layer.
        Steam_SetFoldersForTest(library, folder_);
        Steam_RegisterBuiltins();
    }
    std::string AppIdFile() const { return folder_ + "/steam_appid.txt"; }
    static bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }
    static std::string Read(const std::string& path)
    {
        // Binary mode keeps the bytes as they are, so a stray newline in the file would show up in
        // a comparison.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Calls a builtin by name through its table index. All eight argument slots hold the number 1
    // whatever argc says, so a builtin finds a filled slot at each position it declares; the
    // longest list in the table has 7.
    static Value Call(const char* name, int32_t argc = 0)
    {
        Value args[8];
        Value* pointers[8];
        for (int i = 0; i < 8; ++i) {
            args[i].real = 1;
            args[i].kind = KIND_NUMBER;
            args[i].flags = 0;
            pointers[i] = &args[i];
        }
        Value result;
        // Starting from undefined lets a test tell a builtin that left its result alone from one
        // that answered 0.
        Value_SetUndefined(&result);
        const int32_t index = Test_BuiltinIndex(name);
        // An ASSERT cannot be used in a function that returns a value, so the next line guards the
        // call itself; an unknown name fails the test and returns undefined.
        EXPECT_GE(index, 0) << name;
        if (index >= 0) VM_CallBuiltinById(nullptr, nullptr, &result, argc, index, pointers);
        return result;
    }

    CapturedConsole console_;
    tagIConsole* saved_ = nullptr;
    uint32_t savedAppId_ = 0;
    std::string folder_;
};

// What a builtin answers while the layer is off.
enum Answer { kMinusOne, kZero, kEmptyText, kHandle, kUntouched, kInitialised };

// One expected builtin. The position of the row is part of the expectation too, because it is
// compared with the table slot of the same index.
struct SteamEntry {
    const char* name;
    // Used twice: compared with the registered count, and passed as argc when the builtin is
    // called.
    int32_t args;
    Answer answer;
};

// Rows stand in registration order. A new builtin needs its row at the matching place, and the
// three uses of 82 below must change with it.
const SteamEntry kSteam[] = {
    {"steam_activate_overlay", 1, kMinusOne}, {"steam_is_overlay_enabled", 0, kMinusOne},
    {"steam_is_overlay_activated", 0, kMinusOne}, {"steam_get_persona_name", 0, kEmptyText},
    {"steam_initialised", 0, kInitialised}, {"steam_is_cloud_enabled_for_app", 0, kMinusOne},
    {"steam_is_cloud_enabled_for_account", 0, kMinusOne}, {"steam_file_persisted", 1, kMinusOne},
    {"steam_get_quota_total", 0, kMinusOne}, {"steam_get_quota_free", 0, kMinusOne},
    {"steam_file_write", 3, kMinusOne}, {"steam_file_write_file", 2, kMinusOne},
    {"steam_file_read", 1, kEmptyText}, {"steam_file_delete", 1, kMinusOne}, {"steam_file_exists", 1, kMinusOne},
    {"steam_file_size", 1, kMinusOne}, {"steam_file_share", 1, kMinusOne},
    {"steam_publish_workshop_file", 4, kMinusOne}, {"steam_is_screenshot_requested", 0, kMinusOne},
    {"steam_send_screenshot", 3, kMinusOne}, {"steam_is_user_logged_on", 0, kMinusOne},
    {"steam_get_user_steam_id", 0, kHandle}, {"steam_current_game_language", 1, kEmptyText},
    {"steam_available_languages", 1, kEmptyText}, {"steam_activate_overlay_browser", 1, kZero},
    {"steam_activate_overlay_user", 2, kZero}, {"steam_activate_overlay_store", 1, kZero},
    {"steam_get_user_persona_name", 1, kZero}, {"steam_set_achievement", 1, kMinusOne},
    {"steam_get_achievement", 1, kMinusOne}, {"steam_clear_achievement", 1, kMinusOne},
    {"steam_set_stat_int", 2, kMinusOne}, {"steam_set_stat_float", 2, kMinusOne},
    {"steam_set_stat_avg_rate", 3, kMinusOne}, {"steam_get_stat_int", 1, kMinusOne},
    {"steam_get_stat_float", 1, kMinusOne}, {"steam_get_stat_avg_rate", 1, kMinusOne},
    {"steam_reset_all_stats", 0, kUntouched}, {"steam_reset_all_stats_achievements", 0, kUntouched},
    {"steam_stats_ready", 0, kMinusOne}, {"steam_create_leaderboard", 3, kMinusOne},
    {"steam_upload_score", 2, kMinusOne}, {"steam_download_scores_around_user", 3, kMinusOne},
    {"steam_download_scores", 3, kMinusOne}, {"steam_download_friends_scores", 1, kMinusOne},
    {"steam_upload_score_buffer", 3, kMinusOne}, {"steam_upload_score_ext", 3, kMinusOne},
    {"steam_upload_score_buffer_ext", 4, kMinusOne}, {"steam_get_app_id", 0, kMinusOne},
    {"steam_get_user_account_id", 0, kMinusOne}, {"steam_ugc_download", 2, kMinusOne},
    {"steam_ugc_create_item", 2, kMinusOne}, {"steam_ugc_start_item_update", 2, kUntouched},
    {"steam_ugc_set_item_title", 2, kMinusOne}, {"steam_ugc_set_item_description", 2, kMinusOne},
    {"steam_ugc_set_item_visibility", 2, kMinusOne}, {"steam_ugc_set_item_tags", 2, kMinusOne},
    {"steam_ugc_set_item_content", 2, kMinusOne}, {"steam_ugc_set_item_preview", 2, kMinusOne},
    {"steam_ugc_submit_item_update", 2, kMinusOne}, {"steam_ugc_get_item_update_progress", 2, kMinusOne},
    {"steam_ugc_subscribe_item", 1, kMinusOne}, {"steam_ugc_unsubscribe_item", 1, kMinusOne},
    {"steam_ugc_num_subscribed_items", 0, kMinusOne}, {"steam_ugc_get_subscribed_items", 1, kMinusOne},
    {"steam_ugc_get_item_install_info", 2, kMinusOne}, {"steam_ugc_get_item_update_info", 2, kMinusOne},
    {"steam_ugc_request_item_details", 2, kMinusOne}, {"steam_ugc_create_query_user", 4, kHandle},
    {"steam_ugc_create_query_user_ex", 7, kHandle}, {"steam_ugc_create_query_all", 3, kHandle},
    {"steam_ugc_create_query_all_ex", 5, kHandle}, {"steam_ugc_query_set_cloud_filename_filter", 2, kMinusOne},
    {"steam_ugc_query_set_match_any_tag", 2, kMinusOne}, {"steam_ugc_query_set_search_text", 2, kMinusOne},
    {"steam_ugc_query_set_ranked_by_trend_days", 2, kMinusOne},
    {"steam_ugc_query_add_required_tag", 2, kMinusOne}, {"steam_ugc_query_add_excluded_tag", 2, kMinusOne},
    {"steam_ugc_query_set_return_long_description", 2, kMinusOne},
    {"steam_ugc_query_set_return_total_only", 2, kMinusOne},
    {"steam_ugc_query_set_allow_cached_response", 2, kMinusOne}, {"steam_ugc_send_query", 1, kMinusOne},
};
// The array takes its length from its rows, so without this check a lost row would let the loop
// below read past the end.
static_assert(sizeof kSteam / sizeof kSteam[0] == 82);

TEST_F(SteamLayer, EveryBuiltinInOrderAnswersItsDefaultWhileOff)
{
    Start(0, "");
    ASSERT_EQ(Builtin_Count(), 82);
    for (int32_t i = 0; i < 82; ++i) {
        const SteamEntry& e = kSteam[i];
        SCOPED_TRACE(e.name);
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        // Neither -9 can match an expected value, so an output that Builtin_GetEntry leaves
        // unwritten fails the checks below.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &entry, &fn, &count, &flag);
        // This has to stop the test, as the next line reads through the pointer.
        ASSERT_NE(entry, nullptr);
        EXPECT_STREQ(entry->name, e.name);
        EXPECT_EQ(count, e.args);
        EXPECT_EQ(flag, 0);

        Value r = Call(e.name, e.args);
        switch (e.answer) {
        case kMinusOne:
        case kZero:
        case kInitialised:
            // The kind is settled first because the number field means nothing in a value of
            // another kind.
            ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_NUMBER));
            // Only kMinusOne expects -1; kZero and kInitialised both come out as 0.
            EXPECT_EQ(r.real, e.answer == kMinusOne ? -1.0 : 0.0);
            break;
        case kEmptyText:
            ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_STRING));
            ASSERT_NE(r.str, nullptr);
            // A string without a text pointer counts as empty too, and EXPECT_STREQ would tell
            // null from "".
            EXPECT_STREQ(r.str->text ? r.str->text : "", "");
            break;
        case kHandle:
            ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_INT64));
            // Handles are 64-bit values, so their -1 is read from i64 and not from the number
            // field.
            EXPECT_EQ(r.i64, -1);
            break;
        case kUntouched:
            EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED));
            break;
        }
        // Releases what a string result holds before the next pass replaces it.
        Value_Free(&r);
    }
}

TEST_F(SteamLayer, AppIdZeroWritesNothingAndLoadsNothing)
{
    // The library named here is a complete one, so the silence can only come from the id.
    // RTLD_NOLOAD at the end returns a handle only for a library that is already loaded, which
    // makes null the proof that it was not.
    Start(0, FAKE_STEAM_FULL);
    EXPECT_EQ(console_.text, "");
    EXPECT_FALSE(Exists(AppIdFile()));
    EXPECT_FALSE(Steam_IsInitialised());
    Value r = Call("steam_initialised");
    EXPECT_EQ(r.real, 0.0);
    // Not even a look at the library: the fake was never loaded.
    EXPECT_EQ(dlopen(FAKE_STEAM_FULL, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(SteamLayer, PositiveIdWithoutTheLibrary)
{
    // The folder "absent" is never created, so loading must fail, and its name is a marker to look
    // for in the loader's message.
    const std::string missing = folder_ + "/absent/libsteam_api.so";
    Start(480, missing);
    EXPECT_EQ(Read(AppIdFile()), "480") << "the digits alone, no newline";
    const std::string text = console_.text;
    const std::string head = "steamfile:" + AppIdFile() + "\nSteam_Init\nERROR: Failed to load libsteam_api.so error ";
    // rfind with position 0 can only match at the very start, which makes it a test for a prefix.
    ASSERT_EQ(text.rfind(head, 0), 0u) << text;
    // The error number, then the loader's own words on a line of their own.
    const size_t after = text.find('\n', head.size());
    ASSERT_NE(after, std::string::npos);
    // atoi stops at the line end and gives 0 when it finds no digits, so a non-zero result shows
    // that a real error number was printed.
    EXPECT_NE(std::atoi(text.c_str() + head.size()), 0) << text;
    const size_t reason = text.find('\n', after + 1);
    ASSERT_NE(reason, std::string::npos);
    // Only the marker is looked for, because the rest of the sentence is the system loader's and
    // differs between systems.
    EXPECT_NE(text.substr(after + 1, reason - after - 1).find("absent"), std::string::npos) << text;
    EXPECT_EQ(text.substr(reason + 1),
              "Failed LoadSteamLib() call: Error loading libsteam_api.so\n"
              "SteamInit failed: Error loading libsteam_api.so\n");
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(Call("steam_initialised").real, 0.0);

    // The start is never tried twice.
    console_.text.clear();
    // The layer is not initialised at this point, yet it refuses: what it remembers is the
    // attempt, not the success.
    Steam_Init();
    EXPECT_EQ(console_.text, "Steam already initialised\n");
}

TEST_F(SteamLayer, UnwritableFolderStillStarts)
{
    if (geteuid() == 0) {
        // Root writes anywhere: make the file's place a folder instead.
        ASSERT_EQ(mkdir(AppIdFile().c_str(), 0700), 0);
    } else {
        // Mode 0500 still allows listing and entering the folder but not creating a file in it, so
        // opening steam_appid.txt for writing fails.
        ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
    }
    Start(480, folder_ + "/nothing.so");
    const std::string text = console_.text;
    // The failed open is reported and Steam_Init follows directly, so the missing file does not
    // stop the start.
    EXPECT_EQ(text.rfind("steamfile:" + AppIdFile() + "\nFailed to open " + AppIdFile() + "\nSteam_Init\n", 0), 0u)
        << text;
    EXPECT_NE(text.find("SteamInit failed: Error loading libsteam_api.so\n"), std::string::npos) << text;
}

TEST_F(SteamLayer, NegativeIdWritesNoFile)
{
    Start(-7, folder_ + "/nothing.so");
    EXPECT_FALSE(Exists(AppIdFile()));
    // The sign is dropped for the start itself: -7 is announced as appId 7, after the file's path
    // has been printed but without the file being written.
    EXPECT_EQ(console_.text.rfind("steamfile:" + AppIdFile() + "\nSteam being initialised with appId 7\nSteam_Init\n", 0),
              0u)
        << console_.text;
}

TEST_F(SteamLayer, MissingEntryPointsAreEachNamed)
{
    // This library loads but lacks two functions. Finding both names in the text shows that the
    // lookup carries on after the first miss.
    Start(480, FAKE_STEAM_PARTIAL);
    const std::string text = console_.text;
    const size_t first = text.find("ERROR: Failed to find function SteamAPI_RegisterCallResult error ");
    const size_t second = text.find("ERROR: Failed to find function SteamAPI_UnregisterCallResult error ");
    ASSERT_NE(first, std::string::npos) << text;
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second);
    // The space after the name matters: without it the search would also match longer names such
    // as SteamAPI_InitSafe.
    EXPECT_EQ(text.find("ERROR: Failed to find function SteamAPI_Init "), std::string::npos) << text;
    const std::string tail =
        "Failed LoadSteamLib() call: Failed to find steam api functions\n"
        "SteamInit failed: Failed to find steam api functions\n";
    // With a shorter text the subtraction below would wrap around and substr would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    EXPECT_FALSE(Steam_IsInitialised());
    // The failed start let go of the library.
    EXPECT_EQ(dlopen(FAKE_STEAM_PARTIAL, RTLD_NOW | RTLD_NOLOAD), nullptr);
}

TEST_F(SteamLayer, ClientThatRefusesToStart)
{
    // Opening the library first gives the test the same loaded copy that the layer will get, so
    // its answers can be set before the start. The extra reference also keeps it in memory once
    // the layer lets go.
    void* fake = dlopen(FAKE_STEAM_FULL, RTLD_NOW);
    ASSERT_NE(fake, nullptr);
    auto setResult = reinterpret_cast<void (*)(bool)>(dlsym(fake, "FakeSteam_SetInitSafeResult"));
    auto calls = reinterpret_cast<int (*)(int)>(dlsym(fake, "FakeSteam_Calls"));
    ASSERT_TRUE(setResult && calls);
    setResult(false);
    // The counters live in the library: 0 counts safe starts, 1 callback runs, 2 shutdowns and 3
    // plain starts. Comparing with an earlier reading avoids relying on a fresh copy.
    const int before = calls(0);

    Start(480, FAKE_STEAM_FULL);
    EXPECT_EQ(calls(0), before + 1) << "the safe start is asked once";
    EXPECT_EQ(calls(3), 0) << "the plain start is never called";
    const std::string text = console_.text;
    EXPECT_EQ(text.find("ERROR:"), std::string::npos) << text;
    EXPECT_NE(text.find("Steam_Init\nSteam_Init\nSteamInit failed: SteamAPI_InitSafe() failed\n"), std::string::npos)
        << text;
    EXPECT_FALSE(Steam_IsInitialised());

    // Off for good: the frame service and shutdown leave the client alone.
    const int runs = calls(1), shutdowns = calls(2);
    Steam_FrameUpdate();
    Steam_Shutdown();
    EXPECT_EQ(calls(1), runs);
    EXPECT_EQ(calls(2), shutdowns);
    EXPECT_EQ(Call("steam_initialised").real, 0.0);
    // Gives back the test's own reference; a copy left loaded would break the test that expects
    // RTLD_NOLOAD to find nothing.
    dlclose(fake);
}

TEST_F(SteamLayer, WarningTextIsNeverAFormat)
{
    // Used as a format, %s would read an argument that is not there and %n would write through
    // one, so the text has to arrive byte for byte.
    Steam_WarningHook(1, "100% sure %s %n");
    EXPECT_EQ(console_.text, "100% sure %s %n");
}

}  // namespace
