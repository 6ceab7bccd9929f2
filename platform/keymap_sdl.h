// For platform files and their tests: key and text translation.
#pragma once

// The virtual-key code of an SDL scancode (0 when it has none).
int Platform_VirtualKeyFromSdl(int scancode, bool* extended);
// UTF-8 to UTF-16 units; gives the number written.
int Platform_Utf8ToUtf16(const char* utf8, char16_t* out, int capacity);
