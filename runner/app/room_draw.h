// Drawing one frame of the running room: the application surface, the
// pre-draw pass, the views, the room by depth, the post-draw pass, the
// letterboxed present and the GUI pass.
#pragma once
#include <cstdint>

#include "runner/graphics/gui.h"
#include "runner/layer/layer_draw.h"

struct CInstance;

// Draws surface stretched into (x, y, width, height) of the current target,
// keeping its aspect with borders when asked.
void AppSurface_Present(int surface, float x, float y, float width, float height, bool keepAspect,
                        bool resetStates);
// Runs a draw sub-event on every visible, active instance of the current
// room whose object has it, highest depth first.
void DrawRoom_EventPass(int32_t type, int32_t number);
// The pre-draw event pass; with clearFirst the target is cleared just before
// the first event that runs. Whether it cleared.
bool DrawRoom_PreDrawPass(bool clearFirst);
// The room's instances, tiles and particle systems merged by depth, highest
// first; at equal depth an instance, then particles, then a tile.
void Room_DrawByDepth();
// The room's contents for the current view: clear, draw begin, backgrounds,
// the depth walk, foregrounds, draw end.
void DrawTheRoom();
void DrawRoom();
// Sizes the screen to the visible views' ports (or the room without views).
void Room_ResizeWindowToViews();
