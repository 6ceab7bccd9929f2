// Until collisions and the window's view mapping exist: a point test against
// the bounding box alone, and window points mapped to the room by the room's
// size over the client area, as when no view is drawn.
#include "runner/graphics/display.h"
#include "runner/graphics/window_coords.h"
#include "runner/input/io.h"
#include "runner/object/collision.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/run/rooms.h"

bool CInstance_CollisionPoint(CInstance* instance, float x, float y, bool)
{
    CInstance_RefreshBoundingBox(instance);
    if (x >= float(instance->bbox_right + 1) || float(instance->bbox_left) > x) return false;
    if (y >= float(instance->bbox_bottom + 1) || float(instance->bbox_top) > y) return false;
    if (instance->marked) return false;
    SpriteShape shape;
    const int32_t sprite = instance->mask_index >= 0 ? instance->mask_index : instance->sprite_index;
    return Sprite_GetShape(sprite, &shape) && shape.frame_count > 0;
}

void Window_ToRoomCoords(int32_t windowX, int32_t windowY, int32_t* roomX, int32_t* roomY)
{
    double sx = 1, sy = 1;
    const CGameRoom* room = Run_CurrentRoom;
    if (room && g_Display.clientWidth > 0 && g_Display.clientHeight > 0) {
        sx = double(room->width) / g_Display.clientWidth;
        sy = double(room->height) / g_Display.clientHeight;
    }
    *roomX = int32_t(windowX * sx);
    *roomY = int32_t(windowY * sy);
}

int32_t Window_GetMouseRoomX(int32_t device)
{
    if (uint32_t(device) > 9) return 0;
    if (!Run_CurrentRoom) return IO_MouseRawX(device);
    int32_t x, y;
    Window_ToRoomCoords(IO_MouseRawX(device), IO_MouseRawY(device), &x, &y);
    return x;
}

int32_t Window_GetMouseRoomY(int32_t device)
{
    if (uint32_t(device) > 9) return 0;
    if (!Run_CurrentRoom) return IO_MouseRawY(device);
    int32_t x, y;
    Window_ToRoomCoords(IO_MouseRawX(device), IO_MouseRawY(device), &x, &y);
    return y;
}
