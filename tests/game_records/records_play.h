// The records screens played through the fixture's start room (score map,
// cursor memory and the screen from the command line), with the game's
// language pack in the save area unless a test brings its own files, and
// the builtin calls of the trace read back as title_test::Call.
#pragma once
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game_title/title_play.h"
#include "tests/support/play_trace.h"

namespace records_test {

using title_test::Call;
constexpr int vk_left = 37, vk_up = 38, vk_right = 39, vk_down = 40, vk_x = 88, vk_z = 90;
constexpr double kWhite = 16777215, kGray = 8421504;

using title_test::CallsOf;
using title_test::Files;
using title_test::Text;

inline HarnessTrace PlayRecords(int frames, std::vector<std::string> args, const Files& language = {},
                                const Test_FolderHook& inspect = {})
{
    return Test_PlayHarness(
        PLAY_RECORDS, frames, 7, args,
        [&](const std::string& folder) {
            title_test::LayLanguage(folder, GAME_LANGUAGE, language);
        },
        inspect);
}

// "--press F:K,..." for taps of one step each.
inline std::vector<std::string> Presses(const std::vector<std::pair<long, int>>& taps)
{
    std::string list;
    for (const auto& [frame, key] : taps)
        list += (list.empty() ? "" : ",") + std::to_string(frame) + ":" + std::to_string(key) + ":1";
    return {"--press", list};
}

// The draw_text calls of a frame whose text is `text`.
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

inline int SoundsIn(const HarnessTrace& t, long first, long last)
{
    int n = 0;
    for (const auto& [frame, list] : t.sounds)
        if (frame >= first && frame <= last) n += int(list.size());
    return n;
}

inline double Number(const HarnessTrace& t, long frame, const std::string& expr)
{
    const std::map<int, std::string> all = t.EachOf(frame, expr);
    return all.empty() ? NAN : std::strtod(all.begin()->second.c_str(), nullptr);
}

inline std::string Word(const HarnessTrace& t, long frame, const std::string& expr)
{
    const std::map<int, std::string> all = t.EachOf(frame, expr);
    return all.empty() ? std::string() : all.begin()->second;
}

}  // namespace records_test
