// The machine, window and input-device facts scripts ask for, the timer, the
// base64 and digest helpers, and the once-a-frame pause notice.
#pragma once
#include <cstdint>

#include "runner/code/builtin_families.h"

// Vorn_Functions_Register without the objects-as-values helpers that close it.
void Vorn_Functions_RegisterDevice();
// The machine's read-only facts, closing the game-wide variable block.
void Vorn_Functions_RegisterVariables();
// Once a frame, after the input update: turns a pending pause notice into
// one frame of os_is_paused.
void Vorn_Functions_Tick();
// The game window lost focus to another application's window.
void Vorn_NotePauseEvent();
bool Vorn_IsPaused();
// Writes the waiting achievement posts to their cache file.
void Vorn_Functions_Shutdown();
// Binds the checked (true) or the unchecked forms of the builtins that have both.
void Run_SetBuiltinChecks(bool checks);
