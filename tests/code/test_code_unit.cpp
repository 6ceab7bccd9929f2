/*
 * Runs code units against a code table of two local functions, one counting its calls and one
 * raising an error. The fixture points g_CodeTable at that table before a test; the tests add
 * units with Code_Add, look them up by the position it returns and run them with Code_Execute.
 * g_BodyCalls shows whether a body really ran, since Code_Execute can return true without calling
 * one.
 */
#include <gtest/gtest.h>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/core/options.h"
#include "tests/code/error_fixture.h"

namespace {

int g_BodyCalls = 0;
void CountingBody(CInstance*, CInstance*) { ++g_BodyCalls; }
void FailingBody(CInstance*, CInstance*) { VM_Error("body failed"); }

// A code table of two compiled bodies, as a game's generated table gives it.
class CodeUnitTest : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        g_BodyCalls = 0;
        saved_ = g_CodeTable;
        table_.codeEntryCount = 2;
        table_.codeEntries = entries_;
        g_CodeTable = &table_;
        Code_IsCompiled = true;
    }
    void TearDown() override
    {
        // The units go while g_CodeTable still points at table_; the old pointer comes back after.
        Code_FreeTable();
        g_CodeTable = saved_;
        Code_IsCompiled = false;
        // Restored here and not in the test that turns it off, so an early assertion exit cannot
        // carry it into the next test.
        g_Options.newCodeExecution = true;
        ErrorFixture::TearDown();
    }
    CodeEntry entries_[2] = {{"tsl_Object_a_Step_0", CountingBody}, {"tsl_Object_a_Step_1", FailingBody}};
    CodeTable table_{};
    CodeTable* saved_ = nullptr;
};

TEST_F(CodeUnitTest, UnitsRunTheirCompiledBodyByPosition)
{
    const int32_t p = Code_Add(0, 0);
    const int32_t none = Code_Add(-1, 0);
    CCode* unit = Code_GetByIndex(p);
    ASSERT_NE(unit, nullptr);
    EXPECT_STREQ(unit->name, "tsl_Object_a_Step_0");
    EXPECT_EQ(Code_GetByIndex(none), nullptr) << "index -1 appends a null unit";
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, nullptr, 0));
    EXPECT_EQ(g_BodyCalls, 1);
    EXPECT_EQ(Code_GetByIndex(Code_TableCount()), nullptr);
    EXPECT_EQ(Code_GetByIndex(-1), nullptr);

    g_Options.newCodeExecution = false;  // -oldexec
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, nullptr, 0));
    EXPECT_EQ(g_BodyCalls, 1) << "no code runs";
}

TEST_F(CodeUnitTest, AnErrorInsideTheBodyIsReportedAsFailure)
{
    // With catching on, VM_Error in the body sets Code_ErrorFlag and Code_Execute returns false;
    // the run is not ended.
    Error_Catching = true;
    CCode* unit = Code_GetByIndex(Code_Add(1, 0));
    EXPECT_FALSE(Code_Execute(nullptr, nullptr, unit, nullptr, 0));
    EXPECT_TRUE(Code_ErrorFlag);
    Value result;
    Value_SetUndefined(&result);
    EXPECT_FALSE(Code_ExecuteOrErrorText(nullptr, nullptr, unit, &result, 0));
    ASSERT_EQ(Value_Kind(&result), KIND_STRING);
    EXPECT_STREQ(result.str->text, "ERROR");
    Value_Free(&result);
    Error_Catching = false;
}

TEST_F(CodeUnitTest, ConstantUnitWritesItsValueAndReleasesTheOldResult)
{
    CCode* unit = Code_GetByIndex(Code_Add(0, 1));
    // A second argument of 1 makes the unit kCodeRunFlagged; the kind is then changed by hand, so
    // its compiled body is still CountingBody and must stay uncalled.
    EXPECT_EQ(unit->kind, kCodeRunFlagged);
    unit->kind = kCodeConstant;
    Value_SetString(&unit->constant, "seven");
    Value result;
    Value_SetUndefined(&result);
    Value_SetString(&result, "old");
    EXPECT_TRUE(Code_Execute(nullptr, nullptr, unit, &result, 0));
    ASSERT_EQ(Value_Kind(&result), KIND_STRING);
    EXPECT_STREQ(result.str->text, "seven");
    EXPECT_EQ(g_BodyCalls, 0);
    Value_Free(&result);
}

TEST_F(CodeUnitTest, TableGrowsByHalfAgain)
{
    table_.codeEntryCount = 4;  // the first capacity
    std::vector<int32_t> capacities;
    for (int i = 0; i < 14; ++i) {
        Code_Add(0, 0);
        if (capacities.empty() || capacities.back() != Code_TableCapacity()) capacities.push_back(Code_TableCapacity());
    }
    // Half again each time, with 9 * 1.5 = 13.5 taken up to 14, which the fourteen adds fill
    // exactly.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 6, 9, 14}));
    EXPECT_EQ(CCode_Count(), 14);
}

}  // namespace
