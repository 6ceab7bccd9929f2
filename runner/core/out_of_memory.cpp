/*
 * Reports the failed allocation, with a dialog unless headless, then ends the process through the
 * registered exit flushes, code -1.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/window.h"
#include "runner/core/memory.h"
#include "runner/core/process_end.h"
#include "runner/core/runstate.h"

void Memory_OutOfMemory(size_t size)
{
    if (!Run_Headless) Platform_MessageBox("Fatal Memory Error", "Out of Memory!", kMessageBoxOk);
    std::printf("Out of Memory allocating %zu bytes\n", size);
    std::fflush(stdout);
    Error_EndProcess(-1);
}
