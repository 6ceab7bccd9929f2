// The gamepads as the per-frame input update sees them.
#pragma once

// Reads every connected gamepad into its slot.
void Gamepad_Poll();
void Gamepad_Shutdown();
