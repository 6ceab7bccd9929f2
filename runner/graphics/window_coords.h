// Window points in room coordinates, through the application surface and the
// views.
#pragma once
#include <cstdint>

void Window_ToRoomCoords(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY);
// The device's mouse position in the room; 0 for a device above 9.
int32_t Window_GetMouseRoomX(int32_t device);
int32_t Window_GetMouseRoomY(int32_t device);
