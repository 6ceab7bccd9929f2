// Each iteration's command line, initialisation, start-up and shutdown.
#pragma once
#include "runner/run/run.h"

void Run_ParseCommandLine(const CommandLine* args);
bool Run_InitSubsystems();
// False when the game could not start (its data or preparation failed).
bool Run_StartUp();
void Run_Finish();
void Run_Shutdown();
void Run_FreeGlobals();
void Window_GiveFocus();
// The header's display name, or the runner's default while none is given.
const char* Game_DisplayName();

// The runner's default window caption while no game header names one.
constexpr const char* kDefaultDisplayName = "Made with Tessavor: Canvas";
constexpr int kDefaultWindowWidth = 960;
constexpr int kDefaultWindowHeight = 540;
