/*
 * Turns the state of two legacy joysticks into events, reading them afresh at each pass. Presence
 * is cached in g_Present and looked up again only when g_ProbeRequested is set, so a device found
 * absent is not read until the next request. Input_DeviceChange makes that request, and
 * Event_JoystickPass consumes it.
 */
#include "runner/input/joystick.h"

#include "platform/gamepad.h"
#include "runner/input/gamepad.h"
#include "runner/input/input_passes.h"
#include "runner/object/events.h"
#include "runner/object/object_table.h"
#include "runner/core/options.h"

namespace {

// Starts true so that the first pass that gets beyond its early return fills g_Present.
bool g_ProbeRequested = true;
bool g_Present[2] = {};

constexpr int32_t kLeft = 20000;
constexpr int32_t kRight = 44000;

struct JoystickEvents {
    int32_t left, right, up, down, firstButton;
};
constexpr JoystickEvents kEvents[2] = {{16, 17, 18, 19, 21}, {31, 32, 33, 34, 36}};

bool AnyJoystickEvents()
{
    for (const JoystickEvents& e : kEvents) {
        for (int32_t n : {e.left, e.right, e.up, e.down})
            if (const EventObjectList* l = Object_EventObjects(kEventMouse, n); l && l->count > 0) return true;
        for (int32_t n = e.firstButton; n < e.firstButton + 8; ++n)
            if (const EventObjectList* l = Object_EventObjects(kEventMouse, n); l && l->count > 0) return true;
    }
    return false;
}

}  // namespace

void Joystick_RequestProbe() { g_ProbeRequested = true; }

bool Joystick_Read(int32_t id, PlatformLegacyJoystick* out)
{
    return Platform_LegacyJoystickRead(id == 2 ? 1 : 0, out);
}

void Event_JoystickPass()
{
    // This return comes before the probe, so a pending request stays pending until some object has
    // a joystick event.
    if (g_Options.noDirectInput || !AnyJoystickEvents()) return;
    PlatformLegacyJoystick s;
    if (g_ProbeRequested) {
        g_ProbeRequested = false;
        for (int j = 0; j < 2; ++j) g_Present[j] = Platform_LegacyJoystickRead(j, &s);
    }
    for (int j = 0; j < 2; ++j) {
        if (!g_Present[j] || !Platform_LegacyJoystickRead(j, &s)) continue;
        const JoystickEvents& e = kEvents[j];
        const uint32_t x = s.axes[0], y = s.axes[1];
        // An out-of-range reading on either axis drops both directions, while the buttons below
        // still count.
        if (x <= 65535 && y <= 65535) {
            if (x < kLeft) Event_DispatchJoystick(e.left);
            if (x > kRight) Event_DispatchJoystick(e.right);
            if (y < kLeft) Event_DispatchJoystick(e.up);
            if (y > kRight) Event_DispatchJoystick(e.down);
        }
        // Button 3 of the first joystick is bit 2 and raises 21 + 3 - 1 = 23.
        for (int b = 1; b <= 8; ++b)
            if (s.buttons & (1u << (b - 1))) Event_DispatchJoystick(e.firstButton + b - 1);
    }
}

void Input_DeviceChange()
{
    Joystick_RequestProbe();
    XInput_Scan();
    if (!g_Options.noDirectInput) DInput_Rescan();
}
