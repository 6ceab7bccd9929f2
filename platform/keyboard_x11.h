// For platform files only: the system keyboard as the X server sees it, when
// the game's window is on one. Each call answers only there and leaves the
// rest to SDL: false when not on an X server, and, for sending, when the
// server has no XTEST or no key of that code.
#pragma once

// Whether the server has a key of that virtual key down now, whichever window
// has the focus.
bool Platform_X11KeyDown(int virtualKey, bool* down);
// The server's num-lock indicator.
bool Platform_X11NumLockLit(bool* on);
// A key event into the server's input stream: the focused window gets it, as
// it gets a real key.
bool Platform_X11SendKey(int virtualKey, bool down);
