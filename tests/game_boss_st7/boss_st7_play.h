// The extra stage's boss played in the play harness with a fixed seed: an
// extra run ("mode=1", so difficulty 4) started by the stage-6 boss tests'
// start room, whose probe makes what "make=FRAME:OBJECT:X:Y" asks at the end
// of that frame (frame N + k is the k-th step of what frame N made), holds
// the rank and keeps the player out of harm's way.
#pragma once
#include "tests/game_boss_st6/boss_st6_play.h"

inline constexpr double kAuraColour = 60 + 68 * 256 + 96 * 65536;
inline constexpr int kWaitSprite = 458, kMoveSprite = 459, kAttackSprite = 460, kAttackingSprite = 461;

inline HarnessTrace PlaySt7(int frames, std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    setenv("LP_NUM_THREADS", "0", 0);
    tokens.insert(tokens.begin(), "mode=1");
    return PlaySt6(frames, tokens, inspect);
}

// `steps` steps of an object made at (x, y) at frame kAt, with the tokens.
inline HarnessTrace PlaySt7Made(const std::string& object, double x, double y, long steps,
                                std::vector<std::string> tokens, const Test_FolderHook& inspect = {})
{
    tokens.insert(tokens.begin(), "make=" + std::to_string(kAt) + ":" + object + ":" + std::to_string(x) + ":" +
                                      std::to_string(y));
    return PlaySt7(int(kAt + steps), tokens, inspect);
}


// The frames from `from` to `to` in which a glide begins: the boss's path
// starts again from 0 (the frame before `from` tells where it stood).
inline std::vector<long> HopFrames(const HarnessTrace& t, int id, long from, long to)
{
    std::vector<long> out;
    double before = t.EachNumber(from - 1, "boss_base.path_position", id);
    if (std::isnan(before)) before = 0;
    for (long f = from; f <= to; ++f) {
        const double now = t.EachNumber(f, "boss_base.path_position", id);
        if (now > 0 && (before == 0 || now < before)) out.push_back(f);
        before = now;
    }
    return out;
}
