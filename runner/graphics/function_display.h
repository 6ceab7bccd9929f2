// The graphics builtins' registration and the families built so far.
#pragma once

#include "runner/code/builtin_current.h"

// The display and window family, in registration order.
void Graphics_RegisterDisplayFunctions();
// Antialiasing of vector sprites: the last family of the graphics builtins.
void Graphics_RegisterVectorAAFunctions();

// Vector-sprite antialiasing (off at start) and its level (0..1, 1 at start).
extern bool VectorSprite_AAEnabled;
extern float VectorSprite_AALevel;

// The window and system glue that the miscellaneous family registers.
void F_SetProgramPriority(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_SetApplicationTitle(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ClipboardHasText(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ClipboardGetText(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_ClipboardSetText(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_WindowHandle(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);
void F_WindowDevice(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args);

// What set_program_priority asks of the system for a script level: the
// process class (0 idle, 1 normal, 2 high, 3 real-time) and the thread
// priority (-15 .. 15).
struct ProgramPriority {
    int processClass;
    int threadPriority;
};
ProgramPriority ProgramPriority_ForLevel(int level);
