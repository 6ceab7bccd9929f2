// Shaders in the builder: the SHDR entries field by field, the sources read
// from files beside the manifest, the dump, and the manifests it refuses.
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "runner/core/datafile_format.h"
#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"

namespace datafile {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// Gives each test its own folder tree: in/ holds the manifest and the shader sources, out/
// receives the data file. A test writes its sources with File, runs Build, and only then reads the
// result with Bytes.
class ShaderBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep test processes that run at the same time from
        // deleting each other's files.
        dir_ = fs::temp_directory_path() / ("datafile_shaders_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // An output stream does not create missing folders, so File can only write to
        // "shaders/..." because this folder exists already.
        fs::create_directories(dir_ / "in" / "shaders");
        fs::create_directories(dir_ / "out");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Build reads it.
    void File(const std::string& name, const std::string& text) { std::ofstream(dir_ / "in" / name) << text; }

    bool Build(const std::string& shaders, std::string* error)
    {
        // The shaders text is pasted in as raw JSON, so it must be a complete array.
        const std::string manifest = R"({
          "header": { "game_name": "g" },
          "room_order": ["rm"],
          "rooms": [ { "index": 0, "name": "rm" } ],
          "shaders": )" + shaders + "}";
        std::ofstream(dir_ / "in" / "game.json") << manifest;
        BuildRequest r;
        r.manifest = (dir_ / "in" / "game.json").string();
        r.dataFile = (dir_ / "out" / "game.data").string();
        return datafile::Build(r, error);
    }

    // Stream buffer iterators copy the bytes without skipping white space. A file that cannot be
    // opened gives an empty vector.
    std::vector<uint8_t> Bytes()
    {
        std::ifstream in(dir_ / "out" / "game.data", std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

// Copies the four bytes because an offset need not be aligned. They are taken in the host's byte
// order, and the caller must keep at + 4 within the buffer.
uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// A reference is an offset from the start of the file to the first character; the text runs to its
// zero byte.
std::string TextAt(const std::vector<uint8_t>& b, uint32_t ref) { return reinterpret_cast<const char*>(b.data() + ref); }

TEST_F(ShaderBuild, EntriesCarryTheGlslPairAndTheFixedTail)
{
    File("shaders/a.vert.glsl", "void main() { gl_Position = vec4(0.0); }\n");
    File("shaders/a.frag.glsl", "void main() { zk_FragColour = vec4(1.0); }\n");
    std::string error;
    ASSERT_TRUE(Build(R"([ { "index": 0, "name": "sh_a", "vertex": "shaders/a.vert.glsl",
                             "fragment": "shaders/a.frag.glsl" },
                           { "index": 2, "name": "sh_none" } ])",
                      &error))
        << error;
    const std::vector<uint8_t> b = Bytes();
    const Reader r(b.data(), b.size());
    std::vector<Chunk> chunks;
    ASSERT_TRUE(ListChunks(r, &chunks, &error)) << error;
    const Chunk* shdr = nullptr;
    for (const Chunk& c : chunks)
        if (c.tag == kTagSHDR) shdr = &c;
    ASSERT_NE(shdr, nullptr);
    const size_t body = shdr->body;
    // Indices 0 and 2 make three slots. The count is followed by one offset per slot, at body + 4,
    // + 8 and + 12.
    ASSERT_EQ(U32(b, body), 3u);
    EXPECT_EQ(U32(b, body + 8), 0u) << "slot 1 is empty";
    const uint32_t e = U32(b, body + 4);
    EXPECT_EQ(TextAt(b, U32(b, e + shdr::kName)), "sh_a");
    EXPECT_EQ(U32(b, e + shdr::kType), 0x80000001u);
    // Of the source references only numbers 2 and 3 are filled, with the vertex and the fragment
    // text; the others stay 0.
    for (size_t i = 0; i < shdr::kSourceCount; ++i) {
        const uint32_t ref = U32(b, e + shdr::kSources + 4 * i);
        if (i == 2) EXPECT_EQ(TextAt(b, ref), "void main() { gl_Position = vec4(0.0); }\n");
        else if (i == 3) EXPECT_EQ(TextAt(b, ref), "void main() { zk_FragColour = vec4(1.0); }\n");
        else EXPECT_EQ(ref, 0u) << "text " << i;
    }
    ASSERT_EQ(U32(b, e + shdr::kAttributeCount), 3u);
    EXPECT_EQ(TextAt(b, U32(b, e + shdr::kAttributes + 8)), "in_TextureCoord");
    // Three attribute references of 4 bytes each put the tail 12 bytes after the first one.
    const size_t tail = e + shdr::kAttributes + 12;
    EXPECT_EQ(U32(b, tail), 2u) << "version";
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(U32(b, tail + 4 + 4 * i), 0u) << "blob word " << i;

    DecodedFile f;
    ASSERT_TRUE(ReadDataFile(b.data(), b.size(), &f));
    ASSERT_EQ(f.content.shaders.size(), 3u);
    EXPECT_EQ(f.content.shaders[0]->fragment, "void main() { zk_FragColour = vec4(1.0); }\n");
    EXPECT_FALSE(f.content.shaders[1]);
    EXPECT_EQ(f.content.shaders[2]->name, "sh_none");
    EXPECT_EQ(f.content.shaders[2]->vertex, "");
    // The lengths include the final newline but no zero byte: the vertex text is 40 characters and
    // a newline.
    EXPECT_THAT(DumpDataFile(f), HasSubstr("shader 0 \"sh_a\": vertex 41 bytes, fragment 43 bytes"));
}

TEST_F(ShaderBuild, SourcesMustBeReadableFilesInsideTheManifestsFolder)
{
    // A source that does exist leaves the other field as the only mistake in each case.
    File("shaders/ok.glsl", "void main() {}\n");
    struct Case {
        const char* shaders;
        const char* message;
    };
    const Case cases[] = {
        {R"([ { "index": 0, "name": "sh", "vertex": "../x.glsl", "fragment": "shaders/ok.glsl" } ])",
         "must lie inside the manifest's folder"},
        {R"([ { "index": 0, "name": "sh", "vertex": "shaders/ok.glsl" } ])", "is needed with the other source"},
        {R"([ { "index": 0, "name": "sh", "vertex": "shaders/ok.glsl", "fragment": "shaders/gone.glsl" } ])",
         "shader sh: cannot read a text from"},
    };
    for (const Case& c : cases) {
        // A new text per case, so that an earlier message cannot satisfy a later check.
        std::string error;
        EXPECT_FALSE(Build(c.shaders, &error)) << c.shaders;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.shaders;
    }
}

}  // namespace
}  // namespace datafile
