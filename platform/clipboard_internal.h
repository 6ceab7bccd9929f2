// For platform files only: the clipboard taken through GTK, which must
// already have started.
#pragma once

// GTK answers other programs' requests for the text while its events are
// handled: inside a GTK dialog, and at every pump of the frame.
void Platform_ClipboardTakeWithGtk(const char* text);
