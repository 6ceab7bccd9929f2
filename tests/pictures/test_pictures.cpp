// The picture generator: reading the asset lists, the manifest fragment it
// writes, the frames it draws, and the tool drawing the same bytes twice.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/datafile/texture_pages.h"
#include "tools/pictures/looks.h"
#include "tools/pictures/paint.h"
#include "tools/pictures/picture_list.h"

namespace pictures {
namespace {

using json = nlohmann::json;

bool Read(const json& list, std::vector<Picture>* out, std::string* error)
{
    // The list is turned back into text so that the tests go through the same parser as a file
    // does. "things.json" is the name that the error messages must begin with.
    return ReadPictureList(list.dump(), "things.json", out, error);
}

// Reads a list of one entry. It returns a value, so it cannot use ASSERT; a failed read is
// reported and gives a default Picture instead of touching an empty vector.
Picture One(const json& entry)
{
    std::vector<Picture> out;
    std::string error;
    EXPECT_TRUE(Read({{"pictures", {entry}}}, &out, &error)) << error;
    return out.empty() ? Picture{} : out[0];
}

// Goes the whole way to PNG bytes and back, so the tests look at what a reader of the file would
// see and not at the painter's own buffer.
datafile::RgbaImage Drawn(const Picture& p, int frame)
{
    Faces faces(PICTURE_FACES);
    std::vector<uint8_t> png;
    std::string error;
    datafile::RgbaImage image;
    EXPECT_TRUE(PaintFrame(p, frame, &faces, &png, &error)) << error;
    EXPECT_TRUE(datafile::DecodePng(png.data(), png.size(), &image));
    return image;
}

// Texels are stored row by row with four bytes each, alpha last. The coordinates are not checked
// and must lie inside the image.
int Alpha(const datafile::RgbaImage& im, int x, int y) { return im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + 3]; }

// Ink means alpha above 127, more than half opaque. Faint texels do not count; some tests below
// rely on this and look for alpha above 0 separately.
int Ink(const datafile::RgbaImage& im)
{
    int n = 0;
    for (size_t i = 3; i < im.rgba.size(); i += 4) n += im.rgba[i] > 127;
    return n;
}

TEST(PictureList, ReadsWhatEachLookNeeds)
{
    const Picture bullet = One({{"name", "s_ball"}, {"size", {20, 12}}, {"origin", {10, 6}}, {"frames", 4},
                                {"look", "bullet"}, {"colour", "#FF8000"}, {"collision", "precise"},
                                {"mask", {{"shape", "disc"}, {"radius", 4}}}});
    EXPECT_EQ(bullet.name, "s_ball");
    EXPECT_EQ((std::vector<int>{bullet.width, bullet.height, bullet.originX, bullet.originY, bullet.frames}),
              (std::vector<int>{20, 12, 10, 6, 4}));
    EXPECT_EQ(bullet.look, Look::kBullet);
    EXPECT_DOUBLE_EQ(bullet.colour.r, 1.0);
    // 0x80 is 128, and a channel is divided by 255, so the result is slightly more than one half.
    EXPECT_DOUBLE_EQ(bullet.colour.g, 128 / 255.0);
    EXPECT_DOUBLE_EQ(bullet.colour.b, 0.0);
    // The collision settings are kept as JSON just as they were given, so that they can be handed
    // on to the manifest later.
    EXPECT_EQ(bullet.spriteFields, json({{"collision", "precise"}, {"mask", {{"shape", "disc"}, {"radius", 4}}}}));

    // With first and no chars, the characters count up from the code: 48, 49 and 50 for three
    // frames, which are the digits 0, 1 and 2.
    const Picture glyphs = One({{"name", "s_digits"}, {"size", {8, 12}}, {"frames", 3}, {"look", "glyphs"},
                                {"face", "DejaVuSansMono-Bold.ttf"}, {"first", 48}});
    EXPECT_EQ(glyphs.chars, U"012");
    EXPECT_FALSE(glyphs.proportional);
    const Picture named = One({{"name", "s_abc"}, {"size", {8, 12}}, {"frames", 3}, {"look", "glyphs"},
                               {"face", "DejaVuSans-Bold.ttf"}, {"chars", " AB"}, {"proportional", true}});
    EXPECT_EQ(named.chars, U" AB");
    EXPECT_TRUE(named.proportional);
}

TEST(PictureList, MistakesAreNamed)
{
    // A valid entry that each case below spoils by one change, so that the message found belongs
    // to that change.
    const json good = {{"name", "s_x"}, {"size", {4, 4}}, {"look", "solid"}};
    // A value in change replaces or adds a field, and null takes the field out. The message may be
    // a part of the whole text, as it is searched for inside it.
    const struct {
        json change;
        const char* message;
    } cases[] = {
        {{{"name", nullptr}}, "pictures[0]: name is required"},
        {{{"size", {4}}}, "\"s_x\": size must be two whole numbers 1..4096"},
        {{{"size", {0, 4}}}, "size must be two whole numbers"},
        {{{"frames", 0}}, "frames must be a whole number 1..256"},
        {{{"look", "sketch"}}, "look must be one of"},
        {{{"colour", "red"}}, "\"s_x\": colour: must be a colour \"#RRGGBB\""},
        {{{"shade", 1}}, "shade is not a field of a picture"},
        {{{"stops", {{"#000000", "#FFFFFF"}}}}, "stops belong to strips"},
        {{{"look", "strip"}, {"frames", 2}, {"stops", {{"#000000", "#FFFFFF"}}}},
         "stops must give one list of colours for each of the 2 frames"},
        {{{"look", "strip"}, {"stops", {{"#000000"}}}}, "stops of a frame are two colours or more"},
        {{{"look", "glyphs"}}, "face is required for glyphs"},
        {{{"look", "glyphs"}, {"face", "../x.ttf"}, {"first", 32}}, "face must be a file name"},
        {{{"look", "glyphs"}, {"face", "a.ttf"}, {"chars", "AB"}}, "frames must be the number of characters (2)"},
        {{{"look", "glyphs"}, {"face", "a.ttf"}, {"chars", "A"}, {"first", 65}}, "chars must be a text, without first"},
        {{{"look", "glyphs"}, {"face", "a.ttf"}, {"chars", "\xC3\xA9"}}, "chars: holds only printable ASCII"},
        {{{"face", "a.ttf"}}, "face, chars, first, proportional and outline belong to glyphs"},
        {{{"look", "glyphs"}, {"face", "a.ttf"}, {"chars", "A"}, {"outline", 2}}, "outline belongs to proportional glyphs"},
        {{{"look", "glyphs"}, {"face", "a.ttf"}, {"chars", "A"}, {"proportional", true}, {"outline", 9}},
         "outline must be a whole number 0..8"},
        {{{"resource", "tile"}}, "resource must be sprite or background"},
        {{{"resource", "background"}, {"frames", 2}}, "a background has one frame and no origin"},
        {{{"resource", "background"}, {"origin", {1, 1}}}, "a background has one frame and no origin"},
        {{{"resource", "background"}, {"collision", "precise"}}, "collision belongs to sprites"},
        {{{"cell", {2, 2}}}, "cell belongs to scenery"},
        {{{"look", "ground"}, {"cell", {3, 2}}}, "cell must divide the size into whole cells"},
        {{{"look", "ground"}, {"cell", {0, 2}}}, "cell must be two whole numbers 1..4096"},
    };
    for (const auto& c : cases) {
        json entry = good;
        for (auto it = c.change.begin(); it != c.change.end(); ++it) {
            // Null stands for "field absent" here and is not passed on as a JSON null.
            if (it.value().is_null()) entry.erase(it.key());
            else entry[it.key()] = it.value();
        }
        std::vector<Picture> out;
        std::string error;
        EXPECT_FALSE(Read({{"pictures", {entry}}}, &out, &error)) << entry.dump();
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        // rfind with position 0 matches at the start and nowhere else: the message must open with
        // the name of the list.
        EXPECT_EQ(error.rfind("things.json: ", 0), 0u) << error;
    }
    std::vector<Picture> out;
    std::string error;
    // A well-formed list under another key is refused as well.
    EXPECT_FALSE(Read({{"sprites", json::array()}}, &out, &error));
    EXPECT_NE(error.find("must hold one list, \"pictures\""), std::string::npos) << error;
    // Text that breaks off is not valid JSON. It must come back as an error with the list's name,
    // not as an exception.
    EXPECT_FALSE(ReadPictureList("{\"pictures\": [", "things.json", &out, &error));
    EXPECT_EQ(error.rfind("things.json: ", 0), 0u) << error;
}

// The rival leaves out style and extra, which lets the tests see the defaults; the hero gives
// both.
const char* const kCastList = R"({"cast": {
    "hero": {"hair": "#E0A040", "style": "twin", "outfit": "#C03030", "trim": "#F0E0C0", "eyes": "#A02020",
             "lower": "skirt", "extra": "ribbon"},
    "rival": {"hair": "#202840", "outfit": "#2050C0", "trim": "#E0E0F0", "eyes": "#3070D0", "lower": "legs"}}})";

// The optional last argument takes in the characters. Such a list holds no pictures, so the
// picture vector has to stay empty.
Cast ReadCast()
{
    Cast cast;
    std::vector<Picture> none;
    std::string error;
    EXPECT_TRUE(ReadPictureList(kCastList, "cast.json", &none, &error, &cast)) << error;
    EXPECT_TRUE(none.empty());
    return cast;
}

// Reads one entry and then fills in its characters, the two steps a picture with a cast needs
// before it can be drawn.
Picture Cast1(json entry)
{
    // ResolveCast works on a whole list in place, so the single picture is wrapped in a vector.
    std::vector<Picture> out{One(entry)};
    std::string error;
    EXPECT_TRUE(ResolveCast(ReadCast(), &out, &error)) << error;
    return out[0];
}

TEST(PictureList, ReadsTheCastAndTheLooksThatShowWhatAPictureIs)
{
    const Cast cast = ReadCast();
    ASSERT_EQ(cast.size(), 2u);
    EXPECT_EQ(cast.at("hero").style, "twin");
    EXPECT_EQ(cast.at("hero").extra, "ribbon");
    EXPECT_EQ(cast.at("rival").style, "long") << "the default";
    EXPECT_DOUBLE_EQ(cast.at("rival").outfit.b, 0xC0 / 255.0);

    const Picture hero = Cast1({{"name", "s_pair"}, {"size", {32, 48}}, {"frames", 2}, {"look", "character"},
                                {"pose", "bust"}, {"cast", {"hero", "rival"}}});
    // The members keep the order in which the entry names them: index 1 is the rival, known by its
    // legs.
    ASSERT_EQ(hero.cast.size(), 2u);
    EXPECT_EQ(hero.cast[1].lower, "legs");
    EXPECT_EQ(hero.pose, "bust");

    const Picture words = One({{"name", "s_heading"}, {"size", {200, 40}}, {"frames", 2}, {"look", "lettering"},
                               {"kind", "heading"}, {"words", {"Paused", "Cleared"}}, {"palette", {"#FFFFFF", "#8080FF"}}});
    EXPECT_EQ(words.words, (std::vector<std::string>{"Paused", "Cleared"}));
    EXPECT_EQ(words.face, "DejaVuSerif-Bold.ttf") << "lettering has a face of its own by default";
    ASSERT_EQ(words.palette.size(), 2u);
    EXPECT_DOUBLE_EQ(words.palette[1].b, 1.0);

    // A member missing from the cast is named with its picture.
    std::vector<Picture> out{One({{"name", "s_x"}, {"size", {8, 8}}, {"look", "character"}, {"cast", {"nobody"}}})};
    std::string error;
    EXPECT_FALSE(ResolveCast(cast, &out, &error));
    // This message starts with the picture's name and not with a list's, since pictures of several
    // lists may be resolved together.
    EXPECT_EQ(error, "s_x: no member of the cast is called \"nobody\"");
}

TEST(PictureList, MistakesInTheNewLooksAreNamed)
{
    // The base entry is an icon with a kind. The cases that turn it into a character must also
    // take the kind out, by null, to reach the message about the cast.
    const json good = {{"name", "s_x"}, {"size", {4, 4}}, {"look", "icon"}, {"kind", "heart"}};
    const struct {
        json change;
        const char* message;
    } cases[] = {
        {{{"kind", nullptr}}, "kind is required for this look"},
        {{{"kind", 3}}, "kind must be a text"},
        {{{"palette", "#FFFFFF"}}, "palette must be a list of colours"},
        {{{"palette", {"white"}}}, "palette: must be a colour"},
        {{{"words", {"A"}}}, "words belong to lettering"},
        {{{"cast", {"hero"}}}, "cast belongs to characters"},
        {{{"look", "lettering"}, {"kind", "heading"}, {"frames", 3}, {"words", {"A", "B"}}}, "words must give one text, or one for each of the 3 frames"},
        {{{"look", "lettering"}, {"kind", "heading"}, {"words", {1}}}, "words must be texts"},
        {{{"look", "lettering"}, {"kind", "heading"}, {"words", {"A"}}, {"face", "../a.ttf"}}, "face must be a file name"},
        {{{"look", "character"}, {"kind", nullptr}, {"frames", 2}, {"cast", {"a", "b", "c"}}},
         "cast must name one member, or one for each of the 2 frames"},
        {{{"look", "character"}, {"kind", nullptr}}, "cast must name one member"},
    };
    for (const auto& c : cases) {
        json entry = good;
        for (auto it = c.change.begin(); it != c.change.end(); ++it) {
            if (it.value().is_null()) entry.erase(it.key());
            else entry[it.key()] = it.value();
        }
        std::vector<Picture> out;
        std::string error;
        EXPECT_FALSE(Read({{"pictures", {entry}}}, &out, &error)) << entry.dump();
        // The fault of the case must be the one reported, even where the changed entry has other
        // things that could be complained of.
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Apart from the first, which lacks its eyes, and the last, which is no map, the entries give
    // hair, outfit, trim and eyes. The one further field is then what the message is about.
    const struct {
        const char* list;
        const char* message;
    } casts[] = {
        {R"({"cast": {"a": {"hair": "#000000", "outfit": "#000000", "trim": "#000000"}}})", "cast \"a\": eyes is required"},
        {R"({"cast": {"a": {"hair": "#000000", "outfit": "#000000", "trim": "#000000", "eyes": "#000000", "style": "spiky"}}})",
         "style is not one the painter knows"},
        {R"({"cast": {"a": {"hair": "#000000", "outfit": "#000000", "trim": "#000000", "eyes": "#000000", "wings": 1}}})",
         "wings is not a field of a character"},
        {R"({"cast": {"a": {"hair": "#000000", "outfit": "#000000", "trim": "#000000", "eyes": "#000000", "cape": "red"}}})",
         "cast \"a\": cape: must be a colour"},
        {R"({"cast": {"a": {"hair": "#000000", "outfit": "#000000", "trim": "#000000", "eyes": "#000000", "top": "armour"}}})",
         "top is not one the painter knows"},
        {R"({"cast": []})", "cast must map names to characters"},
    };
    for (const auto& c : casts) {
        Cast cast;
        std::vector<Picture> out;
        std::string error;
        EXPECT_FALSE(ReadPictureList(c.list, "cast.json", &out, &error, &cast)) << c.list;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // Without a cast to fill, a list of cast is no list of pictures.
    std::vector<Picture> out;
    std::string error;
    EXPECT_FALSE(ReadPictureList(kCastList, "cast.json", &out, &error));
    EXPECT_NE(error.find("must hold one list, \"pictures\""), std::string::npos) << error;
}

TEST(PictureList, TheFragmentNamesEveryFrameAndPassesTheSpriteFieldsOn)
{
    // Two frames, to see the numbering from 0: the frames become s_ball__0 and s_ball__1, and the
    // files have the same names with .png.
    Picture p = One({{"name", "s_ball"}, {"size", {20, 12}}, {"origin", {10, 6}}, {"frames", 2}, {"look", "bullet"},
                     {"collision", "box"}, {"bbox", "full"}});
    const json fragment = ManifestFragment({p});
    const json images = fragment["texture_pages"]["images"];
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1], json({{"name", "s_ball__1"}, {"file", "s_ball__1.png"}}));
    // Compared as a whole, so a field too many fails as well as a missing one. The origin is split
    // into two fields, and the sprite fields stand beside them.
    EXPECT_EQ(fragment["sprites"],
              json::parse(R"([{"name": "s_ball", "frames": ["s_ball__0", "s_ball__1"], "origin_x": 10, "origin_y": 6,
                               "collision": "box", "bbox": "full"}])"));
    EXPECT_FALSE(fragment["sprites"][0].contains("index")) << "the index comes from the sprite table";
}

TEST(PictureList, BackgroundsGoToTheFragmentAsOneImageEach)
{
    const Picture ground = One({{"name", "tile_grass"}, {"resource", "background"}, {"size", {64, 32}},
                                {"cell", {32, 32}}, {"look", "ground"}, {"colour", "#40A040"}});
    EXPECT_EQ(ground.resource, Resource::kBackground);
    EXPECT_EQ((std::vector<int>{ground.cellWidth, ground.cellHeight}), (std::vector<int>{32, 32}));
    const Picture ball = One({{"name", "s_ball"}, {"size", {4, 4}}, {"look", "bullet"}});
    EXPECT_EQ(ball.resource, Resource::kSprite);
    // A sprite and a background together: both put their images into the one common list, in the
    // order of the pictures, and then part into lists of their own.
    const json fragment = ManifestFragment({ball, ground});
    EXPECT_EQ(fragment["backgrounds"], json::parse(R"([{"name": "tile_grass", "image": "tile_grass__0"}])"));
    ASSERT_EQ(fragment["sprites"].size(), 1u) << "a background is no sprite";
    EXPECT_EQ(fragment["sprites"][0]["name"], "s_ball");
    // The ball's single frame takes image 0, so the ground's is at index 1.
    EXPECT_EQ(fragment["texture_pages"]["images"][1], json({{"name", "tile_grass__0"}, {"file", "tile_grass__0.png"}}));
    EXPECT_FALSE(ManifestFragment({ball}).contains("backgrounds")) << "no empty list to merge";
}

// Colour distance summed down a column (or along a row) between two lines of texels.
int LineDifference(const datafile::RgbaImage& im, bool columns, int a, int b)
{
    int sum = 0;
    const int length = columns ? im.height : im.width;
    for (int i = 0; i < length; ++i) {
        // For columns, i walks down the rows while a and b are fixed columns; for rows the roles
        // are swapped. On an image 96 wide, column 5 in row 2 is texel 2 * 96 + 5 = 197.
        const size_t pa = columns ? size_t(i) * size_t(im.width) + size_t(a) : size_t(a) * size_t(im.width) + size_t(i);
        const size_t pb = columns ? size_t(i) * size_t(im.width) + size_t(b) : size_t(b) * size_t(im.width) + size_t(i);
        // Alpha is summed along with the colours, so an edge in transparency counts as a
        // difference too. The bytes become int before the subtraction, so it cannot wrap round.
        for (int c = 0; c < 4; ++c) sum += std::abs(im.rgba[pa * 4 + size_t(c)] - im.rgba[pb * 4 + size_t(c)]);
    }
    return sum;
}

TEST(Painting, ScenerySetEdgeToEdgeShowsNoSeam)
{
    // A repeated picture meets itself at its edges: the step from its last
    // line to its first is about as great as the greatest step within it
    // (a shape cut at the edge would make it far greater).
    for (const char* look : {"ground", "stars", "sky", "clouds", "pattern"}) {
        // Width and height differ, so a painter that wrapped one direction by the length of the
        // other would show a seam.
        const Picture p = One({{"name", std::string("back_") + look}, {"resource", "background"}, {"size", {96, 80}},
                               {"look", look}, {"colour", "#6080C0"}});
        const datafile::RgbaImage im = Drawn(p, 0);
        ASSERT_EQ((std::vector<int>{im.width, im.height}), (std::vector<int>{96, 80})) << look;
        for (bool columns : {true, false}) {
            const int n = columns ? im.width : im.height;
            int within = 0;
            // The greatest step between neighbours serves as the measure, so a busy picture may
            // have a greater step at its edge than a calm one.
            for (int i = 0; i + 1 < n; ++i) within = std::max(within, LineDifference(im, columns, i, i + 1));
            // The limit is one and a half times that step: if neighbours within differ by 1000 at
            // the most, the last and first line may differ by 1500.
            EXPECT_LE(LineDifference(im, columns, n - 1, 0), within * 3 / 2)
                << look << (columns ? ": across" : ": down");
        }
    }
}

TEST(Painting, TileSetCellsAreEachDrawn)
{
    // Ground: every texel opaque, the cells telling apart.
    const Picture ground = One({{"name", "tile_ground"}, {"resource", "background"}, {"size", {64, 64}},
                                {"cell", {32, 32}}, {"look", "ground"}, {"colour", "#70603A"}});
    const datafile::RgbaImage g = Drawn(ground, 0);
    EXPECT_EQ(Ink(g), 64 * 64);
    // Copies one square out of the image, row by row with its four channels, so that two cells can
    // be compared as plain vectors.
    auto cell = [](const datafile::RgbaImage& im, int left, int top, int size) {
        std::vector<uint8_t> out;
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                for (int c = 0; c < 4; ++c) out.push_back(im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4 + size_t(c)]);
        return out;
    };
    // Compared with the neighbour to the right and the one below, so repeating a cell along either
    // direction is noticed.
    EXPECT_NE(cell(g, 0, 0, 32), cell(g, 32, 0, 32));
    EXPECT_NE(cell(g, 0, 0, 32), cell(g, 0, 32, 32));
    // Structures: one a cell, clear of the cell's edges so that neighbours never touch.
    const Picture built = One({{"name", "tile_built"}, {"resource", "background"}, {"size", {128, 64}},
                               {"cell", {64, 64}}, {"look", "structures"}, {"colour", "#9090A0"}});
    const datafile::RgbaImage b = Drawn(built, 0);
    for (int cx : {0, 64}) {
        int ink = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = cx; x < cx + 64; ++x) ink += Alpha(b, x, y) > 127;
        // More than a sixth of the cell, 4096 / 6 = 682 texels, must be covered; a few stray
        // texels do not pass as a structure.
        EXPECT_GT(ink, 64 * 64 / 6) << "cell at " << cx;
        // Walks the outermost line on the four sides of the cell. Alpha has to be exactly 0, so a
        // faint soft edge would fail too.
        for (int i = 0; i < 64; ++i) {
            EXPECT_EQ(Alpha(b, cx + i, 0), 0) << cx << ": top edge";
            EXPECT_EQ(Alpha(b, cx + i, 63), 0) << cx << ": bottom edge";
            EXPECT_EQ(Alpha(b, cx, i), 0) << cx << ": left edge";
            EXPECT_EQ(Alpha(b, cx + 63, i), 0) << cx << ": right edge";
        }
    }
    // A test card: squares of the colour and of its shade.
    const datafile::RgbaImage card = Drawn(One({{"name", "bg_card"}, {"size", {16, 16}}, {"look", "checker"},
                                                {"colour", "#C0C0C0"}}), 0);
    EXPECT_EQ(card.rgba[0], 0xC0);
    // The index is that of column 0 in row 2, times four bytes: the first square has ended by the
    // third row.
    EXPECT_LT(card.rgba[(2 * 16 + 0) * 4], 0x80) << "the next square down is darker";
    EXPECT_EQ(Ink(card), 16 * 16);
    // A veil: its colour at half strength all over.
    const datafile::RgbaImage veil = Drawn(One({{"name", "bg_veil"}, {"size", {4, 2}}, {"look", "veil"},
                                                {"colour", "#204060"}}), 0);
    for (size_t i = 0; i < veil.rgba.size(); i += 4) {
        EXPECT_NEAR(veil.rgba[i + 3], 128, 1);
        // Blue must stay at 0x60, or 96. Colours multiplied by their alpha would read about 48
        // here.
        EXPECT_NEAR(veil.rgba[i + 2], 0x60, 1) << "the colour kept under the alpha";
    }
}

TEST(Painting, FramesHaveTheirSizeAndLook)
{
    // A bullet glows at its centre and fades out before its corners.
    const Picture bullet = One({{"name", "s_ball"}, {"size", {20, 12}}, {"look", "bullet"}, {"colour", "#2080FF"}});
    const datafile::RgbaImage b = Drawn(bullet, 0);
    EXPECT_EQ((std::vector<int>{b.width, b.height}), (std::vector<int>{20, 12}));
    // (10, 6) is the middle of the 20 by 12 frame; the two clear texels are its opposite corners.
    EXPECT_GT(Alpha(b, 10, 6), 240);
    EXPECT_EQ(Alpha(b, 0, 0), 0);
    EXPECT_EQ(Alpha(b, 19, 11), 0);
    // A strip of as many stops as texels holds each stop exactly.
    const Picture strip = One({{"name", "s_strip"}, {"size", {3, 1}}, {"look", "strip"},
                               {"stops", {{"#000000", "#804020", "#FFFFFF"}}}});
    const datafile::RgbaImage s = Drawn(strip, 0);
    // Three texels of four bytes. Nothing may be blended between stops when there is one stop for
    // a texel.
    EXPECT_EQ(s.rgba, (std::vector<uint8_t>{0, 0, 0, 255, 0x80, 0x40, 0x20, 255, 255, 255, 255, 255}));
    // Glyphs: frame n is character first + n; a space has no ink.
    const Picture glyphs = One({{"name", "s_font"}, {"size", {10, 16}}, {"frames", 3}, {"look", "glyphs"},
                                {"face", "DejaVuSansMono-Bold.ttf"}, {"chars", " .W"}});
    const datafile::RgbaImage space = Drawn(glyphs, 0), dot = Drawn(glyphs, 1), w = Drawn(glyphs, 2);
    EXPECT_EQ((std::vector<int>{w.width, w.height}), (std::vector<int>{10, 16}));
    EXPECT_EQ(Ink(space), 0);
    EXPECT_GT(Ink(dot), 0);
    // The characters share one face and one frame size, so the wide letter must have clearly more
    // ink than the full stop.
    EXPECT_GT(Ink(w), 3 * Ink(dot));
    // A proportional font's space is cropped to its advance: its frame holds
    // no ink to the eye, but pixels the page packer keeps, an advance apart.
    const Picture spaced = One({{"name", "s_title"}, {"size", {30, 32}}, {"frames", 2}, {"look", "glyphs"},
                                {"face", "DejaVuSerif-Bold.ttf"}, {"chars", " A"}, {"proportional", true}});
    const datafile::RgbaImage gap = Drawn(spaced, 0);
    EXPECT_EQ(Ink(gap), 0);
    // Looks for alpha above 0, because the marks that hold the width are too faint for Ink. The
    // two variables end as the leftmost and rightmost marked columns.
    int first = -1, last = -1;
    for (int y = 0; y < gap.height; ++y)
        for (int x = 0; x < gap.width; ++x)
            if (Alpha(gap, x, y) > 0) {
                if (first < 0 || x < first) first = x;
                last = std::max(last, x);
            }
    ASSERT_GE(first, 0) << "an empty frame would be cropped to one pixel";
    // The width counts both end columns, hence the + 1. Six texels or more keep a visible gap
    // between words.
    EXPECT_GE(last - first + 1, 6);
    // Nine parts of a window: the corner part is edged where the centre part is not.
    const Picture frame = One({{"name", "s_win"}, {"size", {8, 8}}, {"frames", 9}, {"look", "frame"},
                               {"colour", "#C0C0FF"}});
    // Part 0 is the top-left corner and part 4 the centre, as the nine parts are numbered row by
    // row. The border is tested halfway down the left side, away from the rounding.
    EXPECT_GT(Alpha(Drawn(frame, 0), 1, 4), 200);
    EXPECT_LT(Alpha(Drawn(frame, 0), 0, 0), Alpha(Drawn(frame, 4), 0, 0)) << "a rounded corner";
    // A clip frame is opaque only outside the rounded window: at the corners' tips.
    const Picture clip = One({{"name", "s_clip"}, {"size", {8, 8}}, {"frames", 9}, {"look", "clip"}});
    const datafile::RgbaImage corner = Drawn(clip, 0);
    EXPECT_EQ(Alpha(corner, 0, 0), 255);
    EXPECT_EQ(Alpha(corner, 7, 7), 0);
    EXPECT_EQ(Alpha(Drawn(clip, 8), 7, 7), 255) << "the bottom-right tip";
    // These are the four sides and the centre. The parts left out of the loop, 0, 2, 6 and 8, are
    // the corners.
    for (int part : {1, 3, 4, 5, 7}) EXPECT_EQ(Ink(Drawn(clip, part)), 0) << "part " << part << " cuts nothing";
}

TEST(Painting, OutlinedGlyphsAreBoldInADarkRimAndSpacedByTheirAdvance)
{
    const Picture strip = One({{"name", "s_heads"}, {"size", {30, 32}}, {"frames", 3}, {"look", "glyphs"},
                               {"face", "DejaVuSerifCondensed-Bold.ttf"}, {"chars", "EIW"}, {"proportional", true}, {"outline", 2}});
    // Gives a pointer to the four bytes of one texel in the image itself, so the image must stay
    // alive while it is used.
    auto texel = [](const datafile::RgbaImage& im, int x, int y) { return &im.rgba[(size_t(y) * size_t(im.width) + size_t(x)) * 4]; };
    for (int f = 0; f < 3; ++f) {
        const datafile::RgbaImage im = Drawn(strip, f);
        // The crop keeps the advance: a faint texel at the left edge and one
        // past the ink on the right, so that letters set side by side do not touch.
        int first = im.width, last = -1, inkLeft = im.width, inkRight = -1, rim = 0;
        // One pass gathers two extents: first and last from every texel that is not fully clear,
        // inkLeft and inkRight from those mostly opaque. The space between the two pairs is the
        // room kept at the sides of the letter.
        for (int y = 0; y < im.height; ++y)
            for (int x = 0; x < im.width; ++x) {
                const uint8_t* t = texel(im, x, y);
                if (t[3] > 0) first = std::min(first, x), last = std::max(last, x);
                if (t[3] > 127) inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
                // A rim texel is nearly opaque and has its brightest channel below 60. The
                // comparison gives 0 or 1, which is added up.
                rim += t[3] > 200 && std::max({t[0], t[1], t[2]}) < 60;
            }
        EXPECT_EQ(first, 0) << f;
        // The faint mark must lie to the left of the ink. If the two were in the same column, the
        // letter would touch the one set before it.
        EXPECT_GT(inkLeft, first) << f;
        EXPECT_GE(last, inkRight + 1) << f;
        EXPECT_LT(last, im.width) << f;
        EXPECT_GT(rim, 40) << "frame " << f << " has a dark rim";
    }
    // The E's three arms hold: down a column through them, three runs
    // of white face, each two texels or more between dark rims.
    const datafile::RgbaImage e = Drawn(strip, 0);
    int left = e.width, right = -1;
    for (int y = 0; y < e.height; ++y)
        for (int x = 0; x < e.width; ++x)
            if (Alpha(e, x, y) > 127) left = std::min(left, x), right = std::max(right, x);
    // Three fifths of the way across the ink is past the stem of the E and still inside its arms.
    // With ink from 3 to 18 the column is 3 + 15 * 3 / 5 = 12.
    const int x = left + (right - left) * 3 / 5;
    std::vector<int> runs;
    int run = 0;
    // Goes one row past the image on purpose: that last round counts as not white and closes a run
    // that reaches the bottom. The height is tested first, so the row outside is not read.
    for (int y = 0; y <= e.height; ++y) {
        const bool white = y < e.height && texel(e, x, y)[3] > 200 && std::min({texel(e, x, y)[0], texel(e, x, y)[1], texel(e, x, y)[2]}) > 200;
        if (white) ++run;
        else if (run) runs.push_back(run), run = 0;
    }
    // Arms that had run together would give fewer runs, and an arm swallowed by its rim would be
    // missing.
    ASSERT_EQ(runs.size(), 3u);
    for (int r : runs) EXPECT_GE(r, 2);
}

// The mean column of the ink in rows top..bottom, or -1 when there is none.
double InkColumn(const datafile::RgbaImage& im, int top, int bottom)
{
    double sum = 0, n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < im.width; ++x)
            if (Alpha(im, x, y) > 127) sum += x, ++n;
    // A strip without ink would divide by zero. -1 cannot be a real column and fails the
    // comparisons that look for a position further right.
    return n ? sum / n : -1;
}

// Without ink the start values remain, and the result is -1 - width + 1: minus the width, so -32
// for a frame 32 wide. A caller that asks for a small width must check separately that there is
// ink.
int InkWidth(const datafile::RgbaImage& im)
{
    int left = im.width, right = -1;
    for (int y = 0; y < im.height; ++y)
        for (int x = 0; x < im.width; ++x)
            if (Alpha(im, x, y) > 127) left = std::min(left, x), right = std::max(right, x);
    return right - left + 1;
}

TEST(Painting, APlaySpriteIdlesInItsFirstRowAndBanksInTheOthers)
{
    // Rows of four: level, leaning right, leaned right, leaning left, leaned left.
    const Picture player = Cast1({{"name", "s_player_hero"}, {"size", {32, 48}}, {"frames", 20}, {"look", "character"},
                                  {"pose", "play"}, {"cast", {"hero"}}});
    // With rows of four, frame 0 starts the level row, 8 the row leaned right and 16 the row
    // leaned left. Frames 5 and 6 below lie inside the row that is still leaning in.
    const datafile::RgbaImage level = Drawn(player, 0), right = Drawn(player, 8), left = Drawn(player, 16);
    ASSERT_EQ((std::vector<int>{level.width, level.height}), (std::vector<int>{32, 48}));
    EXPECT_GT(Ink(level), 32 * 48 / 4) << "a figure, not a speck";
    // The top 16 of the 48 rows hold the head, which shows a lean more clearly than the whole
    // body.
    const double head = InkColumn(level, 0, 16);
    // Columns run from 0 to 31, so the middle is 15.5. The tolerance leaves room for hair and
    // ornaments that differ from side to side.
    EXPECT_NEAR(head, 15.5, 1.5) << "level flight stands straight";
    EXPECT_GT(InkColumn(right, 0, 16), head + 1) << "leaned right, the head goes right";
    EXPECT_LT(InkColumn(left, 0, 16), head - 1) << "leaned left, the head goes left";
    EXPECT_NE(Drawn(player, 5).rgba, Drawn(player, 6).rgba) << "leaning in moves from frame to frame";
    // Another member of the cast is another picture in the same pose.
    const Picture rival = Cast1({{"name", "s_player_rival"}, {"size", {32, 48}}, {"frames", 20}, {"look", "character"},
                                 {"pose", "play"}, {"cast", {"rival"}}});
    EXPECT_NE(Drawn(rival, 0).rgba, level.rgba);
}

TEST(Painting, FairiesFlapAndLetteringSpellsItsWords)
{
    const Picture fairy = One({{"name", "s_fairy"}, {"size", {32, 32}}, {"frames", 16}, {"look", "fairy"},
                               {"colour", "#FF4040"}});
    // Within a row the wings beat: the spread differs from frame to frame.
    std::set<int> spreads;
    // The widths go into a set, so its size is the number of different spreads. Four equal frames
    // would leave one.
    for (int f = 0; f < 4; ++f) spreads.insert(InkWidth(Drawn(fairy, f)));
    EXPECT_GE(spreads.size(), 2u);

    const Picture heading = One({{"name", "s_heading"}, {"size", {200, 40}}, {"frames", 2}, {"look", "lettering"},
                                 {"kind", "heading"}, {"words", {"Paused", "Cleared"}}});
    const datafile::RgbaImage paused = Drawn(heading, 0), cleared = Drawn(heading, 1);
    EXPECT_GT(Ink(paused), 200);
    EXPECT_GT(Ink(cleared), Ink(paused)) << "a longer word";
    // A text in pieces: each frame one letter, at its place in the whole.
    const Picture pieces = One({{"name", "s_logo"}, {"size", {240, 60}}, {"frames", 4}, {"look", "lettering"},
                                {"kind", "pieces"}, {"words", {"AB CD"}}});
    double previous = -1;
    for (int f = 0; f < 4; ++f) {
        const datafile::RgbaImage piece = Drawn(pieces, f);
        const double at = InkColumn(piece, 0, piece.height);
        // The first piece has to lie beyond column 19, since the start value is -1. An empty piece
        // has -1 as its column and fails here as well.
        EXPECT_GT(at, previous + 20) << "piece " << f << " stands right of the one before";
        EXPECT_LT(InkWidth(piece), 240 / 3) << "piece " << f << " is one letter";
        previous = at;
    }
}

TEST(Painting, EveryKindOfTheNewLooksDrawsSomething)
{
    const std::pair<const char*, Look> looks[] = {{"fairy", Look::kFairy},         {"creature", Look::kCreature},
                                                  {"scenery", Look::kScenery},     {"lettering", Look::kLettering},
                                                  {"icon", Look::kIcon},           {"item", Look::kItem},
                                                  {"backdrop", Look::kBackdrop}};
    for (const auto& [look, l] : looks) {
        // Without this check a look that lists no kinds would pass, as the inner loop would have
        // nothing to draw.
        ASSERT_FALSE(KindsOf(l).empty()) << look;
        for (const std::string& kind : KindsOf(l)) {
            json entry = {{"name", "s_" + kind}, {"size", {40, 40}}, {"origin", {20, 38}}, {"frames", 2}, {"look", look},
                          {"kind", kind}, {"colour", "#8090A0"}};
            // Lettering cannot be read without words, so a short text is added for that look.
            if (std::string(look) == "lettering") entry["words"] = {"Ab"};
            EXPECT_GT(Ink(Drawn(One(entry), 0)), 8) << look << " " << kind;
        }
    }
    std::vector<Picture> out;
    std::string error;
    // An unknown kind is refused when the list is read and does not wait until the picture is
    // drawn.
    EXPECT_FALSE(Read({{"pictures", {{{"name", "s_u"}, {"size", {4, 4}}, {"look", "creature"}, {"kind", "dragon"}}}}},
                      &out, &error));
    EXPECT_NE(error.find("kind \"dragon\" is not one this look draws"), std::string::npos) << error;
}

TEST(Painting, TheSamePictureIsDrawnTheSameAndAMissingFaceIsNamed)
{
    const Picture heading = One({{"name", "s_hero"}, {"size", {96, 32}}, {"frames", 2}, {"look", "lettering"},
                                 {"kind", "heading"}, {"words", {"Hero", "Rival"}}, {"face", "DejaVuSans-Bold.ttf"}});
    // The draws share one Faces, so the test also shows that an earlier drawing leaves nothing
    // behind in it that changes a later one.
    Faces faces(PICTURE_FACES);
    std::vector<uint8_t> a, b;
    std::string error;
    ASSERT_TRUE(PaintFrame(heading, 1, &faces, &a, &error)) << error;
    ASSERT_TRUE(PaintFrame(heading, 1, &faces, &b, &error)) << error;
    EXPECT_EQ(a, b);
    ASSERT_TRUE(PaintFrame(heading, 0, &faces, &b, &error)) << error;
    EXPECT_NE(a, b) << "frames of a heading differ";
    // Making the object with a missing folder is no error in itself. The failure comes with the
    // first face that is needed, and the message names both the picture and the path.
    Faces none("/nonexistent");
    EXPECT_FALSE(PaintFrame(heading, 0, &none, &a, &error));
    EXPECT_NE(error.find("s_hero: /nonexistent/DejaVuSans-Bold.ttf: cannot open the face"), std::string::npos)
        << error;
}

// PICTURE_LISTS is one string of paths with '|' between them. The order is kept, and a path must
// not contain that sign.
std::vector<std::string> GameLists()
{
    std::vector<std::string> lists;
    std::stringstream in(PICTURE_LISTS);
    for (std::string s; std::getline(in, s, '|');) lists.push_back(s);
    return lists;
}

std::string ReadText(const std::string& path)
{
    // Binary mode keeps the bytes as they are, which PNG files need. A file that cannot be opened
    // gives an empty string, which the readers then report.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A name as words: "s_wood_a" is "wood a".
std::string Stem(std::string name)
{
    if (name.rfind("s_", 0) == 0) name = name.substr(2);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char may hold.
    for (char& c : name) c = c == '_' ? ' ' : char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

TEST(GamePictures, NoPictureIsAPlaceholderOrCarriesItsName)
{
    std::vector<Picture> all;
    Cast cast;
    std::set<std::string> stems;
    for (const std::string& list : GameLists()) {
        // The list is parsed here as raw JSON as well, so that the label and the look can be
        // checked as written and not as the reader stored them.
        const json root = json::parse(ReadText(list));
        // A list that holds the cast has no pictures; the default of an empty array lets the loop
        // pass over it.
        for (const json& e : root.value("pictures", json::array())) {
            const std::string name = e.value("name", std::string());
            EXPECT_FALSE(e.contains("label")) << list << ": " << name << " carries a label";
            const std::string look = e.value("look", std::string());
            EXPECT_TRUE(look != "block" && look != "figure") << list << ": " << name << " is a placeholder";
            stems.insert(Stem(name));
        }
        std::string error;
        // The pictures and the cast pile up over the lists, since the same two objects are passed
        // each time.
        EXPECT_TRUE(ReadPictureList(ReadText(list), list, &all, &error, &cast)) << error;
    }
    std::string error;
    // Runs after the last list has been read, because a picture may name a character that stands
    // in a later list.
    EXPECT_TRUE(ResolveCast(cast, &all, &error)) << error;
    ASSERT_GT(all.size(), 400u);
    // Words are drawn only where the game shows words: none of them names a picture.
    int lettering = 0;
    for (const Picture& p : all) {
        if (p.look != Look::kLettering) continue;
        ++lettering;
        for (const std::string& w : p.words) {
            // Stem brings the words to the same lower-case form as the names. Lettering that reads
            // "Wood A" would thus match a picture called s_wood_a.
            const std::string lower = Stem(w);
            for (const std::string& stem : stems)
                if (stem.size() >= 4) {
                    // Stems shorter than four letters are skipped, as they could turn up inside
                    // ordinary words by chance.
                    EXPECT_EQ(lower.find(stem), std::string::npos) << p.name << ": \"" << w << "\"";
                }
        }
    }
    EXPECT_GT(lettering, 5);
    // Every member of the cast appears somewhere, and the pilots in each of
    // their pictures: play sprite, select art, panel portrait.
    std::map<std::string, std::set<std::string>> poses;
    for (const Picture& p : all)
        for (const std::string& n : p.castNames) poses[n].insert(p.pose);
    for (const auto& [name, member] : cast) EXPECT_TRUE(poses.count(name)) << name << " is in no picture";
    for (const char* pilot : {"eldy", "diana", "ange"})
        for (const char* pose : {"play", "full", "bust", "face"}) EXPECT_TRUE(poses[pilot].count(pose)) << pilot << " " << pose;
}

TEST(GamePictures, EveryMemberOfTheCastStandsInASilhouetteOfTheirOwn)
{
    // Drawn whole, any two members differ in outline, not in colour alone:
    // of the texels either covers, an eighth is covered by one of them only.
    std::vector<Picture> none;
    Cast cast;
    std::string error;
    for (const std::string& list : GameLists()) {
        // Nothing but the characters is needed here, so the other lists are passed over.
        if (list.find("/cast.json") == std::string::npos) continue;
        ASSERT_TRUE(ReadPictureList(ReadText(list), list, &none, &error, &cast)) << error;
    }
    ASSERT_GE(cast.size(), 12u);
    std::vector<std::pair<std::string, std::vector<bool>>> shapes;
    for (const auto& [name, member] : cast) {
        Picture p = One({{"name", "s_stand"}, {"size", {200, 320}}, {"look", "character"}, {"pose", "full"}, {"cast", {name}}});
        // The member is at hand, so it is put in directly and ResolveCast is not needed. Pose,
        // size and frame are the same for everyone, which leaves the character as the one
        // difference.
        p.cast = {member};
        const datafile::RgbaImage im = Drawn(p, 0);
        std::vector<bool> shape;
        // One flag for each texel, taken from alpha alone, so colours cannot make two outlines
        // differ.
        for (size_t i = 3; i < im.rgba.size(); i += 4) shape.push_back(im.rgba[i] > 127);
        shapes.emplace_back(name, shape);
    }
    for (size_t a = 0; a < shapes.size(); ++a)
        for (size_t b = a + 1; b < shapes.size(); ++b) {
            // Each pair is compared once. With 10000 texels covered by either figure, more than
            // 1200 must belong to just one of them.
            double either = 0, one = 0;
            for (size_t i = 0; i < shapes[a].second.size(); ++i) {
                either += shapes[a].second[i] || shapes[b].second[i];
                one += shapes[a].second[i] != shapes[b].second[i];
            }
            EXPECT_GT(one / either, 0.12) << shapes[a].first << " and " << shapes[b].first;
        }
}

// The mean brightness (the greatest channel) of the texels that are mostly opaque.
double Brightness(const datafile::RgbaImage& im)
{
    double sum = 0, n = 0;
    for (size_t i = 0; i < im.rgba.size(); i += 4)
        if (im.rgba[i + 3] > 127) sum += std::max({im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]}), ++n;
    // A frame without ink counts as black. The division needs the guard, as n would be 0.
    return n ? sum / n : 0;
}

TEST(GamePictures, EnemyBulletsOutshineTheScenery)
{
    std::vector<Picture> all;
    Cast cast;
    std::string error;
    for (const std::string& list : GameLists()) ASSERT_TRUE(ReadPictureList(ReadText(list), list, &all, &error, &cast)) << error;
    // The start values are the opposite ends of the scale, so the first bullet or scenery that
    // differs from them takes their place.
    double dimmestBullet = 255, brightestScenery = 0;
    std::string bullet, scenery;
    int bullets = 0, sceneries = 0;
    for (const Picture& p : all) {
        if (p.look == Look::kBullet) {
            const datafile::RgbaImage im = Drawn(p, 0);
            // A white core: some texel white in every channel.
            int core = 0;
            // The smallest channel says how white a texel is, and the greatest of these is kept.
            // Saturated red has a smallest channel of 0 and does not count as white.
            for (size_t i = 0; i < im.rgba.size(); i += 4)
                if (im.rgba[i + 3] > 200) core = std::max(core, int(std::min({im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]})));
            EXPECT_GE(core, 240) << p.name;
            ++bullets;
            // A near-black bullet stands out by its core against its dark rim.
            if (std::max({p.colour.r, p.colour.g, p.colour.b}) < 0.25) continue;
            if (Brightness(im) < dimmestBullet) dimmestBullet = Brightness(im), bullet = p.name;
        } else if (p.look == Look::kScenery || p.look == Look::kBackdrop || p.name.rfind("tile_", 0) == 0 ||
                   p.name.rfind("back_st", 0) == 0) {
            // Everything behind play: the stages' sprites of scenery, tile sets and backgrounds, the
            // spell backgrounds and the panel around the field.
            const datafile::RgbaImage im = Drawn(p, 0);
            if (Brightness(im) > brightestScenery) brightestScenery = Brightness(im), scenery = p.name;
            ++sceneries;
        }
    }
    // The two counts guard the comparison: if a look or a prefix were renamed, few or no pictures
    // would be measured and the limit would hold for no good reason.
    EXPECT_GT(bullets, 100);
    EXPECT_GT(sceneries, 50);
    // The two extremes are compared, so this holds for every measured pair. The names collected
    // along the way tell which two pictures to look at.
    EXPECT_LT(brightestScenery, dimmestBullet) << scenery << " is brighter than " << bullet;
}

// A picture is taken once for each prefix it matches, so prefixes should not overlap. ResolveCast
// is not called, so a picture that names characters comes back with the names alone.
std::vector<Picture> GamePicturesNamed(const std::vector<std::string>& prefixes)
{
    std::vector<Picture> all, out;
    Cast cast;
    std::string error;
    for (const std::string& list : GameLists()) EXPECT_TRUE(ReadPictureList(ReadText(list), list, &all, &error, &cast)) << error;
    for (const Picture& p : all)
        for (const std::string& prefix : prefixes)
            if (p.name.rfind(prefix, 0) == 0) out.push_back(p);
    return out;
}

// The share of texels in the middle half of a frame that are mostly clear.
double ClearMiddle(const datafile::RgbaImage& im)
{
    double clear = 0, n = 0;
    // The middle half in both directions is a quarter of the area: for 64 by 64, rows and columns
    // 16 to 47. A picture one texel high or wide has no such middle and would divide zero by zero.
    for (int y = im.height / 4; y < im.height * 3 / 4; ++y)
        for (int x = im.width / 4; x < im.width * 3 / 4; ++x) clear += Alpha(im, x, y) < 64, ++n;
    return clear / n;
}

TEST(GamePictures, SpellBackgroundsAreGreyTheirTilesRepeatAndTheirOverlaysLeaveTheMiddleOpen)
{
    // A gradient map recolours them by brightness: in colour they would show
    // wrong without shaders.
    const std::vector<Picture> spell = GamePicturesNamed({"s_bossback_", "s_st6b_t_"});
    // An exact count, so a picture added or removed under these prefixes has to be entered here
    // and in the tables below.
    ASSERT_EQ(spell.size(), 24u);
    std::set<std::string> kinds;
    for (const Picture& p : spell) {
        const datafile::RgbaImage im = Drawn(p, 0);
        int worst = 0;
        for (size_t i = 0; i < im.rgba.size(); i += 4)
            if (im.rgba[i + 3] > 8)
                worst = std::max({worst, std::abs(im.rgba[i] - im.rgba[i + 1]), std::abs(im.rgba[i] - im.rgba[i + 2])});
        EXPECT_LE(worst, 2) << p.name << " is not in grey levels";
        EXPECT_GT(Ink(im), im.width * im.height / 50) << p.name;
        kinds.insert(p.kind);
    }
    // At least 22 different kinds among the 24 pictures, so only a few may share one.
    EXPECT_GE(kinds.size(), 22u) << "each piece shows a thing of its own";
    // Tiled layers, and the bands a ring or disc wraps round, meet themselves
    // without a seam (across for a stream that runs on into its next copy).
    const struct {
        const char* name;
        // True when the layer repeats downwards as well as across. Bands repeat across only, and
        // their top and bottom edges may differ.
        bool down;
    } tiled[] = {{"s_bossback_shal_b", true},  {"s_bossback_didi_b", true},  {"s_bossback_diraz_b", true},
                 {"s_bossback_voror_c", true}, {"s_bossback_raveda_a", true}, {"s_bossback_zeri_a", true},
                 {"s_bossback_beat_a", true},  {"s_bossback_tb_a", true},    {"s_st6b_t_a", true},
                 {"s_bossback_ring", false},   {"s_bossback_beat_b", false}, {"s_st6b_t_b", false},        {"s_st6b_t_c", false},
                 {"s_panel_back", true}};
    std::vector<Picture> all = spell;
    // The panel's picture has another prefix and is no spell background. It joins after the grey
    // check, so it is tested for seams but may have colour.
    for (const Picture& p : GamePicturesNamed({"s_panel_back"})) all.push_back(p);
    for (const auto& t : tiled) {
        const auto p = std::find_if(all.begin(), all.end(), [&](const Picture& q) { return q.name == t.name; });
        ASSERT_NE(p, all.end()) << t.name;
        const datafile::RgbaImage im = Drawn(*p, 0);
        for (bool columns : {true, false}) {
            if (!columns && !t.down) continue;
            const int n = columns ? im.width : im.height;
            int within = 0;
            for (int i = 0; i + 1 < n; ++i) within = std::max(within, LineDifference(im, columns, i, i + 1));
            // The same measure as for scenery above: the step over the edge may be half as large
            // again as the greatest step inside.
            EXPECT_LE(LineDifference(im, columns, n - 1, 0), within * 3 / 2) << t.name << (columns ? ": across" : ": down");
        }
    }
    // Layers laid over the tiles keep the middle, where the boss stands, mostly clear.
    for (const char* name : {"s_bossback_shal_a", "s_bossback_diraz_a", "s_bossback_voror_a", "s_bossback_voror_b",
                             "s_bossback_tb_b", "s_bossback_zeri_b", "s_bossback_beat_c"}) {
        const auto p = std::find_if(all.begin(), all.end(), [&](const Picture& q) { return q.name == name; });
        ASSERT_NE(p, all.end()) << name;
        // More than three fifths of the middle must have an alpha below 64, about a quarter of
        // full strength.
        EXPECT_GT(ClearMiddle(Drawn(*p, 0)), 0.6) << name;
    }
}

TEST(GamePictures, TheLogoPlateFadesAtItsEdgesAndTheEndingStillsAreScenesOfTheirOwn)
{
    const std::vector<Picture> plate = GamePicturesNamed({"s_title_logoback"});
    ASSERT_EQ(plate.size(), 1u);
    const datafile::RgbaImage im = Drawn(plate[0], 0);
    // No box pasted behind the letters: clear at the corners and along the
    // edges' ends, dense in the middle.
    for (const auto& [x, y] : {std::pair{0, 0}, {im.width - 1, 0}, {0, im.height - 1}, {im.width - 1, im.height - 1},
                               {im.width / 2, 0}, {0, im.height / 2}})
        EXPECT_LT(Alpha(im, x, y), 40) << x << "," << y;
    EXPECT_GT(Alpha(im, im.width / 2, im.height / 2), 200);
    const std::vector<Picture> stills = GamePicturesNamed({"s_ed_still"});
    ASSERT_EQ(stills.size(), 1u);
    std::vector<std::vector<uint8_t>> seen;
    for (int f = 0; f < stills[0].frames; ++f) {
        const datafile::RgbaImage still = Drawn(stills[0], f);
        // Ink equal to the area means that no texel is mostly clear, so nothing behind the still
        // can show through as a hole.
        EXPECT_EQ(Ink(still), still.width * still.height) << "still " << f << " is a whole picture";
        // Each still is compared with all those before it, not just with its neighbour, so a
        // picture that comes back later is found too.
        for (const auto& other : seen) EXPECT_NE(other, still.rgba) << "still " << f;
        seen.push_back(still.rgba);
    }
}

TEST(GamePictures, TheReplayHeadingsStripRunsFromDarkToLight)
{
    // The replay screen's heading is mapped through the middle line of the
    // rate icon's frame 0: nine entries, its dark rim from the first, its
    // white face from the last, which must stand out of the grey backdrop.
    const std::vector<Picture> rate = GamePicturesNamed({"s_itemrate"});
    ASSERT_EQ(rate.size(), 1u);
    const datafile::RgbaImage im = Drawn(rate[0], 0);
    auto entry = [&](int k) {
        // Takes the texel in the middle of the k-th ninth of the line. For a width of 18, entry 0
        // is at 0.5 * 2 = 1 and entry 8 at 8.5 * 2 = 17, clear of the borders between entries.
        const size_t i = (size_t(im.height / 2) * size_t(im.width) + size_t((k + 0.5) * im.width / 9)) * 4;
        return std::max({im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]});
    };
    // The brightest channel is measured, so the entries may be tinted as long as the last is light
    // and the first is dark.
    EXPECT_GE(entry(8), 200);
    EXPECT_LE(entry(0), 110);
}

TEST(GamePictures, TheBossGaugeFillsShadeDownwardInTheirSegmentsColours)
{
    // Frame 0 is the red of a segment below a fifth; frames 1 to 3 the
    // segment kinds: light grey, amber, violet. Each runs light to dark.
    const std::vector<Picture> fill = GamePicturesNamed({"s_boss_gauge_hp"});
    ASSERT_EQ(fill.size(), 1u);
    struct Rgb {
        int r, g, b;
    };
    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        const datafile::RgbaImage im = Drawn(fill[0], frame);
        ASSERT_EQ(im.width, 1);
        ASSERT_EQ(im.height, 4);
        auto at = [&](int y) {
            // The picture is one texel wide, as asserted above, so the row number alone gives the
            // texel.
            const size_t i = size_t(y) * 4;
            return Rgb{im.rgba[i], im.rgba[i + 1], im.rgba[i + 2]};
        };
        for (int y = 1; y < 4; ++y) {
            const Rgb above = at(y - 1), below = at(y);
            // Strictly darker from row to row: two equal rows would already break the shading.
            EXPECT_GT(above.r + above.g + above.b, below.r + below.g + below.b) << "row " << y;
            EXPECT_EQ(im.rgba[size_t(y) * 4 + 3], 255);
        }
        // The third of the four rows stands for the colour of the segment, away from the lightest
        // and the darkest end.
        const Rgb mid = at(2);
        switch (frame) {
            case 0: EXPECT_TRUE(mid.r > mid.g + 80 && mid.r > mid.b + 80); break;
            // Grey allows for a small tint: red and green within 16 of each other, green and blue
            // within 24. The lower limit on green keeps it light.
            case 1: EXPECT_TRUE(std::abs(mid.r - mid.g) < 16 && std::abs(mid.g - mid.b) < 24 && mid.g > 150); break;
            case 2: EXPECT_TRUE(mid.r > mid.g && mid.g > mid.b + 80); break;
            case 3: EXPECT_TRUE(mid.b > mid.g + 80 && mid.r > mid.g + 40); break;
        }
    }
    // The segment's frame is dark purple.
    const std::vector<Picture> named = GamePicturesNamed({"s_boss_gauge"});
    // The prefix also matches the fill tested above, s_boss_gauge_hp, so the frame is picked out
    // by its exact name.
    const auto frame = std::find_if(named.begin(), named.end(), [](const Picture& p) { return p.name == "s_boss_gauge"; });
    ASSERT_NE(frame, named.end());
    const datafile::RgbaImage im = Drawn(*frame, 1);
    int r = 0, g = 0, b = 0, n = 0;
    for (size_t i = 0; i < im.rgba.size(); i += 4)
        if (im.rgba[i + 3] > 127) r += im.rgba[i], g += im.rgba[i + 1], b += im.rgba[i + 2], ++n;
    ASSERT_GT(n, 0);
    // The mean over the three channels of the mostly opaque texels. The sums are divided as whole
    // numbers, which is close enough for these limits.
    EXPECT_LT((r + g + b) / (3 * n), 100) << "dark";
    EXPECT_GT(b / n, g / n + 10) << "purple";
    EXPECT_GT(r / n, g / n) << "purple";
}

TEST(GamePictures, ChosenFramesMatchTheirReferencePictures)
{
    // Frames looked at and kept: the pointer, a piece of the logo, a pilot
    // level and banked, a fairy, a tree, a pickup, a heading, a portrait and
    // a life. A change to a look shows here; drawn anew, they are copied from
    // the build's pictures folder after being looked at again.
    std::vector<Picture> all;
    Cast cast;
    std::string error;
    for (const std::string& list : GameLists()) ASSERT_TRUE(ReadPictureList(ReadText(list), list, &all, &error, &cast)) << error;
    // The chosen frames include characters, which cannot be drawn as they should before their
    // members are filled in.
    ASSERT_TRUE(ResolveCast(cast, &all, &error)) << error;
    int compared = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PICTURE_REFERENCES)) {
        const std::string file = entry.path().filename().string();
        // The last double underscore is taken, so a name may have underscores of its own.
        // "s_fairy__3.png" gives the name s_fairy, and stoi reads 3 and stops at the dot.
        const size_t cut = file.rfind("__");
        ASSERT_NE(cut, std::string::npos) << file;
        const std::string name = file.substr(0, cut);
        const int frame = std::stoi(file.substr(cut + 2));
        const auto p = std::find_if(all.begin(), all.end(), [&](const Picture& q) { return q.name == name; });
        ASSERT_NE(p, all.end()) << file << " names no picture";
        const std::string bytes = ReadText(entry.path().string());
        datafile::RgbaImage reference;
        ASSERT_TRUE(datafile::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &reference)) << file;
        const datafile::RgbaImage drawn = Drawn(*p, frame);
        // The sizes must agree before the bytes are compared: the loop below uses the same index
        // for both images.
        ASSERT_EQ((std::vector<int>{drawn.width, drawn.height}), (std::vector<int>{reference.width, reference.height})) << file;
        int worst = 0;
        for (size_t i = 0; i < drawn.rgba.size(); ++i) worst = std::max(worst, std::abs(drawn.rgba[i] - reference.rgba[i]));
        // A difference of 2 in a channel is let through, so small differences in rounding do not
        // fail the test while a visible change does.
        EXPECT_LE(worst, 2) << file;
        ++compared;
    }
    // An empty or half-filled folder would otherwise pass, since the loop goes by the files it
    // finds.
    EXPECT_GE(compared, 10);
}

TEST(ContactSheet, LaysEveryFrameOutInRowsOverAChecker)
{
    // Three frames of a small red square, doubled, one after another from the
    // corner with a gap of six texels; a large picture is shrunk to fit a cell.
    const Picture red = One({{"name", "s_red"}, {"size", {10, 10}}, {"frames", 3}, {"look", "solid"}, {"colour", "#FF0000"}});
    const Picture big = One({{"name", "s_big"}, {"size", {320, 640}}, {"look", "solid"}, {"colour", "#0000FF"}});
    Faces faces(PICTURE_FACES);
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(ContactSheet({red, big}, &faces, &png, &error)) << error;
    datafile::RgbaImage sheet;
    ASSERT_TRUE(datafile::DecodePng(png.data(), png.size(), &sheet));
    EXPECT_EQ(sheet.width, 1024);
    auto at = [&](int x, int y) {
        const size_t i = (size_t(y) * size_t(sheet.width) + size_t(x)) * 4;
        return std::vector<int>{sheet.rgba[i], sheet.rgba[i + 1], sheet.rgba[i + 2]};
    };
    for (int f = 0; f < 3; ++f) {
        // A doubled square is 20 texels wide, and the gap of 6 makes a stride of 26: the frames
        // start at 6, 32 and 58.
        const int left = 6 + f * 26;
        EXPECT_EQ(at(left + 1, 7), (std::vector<int>{255, 0, 0})) << "frame " << f;
        // Offset 18 is past the original ten texels and still inside the twenty of the doubled
        // square. Offset 21 then falls into the gap.
        EXPECT_EQ(at(left + 18, 24), (std::vector<int>{255, 0, 0})) << "frame " << f << ", doubled";
        EXPECT_NE(at(left + 21, 12), (std::vector<int>{255, 0, 0})) << "the gap after frame " << f;
    }
    // The large one follows, 80 by 160.
    const int left = 6 + 3 * 26 + 12;
    // The margins of 6 above and below make 172. 640 is brought down to 160, a quarter, so 320
    // becomes 80.
    ASSERT_EQ(sheet.height, 6 + 160 + 6) << "one row, as high as its tallest frame";
    EXPECT_EQ(at(left + 40, 6 + 150), (std::vector<int>{0, 0, 255}));
    EXPECT_EQ(at(left + 77, 6 + 157), (std::vector<int>{0, 0, 255}));
    EXPECT_NE(at(left + 40, 6 + 163), (std::vector<int>{0, 0, 255})) << "shrunk to 160 high";
    EXPECT_NE(at(left + 83, 6 + 100), (std::vector<int>{0, 0, 255})) << "and 80 wide";
}

// Maps each file name to its bytes. The folder is taken as flat, with files directly in it.
std::map<std::string, std::string> Folder(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(e.path(), std::ios::binary);
        files[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// Runs the tool as a separate process and gives its exit code, or -1 when it did not exit by
// itself. 127 means it could not be started, which keeps that apart from the 1 of a refused list.
int RunTool(std::vector<std::string> args)
{
    std::vector<char*> argv;
    // execv wants writable strings and a null pointer at the end. The pointers lead into args,
    // which is this function's own copy and must not change from here on.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        execv(DRAW_PICTURES, argv.data());
        // _exit and not exit: the child is a copy of the test program and must not run its exit
        // handlers or write out its buffers a second time.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(DrawPictures, AFamilyAndItsContactSheetAreTheSameBytesTwice)
{
    // The characters and creatures of the game, with the cast they name.
    std::vector<std::string> lists;
    for (const std::string& list : GameLists())
        if (list.find("/figures.json") != std::string::npos || list.find("/cast.json") != std::string::npos)
            lists.push_back(list);
    ASSERT_EQ(lists.size(), 2u);
    // mkdtemp writes the new name over the six X characters, so this has to be an array and not a
    // pointer to a literal.
    char base[] = "/tmp/pictures_familyXXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    std::vector<std::map<std::string, std::string>> runs;
    for (const char* run : {"/a", "/b"}) {
        const std::string out = std::string(base) + run;
        std::filesystem::create_directory(out);
        // The sheet is written into the output folder itself, so that Folder picks it up and it is
        // compared together with the frames.
        std::vector<std::string> args{DRAW_PICTURES, "--sheet", out + "/sheet.png", out, PICTURE_FACES};
        args.insert(args.end(), lists.begin(), lists.end());
        ASSERT_EQ(RunTool(args), 0);
        runs.push_back(Folder(out));
    }
    ASSERT_GT(runs[0].size(), 500u);
    ASSERT_TRUE(runs[0].count("sheet.png"));
    EXPECT_GT(runs[0]["sheet.png"].size(), 100000u) << "a sheet of every frame";
    EXPECT_EQ(runs[0].size(), runs[1].size());
    // A name missing from the second run gives an empty string and fails. With the equal counts
    // above, both runs then have the same files. EXPECT_TRUE keeps the raw bytes out of the
    // failure message.
    for (const auto& [name, bytes] : runs[0]) EXPECT_TRUE(runs[1][name] == bytes) << name << " differs";
    // A character naming no member of the cast is refused.
    const std::string stranger = std::string(base) + "/stranger.json";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the tool reads it.
    std::ofstream(stranger) << R"({"pictures": [{"name": "s_a", "size": [8, 8], "look": "character", "cast": ["nobody"]}]})";
    // The tool must end with its own code 1. A crash would give -1 and a failed start 127, and
    // neither passes as a refusal.
    EXPECT_EQ(RunTool({DRAW_PICTURES, std::string(base) + "/a", PICTURE_FACES, stranger}), 1);
    std::filesystem::remove_all(base);
}

TEST(DrawPictures, TheGamesPicturesAreTheSameBytesTwice)
{
    std::vector<std::string> lists;
    std::stringstream in(PICTURE_LISTS);
    for (std::string s; std::getline(in, s, '|');) lists.push_back(s);
    char base[] = "/tmp/pictures_twiceXXXXXX";
    ASSERT_NE(mkdtemp(base), nullptr);
    std::vector<std::map<std::string, std::string>> runs;
    // Two runs into two fresh folders with the same arguments otherwise. The output path differs,
    // so a path that got into a file would show up as a difference.
    for (const char* run : {"/a", "/b"}) {
        const std::string out = std::string(base) + run;
        std::filesystem::create_directory(out);
        std::vector<std::string> args{DRAW_PICTURES, out, PICTURE_FACES};
        args.insert(args.end(), lists.begin(), lists.end());
        ASSERT_EQ(RunTool(args), 0);
        runs.push_back(Folder(out));
    }
    ASSERT_GT(runs[0].size(), 1000u);
    // The manifest is written beside the frames and is held to the same bytes as they are.
    ASSERT_TRUE(runs[0].count("pictures.json"));
    EXPECT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [name, bytes] : runs[0]) EXPECT_TRUE(runs[1][name] == bytes) << name << " differs";
    // A list naming one picture twice is refused.
    const std::string twice = std::string(base) + "/twice.json";
    std::ofstream(twice) << R"({"pictures": [{"name": "s_a", "size": [2, 2], "look": "solid"},
                                              {"name": "s_a", "size": [2, 2], "look": "solid"}]})";
    // This writes to the folder of the first run, whose contents have been read and compared by
    // now.
    EXPECT_EQ(RunTool({DRAW_PICTURES, std::string(base) + "/a", PICTURE_FACES, twice}), 1);
    std::filesystem::remove_all(base);
}

}  // namespace
}  // namespace pictures
