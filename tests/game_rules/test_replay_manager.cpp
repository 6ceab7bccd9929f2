// The replay manager's frame counts and its map's lifetime, and the timing of
// the room-change transition.
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/recording_device.h"
#include "runner/graphics/surface.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "tests/game_rules/rules_fixture.h"

namespace {

// Checks the replay manager's counters and map, then the two halves of a room change. The manager
// is driven by whole frame steps with a chosen frame rate, and its destroy and game end events
// must free its map. For room changes, room_move copies the frame to a surface and leaves the
// target and time in globals, and the transition room reads them, darkens the picture and asks for
// the target. The graphics tests use a recording device, which must be set up before anything is
// drawn and shut down after the test.
class ReplayManager : public RulesGame {
protected:
    CInstance* Make(int32_t object) const
    {
        const int32_t id = Call("instance_create", 0, 0, object).i32();
        for (CInstance* i : Instances())
            if (i->id == id) return i;
        return nullptr;
    }
    void Steps(int n, int fps)
    {
        for (int k = 0; k < n; ++k) {
            // Set again before each step so that the step sees this rate and not one left by an
            // earlier frame.
            Run_Fps = fps;
            Run_FrameStep();
        }
    }
};

TEST_F(ReplayManager, CountsOnlyFramesWithAnActiveStage)
{
    CInstance* manager = Make(obj::replay_manager);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(VarOf(manager, var::map).real(), -4);
    Steps(2, 60);
    EXPECT_EQ(VarOf(manager, var::count).real(), 0) << "no stage yet";

    // A played-back stage reads its starting values from the manager's map.
    Inst(manager).my(var::map) = Call("ds_map_create");
    SetGlobal(gvar::replay, 1);
    ASSERT_NE(Make(obj::stage_3), nullptr);  // a stage derives from stage_base
    Steps(3, 60);
    EXPECT_EQ(VarOf(manager, var::count).real(), 3);
    EXPECT_EQ(VarOf(manager, var::count_total).real(), 3);

    Call("instance_deactivate_object", obj::stage_base);
    Steps(2, 60);
    EXPECT_EQ(VarOf(manager, var::count).real(), 3);
    Call("instance_activate_object", obj::stage_base);
    // This frame is not counted yet. The total of 5 checked at the end is the 3 from before the
    // pause plus the 2 after the reset.
    Steps(1, 60);

    Inst(manager).my(var::count) = 0;  // a new stage restarts the stage count
    // Slow frames are still counted as frames; only delay_frame tells them apart.
    Steps(1, 55);
    EXPECT_EQ(VarOf(manager, var::delay_frame).real(), 1) << "55 is a slow frame";
    Steps(1, 56);
    EXPECT_EQ(VarOf(manager, var::delay_frame).real(), 1) << "56 is not";
    EXPECT_EQ(VarOf(manager, var::count).real(), 2);
    EXPECT_EQ(VarOf(manager, var::count_total).real(), 5);
    ExpectNoError();
}

TEST_F(ReplayManager, DestroyAndGameEndFreeTheMap)
{
    CInstance* manager = Make(obj::replay_manager);
    ASSERT_NE(manager, nullptr);
    const Val map = Call("ds_map_create");
    Inst(manager).my(var::map) = map;
    Call("instance_destroy", manager->id);
    // The 1 asks whether the index is a live map rather than another kind of data structure.
    EXPECT_FALSE(bool(Call("ds_exists", map, 1)));
    EXPECT_EQ(VarOf(manager, var::map).real(), map.real()) << "the old index stays";

    CInstance* second = Make(obj::replay_manager);
    const Val map2 = Call("ds_map_create");
    Inst(second).my(var::map) = map2;
    // A bystander: it must survive the events below, which shows that they free the manager's own
    // map and nothing else.
    const Val other = Call("ds_map_create");
    tsl_Object_replay_manager_Other_3(second, second);
    EXPECT_FALSE(bool(Call("ds_exists", map2, 1)));
    EXPECT_TRUE(bool(Call("ds_exists", other, 1)));
    // A map that is gone, or none at all, is left alone.
    tsl_Object_replay_manager_Other_3(second, second);
    // -4 is the value a new manager starts with, so destroying one that never got a map takes this
    // path.
    Inst(second).my(var::map) = -4;
    tsl_Object_replay_manager_Destroy_0(second, second);
    EXPECT_TRUE(bool(Call("ds_exists", other, 1)));
    ExpectNoError();
}

// Has the signature of GpuInterface_CreateGL, so it can take its place in Display_CreateInterface
// and no GL window is needed.
GpuInterface* MakeRecording(PlatformWindow*, const char**) { return new RecordingInterface; }

class Transition : public RulesGame {
protected:
    void SetUp() override
    {
        RulesGame::SetUp();
        if (HasFatalFailure()) return;
        // Must come before GR_D3D_Init, which would otherwise make its device with the GL creator.
        Display_CreateInterface = MakeRecording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, 960, 540, 0));
    }
    void TearDown() override
    {
        // The base class goes first, while the graphics system still exists; the GL creator is put
        // back last so later tests get the usual device.
        RulesGame::TearDown();
        Graphics_Shutdown();
        Display_CreateInterface = GpuInterface_CreateGL;
    }
    // Steps the transition room until it asks for its target; the steps it took.
    int Run(double time, std::vector<double>* lights = nullptr)
    {
        SetGlobal(gvar::f_time, time);
        SetGlobal(gvar::next_room, rm::rm_stage_2);
        SetGlobal(gvar::surface, -1);
        // The loop ends on a request for the target, so one left from earlier must not be there at
        // the start.
        Run_PendingRoom = kPendingNone;
        SwitchRoom(rm::room_fadeout);
        for (int step = 1; step <= 100; ++step) {
            Graphics_StartFrame();
            Run_FrameStep();
            Graphics_EndFrame(false);
            if (lights) {
                // The room is switched only after this reading, so the final step still finds its
                // fade and adds a value too.
                const auto fades = OfObject(obj::obj_room_kirikae);
                if (fades.size() == 1) lights->push_back(VarOf(fades[0], var::light).real());
            }
            if (Run_PendingRoom == rm::rm_stage_2) {
                // Really enters the target, so the test does not end inside the transition room.
                SwitchRoom(rm::rm_stage_2);
                return step;
            }
        }
        return -1;
    }
};

TEST_F(Transition, DarkensInFourStepsThenLeaves)
{
    std::vector<double> lights;
    EXPECT_EQ(Run(30, &lights), 28);
    ASSERT_EQ(lights.size(), 28u);
    for (int step = 1; step <= 27; ++step) {
        // The light moves half of what is left to 100 each time: 50, 75, 87.5, 93.75. A quarter of
        // 30 is 7.5, cut to 7, so the changes fall on steps 7, 14 and 21 and the room is left on
        // step 28.
        const double expected = step < 7 ? 50 : step < 14 ? 75 : step < 21 ? 87.5 : 93.75;
        EXPECT_EQ(lights[size_t(step - 1)], expected) << "step " << step;
    }
    ExpectNoError();
}

// Each time in a run of its own: one transition per game.
struct Period {
    double time;
    int steps;
};
class TransitionTimes : public Transition, public testing::WithParamInterface<Period> {};

TEST_P(TransitionTimes, PeriodsAreWholeStepsOfAtLeastOne)
{
    EXPECT_EQ(Run(GetParam().time), GetParam().steps) << GetParam().time;
    ExpectNoError();
}

// A period is a quarter of the time with the fraction dropped, and there are four: 31 gives 7 and
// 28 steps, 10 gives 2 and 8 steps. For 3, 2 and 1 the quarter drops to 0 and is raised to 1,
// which gives 4 steps.
INSTANTIATE_TEST_SUITE_P(Times, TransitionTimes,
                         testing::Values(Period{31, 28}, Period{10, 8}, Period{8, 8}, Period{4, 4}, Period{3, 4},
                                         Period{2, 4}, Period{1, 4}));

}  // namespace

namespace {

// The application surface takes the window's size; one size per game.
struct Sizes {
    // The window's size, then the size expected for the copy surface.
    int width, height, copy_width, copy_height;
};
class RoomMove : public RulesGame, public testing::WithParamInterface<Sizes> {
protected:
    void SetUp() override
    {
        RulesGame::SetUp();
        if (HasFatalFailure()) return;
        Display_CreateInterface = MakeRecording;
        ASSERT_TRUE(GR_D3D_Init(nullptr, GetParam().width, GetParam().height, 0));
    }
    void TearDown() override
    {
        RulesGame::TearDown();
        Graphics_Shutdown();
        Display_CreateInterface = GpuInterface_CreateGL;
    }
};

TEST_P(RoomMove, CopiesTheFrameIntoAPowerOfTwoSurface)
{
    const Sizes c = GetParam();
    // Drawing needs an open scene; Display_EndScene at the end of the test closes it.
    ASSERT_TRUE(Display_BeginScene());
    DrawRoom();  // makes the application surface
    ASSERT_GE(Surface_AppSurfaceId, 0);
    Run_PendingRoom = kPendingNone;
    Script_(tsl_Script_room_move, rm::rm_stage_4, 0);
    EXPECT_EQ(Run_PendingRoom, rm::rm_stage_4) << "no transition for a time of 0";
    const Val copy = Global(gvar::surface);
    ASSERT_TRUE(bool(Call("surface_exists", copy)));
    EXPECT_EQ(Call("surface_get_width", copy).real(), c.copy_width);
    EXPECT_EQ(Call("surface_get_height", copy).real(), c.copy_height);
    // These globals keep the size of the picture, not of the larger copy, so a reader can tell
    // which part of the surface is filled.
    EXPECT_EQ(G(gvar::surface_width), c.width);
    EXPECT_EQ(G(gvar::surface_height), c.height);

    // With a time above 0 the request goes to the fade room, and the real target waits in
    // next_room, where the transition looks for it.
    Script_(tsl_Script_room_move, rm::rm_stage_5, 30);
    EXPECT_EQ(Run_PendingRoom, rm::room_fadeout);
    EXPECT_EQ(G(gvar::next_room), rm::rm_stage_5);
    EXPECT_EQ(G(gvar::f_time), 30);
    EXPECT_EQ(Global(gvar::surface).real(), copy.real()) << "the copy surface is reused";
    Run_PendingRoom = kPendingNone;
    Display_EndScene();
    ExpectNoError();
}

// Width and height are rounded up separately: 1025 becomes 2048 while 1024 stays. A side of 1
// becomes 2, not 1.
INSTANTIATE_TEST_SUITE_P(Sizes, RoomMove,
                         testing::Values(Sizes{960, 540, 1024, 1024}, Sizes{1, 1, 2, 2},
                                         Sizes{1024, 1025, 1024, 2048}, Sizes{3, 2, 4, 2}));

}  // namespace
