// What the main loop needs of the renderer.
#pragma once

struct PlatformWindow;

// Starts the device and the renderer on the main window (null when headless);
// false when the device cannot start.
bool Graphics_Init(PlatformWindow* window, int width, int height, unsigned infoFlags);
void Graphics_Shutdown();
// Begins a frame on the device; false when there is no device.
bool Graphics_StartFrame();
// Ends the frame and shows it when present is true.
void Graphics_EndFrame(bool present);
void Graphics_ApplyWindowSize();
bool Graphics_ResetDevice();
// Frames left before a requested device reset (set by resizes).
extern int Graphics_DeviceResetCountdown;
// The frame rate the main loop targets, kept for the renderer's own pacing.
extern int Graphics_TargetRate;
