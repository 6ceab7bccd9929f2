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
