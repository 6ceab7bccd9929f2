/*
 * Registers the builtins by calling the families' own registration functions in one fixed
 * sequence. Run_RegisterBuiltins is the entry and reaches the three gathering functions above it
 * at its Graphic, Misc and Vorn steps. Because the place in the sequence decides the index, a call
 * moved or added in the middle renumbers builtins registered from that point on.
 */
#include "runner/app/register_builtins.h"

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/extension/dll.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/library/misc_functions.h"
#include "runner/library/vorn_functions.h"
#include "runner/objectmodel/helper_builtins.h"
#include "runner/run/highscore.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"
#include "runner/text/text.h"

// The families that gather builtins of several layers are put together here,
// above all of them, in the order that fixes their registry indices.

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

void Function_Misc_Register()
{
    Function_Misc_RegisterEvents();
    // Sits between the two halves of the Misc family, which is why that family is split. In Steam
    // mode the call is skipped and the rest follows the events directly.
    if (!Run_SteamMode) External_Register();
    Function_Misc_RegisterRest();
}

void Vorn_Functions_Register()
{
    Vorn_Functions_RegisterDevice();
    JS_RegisterHelperBuiltins();
}

void Run_RegisterBuiltins()
{
    // The names carry no line break, so they build up one console line, "HighScore..Game..Math..",
    // until "Fini" ends it. The last name shown tells how far a failed start-up came.
    g_StartupConsole->Output("HighScore..");
    // The one step here that loads something instead of registering a family.
    HighScore_LoadFile();
    g_StartupConsole->Output("Game..");
    Function_Game_Register();
    g_StartupConsole->Output("Math..");
    Function_Math_Register();
    g_StartupConsole->Output("Graphic..");
    Graphics_RegisterFunctions();
    g_StartupConsole->Output("Action..");
    Function_Action_Register();
    g_StartupConsole->Output("File..");
    Function_File_Register();
    g_StartupConsole->Output("Resource..");
    Resource_Functions_Register();
    g_StartupConsole->Output("Interaction..");
    Function_Interaction_Register();
    g_StartupConsole->Output("3D..");
    D3D_RegisterFunctions();
    g_StartupConsole->Output("Particle..");
    Particle_RegisterBuiltins();
    g_StartupConsole->Output("Misc..");
    Function_Misc_Register();
    g_StartupConsole->Output("DS..");
    Function_Data_Structures_Register();
    g_StartupConsole->Output("Sound..");
    Audio_RegisterBuiltins();
    g_StartupConsole->Output("Physics..");
    Function_Physics_Register();
    g_StartupConsole->Output("Gamepad..");
    Gamepad_Register();
    g_StartupConsole->Output("Buffers..");
    Buffer_RegisterBuiltins();
    // Runs under the "Buffers.." name, having none of its own.
    VertexBuffer_RegisterBuiltins();
    g_StartupConsole->Output("Networking..");
    Network_RegisterBuiltins();
    g_StartupConsole->Output("Shaders..");
    Shader_RegisterFunctions();
    // This call and the next two print no name, so a stop in any of them still shows "Shaders.."
    // as the last step.
    VertexFormat_RegisterBuiltins();
    Steam_RegisterBuiltins();
    Push_Functions_Register();
    g_StartupConsole->Output("Vorn..");
    Vorn_Functions_Register();
    // Like the layer family after it, this is covered by the "Vorn.." name.
    Win8_Functions_Register();
    Layer_RegisterBuiltins();
    g_StartupConsole->Output("Fini\n");
}
