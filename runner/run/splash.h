// The splash shown at start-up, and the runner's built-in image table it
// comes from.
#pragma once

// Hands the built-in image table, embedded in the program, to the renderer.
void BuiltinImages_Register();

// Where an image of w x h goes, letter-boxed, in a window of ww x wh:
// {left, top, right, bottom}.
void Splash_Rect(int w, int h, int ww, int wh, float out[4]);

// Five frames of the splash (the embedded one when the header's info flags
// ask for it, else "splash.png" beside the program or in the save area);
// nothing when headless or when there is none.
void Run_ShowSplash();
// Frees the kept embedded splash (the device is going).
void Splash_Free();
