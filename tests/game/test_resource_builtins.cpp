// The resource builtins over the game's own data file: sprites, backgrounds
// and fonts as the chunk loop made them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixture_names.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/library/resource_functions.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "runner/app/register_builtins.h"
#include "tests/code/error_fixture.h"
#include "tests/code/value_fixture.h"
#include "tests/support/builtin_index.h"
#include "tests/support/embedded_game.h"

namespace {

// Runs the resource builtins by name against the embedded game: SetUp loads the game and fills an
// emptied builtin table, Call passes arguments through the VM's dispatcher, and Text wraps Call
// for builtins that answer with a name. The tests then compare those answers with the loaded
// sprites, backgrounds and fonts themselves. TearDown runs even when loading failed.
class GameResources : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        Test_LoadEmbeddedGame();
        // A fatal failure inside the loader returns from the loader alone, so it has to be looked
        // for here before going on.
        if (HasFatalFailure()) return;
        Builtin_FreeAll();
        Resource_Functions_Register();
    }
    void TearDown() override
    {
        // Builtins, object lists and paths go before the game they were set up with; the base
        // fixture, set up first, goes last.
        Builtin_FreeAll();
        Object_FreeLists();
        Path_FreeAll();
        Test_FreeEmbeddedGame();
        ErrorFixture::TearDown();
    }
    // The result as a number, or its text in `text`.
    double Call(const char* name, std::vector<Value> args, std::string* text = nullptr)
    {
        // These point into args, which must not grow or move until the call is over.
        std::vector<Value*> pointers;
        for (Value& v : args) pointers.push_back(&v);
        Value result;
        Value_SetUndefined(&result);
        VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(pointers.size()), Test_BuiltinIndex(name),
                           pointers.data());
        // No expected answer is -999, so a result that is not a number cannot pass for a 0 or a
        // refusing -1.
        double answer = -999;
        if (Value_Kind(&result) == KIND_NUMBER) answer = result.real;
        if (text && Value_Kind(&result) == KIND_STRING) *text = result.str->text;
        Release(&result);
        // Call gives up the arguments it was handed. A caller that still needs a value must pass a
        // copy.
        for (Value& v : args) Release(&v);
        return answer;
    }
    std::string Text(const char* name, double index)
    {
        // Stays in place when the builtin gives no string, which tells that case from a returned
        // "<undefined>".
        std::string text = "<no text>";
        Call(name, {Num(index)}, &text);
        return text;
    }
};

TEST_F(GameResources, GettersReadTheDataFileAndRefuseBadIndices)
{
    const CSprite* strip = Sprite_Data(spr::s_font_s);
    ASSERT_NE(strip, nullptr);
    ASSERT_GT(strip->frameCount, 1);
    EXPECT_EQ(Call("sprite_get_number", {Num(spr::s_font_s)}), strip->frameCount);
    EXPECT_EQ(Call("sprite_get_width", {Num(spr::s_font_s)}), strip->width);
    EXPECT_EQ(Call("sprite_get_yoffset", {Num(spr::s_font_s)}), strip->yorigin);
    EXPECT_EQ(Text("sprite_get_name", spr::s_font_s), "s_font_s");
    // The count is the first index past the end: the size getter refuses it with -1, the name
    // getter with a text.
    EXPECT_EQ(Call("sprite_get_width", {Num(Sprite_Count())}), -1);
    EXPECT_EQ(Text("sprite_get_name", Sprite_Count()), "<undefined>");

    ASSERT_TRUE(Background_Exists(bg::back_title));
    // Rules out -1 first; otherwise two failed lookups could agree in the next check.
    EXPECT_GE(Call("background_get_width", {Num(bg::back_title)}), 0);
    EXPECT_EQ(Call("background_get_width", {Num(bg::back_title)}), CBackground_GetWidth(bg::back_title));
    EXPECT_EQ(Text("background_get_name", bg::back_title), "back_title");
    EXPECT_EQ(Call("background_get_height", {Num(-1)}), -1);

    EXPECT_EQ(Text("font_get_name", fnt::font_main), "font_main");
    // The range has to take in 'A' to 'z' but may be wider, so these are bounds and not exact
    // values.
    EXPECT_LE(Call("font_get_first", {Num(fnt::font_main)}), 'A');
    EXPECT_GE(Call("font_get_last", {Num(fnt::font_main)}), 'z');
    EXPECT_EQ(Call("font_get_first", {Num(-1)}), -1);
}

TEST_F(GameResources, DataFileFramesHaveNoBitmapsToSaveButPageIn)
{
    Console_BeginCapture();
    Call("sprite_save", {Num(spr::s_font_s), Num(0), Str("frame.png")});
    EXPECT_EQ(Console_TakeCapture(), "sprite_save() failed - no bitmap data available\n");

    // One good sprite, one string and one index past the end. The two messages expected below show
    // that a bad entry is reported and the walk goes on to the next.
    Value list;
    Value_SetUndefined(&list);
    list.kind = KIND_ARRAY;
    list.arr = Array_New(&list);
    Value items[] = {Num(spr::s_font_s), Str("x"), Num(Sprite_Count() + 5)};
    for (int32_t i = 0; i < 3; ++i) Array_SetValue(&list, &items[i], i);
    for (Value& v : items) Release(&v);
    Value copy;
    // Call releases what it is given, so it gets this copy and the list itself is released at the
    // end.
    Value_Copy(&copy, &list);
    Console_BeginCapture();
    EXPECT_EQ(Call("sprite_prefetch_multi", {copy}), 0);
    EXPECT_EQ(Console_TakeCapture(), "sprite_prefetch_multi: array entry 1 has wrong type\n"
                                     "sprite_prefetch_multi: Sprite id " +
                                         std::to_string(Sprite_Count() + 5) + " not found\n");
    Release(&list);
}

TEST_F(GameResources, AFontKeepsItsGlyphsWhenTheNewSpriteIsMissing)
{
    CFontZK* before = Font_Data(fnt::font_main);
    ASSERT_NE(CFontZK_FindGlyph(before, 'A'), nullptr);
    // The sprite index is one past the last. The replacement must answer 0 and leave both the font
    // object and its glyph for 'A' in place, not drop the old glyphs before noticing.
    EXPECT_EQ(Call("font_replace_sprite", {Num(fnt::font_main), Num(Sprite_Count()), Num('A'), Num(1), Num(0)}), 0);
    EXPECT_NE(LastKept().find("Trying to replace font from non-existing sprite."), std::string::npos);
    EXPECT_EQ(Font_Data(fnt::font_main), before);
    EXPECT_NE(CFontZK_FindGlyph(Font_Data(fnt::font_main), 'A'), nullptr);
}

}  // namespace
