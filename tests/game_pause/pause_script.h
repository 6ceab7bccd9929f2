// Harness runs of the pause fixture: the keys a player presses in the pause
// menus, as the fixture's probe reads them ("menu=FRAME:STEP:KEYS" holds KEYS
// in the step that follows stopped step STEP of the pause after stage frame
// FRAME), and the replay files such runs save and their playback.
#pragma once
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/play_trace.h"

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

// A replay slot file as a run left it in its save folder.
struct SlotFile {
    std::string relative;  // inside the save folder
    std::string bytes;
};

inline SlotFile ReadSlotFile(const std::string& folder, const std::string& name = "sk01_00.rpy")
{
    SlotFile slot;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.path().filename() == name) {
            slot.relative = std::filesystem::relative(e.path(), folder).string();
            std::ifstream in(e.path(), std::ios::binary);
            std::stringstream bytes;
            bytes << in.rdbuf();
            slot.bytes = bytes.str();
        }
    return slot;
}

// Plays the replay of slot 0 from the file, in a fresh save folder, with the
// stage's power raised as the recording's was.
inline HarnessTrace PlaySlotFile(const SlotFile& slot, int frames, const std::vector<std::string>& tokens)
{
    std::vector<std::string> args = {"play=1", "power=3", "-watch", "global.pause_type", "-watch", "pause_menu.menu_type"};
    args.insert(args.end(), tokens.begin(), tokens.end());
    return Test_PlayHarness(PLAY_PAUSE, frames, 5, args, [&](const std::string& folder) {
        const std::filesystem::path file = std::filesystem::path(folder) / slot.relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << slot.bytes;
    });
}

// The values a watch took, in order, without repeats; whole, spaces and all.
inline std::vector<std::string> WatchedValues(const std::string& folder, const std::string& expression)
{
    std::vector<std::string> out;
    std::ifstream trace(folder + "/trace.txt");
    const std::string prefix = "  watch " + expression + " ";
    for (std::string line; std::getline(trace, line);)
        if (line.rfind(prefix, 0) == 0 && (out.empty() || out.back() != line.substr(prefix.size())))
            out.push_back(line.substr(prefix.size()));
    return out;
}
