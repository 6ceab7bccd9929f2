// The keys a player presses in the pause menus of a harness run, as the
// pause fixture's probe reads them: "menu=FRAME:STEP:KEYS" holds KEYS in the
// step that follows stopped step STEP of the pause after stage frame FRAME.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

// One tap of each key group in turn, the first after stopped step `first`,
// the next `gap` steps later; no key is held in the steps between.
inline std::vector<std::string> MenuTaps(long stageFrame, long first, long gap,
                                         std::initializer_list<const char*> keys)
{
    std::vector<std::string> out;
    long step = first;
    for (const char* k : keys) {
        out.push_back("menu=" + std::to_string(stageFrame) + ":" + std::to_string(step) + ":" + k);
        step += gap;
    }
    return out;
}

inline void Append(std::vector<std::string>& to, const std::vector<std::string>& more)
{
    to.insert(to.end(), more.begin(), more.end());
}
