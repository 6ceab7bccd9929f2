// Stand-in for the script error reporter until the full one (report text,
// call stack, error window, ending the run) takes its place: it only logs the
// message and keeps it for VM_LastErrorText.
#include <cstdarg>
#include <cstdio>

#include "runner/code/error_hooks.h"
#include "runner/core/console.h"

namespace {
char g_LastError[1024];
}

void VM_Error(const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(g_LastError, sizeof g_LastError, format, ap);
    va_end(ap);
    if (g_MainConsole) g_MainConsole->Output("ERROR!!! :: %s\n", g_LastError);
}

const char* VM_LastErrorText() { return g_LastError; }

void VM_ClearLastError() { g_LastError[0] = 0; }
