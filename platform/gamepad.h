// Game controllers and joysticks, over SDL2. Devices are named by an instance
// number that stays the same while the device is attached; a device SDL
// knows as a game controller reads in the controller layout, any other as a
// plain joystick. Main thread only.
#pragma once
#include <cstdint>

// Starts the controller layer (which brings the joystick layer with it) or
// the joystick layer alone; false when it will not start.
bool Platform_ControllerInit();
bool Platform_JoystickInit();
// Takes the devices' latest values; call before reading states.
void Platform_JoystickUpdate();

struct PlatformJoystickInfo {
    int32_t instance;
    bool controller;
    uint8_t guid[16];
    char name[256];
};
// The attached devices, by position 0..count-1.
int Platform_JoystickCount();
bool Platform_JoystickInfo(int position, PlatformJoystickInfo* out);

// The controller layout: button bits d-pad up, down, left, right 0-3, start
// 4, back 5, sticks 6-7, shoulders 8-9, a b x y 12-15; triggers 0..255;
// sticks signed 16-bit with y pointing up.
struct PlatformPadState {
    uint16_t buttons;
    uint8_t leftTrigger, rightTrigger;
    int16_t leftX, leftY, rightX, rightY;
};
bool Platform_ControllerOpen(int32_t instance);
// false when the controller is gone or was not opened.
bool Platform_ControllerState(int32_t instance, PlatformPadState* out);
// Motor strengths 0..65535 for a short while; a later call replaces it.
void Platform_ControllerRumble(int32_t instance, uint16_t low, uint16_t high);
void Platform_ControllerClose(int32_t instance);

struct PlatformJoystickShape {
    int axes, buttons, hats;
};
bool Platform_JoystickOpen(int32_t instance, PlatformJoystickShape* shape);
// Axes -32768..32767, buttons 0 or 1, hats as direction bits (1 up, 2 right,
// 4 down, 8 left), each up to its array's capacity. false when the joystick
// is gone or was not opened.
bool Platform_JoystickState(int32_t instance, int16_t* axes, int axisCapacity, uint8_t* buttons, int buttonCapacity,
                            uint8_t* hats, int hatCapacity);
void Platform_JoystickClose(int32_t instance);

// The device at a position as the system joystick interface reads it:
// axes 0..65535 (centred when missing), buttons as bits, the first hat in
// hundredths of a degree (65535 centred). Opens the device on first use.
struct PlatformLegacyJoystick {
    uint32_t axes[6];
    uint32_t buttons;
    uint32_t pov;
    int axisCount, buttonCount, hatCount;
    char name[256];
};
bool Platform_LegacyJoystickRead(int position, PlatformLegacyJoystick* out);
// Closes what the reads opened.
void Platform_LegacyJoysticksClose();

// Devices made in software, for tests: gives the new device's instance, or -1.
int32_t Platform_VirtualJoystickAttach(const char* name, bool controller, int axes, int buttons, int hats);
void Platform_VirtualJoystickDetach(int32_t instance);
void Platform_VirtualJoystickSetAxis(int32_t instance, int axis, int16_t value);
void Platform_VirtualJoystickSetButton(int32_t instance, int button, bool down);
void Platform_VirtualJoystickSetHat(int32_t instance, int hat, uint8_t bits);
// The strengths of the last rumble the device was asked for; false before any.
bool Platform_VirtualJoystickRumble(int32_t instance, uint16_t* low, uint16_t* high);
