// The game run from its start-up room into the title screen through the
// play harness: accept held early skips the logo, further keys are held in
// steps counted from the title room's start, and the trace is read back per
// step.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game_names.h"
#include "tests/support/input_record.h"
#include "tests/support/play_harness.h"
#include "tests/support/play_trace.h"

namespace title_test {

constexpr int vk_up = 38, vk_down = 40, vk_x = 88, vk_z = 90;
// Accept held in this step of the start-up room shortens the logo.
constexpr int kSkipStep = 30;

// One builtin call as the harness writes it: the name, then each argument,
// a quoted text as one word with its quotes.
struct Call {
    std::string name;
    std::vector<std::string> args;
    double num(size_t i) const { return i < args.size() ? std::strtod(args[i].c_str(), nullptr) : NAN; }
    bool Is(const std::string& n) const { return name == n; }
};

struct Created {
    long id;
    std::string object;
    double x, y;
};

// Everything the trace says about one step.
struct Step {
    std::string room;
    std::vector<Call> calls;
    std::vector<Created> created;
    std::vector<long> destroyed;
    std::map<long, std::pair<double, double>> at;
    std::map<std::string, int> count;
    std::map<std::string, std::string> watch;

    std::vector<Call> Named(const std::string& name) const
    {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c);
        return out;
    }
    std::vector<Created> Made(const std::string& object) const
    {
        std::vector<Created> out;
        for (const Created& c : created)
            if (c.object == object) out.push_back(c);
        return out;
    }
    int Count(const std::string& object) const
    {
        const auto it = count.find(object);
        return it == count.end() ? 0 : it->second;
    }
    double Watched(const std::string& expr) const
    {
        const auto it = watch.find(expr);
        return it == watch.end() ? NAN : std::strtod(it->second.c_str(), nullptr);
    }
    // The sound effects started in the step (music plays at priority 100).
    std::vector<int> Sounds() const
    {
        std::vector<int> out;
        for (const Call& c : Named("audio_play_sound"))
            if (c.num(1) != 100) out.push_back(int(c.num(0)));
        return out;
    }
};

inline Call ParseCall(const std::string& text)
{
    Call c;
    std::string word;
    bool quoted = false, escaped = false, first = true;
    auto flush = [&] {
        if (first) c.name = word;
        else c.args.push_back(word);
        first = false;
        word.clear();
    };
    for (char ch : text) {
        if (quoted) {
            word += ch;
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') quoted = false;
            continue;
        }
        if (ch == ' ') {
            if (!word.empty() || !first) flush();
            continue;
        }
        if (ch == '"') quoted = true;
        word += ch;
    }
    if (!word.empty() || first) flush();
    return c;
}

// The calls of one builtin in a frame of a play-harness trace, in order.
inline std::vector<Call> CallsOf(const HarnessTrace& t, long frame, const std::string& name)
{
    std::vector<Call> out;
    const auto f = t.calls.find(frame);
    if (f == t.calls.end()) return out;
    for (const std::string& text : f->second) {
        Call c = ParseCall(text);
        if (c.name == name) out.push_back(c);
    }
    return out;
}

// The text of a quoted argument, its escapes as the trace writes them.
inline std::string Text(const Call& c, size_t i)
{
    const std::string& a = i < c.args.size() ? c.args[i] : std::string();
    return a.size() >= 2 && a.front() == '"' ? a.substr(1, a.size() - 2) : a;
}

// Language files over the game's own: name -> contents; an empty contents
// removes the file.
using Files = std::vector<std::pair<std::string, std::string>>;

// The game's language folder `source` copied into a harness folder's save
// area, with `language` laid over it.
inline void LayLanguage(const std::string& folder, const std::string& source, const Files& language)
{
    const std::filesystem::path jpn = std::filesystem::path(folder) / "shmup/language/jpn";
    std::filesystem::create_directories(jpn);
    std::filesystem::copy(source + "/jpn", jpn, std::filesystem::copy_options::overwrite_existing);
    for (const auto& [name, text] : language) {
        if (text.empty()) std::filesystem::remove(jpn / name);
        else std::ofstream(jpn / name, std::ios::binary) << text;
    }
}

struct Trace {
    int exitCode = -1;
    bool exited = false;
    int exitValue = -1;
    long titleStart = -1;  // the step in which the title room started
    std::map<long, Step> steps;

    // Step n of the title room (1: its first step).
    const Step& Title(long n) const
    {
        static const Step none;
        const auto it = steps.find(titleStart + n);
        return it == steps.end() ? none : it->second;
    }
    long LastTitleStep() const
    {
        long last = 0;
        for (const auto& [n, s] : steps)
            if (s.room == "rm_title" && n - titleStart > last) last = n - titleStart;
        return last;
    }
    // The first title step (counted as Title counts) in the room; -1 if none.
    long FirstIn(const std::string& room) const
    {
        for (const auto& [n, s] : steps)
            if (n > titleStart && s.room == room) return n - titleStart;
        return -1;
    }
};

inline Trace ReadTrace(const std::string& path)
{
    Trace t;
    std::ifstream in(path);
    long current = 0;
    for (std::string l; std::getline(in, l);) {
        long n = 0;
        char word[128] = {};
        double a = 0, b = 0;
        if (std::sscanf(l.c_str(), "step %ld", &n) == 1 && l.rfind("step ", 0) == 0) {
            current = n;
        } else if (std::sscanf(l.c_str(), "frame %ld room %127s", &n, word) == 2) {
            current = n;
            t.steps[n].room = word;
            if (t.titleStart < 0 && std::string(word) == "rm_title") t.titleStart = n;
        } else if (l.rfind("  call ", 0) == 0) {
            t.steps[current].calls.push_back(ParseCall(l.substr(7)));
        } else if (std::sscanf(l.c_str(), "  created %ld %127s %lf %lf", &n, word, &a, &b) == 4) {
            t.steps[current].created.push_back({n, word, a, b});
        } else if (std::sscanf(l.c_str(), "  destroyed %ld", &n) == 1) {
            t.steps[current].destroyed.push_back(n);
        } else if (std::sscanf(l.c_str(), "  at %ld %lf %lf", &n, &a, &b) == 3) {
            t.steps[current].at[n] = {a, b};
        } else if (std::sscanf(l.c_str(), "  count %127s %ld", word, &n) == 2) {
            t.steps[current].count[word] = int(n);
        } else if (l.rfind("  watch ", 0) == 0) {
            // The value is the rest of the line: a text may hold blanks.
            const size_t space = l.find(' ', 8);
            if (space != std::string::npos) t.steps[current].watch[l.substr(8, space - 8)] = l.substr(space + 1);
        } else if (std::sscanf(l.c_str(), "exit %ld", &n) == 1) {
            t.exited = true;
            t.exitValue = int(n);
        }
    }
    return t;
}

inline std::string Base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8 | (unsigned char)bytes[i + 2];
        for (int k = 3; k >= 0; --k) out += digits[(v >> (6 * k)) & 63];
    }
    if (i + 1 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16;
        out += std::string{digits[v >> 18], digits[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (unsigned char)bytes[i] << 16 | (unsigned char)bytes[i + 1] << 8;
        out += std::string{digits[v >> 18], digits[(v >> 12) & 63], digits[(v >> 6) & 63], '='};
    }
    return out;
}

// The bytes of a Base64 text; characters outside the alphabet are skipped.
inline std::string Base64Decode(const std::string& text)
{
    std::string out;
    unsigned value = 0;
    int bits = 0;
    for (char c : text) {
        int d = -1;
        if (c >= 'A' && c <= 'Z') d = c - 'A';
        else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
        else if (c >= '0' && c <= '9') d = c - '0' + 52;
        else if (c == '+') d = 62;
        else if (c == '/') d = 63;
        if (d < 0) continue;
        value = value << 6 | unsigned(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((value >> bits) & 0xFF);
        }
    }
    return out;
}

class TitlePlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        char folder[] = "/tmp/game_titleXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        std::filesystem::create_directories(SaveArea());
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The game's own save area inside the harness's folder.
    std::string SaveArea() const { return folder_ + "/shmup"; }
    void WriteSaved(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = std::filesystem::path(SaveArea()) / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    std::string ReadSaved(const std::string& name) const
    {
        std::ifstream in(SaveArea() + "/" + name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The score map, as the game keeps it: a JSON object in base 64.
    void WriteScores(const std::string& json) const { WriteSaved("score.sav", Base64(json)); }

    // Runs until `titleSteps` steps of the title room have passed, holding
    // `keys[n]` in title step n.
    Trace Run(long titleSteps, const std::map<long, std::vector<int>>& keys = {},
              std::vector<std::string> extra = {})
    {
        // The title starts 80 steps after the skip.
        const long start = kSkipStep + 80;
        std::vector<std::vector<int>> held(size_t(start + titleSteps));
        held[kSkipStep - 1] = {vk_z};
        for (const auto& [n, k] : keys)
            if (start + n - 1 < long(held.size())) held[size_t(start + n - 1)] = k;
        const std::string record = folder_ + "/input.rec";
        Test_WriteInputRecord(record, held);
        std::vector<std::string> args{PLAY_GAME, std::to_string(start + titleSteps), folder_, "7", "-playback", record};
        args.insert(args.end(), extra.begin(), extra.end());
        Trace t;
        t.exitCode = Test_RunHarness(args, folder_ + "/errors.txt");
        Trace read = ReadTrace(folder_ + "/trace.txt");
        read.exitCode = t.exitCode;
        EXPECT_EQ(read.titleStart, start) << "accept in the logo leads to the title 80 steps later";
        return read;
    }

    std::string folder_;
};

}  // namespace title_test
