// The on-screen buttons that stand for keys and mouse buttons.
#pragma once

// Hit-tests the buttons against the pointers and sets their keys and buttons
// in the frame state.
void IO_VirtualButtonsUpdate();
