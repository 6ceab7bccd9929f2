// The runner's table of named script constants: the built-in names, the
// game's options constants and the extensions' constants. Compiled code has
// its constants folded in; the table serves lookups by name at run time.
// Names may repeat: every lookup walks from the newest entry back, so a later
// entry hides an earlier one of the same name.
#pragma once
#include <cstdint>

struct Value;

// Built anew at each start of the runner (first the built-in families, then
// the second group), before the game's header is read.
void Code_Constant_Register();
// The second group of built-in names (operating systems, devices, browsers,
// services, asset and data-structure kinds, on-screen keyboard).
void Vorn_Functions_RegisterConstants();
// Defines the options chunk's constants in their stored order; false at the
// first invalid name.
bool Code_Constant_Prepare();
// Releases every name and value; the table is empty afterwards.
void Code_Constant_Clear();

// Appends one entry: a copy of the name and of the value.
void Constant_Add(const char* name, const Value* value);
void Constant_AddReal(const char* name, double number);
// Not empty, a letter or "_" first, then letters, digits and "_" (ASCII).
bool Constant_IsValidName(const char* text);
// A game or extension constant: the name trimmed of blanks and control bytes
// at both ends; its value a number when the whole value text reads as one,
// else the text. An invalid name shows "Constant name %s  is not valid." and
// gives false.
bool Constant_Define(const char* name, const char* valueText);
// The newest entry whose name matches with A-Z folded onto a-z; null when none.
const Value* Constant_Find(const char* name);
// The newest entry whose name matches byte for byte: result becomes a copy
// of its value and the answer is true; false (result untouched) when none.
bool Constant_FindExact(const char* name, Value* result);

int32_t Constant_Count();
const char* Constant_GetName(int32_t index);
const Value* Constant_GetValue(int32_t index);
