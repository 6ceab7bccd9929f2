// Gestures are idle in a game of the old format: the pass returns at once.
#include "runner/input/gesture.h"

void Gesture_Pass() {}
