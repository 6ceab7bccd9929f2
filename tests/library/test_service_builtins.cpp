/*
 * Drives the service builtins (achievements, cloud saving, phone tiles, social and store calls)
 * through the runner's builtin registry and checks their answers, console lines and kept script
 * errors. The base fixture fills an emptied registry, and a test then uses Call, or CallWith for
 * an argument list of any length. The queue tests put a recording sender in the platform's place:
 * entries are queued, Vorn_Functions_Tick moves them on, and Achievement_ReportSent feeds the
 * answer back. Registry, queue, last error and game settings are globals, so what a test changes
 * has to be undone before the next one.
 */
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/io/async_requests.h"
#include "runner/io/loadsave.h"
#include "runner/library/achievements.h"
#include "runner/core/memory.h"
#include "runner/library/service_functions.h"
#include "runner/library/vorn_functions.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "tests/library/library_fixture.h"

namespace fs = std::filesystem;

namespace {

class ServiceBuiltins : public LibraryTest {
protected:
    void SetUp() override
    {
        // The map pool's slots outlive a test: make them before counting.
        DsMap_DestroyByIndex(DsMap_CreateIndex());
        LibraryTest::SetUp();
        // Emptying the registry first means that the indexes the tests look up come from the
        // registration on the next line alone.
        Builtin_FreeAll();
        Vorn_Functions_Register();
    }
    void TearDown() override
    {
        // SaveFile is what fills folder_, so a test that saved nothing skips this. The variable
        // and the game name are undone before the prefix is forgotten, so that a later path is not
        // resolved into the folder removed here.
        if (!folder_.empty()) {
            unsetenv("XDG_DATA_HOME");
            Game_Name.clear();
            Win32_ForgetSavePrefix();
            fs::remove_all(folder_);
        }
        LibraryTest::TearDown();
    }
    void ClearKept()
    {
        // The release and the null belong together: Error_Last is a global, and a later check must
        // not read a string that was already released.
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    // The newlines on both sides are part of the search, so the text has to fill a whole line of
    // the kept error. Looking for "Illegal argument" would not match a line that reads "Illegal
    // argument count".
    static bool Kept(const std::string& text) { return LastKept().find("\n" + text + "\n") != std::string::npos; }
    // A call with exactly these arguments, whatever the registered count.
    const Value& CallWith(const char* name, std::vector<Value> values)
    {
        // These point into values, which must not grow before the call. The values are released
        // once the builtin has run, so a caller hands its arguments over and does not release them
        // again.
        std::vector<Value*> pointers;
        for (Value& v : values) pointers.push_back(&v);
        Value* result = NewResult();
        VM_CallBuiltinById(nullptr, nullptr, result, int32_t(values.size()), IndexOf(name), pointers.data());
        for (Value& v : values) Release(&v);
        return *result;
    }
    // A save area of this process's own, with one saved file in it.
    void SaveFile(const char* name, const std::string& text)
    {
        // The first save of a test makes the area and later ones reuse it. The process id keeps
        // two runs at the same time apart. Variable and game name must both be set before the path
        // is resolved below.
        if (folder_.empty()) {
            folder_ = (fs::temp_directory_path() / ("services_" + std::to_string(getpid()))).string();
            setenv("XDG_DATA_HOME", folder_.c_str(), 1);
            // A game name puts the save area in that folder, never the working one.
            Game_Name = "services";
            Win32_ForgetSavePrefix();
        }
        const std::string where = LoadSave_ResolveWritePath(name);
        fs::create_directories(fs::path(where).parent_path());
        // The stream is a temporary, closed at the end of this statement, so the text is in the
        // file before a builtin opens it.
        std::ofstream(where) << text;
    }

    std::string folder_;
};

// Name, alias, count and flag of each row, in the family's order.
TEST_F(ServiceBuiltins, AchievementAndCloudRowsInOrder)
{
    // Row i must be entry first + i of the registry, so a builtin added or moved inside the family
    // shifts the ones after it and fails here. An alias is an entry of its own with its own count:
    // ads_enable takes 3 where Vorn_EnableAds takes 5.
    const ExpectedBuiltin rows[] = {
        {"achievement_login", 0, 0}, {"Vorn_LoginAchievements", 0, 0}, {"achievement_logout", 0, 0},
        {"Vorn_LogoutAchievements", 0, 0}, {"achievement_show_achievements", 0, 0},
        {"achievement_show_leaderboards", 0, 0}, {"achievement_load_friends", 0, 0},
        {"achievement_get_challenges", 0, 0}, {"achievement_reset", 0, 0}, {"openfeint_start", 0, 0},
        {"Vorn_OF_StartDashboard", 0, 0}, {"achievement_available", 0, 0}, {"Vorn_AchievementsAvailable", 0, 0},
        {"achievement_post", 2, 0}, {"Vorn_PostAchievement", 2, 0}, {"achievement_increment", 2, 0},
        {"achievement_post_score", 2, 0}, {"Vorn_PostScore", 2, 0}, {"achievement_event", 1, 0},
        {"achievement_show", 2, 0}, {"achievement_get_pic", 1, 0}, {"achievement_get_info", 1, 0},
        {"achievement_load_leaderboard", 4, 0}, {"achievement_load_progress", 0, 0},
        {"achievement_send_challenge", 5, 0}, {"achievement_show_challenge_notifications", 3, 0},
        {"achievement_map_achievement", 2, 0}, {"Vorn_OF_AddAchievement", 2, 0},
        {"achievement_map_leaderboard", 3, 0}, {"Vorn_OF_AddLeaderboard", 3, 0},
        {"openfeint_send_challenge", 3, 0}, {"Vorn_OF_SendChallenge", 3, 0}, {"openfeint_send_social", 3, 0},
        {"Vorn_OF_SendSocial", 3, 0}, {"openfeint_send_invite", 1, 0}, {"Vorn_OF_SendInvite", 1, 0},
        {"openfeint_set_url", 1, 0}, {"Vorn_OF_SetURL", 1, 0}, {"openfeint_accept_challenge", 0, 0},
        {"Vorn_OF_AcceptChallenge", 0, 0}, {"achievement_login_status", 0, 0}, {"Vorn_OF_IsOnline", 0, 0},
        {"openfeint_send_result", 2, 0}, {"Vorn_OF_SendChallengeResult", 2, 0}, {"Vorn_GetSessionKey", 0, 0},
        {"cloud_file_save", 2, 1}, {"cloud_string_save", 2, 1}, {"cloud_synchronise", 0, 1},
        {"url_open", 1, 0}, {"Vorn_OpenURL", 1, 0}, {"url_open_ext", 2, 0}, {"Vorn_OpenURL_ext", 2, 0},
        {"url_open_full", 3, 0}, {"Vorn_OpenURL_full", 3, 0}, {"url_get_domain", 1, 0}, {"ads_enable", 3, 0},
        {"Vorn_EnableAds", 5, 0}, {"ads_disable", 1, 0}, {"Vorn_DisableAds", 1, 0},
    };
    // Only the first name is looked up. The family may start anywhere in the registry, but from
    // there its rows must follow each other without a gap.
    const int32_t first = IndexOf(rows[0].name);
    ASSERT_GE(first, 0);
    for (int32_t i = 0; i < int32_t(std::size(rows)); ++i) {
        BuiltinFunction* e = nullptr;
        // No row expects -9, so a count or flag that Builtin_GetEntry left unwritten shows up as a
        // mismatch.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(first + i, &e, nullptr, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, rows[i].name) << i;
        EXPECT_EQ(count, rows[i].args) << rows[i].name;
        EXPECT_EQ(flag, rows[i].flag) << rows[i].name;
    }
    // Every tile, social and store name is there too, once.
    for (const char* name : {"shop_leave_rating", "Vorn_LeaveRating", "facebook_request_publish_permissions",
                             "clickable_set_style", "winphone_tile_small_background_image",
                             "winphone_tile_cycle_images", "analytics_event_ext"})
        EXPECT_GE(IndexOf(name), 0) << name;
}

TEST_F(ServiceBuiltins, CloudRequestsAreNumberedAndCheckTheirArguments)
{
    EXPECT_EQ(RealOf(Call("cloud_synchronise")), Async_NextId());
    EXPECT_EQ(RealOf(Call("cloud_string_save", {Str("data"), Str("about")})), Async_NextId());
    EXPECT_EQ(RealOf(Call("cloud_string_save", {Num(1), Str("about")})), Async_NextId()) << "one text is enough";

    // The registered count is 2, so a single value has to go through CallWith to reach the
    // builtin's own count check.
    CallWith("cloud_string_save", {Str("data")});
    EXPECT_TRUE(Kept("Illegal argument count")) << LastKept();
    ClearKept();
    CallWith("cloud_file_save", {Num(1), Num(2)});
    EXPECT_TRUE(Kept("Illegal argument type")) << LastKept();

    // The failed open answers 0 and prints one line, which is compared whole. The capture starts
    // right before the call so that nothing printed earlier gets into it.
    Console_BeginCapture();
    EXPECT_EQ(RealOf(Call("cloud_file_save", {Str("never_saved.txt"), Str("about")})), 0);
    EXPECT_EQ(Console_TakeCapture(), "ERROR!!! :: Failed to open file: never_saved.txt\n");
    // The file has to exist before the call, as the builtin opens it while the request is being
    // made.
    SaveFile("cloud.txt", "payload");
    EXPECT_EQ(RealOf(Call("cloud_file_save", {Str("cloud.txt"), Str("about")})), Async_NextId());
}

// Gives the text under a key, or a marker, so that one comparison tells a missing key from a value
// of another kind; "<number>" stands for whatever is not a string. The key can be released right
// after the lookup because the node belongs to the map.
std::string TextAt(int32_t map, const char* key)
{
    Value k = Str(key);
    const DsMapNode* n = DsMap_FindValue(DsMap_GetByIndex(map), &k);
    Release(&k);
    if (!n) return "<absent>";
    if (Value_Kind(&n->value) != KIND_STRING) return "<number>";
    return n->value.str->text;
}

// The counterpart of TextAt for numbers. A missing key and a value of another kind both give -999,
// so no test may expect that number.
double NumberAt(int32_t map, const char* key)
{
    Value k = Str(key);
    const DsMapNode* n = DsMap_FindValue(DsMap_GetByIndex(map), &k);
    Release(&k);
    return n && Value_Kind(&n->value) == KIND_NUMBER ? n->value.real : -999;
}

TEST_F(ServiceBuiltins, CloudResultMapsByStatus)
{
    // Nine bytes: "desc", a zero, then "body" with no zero after it, so the end of the second text
    // can come from the size alone. Status 0 splits them into description and result, while -1 and
    // 2 take just "desc", as the error and as the result.
    const uint8_t data[] = {'d', 'e', 's', 'c', 0, 'b', 'o', 'd', 'y'};
    const struct {
        int32_t status;
        const char* error;
        const char* result;
        const char* description;
    } cases[] = {
        {-1, "desc", "<number>", "<number>"},
        {0, "<number>", "body", "desc"},
        {2, "<number>", "desc", "<number>"},
    };
    // In each case the fields that carry no text are still present, which is why the table says
    // "<number>" and not "<absent>" for them.
    for (const auto& c : cases) {
        const int32_t map = Cloud_ResultMap(9, c.status, data, sizeof data);
        EXPECT_EQ(NumberAt(map, "id"), 9);
        EXPECT_EQ(NumberAt(map, "status"), c.status);
        EXPECT_EQ(TextAt(map, "errorString"), c.error) << c.status;
        EXPECT_EQ(TextAt(map, "resultString"), c.result) << c.status;
        EXPECT_EQ(TextAt(map, "description"), c.description) << c.status;
        DsMap_DestroyByIndex(map);
    }
    // Data with no zero byte of its own is still a whole text.
    const uint8_t bare[] = {'o', 'k'};
    const int32_t map = Cloud_ResultMap(1, 0, bare, sizeof bare);
    EXPECT_EQ(TextAt(map, "description"), "ok");
    EXPECT_EQ(TextAt(map, "resultString"), "");
    DsMap_DestroyByIndex(map);
}

TEST_F(ServiceBuiltins, PhoneTilesSayWhatIsWrong)
{
    Console_BeginCapture();
    EXPECT_EQ(RealOf(Call("winphone_tile_title", {Str("hi")})), 0);
    EXPECT_EQ(Console_TakeCapture(), "Windows Phone functionality not supported on this platform\n");
    Console_BeginCapture();
    Call("winphone_tile_back_image_wide", {Num(3)});
    EXPECT_EQ(Console_TakeCapture(), "incorrect arguments to winphone_tile_back_image_wide( filename )\n");
    Console_BeginCapture();
    // Two numbers draw no complaint about arguments here, unlike the call above: this builtin goes
    // straight to the platform message.
    Call("winphone_tile_wide_content", {Num(3), Num(4)});
    EXPECT_EQ(Console_TakeCapture(), "Windows Phone functionality not supported on this platform\n");

    Console_BeginCapture();
    // This one takes a varying number of file names. Two pass and leave no script error; the ten
    // below are one more than the nine its message allows.
    CallWith("winphone_tile_cycle_images", {Str("a.png"), Str("b.png")});
    EXPECT_EQ(Console_TakeCapture(), "Windows Phone functionality not supported on this platform\n");
    EXPECT_EQ(LastKept(), "");
    std::vector<Value> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Str("x.png"));
    Console_BeginCapture();
    CallWith("winphone_tile_cycle_images", ten);
    // rfind from position 0 can match at the very start only, so this checks how the output begins
    // and lets more text follow.
    EXPECT_EQ(Console_TakeCapture().rfind(
                  "incorrect arguments to winphone_tile_cycle_images( filename1, filename2, ... up to filename9 )\n", 0),
              0u);
    EXPECT_TRUE(Kept("Illegal argument count")) << LastKept();
}

TEST_F(ServiceBuiltins, SocialAndStoreAnswers)
{
    EXPECT_EQ(TextOfResult(Call("facebook_status")), "IDLE");
    EXPECT_EQ(TextOfResult(Call("facebook_user_id")), "");
    EXPECT_EQ(TextOfResult(Call("openfeint_accept_challenge")), "");
    EXPECT_EQ(RealOf(Call("facebook_login", {Str("x"), Num(0)})), 0);
    EXPECT_EQ(Value_Kind(&Call("shop_leave_rating", {Str("a"), Str("b"), Str("c"), Str("d")})),
              uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(Value_Kind(&Call("achievement_get_pic", {Str("a")})), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(RealOf(Call("achievement_get_info", {Str("a")})), 0);

    // The permission queries keep the caller's number and make other kinds
    // one; called directly, as the caller's preparation is what they keep.
    BuiltinFn check = nullptr;
    // Fetches the function itself so that it can be run on a result slot prepared here. The 7 has
    // to survive the first call, and the string slot of the second has to come back as a number.
    Builtin_GetEntry(IndexOf("facebook_check_permission"), nullptr, &check, nullptr, nullptr);
    ASSERT_NE(check, nullptr);
    Value arg = Str("publish");
    Value* prepared = NewResult();
    prepared->kind = KIND_NUMBER;
    prepared->real = 7;
    check(prepared, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Value_Kind(prepared), uint32_t(KIND_NUMBER));
    EXPECT_EQ(prepared->real, 7);
    Value* text = NewResult();
    Value_InitString(text, "old");
    check(text, nullptr, nullptr, 1, &arg);
    EXPECT_EQ(Value_Kind(text), uint32_t(KIND_NUMBER));
    Release(&arg);
}

}  // namespace

namespace {

// The sender is a plain function with no context of its own, so its record lives in globals. They
// outlast a test, and SetUp clears them.
std::vector<std::string> g_Sent;
bool g_AnswerAtOnce = false;

// Stands in for the platform. With g_AnswerAtOnce set, it reports success while the queue is still
// inside its send, so the answer arrives before the send has returned.
void RecordSend(const AchievementEntry& e)
{
    g_Sent.push_back(e.name);
    if (g_AnswerAtOnce) Achievement_ReportSent(true);
}

class AchievementQueue : public ServiceBuiltins {
protected:
    void SetUp() override
    {
        ServiceBuiltins::SetUp();
        // Nobody reads this file. Saving it moves the save area into the test's own folder, which
        // must happen before the queue first touches its cache file.
        SaveFile("unused.txt", "");
        Achievement_Reset();
        g_Sent.clear();
        g_AnswerAtOnce = false;
        Achievement_SetSender(RecordSend);
        Achievement_SetEnabled(true);
    }
    void TearDown() override
    {
        // The sender goes before the base TearDown removes the save folder, so nothing is sent or
        // cached from here on.
        Achievement_SetSender(nullptr);
        Achievement_Reset();
        ServiceBuiltins::TearDown();
    }
    // Names in queue order, front first, so a comparison checks the order as well as the contents.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> out;
        for (const AchievementEntry& e : Achievement_Queue()) out.push_back(e.name);
        return out;
    }
    // Decodes what is on disk, not the queue in memory, so a change that was never written shows.
    // The bytes are freed after decoding, with the allocator's own function.
    static std::vector<AchievementEntry> CacheFile()
    {
        size_t size = 0;
        unsigned char* bytes = LoadSave_ReadSaveFile(Achievement_CacheName().c_str(), &size);
        std::vector<AchievementEntry> out = Achievement_Decode(bytes, size);
        MemoryManager_Free(bytes);
        return out;
    }
};

TEST_F(AchievementQueue, SentPostsLeaveAndFailedOnesWaitAtTheBack)
{
    // Kinds 1 and 2 get sent, and 9 is the unknown one. It stands third so that it reaches the
    // front after a send that worked and one that failed.
    Achievement_QueueAdd(1, "first", 5);
    Achievement_QueueAdd(2, "second", 0x3F800000u);
    Achievement_QueueAdd(9, "odd", 0);
    Achievement_QueueAdd(3, "fourth", 0);

    Vorn_Functions_Tick();
    EXPECT_EQ(g_Sent, std::vector<std::string>{"first"});
    Vorn_Functions_Tick();
    EXPECT_EQ(g_Sent.size(), 1u) << "nothing more until the platform answers";
    Achievement_ReportSent(true);
    Vorn_Functions_Tick();
    EXPECT_EQ(Names(), (std::vector<std::string>{"second", "odd", "fourth"}));
    EXPECT_EQ(CacheFile().size(), 3u) << "the file follows every change";

    Vorn_Functions_Tick();
    EXPECT_EQ(g_Sent.back(), "second");
    // A failure keeps the entry: "second" moves from the front to behind "fourth" at the next
    // tick, and the retry wait begins.
    Achievement_ReportSent(false);
    Vorn_Functions_Tick();
    EXPECT_EQ(Names(), (std::vector<std::string>{"odd", "fourth", "second"}));
    for (int frame = 0; frame < kAchievementRetryFrames; ++frame) Vorn_Functions_Tick();
    EXPECT_EQ(g_Sent.size(), 2u) << "the wait holds everything back";
    Vorn_Functions_Tick();  // the wait is over
    Vorn_Functions_Tick();  // an entry of an unknown kind is dropped unsent
    EXPECT_EQ(Names(), (std::vector<std::string>{"fourth", "second"}));
    EXPECT_EQ(g_Sent.size(), 2u);
    const std::vector<AchievementEntry> cached = CacheFile();
    ASSERT_EQ(cached.size(), 2u);
    EXPECT_EQ(cached[1].name, "second");
    EXPECT_EQ(cached[1].value, 0x3F800000u);
}

TEST_F(AchievementQueue, NothingMovesWhileTheServiceIsDown)
{
    Achievement_QueueAdd(1, "a", 1);
    // Five ticks while disabled neither send nor drop the entry, so it is still there when the
    // service returns.
    Achievement_SetEnabled(false);
    for (int frame = 0; frame < 5; ++frame) Vorn_Functions_Tick();
    EXPECT_TRUE(g_Sent.empty());
    EXPECT_EQ(Names(), std::vector<std::string>{"a"});

    // A platform that answers inside the send.
    Achievement_SetEnabled(true);
    g_AnswerAtOnce = true;
    // The first tick sends and already gets its answer; the second is there for the queue to act
    // on it.
    Vorn_Functions_Tick();
    Vorn_Functions_Tick();
    EXPECT_TRUE(Achievement_Queue().empty());
    // The last write was of one entry: an empty queue leaves the file alone.
    EXPECT_EQ(CacheFile().size(), 1u);
}

}  // namespace

namespace {

// The name is copied into a string because a snapshot is compared after Builtin_FreeAll has
// dropped the entries it was read from.
struct Row {
    std::string name;
    int32_t count, flag;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Registry()
{
    std::vector<Row> rows;
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        int32_t count = 0, flag = 0;
        Builtin_GetEntry(i, &e, nullptr, &count, &flag);
        rows.push_back({e->name, count, flag});
    }
    return rows;
}

// The device, service and tablet families have no header or format forms.
TEST_F(ServiceBuiltins, TheSameRowsForEveryHeaderAndFormat)
{
    auto registerAll = [] {
        Builtin_FreeAll();
        Vorn_Functions_Register();
        Win8_Functions_Register();
        Push_Functions_Register();
    };
    registerAll();
    // The baseline is taken under the settings the test starts with, then compared with all four
    // pairs of header and format.
    const std::vector<Row> gen8 = Registry();
    // Guards the comparisons below: two registries that were both nearly empty would be equal as
    // well.
    ASSERT_GT(gen8.size(), 400u);
    for (int header : {800, 700})
        for (bool newFormat : {false, true}) {
            Game_HeaderVersion = header;
            Game_NewFormat = newFormat;
            registerAll();
            EXPECT_TRUE(Registry() == gen8) << header << " " << newFormat;
        }
    // The fixture's TearDown does not restore these two globals, so the test does it.
    Game_HeaderVersion = 800;
    Game_NewFormat = false;
}

}  // namespace
