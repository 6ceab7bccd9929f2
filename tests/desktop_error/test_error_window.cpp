// The error window as a player meets it: the bare runner plays a small game
// that reports an error on an X server of the test's own; the test reads the
// window and the clipboard from a client of its own and presses the keys.
#include <cstdio>

#include "tests/bytecode/bytecode_fixture.h"
#include "tests/desktop_error/x_desktop.h"

namespace {

constexpr int kReportLines = 60;

std::string ReportLine(int i)
{
    char line[64];
    // One line carries a tab, which the window widens to seven spaces.
    std::snprintf(line, sizeof line, i == 7 ? "report\tline %02d" : "report line %02d", i);
    return line;
}

// The report's lines as the window gives them, one break each.
std::string ReportAsShown(const char* lineBreak)
{
    std::string out;
    for (int i = 1; i <= kReportLines; ++i) {
        std::string line = ReportLine(i);
        if (const size_t tab = line.find('\t'); tab != std::string::npos) line.replace(tab, 1, "       ");
        out += line + lineBreak;
    }
    return out;
}

class ErrorWindow : public BytecodeBuild {
protected:
    // A game whose first instance reports the error as it is created and whose
    // first step, should the game go on, says so and ends the game.
    void StartGame(bool fatal, const std::string& createCode = "")
    {
        ASSERT_TRUE(server_.ok()) << server_.error();
        std::string report;
        for (int i = 1; i <= kReportLines; ++i) {
            std::string line = ReportLine(i);
            if (const size_t tab = line.find('\t'); tab != std::string::npos) line.replace(tab, 1, "\\t");
            report += (i > 1 ? "\\n" : "") + line;
        }
        nlohmann::json game = nlohmann::json::parse(R"({
          "header": {"game_name": "error_window"},
          "room_order": ["rm"],
          "objects": [{"index": 0, "name": "obj", "events": [{"type": "Create"}, {"type": "Step"}]}],
          "rooms": [{"index": 0, "name": "rm", "instances": [{"object": "obj"}]}]
        })");
        game["bytecode"]["code"]["tsl_Object_obj_Create_0"] =
            !createCode.empty() ? createCode
                                : std::string("push.i.i ") + (fatal ? "1" : "0") + "\nconv.i.v\npush.s \"" + report +
                                      "\"\nconv.s.v\ncall.i show_error 2\npopz.v\n";
        game["bytecode"]["code"]["tsl_Object_obj_Step_0"] =
            "push.s \"went on\"\nconv.s.v\ncall.i show_debug_message 1\npopz.v\ncall.i game_end 0\npopz.v\n";
        std::string error;
        ASSERT_TRUE(Build(game, "game", &error)) << error;
        ASSERT_TRUE(client_.ok()) << "cannot reach the test's X server " << server_.display();
        program_.emplace(RUNNER_PROGRAM, std::vector<std::string>{"-game", Path("game.dat")}, server_.display(), dir_);
        ASSERT_TRUE(WaitUntil([&] { return (window_ = client_.FindTitled(program_->pid(), "Code Error")) != 0 ||
                                           !program_->Running(); }))
            << "no \"Code Error\" window within 20 s\n" << program_->Output();
        ASSERT_NE(window_, 0u) << "the game ended without the window\n" << program_->Output();
        client_.Focus(window_);
    }

    // The clipboard as another program reads it, once it holds this text.
    void ExpectClipboardBecomes(const std::string& text)
    {
        std::optional<std::string> seen;
        EXPECT_TRUE(WaitUntil([&] { return (seen = client_.ReadSelection("CLIPBOARD")) == text; }))
            << "the clipboard holds " << (seen ? "\"" + *seen + "\"" : "nothing") << "\nnot \"" << text << "\"";
    }

    // Waits for the game's end: whether it went on after the window.
    bool WentOn()
    {
        EXPECT_TRUE(WaitUntil([&] { return !program_->Running(); })) << "the game did not end\n" << program_->Output();
        return program_->Output().find("went on\n") != std::string::npos;
    }

    // The whole text the window holds for Copy: the rule, then the report
    // with CR LF breaks.
    std::string CopiedText()
    {
        std::optional<std::string> seen;
        WaitUntil([&] { return (seen = client_.ReadSelection("CLIPBOARD")).has_value(); });
        return seen.value_or("");
    }

    // Waits until all of the view's text, selected there as a person would,
    // reads as this.
    void ExpectViewShows(const std::string& text)
    {
        int x, y, width, height;
        client_.Geometry(window_, &x, &y, &width, &height);
        std::optional<std::string> selected;
        EXPECT_TRUE(WaitUntil([&] {
            client_.Click(window_, width / 2, height / 3);
            client_.Type(XK_a, XK_Control_L);
            return (selected = client_.ReadSelection("PRIMARY")) == text;
        })) << "the view's selection: " << selected.value_or("(none)");
    }

    XvfbServer server_;
    XClient client_{server_.display()};
    std::optional<DesktopProgram> program_;
    Window window_ = 0;
};

TEST_F(ErrorWindow, ALongReportIsWholeInTheViewAndCopyServesItWhileTheWindowIsUp)
{
    StartGame(false);
    int x, y, width, height;
    client_.Geometry(window_, &x, &y, &width, &height);
    EXPECT_GE(width, 500);
    EXPECT_GE(height, 400);

    client_.Type(XK_Return);  // Copy is the default button
    const std::string copied = CopiedText();
    ASSERT_TRUE(program_->Running()) << "Copy closed the window";
    EXPECT_EQ(copied.rfind("\r\n" + std::string(43, '_') + "\r\n", 0), 0u) << copied;
    EXPECT_NE(copied.find("for object obj:\r\n\r\n" + ReportAsShown("\r\n")), std::string::npos) << copied;
    EXPECT_EQ(copied.find("\t"), std::string::npos);

    // Every line can be reached in the view: select all of it there and read
    // the selection back.
    std::string shown = copied;
    for (size_t at; (at = shown.find("\r\n")) != std::string::npos;) shown.replace(at, 2, "\n");
    ExpectViewShows(shown);

    client_.Type(XK_Escape);
    EXPECT_TRUE(WentOn()) << program_->Output();
}

TEST_F(ErrorWindow, ClearEmptiesTheViewAndALaterCopyPutsNothing)
{
    StartGame(false);
    client_.Type(XK_c, XK_Alt_L);
    ASSERT_NE(CopiedText().find(ReportAsShown("\r\n")), std::string::npos);
    client_.Type(XK_l, XK_Alt_L);  // Clear
    ExpectViewShows(" ");
    client_.Type(XK_c, XK_Alt_L);
    ExpectClipboardBecomes("");
    client_.Type(XK_a, XK_Alt_L);  // Abort
    EXPECT_FALSE(WentOn()) << program_->Output();
}

struct Answer {
    const char* name;
    bool fatal;  // the error offers no Ignore
    KeySym key;
    KeySym modifier;
    bool goesOn;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.name; }

class ErrorWindowAnswers : public ErrorWindow, public ::testing::WithParamInterface<Answer> {};

TEST_P(ErrorWindowAnswers, TheGameEndsOrGoesOn)
{
    const Answer& a = GetParam();
    StartGame(a.fatal);
    client_.Type(a.key, a.modifier);
    EXPECT_EQ(WentOn(), a.goesOn) << program_->Output();
    EXPECT_NE(program_->Output().find("ERROR!!! :: "), std::string::npos) << program_->Output();
}

INSTANTIATE_TEST_SUITE_P(Keys, ErrorWindowAnswers,
                         ::testing::Values(Answer{"Ignore", false, XK_i, XK_Alt_L, true},
                                           Answer{"Abort", false, XK_a, XK_Alt_L, false},
                                           Answer{"CloseWithIgnoreOffered", false, XK_Escape, NoSymbol, true},
                                           Answer{"CloseWithoutIgnore", true, XK_Escape, NoSymbol, false},
                                           Answer{"AbortWithoutIgnore", true, XK_a, XK_Alt_L, false}),
                         [](const ::testing::TestParamInfo<Answer>& info) { return info.param.name; });

// Without Ignore its key does nothing: the window is still up for the Copy
// typed after it, and closing it then ends the game.
TEST_F(ErrorWindow, WithoutIgnoreOfferedItsKeyLeavesTheWindowUp)
{
    StartGame(true);
    client_.Type(XK_i, XK_Alt_L);
    client_.Type(XK_c, XK_Alt_L);
    EXPECT_NE(CopiedText().find(ReportAsShown("\r\n")), std::string::npos);
    EXPECT_TRUE(program_->Running());
    EXPECT_NE(client_.FindTitled(program_->pid(), "Code Error"), 0u);
    client_.Type(XK_Escape);
    EXPECT_FALSE(WentOn()) << program_->Output();
}

// The copied report is handed to the desktop's clipboard keeper as the game
// ends, so it can still be pasted afterwards.
TEST_F(ErrorWindow, TheCopiedReportOutlivesTheGameWithTheDesktopsKeeper)
{
    ASSERT_TRUE(server_.ok()) << server_.error();
    ClipboardKeeper keeper(server_.display());
    ASSERT_TRUE(keeper.ok() && keeper.Start()) << "cannot be the clipboard keeper on " << server_.display();
    StartGame(false);
    client_.Type(XK_c, XK_Alt_L);
    const std::string copied = CopiedText();
    ASSERT_NE(copied.find(ReportAsShown("\r\n")), std::string::npos) << copied;
    client_.Type(XK_Escape);
    EXPECT_EQ(keeper.Keep(30).value_or("(nothing handed over)"), copied);
    EXPECT_TRUE(WentOn()) << program_->Output();
}

// A fatal script error ends the process at once after its window; the
// report copied there still reaches the keeper.
TEST_F(ErrorWindow, AFatalScriptErrorStillHandsTheCopiedReportOver)
{
    ASSERT_TRUE(server_.ok()) << server_.error();
    ClipboardKeeper keeper(server_.display());
    ASSERT_TRUE(keeper.ok() && keeper.Start()) << "cannot be the clipboard keeper on " << server_.display();
    StartGame(true, "push.i.i 1\nconv.i.v\npush.s \"text\"\nconv.s.v\nsub.v.v\npopz.v\n");
    client_.Type(XK_c, XK_Alt_L);
    const std::string copied = CopiedText();
    ASSERT_NE(copied.find("FATAL ERROR in"), std::string::npos) << copied;
    client_.Type(XK_Escape);
    EXPECT_EQ(keeper.Keep(30).value_or("(nothing handed over)"), copied);
    EXPECT_FALSE(WentOn()) << program_->Output();
    EXPECT_NE(program_->code(), 0) << program_->Output();
}

// What the game puts on the clipboard is served to other programs while it
// runs and handed to the keeper when it ends.
TEST_F(ErrorWindow, TheGamesOwnClipboardTextIsServedAndHandedOver)
{
    ASSERT_TRUE(server_.ok()) << server_.error();
    ClipboardKeeper keeper(server_.display());
    ASSERT_TRUE(keeper.ok() && keeper.Start()) << "cannot be the clipboard keeper on " << server_.display();
    nlohmann::json game = nlohmann::json::parse(R"({
      "header": {"game_name": "clipboard"},
      "room_order": ["rm"],
      "objects": [{"index": 0, "name": "obj", "events": [{"type": "Create"}, {"type": "KeyPress", "number": 32}]}],
      "rooms": [{"index": 0, "name": "rm", "instances": [{"object": "obj"}]}]
    })");
    game["bytecode"]["code"]["tsl_Object_obj_Create_0"] =
        "push.s \"the game's own text\"\nconv.s.v\ncall.i clipboard_set_text 1\npopz.v\n";
    game["bytecode"]["code"]["tsl_Object_obj_KeyPress_32"] = "call.i game_end 0\npopz.v\n";
    std::string error;
    ASSERT_TRUE(Build(game, "game", &error)) << error;
    program_.emplace(RUNNER_PROGRAM, std::vector<std::string>{"-game", Path("game.dat")}, server_.display(), dir_);
    ExpectClipboardBecomes("the game's own text");
    ASSERT_TRUE(program_->Running()) << program_->Output();
    std::vector<Window> windows = client_.WindowsOf(program_->pid());
    ASSERT_FALSE(windows.empty());
    // A key typed before the window has the focus is lost, so it is typed
    // again until the game ends and hands its text over.
    std::optional<std::string> handed;
    for (int attempt = 0; attempt < 15 && !handed && program_->Running(); ++attempt) {
        client_.Focus(windows[0]);
        client_.Type(XK_space);
        handed = keeper.Keep(2);
    }
    EXPECT_EQ(handed.value_or("(nothing handed over)"), "the game's own text");
    EXPECT_TRUE(WaitUntil([&] { return !program_->Running(); })) << program_->Output();
}

}  // namespace
