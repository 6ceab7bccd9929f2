/*
 * Checks what an error report says, where it goes and whether it ends the run. A test sets the
 * current event, the script frames or the interpreter code in globals, raises an error, and then
 * compares the kept report, the console text, the pending room and the exit codes the fixture
 * collected. A fatal error leaves Error_Aborted set, and later reports are dropped until it is
 * cleared. The death tests at the end work without the fixture: they remove the exit hook in a
 * child process so that it really ends.
 */
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "runner/code/errors.h"
#include "runner/core/memory.h"
#include "runner/io/loadsave.h"
#include "runner/object/bare_world.h"
#include "runner/run/timelines.h"
#include "tests/code/error_fixture.h"

namespace {

class ErrorReportTest : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        World_BareClear();
        // Events refer to objects by position: 0 is player, 1 enemy, 2 bullet. The one time line
        // added below gets the name __newtimeline0 that the headlines expect.
        World_Bare().objects = {{"player"}, {"enemy"}, {"bullet"}};
        TimeLine_Init();
        TimeLine_Add();
    }
    void TearDown() override
    {
        // A test may have pointed this at a local of its own body, which is gone by now.
        Error_InterpreterCode = nullptr;
        Error_ShaderName = nullptr;
        Error_ShaderIsFragment = false;
        World_BareClear();
        TimeLine_Init();
        ErrorFixture::TearDown();
    }
    // The usual layout: the headline between two rules of #, then a rule of dashes, then the call
    // stack, which may be empty.
    static std::string Report(const std::string& headline, const std::string& stack)
    {
        return Rule('#') + "\n" + headline + "\n" + Rule('#') + "\n" + Rule('-') + "\n" + stack;
    }
};

TEST_F(ErrorReportTest, FatalErrorInACompiledStepEvent)
{
    // Frames link to their caller and frameHead_ is the innermost, so the stack lists the script
    // before the event. A line of -1 means no line is printed.
    ScriptFrame event{nullptr, "tsl_Object_enemy_Step_0", 12};
    ScriptFrame script{&event, "tsl_Script_fire", -1};
    frameHead_ = &script;
    Event_CurrentType = 3;
    Event_CurrentNumber = 0;
    Event_CurrentObject = 1;

    VM_Error("bad thing %d", 5);

    const std::string report = Report("FATAL ERROR in\naction number 1\nof  Step Event0\nfor object enemy:\n\n\nbad thing 5",
                                      "called from - tsl_Script_fire\ncalled from - tsl_Object_enemy_Step_0 (line 12)\n");
    EXPECT_EQ(stdoutText(), "ERROR!!! :: " + report + "\n");
    EXPECT_EQ(LastKept(), report);
    EXPECT_STREQ(VM_LastErrorText(), "bad thing 5");
    EXPECT_TRUE(Error_Occurred);
    EXPECT_TRUE(Error_Aborted);
    EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom);
    EXPECT_EQ(exits(), std::vector<int>{1});
}

TEST_F(ErrorReportTest, HeadlinesByEventKind)
{
    struct Case {
        int32_t type, object, number, action;
        bool fatal;
        const char* headline;
    };
    // Type 100000 is a time line: object is then the time line's position and number its step. For
    // type 4 the number is another object, so 2 prints bullet. Actions print one higher than
    // stored, 2 as 3, and user events start at 10, so 12 prints as 2. A position outside the list
    // prints <undefined>.
    const Case cases[] = {
        {100000, 0, 30, 0, false, "ERROR in\naction number 1\nat time step30\nof time line __newtimeline0:\n\n\nM"},
        {100000, 7, 2, 0, true, "FATAL ERROR in\naction number 1\nat time step2\nof time line <undefined>:\n\n\nM"},
        {4, 1, 2, 0, false, "ERROR in\naction number 1\nof  Step Eventbullet\nfor object enemy:\n\n\nM"},
        {0, 0, 0, 2, false, "ERROR in\naction number 3\nof Create Event\nfor object player:\n\n\nM"},
        {7, 9, 12, 0, true, "FATAL ERROR in\naction number 1\nof Other Event: User Defined 2\nfor object <undefined>:\n\n\nM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headline);
        // A fatal case leaves this set, and the following cases would then keep nothing.
        Error_Aborted = false;
        stdoutText().clear();
        Event_CurrentType = c.type;
        Event_CurrentObject = c.object;
        Event_CurrentNumber = c.number;
        Error_ActionNumber = c.action;
        Error_Report("M", c.fatal);
        EXPECT_EQ(LastKept(), Report(c.headline, ""));
    }
}

TEST_F(ErrorReportTest, ShaderHeadline)
{
    // For this type the headline is built from the shader globals, with no action, event or object
    // in it.
    Event_CurrentType = kEventTypeShader;
    Error_ShaderName = "sh_glow";
    Error_Report("line 3: syntax", true);
    EXPECT_EQ(LastKept(), Report("FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_glow\n\n\nline 3: syntax\n", ""));
    // The first report was fatal; without this the second would be dropped.
    Error_Aborted = false;
    Error_ShaderIsFragment = true;
    Error_Report("line 3: syntax", true);
    EXPECT_EQ(LastKept(),
              Report("FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_glow\n\n\nline 3: syntax\n", ""));
}

TEST_F(ErrorReportTest, InterpreterCodeNamesItsLineAndItsAction)
{
    Event_CurrentType = 3;
    Event_CurrentObject = 1;
    // The action number is taken from the digits that end the name, 7 here. A name without them,
    // as in the second half, gives 1. With a source line the report adds the line number and text;
    // with null it adds just the name.
    ErrorCodeContext code{"tsl_Object_enemy_Step_7", 4, "x = y;"};
    Error_InterpreterCode = &code;
    Error_Report("M", false);
    std::string expected = Rule('#') + "\nERROR in\naction number 7\nof  Step Event0\nfor object enemy:\n\n\nM\n" +
                           " at tsl_Object_enemy_Step_7 (line 4) - x = y;\n" + Rule('#') + "\n" + Rule('-') + "\n";
    EXPECT_EQ(LastKept(), expected);

    ErrorCodeContext plain{"tsl_Script_x", 1, nullptr};
    Error_InterpreterCode = &plain;
    Error_Report("M", false);
    expected = Rule('#') + "\nERROR in\naction number 1\nof  Step Event0\nfor object enemy:\n\n\nM\n" +
               "at tsl_Script_x\n" + Rule('#') + "\n" + Rule('-') + "\n";
    EXPECT_EQ(LastKept(), expected);
}

TEST_F(ErrorReportTest, LongMessagesAreKeptWhole)
{
    // Far longer than the 1023 characters that VM_LastErrorText keeps. Finding the closing rule
    // right after the message shows that its end was not cut.
    const std::string message(20000, 'm');
    Error_Report(message.c_str(), false);
    EXPECT_NE(LastKept().find(message + "\n" + Rule('#')), std::string::npos);
    EXPECT_EQ(stdoutText(), "ERROR!!! :: " + LastKept() + "\n") << "the console gets it whole too";
}

TEST_F(ErrorReportTest, NonFatalErrorReturnsAndIsKept)
{
    Event_CurrentObject = 0;
    Error_Report("Data structure with index does not exist.", false);
    EXPECT_TRUE(Error_Occurred);
    // The line break in front keeps this from matching "FATAL ERROR in".
    EXPECT_NE(LastKept().find("\nERROR in\n"), std::string::npos);
    EXPECT_EQ(LastKept().find("FATAL"), std::string::npos);
    EXPECT_FALSE(Error_Aborted);
    EXPECT_EQ(Run_PendingRoom, kPendingNone);
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(stdoutText(), "ERROR!!! :: " + LastKept() + "\n");
}

std::string g_WindowText;
bool g_WindowOfferedIgnore = true;
int g_WindowCalls = 0;
// Takes the window's place and notes whether Ignore would be offered for the error being shown at
// that moment.
bool TakeWindow(const char* text)
{
    ++g_WindowCalls;
    g_WindowText = text;
    g_WindowOfferedIgnore = Error_DialogAllowsIgnore();
    return true;
}

TEST_F(ErrorReportTest, TheWindowGetsTheConvertedReportAndOffersIgnoreOnlyWhenNotAborting)
{
    g_Options.errorDialogs = true;
    Error_DebuggerHook = TakeWindow;
    g_WindowCalls = 0;
    Error_Report("soft", false);
    ASSERT_EQ(g_WindowCalls, 1);
    EXPECT_TRUE(g_WindowOfferedIgnore);
    // 49 is 2 + 43 + 2 + 2: a line break, the underscores, a line break and the first two # of the
    // report.
    EXPECT_EQ(g_WindowText.substr(0, 49), "\r\n" + std::string(43, '_') + "\r\n" + Rule('#').substr(0, 2));
    EXPECT_NE(g_WindowText.find("ERROR in\r\naction number 1\r\n"), std::string::npos);
    EXPECT_FALSE(Error_Aborted) << "the debugger's answer is no abort";

    // The abort-on-error option: the window comes without Ignore and the game ends.
    Error_AbortOnError = true;
    Error_Report("soft", false);
    ASSERT_EQ(g_WindowCalls, 2);
    EXPECT_FALSE(g_WindowOfferedIgnore);
    EXPECT_TRUE(Error_Aborted);
    EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom);
    EXPECT_TRUE(exits().empty()) << "a non-fatal error never ends the process itself";
}

TEST_F(ErrorReportTest, AfterAnAbortFurtherErrorsAreNeitherShownNorKept)
{
    Error_Report("first", true);
    const std::string kept = LastKept();
    const std::string written = stdoutText();
    Error_Report("second", false);
    Error_Show("third", false);
    EXPECT_EQ(LastKept(), kept);
    EXPECT_EQ(stdoutText(), written);
    Error_ClearAbort();
    Error_Show("after a game change", false);
    EXPECT_EQ(LastKept(), "after a game change");
}

bool g_LeftFullscreen = false;
bool LeaveFullscreen()
{
    g_LeftFullscreen = true;
    return true;
}

TEST_F(ErrorReportTest, HeadlessNeverShowsTheWindow)
{
    // Dialogs are on, so headless alone is what keeps the window and the fullscreen hook from
    // being called.
    g_Options.errorDialogs = true;
    Run_Headless = true;
    Error_DebuggerHook = TakeWindow;
    Error_LeaveFullscreenHook = LeaveFullscreen;
    g_WindowCalls = 0;
    g_LeftFullscreen = false;
    Error_Report("quiet", false);
    Run_Headless = false;
    EXPECT_EQ(g_WindowCalls, 0);
    EXPECT_FALSE(g_LeftFullscreen);
    EXPECT_TRUE(Error_Occurred);
    EXPECT_NE(LastKept().find("quiet"), std::string::npos);

    // With a window the fullscreen is left first, even with dialogs off.
    g_Options.errorDialogs = false;
    Error_Report("seen", false);
    EXPECT_TRUE(g_LeftFullscreen);
    EXPECT_EQ(g_WindowCalls, 0);
}

TEST_F(ErrorReportTest, AChildGameOnlyRequestsItsEnd)
{
    // A nonzero mark makes this a child game: a fatal error asks for the end through the pending
    // room, and the process goes on.
    Run_GameChangeMark = 1;
    VM_Error("in the child");
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    EXPECT_TRUE(exits().empty());
    EXPECT_NE(LastKept().find("FATAL ERROR in"), std::string::npos);
}

TEST_F(ErrorReportTest, CaughtErrorsOnlySetTheCodeErrorFlag)
{
    Error_Catching = true;
    VM_Error("caught %s", "here");
    Error_Catching = false;
    EXPECT_TRUE(Code_ErrorFlag);
    EXPECT_STREQ(VM_LastErrorText(), "caught here");
    EXPECT_EQ(Error_Last, nullptr);
    EXPECT_FALSE(Error_Occurred);
    EXPECT_FALSE(Error_Aborted);
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(stdoutText(), "");
}

TEST(EventNames, DisplayTexts)
{
    // No fixture here, so the test sets up and clears the object list itself; type 4 takes its
    // names from that list.
    World_BareClear();
    World_Bare().objects = {{"player"}, {"enemy"}};
    struct Case {
        int32_t type, number;
        const char* text;
    };
    // Many numbers are offsets into ranges. Joystick 1 runs from 16 and joystick 2 from 31, with
    // buttons from 21 and 36, so 43 is button 43 - 35 = 8; the gaps at 20 and 35 are unknown.
    // Types 5, 9 and 10 name their keys in the same way. A time line has no name here, since its
    // headline is built without one.
    const Case cases[] = {
        {0, 0, "Create Event"},
        {1, 0, "Destroy Event"},
        {2, 11, "Alarm Event for alarm 11"},
        {3, 2, " Step Event2"},
        {4, 1, " Step Eventenemy"},
        {4, 5, " Step Event<undefined>"},
        {5, 0, "Keyboard Event for <no key> Key"},
        {5, 1, "Keyboard Event for <any key> Key"},
        {5, 37, "Keyboard Event for <Left> Key"},
        {5, 48, "Keyboard Event for 0-key Key"},
        {5, 90, "Keyboard Event for Z-key Key"},
        {5, 96, "Keyboard Event for Keypad-0 Key"},
        {5, 105, "Keyboard Event for Keypad-9 Key"},
        {5, 106, "Keyboard Event for Keypad * Key"},
        {5, 112, "Keyboard Event for F1 Key"},
        {5, 123, "Keyboard Event for F12 Key"},
        {5, 124, "Keyboard Event for <unknown> Key"},
        {9, 32, "Key Press Event for <Space> Key"},
        {10, 27, "Key Release Event for <Escape> Key"},
        {6, 0, "Mouse Event for Left Button"},
        {6, 11, "Mouse Event for Mouse Leave"},
        {6, 12, "Mouse Event for <unknown>"},
        {6, 16, "Mouse Event for Joystick 1 Left"},
        {6, 19, "Mouse Event for Joystick 1 Down"},
        {6, 20, "Mouse Event for <unknown>"},
        {6, 21, "Mouse Event for Joystick 1 Button 1"},
        {6, 28, "Mouse Event for Joystick 1 Button 8"},
        {6, 31, "Mouse Event for Joystick 2 Left"},
        {6, 35, "Mouse Event for <unknown>"},
        {6, 43, "Mouse Event for Joystick 2 Button 8"},
        {6, 50, "Mouse Event for Glob Left Button"},
        {6, 58, "Mouse Event for Glob Middle Released"},
        {6, 60, "Mouse Event for Mouse Wheel Up"},
        {6, 61, "Mouse Event for Mouse Wheel Down"},
        {7, 0, "Other Event: Outside Room"},
        {7, 9, "Other Event: No More Health"},
        {7, 10, "Other Event: User Defined 0"},
        {7, 25, "Other Event: User Defined 15"},
        {7, 30, "Other Event: Close Button"},
        {7, 47, "Other Event: Outside View 7"},
        {7, 50, "Other Event: Boundary View 0"},
        {7, 58, "Other Event: Animation Update"},
        {7, 59, "Other Event: <unknown>"},
        {7, 62, "Async Event: HTTP"},
        {7, 72, "Async Event: Save-Load"},
        {7, 64, "Async Event: <unknown>"},
        {8, 64, "Draw Event"},
        {14, 0, "PreCreate Event"},
        {11, 0, "<Unknown Event>"},
        {12, 0, "<Unknown Event>"},
        {13, 0, "<Unknown Event>"},
        {100000, 0, "<Unknown Event>"},
    };
    for (const Case& c : cases) EXPECT_STREQ(Event_GetName(c.type, c.number), c.text) << c.type << "," << c.number;
    World_BareClear();
}

TEST(ErrorWindowText, LineBreaksTabsAndTheRule)
{
    const std::string top = "\r\n" + std::string(43, '_') + "\r\n";
    struct Case {
        const char* in;
        std::string out;
    };
    // Two line break characters in a row, whichever they are, become one \r\n. So "\n\n" shrinks
    // to one break, and three of them give two: a pair and a single. Empty text still gets the
    // rule on top.
    const Case cases[] = {
        {"", ""},
        {"a\nb", "a\r\nb"},
        {"a\r\nb", "a\r\nb"},
        {"a\n\rb", "a\r\nb"},
        {"a\n\nb", "a\r\nb"},
        {"a\r\rb", "a\r\nb"},
        {"a\n\n\nb", "a\r\n\r\nb"},
        {"a\tb", "a       b"},
        {"end\n", "end\r\n"},
    };
    for (const Case& c : cases) {
        char* text = Error_TextForWindow(c.in);
        EXPECT_EQ(std::string(text), top + c.out) << c.in;
        MEM_FREE(text);
    }
}

// ---- the fatal end of the process ----

void ToStderr(const char* text, size_t length) { fwrite(text, 1, length, stderr); }

// Runs in the child that EXPECT_EXIT starts, so the parent's settings stay as they were. With the
// hook gone the process really exits, and with catching, abort, child game and dialogs off nothing
// diverts the error first. The report goes to stderr because that is the stream EXPECT_EXIT
// matches.
void PrepareFatalChild()
{
    Error_ExitHook = nullptr;
    Error_Catching = false;
    Error_Aborted = false;
    Run_GameChangeMark = 0;
    Run_Headless = false;
    g_Options.errorDialogs = false;
    Console_StdoutSink = ToStderr;
}

TEST(FatalErrorDeathTest, EndsTheProcessWithCode1AfterTheReport)
{
    EXPECT_EXIT(
        {
            PrepareFatalChild();
            VM_Error("the end %d", 1);
        },
        ::testing::ExitedWithCode(1), "ERROR!!! :: #+\nFATAL ERROR in\naction number 1\n.*the end 1");
}

TEST(FatalErrorDeathTest, AnInterpreterFrameErrorEndsWithMinusOne)
{
    // An exit status keeps 8 bits, so -1 arrives as 255.
    EXPECT_EXIT(
        {
            PrepareFatalChild();
            Error_RaiseFatal("in a frame", -1);
        },
        ::testing::ExitedWithCode(255), "in a frame");
}

std::string g_SavePath;
void WriteTheSave() { File_WriteAtomic(g_SavePath, "score=100\n", 10); }
void FailWhileFlushing() { VM_Error("flush failed"); }

TEST(FatalErrorDeathTest, PendingSavesAreWrittenBeforeTheEnd)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("registry_fatal_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Set before the child starts, so child and parent mean the same file. The process id in the
    // folder name keeps test runs apart.
    g_SavePath = (dir / "scores.ini").string();
    // A flush registered later that itself fails fatally does not stop the
    // earlier one from running.
    EXPECT_EXIT(
        {
            PrepareFatalChild();
            Error_AddExitFlush(WriteTheSave);
            Error_AddExitFlush(FailWhileFlushing);
            VM_Error("fatal during play");
        },
        ::testing::ExitedWithCode(1), "fatal during play");
    size_t size = 0;
    unsigned char* bytes = File_ReadWhole(g_SavePath, &size);
    ASSERT_NE(bytes, nullptr) << "the save was lost";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "score=100\n");
    MEM_FREE(bytes);
    int files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1) << "no temporary file is left beside the save";
    std::filesystem::remove_all(dir);
}

TEST(ExitFlushes, RemovedFlushesDoNotRun)
{
    Error_AddExitFlush(WriteTheSave);
    // Adding twice holds one entry, so a single removal leaves none for the child to inherit.
    Error_AddExitFlush(WriteTheSave);  // once only
    Error_RemoveExitFlush(WriteTheSave);
    // A flush that ran after all would write here, which the last check would see.
    g_SavePath = (std::filesystem::temp_directory_path() / ("registry_unused_" + std::to_string(getpid()))).string();
    EXPECT_EXIT(
        {
            PrepareFatalChild();
            VM_Error("no flush");
        },
        ::testing::ExitedWithCode(1), "no flush");
    EXPECT_FALSE(std::filesystem::exists(g_SavePath));
}

}  // namespace
