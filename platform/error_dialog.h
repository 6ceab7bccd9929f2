// The script error window.
#pragma once

// Shows text (lines ended by CR LF or LF) in a scrolling view with the
// buttons Abort, Ignore (only when allowIgnore), Copy (the default) and
// Clear. Copy puts the text on the clipboard and keeps the window up; Clear
// empties the view (one space) and what a later Copy puts there. Returns 1
// for Abort, 0 for Ignore; closing the window answers Ignore when it was
// offered, else Abort. When no window can be shown it gives that answer at
// once.
int Platform_ErrorDialog(const char* title, const char* text, bool allowIgnore);
