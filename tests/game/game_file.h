// The real game's data file as the build wrote it, read once per test
// program.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

#include "tools/datafile/reader.h"

namespace game_test {

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct GameFile {
    std::string bytes;
    datafile::DecodedFile file;
};

inline const GameFile& Game()
{
    static GameFile* game = [] {
        auto* g = new GameFile{ReadAll(GAME_DATAFILE), {}};
        datafile::ReadDataFile(reinterpret_cast<const uint8_t*>(g->bytes.data()), g->bytes.size(), &g->file);
        return g;
    }();
    return *game;
}

}  // namespace game_test
