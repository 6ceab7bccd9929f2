// The real game's data file as the build wrote it, read once per test
// program.
#pragma once
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"

namespace game_test {

// Loads the built data file once, decodes it and shares the result with the tests. Game() calls
// ReadAll and the decoder on first use, and EntryImage takes its pages from Game(). Decoded pages
// stay in a static map, so later entries on the same page reuse the pixels.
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

// The whole image of a texture-page entry, transparent where it was trimmed.
inline datafile::RgbaImage EntryImage(size_t entry)
{
    const auto& pages = Game().file.content.pages;
    static std::map<int, datafile::RgbaImage> decoded;
    const datafile::PageEntry& e = pages.entries.at(entry);
    datafile::RgbaImage& page = decoded[e.page];
    if (page.rgba.empty()) {
        EXPECT_TRUE(datafile::DecodePng(pages.pngs.at(size_t(e.page)).data(), pages.pngs[size_t(e.page)].size(), &page));
    }
    // The vector starts zeroed, so pixels outside the trimmed rectangle keep alpha 0.
    datafile::RgbaImage out{"", e.fullWidth, e.fullHeight, std::vector<uint8_t>(size_t(e.fullWidth) * e.fullHeight * 4)};
    // Source pixels start at (e.x, e.y) on the page and land at (xOffset, yOffset) here. With
    // xOffset 3, column 0 of the trimmed picture becomes column 3.
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[(size_t(y + e.yOffset) * size_t(e.fullWidth) + size_t(x + e.xOffset)) * 4 + size_t(c)] =
                    page.rgba[(size_t(e.y + y) * size_t(page.width) + size_t(e.x + x)) * 4 + size_t(c)];
    return out;
}

}  // namespace game_test
