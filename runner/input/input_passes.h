// The frame's keyboard and mouse event passes, between the alarm and step
// events. Each dispatch reads the event stamp and steps it, so instances made
// while it runs wait for the next dispatch.
#pragma once
#include <cstdint>

// Keyboard (5), key press (9) and key release (10) events for keys 8..255,
// then each kind's vk_anykey (1) or vk_nokey (0).
void Event_KeyboardPass();
// Mouse events (6) of device 0, only while the window is visible: buttons,
// presses, releases, enter and leave, wheel.
void HandleMouse();
// Performs (type, number) on every instance of every object that has it.
void Event_DispatchToObjects(int32_t type, int32_t number);
// The mouse event on the instances under the mouse only.
void Event_DispatchMouseLocal(int32_t number);
// The mouse events the legacy joysticks raise.
void Event_DispatchJoystick(int32_t number);
