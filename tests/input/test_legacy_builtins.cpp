// The legacy interaction builtins: media and splash settings, the
// high-score table and its drawing, and the stubs that only write a line.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/input/legacy_builtins.h"
#include "runner/object/action_services.h"
#include "runner/run/highscore.h"
#include "runner/app/register_builtins.h"
#include "tests/input/call_builtin.h"
#include "tests/input/state_fixture.h"
#include "tests/support/builtin_index.h"
#include "tests/support/draw_recorder.h"

namespace {

// Fixture that gives each test an interaction builtin table registered from empty, an empty
// high-score table with a known default name, default splash settings and a debug console of its
// own. The global values it replaces are saved so that TearDown can put them back.
class LegacyBuiltins : public InputStateTest {
protected:
    void SetUp() override
    {
        InputStateTest::SetUp();
        savedFormat_ = Game_NewFormat;
        Game_NewFormat = false;
        // The table is emptied before registering, so the tests look up what this one registration
        // put there.
        Builtin_FreeAll();
        Function_Interaction_Register();
        savedDebug_ = g_DebugConsole;
        g_DebugConsole = &debug_;
        HighScore_SetDefaultName("<nobody>");
        HighScore_Clear();
        g_Splash = SplashSettings{};
        Error_Occurred = false;
    }
    void TearDown() override
    {
        // The global pointer must leave debug_ before the fixture, and debug_ with it, is
        // destroyed.
        g_DebugConsole = savedDebug_;
        Builtin_FreeAll();
        Game_NewFormat = savedFormat_;
        InputStateTest::TearDown();
    }
    // "undefined", a number's text, or a quoted string.
    static std::string Call(const char* name, std::vector<Value> args = {})
    {
        Value result = CallBuiltin(name, std::move(args));
        std::string out = "undefined";
        // Any kind other than number or string leaves the text at "undefined", so that answer also
        // covers kinds not told apart here.
        if (Value_Kind(&result) == KIND_NUMBER) {
            char n[32];
            std::snprintf(n, sizeof n, "%g", result.real);
            out = n;
        } else if (Value_Kind(&result) == KIND_STRING) {
            out = "\"" + std::string(Value_StringText(&result)) + "\"";
        }
        // Freed last: the string branch reads text that belongs to the value, and out has its own
        // copy by now.
        Value_Free(&result);
        return out;
    }
    TErrStreamConsole debug_;
    tagIConsole* savedDebug_ = nullptr;
    bool savedFormat_ = false;
};

TEST_F(LegacyBuiltins, ShowVideoOfAMissingFileRaisesNothingAndTakesFullScreen)
{
    // Key 65 must be held before the call, or the later check that the input state is cleared
    // would prove nothing.
    KeyDown(65);
    IO_Update();
    EXPECT_EQ(Call("show_video", {Str("no such file.avi"), Num(1), Num(0)}), "undefined");
    EXPECT_FALSE(Error_Occurred);
    EXPECT_TRUE(g_Splash.fullscreen);
    EXPECT_FALSE(g_Splash.main);
    EXPECT_FALSE(IO_KeyHeld(65)) << "the input state is cleared";
    // This call turns round both flags left by show_video: fullscreen goes from true to false and
    // main from false to true.
    Call("show_text", {Str("none.txt"), Num(0), Num(255), Num(10)});
    EXPECT_FALSE(g_Splash.fullscreen);
    EXPECT_TRUE(g_Splash.main);
    EXPECT_EQ(g_Splash.colour, 255);
}

TEST_F(LegacyBuiltins, SplashSettersStoreTheirArguments)
{
    Call("splash_set_size", {Num(320), Num(200)});
    Call("splash_set_scale", {Num(1.5)});
    Call("splash_set_caption", {Str("intro")});
    // No setter here touches stopMouse, so it keeps the default true from SetUp while stopKey
    // turns false.
    Call("splash_set_stop_key", {Num(0)});
    EXPECT_EQ(g_Splash.width, 320);
    EXPECT_EQ(g_Splash.height, 200);
    EXPECT_EQ(g_Splash.scale, 1.5);
    EXPECT_EQ(g_Splash.caption, "intro");
    EXPECT_FALSE(g_Splash.stopKey);
    EXPECT_TRUE(g_Splash.stopMouse);
}

TEST_F(LegacyBuiltins, TheHighScoreTableThroughItsBuiltins)
{
    // The places become Bob 900, Ann 500, Cy 500; place 4 is empty and answers with the default
    // name.
    Call("highscore_add", {Str("Ann"), Num(500)});
    Call("highscore_add", {Str("Bob"), Num(900)});
    Call("highscore_add", {Str("Cy"), Num(500)});
    EXPECT_EQ(Call("highscore_name", {Num(1)}), "\"Bob\"");
    EXPECT_EQ(Call("highscore_value", {Num(1)}), "900");
    EXPECT_EQ(Call("highscore_name", {Num(3)}), "\"Cy\"") << "an equal score goes below";
    EXPECT_EQ(Call("highscore_name", {Num(4)}), "\"<nobody>\"");
    // Places run from 1 to 10. Outside them the name is an empty string, not the default name that
    // an empty place gives.
    for (double outside : {0.0, 11.0, -3.0}) {
        EXPECT_EQ(Call("highscore_value", {Num(outside)}), "0");
        EXPECT_EQ(Call("highscore_name", {Num(outside)}), "\"\"");
    }
    // The strings are set before the clear, so the emptied places show the new name "(empty)".
    Call("highscore_set_strings", {Str("Best"), Str("(empty)"), Str("bye")});
    Call("highscore_clear");
    EXPECT_EQ(Call("highscore_name", {Num(1)}), "\"(empty)\"");
    EXPECT_EQ(Call("highscore_value", {Num(1)}), "0");
    EXPECT_STREQ(HighScore_Caption(), "Best");
}

TEST_F(LegacyBuiltins, DrawHighscoreDrawsTenRowsTenPixelsApart)
{
    // The recorder has to exist before anything is drawn, and the flush below pushes out batched
    // vertices before Take reads them.
    DrawRecorder recorder;
    using R = DrawRecorder;
    Call("draw_highscore", {Num(0), Num(0), Num(200), Num(105)});
    Batch_Flush();
    std::set<float> rows;
    float left = 1e9f, right = -1e9f;
    for (const auto& d : recorder.Take()) {
        // Vertices come six to a glyph quad. The y of the first one stands for the row, so glyphs
        // on one line fall together in the set, while x is taken from all six to find the outer
        // edges.
        for (size_t v = 0; v + 5 < R::Count(d); v += 6) {
            rows.insert(R::Float(d, int(v), 1));
            for (int k = 0; k < 6; ++k) {
                left = std::min(left, R::Float(d, int(v) + k, 0));
                right = std::max(right, R::Float(d, int(v) + k, 0));
            }
        }
    }
    // Ten rows appear although the table is empty. They span nine steps of 10, which is 90; an
    // unrounded step of 10.5 would give 94.5.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_FLOAT_EQ(*rows.rbegin() - *rows.begin(), 90.0f) << "105 / 10 rounds down to 10";
    EXPECT_NEAR(left, 0, 1) << "names at the left edge";
    EXPECT_NEAR(right, 200, 1) << "scores end at the right edge";
}

TEST_F(LegacyBuiltins, StubsWriteTheirLinesAndAnswerTheirFixedResults)
{
    // The lines are compared whole, with their spelling, spacing and newline, so a changed stub
    // text must be changed here too.
    const struct {
        const char* name;
        int args;
        const char* result;
        const char* line;
    } cases[] = {
        {"show_info", 0, "undefined", "show_info(str) not supported\n"},
        {"load_info", 1, "0", "load_info(str) not supported\n"},
        {"message_size", 2, "undefined", "message_size(w,h)not impleneted\n"},
        {"show_menu", 2, "0", "show_menu(str,default) not implemented.\n"},
        {"get_color", 1, "0", "get_color(def) is not implemented\n"},
    };
    for (const auto& c : cases) {
        // A new console for each case holds that stub's line alone. The pointer returns to debug_
        // before this one goes out of scope.
        TErrStreamConsole lines;
        g_DebugConsole = &lines;
        std::vector<Value> args(size_t(c.args), Num(0));
        EXPECT_EQ(Call(c.name, args), c.result) << c.name;
        EXPECT_EQ(std::string(lines.Text(), lines.Length()), c.line);
        g_DebugConsole = &debug_;
    }
    EXPECT_EQ(Call("gpio_get", {Num(1)}), "undefined");
}

}  // namespace
