// Vector sprites through the builder: the manifest names a vector file, the
// data file carries its block, the builder reads it back and the runner's
// sprite table loads it.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runner/core/datafile_format.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"
#include "sprite/vector_block.h"
#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Each test works in a folder of its own under the system's temp folder, named after the process
// id and the test, so tests running at the same time do not share files. File puts the inputs
// there, Build adds the manifest and runs the builder, and Bytes reads the result back from
// out/game.data.
class VectorBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vector_build_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier run that had the same process id would spoil the refusal
        // test, which needs emblem.qxs to be absent at first.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override
    {
        // The runner's sprite table is not part of the fixture, so what a test loaded into it has
        // to be freed here or the next test would find it.
        Sprite_FreeAll();
        fs::remove_all(dir_);
    }
    void File(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the builder finds a complete file.
        std::ofstream(dir_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    bool Build(std::string* error)
    {
        std::ofstream(dir_ / "game.json") << R"({
          "header": { "game_name": "g" },
          "room_order": ["rm"],
          "rooms": [ { "index": 0, "name": "rm" } ],
          "sprites": [ { "index": 0, "name": "spr_emblem", "vector": "emblem.qxs", "origin_x": 4,
                         "collision": "precise" },
                       { "index": 1, "name": "spr_badge", "vector": "badge.qxs" } ] })";
        // No other folder is named, so the builder looks for the .qxs files beside the manifest,
        // which is where File writes them.
        datafile::BuildRequest r;
        r.manifest = (dir_ / "game.json").string();
        r.dataFile = (dir_ / "out" / "game.data").string();
        return datafile::Build(r, error);
    }
    std::vector<uint8_t> Bytes()
    {
        std::ifstream in(dir_ / "out" / "game.data", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    fs::path dir_;
};

std::vector<uint8_t> Block(int frames, float right)
{
    // The frame count and the right edge are the two values the tests vary; the one shape is left
    // at its defaults.
    vectorblock::Block b;
    b.shapes.push_back({});
    b.frames.assign(size_t(frames), {{}});
    b.right = right, b.bottom = 100;
    return vectorblock::Write(b);
}

TEST_F(VectorBuild, VectorFilesTravelIntoTheDataFileAndLoadInTheRunner)
{
    // The blocks differ in frame count and right edge, so data attached to the wrong sprite would
    // fail the comparisons below.
    const std::vector<uint8_t> emblem = Block(2, 300), badge = Block(1, 100);
    File("emblem.qxs", emblem);
    File("badge.qxs", badge);
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    const std::vector<uint8_t> b = Bytes();

    datafile::DecodedFile f;
    ASSERT_TRUE(datafile::ReadDataFile(b.data(), b.size(), &f)) << (f.errors.empty() ? "" : f.errors[0]);
    ASSERT_EQ(f.content.sprites.size(), 2u);
    EXPECT_EQ(f.content.sprites[0]->kind, 1);
    EXPECT_EQ(f.content.sprites[0]->vectorData, emblem);
    EXPECT_EQ(f.content.sprites[1]->vectorData, badge);
    EXPECT_THAT(datafile::DumpDataFile(f), HasSubstr("vector data, " + std::to_string(emblem.size()) + " bytes"));

    // The runner's loader takes the body of one chunk, so the SPRT chunk has to be found in the
    // file first.
    const datafile::Reader r(b.data(), b.size());
    std::vector<datafile::Chunk> chunks;
    ASSERT_TRUE(datafile::ListChunks(r, &chunks, &error)) << error;
    const datafile::Chunk* sprt = nullptr;
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::kTagSPRT) sprt = &c;
    ASSERT_NE(sprt, nullptr);
    ASSERT_TRUE(Sprite_LoadSPRT(b.data() + sprt->body, uint32_t(sprt->length), b.data(), b.size()));
    const CSprite* s = Sprite_Data(0);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->kind, kSpriteVector);
    ASSERT_NE(s->vector, nullptr);
    EXPECT_EQ(s->frameCount, 2);
    // The manifest gives no width: the right edge of 300 in the block comes out as 15, which is 20
    // units to a pixel.
    EXPECT_EQ(s->width, 15);
    EXPECT_EQ(s->xorigin, 4);
    EXPECT_EQ(Sprite_Data(1)->frameCount, 1);
}

TEST_F(VectorBuild, MissingOrRaggedVectorFilesAreRefused)
{
    // The badge file is valid, so the refusal can come only from sprite 0, whose file does not
    // exist yet.
    File("badge.qxs", Block(1, 100));
    std::string error;
    EXPECT_FALSE(Build(&error));
    EXPECT_THAT(error, HasSubstr("sprite spr_emblem: no vector data of whole words"));
    std::vector<uint8_t> ragged = Block(1, 100);
    // One byte more makes the length leave a remainder of 1 when divided by 4, which the builder
    // refuses although the file can be read.
    ragged.push_back(0);
    File("emblem.qxs", ragged);
    EXPECT_FALSE(Build(&error));
    EXPECT_THAT(error, HasSubstr("emblem.qxs"));
}

}  // namespace
