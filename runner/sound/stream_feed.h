// What every streamed player shares: a worker thread that runs its owner's
// rounds every 16 ms, and a mixer source kept fed by a small ring of buffers
// that the worker refills as the mixer finishes them.
//
// An owner has `Mutex lock`, `uint8_t quit`, `CThread thread`,
// `bool threadRunning` and `bool Round()` (false once it was asked to quit).
#pragma once
#include <cstdint>

#include "runner/core/thread.h"
#include "runner/sound/mixer/al.h"

// When set, worker threads do not run by themselves: their owners' rounds are
// driven by hand, so a test can step them with the mixer.
extern bool g_OggManualRounds;

constexpr int kStreamRoundMilliseconds = 16;

template <typename T>
uint32_t StreamRounds_Loop(CThread* self)
{
    auto* owner = static_cast<T*>(self->argument);
    for (;;) {
        const int64_t start = Clock_Microseconds();
        if (!owner->Round()) break;
        const int64_t spent = (Clock_Microseconds() - start) / 1000;
        if (spent < kStreamRoundMilliseconds) Thread_Sleep(int(kStreamRoundMilliseconds - spent));
    }
    return 0;
}

// Starts the thread (or, with manual rounds, only prepares it); false, with
// "Error %d creating <what> thread" on the main console, when it cannot run.
bool StreamThread_Start(CThread* thread, CThreadEntry entry, void* owner, int priority, bool* running,
                        const char* what);
void StreamThread_End(CThread* thread, bool* running);

// Asks the owner's thread to quit and waits for it; without a thread of its
// own, the last round runs here.
template <typename T>
void StreamRounds_End(T* owner)
{
    Mutex_Enter(&owner->lock);
    owner->quit = 1;
    Mutex_Leave(&owner->lock);
    if (owner->threadRunning)
        StreamThread_End(&owner->thread, &owner->threadRunning);
    else {
        owner->Round();
        CThread_Stop(&owner->thread);
    }
}

void StreamSource_UnqueueAll(ALuint source);

// Unqueues the buffers the mixer has finished and queues each again once
// fill(buffer) put data into it (> 0); the first that gets none marks the
// feed as draining, after which nothing more is filled. Returns the source's
// state afterwards.
template <typename Fill>
ALint StreamSource_Refill(ALuint source, bool* draining, int32_t* consumed, Fill fill)
{
    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint b = 0;
        alSourceUnqueueBuffers(source, 1, &b);
        if (consumed) ++*consumed;
        if (!*draining && fill(b) > 0)
            alSourceQueueBuffers(source, 1, &b);
        else
            *draining = true;
    }
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}
