// Fonts rasterised from face files when the data file is built: the glyph
// records, the image they lie on, and the chunk as written and read back.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/datafile/file_bytes.h"
#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/manifest.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using ::testing::HasSubstr;

// A path relative to the system's TrueType directory, which the copy in FontFiles spells out as
// /usr/share/fonts/truetype. The tests need this face installed, and several of them check its
// family name, "DejaVu Sans".
constexpr const char* kSans = "dejavu/DejaVuSans.ttf";

// Wraps a font list in the least a manifest needs: a game name, a room and a room order. Callers
// pass nested braces, which nlohmann turns into an object where each element is a pair led by a
// string, and into an array otherwise.
json Manifest(json fonts)
{
    json m = json::parse(
        R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}]})");
    m["fonts"] = std::move(fonts);
    return m;
}

// Parses and rasterises as a build does, faces looked for beside `dir`.
struct Built {
    // The fonts in game refer to the images by entry number, so the two belong together and a test
    // uses a fresh Built for each build.
    Game game;
    std::vector<RgbaImage> images;
};
// The steps depend on each other: parsing fills the font slots, BuildFonts draws the glyphs and
// appends one image per font with a face file, and PackImages turns those images into page
// entries. The && chain stops at the first failure, so error holds that step's message. The 0
// makes the first font's entry number 0.
bool Make(const json& m, Built* b, std::string* error, const std::string& dir = ".")
{
    return ParseManifest(m.dump(), "game.json", &b->game, error) &&
           BuildFonts(&b->game, dir, 0, &b->images, error) &&
           PackImages(b->images, 512, 2, &b->game.data.pages, error);
}

// Pixels are four bytes each, row after row, with alpha as the fourth. In an image 10 wide, pixel
// (2, 1) has its alpha at (1 * 10 + 2) * 4 + 3 = 51. The caller must keep x and y inside the
// image.
uint8_t Alpha(const RgbaImage& im, int x, int y) { return im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + 3]; }

// Keeps the order of the records, so comparing the result checks the sorting as well as the choice
// of characters.
std::vector<uint16_t> Characters(const Font& f)
{
    std::vector<uint16_t> out;
    for (const FontGlyph& g : f.glyphs) out.push_back(g.character);
    return out;
}

TEST(Fonts, ARangeGivesSortedRecordsOfWhatTheFaceHas)
{
    Built b;
    std::string error;
    ASSERT_TRUE(Make(Manifest({{{"index", 1}, {"name", "fnt_sans"}, {"file", kSans}, {"size", 12}, {"first", 32},
                                {"last", 127}, {"charset", 1}, {"antialias", 2}}}),
                     &b, &error))
        << error;
    // The list is indexed by the manifest's index: a single font at index 1 gives two slots, with
    // slot 0 empty.
    ASSERT_EQ(b.game.data.fonts.size(), 2u);
    EXPECT_FALSE(b.game.data.fonts[0]);
    const Font& f = *b.game.data.fonts[1];
    EXPECT_EQ(f.name, "fnt_sans");
    EXPECT_EQ(f.face, "DejaVu Sans");
    EXPECT_EQ(f.size, 12);
    // The low 16 bits hold the first character, the next byte the character set and the top byte
    // the antialiasing: 0x20 | 0x10000 | 0x3000000 = 0x03010020.
    EXPECT_EQ(f.range, 32u | 1u << 16 | 3u << 24) << "first 32, character set 1, antialiasing 2 plus 1";
    // Keeps the end of the range as asked for, although the last glyph record is for 126.
    EXPECT_EQ(f.last, 127);
    const std::vector<uint16_t> chars = Characters(f);
    // Every printable ASCII character, ascending; the control character 127
    // has no glyph in the face and is left out.
    std::vector<uint16_t> printable;
    for (uint16_t c = 32; c < 127; ++c) printable.push_back(c);
    EXPECT_EQ(chars, printable);
    const FontGlyph& space = f.glyphs[0];
    // A space has nothing to draw, but its shift still moves the pen on, so words stay apart.
    EXPECT_EQ(space.width, 0);
    EXPECT_GT(space.shift, 0);
    // The records run from 32 on without a gap, so a character's record lies at its code minus 32:
    // 'i' is 105 and its record is number 73. This indexing would be wrong for a font that leaves
    // out characters in between.
    const FontGlyph& i = f.glyphs['i' - 32];
    const FontGlyph& w = f.glyphs['W' - 32];
    EXPECT_LT(i.shift, w.shift);
    // Heights run from the top of the line: a descender reaches further down.
    EXPECT_GT(f.glyphs['g' - 32].height, f.glyphs['a' - 32].height);
    // Both letters end at the baseline, so measured from the top of the line they are equally
    // high.
    EXPECT_EQ(f.glyphs['a' - 32].height, f.glyphs['x' - 32].height);
}

// Every glyph's pixels lie inside its own rectangle of the font's image, the
// rectangles do not overlap, and nothing is drawn outside them.
TEST(Fonts, GlyphsAreDrawnInsideTheirOwnRectangles)
{
    Built b;
    std::string error;
    // The range begins at 33 to leave out the space, which has no pixels and would fail the check
    // for ink below.
    ASSERT_TRUE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", kSans}, {"size", 11}, {"first", 33},
                                {"last", 126}, {"antialias", 1}}}),
                     &b, &error))
        << error;
    const Font& f = *b.game.data.fonts[0];
    ASSERT_EQ(b.images.size(), 1u);
    const RgbaImage& im = b.images[0];
    // Holds for each pixel the number of the glyph whose rectangle covers it, or -1 while none
    // does.
    std::vector<int> owner(size_t(im.width) * size_t(im.height), -1);
    for (size_t k = 0; k < f.glyphs.size(); ++k) {
        const FontGlyph& g = f.glyphs[k];
        // These must stop the test, because the loops below index owner and the pixels by this
        // rectangle and would read past the end.
        ASSERT_LE(g.x + g.width, im.width);
        ASSERT_LE(g.y + g.height, im.height);
        int inked = 0;
        for (int y = g.y; y < g.y + g.height; ++y)
            for (int x = g.x; x < g.x + g.width; ++x) {
                int& o = owner[size_t(y) * size_t(im.width) + size_t(x)];
                // Looked at before the pixel is claimed, so the message can name the earlier glyph
                // as well as this one.
                EXPECT_EQ(o, -1) << "glyphs " << o << " and " << k << " share (" << x << ", " << y << ")";
                o = int(k);
                inked += Alpha(im, x, y) != 0;
            }
        // Catches a rectangle that misses its glyph: it could lie within the image and overlap
        // nothing and still be blank.
        EXPECT_GT(inked, 0) << "character " << g.character;
    }
    // Runs after all glyphs have claimed their pixels, since only then does -1 mean that a pixel
    // belongs to none. Ink found here has spilled over the edge of a rectangle.
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (owner[size_t(y) * size_t(im.width) + size_t(x)] < 0) {
                ASSERT_EQ(Alpha(im, x, y), 0) << "(" << x << ", " << y << ") belongs to no glyph";
            }
}

TEST(Fonts, AntialiasingDecidesBetweenCoverageAndOnOff)
{
    for (bool smooth : {false, true}) {
        // The first round leaves antialias out altogether, so it also pins down that smoothing is
        // off by default.
        json font = {{"index", 0}, {"name", "f"}, {"file", kSans}, {"size", 14}, {"characters", "Ossa"}};
        if (smooth) font["antialias"] = 2;
        Built b;
        std::string error;
        ASSERT_TRUE(Make(Manifest({font}), &b, &error)) << error;
        std::set<uint8_t> alphas;
        // Starts at byte 3 and steps by 4 to visit just the alpha of each pixel.
        for (size_t p = 3; p < b.images[0].rgba.size(); p += 4) alphas.insert(b.images[0].rgba[p]);
        // Values strictly between 0 and 255 are partly covered edge pixels, which on-off drawing
        // cannot produce.
        const bool partial = std::any_of(alphas.begin(), alphas.end(), [](uint8_t a) { return a != 0 && a != 255; });
        EXPECT_EQ(partial, smooth);
        // Without a solid pixel an empty image would pass the on-off round, as it has no partial
        // values either.
        EXPECT_TRUE(alphas.count(255)) << smooth;
    }
}

TEST(Fonts, AListIsSortedAndCharactersTheFaceLacksAreLeftOut)
{
    Built b;
    std::string error;
    // U+0378 is assigned to nothing, so no face has it.
    ASSERT_TRUE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", kSans}, {"characters", "CA\u0378BA"}}}), &b,
                     &error))
        << error;
    const Font& f = *b.game.data.fonts[0];
    // From C, A, U+0378, B, A the repeated A is kept once, the character without a glyph is
    // dropped and the rest is sorted.
    EXPECT_EQ(Characters(f), (std::vector<uint16_t>{'A', 'B', 'C'}));
    EXPECT_EQ(f.range & 0xFFFF, uint32_t('A'));
    // The highest character asked for, even though it has no record; the last record is for 'C'.
    EXPECT_EQ(f.last, 0x378);
}

TEST(Fonts, AOneGlyphFontOfASpaceHasAnEmptyImage)
{
    Built b;
    std::string error;
    ASSERT_TRUE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", kSans}, {"size", 20}, {"characters", " "}}}),
                     &b, &error))
        << error;
    const Font& f = *b.game.data.fonts[0];
    // The space keeps its record although nothing is drawn for it, since text still needs its
    // shift.
    ASSERT_EQ(f.glyphs.size(), 1u);
    EXPECT_EQ(f.glyphs[0].character, ' ');
    EXPECT_EQ(f.glyphs[0].x, 0);
    EXPECT_EQ(f.glyphs[0].y, 0);
    EXPECT_GT(f.glyphs[0].shift, 0);
    ASSERT_EQ(b.images.size(), 1u);
    // An image for no ink at all is 1 x 1 rather than 0 x 0, and it still takes up a page entry
    // that the font can refer to.
    EXPECT_EQ(b.images[0].width, 1);
    EXPECT_EQ(b.images[0].height, 1);
    EXPECT_EQ(b.game.data.pages.entries.size(), 1u);
}

// Glyph rectangles count from the image's corner, so the page entry keeps
// the image's transparent border instead of trimming it.
TEST(Fonts, ThePageEntryHoldsTheWholeImage)
{
    Built b;
    std::string error;
    ASSERT_TRUE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", kSans}, {"characters", "._"}}}), &b, &error))
        << error;
    const Font& f = *b.game.data.fonts[0];
    ASSERT_EQ(f.entry, 0u);
    const PageEntry& e = b.game.data.pages.entries[0];
    // Zero offsets together with the full width and height below show that no border was cut away.
    EXPECT_EQ(e.xOffset, 0);
    EXPECT_EQ(e.yOffset, 0);
    EXPECT_EQ(e.width, b.images[0].width);
    EXPECT_EQ(e.height, b.images[0].height);
    EXPECT_EQ(e.fullHeight, b.images[0].height);
    // The top rows of "." above its dot are clear: trimming would have cut them.
    EXPECT_EQ(Alpha(b.images[0], f.glyphs[0].x, f.glyphs[0].y), 0);
}

TEST(Fonts, FontsFollowTheManifestImagesInEntryOrder)
{
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(Manifest({{{"index", 0}, {"name", "a"}, {"file", kSans}, {"characters", "a"}},
                                        {{"index", 2}, {"name", "b"}, {"file", kSans}, {"characters", "b"}}})
                                  .dump(),
                              "game.json", &game, &error))
        << error;
    std::vector<RgbaImage> images;
    // The 5 is the first entry number left for fonts, so the entries below are 5 and 6. PackImages
    // is not run here: BuildFonts settles these numbers alone.
    ASSERT_TRUE(BuildFonts(&game, ".", 5, &images, &error)) << error;
    EXPECT_EQ(images.size(), 2u);
    EXPECT_EQ(game.data.fonts[0]->entry, 5u);
    // A slot without a font uses up no entry, so the font at index 2 gets 6 and not 7.
    EXPECT_FALSE(game.data.fonts[1]);
    EXPECT_EQ(game.data.fonts[2]->entry, 6u);
}

// Gives a test its own folder to stand for the one that holds the manifest. The tests here are not
// parameterised, so their names hold no '/' and go into the path as they are.
class FontFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("datafile_fonts_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir_ / name) << text; }
    fs::path dir_;
};

TEST_F(FontFiles, AFaceBesideTheManifestIsUsedAndAMissingOneNamed)
{
    // The copy gets another name, so finding it depends on the folder passed to Make and not on
    // the system path in kSans.
    fs::copy_file(fs::path("/usr/share/fonts/truetype") / kSans, dir_ / "own.ttf");
    Built b;
    std::string error;
    ASSERT_TRUE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", "own.ttf"}, {"characters", "x"}}}), &b, &error,
                     dir_.string()))
        << error;
    // The face name is read from inside the font and does not follow the file name own.ttf.
    EXPECT_EQ(b.game.data.fonts[0]->face, "DejaVu Sans");
    Built missing;
    EXPECT_FALSE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", "none.ttf"}, {"characters", "x"}}}), &missing,
                      &error, dir_.string()));
    EXPECT_THAT(error, HasSubstr("font f: no readable font file none.ttf"));
}

TEST_F(FontFiles, AFileThatIsNoFontIsRefused)
{
    // The file exists and can be read, so this reaches the FreeType error rather than the one for
    // a missing file.
    Write("notes.ttf", "these are words, not outlines");
    Built b;
    std::string error;
    EXPECT_FALSE(Make(Manifest({{{"index", 0}, {"name", "f"}, {"file", "notes.ttf"}, {"characters", "x"}}}), &b,
                      &error, dir_.string()));
    EXPECT_THAT(error, HasSubstr("font f: notes.ttf is not a font file FreeType can read"));
}

// The whole build: the chunk reads back as it was made and the dump lists it.
TEST_F(FontFiles, TheBuiltFileReadsBackAndIsDumped)
{
    // The three fonts cover a drawn font with one glyph, one that is only named, and one with a
    // range and the default size.
    json m = Manifest({{{"index", 0}, {"name", "fnt_one"}, {"file", kSans}, {"size", 30}, {"characters", "Q"},
                        {"bold", true}},
                       {{"index", 1}, {"name", "fnt_named"}},
                       {{"index", 2}, {"name", "fnt_sans"}, {"file", kSans}, {"first", 32}, {"last", 90}}});
    m["texture_pages"] = {{"size", 256}};
    Write("game.json", m.dump());
    BuildRequest request;
    request.manifest = (dir_ / "game.json").string();
    request.dataFile = (dir_ / "game.data").string();
    std::string error;
    ASSERT_TRUE(Build(request, &error)) << error;
    std::ifstream in(dir_ / "game.data", std::ios::binary);
    // The braces make this a vector built from two iterators; with parentheses it could be taken
    // for a function declaration.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DecodedFile file;
    ASSERT_TRUE(ReadDataFile(bytes.data(), bytes.size(), &file)) << file.errors.front();

    Built expected;
    // Draws the same manifest a second time in memory as the expected result. Make packs with 512
    // where the manifest asks for pages of 256, but the fonts still compare equal because glyph
    // positions count from the font's own image.
    ASSERT_TRUE(Make(m, &expected, &error)) << error;
    ASSERT_EQ(file.content.fonts.size(), 3u);
    EXPECT_TRUE(file.content.fonts == expected.game.data.fonts);
    EXPECT_FALSE(file.content.fonts[1]) << "a font named only leaves its slot empty";
    EXPECT_TRUE(file.content.fonts[0]->bold);
    EXPECT_EQ(file.content.fonts[0]->entry, 0u);
    // The name-only font between the two has no image, so the third font follows directly with
    // entry 1.
    EXPECT_EQ(file.content.fonts[2]->entry, 1u);
    EXPECT_EQ(file.content.pages.entries.size(), 2u);

    const std::string dump = DumpDataFile(file);
    EXPECT_THAT(dump, HasSubstr("  3 fonts\n"));
    // 'Q' is character 81, so the range begins and ends there and holds one glyph. Leaving
    // antialias out stores a plain 0, while the value 2 in the range test above is stored as 3.
    EXPECT_THAT(dump, HasSubstr("  font 0 \"fnt_one\": face \"DejaVu Sans\", size 30, bold 1, italic 0, characters 81 "
                                "to 81, charset 0, antialias word 0, entry 0, scale 1 x 1, 1 glyphs\n"));
    EXPECT_THAT(dump, HasSubstr("  font 2 \"fnt_sans\": face \"DejaVu Sans\", size 12"));
}

// The chunk at literal positions: the entry offsets, the unread 512-byte
// table, the entry and its 16-byte glyph records without kerning pairs.
TEST(Fonts, TheChunkLaysOutEntriesAndGlyphRecords)
{
    Built b;
    std::string error;
    ASSERT_TRUE(Make(Manifest({{{"index", 1}, {"name", "f"}, {"file", kSans}, {"size", 10}, {"characters", "ba"},
                                {"italic", true}}}),
                     &b, &error))
        << error;
    FileBytes f{WriteDataFile(b.game.data)};
    const size_t body = f.Body("FONT");
    // The count covers slots and not fonts, so the empty slot 0 is included and is written as
    // offset 0.
    ASSERT_EQ(f.U32(body), 2u);
    EXPECT_EQ(f.U32(body + 4), 0u) << "slot 0 is empty";
    // The table follows the count and two offsets, 4 + 2 * 4 = 12 bytes into the body, and is 512
    // zero bytes long.
    for (size_t k = 0; k < 512; k += 4) ASSERT_EQ(f.U32(body + 12 + k), 0u);
    const size_t entry = f.U32(body + 8);
    EXPECT_EQ(entry, body + 12 + 512);
    // Names are stored as positions of their text elsewhere in the file, hence the second lookup.
    EXPECT_EQ(f.Text(f.U32(entry)), "f");
    EXPECT_EQ(f.Text(f.U32(entry + 4)), "DejaVu Sans");
    EXPECT_EQ(f.I32(entry + 8), 10);
    EXPECT_EQ(f.U32(entry + 12), 0u);
    EXPECT_EQ(f.U32(entry + 16), 1u);
    // Character set and antialiasing are both left out, so the whole range word equals its first
    // character.
    EXPECT_EQ(f.U32(entry + 20), uint32_t('a'));
    EXPECT_EQ(f.I32(entry + 24), int32_t('b'));
    // The font holds the file position of its page entry, not the entry's number. The first such
    // position stands right after the count in TPAG.
    EXPECT_EQ(f.U32(entry + 28), f.U32(f.Body("TPAG") + 4)) << "the font's page entry";
    EXPECT_EQ(f.F32(entry + 32), 1.0f);
    EXPECT_EQ(f.F32(entry + 36), 1.0f);
    ASSERT_EQ(f.U32(entry + 40), 2u);
    const std::vector<FontGlyph>& glyphs = b.game.data.fonts[1]->glyphs;
    for (size_t g = 0; g < 2; ++g) {
        // The glyph positions follow the count at 40, so glyph 0 is referred to at 44 and glyph 1
        // at 48.
        const size_t at = f.U32(entry + 44 + 4 * g);
        auto u16 = [&](size_t field) { return uint16_t(f.b[at + field] | f.b[at + field + 1] << 8); };
        // The manifest asked for "ba"; the records are written in sorted order.
        EXPECT_EQ(u16(0), "ab"[g]);
        EXPECT_EQ(u16(2), glyphs[g].x);
        EXPECT_EQ(u16(4), glyphs[g].y);
        EXPECT_EQ(u16(6), glyphs[g].width);
        EXPECT_EQ(int16_t(u16(8)), glyphs[g].height);
        EXPECT_EQ(int16_t(u16(10)), glyphs[g].shift);
        EXPECT_EQ(int16_t(u16(12)), glyphs[g].offset);
        EXPECT_EQ(u16(14), 0u) << "no kerning pairs";
        if (g == 1) {
            // Records lie back to back: eight 16-bit fields, the last of them the number of
            // kerning pairs, which is 0 and so adds nothing behind it.
            EXPECT_EQ(at, f.U32(entry + 44) + 16);
        }
    }

    // A glyph reference past the end is reported, never followed.
    const uint32_t far = uint32_t(f.b.size() - 4);
    // Overwrites the reference to the second glyph, at 44 + 4 = 48.
    std::memcpy(f.b.data() + entry + 48, &far, 4);
    DecodedFile file;
    EXPECT_FALSE(ReadDataFile(f.b.data(), f.b.size(), &file));
    ASSERT_FALSE(file.errors.empty());
    EXPECT_THAT(file.errors.front(), HasSubstr("FONT: entry 1"));
}

}  // namespace
}  // namespace datafile
