// The boss gauge's description and the choice scripts.
#include "tests/game_rules/rules_fixture.h"

namespace {

// Checks how the choice scripts turn a number into one of the values passed, and how the gauge
// scripts build up a boss gauge. The choice tests call a script and compare what it returns, with
// difficulty and character set as globals first. The gauge test instead reads the instance's
// variables after each call, using the readers here: the pattern is the row and the segment the
// column.
class Choice : public RulesGame {
protected:
    static Val At(CInstance* i, Var v, int row, int column)
    {
        Val out;
        // Row and column are packed into the single index that the indexed read takes.
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), Array_PackIndex(row, column));
        return out;
    }
    static Val At(CInstance* i, Var v, int index)
    {
        Val out;
        Value_ReadIndexed(out.get(), QXObjectBase_GetVarSlot(i, v.slot), index);
        return out;
    }
};

TEST_F(Choice, PicksByIndexRoundingHalvesToEven)
{
    // The index is rounded, then clamped to the values passed: 5 gives the last and -2 the first.
    // 1.5 rounds up to 2 and 0.5 down to 0, which shows the halves going to the even side.
    struct Case {
        double index;
        const char* picked;
    } const cases[] = {{5, "c"}, {-2, "a"}, {1.5, "c"}, {2.5, "c"}, {0.5, "a"}, {1, "b"}, {0.4, "a"}};
    for (const Case& c : cases)
        EXPECT_STREQ(Script_(tsl_Script_choice, c.index, "a", "b", "c").text(), c.picked) << c.index;
    EXPECT_STREQ(Script_(tsl_Script_choice, 3, "only").text(), "only");
    // With no values to pick from, the result is 0.
    EXPECT_EQ(Script_(tsl_Script_choice, 3).real(), 0);
    ExpectNoError();
}

TEST_F(Choice, IfretIsTrueAboveOneHalf)
{
    EXPECT_STREQ(Script_(tsl_Script_ifret, 0.5, "a", "b").text(), "b");
    EXPECT_STREQ(Script_(tsl_Script_ifret, 0.51, "a", "b").text(), "a");
    ExpectNoError();
}

TEST_F(Choice, ByDifficultyAndCharacterClampedToTheValuesPassed)
{
    // Unlike choice, the fraction is dropped: 2.7 picks index 2, where rounding would give "z".
    struct Case {
        double def;
        const char* picked;
    } const cases[] = {{2, "y"}, {0, "w"}, {3, "z"}, {4, "z"}, {9, "z"}, {2.7, "y"}, {-1, "w"}};
    for (const Case& c : cases) {
        SetGlobal(gvar::def, c.def);
        EXPECT_STREQ(Script_(tsl_Script_choice_def, "w", "x", "y", "z").text(), c.picked) << c.def;
    }
    SetGlobal(gvar::chara, 1);
    EXPECT_STREQ(Script_(tsl_Script_choice_chara, "p", "q", "r").text(), "q");
    // Character 5 with two values is clamped to index 1.
    SetGlobal(gvar::chara, 5);
    EXPECT_STREQ(Script_(tsl_Script_choice_chara, "p", "q").text(), "q");
    ExpectNoError();
}

TEST_F(Choice, GaugeDescription)
{
    // Without a gauge the scripts do nothing.
    EXPECT_EQ(Script_(tsl_Script_gauge_setting, 1, 2, 1).real(), 0);
    EXPECT_EQ(Script_(tsl_Script_gauge_setting_end).real(), 0);
    EXPECT_EQ(Script_(tsl_Script_gauge_set_name, "x").real(), 0);
    EXPECT_TRUE(OfObject(obj::boss_gauge).empty());

    Script_(tsl_Script_gauge_create);
    Script_(tsl_Script_gauge_create);  // replaces the first
    ASSERT_EQ(OfObject(obj::boss_gauge).size(), 1u);
    CInstance* gauge = OfObject(obj::boss_gauge)[0];
    VarOf(gauge, var::pattern_num);
    // Starts the count at 0, so the 2 expected below has to come from gauge_setting.
    Inst(gauge).my(var::pattern_num) = 0;

    Script_(tsl_Script_gauge_set_name, "Moonlit Heron");
    Script_(tsl_Script_gauge_set_sub_name, "Keeper of the Lake");
    EXPECT_STREQ(VarOf(gauge, var::boss_name).text(), "Moonlit Heron");
    EXPECT_STREQ(VarOf(gauge, var::boss_subname).text(), "Keeper of the Lake");

    // Pattern 1 before pattern 0.
    Script_(tsl_Script_gauge_setting, 1, 2, 1, 1, 4);
    EXPECT_EQ(At(gauge, var::gauge_type, 1, 0).real(), 2);
    EXPECT_EQ(At(gauge, var::gauge_length_rate, 1, 0).real(), 1);
    EXPECT_EQ(At(gauge, var::gauge_type, 1, 1).real(), 1);
    EXPECT_EQ(At(gauge, var::gauge_length_rate, 1, 1).real(), 4);
    EXPECT_EQ(At(gauge, var::gauge_num, 1).real(), 2);
    EXPECT_EQ(At(gauge, var::gauge_length_denomi, 1).real(), 5) << "the sum of the weights";
    EXPECT_EQ(VarOf(gauge, var::pattern_num).real(), 2);

    // Four arguments: one segment, the unpaired kind ignored.
    Script_(tsl_Script_gauge_setting, 0, 3, 5, 2);
    EXPECT_EQ(At(gauge, var::gauge_num, 0).real(), 1);
    EXPECT_EQ(At(gauge, var::gauge_length_denomi, 0).real(), 5);
    EXPECT_EQ(At(gauge, var::gauge_length_rate, 0, 0).real(), 5);
    // Describing a lower pattern later does not shrink the count.
    EXPECT_EQ(VarOf(gauge, var::pattern_num).real(), 2);

    Script_(tsl_Script_gauge_setting_end);
    // Both positions start at the last entry: pattern 1 of two, and segment 1 of that pattern's
    // two.
    EXPECT_EQ(VarOf(gauge, var::pattern_now).real(), 1);
    EXPECT_EQ(VarOf(gauge, var::gauge_now).real(), 1);
    ExpectNoError();
}

}  // namespace
