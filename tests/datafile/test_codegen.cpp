// The generated sources: what the code table declares and lists, and the
// embedding assembly. (The test game's table is also compiled and run, in
// test_datafile_embed.)
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "runner/run/codetable.h"
#include "tests/datafile/file_bytes.h"
#include "tools/datafile/codegen.h"

namespace datafile {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The number in each trailing comment is the code index, which is the entry's position in the
// table. Scripts come first, then object events, timeline moments, rooms and instances.
TEST(CodeTableSource, DeclaresEveryBodyWithItsKindAndListsThemInOrder)
{
    std::string s = GenerateCodeTable(LoadTestGame(), "testgame.json", true);
    EXPECT_THAT(s, HasSubstr("ScriptBody tsl_Script_scr_add_score;\n"));
    EXPECT_THAT(s, HasSubstr("EventBody tsl_Object_obj_player_Collision_4;\n"));
    // The suffix is the position of the moment in its timeline, not its step: _2 is the third
    // moment.
    EXPECT_THAT(s, HasSubstr("EventBody Timeline_tl_wave_2;\n"));
    EXPECT_THAT(s, HasSubstr("EventBody tsl_Room_rm_stage_Instance_100011_Create;\n"));
    // Entries share one function pointer type, EventBody, but a script body has a different
    // signature. It is therefore cast on the way in and must be cast back before it is called,
    // while event bodies are stored as they are.
    EXPECT_THAT(s, HasSubstr("{\"tsl_Script_scr_fire\", reinterpret_cast<EventBody*>(reinterpret_cast<void "
                             "(*)()>(&tsl_Script_scr_fire))},  // 1\n"));
    EXPECT_THAT(s, HasSubstr("{\"tsl_Object_obj_enemy_Other_10\", &tsl_Object_obj_enemy_Other_10},  // 9\n"));
    EXPECT_THAT(s, HasSubstr("{\"tsl_Room_rm_title_Create\", &tsl_Room_rm_title_Create},  // 15\n"));
    // The 17 entries are 2 scripts, 10 object events, 3 timeline moments, 1 room creation code and
    // 1 instance creation code.
    EXPECT_THAT(s, HasSubstr("table->codeEntryCount = 17;"));
    EXPECT_THAT(s, HasSubstr("table->globalSlotCount = 6;"));
    EXPECT_THAT(s, HasSubstr("table->instanceSlotCount = 6;"));
    EXPECT_THAT(s, HasSubstr("g_EmbeddedDataFileEnd - g_EmbeddedDataFile"));
}

// back_room takes slots 1 and 4. Its record is defined once, under the lower slot and with that
// slot as its id, and slot 4 points to the same record, so no gVariable4 may exist.
TEST(CodeTableSource, SharedVariableNameIsOneRecordAtBothSlots)
{
    std::string s = GenerateCodeTable(LoadTestGame(), "testgame.json", true);
    EXPECT_THAT(s, HasSubstr("VariableRef gVariable1{\"back_room\", 1};"));
    EXPECT_THAT(s, Not(HasSubstr("gVariable4{")));
    EXPECT_THAT(s, HasSubstr("    &gVariable1,  // slot 1\n"));
    EXPECT_THAT(s, HasSubstr("    &gVariable1,  // slot 4\n"));
    // Built-in variables follow directly after the last slot, and a null pointer ends the list.
    // They start with the id -1 because they have no slot.
    EXPECT_THAT(s, HasSubstr("    &gVariable5,  // slot 5\n    &coderefs::var_room,\n    &coderefs::var_x,\n"
                             "    &coderefs::var_speed,\n    nullptr,\n"));
    EXPECT_THAT(s, HasSubstr("VariableRef var_room{\"room\", -1};"));
    EXPECT_THAT(s, HasSubstr("FunctionRef fn_instance_create{\"instance_create\", 0};"));
}

// The smallest manifest, with one room and no code, generated with embedding off.
TEST(CodeTableSource, WithoutEmbeddingOrCodeItNamesNothing)
{
    Game game;
    std::string error;
    ASSERT_TRUE(ParseManifest(
        R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}]})",
        "g.json", &game, &error))
        << error;
    std::string s = GenerateCodeTable(game, "g.json", false);
    EXPECT_THAT(s, HasSubstr("table->dataFile = nullptr;"));
    EXPECT_THAT(s, HasSubstr("table->dataFileSize = 0;"));
    // A program without the embedding assembly does not define these symbols, so even one mention
    // of them would fail to link.
    EXPECT_THAT(s, Not(HasSubstr("g_EmbeddedDataFile")));
    // No empty array: that would not compile.
    EXPECT_THAT(s, Not(HasSubstr("kCodeEntries[]")));
    EXPECT_THAT(s, HasSubstr("table->codeEntries = nullptr;"));
}

TEST(EmbedAssembly, IncludesTheFileBetweenTheTwoSymbols)
{
    std::string s, error;
    // The path ends up in a quoted assembler string, so quotes and backslashes in it must be
    // escaped: a\b.data is written a\\b.data. The end symbol follows the data directly, which
    // makes the difference between the two symbols the file's size.
    ASSERT_TRUE(GenerateEmbedAssembly("/build/dir \"q\"/a\\b.data", &s, &error));
    EXPECT_THAT(
        s,
        HasSubstr(
            "g_EmbeddedDataFile:\n    .incbin \"/build/dir \\\"q\\\"/a\\\\b.data\"\ng_EmbeddedDataFileEnd:\n"));
    EXPECT_THAT(s, HasSubstr(".balign 16"));
    // This section tells the linker that the object needs no executable stack. An assembly file
    // without it can make the whole program get one.
    EXPECT_THAT(s, HasSubstr(".note.GNU-stack"));
    EXPECT_FALSE(GenerateEmbedAssembly("/a\nb", &s, &error));
    EXPECT_EQ(error, "the data file's path holds a line break");
}

// This program links the test game's table without embedding its file.
TEST(CodeTableLinked, WithoutEmbeddingHasEntriesButNoDataFile)
{
    CodeTable t;
    // Fills the table with a nonzero pattern first, so a null data file and a zero size can only
    // come from CodeTable_Describe having written them.
    std::memset(&t, 0xAB, sizeof t);
    CodeTable_Describe(&t);
    EXPECT_EQ(t.dataFile, nullptr);
    EXPECT_EQ(t.dataFileSize, 0u);
    // Fatal, because the next check reads entry 16, the last of the 17.
    ASSERT_EQ(t.codeEntryCount, 17);
    EXPECT_STREQ(t.codeEntries[16].name, "tsl_Room_rm_stage_Instance_100011_Create");
    EXPECT_EQ(t.scriptFrameHead, &g_ScriptFrameHead);
}

}  // namespace
}  // namespace datafile
