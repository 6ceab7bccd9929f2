// The audio engine's per-frame tick with a full pool of voices, decoding a
// long Ogg whole, refilling one stream piece, and one sync-group piece of
// eight members.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/sound/audio.h"
#include "runner/sound/audio_ogg.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/alc_device.h"

namespace {

// Each benchmark makes a Device first, so a context is current before the first audio call, and
// does its set-up before the timed loop. The sounds are either a data file built in memory or Ogg
// files read from BENCH_SOUNDS. Assets hold raw pointers into those byte vectors, which therefore
// stay in scope until the benchmark returns. The global switches and the console pointer are set
// for one run and put back after it, since all the benchmarks share one process.
std::vector<uint8_t> ReadSound(const char* name)
{
    std::ifstream in(std::string(BENCH_SOUNDS) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A render device and context, current while the object lives.
struct Device {
    Device()
    {
        device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
    }
    // The context is released as current before it is destroyed, and the device closes last, once
    // no context is left on it.
    ~Device()
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    ALCdevice* device;
    ALCcontext* context;
};

// Appends the low byte first, as RIFF and the data file's words need: 96000 (0x17700) becomes 00
// 77 01 00.
void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// A one-sound data file in memory: SOND and an AUDO holding a 1 s WAV.
std::vector<uint8_t> OneSoundFile()
{
    std::vector<uint8_t> wav = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutU32(wav, 16);
    // PCM, one channel, 48000 Hz, 96000 bytes a second, 2 bytes a frame, 16 bits a sample.
    const uint8_t fmt[16] = {1, 0, 1, 0, 0x80, 0xBB, 0, 0, 0, 0x77, 1, 0, 2, 0, 16, 0};
    wav.insert(wav.end(), fmt, fmt + 16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    // 48000 samples of 2 bytes each; the loop below must append exactly this many.
    PutU32(wav, 96000);
    for (int i = 0; i < 48000; ++i) {
        const auto s = uint16_t(int16_t(8000.0 * std::sin(i * 0.1)));
        wav.push_back(uint8_t(s));
        wav.push_back(uint8_t(s >> 8));
    }
    std::vector<uint8_t> f = {'F', 'O', 'R', 'M', 0, 0, 0, 0, 'n', 0, 0, 0};  // name text at 8
    // SOND at 12: count 1, record at 20; record 36 bytes; AUDO at 56.
    PutU32(f, 1);
    PutU32(f, 20);
    const uint32_t record[9] = {8, 101, 0, 8, 0, 0x3F800000, 0x3F800000, 0, 0};
    for (uint32_t w : record) PutU32(f, w);
    PutU32(f, 1);
    // Offsets count from the start of the file: the AUDO count is at 56, this word at 60, and the
    // sound's length at 64 with its bytes from 68.
    PutU32(f, 64);
    PutU32(f, uint32_t(wav.size()));
    f.insert(f.end(), wav.begin(), wav.end());
    return f;
}

void BM_AudioTick128Voices(benchmark::State& state)
{
    Device d;
    const std::vector<uint8_t> file = OneSoundFile();
    g_AudioNewAudio = true;
    // The SOND part runs from 12 up to the AUDO at 56, hence 44 bytes. The whole file is passed
    // too, because the offsets inside are relative to its start.
    Audio_Load(file.data() + 12, 44, file.data(), file.size());
    Audio_WAVs(file.data() + 56, uint32_t(file.size() - 56), file.data(), file.size(), 0);
    Audio_Init(nullptr);
    Audio_PrepareAll();
    for (int i = 0; i < 128; ++i) Audio_PlaySimpleSound(0, 1, 1);
    // Gain changes on 64 consecutive handles, half as many as the sounds started, so the tick has
    // these to deal with as well.
    for (int i = 0; i < 64; ++i) Audio_SoundGain(kAudioVoiceBase + 1 + i, 0.5f, 1000);
    for (auto _ : state) Audio_Tick();
    // Runs while d still exists: the context goes only when the function returns.
    Audio_Shutdown();
    g_AudioNewAudio = false;
}
BENCHMARK(BM_AudioTick128Voices);

void BM_DecompressOgg10sStereo(benchmark::State& state)
{
    Device d;
    const std::vector<uint8_t> ogg = ReadSound("stereo_10s.ogg");
    SoundAsset a;
    a.fileName = "stereo_10s.ogg";
    a.oggData = ogg.data();
    a.oggLength = uint32_t(ogg.size());
    // The console is swapped for a dummy during the loop, so printing does not count in the decode
    // time; it is restored before none goes out of scope.
    tagIConsole* const quiet = g_MainConsole;
    DummyConsole none;
    g_MainConsole = &none;
    for (auto _ : state) {
        ALuint b = DecompressOgg(&a);
        if (!b) state.SkipWithError("the Ogg did not decode");
        alBufferOwnData(b);
        // Each pass deletes its buffer, so decoded sounds do not pile up over the iterations.
        alDeleteBuffers(1, &b);
    }
    g_MainConsole = quiet;
}
BENCHMARK(BM_DecompressOgg10sStereo)->Unit(benchmark::kMillisecond);

void BM_StreamRefillOnePiece(benchmark::State& state)
{
    Device d;
    const std::vector<uint8_t> ogg = ReadSound("stereo_10s.ogg");
    SoundAsset a;
    a.compressed = 1;
    a.oggData = ogg.data();
    a.oggLength = uint32_t(ogg.size());
    SOggChannel c;
    // Room for two pieces; currentPcm picks the one in use.
    c.pcmBlock = static_cast<uint8_t*>(std::calloc(2, kOggPcmBytes));
    char why[256];
    if (c.Open(&a, why, sizeof why) != 0) state.SkipWithError(why);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    for (auto _ : state) {
        const int n = c.Decode(true, why, sizeof why);
        alBufferData(buffer, AL_FORMAT_STEREO16, c.Pcm(c.currentPcm), n, 44100);
        // Flips between 0 and 1, so successive refills alternate between the two halves of
        // pcmBlock.
        c.currentPcm ^= 1;
    }
    alDeleteBuffers(1, &buffer);
}
BENCHMARK(BM_StreamRefillOnePiece)->Unit(benchmark::kMicrosecond);

// Each round renders the frames of one piece and lets the group refill it.
void BM_SyncPieceOf8Members(benchmark::State& state)
{
    Device d;
    const std::vector<uint8_t> ogg = ReadSound("member.ogg");
    std::vector<SoundAsset> members(8);
    // Set before Init and cleared after Shutdown; in between, the benchmark calls RunRounds
    // itself.
    g_OggManualRounds = true;
    g_OggAudio.Init(4, 128);
    const int group = g_OggAudio.CreateSyncGroup(true);
    for (SoundAsset& m : members) {
        m.compressed = 1;
        m.gain = 0.5f;
        m.oggData = ogg.data();
        m.oggLength = uint32_t(ogg.size());
        g_OggAudio.PlaySound(0, &m, true, 0, 1, group);
    }
    // Started only after all eight members have joined, then given one round outside the clock.
    g_OggAudio.PlaySyncGroup(group);
    g_OggAudio.RunRounds();
    std::vector<int16_t> out(4096 * 2 * 2);
    for (auto _ : state) {
        // 4096 frames at 44100 Hz last 4458.2 frames at 48000 Hz; the division gives 4458 and the
        // 1 rounds it up to 4459, so a whole piece is used up. In stereo that is 8918 samples,
        // within the 16384 of out.
        alcRenderSamples(d.device, out.data(), 4096 * 48000 / 44100 + 1);
        g_OggAudio.RunRounds();
    }
    g_OggAudio.Shutdown();
    g_OggManualRounds = false;
}
BENCHMARK(BM_SyncPieceOf8Members)->Unit(benchmark::kMicrosecond);

}  // namespace
