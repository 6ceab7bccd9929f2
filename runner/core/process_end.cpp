#include "runner/core/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Work to finish before a fatal end, newest last; fixed so the fatal path
// allocates nothing.
constexpr int kMaxExitFlushes = 32;
void (*g_ExitFlushes[kMaxExitFlushes])();
int g_ExitFlushCount = 0;
}  // namespace

void Error_AddExitFlush(void (*flush)())
{
    if (!flush) return;
    for (int i = 0; i < g_ExitFlushCount; ++i)
        if (g_ExitFlushes[i] == flush) return;
    if (g_ExitFlushCount < kMaxExitFlushes) g_ExitFlushes[g_ExitFlushCount++] = flush;
}

void Error_RemoveExitFlush(void (*flush)())
{
    for (int i = 0; i < g_ExitFlushCount; ++i) {
        if (g_ExitFlushes[i] != flush) continue;
        std::memmove(&g_ExitFlushes[i], &g_ExitFlushes[i + 1], sizeof(g_ExitFlushes[0]) * size_t(g_ExitFlushCount - i - 1));
        --g_ExitFlushCount;
        return;
    }
}

void Error_EndProcess(int exitCode)
{
    // Each flush leaves the list before it runs: one that fails fatally
    // lands here again, and the rest still run, once each.
    while (g_ExitFlushCount > 0) {
        void (*flush)() = g_ExitFlushes[--g_ExitFlushCount];
        flush();
    }
    std::fflush(nullptr);
    // Not exit(): other threads (audio, requests) still run, and static
    // destructors must not pull things from under them.
    std::_Exit(exitCode);
}
