// Tile builtins: the running room's placed tiles and tilemap cell words.
#pragma once
#include <cstdint>

// Bits of a tilemap cell word; the other bits are carried, not read.
constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;

// ANDed into every cell before it is drawn.
extern uint32_t Tile_GlobalMask;

void Tile_RegisterBuiltins();

struct Value;
// Shared by the layer and tile builtins: the result becomes a number; a
// wrong argument count shows the message and gives false.
void Layer_SetNumber(Value* result, double v);
bool Layer_CheckCount(int32_t argc, int32_t wanted, const char* message);
