// Drawing one frame of the running room: the application surface, the
// pre-draw pass, the views, the room by depth, the post-draw pass, the
// letterboxed present and the GUI pass.
#pragma once
#include <cstdint>

struct CInstance;

struct AppSurfaceSettings {
    bool wanted = true;
    bool inUse = true;
    bool present = true;
    int32_t width = 0, height = 0;          // 0: the window size
    int32_t savedWidth = 0, savedHeight = 0;
};
extern AppSurfaceSettings g_AppSurfaceSettings;
// Set while the GUI events run.
extern bool DrawRoom_InGuiPass;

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
// One instance as the room draws it: its draw event, else its sprite.
void LayerElement_DrawInstance(CInstance* instance);
// The room's instances, tiles and particle systems merged by depth, highest
// first; at equal depth an instance, then particles, then a tile.
void Room_DrawByDepth();
// The room's contents for the current view: clear, draw begin, backgrounds,
// the depth walk, foregrounds, draw end.
void DrawTheRoom();
void DrawRoom();
// The GUI pass's size and transform: display_set_gui_size and
// display_set_gui_maximise set the first fields; -1 and the unset offset
// mean none.
constexpr double kGuiOffsetUnset = 2147483648.0;
struct GuiState {
    float width = -1, height = -1;
    bool maximise = false;
    float maximiseScaleX = 1, maximiseScaleY = 1;
    double maximiseOffsetX = kGuiOffsetUnset, maximiseOffsetY = kGuiOffsetUnset;
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float inverse[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // window pixels to GUI units
};
extern GuiState g_Gui;
void GUI_ComputeTransform(float view[16], float inverse[16], float* scaleX, float* scaleY, float* offsetX,
                          float* offsetY);
// The view matrix and culling rectangle of the GUI pass.
void GUI_UpdateTransform();
// Viewport, projection and transform of the GUI pass.
void GUI_Begin();
// Sizes the screen to the visible views' ports (or the room without views).
void Room_ResizeWindowToViews();
