// The context, its lock, the error words, the listener and the alc* calls
// other than opening and closing the output device.
#include <cmath>
#include <new>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"
#include "runner/sound/mixer/alc_device.h"

// alSourcePlay copies this into a source's playTime, so it is the clock that play times are
// measured on.
std::atomic<int64_t> Audio_TickTime{0};
std::atomic<int64_t> ALu_LastMixTime{0};

namespace {
std::atomic<ALCcontext*> g_CurrentContext{nullptr};
// Scopes that may be using the context they found current.
std::atomic<int> g_ContextUsers{0};
// Kept outside the contexts so that a device can report a failure while no context is current.
std::atomic<ALenum> g_DeviceError{0};
}  // namespace

// The bare pointer is not counted as a user, so it does not keep the context alive; code that
// works on the context needs an ALContextLock.
ALCcontext* AL_CurrentContext() { return g_CurrentContext.load(); }

ALContextLock::ALContextLock()
{
    // Counted before the pointer is read. alcDestroyContext first withdraws the pointer and then
    // waits for a count of zero, so a scope either no longer finds that context or is waited for.
    // With the two steps swapped, the context could be freed between them.
    g_ContextUsers.fetch_add(1);
    ctx = g_CurrentContext.load();
    if (ctx) Mutex_Enter(&ctx->lock);
}

ALContextLock::~ALContextLock()
{
    // Unlocked before the count drops, because at a count of zero alcDestroyContext goes on to
    // destroy this mutex.
    if (ctx) Mutex_Leave(&ctx->lock);
    g_ContextUsers.fetch_sub(1);
}

void AL_SetError(ALCcontext* ctx, ALenum code)
{
    // A new code replaces one not yet fetched, and without a context the code is dropped.
    if (ctx) ctx->error.store(code);
}

void AL_SetDeviceError(ALenum code) { g_DeviceError.store(code); }
ALenum AL_TakeDeviceError() { return g_DeviceError.exchange(0); }

ALenum alGetError()
{
    // The device's word first: start-up tests it before any context exists.
    const ALenum device = g_DeviceError.exchange(0);
    // Being counted is enough to keep the context alive here. The error word is atomic, so asking
    // for errors does not have to wait for the context lock.
    g_ContextUsers.fetch_add(1);
    ALCcontext* ctx = g_CurrentContext.load();
    const ALenum own = ctx ? ctx->error.exchange(0) : 0;
    g_ContextUsers.fetch_sub(1);
    return device ? device : own;
}

// ---- listener ----

void alListenerf(ALenum param, ALfloat value)
{
    ALContextLock l;
    if (!l.ctx) return;
    if (param != AL_GAIN) {
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        return;
    }
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // negative gains.
    if (!(value >= 0.0f)) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    l.ctx->listenerGain = value;
}

void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z)
{
    ALContextLock l;
    if (!l.ctx) return;
    float* v;
    if (param == AL_POSITION) v = l.ctx->listenerPosition;
    else if (param == AL_VELOCITY) v = l.ctx->listenerVelocity;
    else {
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        return;
    }
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void alListenerfv(ALenum param, const ALfloat* values)
{
    ALContextLock l;
    if (!l.ctx) return;
    switch (param) {
    case AL_POSITION:
    case AL_VELOCITY:
        // The callee takes the context lock again, here and for AL_GAIN below, so the mutex has to
        // let its holder enter it twice.
        alListener3f(param, values[0], values[1], values[2]);
        break;
    case AL_GAIN:
        alListenerf(param, values[0]);
        break;
    case AL_ORIENTATION:
        // Needs six floats: values[0] to values[2] are the "at" vector and values[3] to values[5]
        // the "up" vector.
        for (int i = 0; i < 3; ++i) {
            l.ctx->listenerAt[i] = values[i];
            l.ctx->listenerUp[i] = values[3 + i];
        }
        break;
    default:
        AL_SetError(l.ctx, AL_INVALID_ENUM);
        break;
    }
}

void alDistanceModel(ALenum model)
{
    ALContextLock l;
    if (!l.ctx) return;
    // The range check relies on the distance model constants being consecutive; AL_NONE lies
    // outside them and is let through separately.
    if (model != AL_NONE && (model < AL_INVERSE_DISTANCE || model > AL_EXPONENT_DISTANCE_CLAMPED)) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    l.ctx->distanceModel = model;
}

// Takes no lock because playMask is atomic. alSourcePlay copies the mask into the source, so a
// change reaches sources played from then on and leaves those already playing alone.
void alSetPlayListenerMask(uint32_t mask)
{
    g_ContextUsers.fetch_add(1);
    if (ALCcontext* ctx = g_CurrentContext.load()) ctx->playMask.store(mask);
    g_ContextUsers.fetch_sub(1);
}

// ---- contexts ----

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint*)
{
    // The braces zero every field, so only the non-zero defaults are set below. The new context is
    // not made current.
    auto* ctx = new (std::nothrow) ALCcontext{};
    if (!ctx) return nullptr;
    ctx->device = device;
    Mutex_Init(&ctx->lock, "ALC");
    ctx->listenerUp[1] = 1.0f;
    ctx->listenerAt[2] = -1.0f;
    ctx->listenerGain = 1.0f;
    ctx->dopplerFactor = 1.0f;
    ctx->dopplerVelocity = 1.0f;
    ctx->speedOfSound = 343.3f;
    ctx->playMask.store(1);
    // Ids count up from 1, which leaves 0 free to mean "no buffer" in alSourcei and
    // alSourceQueueBuffers.
    ctx->nextSourceId = 1;
    ctx->nextBufferId = 1;
    ctx->distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    return ctx;
}

// Null is allowed and leaves no context current. Scopes that already hold the previous context
// carry on with it until they end.
ALCboolean alcMakeContextCurrent(ALCcontext* context)
{
    g_CurrentContext.store(context);
    return true;
}

ALCcontext* alcGetCurrentContext() { return g_CurrentContext.load(); }

void alcDestroyContext(ALCcontext* context)
{
    if (!context) return;
    // A context freed while current, or while a mixing round still holds it,
    // would leave the mixing thread on freed memory.
    ALCcontext* expected = context;
    // A failed exchange overwrites its first argument, hence the copy. If another context is
    // current it stays so. The wait below counts users of whichever context is current, so a
    // thread must not call this while it holds an ALContextLock, or it waits for itself.
    g_CurrentContext.compare_exchange_strong(expected, nullptr);
    while (g_ContextUsers.load() > 0) Thread_Sleep(1);

    for (ALsource* s = context->sourceHead; s;) {
        ALsource* next = s->next;
        MEM_FREE(s);
        s = next;
    }
    for (ALsource* s = context->freeSources; s;) {
        ALsource* next = s->next;
        MEM_FREE(s);
        s = next;
    }
    for (ALbuffer* b = context->bufferHead; b;) {
        ALbuffer* next = b->next;
        // Buffer data normally belongs to the caller; only data flagged as owned is freed here.
        if (b->flags & kBufferOwnsData) MEM_FREE(const_cast<uint8_t*>(b->data));
        // Unnamed buffers all point at the one shared default name, which must not be freed.
        if (b->name != kDefaultBufferName) MEM_FREE(b->name);
        MEM_FREE(b);
        b = next;
    }
    Mutex_Destroy(&context->lock);
    delete context;
}

ALCdevice* alcGetContextsDevice(ALCcontext* context) { return context ? context->device : nullptr; }

// ---- device queries and capture ----

const char* alcGetString(ALCdevice* device, ALCenum param)
{
    static const char kNoCaptureDevices[2] = {0, 0};
    switch (param) {
    case ALC_DEVICE_SPECIFIER:
        return device ? "QXOpenAL Device" : nullptr;
    case ALC_CAPTURE_DEVICE_SPECIFIER:
        if (!device) return kNoCaptureDevices;
        g_MainConsole->Output("QXOpenAl alcGetString currently does not support getting the name of a device\n");
        return nullptr;
    default:
        return nullptr;
    }
}

void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei count, ALCint* values)
{
    if (param == ALC_CAPTURE_SAMPLES) {
        // With no room for a result nothing is written; a null device reads as 0 samples.
        if (count >= 1 && values) *values = device ? device->AvailableSamples() : 0;
        return;
    }
    g_MainConsole->Output("QXOpenAl alcGetIntegerv currently does not support parameter %d\n", param);
}

// Capture never opens, so callers hold a null device, which the capture calls below accept and
// ignore.
ALCdevice* alcCaptureOpenDevice(const char*, ALCuint, ALCenum, ALCsizei) { return nullptr; }

void alcCaptureStart(ALCdevice* device)
{
    if (device) device->StartCapture();
}

void alcCaptureStop(ALCdevice* device)
{
    if (device) device->StopCapture();
}

void alcCaptureSamples(ALCdevice* device, void* buffer, ALCsizei samples)
{
    if (device) device->CaptureSamples(buffer, samples);
}

ALCboolean alcCaptureCloseDevice(ALCdevice* device)
{
    if (device) {
        device->StopCapture();
        device->CloseCapture();
    }
    return true;
}

void alcInit() {}
