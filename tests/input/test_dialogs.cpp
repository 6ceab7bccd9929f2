// The dialog builtins with the user stood in for: modal answers, the
// asynchronous queue and its event 63 maps, the file choosers and the save
// area's memory of chosen names.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/fs.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/window.h"
#include "runner/input/dialogs.h"
#include "runner/io/async_requests.h"
#include "runner/io/file_handles.h"
#include "runner/io/loadsave.h"
#include "runner/app/register_builtins.h"
#include "tests/input/call_builtin.h"
#include "tests/input/state_fixture.h"
#include "tests/support/builtin_index.h"
#include "tests/support/scripted_dialogs.h"

namespace {

struct Raised {
    int32_t event;
    std::string map;
};
std::vector<Raised> g_Raised;

// "key=value;" for each entry, sorted by key.
std::string MapText(int32_t index)
{
    const CDS_Map* map = DsMap_GetByIndex(index);
    if (!map) return "<no map>";
    std::vector<std::string> entries;
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        std::string e = std::string(Value_StringText(&n->key)) + "=";
        if (Value_Kind(&n->value) == KIND_STRING) {
            e += "\"" + std::string(Value_StringText(&n->value)) + "\"";
        } else {
            char number[32];
            std::snprintf(number, sizeof number, "%g", n->value.real);
            e += number;
        }
        entries.push_back(e + ";");
    }
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (const std::string& e : entries) out += e;
    return out;
}

class Dialogs : public InputStateTest {
protected:
    void SetUp() override
    {
        InputStateTest::SetUp();
        savedFormat_ = Game_NewFormat;
        savedMajor_ = Game_MajorVersion;
        Game_NewFormat = false;
        Game_MajorVersion = 1;
        ScriptedDialogs::Get().Reset();
        Dialog_SetBackend(&ScriptedDialogs::Table());
        Builtin_FreeAll();
        Function_Interaction_Register();
        Dialog_SetCaption("Caption");
        g_Raised.clear();
        Async_EventPerformer = [](int32_t event) { g_Raised.push_back({event, MapText(g_AsyncLoadMap)}); };
    }
    void TearDown() override
    {
        Async_DestroyAll();
        EXPECT_EQ(DialogQueue_Count(), 0);
        Async_EventPerformer = Async_PerformEvent;
        Dialog_SetBackend(nullptr);
        Builtin_FreeAll();
        Game_NewFormat = savedFormat_;
        Game_MajorVersion = savedMajor_;
        InputStateTest::TearDown();
    }

    static Value Call(const char* name, std::vector<Value> args) { return CallBuiltin(name, std::move(args)); }
    static std::string CallText(const char* name, std::vector<Value> args)
    {
        Value r = Call(name, std::move(args));
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_STRING)) << name;
        std::string s = Value_StringText(&r) ? Value_StringText(&r) : "";
        Value_Free(&r);
        return s;
    }
    static double CallNumber(const char* name, std::vector<Value> args)
    {
        Value r = Call(name, std::move(args));
        const double d = Value_Kind(&r) == KIND_NUMBER ? r.real : NAN;
        Value_Free(&r);
        return d;
    }
    static ScriptedDialogs& S() { return ScriptedDialogs::Get(); }
    static void Queue(int result, const char* text = "") { S().answers.push_back({result, text}); }

    bool savedFormat_ = false;
    int savedMajor_ = 1;
};

TEST_F(Dialogs, MessageTextsBreakAtHashesInOldFormatGames)
{
    const struct {
        bool newFormat;
        const char* text;
        const char* shown;
    } cases[] = {
        {false, "one#two", "one\rtwo"},
        {false, "one\\#two", "one#two"},
        {true, "one#two", "one#two"},
    };
    for (const auto& c : cases) {
        Game_NewFormat = c.newFormat;
        Game_MajorVersion = c.newFormat ? 2 : 1;
        S().shown.clear();
        Value r = Call("show_message", {Str(c.text)});
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED));
        ASSERT_EQ(S().shown.size(), 1u);
        EXPECT_EQ(S().shown[0].kind, "message");
        EXPECT_EQ(S().shown[0].caption, "Caption");
        EXPECT_EQ(S().shown[0].prompt, c.shown) << c.text;
    }
    S().shown.clear();
    Call("show_message", {Num(12)});
    EXPECT_EQ(S().shown.at(0).prompt, "12");
}

TEST_F(Dialogs, ModalDialogsClearTheKeysPressedWhileTheyWereOpen)
{
    KeyDown(65);
    IO_Update();
    ASSERT_TRUE(IO_KeyHeld(65));
    Queue(kDialogAccepted);
    EXPECT_EQ(CallNumber("show_question", {Str("sure?")}), 1);
    EXPECT_FALSE(IO_KeyHeld(65));
}

TEST_F(Dialogs, QuestionAnswersYesAsOneAndNoAsZero)
{
    Queue(kDialogAccepted);
    Queue(kDialogCancelled);
    EXPECT_EQ(CallNumber("show_question", {Str("a#b")}), 1);
    EXPECT_EQ(CallNumber("show_question", {Str("a#b")}), 0);
    ASSERT_EQ(S().shown.size(), 2u);
    EXPECT_EQ(S().shown[0].kind, "question");
    EXPECT_EQ(S().shown[0].prompt, "a\rb");
}

TEST_F(Dialogs, GetIntegerReadsTheLeadingNumberAndCancelGivesUndefined)
{
    const struct {
        int result;
        const char* typed;
        double value;  // NAN: undefined
    } cases[] = {
        {kDialogAccepted, "42abc", 42},
        {kDialogAccepted, "2.5", 2.5},
        {kDialogAccepted, "  -3e2", -300},
        {kDialogAccepted, "abc", 0},
        {kDialogCancelled, "", NAN},
    };
    for (const auto& c : cases) {
        Queue(c.result, c.typed);
        Value r = Call("get_integer", {Str("Number?"), Num(7)});
        if (std::isnan(c.value)) {
            EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED)) << c.typed;
        } else {
            ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_NUMBER)) << c.typed;
            EXPECT_EQ(r.real, c.value) << c.typed;
        }
        Value_Free(&r);
    }
    EXPECT_EQ(S().shown.at(0).text, "7") << "the default is formatted";
}

TEST_F(Dialogs, GetStringKeepsThePromptsHashesButNotTheDefaults)
{
    Queue(kDialogAccepted, "typed");
    EXPECT_EQ(CallText("get_string", {Str("a#b"), Str("c#d")}), "typed");
    ASSERT_EQ(S().shown.size(), 1u);
    EXPECT_EQ(S().shown[0].kind, "input");
    EXPECT_EQ(S().shown[0].prompt, "a#b");
    EXPECT_EQ(S().shown[0].text, "c\rd");
    Queue(kDialogCancelled, "ignored");
    EXPECT_EQ(CallText("get_string", {Str("p"), Str("d")}), "");
}

TEST_F(Dialogs, LongDefaultsAreCutAtACharacterBoundary)
{
    // 8192 bytes of "a", then a two-byte character straddling the limit.
    std::string longText(8192, 'a');
    longText += "\xC3\xA9zz";
    Queue(kDialogCancelled);
    CallText("get_string", {Str("p"), Str(longText.c_str())});
    EXPECT_EQ(S().shown.at(0).text, std::string(8192, 'a'));
    EXPECT_EQ(Dialog_CutText("ab\xC3\xA9", 3), "ab");
    EXPECT_EQ(Dialog_CutText("ab\xC3\xA9", 4), "ab\xC3\xA9");
}

TEST_F(Dialogs, WithoutADisplayModalDialogsAnswerAsCancelledAndNeverBlock)
{
    Dialog_SetBackend(&Platform_NoDialogs());
    EXPECT_EQ(CallNumber("show_question", {Str("q")}), 0);
    Value r = Call("get_integer", {Str("p"), Num(1)});
    EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(CallText("get_string", {Str("p"), Str("d")}), "");
    Call("show_message", {Str("nobody sees this")});
    // Asynchronous ones complete as cancelled and arrive in the next pass.
    const double id = CallNumber("show_question_async", {Str("q")});
    Async_ProcessRequests();
    ASSERT_EQ(g_Raised.size(), 1u);
    EXPECT_EQ(g_Raised[0].map, "id=" + std::to_string(int(id)) + ";result=\"\";status=0;value=0;");
}

TEST_F(Dialogs, TwoAsyncMessagesOpenOneAfterTheOtherAndAnswerInOrder)
{
    const double first = CallNumber("show_message_async", {Str("one")});
    const double second = CallNumber("show_message_async", {Str("two")});
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(S().opened.size(), 1u) << "the second waits";
    EXPECT_EQ(S().opened[0].prompt, "one");
    EXPECT_EQ(S().opened[0].caption, "Caption");
    S().Answer(true);
    EXPECT_EQ(S().opened.size(), 1u) << "answered is not yet processed";
    Async_ProcessRequests();
    ASSERT_EQ(g_Raised.size(), 1u);
    EXPECT_EQ(g_Raised[0].event, 63);
    EXPECT_EQ(g_Raised[0].map, "id=" + std::to_string(int(first)) + ";status=1;");
    ASSERT_EQ(S().opened.size(), 2u) << "processing the first opens the second";
    EXPECT_EQ(S().opened[1].prompt, "two");
    Async_ProcessRequests();
    EXPECT_EQ(g_Raised.size(), 1u) << "nothing until it is answered";
    S().Answer(true);
    Async_ProcessRequests();
    ASSERT_EQ(g_Raised.size(), 2u);
    EXPECT_EQ(g_Raised[1].map, "id=" + std::to_string(int(second)) + ";status=1;");
    EXPECT_EQ(DialogQueue_Count(), 0);
}

TEST_F(Dialogs, AsyncAnswersFillTheMapByDialogAndAnswer)
{
    const struct {
        const char* builtin;
        bool accepted;
        const char* text;
        const char* password;
        const char* map;  // after "id=N;"
    } cases[] = {
        {"get_string_async", true, "12abc", "", "result=\"12abc\";status=1;value=12;"},
        {"get_string_async", false, "x", "", "result=\"\";status=0;value=0;"},
        {"get_integer_async", true, "2.5", "", "result=\"2.5\";status=1;value=2.5;"},
        {"show_question_async", true, "", "", "result=\"1\";status=1;value=1;"},
        {"show_question_async", false, "", "", "result=\"\";status=0;value=0;"},
        {"get_login_async", true, "ab", "secret", "password=\"secret\";status=3;username=\"ab\";"},
        {"get_login_async", true, "", "secret", "password=\"secret\";status=0;username=\"\";"},
        {"get_login_async", false, "ab", "secret", "password=\"\";status=0;username=\"\";"},
    };
    for (const auto& c : cases) {
        g_Raised.clear();
        const std::string name = c.builtin;
        const bool twoArgs = name != "show_question_async";
        const double id = twoArgs ? CallNumber(c.builtin, {Str("p"), Str("d")}) : CallNumber(c.builtin, {Str("q")});
        S().Answer(c.accepted, c.text, c.password);
        Async_ProcessRequests();
        ASSERT_EQ(g_Raised.size(), 1u) << name;
        EXPECT_EQ(g_Raised[0].event, 63);
        EXPECT_EQ(g_Raised[0].map, "id=" + std::to_string(int(id)) + ";" + c.map) << name << " " << c.text;
    }
}

TEST_F(Dialogs, TheLoginFormGetsItsDefaultsAndNoCaption)
{
    CallNumber("get_login_async", {Str("me"), Str("pw")});
    ASSERT_EQ(S().opened.size(), 1u);
    EXPECT_EQ(S().opened[0].kind, DialogKind::Login);
    EXPECT_EQ(S().opened[0].text, "me");
    EXPECT_EQ(S().opened[0].password, "pw");
    EXPECT_EQ(S().opened[0].caption, "");
    S().Answer(false);
}

TEST_F(Dialogs, ARequestKeepsTheCaptionItWasMadeWith)
{
    CallNumber("show_message_async", {Str("one")});
    CallNumber("show_message_async", {Str("two")});
    Dialog_SetCaption("Changed");
    S().Answer(true);
    Async_ProcessRequests();
    ASSERT_EQ(S().opened.size(), 2u);
    EXPECT_EQ(S().opened[1].caption, "Caption");
    S().Answer(true);
}

TEST_F(Dialogs, TheWindowCaptionBecomesTheDialogCaption)
{
    Window_SetCaption("Stage 3");
    Queue(kDialogAccepted);
    CallNumber("show_question", {Str("q")});
    EXPECT_EQ(S().shown.at(0).caption, "Stage 3");
    Window_SetCaption(nullptr);
    EXPECT_STREQ(Dialog_Caption(), "");
}

TEST_F(Dialogs, ACompletionForAnUnknownRequestChangesNothing)
{
    Dialog_Complete(987654, 1, String_Duplicate("stray"));
    Async_ProcessRequests();
    EXPECT_TRUE(g_Raised.empty());
}

TEST_F(Dialogs, ShowMessageExtAndTheDirectoryStubsWriteTheirLines)
{
    EXPECT_EQ(CallNumber("show_message_ext", {Str("a"), Str("b"), Str("c"), Str("d")}), 1);
    EXPECT_EQ(CallText("get_directory", {Str("x")}), "");
    EXPECT_EQ(CallText("get_directory_alt", {Str("x"), Str("y")}), "");
    EXPECT_TRUE(S().files.empty()) << "no dialog";
}

class FileDialogs : public Dialogs {
protected:
    void SetUp() override
    {
        Dialogs::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("file-dialogs-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        here_ = Platform_WorkingDirectory();
    }
    void TearDown() override
    {
        LoadSave_ClearLists();
        std::filesystem::remove_all(dir_);
        Dialogs::TearDown();
    }
    std::filesystem::path dir_;
    std::string here_;
};

TEST_F(FileDialogs, FiltersAndTheDefaultExtension)
{
    const auto filters = FileDialog_ParseFilter("Pictures|*.png;*.jpg|All files|*.*");
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].name, "Pictures");
    EXPECT_EQ(filters[0].patterns, (std::vector<std::string>{"*.png", "*.jpg"}));
    EXPECT_EQ(filters[1].patterns, (std::vector<std::string>{"*.*"}));
    const struct {
        const char* filter;
        const char* ext;
    } cases[] = {
        {"Pictures|*.png|All|*.*", "png"}, {"Text|*.txt", "txt"}, {"no bar at all.png", ""},
        {"Any|*", ""},                     {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FileDialog_DefaultExtension(c.filter), c.ext) << c.filter;
}

TEST_F(FileDialogs, ASavedNameWithoutExtensionTakesTheFiltersOne)
{
    const std::string typed = (dir_ / "shot").string();
    Queue(kDialogAccepted, typed.c_str());
    EXPECT_EQ(CallText("get_save_filename", {Str("Pictures|*.png"), Str("shot")}), typed + ".png");
    ASSERT_EQ(S().files.size(), 1u);
    EXPECT_TRUE(S().files[0].save);
    EXPECT_EQ(S().files[0].defaultExtension, "png");
    EXPECT_EQ(S().files[0].defaultName, "shot");
    const std::string named = (dir_ / "shot.jpg").string();
    Queue(kDialogAccepted, named.c_str());
    EXPECT_EQ(CallText("get_save_filename", {Str("Pictures|*.png"), Str("")}), named) << "an extension stays";
    Queue(kDialogAccepted, typed.c_str());
    EXPECT_EQ(CallText("get_save_filename", {Str("no filter"), Str("")}), typed) << "no default extension";
}

TEST_F(FileDialogs, ChosenFilesOutsideTheSaveAreaCanThenBeReadAndWritten)
{
    const std::string outside = (dir_ / "picked.txt").string();
    {
        FILE* f = std::fopen(outside.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("hello", f);
        std::fclose(f);
    }
    EXPECT_FALSE(LoadSave_NameInList(DialogList::Open, outside));
    Queue(kDialogAccepted, outside.c_str());
    EXPECT_EQ(CallText("get_open_filename", {Str("Text|*.txt"), Str("")}), outside);
    EXPECT_TRUE(LoadSave_NameInList(DialogList::Open, outside));
    EXPECT_FALSE(LoadSave_NameInList(DialogList::Save, outside)) << "opening allows reading only";
    EXPECT_EQ(LoadSave_ResolveReadPath(outside.c_str()), outside);
    Queue(kDialogAccepted, outside.c_str());
    EXPECT_EQ(CallText("get_save_filename_ext", {Str("Text|*.txt"), Str(""), Str(dir_.c_str()), Str("Save it")}),
              outside);
    EXPECT_TRUE(LoadSave_NameInList(DialogList::Save, outside));
    EXPECT_EQ(LoadSave_ResolveWritePath(outside.c_str()), outside);
    EXPECT_EQ(S().files.back().folder, dir_.string());
    EXPECT_EQ(S().files.back().title, "Save it");
}

TEST_F(FileDialogs, CancelGivesTheEmptyTextAddsNothingAndKeepsTheWorkingFolder)
{
    // A back end that moves the working folder, as a file chooser may.
    static std::string s_dir;
    s_dir = dir_.string();
    static const PlatformDialogs wandering{
        ScriptedDialogs::MessageBox, ScriptedDialogs::Question, ScriptedDialogs::InputQuery,
        ScriptedDialogs::OpenAsync,  ScriptedDialogs::Pump,
        [](const FileDialogRequest&, std::string*) {
            Platform_SetWorkingDirectory(s_dir);
            return int(kDialogCancelled);
        }};
    Dialog_SetBackend(&wandering);
    EXPECT_EQ(CallText("get_save_filename_ext", {Str("Text|*.txt"), Str("a"), Str(""), Str("")}), "");
    EXPECT_EQ(Platform_WorkingDirectory(), here_);
    EXPECT_FALSE(LoadSave_NameInList(DialogList::Save, (dir_ / "a.txt").string()));
}

}  // namespace
