// Challenge mode played through the fixture's start room (score map, cursor
// memory, what to enter or lay out from the command line), with the game's
// language pack in the save area unless a test brings its own files; the
// builtin calls of the trace read back as title_test::Call, the probe's
// notes of the score map and the cursor memory as numbers or texts.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_title/title_play.h"
#include "tests/support/play_trace.h"
#include "tests/support/saved_frame.h"

namespace challenge_test {

using title_test::Call;
constexpr int vk_shift = 16, vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40, vk_x = 88, vk_z = 90;
constexpr double kWhite = 16777215, kGray = 8421504;

// Language files over the game's own: name -> contents; an empty contents
// removes the file.
using Files = std::vector<std::pair<std::string, std::string>>;

inline HarnessTrace PlayChallenge(int frames, std::vector<std::string> args, const Files& language = {},
                                  const Test_FolderHook& prepare = {}, const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(
        PLAY_CHALLENGE, frames, 7, args,
        [&](const std::string& folder) {
            const std::filesystem::path jpn = std::filesystem::path(folder) / "shmup/language/jpn";
            std::filesystem::create_directories(jpn);
            std::filesystem::copy(std::string(GAME_LANGUAGE) + "/jpn", jpn,
                                  std::filesystem::copy_options::overwrite_existing);
            for (const auto& [name, text] : language) {
                if (text.empty()) std::filesystem::remove(jpn / name);
                else std::ofstream(jpn / name, std::ios::binary) << text;
            }
            if (prepare) prepare(folder);
        },
        inspect);
}

// "--press F:K[:HELD],..." for taps of one step each, or held longer.
struct Tap {
    long frame;
    int key;
    long held = 1;
};
inline std::vector<std::string> Presses(const std::vector<Tap>& taps)
{
    std::string list;
    for (const Tap& t : taps)
        list += (list.empty() ? "" : ",") + std::to_string(t.frame) + ":" + std::to_string(t.key) + ":" +
                std::to_string(t.held);
    return {"--press", list};
}

inline std::vector<std::string> Plus(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::vector<Call> CallsOf(const HarnessTrace& t, long frame, const std::string& name)
{
    std::vector<Call> out;
    const auto f = t.calls.find(frame);
    if (f == t.calls.end()) return out;
    for (const std::string& text : f->second) {
        Call c = title_test::ParseCall(text);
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

// The draw_text calls of a frame at x, in drawing order.
inline std::vector<Call> TextsAt(const HarnessTrace& t, long frame, double x)
{
    std::vector<Call> out;
    for (const Call& c : CallsOf(t, frame, "draw_text"))
        if (c.num(0) == x) out.push_back(c);
    return out;
}

inline std::vector<Call> TextsNamed(const HarnessTrace& t, long frame, const std::string& text)
{
    std::vector<Call> out;
    for (const Call& c : CallsOf(t, frame, "draw_text"))
        if (Text(c, 2) == text) out.push_back(c);
    return out;
}

inline int SoundCount(const HarnessTrace& t, long frame, const std::string& name)
{
    int n = 0;
    const auto f = t.sounds.find(frame);
    if (f != t.sounds.end())
        for (const std::string& s : f->second) n += s == name;
    return n;
}

inline std::vector<std::string> SoundsOf(const HarnessTrace& t, long frame)
{
    const auto f = t.sounds.find(frame);
    return f == t.sounds.end() ? std::vector<std::string>{} : f->second;
}

inline double Number(const HarnessTrace& t, long frame, const std::string& expr)
{
    const std::string v = t.Watched(frame, expr);
    return v.empty() || v == "undefined" ? NAN : std::strtod(v.c_str(), nullptr);
}

// A noted key of the probe, "WHAT KEY VALUE": its value as written, or
// "absent" when the frame has no such note.
inline std::string Noted(const HarnessTrace& t, long frame, const std::string& what, const std::string& key)
{
    const auto f = t.notes.find(frame);
    if (f == t.notes.end()) return "absent";
    for (const std::string& n : f->second) {
        std::istringstream words(n);
        std::string w, k, v;
        words >> w >> k >> v;
        if (w == what && k == key) return v;
    }
    return "absent";
}
inline double NotedNumber(const HarnessTrace& t, long frame, const std::string& what, const std::string& key)
{
    const std::string v = Noted(t, frame, what, key);
    return v == "absent" || v == "none" ? NAN : std::strtod(v.c_str(), nullptr);
}

// The first frame after which the room was `name`, counted as its step 1.
inline long RoomStart(const HarnessTrace& t, const std::string& name) { return t.FirstFrameIn(name); }

struct Picture : SavedFrame {
    uint32_t At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }  // 0xAARRGGBB
    int Red(int x, int y) const { return SavedFrame::Red(At(x, y)); }
    int Green(int x, int y) const { return SavedFrame::Green(At(x, y)); }
    int Blue(int x, int y) const { return SavedFrame::Blue(At(x, y)); }
    int Alpha(int x, int y) const { return int(At(x, y) >> 24); }
    // The mean of the three channels over a box.
    double Level(int x0, int y0, int x1, int y1) const
    {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1 && y < height; ++y)
            for (int x = x0; x < x1 && x < width; ++x, ++n) sum += (Red(x, y) + Green(x, y) + Blue(x, y)) / 3.0;
        return n ? sum / n : -1;
    }
};

// A PNG file as its pixels; width 0 when it does not decode.
inline Picture ReadPicture(const std::string& path)
{
    Picture p;
    static_cast<SavedFrame&>(p) = SavedFrame::Read(path);
    return p;
}

}  // namespace challenge_test
