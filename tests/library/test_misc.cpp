/*
 * Checks the builtins that Function_Misc_Register adds, the script builtins of the resource
 * family, and their effect on timing, VM and debug settings. Two tables hold the expected names,
 * argument counts and flags, and the registry is compared with them in order. Behaviour is tested
 * by running a builtin and then reading its result, the global it changes, the reported error or
 * the captured stdout. Those globals outlive a test, so the fixture puts them back, and a test has
 * to register the family it needs before calling into it.
 */
#include <cmath>
#include <string>
#include <vector>

#include "runner/core/thread.h"
#include "runner/library/misc_functions.h"
#include "runner/core/options.h"
#include "runner/app/run.h"
#include "tests/library/library_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// The family's order fixes every builtin's registry index; the external calls
// follow the event builtins outside Steam mode.
const ExpectedBuiltin kMisc[] = {
    {"event_inherited", 0, 0}, {"event_perform", 2, 0}, {"event_user", 1, 0}, {"event_perform_object", 3, 0},
    {"window_handle", 0, 0}, {"window_device", 0, 0},
    {"show_debug_message", 1, 0}, {"show_debug_overlay", 1, 0}, {"debug_event", 1, 0}, {"debug_get_callstack", 0, 0},
    {"set_program_priority", 1, 0}, {"set_application_title", 1, 0},
    {"alarm_set", 2, 0}, {"alarm_get", 1, 0},
    {"variable_global_exists", 1, 0}, {"variable_global_get", 1, 0}, {"variable_global_set", 2, 0},
    {"variable_instance_exists", 2, 0}, {"variable_instance_get", 2, 0}, {"variable_instance_set", 3, 0},
    {"variable_instance_get_names", 1, 0},
    {"clipboard_has_text", 0, 0}, {"clipboard_get_text", 0, 0}, {"clipboard_set_text", 1, 0},
    {"date_current_datetime", 0, 0}, {"date_current_date", 0, 0}, {"date_current_time", 0, 0},
    {"date_create_datetime", 6, 0}, {"date_create_date", 3, 0}, {"date_create_time", 3, 0},
    {"date_valid_datetime", 6, 0}, {"date_valid_date", 3, 0}, {"date_valid_time", 3, 0},
    {"date_inc_year", 2, 0}, {"date_inc_month", 2, 0}, {"date_inc_week", 2, 0}, {"date_inc_day", 2, 0},
    {"date_inc_hour", 2, 0}, {"date_inc_minute", 2, 0}, {"date_inc_second", 2, 0},
    {"date_get_year", 1, 0}, {"date_get_month", 1, 0}, {"date_get_week", 1, 0}, {"date_get_day", 1, 0},
    {"date_get_hour", 1, 0}, {"date_get_minute", 1, 0}, {"date_get_second", 1, 0}, {"date_get_weekday", 1, 0},
    {"date_get_day_of_year", 1, 0}, {"date_get_hour_of_year", 1, 0}, {"date_get_minute_of_year", 1, 0},
    {"date_get_second_of_year", 1, 0},
    {"date_year_span", 2, 0}, {"date_month_span", 2, 0}, {"date_week_span", 2, 0}, {"date_day_span", 2, 0},
    {"date_hour_span", 2, 0}, {"date_minute_span", 2, 0}, {"date_second_span", 2, 0},
    {"date_compare_datetime", 2, 0}, {"date_compare_date", 2, 0}, {"date_compare_time", 2, 0},
    {"date_date_of", 1, 0}, {"date_time_of", 1, 0},
    {"date_datetime_string", 1, 0}, {"date_date_string", 1, 0}, {"date_time_string", 1, 0},
    {"date_days_in_month", 1, 0}, {"date_days_in_year", 1, 0}, {"date_leap_year", 1, 0}, {"date_is_today", 1, 0},
    {"date_set_timezone", 1, 0}, {"date_get_timezone", 0, 0},
    {"game_set_speed", 2, 1}, {"game_get_speed", 1, 1},
};

// Leaves registration to each test, because Run_SteamMode has to be set before the registration
// whose contents it decides.
class MiscFamily : public LibraryTest {
protected:
    // The base set-up runs first, so the values saved here are the ones it leaves behind.
    void SetUp() override
    {
        LibraryTest::SetUp();
        savedTiming_ = g_GlobalTiming;
        savedSteam_ = Run_SteamMode;
        savedOverlay_ = g_Options.debugOverlayFlags;
        savedTrace_ = g_Options.vmTrace;
    }
    // Undoes SetUp in reverse, with the base tear-down last. VM_IgnoreBadRefs has no saved copy
    // and simply goes back to 0.
    void TearDown() override
    {
        g_GlobalTiming = savedTiming_;
        Run_SteamMode = savedSteam_;
        g_Options.debugOverlayFlags = savedOverlay_;
        g_Options.vmTrace = savedTrace_;
        VM_IgnoreBadRefs = 0;
        LibraryTest::TearDown();
    }
    // Empties the registry first, so the family starts at index 0 and a second call within one
    // test does not append to the entries of the first.
    void RegisterMisc()
    {
        Builtin_FreeAll();
        Function_Misc_Register();
    }

    TimingSource savedTiming_{};
    uint8_t savedSteam_ = 0;
    int savedOverlay_ = 0;
    bool savedTrace_ = false;
};

// The numbered define forms take 3 + N arguments up to external_define4 (7) and only 3 from
// external_define5 on, while external_callN takes 1 + N, up to 9 for external_call8. A count of -1
// marks a builtin that takes a varying number of arguments.
const ExpectedBuiltin kExternal[] = {
    {"external_define", -1, 1}, {"external_call", -1, 1},   {"external_free", 1, 1},
    {"external_define0", 3, 1}, {"external_call0", 1, 1},   {"external_define1", 4, 1},
    {"external_call1", 2, 1},   {"external_define2", 5, 1}, {"external_call2", 3, 1},
    {"external_define3", 6, 1}, {"external_call3", 4, 1},   {"external_define4", 7, 1},
    {"external_call4", 5, 1},   {"external_define5", 3, 1}, {"external_call5", 6, 1},
    {"external_define6", 3, 1}, {"external_call6", 7, 1},   {"external_define7", 3, 1},
    {"external_call7", 8, 1},   {"external_define8", 3, 1}, {"external_call8", 9, 1},
};

// The 21 external builtins shift everything after the event builtins: window_handle has index 4 in
// Steam mode and index 25 outside it.
TEST_F(MiscFamily, RegistrationOrderWithAndWithoutSteamMode)
{
    for (uint8_t steam : {0, 1}) {
        Run_SteamMode = steam;
        RegisterMisc();
        SCOPED_TRACE(steam ? "steam mode" : "plain");
        std::vector<ExpectedBuiltin> expected(std::begin(kMisc), std::end(kMisc));
        // Must equal the number of event rows that open kMisc, since it is the place where the
        // external rows are spliced in.
        constexpr size_t kEventBuiltins = 4;
        if (!steam) expected.insert(expected.begin() + kEventBuiltins, std::begin(kExternal), std::end(kExternal));
        Test_ExpectRegistry(expected);
    }
}

// Finds script_exists by name and expects the other three directly behind it, so resource builtins
// registered ahead of the group do not disturb the test.
TEST_F(MiscFamily, TheResourceFamilyHoldsTheScriptBuiltins)
{
    Builtin_FreeAll();
    Resource_Functions_Register();
    const ExpectedBuiltin scripts[] = {{"script_exists", 1, 0}, {"script_get_name", 1, 0}, {"script_get_text", 1, 0},
                             {"script_execute", -1, 0}};
    const int32_t first = IndexOf("script_exists");
    // Has to be an assertion that ends the test: the loop adds to this index and dereferences the
    // entry it gets back.
    ASSERT_GE(first, 0);
    for (int32_t i = 0; i < 4; ++i) {
        BuiltinFunction* e = nullptr;
        // No expected count or flag is -9, so an output that Builtin_GetEntry left unwritten would
        // fail the comparison.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(first + i, &e, nullptr, &count, &flag);
        EXPECT_STREQ(e->name, scripts[i].name);
        EXPECT_EQ(count, scripts[i].args) << e->name;
        EXPECT_EQ(flag, scripts[i].flag) << e->name;
    }
    // With no scripts loaded every index is missing.
    EXPECT_EQ(RealOf(Call("script_exists", {Num(0)})), 0);
    // A missing script has the literal name "<undefined>" but an empty text, so callers cannot
    // test both results in the same way.
    EXPECT_EQ(TextOfResult(Call("script_get_name", {Num(0)})), "<undefined>");
    EXPECT_EQ(TextOfResult(Call("script_get_text", {Num(-1)})), "");
}

// The speed is stored as a rate in frames per second, whichever unit set it. Type 0 passes frames
// and type 1 passes microseconds per frame, converted as 1000000 / value: 60 frames read back as
// 16666.67 microseconds, and 20000 microseconds are stored as 50 frames.
TEST_F(MiscFamily, GameSpeedInFramesAndMicroseconds)
{
    RegisterMisc();
    Call("game_set_speed", {Num(60), Num(0)});
    EXPECT_EQ(g_GlobalTiming.rate, 60);
    EXPECT_EQ(RealOf(Call("game_get_speed", {Num(0)})), 60);
    EXPECT_NEAR(RealOf(Call("game_get_speed", {Num(1)})), 16666.67, 0.01);

    Call("game_set_speed", {Num(20000), Num(1)});
    EXPECT_EQ(g_GlobalTiming.rate, 50);
    EXPECT_EQ(RealOf(Call("game_get_speed", {Num(0)})), 50);
    EXPECT_EQ(RealOf(Call("game_get_speed", {Num(7)})), 20000) << "any type but 0 reads microseconds";

    Call("game_set_speed", {Num(30), Num(2)});
    EXPECT_EQ(g_GlobalTiming.rate, 50) << "an unknown type changes nothing";

    // A non-zero marker that shows whether the timing source was reset. The rejected negative
    // speed must leave it alone, and the accepted speed further down must clear it.
    g_GlobalTiming.accumulated = 1234;
    Call("game_set_speed", {Num(-1), Num(0)});
    EXPECT_EQ(Reported(), "game_set_speed() - game time can't run backwards");
    EXPECT_TRUE(exits().empty()) << "not fatal";
    EXPECT_EQ(g_GlobalTiming.rate, 50);
    EXPECT_EQ(g_GlobalTiming.accumulated, 1234) << "not reset either";

    // Zero is the edge of both conversions: 0 microseconds gives a rate of 0, and a rate of 0
    // reads back as 0 in either unit instead of dividing by zero.
    Call("game_set_speed", {Num(0), Num(1)});
    EXPECT_EQ(g_GlobalTiming.rate, 0);
    EXPECT_EQ(g_GlobalTiming.accumulated, 0) << "setting resets the source";
    EXPECT_EQ(RealOf(Call("game_get_speed", {Num(0)})), 0);
    EXPECT_EQ(RealOf(Call("game_get_speed", {Num(1)})), 0);
}

TEST_F(MiscFamily, LongDebugMessagesComeOutInPieces)
{
    RegisterMisc();
    std::string text;
    // The piece length 1023 is not a multiple of 26, so a lost, repeated or swapped piece would
    // break the alphabet's cycle and show up in the comparison.
    for (int i = 0; i < 3000; ++i) text.push_back(char('a' + i % 26));
    Call("show_debug_message", {Str(text.c_str())});
    EXPECT_EQ(stdoutText(), text + "\n");
    // Written as 1023, 1023 and the last 954 bytes with the line break: the
    // console sees exactly these three writes.
    EXPECT_EQ(text.size() - 2 * 1023, 954u);

    stdoutText().clear();
    // One byte more than a full piece of 1023, the shortest kind of text that needs a second
    // piece.
    const std::string exact(1024, 'z');
    Call("show_debug_message", {Str(exact.c_str())});
    EXPECT_EQ(stdoutText(), exact + "\n");

    stdoutText().clear();
    Call("show_debug_message", {Num(2.5)});
    Call("show_debug_message", {Num(7)});
    Call("show_debug_message", {MakeKind(KIND_UNDEFINED)});
    // A string value without any text prints as an empty line, which is why the expected output
    // ends in two line breaks.
    Value noText = MakeKind(KIND_STRING);
    Call("show_debug_message", {noText});
    EXPECT_EQ(stdoutText(), "2.50\n7\nundefined\n\n");
}

// Joined output cannot show where one write ends and the next begins, so this test installs its
// own sink and records each write as a separate string.
TEST_F(MiscFamily, DebugMessagePiecesAreSeparateWrites)
{
    std::vector<std::string> writes;
    // A lambda can use a static local without capturing it, which keeps the sink below convertible
    // to a plain function pointer.
    static std::vector<std::string>* sink = nullptr;
    sink = &writes;
    Console_StdoutSink = [](const char* t, size_t n) { sink->emplace_back(t, n); };
    std::string text(3000, 'q');
    // Distinct first and last bytes prove that the pieces arrive in order and that neither end of
    // the text is cut off.
    text[0] = 'A';
    text[2999] = 'Z';
    Value v = Str(text.c_str());
    Debug_ShowMessage(&v);
    // The direct call leaves the value with the test, which has to release it.
    Release(&v);
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].size(), 1023u);
    EXPECT_EQ(writes[1].size(), 1023u);
    EXPECT_EQ(writes[2].size(), 955u) << "954 bytes and the line break";
    EXPECT_EQ(writes[0][0], 'A');
    // The last piece is 953 letters q, the Z and the line break, 955 bytes in all, so the break
    // shares a write with the text.
    EXPECT_EQ(writes[2], std::string(953, 'q') + "Z\n");
    sink = nullptr;
}

TEST_F(MiscFamily, DebugOverlayAndDebugEvents)
{
    RegisterMisc();
    // Starts with an unrelated bit set to show that the builtin touches only bit 0x02: 0x10
    // becomes 0x12 and then 0x10 again. The argument 0.4 counts as off.
    g_Options.debugOverlayFlags = 0x10;
    Call("show_debug_overlay", {Num(1)});
    EXPECT_EQ(g_Options.debugOverlayFlags, 0x12);
    Call("show_debug_overlay", {Num(0.4)});
    EXPECT_EQ(g_Options.debugOverlayFlags, 0x10);

    // Each row gives the state expected after its event, and the state carries over from row to
    // row, so the order matters. Commands match by prefix and by case: VMTraceOnce acts as
    // VMTraceOn, while vmtraceon and the incomplete VMTrace change nothing.
    const struct {
        const char* text;
        bool trace;
        uint8_t badRefs;
    } steps[] = {
        {"VMTraceOn", true, 0},        {"VMBadRefsIgnore", true, 1}, {"VMTraceOffNow", false, 1},
        {"vmtraceon", false, 1},       {"VMTrace", false, 1},        {"VMBadRefsCrash!", false, 0},
        {"VMTraceOnce", true, 0},      {"something else", true, 0},
    };
    g_Options.vmTrace = false;
    VM_IgnoreBadRefs = 0;
    for (const auto& s : steps) {
        Call("debug_event", {Str(s.text)});
        EXPECT_EQ(g_Options.vmTrace, s.trace) << s.text;
        EXPECT_EQ(VM_IgnoreBadRefs, s.badRefs) << s.text;
    }
    // Six characters decide the memory dump: DumpMemoryNow dumps too.
    for (const char* dump : {"DumpMemoryNow", "DumpMe"}) {
        stdoutText().clear();
        Call("debug_event", {Str(dump)});
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix and ignores the figures that follow.
        EXPECT_EQ(stdoutText().rfind("Total memory used = ", 0), 0u) << dump << ": " << stdoutText();
    }
    stdoutText().clear();
    // Five characters fall one short of the six that are compared, so nothing is printed.
    Call("debug_event", {Str("DumpM")});
    EXPECT_EQ(stdoutText(), "");
}

}  // namespace
