/*
 * Cuts a renderer message to 1023 characters, then passes it as data behind "%s", so percent signs
 * in it are not read again.
 */
#include <cstdarg>
#include <cstdio>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/graphics/renderer_services.h"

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
