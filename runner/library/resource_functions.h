// The resource family's builtins over sprites, backgrounds, sounds and fonts.
#pragma once
#include <cstdint>

// Marks every instance of the current room (active or not) that shows the
// sprite for a new bounding box and a new place in the spatial index.
void Sprite_RefreshInstanceBBoxes(int32_t sprite);
// Registered first in the resource family, before the script builtins.
void Resource_RegisterAssetBuiltins();
