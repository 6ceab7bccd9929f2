// The game-wide builtin variables: arguments, score, lives and health with
// their events, the room and its entries, folders and the mended setters.
#include <gtest/gtest.h>

#include <string>

#include "runner/core/console.h"
#include "runner/ds/ds_pool.h"
#include "runner/core/io.h"
#include "runner/app/game_data.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"
#include "tests/actions/action_fixture.h"

namespace {

// Adds two Notes to ActionFixture's set-up, for the no-more-lives and no-more-health events, so
// that Count can tell how many instances performed each. Variables are reached by name through the
// fixture's Get and Set helpers, with a null instance because these values belong to the game.
class GameVariables : public ActionFixture {
protected:
    void SetUp() override
    {
        ActionFixture::SetUp();
        Notes({{kEventOther, kOtherNoMoreLives}, {kEventOther, kOtherNoMoreHealth}});
    }
    // Reads a builtin that must hold a string. A value of another kind records a failure and gives
    // "", and so does a string without text, though without the failure, so callers can compare
    // the result in every case.
    static std::string Text(const char* name)
    {
        Value v = Get(name, nullptr);
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_STRING)) << name;
        std::string s = Value_Kind(&v) == KIND_STRING && v.str && v.str->text ? v.str->text : "";
        // The text was copied into s above, so the value can be released here without leaving the
        // result pointing at freed memory.
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return s;
    }
};

TEST_F(GameVariables, LivesRaiseTheirEventOncePerCrossing)
{
    Make(kBall, 0, 0);
    Make(kWall, 0, 0);
    const struct {
        double value;
        // Two instances exist, so a crossing counts 2. The event needs a step from above zero to
        // zero or below: 1 to 0 raises it, 0 to -1 does not, and 3 to 0 raises it again. The last
        // value, 0.4, is stored as 0, which is no crossing from 0.
        int events;  // instances that perform it
    } steps[] = {{1, 0}, {0, 2}, {-1, 0}, {3, 0}, {0, 2}, {0.4, 0}};
    for (const auto& s : steps) {
        // Emptied before each write so that the count belongs to this step alone.
        PerformedEvents().clear();
        SetNum("lives", nullptr, s.value);
        EXPECT_EQ(Count(kEventOther, kOtherNoMoreLives), s.events) << s.value;
    }
    EXPECT_EQ(GetNum("lives", nullptr), 0);
}

TEST_F(GameVariables, HealthIsNotRoundedAndRaisesItsEventOnCrossing)
{
    Make(kBall, 0, 0);
    // From 100 down to 0.5 is still above zero, so no event is due. Had the value been rounded
    // like lives, it could have reached 0 here and raised the event early.
    SetNum("health", nullptr, 0.5);
    EXPECT_EQ(GetNum("health", nullptr), 0.5);
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreHealth), 0);
    SetNum("health", nullptr, 0);
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreHealth), 1);
    SetNum("health", nullptr, -10);
    // The record is not cleared between the writes, so a count that is still 1 shows that going
    // from 0 to -10 added nothing.
    EXPECT_EQ(Count(kEventOther, kOtherNoMoreHealth), 1);
}

TEST_F(GameVariables, StartValuesOfTheRun)
{
    EXPECT_EQ(GetNum("score", nullptr), 0);
    // Lives start below zero, so a game that never sets them has no crossing to perform.
    EXPECT_EQ(GetNum("lives", nullptr), -1);
    EXPECT_EQ(GetNum("health", nullptr), 100);
    EXPECT_EQ(GetNum("show_score", nullptr), 1);
    EXPECT_EQ(GetNum("show_lives", nullptr), 0);
    EXPECT_EQ(Text("caption_health"), "Health: ");
    EXPECT_EQ(Text("caption_score"), "");
    EXPECT_EQ(GetNum("cursor_sprite", nullptr), -1);
    // Read through Get rather than GetNum because the kind matters too: this variable is a 64-bit
    // integer, not a double.
    Value size = Get("font_texture_page_size", nullptr);
    EXPECT_EQ(Value_Kind(&size), uint32_t(KIND_INT64));
    EXPECT_EQ(size.i64, 1024);
    SetNum("font_texture_page_size", nullptr, 2048);
    size = Get("font_texture_page_size", nullptr);
    EXPECT_EQ(size.i64, 2048);
}

TEST_F(GameVariables, AsyncLoadIsTheMapOfTheAsynchronousEvent)
{
    EXPECT_EQ(GetNum("async_load", nullptr), -1);
    g_AsyncLoadMap = 7;
    EXPECT_EQ(GetNum("async_load", nullptr), 7);
    // The map index is a global, so it goes back to -1, the value for no map, before the next
    // test.
    g_AsyncLoadMap = -1;
}

TEST_F(GameVariables, ArgumentsOfTheCurrentCall)
{
    Value args[2];
    args[0] = Num(10);
    args[1] = Num(20);
    // The script globals point straight at this local array. They must be reset before the test
    // returns, or they would refer to a dead stack frame.
    Script_Arguments = args;
    Script_ArgumentCount = 2;
    EXPECT_EQ(GetNum("argument_count", nullptr), 2);
    EXPECT_EQ(GetNum("argument1", nullptr), 20);
    // The indexed form counts from 0 like the numbered names: argument[0] is args[0], just as
    // argument1 is args[1].
    EXPECT_EQ(GetNum("argument", nullptr, 0), 10);
    Value third = Get("argument3", nullptr);
    EXPECT_EQ(Value_Kind(&third), uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(stdoutText().empty()) << "argument3 reads undefined without an error";

    // Writes go to the call's arguments only: a write past them is dropped.
    SetNum("argument", nullptr, 5, 1);
    EXPECT_EQ(args[1].real, 5);
    SetNum("argument3", nullptr, 7);
    // Index 9 and argument3 both lie past the two arguments. Neither write may touch memory after
    // args, and the two real entries must keep their values.
    SetNum("argument", nullptr, 7, 9);
    EXPECT_EQ(args[0].real, 10);
    EXPECT_EQ(args[1].real, 5);

    // Reading past the count is harmless through a numbered name but an error through the indexed
    // form. Both give undefined, yet only this one prints a message and sets Error_Aborted.
    Value bad = Get("argument", nullptr, 3);
    EXPECT_EQ(Value_Kind(&bad), uint32_t(KIND_UNDEFINED));
    EXPECT_NE(stdoutText().find("illegal access of argument, argument is not provided to script"),
              std::string::npos);
    EXPECT_TRUE(Error_Aborted) << "fatal";
    Script_Arguments = nullptr;
    Script_ArgumentCount = 0;
}

TEST_F(GameVariables, RoomSpeedRefusesNothingAndStoresAtLeastOne)
{
    // The refused cases come first in the table, so both must leave this 60 in place; a later
    // refused case would have to expect the value stored before it.
    Run_CurrentRoom->speed = 60;
    const struct {
        double value;
        bool accepted;
        int32_t stored;
    } cases[] = {{0.4, false, 60}, {-3, false, 60}, {30.7, true, 30}, {0.6, true, 1}, {1, true, 1}};
    for (const auto& c : cases) {
        Error_Aborted = false;
        stdoutText().clear();
        EXPECT_EQ(SetNum("room_speed", nullptr, c.value), c.accepted) << c.value;
        EXPECT_EQ(GetNum("room_speed", nullptr), c.stored) << c.value;
        // The message must appear exactly when the write is refused, so accepted values are also
        // checked for silence.
        EXPECT_EQ(stdoutText().find("Trying to set the room speed to a value <= 0.") != std::string::npos,
                  !c.accepted);
    }
}

TEST_F(GameVariables, TransitionsAlwaysReadZero)
{
    SetNum("transition_kind", nullptr, 5);
    EXPECT_EQ(GetNum("transition_kind", nullptr), 0);
    SetNum("transition_steps", nullptr, 5);
    EXPECT_EQ(GetNum("transition_steps", nullptr), 0);
    // A string does not sneak its payload in as a number.
    Set("transition_kind", nullptr, Str("3"));
    EXPECT_EQ(GetNum("transition_kind", nullptr), 0);
}

TEST_F(GameVariables, BackgroundAndViewEntriesOutsideZeroToSevenAreEntryZero)
{
    // There are eight entries, 0 to 7, so index 9 falls back to entry 0 for writing and for
    // reading. The value 12.5 is exact in single precision, which allows a plain comparison.
    SetNum("background_x", nullptr, 12.5, 9);
    EXPECT_EQ(Run_CurrentRoom->backgrounds[0].x, 12.5f);
    EXPECT_EQ(GetNum("background_x", nullptr, 9), 12.5);
    SetNum("background_x", nullptr, 3, 2);
    EXPECT_EQ(Run_CurrentRoom->backgrounds[2].x, 3.0f);
    SetNum("view_xview", nullptr, 40);
    EXPECT_EQ(Run_CurrentRoom->views[0].x, 40.0f);
    SetNum("view_wport", nullptr, 2.5, 7);
    EXPECT_EQ(Run_CurrentRoom->views[7].portWidth, 2);
    // Set to 1 beforehand so that the 0 expected from writing 0.5 is a real change and not a
    // leftover.
    Run_CurrentRoom->backgrounds[1].visible = 1;
    SetNum("background_visible", nullptr, 0.5, 1);
    EXPECT_EQ(Run_CurrentRoom->backgrounds[1].visible, 0) << "0.5 rounds to 0";
    SetNum("background_visible", nullptr, 0.6, 1);
    EXPECT_EQ(Run_CurrentRoom->backgrounds[1].visible, 1);
}

TEST_F(GameVariables, FoldersEndInASeparator)
{
    const std::string saved = Game_WorkingDirectory;
    Game_WorkingDirectory = "/games/x";
    EXPECT_EQ(Text("working_directory"), "/games/x/");
    Game_WorkingDirectory = "/games/x/";
    EXPECT_EQ(Text("working_directory"), "/games/x/");
    // A backslash counts as a closing separator as well, so no slash is added after it.
    Game_WorkingDirectory = "C:\\games\\x\\";
    EXPECT_EQ(Text("working_directory"), "C:\\games\\x\\");
    Game_WorkingDirectory.clear();
    EXPECT_EQ(Text("working_directory"), "") << "never the root folder";
    Game_WorkingDirectory = saved;
    const std::string temp = Text("temp_directory");
    // Asserted first because back() on an empty string is undefined.
    ASSERT_FALSE(temp.empty());
    EXPECT_EQ(temp.back(), '/');
    const std::string program = Text("program_directory");
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
}

TEST_F(GameVariables, CaptionsAndErrorLastKeepAnyValuesText)
{
    Set("caption_score", nullptr, Str("Points: "));
    EXPECT_EQ(Text("caption_score"), "Points: ");
    SetNum("caption_lives", nullptr, 3);
    EXPECT_EQ(Text("caption_lives"), "3");
    // A number becomes text as it is stored: a whole 3 gives "3", while 2.5 gets two decimals.
    SetNum("error_last", nullptr, 2.5);
    EXPECT_EQ(Text("error_last"), "2.50");
    // Half counts as true for this flag, unlike background_visible, where 0.5 gives 0.
    SetNum("error_occurred", nullptr, 0.5);
    EXPECT_EQ(GetNum("error_occurred", nullptr), 1);
    SetNum("error_occurred", nullptr, 0.4);
    EXPECT_EQ(GetNum("error_occurred", nullptr), 0);
    // Cleared first, so the 1 below can only come from the write to show_score.
    Run_CaptionChanged = 0;
    SetNum("show_score", nullptr, 0);
    EXPECT_EQ(Run_CaptionChanged, 1);
}

TEST_F(GameVariables, RoomCaptionTakesOnlyStrings)
{
    Set("room_caption", nullptr, Str("Stage"));
    EXPECT_EQ(Text("room_caption"), "Stage");
    // A number does not become text here. It removes the caption, leaving a null pointer that
    // reads back as an empty string, and a later string write must cope with that null.
    SetNum("room_caption", nullptr, 4);
    EXPECT_EQ(Run_CurrentRoom->caption, nullptr);
    EXPECT_EQ(Text("room_caption"), "");
    Set("room_caption", nullptr, Str("Again"));
    EXPECT_STREQ(Run_CurrentRoom->caption, "Again");
}

TEST_F(GameVariables, KeysAndButtonsOutsideTheirRangeKeepThePrevious)
{
    IO_Clear();
    SetNum("keyboard_key", nullptr, 65);
    EXPECT_EQ(GetNum("keyboard_key", nullptr), 65);
    // Both ends are tried, 300 and -1; each write is dropped and 65 stays. For mouse_button, 0 is
    // already outside the range.
    SetNum("keyboard_key", nullptr, 300);
    SetNum("keyboard_key", nullptr, -1);
    EXPECT_EQ(GetNum("keyboard_key", nullptr), 65);
    SetNum("mouse_button", nullptr, 2);
    SetNum("mouse_button", nullptr, 0);
    EXPECT_EQ(GetNum("mouse_button", nullptr), 2);
    // One character is kept, the first of the string.
    Set("keyboard_lastchar", nullptr, Str("Q!"));
    EXPECT_EQ(IO_GetLastChar(), 'Q');
    IO_Clear();
}

TEST_F(GameVariables, RoomAssignmentRequestsTheRoom)
{
    Game_RoomOrder.clear();
    CGameRoom* current = Run_CurrentRoom;
    const int32_t a = Room_Add();
    const int32_t b = Room_Add();
    Game_RoomOrder = {a, b};
    // Put back after the rooms are added, so the assignment starts from the fixture's own room.
    Run_CurrentRoom = current;
    // The fraction does not matter: b + 0.2 still asks for room b. The assignment only fills
    // Run_PendingRoom.
    SetNum("room", nullptr, b + 0.2);
    EXPECT_EQ(Run_PendingRoom, b);
    Set("room", nullptr, Str("0"));  // converted, not its payload read as a double
    EXPECT_EQ(Run_PendingRoom, a);
    Room_FreeAll();
    Run_CurrentRoom = current;
    // The pending index names a room that has just been freed, so the request is withdrawn before
    // another test can act on it.
    Run_PendingRoom = kPendingNone;
}

}  // namespace
