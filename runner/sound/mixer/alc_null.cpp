// The silent device: a normal-priority thread that mixes 1600-frame blocks on
// the clock and throws them away.
#include "runner/core/memory.h"
#include "runner/sound/mixer/alc_device.h"
#include "runner/sound/mixer/alc_outputs.h"
#include "runner/sound/mixer/alu.h"

namespace {

// Keeps sound time moving without hardware: a thread compares the microsecond clock with the
// device's rate to find how many frames have come due, and for each whole block mixes it and then
// advances the sources. The mixed samples are written to mixBuffer and not read here. Stopping
// only asks the thread to finish, while destruction goes through EndThread because the thread
// works on the device object itself.
constexpr int kNormalPriority = 1;

uint32_t NullPlaybackProc(CThread* t)
{
    auto* device = static_cast<ALCdevice*>(t->argument);
    const uint32_t update = device->updateSize;
    const int64_t rate = device->frequency;
    const size_t frameBytes = size_t(FormatChannels(device->format)) * size_t(FormatBytesPerSample(device->format));
    device->mixBuffer = MemoryManager_Alloc(update * frameBytes, "ALCdevice_null", 68, true);
    int64_t start = Clock_Microseconds();
    while (!CThread_StopRequested(t)) {
        int64_t due = (Clock_Microseconds() - start) * rate / 1000000;
        if (due < int64_t(update)) {
            Thread_Sleep(1);
            continue;
        }
        // After a late wake-up the backlog is worked off block by block: 5000 frames due with
        // blocks of 1600 gives three blocks and leaves 200 for later.
        while (due >= int64_t(update) && !CThread_StopRequested(t)) {
            ALu_MixBlock(device, device->mixBuffer, int(update));
            ALu_AdvanceSources(device, int(update));
            due -= update;
            // Moving start by the length of one block, not to the present time, keeps the
            // part-block already elapsed. At 44100 Hz a 1600-frame block moves it 36281
            // microseconds.
            start += int64_t(update) * 1000000 / rate;
        }
    }
    return 0;
}

class NullDevice final : public ALCdevice_struct {
public:
    ~NullDevice() override { EndThread(); }
    void StartPlayback() override { CThread_Start(&thread, NullPlaybackProc, this, kNormalPriority); }
    void StopPlayback() override { RequestStop(); }
};

}  // namespace

ALCdevice* ALC_NewNullDevice() { return new NullDevice; }
