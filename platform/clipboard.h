// The desktop clipboard at the program's end.
#pragma once

// Hands what the program put on the clipboard to the desktop's clipboard
// keeper, so that it can still be pasted once the program has ended. Does
// nothing without a keeper, or when the program put nothing there since the
// last hand-over; a keeper that does not answer is waited for a bounded
// time only. Runs by itself when the process exits normally; a fatal end must
// call it.
void Platform_ClipboardHandOver();
