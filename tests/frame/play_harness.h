// Runs the play harness as its own process and reads the trace it writes.
#pragma once
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/fs.h"


struct Play {
    int exitCode = -1;
    std::vector<std::string> lines;
    // The files the caller asked to keep, by name in the save folder ("" when missing).
    std::map<std::string, std::string> files;

    // Index of the first line equal to text at or after from; -1 when none.
    int Find(const std::string& text, int from = 0) const
    {
        for (int i = from; i < int(lines.size()); ++i)
            if (lines[size_t(i)] == text) return i;
        return -1;
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& l : lines) n += l == text;
        return n;
    }
    // The lines between "step n" and the next "frame" header.
    std::vector<std::string> Step(int n) const
    {
        std::vector<std::string> out;
        int i = Find("step " + std::to_string(n));
        if (i < 0) return out;
        for (++i; i < int(lines.size()) && lines[size_t(i)].rfind("frame ", 0) != 0; ++i) out.push_back(lines[size_t(i)]);
        return out;
    }
    // The lines under "frame n room ...".
    std::vector<std::string> Frame(int n) const
    {
        std::vector<std::string> out;
        const std::string head = "frame " + std::to_string(n) + " ";
        size_t i = 0;
        while (i < lines.size() && lines[i].rfind(head, 0) != 0) ++i;
        if (i == lines.size()) return out;
        out.push_back(lines[i]);
        for (++i; i < lines.size() && lines[i].rfind("  ", 0) == 0; ++i) out.push_back(lines[i]);
        return out;
    }
};

inline Play RunPlay(const std::vector<std::string>& extra, const std::vector<std::string>& keep = {})
{
    // The demo's harness is built in demo/ beside the test programs.
    const std::string self = Platform_ExePath();
    const std::string program = self.substr(0, self.rfind('/')) + "/demo/play";
    char folder[] = "/tmp/frame_playXXXXXX";
    Play play;
    if (!mkdtemp(folder)) {
        ADD_FAILURE() << "no temporary folder";
        return play;
    }
    std::vector<std::string> args = {program};
    args.insert(args.end(), extra.begin(), extra.end());
    args[2] = folder;  // callers give "" as the folder
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        freopen("/dev/null", "w", stdout);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    play.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(std::string(folder) + "/trace.txt");
    for (std::string line; std::getline(in, line);) play.lines.push_back(line);
    for (const std::string& name : keep) {
        std::ifstream file(std::string(folder) + "/" + name, std::ios::binary);
        play.files[name] = std::string(std::istreambuf_iterator<char>(file), {});
    }
    // The run may have left files in its save area too.
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    return play;
}

