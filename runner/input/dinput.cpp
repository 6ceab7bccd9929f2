// Slots 4 to 11: joysticks the game-controller layer does not know, read raw
// (each hat as four more buttons) or rearranged into the controller layout
// by their product's mapping.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gamepad.h"
#include "runner/input/gamepad.h"
#include "runner/input/gamepad_mapping.h"
#include "runner/graphics/window.h"
#include "runner/core/options.h"

namespace {

// The pool limits how many devices can report: a ninth joystick is opened and listed, but finds
// the free stack empty and keeps a null pad.
constexpr int kPoolPads = 8;
constexpr int kFirstPoolSlot = 4;
// What the extended joystick state holds: six axes and two sliders, four
// points of view, 128 buttons.
constexpr int kMaxAxes = 8;
constexpr int kMaxHats = 4;
constexpr int kMaxButtons = 128;

// One attached joystick. The list entry owns the open handle through opened, but pad only borrows
// from g_Pool, and a null mapping means the device is read raw. There is no destructor that closes
// the joystick, so Release has to run before an entry is dropped.
struct DInputDevice {
    int32_t instance = -1;
    uint8_t productGuid[16] = {};
    std::string productName;  // the mapping's name when it has one
    CGamepad* pad = nullptr;
    const GamepadMapping* mapping = nullptr;
    int buttonCount = 0, hatCount = 0, axisCount = 0;
    bool opened = false;
};

// Set once the platform layer has started; until then DInput_Rescan does nothing.
bool g_Started = false;
// Newest first.
std::vector<std::unique_ptr<DInputDevice>> g_Devices;
// Owns the pads. Devices and the free stack hold plain pointers into it, so a pad changes hands
// without being created or destroyed.
std::vector<std::unique_ptr<CGamepad>> g_Pool;
// The top is the back.
std::vector<CGamepad*> g_FreePads;

CGamepad* PopPad()
{
    if (g_FreePads.empty()) return nullptr;
    CGamepad* pad = g_FreePads.back();
    g_FreePads.pop_back();
    return pad;
}

// The attached joysticks that are not game controllers, newest first.
std::vector<std::unique_ptr<DInputDevice>> Enumerate()
{
    std::vector<std::unique_ptr<DInputDevice>> list;
    PlatformJoystickInfo info;
    for (int i = 0, n = Platform_JoystickCount(); i < n; ++i) {
        // A device the game-controller layer handles is left out here, so that it does not show up
        // in two slots.
        if (!Platform_JoystickInfo(i, &info) || info.controller) continue;
        auto d = std::make_unique<DInputDevice>();
        d->instance = info.instance;
        std::copy(info.guid, info.guid + 16, d->productGuid);
        d->mapping = Mapping_FindForGuid(d->productGuid);
        d->productName = d->mapping ? d->mapping->name : std::string(info.name);
        // Inserting at the front reverses the platform's order: indices 0, 1, 2 come out as 2, 1,
        // 0.
        list.insert(list.begin(), std::move(d));
    }
    return list;
}

// Opens the joystick and records its shape. The counts are cut to the sizes of the arrays in
// PollDevice, so a device reporting 200 buttons is read as 128 and the loops there stay in bounds.
bool Prepare(DInputDevice* d)
{
    PlatformJoystickShape shape;
    if (!Platform_JoystickOpen(d->instance, &shape)) return false;
    d->opened = true;
    d->axisCount = std::min(shape.axes, kMaxAxes);
    d->hatCount = std::min(shape.hats, kMaxHats);
    d->buttonCount = std::min(shape.buttons, kMaxButtons);
    return true;
}

// The opened flag makes this harmless on a device whose Prepare failed, or when called twice.
void Release(DInputDevice* d)
{
    if (d->opened) Platform_JoystickClose(d->instance);
    d->opened = false;
}

// A mapped element's value; used is the device element it consumed, if any.
float ElementValue(const MappingElement& e, const std::vector<float>& buttons, const std::vector<float>& axes,
                   const std::vector<uint32_t>& hats, bool forAxis, std::vector<bool>* usedButtons,
                   std::vector<bool>* usedAxes)
{
    // Indices come from files and scripts: what the device lacks is unbound.
    switch (e.kind) {
    case kMapAxis:
        if (e.index < 0 || e.index >= int32_t(axes.size())) return 0.0f;
        // An axis bound to a button is moved from -1..1 to 0..1: a trigger resting at -1 reads 0,
        // the centre 0.5 and full travel 1. It is not marked as used, so it also stays among the
        // extra axes.
        if (!forAxis) return (axes[size_t(e.index)] + 1.0f) * 0.5f;
        (*usedAxes)[size_t(e.index)] = true;
        return axes[size_t(e.index)];
    case kMapButton:
        if (e.index < 0 || e.index >= int32_t(buttons.size())) return 0.0f;
        // Only a button bound to a button output is consumed; one bound to an axis gives 0 or 1
        // there and is still listed among the extra buttons.
        if (!forAxis) (*usedButtons)[size_t(e.index)] = true;
        return buttons[size_t(e.index)];
    case kMapHat:
        if (e.index < 0 || e.index >= int32_t(hats.size())) return 0.0f;
        // One shared bit is enough: a hat value of 3 (two directions at once) answers 1 for mask 1
        // and for mask 2.
        return (hats[size_t(e.index)] & uint32_t(e.mask)) != 0 ? 1.0f : 0.0f;
    default:
        return 0.0f;
    }
}

// Reads one device and passes its state to its pad, rearranged when there is a mapping. A failed
// read marks the pad disconnected but keeps it bound, so the same slot comes back to life on the
// next good read.
void PollDevice(DInputDevice* d)
{
    int16_t rawAxes[kMaxAxes] = {};
    uint8_t rawButtons[kMaxButtons] = {};
    uint8_t rawHats[kMaxHats] = {};
    // The devices are the foreground window's alone: in the background they
    // read as unplugged until the focus comes back.
    if (!Window_Active ||
        !Platform_JoystickState(d->instance, rawAxes, kMaxAxes, rawButtons, kMaxButtons, rawHats, kMaxHats)) {
        if (d->pad) d->pad->SetConnected(false);
        return;
    }
    if (!d->pad) return;

    std::vector<float> buttons(size_t(d->buttonCount)), axes(size_t(d->axisCount));
    std::vector<uint32_t> hats(size_t(d->hatCount));
    // The clamp matters at the low end, where -32768 / 32767 falls just below -1.
    for (int a = 0; a < d->axisCount; ++a) axes[size_t(a)] = std::clamp(float(rawAxes[a]) / 32767.0f, -1.0f, 1.0f);
    for (int b = 0; b < d->buttonCount; ++b) buttons[size_t(b)] = rawButtons[b] ? 1.0f : 0.0f;
    for (int h = 0; h < d->hatCount; ++h) hats[size_t(h)] = rawHats[h];

    std::vector<float> outButtons, outAxes;
    if (d->mapping) {
        DInput_MapLayout(*d->mapping, buttons, axes, hats, &outButtons, &outAxes);
    } else {
        outButtons = buttons;
        // Hat buttons follow the real ones in the bit order 1, 2, 4, 8. With 10 buttons and one
        // hat reading 3, buttons 10 and 11 are down and 12 and 13 are up.
        for (uint32_t bits : hats)
            for (uint32_t dir : {1u, 2u, 4u, 8u}) outButtons.push_back(bits & dir ? 1.0f : 0.0f);
        outAxes = axes;
    }
    // Update is given bare pointers without counts, so the pad must have the matching size first.
    d->pad->Resize(int32_t(outButtons.size()), int32_t(outAxes.size()));
    d->pad->Update(outButtons.data(), outAxes.data());
    d->pad->SetConnected(true);
}

}  // namespace

// The result has at least 17 buttons and 4 axes, whatever the device offers; unbound outputs read
// 0. Inputs no output consumed follow in device order, so a 12-button device with 10 buttons
// mapped to buttons gives 17 + 2 = 19.
void DInput_MapLayout(const GamepadMapping& m, const std::vector<float>& buttons, const std::vector<float>& axes,
                      const std::vector<uint32_t>& hats, std::vector<float>* outButtons, std::vector<float>* outAxes)
{
    std::vector<bool> usedButtons(buttons.size()), usedAxes(axes.size());
    std::vector<float> b(17), a(4);
    // Outputs 0 to 15 follow the element order; back comes last, as 16.
    for (int e = 0; e < 16; ++e) b[size_t(e)] = ElementValue(m.elements[e], buttons, axes, hats, false, &usedButtons, &usedAxes);
    b[16] = ElementValue(m.elements[20], buttons, axes, hats, false, &usedButtons, &usedAxes);
    for (int e = 0; e < 4; ++e)
        a[size_t(e)] = ElementValue(m.elements[16 + e], buttons, axes, hats, true, &usedButtons, &usedAxes);
    // This has to come after the lookups above, which fill in the used flags.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (!usedButtons[i]) b.push_back(buttons[i]);
    for (size_t i = 0; i < axes.size(); ++i)
        if (!usedAxes[i]) a.push_back(axes[i]);
    *outButtons = std::move(b);
    *outAxes = std::move(a);
}

void DInput_CreatePadPool()
{
    g_Pool.clear();
    g_FreePads.clear();
    for (int i = 0; i < kPoolPads; ++i) g_Pool.push_back(std::make_unique<CGamepad>(128, 40));
    // The first created on top.
    for (int i = kPoolPads - 1; i >= 0; --i) g_FreePads.push_back(g_Pool[size_t(i)].get());
}

// Returns the number of devices opened, or -1 when this layer is off or fails to start. Switched
// off by option it asks for no slots; a failed start still asks for all eight.
int32_t DInput_Init()
{
    if (g_Options.noDirectInput) {
        Gamepad_CreateSlots(0);
        return -1;
    }
    if (!Platform_JoystickInit()) {
        Gamepad_CreateSlots(kPoolPads);
        return -1;
    }
    g_Started = true;
    g_Devices = Enumerate();
    int32_t count = 0;
    for (auto it = g_Devices.begin(); it != g_Devices.end();) {
        if (Prepare(it->get())) {
            ++count;
            ++it;
        } else {
            // A joystick that cannot be opened is dropped, so it takes neither a pad nor a place
            // in the count.
            it = g_Devices.erase(it);
        }
    }
    Gamepad_CreateSlots(kPoolPads);
    return count;
}

// Binds the first n devices to pads, then puts the first n pool pads into slots from 4 up. On a
// fresh pool both run in the same order: with n = 2, the first device reports in slot 4 and the
// second in slot 5.
void DInput_AssignPads(int32_t n)
{
    int32_t bound = 0;
    for (auto& d : g_Devices) {
        if (bound == n) break;
        d->pad = PopPad();
        if (d->pad) d->pad->SetDescription(d->productName.c_str());
        ++bound;
    }
    for (int32_t i = 0; i < n && i < kPoolPads; ++i) {
        CGamepad* pad = g_Pool.empty() ? nullptr : g_Pool[size_t(i)].get();
        Gamepad_SetSlot(kFirstPoolSlot + i, pad);
    }
}

void DInput_Poll()
{
    for (size_t i = 0; i < g_Devices.size(); ++i) PollDevice(g_Devices[i].get());
}

// Compares the attached devices with the known ones by instance. A known device moves over with
// its open handle and pad, so its slot does not change; a new one is opened and takes a free pad.
void DInput_Rescan()
{
    if (!g_Started) return;
    std::vector<std::unique_ptr<DInputDevice>> found = Enumerate();
    std::vector<std::unique_ptr<DInputDevice>> old = std::move(g_Devices);
    g_Devices.clear();
    for (auto& d : found) {
        // Entries already moved out are null, hence the test of o before it is read.
        auto match = std::find_if(old.begin(), old.end(), [&](const auto& o) { return o && o->instance == d->instance; });
        if (match != old.end()) {
            g_Devices.insert(g_Devices.begin(), std::move(*match));
            continue;
        }
        if (!Prepare(d.get())) {
            Release(d.get());
            continue;
        }
        d->pad = PopPad();
        if (d->pad) {
            d->pad->SetDescription(d->productName.c_str());
            d->pad->SetConnected(true);
        }
        g_Devices.insert(g_Devices.begin(), std::move(d));
    }
    // What is still non-null here was not found again and counts as unplugged.
    for (auto& o : old) {
        if (!o) continue;
        if (o->pad) {
            o->pad->SetConnected(false);
            o->pad->SetDescription("");
            // The pad goes on top of the stack, so the next new device takes the slot freed last.
            g_FreePads.push_back(o->pad);
        }
        Release(o.get());
    }
}

void DInput_Shutdown()
{
    // Handles are closed while the list still knows them; clearing it alone would leave them open.
    for (auto& d : g_Devices) Release(d.get());
    g_Devices.clear();
    g_FreePads.clear();
    g_Pool.clear();
    g_Started = false;
}
