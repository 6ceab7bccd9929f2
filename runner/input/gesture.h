// Touch gestures, raised as gesture events.
#pragma once

// The gesture pass at the start of the mouse pass.
void Gesture_Pass();
