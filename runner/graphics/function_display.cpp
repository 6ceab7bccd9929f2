/*
 * Gives scripts access to the display mode, the window, the mouse position, the clipboard and the
 * vector anti-aliasing settings. Handlers read their arguments, call into the Display, Window or
 * Platform layer and store a number, text, pointer or array in result. A display mode change
 * resets the device at once, while display_reset and the alternate sync switch only set
 * Graphics_DeviceResetCountdown. The two Register functions at the end put handlers under their
 * script names with fixed argument counts, and the handlers depend on those counts because they
 * index args without a check.
 */
#include "runner/graphics/function_display.h"

#include <algorithm>
#include <cmath>

#include "platform/os.h"
#include "platform/window.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/window.h"
#include "runner/code/builtin_result.h"
#include "runner/core/runstate.h"

bool VectorSprite_AAEnabled = false;
// Kept within 0 to 1 by draw_set_swf_aa_level.
float VectorSprite_AALevel = 1.0f;

namespace {

// The timing method is kept for scripts that read it back; nothing uses it.
int g_TimingMethodFlag = 0;

void SetBool(Value* result, bool b) { Result_SetReal(result, b ? 1.0 : 0.0); }

void SetPointer(Value* result, void* p)
{
    // Whatever result held has to be released before its fields are overwritten, because
    // afterwards the old contents can no longer be reached through it.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->ptr = p;
    result->flags = 0;
    result->kind = KIND_PTR;
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_DisplayGetWidth) { Result_SetReal(result, Display_GetWidth()); }
BUILTIN(F_DisplayGetHeight) { Result_SetReal(result, Display_GetHeight()); }
BUILTIN(F_DisplayGetColourDepth) { Result_SetReal(result, Display_GetColourDepth()); }
BUILTIN(F_DisplayGetFrequency) { Result_SetReal(result, Display_GetFrequency()); }
BUILTIN(F_DisplayGetOrientation) { Result_SetReal(result, Display_GetOrientation()); }

// A reset follows whether the desktop took the mode or not.
void ModeChanged(Value* result, bool ok)
{
    SetBool(result, ok);
    // The mode call has already run by now, since it is an argument of ModeChanged. The script
    // gets that outcome; the return value of the reset is dropped.
    Graphics_ResetDevice();
}

BUILTIN(F_DisplaySetSize) { ModeChanged(result, Display_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))); }
BUILTIN(F_DisplaySetColourDepth) { ModeChanged(result, Display_SetColourDepth(Arg_GetInt32(args, 0))); }
BUILTIN(F_DisplaySetFrequency) { ModeChanged(result, Display_SetFrequency(Arg_GetInt32(args, 0))); }
BUILTIN(F_DisplaySetAll)
{
    ModeChanged(result, Display_SetAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                       Arg_GetInt32(args, 3)));
}
BUILTIN(F_DisplayTestAll)
{
    // Does not use ModeChanged: the answer goes straight to the script without a device reset.
    SetBool(result, Display_TestAll(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                    Arg_GetInt32(args, 3)));
}
BUILTIN(F_DisplayReset)
{
    Result_SetReal(result, 0.0);
    // Only the low byte is kept: 4 stays 4, 260 also becomes 4 and -1 becomes 255.
    Display_SetMultisample(Arg_GetInt32(args, 0) & 0xff);
    Display_SetVsync(Arg_GetBool(args, 1));
    // Requests the reset through the countdown once both settings are stored, rather than calling
    // Graphics_ResetDevice from inside the script call.
    Graphics_DeviceResetCountdown = 1;
}
BUILTIN(F_DisplayMouseGetX) { Result_SetReal(result, Display_GetMouseX()); }
BUILTIN(F_DisplayMouseGetY) { Result_SetReal(result, Display_GetMouseY()); }
BUILTIN(F_DisplayMouseSet)
{
    Result_SetReal(result, 0.0);
    Display_SetMouse(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
BUILTIN(F_DrawEnableDrawEvent)
{
    Result_SetReal(result, 0.0);
    Run_DrawEventsEnabled = Arg_GetBool(args, 0) ? 1 : 0;
}
BUILTIN(F_DisplayGetVertexBufferMethod)
{
    // useShared wins over useMemory: shared reads as 0, memory as 2, and 1 means neither flag is
    // set.
    Result_SetReal(result, g_Batch.useShared ? 0 : g_Batch.useMemory ? 2 : 1);
}
BUILTIN(F_DisplaySetVertexBufferMethod)
{
    Result_SetReal(result, 0.0);
    // Pending vertices are flushed before the method changes, so those gathered so far go out
    // under the old one. The flush happens even for a number outside 0 to 2, which otherwise
    // changes nothing.
    Batch_Flush();
    const int method = Arg_GetInt32(args, 0);
    if (method >= 0 && method <= 2) Batch_SetMethod(method);
}
BUILTIN(F_DisplayGetAlternateSync) { SetBool(result, g_Display.alternateSync); }
BUILTIN(F_DisplaySetAlternateSync)
{
    Result_SetReal(result, 0.0);
    const bool on = Arg_GetBool(args, 0);
    // Only switching on is refused with the plain interface; switching off goes through. The early
    // return leaves both the setting and the countdown alone, so a refused request causes no
    // reset.
    if (on && g_Display.plainInterface) {
        g_MainConsole->Output("Alternate Vsync not supported on Windows XP\n");
        return;
    }
    g_Display.alternateSync = on;
    Graphics_DeviceResetCountdown = 1;
}
// Stands behind names in the table that are accepted but have no effect, such as
// window_set_visible; their arguments are ignored.
BUILTIN(F_ReturnZero) { Result_SetReal(result, 0.0); }
BUILTIN(F_ReturnOne) { Result_SetReal(result, 1.0); }
BUILTIN(F_DisplaySetTimingMethod)
{
    Result_SetReal(result, 0.0);
    const int m = Arg_GetInt32(args, 0);
    // The flag is the opposite of the argument, so after a set with 0 the getter returns 1. Values
    // other than 0 and 1 leave the flag as it was.
    if (m == 0) g_TimingMethodFlag = 1;
    else if (m == 1) g_TimingMethodFlag = 0;
}
BUILTIN(F_DisplayGetTimingMethod) { SetBool(result, g_TimingMethodFlag != 0); }
BUILTIN(F_DisplaySetSleepMargin)
{
    Result_SetReal(result, 0.0);
    Clock_SleepMargin = int(Arg_GetUInt32(args, 0));
}
// The margin was read as an unsigned number but stored through a cast to int. The cast here undoes
// that: 4294967295 is stored as -1 and still reads back as 4294967295.
BUILTIN(F_DisplayGetSleepMargin) { Result_SetReal(result, double(uint32_t(Clock_SleepMargin))); }

BUILTIN(F_WindowSetFullscreen)
{
    Result_SetReal(result, 0.0);
    Window_SetFullscreen(Arg_GetBool(args, 0));
}
BUILTIN(F_WindowGetFullscreen) { SetBool(result, Window_GetFullscreen()); }
BUILTIN(F_WindowSetCaption)
{
    Result_SetReal(result, 0.0);
    // The scope object is created before Arg_GetString and lives to the end of the handler, so it
    // covers the whole use of the text.
    ArgTextScope texts;
    Window_SetCaption(Arg_GetString(args, 0));
}
BUILTIN(F_WindowGetCaption) { Result_SetText(result, Window_GetCaption()); }

// One body serves the four size limits; the table picks each by its template argument.
template <WindowLimit which>
BUILTIN(F_WindowSetLimit)
{
    Result_SetReal(result, 0.0);
    Window_SetSizeLimit(which, Arg_GetInt32(args, 0));
}

BUILTIN(F_WindowSetCursor)
{
    Result_SetReal(result, 0.0);
    Window_SetCursor(Arg_GetInt32(args, 0));
}
BUILTIN(F_WindowGetCursor) { Result_SetReal(result, Window_GetCursor()); }
BUILTIN(F_WindowSetColour)
{
    Result_SetReal(result, 0.0);
    Window_SetColour(Arg_GetUInt32(args, 0));
}
BUILTIN(F_WindowGetColour) { Result_SetReal(result, Window_GetColour()); }
BUILTIN(F_WindowSetPosition)
{
    Result_SetReal(result, 0.0);
    Window_SetPosition(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
BUILTIN(F_WindowSetSize)
{
    Result_SetReal(result, 0.0);
    Window_SetSize(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
BUILTIN(F_WindowSetRectangle)
{
    Result_SetReal(result, 0.0);
    Window_SetRectangle(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}
BUILTIN(F_WindowCenter)
{
    Result_SetReal(result, 0.0);
    Window_Center();
}
BUILTIN(F_WindowGetX) { Result_SetReal(result, Window_GetX()); }
BUILTIN(F_WindowGetY) { Result_SetReal(result, Window_GetY()); }
BUILTIN(F_WindowGetWidth) { Result_SetReal(result, Window_GetClientWidth()); }
BUILTIN(F_WindowGetHeight) { Result_SetReal(result, Window_GetClientHeight()); }
BUILTIN(F_WindowGetVisibleRects)
{
    // Eight numbers per rectangle. The buffer is sized for the maximum, and n counts rectangles
    // rather than numbers, so n = 2 means numbers[0] to numbers[15] are copied.
    double numbers[kMaxVisibleRects * 8];
    const int n = Window_GetVisibleRects(Arg_GetReal(args, 0), Arg_GetReal(args, 1), Arg_GetReal(args, 2),
                                         Arg_GetReal(args, 3), numbers);
    // result becomes a fresh array, so its former contents are released first. With no rectangles
    // the loop below adds no elements.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    result->arr = Array_New(result);
    for (int i = 0; i < n * 8; ++i) {
        Value v;
        v.real = numbers[i];
        v.flags = 0;
        v.kind = KIND_NUMBER;
        // All numbers go into row 0, giving the script a flat one-dimensional array.
        Array_SetValue(result, &v, Array_PackIndex(0, i));
    }
}
BUILTIN(F_WindowMouseGetX)
{
    int x, y;
    // The call yields both coordinates; y is fetched but not used.
    Window_GetMouseWindow(0, &x, &y);
    Result_SetReal(result, x);
}
BUILTIN(F_WindowMouseGetY)
{
    int x, y;
    Window_GetMouseWindow(0, &x, &y);
    Result_SetReal(result, y);
}
BUILTIN(F_WindowMouseSet)
{
    Result_SetReal(result, 0.0);
    Window_SetMouse(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}
// Through a view that cannot map the mouse stays at its window position.
void ViewMouse(Value* result, Value* args, bool wantY)
{
    int x, y;
    Window_GetMouseWindow(0, &x, &y);
    int rx = x, ry = y;
    Window_ToViewCoords(Arg_GetInt32(args, 0), x, y, &rx, &ry);
    Result_SetReal(result, wantY ? ry : rx);
}
BUILTIN(F_WindowViewMouseGetX) { ViewMouse(result, args, false); }
BUILTIN(F_WindowViewMouseGetY) { ViewMouse(result, args, true); }
BUILTIN(F_WindowViewsMouseGetX) { Result_SetReal(result, Window_GetMouseRoomX(0)); }
BUILTIN(F_WindowViewsMouseGetY) { Result_SetReal(result, Window_GetMouseRoomY(0)); }

BUILTIN(F_DrawEnableSwfAA)
{
    Result_SetReal(result, 0.0);
    VectorSprite_AAEnabled = Arg_GetBool(args, 0);
}
BUILTIN(F_DrawSetSwfAALevel)
{
    Result_SetReal(result, 0.0);
    // Clamped, so 1.5 is stored as 1 and -0.2 as 0.
    VectorSprite_AALevel = std::clamp(Arg_GetFloat(args, 0), 0.0f, 1.0f);
}
BUILTIN(F_DrawGetSwfAALevel) { Result_SetReal(result, VectorSprite_AALevel); }

}  // namespace

// ---- window and system glue ----

ProgramPriority ProgramPriority_ForLevel(int level)
{
    // Each pair is the process class, then the thread priority. Level 0 and numbers beyond -3 to 3
    // share the default, so 7 gives {1, 0}.
    switch (level) {
    case -3: return {0, -15};
    case -2: return {1, -2};
    case -1: return {1, -1};
    case 1: return {1, 1};
    case 2: return {2, 2};
    case 3: return {3, 15};
    default: return {1, 0};
    }
}

// This builtin and those after it sit outside the unnamed namespace, so other source files can
// refer to them by name. The table in Graphics_RegisterDisplayFunctions does not list them.
BUILTIN(F_SetProgramPriority)
{
    Result_SetReal(result, 0.0);
    const ProgramPriority p = ProgramPriority_ForLevel(Arg_GetInt32(args, 0));
    // Linux has one niceness per thread: the class sets the band, the thread
    // priority its step. Raising it needs the privilege and may be refused.
    int nice = -p.threadPriority;
    // Only class 1 keeps the negated thread priority, so level 1 gives -1 and level -2 gives 2.
    // The other classes replace it: level -3 gives 19, level 2 gives -5 and level 3 gives -10. A
    // lower niceness means a larger share of processor time.
    if (p.processClass == 0) nice = 19;
    else if (p.processClass == 2) nice = -5;
    else if (p.processClass == 3) nice = -10;
    Platform_SetThreadNice(nice);
}

BUILTIN(F_SetApplicationTitle)
{
    Result_SetReal(result, 0.0);
    ArgTextScope texts;
    // Goes to the platform window directly rather than through Window_SetCaption.
    Platform_WindowSetTitle(Window_Handle(), Arg_GetString(args, 0));
}

BUILTIN(F_ClipboardHasText) { SetBool(result, Platform_ClipboardHasText()); }

BUILTIN(F_ClipboardGetText)
{
    char* text = Platform_ClipboardGetText();
    // A null from the clipboard becomes an empty string. The text may be freed only after
    // Result_SetText has read it.
    Result_SetText(result, text ? text : "");
    Platform_ClipboardFree(text);
}

BUILTIN(F_ClipboardSetText)
{
    Result_SetReal(result, 0.0);
    ArgTextScope texts;
    const char* text = Arg_GetString(args, 0);
    // Null text leaves the clipboard as it is.
    if (!text) return;
    Platform_ClipboardSetText(text);
}

BUILTIN(F_WindowHandle) { SetPointer(result, Platform_WindowSystemHandle(Window_Handle())); }

BUILTIN(F_WindowDevice) { SetPointer(result, g_Display.device); }

#undef BUILTIN

void Graphics_RegisterDisplayFunctions()
{
    struct Entry {
        const char* name;
        BuiltinFn function;
        int32_t argumentCount;
    };
    // Colour names for the window are listed in both spellings with the same handler. The count in
    // each row must cover the highest args index its handler reads.
    static const Entry kEntries[] = {
        {"display_get_width", F_DisplayGetWidth, 0},
        {"display_get_height", F_DisplayGetHeight, 0},
        {"display_get_colordepth", F_DisplayGetColourDepth, 0},
        {"display_get_frequency", F_DisplayGetFrequency, 0},
        {"display_get_orientation", F_DisplayGetOrientation, 0},
        {"display_set_size", F_DisplaySetSize, 2},
        {"display_set_colordepth", F_DisplaySetColourDepth, 1},
        {"display_set_frequency", F_DisplaySetFrequency, 1},
        {"display_set_all", F_DisplaySetAll, 4},
        {"display_test_all", F_DisplayTestAll, 4},
        {"display_reset", F_DisplayReset, 2},
        {"display_mouse_get_x", F_DisplayMouseGetX, 0},
        {"display_mouse_get_y", F_DisplayMouseGetY, 0},
        {"display_mouse_set", F_DisplayMouseSet, 2},
        {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1},
        {"display_get_windows_vertex_buffer_method", F_DisplayGetVertexBufferMethod, 0},
        {"display_set_windows_vertex_buffer_method", F_DisplaySetVertexBufferMethod, 1},
        {"display_get_windows_alternate_sync", F_DisplayGetAlternateSync, 0},
        {"display_set_windows_alternate_sync", F_DisplaySetAlternateSync, 1},
        {"display_set_ui_visibility", F_ReturnZero, 1},
        {"display_set_timing_method", F_DisplaySetTimingMethod, 1},
        {"display_get_timing_method", F_DisplayGetTimingMethod, 0},
        {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1},
        {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0},
        {"window_set_visible", F_ReturnZero, 1},
        {"window_set_showborder", F_ReturnZero, 1},
        {"window_set_showicons", F_ReturnZero, 1},
        {"window_set_stayontop", F_ReturnZero, 1},
        {"window_set_sizeable", F_ReturnZero, 1},
        {"window_get_visible", F_ReturnOne, 0},
        {"window_get_showborder", F_ReturnZero, 0},
        {"window_get_showicons", F_ReturnZero, 0},
        {"window_get_stayontop", F_ReturnZero, 0},
        {"window_get_sizeable", F_ReturnZero, 0},
        {"window_set_fullscreen", F_WindowSetFullscreen, 1},
        {"window_get_fullscreen", F_WindowGetFullscreen, 0},
        {"window_set_caption", F_WindowSetCaption, 1},
        {"window_get_caption", F_WindowGetCaption, 0},
        {"window_set_min_width", F_WindowSetLimit<kLimitMinWidth>, 1},
        {"window_set_max_width", F_WindowSetLimit<kLimitMaxWidth>, 1},
        {"window_set_min_height", F_WindowSetLimit<kLimitMinHeight>, 1},
        {"window_set_max_height", F_WindowSetLimit<kLimitMaxHeight>, 1},
        {"window_set_cursor", F_WindowSetCursor, 1},
        {"window_get_cursor", F_WindowGetCursor, 0},
        {"window_set_color", F_WindowSetColour, 1},
        {"window_set_colour", F_WindowSetColour, 1},
        {"window_get_color", F_WindowGetColour, 0},
        {"window_get_colour", F_WindowGetColour, 0},
        {"window_set_position", F_WindowSetPosition, 2},
        {"window_set_size", F_WindowSetSize, 2},
        {"window_set_rectangle", F_WindowSetRectangle, 4},
        {"window_center", F_WindowCenter, 0},
        {"window_default", F_ReturnZero, 0},
        {"window_get_x", F_WindowGetX, 0},
        {"window_get_y", F_WindowGetY, 0},
        {"window_get_width", F_WindowGetWidth, 0},
        {"window_get_height", F_WindowGetHeight, 0},
        {"window_get_visible_rects", F_WindowGetVisibleRects, 4},
        {"window_mouse_get_x", F_WindowMouseGetX, 0},
        {"window_mouse_get_y", F_WindowMouseGetY, 0},
        {"window_mouse_set", F_WindowMouseSet, 2},
        {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1},
        {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1},
        {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0},
        {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0},
        {"window_view_mouse_set", F_ReturnZero, 3},
        {"window_views_mouse_set", F_ReturnZero, 2},
    };
    for (const Entry& e : kEntries) Builtin_Register(e.name, e.function, e.argumentCount, 0);
}

void Graphics_RegisterVectorAAFunctions()
{
    // Registered apart from the main table, so this function has to be called as well for scripts
    // to find these names.
    Builtin_Register("draw_enable_swf_aa", F_DrawEnableSwfAA, 1, 0);
    Builtin_Register("draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, 0);
    Builtin_Register("draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, 0);
}
