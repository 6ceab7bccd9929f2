// For platform files and their tests: key and text translation.
#pragma once

// The virtual-key code of an SDL scancode (0 when it has none).
int Platform_VirtualKeyFromSdl(int scancode, bool* extended);
// The first SDL scancode of a virtual-key code (160 to 165 name the left and
// right Shift, Ctrl and Alt); 0 when none has it.
int Platform_SdlScancodeFromVirtualKey(int virtualKey);
// The SDL scancodes that a virtual key stands for: the one key of 160 to 165,
// otherwise every key of that code (both Shifts are 16). Gives the number
// written.
int Platform_SdlScancodesOfVirtualKey(int virtualKey, int* out, int capacity);
// The X key symbol of the key at an SDL scancode on a US layout (the symbol
// without modifiers); 0 when the table has none.
unsigned long Platform_X11KeysymFromSdl(int scancode);
// UTF-8 to UTF-16 units; gives the number written.
int Platform_Utf8ToUtf16(const char* utf8, char16_t* out, int capacity);
// The character a key-down also types on Windows that SDL's text input
// leaves out: Backspace 8, Tab 9, Enter 13, Escape 27, and Ctrl (without
// Alt) with a letter 1..26; 0 for any other key.
int Platform_ControlCharacter(int virtualKey, int modifiers);
