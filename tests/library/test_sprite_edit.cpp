/*
 * Runs the sprite and background builtins against small sprites built in memory, and checks
 * results, saved pictures, console lines and script errors. SpriteEdit swaps the main console for
 * a recorder, registers the resource builtins and appends two stock sprites that most tests
 * change. Files go to a save folder made on demand, where a test can decode the pictures again.
 * AssetRegistration looks at the registry instead: the header version and format globals are read
 * while registering, so they must be set first, and they decide which names exist and how many
 * arguments each takes.
 */
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/background/background.h"
#include "runner/code/array.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/library/resource_functions.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/sprite/sprite.h"
#include "sprite/sprite_fixture.h"
#include "tests/library/library_fixture.h"

namespace fs = std::filesystem;

namespace {

// Stands in for the main console and keeps each Output call as one string, newline included, so
// tests can compare whole messages and their order.
class Lines : public tagIConsole {
public:
    // The format attribute counts the hidden this as argument 1, so the format string is 2 and the
    // first value is 3.
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        // vsnprintf cuts a longer message to 511 characters and still ends it, so a test on very
        // long output would see only its beginning.
        char buffer[512];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buffer, sizeof buffer, format, ap);
        va_end(ap);
        text.push_back(buffer);
    }
    std::vector<std::string> text;
};

// A sprite of frames w x h, each one colour (0xAARRGGBB).
CSprite* ColouredSprite(int w, int h, const std::vector<uint32_t>& colours)
{
    // The number of colours is the number of frames. Sizes, count and bitmaps are set by hand and
    // everything else keeps what the constructor gave it, so a test needing other fields sets them
    // itself.
    auto* s = new CSprite();
    s->width = w;
    s->height = h;
    s->frameCount = int32_t(colours.size());
    for (uint32_t c : colours) {
        auto* b = new CBitmap32(w, h, 0);
        for (int i = 0; i < w * h; ++i) b->pixels[i] = c;
        s->bitmaps.push_back(b);
    }
    return s;
}

class SpriteEdit : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        // The old console is kept because console_ is a member of the fixture: the global must
        // stop pointing at it before the fixture goes away.
        savedMain_ = g_MainConsole;
        g_MainConsole = &console_;
        Builtin_FreeAll();
        Resource_Functions_Register();
        Sprite_Init();
        Background_FreeAll();
        // one_ has a single frame and two_ has two, both 2 x 2. The merge and assign tests count
        // on these numbers.
        one_ = Sprite_Append(MakeSprite({{"##", "##"}}), "spr_one");
        two_ = Sprite_Append(MakeSprite({{"#.", ".#"}, {".#", "#."}}), "spr_two");
    }
    void TearDown() override
    {
        // The arrays made by Row stay owned by the test until here, however many calls were given
        // a copy.
        for (Value& v : arrays_) Release(&v);
        arrays_.clear();
        // One test registers under header 700. The version is put back here too, so that a failed
        // check in between cannot leave it changed for later tests.
        Game_HeaderVersion = 800;
        Sprite_Init();
        Background_FreeAll();
        g_MainConsole = savedMain_;
        if (!folder_.empty()) {
            unsetenv("XDG_DATA_HOME");
            Game_Name.clear();
            Win32_ForgetSavePrefix();
            fs::remove_all(folder_);
        }
        LibraryTest::TearDown();
    }
    // Compares whole lines, so the text passed in must end with the newline that the builtin
    // prints.
    bool Said(const std::string& line) const
    {
        for (const std::string& l : console_.text)
            if (l == line) return true;
        return false;
    }
    // Looser than Kept: the text may stand anywhere in what was reported.
    bool Reports(const char* text) { return Reported().find(text) != std::string::npos; }
    // The last script error is exactly that message.
    static bool Kept(const std::string& text) { return LastKept().find("\n" + text + "\n") != std::string::npos; }
    // Clears the kept error alone. Lines in console_ stay, and a test that counts them clears them
    // itself.
    void ClearReport()
    {
        SharedString_Release(Error_Last);
        Error_Last = nullptr;
    }
    // The save area in a folder of this process's own.
    std::string SavePath(const char* name)
    {
        // A test that reads a file back calls this before the builtin writes it, since the first
        // call is what moves the save area. It makes the folders but not the file, so a missing
        // file afterwards means that nothing was saved.
        if (folder_.empty()) {
            folder_ = (fs::temp_directory_path() / ("sprite_edit_" + std::to_string(getpid()))).string();
            fs::create_directories(folder_);
            setenv("XDG_DATA_HOME", folder_.c_str(), 1);
            // A game name puts the save area in that folder, never the working one.
            Game_Name = "sprite_edit";
            Win32_ForgetSavePrefix();
        }
        const std::string where = LoadSave_ResolveWritePath(name);
        fs::create_directories(fs::path(where).parent_path());
        return where;
    }
    // An array value of one row, owned by the test.
    Value* Row(std::initializer_list<Value> list, int32_t rows = 1)
    {
        // The same items go into each row, so one item with rows set to 2 is stored at 0,0 and at
        // 1,0. That is how a test gets an array with more rows than a builtin accepts. The items
        // are released at the end, when the array has taken its own.
        std::vector<Value> items(list);
        Value& a = arrays_.emplace_back();
        Value_SetUndefined(&a);
        a.kind = KIND_ARRAY;
        a.arr = Array_New(&a);
        for (int32_t r = 0; r < rows; ++r) {
            int32_t i = 0;
            for (const Value& item : items) Array_SetValue(&a, &item, Array_PackIndex(r, i++));
        }
        for (Value& item : items) Release(&item);
        return &a;
    }
    // Makes a counted copy for a call to use, so the original in arrays_ is still there for
    // TearDown to release.
    static Value Share(const Value* v)
    {
        Value copy;
        Value_Copy(&copy, v);
        return copy;
    }

    Lines console_;
    tagIConsole* savedMain_ = nullptr;
    std::string folder_;
    // A deque, because Row hands out pointers to its elements and adding at the end of a deque
    // leaves earlier ones where they are. A vector could move them.
    std::deque<Value> arrays_;
    int32_t one_ = -1, two_ = -1;
};

// A file that cannot be opened gives an empty vector, which tests check before decoding. Binary
// mode keeps the bytes exactly as saved.
std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(SpriteEdit, StripOfThreeFramesIsOnePngThreeTimesAsWide)
{
    // Three colours make the frames easy to tell apart, and the half-transparent blue shows
    // whether alpha survives the encoding.
    const uint32_t red = 0xFFFF0000, green = 0xFF00FF00, blue = 0x800000FF;
    const int32_t s = Sprite_Append(ColouredSprite(16, 16, {red, green, blue}), "spr_strip");
    const std::string where = SavePath("strip.png");
    Call("sprite_save_strip", {Num(s), Str("strip.png")});
    const std::vector<uint8_t> bytes = ReadFile(where);
    ASSERT_FALSE(bytes.empty()) << where;
    int w = 0, h = 0;
    uint32_t* px = Image_Decode(bytes.data(), bytes.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    // Three frames of 16 side by side make 48. Row y starts at y * 48, so index 15 * 48 + 15 is
    // the last pixel of the first frame, 16 the first pixel of the second, and 5 * 48 + 47 lies in
    // the third.
    EXPECT_EQ(w, 48);
    EXPECT_EQ(h, 16);
    EXPECT_EQ(px[0], red);
    EXPECT_EQ(px[15 * 48 + 15], red);
    EXPECT_EQ(px[16], green);
    EXPECT_EQ(px[5 * 48 + 47], blue) << "alpha kept";
    Image_Free(px);

    // One frame saved alone, at the sprite's size.
    Call("sprite_save", {Num(s), Num(1), Str("one.png")});
    const std::vector<uint8_t> single = ReadFile(SavePath("one.png"));
    px = Image_Decode(single.data(), single.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // The picture is now 16 wide, so index 100 is column 4 of row 6. Green is the second colour,
    // which shows that frame 1 counts from zero.
    EXPECT_EQ(px[100], green);
    Image_Free(px);
}

TEST_F(SpriteEdit, StripsAndSavesThatCannotBeMadeSaySo)
{
    // Frames whose strip overflows 32 bits are refused before any allocation.
    CSprite* huge = ColouredSprite(1, 1, {0xFF000000});
    // 70000 x 40000 frames would be 2,800,000,000 pixels wide, above the signed 32-bit limit of
    // 2,147,483,647. The sprite still holds a single 1 x 1 bitmap, so the refusal has to come
    // before any frame is read.
    huge->width = 70000;
    huge->height = 70000;
    huge->frameCount = 40000;
    const int32_t h = Sprite_Append(huge, "spr_huge");
    Call("sprite_save_strip", {Num(h), Str("huge.png")});
    ASSERT_EQ(console_.text.size(), 1u);
    EXPECT_NE(console_.text[0].find("sprite_save_strip() failed"), std::string::npos) << console_.text[0];
    EXPECT_FALSE(fs::exists(SavePath("huge.png")));

    // A data-file sprite has no frame bitmaps.
    CSprite* paged = ColouredSprite(2, 2, {0xFFFFFFFF, 0xFFFFFFFF});
    // The bitmap is deleted before its slot is set to null, or it would leak. frameCount stays 2,
    // so the second frame exists by number but has no picture.
    delete paged->bitmaps[1];
    paged->bitmaps[1] = nullptr;
    const int32_t p = Sprite_Append(paged, "spr_paged");
    Call("sprite_save_strip", {Num(p), Str("paged.png")});
    EXPECT_TRUE(Said("sprite_save_strip() failed - Missing bitmap data\n"));
    // Asks for frame 1, the one without a bitmap; frame 0 could still be saved.
    Call("sprite_save", {Num(p), Num(1), Str("paged.png")});
    EXPECT_TRUE(Said("sprite_save() failed - no bitmap data available\n"));
    EXPECT_FALSE(fs::exists(SavePath("paged.png")));

    // Just the kind changes while the bitmaps stay, so the refusal can come from the kind alone.
    // These refusals are script errors, not console lines like the ones above. The kind is put
    // back at the end so that the sprite is cleaned up as what it really is.
    Sprite_Data(two_)->kind = kSpriteVector;
    Call("sprite_save", {Num(two_), Num(0), Str("v.png")});
    EXPECT_TRUE(Reports("sprite_save: not supported for vector sprites"));
    ClearReport();
    Call("sprite_save_strip", {Num(two_), Str("v.png")});
    EXPECT_TRUE(Reports("sprite_save_strip: not supported for vector sprites"));
    Sprite_Data(two_)->kind = kSpriteBitmap;
}

TEST_F(SpriteEdit, PrefetchOfAnArrayGoesOnPastBadEntries)
{
    // Entry 0 is good, entry 1 has the wrong type and entry 2 names no sprite. The two bad ones
    // print a line each, in array order, and the answer is still 0.
    Value* list = Row({Num(one_), Str("two"), Num(77)});
    EXPECT_EQ(RealOf(Call("sprite_prefetch_multi", {Share(list)})), 0);
    EXPECT_EQ(console_.text, (std::vector<std::string>{"sprite_prefetch_multi: array entry 1 has wrong type\n",
                                                         "sprite_prefetch_multi: Sprite id 77 not found\n"}));

    // A vector sprite stops the whole call.
    console_.text.clear();
    Sprite_Data(two_)->kind = kSpriteVector;
    // The vector sprite comes first and 88 does not exist. The single line and the -1 show that
    // the call stopped before it looked at 88.
    Value* withVector = Row({Num(two_), Num(88)});
    EXPECT_EQ(RealOf(Call("sprite_flush_multi", {Share(withVector)})), -1);
    EXPECT_EQ(console_.text,
              (std::vector<std::string>{"sprite_flush_multi: not supported for vector sprites (sprite id " +
                                        std::to_string(two_) + ")\n"}));
    Sprite_Data(two_)->kind = kSpriteBitmap;

    // The first three arguments are refused as a whole: two are not arrays, and one has two rows.
    // The last is a proper array whose only entry is missing.
    const struct {
        const char* name;
        Value arg;
        const char* line;
    } refused[] = {
        {"sprite_prefetch_multi", Num(one_), "sprite_prefetch_multi: parameter should be array of sprite indices\n"},
        {"background_flush_multi", Num(0), "background_flush_multi: parameter should be array of sprite indices\n"},
        {"sprite_flush_multi", Share(Row({Num(one_)}, 2)), "sprite_flush_multi: array parameter invalid\n"},
        {"background_prefetch_multi", Share(Row({Num(5)})), "background_prefetch_multi: Background id 5 not found\n"},
    };
    for (const auto& r : refused) {
        console_.text.clear();
        // The expected answer follows from the message: a missing entry does not stop the walk and
        // gives 0, while a refused argument gives -1.
        const bool reachesTheEnd = std::string(r.line).find("not found") != std::string::npos;
        EXPECT_EQ(RealOf(Call(r.name, {r.arg})), reachesTheEnd ? 0 : -1) << r.name;
        EXPECT_EQ(console_.text, std::vector<std::string>{r.line}) << r.name;
    }
}

TEST_F(SpriteEdit, SinglePrefetchAndFlushAnswers)
{
    // Missing sprites and backgrounds print a line but answer 0, just like success; only a vector
    // sprite gives -1. A null line means that nothing may be printed.
    const struct {
        const char* name;
        int32_t index;
        bool vector;
        double answer;
        const char* line;
    } cases[] = {
        {"sprite_prefetch", one_, false, 0, nullptr},
        {"sprite_flush", one_, false, 0, nullptr},
        {"sprite_prefetch", 50, false, 0, "sprite_prefetch: Sprite id 50 not found\n"},
        {"sprite_flush", -1, false, 0, "sprite_flush: Sprite id -1 not found\n"},
        {"sprite_prefetch", two_, true, -1, "sprite_prefetch: not supported for vector sprites (sprite id %d)\n"},
        {"sprite_flush", two_, true, -1, "sprite_flush: not supported for vector sprites (sprite id %d)\n"},
        {"background_prefetch", 3, false, 0, "background_prefetch: Background id 3 not found\n"},
        {"background_flush", 3, false, 0, "background_flush: Background id 3 not found\n"},
    };
    for (const auto& c : cases) {
        console_.text.clear();
        // Set for each case because the rows share two_, and a vector kind left over from one row
        // would spoil the next.
        Sprite_Data(two_)->kind = c.vector ? kSpriteVector : kSpriteBitmap;
        EXPECT_EQ(RealOf(Call(c.name, {Num(c.index)})), c.answer) << c.name << " " << c.index;
        if (!c.line) {
            EXPECT_TRUE(console_.text.empty()) << c.name;
            continue;
        }
        char line[160];
        // The vector messages have a %d for the index, which is known only at run time. The other
        // lines have none and come out unchanged.
        std::snprintf(line, sizeof line, c.line, c.index);
        EXPECT_EQ(console_.text, std::vector<std::string>{line});
    }
    Sprite_Data(two_)->kind = kSpriteBitmap;
    // The same multi call as before, now with a background that exists: it answers 0 and prints
    // nothing.
    const double made = RealOf(Call("background_create_colour", {Num(4), Num(4), Num(0)}));
    console_.text.clear();
    EXPECT_EQ(RealOf(Call("background_prefetch_multi", {Share(Row({Num(made)}))})), 0);
    EXPECT_TRUE(console_.text.empty());
}

TEST_F(SpriteEdit, AssignAndMergeRefuseInTheirOrder)
{
    const int32_t vec = Sprite_Append(MakeSprite({{"#"}}), "spr_vec");
    const int32_t skel = Sprite_Append(MakeSprite({{"#"}}), "spr_skel");
    Sprite_Data(vec)->kind = kSpriteVector;
    Sprite_Data(skel)->kind = kSpriteSkeleton;
    // Two rows have both sprites unsuitable and so fix the order of the checks. With vec and skel
    // the vector destination is reported, not the skeleton source; with skel and vec the vector
    // source comes before the skeleton destination. So both vector checks run ahead of both
    // skeleton checks.
    const struct {
        int32_t destination, source;
        const char* assign;
        const char* merge;
    } cases[] = {
        {one_, 99, "Cannot assign to or from non-existing sprite", "Cannot merge to or from non-existing sprite"},
        {vec, skel, "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
         "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite"},
        {skel, vec, "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
         "sprite_merge: not supported for vector sprites - source sprite is a vector sprite"},
        {skel, one_,
         "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
         "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {one_, skel, "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite",
         "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"},
    };
    for (const auto& c : cases) {
        // Cleared before each call, so the message found belongs to that call and not to the one
        // before it.
        ClearReport();
        Call("sprite_assign", {Num(c.destination), Num(c.source)});
        EXPECT_TRUE(Kept(c.assign)) << LastKept();
        ClearReport();
        Call("sprite_merge", {Num(c.destination), Num(c.source)});
        EXPECT_TRUE(Kept(c.merge)) << LastKept();
    }
    EXPECT_EQ(Sprite_Data(one_)->frameCount, 1) << "nothing merged";

    ClearReport();
    // Merging appends: 1 frame and 2 frames make 3. The assign below replaces instead, which
    // brings the count back to the source's 2.
    Call("sprite_merge", {Num(one_), Num(two_)});
    EXPECT_EQ(LastKept(), "");
    EXPECT_EQ(RealOf(Call("sprite_get_number", {Num(one_)})), 3);
    Call("sprite_assign", {Num(one_), Num(two_)});
    EXPECT_EQ(RealOf(Call("sprite_get_number", {Num(one_)})), 2);
}

TEST_F(SpriteEdit, DuplicateDeleteAndTheirAnswers)
{
    // The copy gets a new index beyond the stock sprites, and the originals stay in place.
    const double copy = RealOf(Call("sprite_duplicate", {Num(two_)}));
    ASSERT_GT(copy, two_);
    EXPECT_EQ(RealOf(Call("sprite_get_number", {Num(copy)})), 2);
    EXPECT_EQ(RealOf(Call("sprite_duplicate", {Num(40)})), -1);

    // A missing sprite answers -1, but an unsupported kind leaves the result undefined and keeps a
    // script error, so a caller can tell the two apart.
    Sprite_Data(one_)->kind = kSpriteVector;
    EXPECT_EQ(Value_Kind(&Call("sprite_duplicate", {Num(one_)})), uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(Kept("sprite_duplicate: not supported for vector sprites")) << LastKept();
    Sprite_Data(one_)->kind = kSpriteSkeleton;
    EXPECT_EQ(Value_Kind(&Call("sprite_duplicate", {Num(one_)})), uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(Kept("sprite_duplicate: not supported for skeleton based sprites")) << LastKept();
    Sprite_Data(one_)->kind = kSpriteBitmap;

    // Three answers: 1 when a sprite was deleted, 0 when the index is in range but its slot is
    // already empty, and -1 when the index lies outside the table.
    EXPECT_EQ(RealOf(Call("sprite_delete", {Num(copy)})), 1);
    EXPECT_EQ(RealOf(Call("sprite_exists", {Num(copy)})), 0);
    EXPECT_EQ(RealOf(Call("sprite_delete", {Num(copy)})), 0) << "an empty slot";
    EXPECT_EQ(RealOf(Call("sprite_delete", {Num(500)})), -1);
    EXPECT_EQ(RealOf(Call("sprite_delete", {Num(-1)})), -1);
}

TEST_F(SpriteEdit, SpritesFromFilesTakeTheShortForm)
{
    // A 4 x 2 picture, two frames of 2 x 2.
    const std::string where = SavePath("pair.png");
    {
        CBitmap32 b(4, 2, 0);
        // The two left columns are red and the two right ones blue, so cutting the picture into
        // two frames gives one frame of each colour.
        for (int i = 0; i < 8; ++i) b.pixels[i] = (i % 4) < 2 ? 0xFFFF0000u : 0xFF0000FFu;
        std::vector<uint32_t> rgba(b.pixels, b.pixels + 8);
        // The encoder wants red first in memory while the bitmap holds 0xAARRGGBB values, so red
        // and blue are swapped, in a copy.
        Bitmap_SwapRedBlueInPlace(rgba.data(), 4, 2);
        unsigned char* png = nullptr;
        size_t size = 0;
        ASSERT_TRUE(PNG_Encode(rgba.data(), 4, 2, &png, &size));
        std::ofstream(where, std::ios::binary).write(reinterpret_cast<char*>(png), std::streamsize(size));
        std::free(png);
    }
    // Asked for 2 frames, the 4 pixel wide file is cut into frames 4 / 2 = 2 wide. The last two
    // numbers are the origin.
    const double added = RealOf(Call("sprite_add", {Str("pair.png"), Num(2), Num(0), Num(0), Num(1), Num(1)}));
    ASSERT_GE(added, 0);
    const CSprite* s = Sprite_Data(int32_t(added));
    EXPECT_EQ(s->frameCount, 2);
    EXPECT_EQ(s->width, 2);
    EXPECT_EQ(s->xorigin, 1);
    EXPECT_FALSE(s->precise) << "the short form is not precise";
    EXPECT_EQ(RealOf(Call("sprite_add", {Str("absent.png"), Num(1), Num(0), Num(0), Num(0), Num(0)})), -1);

    // With a frame count of 1 the picture is not cut, so the sprite takes the full width of 4.
    EXPECT_EQ(RealOf(Call("sprite_replace", {Num(one_), Str("pair.png"), Num(1), Num(0), Num(0), Num(0), Num(0)})),
              1);
    EXPECT_EQ(Sprite_Data(one_)->width, 4);
    EXPECT_TRUE(Sprite_Data(one_)->precise) << "the short replace is precise";
    EXPECT_EQ(RealOf(Call("sprite_replace", {Num(900), Str("pair.png"), Num(1), Num(0), Num(0), Num(0), Num(0)})),
              -1);
    // Called with a count the table never registers.
    Value none;
    // Starts undefined, so the -1 checked below must have been written by the builtin. Sprite and
    // file are both fine here, which leaves the count of five as the reason.
    Value_SetUndefined(&none);
    std::vector<Value> five = {Num(one_), Str("pair.png"), Num(1), Num(0), Num(0)};
    std::vector<Value*> pointers;
    for (Value& v : five) pointers.push_back(&v);
    VM_CallBuiltinById(nullptr, nullptr, &none, 5, IndexOf("sprite_replace"), pointers.data());
    EXPECT_EQ(RealOf(none), -1);
    for (Value& v : five) Release(&v);

    // The older header's form spells out precise, transparent, smooth and
    // preload before the origin.
    Game_HeaderVersion = 700;
    // Names and argument counts are fixed at registration, so changing the version has no effect
    // on the table until it is rebuilt.
    Builtin_FreeAll();
    Resource_Functions_Register();
    const double older = RealOf(Call("sprite_add", {Str("pair.png"), Num(2), Num(1), Num(0), Num(0), Num(1),
                                                    Num(1), Num(2)}));
    // Put back before the ASSERT, which would leave the test early if the load had failed.
    Game_HeaderVersion = 800;
    ASSERT_GE(older, 0);
    EXPECT_TRUE(Sprite_Data(int32_t(older))->precise);
    EXPECT_EQ(Sprite_Data(int32_t(older))->xorigin, 1);
    EXPECT_EQ(Sprite_Data(int32_t(older))->yorigin, 2);
}

TEST_F(SpriteEdit, GrabsGiveAnIndexEvenWithNothingToGrab)
{
    // A new sprite goes to the end of the table, so the count taken now is the index to expect,
    // and it is also the number in the generated name.
    const int32_t before = Sprite_Count();
    const double s = RealOf(Call("sprite_create_from_screen",
                                 {Num(0), Num(0), Num(8), Num(8), Num(0), Num(0), Num(0), Num(0)}));
    EXPECT_EQ(s, before);
    EXPECT_EQ(RealOf(Call("sprite_exists", {Num(s)})), 1);
    EXPECT_EQ(TextOfResult(Call("sprite_get_name", {Num(s)})), "__newsprite" + std::to_string(before));
    const double b = RealOf(Call("background_create_from_surface",
                                 {Num(123), Num(0), Num(0), Num(8), Num(8), Num(0), Num(0)}));
    EXPECT_EQ(RealOf(Call("background_exists", {Num(b)})), 1);

    Call("sprite_add_from_surface", {Num(one_), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
    EXPECT_EQ(LastKept(), "");
    // The bitmaps are deleted and the list emptied, so the sprite's own cleanup cannot free them
    // twice. frameCount is left alone, which shows that it is the missing bitmaps that make the
    // next call fail.
    for (CBitmap32* b : Sprite_Data(one_)->bitmaps) delete b;
    Sprite_Data(one_)->bitmaps.clear();
    Call("sprite_add_from_surface", {Num(one_), Num(0), Num(0), Num(0), Num(1), Num(1), Num(0), Num(0)});
    EXPECT_TRUE(Kept("sprite_add_from_surface() requires the destination sprite to have been duplicated")) << LastKept();
}

TEST_F(SpriteEdit, CollisionMaskAndAlphaFromAnotherSprite)
{
    const int32_t box = Sprite_Append(ColouredSprite(4, 4, {0xFFFFFFFF}), "spr_box");
    // Set to false first, so that the check below can pass only if the call turned it on.
    Sprite_Data(box)->precise = false;
    // Manual box of the left half, rectangle masks.
    Call("sprite_collision_mask", {Num(box), Num(0), Num(2), Num(0), Num(0), Num(1), Num(3), Num(1), Num(0)});
    // Asking for rectangle masks still leaves the sprite marked precise. The box edges are
    // inclusive: right 1 means columns 0 and 1 of the four, and bottom 3 is the last row.
    EXPECT_TRUE(Sprite_Data(box)->precise);
    EXPECT_EQ(RealOf(Call("sprite_get_bbox_right", {Num(box)})), 1);
    EXPECT_EQ(RealOf(Call("sprite_get_bbox_bottom", {Num(box)})), 3);

    Sprite_Data(two_)->kind = kSpriteVector;
    Call("sprite_collision_mask", {Num(two_), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0), Num(0)});
    EXPECT_TRUE(Kept("sprite_collision_mask: not supported for vector sprites")) << LastKept();
    // The vector sprite is the one to change here and the source in the next call; each position
    // has a message of its own.
    Call("sprite_set_alpha_from_sprite", {Num(two_), Num(box)});
    EXPECT_TRUE(Kept("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                          "vector sprite")) << LastKept();
    Call("sprite_set_alpha_from_sprite", {Num(box), Num(two_)});
    EXPECT_TRUE(Kept("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                          "transparency from is a vector sprite")) << LastKept();
    Sprite_Data(two_)->kind = kSpriteBitmap;

    // The source's brightness becomes the alpha: black clears.
    ClearReport();
    const int32_t dark = Sprite_Append(ColouredSprite(2, 2, {0xFF000000}), "spr_dark");
    const int32_t small = Sprite_Append(ColouredSprite(2, 2, {0xFFFFFFFF}), "spr_small");
    Call("sprite_set_alpha_from_sprite", {Num(small), Num(dark)});
    EXPECT_EQ(LastKept(), "");
    // The white pixel keeps its colour and loses its alpha: 0xFFFFFFFF becomes 0x00FFFFFF, because
    // the black source has no brightness.
    EXPECT_EQ(Sprite_Data(small)->bitmaps[0]->pixels[1], 0x00FFFFFFu);
    Call("sprite_set_alpha_from_sprite", {Num(small), Num(dark + 10)});
    EXPECT_EQ(LastKept(), "") << "a missing sprite is no error";
}

// Playback speeds exist only in new-format games.
TEST_F(SpriteEdit, PlaybackSpeedBuiltinsOfTheNewFormat)
{
    // Saved and restored in the test itself, since TearDown resets the header version but not this
    // flag. The flag must be set before registering, or the speed builtins would not be in the
    // table.
    const bool saved = Game_NewFormat;
    Game_NewFormat = true;
    Builtin_FreeAll();
    Resource_Functions_Register();
    Call("sprite_set_speed", {Num(one_), Num(12.5), Num(1)});
    EXPECT_EQ(RealOf(Call("sprite_get_speed", {Num(one_)})), 12.5);
    EXPECT_EQ(RealOf(Call("sprite_get_speed_type", {Num(one_)})), 1);
    EXPECT_EQ(RealOf(Call("sprite_get_speed", {Num(42)})), -1);
    // The missing sprite's line is the only one, so the three calls on a valid sprite printed
    // nothing.
    EXPECT_EQ(console_.text, std::vector<std::string>{"Sprite id 42 not found\n"});
    Game_NewFormat = saved;
}

TEST_F(SpriteEdit, BackgroundSaveWritesItsBitmap)
{
    const double b = RealOf(Call("background_create_colour", {Num(3), Num(2), Num(0x0000FF)}));
    const std::string where = SavePath("bg.png");
    Call("background_save", {Num(b), Str("bg.png")});
    const std::vector<uint8_t> bytes = ReadFile(where);
    int w = 0, h = 0;
    uint32_t* px = Image_Decode(bytes.data(), bytes.size(), &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    // Index 5 is the last of 3 x 2 pixels. Script colours keep red in the low byte while the
    // decoded picture has it in the third, so 0x0000FF comes back as 0xFFFF0000, fully opaque.
    EXPECT_EQ(px[5], 0xFFFF0000u) << "script red is 0x0000FF";
    Image_Free(px);

    Call("background_save", {Num(b + 5), Str("bg.png")});
    EXPECT_TRUE(Kept("Trying to save non-existing background bitmap.")) << LastKept();
    // The next call expects the same message, so the old one must go first, or the check would
    // pass on what was left over.
    ClearReport();
    Call("background_save", {Num(b), Str("")});
    EXPECT_TRUE(Kept("Trying to save non-existing background bitmap.")) << LastKept();
}

}  // namespace

namespace {

// The registry's first entries are exactly these.
void ExpectRegistryStartsWith(const std::vector<ExpectedBuiltin>& expected)
{
    // Keeps the loop inside the registry. ASSERT leaves just this helper, so the calling test
    // would carry on after a failure.
    ASSERT_GE(Builtin_Count(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        BuiltinFunction* e = nullptr;
        // No expected row uses -9, so a value that was never filled in counts as a mismatch.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(int32_t(i), &e, nullptr, &count, &flag);
        EXPECT_STREQ(e->name, expected[i].name) << "index " << i;
        EXPECT_EQ(count, expected[i].args) << e->name;
        EXPECT_EQ(flag, expected[i].flag) << e->name;
    }
}

class AssetRegistration : public LibraryTest {
protected:
    // Both globals outlive the test, and RegisterAs changes them freely.
    void TearDown() override
    {
        Game_HeaderVersion = 800;
        Game_NewFormat = false;
        LibraryTest::TearDown();
    }
    void RegisterAs(int header, bool newFormat)
    {
        // Version and format come first because registration reads them. The registry is emptied
        // in between so that the new rows start at index 0 and none of the previous setting's
        // names remain.
        Game_HeaderVersion = header;
        Game_NewFormat = newFormat;
        Builtin_FreeAll();
        Resource_RegisterAssetBuiltins();
    }
};

TEST_F(AssetRegistration, SpritesThenBackgroundsUnderTheGen8Header)
{
    RegisterAs(800, false);
    // The position counts as well as the name: row i must have index i. The closing sound_exists
    // row pins down where the backgrounds end, so an extra background builtin there would be
    // noticed.
    ExpectRegistryStartsWith({
        {"sprite_exists", 1, 0}, {"sprite_get_name", 1, 0}, {"sprite_name", 1, 0}, {"sprite_get_number", 1, 0},
        {"sprite_get_width", 1, 0}, {"sprite_get_height", 1, 0}, {"sprite_get_xoffset", 1, 0},
        {"sprite_get_yoffset", 1, 0}, {"sprite_get_bbox_mode", 1, 0}, {"sprite_get_bbox_left", 1, 0},
        {"sprite_get_bbox_right", 1, 0}, {"sprite_get_bbox_top", 1, 0}, {"sprite_get_bbox_bottom", 1, 0},
        {"sprite_get_transparent", 1, 0}, {"sprite_get_smooth", 1, 0}, {"sprite_get_preload", 1, 0},
        {"sprite_get_precise", 1, 0}, {"sprite_set_offset", 3, 1}, {"sprite_set_bbox_mode", 2, 1},
        {"sprite_set_bbox", 5, 1}, {"sprite_set_precise", 2, 1}, {"sprite_collision_mask", 9, 0},
        {"sprite_set_alpha_from_sprite", 2, 1}, {"sprite_add", 6, 1}, {"sprite_replace", 7, 1},
        {"sprite_create_from_screen", 8, 1}, {"sprite_add_from_screen", 7, 1}, {"sprite_create_from_surface", 9, 1},
        {"sprite_add_from_surface", 8, 1}, {"sprite_add_sprite", 1, 1}, {"sprite_replace_sprite", 2, 1},
        {"sprite_delete", 1, 1}, {"sprite_duplicate", 1, 1}, {"sprite_assign", 2, 1}, {"sprite_merge", 2, 1},
        {"sprite_save", 3, 1}, {"sprite_save_strip", 2, 1}, {"sprite_prefetch", 1, 1}, {"sprite_flush", 1, 1},
        {"sprite_prefetch_multi", 1, 1}, {"sprite_flush_multi", 1, 1}, {"sprite_get_tpe", 2, 0},
        {"sprite_set_cache_size", 2, 0}, {"sprite_set_cache_size_ext", 3, 0}, {"font_set_cache_size", 2, 0},
        {"background_exists", 1, 0}, {"background_get_name", 1, 0}, {"background_name", 1, 0},
        {"background_get_width", 1, 0}, {"background_get_height", 1, 0}, {"background_get_transparent", 1, 0},
        {"background_get_smooth", 1, 0}, {"background_get_preload", 1, 0},
        {"background_set_alpha_from_background", 2, 1}, {"background_create_from_screen", 6, 1},
        {"background_create_from_surface", 7, 1}, {"background_create_color", 3, 1},
        {"background_create_colour", 3, 1}, {"background_create_gradient", 5, 1}, {"background_add", 3, 1},
        {"background_replace", 4, 1}, {"background_replace_alpha", 3, 1}, {"background_add_background", 1, 1},
        {"background_replace_background", 2, 1}, {"background_delete", 1, 1}, {"background_duplicate", 1, 1},
        {"background_assign", 2, 1}, {"background_save", 2, 1}, {"background_prefetch", 1, 1},
        {"background_flush", 1, 1}, {"background_prefetch_multi", 1, 1}, {"background_flush_multi", 1, 1},
        {"sound_exists", 1, 0},
    });
}

// Walks the whole registry by name and gives the registered argument count. A missing name gives
// -100, which no real count in these tests could be mistaken for.
int32_t CountOf(const char* name)
{
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        int32_t count = 0;
        Builtin_GetEntry(i, &e, nullptr, &count, nullptr);
        if (std::string(e->name) == name) return count;
    }
    return -100;  // not registered
}

TEST_F(AssetRegistration, HeaderVersionAndFormatChooseNamesAndCounts)
{
    // Must stay equal to what CountOf gives for a name it cannot find.
    constexpr int32_t kAbsent = -100;
    // The older header mostly takes more arguments: sprite_add has 8 instead of 6, as precise and
    // preload are spelled out. It can also take fewer, as sprite_add_from_screen does with 5
    // instead of 7. The newFormat column is checked under header 800.
    const struct {
        const char* name;
        int32_t at800, at700, newFormat;
    } rows[] = {
        {"sprite_add", 6, 8, 6},
        {"sprite_replace", 7, 9, 7},
        {"sprite_create_from_screen", 8, 10, 8},
        {"sprite_add_from_screen", 7, 5, 7},
        {"sprite_create_from_surface", 9, 11, 9},
        {"sprite_add_from_surface", 8, 6, 8},
        {"sprite_add_alpha", kAbsent, 6, kAbsent},
        {"sprite_replace_alpha", kAbsent, 7, kAbsent},
        {"sprite_add_sprite", 1, kAbsent, 1},
        {"sprite_save_strip", 2, kAbsent, 2},
        {"sprite_set_speed", kAbsent, kAbsent, 3},
        {"sprite_get_speed_type", kAbsent, kAbsent, 1},
        {"sprite_get_speed", kAbsent, kAbsent, 1},
        {"background_create_from_screen", 6, 7, 6},
        {"background_create_from_surface", 7, 8, 7},
        {"background_create_colour", 3, 4, 3},
        {"background_create_gradient", 5, 6, 5},
        {"background_add", 3, 4, 3},
        {"background_add_alpha", kAbsent, 2, kAbsent},
        {"background_replace", 4, 5, 4},
        {"background_replace_background", 2, kAbsent, 2},
        {"sprite_exists", 1, 1, 1},
    };
    // Each row builds the registry three times from empty, so no column can see names left over
    // from another setting.
    for (const auto& row : rows) {
        RegisterAs(800, false);
        EXPECT_EQ(CountOf(row.name), row.at800) << row.name;
        RegisterAs(700, false);
        EXPECT_EQ(CountOf(row.name), row.at700) << row.name << " under the older header";
        RegisterAs(800, true);
        EXPECT_EQ(CountOf(row.name), row.newFormat) << row.name << " in the new format";
    }
}

// The older header's forms read their own argument positions.
TEST_F(AssetRegistration, OlderFormsReadTheirPreloadFlags)
{
    RegisterAs(700, false);
    // This fixture does not clear backgrounds itself, so the test does it before and after.
    Background_FreeAll();
    // Preload is the last argument of both calls, the fourth here and the sixth in the gradient.
    // One passes 0 and the other 1, so a fixed default could not satisfy both checks.
    const double b = RealOf(Call("background_create_colour", {Num(2), Num(2), Num(0), Num(0)}));
    EXPECT_FALSE(Background_Data(int32_t(b))->preload);
    const double g = RealOf(Call("background_create_gradient", {Num(2), Num(2), Num(0), Num(0), Num(0), Num(1)}));
    EXPECT_TRUE(Background_Data(int32_t(g))->preload);
    Background_FreeAll();
}

}  // namespace
