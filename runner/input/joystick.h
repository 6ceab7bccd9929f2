// The legacy system joysticks: id 2 is the second device, any other id the
// first. Their events (mouse events 16-19, 21-28 for joystick 1 and 31-34,
// 36-43 for joystick 2) are raised by Event_JoystickPass.
#pragma once
#include <cstdint>

struct PlatformLegacyJoystick;

// The devices are probed again at the next pass (after a device change).
void Joystick_RequestProbe();
// The joystick's state; false when it cannot be read.
bool Joystick_Read(int32_t id, PlatformLegacyJoystick* out);
// Between the keyboard and mouse passes; nothing with -nodirectinput.
void Event_JoystickPass();
// The device change of the main window: joysticks, controllers and, unless
// -nodirectinput, the other joysticks are looked at again.
void Input_DeviceChange();
