// The worker-thread start and end shared by streamed players.
#include "runner/sound/stream_feed.h"

#include "runner/core/console.h"

bool StreamThread_Start(CThread* thread, CThreadEntry entry, void* owner, int priority, bool* running,
                        const char* what)
{
    CThread_Construct(thread);
    // Leaves *running untouched, so an owner whose flag is false gets its last round from
    // StreamRounds_End itself.
    if (g_OggManualRounds) return true;
    if (CThread_Start(thread, entry, owner, priority)) {
        *running = true;
        return true;
    }
    g_MainConsole->Output("Error %d creating %s thread\n", int(thread->lastError), what);
    CThread_Stop(thread);
    return false;
}

void StreamThread_End(CThread* thread, bool* running)
{
    // Joins before CThread_Stop, and just when a thread was really started.
    if (*running) CThread_Join(thread);
    *running = false;
    CThread_Stop(thread);
}

void StreamSource_UnqueueAll(ALuint source)
{
    ALint queued = 0;
    // The count is read once up front, because each pass shortens the queue.
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    for (ALint i = 0; i < queued; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
    }
}
