// The frame cycle until the device layer exists: there is nothing to draw to.
#include "runner/graphics/graphics.h"

int Graphics_DeviceResetCountdown = 0;
int Graphics_TargetRate = 60;

bool Graphics_Init(PlatformWindow*, int, int, unsigned) { return true; }
void Graphics_Shutdown() {}
bool Graphics_StartFrame() { return false; }
void Graphics_EndFrame(bool) {}
void Graphics_ApplyWindowSize() {}
bool Graphics_ResetDevice() { return true; }
