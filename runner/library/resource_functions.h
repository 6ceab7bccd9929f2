// The resource family's builtins over sprites, backgrounds, sounds and fonts.
#pragma once
#include <cstdint>

// Registered first in the resource family, before the script builtins.
void Resource_RegisterAssetBuiltins();
// Registered last in the resource family, after the script builtins.
void Resource_RegisterWorldBuiltins();
// The room-record builtins, between the objects' and the assets'.
void Resource_RegisterRoomBuiltins();

// Whether ancestor is in the object's parent chain (the object itself is not).
bool Object_IsAncestor(int32_t object, int32_t ancestor);
// The index of the first resource of that exact name (sprites, legacy sounds,
// objects, sound assets, backgrounds, paths, fonts, timelines, scripts,
// rooms, shaders), else a copy of the newest constant of that exact name;
// false with result -1 when none.
struct Value;
bool Asset_GetIndex(const char* name, Value* result);
// The asset kind of the first table, objects first, that has the name; -1.
int32_t Asset_GetType(const char* name);
