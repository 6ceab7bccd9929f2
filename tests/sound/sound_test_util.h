// Generated sounds, a render-device fixture and measurements of the mix.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/sound/mixer/al.h"
#include "runner/sound/mixer/alc_device.h"

namespace soundtest {

constexpr double kPi = 3.14159265358979323846;
// At the 48000 Hz rate the fixture's clock assumes, 1600 frames last 33333 microseconds after
// truncation.
constexpr int kBlock = 1600;

using SampleFn = std::function<double(int frame, int channel)>;

// The closure copies its settings, so it may outlive the caller's variables. It ignores the
// channel, so stereo sides are identical, and frame 0 is always zero.
inline SampleFn Sine(double hz, int rate, double amplitude)
{
    return [=](int frame, int) { return amplitude * std::sin(2.0 * kPi * hz * frame / rate); };
}

inline SampleFn Constant(double v)
{
    return [=](int, int) { return v; };
}

inline void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    // The low byte goes first and the cast drops higher bits: 0x1234 becomes 34 12.
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// Interleaved PCM: 8-bit unsigned or 16-bit signed little-endian.
inline std::vector<uint8_t> Pcm(int channels, int bits, int frames, const SampleFn& fn)
{
    std::vector<uint8_t> out;
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            const double v = fn(f, c);
            if (bits == 8) {
                // Unsigned samples centre on 128: 1.0 gives 255, 0 gives 128 and -1.0 gives 1.
                // Input has to stay within -1 to 1, since 1.01 would reach 256 and wrap to 0.
                out.push_back(uint8_t(std::lround(v * 127.0) + 128));
            } else {
                // Every depth other than 8 takes this 16-bit path. lround rounds halves away from
                // zero, so 0.5 becomes 16384, which Channel reads back as exactly 0.5.
                const long s = std::lround(v * 32767.0);
                PutU16(out, uint32_t(uint16_t(int16_t(s))));
            }
        }
    }
    return out;
}

// One chunk to be written by Riff. A declaredSize of zero or more goes into the header while the
// body stays as it is, which lets a test make a header that disagrees with its bytes. The id
// should be four characters to keep the header at eight bytes.
struct Chunk {
    std::string id;
    std::vector<uint8_t> body;
    int64_t declaredSize = -1;  // -1: the body's size
};

// Writes the 16 bytes of the basic format body, then extraBytes zeros. With two extra bytes the
// tail reads as an extension size of zero.
inline std::vector<uint8_t> FmtBody(int tag, int channels, int rate, int bits, int extraBytes = 0)
{
    std::vector<uint8_t> b;
    PutU16(b, uint32_t(tag));
    PutU16(b, uint32_t(channels));
    PutU32(b, uint32_t(rate));
    // Bytes per second: 48000 Hz, 2 channels and 16 bits give 192000. The next field is bytes per
    // frame, 4 for the same format.
    PutU32(b, uint32_t(rate * channels * bits / 8));
    PutU16(b, uint32_t(channels * bits / 8));
    PutU16(b, uint32_t(bits));
    for (int i = 0; i < extraBytes; ++i) b.push_back(0);
    return b;
}

// A RIFF WAVE file of the chunks, each padded to an even size.
inline std::vector<uint8_t> Riff(const std::vector<Chunk>& chunks, const char* form = "WAVE")
{
    // Copies exactly four characters, so form must have at least that many. They count towards the
    // RIFF size, which leaves out only the first eight bytes of the file: with no chunks the size
    // is 4 and the file is 12 bytes long.
    std::vector<uint8_t> body(form, form + 4);
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        PutU32(body, uint32_t(c.declaredSize >= 0 ? c.declaredSize : int64_t(c.body.size())));
        body.insert(body.end(), c.body.begin(), c.body.end());
        // Padding follows the real body length, not the declared one. The pad byte is left out of
        // the chunk's own size but is counted in the RIFF size.
        if (c.body.size() & 1) body.push_back(0);
    }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
    PutU32(out, uint32_t(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The samples start at byte 44: 12 bytes of RIFF header, 24 for the format chunk and 8 for the
// data chunk's header. Tests that cut or rewrite a file rely on this offset.
inline std::vector<uint8_t> Wav(int channels, int bits, int rate, int frames, const SampleFn& fn)
{
    return Riff({{"fmt ", FmtBody(1, channels, rate, bits)}, {"data", Pcm(channels, bits, frames, fn)}});
}

// ---- measurements ----

inline std::vector<double> Channel(const std::vector<int16_t>& mix, int channels, int channel)
{
    std::vector<double> out;
    // Takes every channels-th sample, starting at the wanted channel. Dividing by 32768 maps
    // -32768 to -1.0 and 8192 to 0.25.
    for (size_t i = size_t(channel); i < mix.size(); i += size_t(channels)) out.push_back(mix[i] / 32768.0);
    return out;
}

// Covers the half-open range [from, to), where to must not pass the end of v. An empty range gives
// 0 instead of a division by zero.
inline double Rms(const std::vector<double>& v, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; ++i) sum += v[i] * v[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

// Amplitude of the tone at hz (Goertzel) over [from, to).
inline double ToneAmplitude(const std::vector<double>& v, size_t from, size_t to, double hz, int rate)
{
    // The phase step per frame; the loop below is a resonator tuned to it that needs only its last
    // two states.
    const double w = 2.0 * kPi * hz / rate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (size_t i = from; i < to; ++i) {
        const double s0 = v[i] + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // A tone of amplitude A over N frames has a magnitude near A * N / 2, hence the factor 2 / N.
    // Rounding can leave a tiny negative power, which fmax lifts to zero before the root. The
    // range must not be empty.
    return 2.0 * std::sqrt(std::fmax(power, 0.0)) / double(to - from);
}

// First frame whose magnitude exceeds the threshold, or -1.
inline int Onset(const std::vector<double>& v, double threshold = 1e-4)
{
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold) return int(i);
    return -1;
}

// Frames from the onset up to the last sound above the threshold.
inline int SoundingFrames(const std::vector<double>& v, double threshold = 1e-4)
{
    // Silent gaps between the first and last loud frame count too: sound at frames 3 and 7 alone
    // gives 5. Complete silence gives 0.
    int last = -1;
    for (size_t i = 0; i < v.size(); ++i)
        if (std::fabs(v[i]) > threshold) last = int(i);
    const int first = Onset(v, threshold);
    return first < 0 ? 0 : last - first + 1;
}

// ---- consoles ----

class RecordingConsole : public tagIConsole {
public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        // Longer messages are cut to 2047 characters. The text of successive calls is joined
        // without a separator.
        char buffer[2048];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(buffer, sizeof buffer, format, ap);
        va_end(ap);
        text += buffer;
    }
    std::string text;
};

// Puts recording consoles in place of the main and debug consoles.
class ConsoleCapture {
public:
    // The old pointers are saved by the initialisers, before the body replaces them. Nested
    // captures work as long as they end in reverse order.
    ConsoleCapture() : oldMain_(g_MainConsole), oldDebug_(g_DebugConsole)
    {
        g_MainConsole = &main;
        g_DebugConsole = &debug;
    }
    ~ConsoleCapture()
    {
        g_MainConsole = oldMain_;
        g_DebugConsole = oldDebug_;
    }
    RecordingConsole main;
    RecordingConsole debug;

private:
    tagIConsole* oldMain_;
    tagIConsole* oldDebug_;
};

// ---- the render fixture ----

// Worker threads (the Ogg player's) read the clock too.
inline std::atomic<int64_t> g_FakeNow = 0;

// A render device with a current context, on a hand-driven clock.
class MixerTest : public ::testing::Test {
protected:
    // SetUp calls this, and no constructor does, so an override in a derived fixture takes effect.
    // OutputChannels follows it, which keeps Render's buffer the right size.
    virtual ALenum OutputFormat() const { return AL_FORMAT_STEREO16; }

    void SetUp() override
    {
        // The hooks are static so that the pointer handed over stays valid after SetUp returns.
        // The second hook returns at once and does not move the clock.
        static const ClockHooks hooks = {[] { return g_FakeNow.load(); }, [](int64_t) {}, nullptr};
        g_FakeNow = 0;
        Clock_SetHooks(&hooks);
        Clock_Init();
        // The clock reads 0 during Clock_Init and then jumps ahead by one second, so the device
        // opens at a time other than zero.
        g_FakeNow = 1000000;
        ALu_LastMixTime = 0;
        Audio_TickTime = 0;
        device = alcOpenRenderDevice(OutputFormat());
        ASSERT_NE(device, nullptr);
        context = alcCreateContext(device, nullptr);
        ASSERT_NE(context, nullptr);
        alcMakeContextCurrent(context);
        // Reading the error also clears it, so a test does not start with one left by the setup.
        alGetError();
    }

    void TearDown() override
    {
        // The context is released before it is destroyed, and the device closes last. The fake
        // clock stays in place until then, because worker threads may still read it.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
        Clock_SetHooks(nullptr);
        ALu_LastMixTime = 0;
    }

    int OutputChannels() const { return FormatChannels(OutputFormat()); }

    // Renders frames and moves the clock on by their duration.
    std::vector<int16_t> Render(int frames)
    {
        // The buffer starts with a loud value instead of zeros, so samples the render leaves
        // unwritten cannot pass for silence.
        std::vector<int16_t> out(size_t(frames) * size_t(OutputChannels()), int16_t(0x5555));
        alcRenderSamples(device, out.data(), frames);
        // The clock moves after the render, so a block is mixed at its start time. The division
        // truncates: three blocks of 1600 frames add 99999 microseconds, one block of 4800 adds
        // 100000.
        g_FakeNow += int64_t(frames) * 1000000 / 48000;
        return out;
    }

    // A buffer over generated PCM that the fixture keeps alive.
    ALuint MakeBuffer(int channels, int bits, int rate, int frames, const SampleFn& fn)
    {
        storage_.push_back(std::make_unique<std::vector<uint8_t>>(Pcm(channels, bits, frames, fn)));
        const std::vector<uint8_t>& data = *storage_.back();
        ALuint b = 0;
        alGenBuffers(1, &b);
        // Anything but 1 channel counts as stereo and anything but 8 bits as 16, so pass only 1 or
        // 2 channels and 8 or 16 bits.
        ALenum format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                      : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
        alBufferData(b, format, data.data(), ALsizei(data.size()), rate);
        return b;
    }

    ALuint MakeSource(ALuint buffer, bool looping = false)
    {
        ALuint s = 0;
        alGenSources(1, &s);
        // Buffer 0 leaves the source with nothing attached.
        if (buffer) alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcei(s, AL_LOOPING, looping ? 1 : 0);
        return s;
    }

    ALint State(ALuint source)
    {
        ALint v = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &v);
        return v;
    }

    ALint Geti(ALuint source, ALenum param)
    {
        // An unlikely start value, so that a query that writes nothing is not mistaken for a real
        // 0.
        ALint v = -12345;
        alGetSourcei(source, param, &v);
        return v;
    }

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

private:
    // Lives until the fixture is destroyed, which is after TearDown has closed the device that
    // plays from these bytes.
    std::vector<std::unique_ptr<std::vector<uint8_t>>> storage_;
};

}  // namespace soundtest
