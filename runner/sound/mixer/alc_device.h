// Output devices: the base every device shares, and the render device that
// mixes on its caller's thread into memory.
#pragma once
#include <cstdint>

#include "runner/core/thread.h"
#include "runner/sound/mixer/al.h"

struct ALCdevice_struct {
    ALCdevice_struct();
    virtual ~ALCdevice_struct();
    ALCdevice_struct(const ALCdevice_struct&) = delete;
    ALCdevice_struct& operator=(const ALCdevice_struct&) = delete;

    virtual void OpenPlayback(const char*) {}
    virtual void ClosePlayback() {}
    virtual void ResetPlayback() {}
    virtual void StartPlayback() {}
    virtual void StopPlayback() {}
    virtual void OpenCapture(const char*, uint32_t) {}
    virtual void CloseCapture() {}
    virtual void StartCapture() {}
    virtual void StopCapture() {}
    virtual void CaptureSamples(void*, int) {}
    virtual int AvailableSamples() { return 0; }

    ALenum format = AL_FORMAT_STEREO16;
    uint32_t frequency = 48000;
    uint32_t updateSize = 1600;  // frames per mixing step
    uint32_t numUpdates = 1;
    uint32_t listenerMask = 1;
    int32_t speakerCount = 0;
    int32_t speakerToChannel[9] = {};
    float panTable[512][9] = {};
    CThread thread;
    void* mixBuffer = nullptr;

protected:
    // Asks the mixing thread to end at its next round.
    void RequestStop();
    // Ends the mixing thread and releases its termination lock.
    void EndThread();
};

// A device with no thread and no output, for measuring the mix. Accepts the
// 16-bit output formats (mono, stereo, quad, 5.1, 7.1); null for another.
ALCdevice* alcOpenRenderDevice(ALenum format);
// Mixes and advances the sources by `frames` output frames into `out`
// (interleaved 16-bit), in steps of at most the device's update size, each
// under the context lock.
void alcRenderSamples(ALCdevice* device, void* out, int frames);
