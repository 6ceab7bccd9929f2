/*
 * Checks the script table from loading to running. Loading fills the table, Script_Prepare makes
 * its entries runnable, and Script_Execute then runs a body and consumes the arguments it is
 * given. Compiled bodies log themselves in BodyCalls, so the tests read back which ran, in what
 * order and with what. The current argument count and pointer are globals that a call swaps and
 * puts back, so a test that changes them must reset them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/core/chunk_readers.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/library/actions.h"
#include "runner/code/scripts.h"
#include "tests/rooms/rooms_fixture.h"

namespace {

Value Number(double v)
{
    Value x;
    x.real = v;
    x.flags = 0;
    x.kind = KIND_NUMBER;
    return x;
}

using ScriptTest = LoadedGame;

// Slots 0 and 2 are filled and slot 1 is empty, yet the count is 3: an empty slot keeps its place
// so that later scripts keep their index.
TEST_F(ScriptTest, TableHoldsTheScriptsByIndexWithEmptySlots)
{
    Load(FixtureBytes());
    EXPECT_EQ(Script_Count(), 3);
    const struct {
        int32_t index;
        bool exists;
        const char* name;
    } cases[] = {
        {0, true, "scr_sum"},      {1, false, "<undefined>"},  {2, true, "scr_note"},
        {3, false, "<undefined>"}, {-1, false, "<undefined>"}, {100000, false, "<undefined>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Script_Exists(c.index), c.exists) << c.index;
        EXPECT_STREQ(Script_GetName(c.index), c.name) << c.index;
        EXPECT_EQ(Script_Get(c.index) != nullptr, c.exists) << c.index;
    }
    EXPECT_EQ(Script_FindByName("scr_note"), 2);
    EXPECT_EQ(Script_FindByName("scr_sum"), 0);
    EXPECT_EQ(Script_FindByName("scr_su"), -1);
    // The placeholder that empty slots report is not a name to search by, or slot 1 would be
    // found.
    EXPECT_EQ(Script_FindByName("<undefined>"), -1);
    EXPECT_EQ(Script_FindByName(nullptr), -1);
    // Code index i is the script's own entry.
    EXPECT_EQ(Script_Get(0)->codeIndex, 0);
    // Script index and code index part ways here: the empty slot 1 takes no code entry, so script
    // 2 uses entry 1.
    EXPECT_EQ(Script_Get(2)->codeIndex, 1);
    EXPECT_STREQ(CScript_GetText(Script_Get(0)), "") << "compiled scripts keep no text";
    // The binding after the chunks finds scripts by name before builtins.
    int32_t id = -1;
    EXPECT_TRUE(Code_FindFunction("scr_note", &id));
    // The function id is the script index raised by 100000, so scr_note at index 2 gives 100002.
    EXPECT_EQ(id, 100002);
}

TEST_F(ScriptTest, ALaterScriptOfTheSameNameWins)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        c.scripts = {datafile::Script{"dup", 0}, datafile::Script{"other", 1}, std::nullopt,
                     datafile::Script{"dup", 1}};
    }));
    EXPECT_EQ(Script_FindByName("dup"), 3);
    EXPECT_EQ(Script_FindByName("other"), 1);
}

TEST_F(ScriptTest, ExecuteRunsTheCompiledBodyWithItsArgumentsAndFreesThem)
{
    Load(FixtureBytes());
    ASSERT_TRUE(Script_Prepare());
    Value args[2] = {Number(1), Number(0)};
    Value_InitString(&args[1], "two");  // a string to release
    Value argsNumbers[3] = {Number(1), Number(2), Number(3.5)};
    Value result;
    Value_SetUndefined(&result);
    Value sentinel = Number(0);
    Script_ArgumentCount = 77;
    Script_Arguments = &sentinel;

    Script_Execute(0, nullptr, nullptr, 3, &result, argsNumbers);
    ASSERT_EQ(BodyCalls().size(), 1u);
    EXPECT_EQ(BodyCalls()[0].name, "tsl_Script_scr_sum");
    EXPECT_EQ(BodyCalls()[0].argumentCount, 3);
    EXPECT_EQ(BodyCalls()[0].arguments, argsNumbers);
    EXPECT_EQ(Value_Kind(&result), KIND_NUMBER);
    EXPECT_EQ(result.real, 6.5);
    // Execution consumes the arguments, numbers included, so a caller that needs them afterwards
    // has to pass copies.
    for (const Value& v : argsNumbers) EXPECT_EQ(Value_Kind(&v), KIND_UNDEFINED);
    EXPECT_EQ(Script_ArgumentCount, 77) << "the caller's arguments are back";
    EXPECT_EQ(Script_Arguments, &sentinel);

    // A string argument is released when the script returns (the leak
    // checker sees it otherwise) and left undefined.
    Script_Execute(2, nullptr, nullptr, 2, &result, args);
    EXPECT_EQ(Value_Kind(&args[1]), KIND_UNDEFINED);
    // The sentinel is a local of this test, so the global pointer must not outlive it, and the
    // nested-call test expects a count of 0.
    Script_ArgumentCount = 0;
    Script_Arguments = nullptr;
}

TEST_F(ScriptTest, NestedScriptCallsRestoreTheOuterArguments)
{
    Load(FixtureBytes());
    ASSERT_TRUE(Script_Prepare());
    // Makes the body of scr_note call scr_sum with 4 and 5 from inside. It logs itself again after
    // that call, which gives three entries: scr_note, scr_sum, scr_note.
    g_NoteCallsSumWith = {4, 5};
    Value outer[1] = {Number(9)};
    Value result;
    Value_SetUndefined(&result);
    Script_Execute(2, nullptr, nullptr, 1, &result, outer);
    g_NoteCallsSumWith.clear();
    ASSERT_EQ(BodyCalls().size(), 3u);
    EXPECT_EQ(BodyCalls()[0].argumentCount, 1);
    EXPECT_EQ(BodyCalls()[1].name, "tsl_Script_scr_sum");
    EXPECT_EQ(BodyCalls()[1].argumentCount, 2);
    EXPECT_EQ(BodyCalls()[2].argumentCount, 1) << "back to the outer call's arguments";
    EXPECT_EQ(BodyCalls()[2].arguments, outer);
    EXPECT_EQ(g_NoteInnerResult, 9);
    EXPECT_EQ(Script_ArgumentCount, 0);
}

TEST_F(ScriptTest, AMissingScriptDoesNothing)
{
    Load(FixtureBytes());
    ASSERT_TRUE(Script_Prepare());
    Value args[1] = {Number(3)};
    Value result = Number(42);
    for (int32_t index : {-1, 1, 3, 500}) {
        Script_Execute(index, nullptr, nullptr, 1, &result, args);
        EXPECT_EQ(result.real, 42);
        // Since nothing ran, nothing was consumed: the arguments still belong to the caller,
        // unlike after a successful run.
        EXPECT_EQ(Value_Kind(&args[0]), KIND_NUMBER) << "arguments untouched";
    }
    EXPECT_TRUE(BodyCalls().empty());
}

TEST_F(ScriptTest, ScriptsAreNotRunnableBeforeThePrepareStep)
{
    Load(FixtureBytes());
    Value result = Number(1);
    Script_Execute(0, nullptr, nullptr, 0, &result, nullptr);
    EXPECT_TRUE(BodyCalls().empty());
}

TEST_F(ScriptTest, AScriptWithoutCodeStopsTheStartWithACompilationError)
{
    // A file with neither compiled code nor bytecode: nothing can run.
    Load(FixtureBytes(), false);
    ASSERT_EQ(Script_Count(), 3);
    EXPECT_FALSE(Script_Prepare());
    // rfind with position 0 is a starts-with test. The first script in the table is the one named,
    // though scr_note has no code either.
    EXPECT_EQ(LastError().rfind("COMPILATION ERROR in Script: scr_sum\n", 0), 0u) << LastError();
    EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom) << "the error ends the run";
}

TEST_F(ScriptTest, ACodeIndexOutsideTheCodeTableStopsTheStart)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) {
        c.scripts = {datafile::Script{"scr_ok", 0}, datafile::Script{"scr_far", 4000}};
    }));
    EXPECT_FALSE(Script_Prepare());
    EXPECT_EQ(LastError(), "COMPILATION ERROR in Script: scr_far\nits code index is not in the code table");
}

TEST_F(ScriptTest, GlobalSetUpCodeRunsOnceWithTheGlobalObjectAndIsFreed)
{
    // Entry 7 is tsl_Room_rm_stage_Create: any event body will do.
    Load(RewriteFixture([](datafile::DataFileContent& c) { c.globalInitCode = {7, 2}; }));
    // Counted after loading and before the set-up code runs, to be compared once its temporary
    // units are freed.
    const int32_t units = CCode_Count();
    ASSERT_TRUE(Script_Prepare());
    ASSERT_EQ(BodyCalls().size(), 2u);
    EXPECT_EQ(BodyCalls()[0].name, "tsl_Room_rm_stage_Create");
    EXPECT_EQ(BodyCalls()[1].name, "Timeline_tl_wave_0");
    for (const BodyCall& c : BodyCalls()) {
        EXPECT_EQ(static_cast<void*>(c.self), static_cast<void*>(g_GlobalObject));
        EXPECT_EQ(static_cast<void*>(c.other), static_cast<void*>(g_GlobalObject));
    }
    EXPECT_EQ(CCode_Count(), units) << "the set-up code units are gone again";
    // Emptied so that the next count covers the second preparation alone; the list of set-up code
    // survives the first one.
    BodyCalls().clear();
    ASSERT_TRUE(Script_Prepare());
    EXPECT_EQ(BodyCalls().size(), 2u) << "each preparation runs it once";
}

TEST_F(ScriptTest, GlobalSetUpCodeOutsideTheCodeTableIsNotRun)
{
    Load(RewriteFixture([](datafile::DataFileContent& c) { c.globalInitCode = {5000, 7, -1}; }));
    // Both messages are there before Script_Prepare is called, so bad entries are dropped while
    // loading. Entry 7 between them stays and is the single body that runs.
    EXPECT_NE(Console().find("GLOB: code index 5000 is not in the code table; it is not run"), std::string::npos)
        << Console();
    EXPECT_NE(Console().find("GLOB: code index -1 is not in the code table"), std::string::npos);
    ASSERT_TRUE(Script_Prepare());
    ASSERT_EQ(BodyCalls().size(), 1u);
    EXPECT_EQ(BodyCalls()[0].name, "tsl_Room_rm_stage_Create");
}

// A chunk handed over on its own: its references may reach only its own
// bytes, which here hold the records and the names too.
TEST_F(ScriptTest, AChunkOnItsOwnIsReadWithinItsBytes)
{
    std::vector<uint8_t> chunk;
    auto put = [&](uint32_t v) {
        chunk.insert(chunk.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    // Appends a string as its length, its characters and a closing zero, then pads to a multiple
    // of four. The length leaves out the zero: scr_a is stored with 5 and takes 4 + 6 bytes plus 2
    // of padding.
    auto text = [&](const char* t) {
        put(uint32_t(std::strlen(t)));
        chunk.insert(chunk.end(), t, t + std::strlen(t) + 1);
        while (chunk.size() % 4) chunk.push_back(0);
    };
    // count, two records, a third pointing past the chunk; records; names
    for (uint32_t w : {3u, 16u, 24u, 4000u, 36u, 0u, 48u, 1u}) put(w);
    // The eight words fill bytes 0 to 31. The length of scr_a is at 32 and its characters at 36;
    // its padding ends at 44, so the characters of play_se start at 48. The name offsets 36 and 48
    // in the records thus point past the length, and the code index follows them.
    text("scr_a");
    text("play_se");
    Script_LoadChunk(chunk.data(), uint32_t(chunk.size()), chunk.data());
    EXPECT_EQ(Script_Count(), 3);
    EXPECT_EQ(Script_FindByName("scr_a"), 0);
    EXPECT_EQ(Script_FindByName("play_se"), 1);
    // The bad third record costs just its own slot, which stays counted but empty.
    EXPECT_FALSE(Script_Exists(2));
    EXPECT_NE(Console().find("SCPT: script 2: its record or name lies outside the data file"), std::string::npos);
}

TEST_F(ScriptTest, PrepareGameRunsTheScriptAndTimelineSteps)
{
    Load(FixtureBytes());
    EXPECT_TRUE(PrepareGame());
    Value result;
    Value_SetUndefined(&result);
    Script_Execute(2, nullptr, nullptr, 0, &result, nullptr);
    EXPECT_EQ(BodyCalls().size(), 1u);
}

}  // namespace

namespace {

TEST_F(ScriptTest, TheExecuteScriptActionRunsAScriptWithCopiesOfFiveArguments)
{
    Load(FixtureBytes());
    ASSERT_TRUE(Script_Prepare());
    int32_t id = -1;
    if (!Code_FindFunction("action_execute_script", &id)) Function_Action_Register();
    ASSERT_TRUE(Code_FindFunction("action_execute_script", &id));
    BuiltinFn fn = nullptr;
    Builtin_GetEntry(id, nullptr, &fn, nullptr, nullptr);
    // The first argument selects script 0, scr_sum; the other five go to it and add up to 1 + 2 +
    // 3 + 4 + 5 = 15.
    Value args[6] = {Number(0), Number(1), Number(2), Number(3), Number(4), Number(5)};
    Value result;
    Value_SetUndefined(&result);
    BodyCalls().clear();
    fn(&result, nullptr, nullptr, 6, args);
    EXPECT_EQ(Value_Kind(&result), uint32_t(KIND_NUMBER));
    EXPECT_EQ(result.real, 15);
    ASSERT_EQ(BodyCalls().size(), 1u);
    EXPECT_EQ(BodyCalls()[0].argumentCount, 5);
    // Script_Execute consumes the array it is given, so the action has to hand over copies.
    EXPECT_EQ(args[3].real, 3) << "the action's own arguments stay";
}

}  // namespace
