/*
 * Turns the input state of a step into keyboard and mouse events for instances. Event_KeyboardPass
 * walks the keys and then sends one summary event for each kind, while HandleMouse fixes the mouse
 * position in room coordinates and runs the button, press, release, enter, leave and wheel events
 * against it. Local mouse events go only to instances under that position, global ones to all that
 * have the event. Each dispatch takes a fresh EventStamp value, so the passes do not share a mark.
 */
#include "runner/core/runstate.h"
#include "runner/graphics/window.h"
#include "runner/input/gesture.h"
#include "runner/input/input_passes.h"
#include "runner/core/io.h"
#include "runner/object/collision.h"
#include "runner/object/events.h"
#include "runner/object/event_dispatch.h"

namespace {

// Event numbers within the mouse type. For button 2 the held events are 1 and 51, the press events
// 5 and 54, the release events 8 and 57.
enum MouseEvent : int32_t {
    kMouseLeftButton = 0,  // + button - 1
    kMouseNoButton = 3,
    kMouseLeftPress = 4,    // + button - 1
    kMouseLeftRelease = 7,  // + button - 1
    kMouseEnter = 10,
    kMouseLeave = 11,
    kMouseGlobalPress = 12,
    kMouseGlobalRelease = 13,
    kMouseGlobalLeftButton = 50,   // + button - 1
    kMouseGlobalLeftPress = 53,    // + button - 1
    kMouseGlobalLeftRelease = 56,  // + button - 1
    kMouseWheelUp = 60,
    kMouseWheelDown = 61,
};

constexpr int32_t kNoKey = 0;
constexpr int32_t kAnyKey = 1;

// Set once by HandleMouse before its first event, so one pass tests against one position even if
// the mouse moves meanwhile.
int32_t g_MouseRoomX = 0;
int32_t g_MouseRoomY = 0;

bool UnderMouse(CInstance* i) { return CInstance_CollisionPoint(i, float(g_MouseRoomX), float(g_MouseRoomY), true); }

void ButtonEvents()
{
    bool any = false;
    for (int32_t b = 1; b <= 3; ++b) {
        // A press counts as held too, so a click shorter than a step still gives a held event.
        if (!IO_MouseButtonHeld(b, 0) && !IO_MouseButtonPressed(b, 0)) continue;
        Event_DispatchMouseLocal(kMouseLeftButton + b - 1);
        Event_DispatchToObjects(kEventMouse, kMouseGlobalLeftButton + b - 1);
        any = true;
    }
    if (!any) Event_DispatchMouseLocal(kMouseNoButton);
}

void EnterAndLeave()
{
    // Each instance is evaluated once, even when its object has both events.
    const uint64_t s = EventStamp++;
    auto notSeen = [s](const CInstance* i) { return Instance_IsActive(i) && i->creation_stamp < s; };
    auto evaluate = [s](CInstance* i) {
        i->creation_stamp = s;
        const uint32_t inside = UnderMouse(i) ? 1 : 2;
        // The low two bits are the new state (1 inside, 2 outside), the next two tell whether it
        // changed. Going from outside to inside gives ((1 ^ 2) << 2) | 1 = 13, which passes the
        // enter test (13 & 5 = 5); staying inside gives 1, which passes neither test.
        i->mouse_over_state = ((inside ^ (i->mouse_over_state & 3)) << 2) | inside;
    };
    // All instances are evaluated before any event runs, so a script that moves things in its
    // enter event does not alter the others' result.
    Event_ForObjectInstances(kEventMouse, kMouseEnter, notSeen, evaluate, EventReads::Record);
    Event_ForObjectInstances(kEventMouse, kMouseLeave, notSeen, evaluate, EventReads::Record);

    // Now inside (bit 0) and changed (bit 2); now outside (bit 1) and changed (bit 3).
    Event_ForEventInstances(kEventMouse, kMouseEnter, EventStamp++, [](CInstance* i) {
        if ((i->mouse_over_state & 5) == 5) PerformInstanceEvent(i, i, kEventMouse, kMouseEnter);
    }, EventReads::Record);
    Event_ForEventInstances(kEventMouse, kMouseLeave, EventStamp++, [](CInstance* i) {
        if ((i->mouse_over_state & 10) == 10) PerformInstanceEvent(i, i, kEventMouse, kMouseLeave);
    }, EventReads::Record);
}

}  // namespace

void Event_DispatchToObjects(int32_t type, int32_t number)
{
    Event_ForEventInstances(type, number, EventStamp++,
                            [type, number](CInstance* i) { PerformInstanceEvent(i, i, type, number); });
}

// The hit test is made as each instance's turn comes, so one moved by an earlier event is tested
// where it stands now.
void Event_DispatchMouseLocal(int32_t number)
{
    Event_ForEventInstances(kEventMouse, number, EventStamp++, [number](CInstance* i) {
        if (UnderMouse(i)) PerformInstanceEvent(i, i, kEventMouse, number);
    }, EventReads::Record);
}

void Event_DispatchJoystick(int32_t number) { Event_DispatchToObjects(kEventMouse, number); }

void Event_KeyboardPass()
{
    bool anyHeld = false, anyPressed = false, anyReleased = false;
    // Starting at 8 keeps real keys apart from the numbers 0 and 1, which mean no key and any key.
    for (int32_t k = 8; k < 256; ++k) {
        if (IO_KeyHeld(k) || IO_KeyPressed(k)) {
            Event_DispatchToObjects(kEventKeyboard, k);
            anyHeld = true;
            // Asked again after the held event instead of reusing the test above, so a change made
            // by that event's scripts counts.
            if (IO_KeyPressed(k)) {
                Event_DispatchToObjects(kEventKeyPress, k);
                anyPressed = true;
            }
        }
        if (IO_KeyReleased(k)) {
            Event_DispatchToObjects(kEventKeyRelease, k);
            anyReleased = true;
        }
    }
    // Exactly one of the two summary numbers is sent for each kind, after the events of the single
    // keys.
    Event_DispatchToObjects(kEventKeyboard, anyHeld ? kAnyKey : kNoKey);
    Event_DispatchToObjects(kEventKeyPress, anyPressed ? kAnyKey : kNoKey);
    Event_DispatchToObjects(kEventKeyRelease, anyReleased ? kAnyKey : kNoKey);
}

void HandleMouse()
{
    if (!Window_Visible) return;
    Gesture_Pass();
    g_MouseRoomX = Window_GetMouseRoomX(0);
    g_MouseRoomY = Window_GetMouseRoomY(0);
    // Old-format games see a held button before its press.
    if (!Game_NewFormat) ButtonEvents();
    // For each button the local event comes first, then the global one for any button, then the
    // global one for this button.
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_MouseButtonPressed(b, 0)) continue;
        Event_DispatchMouseLocal(kMouseLeftPress + b - 1);
        Event_DispatchToObjects(kEventMouse, kMouseGlobalPress);
        Event_DispatchToObjects(kEventMouse, kMouseGlobalLeftPress + b - 1);
    }
    if (Game_NewFormat) ButtonEvents();
    for (int32_t b = 1; b <= 3; ++b) {
        if (!IO_MouseButtonReleased(b, 0)) continue;
        Event_DispatchMouseLocal(kMouseLeftRelease + b - 1);
        Event_DispatchToObjects(kEventMouse, kMouseGlobalRelease);
        Event_DispatchToObjects(kEventMouse, kMouseGlobalLeftRelease + b - 1);
    }
    EnterAndLeave();
    if (IO_MouseWheelUp(0)) Event_DispatchToObjects(kEventMouse, kMouseWheelUp);
    if (IO_MouseWheelDown(0)) Event_DispatchToObjects(kEventMouse, kMouseWheelDown);
}
