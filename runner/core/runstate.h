// Process-wide switches that the low layers read.
#pragma once

// -headless: no window, message boxes or dialogs; console output as headless.
extern bool Run_Headless;
// The data file's major version (1 until a game header says otherwise).
extern int Game_MajorVersion;
// A game of the new format (header major version 2 or more): it decides
// which builtins exist, whether gestures run and the mouse events' order.
extern bool Game_NewFormat;
// 800 for a game read through the GEN8 header (every game here), 700 for
// the older header; it picks some builtins' argument counts.
extern int Game_HeaderVersion;
// The builtin checks: on at start; release mode switches them off, and with
// them a few builtins' argument and bounds tests and warnings.
extern bool Run_BuiltinChecks;
