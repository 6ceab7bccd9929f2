// Each iteration's command line, initialisation, start-up and shutdown.
#pragma once
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"

void Run_ParseCommandLine(const CommandLine* args);

// What a windowed run says, alone on the error stream, when its window could
// be seen nowhere.
constexpr const char* kNoDisplayLine =
    "no display found: run it in a desktop session, under xvfb-run, or with SDL_VIDEODRIVER=offscreen for a run "
    "without a window";
// A run whose window would show nowhere without the user asking for that: it
// must not go on unseen. A driver named by the user, or -headless, is asked for.
bool Run_DisplayMissing(const char* driver, bool driverAskedFor, bool headless);
// Starts the video layer for a windowed run; with no display to show the
// window on, says why on the error stream and ends the process with 1.
void Run_RequireDisplay();

bool Run_InitSubsystems();
// False when the game could not start (its data or preparation failed).
bool Run_StartUp();
void Run_Finish();
void Run_Shutdown();
void Run_FreeGlobals();
void Window_GiveFocus();
