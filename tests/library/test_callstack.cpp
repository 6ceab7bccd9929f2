/*
 * Drives the script call stack report through debug_get_callstack, the plain function behind it
 * and the crash handler. The fixture gives the error code the address of the frame list head,
 * tests open ScriptFrameScope objects to stand for nested calls, and Cells flattens the returned
 * array into strings that can be compared in one step. The order in which scopes are declared is
 * the order of the calls, outermost first, so the expected lists read the other way round.
 */
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/crash.h"
#include "runner/code/array.h"
#include "runner/debug/debug_location.h"
#include "runner/core/memory.h"
#include "runner/code/script_calls.h"
#include "runner/debug/callstack.h"
#include "runner/library/misc_functions.h"
#include "runner/app/register_builtins.h"
#include "runner/app/run.h"
#include "tests/library/library_fixture.h"

extern ScriptFrame* g_ScriptFrameHead;

namespace {

class Callstack : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Builtin_FreeAll();
        Function_Misc_Register();
        Error_SetScriptFrameHead(&g_ScriptFrameHead);
    }
    void TearDown() override
    {
        // Detaches the list head before the base class tears down, so that nothing reported from
        // there walks the frames.
        Error_SetScriptFrameHead(nullptr);
        LibraryTest::TearDown();
    }

    // The cells of a one-row result, texts as they are and numbers as "#n".
    static std::vector<std::string> Cells(const Value& v)
    {
        std::vector<std::string> out;
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_ARRAY));
        // The expectation above does not end the helper, so it returns here before reading rows
        // from a value that is not an array.
        if (Value_Kind(&v) != KIND_ARRAY || !v.arr) return out;
        EXPECT_EQ(v.arr->rowCount, 1);
        const ArrayRow& row = v.arr->rows[0];
        for (int32_t i = 0; i < row.length; ++i) {
            const Value& c = row.items[i];
            if (Value_Kind(&c) == KIND_STRING)
                out.push_back(c.str && c.str->text ? c.str->text : "");
            else if (Value_Kind(&c) == KIND_NUMBER)
                out.push_back("#" + std::to_string(int(c.real)));
            else
                out.push_back("?kind " + std::to_string(Value_Kind(&c)));
        }
        return out;
    }
};

TEST_F(Callstack, InnermostFirstWithLinesCountedFromOne)
{
    ScriptFrameScope step("gml_Object_player_Step_0");
    // Lines are stored counted from zero: the 11 here is reported as 12 and the 4 below as 5.
    step.SetLine(11);
    ScriptFrameScope script("gml_Script_fire_spread");
    script.SetLine(4);
    const std::vector<std::string> want = {"gml_Script_fire_spread:5", "gml_Object_player_Step_0:12", "#0"};
    EXPECT_EQ(Cells(Call("debug_get_callstack")), want);
}

TEST_F(Callstack, NoFrameGivesOneZeroCell)
{
    ASSERT_EQ(g_ScriptFrameHead, nullptr);
    const std::vector<std::string> want = {"#0"};
    EXPECT_EQ(Cells(Call("debug_get_callstack")), want);
}

TEST_F(Callstack, FrameWithoutLineOrName)
{
    ScriptFrameScope outer("room_start_code");
    // A line of -1 drops the colon and the number, while 0 is a real line and gives ":1" even for
    // a frame without a name.
    outer.SetLine(-1);
    ScriptFrameScope unnamed(nullptr);
    unnamed.SetLine(0);
    ScriptFrameScope empty(nullptr);
    empty.SetLine(-1);
    const std::vector<std::string> want = {"", ":1", "room_start_code", "#0"};
    EXPECT_EQ(Cells(Call("debug_get_callstack")), want);
}

TEST_F(Callstack, ResultReplacesWhatTheValueHeld)
{
    ScriptFrameScope s("gml_Script_a");
    s.SetLine(0);
    Value* result = NewResult();
    // The result already holds a text, so the call has to replace it with the array rather than
    // count on an empty value.
    Value_InitString(result, "previous text");
    F_DebugGetCallstack(result, nullptr, nullptr, 0, nullptr);
    const std::vector<std::string> want = {"gml_Script_a:1", "#0"};
    EXPECT_EQ(Cells(*result), want);
}

TEST_F(Callstack, CreationLocationIsANewEmptyText)
{
    char* a = Debug_CurrentLocation();
    char* b = Debug_CurrentLocation();
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a, "");
    EXPECT_NE(a, b) << "each caller frees its own";
    MEM_FREE(a);
    MEM_FREE(b);
}

// A real fault in a headless child: the report lists the frames, one a line,
// and the process ends with 1.
TEST_F(Callstack, HeadlessCrashPrintsTheFrames)
{
    // The report goes to stdout but EXPECT_EXIT matches its pattern against stderr, so the child's
    // stdout is sent to a file. Exit codes 3 and 4 keep a failed redirection and a signal that
    // returned apart from the expected 1.
    char path[] = "/tmp/callstackXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EXIT(
        {
            const int out = open(path, O_WRONLY | O_TRUNC);
            if (out < 0 || dup2(out, STDOUT_FILENO) < 0) std::_Exit(3);
            ScriptFrameScope event("gml_Object_boss_Draw_0");
            event.SetLine(29);
            ScriptFrameScope script("gml_Script_explode");
            script.SetLine(-1);
            Platform_InstallCrashHandler(Win32_CrashFilter);
            raise(SIGFPE);
            std::_Exit(4);
        },
        ::testing::ExitedWithCode(1), "");
    std::ifstream in(path);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("TSL stack frame is!\ngml_Script_explode\ngml_Object_boss_Draw_0:30\nException happened code=00000008"),
              std::string::npos)
        << all;
    std::remove(path);
}

}  // namespace
