// Images packed onto texture pages by the builder: trimming, packing with
// padding, the same bytes from the same manifest, reading back and dumping.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tools/datafile/build.h"
#include "tools/datafile/dump.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/texture_pages.h"

namespace datafile {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// w x h of one colour, with a clear border of the given widths.
RgbaImage Framed(const char* name, int w, int h, int left, int top, int right, int bottom, uint32_t rgba)
{
    // Every byte starts at 0, so the border is clear because its alpha is 0 too. Widening w first
    // makes the size product run in size_t.
    RgbaImage im{name, w, h, std::vector<uint8_t>(size_t(w) * h * 4, 0), false};
    // Fills only the inner box: Framed("a", 30, 20, 4, 6, 6, 4, ...) paints x 4..23 and y 6..15, a
    // box of 20 x 10. The shift takes the top byte first, so 0x336699FF is stored as 33 66 99 FF,
    // with alpha last.
    for (int y = top; y < h - bottom; ++y)
        for (int x = left; x < w - right; ++x)
            for (int k = 0; k < 4; ++k) im.rgba[(size_t(y) * w + x) * 4 + k] = uint8_t(rgba >> (24 - 8 * k));
    return im;
}

// Gives each test a temporary folder of its own. The helpers take bare file names and resolve them
// against dir_, so a test can redirect them by changing dir_.
class TexturePagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char d[] = "/tmp/pagesXXXXXX";
        dir_ = mkdtemp(d);
    }
    // Removes whatever dir_ names at this moment, so a test that points it at a subfolder must put
    // it back first.
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

    std::string In(const std::string& name) const { return dir_ + "/" + name; }
    // A failed ASSERT leaves only this helper, not the calling test; the image file is then simply
    // not written.
    void WritePng(const std::string& name, const RgbaImage& im)
    {
        std::vector<uint8_t> png;
        ASSERT_TRUE(EncodePng(im, &png));
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a build reads it.
        std::ofstream(In(name), std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
    }
    void WriteText(const std::string& name, const std::string& text) { std::ofstream(In(name)) << text; }
    // A file that can't be opened gives an empty vector, not an error, so tests check that the
    // build succeeded before they compare contents.
    std::vector<uint8_t> Read(const std::string& name)
    {
        std::ifstream in(In(name), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }
    // Leaves imageDir unset, so images are looked for beside the manifest. This member hides the
    // free function of the same name, hence the qualified call inside.
    bool Build(const std::string& manifest, const std::string& out, std::string* error)
    {
        BuildRequest r;
        r.manifest = In(manifest);
        r.dataFile = In(out);
        return datafile::Build(r, error);
    }

    // A manifest of the header, one room and the given texture_pages field.
    static std::string Manifest(const std::string& pages)
    {
        // The argument is pasted in as raw JSON and must be one complete value.
        return R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
                   "texture_pages": )" + pages + "}";
    }

    std::string dir_;
};

TEST_F(TexturePagesTest, TrimmedImagesKeepWhereTheyLay)
{
    TexturePages p;
    std::string error;
    // Pages of 64 pixels with a padding of 2. Trimming the first image leaves 30 - 4 - 6 = 20 by
    // 20 - 6 - 4 = 10.
    ASSERT_TRUE(PackImages({Framed("a", 30, 20, 4, 6, 6, 4, 0xFF0000FF), Framed("b", 5, 5, 0, 0, 0, 0, 0x00FF00FF)},
                           64, 2, &p, &error))
        << error;
    ASSERT_EQ(p.entries.size(), 2u);
    const PageEntry& a = p.entries[0];
    EXPECT_EQ(a.xOffset, 4);
    EXPECT_EQ(a.yOffset, 6);
    EXPECT_EQ(a.width, 20);
    EXPECT_EQ(a.height, 10);
    // The target size equals the size on the page, so trimming doesn't scale; the untrimmed size
    // is kept apart in the full fields.
    EXPECT_EQ(a.targetWidth, 20);
    EXPECT_EQ(a.targetHeight, 10);
    EXPECT_EQ(a.fullWidth, 30);
    EXPECT_EQ(a.fullHeight, 20);
    EXPECT_EQ(p.pngs.size(), 1u);

    // On the page: the image's pixels, the padding repeating its edge, and
    // no two images closer than twice the padding.
    RgbaImage page;
    ASSERT_TRUE(DecodePng(p.pngs[0].data(), p.pngs[0].size(), &page));
    // Joins the four bytes in the order Framed splits them, so the results compare directly with
    // its colour argument.
    auto px = [&](int x, int y) {
        const uint8_t* c = &page.rgba[(size_t(y) * page.width + x) * 4];
        return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
    };
    EXPECT_EQ(px(a.x, a.y), 0xFF0000FFu);
    // The last pixel of the 20 x 10 box; together with the first it shows that the whole box lies
    // where the entry says.
    EXPECT_EQ(px(a.x + 19, a.y + 9), 0xFF0000FFu);
    EXPECT_EQ(px(a.x - 1, a.y - 1), 0xFF0000FFu) << "padding repeats the edge";
    const PageEntry& b = p.entries[1];
    // Each image carries its own 2 pixels of padding, so neighbours are at least 4 apart. A gap on
    // one axis is enough.
    const bool apart = b.x >= a.x + a.width + 4 || a.x >= b.x + b.width + 4 || b.y >= a.y + a.height + 4 ||
                       a.y >= b.y + b.height + 4;
    EXPECT_TRUE(apart);
}

TEST_F(TexturePagesTest, ImagesOverflowOntoFurtherPages)
{
    std::vector<RgbaImage> images;
    for (int i = 0; i < 5; ++i) images.push_back(Framed("i", 20, 20, 0, 0, 0, 0, 0xFFFFFFFF));
    TexturePages p;
    std::string error;
    // With 1 pixel of padding on each side an image takes 20 + 2 = 22 pixels; two side by side
    // would need 44 of the 32.
    ASSERT_TRUE(PackImages(images, 32, 1, &p, &error)) << error;
    EXPECT_EQ(p.pngs.size(), 5u) << "one 22-pixel square per 32-pixel page";
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(p.entries[i].page, int16_t(i));
    // 40 pixels exceed the page width whatever else is on it, so packing must fail instead of
    // opening another page. The error has to name the image.
    EXPECT_FALSE(PackImages({Framed("big", 40, 8, 0, 0, 0, 0, 0xFFFFFFFF)}, 32, 1, &p, &error));
    EXPECT_THAT(error, HasSubstr("big"));
}

// Four 32-pixel squares alone would fill the first 64-pixel page; the small
// images, drawn mixed together as bullets are, still share that page.
TEST_F(TexturePagesTest, SmallImagesShareTheFirstPageBeforeLargeOnes)
{
    std::vector<RgbaImage> images;
    for (int i = 0; i < 4; ++i) images.push_back(Framed("large", 32, 32, 0, 0, 0, 0, 0xFFFFFFFF));
    // Each small image gets its own red byte, 0x40 to 0x47, so a pixel read from the page tells
    // which image was drawn there.
    for (int i = 0; i < 8; ++i) images.push_back(Framed("small", 4, 4, 0, 0, 0, 0, uint32_t(0x40 + i) << 24 | 0x2030FFu));
    TexturePages p;
    std::string error;
    ASSERT_TRUE(PackImages(images, 64, 0, &p, &error)) << error;
    ASSERT_EQ(p.entries.size(), images.size());
    // The large images cover 4 * 32 * 32 = 4096 pixels, exactly one page, so the small ones force
    // a second page in any order. What the order decides is who gets the first.
    EXPECT_EQ(p.pngs.size(), 2u);
    RgbaImage page;
    ASSERT_TRUE(DecodePng(p.pngs[0].data(), p.pngs[0].size(), &page));
    for (size_t i = 4; i < images.size(); ++i) {
        const PageEntry& e = p.entries[i];
        EXPECT_EQ(e.page, 0) << "small image " << i;
        // Offset 3 on both axes is the far corner of a 4 x 4 image. The small images start at
        // index 4, so image 4 must show 0x40.
        const uint8_t* c = &page.rgba[(size_t(e.y + 3) * page.width + e.x + 3) * 4];
        EXPECT_EQ(c[0], uint8_t(0x40 + i - 4)) << "small image " << i << " lies where its entry says";
    }
    int onFirst = 0;
    for (size_t i = 0; i < 4; ++i) onFirst += p.entries[i].page == 0;
    EXPECT_GE(onFirst, 1) << "the large ones fill what is left, then the next page";
}

TEST_F(TexturePagesTest, TheSameManifestGivesTheSameBytesAndReadsBack)
{
    WritePng("a.png", Framed("a", 30, 20, 4, 6, 6, 4, 0xFF0000FF));
    WritePng("b.png", Framed("b", 7, 3, 1, 0, 0, 0, 0x336699FF));
    WriteText("game.json", Manifest(R"({"size": 64, "padding": 2, "images": [
        {"name": "img_a", "file": "a.png"}, {"name": "img_b", "file": "b.png", "embedded": true}]})"));
    std::string error;
    // The two builds differ only in the output name, so equal bytes also show that this name
    // doesn't get into the file.
    ASSERT_TRUE(Build("game.json", "one.data", &error)) << error;
    ASSERT_TRUE(Build("game.json", "two.data", &error)) << error;
    const std::vector<uint8_t> one = Read("one.data");
    EXPECT_EQ(one, Read("two.data"));

    DecodedFile f;
    ASSERT_TRUE(ReadDataFile(one.data(), one.size(), &f)) << (f.errors.empty() ? "" : f.errors[0]);
    const TexturePages& p = f.content.pages;
    ASSERT_EQ(p.entries.size(), 2u);
    // The second image is 7 x 3 with one clear column on the left, so its offset is 1 while the
    // full width stays 7.
    EXPECT_EQ(p.entries[1].xOffset, 1);
    EXPECT_EQ(p.entries[1].fullWidth, 7);
    ASSERT_EQ(p.pngs.size(), 1u);
    // Only img_b was marked embedded. It is listed by name with the index of its entry, 1, and
    // img_a is absent.
    ASSERT_EQ(p.embedded.size(), 1u);
    EXPECT_EQ(p.embedded[0].first, "img_b");
    EXPECT_EQ(p.embedded[0].second, 1u);

    const std::string dump = DumpDataFile(f);
    EXPECT_THAT(dump, HasSubstr("2 texture-page entries"));
    EXPECT_THAT(dump, HasSubstr("offset (4, 6), target 20 x 10, full 30 x 20"));
    EXPECT_THAT(dump, HasSubstr("page 0: PNG of 64 x 64"));
    EXPECT_THAT(dump, HasSubstr("image \"img_b\": entry 1"));
    EXPECT_THAT(dump, Not(HasSubstr("entry 1\n  0 sounds"))) << "the images' chunk ends its own listing";
}

TEST_F(TexturePagesTest, ManifestMistakesAreNamed)
{
    // A good image, so that a case using it can fail only through its own mistake.
    WritePng("a.png", Framed("a", 4, 4, 0, 0, 0, 0, 0xFFFFFFFF));
    WriteText("x.png", "not a picture");
    // Each case pairs a texture_pages value with a piece of the message it must cause. A missing
    // file and an undecodable one give the same wording.
    struct {
        const char* pages;
        const char* message;
    } cases[] = {
        {R"({"images": [{"name": "a", "file": "missing.png"}]})", "missing.png is not a readable PNG"},
        {R"({"images": [{"name": "a", "file": "x.png"}]})", "x.png is not a readable PNG"},
        {R"({"images": [{"name": "a", "file": "a.png", "colour": 1}]})", "colour: is not a field"},
        {R"({"images": [{"name": "a", "file": "a.png"}, {"name": "a", "file": "a.png"}]})", "is given to another"},
        {R"({"size": 0, "images": []})", "size: must be 1..16384"},
        {R"({"size": 2, "images": [{"name": "a", "file": "a.png"}]})", "does not fit a texture page"},
    };
    for (const auto& c : cases) {
        WriteText("bad.json", Manifest(c.pages));
        std::string error;
        EXPECT_FALSE(Build("bad.json", "bad.data", &error)) << c.pages;
        EXPECT_THAT(error, HasSubstr(c.message)) << c.pages;
        struct stat st;
        // stat has to fail, as a refused build must leave nothing behind. All cases share the
        // output name, so a file left by one would fail the later ones too.
        EXPECT_NE(stat(In("bad.data").c_str(), &st), 0) << "no output";
    }
}

TEST_F(TexturePagesTest, ImagesComeFromTheNamedFolder)
{
    ASSERT_EQ(mkdir(In("generated").c_str(), 0755), 0);
    const std::string saved = dir_;
    // Sends the next WritePng into the subfolder. dir_ is restored right after, since the manifest
    // belongs in the top folder and TearDown deletes what dir_ names.
    dir_ += "/generated";
    WritePng("a.png", Framed("a", 4, 4, 0, 0, 0, 0, 0xFFFFFFFF));
    dir_ = saved;
    WriteText("game.json", Manifest(R"({"images": [{"name": "a", "file": "a.png"}]})"));
    BuildRequest r;
    r.manifest = In("game.json");
    r.dataFile = In("out.data");
    std::string error;
    EXPECT_FALSE(datafile::Build(r, &error)) << "not beside the manifest";
    // The same request is tried again with just the folder changed, so the success can only come
    // from it.
    r.imageDir = In("generated");
    EXPECT_TRUE(datafile::Build(r, &error)) << error;
}

}  // namespace
}  // namespace datafile
