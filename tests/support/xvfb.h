// An X server of the test's own: Xvfb on a free display, stopped at the end of
// the scope. Without -noreset the server resets (locks and held keys
// included) whenever its last client leaves.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class XvfbServer {
public:
    // Extra arguments go after the defaults (one 1024 x 768 screen of 24 bits).
    explicit XvfbServer(const std::vector<std::string>& extra = {})
    {
        int fds[2];
        if (pipe(fds) != 0) {
            error_ = std::string("pipe: ") + std::strerror(errno);
            return;
        }
        std::vector<std::string> args = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset", "-nolisten",
                                         "tcp", "-screen", "0", "1024x768x24"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // The server goes with the test, however the test ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            close(fds[0]);
            execvp("Xvfb", argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            error_ = std::string("fork: ") + std::strerror(errno);
            return;
        }
        // The server writes its display number once it takes clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        for (;;) {
            if (poll(&p, 1, 20000) <= 0) break;
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            int status = 0;
            const bool ended = waitpid(pid_, &status, WNOHANG) == pid_;
            if (ended && WIFEXITED(status) && WEXITSTATUS(status) == 127)
                error_ = "Xvfb could not be run: it is not installed (tools/install-deps.sh installs it)";
            else
                error_ = "Xvfb did not start within 20 s";
            Stop();
            return;
        }
        display_ = ":" + number;
    }
    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return !display_.empty(); }
    // Why the server is not running.
    const std::string& error() const { return error_; }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    void Stop()
    {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
    std::string error_;
};
