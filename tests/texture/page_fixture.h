// A data file with texture pages, made by the builder from images drawn
// here, and its chunks handed to the page readers.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/graphics/texture_page.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "tools/datafile/texture_pages.h"
#include "tools/datafile/writer.h"

namespace pagefixture {

struct Rgba {
    uint8_t r, g, b, a;
};

inline datafile::RgbaImage Image(const char* name, int w, int h, Rgba (*at)(int x, int y), bool embedded = false)
{
    datafile::RgbaImage image{name, w, h, {}, embedded};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgba c = at(x, y);
            image.rgba.insert(image.rgba.end(), {c.r, c.g, c.b, c.a});
        }
    return image;
}

// Entry indices of the images, in the order they are given.
enum : int { kBox, kQuads, kLeft, kTile, kWhite, kImageCount };

// box: 30 x 20, opaque red only over (4, 6)-(24, 16); quads: 8 x 8 red,
// green / blue, yellow quarters; left: 12 x 8, its first 4 columns clear,
// the rest green; tile: 10 x 6 cyan; white: 4 x 4 white.
inline std::vector<datafile::RgbaImage> Images()
{
    return {
        Image("box", 30, 20,
              [](int x, int y) {
                  return (x >= 4 && x < 24 && y >= 6 && y < 16) ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 0, 0};
              }),
        Image(
            "quads", 8, 8,
            [](int x, int y) {
                if (y < 4) return x < 4 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
                return x < 4 ? Rgba{0, 0, 255, 255} : Rgba{255, 255, 0, 255};
            },
            true),
        Image("left", 12, 8, [](int x, int) { return x < 4 ? Rgba{0, 0, 0, 0} : Rgba{0, 255, 0, 255}; }),
        Image("tile", 10, 6, [](int, int) { return Rgba{0, 255, 255, 255}; }),
        Image("white", 4, 4, [](int, int) { return Rgba{255, 255, 255, 255}; }),
    };
}

inline std::vector<uint8_t> DataFile(int pageSize = 64)
{
    datafile::DataFileContent content;
    std::string error;
    EXPECT_TRUE(datafile::PackImages(Images(), pageSize, 2, &content.pages, &error)) << error;
    return datafile::WriteDataFile(content);
}

struct ChunkAt {
    uint32_t body = 0, length = 0;
};

inline ChunkAt Find(const std::vector<uint8_t>& file, uint32_t tag)
{
    std::vector<datafile::Chunk> chunks;
    std::string error;
    EXPECT_TRUE(datafile::ListChunks(datafile::Reader(file.data(), file.size()), &chunks, &error)) << error;
    for (const datafile::Chunk& c : chunks)
        if (c.tag == tag) return {uint32_t(c.body), c.length};
    return {};
}

// The file's TPAG, TXTR and EMBI chunks read into the page tables, in the
// order given (TPAG first unless txtrFirst).
inline void Load(std::vector<uint8_t>& file, bool txtrFirst = false)
{
    TPage_Reset();
    const ChunkAt tpag = Find(file, datafile::kTagTPAG), txtr = Find(file, datafile::kTagTXTR),
                  embi = Find(file, datafile::kTagEMBI);
    uint8_t* d = file.data();
    // Read as the loaded game's file, so references reach all of it.
    Game_Data = d;
    Game_DataSize = file.size();
    struct Forget {
        ~Forget()
        {
            Game_Data = nullptr;
            Game_DataSize = 0;
        }
    } forget;
    if (txtrFirst) {
        ASSERT_TRUE(Texture_LoadTXTR(d + txtr.body, txtr.length, d));
    }
    ASSERT_TRUE(TPage_LoadTPAG(d + tpag.body, tpag.length, d));
    if (!txtrFirst) {
        ASSERT_TRUE(Texture_LoadTXTR(d + txtr.body, txtr.length, d));
    }
    if (embi.length) {
        ASSERT_TRUE(EmbeddedImage_LoadChunk(d + embi.body, embi.length, d));
    }
}

// The n-th entry of the loaded TPAG chunk.
inline TPageEntry* Entry(std::vector<uint8_t>& file, int n)
{
    const ChunkAt tpag = Find(file, datafile::kTagTPAG);
    uint32_t offset;
    std::memcpy(&offset, file.data() + tpag.body + 4 + 4 * n, 4);
    return reinterpret_cast<TPageEntry*>(file.data() + offset);
}

}  // namespace pagefixture
