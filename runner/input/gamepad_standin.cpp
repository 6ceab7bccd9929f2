// No gamepads yet: nothing to poll or shut down.
#include "runner/input/gamepad.h"

void Gamepad_Poll() {}
void Gamepad_Shutdown() {}
