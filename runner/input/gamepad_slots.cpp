// The slot table and slots 0 to 3, which the game-controller layer fills in
// the XInput layout.
#include <vector>

#include "platform/gamepad.h"
#include "runner/core/console.h"
#include "runner/ds/ds_builders.h"
#include "runner/input/gamepad.h"
#include "runner/core/game_file.h"
#include "runner/graphics/window.h"
#include "runner/core/options.h"

namespace {

constexpr int32_t kControllerSlots = 4;
constexpr int32_t kNoDevice = -1;

// Holds pointers without owning them. An entry is null from the moment the table grows until a pad
// is put there.
std::vector<CGamepad*> g_Slots;
// The slots' own pads (0 to 3); the others belong to the joystick pool.
CGamepad* g_ControllerPads[kControllerSlots] = {};
// The device each controller slot reads, or kNoDevice.
int32_t g_ControllerDevice[kControllerSlots] = {kNoDevice, kNoDevice, kNoDevice, kNoDevice};
bool g_XInputLoaded = false;
bool g_Warned = false;

// The button word's bits in the order gp_face1 .. gp_padr name them.
constexpr int32_t kControllerButtons[16] = {12, 13, 14, 15, 8, 9, 10, 11, 5, 4, 6, 7, 0, 1, 2, 3};

// The header's usage word says whether the game reads gamepads at all.
constexpr uint64_t kFunctionClassGamepads = 4;

// The size test lets the callers index slots 0 to 3 without checking the table again.
bool ControllerSlotsReady()
{
    return g_XInputLoaded && (Game_Header.functionClasses & kFunctionClassGamepads) &&
           int32_t(g_Slots.size()) >= kControllerSlots;
}

// SetConnected posts the "gamepad lost" event if the pad was connected. Resetting the device to
// kNoDevice is what frees the slot for XInput_Scan.
void Disconnect(int32_t slot)
{
    CGamepad* pad = g_Slots[size_t(slot)];
    if (pad->connected) pad->SetDescription("");
    pad->SetConnected(false);
    if (g_ControllerDevice[slot] != kNoDevice) Platform_ControllerClose(g_ControllerDevice[slot]);
    g_ControllerDevice[slot] = kNoDevice;
}

void UpdateFromState(int32_t slot, const PlatformPadState& s)
{
    CGamepad* pad = g_Slots[size_t(slot)];
    float buttons[16];
    for (int b = 0; b < 16; ++b) buttons[b] = (s.buttons >> b) & 1 ? 1.0f : 0.0f;
    // The triggers replace the button word's bits 10 and 11 with analogue values: a trigger at 128
    // reads 0.5.
    buttons[10] = float(s.leftTrigger) / 256.0f;
    buttons[11] = float(s.rightTrigger) / 256.0f;
    const float axes[4] = {float(s.leftX) * (1.0f / 32768.0f), float(s.leftY) * (1.0f / 32768.0f),
                           float(s.rightX) * (1.0f / 32768.0f), float(s.rightY) * (1.0f / 32768.0f)};
    // Update copies as many values as the pad has buttons and axes, so the counts must match the
    // two arrays here before it runs.
    pad->Resize(16, 4);
    pad->Update(buttons, axes);
    // The strengths kept by SetVibration reach the device here, at the next poll that reads it.
    // The clamp to 0..1 there keeps the product within 16 bits: 0.5 gives 32767.
    Platform_ControllerRumble(g_ControllerDevice[slot], uint16_t(uint32_t(pad->vibrationLeft * 65535.0f)),
                              uint16_t(uint32_t(pad->vibrationRight * 65535.0f)));
}

}  // namespace

int32_t Gamepad_SlotCount() { return int32_t(g_Slots.size()); }

CGamepad* Gamepad_Slot(int32_t slot)
{
    // A null result can mean a slot outside the table or an empty one.
    if (slot < 0 || slot >= int32_t(g_Slots.size())) return nullptr;
    return g_Slots[size_t(slot)];
}

void Gamepad_SetSlot(int32_t slot, CGamepad* pad)
{
    if (slot >= 0 && slot < int32_t(g_Slots.size())) g_Slots[size_t(slot)] = pad;
}

void Gamepad_SetCount(int32_t n)
{
    g_MainConsole->Output("Attempting to set gamepadcount to %d\n", n);
    if (n < 0 || n == int32_t(g_Slots.size())) return;
    // Shrinking only drops pointers; deleting the pads is left to their owners.
    g_Slots.resize(size_t(n), nullptr);
}

void Gamepad_CreateSlots(int32_t n)
{
    // The first four slots are for controllers, so joystick slots start at 4 and n counts only
    // those.
    Gamepad_SetCount(n + kControllerSlots);
    for (int32_t s = 0; s < kControllerSlots; ++s) {
        delete g_ControllerPads[s];
        g_ControllerPads[s] = new CGamepad(16, 4);
        g_ControllerDevice[s] = kNoDevice;
        g_Slots[size_t(s)] = g_ControllerPads[s];
    }
    if (!g_Options.noDirectInput) DInput_AssignPads(n);
    // Has to follow the loop above, because scanning connects pads through the slot table.
    XInput_Scan();
}

bool XInput_Load()
{
    g_XInputLoaded = Platform_ControllerInit();
    return g_XInputLoaded;
}

bool XInput_IsLoaded() { return g_XInputLoaded; }

void XInput_WarnMissing()
{
    if (g_Warned) return;
    g_Warned = true;
    g_DebugConsole->Output("!!!!! %s not found. Gamepad support disabled", "game controller support");
}

void XInput_Scan()
{
    if (!ControllerSlotsReady()) return;
    Platform_JoystickUpdate();
    for (int32_t s = 0; s < kControllerSlots; ++s) {
        PlatformPadState state;
        // Lost devices are dropped first, so their slots are free for the controllers found below.
        if (g_ControllerDevice[s] != kNoDevice && !Platform_ControllerState(g_ControllerDevice[s], &state)) Disconnect(s);
    }
    // A controller keeps its slot while attached; a new one takes the lowest free slot.
    PlatformJoystickInfo info;
    for (int i = 0, n = Platform_JoystickCount(); i < n; ++i) {
        if (!Platform_JoystickInfo(i, &info) || !info.controller) continue;
        bool held = false;
        for (int32_t device : g_ControllerDevice) held |= device == info.instance;
        if (held) continue;
        int32_t slot = 0;
        while (slot < kControllerSlots && g_ControllerDevice[slot] != kNoDevice) ++slot;
        // No later controller could find a slot either, so the search ends.
        if (slot == kControllerSlots) break;
        // A controller that fails to open leaves the slot free for the next one.
        if (!Platform_ControllerOpen(info.instance)) continue;
        g_ControllerDevice[slot] = info.instance;
        CGamepad* pad = g_Slots[size_t(slot)];
        pad->SetConnected(true);
        pad->SetDescription("Xbox 360 Controller (XInput STANDARD GAMEPAD)");
    }
}

void Gamepad_Poll()
{
    Platform_JoystickUpdate();
    if (g_Slots.empty()) return;
    if (!g_Options.noDirectInput) DInput_Poll();
    // While the window is inactive, slots 0 to 3 keep the values of their last poll, though the
    // joystick pool above is still polled.
    if (!ControllerSlotsReady() || !Window_Active) return;
    for (int32_t s = 0; s < kControllerSlots; ++s) {
        if (!g_Slots[size_t(s)]->connected) continue;
        PlatformPadState state;
        if (Platform_ControllerState(g_ControllerDevice[s], &state)) UpdateFromState(s, state);
        else Disconnect(s);
    }
}

// SetConnected posts only on a change, so this reports the pads that are connected already. Slots
// that are empty are passed over.
void Gamepad_PostDiscoveredAll()
{
    for (int32_t s = 0; s < int32_t(g_Slots.size()); ++s) {
        CGamepad* pad = g_Slots[size_t(s)];
        if (!pad || !pad->connected) continue;
        Gamepad_PostMap(DsMap_CreateFromPairs({{"event_type", 0, "gamepad discovered"}, {"pad_index", double(s), nullptr}}),
                        kEventSystem);
    }
}

// Indices below 32768 are raw and pass unchanged. In slots 0 to 3 a gp_ constant goes through the
// bit table, so kGpFace1 + 4 gives 8, and other large numbers give 0. From slot 4 on, a constant
// becomes its offset from kGpFace1, here 4.
int32_t Gamepad_ButtonIndex(int32_t slot, int32_t index)
{
    if (index < 32768) return index;
    const bool constant = index >= kGpFace1 && index <= kGpPadR;
    if (slot >= kControllerSlots) return constant ? index - kGpFace1 : index;
    return constant ? kControllerButtons[index - kGpFace1] : 0;
}

int32_t Gamepad_AxisIndex(int32_t slot, int32_t index)
{
    if (index < 32768) return index;
    const bool constant = index >= kGpAxisLH && index <= kGpAxisRV;
    if (slot >= kControllerSlots) return constant ? index - kGpAxisLH : index;
    // The second and fourth constants carry kIndexNegate, which CGamepad::AxisValue strips again
    // to flip the sign.
    static const int32_t kAxes[4] = {0, 1 | kIndexNegate, 2, 3 | kIndexNegate};
    return constant ? kAxes[index - kGpAxisLH] : 0;
}

void Gamepad_Shutdown()
{
    for (int32_t s = 0; s < kControllerSlots; ++s) {
        if (g_ControllerDevice[s] != kNoDevice) Platform_ControllerClose(g_ControllerDevice[s]);
        g_ControllerDevice[s] = kNoDevice;
        delete g_ControllerPads[s];
        g_ControllerPads[s] = nullptr;
    }
    // Empties the table, whose first four entries still point at the pads deleted above.
    if (!g_Slots.empty()) Gamepad_SetCount(0);
    DInput_Shutdown();
    Platform_LegacyJoysticksClose();
}
