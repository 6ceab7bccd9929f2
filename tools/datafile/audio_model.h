// The sounds and audio groups of a data file, and the files that go beside
// it: a group file per audio group above 0 and the streamed sounds' files.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace datafile {

// One SOND record. audioIndex is the entry of the AUDO table of the sound's
// group that holds its wave; -1 for none (a streamed sound, or no file).
struct Sound {
    std::string name;
    int32_t kind = 101;
    std::string extension;
    std::string file;
    float volume = 1.0f;
    int32_t group = 0;
    int32_t audioIndex = -1;
    bool operator==(const Sound&) const = default;
};

// Built from the sound files: the waves of each group above 0 (its
// "audiogroup%d.dat") and the files streamed from beside the game.
struct AudioFiles {
    std::map<int32_t, std::vector<std::vector<uint8_t>>> groupWaves;
    std::vector<std::pair<std::string, std::vector<uint8_t>>> streamed;
};

}  // namespace datafile
