// Runs the fixture game in the play harness and reads its trace back.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_harness.h"

struct PlayTrace {
    std::vector<std::string> lines;
    std::string folder;
    int exitCode = -1;

    // The lines between the note "case NAME" and the next case note.
    std::vector<std::string> Case(const std::string& name) const
    {
        std::vector<std::string> out;
        bool in = false;
        for (const std::string& l : lines) {
            if (l.rfind("  note case ", 0) == 0) {
                if (in) break;
                // "  note case NAME OBJECT ID"
                std::string noted = l.substr(12);
                for (int word = 0; word < 2 && noted.rfind(' ') != std::string::npos; ++word)
                    noted.resize(noted.rfind(' '));
                in = noted == name;
                continue;
            }
            if (in) out.push_back(l);
        }
        return out;
    }
    // The call lines among them, without the leading "  call ".
    std::vector<std::string> Calls(const std::string& name) const
    {
        std::vector<std::string> out;
        for (const std::string& l : Case(name))
            if (l.rfind("  call ", 0) == 0) out.push_back(l.substr(7));
        return out;
    }
    // What a probe noted as "LABEL = VALUE KIND" for the label; empty when absent.
    std::string Noted(const std::string& label) const
    {
        const std::string prefix = "  note " + label + " = ";
        for (const std::string& l : lines)
            if (l.rfind(prefix, 0) == 0) {
                const std::string rest = l.substr(prefix.size());
                // Drop the " OBJECT ID" the harness appends.
                const size_t id = rest.rfind(' ');
                const size_t object = id == std::string::npos ? id : rest.rfind(' ', id - 1);
                return object == std::string::npos ? rest : rest.substr(0, object);
            }
        return "";
    }
};

// play_menu FRAMES FOLDER SEED ROOM ARGS...
inline PlayTrace Play(int frames, const std::string& room, std::vector<std::string> extra = {})
{
    PlayTrace t;
    char folder[] = "/tmp/game_menuXXXXXX";
    if (!mkdtemp(folder)) return t;
    t.folder = folder;
    std::vector<std::string> args{PLAY_MENU, std::to_string(frames), folder, "5"};
    for (std::string& e : extra) args.push_back(e);
    args.push_back(room);
    t.exitCode = Test_RunHarness(args, t.folder + "/errors.txt");
    std::ifstream in(t.folder + "/trace.txt");
    for (std::string line; std::getline(in, line);) t.lines.push_back(line);
    return t;
}

inline void RemoveFolder(const PlayTrace& t)
{
    if (t.folder.empty()) return;
    std::string command = "rm -rf '" + t.folder + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << t.folder;
}

// The words of a call line: its name, then each argument; a quoted text is
// one word, quotes kept.
inline std::vector<std::string> Words(const std::string& call)
{
    std::vector<std::string> out;
    std::string word;
    bool quoted = false, escaped = false;
    for (char c : call) {
        if (quoted) {
            word += c;
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == ' ') {
            if (!word.empty()) out.push_back(word);
            word.clear();
            continue;
        }
        if (c == '"') quoted = true;
        word += c;
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

inline double Arg(const std::string& call, size_t i)
{
    const std::vector<std::string> w = Words(call);
    return i + 1 < w.size() ? std::strtod(w[i + 1].c_str(), nullptr) : NAN;
}

// The calls whose name is `name`.
inline std::vector<std::string> Named(const std::vector<std::string>& calls, const std::string& name)
{
    std::vector<std::string> out;
    for (const std::string& c : calls)
        if (c.rfind(name + " ", 0) == 0 || c == name) out.push_back(c);
    return out;
}
