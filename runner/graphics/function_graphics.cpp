// The graphics builtins: one registration of every family, in a fixed order
// so that each builtin keeps its registry index.
#include "runner/background/background.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/run/register_builtins.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"
#include "runner/text/text.h"

void Graphics_RegisterFunctions()
{
    Graphics_RegisterDisplayFunctions();
    Graphics_RegisterScreenSaveFunctions();
    Graphics_RegisterPrimitiveFunctions();
    // The sprite-coordinate family.
    Sprite_RegisterTextureFunctions();
    Background_RegisterTextureFunctions();
    Font_RegisterTextureFunctions();
    Text_RegisterFunctions();
    Sprite_RegisterDrawFunctions();
    Background_RegisterDrawFunctions();
    Shader_RegisterCornerIdFunction();
    // The tile family comes here.
    Surface_RegisterFunctions();
    Skeleton_RegisterFunctions();
    Graphics_RegisterVectorAAFunctions();
    Texture_RegisterFunctions();
}
