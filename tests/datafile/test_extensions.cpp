// Extension packages in the builder: from the manifest into the EXTN chunk,
// read back and dumped, with the manifest's mistakes named.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tools/datafile/dump.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

// Puts the given text unchanged into an otherwise valid one-room manifest. The text need not be an
// array, or even correct, so the tests for mistakes can use it too.
std::string Manifest(const std::string& extensions)
{
    return R"({"header": {"game_name": "ext"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
               "extensions": )" +
           extensions + "}";
}

// Covers the optional parts: null entries among both the packages and the files, one function with
// most fields given, one that relies on defaults, and a package with nothing but a name.
const char* const kPackages = R"([
  {"name": "one", "second_text": "two", "third_text": "three", "files": [
    {"file": "lib/one.so", "kind": 4, "initialisation": "one_init", "finalisation": "one_final", "functions": [
      {"name": "one_add", "id": 3, "external": "add", "arguments": ["real", "string", 7]},
      {"name": "one_text", "id": 1, "calling": 2, "result": "string"}]},
    null]},
  null,
  {"name": "Vornworks"}
])";

TEST(Extensions, ManifestPackagesAreWrittenAndReadBack)
{
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(Manifest(kPackages), "ext.json", &game, &error)) << error;
    const ExtensionPackages& p = game.data.extensions;
    ASSERT_EQ(p.size(), 3u);
    // A null entry keeps its place instead of being dropped, so the package after it is still
    // number 2, here and in the dump.
    ASSERT_TRUE(p[0] && !p[1] && p[2]);
    ASSERT_EQ(p[0]->files.size(), 2u);
    EXPECT_FALSE(p[0]->files[1]);
    const ExtensionFile& f = *p[0]->files[0];
    EXPECT_EQ(f.kind, 4u);
    ASSERT_EQ(f.functions.size(), 2u);
    // "real" becomes 0 and "string" becomes 1, while a number such as 7 is kept as it stands.
    EXPECT_EQ(f.functions[0].argumentTypes, (std::vector<uint32_t>{0, 1, 7}));
    // The first function gives no calling kind and the second no external name, so each shows the
    // default of a different field.
    EXPECT_EQ(f.functions[0].callingKind, 12u) << "the default calling kind";
    EXPECT_EQ(f.functions[1].externalName, "one_text") << "the external name defaults to the name";
    EXPECT_EQ(f.functions[1].resultType, 1u);

    const std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file)) << file.errors.front();
    // Compares the complete list after a round trip through the file's bytes, so the null entries
    // must survive it along with the strings and numbers.
    EXPECT_TRUE(file.content.extensions == game.data.extensions);
    ASSERT_TRUE(file.content.extensions[0]);
    EXPECT_EQ(file.content.extensions[0]->files[0]->finalisation, "one_final");
    EXPECT_EQ(file.content.extensions[0]->thirdText, "three");

    const std::string dump = DumpDataFile(file);
    // Null entries count in the totals, so package 0 has 2 files although one is null. The
    // argument stored as type 7 is printed as real.
    for (const char* line : {"  3 extension packages\n", "  package 0 \"one\": 2 files\n",
                             "    file 0 \"lib/one.so\": kind 4, initialisation \"one_init\", finalisation "
                             "\"one_final\"\n",
                             "      function 3 \"one_add\" = \"add\" (real, string, real) -> real, calling 12\n",
                             "  package 2 \"Vornworks\": 0 files\n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
}

// The chunk is written even when there are no packages. Its body is then only the four-byte count,
// which is zero.
TEST(Extensions, AGameWithoutPackagesWritesACountOfZero)
{
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(Manifest("[]"), "ext.json", &game, &error)) << error;
    const std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file));
    // leadingWords runs parallel to chunks, so the same index gives a chunk and the first word of
    // its body.
    for (size_t i = 0; i < file.chunks.size(); ++i)
        if (file.chunks[i].tag == kTagEXTN) {
            EXPECT_EQ(file.chunks[i].length, 4u);
            EXPECT_EQ(file.leadingWords[i], 0u);
        }
    EXPECT_TRUE(file.content.extensions.empty());
}

// Each message must give the full path to the faulty entry, with positions counted from zero, so
// the author of a manifest can find it among nested packages, files and functions.
TEST(Extensions, ManifestMistakesAreNamed)
{
    struct Case {
        const char* extensions;
        const char* message;
    };
    // The cases are a value of the wrong type, a missing name, a missing id, a negative id, an
    // unknown argument type and an unknown field. The negative id gets the same message as a value
    // that is not an integer.
    const Case cases[] = {
        {R"({"name": "x"})", "extensions: must be an array"},
        {R"([{"files": []}])", "extensions[0].name: is required"},
        {R"([{"name": "x", "files": [{"file": "a.so", "functions": [{"name": "f"}]}]}])",
         "extensions[0].files[0].functions[0].id: is required"},
        {R"([{"name": "x", "files": [{"file": "a.so", "functions": [{"name": "f", "id": -1}]}]}])",
         "extensions[0].files[0].functions[0].id: must be an integer"},
        {R"([{"name": "x", "files": [{"file": "a.so", "functions": [{"name": "f", "id": 1, "arguments": ["text"]}]}]}])",
         "extensions[0].files[0].functions[0].arguments[0]: must be \"real\", \"string\" or a type number"},
        {R"([{"name": "x", "colour": 1}])", "extensions[0].colour: is not a field of this entry"},
    };
    for (const Case& c : cases) {
        Game game;
        std::string error;
        EXPECT_FALSE(ParseManifest(Manifest(c.extensions), "ext.json", &game, &error)) << c.extensions;
        // The message is looked for anywhere in the error, as other text may stand before it.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Writes a valid file, uses a first read to find where the EXTN chunk lies, breaks one word in it
// and reads the file again.
TEST(Extensions, ADamagedChunkIsReportedNotReadPast)
{
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(Manifest(kPackages), "ext.json", &game, &error)) << error;
    std::vector<uint8_t> bytes = WriteDataFile(game.data);
    DecodedFile good;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &good));
    for (const Chunk& c : good.chunks)
        if (c.tag == kTagEXTN) {
            // The body starts with the package count, so the word at body + 4 is the first one
            // after it. It is replaced by a position 8 bytes past the end of the file, which no
            // entry can have.
            const uint32_t outside = uint32_t(bytes.size() + 8);
            std::memcpy(bytes.data() + c.body + 4, &outside, 4);
        }
    DecodedFile bad;
    EXPECT_FALSE(ReadDataFile(bytes.data(), bytes.size(), &bad));
    // Fatal, because front() on an empty list is undefined. The first error must start with the
    // chunk's tag, which shows that the damage was noticed in EXTN itself and not in a later
    // chunk.
    ASSERT_FALSE(bad.errors.empty());
    EXPECT_EQ(bad.errors.front().rfind("EXTN", 0), 0u) << bad.errors.front();
}

}  // namespace
}  // namespace datafile
