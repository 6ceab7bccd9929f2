// Buffers: sample data held by pointer, formats, and buffers made from PCM.
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"

// Shared by all buffers without a name of their own and recognised by its address, not its text,
// so it is never freed.
const char kDefaultBufferName[] = "test";

// Covers more layouts than BufferData accepts. A 0 must not be used as a divisor, which is why
// BufferData checks the format first.
int FormatChannels(ALenum format)
{
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_MONO16:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_MONO_DOUBLE_EXT:
        return 1;
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_STEREO_FLOAT32:
    case AL_FORMAT_STEREO_DOUBLE_EXT:
        return 2;
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_QUAD32:
    case AL_FORMAT_QUAD8_LOKI:
    case AL_FORMAT_QUAD16_LOKI:
        return 4;
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_51CHN32:
        return 6;
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_61CHN32:
        return 7;
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_71CHN32:
        return 8;
    default:
        return 0;
    }
}

// One sample of one channel; a frame is this times FormatChannels, so 16-bit stereo has 2 * 2 = 4
// bytes.
int FormatBytesPerSample(ALenum format)
{
    switch (format) {
    case AL_FORMAT_MONO8:
    case AL_FORMAT_STEREO8:
    case AL_FORMAT_QUAD8:
    case AL_FORMAT_51CHN8:
    case AL_FORMAT_61CHN8:
    case AL_FORMAT_71CHN8:
    case AL_FORMAT_QUAD8_LOKI:
        return 1;
    case AL_FORMAT_MONO16:
    case AL_FORMAT_STEREO16:
    case AL_FORMAT_QUAD16:
    case AL_FORMAT_51CHN16:
    case AL_FORMAT_61CHN16:
    case AL_FORMAT_71CHN16:
    case AL_FORMAT_QUAD16_LOKI:
        return 2;
    case AL_FORMAT_QUAD32:
    case AL_FORMAT_51CHN32:
    case AL_FORMAT_61CHN32:
    case AL_FORMAT_71CHN32:
    case AL_FORMAT_MONO_FLOAT32:
    case AL_FORMAT_STEREO_FLOAT32:
        return 4;
    case AL_FORMAT_MONO_DOUBLE_EXT:
    case AL_FORMAT_STEREO_DOUBLE_EXT:
        return 8;
    default:
        return 0;
    }
}

ALbuffer* AL_FindBuffer(ALCcontext* ctx, ALuint id)
{
    // Name 0 stands for no buffer. No lock is taken here, so the caller must hold the context's
    // lock for as long as it uses the result.
    if (id == 0) return nullptr;
    for (ALbuffer* b = ctx->bufferHead; b; b = b->next)
        if (b->id == id) return b;
    return nullptr;
}

namespace {

ALuint GenBuffer(ALCcontext* ctx)
{
    auto* b = static_cast<ALbuffer*>(MEM_ALLOC(sizeof(ALbuffer)));
    // Names count upwards and a deleted buffer's name is not put back, so an old name does not
    // soon point at a new buffer.
    b->id = ctx->nextBufferId++;
    b->name = const_cast<char*>(kDefaultBufferName);
    // Appended at the tail, which keeps the list in the order of creation.
    b->prev = ctx->bufferTail;
    if (ctx->bufferTail) ctx->bufferTail->next = b;
    else ctx->bufferHead = b;
    ctx->bufferTail = b;
    return b->id;
}

// Takes the buffer away from every source that plays or queues it, so the
// mixer never reads a deleted buffer or the memory its owner frees with it.
void DetachBuffer(ALCcontext* ctx, ALbuffer* b)
{
    for (ALsource* s = ctx->sourceHead; s; s = s->next) {
        // The place in the queue, needed to tell whether the buffer is among the processed ones at
        // the front.
        int index = 0;
        for (ALbuffer* q = s->queueHead; q; q = q->queueNext, ++index) {
            if (q != b) continue;
            // The queue links are stored in the buffer itself, so a removal at either end must
            // also move the source's head or tail.
            if (b->queuePrev) b->queuePrev->queueNext = b->queueNext;
            else s->queueHead = b->queueNext;
            if (b->queueNext) b->queueNext->queuePrev = b->queuePrev;
            else s->queueTail = b->queuePrev;
            --s->queued;
            // With A, B and C queued and one processed, removing A leaves none processed, while
            // removing B leaves the count at one. Without this the count would cover a buffer that
            // has not been played.
            if (index < s->processed) --s->processed;
            break;
        }
        // Checked apart from the queue, as the source may hold a pointer to the buffer here as
        // well.
        if (s->currentBuffer == b) {
            s->currentBuffer = nullptr;
            s->positionFrames = 0;
            s->fraction = 0;
            // A source that was playing or paused has lost its data and stops; one in another
            // state keeps it.
            if (s->state == AL_PLAYING || s->state == AL_PAUSED) s->state = AL_STOPPED;
        }
    }
    // Links left over from queues of deleted sources.
    for (ALbuffer* o = ctx->bufferHead; o; o = o->next) {
        if (o->queueNext == b) o->queueNext = nullptr;
        if (o->queuePrev == b) o->queuePrev = nullptr;
    }
}

void FreeBuffer(ALbuffer* b)
{
    // The data is freed only if alBufferOwnData marked it; otherwise it stays with whoever
    // supplied it.
    if (b->flags & kBufferOwnsData) MEM_FREE(const_cast<uint8_t*>(b->data));
    if (b->name != kDefaultBufferName) MEM_FREE(b->name);
    MEM_FREE(b);
}

void DeleteBuffer(ALCcontext* ctx, ALbuffer* b)
{
    // Sources let go of the buffer first, while its links can still be read; then it leaves the
    // context's list, and only then is it freed.
    DetachBuffer(ctx, b);
    if (b->prev) b->prev->next = b->next;
    else ctx->bufferHead = b->next;
    if (b->next) b->next->prev = b->prev;
    else ctx->bufferTail = b->prev;
    FreeBuffer(b);
}

// alBufferData's checks and effect; the refusal's code, or 0.
ALenum BufferData(ALbuffer* b, ALenum format, const void* data, ALsizei size, ALsizei frequency)
{
    // Mono and stereo in 8-bit, 16-bit, float or double; the quad and surround formats are refused
    // although the two functions above know them.
    const bool known = (format >= AL_FORMAT_MONO8 && format <= AL_FORMAT_STEREO16) ||
                       (format >= AL_FORMAT_MONO_FLOAT32 && format <= AL_FORMAT_STEREO_DOUBLE_EXT);
    if (!known) return AL_INVALID_ENUM;
    if (size < 1) return AL_INVALID_VALUE;
    // Not zero for any format that passed the check above, so the divisions below are valid.
    const int frameBytes = FormatChannels(format) * FormatBytesPerSample(format);
    // Partial frames are refused: 1002 bytes of 16-bit stereo leave 2 over.
    if (size % frameBytes != 0) return AL_INVALID_VALUE;
    // A rate below one frame per second never moves the cursor: the source
    // would play for ever.
    if (frequency < 1) return AL_INVALID_VALUE;
    // Nothing is written before every check has passed, so a refused call leaves the buffer's
    // earlier data in place. Only the pointer is kept, not a copy.
    b->data = static_cast<const uint8_t*>(data);
    b->size = size;
    b->format = format;
    b->frequency = frequency;
    b->originalFormat = format;
    b->originalSize = size;
    b->frameBytes = frameBytes;
    // 16384 bytes of 16-bit stereo are 4096 frames.
    b->frames = uint32_t(size / frameBytes);
    b->loopStart = 0;
    return 0;
}

}  // namespace

void alGenBuffers(ALsizei n, ALuint* names)
{
    ALContextLock l;
    // Without a context the caller's names are left unwritten.
    if (!l.ctx) return;
    for (ALsizei i = 0; i < n; ++i) names[i] = GenBuffer(l.ctx);
}

void alDeleteBuffers(ALsizei n, const ALuint* names)
{
    ALContextLock l;
    if (!l.ctx) return;
    // Name 0 and unknown names are skipped without an error, so a list may hold names that are
    // already deleted.
    for (ALsizei i = 0; i < n; ++i)
        if (ALbuffer* b = AL_FindBuffer(l.ctx, names[i])) DeleteBuffer(l.ctx, b);
}

ALboolean alIsBuffer(ALuint buffer)
{
    ALContextLock l;
    return l.ctx && AL_FindBuffer(l.ctx, buffer) != nullptr;
}

void alBufferData(ALuint buffer, ALenum format, const void* data, ALsizei size, ALsizei frequency)
{
    ALContextLock l;
    if (!l.ctx) return;
    ALbuffer* b = AL_FindBuffer(l.ctx, buffer);
    if (!b) return;
    // The buffer is changed under the context lock, and a refusal is stored as the context's error
    // for the caller to ask for.
    if (ALenum e = BufferData(b, format, data, size, frequency)) AL_SetError(l.ctx, e);
}

void alBufferName(ALuint buffer, const char* name)
{
    ALContextLock l;
    if (!l.ctx) return;
    ALbuffer* b = AL_FindBuffer(l.ctx, buffer);
    if (!b) return;
    if (b->name != kDefaultBufferName) MEM_FREE(b->name);
    // The buffer keeps its own duplicate, which FreeBuffer releases, so the caller's string need
    // not live on.
    b->name = String_Duplicate(name);
}

void alBufferOwnData(ALuint buffer)
{
    ALContextLock l;
    if (!l.ctx) return;
    // Only sets a mark; the data is freed with MEM_FREE when the buffer is deleted, so it must
    // come from the same memory manager.
    if (ALbuffer* b = AL_FindBuffer(l.ctx, buffer)) b->flags |= kBufferOwnsData;
}

void alGetBufferi(ALuint buffer, ALenum param, ALint* value)
{
    ALContextLock l;
    if (!l.ctx) return;
    // Checked before the name, so a call with both wrong reports the value. On every error path
    // *value stays unwritten.
    if (!value) {
        AL_SetError(l.ctx, AL_INVALID_VALUE);
        return;
    }
    const ALbuffer* b = AL_FindBuffer(l.ctx, buffer);
    if (!b) {
        AL_SetError(l.ctx, AL_INVALID_NAME);
        return;
    }
    switch (param) {
    case AL_FREQUENCY: *value = b->frequency; return;
    // Bits of one sample and not of a frame: 16 for 16-bit stereo.
    case AL_BITS: *value = FormatBytesPerSample(b->format) * 8; return;
    case AL_CHANNELS: *value = FormatChannels(b->format); return;
    case AL_SIZE: *value = b->size; return;
    default: AL_SetError(l.ctx, AL_INVALID_ENUM); return;
    }
}

ALuint CreateBufferFromPCM(const void* data, int size, int channels, int bits, float frequency)
{
    // Held from the making of the buffer to its filling, so another thread that takes the lock
    // does not find it without data.
    ALContextLock l;
    if (!l.ctx) return 0;
    ALenum format;
    // Other combinations return 0 before a buffer exists, and no error is set for them.
    if (channels == 1 && bits == 8) format = AL_FORMAT_MONO8;
    else if (channels == 1 && bits == 16) format = AL_FORMAT_MONO16;
    else if (channels == 2 && bits == 8) format = AL_FORMAT_STEREO8;
    else if (channels == 2 && bits == 16) format = AL_FORMAT_STEREO16;
    else return 0;
    // Out of int range (or NaN) is no rate at all.
    const ALsizei rate = frequency >= 1.0f && frequency < 2147483648.0f ? ALsizei(frequency) : 0;
    // The rate loses its fraction, so 22050.5 becomes 22050. A rate of 0 is not handled here:
    // BufferData refuses it with AL_INVALID_VALUE.
    const ALuint name = GenBuffer(l.ctx);
    ALbuffer* b = AL_FindBuffer(l.ctx, name);
    if (ALenum e = BufferData(b, format, data, size, rate)) {
        AL_SetError(l.ctx, e);
        // The caller gets 0 and has no name to delete, so the refused buffer must be removed here.
        DeleteBuffer(l.ctx, b);
        return 0;
    }
    return name;
}
