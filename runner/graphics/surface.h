// Surfaces and the render-target stack, as far as the frame cycle needs them.
#pragma once

// Saves the device's current render targets and depth-stencil surface; false
// when the stack (8 entries) is full.
bool RenderTarget_Push();
// Restores the last saved set; false without a device or with an empty stack.
bool RenderTarget_Pop();
void RenderTarget_PopAll();
// Saved sets of render targets on the stack.
int RenderTarget_Depth();
// Forgets the saved sets without restoring them.
void RenderTarget_ClearStack();
void Surface_FreeAll();
