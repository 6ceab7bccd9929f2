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

// "-watch-each OBJECT.FIELD" for each field.
inline std::vector<std::string> WatchEach(const std::string& object, std::initializer_list<const char*> fields)
{
    std::vector<std::string> out;
    for (const char* f : fields) out.insert(out.end(), {"-watch-each", object + "." + f});
    return out;
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
