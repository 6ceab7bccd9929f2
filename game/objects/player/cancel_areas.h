// What the cancelling areas share with other objects that clear lasers.
#pragma once
#include "game/script.h"

// Cancels the laser piece that is `other`, unless it is already off or
// marked as one no clearing removes.
void CancelArea_SparingLaserCancel(Script& s);
