// The end of a run as the desktop brings it: a stop signal or the window's
// close at any moment of start-up or of play, a quit while a dialog waits for
// a person, and a chain of games in which the next never sees the last one's
// quit. Played by the game itself and by the bare runner with small games of
// the test's own, on an X server of the test's own.
#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/bytecode/bytecode_fixture.h"
#include "tests/desktop_error/x_desktop.h"

namespace {

namespace fs = std::filesystem;

std::string TextOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytecode that writes a line to the debug console.
std::string Say(const std::string& line)
{
    return "push.s \"" + line + "\"\nconv.s.v\ncall.i show_debug_message 1\npopz.v\n";
}

// How the run is asked to end.
enum class Ask { Term, Int, Hup, TermThenHup, Close };

const char* NameOf(Ask a)
{
    switch (a) {
    case Ask::Term: return "SIGTERM";
    case Ask::Int: return "SIGINT";
    case Ask::Hup: return "SIGHUP";
    case Ask::TermThenHup: return "SIGTERM then SIGHUP";
    case Ask::Close: return "the window's close";
    }
    return "";
}

class DesktopQuit : public BytecodeBuild {
protected:
    void SetUp() override
    {
        BytecodeBuild::SetUp();
        // The exit code is what is judged here. The X GL driver is unloaded
        // before a sanitizer's leak check, and what its globals held would
        // read as leaked and turn a normal end into 1; the run's own leaks are
        // checked in process by the other suites.
        std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
        setenv("ASAN_OPTIONS", (asan + (asan.empty() ? "" : ":") + "detect_leaks=0").c_str(), 1);
        // A test started in a script's background hands these on ignored, and
        // the program keeps an ignored signal ignored.
        signal(SIGINT, SIG_DFL);
        signal(SIGHUP, SIG_DFL);
        ASSERT_TRUE(server_.ok()) << server_.error();
        ASSERT_TRUE(client_.ok()) << "cannot reach the test's X server " << server_.display();
    }

    // A small game for the bare runner: one instance whose create event runs
    // the given code and whose game end says so.
    void BuildGame(const std::string& name, const std::string& createCode, const std::string& stepCode = "")
    {
        nlohmann::json game = nlohmann::json::parse(R"({
          "header": {"game_name": "quit_test", "window_width": 320, "window_height": 240},
          "room_order": ["rm"],
          "objects": [{"index": 0, "name": "obj",
                       "events": [{"type": "Create"}, {"type": "Step"}, {"type": "Other", "number": 3}]}],
          "rooms": [{"index": 0, "name": "rm", "width": 320, "height": 240, "instances": [{"object": "obj"}]}]
        })");
        game["bytecode"]["code"]["tsl_Object_obj_Create_0"] = Say(name + " created") + createCode;
        game["bytecode"]["code"]["tsl_Object_obj_Step_0"] = stepCode.empty() ? Say(name + " stepped") : stepCode;
        game["bytecode"]["code"]["tsl_Object_obj_Other_3"] = Say(name + " game end ran");
        std::string error;
        ASSERT_TRUE(Build(game, name, &error)) << error;
    }

    void Start(const std::string& program, std::vector<std::string> args)
    {
        // What the last run said must not pass for this one's.
        fs::remove(Log());
        fs::remove(dir_ / "output.txt");
        args.insert(args.begin(), {"-debugoutput", Log().string()});
        program_.emplace(program, args, server_.display(), dir_);
    }
    fs::path Log() const { return dir_ / "log.txt"; }
    std::string LogText() const { return TextOf(Log()); }
    std::string Said() const { return LogText() + program_->Output(); }

    // Whether the start-up log or the game's own output came to hold the
    // text while the program ran.
    bool Reaches(const std::string& text, double seconds = 60)
    {
        return WaitUntil([&] { return Said().find(text) != std::string::npos || !program_->Running(); }, seconds) &&
               Said().find(text) != std::string::npos;
    }

    // The program's first window on the screen, or 0.
    Window ProgramWindow(size_t atLeast = 1)
    {
        Window w = 0;
        WaitUntil([&] {
            const std::vector<Window> all = client_.WindowsOf(program_->pid());
            if (all.size() >= atLeast) w = all.front();
            return w != 0 || !program_->Running();
        });
        return w;
    }

    // What the window manager sends when the close button is pressed.
    void CloseWindow(Window w)
    {
        Display* d = client_.display();
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, w, False, NoEventMask, &e);
        XFlush(d);
    }

    void AskToEnd(Ask a)
    {
        switch (a) {
        case Ask::Term: kill(program_->pid(), SIGTERM); break;
        case Ask::Int: kill(program_->pid(), SIGINT); break;
        case Ask::Hup: kill(program_->pid(), SIGHUP); break;
        case Ask::TermThenHup:
            kill(program_->pid(), SIGTERM);
            kill(program_->pid(), SIGHUP);
            break;
        case Ask::Close: {
            const Window w = ProgramWindow();
            ASSERT_NE(w, 0u) << "no window to close\n" << Said();
            CloseWindow(w);
            break;
        }
        }
    }

    // The exit code once the program has ended, or -1 when it still runs.
    int EndCode(double seconds = 60)
    {
        if (!WaitUntil([&] { return !program_->Running(); }, seconds)) return -1;
        return program_->code();
    }

    // The settings files the game wrote anywhere in the test's folder.
    std::vector<fs::path> ConfigFiles() const
    {
        std::vector<fs::path> found;
        for (const auto& f : fs::recursive_directory_iterator(dir_))
            if (f.path().filename() == "config.sav") found.push_back(f.path());
        return found;
    }

    XvfbServer server_;
    XClient client_{server_.display()};
    std::optional<DesktopProgram> program_;
};

struct Moment {
    const char* line;  // the start-up log line after which the end is asked for
    Ask ask;
};

// Lines of the start-up log from the first pump of messages on, to the main loop.
const Moment kStartUpMoments[] = {
    {"Create Error Form", Ask::Term}, {"Get Resolution", Ask::Int},     {"Create Window", Ask::Close},
    {"Init Graphics", Ask::Hup},      {"Process Messages", Ask::Term},  {"Do The Work", Ask::TermThenHup},
    {"Run_Start", Ask::Close},        {"Entering main loop", Ask::Term},
};

TEST_F(DesktopQuit, TheRunnerEndsTheGameNormallyWhenAskedAtAnyMomentOfStartUp)
{
    BuildGame("g", "");
    for (const Moment& m : kStartUpMoments) {
        SCOPED_TRACE(std::string(NameOf(m.ask)) + " after \"" + m.line + "\"");
        Start(RUNNER_PROGRAM, {"-game", Path("g.dat")});
        ASSERT_TRUE(Reaches(m.line)) << Said();
        AskToEnd(m.ask);
        EXPECT_EQ(EndCode(), 0) << "the run did not end, or not normally\n" << Said();
        EXPECT_NE(Said().find("g game end ran"), std::string::npos) << "the game's end did not run\n" << Said();
        program_.reset();
    }
}

TEST_F(DesktopQuit, TheGameWritesThePlayersSettingsWhenAskedToEndAtAnyMoment)
{
    const Moment moments[] = {
        {"Create Error Form", Ask::Term}, {"Create Window", Ask::Hup}, {"Process Messages", Ask::Close},
        {"Do The Work", Ask::Int},        {"Run_Start", Ask::TermThenHup},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(std::string(NameOf(m.ask)) + " after \"" + m.line + "\"");
        for (const fs::path& f : ConfigFiles()) fs::remove(f);
        Start(GAME_PROGRAM, {});
        ASSERT_TRUE(Reaches(m.line)) << Said();
        AskToEnd(m.ask);
        EXPECT_EQ(EndCode(), 0) << "the game did not end, or not normally\n" << Said();
        EXPECT_EQ(ConfigFiles().size(), 1u) << "no settings written\n" << Said();
        program_.reset();
    }
}

TEST_F(DesktopQuit, AQuitDuringStartUpKeepsTheSettingsThePlayerChose)
{
    // A first run writes the settings; the player then turns the effects down.
    Start(GAME_PROGRAM, {});
    ASSERT_TRUE(Reaches("Entering main loop")) << Said();
    AskToEnd(Ask::Term);
    ASSERT_EQ(EndCode(), 0) << Said();
    const std::vector<fs::path> files = ConfigFiles();
    ASSERT_EQ(files.size(), 1u) << Said();
    std::string settings = TextOf(files[0]);
    const std::string before = "se=\"14\"", after = "se=\"3\"";
    const size_t at = settings.find(before);
    ASSERT_NE(at, std::string::npos) << settings;
    settings.replace(at, before.size(), after);
    std::ofstream(files[0], std::ios::binary) << settings;

    for (const char* line : {"Create Error Form", "Process Messages", "Run_Start"}) {
        SCOPED_TRACE(std::string("SIGTERM after \"") + line + "\"");
        Start(GAME_PROGRAM, {});
        ASSERT_TRUE(Reaches(line)) << Said();
        AskToEnd(Ask::Term);
        EXPECT_EQ(EndCode(), 0) << Said();
        EXPECT_NE(TextOf(files[0]).find(after), std::string::npos) << TextOf(files[0]);
        program_.reset();
    }
}

TEST_F(DesktopQuit, AHangUpDuringPlayEndsTheGameNormally)
{
    for (Ask ask : {Ask::Hup, Ask::TermThenHup}) {
        SCOPED_TRACE(NameOf(ask));
        for (const fs::path& f : ConfigFiles()) fs::remove(f);
        Start(GAME_PROGRAM, {});
        ASSERT_TRUE(Reaches("Entering main loop")) << Said();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ASSERT_TRUE(program_->Running()) << Said();
        AskToEnd(ask);
        EXPECT_EQ(EndCode(), 0) << Said();
        EXPECT_EQ(ConfigFiles().size(), 1u) << "no settings written\n" << Said();
        program_.reset();
    }
}

// The first game ends itself; the one -exit names waits for a key in its
// create event, and goes on when one comes.
TEST_F(DesktopQuit, TheNextGameOfAChainWaitsForItsKey)
{
    BuildGame("first", "", "call.i game_end 0\npopz.v\n");
    BuildGame("second", Say("second waits") + "call.i keyboard_wait 0\npopz.v\n" + Say("second got its key"),
              "call.i game_end 0\npopz.v\n");
    Start(RUNNER_PROGRAM, {"-game", Path("first.dat"), "-exit", Path("second.dat")});
    ASSERT_TRUE(Reaches("second waits")) << Said();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(program_->Running()) << Said();
    EXPECT_EQ(Said().find("second got its key"), std::string::npos) << "the wait did not wait\n" << Said();

    const Window w = ProgramWindow();
    ASSERT_NE(w, 0u) << Said();
    EXPECT_TRUE(WaitUntil([&] {
        client_.Focus(w);
        client_.Type(XK_space);
        return Said().find("second got its key") != std::string::npos || !program_->Running();
    })) << Said();
    EXPECT_EQ(EndCode(), 0) << Said();
    EXPECT_NE(Said().find("second got its key"), std::string::npos) << Said();
    EXPECT_NE(Said().find("second game end ran"), std::string::npos) << Said();
}

// A stop signal ends the program: the game -exit names never starts. A
// closed window ends only its game.
TEST_F(DesktopQuit, AStopSignalEndsTheChainAndAClosedWindowOnlyItsGame)
{
    BuildGame("first", "");
    BuildGame("second", "", "call.i game_end 0\npopz.v\n");
    for (Ask ask : {Ask::Term, Ask::Close}) {
        SCOPED_TRACE(NameOf(ask));
        Start(RUNNER_PROGRAM, {"-game", Path("first.dat"), "-exit", Path("second.dat")});
        ASSERT_TRUE(Reaches("first stepped")) << Said();
        AskToEnd(ask);
        EXPECT_EQ(EndCode(), 0) << Said();
        EXPECT_NE(Said().find("first game end ran"), std::string::npos) << Said();
        const bool secondRan = Said().find("second created") != std::string::npos;
        EXPECT_EQ(secondRan, ask == Ask::Close) << Said();
        program_.reset();
    }
}

struct DialogCase {
    const char* what;
    std::string code;
};

// Every dialog of the desktop that a game opens and waits on: a stop signal
// while it is up closes it as its close button would, and the run ends.
TEST_F(DesktopQuit, AStopSignalWhileADialogIsUpEndsTheRun)
{
    const DialogCase cases[] = {
        {"question", "push.s \"Go on?\"\nconv.s.v\ncall.i show_question 1\npopz.v\n"},
        {"message", "push.s \"Hello\"\nconv.s.v\ncall.i show_message 1\npopz.v\n"},
        {"input", "push.s \"\"\nconv.s.v\npush.s \"Name?\"\nconv.s.v\ncall.i get_string 2\npopz.v\n"},
        {"error window", "push.i.i 0\nconv.i.v\npush.s \"trouble\"\nconv.s.v\ncall.i show_error 2\npopz.v\n"},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.what);
        BuildGame("d", c.code + Say("d answered"));
        Start(RUNNER_PROGRAM, {"-game", Path("d.dat")});
        ASSERT_TRUE(Reaches("d created")) << Said();
        ASSERT_NE(ProgramWindow(2), 0u) << "no dialog came up\n" << Said();
        ASSERT_TRUE(program_->Running());
        AskToEnd(Ask::Term);
        EXPECT_EQ(EndCode(10), 0) << "the dialog kept the run waiting\n" << Said();
        EXPECT_NE(Said().find("d answered"), std::string::npos) << Said();
        EXPECT_NE(Said().find("d game end ran"), std::string::npos) << Said();
        program_.reset();
    }
}

TEST_F(DesktopQuit, AStopSignalWhileTheRunnerAsksForItsGameEndsTheRun)
{
    Start(RUNNER_PROGRAM, {});
    Window chooser = 0;
    ASSERT_TRUE(WaitUntil([&] { return (chooser = client_.FindTitled(program_->pid(), "Open File")) != 0; }))
        << Said();
    AskToEnd(Ask::Term);
    // Closed as its Cancel would: no game, so code 1.
    EXPECT_EQ(EndCode(10), 1) << "the chooser kept the run waiting\n" << Said();
    EXPECT_NE(Said().find("Unable to find game!!: "), std::string::npos) << Said();
}

}  // namespace
