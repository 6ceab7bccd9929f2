/*
 * Exercises the runner's general builtins the way a game script reaches them: a family is
 * registered into an emptied table, functions are called by name, and the result, the reported
 * error or the changed global is checked. Table positions, fixed answers and argument errors are
 * covered, as are files in a temporary save area and requests to start another game. Much of this
 * state is process-wide, so fixtures save and restore what their tests change. Two small groups,
 * file URLs and the achievement cache format, call plain functions without a fixture.
 */
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "runner/graphics/vertex_buffer.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/core/io.h"
#include "runner/input/virtual_buttons.h"
#include "runner/io/loadsave.h"
#include "runner/library/achievements.h"
#include "runner/library/service_functions.h"
#include "runner/library/vorn_functions.h"
#include "runner/object/builtin_variables.h"
#include "runner/code/variables.h"
#include "runner/code/array.h"
#include "runner/app/game_data.h"
#include "runner/app/main_window.h"
#include "runner/io/os_layer.h"
#include "runner/app/room_draw.h"
#include "runner/app/run.h"
#include "runner/graphics/window.h"
#include "tests/library/library_fixture.h"

namespace fs = std::filesystem;

namespace {

class VornFamily : public LibraryTest {
protected:
    // The base fixture comes first, then the table is emptied so that this family's entries start
    // at index 0. The GUI state is copied last, for TearDown to put back.
    void SetUp() override
    {
        LibraryTest::SetUp();
        Builtin_FreeAll();
        Vorn_Functions_Register();
        IO_VirtualButtonsInit();
        savedGui_ = g_Gui;
    }
    void TearDown() override
    {
        IO_VirtualButtonClearAll();
        g_Gui = savedGui_;
        LibraryTest::TearDown();
    }
    // Calls a builtin with a single string argument and returns its result as text.
    std::string Text(const char* name, const char* arg) { return TextOfResult(Call(name, {Str(arg)})); }

    GuiState savedGui_{};
};

TEST_F(VornFamily, RegistersEachNameBeforeItsAlias)
{
    // Order matters here: the row number is compared with the registry index, so inserting a
    // builtin ahead of these shifts the rows below it.
    const ExpectedBuiltin head[] = {
        {"get_timer", 0, 0},          {"Vorn_GetTimer", 0, 0},
        {"virtual_key_add", 5, 0},    {"Vorn_AddVirtualKey", 5, 0},
        {"virtual_key_delete", 1, 0}, {"Vorn_DeleteVirtualKey", 1, 0},
        {"virtual_key_show", 1, 0},   {"Vorn_ShowVirtualKey", 1, 0},
        {"virtual_key_hide", 1, 0},   {"Vorn_HideVirtualKey", 1, 0},
        {"device_mouse_raw_x", 1, 0}, {"Vorn_MouseXRaw", 1, 0},
        {"device_mouse_raw_y", 1, 0}, {"Vorn_MouseYRaw", 1, 0},
        {"device_mouse_x_to_gui", 1, 0}, {"device_mouse_y_to_gui", 1, 0},
        {"device_mouse_check_button", 2, 0}, {"Vorn_MouseCheckButton", 2, 0},
    };
    for (int32_t i = 0; i < int32_t(std::size(head)); ++i) {
        BuiltinFunction* e = nullptr;
        // The value -9 matches no expected count or flag, so an entry that was never filled in
        // fails the checks below.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, nullptr, &count, &flag);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, head[i].name) << i;
        EXPECT_EQ(count, head[i].args) << head[i].name;
        EXPECT_EQ(flag, head[i].flag) << head[i].name;
    }
    // These are looked up by name, so only their argument counts and flags are fixed, not their
    // positions.
    const struct {
        const char* name;
        int32_t args, flag;
    } others[] = {{"application_surface_enable", 1, 1}, {"application_surface_is_enabled", 0, 1},
                  {"display_set_gui_maximize", 2, 0},   {"os_is_paused", 0, 0},
                  {"Vorn_OSPauseEvent", 0, 0},          {"base64_decode", 1, 0},
                  {"sha1_file", 1, 0},                  {"extension_stubfunc_string", 0, 0}};
    for (const auto& o : others) {
        BuiltinFunction* e = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(IndexOf(o.name), &e, nullptr, &count, &flag);
        EXPECT_EQ(count, o.args) << o.name;
        EXPECT_EQ(flag, o.flag) << o.name;
    }
}

TEST_F(VornFamily, Base64EncodesAndDecodesBytes)
{
    // The plain texts of one, two and three bytes cover both padding lengths and none: "a" needs
    // two padding signs, "ab" one, "abc" none.
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {"hello world", "aGVsbG8gd29ybGQ="},
                 {"\xC3\xA9t\xC3\xA9", "w6l0w6k="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Text("base64_encode", c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Text("base64_decode", c.encoded), c.plain) << c.encoded;
    }
    // Decoding stops at the first character outside the alphabet.
    EXPECT_EQ(Text("base64_decode", "YW Jj"), "a");
    // The first four characters make the whole group "abc", and the star ends the reading there.
    // In the case above, "YW" carries 12 bits, enough for one byte, and the four bits left over
    // are dropped.
    EXPECT_EQ(Text("base64_decode", "YWJj*YWJj"), "abc");
    // Decoded bytes are read as a text, ending at the first zero byte.
    EXPECT_EQ(Text("base64_decode", "YQBi"), "a");
    // The padding sign is outside the alphabet too, so decoding stops at once with nothing read.
    EXPECT_EQ(Text("base64_decode", "===="), "");
}

TEST_F(VornFamily, DigestsOfTextsMatchPublishedVectors)
{
    EXPECT_EQ(Text("md5_string_utf8", ""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Text("md5_string_utf8", "abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(Text("sha1_string_utf8", ""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Text("sha1_string_utf8", "abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
    // The unicode forms digest one little-endian 16-bit unit per character.
    EXPECT_EQ(Text("md5_string_unicode", "a"), "4144e195f46de78a3623da7364d04f11");
    // The two UTF-8 bytes C3 A9 are first decoded to the single character 0xE9, so the digest runs
    // over the bytes E9 00. Digesting the text's own bytes would give another value.
    EXPECT_EQ(Text("sha1_string_unicode", "\xC3\xA9"), "29cb44b6fba6968e58a7088a126fedc445f76645");
}

TEST_F(VornFamily, FileDigestsReadTheSaveAreaAndAnswerNothingForAMissingFile)
{
    // A writable array, because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/vorn-digest-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string data = pattern;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Game_Name = "digests";
    // The prefix has to be forgotten after the data directory and the game name are set, and
    // before it is next asked for, so that it is worked out from the new values.
    Win32_ForgetSavePrefix();
    fs::create_directories(Win32_GetSavePrefix());
    const std::string name = "digest_" + std::to_string(getpid()) + ".txt";
    const std::string path = LoadSave_ResolveWritePath(name.c_str());
    ASSERT_FALSE(path.empty());
    // The stream is a temporary that closes at the end of this statement, so the contents are on
    // file before the digest reads them.
    std::ofstream(path, std::ios::binary) << "file body\n";

    EXPECT_EQ(Text("sha1_file", name.c_str()), "9a9cdc1cb21afd8ae39893ee53487ceef6a7607f");
    EXPECT_EQ(Text("md5_file", name.c_str()).size(), 32u);
    // A missing file gives an empty text, which a script can tell from the digest of an empty
    // file, as that still has 32 hex digits.
    EXPECT_EQ(Text("md5_file", "no_such_file.txt"), "");
    EXPECT_EQ(Text("sha1_file", "no_such_file.txt"), "");

    fs::remove_all(data);
    // Name and prefix are reset together; otherwise later tests would resolve paths inside the
    // directory just removed.
    Game_Name.clear();
    Win32_ForgetSavePrefix();
}

TEST_F(VornFamily, TimerNeverGoesBack)
{
    double last = RealOf(Call("get_timer"));
    for (int i = 0; i < 1000; ++i) {
        const double now = RealOf(Call("Vorn_GetTimer"));
        // Equal readings are allowed, since two calls can fall within one tick of the clock.
        // Alternating between the two names also shows that they read the same clock.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST_F(VornFamily, VirtualKeyHandlesAreSlotsPlusOne)
{
    // The arguments are x, y, width, height and key code. The slot stores edges instead of sizes:
    // right is 10 + 30 = 40 and bottom is 20 + 40 = 60.
    const double h = RealOf(Call("virtual_key_add", {Num(10), Num(20), Num(30), Num(40), Num(65)}));
    ASSERT_EQ(h, 1);
    const VirtualButton* b = IO_VirtualButton(0);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->flags, kButtonInUse);
    EXPECT_EQ(b->x, 10);
    EXPECT_EQ(b->y, 20);
    EXPECT_EQ(b->right, 40);
    EXPECT_EQ(b->bottom, 60);
    EXPECT_EQ(b->key, 65);
    EXPECT_EQ(RealOf(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(66)})), 2);

    Call("virtual_key_show", {Num(1)});
    // Showing and hiding touch only the visible bit; the in-use bit has to survive, or the slot
    // would count as free.
    EXPECT_EQ(b->flags, kButtonInUse | kButtonVisible);
    Call("virtual_key_hide", {Num(1)});
    EXPECT_EQ(b->flags, kButtonInUse);

    // A handle is the slot plus one, so 0 would mean slot -1, and kVirtualButtons + 1 would mean
    // the slot just past the last.
    for (double bad : {0.0, -3.0, double(kVirtualButtons) + 1}) {
        // The previous round left the same message behind, so it is dropped first; otherwise one
        // report would satisfy the later rounds as well.
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
        Call("virtual_key_delete", {Num(bad)});
        EXPECT_NE(Reported().find("Illegal virtual key handle"), std::string::npos) << bad;
    }
    EXPECT_EQ(IO_VirtualButton(0)->flags, kButtonInUse) << "a bad handle changes nothing";
    Call("virtual_key_delete", {Num(1)});
    EXPECT_EQ(IO_VirtualButton(0)->flags, 0);
    // Handle 2 is still in use at this point, so the new key gets the freed first slot and not the
    // next unused one.
    EXPECT_EQ(RealOf(Call("virtual_key_add", {Num(0), Num(0), Num(1), Num(1), Num(67)})), 1) << "slot reused";
}

TEST_F(VornFamily, GuiSizeFollowsTheWindowUntilSet)
{
    Call("display_set_gui_size", {Num(320), Num(240)});
    EXPECT_EQ(RealOf(Call("display_get_gui_width")), 320);
    EXPECT_EQ(RealOf(Call("display_get_gui_height")), 240);
    EXPECT_FALSE(g_Gui.maximise);

    // A size of -1 means not set, and the getters then answer with the window's client size.
    Call("display_set_gui_size", {Num(-1), Num(-1)});
    EXPECT_EQ(RealOf(Call("display_get_gui_width")), Window_GetClientWidth());
    EXPECT_EQ(RealOf(Call("display_get_gui_height")), Window_GetClientHeight());

    Call("display_set_gui_maximise", {Num(2), Num(3)});
    EXPECT_TRUE(g_Gui.maximise);
    EXPECT_EQ(g_Gui.maximiseScaleX, 2);
    EXPECT_EQ(g_Gui.maximiseScaleY, 3);
    // The builtin takes two scales and no offsets here, so the offset keeps its unset marker,
    // which differs from an offset of 0.
    EXPECT_EQ(g_Gui.maximiseOffsetX, kGuiOffsetUnset);
    EXPECT_EQ(g_Gui.width, -1);
}

TEST_F(VornFamily, MousePositionsOfDevicesOutsideTheRange)
{
    EXPECT_EQ(RealOf(Call("device_mouse_raw_x", {Num(11)})), 0);
    EXPECT_EQ(RealOf(Call("device_mouse_raw_y", {Num(-1)})), 0);
    // Unlike the raw readers, which answer 0, the GUI form writes no result for a device out of
    // range, so the value stays undefined.
    EXPECT_EQ(Value_Kind(&Call("device_mouse_x_to_gui", {Num(10)})), uint32_t(KIND_UNDEFINED))
        << "the result is left as it was";

    // A GUI half the window's size halves the window position.
    for (float& m : g_Gui.inverse) m = 0;
    // Elements 0 and 5 scale x and y, and 12 and 13 shift them. A raw position of 7 becomes
    // floor(7 * 0.5 + 3) = 6 across and floor(7 * 0.5 - 2) = 1 down. TearDown puts the matrix back
    // with the rest of the GUI state.
    g_Gui.inverse[0] = 0.5f;
    g_Gui.inverse[5] = 0.5f;
    g_Gui.inverse[12] = 3;
    g_Gui.inverse[13] = -2;
    EXPECT_EQ(RealOf(Call("device_mouse_x_to_gui", {Num(0)})), std::floor(IO_MouseRawX(0) * 0.5 + 3));
    // Rounding is downwards and not towards zero: a raw 1 gives floor(-1.5) = -2.
    EXPECT_EQ(RealOf(Call("device_mouse_y_to_gui", {Num(0)})), std::floor(IO_MouseRawY(0) * 0.5 - 2));
}

TEST_F(VornFamily, PauseEventLastsOneFrame)
{
    EXPECT_EQ(RealOf(Call("os_is_paused")), 0);
    // The event is only noted here. The next tick makes it visible to scripts, and the tick after
    // that clears it, so code sees it for one whole frame wherever in the frame it arrived.
    Vorn_NotePauseEvent();
    EXPECT_EQ(RealOf(Call("os_is_paused")), 0) << "not before the frame's tick";
    Vorn_Functions_Tick();
    EXPECT_EQ(RealOf(Call("os_is_paused")), 1);
    Vorn_Functions_Tick();
    EXPECT_EQ(RealOf(Call("Vorn_OSPauseEvent")), 0);
}

TEST_F(VornFamily, FixedAnswersOfThisPlatform)
{
    EXPECT_EQ(RealOf(Call("code_is_compiled")), 1);
    EXPECT_EQ(RealOf(Call("device_get_tilt_x")), 0);
    EXPECT_EQ(RealOf(Call("Vorn_GetDevice")), -1);
    EXPECT_EQ(TextOfResult(Call("extension_stubfunc_string")), "");
    // The language depends on the machine that runs the test, so only its presence can be checked.
    EXPECT_FALSE(TextOfResult(Call("os_get_language")).empty());
}

}  // namespace

namespace {

class PlatformStubs : public LibraryTest {};

TEST_F(PlatformStubs, TabletAndPushFamiliesInOrder)
{
    // The table is emptied before each family, so that positions and counts belong to that family
    // alone.
    Builtin_FreeAll();
    Push_Functions_Register();
    Test_ExpectRegistry({{"push_local_notification", 4, 0},
                         {"push_get_first_local_notification", 1, 0},
                         {"push_get_next_local_notification", 1, 0},
                         {"push_cancel_local_notification", 1, 0}});
    Console_BeginCapture();
    EXPECT_EQ(RealOf(Call("push_local_notification", {Num(0), Num(0), Str("t"), Str("m")})), 0);
    EXPECT_EQ(RealOf(Call("push_get_first_local_notification", {Num(0)})), -1);
    // Two builtins were called, yet the capture holds the message once.
    EXPECT_EQ(Console_TakeCapture(), "Push notification functionality not supported on this platform\n");

    Builtin_FreeAll();
    Win8_Functions_Register();
    ASSERT_EQ(Builtin_Count(), 33);
    const ExpectedBuiltin spots[] = {{"win8_livetile_tile_notification", 4, 0},
                                     {"win8_appbar_add_element", 6, 0},
                                     {"win8_secondarytile_pin", 8, 0},
                                     {"win8_livetile_notification_end", 0, 0}};
    for (const ExpectedBuiltin& e : spots) {
        BuiltinFunction* f = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(IndexOf(e.name), &f, nullptr, &count, &flag);
        EXPECT_EQ(count, e.args) << e.name;
        EXPECT_EQ(flag, e.flag) << e.name;
    }
    BuiltinFunction* last = nullptr;
    // With 33 entries the last index is 32, so this also fixes where the family ends.
    Builtin_GetEntry(32, &last, nullptr, nullptr, nullptr);
    EXPECT_STREQ(last->name, "win8_livetile_notification_end");
    Console_BeginCapture();
    EXPECT_EQ(RealOf(Call("win8_share_url", {Str("a"), Str("b"), Str("c")})), 0);
    EXPECT_EQ(Console_TakeCapture(), "Windows8 functionality not supported\n");
}

}  // namespace

namespace {

class MachineVariables : public LibraryTest {};

TEST_F(MachineVariables, ReadOnlyFactsOfThisPlatform)
{
    Variable_InitBuiltinTable();
    const char* names[] = {"os_type", "os_device", "os_version", "os_browser", "browser_width", "browser_height"};
    // The six names must take consecutive indices in this order, so the first index is enough to
    // predict the others.
    const int32_t first = Variable_FindBuiltin(names[0]);
    ASSERT_GE(first, Variable_GameBlockStart);
    for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Variable_FindBuiltin(names[i]), first + i) << names[i];
    // The height is left out of this table; only its position is checked above.
    const struct {
        const char* name;
        double value;
    } fixed[] = {{"os_type", 0}, {"os_device", -1}, {"os_browser", -1},
                 {"browser_width", double(Window_GetClientWidth())}, {"os_version", double(OS_GetVersion())}};
    for (const auto& f : fixed) {
        Value v;
        Value_SetUndefined(&v);
        // No instance is passed, since these values belong to the machine and not to an object.
        Variable_Get(nullptr, Variable_FindBuiltin(f.name), ARRAY_INDEX_NONE, &v);
        EXPECT_EQ(RealOf(v), f.value) << f.name;
        Value one = Num(5);
        // Setting must answer false, which is how a read-only variable refuses a script's
        // assignment.
        EXPECT_FALSE(Variable_Set(nullptr, Variable_FindBuiltin(f.name), ARRAY_INDEX_NONE, &one)) << f.name;
    }
    // Version 6.5, for example, would read as 6 * 65536 + 5 = 393221.
    EXPECT_GT(OS_GetVersion(), 0) << "major times 65536 plus minor";
    // The table was made by this test and not by the fixture, so it is released here, before the
    // fixture looks at memory.
    Variable_FreeBuiltins();
}

}  // namespace

namespace {

// Kept outside the fixture because the opener is a plain function, which has no way to reach a
// fixture's members.
std::vector<std::string> g_Opened;

// Stands in for the system's opener, so no browser is started. Returning true is what makes
// url_open answer 1.
bool RecordOpen(const char* target)
{
    g_Opened.push_back(target);
    return true;
}

class UrlOpen : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Builtin_FreeAll();
        Vorn_Functions_Register();
        g_Opened.clear();
        // Setting an opener hands back the one in place before, which TearDown reinstalls.
        saved_ = Vorn_SetUrlOpener(RecordOpen);
    }
    void TearDown() override
    {
        Vorn_SetUrlOpener(saved_);
        LibraryTest::TearDown();
    }
    // Searches for a part of the report, so text around the message does not matter.
    bool Raised(const char* text) { return Reported().find(text) != std::string::npos; }

    UrlOpener saved_ = nullptr;
};

TEST_F(UrlOpen, AddressesAndRefusals)
{
    EXPECT_EQ(RealOf(Call("url_open", {Str("https://example.invalid/a?b=c")})), 1);
    EXPECT_EQ(RealOf(Call("url_open_ext", {Str("mailto:someone@example.invalid"), Str("_blank")})), 1);
    ASSERT_EQ(g_Opened.size(), 2u);
    EXPECT_EQ(g_Opened[0], "https://example.invalid/a?b=c") << "handed on unchanged";
    EXPECT_EQ(g_Opened[1], "mailto:someone@example.invalid");

    // The scheme is matched without regard to case and with or without slashes. The refusal comes
    // before the opener is reached, as the unchanged count further down shows.
    for (const char* file : {"file:/etc/passwd", "FILE:///etc/passwd", "File://x"}) {
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
        EXPECT_EQ(RealOf(Call("url_open", {Str(file)})), 0) << file;
        EXPECT_TRUE(Raised("file URI protocol not support.")) << file;
    }
    // A text without a scheme is taken as the name of a saved file; with no such file there is
    // nothing to open, and the error names both possibilities.
    EXPECT_EQ(RealOf(Call("url_open", {Str("not_saved_anywhere.html")})), 0);
    EXPECT_TRUE(Raised("Protocol missing from URL. Should start with http, https, mailto etc or reference a saved "
                       "or included file."));
    EXPECT_EQ(g_Opened.size(), 2u) << "nothing more was opened";

    SharedString_Release(Error_Last);
    Error_Last = nullptr;
    Call("url_open", {Num(3)});
    EXPECT_TRUE(Raised("Illegal argument type"));
    Value none = Num(0);
    Value* args = &none;
    Value* result = NewResult();
    // Called by index with a count of 0, which the function itself has to notice. The type error
    // reported just before need not be cleared, because the text looked for is a different one.
    VM_CallBuiltinById(nullptr, nullptr, result, 0, IndexOf("url_open"), &args);
    EXPECT_TRUE(Raised("Illegal argument count"));
    EXPECT_EQ(TextOfResult(Call("url_get_domain", {Str("x")})), "localhost");
}

TEST_F(UrlOpen, ASavedFileOpensAsAFileUrl)
{
    // The space in the directory name is deliberate: it has to come out as %20 in the address.
    char pattern[] = "/tmp/vorn url-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string data = pattern;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    Game_Name = "opener";
    Win32_ForgetSavePrefix();
    fs::create_directories(Win32_GetSavePrefix());
    const std::string name = "page_" + std::to_string(getpid()) + ".html";
    const std::string path = LoadSave_ResolveWritePath(name.c_str());
    std::ofstream(path) << "<p>hi</p>";

    EXPECT_EQ(RealOf(Call("url_open", {Str(name.c_str())})), 1);
    ASSERT_EQ(g_Opened.size(), 1u);
    EXPECT_EQ(g_Opened[0], Url_FromFilePath(path));
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The rest of the directory name is random.
    EXPECT_EQ(g_Opened[0].rfind("file:///tmp/vorn%20url-", 0), 0u) << g_Opened[0];

    fs::remove_all(data);
    Game_Name.clear();
    Win32_ForgetSavePrefix();
}

TEST(FileUrls, EscapeEverythingButPlainPathBytes)
{
    // A bare # would start a fragment and a bare % an escape, so both are escaped, while slashes
    // and dots stay.
    EXPECT_EQ(Url_FromFilePath("/home/a b/c#d%.txt"), "file:///home/a%20b/c%23d%25.txt");
    // Non-ASCII characters are escaped byte by byte, so the accented letter becomes two escapes
    // with upper-case digits.
    EXPECT_EQ(Url_FromFilePath("/x/\xC3\xA9-_~"), "file:///x/%C3%A9-_~");
}

}  // namespace

namespace {

class ConsoleStubs : public LibraryTest {};

TEST_F(ConsoleStubs, EveryNameAnswersMinusOneAndTheLongestIsKeptWhole)
{
    Builtin_FreeAll();
    Vorn_RegisterConsoleStubs();
    // A fixed total, to be updated whenever a stub is added or removed; the last index checked
    // below is one less.
    ASSERT_EQ(Builtin_Count(), 276);
    const char* longest = "switch_irsensor_moment_config_set_preprocess_intensity_threshold";
    // With its terminator the name needs 65 bytes, so a 64-byte name field would cut it and the
    // lookup by full name would fail.
    ASSERT_EQ(std::string(longest).size(), 64u);
    const int32_t index = IndexOf(longest);
    ASSERT_GE(index, 0);
    BuiltinFunction* e = nullptr;
    int32_t count = -9, flag = -9;
    Builtin_GetEntry(index, &e, nullptr, &count, &flag);
    EXPECT_STREQ(e->name, longest);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(RealOf(Call(longest, {Num(1), Num(2)})), -1);
    Builtin_GetEntry(0, &e, nullptr, nullptr, nullptr);
    EXPECT_STREQ(e->name, "ps4_share_screenshot_enable");
    Builtin_GetEntry(275, &e, nullptr, nullptr, nullptr);
    EXPECT_STREQ(e->name, "switch_bnvib_get_sampling_rate");
    // A second name, called with four arguments where the first had two, gives the same answer.
    EXPECT_EQ(RealOf(Call("xboxone_fire_event", {Str("a"), Num(1), Num(2), Num(3)})), -1);
}

}  // namespace

namespace {

TEST(AchievementCache, OneRecordIsTenBytesAndReadsBack)
{
    const std::vector<AchievementEntry> one = {{1, "a", 5}};
    const std::vector<uint8_t> bytes = Achievement_Encode(one);
    // A record is the kind in four bytes, the name with its closing zero, then the value in four
    // bytes, both numbers with the low byte first: 4 + 2 + 4 = 10.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 0, 0, 0, 'a', 0, 5, 0, 0, 0}));
    const std::vector<AchievementEntry> back = Achievement_Decode(bytes.data(), bytes.size());
    // Asserted and not merely expected, since the lines below index the first entry.
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].kind, 1);
    EXPECT_EQ(back[0].name, "a");
    EXPECT_EQ(back[0].value, 5u);
}

TEST(AchievementCache, TruncatedFilesKeepTheWholeRecordsBeforeTheCut)
{
    const std::vector<AchievementEntry> two = {{1, "first", 7}, {2, "second", 0x40490FDBu}};
    const std::vector<uint8_t> bytes = Achievement_Encode(two);
    // Each record costs nine bytes besides its name: 14 for "first" and 15 for "second", 29
    // together.
    ASSERT_EQ(bytes.size(), (5 + 9) + (6 + 9u));
    for (size_t cut = 0; cut <= bytes.size(); ++cut) {
        const std::vector<AchievementEntry> got = Achievement_Decode(bytes.data(), cut);
        // Cuts from 0 to 13 give no record, 14 to 28 give the first, and only the full 29 give
        // both. A partly read record is dropped instead of being returned with made-up fields.
        const size_t whole = cut >= bytes.size() ? 2 : cut >= 14 ? 1 : 0;
        ASSERT_EQ(got.size(), whole) << "cut at " << cut;
        if (whole >= 1) EXPECT_EQ(got[0].name, "first");
        if (whole == 2) EXPECT_EQ(got[1].value, 0x40490FDBu);
    }
    // A name running to the end without its zero ends the reading.
    const uint8_t unterminated[] = {1, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'};
    EXPECT_TRUE(Achievement_Decode(unterminated, sizeof unterminated).empty());
}

class Services : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Builtin_FreeAll();
        Vorn_Functions_Register();
    }
    bool Raised(const char* text) { return Reported().find(text) != std::string::npos; }
    // The pointer is set to null after the release, so that the next look at the report does not
    // read a freed string.
    void Clear()
    {
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    // A call with exactly these arguments, whatever the registered count.
    void CallWith(const char* name, std::vector<Value> values)
    {
        std::vector<Value*> pointers;
        // The addresses stay valid because the vector does not grow after this point.
        for (Value& v : values) pointers.push_back(&v);
        VM_CallBuiltinById(nullptr, nullptr, NewResult(), int32_t(values.size()), IndexOf(name), pointers.data());
        // The arguments belong to this helper and are released only once the call has finished
        // with them.
        for (Value& v : values) Release(&v);
    }
};

TEST_F(Services, PostingChecksCountAndTypes)
{
    EXPECT_EQ(RealOf(Call("achievement_available")), 0) << "the service is never up here";
    CallWith("achievement_post", {Str("ach")});
    EXPECT_TRUE(Raised("Illegal argument count"));
    Clear();
    // The count is right this time, so the check of the types is the one that answers.
    CallWith("achievement_post", {Num(1), Num(2)});
    EXPECT_TRUE(Raised("Illegal argument type"));
    Clear();
    // A well-formed post is accepted without an error even though it cannot be delivered.
    EXPECT_EQ(RealOf(Call("achievement_post_score", {Str("board"), Num(10)})), 0);
    EXPECT_EQ(Reported(), "");
    EXPECT_TRUE(Achievement_Queue().empty()) << "nothing is queued while the service is down";
}

TEST_F(Services, AdvertisingSlotsAndAnalyticsPairs)
{
    // Slots run from 0 to 4, and these two values lie just outside on either side; slot 4 is
    // accepted below.
    for (double slot : {5.0, -1.0}) {
        Clear();
        Call("ads_disable", {Num(slot)});
        EXPECT_TRUE(Raised("Illegal advertising slot number")) << slot;
    }
    Clear();
    Call("ads_disable", {Num(4)});
    // The slot is the third argument here, after the position.
    Call("ads_move", {Num(0), Num(0), Num(0)});
    EXPECT_EQ(Reported(), "");
    Call("ads_move", {Num(0), Num(0), Num(9)});
    EXPECT_TRUE(Raised("Illegal advertising slot number"));

    Clear();
    // After the event name the arguments are read in pairs of a string and a number, and this pair
    // has them the wrong way round.
    CallWith("analytics_event_ext", {Str("ev"), Num(3), Str("x")});
    EXPECT_TRUE(Raised("malformed analytics parameter must be string, number pair"));
    Clear();
    CallWith("analytics_event_ext", {Str("ev"), Str("k"), Num(1), Str("lone")});
    EXPECT_EQ(Reported(), "") << "a lone last argument is ignored";
}

}  // namespace

namespace {

class PlayerRun : public LibraryTest {
protected:
    // Gives the test its own save area, then records the run state that a request to start another
    // game overwrites.
    void SetUp() override
    {
        LibraryTest::SetUp();
        Builtin_FreeAll();
        Vorn_Functions_Register();
        char pattern[] = "/tmp/vorn-run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        data_ = pattern;
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        Game_Name = "player";
        Win32_ForgetSavePrefix();
        fs::create_directories(Win32_GetSavePrefix());
        savedGame_ = Run_GameFile;
        savedLine_ = Run_CommandLine;
        savedFirst_ = Run_FirstRun;
    }
    void TearDown() override
    {
        Run_GameFile = savedGame_;
        Run_CommandLine = savedLine_;
        Run_FirstRun = savedFirst_;
        // A request left standing would be picked up by whatever next builds restart arguments.
        Run_NextGame.clear();
        Run_NextGameExit.clear();
        Run_NextGameSaveFolder.clear();
        Run_RestartRequested = 0;
        fs::remove_all(data_);
        Game_Name.clear();
        Win32_ForgetSavePrefix();
        LibraryTest::TearDown();
    }

    std::string data_, savedGame_;
    CommandLine savedLine_;
    uint8_t savedFirst_ = 1;
};

TEST_F(PlayerRun, RequestsTheOtherGameAndTheWayBack)
{
    const std::string saved = LoadSave_ResolveWritePath("second.win");
    // The file has to exist, since it is its presence in the save area that decides which path is
    // chosen.
    std::ofstream(saved) << "data";
    Run_GameFile = "/games/first.win";
    Console_BeginCapture();
    Call("vwk_player_run", {Str("second.win"), Str(""), Num(0), Num(0)});
    EXPECT_EQ(Console_TakeCapture(), "Launching game from vwk_player_run..\n");
    EXPECT_EQ(Run_NextGame, saved) << "the save area's copy first";
    // The game running now becomes the one to return to, so its path must be set before the call.
    EXPECT_EQ(Run_NextGameExit, "/games/first.win");
    EXPECT_EQ(Run_NextGameSaveFolder, Win32_GetSavePrefix());

    // The restart turns the request into the next iteration's command line.
    Run_CommandLine = {"runner"};
    Run_BuildRestartArguments();
    EXPECT_EQ(Run_CommandLine, (CommandLine{"runner", "-game", saved, "-exit", "/games/first.win"}));
    EXPECT_EQ(Run_RestartRequested, 1);

    // The answer is the reverse of this flag: 0 during the first run and 1 in any run after a
    // restart.
    Run_FirstRun = 1;
    EXPECT_EQ(RealOf(Call("vwk_player_restarted")), 0);
    Run_FirstRun = 0;
    EXPECT_EQ(RealOf(Call("vwk_player_restarted")), 1);
}

}  // namespace

namespace {

class ReleaseMode : public LibraryTest {};

TEST_F(ReleaseMode, SwapsTheGridAccessors)
{
    Builtin_FreeAll();
    Function_Data_Structures_Register();
    VertexBuffer_RegisterBuiltins();
    Vorn_Functions_Register();
    // Reads the function from the table at each use, because the switch replaces the entry's
    // function while the name stays.
    auto fnOf = [](const char* name) {
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), nullptr, &fn, nullptr, nullptr);
        return fn;
    };
    // The originals are remembered before the switch, to prove later that turning it off brings
    // back the very same functions.
    const BuiltinFn checkedGet = fnOf("ds_grid_get"), checkedSet = fnOf("ds_grid_set");
    const BuiltinFn checkedSubmit = fnOf("vertex_submit"), checkedPosition = fnOf("vertex_position");
    Call("tsl_release_mode", {Num(1)});
    EXPECT_NE(fnOf("ds_grid_get"), checkedGet);
    EXPECT_NE(fnOf("ds_grid_set"), checkedSet);
    EXPECT_NE(fnOf("vertex_submit"), checkedSubmit);
    EXPECT_NE(fnOf("vertex_position"), checkedPosition);
    // Also leaves the checked versions in place for whatever uses the table next.
    Call("tsl_release_mode", {Num(0)});
    EXPECT_EQ(fnOf("ds_grid_get"), checkedGet);
    EXPECT_EQ(fnOf("ds_grid_set"), checkedSet);
    EXPECT_EQ(fnOf("vertex_submit"), checkedSubmit);
    EXPECT_EQ(fnOf("vertex_position"), checkedPosition);
}

}  // namespace

namespace {

// The map pool lives for the process: make it before the fixture counts
// memory blocks.
class MachineFacts : public LibraryTest {
protected:
    void SetUp() override
    {
        // Making one map creates the pool, and destroying it leaves the pool behind. It has to run
        // before the base SetUp, or the pool would look like memory the test failed to release.
        DsMap_DestroyByIndex(DsMap_CreateIndex());
        LibraryTest::SetUp();
    }
};

TEST_F(MachineFacts, InfoMapHoldsTheKeyedIdentifierAndConfigComesFromTheHeader)
{
    Builtin_FreeAll();
    // The map functions are needed as well, since the result is read and destroyed through them by
    // name.
    Function_Data_Structures_Register();
    Vorn_Functions_Register();
    const double map = RealOf(Call("os_get_info"));
    ASSERT_GE(map, 0);
    const std::string udid = TextOfResult(Call("ds_map_find_value", {Num(map), Str("udid")}));
    EXPECT_EQ(udid, OS_GetMachineGuid());
    std::ifstream machineId("/etc/machine-id");
    std::string raw;
    // Skipped where the file is absent or empty: an empty text is found at position 0 of any
    // string and would fail the check.
    if (machineId >> raw) EXPECT_EQ(udid.find(raw), std::string::npos) << "never the raw machine id";
    // The caller owns the map that os_get_info returns; unless destroyed it would still be held
    // when the fixture counts.
    Call("ds_map_destroy", {Num(map)});

    const std::string saved = Game_Header.configName;
    // The name is read from the loaded header at the time of the call, so changing it here is
    // enough, and the old one is put back afterwards.
    Game_Header.configName = "Release";
    EXPECT_EQ(TextOfResult(Call("Vorn_GetConfig")), "Release");
    Game_Header.configName = saved;

    Window_Active = false;
    EXPECT_EQ(RealOf(Call("window_has_focus")), 0);
    Window_Active = true;
    EXPECT_EQ(RealOf(Call("window_has_focus")), 1);
}

}  // namespace
