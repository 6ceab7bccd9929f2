// Gestures from injected pointer positions and clock: taps and their count,
// double taps, drags, flicks, pinch and rotation starts, the touch list and
// the settings builtins; and nothing at all in a game of the old format.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/ds/ds_map.h"
#include "runner/input/gesture.h"
#include "runner/core/input_state.h"
#include "runner/app/register_builtins.h"
#include "tests/input/call_builtin.h"
#include "tests/input/state_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

int64_t g_Now = 0;

class Gestures : public InputStateTest {
protected:
    void SetUp() override
    {
        InputStateTest::SetUp();
        saved_ = Game_NewFormat;
        Game_NewFormat = true;
        g_GestureSettings = GestureSettings{};
        g_Now = 1000000;
        Gesture_Clock = [] { return g_Now; };
        Gesture_Shutdown();
    }
    void TearDown() override
    {
        Gesture_Shutdown();
        Gesture_Clock = Clock_Microseconds;
        g_GestureSettings = GestureSettings{};
        Game_NewFormat = saved_;
        InputStateTest::TearDown();
    }
    static void Set(int device, bool held, int x = 0, int y = 0)
    {
        IO_Frame.mouseHeld[device][0] = held ? 1 : 0;
        IO_Frame.deviceWindowX[device] = x;
        IO_Frame.deviceWindowY[device] = y;
    }
    // One pass at time t (milliseconds after the start); the kinds it raised.
    static std::vector<int32_t> PassAt(int ms)
    {
        g_Now = 1000000 + int64_t(ms) * 1000;
        Gesture_Pass();
        std::vector<int32_t> kinds;
        for (const auto& e : Gesture_LastEvents()) kinds.push_back(e.first);
        return kinds;
    }
    static double MapNumber(int event, const char* key)
    {
        const auto events = Gesture_LastEvents();
        const CDS_Map* map = DsMap_GetByIndex(events.at(size_t(event)).second);
        if (!map) return NAN;
        Value k;
        Value_InitString(&k, key);
        const DsMapNode* n = DsMap_FindValue(map, &k);
        Value_Free(&k);
        return n ? n->value.real : NAN;
    }
    using Kinds = std::vector<int32_t>;
    bool saved_ = false;
};

TEST_F(Gestures, AnOldFormatGameKeepsNoTouchesAndRaisesNothing)
{
    Game_NewFormat = false;
    Set(0, true, 10, 10);
    EXPECT_EQ(PassAt(0), Kinds{});
    Set(0, false, 10, 10);
    EXPECT_EQ(PassAt(50), Kinds{});
    EXPECT_TRUE(Gesture_Touches().empty());
    EXPECT_TRUE(Gesture_RecogniserKinds().empty());
}

TEST_F(Gestures, AnEndedTouchStaysForItsPassAndGoesInTheNext)
{
    Set(3, true, 5, 5);
    PassAt(0);
    ASSERT_EQ(Gesture_Touches().size(), 1u);
    EXPECT_EQ(Gesture_Touches()[0]->device, 3);
    Set(3, false, 5, 5);
    PassAt(16);
    ASSERT_EQ(Gesture_Touches().size(), 1u);
    EXPECT_TRUE(Gesture_Touches()[0]->ended);
    EXPECT_EQ(Gesture_Touches()[0]->endTime, 1016000);
    PassAt(32);
    EXPECT_TRUE(Gesture_Touches().empty());
}

TEST_F(Gestures, TapsAreCountedAndASecondQuickTapAlsoRaisesADoubleTap)
{
    Set(0, true, 100, 100);
    EXPECT_EQ(PassAt(0), Kinds{});
    Set(0, false, 100, 100);
    EXPECT_EQ(PassAt(50), Kinds{0}) << "the tap comes on the release";
    EXPECT_EQ(MapNumber(0, "tapcount"), 1);
    EXPECT_EQ(MapNumber(0, "rawposX"), 100);
    EXPECT_EQ(MapNumber(0, "rawdiffX"), 100) << "the first tap's previous position is the origin";
    Set(0, true, 100, 100);
    EXPECT_EQ(PassAt(100), Kinds{});
    Set(0, false, 100, 100);
    EXPECT_EQ(PassAt(150), (Kinds{0, 1}));
    EXPECT_EQ(MapNumber(0, "tapcount"), 2);
    EXPECT_TRUE(std::isnan(MapNumber(1, "tapcount"))) << "the double tap has no count";
    EXPECT_EQ(PassAt(300), Kinds{});
    EXPECT_TRUE(Gesture_RecogniserKinds().empty()) << "the tap ends once the double-tap time passed";
}

TEST_F(Gestures, WithoutTapCountingASingleTapWaitsForTheDoubleTapTime)
{
    g_GestureSettings.tapCount = false;
    Set(0, true, 50, 50);
    PassAt(0);
    Set(0, false, 50, 50);
    EXPECT_EQ(PassAt(50), Kinds{});
    EXPECT_EQ(PassAt(140), Kinds{});
    EXPECT_EQ(PassAt(160), Kinds{0});
    EXPECT_EQ(MapNumber(0, "tapcount"), 1);
}

TEST_F(Gestures, APressHeldStillLongerThanTheDragTimeStartsADrag)
{
    Set(0, true, 40, 30);
    PassAt(0);
    EXPECT_EQ(PassAt(100), Kinds{});
    EXPECT_EQ(PassAt(170), Kinds{2});
    EXPECT_EQ(MapNumber(0, "rawdiffX"), 0);
    EXPECT_EQ(MapNumber(0, "rawdiffY"), 0);
    EXPECT_EQ(MapNumber(0, "rawstartposX"), 40);
}

TEST_F(Gestures, AFastReleasedDragIsAFlick)
{
    Set(0, true, 0, 0);
    PassAt(0);
    Set(0, true, 60, 0);
    EXPECT_EQ(PassAt(16), Kinds{2}) << "moving past the drag distance starts the drag at once";
    Set(0, true, 120, 0);
    EXPECT_EQ(PassAt(32), Kinds{3});
    EXPECT_EQ(MapNumber(0, "rawdiffX"), 60);
    Set(0, false, 120, 0);
    EXPECT_EQ(PassAt(48), (Kinds{4, 5}));
    EXPECT_EQ(MapNumber(0, "isflick"), 1);
}

TEST_F(Gestures, ASlowReleasedDragIsNoFlick)
{
    Set(0, true, 0, 0);
    PassAt(0);
    PassAt(200);
    Set(0, true, 1, 0);
    PassAt(216);
    Set(0, false, 1, 0);
    EXPECT_EQ(PassAt(232), Kinds{4});
    EXPECT_EQ(MapNumber(0, "isflick"), 0);
}

TEST_F(Gestures, APinchStartsOnlyWhenATouchMovesTowardsTheOther)
{
    Set(0, true, 100, 100);
    Set(1, true, 300, 100);
    PassAt(0);
    PassAt(16);
    PassAt(32);
    for (int32_t k : Gesture_RecogniserKinds()) EXPECT_NE(k, 4) << "standing still";
    Set(1, true, 250, 100);  // 50 pixels straight towards touch 0
    PassAt(48);
    int pinches = 0;
    for (int32_t k : Gesture_RecogniserKinds()) pinches += k == 4;
    EXPECT_EQ(pinches, 1);
    Set(1, true, 200, 100);
    const Kinds raised = PassAt(64);
    EXPECT_NE(std::find(raised.begin(), raised.end(), 6), raised.end()) << "pinch start";
    Set(1, true, 180, 100);
    const Kinds closer = PassAt(80);
    const auto in = std::find(closer.begin(), closer.end(), 7);
    ASSERT_NE(in, closer.end()) << "pinch in";
    // 80 pixels apart now; 100 when the pinch took its start, one pass ago.
    EXPECT_NEAR(MapNumber(int(in - closer.begin()), "absolutescale"), 0.8, 1e-6);
    EXPECT_NEAR(MapNumber(int(in - closer.begin()), "relativescale"), 0.8, 1e-6);
    EXPECT_EQ(MapNumber(int(in - closer.begin()), "rawmidpointX"), 150) << "the midpoint stays where it began";
    Set(1, false, 180, 100);
    const Kinds ended = PassAt(96);
    EXPECT_NE(std::find(ended.begin(), ended.end(), 9), ended.end()) << "pinch end once a finger lifts";
}

// Touch 1 on a circle around touch 0, at an angle from straight down that
// grows counter-clockwise.
void Around(double degrees)
{
    const double r = degrees * 3.14159265358979 / 180.0;
    IO_Frame.mouseHeld[1][0] = 1;
    IO_Frame.deviceWindowX[1] = 200 + int(std::lround(150 * std::sin(r)));
    IO_Frame.deviceWindowY[1] = 200 + int(std::lround(150 * std::cos(r)));
}

TEST_F(Gestures, ARotationAcrossStraightDownGivesSmallStepsOfOneSign)
{
    Set(0, true, 200, 200);
    Around(-10);
    int ms = 0;
    for (; ms <= 200; ms += 16) PassAt(ms);
    std::vector<double> steps;
    for (double a = -9; a <= 10; a += 1, ms += 16) {
        Around(a);
        const Kinds raised = PassAt(ms);
        for (size_t i = 0; i < raised.size(); ++i)
            if (raised[i] == 11) steps.push_back(MapNumber(int(i), "relativeangle"));
    }
    ASSERT_FALSE(steps.empty()) << "a rotation started";
    for (double s : steps) {
        EXPECT_GT(s, 0);
        EXPECT_LT(s, 5) << "no jump near 360";
    }
}

TEST_F(Gestures, TurningOneWayAndMostlyBackStartsNoRotation)
{
    // Out by 12 degrees and 4 back: no part of the window holds a turn of
    // more than 5 degrees in one direction.
    Set(0, true, 200, 200);
    int ms = 0;
    for (double a : {0.0, 12.0, 8.0}) {
        Around(a);
        PassAt(ms += 16);
    }
    for (; ms <= 500; ms += 16) {
        PassAt(ms);
        for (int32_t k : Gesture_RecogniserKinds()) EXPECT_NE(k, 5) << ms;
    }
}

TEST_F(Gestures, TenDegreesWithinTheRotateTimeStartsARotation)
{
    Set(0, true, 200, 200);
    Around(0);
    int ms = 0;
    for (; ms <= 200; ms += 16) PassAt(ms);
    bool started = false;
    for (double a : {2.5, 5.0, 7.5, 10.0}) {
        Around(a);
        PassAt(ms += 16);
        for (int32_t k : Gesture_RecogniserKinds()) started = started || k == 5;
    }
    EXPECT_TRUE(started);
}

TEST_F(Gestures, SettingsBuiltinsRoundTrip)
{
    Builtin_FreeAll();
    Function_Interaction_Register();
    auto call = [](const char* name, std::vector<double> args) {
        std::vector<Value> values;
        for (double a : args) values.push_back(Num(a));
        Value result = CallBuiltin(name, std::move(values));
        return Value_Kind(&result) == KIND_NUMBER ? result.real : NAN;
    };
    call("gesture_double_tap_time", {0.5});
    EXPECT_EQ(call("gesture_get_double_tap_time", {}), 0.5);
    call("gesture_drag_time", {0.1234567});
    EXPECT_EQ(g_GestureSettings.dragTime, 123456);
    call("gesture_flick_speed", {3.1});
    EXPECT_EQ(call("gesture_get_flick_speed", {}), double(3.1f)) << "kept in single precision";
    call("gesture_tap_count", {0});
    EXPECT_EQ(call("gesture_get_tap_count", {}), 0);
    EXPECT_EQ(call("gesture_get_rotate_angle", {}), 5);
    Builtin_FreeAll();
}

}  // namespace
