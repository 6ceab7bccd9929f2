// A game test's fixture: the game's own tables with rooms of the test's, its
// data file embedded and loaded through the chunk loop as the runner does at
// start-up.
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fixture_names.h"
#include "runner/background/background.h"
#include "runner/code/code_unit.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/path.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/text/font.h"
#include "tests/support/embedded_game.h"

namespace {

class GameTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        Test_LoadEmbeddedGame();
        if (HasFatalFailure()) return;
    }
    void TearDown() override
    {
        Object_FreeLists();
        Path_FreeAll();
        Test_FreeEmbeddedGame();
    }
};

TEST_F(GameTables, ObjectsLoadAtTheirIndicesWithTheirParents)
{
    const CGameObject* bullet = Object_Find(obj::tama_m_ao);
    ASSERT_NE(bullet, nullptr);
    EXPECT_STREQ(bullet->name, "tama_m_ao");
    EXPECT_EQ(bullet->parent_index, obj::tama_base);
    const CGameObject* stage = Object_Find(obj::stage_7);
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->parent_index, obj::stage_base);
    EXPECT_EQ(Object_Find(obj::talk_st7_c)->parent_index, obj::talk_base);
}

// The game's fonts: the main font with its letters, and the fonts that
// sprite strips replace at start, each a lone space until then.
TEST_F(GameTables, FontsLoadAtTheirIndicesWithTheirGlyphs)
{
    ASSERT_TRUE(Font_Exists(fnt::font_main));
    EXPECT_STREQ(Font_GetName(fnt::font_main), "font_main");
    EXPECT_EQ(Font_Find("font_title"), fnt::font_title);
    CFontZK* main = Font_Data(fnt::font_main);
    ASSERT_NE(CFontZK_FindGlyph(main, 'A'), nullptr);
    EXPECT_GT(CFontZK_GetShift(main, 'W'), CFontZK_GetShift(main, 'i'));
    EXPECT_GT(CFontZK_GetLineHeight(main), 0);
    EXPECT_NE(main->pageEntry, nullptr);
    for (int32_t f : {fnt::font_s, fnt::font_m, fnt::font_l, fnt::font_title, fnt::font_s_bonus}) {
        CFontZK* font = Font_Data(f);
        ASSERT_NE(font, nullptr) << f;
        ASSERT_EQ(font->glyphs.size(), 1u) << f;
        EXPECT_EQ(font->glyphs[0]->character, ' ') << f;
        EXPECT_EQ(CFontZK_FindGlyph(font, 'A'), nullptr) << f;
    }
}

// Each card of the extra stage's midbosses has a Draw of its own, which
// draws through its look.
TEST_F(GameTables, EveryExtraMidbossCardHasItsOwnDraw)
{
    for (const char* card : {"boss_st7m_sp1a", "boss_st7m_sp2a", "boss_st7m_sp1b", "boss_st7m_sp2b", "boss_st7m_sp1c",
                             "boss_st7m_sp2c"}) {
        SCOPED_TRACE(card);
        const CGameObject* object = Object_Find(Object_FindByName(card));
        ASSERT_NE(object, nullptr);
        const CEvent* draw = Object_GetOwnEvent(object, kEventDraw, 0);
        ASSERT_NE(draw, nullptr);
        ASSERT_NE(draw->code, nullptr);
        EXPECT_EQ(std::string(draw->code->name), std::string("tsl_Object_") + card + "_Draw_0");
    }
}

// Backgrounds and tile sets come through the chunk loop with their pictures.
TEST_F(GameTables, BackgroundsLoadAtTheirIndicesWithTheirSizes)
{
    const struct {
        int32_t index;
        const char* name;
        int width, height;
    } cases[] = {
        {bg::back_title, "back_title", 256, 256}, {bg::back_st4_a, "back_st4_a", 480, 512},
        {bg::back_st7_b, "back_st7_b", 256, 128}, {bg::tile_st1, "tile_st1", 128, 128},
        {bg::tile_st6, "tile_st6", 480, 256},     {bg::tile_st7, "tile_st7", 256, 128},
        {bg::bg_half_black, "bg_half_black", 16, 16},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Background_Exists(c.index)) << c.name;
        EXPECT_STREQ(Background_GetName(c.index), c.name);
        EXPECT_EQ(Background_Find(c.name), c.index);
        CBackground* b = Background_Data(c.index);
        ASSERT_NE(b, nullptr) << c.name;
        EXPECT_EQ(CBackground_GetWidth(b), c.width) << c.name;
        EXPECT_EQ(CBackground_GetHeight(b), c.height) << c.name;
        EXPECT_NE(CBackground_EnsurePageEntry(b), nullptr) << c.name << ": drawn from a texture page";
    }
    EXPECT_EQ(bg::tile_st7, 15);
    EXPECT_FALSE(Background_Exists(bg::bg_half_black + 1)) << "seventeen in all";
}

// The fixture's rooms come after the game's, which keep the numbers the game's
// code was compiled with; the fixture starts in the first room of its order.
TEST_F(GameTables, TheFixtureBringsItsOwnRooms)
{
    EXPECT_EQ(Room_First(), rm::rm_fixture);
    EXPECT_STREQ(Room_GetName(rm::rm_fixture), "rm_fixture");
    EXPECT_STREQ(Room_GetName(rm::rm_fixture_end), "rm_fixture_end");
    EXPECT_STREQ(Room_GetName(rm::rm_stage_1), "rm_stage_1");
    EXPECT_EQ(rm::rm_stage_1, 17);
    EXPECT_GT(rm::rm_fixture, rm::rm_end);
}

}  // namespace
