// The bare runner started with no game on an X server of the test's own: it
// asks for the game in the desktop's open-file dialog, where the test types
// the path as a player would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/desktop/x_client.h"
#include "tests/run/program_run.h"
#include "tests/support/xvfb.h"

namespace {

// The runner as a child with the test's display and a home of its own, so
// that the desktop's settings and recent files stay in the test's folder.
class RunnerChild {
public:
    RunnerChild(const std::string& dir, const std::string& display, const std::vector<std::string>& args)
        : out_(dir + "/out.txt")
    {
        std::vector<std::string> env = {
            "DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "HOME=" + dir + "/home",
            "XDG_CONFIG_HOME=" + dir + "/home/config", "XDG_DATA_HOME=" + dir + "/home/data",
            "XDG_CACHE_HOME=" + dir + "/home/cache", "XDG_RUNTIME_DIR=" + dir + "/runtime",
            // No accessibility bus or settings service to look for.
            "NO_AT_BRIDGE=1", "GTK_A11Y=none", "GSETTINGS_BACKEND=memory", "PATH=/usr/bin:/bin",
            "LSAN_OPTIONS=suppressions=" SHMUP_SOURCE_DIR "/tests/desktop/desktop_libraries.supp",
            "ASAN_OPTIONS=intercept_tls_get_addr=0"};
        std::vector<std::string> argv = {RUNNER};
        argv.insert(argv.end(), args.begin(), args.end());
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int fd = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (fd < 0 || chdir(dir.c_str()) != 0) _exit(126);
            dup2(fd, 1);
            dup2(fd, 2);
            std::vector<char*> a, e;
            for (auto& s : argv) a.push_back(s.data());
            a.push_back(nullptr);
            for (auto& s : env) e.push_back(s.data());
            e.push_back(nullptr);
            execve(a[0], a.data(), e.data());
            _exit(127);
        }
    }
    ~RunnerChild()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    RunnerChild(const RunnerChild&) = delete;
    RunnerChild& operator=(const RunnerChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Whether it ended within the time; its exit code then, or -1 when a
    // signal ended it.
    bool Ended(int seconds, int* code)
    {
        const bool ended = WaitUntil(
            [&] {
                if (!ended_ && waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
                return ended_;
            },
            seconds);
        if (ended) *code = WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
        return ended;
    }
    void Stop()
    {
        if (pid_ > 0 && !ended_) kill(pid_, SIGTERM);
    }
    std::string Output() const { return ReadText(out_); }

private:
    std::string out_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool ended_ = false;
};

class GameFileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        char d[] = "/tmp/gamedialogXXXXXX";
        ASSERT_NE(mkdtemp(d), nullptr);
        dir_ = d;
        for (const char* sub : {"/home", "/runtime", "/games"}) ASSERT_EQ(mkdir((dir_ + sub).c_str(), 0700), 0);
        server_ = std::make_unique<XvfbServer>();
        ASSERT_TRUE(server_->ok()) << "no X server for the test: " << server_->error();
        client_ = std::make_unique<XClient>(server_->display());
        ASSERT_NE(client_->display(), nullptr);
    }
    void TearDown() override
    {
        client_.reset();
        server_.reset();
        std::system(("rm -rf '" + dir_ + "'").c_str());
    }

    // The chooser the runner shows, focused for the keys to come.
    Window Chooser()
    {
        Window w = 0;
        if (!WaitUntil([&] { return (w = client_->FindWindow("Open File")) != 0; })) return 0;
        return client_->Focus(w) ? w : 0;
    }

    std::string dir_;
    std::unique_ptr<XvfbServer> server_;
    std::unique_ptr<XClient> client_;
};

TEST_F(GameFileDialog, TheGameTypedIntoTheChooserLoads)
{
    // A Linux name need not hold a dot: the chooser shows every file.
    const std::string game = dir_ + "/games/mygame";
    {
        std::ifstream in(DESKTOP_GAME, std::ios::binary);
        std::ofstream out(game, std::ios::binary);
        out << in.rdbuf();
    }
    std::ofstream(dir_ + "/games/options.ini") << "[Windows]\n";
    const std::string log = dir_ + "/log.txt";
    RunnerChild runner(dir_, server_->display(), {"-debugoutput", log});
    ASSERT_TRUE(runner.started());
    ASSERT_NE(Chooser(), 0u) << "no chooser came up\n" << runner.Output();
    // A path typed from its first "/" opens the chooser's location entry.
    client_->Type(game);
    client_->Tap(XK_Return);
    ASSERT_TRUE(WaitUntil([&] { return ReadText(log).find("Entering main loop") != std::string::npos; }))
        << "the game did not start\n"
        << ReadText(log) << runner.Output();
    runner.Stop();
    int code = 0;
    EXPECT_TRUE(runner.Ended(20, &code)) << "the game went on after it was told to end";
    const std::string text = ReadText(log);
    EXPECT_NE(text.find("RunnerLoadGame() - " + game + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("VWK Game launching. Game file: " + game + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("INIFile " + dir_ + "/games/options.ini Exists"), std::string::npos) << text;
    EXPECT_NE(text.find("Loaded File " + game + "("), std::string::npos) << text;
    EXPECT_EQ(runner.Output().find("Unable to find game"), std::string::npos) << runner.Output();
}

TEST_F(GameFileDialog, TheChooserCancelledEndsTheRunWithCodeOne)
{
    RunnerChild runner(dir_, server_->display(), {});
    ASSERT_TRUE(runner.started());
    ASSERT_NE(Chooser(), 0u) << "no chooser came up\n" << runner.Output();
    client_->Tap(XK_Escape);
    int code = 0;
    ASSERT_TRUE(runner.Ended(20, &code)) << "still running after the chooser was cancelled\n" << runner.Output();
    EXPECT_EQ(code, 1) << runner.Output();
    EXPECT_NE(runner.Output().find("Unable to find game!!: "), std::string::npos) << runner.Output();
}

TEST_F(GameFileDialog, AHeadlessRunNeverAsks)
{
    // Nobody answers: a chooser would keep the run waiting.
    RunnerChild runner(dir_, server_->display(), {"-headless"});
    ASSERT_TRUE(runner.started());
    int code = 0;
    ASSERT_TRUE(runner.Ended(20, &code)) << "the headless run waited\n" << runner.Output();
    EXPECT_EQ(code, 1) << runner.Output();
    EXPECT_NE(runner.Output().find("Unable to find game!!: "), std::string::npos) << runner.Output();
}

}  // namespace
