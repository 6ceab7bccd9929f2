// The endings' fixture run through the play harness: a fixture language
// folder written into the save area first, the trace read back per step,
// and saved frames decoded for their pixels.
#pragma once
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace endings_test {

constexpr uint32_t kSeed = 7;
constexpr int kZ = 90;

// A window's picture.
struct Picture : SavedFrame {
    uint32_t At(int x, int y) const { return Pixel(x, y); }
    int Brightness(int x, int y) const
    {
        const uint32_t c = Pixel(x, y);
        return (SavedFrame::Red(c) + SavedFrame::Green(c) + SavedFrame::Blue(c)) / 3;
    }
};

struct Played {
    HarnessTrace trace;
    std::map<long, Picture> shots;

    // The last frame whose watched value reads `value`; -1 if none.
    long FirstWith(const std::string& expression, const std::string& value) const
    {
        for (const auto& [frame, w] : trace.watch) {
            const auto it = w.find(expression);
            if (it != w.end() && it->second == value) return frame;
        }
        return -1;
    }
    double Number(long frame, const std::string& expression) const
    {
        const std::string v = trace.Watched(frame, expression);
        return v.empty() ? NAN : std::strtod(v.c_str(), nullptr);
    }
    // Every frame in which a call beginning with `text` was made.
    std::vector<long> FramesCalling(const std::string& text) const
    {
        std::vector<long> out;
        for (const auto& [frame, calls] : trace.calls)
            for (const std::string& c : calls)
                if (c.rfind(text, 0) == 0) {
                    out.push_back(frame);
                    break;
                }
        return out;
    }
    std::vector<long> FramesSounding(const std::string& sound) const
    {
        std::vector<long> out;
        for (const auto& [frame, sounds] : trace.sounds)
            for (const std::string& s : sounds)
                if (s == sound) out.push_back(frame);
        return out;
    }
    // The game's notes that begin with `prefix`, without the object and id
    // of the instance that wrote them.
    std::vector<std::string> Notes(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const auto& [frame, notes] : trace.notes)
            for (std::string n : notes) {
                if (n.rfind(prefix, 0) != 0) continue;
                for (int k = 0; k < 2 && n.rfind(' ') != std::string::npos; ++k) n.erase(n.rfind(' '));
                out.push_back(n);
            }
        return out;
    }
};

inline Picture Decode(const std::string& path)
{
    Picture p;
    static_cast<SavedFrame&>(p) = SavedFrame::Read(path);
    return p;
}

// Runs the fixture for `frames` frames with `args`; `files` are written into
// the save area first (the fixture language folder: "language/jpn/talk_ed").
// One run saves one frame: `shot` (0 for none).
inline Played Play(int frames, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& files = {}, long shot = 0)
{
    Played r;
    std::vector<std::string> all = args;
    if (shot > 0) {
        all.push_back("--shot");
        all.push_back(std::to_string(shot));
    }
    r.trace = Test_PlayHarness(
        PLAY_ENDINGS, frames, kSeed, all,
        [&](const std::string& folder) {
            for (const auto& [name, text] : files) {
                const std::filesystem::path path = std::filesystem::path(folder) / "shmup" / name;
                std::filesystem::create_directories(path.parent_path());
                std::ofstream(path, std::ios::binary) << text;
            }
        },
        [&](const std::string& folder) {
            if (shot > 0) r.shots[shot] = Decode(folder + "/frame" + std::to_string(shot) + ".png");
        });
    return r;
}

// "FRAME:KEY:FRAMES" presses of the harness, joined.
inline std::string Presses(const std::vector<std::string>& each)
{
    std::string out;
    for (const std::string& p : each) out += (out.empty() ? "" : ",") + p;
    return out;
}

}  // namespace endings_test
