/*
 * Loads the high-score table and then registers the builtin groups one after another, in a fixed
 * order. The startup console gets a group's name before its call, so the last name printed shows
 * roughly how far startup came. The console must already exist when Run_RegisterBuiltins is
 * called, since it is used without a check.
 */
#include "runner/run/register_builtins.h"

#include "runner/code/builtins.h"
#include "runner/core/console.h"
#include "runner/graphics/function_display.h"
#include "runner/run/highscore.h"

void Run_RegisterBuiltins()
{
    g_StartupConsole->Output("HighScore..");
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
    VertexBuffer_RegisterBuiltins();
    g_StartupConsole->Output("Networking..");
    Network_RegisterBuiltins();
    g_StartupConsole->Output("Shaders..");
    Shader_RegisterFunctions();
    // This call and the two after it print no name of their own, so a stop in one of them still
    // shows as Shaders.
    VertexFormat_RegisterBuiltins();
    Steam_RegisterBuiltins();
    Push_Functions_Register();
    g_StartupConsole->Output("Vorn..");
    Vorn_Functions_Register();
    Win8_Functions_Register();
    Layer_RegisterBuiltins();
    g_StartupConsole->Output("Fini\n");
}
