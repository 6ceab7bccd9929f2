// The state of the room drawing that the renderer reads: the application
// surface's settings and the GUI pass with its size and transform.
#pragma once
#include <cstdint>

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
