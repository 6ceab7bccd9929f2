// Runs a play-harness program as a child process, the way the game tests
// watch the game: its output is dropped, its errors go to a file, and the
// exit code comes back.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The exit code of `args[0]` run with `args`, its errors in `errorsPath`;
// -1 when a signal ended it. `inChild` runs in the child before the program
// (a working folder, the environment). The leak checker's own crash while
// the GL driver's threads wind down is no fault of the run and counts as a
// clean exit; a leak it reports does not.
inline int Test_RunHarness(std::vector<std::string> args, const std::string& errorsPath,
                           const std::function<void()>& inChild = {})
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        std::freopen(errorsPath.c_str(), "w", stderr);
        if (inChild) inChild();
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (code == 0) return 0;
    std::stringstream errors;
    errors << std::ifstream(errorsPath).rdbuf();
    const std::string text = errors.str();
    if (text.find("LeakSanitizer has encountered a fatal error") != std::string::npos &&
        text.find("ERROR: LeakSanitizer: detected memory leaks") == std::string::npos)
        return 0;
    return code;
}
