// Runs the player fixture in the play harness and reads its trace: the
// player's state after each frame besides what every trace holds.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/play_trace.h"

struct PlayerState {
    double x, y, hspeed, vspeed, item_get_area, anim_mode, image_index, shot_counter, hit_flag, muteki, enable_flag;
};

struct PlayerTrace : HarnessTrace {
    std::map<long, PlayerState> state;  // after the frame
};

// play_player FRAMES FOLDER SEED TOKENS...
inline PlayerTrace PlayPlayer(int frames, std::vector<std::string> tokens)
{
    PlayerTrace t;
    static_cast<HarnessTrace&>(t) = Test_PlayHarness(PLAY_PLAYER, frames, 5, tokens);
    // The driver notes "state FRAME X Y ..." after each frame.
    for (const auto& [frame, notes] : t.notes)
        for (const std::string& note : notes) {
            std::istringstream words(note);
            std::string what;
            words >> what;
            if (what != "state") continue;
            long after = 0;
            PlayerState s{};
            words >> after >> s.x >> s.y >> s.hspeed >> s.vspeed >> s.item_get_area >> s.anim_mode >> s.image_index >>
                s.shot_counter >> s.hit_flag >> s.muteki >> s.enable_flag;
            t.state[after] = s;
        }
    return t;
}
