// The script error window.
#pragma once

// Shows text (lines ended by CR LF or LF) with the buttons Abort, Ignore
// (only when allowIgnore) and Copy; Copy puts the whole text on the clipboard
// and keeps the window up. Returns 1 for Abort, 0 for Ignore. When no window
// can be shown it returns at once: 0 when Ignore was offered, else 1.
int Platform_ErrorDialog(const char* title, const char* text, bool allowIgnore);

// The clipboard as plain UTF-8 text; false when it cannot be reached.
bool Platform_SetClipboardText(const char* text);
// A new malloc'd text (the caller frees it with free), or null.
char* Platform_GetClipboardText();
