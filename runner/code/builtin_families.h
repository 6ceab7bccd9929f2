// The builtin families' registration functions, each defined beside its
// builtins and called by the start-up in a fixed order so that each builtin
// always receives the same registry index.
#pragma once

void Function_Game_Register();
void Function_Math_Register();
void Graphics_RegisterFunctions();
void Function_Action_Register();
void Function_File_Register();
void Resource_Functions_Register();
void Function_Interaction_Register();
void D3D_RegisterFunctions();  // the 3D and GPU-state builtins
void Particle_RegisterBuiltins();
void Function_Misc_Register();
void Function_Data_Structures_Register();
// Swaps ds_grid_set and ds_grid_get between their checked and unchecked
// forms, keeping their registry indices.
void Function_DsGridAccessors_Register(bool checks);
void Audio_RegisterBuiltins();
void Function_Physics_Register();
void Gamepad_Register();
void Buffer_RegisterBuiltins();
void VertexBuffer_RegisterBuiltins();
void Network_RegisterBuiltins();
void Shader_RegisterFunctions();
void VertexFormat_RegisterBuiltins();
void Steam_RegisterBuiltins();
void Push_Functions_Register();
void Vorn_Functions_Register();
void Win8_Functions_Register();
void Layer_RegisterBuiltins();
