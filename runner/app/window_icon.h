// The main window's icon, carried inside the program.
#pragma once

struct PlatformWindow;

// The icon table the program carries (the game's, else the runner's), null
// when it carries none: {offset from the table, byte size} pairs of 32-bit
// words, one PNG file a size, ended by a zero size.
const unsigned char* Window_BuiltInIcon();
// Gives the window every size of the table's icon; says on the main console
// when the big (32 pixels and up) or the small icon cannot be had, and goes on.
void Window_SetIcon(PlatformWindow* window, const unsigned char* table);
