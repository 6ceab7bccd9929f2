// The output devices with their own mixing threads: the fall-back to the
// silent device and its real-time pace, and the SDL output written to a file
// by SDL's disk driver.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

#include "tests/sound/sound_test_util.h"
#include "tests/support/env_override.h"

using namespace soundtest;

namespace {

using SteadyClock = std::chrono::steady_clock;

// Opens the output device with a current context; closes both at the end.
struct OpenedOutput {
    OpenedOutput()
    {
        device = alcOpenDevice();
        context = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(context);
    }
    ~OpenedOutput()
    {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    ALCdevice* device;
    ALCcontext* context;
};

const char kFallbackLine[] = "Could not initialize audio output device.  Falling back to use dummy output.\n";

TEST(SilentDevice, DummyDriverFallsBackWithItsLines)
{
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    ConsoleCapture capture;
    ALCdevice* device = alcOpenDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(capture.debug.text, kFallbackLine);
    EXPECT_EQ(capture.main.text, "No audio output devices found.  Will fallback to use dummy output.\n");
    EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "QXOpenAL Device");
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "the fall-back consumed the device's error";
    EXPECT_TRUE(alcCloseDevice(device));
}

TEST(SilentDevice, SoundStopsAfterItsLengthInRealTime)
{
    EnvOverride driver("SDL_AUDIODRIVER", "dummy");
    ConsoleCapture capture;
    OpenedOutput output;
    ASSERT_EQ(capture.debug.text, kFallbackLine);

    // 0.3 s at 48 kHz, and the same length at half the rate.
    const std::vector<uint8_t> full = Pcm(1, 16, 14400, Constant(0.5));
    const std::vector<uint8_t> half = Pcm(1, 16, 7200, Constant(0.5));
    ALuint b[2] = {};
    alGenBuffers(2, b);
    alBufferData(b[0], AL_FORMAT_MONO16, full.data(), ALsizei(full.size()), 48000);
    alBufferData(b[1], AL_FORMAT_MONO16, half.data(), ALsizei(half.size()), 24000);
    ALuint s[2] = {};
    alGenSources(2, s);
    for (int i = 0; i < 2; ++i) alSourcei(s[i], AL_BUFFER, ALint(b[i]));

    // A mixing thread starved by a loaded machine catches up on the blocks it
    // owes, and that may take in frames from before the play: one clean run
    // of three shows the timing.
    double stopped[2] = {-1, -1};
    for (int attempt = 0; attempt < 3; ++attempt) {
        stopped[0] = stopped[1] = -1;
        const auto start = SteadyClock::now();
        alSourcePlay(s[0]);
        alSourcePlay(s[1]);
        while (SteadyClock::now() - start < std::chrono::seconds(20) && (stopped[0] < 0 || stopped[1] < 0)) {
            for (int i = 0; i < 2; ++i) {
                ALint state = 0;
                alGetSourcei(s[i], AL_SOURCE_STATE, &state);
                if (state == AL_STOPPED && stopped[i] < 0)
                    stopped[i] = std::chrono::duration<double>(SteadyClock::now() - start).count();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_GE(stopped[0], 0.0) << "source 0 never stopped";
        ASSERT_GE(stopped[1], 0.0) << "source 1 never stopped";
        // At most one block (33 ms) of it can be mixed ahead of the clock.
        if (stopped[0] >= 0.3 - 0.034 - 0.002 && stopped[1] >= 0.3 - 0.034 - 0.002) break;
    }
    for (int i = 0; i < 2; ++i) EXPECT_GE(stopped[i], 0.3 - 0.034 - 0.002) << "source " << i;
}

TEST(SdlDevice, PlaysThroughTheOutputInWholeFragments)
{
    char path[] = "/tmp/shmup_sound_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    EnvOverride driver("SDL_AUDIODRIVER", "disk");
    EnvOverride file("SDL_DISKAUDIOFILE", path);
    ConsoleCapture capture;
    std::vector<uint8_t> tone = Pcm(1, 16, 48000, Sine(1000, 48000, 0.5));
    {
        OpenedOutput output;
        if (capture.debug.text == kFallbackLine) {
            std::remove(path);
            GTEST_SKIP() << "no SDL disk driver: " << capture.main.text;
        }
        EXPECT_NE(capture.main.text.find("Unable to find output device \"null\" defaulting to \""), std::string::npos)
            << capture.main.text;
        ALuint b = 0, s = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, tone.data(), ALsizei(tone.size()), 48000);
        alGenSources(1, &s);
        alSourcei(s, AL_BUFFER, ALint(b));
        alSourcei(s, AL_LOOPING, 1);
        alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
        alSourcePlay(s);
        // Wait for half a second of output to reach the file.
        const auto start = SteadyClock::now();
        std::ifstream probe;
        while (SteadyClock::now() - start < std::chrono::seconds(20)) {
            probe.open(path, std::ios::binary | std::ios::ate);
            const std::streamoff size = probe.tellg();
            probe.close();
            if (size >= 48000 * 4 / 2 + 48000) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path);
    ASSERT_GE(bytes.size(), size_t(48000 * 4 / 2));
    std::vector<int16_t> mix(bytes.size() / 2);
    std::memcpy(mix.data(), bytes.data(), mix.size() * 2);
    const std::vector<double> left = Channel(mix, 2, 0);
    const std::vector<double> right = Channel(mix, 2, 1);
    const int onset = Onset(left);
    ASSERT_GE(onset, 0);
    const size_t from = size_t(onset) + 4800;
    ASSERT_LT(from + 9600, left.size());
    EXPECT_NEAR(ToneAmplitude(left, from, from + 9600, 1000, 48000), 0.5, 0.02);
    EXPECT_NEAR(ToneAmplitude(right, from, from + 9600, 1000, 48000), 0.5, 0.02);
    EXPECT_LT(ToneAmplitude(left, from, from + 9600, 1500, 48000), 0.01);
}

}  // namespace
