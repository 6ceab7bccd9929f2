// The overlay hooks and the error report until the debugger's overlay and the
// script error reporter exist: the overlay draws nothing, errors go to the
// main console.
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include <cstdarg>
#include <cstdio>

#include "runner/core/console.h"
#include "runner/graphics/renderer_services.h"
#include "runner/graphics/texture.h"
#include "runner/text/default_font.h"

uint32_t DebugOverlay_FrameCounter = 0;

void DebugOverlay_Init() { DefaultFont_LoadImage(); }
void DebugOverlay_BeginFrame() {}

void DebugOverlay_Draw()
{
    Texture_StageChanges = 0;
    ++DebugOverlay_FrameCounter;
}

void Renderer_ScriptError(bool fatal, const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (fatal) VM_Error("%s", text);
    else Error_Report(text, false);
}
