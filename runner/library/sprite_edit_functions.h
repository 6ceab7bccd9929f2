// Builtins that make, change, save and page in sprites and backgrounds at
// run time; the resource family registers them among its other builtins.
#pragma once
#include <cstdint>

// Declares the sprite and background editing builtins, each with one shared signature: a result
// slot, two instances, an argument count and an argument array. They return nothing, so whatever a
// builtin gives back has to go through the result pointer. Value and CInstance are only forward
// declared, which is enough for pointers and keeps their full definitions out of including
// sources.
struct Value;
struct CInstance;

// Undefined again after the last declaration, so it can't leak into an including source. A
// signature change here must be matched by every definition.
#define SPRITE_EDIT_BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
SPRITE_EDIT_BUILTIN(F_SpriteCollisionMask);
SPRITE_EDIT_BUILTIN(F_SpriteSetAlphaFromSprite);
SPRITE_EDIT_BUILTIN(F_SpriteAdd);
SPRITE_EDIT_BUILTIN(F_SpriteReplace);
SPRITE_EDIT_BUILTIN(F_SpriteCreateFromScreen);
SPRITE_EDIT_BUILTIN(F_SpriteAddFromScreen);
SPRITE_EDIT_BUILTIN(F_SpriteCreateFromSurface);
SPRITE_EDIT_BUILTIN(F_SpriteAddFromSurface);
SPRITE_EDIT_BUILTIN(F_SpriteAddAlpha);
SPRITE_EDIT_BUILTIN(F_SpriteReplaceAlpha);
SPRITE_EDIT_BUILTIN(F_SpriteDelete);
SPRITE_EDIT_BUILTIN(F_SpriteDuplicate);
SPRITE_EDIT_BUILTIN(F_SpriteAssign);
SPRITE_EDIT_BUILTIN(F_SpriteMerge);
SPRITE_EDIT_BUILTIN(F_SpriteSave);
SPRITE_EDIT_BUILTIN(F_SpriteSaveStrip);
SPRITE_EDIT_BUILTIN(F_SpritePrefetch);
SPRITE_EDIT_BUILTIN(F_SpriteFlush);
SPRITE_EDIT_BUILTIN(F_SpritePrefetchMulti);
SPRITE_EDIT_BUILTIN(F_SpriteFlushMulti);
SPRITE_EDIT_BUILTIN(F_SpriteSetSpeed);
SPRITE_EDIT_BUILTIN(F_SpriteGetSpeedType);
SPRITE_EDIT_BUILTIN(F_SpriteGetSpeed);
SPRITE_EDIT_BUILTIN(F_BackgroundCreateFromScreen);
SPRITE_EDIT_BUILTIN(F_BackgroundCreateFromSurface);
SPRITE_EDIT_BUILTIN(F_BackgroundAddAlpha);
SPRITE_EDIT_BUILTIN(F_BackgroundSave);
SPRITE_EDIT_BUILTIN(F_BackgroundPrefetch);
SPRITE_EDIT_BUILTIN(F_BackgroundFlush);
SPRITE_EDIT_BUILTIN(F_BackgroundPrefetchMulti);
SPRITE_EDIT_BUILTIN(F_BackgroundFlushMulti);
#undef SPRITE_EDIT_BUILTIN
