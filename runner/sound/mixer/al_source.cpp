// Sources: creation and reuse, play state, attributes and buffer queues.
#include <cfloat>
#include <cstring>

#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"

namespace {

// Wipes the whole record, links and id included, so the caller must first save whatever it still
// needs from it and link it into a list afterwards.
void SourceSetDefaults(ALsource* s, ALuint id)
{
    std::memset(s, 0, sizeof *s);
    s->id = id;
    s->listenerMask = 1;
    s->state = AL_INITIAL;
    s->pitch = 1.0f;
    s->lastMixedGain = 1.0f;
    s->gain = 1.0f;
    s->maxGain = 1.0f;
    s->coneInnerAngle = 360.0f;
    s->coneOuterAngle = 360.0f;
    s->referenceDistance = 1.0f;
    s->maxDistance = FLT_MAX;
    s->rolloffFactor = 1.0f;
    s->distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    s->dopplerFactor = 1.0f;
    s->sourceType = AL_UNDETERMINED;
}

// The queue's buffers forget their links, so none can lead a later player
// into a buffer it never queued.
void ReleaseQueue(ALsource* s)
{
    // The next pointer is read before the links are cleared, or the walk would end at the first
    // buffer. The queued and processed counts stay as they are; SourceSetDefaults zeroes them when
    // the record is reused.
    for (ALbuffer* b = s->queueHead; b;) {
        ALbuffer* next = b->queueNext;
        b->queueNext = b->queuePrev = nullptr;
        b = next;
    }
    s->queueHead = s->queueTail = nullptr;
}

// Converts a frame position to an unsigned count, dropping the fraction. Negative values and NaN
// give 0 and too large ones the maximum, since casting an out-of-range double is undefined.
uint32_t FramesFromReal(double v)
{
    if (!(v >= 0.0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return uint32_t(v);
}

// Rounds toward zero, so -1.9 gives -1, and NaN gives 0. The upper limit becomes 2147483648 as a
// float, so the >= test catches exactly the values that no longer fit. The default maxDistance,
// FLT_MAX, therefore reads back as INT32_MAX.
int32_t TruncateToInt(float v)
{
    if (!(v == v)) return 0;
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

// A paused source counts too, so its offset can still be read while it is held.
bool Audible(const ALsource* s) { return s->state == AL_PLAYING || s->state == AL_PAUSED; }

// Both ends are included, and NaN fails.
bool InRange(float v, float lo, float hi) { return v >= lo && v <= hi; }

}  // namespace

// Walks the live list only, so a deleted source is not found even though its record still exists.
// The caller must hold the context lock, as the list may change otherwise.
ALsource* AL_FindSource(ALCcontext* ctx, ALuint id)
{
    for (ALsource* s = ctx->sourceHead; s; s = s->next)
        if (s->id == id) return s;
    return nullptr;
}

void alGenSources(ALsizei n, ALuint* names)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    for (ALsizei i = 0; i < n; ++i) {
        // Deleted records are reused before new ones are allocated, and they keep their ids. The
        // last one deleted comes back first: after deleting 3 and then 7, the next two sources are
        // 7 and 3. The link and the id are read here because SourceSetDefaults wipes them.
        ALsource* s = ctx->freeSources;
        ALuint id;
        if (s) {
            ctx->freeSources = s->next;
            id = s->id;
        } else {
            s = static_cast<ALsource*>(MEM_ALLOC(sizeof(ALsource)));
            id = ctx->nextSourceId++;
        }
        // A reused source starts afresh: its old queue and buffer may be gone.
        SourceSetDefaults(s, id);
        // Appended at the tail, so the live list stays in order of creation.
        s->prev = ctx->sourceTail;
        if (ctx->sourceTail) ctx->sourceTail->next = s;
        else ctx->sourceHead = s;
        ctx->sourceTail = s;
        names[i] = id;
    }
}

void alDeleteSources(ALsizei n, const ALuint* names)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    for (ALsizei i = 0; i < n; ++i) {
        ALsource* s = AL_FindSource(ctx, names[i]);
        // An unknown id is skipped. That also covers an id given twice, since the first pass has
        // already taken the source off the live list.
        if (!s) continue;
        if (s->prev) s->prev->next = s->next;
        else ctx->sourceHead = s->next;
        if (s->next) s->next->prev = s->prev;
        else ctx->sourceTail = s->prev;
        ReleaseQueue(s);
        s->prev = nullptr;
        // The record goes to the free list and is not released until alcDestroyContext. The same
        // next field serves both lists, so it may be changed only after the source is unlinked
        // above.
        s->next = ctx->freeSources;
        ctx->freeSources = s;
    }
}

void alSourcePlay(ALuint source)
{
    ALContextLock l;
    if (!l.ctx) return;
    ALsource* s = AL_FindSource(l.ctx, source);
    if (!s) return;
    // Only a paused source resumes where it was; playing one that is already playing starts it
    // again from frame 0.
    if (s->state != AL_PAUSED) {
        s->positionFrames = 0;
        s->fraction = 0;
    }
    s->state = AL_PLAYING;
    // Overwrites any mask set earlier, so alSourceListenerMask has an effect only when called
    // after this.
    s->listenerMask = l.ctx->playMask.load();
    s->playTime = uint64_t(Audio_TickTime.load());
    s->firstMix = 1;
    s->startOffsetFrames = 0;
}

void alSourcePause(ALuint source)
{
    ALContextLock l;
    if (!l.ctx) return;
    if (ALsource* s = AL_FindSource(l.ctx, source)) s->state = AL_PAUSED;
}

void alSourceStop(ALuint source)
{
    ALContextLock l;
    if (!l.ctx) return;
    if (ALsource* s = AL_FindSource(l.ctx, source)) {
        s->state = AL_STOPPED;
        // Marks the whole queue as processed, since alSourceUnqueueBuffers hands back no more than
        // that. A source stopped with three buffers queued can have all three removed at once.
        s->processed = s->queued;
    }
}

void alSourceListenerMask(ALuint source, uint32_t mask)
{
    ALContextLock l;
    if (!l.ctx) return;
    if (ALsource* s = AL_FindSource(l.ctx, source)) s->listenerMask = mask;
}

void alSourcei(ALuint source, ALenum param, ALint value)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    ALsource* s = AL_FindSource(ctx, source);
    if (!s) return;
    switch (param) {
    case AL_LOOPING:
    case AL_SOURCE_RELATIVE:
        if (value != 0 && value != 1) {
            AL_SetError(ctx, AL_INVALID_VALUE);
            return;
        }
        (param == AL_LOOPING ? s->looping : s->relative) = uint8_t(value);
        return;
    case AL_BUFFER: {
        // The buffer can be changed only while the source is not playing or paused, so it is never
        // swapped in the middle of a sound.
        if (s->state != AL_STOPPED && s->state != AL_INITIAL) {
            AL_SetError(ctx, AL_INVALID_VALUE);
            return;
        }
        // An id of 0 detaches the buffer, and so does an id that finds none.
        ALbuffer* b = value ? AL_FindBuffer(ctx, ALuint(value)) : nullptr;
        if (b) {
            s->currentBuffer = b;
            s->positionFrames = b->loopStart;
        } else {
            s->currentBuffer = nullptr;
            s->positionFrames = 0;
            s->processed = 0;
        }
        return;
    }
    case AL_DISTANCE_MODEL:
        s->distanceModel = value;
        return;
    case AL_SOURCE_NO_SPATIALISE:
        s->noSpatialise = value != 0;
        return;
    default:
        AL_SetError(ctx, AL_INVALID_ENUM);
        return;
    }
}

void alSourcef(ALuint source, ALenum param, ALfloat value)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    ALsource* s = AL_FindSource(ctx, source);
    if (!s) return;
    // Most cases only choose a field and judge the value; the store happens once at the end, after
    // the check, so a refused value leaves the source unchanged. It stays null for the cases that
    // have no plain field to fill.
    float* target = nullptr;
    bool ok = false;
    switch (param) {
    case AL_PITCH:
        ok = value >= 0.0f;
        // A pitch of 0 is accepted but stored as 0.001, so the stored pitch is always above zero.
        if (ok) s->pitch = value < 0.001f ? 0.001f : value;
        break;
    case AL_GAIN:
        ok = value >= 0.0f;
        target = &s->gain;
        break;
    case AL_MIN_GAIN:
        ok = InRange(value, 0.0f, 1.0f);
        target = &s->minGain;
        break;
    case AL_MAX_GAIN:
        ok = InRange(value, 0.0f, 1.0f);
        target = &s->maxGain;
        break;
    case AL_CONE_OUTER_GAIN:
        ok = InRange(value, 0.0f, 1.0f);
        target = &s->coneOuterGain;
        break;
    case AL_CONE_INNER_ANGLE:
        ok = InRange(value, 0.0f, 360.0f);
        target = &s->coneInnerAngle;
        break;
    case AL_CONE_OUTER_ANGLE:
        ok = InRange(value, 0.0f, 360.0f);
        target = &s->coneOuterAngle;
        break;
    case AL_REFERENCE_DISTANCE:
        ok = value >= 0.0f;
        target = &s->referenceDistance;
        break;
    case AL_ROLLOFF_FACTOR:
        ok = value >= 0.0f;
        target = &s->rolloffFactor;
        break;
    case AL_MAX_DISTANCE:
        ok = value >= 0.0f;
        target = &s->maxDistance;
        break;
    case AL_DOPPLER_FACTOR:
        ok = InRange(value, 0.0f, 1.0f);
        target = &s->dopplerFactor;
        break;
    case AL_SEC_OFFSET:
        ok = value >= 0.0f;
        // Seconds times the buffer's rate gives frames: 0.5 at 48000 Hz is frame 24000. Without a
        // buffer there is no rate, and the position stays as it is.
        if (ok && s->currentBuffer)
            s->positionFrames = FramesFromReal(double(float(s->currentBuffer->frequency) * value));
        break;
    case AL_SAMPLE_OFFSET:
        ok = value >= 0.0f;
        if (ok) s->positionFrames = FramesFromReal(double(value));
        break;
    case AL_BYTE_OFFSET:
        ok = value >= 0.0f;
        break;
    default:
        AL_SetError(ctx, AL_INVALID_ENUM);
        return;
    }
    if (!ok) {
        AL_SetError(ctx, AL_INVALID_VALUE);
        return;
    }
    if (target) *target = value;
}

void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    ALsource* s = AL_FindSource(ctx, source);
    if (!s) return;
    // Chosen before anything is written, so an unknown parameter changes nothing.
    float* v;
    if (param == AL_POSITION) v = s->position;
    else if (param == AL_VELOCITY) v = s->velocity;
    else if (param == AL_DIRECTION) v = s->direction;
    else {
        AL_SetError(ctx, AL_INVALID_ENUM);
        return;
    }
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

namespace {

float SecondsOffset(const ALsource* s)
{
    // Besides covering sources that are not sounding, this keeps a zero rate out of the division
    // below. Otherwise frame 66150 at 44100 Hz gives 1.5 seconds.
    if (!Audible(s) || !s->currentBuffer || s->currentBuffer->frequency <= 0) return 0.0f;
    return float(s->positionFrames) / float(s->currentBuffer->frequency);
}

// The float attributes both getters share; false for another parameter.
bool FloatAttribute(const ALsource* s, ALenum param, float* out)
{
    switch (param) {
    case AL_CONE_INNER_ANGLE: *out = s->coneInnerAngle; return true;
    case AL_CONE_OUTER_ANGLE: *out = s->coneOuterAngle; return true;
    case AL_REFERENCE_DISTANCE: *out = s->referenceDistance; return true;
    case AL_ROLLOFF_FACTOR: *out = s->rolloffFactor; return true;
    case AL_MAX_DISTANCE: *out = s->maxDistance; return true;
    case AL_DOPPLER_FACTOR: *out = s->dopplerFactor; return true;
    case AL_SEC_OFFSET: *out = SecondsOffset(s); return true;
    default: return false;
    }
}

}  // namespace

// Unlike the setters, which ignore an unknown source, both getters report AL_INVALID_NAME for one.
// On any error the caller's value is left untouched.
void alGetSourcei(ALuint source, ALenum param, ALint* value)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    if (!value) {
        AL_SetError(ctx, AL_INVALID_VALUE);
        return;
    }
    const ALsource* s = AL_FindSource(ctx, source);
    if (!s) {
        AL_SetError(ctx, AL_INVALID_NAME);
        return;
    }
    float f;
    // Shared float attributes are tried first and cut to whole numbers, so an offset of 1.5
    // seconds reads as 1. Pitch and the gains are not among them and are refused here as unknown.
    if (FloatAttribute(s, param, &f)) {
        *value = TruncateToInt(f);
        return;
    }
    switch (param) {
    case AL_LOOPING: *value = s->looping; return;
    case AL_SOURCE_RELATIVE: *value = s->relative; return;
    case AL_BUFFER: *value = s->currentBuffer ? 1 : 0; return;
    case AL_DISTANCE_MODEL: *value = s->distanceModel; return;
    // The position is kept after a stop, so the state has to be checked for a stopped source to
    // report 0.
    case AL_SAMPLE_OFFSET: *value = Audible(s) ? ALint(s->positionFrames) : 0; return;
    case AL_BYTE_OFFSET: *value = 0; return;
    case AL_SOURCE_STATE: *value = s->state; return;
    case AL_BUFFERS_QUEUED: *value = s->queued; return;
    case AL_BUFFERS_PROCESSED: *value = s->processed; return;
    case AL_SOURCE_TYPE: *value = s->sourceType; return;
    default: AL_SetError(ctx, AL_INVALID_ENUM); return;
    }
}

void alGetSourcef(ALuint source, ALenum param, ALfloat* value)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    if (!value) {
        AL_SetError(ctx, AL_INVALID_VALUE);
        return;
    }
    const ALsource* s = AL_FindSource(ctx, source);
    if (!s) {
        AL_SetError(ctx, AL_INVALID_NAME);
        return;
    }
    if (FloatAttribute(s, param, value)) return;
    switch (param) {
    case AL_PITCH: *value = s->pitch; return;
    // Reads lastMixedGain, which starts at 1, and not the gain that alSourcef stored.
    case AL_GAIN: *value = s->lastMixedGain; return;
    case AL_MIN_GAIN: *value = s->minGain; return;
    case AL_MAX_GAIN: *value = s->maxGain; return;
    case AL_CONE_OUTER_GAIN: *value = s->coneOuterGain; return;
    case AL_SAMPLE_OFFSET: *value = Audible(s) ? float(s->positionFrames) : 0.0f; return;
    case AL_BYTE_OFFSET: *value = 0.0f; return;
    default: AL_SetError(ctx, AL_INVALID_ENUM); return;
    }
}

void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    ALsource* s = AL_FindSource(ctx, source);
    if (!s) return;
    for (ALsizei i = 0; i < n; ++i) {
        ALbuffer* b = buffers[i] ? AL_FindBuffer(ctx, buffers[i]) : nullptr;
        if (!b) continue;
        // A buffer has a single pair of queue links, so it must not be in any queue when it is
        // added here; a second use would overwrite the links of the first.
        b->queuePrev = s->queueTail;
        b->queueNext = nullptr;
        if (s->queueTail) s->queueTail->queueNext = b;
        else s->queueHead = b;
        s->queueTail = b;
        ++s->queued;
    }
    // Covers a source that has no buffer yet, or whose current one was unqueued: it continues from
    // the head of the queue. A buffer already in use is kept.
    if (!s->currentBuffer) s->currentBuffer = s->queueHead;
}

void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers)
{
    ALContextLock l;
    ALCcontext* ctx = l.ctx;
    if (!ctx) return;
    ALsource* s = AL_FindSource(ctx, source);
    if (!s) return;
    // The call is refused as a whole before anything is removed. With four queued and two
    // processed, asking for three removes none, while asking for two leaves two queued and none
    // processed.
    if (n > s->processed) {
        AL_SetError(ctx, AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < n && s->queueHead; ++i) {
        ALbuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        if (s->queueHead) s->queueHead->queuePrev = nullptr;
        else s->queueTail = nullptr;
        // Ids come back in the order the buffers were queued, oldest first.
        buffers[i] = b->id;
        b->queueNext = b->queuePrev = nullptr;
        // The caller may now refill or delete this buffer, so the source must not keep pointing at
        // it. The next alSourceQueueBuffers picks a new one.
        if (s->currentBuffer == b) s->currentBuffer = nullptr;
        --s->queued;
        --s->processed;
    }
}
