// The replay name entry: its grid, the name's length and the ways out.
#include <string>

#include "tests/game_pause/pause_fixture.h"

namespace {

// Drives the name entry by keys and reads back its text, cursor and pointer. Open enters a stage,
// makes a slot list and an entry, ties the two by their ids and puts the list to sleep, so that
// leaving the entry can be seen to wake it. Most tests then write the name or the cursor directly
// and press a key, which spares them the way across the grid. The stored name is read when an
// entry is made, so it has to be set before that.
class NameEntry : public PauseGame {
protected:
    // An entry opened by a slot list, as the list opens it.
    CInstance* Open()
    {
        // Without an input object there is nothing to press keys on; the null return is caught by
        // each test's ASSERT_NE.
        CInstance* input = EnterStage();
        if (!input) return nullptr;
        list_ = Make(obj::replay_save_list, 281, 30);
        CInstance* entry = Make(obj::replay_nameentry, 480, 270);
        Inst(list_).my(var::child_id) = entry->id;
        Inst(entry).my(var::parent_id) = list_->id;
        // The ids are exchanged first, while both instances are active; afterwards the entry holds
        // the only link the tests use to bring the list back.
        Call("instance_deactivate_object", list_->id);
        Press({});  // keys reach the room from its second frame on
        return entry;
    }
    static std::string Name(CInstance* e) { return Text(VarOf(e, var::text)); }
    static void Cursor(CInstance* e, int column, int row)
    {
        Inst(e).my(var::cur_x) = column;
        Inst(e).my(var::cur_y) = row;
    }
    static std::pair<double, double> At(CInstance* e) { return {Of(e, var::cur_x), Of(e, var::cur_y)}; }
    CInstance* list_ = nullptr;
};

TEST_F(NameEntry, TheCursorWrapsOnBothAxes)
{
    // The columns run from 0 to 12 and the rows from 0 to 5. The first four cases cross an edge,
    // the last two move inside the grid.
    const struct {
        int column, row, key;
        std::pair<double, double> after;
    } cases[] = {
        {4, 0, kUp, {4, 5}},   {4, 5, kDown, {4, 0}},   {0, 2, kLeft, {12, 2}},
        {12, 2, kRight, {0, 2}}, {3, 3, kRight, {4, 3}}, {3, 3, kUp, {3, 2}},
    };
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Cursor(e, c.column, c.row);
        // Pretends a burst is still running, so the zero below must come from the move.
        Inst(e).my(var::eff_add) = 6;
        Tap({c.key});
        EXPECT_EQ(At(e), c.after);
        EXPECT_EQ(Of(e, var::eff_add), 0);  // a move ends the burst at once
    }
    EXPECT_TRUE(Played(snd::se_cursor));
    ExpectNoError();
}

TEST_F(NameEntry, EachCellEntersItsCharacter)
{
    // The digits do not stand in rising order here: column 8 holds "9" and column 9 holds "8".
    // Column 0 of row 5 enters a space.
    const struct {
        int column, row;
        const char* entered;
    } cases[] = {{0, 5, " "}, {8, 4, "9"}, {9, 4, "8"}, {12, 4, "%"}, {2, 2, "c"}, {11, 5, ")"}};
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    for (const auto& c : cases) {
        // Starting empty keeps the name under its limit, so the one character entered is the whole
        // name.
        Inst(e).my(var::text) = "";
        Cursor(e, c.column, c.row);
        Tap({kZ});
        EXPECT_EQ(Name(e), c.entered) << c.column << "," << c.row;
    }
    EXPECT_TRUE(Played(snd::se_input));
    ExpectNoError();
}

TEST_F(NameEntry, TheEighthCharacterJumpsToTheEndCellAndANinthReplacesIt)
{
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    Inst(e).my(var::text) = "abcdefg";
    Cursor(e, 0, 0);
    // One frame only, since a further step would take another half off the 11.5 checked below.
    Press({kZ});
    EXPECT_EQ(Name(e), "abcdefgA");
    EXPECT_EQ(At(e), std::make_pair(12.0, 5.0));
    EXPECT_EQ(Of(e, var::eff_add), 11.5);  // 12, less the step's half
    EXPECT_EQ(Count(obj::name_entry_fire), 12);
    Press({});
    Tap({kLeft});
    Tap({kZ});  // column 11 of row 5
    // The first seven characters stay and the eighth is replaced, so the length remains 8.
    EXPECT_EQ(Name(e), "abcdefg)");
    EXPECT_EQ(At(e), std::make_pair(12.0, 5.0));

    // A stored name longer than the limit is cut by the first entry.
    Inst(e).my(var::text) = "abcdefghijk";
    Cursor(e, 1, 0);
    Tap({kZ});
    // The first seven of the eleven characters are kept and "B" becomes the eighth.
    EXPECT_EQ(Name(e), "abcdefgB");
    ExpectNoError();
}

TEST_F(NameEntry, CancelDeletesThenBacksOut)
{
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    Inst(e).my(var::text) = "AB";
    Tap({kX});
    EXPECT_EQ(Name(e), "A");
    Tap({kX});
    EXPECT_EQ(Name(e), "");
    // Emptying the name does not leave the entry; only a cancel on a name already empty does.
    EXPECT_FALSE(Active(list_));
    Press({kX});
    EXPECT_EQ(Count(obj::replay_nameentry), 0);
    EXPECT_TRUE(Active(list_));
    EXPECT_EQ(Text(Run(tsl_Script_get_save, Saver(), "name", "")), "");  // nothing stored
    EXPECT_TRUE(Played(snd::se_cancel));
    ExpectNoError();
}

TEST_F(NameEntry, AcceptAndCancelTogetherAccept)
{
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    Inst(e).my(var::text) = "Q";
    Cursor(e, 3, 0);
    Tap({kZ, kX});
    // Cancel alone would leave "", and both keys acting in turn would leave "Q"; "QD" shows that
    // only accept was read.
    EXPECT_EQ(Name(e), "QD");
    ExpectNoError();
}

TEST_F(NameEntry, TheStoredNameOpensTheEntryAndANameThatIsNoTextOpensItEmpty)
{
    Run(tsl_Script_set_save, Saver(), "name", "Mina");
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Name(e), "Mina");
    // Stores a number in place of a text. The second entry is checked as soon as it is made,
    // before any step.
    Run(tsl_Script_set_save, Saver(), "name", 42);
    CInstance* second = Make(obj::replay_nameentry, 480, 270);
    EXPECT_EQ(Name(second), "");
    ExpectNoError();
}

TEST_F(NameEntry, ThePointerGlidesAFifthOfTheWay)
{
    CInstance* e = Open();
    ASSERT_NE(e, nullptr);
    // Cell (0, 0) lies at (x - 197, y); the entry has had one step.
    double x = 480 + (283 - 480) * 0.2, y = 270;
    // Open's single frame has moved the pointer from 480 to 440.6. The next step brings it to
    // 440.6 - 157.6 * 0.2 = 409.08. The height stays at 270, because row 0 lies level with the
    // entry.
    EXPECT_NEAR(Of(e, var::target_x), x, 1e-9);
    for (int k = 0; k < 4; ++k) {
        Press({});
        x += (283 - x) * 0.2;
        y += (270 - y) * 0.2;
        EXPECT_NEAR(Of(e, var::target_x), x, 1e-9);
        EXPECT_NEAR(Of(e, var::target_y), y, 1e-9);
    }
}

}  // namespace
