#include "runner/app/main_window.h"

#include <cstdint>

#include "platform/clipboard.h"
#include "platform/window.h"
#include "runner/app/window_icon.h"
#include "runner/core/console.h"
#include "runner/core/process_end.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/window.h"
#include "runner/core/io.h"
#include "runner/input/joystick.h"
#include "runner/library/vorn_functions.h"
#include "runner/core/game_options.h"
#include "runner/core/runstate.h"

void Window_FitToDesktop(int* width, int* height, int desktopWidth, int desktopHeight, int border, bool keepAspect)
{
    int w = *width, h = *height;
    if (w > desktopWidth) {
        if (keepAspect) h = int(float(desktopWidth) / float(w) * float(h));
        w = desktopWidth;
    }
    if (h > desktopHeight - border) {
        if (keepAspect) w = int(float(desktopHeight - border) / float(h) * float(w));
        h = desktopHeight - border;
    }
    *width = w;
    *height = h;
}

PlatformWindow* Window_Create(int width, int height, unsigned infoFlags, const char* caption, bool showCursorOption)
{
    const bool borderless = (infoFlags & kInfoBorderless) || (infoFlags & kInfoStartFullscreen);
    int dw, dh;
    if (Platform_DesktopSize(&dw, &dh))
        Window_FitToDesktop(&width, &height, dw, dh, 0, (infoFlags & kInfoKeepAspect) != 0);

    g_StartupConsole->Output("AdjustWindowRectEx\n");
    g_StartupConsole->Output("RegisterClassEx\n");
    g_StartupConsole->Output("CreateWindowEx\n");
    unsigned flags = 0;
    if (borderless) flags |= kWindowBorderless;
    else if (infoFlags & kInfoSizeable) flags |= kWindowResizable;
    PlatformWindow* window = Platform_WindowCreate(caption, width, height, flags);
    Window_SetHandle(window);
    if (!window) {
        g_MainConsole->Output("Failed to create mainwindow\n");
        return nullptr;
    }
    Window_SetIcon(window, Window_BuiltInIcon());
    // What the game put on the clipboard outlives a fatal end too.
    Error_AddExitFlush(Platform_ClipboardHandOver);
    const bool cursor = (infoFlags & kInfoShowCursor) && showCursorOption;
    Platform_WindowSetCursor(window, cursor ? 0 : -1);
    Window_Active = true;
    Window_Visible = true;
    Window_MouseCaptureCount = 0;
    return window;
}

void Window_Destroy()
{
    Platform_WindowDestroy(Window_Handle());
    Window_SetHandle(nullptr);
    Window_Visible = false;
}

namespace {
void KeyDown(const PlatformEvent& e)
{
    // Alt+F4 of a game started by a game change ends that game and goes
    // back; otherwise the window closes as usual.
    if (e.key == 115 && (e.modifiers & kModAlt)) {
        if (!Run_GameChangeMark) {
            Win32_PostQuit();
            return;
        }
        Run_PendingRoom = kPendingEndGame;
    }
    if (e.key == 13 && (e.modifiers & kModAlt) && !e.repeat && g_GameOptions.fullScreenKey)
        Window_SetFullscreen(!Window_GetFullscreen());
    IO_OnKeyDown(e.key, e.repeat);
    if (e.key == 18) IO_OnKeyDown(e.extended ? 165 : 164, e.repeat);
    else if (e.key == 17) IO_OnKeyDown(e.extended ? 163 : 162, e.repeat);
}

void KeyUp(const PlatformEvent& e)
{
    IO_OnKeyUp(e.key);
    if (e.key == 18) IO_OnKeyUp(e.extended ? 165 : 164);
    else if (e.key == 17) IO_OnKeyUp(e.extended ? 163 : 162);
}
}  // namespace

void Window_Proc(const PlatformEvent& e)
{
    switch (e.kind) {
    case PlatformEventKind::Close:
        Win32_PostQuit();
        break;
    case PlatformEventKind::Resized:
        // The desktop's size while full screen is not the window's size; a
        // late one can arrive after the switch back has been asked for.
        if (g_Display.fullscreen || g_Display.sharedFullscreen) break;
        if (e.width == 0 || e.height == 0) {
            g_Display.pendingWidth = g_Display.pendingHeight = -1;
        } else {
            g_Display.pendingWidth = e.width;
            g_Display.pendingHeight = e.height;
        }
        // The device follows a few frames later, not during the drag.
        Graphics_DeviceResetCountdown = 10;
        break;
    case PlatformEventKind::FocusGained:
        IO_Clear();
        Window_Active = true;
        break;
    case PlatformEventKind::FocusLost:
        IO_FocusLost();
        Vorn_NotePauseEvent();
        IO_Clear();
        Window_Active = false;
        break;
    case PlatformEventKind::KeyDown:
        KeyDown(e);
        break;
    case PlatformEventKind::KeyUp:
        KeyUp(e);
        break;
    case PlatformEventKind::Text:
        for (int i = 0; i < e.textLength; ++i) IO_OnChar(e.text[i]);
        break;
    case PlatformEventKind::MouseMove:
        // The message carries the position as two signed 16-bit halves.
        IO_OnMouseMove(int16_t(e.x), int16_t(e.y));
        break;
    case PlatformEventKind::MouseDown:
        if (Window_MouseCaptureCount++ == 0) Platform_CaptureMouse(true);
        IO_OnMouseDown(e.button, uint16_t(e.x), int16_t(e.y));
        break;
    case PlatformEventKind::MouseUp:
        if (Window_MouseCaptureCount > 0 && --Window_MouseCaptureCount == 0) Platform_CaptureMouse(false);
        IO_OnMouseUp(e.button, uint16_t(e.x), int16_t(e.y));
        break;
    case PlatformEventKind::MouseWheel: {
        bool handled = false;
        if (e.wheel > 0) IO_OnWheelUp(&handled);
        else if (e.wheel < 0) IO_OnWheelDown(&handled);
        break;
    }
    case PlatformEventKind::DeviceChange:
        Input_DeviceChange();
        break;
    default:
        break;
    }
}
