/*
 * Reads game controllers and joysticks through SDL and also creates virtual ones. Callers start a
 * layer, open a device by instance number, refresh the values and then read its state; the legacy
 * read starts the layer and opens its device by itself. SDL opens devices by position, and
 * positions shift as devices come and go, so instance numbers are turned into positions just
 * before use. Controllers, joysticks, legacy slots and virtual devices each keep their own
 * handles, and each has its own way to close them.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "platform/gamepad.h"

namespace {

// Keyed by instance. A handle stays here after its device is unplugged, until the matching close
// call, and meanwhile the state functions return false.
std::map<int32_t, SDL_GameController*> g_Controllers;
std::map<int32_t, SDL_Joystick*> g_Joysticks;
// Indexed by device position, unlike the maps, so only positions 0 and 1 can be read this way.
SDL_Joystick* g_Legacy[2] = {};

bool StartSubsystem(Uint32 flag)
{
    if (SDL_WasInit(flag) == flag) return true;
    // The runner decides what an inactive window reads; SDL would drop
    // presses whenever no window of ours has the focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    return SDL_InitSubSystem(flag) == 0;
}

// SDL's stick y points down and the pad layout's points up. Negating -32768 gives 32768, which
// does not fit 16 bits, so it becomes 32767.
int16_t ClampNegate(Sint16 v) { return int16_t(std::clamp(-int32_t(v), -32768, 32767)); }

// Gives the device's current position, or -1 when it is not attached. The result must not be kept,
// since the next attach or detach can change it.
int DevicePosition(int32_t instance)
{
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    return -1;
}

// The caller must have checked that position is 0 or 1. A slot whose device was unplugged is
// closed and then filled by whatever device now stands at that position, while an attached device
// keeps its slot even if its position shifts. Gives null when no device is there.
SDL_Joystick* LegacyJoystick(int position)
{
    SDL_Joystick*& j = g_Legacy[position];
    if (j && !SDL_JoystickGetAttached(j)) {
        SDL_JoystickClose(j);
        j = nullptr;
    }
    if (!j && position < SDL_NumJoysticks()) j = SDL_JoystickOpen(position);
    return j;
}

}  // namespace

bool Platform_ControllerInit() { return StartSubsystem(SDL_INIT_GAMECONTROLLER); }

bool Platform_JoystickInit() { return StartSubsystem(SDL_INIT_JOYSTICK); }

void Platform_JoystickUpdate()
{
    if (SDL_WasInit(SDL_INIT_JOYSTICK)) SDL_JoystickUpdate();
}

int Platform_JoystickCount() { return SDL_WasInit(SDL_INIT_JOYSTICK) ? SDL_NumJoysticks() : 0; }

bool Platform_JoystickInfo(int position, PlatformJoystickInfo* out)
{
    if (position < 0 || position >= Platform_JoystickCount()) return false;
    *out = PlatformJoystickInfo{};
    out->instance = SDL_JoystickGetDeviceInstanceID(position);
    // The device can vanish between the count and this query, and SDL then gives a negative
    // number.
    if (out->instance < 0) return false;
    // Always false while only the joystick layer is running.
    out->controller = SDL_WasInit(SDL_INIT_GAMECONTROLLER) && SDL_IsGameController(position);
    const SDL_JoystickGUID guid = SDL_JoystickGetDeviceGUID(position);
    std::memcpy(out->guid, guid.data, sizeof out->guid);
    const char* name = SDL_JoystickNameForIndex(position);
    std::snprintf(out->name, sizeof out->name, "%s", name ? name : "");
    return true;
}

bool Platform_ControllerOpen(int32_t instance)
{
    // SDL counts opens of the same device, so opening again here would leave it open after the
    // single close.
    if (g_Controllers.count(instance)) return true;
    const int position = DevicePosition(instance);
    if (position < 0) return false;
    SDL_GameController* c = SDL_GameControllerOpen(position);
    if (!c) return false;
    g_Controllers[instance] = c;
    return true;
}

bool Platform_ControllerState(int32_t instance, PlatformPadState* out)
{
    auto it = g_Controllers.find(instance);
    if (it == g_Controllers.end() || !SDL_GameControllerGetAttached(it->second)) return false;
    SDL_GameController* c = it->second;
    // The index is the bit number: A stands at 12 and sets 0x1000. The invalid entries at 10 and
    // 11 keep those bits clear and the later buttons in place.
    static const SDL_GameControllerButton kBits[16] = {
        SDL_CONTROLLER_BUTTON_DPAD_UP,      SDL_CONTROLLER_BUTTON_DPAD_DOWN,     SDL_CONTROLLER_BUTTON_DPAD_LEFT,
        SDL_CONTROLLER_BUTTON_DPAD_RIGHT,   SDL_CONTROLLER_BUTTON_START,         SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,    SDL_CONTROLLER_BUTTON_RIGHTSTICK,    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, SDL_CONTROLLER_BUTTON_INVALID,      SDL_CONTROLLER_BUTTON_INVALID,
        SDL_CONTROLLER_BUTTON_A,            SDL_CONTROLLER_BUTTON_B,             SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y};
    out->buttons = 0;
    for (int b = 0; b < 16; ++b)
        if (kBits[b] != SDL_CONTROLLER_BUTTON_INVALID && SDL_GameControllerGetButton(c, kBits[b]))
            out->buttons = uint16_t(out->buttons | (1u << b));
    auto trigger = [c](SDL_GameControllerAxis a) {
        // Scales 0..32767 down to 0..255: 32767 >> 7 is 255 and 16384 >> 7 is 128. A negative
        // reading is raised to 0 first, as it would otherwise wrap in the cast to uint8_t.
        return uint8_t(std::max<int>(0, SDL_GameControllerGetAxis(c, a)) >> 7);
    };
    out->leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    out->rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    out->leftX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX);
    out->leftY = ClampNegate(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
    out->rightX = SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTX);
    out->rightY = ClampNegate(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_RIGHTY));
    return true;
}

void Platform_ControllerRumble(int32_t instance, uint16_t low, uint16_t high)
{
    auto it = g_Controllers.find(instance);
    // Re-sent every poll, so a few frames' length keeps it going without gaps.
    if (it != g_Controllers.end()) SDL_GameControllerRumble(it->second, low, high, 100);
}

void Platform_ControllerClose(int32_t instance)
{
    auto it = g_Controllers.find(instance);
    if (it == g_Controllers.end()) return;
    SDL_GameControllerClose(it->second);
    g_Controllers.erase(it);
}

// Opening a joystick that is already open keeps its handle and just fills in the shape again.
bool Platform_JoystickOpen(int32_t instance, PlatformJoystickShape* shape)
{
    SDL_Joystick* j = nullptr;
    auto it = g_Joysticks.find(instance);
    if (it != g_Joysticks.end()) {
        j = it->second;
    } else {
        const int position = DevicePosition(instance);
        if (position < 0 || !(j = SDL_JoystickOpen(position))) return false;
        g_Joysticks[instance] = j;
    }
    // SDL reports failure as -1, which becomes a count of 0.
    shape->axes = std::max(0, SDL_JoystickNumAxes(j));
    shape->buttons = std::max(0, SDL_JoystickNumButtons(j));
    shape->hats = std::max(0, SDL_JoystickNumHats(j));
    return true;
}

bool Platform_JoystickState(int32_t instance, int16_t* axes, int axisCapacity, uint8_t* buttons, int buttonCapacity,
                            uint8_t* hats, int hatCapacity)
{
    auto it = g_Joysticks.find(instance);
    if (it == g_Joysticks.end() || !SDL_JoystickGetAttached(it->second)) return false;
    SDL_Joystick* j = it->second;
    // Entries past the device's own count are left as the caller had them, and a count of -1 from
    // SDL simply skips the loop.
    const int na = std::min(SDL_JoystickNumAxes(j), axisCapacity);
    const int nb = std::min(SDL_JoystickNumButtons(j), buttonCapacity);
    const int nh = std::min(SDL_JoystickNumHats(j), hatCapacity);
    for (int a = 0; a < na; ++a) axes[a] = SDL_JoystickGetAxis(j, a);
    for (int b = 0; b < nb; ++b) buttons[b] = SDL_JoystickGetButton(j, b) ? 1 : 0;
    // SDL's hat bits are already up 1, right 2, down 4, left 8.
    for (int h = 0; h < nh; ++h) hats[h] = uint8_t(SDL_JoystickGetHat(j, h) & 15);
    return true;
}

void Platform_JoystickClose(int32_t instance)
{
    auto it = g_Joysticks.find(instance);
    if (it == g_Joysticks.end()) return;
    SDL_JoystickClose(it->second);
    g_Joysticks.erase(it);
}

bool Platform_LegacyJoystickRead(int position, PlatformLegacyJoystick* out)
{
    if (position < 0 || position > 1 || !Platform_JoystickInit()) return false;
    SDL_Joystick* j = LegacyJoystick(position);
    if (!j) return false;
    *out = PlatformLegacyJoystick{};
    out->axisCount = std::max(0, SDL_JoystickNumAxes(j));
    out->buttonCount = std::max(0, SDL_JoystickNumButtons(j));
    out->hatCount = std::max(0, SDL_JoystickNumHats(j));
    for (int a = 0; a < 6; ++a)
        out->axes[a] = a < out->axisCount ? uint32_t(int32_t(SDL_JoystickGetAxis(j, a)) + 32768) : 32767u;
    // Buttons past the 32nd are counted in buttonCount but have no bit, and shifting a 32-bit
    // value that far would be undefined.
    for (int b = 0; b < std::min(out->buttonCount, 32); ++b)
        if (SDL_JoystickGetButton(j, b)) out->buttons |= 1u << b;
    out->pov = 65535;
    if (out->hatCount > 0) {
        // Indexed by SDL's hat bits: up (1) gives 0, right (2) gives 9000, and both together (3)
        // give 4500. Combinations that no real direction has, such as up with down (5), read as
        // centred.
        static const uint32_t kDegrees[16] = {65535, 0,     9000,  4500,  18000, 65535, 13500, 65535,
                                              27000, 31500, 65535, 65535, 22500, 65535, 65535, 65535};
        out->pov = kDegrees[SDL_JoystickGetHat(j, 0) & 15];
    }
    const char* name = SDL_JoystickName(j);
    std::snprintf(out->name, sizeof out->name, "%s", name ? name : "");
    return true;
}

void Platform_LegacyJoysticksClose()
{
    for (SDL_Joystick*& j : g_Legacy) {
        if (j) SDL_JoystickClose(j);
        // Clearing the slot lets the next read open the device again and makes a second close
        // harmless.
        j = nullptr;
    }
}

namespace {
struct VirtualRumble {
    // Tells a request for zero strength apart from no request at all.
    bool received = false;
    uint16_t low = 0, high = 0;
};
// SDL holds a raw pointer to each record as its callback's userdata, so a record must keep its
// address and outlive its device.
std::map<int32_t, std::unique_ptr<VirtualRumble>> g_VirtualRumble;

int SDLCALL RecordRumble(void* userdata, Uint16 low, Uint16 high)
{
    auto* r = static_cast<VirtualRumble*>(userdata);
    r->received = true;
    r->low = low;
    r->high = high;
    return 0;
}
}  // namespace

int32_t Platform_VirtualJoystickAttach(const char* name, bool controller, int axes, int buttons, int hats)
{
    if (!StartSubsystem(controller ? SDL_INIT_GAMECONTROLLER : SDL_INIT_JOYSTICK)) return -1;
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = Uint16(controller ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN);
    d.naxes = Uint16(axes);
    d.nbuttons = Uint16(buttons);
    d.nhats = Uint16(hats);
    d.name = name;
    auto rumble = std::make_unique<VirtualRumble>();
    // The record's address stays the same when the pointer moves into the map below. If attaching
    // fails, the record is freed on return.
    d.userdata = rumble.get();
    d.Rumble = RecordRumble;
    const int position = SDL_JoystickAttachVirtualEx(&d);
    if (position < 0) return -1;
    // The position is only good for now, so callers get the lasting instance number instead.
    const int32_t instance = SDL_JoystickGetDeviceInstanceID(position);
    g_VirtualRumble[instance] = std::move(rumble);
    return instance;
}

namespace {
// Virtual devices take their values through an open handle.
std::map<int32_t, SDL_Joystick*> g_VirtualHandles;

// Opens the device on the first value set and keeps the handle until the device is detached. Gives
// null for an instance that is not attached, which makes the setters do nothing.
SDL_Joystick* VirtualHandle(int32_t instance)
{
    auto it = g_VirtualHandles.find(instance);
    if (it != g_VirtualHandles.end()) return it->second;
    const int position = DevicePosition(instance);
    SDL_Joystick* j = position < 0 ? nullptr : SDL_JoystickOpen(position);
    if (j) g_VirtualHandles[instance] = j;
    return j;
}
}  // namespace

void Platform_VirtualJoystickDetach(int32_t instance)
{
    auto it = g_VirtualHandles.find(instance);
    if (it != g_VirtualHandles.end()) {
        SDL_JoystickClose(it->second);
        g_VirtualHandles.erase(it);
    }
    const int position = DevicePosition(instance);
    if (position >= 0) SDL_JoystickDetachVirtual(position);
    // The record goes last, since SDL may still call RecordRumble while the handle closes or the
    // device detaches.
    g_VirtualRumble.erase(instance);
}

bool Platform_VirtualJoystickRumble(int32_t instance, uint16_t* low, uint16_t* high)
{
    auto it = g_VirtualRumble.find(instance);
    if (it == g_VirtualRumble.end() || !it->second->received) return false;
    *low = it->second->low;
    *high = it->second->high;
    return true;
}

void Platform_VirtualJoystickSetAxis(int32_t instance, int axis, int16_t value)
{
    // SDL holds values set on a virtual device until the next joystick update, so a state read
    // before that still shows the old ones. The same goes for buttons and hats.
    if (SDL_Joystick* j = VirtualHandle(instance)) SDL_JoystickSetVirtualAxis(j, axis, value);
}

void Platform_VirtualJoystickSetButton(int32_t instance, int button, bool down)
{
    if (SDL_Joystick* j = VirtualHandle(instance)) SDL_JoystickSetVirtualButton(j, button, down ? 1 : 0);
}

void Platform_VirtualJoystickSetHat(int32_t instance, int hat, uint8_t bits)
{
    if (SDL_Joystick* j = VirtualHandle(instance)) SDL_JoystickSetVirtualHat(j, hat, bits);
}
