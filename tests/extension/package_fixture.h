// Loads the EXTN chunk of a fixture data file the way the chunk loop does,
// with the file as the game's data.
#pragma once
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "extension/dll_fixture.h"
#include "runner/extension/extension.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"

inline std::vector<uint8_t> ReadFixture(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where the EXTN chunk's body starts in a file, or 0.
inline uint32_t ExtnBody(const std::vector<uint8_t>& bytes, uint32_t* length = nullptr)
{
    std::vector<datafile::Chunk> chunks;
    std::string error;
    if (!datafile::ListChunks(datafile::Reader(bytes.data(), bytes.size()), &chunks, &error)) return 0;
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::kTagEXTN) {
            if (length) *length = c.length;
            return c.body;
        }
    return 0;
}

inline uint32_t WordAt(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

inline void PutWord(std::vector<uint8_t>* bytes, size_t at, uint32_t v) { std::memcpy(bytes->data() + at, &v, 4); }

class PackageFixture : public DllFixture {
protected:
    void TearDown() override
    {
        Extension_Reset();
        Runner_FreeGameData();
        DllFixture::TearDown();
    }

    // The bytes become the game's data; false when the chunk is refused.
    bool Load(const std::vector<uint8_t>& bytes)
    {
        Runner_FreeGameData();
        Game_Data = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(Game_Data, bytes.data(), bytes.size());
        Game_DataSize = bytes.size();
        uint32_t length = 0;
        const uint32_t body = ExtnBody(bytes, &length);
        EXPECT_NE(body, 0u) << "the builder always writes EXTN";
        return Extension_LoadChunk(Game_Data + body, length, Game_Data);
    }
};
