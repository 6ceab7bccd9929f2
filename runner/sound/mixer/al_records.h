// The mixer's records and the helpers its source files share; callers outside the
// mixer use al.h.
#pragma once
#include <atomic>
#include <cstdint>

#include "runner/core/thread.h"
#include "runner/sound/mixer/al.h"

constexpr uint32_t kBufferOwnsData = 1;

struct ALbuffer {
    ALbuffer* next;
    ALbuffer* prev;
    // Links within the queue of the one source that holds it.
    ALbuffer* queueNext;
    ALbuffer* queuePrev;
    const uint8_t* data;  // the caller's memory, not copied
    int32_t size;
    ALenum format;
    int32_t frequency;
    ALenum originalFormat;
    int32_t originalSize;
    int32_t frameBytes;
    uint32_t loopStart;
    uint32_t frames;
    uint32_t flags;
    ALuint id;
    char* name;  // kDefaultBufferName until alBufferName
};

extern const char kDefaultBufferName[];

struct ALsource {
    ALsource* next;
    ALsource* prev;
    ALbuffer* queueHead;
    ALbuffer* queueTail;
    int32_t queued;
    int32_t processed;
    uint32_t listenerMask;
    ALuint id;
    ALenum state;
    uint8_t firstMix;
    uint8_t noSpatialise;
    float params[10];  // the gains of the last block per output channel, and a pitch slot
    uint64_t playTime;
    int32_t startOffsetFrames;
    float pitch;
    float lastMixedGain;
    float gain;
    float coneOuterGain;
    float minGain;
    float maxGain;
    float coneInnerAngle;
    float coneOuterAngle;
    float referenceDistance;
    float maxDistance;
    float rolloffFactor;
    float position[3];
    float velocity[3];
    float direction[3];
    uint8_t relative;
    uint8_t looping;
    ALenum distanceModel;
    uint32_t positionFrames;
    uint32_t fraction;  // 14 fraction bits
    float dopplerFactor;
    ALbuffer* currentBuffer;
    ALenum sourceType;
};

struct ALCcontext {
    ALCdevice* device;
    Mutex lock;
    float listenerPosition[3];
    float listenerVelocity[3];
    float listenerUp[3];
    float listenerAt[3];
    float listenerGain;
    float dopplerFactor;
    float dopplerVelocity;
    float speedOfSound;
    std::atomic<uint32_t> playMask;
    ALsource* sourceHead;
    ALsource* sourceTail;
    ALuint nextSourceId;
    ALsource* freeSources;  // last in, first out; linked through next
    ALbuffer* bufferHead;
    ALbuffer* bufferTail;
    ALuint nextBufferId;
    // Refused calls' codes; alGetError reports them after the device's.
    std::atomic<ALenum> error;
    ALenum distanceModel;
};

ALCcontext* AL_CurrentContext();

// Holds the current context's lock for a scope; ctx is null without one.
// While any of these lives, alcDestroyContext waits, so a context that was
// current when the scope began is never freed under it.
class ALContextLock {
public:
    ALContextLock();
    ~ALContextLock();
    ALContextLock(const ALContextLock&) = delete;
    ALContextLock& operator=(const ALContextLock&) = delete;
    ALCcontext* ctx;
};

ALsource* AL_FindSource(ALCcontext* ctx, ALuint id);
ALbuffer* AL_FindBuffer(ALCcontext* ctx, ALuint id);
void AL_SetError(ALCcontext* ctx, ALenum code);
// The library error word: only the output devices set it.
void AL_SetDeviceError(ALenum code);
ALenum AL_TakeDeviceError();
