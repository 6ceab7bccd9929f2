// The keyboard and mouse passes over the input test game: which events reach
// which instances, in which order.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/code_unit.h"
#include "runner/code/variables.h"
#include "runner/core/runstate.h"
#include "platform/gamepad.h"
#include "runner/core/thread.h"
#include "runner/graphics/window.h"
#include "runner/input/gesture.h"
#include "runner/input/input_passes.h"
#include "runner/library/game_variables.h"
#include "runner/input/joystick.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/app/main_window.h"
#include "tests/code/error_fixture.h"
#include "tests/input/input_game.h"
#include "tests/input/state_fixture.h"
#include "tests/support/embedded_game.h"

namespace {

using Log = std::vector<std::string>;

// Fixture that feeds device messages into the input state, runs the passes and compares what the
// test game's events wrote to g_InputLog. A log line is normally the event type, event number and
// instance id, so a test checks the receivers and their order in one comparison.
class PassTest : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        g_InputLog.clear();
        g_InputMade.clear();
        World_BareClear();
        Test_LoadEmbeddedGame();
        // A fatal assertion inside the loader ends just the loader, so SetUp has to stop itself
        // before it uses a game that did not load.
        if (HasFatalFailure()) return;
        // A 32 by 32 box from the origin.
        World_Bare().sprites = {{SpriteShape{32, 32, 0, 0, 0, 0, 31, 31, 1, false}}};
        ASSERT_TRUE(Object_Prepare());
        Object_RebuildLists();

        // With recording and playback off, the frames are built from the messages the tests send.
        g_Options.record = g_Options.playback = false;
        // Fixed answers replace the real keyboard and cursor, so the state of the machine running
        // the tests cannot leak into a log.
        IO_SystemKeyDown = [](int) { return false; };
        IO_SystemCursor = [](int* x, int* y) { *x = *y = 0; };
        // IO_Frame is global; zeroing it before IO_Init drops keys and positions left by an
        // earlier test.
        std::memset(&IO_Frame, 0, sizeof IO_Frame);
        IO_Init();
        IO_Update();
        // The mouse events need a visible window, as NoMouseEventWhileTheWindowIsHidden shows.
        Window_Visible = true;
        Game_NewFormat = false;
    }
    void TearDown() override
    {
        Window_Visible = false;
        Game_NewFormat = false;
        IO_Shutdown();
        // The instances go before the object lists and the game they refer to. Those made by Make
        // and those made by game events are kept in separate lists, so each is deleted once.
        for (CInstance* i : made_) delete i;
        for (CInstance* i : g_InputMade) delete i;
        World_BareClear();
        Object_FreeLists();
        Test_FreeEmbeddedGame();
        Code_FreeTable();
        Variable_FreeNameTables();
        // The global object is released while its pool still exists, and the pointer is cleared so
        // that the next test does not meet a freed object.
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        QXObjectBase_FreePool();
        ErrorFixture::TearDown();
    }

    CInstance* Make(int32_t object, float x = 0, float y = 0)
    {
        // Ids follow the order of creation: the first instance gets 100001, the second 100002.
        // They stay unique because made_ only grows during a test.
        auto* i = new CInstance(x, y, 100001 + int32_t(made_.size()), object, true);
        // Sprite 0 is the 32 by 32 box from SetUp, so an instance at 100, 100 covers the pixels
        // 100 to 131 both ways.
        CInstance_SetSprite(i, 0);
        made_.push_back(i);
        return i;
    }
    static std::string E(int type, int number, const CInstance* i)
    {
        // Builds an expected log line: type 6, number 10 and the first instance give "6 10
        // 100001".
        return std::to_string(type) + " " + std::to_string(number) + " " + std::to_string(i->id);
    }
    // The log of one frame: its messages, the update, the passes.
    static Log Frame(void (*messages)() = [] {})
    {
        // The log is emptied first, so the result holds this frame alone. The messages must come
        // before IO_Update, which turns them into the frame state that both passes read. As
        // messages is a plain function pointer, the lambdas given to it cannot capture locals.
        g_InputLog.clear();
        messages();
        IO_Update();
        Event_KeyboardPass();
        HandleMouse();
        return g_InputLog;
    }
    static Log Without(const Log& log, int type)
    {
        Log out;
        const std::string prefix = std::to_string(type) + " ";
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) != 0) out.push_back(l);
        return out;
    }
    static Log Only(const Log& log, int type)
    {
        Log out;
        // The space belongs to the prefix: without it type 1 would also match lines of type 13.
        // Lines of another form, such as "tapcount 1", are dropped as well.
        const std::string prefix = std::to_string(type) + " ";
        for (const std::string& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    // Owns the instances from Make until TearDown; its size also gives the next id.
    std::vector<CInstance*> made_;
};

// The time in microseconds that the gesture test hands out as its clock. It is a global because
// the lambda in Gesture_Clock has no captures.
int64_t g_GestureNow = 0;

// Presses and releases at one spot, 50000 microseconds apart, in two frames. The tap is raised in
// the frame of the release.
TEST_F(PassTest, ATapReachesTheInstanceUnderItThenEveryGlobalListener)
{
    Game_NewFormat = true;
    Gesture_Clock = [] { return g_GestureNow; };
    CInstance* under = Make(obj::obj_gesture, 0, 0);
    CInstance* away = Make(obj::obj_gesture, 200, 200);
    // Local gesture events find their instances by id.
    if (!g_InstanceMap.buckets) InstanceMap_Init(&g_InstanceMap);
    for (CInstance* i : {under, away}) InstanceMap_Insert(&g_InstanceMap, i->id, i);
    g_GestureNow = 1000000;
    Frame([] {
        IO_OnMouseMove(10, 12);
        IO_OnMouseDown(1, 10, 12);
    });
    g_GestureNow += 50000;
    const Log released = Frame([] { IO_OnMouseUp(1, 10, 12); });
    const Log log = Only(released, 13);
    const Log taps = Frame();
    // Gesture state is dropped and the real clock put back before the checks, so later tests do
    // not run on the fake time.
    Gesture_Shutdown();
    Gesture_Clock = Clock_Microseconds;
    // Number 0 is the local tap, given to the instance under the mouse alone; 64 is the global
    // one, which that instance gets as well.
    EXPECT_EQ(log, (Log{E(13, 0, under), E(13, 64, under), E(13, 64, away)}));
    EXPECT_NE(std::find(released.begin(), released.end(), "tapcount 1"), released.end())
        << "the local event reads its map through event_data";
    EXPECT_EQ(Run_EventData, -1) << "event_data names the map only while the event runs";
    EXPECT_TRUE(Only(taps, 13).empty()) << "raised once";
}

TEST_F(PassTest, AnOldFormatGameRaisesNoGestureEvents)
{
    Make(obj::obj_gesture, 0, 0);
    Frame([] {
        IO_OnMouseMove(10, 12);
        IO_OnMouseDown(1, 10, 12);
    });
    // SetUp leaves the old format on. The frame after the release is collected too, so a tap
    // raised late would also be caught.
    Log all;
    for (const std::string& l : Frame([] { IO_OnMouseUp(1, 10, 12); })) all.push_back(l);
    for (const std::string& l : Frame()) all.push_back(l);
    EXPECT_TRUE(Only(all, 13).empty());
}

TEST_F(PassTest, WithoutKeysEveryFrameRaisesTheNoKeyEvents)
{
    CInstance* k = Make(obj::obj_keys);
    // Types 5, 9 and 10 are key held, key pressed and key released; number 0 means no key. The
    // second frame shows that they repeat and do not wait for a change.
    for (int f = 0; f < 2; ++f) EXPECT_EQ(Frame(), (Log{E(5, 0, k), E(9, 0, k), E(10, 0, k)})) << f;
}

// The dispatch goes up by key number, not by order of arrival: 128 is sent first but 8 is logged
// first. After the single keys, each type closes with number 1 if some key qualified and 0 if none
// did.
TEST_F(PassTest, KeysFromEightUpThenTheClosingAnyKeyEvents)
{
    CInstance* k = Make(obj::obj_keys);
    const Log log = Frame([] {
        IO_OnKeyDown(128, false);
        IO_OnKeyDown(7, false);  // below 8: never dispatched
        IO_OnKeyDown(8, false);
    });
    EXPECT_EQ(log, (Log{E(5, 8, k), E(5, 128, k), E(5, 1, k), E(9, 1, k), E(10, 0, k)}));

    // Still held, no press: keyboard events only.
    EXPECT_EQ(Frame(), (Log{E(5, 8, k), E(5, 128, k), E(5, 1, k), E(9, 0, k), E(10, 0, k)}));

    // Only key 7 left: the pass does not count it as a key.
    EXPECT_EQ(Frame([] {
                  // Both counted keys go up, so the closing release event has number 1, while held
                  // falls back to 0 although key 7 is still down.
                  IO_OnKeyUp(8);
                  IO_OnKeyUp(128);
              }),
              (Log{E(5, 0, k), E(9, 0, k), E(10, 1, k)}));
    EXPECT_TRUE(IO_KeyHeld(7));
}

TEST_F(PassTest, AKeyDownAndUpInOneFrameGivesAllThreeEventsNextFrame)
{
    // The key is up again before the update runs, yet the frame still raises held, pressed and
    // released for it, so a quick tap is not lost.
    CInstance* k = Make(obj::obj_keys);
    const Log log = Frame([] {
        IO_OnKeyDown(65, false);
        IO_OnKeyUp(65);
    });
    EXPECT_EQ(log, (Log{E(5, 65, k), E(9, 65, k), E(10, 65, k), E(5, 1, k), E(9, 1, k), E(10, 1, k)}));
}

TEST_F(PassTest, AnInstanceMadeByAKeyboardEventWaitsForTheNextDispatch)
{
    CInstance* maker = Make(obj::obj_maker);
    CInstance* k = Make(obj::obj_keys);
    const Log log = Frame([] { IO_OnKeyDown(65, false); });
    ASSERT_EQ(g_InputMade.size(), 1u);
    // The new instance n misses the held event for 65 that made it, but is there from the pressed
    // event for 65 on, within the same frame.
    const CInstance* n = g_InputMade[0];
    EXPECT_EQ(log, (Log{E(5, 65, maker), E(5, 65, k), E(9, 65, k), E(9, 65, n), E(5, 1, k), E(5, 1, n),
                        E(9, 1, k), E(9, 1, n), E(10, 0, k), E(10, 0, n)}));
}

// In the old format the held events 0 and 50 come before the press events 4, 12 and 53; in the new
// format they come after them. The enter event 10 closes both.
TEST_F(PassTest, MouseEventsInTheirOrderForBothFormats)
{
    struct Case {
        bool newFormat;
        std::vector<int> numbers;
    };
    const Case cases[] = {
        {false, {0, 50, 4, 12, 53, 10}},
        {true, {4, 12, 53, 0, 50, 10}},
    };
    for (const Case& c : cases) {
        IO_Clear();
        Game_NewFormat = c.newFormat;
        // The instance of the first case stays at the same place and logs too, so the lines are
        // filtered below by the id of the new one.
        CInstance* m = Make(obj::obj_mouse, 100, 100);
        const Log log = Only(Frame([] {
                                 IO_OnMouseMove(110, 120);
                                 IO_OnMouseDown(1, 110, 120);
                             }),
                             6);
        Log want, mine;
        for (int n : c.numbers) want.push_back(E(6, n, m));
        // The leading space keeps a longer id with the same ending from matching, and the size
        // test below keeps the subtraction from wrapping.
        const std::string id = " " + std::to_string(m->id);
        for (const std::string& l : log)
            if (l.size() > id.size() && l.compare(l.size() - id.size(), id.size(), id) == 0) mine.push_back(l);
        EXPECT_EQ(mine, want) << c.newFormat;
        // The button is released and the mouse moved off, with an update to take it in, so the
        // next case starts with a real press.
        IO_OnMouseUp(1, 0, 0);
        IO_OnMouseMove(0, 0);
        IO_Update();
    }
}

TEST_F(PassTest, LocalEventsOnlyUnderTheMouseGlobalOnesEverywhere)
{
    // The boxes cover x from 100 to 131 and from 200 to 231. The 0, 0 passed with the right button
    // does not move the mouse: the local event still goes to the instance under 131, 131, set by
    // the frame before.
    CInstance* under = Make(obj::obj_mouse, 100, 100);
    CInstance* away = Make(obj::obj_mouse, 200, 100);
    // The box's last pixel: no button, so ev_no_button there, and the enter.
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(131, 131); }), 6), (Log{E(6, 3, under), E(6, 10, under)}));
    // The right button: its local event under the mouse, the global press on both.
    EXPECT_EQ(Only(Frame([] { IO_OnMouseDown(2, 0, 0); }), 6), (Log{E(6, 1, under), E(6, 12, under), E(6, 12, away)}));
    // Released over neither: no local event, the global release on both, and
    // the leave of the one the mouse left.
    EXPECT_EQ(Only(Frame([] {
                       // The point 150, 10 lies between the boxes and above both, so the release
                       // finds no instance below the mouse.
                       IO_OnMouseMove(150, 10);
                       IO_OnMouseUp(2, 0, 0);
                   }),
                   6),
              (Log{E(6, 13, under), E(6, 13, away), E(6, 11, under)}));
    // One past the box is outside.
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(132, 100); }), 6), Log{});
}

TEST_F(PassTest, EnterAndLeaveOnceEachAndEvaluatedOnce)
{
    CInstance* h = Make(obj::obj_hover, 100, 100);
    CInstance* away = Make(obj::obj_hover, 0, 0);
    // The mouse starts outside both boxes, so the first frame settles each instance as outside
    // without an event.
    IO_OnMouseMove(300, 200);
    // A new instance not under the mouse starts as outside: no leave.
    EXPECT_EQ(Only(Frame(), 6), Log{});
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(105, 105); }), 6), (Log{E(6, 10, h)}));
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(106, 106); }), 6), Log{}) << "staying on it raises nothing";
    // Enters first, then leaves.
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(10, 10); }), 6), (Log{E(6, 10, away), E(6, 11, h)}));
    // The mouse leaves the box at the origin and enters nothing, so a single leave is raised.
    EXPECT_EQ(Only(Frame([] { IO_OnMouseMove(300, 200); }), 6), (Log{E(6, 11, away)}));

    // A new instance under the mouse enters at its first evaluation.
    CInstance* fresh = Make(obj::obj_hover, 290, 190);
    // The mouse has not moved: it is still at 300, 200, which the new box from 290, 190 covers.
    EXPECT_EQ(Only(Frame(), 6), (Log{E(6, 10, fresh)}));
}

TEST_F(PassTest, WheelEventsAfterEverythingElse)
{
    CInstance* m = Make(obj::obj_mouse, 100, 100);
    // Down is sent before up, but the log has 60 (up) before 61 (down), so the order comes from
    // the pass and not from the messages.
    const Log log = Only(Frame([] {
                             bool handled = false;
                             IO_OnMouseMove(100, 100);
                             IO_OnWheelDown(&handled);
                             IO_OnWheelUp(&handled);
                         }),
                         6);
    EXPECT_EQ(log, (Log{E(6, 3, m), E(6, 10, m), E(6, 60, m), E(6, 61, m)}));
}

TEST_F(PassTest, NoMouseEventWhileTheWindowIsHidden)
{
    Make(obj::obj_mouse, 100, 100);
    CInstance* k = Make(obj::obj_keys);
    Window_Visible = false;
    // The mouse is over an instance, with a button and the wheel in use, yet only the keyboard
    // pass raises events; it does not depend on the window.
    const Log log = Frame([] {
        bool handled = false;
        IO_OnMouseMove(110, 110);
        IO_OnMouseDown(1, 110, 110);
        IO_OnWheelUp(&handled);
    });
    EXPECT_EQ(log, (Log{E(5, 0, k), E(9, 0, k), E(10, 0, k)}));
}

TEST_F(PassTest, TheJoystickDispatchGoesToEveryInstanceOfTheEvent)
{
    CInstance* m = Make(obj::obj_mouse, 100, 100);
    g_InputLog.clear();
    // Called directly, without a frame. The mouse was not put over the instance, so being reached
    // does not depend on position. Number 60 is used because obj_mouse has an event that logs it.
    Event_DispatchJoystick(60);
    EXPECT_EQ(g_InputLog, (Log{E(6, 60, m)}));
}

// The first attached joystick as joystick 1 of the legacy events.
class JoystickPassTest : public PassTest {
protected:
    void SetUp() override
    {
        PassTest::SetUp();
        stick_ = Platform_VirtualJoystickAttach("Old Stick", false, 2, 10, 0);
        ASSERT_GE(stick_, 0);
        // The stick is attached after the base set-up, and a new joystick is not seen until a
        // probe is asked for.
        Joystick_RequestProbe();
    }
    void TearDown() override
    {
        // The legacy layer lets go of its joysticks before the virtual one is detached. The option
        // is global, so it is reset for the tests that follow.
        Platform_LegacyJoysticksClose();
        Platform_VirtualJoystickDetach(stick_);
        g_Options.noDirectInput = false;
        PassTest::TearDown();
    }
    static Log JoystickFrame()
    {
        g_InputLog.clear();
        // The update reads the stick's new state before the pass turns it into events. The
        // keyboard and mouse passes do not run, so the log holds joystick events alone.
        Platform_JoystickUpdate();
        Event_JoystickPass();
        return g_InputLog;
    }
    int32_t stick_ = -1;
};

TEST_F(JoystickPassTest, DirectionsAndButtonsOfJoystickOne)
{
    CInstance* j = Make(obj::obj_joystick);
    EXPECT_EQ(JoystickFrame(), Log{}) << "centred, nothing held";

    // Axis values are written as a position from 0 to 65535 less 32768, since the axis is signed:
    // 10000 becomes -22768 and 50000 becomes 17232.
    Platform_VirtualJoystickSetAxis(stick_, 0, 10000 - 32768);  // left
    Platform_VirtualJoystickSetAxis(stick_, 1, 50000 - 32768);  // down
    Platform_VirtualJoystickSetButton(stick_, 0, true);
    Platform_VirtualJoystickSetButton(stick_, 2, true);
    Platform_VirtualJoystickSetButton(stick_, 7, true);
    Platform_VirtualJoystickSetButton(stick_, 8, true);  // the ninth raises nothing
    // Left is 16 and down is 19. Buttons count from 21, so indexes 0, 2 and 7 give 21, 23 and 28.
    EXPECT_EQ(JoystickFrame(), (Log{E(6, 16, j), E(6, 19, j), E(6, 21, j), E(6, 23, j), E(6, 28, j)}));

    Platform_VirtualJoystickSetAxis(stick_, 0, 45000 - 32768);  // right
    Platform_VirtualJoystickSetAxis(stick_, 1, 19999 - 32768);  // up
    // The ninth button, index 8, is left down and still raises nothing in the frames below.
    Platform_VirtualJoystickSetButton(stick_, 0, false);
    Platform_VirtualJoystickSetButton(stick_, 2, false);
    Platform_VirtualJoystickSetButton(stick_, 7, false);
    EXPECT_EQ(JoystickFrame(), (Log{E(6, 17, j), E(6, 18, j)})) << "held, not pressed: every frame";
    EXPECT_EQ(JoystickFrame(), (Log{E(6, 17, j), E(6, 18, j)}));
}

TEST_F(JoystickPassTest, NothingWithTheJoystickLayerSwitchedOff)
{
    Make(obj::obj_joystick);
    g_Options.noDirectInput = true;
    // With the layer on, this button and the axis at its far left would raise 21 and 16.
    Platform_VirtualJoystickSetButton(stick_, 0, true);
    Platform_VirtualJoystickSetAxis(stick_, 0, -32768);
    EXPECT_EQ(JoystickFrame(), Log{});
}

TEST_F(JoystickPassTest, AJoystickAttachedLaterCountsAfterADeviceChange)
{
    CInstance* j = Make(obj::obj_joystick);
    Platform_VirtualJoystickSetButton(stick_, 0, true);
    EXPECT_EQ(JoystickFrame(), Log{E(6, 21, j)});
    const int32_t second = Platform_VirtualJoystickAttach("Second", false, 2, 2, 0);
    ASSERT_GE(second, 0);
    Platform_VirtualJoystickSetButton(second, 0, true);
    EXPECT_EQ(JoystickFrame(), Log{E(6, 21, j)}) << "not probed yet";
    Joystick_RequestProbe();
    // The second joystick's numbers lie 15 above the first's, so its first button is 36 where the
    // first joystick has 21.
    EXPECT_EQ(JoystickFrame(), (Log{E(6, 21, j), E(6, 36, j)}));
    // Closed before the second stick is detached; TearDown then does the same for the first.
    Platform_LegacyJoysticksClose();
    Platform_VirtualJoystickDetach(second);
}

}  // namespace
