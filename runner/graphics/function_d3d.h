// The 3-D builtin family: GPU state, matrices and the script matrix stack,
// the frustum, world transforms and lights. D3D_RegisterFunctions
// (runner/app/register_builtins.h) installs them all.
#pragma once

void GpuState_RegisterFunctions();
void Lights_RegisterFunctions();

// The script matrix stack and the frustum planes back at their start values
// (the stack's slot 0 the identity).
void MatrixStack_Reset();
void Frustum_Reset();
