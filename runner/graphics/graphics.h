// What the main loop needs of the renderer.
#pragma once

struct PlatformWindow;

// Starts the device and the renderer on the main window (null when headless);
// false when the device cannot start.
bool Graphics_Init(PlatformWindow* window, int width, int height, unsigned infoFlags);
void Graphics_Shutdown();
// Begins a frame on the device; false when there is no device.
bool Graphics_StartFrame();
// Ends the frame, paces, and shows it when present is true; false when there
// is no device.
bool Graphics_EndFrame(bool present);
// Applies a pending window size (display reset requests 10 down to 2).
void Graphics_ApplyWindowSize();
// Rebuilds the device (display reset request 1, or a lost device).
bool Graphics_ResetDevice();
// One frame's step of the display reset request: a window size while it
// counts down from 10, the device reset at 1.
void Graphics_ApplyResetRequest();
// The display reset request: 10 down to 2 apply a pending window size one
// frame at a time, 1 resets the device at the next frame, 0 is at rest.
extern int Graphics_DeviceResetCountdown;
// The frame rate the main loop targets, kept for the renderer's own pacing.
extern int Graphics_TargetRate;
