// The demo's data file through the chunk loop: its page becomes a texture and
// its entry names it.
#include <fstream>
#include <iterator>

#include "page_fixture.h"
#include "recording_fixture.h"
#include "runner/background/background.h"
#include "runner/app/game_data.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"

// Reads the whole data file into one malloc'd block held by the global Game_Data, runs the header
// reader and then the chunk loop over it, and checks that the first page entry leads to a live
// texture. The page tables, sprites and backgrounds are shared globals, so the test ends by
// freeing what the loop made.
TEST_F(RecordingTest, TheChunkLoopTurnsPagesIntoTexturesForTheirEntries)
{
    std::ifstream in(DEMO_DATAFILE, std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_GT(bytes.size(), 100u);
    Game_Data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(Game_Data, bytes.data(), bytes.size());
    Game_DataSize = bytes.size();
    Runner_ReadHeader(Game_Data, Game_DataSize);
    Runner_ProcessChunks(Game_Data, Game_DataSize);

    // The chunk finder wants a vector, so it searches a copy; positions found there hold for
    // Game_Data too.
    std::vector<uint8_t> view(Game_Data, Game_Data + Game_DataSize);
    const pagefixture::ChunkAt tpag = pagefixture::Find(view, datafile::kTagTPAG);
    uint32_t offset;
    // The offset table starts 4 bytes into the chunk's body, and its offsets count from the start
    // of the file.
    std::memcpy(&offset, Game_Data + tpag.body + 4, 4);
    const auto* entry = reinterpret_cast<const TPageEntry*>(Game_Data + offset);
    PlatformTexture* page = Texture_GetPlatformTexture(entry->texture);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, 256);
    EXPECT_EQ(entry->fullWidth, 32);
    EXPECT_LT(entry->width, 32) << "the star's clear border was trimmed";
    Audio_Shutdown();
    // The sprites and backgrounds point into the data.
    Sprite_FreeAll();
    Background_FreeAll();
    Runner_FreeGameData();
    Texture_FreeAll();
}
