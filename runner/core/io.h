// Keyboard and mouse input. The window's message handlers change a live
// state as messages arrive; once per frame IO_Update fixes the frame state
// (a snapshot of the live one, or a record read back from a playback file),
// and everything a frame runs reads only that. Keys are Windows virtual-key
// codes 0..255 after the key map; mouse buttons 1 left, 2 right, 3 middle;
// mouse devices 0..9 (0..10 for positions), of which only device 0 is fed.
// Main thread only.
#pragma once
#include <cstdint>

// The pointer records: record 0 stands for the mouse's left button.
struct PointerRecord {
    uint32_t flags;  // 0x80000003 while the left button is down
    int32_t x, y;    // window client position
    uint32_t reserved;
    uint32_t time;
};
constexpr int kPointerRecords = 128;
extern PointerRecord IO_State[kPointerRecords];
// The copy the main loop takes before each frame.
extern PointerRecord IO_PrevState[kPointerRecords];
void IO_CopyToPrevious();

// ---- what the main window hands over, message by message ----
// repeat: the key was already down (an auto-repeat).
void IO_OnKeyDown(int virtualKey, bool repeat);
void IO_OnKeyUp(int virtualKey);
void IO_OnChar(uint16_t unit);
void IO_OnMouseDown(int button, int x, int y);
void IO_OnMouseUp(int button, int x, int y);
void IO_OnWheelUp(bool* handled);
void IO_OnWheelDown(bool* handled);
// The last mouse-move position in client coordinates.
void IO_OnMouseMove(int x, int y);
// The main window lost the focus to another program's window.
void IO_FocusLost();

// Empties the keyboard string and every key flag and key, and device 0's
// mouse buttons and wheel (frame and live). Other devices, the positions and
// the key map stay.
void IO_Clear();
// Keys, last key, current key and last character (frame and live).
void IO_ClearKeys();
// The live state becomes the frame state.
void IO_Snapshot();

// What the snapshot asks of the system: whether a key (the left or right
// Shift, 160 or 161) is down now, and the cursor in screen coordinates.
// Replaceable so that tests can stand in for the system.
extern bool (*IO_SystemKeyDown)(int virtualKey);
extern void (*IO_SystemCursor)(int* x, int* y);

// ---- the frame state, as builtins, builtin variables and passes read it ----
uint16_t IO_GetLastChar();
void IO_SetLastChar(uint16_t unit);
// UTF-8, one code point per unit; a static buffer the next call overwrites.
const char* IO_GetKeyboardString();
// At most 1024 characters; null empties the string.
void IO_SetKeyboardString(const char* utf8);
int32_t IO_GetLastKey();
int32_t IO_GetCurrentKey();
// Also drops the live current key.
void IO_SetLastKey(int32_t key);
// Lasts until the next snapshot; keys above 255 are ignored.
void IO_SetCurrentKey(int32_t key);
bool IO_KeyHeld(int32_t key);
bool IO_KeyPressed(int32_t key);
bool IO_KeyReleased(int32_t key);
void IO_KeyClear(int32_t key);
int32_t IO_MouseLastButton(int32_t device);
int32_t IO_MouseButton(int32_t device);
// Only buttons 1..3 on devices 0..9 are stored.
void IO_SetMouseLastButton(int32_t value, int32_t device);
void IO_SetMouseButton(int32_t value, int32_t device);
bool IO_MouseButtonHeld(int32_t button, int32_t device);
bool IO_MouseButtonPressed(int32_t button, int32_t device);
bool IO_MouseButtonReleased(int32_t button, int32_t device);
bool IO_MouseWheelUp(int32_t device);
bool IO_MouseWheelDown(int32_t device);
void IO_MouseClear(int32_t button, int32_t device);
int32_t IO_KeyMapGet(int32_t key);
void IO_KeyMapSet(int32_t key, int32_t target);
void IO_KeyMapReset();
// The device's window client position.
int32_t IO_MouseRawX(int32_t device);
int32_t IO_MouseRawY(int32_t device);

// The keyboard checks: key 0 is true when no key 0..255 has the flag, 1 when
// any has, 2..255 the key's own flag; any other key is false.
bool IO_KeyCheck(int32_t key, bool (*flag)(int32_t key));
// keyboard_check, with the held flags; compiled code calls it directly.
bool IO_KeyboardCheck(int32_t key);

// The mouse checks of a device: button -1 (mb_any) is true when any of
// buttons 1..3 has the flag, 0 (mb_none) when none has, 1..3 the button's
// own flag; any other button is false.
bool IO_MouseCheck(int32_t button, int32_t device, bool (*flag)(int32_t button, int32_t device));

// device_mouse_dbclick_enable's setting; nothing else reads it.
extern bool IO_DoubleClickEnabled;

// ---- start, per frame, end ----
// Clears the state, resets the key map and opens the record or playback file
// that the command line names.
void IO_Init();
// Fixes the frame's input; records it when recording.
void IO_Update();
void IO_Shutdown();
// One record of the frame state to the record file, or from the playback file.
void IO_RecordFrame();
void IO_PlaybackFrame();

constexpr int kInputRecordBytes = 3034;
// The frame state's record, little-endian, and its inverse; the read keeps
// what a short record does not reach.
void IO_EncodeRecord(uint8_t out[kInputRecordBytes]);
void IO_DecodeRecord(const uint8_t* bytes, int count);
