// Skeleton sprites through the builder: the manifest names the three files,
// the data file carries them (texts scrambled), the builder reads them back
// and the runner's sprite table loads a valid skeleton from the entry.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>

#include "skeleton/skeleton_fixture.h"
#include "runner/app/run.h"
#include "runner/sprite/sprite_runtime.h"
#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test a folder of its own, named after process and test, so that test processes
// running side by side do not touch each other's files. A test writes its inputs with File, runs
// Build, and reads the result through Bytes.
class SkeletonBuild : public SkeletonFixture {
protected:
    void SetUp() override
    {
        SkeletonFixture::SetUp();
        dir_ = fs::temp_directory_path() / ("skeleton_build_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "out");
        // The sprite table is global, and the tests look up index 0 and compare counts, so sprites
        // left by an earlier test must go first.
        Sprite_FreeAll();
    }
    void TearDown() override
    {
        fs::remove_all(dir_);
        SkeletonFixture::TearDown();
    }
    void File(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are on disk before
        // the builder or the loader opens the file.
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    bool Build(std::string* error)
    {
        // The manifest is written anew on each call and names the skeleton files without a folder;
        // File puts them beside it.
        std::ofstream(dir_ / "game.json") << R"({
          "header": { "game_name": "g" },
          "room_order": ["rm"],
          "rooms": [ { "index": 0, "name": "rm" } ],
          "sprites": [ { "index": 0, "name": "spr_hero", "origin_x": 4,
                         "skeleton": { "json": "hero.json", "atlas": "hero.atlas", "texture": "hero.png" } } ] })";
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
    std::string Png()
    {
        std::vector<uint8_t> png;
        // Called only for its third result, the image bytes.
        SkeletonBlock("", "", &png);
        return std::string(png.begin(), png.end());
    }
    fs::path dir_;
};

TEST_F(SkeletonBuild, SkeletonFilesTravelIntoTheDataFileAndLoadInTheRunner)
{
    File("hero.json", kSkeletonJson);
    File("hero.atlas", kSkeletonAtlas);
    File("hero.png", Png());
    std::string error;
    ASSERT_TRUE(Build(&error)) << error;
    const std::vector<uint8_t> b = Bytes();
    // The texts are not in the file as they stand.
    const std::string all(b.begin(), b.end());
    // The string is built from the whole byte range, so zero bytes in the data file do not end the
    // search early.
    EXPECT_EQ(all.find("body_red"), std::string::npos);

    datafile::DecodedFile f;
    ASSERT_TRUE(datafile::ReadDataFile(b.data(), b.size(), &f)) << (f.errors.empty() ? "" : f.errors[0]);
    ASSERT_EQ(f.content.sprites.size(), 1u);
    const datafile::Sprite& s = *f.content.sprites[0];
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(std::string(s.skeletonJson.begin(), s.skeletonJson.end()), kSkeletonJson);
    EXPECT_EQ(std::string(s.skeletonAtlas.begin(), s.skeletonAtlas.end()), kSkeletonAtlas);
    EXPECT_EQ(s.skeletonTextureWidth, 8);
    EXPECT_EQ(s.skeletonTextureHeight, 8);
    EXPECT_THAT(datafile::DumpDataFile(f), HasSubstr("of 8x8 image"));

    const datafile::Reader r(b.data(), b.size());
    std::vector<datafile::Chunk> chunks;
    ASSERT_TRUE(datafile::ListChunks(r, &chunks, &error)) << error;
    const datafile::Chunk* sprt = nullptr;
    // sprt points into chunks, so the vector must not change while the pointer is in use.
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::kTagSPRT) sprt = &c;
    ASSERT_NE(sprt, nullptr);
    // The loader takes the chunk body and its length, and also the start and size of the whole
    // file.
    ASSERT_TRUE(Sprite_LoadSPRT(b.data() + sprt->body, uint32_t(sprt->length), b.data(), b.size()));
    const CSprite* hero = Sprite_Data(0);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->kind, kSpriteSkeleton);
    EXPECT_EQ(hero->frameCount, 2147483647);
    EXPECT_EQ(hero->xorigin, 4);
    const SkeletonSprite* sk = Sprite_Skeleton(hero);
    ASSERT_NE(sk, nullptr);
    EXPECT_EQ(runtime_->skinCount(sk->data), 2);
    // The page took the image as a texture.
    const char* page = nullptr;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(runtime_->atlasFirstPage(sk->atlas, &page, &w, &h));
    EXPECT_EQ(w, 8);
    // A null atlas gives -1, which fails the check instead of asking the runtime for a texture.
    EXPECT_GE(sk->atlas ? runtime_->attachmentTexture(runtime_->skinAttachment(sk->data, 0, 0, "body")) : -1, 0);
}

TEST_F(SkeletonBuild, MissingFilesAndImagesThatAreNoPngAreRefused)
{
    File("hero.json", kSkeletonJson);
    File("hero.png", Png());
    std::string error;
    // The json and the image are in place, so the atlas alone can stop this build, and the error
    // has to name it.
    EXPECT_FALSE(Build(&error));
    EXPECT_THAT(error, HasSubstr("sprite spr_hero: cannot read"));
    EXPECT_THAT(error, HasSubstr("hero.atlas"));
    // With the atlas present the build gets as far as the image. The error string is not cleared
    // in between, but the text looked for next differs from the first one.
    File("hero.atlas", kSkeletonAtlas);
    File("hero.png", "GIF89a not a png at all");
    EXPECT_FALSE(Build(&error));
    EXPECT_THAT(error, HasSubstr("hero.png is not a PNG image"));
}

TEST_F(SkeletonBuild, AJsonFileAddedAtRunTimeLoadsWithItsAtlasAndImage)
{
    File("hero.json", kSkeletonJson);
    File("hero.atlas", kSkeletonAtlas);
    File("hero.png", Png());
    // Found through the read rules in the game's folder.
    const std::string oldCwd = fs::current_path().string(), oldWorking = Game_WorkingDirectory;
    fs::current_path(dir_);
    Game_WorkingDirectory = dir_.string() + "/";
    Win32_ResetCaches();
    // Puts both folders back when the test body ends, before TearDown deletes dir_, so the process
    // is not left standing in a removed folder.
    struct Restore {
        std::string cwd, working;
        ~Restore()
        {
            fs::current_path(cwd);
            Game_WorkingDirectory = working;
            Win32_ResetCaches();
        }
    } restore{oldCwd, oldWorking};
    const std::string path = "hero.json";
    auto* s = new CSprite;
    const bool loaded = CSprite_LoadFromFile(s, path.c_str(), 1, false, true, false, true, 0, 0, false);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(s->kind, kSpriteSkeleton);
    EXPECT_EQ(s->frameCount, 2147483647);
    EXPECT_NE(Sprite_Skeleton(s), nullptr);
    EXPECT_THAT(stdoutText(), HasSubstr("First region name: body, x: 0, y: 0\n"));
    EXPECT_THAT(stdoutText(), HasSubstr("First page name: hero.png, size: 8, 8\n"));
    EXPECT_THAT(stdoutText(), HasSubstr("Default skin name: default\n"));
    // The sprite was made with new and is not in the sprite table, so the test deletes it itself.
    delete s;

    // A damaged skeleton text fails and the load goes on as an image, which
    // a JSON text is not.
    File("hero.json", "{}");
    // A fresh sprite, so the bitmap kind checked below cannot be left over from the good load.
    auto* bad = new CSprite;
    EXPECT_FALSE(CSprite_LoadFromFile(bad, path.c_str(), 1, false, true, false, true, 0, 0, false));
    EXPECT_THAT(stdoutText(), HasSubstr("Error: No skeleton in the data\n"));
    EXPECT_EQ(bad->kind, kSpriteBitmap);
    delete bad;

    // Without the runtime a good skeleton adds no sprite either.
    File("hero.json", kSkeletonJson);
    // The good text was written back first, so the missing runtime is the only reason left for the
    // add to fail.
    Skeleton_UseRuntime(nullptr);
    const int32_t before = Sprite_Count();
    EXPECT_EQ(Sprite_AddFromFile("hero.json", 1, false, true, false, true, 0, 0), -1);
    // A failed add must not leave an empty slot behind in the table.
    EXPECT_EQ(Sprite_Count(), before);
    // The checks above are EXPECTs, which do not return early, so this line is reached even when
    // one of them fails.
    Skeleton_UseRuntime(runtime_);
}

}  // namespace
