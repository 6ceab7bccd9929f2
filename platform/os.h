// Facts about the machine and the user, and handing a URL to the desktop.
#pragma once
#include <string>

// The kernel release, e.g. "6.1.0-13-amd64"; empty when unknown.
std::string Platform_OsRelease();
// The user's locale name from LC_ALL, LC_MESSAGES or LANG ("da_DK.UTF-8").
std::string Platform_LocaleName();
// True when a network interface other than loopback is up and running.
bool Platform_NetworkConnected();
// The machine's identifier text (/etc/machine-id); empty when unreadable.
std::string Platform_MachineId();
// Starts a program with an argument vector (no shell) and returns at once,
// without waiting for it; the child inherits only the standard descriptors.
// False when it could not be started.
bool Platform_Spawn(const char* program, const char* const* argv);
// The same, but returns the child's id for Platform_ProcessEnded to poll
// (which reaps it); -1 when it could not be started.
long Platform_SpawnWaitable(const char* program, const char* const* argv);
// True once the child has ended (or is no child of ours).
bool Platform_ProcessEnded(long pid);
// Logical pixels per inch of the desktop the game's window is on (the X
// resource Xft.dpi, which desktops set from their scale), never the
// monitor's physical size; 96 when none is set.
float Platform_DisplayDpiX();
float Platform_DisplayDpiY();
// Gives the calling thread a scheduling niceness (-20 first .. 19 last);
// false when the system refuses it (raising needs the privilege).
bool Platform_SetThreadNice(int nice);
