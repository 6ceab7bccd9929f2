// The device base, opening with its fall-back to the silent device, closing,
// and the render device.
#include <cstring>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/sound/mixer/al_records.h"
#include "runner/sound/mixer/alc_device.h"
#include "runner/sound/mixer/alc_outputs.h"
#include "runner/sound/mixer/alu.h"

ALCdevice_struct::ALCdevice_struct() { CThread_Construct(&thread); }

ALCdevice_struct::~ALCdevice_struct()
{
    // The thread has to end before the buffer goes, or it could still be mixing into freed memory.
    EndThread();
    MEM_FREE(mixBuffer);
    mixBuffer = nullptr;
}

void ALCdevice_struct::RequestStop()
{
    // Without a termination lock there is no thread to ask. The call only raises the flag and does
    // not wait.
    if (!thread.termMutex) return;
    Mutex_Enter(thread.termMutex);
    thread.stopRequested = 1;
    Mutex_Leave(thread.termMutex);
}

void ALCdevice_struct::EndThread() { CThread_Stop(&thread); }

ALCdevice* alcOpenDevice()
{
    ALCdevice* device = ALC_NewSdlDevice();
    // Drops any code left from before, so that the test after OpenPlayback sees only this device's
    // failure.
    AL_TakeDeviceError();
    device->OpenPlayback("null");
    if (!AL_TakeDeviceError()) {
        ALu_InitPanning(device);
        if (!AL_TakeDeviceError()) {
            device->ResetPlayback();
            if (!AL_TakeDeviceError()) {
                device->StartPlayback();
                if (!AL_TakeDeviceError()) return device;
            }
        }
    }
    delete device;
    // The failed step's code was already taken by the test above, so alGetError will not report
    // it; this line is the only trace.
    g_DebugConsole->Output("Could not initialize audio output device.  Falling back to use dummy output.\n");
    device = ALC_NewNullDevice();
    device->OpenPlayback("null");
    ALu_InitPanning(device);
    device->ResetPlayback();
    device->StartPlayback();
    return device;
}

ALCboolean alcCloseDevice(ALCdevice* device)
{
    if (!device) return false;
    // Called while the derived device is still whole; by the time the base destructor runs, its
    // overrides are no longer reachable.
    device->StopPlayback();
    device->ClosePlayback();
    delete device;
    return true;
}

// ---- render device ----

namespace {
class RenderDevice final : public ALCdevice_struct {};
}  // namespace

ALCdevice* alcOpenRenderDevice(ALenum format)
{
    const int channels = FormatChannels(format);
    if (FormatBytesPerSample(format) != 2) return nullptr;
    if (channels != 1 && channels != 2 && channels != 4 && channels != 6 && channels != 8) return nullptr;
    auto* device = new RenderDevice;
    // Replaces the stereo default before the device is handed to ALu_InitPanning.
    device->format = format;
    ALu_InitPanning(device);
    return device;
}

void alcRenderSamples(ALCdevice* device, void* out, int frames)
{
    if (!device || !out) return;
    const size_t frameBytes = size_t(FormatChannels(device->format)) * size_t(FormatBytesPerSample(device->format));
    auto* dst = static_cast<uint8_t*>(out);
    while (frames > 0) {
        // With an update size of 1600, a request for 4000 frames is mixed as 1600, 1600 and 800.
        // The update size must be above zero for the loop to end.
        const int n = frames < int(device->updateSize) ? frames : int(device->updateSize);
        {
            // Locked anew for each step, so other sound calls get a turn in between and the
            // current context may differ from one step to the next.
            ALContextLock l;
            if (l.ctx) {
                ALu_MixBlock(device, dst, n);
                ALu_AdvanceSources(device, n);
            } else {
                // Without a context the output is silence, and no source moves on.
                std::memset(dst, 0, size_t(n) * frameBytes);
            }
        }
        dst += size_t(n) * frameBytes;
        frames -= n;
    }
}
