// Plays the demo game through the play harness and reads its trace: rooms in
// order, the passes' order in a frame, the creation-stamp rule, when
// destroyed instances leave the lists, persistent instances carried over,
// and the room and game events in order.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/frame/play_harness.h"

namespace {

bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& l : lines)
        if (l == text) return true;
    return false;
}

class DemoGame : public ::testing::Test {
protected:
    // Space, tapped in steps 4, 8 and 12, moves the game through its rooms.
    static void SetUpTestSuite() { s_Play = new Play(RunPlay({"100", "", "7", "--press", "4:32,8:32,12:32"})); }
    static void TearDownTestSuite()
    {
        delete s_Play;
        s_Play = nullptr;
    }
    static Play* s_Play;
};
Play* DemoGame::s_Play = nullptr;

TEST_F(DemoGame, EndsItselfWithExitCodeZeroAfterTheLastRoom)
{
    const Play& p = *s_Play;
    EXPECT_EQ(p.exitCode, 0);
    ASSERT_FALSE(p.lines.empty());
    EXPECT_EQ(p.lines.back(), "exit 0");
    // The controller ends the game well before the harness's limit.
    EXPECT_EQ(p.Find("step 100"), -1);
}

TEST_F(DemoGame, VisitsTheRoomsInTheRoomOrder)
{
    const Play& p = *s_Play;
    EXPECT_EQ(p.Frame(0).at(0), "frame 0 room rm_start");
    EXPECT_EQ(p.Frame(3).at(0), "frame 3 room rm_start");
    EXPECT_EQ(p.Frame(4).at(0), "frame 4 room rm_play");
    EXPECT_EQ(p.Frame(7).at(0), "frame 7 room rm_play");
    EXPECT_EQ(p.Frame(8).at(0), "frame 8 room rm_end");
}

TEST_F(DemoGame, FirstRoomRunsCreationThenGameStartThenRoomCodeThenRoomStart)
{
    const Play& p = *s_Play;
    ASSERT_GE(p.lines.size(), 5u);
    EXPECT_EQ(p.lines[0], "  note create obj_controller 100001");
    EXPECT_EQ(p.lines[1], "  note game_start obj_controller 100001");
    EXPECT_EQ(p.lines[2], "  note room_code obj_controller 0");
    EXPECT_EQ(p.lines[3], "  note room_start obj_controller 100001");
    EXPECT_EQ(p.lines[4], "frame 0 room rm_start");
    EXPECT_EQ(p.Count("  note game_start obj_controller 100001"), 1);
}

TEST_F(DemoGame, AlarmCountsDownAndFiresOnItsFrame)
{
    const Play& p = *s_Play;
    // Set to 4 at room start: fires in the fourth frame of each room.
    for (int step : {1, 2, 3, 5, 6, 7}) EXPECT_FALSE(Contains(p.Step(step), "  note alarm0 obj_controller 100001")) << step;
    for (int step : {4, 8, 12}) EXPECT_TRUE(Contains(p.Step(step), "  note alarm0 obj_controller 100001")) << step;
}

TEST_F(DemoGame, RoomChangeEndsTheFrameAfterThePassThatAskedForIt)
{
    const std::vector<std::string> step = s_Play->Step(8);
    const std::vector<std::string> expected = {
        "  note begin_step listed=2 active=2 obj_spawner 100002",
        "  note alarm0 obj_controller 100001",
        "  note space obj_controller 100001",
        "  note room_end obj_controller 100001",
        "  note room_start obj_controller 100001",
    };
    EXPECT_EQ(step, expected);
}

TEST_F(DemoGame, PassesRunInOrderAndSkipInstancesMadeDuringThem)
{
    // The mover made in step 6's step pass gets no step event in that pass;
    // the one made in step 5 gets its first there.
    const std::vector<std::string> expected = {
        "  note begin_step listed=1 active=1 obj_spawner 100002",
        "  note step obj_spawner 100002",
        "  note create obj_mover 100004",
        "  note step obj_mover 100003",
        "  note end_step listed=2 active=2 obj_spawner 100002",
    };
    EXPECT_EQ(s_Play->Step(6), expected);
}

TEST_F(DemoGame, DestroyedInstancesStayListedUntilTheDrawPhase)
{
    const Play& p = *s_Play;
    const std::vector<std::string> step7 = p.Step(7);
    EXPECT_TRUE(Contains(step7, "  note destroy obj_mover 100003"));
    // Marked in the step pass, still in the object's list at end step...
    EXPECT_TRUE(Contains(step7, "  note end_step listed=3 active=2 obj_spawner 100002"));
    // ...and gone from every list by the end of the frame.
    EXPECT_TRUE(Contains(p.Frame(7), "  destroyed 100003 obj_mover"));
    EXPECT_TRUE(Contains(p.Frame(7), "  count obj_mover 2"));
    EXPECT_TRUE(Contains(p.Step(8), "  note begin_step listed=2 active=2 obj_spawner 100002"));
}

TEST_F(DemoGame, InstancesMoveByTheirSpeedsFromTheFrameTheyAreMade)
{
    const Play& p = *s_Play;
    EXPECT_TRUE(Contains(p.Frame(5), "  created 100003 obj_mover 100 200"));
    EXPECT_TRUE(Contains(p.Frame(5), "  at 100003 102 200"));
    EXPECT_TRUE(Contains(p.Frame(6), "  at 100003 104 200"));
    EXPECT_TRUE(Contains(p.Frame(6), "  at 100002 100 200"));
}

TEST_F(DemoGame, PersistentControllerIsCarriedOverWithoutCreationEvents)
{
    const Play& p = *s_Play;
    EXPECT_EQ(p.Count("  note create obj_controller 100001"), 1);
    EXPECT_EQ(p.Count("  created 100001 obj_controller 0 0"), 1);
    EXPECT_EQ(p.Count("  note room_start obj_controller 100001"), 3);
    EXPECT_EQ(p.Count("  note room_end obj_controller 100001"), 3);
    EXPECT_TRUE(Contains(p.Frame(4), "  count obj_controller 1"));
    EXPECT_TRUE(Contains(p.Frame(8), "  count obj_controller 1"));
    // The room it left took its other instances along.
    EXPECT_TRUE(Contains(p.Frame(8), "  destroyed 100002 obj_spawner"));
    EXPECT_FALSE(Contains(p.Frame(8), "  destroyed 100001 obj_controller"));
}

TEST_F(DemoGame, GameEndFollowsTheLastRoomEnd)
{
    const Play& p = *s_Play;
    const int space = p.Find("  note space obj_controller 100001", p.Find("step 12"));
    ASSERT_GE(space, 0);
    EXPECT_EQ(p.lines[size_t(space + 1)], "  note room_end obj_controller 100001");
    EXPECT_EQ(p.lines[size_t(space + 2)], "  note game_end obj_controller 100001");
    EXPECT_EQ(p.Count("  note game_end obj_controller 100001"), 1);
}

TEST(DemoGameHeadless, ExitsAfterTheFirstRoomsCreationCode)
{
    const Play p = RunPlay({"100", "", "7", "-headless"});
    EXPECT_EQ(p.exitCode, 0);
    const std::vector<std::string> expected = {
        "  note create obj_controller 100001",
        "  note game_start obj_controller 100001",
        "  note room_code obj_controller 0",
    };
    EXPECT_EQ(p.lines, expected);
}

TEST(DemoGameLimit, HarnessEndsTheGameAfterItsFrames)
{
    const Play p = RunPlay({"2", "", "7"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_NE(p.Find("step 2"), -1);
    EXPECT_EQ(p.Find("step 3"), -1);
    // Ended by the harness: the events of an ending game still run.
    ASSERT_GE(p.lines.size(), 3u);
    EXPECT_EQ(p.lines[p.lines.size() - 3], "  note room_end obj_controller 100001");
    EXPECT_EQ(p.lines[p.lines.size() - 2], "  note game_end obj_controller 100001");
}

}  // namespace

namespace {

// The lines of frame n's step that the joystick events noted.
std::vector<std::string> JoystickNotes(const Play& p, int n)
{
    std::vector<std::string> out;
    for (const std::string& l : p.Step(n))
        if (l.find("joystick") != std::string::npos) out.push_back(l);
    return out;
}

TEST(DemoGameJoystick, HeldButtonsRaiseTheJoystickEvents)
{
    const Play p = RunPlay({"6", "", "7", "--joystick", "2:1,4:1,4:2,5:3"});
    EXPECT_EQ(p.exitCode, 0);
    using Lines = std::vector<std::string>;
    EXPECT_EQ(JoystickNotes(p, 1), Lines{});
    EXPECT_EQ(JoystickNotes(p, 2), Lines{"  note joystick_button1 obj_controller 100001"});
    EXPECT_EQ(JoystickNotes(p, 3), Lines{}) << "released again";
    EXPECT_EQ(JoystickNotes(p, 4), (Lines{"  note joystick_button1 obj_controller 100001",
                                          "  note joystick_button2 obj_controller 100001"}));
    EXPECT_EQ(JoystickNotes(p, 5), Lines{}) << "button 3 has no event here";
}

TEST(DemoGameJoystick, NoneWithoutTheJoystickLayer)
{
    const Play p = RunPlay({"4", "", "7", "--joystick", "2:1,3:2", "-nodirectinput"});
    EXPECT_EQ(p.exitCode, 0);
    ASSERT_NE(p.Find("step 3"), -1);
    EXPECT_EQ(p.Count("  note joystick_button1 obj_controller 100001"), 0);
    EXPECT_EQ(p.Count("  note joystick_button2 obj_controller 100001"), 0);
}

}  // namespace
