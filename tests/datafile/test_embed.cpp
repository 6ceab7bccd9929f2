// The test game's code table as linked into a program: the embedded data
// file, the code entries in code-index order and the reference lists.
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/codetable.h"
#include "tests/datafile/testgame_code.h"

namespace {

CodeTable Describe()
{
    CodeTable table;
    std::memset(&table, 0xAB, sizeof table);  // every word must be written
    CodeTable_Describe(&table);
    return table;
}

std::vector<uint8_t> ReadFile(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(EmbeddedDataFile, IsTheBuiltFileByteForByte)
{
    CodeTable t = Describe();
    ASSERT_NE(t.dataFile, nullptr);
    ASSERT_GE(t.dataFileSize, 8u);
    EXPECT_EQ(std::memcmp(t.dataFile, "FORM", 4), 0);
    uint32_t formLength;
    std::memcpy(&formLength, t.dataFile + 4, 4);
    EXPECT_EQ(formLength + 8, t.dataFileSize);

    std::vector<uint8_t> onDisk = ReadFile(TESTGAME_DATAFILE);
    ASSERT_EQ(onDisk.size(), t.dataFileSize);
    EXPECT_TRUE(std::equal(onDisk.begin(), onDisk.end(), t.dataFile));
    // Loaders copy it before patching, so it may live in read-only memory; the
    // copy the runner makes must be able to hold whole words.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t.dataFile) % 16, 0u);
}

// Code indices are positions: scripts by index, then each object's events by
// type and number, then timeline moments, then room and instance creation code.
const char* const kExpectedEntries[] = {
    "tsl_Script_scr_add_score",
    "tsl_Script_scr_fire",
    "tsl_Object_obj_actor_Create_0",
    "tsl_Object_obj_actor_Step_0",
    "tsl_Object_obj_player_Create_0",
    "tsl_Object_obj_player_Alarm_1",
    "tsl_Object_obj_player_Step_0",
    "tsl_Object_obj_player_Collision_4",
    "tsl_Object_obj_player_KeyPress_32",
    "tsl_Object_obj_enemy_Other_10",
    "tsl_Object_obj_enemy_Draw_0",
    "tsl_Object_obj_bullet_Destroy_0",
    "Timeline_tl_wave_0",
    "Timeline_tl_wave_1",
    "Timeline_tl_wave_2",
    "tsl_Room_rm_title_Create",
    "tsl_Room_rm_stage_Instance_100011_Create",
};

TEST(EmbeddedCodeTable, EntriesStandInCodeIndexOrder)
{
    CodeTable t = Describe();
    ASSERT_EQ(t.codeEntryCount, int32_t(std::size(kExpectedEntries)));
    for (int i = 0; i < t.codeEntryCount; ++i) EXPECT_STREQ(t.codeEntries[i].name, kExpectedEntries[i]) << i;
}

TEST(EmbeddedCodeTable, EachEntryCallsItsOwnBody)
{
    CodeTable t = Describe();
    for (int i = 0; i < t.codeEntryCount; ++i) {
        const CodeEntry& e = t.codeEntries[i];
        ASSERT_NE(e.function, nullptr) << e.name;
        g_TestGameCalls.clear();
        if (std::strncmp(e.name, "tsl_Script_", 11) == 0)
            CodeEntry_Script (&e)(nullptr, nullptr, nullptr, 0, nullptr);
        else e.function(nullptr, nullptr);
        ASSERT_EQ(g_TestGameCalls.size(), 1u) << e.name;
        EXPECT_EQ(g_TestGameCalls[0], e.name);
    }
}

TEST(EmbeddedCodeTable, VariableRecordsStandBySlotThenBuiltins)
{
    CodeTable t = Describe();
    EXPECT_EQ(t.globalSlotCount, 6);
    EXPECT_EQ(t.instanceSlotCount, 6);
    const char* const slots[] = {"score", "back_room", "rank", "hp", "back_room", "shot_timer"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(t.variableRefs[i], nullptr);
        EXPECT_STREQ(t.variableRefs[i]->name, slots[i]);
    }
    // A name that is both a global and an instance variable: one record at
    // both slots, with the first slot as its id.
    EXPECT_EQ(t.variableRefs[1], t.variableRefs[4]);
    EXPECT_EQ(t.variableRefs[1]->id, 1);
    EXPECT_EQ(t.variableRefs[5]->id, 5);
    const char* const builtins[] = {"room", "x", "speed"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(t.variableRefs[6 + i], nullptr);
        EXPECT_STREQ(t.variableRefs[6 + i]->name, builtins[i]);
        EXPECT_EQ(t.variableRefs[6 + i]->id, -1);
    }
    EXPECT_EQ(t.variableRefs[9], nullptr);
}

TEST(EmbeddedCodeTable, FunctionRecordsAreTheBuiltinsCalled)
{
    CodeTable t = Describe();
    ASSERT_NE(t.functionRefs[0], nullptr);
    ASSERT_NE(t.functionRefs[1], nullptr);
    EXPECT_STREQ(t.functionRefs[0]->name, "instance_create");
    EXPECT_STREQ(t.functionRefs[1]->name, "round");
    EXPECT_EQ(t.functionRefs[0]->id, 0);
    EXPECT_EQ(t.functionRefs[2], nullptr);
}

}  // namespace

namespace coderefs {
extern FunctionRef fn_round;
extern VariableRef var_speed;
}  // namespace coderefs

namespace {

TEST(EmbeddedCodeTable, GameCodeReachesTheRecordsTheRunnerBinds)
{
    CodeTable t = Describe();
    EXPECT_EQ(t.functionRefs[1], &coderefs::fn_round);
    EXPECT_EQ(t.variableRefs[8], &coderefs::var_speed);
    // An id the runner writes through the list is what game code then reads.
    t.functionRefs[1]->id = 77;
    EXPECT_EQ(coderefs::fn_round.id, 77);
}

TEST(EmbeddedCodeTable, ScriptFrameHeadIsTheGameGlobal)
{
    CodeTable t = Describe();
    EXPECT_EQ(t.scriptFrameHead, &g_ScriptFrameHead);
    EXPECT_EQ(g_ScriptFrameHead, nullptr);
}

}  // namespace
