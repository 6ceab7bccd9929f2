// The WAV reader: the layouts it takes, the chunks it skips, what it refuses,
// and a read sound played through the mixer.
#include "runner/sound/mixer/wav.h"
#include "tests/sound/sound_test_util.h"

using namespace soundtest;

namespace {

// What the loaded buffer should report; size is in bytes of sample data. Refused cases leave it
// all zero, and the test does not read it for them.
struct Expect {
    int channels, bits, rate, size;
};

// One file image and its outcome. Each case owns its bytes, so they stay valid for as long as the
// test parameter does.
struct WavCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool accepted;
    Expect expect;
};

// A four-step pattern of -0.375, -0.125, 0.125 and 0.375. The second channel runs one step ahead
// of the first.
std::vector<uint8_t> Data(int channels, int bits, int frames)
{
    return Pcm(channels, bits, frames, [](int f, int c) { return 0.25 * ((f + c) % 4) - 0.375; });
}

// Filler of any length, even or odd, for chunks whose content does not matter.
std::vector<uint8_t> Odd(size_t n) { return std::vector<uint8_t>(n, 0x41); }

// Cuts the finished bytes without touching the sizes already written in the headers, so these then
// promise more than is there.
std::vector<uint8_t> Truncated(std::vector<uint8_t> v, size_t keep)
{
    v.resize(keep);
    return v;
}

std::vector<WavCase> Cases()
{
    const auto fmt16 = FmtBody(1, 1, 44100, 16);
    // Sizes worth tracing: the 101 data bytes of Mono8 are followed by a pad byte that must not be
    // counted. DataCutShort keeps 301 data bytes at 4 bytes a frame, so 75 whole frames or 300
    // bytes remain. FormatCutShort ends at byte 30, after 10 of the 16 format bytes. A size that
    // overruns the file is accepted for the data chunk, which shrinks to the bytes present, but
    // refused for the format and LIST chunks.
    return {
        {"Mono8", Riff({{"fmt ", FmtBody(1, 1, 22050, 8)}, {"data", Data(1, 8, 101)}}), true, {1, 8, 22050, 101}},
        {"Mono16", Riff({{"fmt ", fmt16}, {"data", Data(1, 16, 100)}}), true, {1, 16, 44100, 200}},
        {"Stereo8", Riff({{"fmt ", FmtBody(1, 2, 11025, 8)}, {"data", Data(2, 8, 50)}}), true, {2, 8, 11025, 100}},
        {"Stereo16", Riff({{"fmt ", FmtBody(1, 2, 48000, 16)}, {"data", Data(2, 16, 50)}}), true, {2, 16, 48000, 200}},
        {"FormatWithExtensionSize", Riff({{"fmt ", FmtBody(1, 1, 44100, 16, 2)}, {"data", Data(1, 16, 10)}}), true,
         {1, 16, 44100, 20}},
        {"ListBeforeFormat", Riff({{"LIST", Odd(5)}, {"fmt ", fmt16}, {"data", Data(1, 16, 10)}}), true,
         {1, 16, 44100, 20}},
        {"ListBetweenFormatAndData", Riff({{"fmt ", fmt16}, {"LIST", Odd(7)}, {"data", Data(1, 16, 10)}}), true,
         {1, 16, 44100, 20}},
        {"DataCutShortKeepsWholeFrames",
         Truncated(Riff({{"fmt ", FmtBody(1, 2, 48000, 16)}, {"data", Data(2, 16, 100)}}), 44 + 301), true,
         {2, 16, 48000, 300}},
        {"DataSizeBeyondTheFile", Riff({{"fmt ", fmt16}, {"data", Data(1, 16, 10), 1000000}}), true,
         {1, 16, 44100, 20}},
        {"FloatTag", Riff({{"fmt ", FmtBody(3, 1, 44100, 32)}, {"data", Odd(40)}}), false, {}},
        {"ExtensibleTag", Riff({{"fmt ", FmtBody(0xFFFE, 2, 44100, 16, 24)}, {"data", Data(2, 16, 10)}}), false, {}},
        {"TwentyFourBit", Riff({{"fmt ", FmtBody(1, 1, 44100, 24)}, {"data", Odd(30)}}), false, {}},
        {"FourChannels", Riff({{"fmt ", FmtBody(1, 4, 44100, 16)}, {"data", Odd(32)}}), false, {}},
        {"DataBeforeFormat", Riff({{"data", Data(1, 16, 10)}, {"fmt ", fmt16}}), false, {}},
        {"NoData", Riff({{"fmt ", fmt16}}), false, {}},
        {"EmptyData", Riff({{"fmt ", fmt16}, {"data", {}}}), false, {}},
        {"ShortFormat", Riff({{"fmt ", Truncated(fmt16, 14)}, {"data", Data(1, 16, 10)}}), false, {}},
        {"FormatCutShort", Truncated(Riff({{"fmt ", fmt16}}), 30), false, {}},
        {"FormatSizeBeyondTheFile", Riff({{"fmt ", fmt16, 5000}, {"data", Data(1, 16, 10)}}), false, {}},
        {"ChunkBeyondTheFile", Riff({{"fmt ", fmt16}, {"LIST", Odd(4), 1000}, {"data", Data(1, 16, 10)}}), false, {}},
        {"NoRate", Riff({{"fmt ", FmtBody(1, 1, 0, 16)}, {"data", Data(1, 16, 10)}}), false, {}},
        {"NotRiff", [] {
             // The lambda runs on the spot and captures nothing, so it builds its own format body
             // instead of using fmt16.
             auto v = Riff({{"fmt ", FmtBody(1, 1, 44100, 16)}, {"data", Data(1, 16, 10)}});
             v[0] = 'X';
             return v;
         }(),
         false, {}},
        {"NotWave", Riff({{"fmt ", fmt16}, {"data", Data(1, 16, 10)}}, "AVI "), false, {}},
        {"HeaderOnly", Truncated(Riff({}), 10), false, {}},
        {"Nothing", {}, false, {}},
    };
}

// GoogleTest finds this by argument type and prints the case's name where it would otherwise dump
// the bytes.
void PrintTo(const WavCase& c, std::ostream* os) { *os << c.name; }

// MixerTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WavReader : public MixerTest, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavReader, AcceptsWhatItCanPlay)
{
    const WavCase& c = GetParam();
    const ALuint b = LoadWAVFromMemory(c.bytes.data(), c.bytes.size());
    // Buffer 0 is the refusal. The test stops here because a refused case has no properties to
    // compare.
    if (!c.accepted) {
        EXPECT_EQ(b, 0u);
        return;
    }
    ASSERT_NE(b, 0u);
    ALint v = 0;
    alGetBufferi(b, AL_CHANNELS, &v);
    EXPECT_EQ(v, c.expect.channels);
    alGetBufferi(b, AL_BITS, &v);
    EXPECT_EQ(v, c.expect.bits);
    alGetBufferi(b, AL_FREQUENCY, &v);
    EXPECT_EQ(v, c.expect.rate);
    alGetBufferi(b, AL_SIZE, &v);
    EXPECT_EQ(v, c.expect.size);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Wav, WavReader, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WavCase>& info) { return std::string(info.param.name); });

TEST_F(MixerTest, WavSinePlaysAtItsPitchStraightFromTheBytes)
{
    // One second at 441 Hz is 441 whole cycles, so the loop point joins without a jump.
    std::vector<uint8_t> wav = Wav(1, 16, 44100, 44100, Sine(441, 44100, 0.5));
    const ALuint b = LoadWAVFromMemory(wav.data(), wav.size());
    ASSERT_NE(b, 0u);
    const ALuint s = MakeSource(b, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(9600), 2, 0);
    // 9600 frames at 48000 Hz hold 88.2 cycles. The window does not end on a whole cycle, so the
    // measured amplitude is only close to 0.5 and needs the tolerance.
    EXPECT_NEAR(ToneAmplitude(left, 0, left.size(), 441, 48000), 0.5, 0.02);
    EXPECT_NEAR(Rms(left, 0, left.size()), 0.5 / std::sqrt(2.0), 0.01);

    // The buffer reads the caller's bytes in place.
    for (size_t i = 44; i + 1 < wav.size(); i += 2) {
        wav[i] = 0x00;
        wav[i + 1] = 0x20;  // 8192
    }
    const std::vector<int16_t> mix = Render(kBlock);
    // Index 100 in the interleaved stereo mix is the left sample of frame 50. With all source
    // samples equal, the playback position does not matter.
    EXPECT_EQ(mix[100], 8192);
}

// A plain TEST without the fixture, so this test sets up no device or context. The first file has
// a format the reader otherwise accepts; the second call passes a null pointer with a nonzero
// length.
TEST(WavWithoutContext, GivesNoBuffer)
{
    const std::vector<uint8_t> wav = Wav(1, 16, 44100, 10, Constant(0));
    EXPECT_EQ(LoadWAVFromMemory(wav.data(), wav.size()), 0u);
    EXPECT_EQ(LoadWAVFromMemory(nullptr, 100), 0u);
}

}  // namespace
