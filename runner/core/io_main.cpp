// The keyboard and mouse state, its message handlers, the snapshot and the
// accessors.
#include <cstring>
#include <initializer_list>

#include "platform/window.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/core/utf8.h"

// Every key starts mapped to itself, so key messages find their own codes even before
// IO_KeyMapReset has run.
InputState IO_Frame = [] {
    InputState s{};
    for (int k = 0; k < kKeyCount; ++k) s.keyMap[k] = uint32_t(k);
    return s;
}();
LiveInputState IO_Live = [] {
    LiveInputState s{};
    s.firstSnapshot = true;
    return s;
}();
PointerRecord IO_State[kPointerRecords];
PointerRecord IO_PrevState[kPointerRecords];
static_assert(sizeof IO_State == 2560, "128 records of 20 bytes");

namespace {

bool SystemKeyDown(int virtualKey) { return Platform_ShiftDown(virtualKey == 161); }

constexpr uint32_t kPointerDown = 0x80000003u;

// The unsigned cast folds both bounds into one comparison: -1 becomes 4294967295 and fails the
// test against 256.
bool KeyInRange(int32_t key) { return uint32_t(key) < uint32_t(kKeyCount); }
bool DeviceInRange(int32_t device) { return uint32_t(device) < uint32_t(kMouseDevices); }
bool ButtonInRange(int32_t button) { return uint32_t(button - 1) < uint32_t(kMouseButtons); }

// The key after the map; -1 when the map sends it above 255.
int32_t MappedKey(int virtualKey)
{
    // A code outside 0..255 comes back unchanged, and a map target may be negative, so the range
    // test covers both. A key mapped to 300 gives -1 and its messages are dropped.
    const int32_t key = IO_KeyMapGet(virtualKey);
    return KeyInRange(key) ? key : -1;
}

void SetPointer(uint32_t flags, int x, int y)
{
    IO_State[0].flags = flags;
    IO_State[0].x = x;
    IO_State[0].y = y;
    IO_State[0].time = 0;
}

// The shift keys the messages report only as the generic 16.
void PollShift(int key)
{
    // Compares the system's answer with the frame's held flag, which still dates from the previous
    // snapshot. Up then and down now is a press; down then and up now is a release; no change adds
    // neither.
    if (IO_SystemKeyDown(key)) {
        IO_Live.keyHeld[key] = 1;
        IO_Live.keyPressed[key] = IO_Frame.keyHeld[key] == 1 ? IO_Live.keyPressed[key] : 1;
        IO_Live.keyReleased[key] = 0;
    } else {
        IO_Live.keyHeld[key] = 0;
        IO_Live.keyPressed[key] = 0;
        if (IO_Frame.keyHeld[key]) IO_Live.keyReleased[key] = 1;
    }
}

}  // namespace

bool (*IO_SystemKeyDown)(int virtualKey) = SystemKeyDown;
void (*IO_SystemCursor)(int* x, int* y) = Platform_CursorScreenPosition;

void IO_CopyToPrevious() { std::memcpy(IO_PrevState, IO_State, sizeof IO_State); }

// ---------------------------------------------------------------------------
// Message handlers

void IO_OnKeyDown(int virtualKey, bool repeat)
{
    const int32_t key = MappedKey(virtualKey);
    if (key < 0) return;
    // Remembers the key that was current before this one, so that IO_OnKeyUp can go back to it.
    // With 65 held and 66 pressed, previous is 65 and current 66; letting 66 go makes 65 current
    // again.
    if (IO_Live.currentKey != IO_Live.previousKey) IO_Live.previousKey = IO_Live.currentKey;
    IO_Live.lastKey = key;
    IO_Live.currentKey = key;
    // A press needs a key not yet held and a message that is no auto-repeat. After IO_ClearKeys, a
    // key still down becomes held again through its repeats, without a second press.
    if (IO_Live.keyHeld[key] != 1 && !repeat) IO_Live.keyPressed[key] = 1;
    IO_Live.keyHeld[key] = 1;
}

void IO_OnKeyUp(int virtualKey)
{
    const int32_t key = MappedKey(virtualKey);
    if (key < 0) return;
    if (key == IO_Live.currentKey) {
        const int32_t previous = IO_Live.previousKey;
        // The earlier key returns only if it is still held. An auto-repeat makes previous equal to
        // current, hence the test against the key itself, whose held flag is cleared only below.
        IO_Live.currentKey = KeyInRange(previous) && IO_Live.keyHeld[previous] == 1 && previous != key ? previous : 0;
    }
    IO_Live.keyHeld[key] = 0;
    // The press flag stays set, so a key tapped between two snapshots shows as both pressed and
    // released, unlike a mouse button.
    IO_Live.keyReleased[key] = 1;
}

void IO_OnChar(uint16_t unit)
{
    int32_t& length = IO_Frame.keyboardStringLength;
    IO_Live.lastChar = unit;
    // Keeps the index inside the array by starting over with the last unit: at length 1023, unit
    // 1022 moves to position 0 and a new printable character goes to position 1.
    if (length >= 1023) {
        IO_Live.string[0] = IO_Live.string[length - 1];
        IO_Live.string[1] = 0;
        length = 1;
    }
    // Backspace removes one unit. On an empty string it falls through to the control-character
    // branch, which just writes the terminator at 0.
    if (unit == 8 && length > 0) {
        --length;
        IO_Live.string[length] = 0;
        return;
    }
    if (unit < 32) {
        IO_Live.string[length] = 0;
        return;
    }
    IO_Live.string[length++] = unit;
    IO_Live.string[length] = 0;
}

void IO_OnMouseDown(int button, int x, int y)
{
    if (!ButtonInRange(button)) return;
    IO_Live.mouseLastButton = button;
    IO_Live.mouseButton = button;
    if (IO_Live.mouseHeld[button - 1] == 0) IO_Live.mousePressed[button - 1] = 1;
    IO_Live.mouseHeld[button - 1] = 1;
    if (button == 1) SetPointer(kPointerDown, x, y);
}

void IO_OnMouseUp(int button, int x, int y)
{
    if (!ButtonInRange(button)) return;
    IO_Live.mouseButton = 0;
    IO_Live.mouseHeld[button - 1] = 0;
    // A press and release inside one frame shows only as a release.
    IO_Live.mousePressed[button - 1] = 0;
    IO_Live.mouseReleased[button - 1] = 1;
    if (button == 1) SetPointer(0, x, y);
}

void IO_OnWheelUp(bool* handled)
{
    IO_Live.wheelUp = 1;
    if (handled) *handled = true;
}

void IO_OnWheelDown(bool* handled)
{
    IO_Live.wheelDown = 1;
    if (handled) *handled = true;
}

void IO_OnMouseMove(int x, int y)
{
    IO_Live.mouseX = x;
    IO_Live.mouseY = y;
}

void IO_FocusLost() {}

// ---------------------------------------------------------------------------
// Clearing and the snapshot

void IO_ClearKeys()
{
    IO_Frame.lastKey = IO_Frame.currentKey = 0;
    IO_Frame.lastChar = 0;
    // previousKey keeps its value; IO_OnKeyUp goes back to it only when its held flag is set, and
    // those flags are zeroed below.
    IO_Live.lastKey = IO_Live.currentKey = 0;
    IO_Live.lastChar = 0;
    for (uint8_t* flags : {IO_Frame.keyHeld, IO_Frame.keyPressed, IO_Frame.keyReleased, IO_Live.keyHeld,
                           IO_Live.keyPressed, IO_Live.keyReleased})
        std::memset(flags, 0, kKeyCount);
}

void IO_Clear()
{
    IO_Frame.keyboardString[0] = 0;
    std::memcpy(IO_Live.string, IO_Frame.keyboardString, sizeof IO_Live.string);
    IO_Frame.keyboardStringLength = 0;
    IO_ClearKeys();
    IO_Frame.mouseLastButton[0] = IO_Frame.mouseButton[0] = 0;
    IO_Frame.wheelUp[0] = IO_Frame.wheelDown[0] = 0;
    std::memset(IO_Frame.mouseHeld[0], 0, kMouseButtons);
    std::memset(IO_Frame.mousePressed[0], 0, kMouseButtons);
    std::memset(IO_Frame.mouseReleased[0], 0, kMouseButtons);
    IO_Live.mouseButton = IO_Live.mouseLastButton = 0;
    IO_Live.wheelUp = IO_Live.wheelDown = 0;
    std::memset(IO_Live.mouseHeld, 0, kMouseButtons);
    std::memset(IO_Live.mousePressed, 0, kMouseButtons);
    std::memset(IO_Live.mouseReleased, 0, kMouseButtons);
}

void IO_Snapshot()
{
    InputState& f = IO_Frame;
    LiveInputState& l = IO_Live;
    // Runs once. Live keys, buttons and text gathered before the first snapshot are replaced by
    // the frame's; the live mouse position stays.
    if (l.firstSnapshot) {
        // Whatever scripts set before the first frame survives it.
        std::memcpy(l.string, f.keyboardString, sizeof l.string);
        l.lastKey = f.lastKey;
        l.lastChar = f.lastChar;
        l.currentKey = f.currentKey;
        std::memcpy(l.keyHeld, f.keyHeld, kKeyCount);
        std::memcpy(l.keyPressed, f.keyPressed, kKeyCount);
        std::memcpy(l.keyReleased, f.keyReleased, kKeyCount);
        l.mouseButton = f.mouseButton[0];
        l.mouseLastButton = f.mouseLastButton[0];
        std::memcpy(l.mouseHeld, f.mouseHeld[0], kMouseButtons);
        std::memcpy(l.mousePressed, f.mousePressed[0], kMouseButtons);
        std::memcpy(l.mouseReleased, f.mouseReleased[0], kMouseButtons);
        l.wheelUp = f.wheelUp[0];
        l.wheelDown = f.wheelDown[0];
        l.firstSnapshot = false;
    }
    IO_SystemCursor(&f.cursorScreenX, &f.cursorScreenY);
    f.deviceWindowX[0] = f.mouseWindowX = l.mouseX;
    f.deviceWindowY[0] = f.mouseWindowY = l.mouseY;
    IO_State[0].x = l.mouseX;
    IO_State[0].y = l.mouseY;
    IO_State[0].time = 0;
    // Must come before the held flags are copied below: PollShift finds Shift presses and releases
    // by the difference from the frame's old flags.
    PollShift(160);
    PollShift(161);

    std::memcpy(f.keyboardString, l.string, sizeof f.keyboardString);
    f.currentKey = l.currentKey;
    f.lastKey = l.lastKey;
    f.lastChar = l.lastChar;
    std::memcpy(f.keyHeld, l.keyHeld, kKeyCount);
    // Press and release flags are only added here. One set by an earlier snapshot stays in the
    // frame until something such as IO_KeyClear or IO_ClearKeys zeroes it, so snapshots without a
    // clearing between them add up.
    for (int k = 0; k < kKeyCount; ++k) {
        if (l.keyPressed[k]) f.keyPressed[k] = 1;
        if (l.keyReleased[k]) f.keyReleased[k] = 1;
    }
    f.mouseButton[0] = l.mouseButton;
    f.mouseLastButton[0] = l.mouseLastButton;
    std::memcpy(f.mouseHeld[0], l.mouseHeld, kMouseButtons);
    // The wheel flags are overwritten instead, so a wheel message shows for one snapshot only.
    f.wheelUp[0] = l.wheelUp;
    f.wheelDown[0] = l.wheelDown;
    for (int b = 0; b < kMouseButtons; ++b) {
        if (l.mousePressed[b]) f.mousePressed[0][b] = 1;
        if (l.mouseReleased[b]) f.mouseReleased[0][b] = 1;
    }

    // The edges now belong to the frame; left set here, one press would be reported again by each
    // later snapshot. The held flags stay.
    std::memset(l.keyPressed, 0, kKeyCount);
    std::memset(l.keyReleased, 0, kKeyCount);
    std::memset(l.mousePressed, 0, kMouseButtons);
    std::memset(l.mouseReleased, 0, kMouseButtons);
    l.wheelUp = l.wheelDown = 0;
}

// ---------------------------------------------------------------------------
// Accessors

uint16_t IO_GetLastChar() { return IO_Frame.lastChar; }

// Both copies are written, or the next snapshot would bring the old character back.
void IO_SetLastChar(uint16_t unit) { IO_Frame.lastChar = IO_Live.lastChar = unit; }

const char* IO_GetKeyboardString()
{
    // A 16-bit unit takes at most 3 bytes in UTF-8, so 1024 units and the terminator need 3073
    // bytes.
    static char text[(kStringUnits - 1) * 3 + 1];
    char* out = text;
    // Stops at the terminator and ignores keyboardStringLength, which may already count characters
    // that only the live string holds.
    for (int i = 0; i < kStringUnits - 1 && IO_Frame.keyboardString[i] != 0; ++i)
        UTF8_Encode(&out, IO_Frame.keyboardString[i]);
    *out = 0;
    return text;
}

void IO_SetKeyboardString(const char* utf8)
{
    int32_t n = 0;
    if (utf8) {
        const char* p = utf8;
        while (n < kStringUnits - 1 && *p) {
            const uint16_t c = UTF8_Decode(&p);
            if (c == 0) break;
            IO_Frame.keyboardString[n++] = c;
        }
    }
    IO_Frame.keyboardString[n] = 0;
    IO_Frame.keyboardStringLength = n;
    std::memcpy(IO_Live.string, IO_Frame.keyboardString, sizeof IO_Live.string);
}

int32_t IO_GetLastKey() { return IO_Frame.lastKey; }
int32_t IO_GetCurrentKey() { return IO_Frame.currentKey; }

void IO_SetLastKey(int32_t key)
{
    IO_Frame.lastKey = IO_Live.lastKey = key;
    IO_Live.currentKey = 0;
}

void IO_SetCurrentKey(int32_t key)
{
    if (KeyInRange(key)) IO_Frame.currentKey = key;
}

bool IO_KeyHeld(int32_t key) { return KeyInRange(key) && IO_Frame.keyHeld[key]; }
bool IO_KeyPressed(int32_t key) { return KeyInRange(key) && IO_Frame.keyPressed[key]; }
bool IO_KeyReleased(int32_t key) { return KeyInRange(key) && IO_Frame.keyReleased[key]; }

void IO_KeyClear(int32_t key)
{
    if (!KeyInRange(key)) return;
    IO_Frame.keyHeld[key] = IO_Frame.keyPressed[key] = IO_Frame.keyReleased[key] = 0;
    // Without the live part, a pending press or release would return with the next snapshot. Codes
    // 160 and 161 do return, as a new press, while that Shift is down, because PollShift asks the
    // system.
    IO_Live.keyHeld[key] = IO_Live.keyPressed[key] = IO_Live.keyReleased[key] = 0;
}

int32_t IO_MouseLastButton(int32_t device) { return DeviceInRange(device) ? IO_Frame.mouseLastButton[device] : 0; }
int32_t IO_MouseButton(int32_t device) { return DeviceInRange(device) ? IO_Frame.mouseButton[device] : 0; }

void IO_SetMouseLastButton(int32_t value, int32_t device)
{
    // The value must be a button, so 0 is ignored and can't serve as a reset. On device 0 the next
    // snapshot overwrites it from the live state; snapshots leave the other devices alone.
    if (ButtonInRange(value) && DeviceInRange(device)) IO_Frame.mouseLastButton[device] = value;
}

void IO_SetMouseButton(int32_t value, int32_t device)
{
    if (ButtonInRange(value) && DeviceInRange(device)) IO_Frame.mouseButton[device] = value;
}

bool IO_MouseButtonHeld(int32_t button, int32_t device)
{
    return ButtonInRange(button) && DeviceInRange(device) && IO_Frame.mouseHeld[device][button - 1];
}

bool IO_MouseButtonPressed(int32_t button, int32_t device)
{
    return ButtonInRange(button) && DeviceInRange(device) && IO_Frame.mousePressed[device][button - 1];
}

bool IO_MouseButtonReleased(int32_t button, int32_t device)
{
    return ButtonInRange(button) && DeviceInRange(device) && IO_Frame.mouseReleased[device][button - 1];
}

bool IO_MouseWheelUp(int32_t device) { return DeviceInRange(device) && IO_Frame.wheelUp[device]; }
bool IO_MouseWheelDown(int32_t device) { return DeviceInRange(device) && IO_Frame.wheelDown[device]; }

void IO_MouseClear(int32_t button, int32_t device)
{
    if (!ButtonInRange(button) || !DeviceInRange(device)) return;
    const int b = button - 1;
    IO_Frame.mouseHeld[device][b] = IO_Frame.mousePressed[device][b] = IO_Frame.mouseReleased[device][b] = 0;
    if (device == 0) IO_Live.mouseHeld[b] = IO_Live.mousePressed[b] = IO_Live.mouseReleased[b] = 0;
}

int32_t IO_KeyMapGet(int32_t key) { return KeyInRange(key) ? int32_t(IO_Frame.keyMap[key]) : key; }

void IO_KeyMapSet(int32_t key, int32_t target)
{
    // The target is stored unchecked; MappedKey refuses one outside 0..255 when a message arrives.
    if (KeyInRange(key)) IO_Frame.keyMap[key] = uint32_t(target);
}

void IO_KeyMapReset()
{
    for (int k = 0; k < kKeyCount; ++k) IO_Frame.keyMap[k] = uint32_t(k);
}

int32_t IO_MouseRawX(int32_t device)
{
    // Positions have 11 slots against 10 for buttons, so device 10 is valid here and refused by
    // the button functions.
    return uint32_t(device) < uint32_t(kMousePositions) ? IO_Frame.deviceWindowX[device] : 0;
}

int32_t IO_MouseRawY(int32_t device)
{
    return uint32_t(device) < uint32_t(kMousePositions) ? IO_Frame.deviceWindowY[device] : 0;
}

bool IO_KeyCheck(int32_t key, bool (*flag)(int32_t key))
{
    if (key == 0 || key == 1) {
        bool any = false;
        // The flag is asked first, so the function runs for all 256 keys even after a hit. With
        // only 65 held, key 1 gives true and key 0 false.
        for (int32_t k = 0; k < kKeyCount; ++k) any = flag(k) || any;
        return key == 1 ? any : !any;
    }
    return KeyInRange(key) && flag(key);
}

bool IO_KeyboardCheck(int32_t key) { return IO_KeyCheck(key, IO_KeyHeld); }

bool IO_MouseCheck(int32_t button, int32_t device, bool (*flag)(int32_t button, int32_t device))
{
    if (button == -1 || button == 0) {
        bool any = false;
        // For a device out of range, flag functions such as IO_MouseButtonHeld answer false, so
        // button 0 gives true there and -1 false.
        for (int32_t b = 1; b <= kMouseButtons; ++b) any = flag(b, device) || any;
        return button == -1 ? any : !any;
    }
    return button >= 1 && button <= kMouseButtons && flag(button, device);
}
