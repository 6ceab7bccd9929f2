// Quits, restarts and the end of a played-back run, carried out by the
// stage controller's Begin Step; and what each stage controller sets up.
#include <string>
#include <vector>
#include <unistd.h>

#include "runner/object/instance.h"
#include "tests/game_stage/stage_fixture.h"

namespace {

// Drives the stage controller through the fixture: a test starts a run or a short playback, enters
// a stage room, sets globals such as quit_flag, then steps frames and reads back the room, globals
// and instances. A hook on the runner's calls notes the sounds played and counts the music group
// stops. Both records are statics shared by the tests of this class, so a test resets the one it
// reads just before the frame it measures. Frame also carries out a pending room change, so a room
// asked for in a frame is already current when the checks run.
constexpr double kNoMusic = -4;

class Control : public StageRun {
protected:
    // A playback of stage 1 that the recording ended in after `length` frames,
    // with a record of as many frames with nothing held.
    void PlayEndingIn(int length)
    {
        // The process id keeps test processes running at the same time from writing the same
        // replay file.
        const std::string file = "stage_end" + std::to_string(getpid());
        std::string record;
        // One three-byte group per frame, so a length of 5 gives a record of 15 bytes.
        for (int i = 0; i < length; ++i) record += "\xE0\xA0\x80";
        WriteReplay(Saver(), file.c_str(),
                    {{"mode", Val(0)}, {"def", Val(1)}, {"chara", Val(0)}, {"mid_end1", Val(1)},
                     {"length1", Val(length)}, {"rest1", Val(3)}, {"input1", Val(record.c_str())}});
        ASSERT_EQ(Run(tsl_Script_replay_play, Saver(), file.c_str(), 0).real(), 0);
        Call("instance_destroy", obj::fade_out);
        // Replaces the title room set by the fixture, so that a playback's exit can be told from a
        // live run's; the demo and quit tests expect this room.
        SetGlobal(gvar::back_room, rm::rm_replay);
        Enter(rm::rm_stage_1);
        ASSERT_NE(Controller(), nullptr);
        // The player plays recorded input, which these files do not hold.
        Call("instance_destroy", obj::player);
    }
    int Count(int32_t object) const { return int(OfObject(object).size()); }
    // Pausers that open their menu at once.
    std::vector<CInstance*> MenuPausers() const
    {
        std::vector<CInstance*> out;
        for (CInstance* i : OfObject(obj::pauser))
            if (VarOf(i, var::menu_flag).real() == 1) out.push_back(i);
        return out;
    }
    void SetUp() override
    {
        StageRun::SetUp();
        roomInput = true;
        // The lambda captures nothing, so what it sees goes into the function statics below.
        // Sounds are noted by their first argument, stops only counted.
        Game_CallHook = [](const char* name, int32_t argc, Value** args) {
            if (std::string(name) == "audio_play_sound" && argc > 0) GameCalls().push_back(Value_ToReal(args[0]));
            if (std::string(name) == "audio_group_stop_all") ++Stops();
        };
    }
    void TearDown() override
    {
        // Unhooked before the fixture's own teardown, so calls made there are not recorded.
        Game_CallHook = nullptr;
        StageRun::TearDown();
    }
    static std::vector<double>& GameCalls()
    {
        static std::vector<double> sounds;
        return sounds;
    }
    static const std::vector<double>& Played() { return GameCalls(); }
    // How often the music group was stopped.
    static int& Stops()
    {
        static int stops = 0;
        return stops;
    }
};

TEST_F(Control, AQuitLeavesForTheRoomItCameFrom)
{
    StartRun(0, 1, 0);
    Enter(rm::rm_stage_2);
    SetGlobal(gvar::playing_bgm, 61);
    // 1 asks to leave for back_room, which the fixture set to the title; 2, in the next test, asks
    // for the same room again.
    SetGlobal(gvar::quit_flag, 1);
    Frame();
    EXPECT_EQ(Run_CurrentRoomIndex, rm::rm_title);
    EXPECT_EQ(G(gvar::quit_flag), 0);
    EXPECT_EQ(G(gvar::playing_bgm), kNoMusic);
    ExpectNoError();
}

TEST_F(Control, ARestartKeepsTheMusicOnlyInChallengeMode)
{
    const struct {
        int mode;
        bool kept;
    } cases[] = {{3, true}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        StartRun(c.mode, 1, 0);
        SetGlobal(gvar::stage, 1);  // the challenge controller names its stage
        Enter(rm::rm_stage_challenge);
        SetGlobal(gvar::playing_bgm, 59);
        SetGlobal(gvar::quit_flag, 2);
        Stops() = 0;
        // This one frame covers both halves: the restart is asked for in the step, then the room
        // is entered anew and its controller starts again, which is why two stops can be counted.
        Frame();
        EXPECT_EQ(Run_CurrentRoomIndex, rm::rm_stage_challenge);
        EXPECT_EQ(G(gvar::quit_flag), 0);
        // The restart itself stops the music only outside challenge mode; the
        // challenge controller that starts again stops it too unless its own
        // track plays, which nothing does here (test_game_challenge plays it).
        EXPECT_EQ(Stops(), c.kept ? 1 : 2);
        EXPECT_EQ(G(gvar::playing_bgm), kNoMusic);
        EXPECT_EQ(G(gvar::firststage_flag), 0) << "the new stage start took it";
        ExpectNoError();
        Enter(rm::rm_title);
    }
}

TEST_F(Control, APlaybackEndsWhereTheRecordingEnded)
{
    PlayEndingIn(5);
    // With a length of 5 the first four frames must pass without a menu; the fifth is the one that
    // opens it.
    Frames(4);
    EXPECT_EQ(MenuPausers().size(), 0u);
    Frame();
    EXPECT_EQ(MenuPausers().size(), 1u) << "in frame 5";
    EXPECT_EQ(G(gvar::pause_type), 3);
    Frames(3);
    EXPECT_TRUE(MenuPausers().empty()) << "it paused the stage once";
    EXPECT_EQ(OfObject(obj::pause_drawer).size(), 1u);
    ExpectNoError();
    EXPECT_EQ(Run_CurrentRoomIndex, rm::rm_stage_1);
}

TEST_F(Control, TheDemoFadesOutInstead)
{
    PlayEndingIn(3);
    // Set after the playback has started but before its last frame, since the fixture clears the
    // flag for every test.
    SetGlobal(gvar::demo, 1);
    Frames(2);
    EXPECT_NE(Run_CurrentRoomIndex, rm::room_fadeout);
    Frame();
    EXPECT_EQ(MenuPausers().size(), 0u);
    EXPECT_EQ(Run_CurrentRoomIndex, rm::room_fadeout);
    // The fade room is only a stop on the way: next_room carries the playback's back_room on to
    // it.
    EXPECT_EQ(G(gvar::next_room), rm::rm_replay);
    EXPECT_EQ(G(gvar::f_time), 30);
}

TEST_F(Control, AQuitInTheLastPlayedFrameIsAllThatHappens)
{
    PlayEndingIn(3);
    Frames(2);
    // Set after two of three frames, so the quit and the end of the recording fall due in the same
    // frame. The quit wins: the room is back_room itself, with neither a menu nor a fade.
    SetGlobal(gvar::quit_flag, 1);
    Frame();
    EXPECT_EQ(Run_CurrentRoomIndex, rm::rm_replay);
    EXPECT_EQ(MenuPausers().size(), 0u);
}

TEST_F(Control, EachStageStartsItsMusicAndTimelineThirtyStepsIn)
{
    const struct {
        int32_t room;
        int stage;
        int32_t track;
        double direction;
    } cases[] = {
        {rm::rm_stage_1, 1, 59, 90}, {rm::rm_stage_2, 2, 61, 90}, {rm::rm_stage_3, 3, 63, 90},
        {rm::rm_stage_4, 4, 65, 90}, {rm::rm_stage_5, 5, 67, 90}, {rm::rm_stage_6, 6, 69, 270},
        {rm::rm_stage_7, 7, 72, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        StartRun(0, 1, 0);
        // A value that is no stage's track, so the -1 below shows that the controller reset it on
        // entry.
        SetGlobal(gvar::now_bgm, 5);
        Enter(c.room);
        CInstance* stage = Controller();
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(G(gvar::stage), c.stage);
        EXPECT_EQ(G(gvar::now_bgm), -1);
        // Directions are in degrees with 90 up the screen and 270 down, so stage 6 sets out the
        // opposite way from the others.
        EXPECT_EQ(stage->direction, c.direction);
        EXPECT_NEAR(stage->speed, 0.3333333, 1e-6);
        EXPECT_EQ(Number(stage, var::sky_height), 96);
        Frames(29);
        EXPECT_EQ(G(gvar::now_bgm), -1);
        EXPECT_FALSE(stage->timeline_running);
        // Drops what the first 29 frames and earlier cases played, so that exactly one sound, the
        // track, is left to find in frame 30.
        GameCalls().clear();
        Frame();
        EXPECT_EQ(G(gvar::now_bgm), c.track);
        ASSERT_EQ(Played().size(), 1u);
        EXPECT_EQ(Played()[0], c.track);
        EXPECT_EQ(stage->timeline_index, c.stage);
        EXPECT_TRUE(stage->timeline_running);
        EXPECT_FALSE(stage->timeline_loop);
        EXPECT_LE(stage->timeline_position, 1);
        Enter(rm::rm_title);
    }
    ExpectNoError();
}

TEST_F(Control, LaterStagesMoveTheirBackgroundAtTwoThirdsOfTheScroll)
{
    const struct {
        int32_t room;
        bool parallax;
    } cases[] = {{rm::rm_stage_3, false}, {rm::rm_stage_4, true}, {rm::rm_stage_5, true}, {rm::rm_stage_7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.room);
        StartRun(0, 1, 0);
        Enter(c.room);
        Call("variable_global_set", "unused", 0);
        // A start value the scroll would not give: still 11 after the frame means the controller
        // leaves the background alone, as in stage 3.
        Val start(11.0);
        Variable_Set(nullptr, Variable_FindBuiltin("background_y"), 0, start.get());
        Frame();
        // The product is floored, not truncated: a controller y of 63.67 gives -42.4 and so -43.
        EXPECT_EQ(BackgroundY(), c.parallax ? -43 : 11);
        Frames(299);
        if (c.parallax) EXPECT_EQ(BackgroundY(), std::floor(Controller()->y * -0.66666666));
        Enter(rm::rm_title);
    }
}

TEST_F(Control, StageSixFadesItsOverlayLate)
{
    StartRun(0, 1, 0);
    Enter(rm::rm_stage_6);
    CInstance* stage = Controller();
    ASSERT_NE(stage, nullptr);
    // The controller's own timing: the timeline's midboss, which holds the
    // stage back while it fights, is kept away.
    Frames(31);
    ASSERT_TRUE(stage->timeline_running);
    // Has to wait for frame 31: the controller starts the timeline itself in frame 30 and would
    // undo an earlier stop.
    stage->timeline_running = false;
    // 31 + 3808 = 3839 frames, the last one before the phase changes in 3840.
    Frames(3808);
    EXPECT_EQ(Number(stage, var::val), 255);
    EXPECT_EQ(Number(stage, var::phase), 0);
    EXPECT_NEAR(stage->speed, 0.3333333, 1e-6);
    Frame();
    EXPECT_EQ(Number(stage, var::phase), 1);
    Frames(108);
    EXPECT_EQ(stage->speed, 0) << "the scroll stopped at 3948";
    EXPECT_EQ(stage->direction, 90);
    // 3840 + 108 + 146 = 4094, one frame short of the end. The fade thus takes 255 frames, 3840 to
    // 4095, for a value that starts at 255.
    Frames(146);
    EXPECT_GT(Number(stage, var::val), 0);
    Frame();
    EXPECT_EQ(Number(stage, var::val), 0) << "step 4095";
    // Runs on past the end to show that the value stays at 0 and does not go below it.
    Frames(20);
    EXPECT_EQ(Number(stage, var::val), 0);
    ExpectNoError();
}

}  // namespace
