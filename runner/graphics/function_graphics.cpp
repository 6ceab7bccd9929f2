// The graphics builtins: one registration of every family, in a fixed order
// so that each builtin keeps its registry index.
#include "runner/graphics/function_display.h"
#include "runner/graphics/texture.h"
#include "runner/run/register_builtins.h"

void Graphics_RegisterFunctions()
{
    Graphics_RegisterDisplayFunctions();
    // The screen-save, primitive, sprite, text, background, tile, surface and
    // skeleton families come here, in that order, as they are built.
    Graphics_RegisterVectorAAFunctions();
    Texture_RegisterFunctions();
}
