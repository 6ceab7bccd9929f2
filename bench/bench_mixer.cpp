// Mixing cost per voice per 1600-frame fragment, with steady voices and with
// voices that move every fragment (gain ramps on every channel).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/alc_device.h"

namespace {

// Renders sound into memory and measures the time it takes. A Scene opens a render device, makes
// its context current, fills three looping buffers and starts the voices; the benchmark then pulls
// one fragment per iteration into the scene's output. The AL calls act on the current context, so
// the Scene must stay alive through the loop.
constexpr int kFragment = 1600;

struct Scene {
    explicit Scene(int voices)
    {
        device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
        // One second of a tone at the usual rates and layouts.
        const int rates[3] = {44100, 22050, 48000};
        for (int k = 0; k < 3; ++k) {
            const int rate = rates[k];
            const int channels = k == 2 ? 2 : 1;
            auto& pcm = data.emplace_back(size_t(rate) * size_t(channels));
            // Dividing by the channel count gives both samples of a stereo frame the same value: i
            // = 6 and i = 7 are both frame 3.
            for (size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = int16_t(12000.0 * std::sin(double(i / size_t(channels)) * 0.05));
            ALuint b = 0;
            alGenBuffers(1, &b);
            alBufferData(b, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.data(),
                         ALsizei(pcm.size() * 2), rate);
            buffers.push_back(b);
        }
        sources.resize(size_t(voices));
        alGenSources(voices, sources.data());
        for (int i = 0; i < voices; ++i) {
            const ALuint s = sources[size_t(i)];
            // Voices take the three buffers in turn, so rates and layouts are mixed evenly.
            alSourcei(s, AL_BUFFER, ALint(buffers[size_t(i) % buffers.size()]));
            alSourcei(s, AL_LOOPING, 1);
            // Pitches run from 0.80 to 1.19 in steps of 0.01 and repeat after 40 voices.
            alSourcef(s, AL_PITCH, 0.8f + 0.01f * float(i % 40));
            alSourcef(s, AL_GAIN, 0.05f);
            alSource3f(s, AL_POSITION, float(i % 7) - 3.0f, 0.0f, -2.0f);
            alSourcePlay(s);
        }
        // Two samples per frame for the stereo device, 3200 in all.
        out.resize(size_t(kFragment) * 2);
    }
    ~Scene()
    {
        // The context is released as current before it is destroyed, and destroyed before its
        // device is closed.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }

    ALCdevice* device;
    ALCcontext* context;
    std::vector<std::vector<int16_t>> data;
    std::vector<ALuint> buffers;
    std::vector<ALuint> sources;
    std::vector<int16_t> out;
};

void Report(benchmark::State& state, int voices)
{
    state.SetItemsProcessed(int64_t(state.iterations()) * voices);
    // A rate, inverted, is seconds per voice and fragment: 1,000 iterations of 64 voices in 0.32 s
    // give 5 microseconds.
    state.counters["per_voice_fragment"] =
        benchmark::Counter(double(state.iterations()) * voices, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_MixSteadyVoices(benchmark::State& state)
{
    const int voices = int(state.range(0));
    Scene scene(voices);
    for (auto _ : state) {
        alcRenderSamples(scene.device, scene.out.data(), kFragment);
        benchmark::DoNotOptimize(scene.out.data());
    }
    Report(state, voices);
}

void BM_MixMovingVoices(benchmark::State& state)
{
    const int voices = int(state.range(0));
    Scene scene(voices);
    float x = 0;
    for (auto _ : state) {
        // Climbs by 0.25 to 3.25, then jumps back to -3, so no two successive fragments see the
        // same position.
        x = x > 3.0f ? -3.0f : x + 0.25f;
        for (ALuint s : scene.sources) alSource3f(s, AL_POSITION, x, 0.0f, -1.0f);
        alcRenderSamples(scene.device, scene.out.data(), kFragment);
        benchmark::DoNotOptimize(scene.out.data());
    }
    Report(state, voices);
}

BENCHMARK(BM_MixSteadyVoices)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixMovingVoices)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

}  // namespace
