// For platform files only: GTK, started once for every window made with it.
#pragma once

// Starts GTK at the first call; false without a display it can use.
bool Platform_GtkStart();

struct _GtkDialog;
// Runs a modal dialog until it is answered, or until a quit comes (the
// window closed, a stop signal), which answers it with onQuit and stays
// queued for the run's own pump.
int Platform_GtkRunDialog(_GtkDialog* dialog, int onQuit);
