// No on-screen buttons yet.
#include "runner/input/virtual_buttons.h"

void IO_VirtualButtonsUpdate() {}
