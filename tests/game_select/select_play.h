// The game played from the title into one of the rooms its menus lead to:
// the way there is a fixed set of key presses, so the room starts in the
// same title step every time, and the tests count their keys from it.
#pragma once
#include <string>

#include "tests/game_title/title_play.h"

namespace select_test {

using namespace title_test;

constexpr int vk_left = 37, vk_right = 39;

// The entries of the title's sub-menus, and the room they lead to.
enum class Way { MainGame, ExtraGame, Practice, Replay };

// Chosen in title step 38; the fade takes 30 steps, and the room's first
// step follows the step in which it was entered.
constexpr long kEntered = 68;
constexpr long kRoomStart = kEntered + 1;

class SelectPlay : public TitlePlay {
protected:
    // Runs `steps` steps of the room the way leads to, holding `keys[n]` in
    // its step n (1: the room's first step, whose events see the keys).
    Trace RunIn(Way way, long steps, const std::map<long, std::vector<int>>& keys = {},
                const std::vector<std::string>& extra = {})
    {
        std::map<long, std::vector<int>> all;
        switch (way) {
        case Way::MainGame: all = {{30, {vk_z}}, {38, {vk_z}}}; break;
        case Way::ExtraGame: all = {{30, {vk_z}}, {34, {vk_down}}, {38, {vk_z}}}; break;
        case Way::Practice: all = {{30, {vk_z}}, {34, {vk_up}}, {38, {vk_z}}}; break;
        case Way::Replay: all = {{30, {vk_down}}, {34, {vk_z}}, {38, {vk_z}}}; break;
        }
        for (const auto& [n, k] : keys) all[kEntered + n] = k;
        Trace t = Run(kEntered + steps, all, extra);
        EXPECT_EQ(t.FirstIn(way == Way::Replay ? "rm_replay" : "rm_select"), kEntered);
        return t;
    }

    // Step n of the room the way led to.
    static const Step& In(const Trace& t, long n) { return t.Title(kEntered + n); }
    // The first step, counted as In counts, in `room` after step `after`;
    // -1 if none.
    static long FirstIn(const Trace& t, const std::string& room, long after = 0)
    {
        for (const auto& [n, s] : t.steps)
            if (n - t.titleStart > kEntered + after && s.room == room) return n - t.titleStart - kEntered;
        return -1;
    }
    // The steps, counted as In counts, of every instance of `object` made.
    static std::vector<long> MadeIn(const Trace& t, const std::string& object)
    {
        std::vector<long> out;
        for (const auto& [n, s] : t.steps)
            if (n - t.titleStart > kEntered && !s.Made(object).empty())
                out.push_back(n - t.titleStart - kEntered);
        return out;
    }
};

}  // namespace select_test
