// The engine's per-frame tick with 128 voices spread over 32 moving emitters.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_emitter.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/alc_device.h"

namespace {

// Scene's constructor does all the set-up: device and context, audio engine, a tone in a script
// buffer, a sound made from it, then the emitters and their voices. Its destructor shuts the
// engine down before the buffers and the context go. The timed loop moves every emitter and then
// ticks, so the position calls are part of the measured time.
constexpr int kEmitters = 32;
constexpr int kVoices = 128;

struct Scene {
    Scene()
    {
        device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
        g_AudioNewAudio = true;
        Audio_Init(nullptr);
        Audio_SetFalloffModel(2);
        // One second of a 16-bit tone in a script buffer.
        buffer = Buffer_Create(96000, kBufferFixed, 1);
        IBuffer* b = Buffer_GetByIndex(buffer);
        for (int i = 0; i < 48000; ++i) {
            const auto s = int16_t(12000.0 * std::sin(i * 0.05));
            // Samples are stored low byte first, to match kBufferS16.
            b->data[2 * i] = uint8_t(s & 0xff);
            b->data[2 * i + 1] = uint8_t((s >> 8) & 0xff);
        }
        // The samples were written straight into data, so the used size has to be set by hand.
        b->usedSize = 96000;
        sound = Audio_CreateBufferSound(buffer, kBufferS16, 48000, 0, 0, 0);
        for (int e = 0; e < kEmitters; ++e) emitters.push_back(Audio_CreateEmitter());
        // Four voices per emitter: voices 0, 32, 64 and 96 share emitter 0.
        for (int v = 0; v < kVoices; ++v) Audio_PlaySound(emitters[size_t(v % kEmitters)], sound, 1, 1);
    }
    ~Scene()
    {
        Audio_Shutdown();
        Buffer_DeleteAll();
        g_AudioNewAudio = false;
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int32_t buffer = -1;
    int32_t sound = -1;
    std::vector<int32_t> emitters;
};

void BM_AudioTickEmitters(benchmark::State& state)
{
    Scene scene;
    float t = 0;
    for (auto _ : state) {
        t += 1.0f;
        // t grows by 1 each frame, so the emitters move between ticks: at t = 5, emitter 3 is at
        // (35, 5, 0).
        for (int e = 0; e < kEmitters; ++e) Audio_EmitterPosition(scene.emitters[size_t(e)], 10.0f * e + t, t, 0);
        Audio_Tick();
    }
    // Counts voices, so the reported rate is voices ticked per second.
    state.SetItemsProcessed(state.iterations() * kVoices);
}
BENCHMARK(BM_AudioTickEmitters);

}  // namespace
