// Runs the build's programs as a player or a build script would, and the
// file helpers their tests share.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"

inline std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::string BinDir()
{
    const std::string exe = Platform_ExePath();
    return exe.substr(0, exe.rfind('/'));
}

struct ProgramRun {
    int code;
    std::string log;     // the -debugoutput file
    std::string output;  // standard output and error together
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // processor time of the program and its children
};

inline double ChildrenCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs a program of the build headless in a folder; gives its exit code and
// log. A program still running after a minute is killed (code 137), so a
// hang fails the test instead of stalling the suite. Without the log, a
// run's time is the program's own work: the log opens its file for every line.
inline ProgramRun RunProgram(const std::string& program, const std::string& args, const std::string& dir,
                             bool withLog = true)
{
    const std::string log = dir + "/log.txt", out = dir + "/out.txt";
    std::remove(log.c_str());
    const std::string cmd = "cd '" + dir + "' && timeout -s KILL 60 '" + BinDir() + "/" + program +
                            "' -headless " + (withLog ? "-debugoutput '" + log + "' " : std::string()) + args +
                            " >'" + out + "' 2>&1";
    const auto start = std::chrono::steady_clock::now();
    const double cpuBefore = ChildrenCpuSeconds();
    const int status = std::system(cmd.c_str());
    const double cpu = ChildrenCpuSeconds() - cpuBefore;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1000, ReadText(log), ReadText(out), took.count(), cpu};
}
