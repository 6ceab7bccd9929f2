// For platform files only: GTK, started once for every window made with it.
#pragma once

// Starts GTK at the first call; false without a display it can use.
bool Platform_GtkStart();
