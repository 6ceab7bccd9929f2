// The output device over the platform's sound output: the mixing thread
// pushes whole 1600-frame fragments, keeping at most four queued.
#include <cstdio>
#include <cstring>

#include "platform/audio_sdl.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"
#include "runner/sound/mixer/alc_device.h"
#include "runner/sound/mixer/alc_outputs.h"
#include "runner/sound/mixer/alu.h"

namespace {

// Feeds mixed sound to the platform's audio queue and names the outputs a caller can choose from.
// The constructor lists the outputs, OpenPlayback picks one by name, ResetPlayback fixes the
// format and sizes the mix buffer, and StartPlayback launches the thread that fills the queue.
// That thread reads out_, mixBuffer and the format fields without checking them, so reset has to
// come before start, and the thread has to end before the output is closed.
constexpr int kTimeCriticalPriority = 2;

// The index is stored because outputs whose name can't be read are skipped, so a position in
// entries_ need not equal the platform's number for that output.
struct OutputEntry {
    char* text;
    int index;  // the platform's output index
};

uint32_t SdlPlaybackProc(CThread* t);

class SdlDevice final : public ALCdevice_struct {
public:
    SdlDevice()
    {
        numUpdates = 4;
        const char* error = "";
        audioUp_ = Platform_AudioInit(&error);
        if (!audioUp_) {
            g_MainConsole->Output("ERROR! - Unable to initialise SDL audio (%s)\n", error);
            return;
        }
        const int n = Platform_AudioOutputCount();
        // Returning here, or after a failed init, leaves entries_ null and count_ at 0, which
        // OpenPlayback treats as having no device.
        if (n <= 0) return;
        entries_ = static_cast<OutputEntry*>(MEM_ALLOC(sizeof(OutputEntry) * size_t(n)));
        for (int i = 0; i < n; ++i) {
            char name[1000];
            if (!Platform_AudioOutputName(i, name, sizeof name)) continue;
            char text[1024];
            std::snprintf(text, sizeof text, "%s via SDL", name);
            // The text lives in a buffer local to this pass, so each entry keeps its own
            // duplicate, which the destructor frees.
            entries_[count_++] = OutputEntry{String_Duplicate(text), i};
        }
    }

    ~SdlDevice() override
    {
        // The thread uses out_ and calls members of this object, so it has to be finished before
        // anything below is released.
        EndThread();
        Platform_AudioClose(out_);
        out_ = nullptr;
        for (int i = 0; i < count_; ++i) MEM_FREE(entries_[i].text);
        MEM_FREE(entries_);
        // Quit is paired with a successful init only.
        if (audioUp_) Platform_AudioQuit();
    }

    void OpenPlayback(const char* name) override
    {
        int pick = -1;
        // A null name means the first listed output. A name that matches nothing also falls back
        // to the first one, with a console message, so only an empty list fails at this stage.
        if (name) {
            for (int i = 0; i < count_ && pick < 0; ++i)
                if (std::strcmp(entries_[i].text, name) == 0) pick = i;
        } else if (count_ > 0) {
            pick = 0;
        }
        if (pick < 0) {
            if (count_ == 0) {
                g_MainConsole->Output("No audio output devices found.  Will fallback to use dummy output.\n");
                AL_SetDeviceError(AL_INVALID_VALUE);
                return;
            }
            g_MainConsole->Output("Unable to find output device \"%s\" defaulting to \"%s\"\n", name, entries_[0].text);
            pick = 0;
        }
        const char* error = "";
        out_ = Platform_AudioOpen(entries_[pick].index, int(frequency), FormatChannels(format), &error);
        if (!out_) {
            g_MainConsole->Output("Unable to create SDL audio device for device \"%s\"\n", entries_[pick].text);
            AL_SetDeviceError(AL_INVALID_VALUE);
        }
    }

    void ClosePlayback() override
    {
        Platform_AudioClose(out_);
        out_ = nullptr;
    }

    void ResetPlayback() override
    {
        // SDL converts to whatever layout the hardware has, so the ring
        // always holds 16-bit stereo.
        format = AL_FORMAT_STEREO16;
        if (!out_) {
            AL_SetDeviceError(AL_INVALID_VALUE);
            return;
        }
        // The size depends on the format set above, so the buffer is replaced on each reset. The
        // mixing thread must not be running here, as it writes through this pointer.
        MEM_FREE(mixBuffer);
        mixBuffer = MEM_ALLOC(FragmentBytes());
        Platform_AudioPlay(out_, true);
    }

    void StartPlayback() override
    {
        if (!CThread_Start(&thread, SdlPlaybackProc, this, kTimeCriticalPriority)) AL_SetDeviceError(AL_INVALID_VALUE);
    }

    void StopPlayback() override
    {
        // The thread must be out of its round before the output goes away.
        EndThread();
        Platform_AudioPlay(out_, false);
        Platform_AudioClearQueue(out_);
    }

    uint32_t FragmentBytes() const
    {
        return updateSize * uint32_t(FormatChannels(format) * FormatBytesPerSample(format));
    }

    PlatformAudioOut* out_ = nullptr;

private:
    bool audioUp_ = false;
    OutputEntry* entries_ = nullptr;
    int count_ = 0;
};

uint32_t SdlPlaybackProc(CThread* t)
{
    auto* device = static_cast<SdlDevice*>(t->argument);
    // Both sizes are read once, so a change to the format or updateSize takes effect only when the
    // thread is started again.
    const uint32_t fragment = device->FragmentBytes();
    const uint32_t ringBytes = device->numUpdates * fragment;
    while (!CThread_StopRequested(t)) {
        // A fragment is pushed only if it fits whole. With 1600 frames of 16-bit stereo a fragment
        // is 6400 bytes and the ring 25600, so the thread sleeps while more than 19200 bytes are
        // queued.
        if (Platform_AudioQueuedBytes(device->out_) + fragment > ringBytes) {
            Thread_Sleep(1);
            continue;
        }
        {
            // One lock spans mixing and advancing, so no other holder can change a source between
            // the two. Both calls take the lock again themselves, so it has to allow nesting.
            ALContextLock l;
            if (l.ctx) {
                ALu_MixBlock(device, device->mixBuffer, int(device->updateSize));
                ALu_AdvanceSources(device, int(device->updateSize));
            } else {
                // Silence keeps the output's clock running until a context exists.
                std::memset(device->mixBuffer, 0, fragment);
            }
        }
        // Queued after the lock is released, so the platform call doesn't hold up other users of
        // the context.
        Platform_AudioQueue(device->out_, device->mixBuffer, fragment);
    }
    return 0;
}

}  // namespace

ALCdevice* ALC_NewSdlDevice() { return new SdlDevice; }
