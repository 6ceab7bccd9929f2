// Gains per output channel: distance, panning, cones, clamps, routing of
// stereo sources and clipping, measured on the rendered mix.
#include <functional>

#include "tests/sound/sound_test_util.h"

using namespace soundtest;

namespace {

// Two steps of a 16-bit sample, which leaves room for rounding in the gain and in the conversion
// back to int16_t.
constexpr double kTolerance = 2.0 / 32768.0;

// One row of the gain table. setup runs on a looping source that is not yet playing, and left and
// right are the expected factors on the source's constant level, not the output samples
// themselves.
struct GainCase {
    const char* name;
    std::function<void(ALuint source)> setup;
    double left;
    double right;
};

// GoogleTest finds this by argument-dependent lookup and prints the name when a case fails,
// instead of dumping the bytes of the struct.
void PrintTo(const GainCase& c, std::ostream* os) { *os << c.name; }

class SourceGains : public MixerTest, public ::testing::WithParamInterface<GainCase> {};

// With a constant input each output frame shows the channel gain directly. The level of 0.5 keeps
// a gain of 1.0 well below clipping, and looping makes the 1000-frame buffer fill the 1600-frame
// block.
TEST_P(SourceGains, ConstantSignalComesOutAtTheChannelGains)
{
    const GainCase& c = GetParam();
    const ALuint b = MakeBuffer(1, 16, 48000, 1000, Constant(0.5));
    const ALuint s = MakeSource(b, true);
    // The setup must come before the play, because a gain changed on a playing source is ramped
    // over a block and frame 0 would still show the old value.
    c.setup(s);
    alSourcePlay(s);
    const std::vector<int16_t> mix = Render(kBlock);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    const std::vector<double> l = Channel(mix, 2, 0);
    const std::vector<double> r = Channel(mix, 2, 1);
    // The first, middle and last frame of the block, so a gain that drifts or ramps fails too.
    for (int i : {0, 799, 1599}) {
        EXPECT_NEAR(l[size_t(i)], 0.5 * c.left, kTolerance) << "frame " << i;
        EXPECT_NEAR(r[size_t(i)], 0.5 * c.right, kTolerance) << "frame " << i;
    }
}

// The gain of each channel for a centred source. The pan keeps power constant, so the squares add
// up to 1: 0.7071² + 0.7071² = 1.
const float kHalfRoot2 = 0.70710677f;

// Makes the position an offset from the listener, so the distance is the length of (x, y, z)
// wherever the listener stands.
void Relative(ALuint s, float x, float y, float z)
{
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSource3f(s, AL_POSITION, x, y, z);
}

// Unless a case picks another model, the gain is 1 / distance, with distances below the reference
// of 1 raised to 1; 4 gives 0.25 and 0 gives 1. That gain is then split by direction.
// FrontRightDiagonal lies √2 away, so 0.7071, and 45° to the right, which becomes a pan angle of
// 67.5° with cosine 0.3827 for the left and sine 0.9239 for the right.
INSTANTIATE_TEST_SUITE_P(
    Mixer, SourceGains,
    ::testing::Values(
        GainCase{"AtTheListener", [](ALuint s) { Relative(s, 0, 0, 0); }, kHalfRoot2, kHalfRoot2},
        GainCase{"FarRightInverseClamped", [](ALuint s) { Relative(s, 10, 0, 0); }, 0.0, 0.1},
        GainCase{"StraightAhead", [](ALuint s) { alSource3f(s, AL_POSITION, 0, 0, -1); }, kHalfRoot2, kHalfRoot2},
        GainCase{"LeftAtFour", [](ALuint s) { alSource3f(s, AL_POSITION, -4, 0, 0); }, 0.25, 0.0},
        GainCase{"BehindLikeInFront", [](ALuint s) { alSource3f(s, AL_POSITION, 0, 0, 3); }, kHalfRoot2 / 3.0,
                 kHalfRoot2 / 3.0},
        GainCase{"HeightTakesNoPartInPanning", [](ALuint s) { Relative(s, 0, 5, 0); }, 0.2 * kHalfRoot2, 0.2 * kHalfRoot2},
        GainCase{"FrontRightDiagonal", [](ALuint s) { Relative(s, 1, 0, -1); }, 0.38268343 * 0.70710677,
                 0.92387953 * 0.70710677},
        GainCase{"NoSpatialiseSameOnBoth",
                 [](ALuint s) {
                     // Switching spatialising off removes the pan but not the distance: 1/10
                     // reaches both channels whole, without the 0.7071 of a centred source.
                     Relative(s, 10, 0, 0);
                     alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
                 },
                 0.1, 0.1},
        GainCase{"SourceGain", [](ALuint s) {
                     Relative(s, 0, 0, 0);
                     alSourcef(s, AL_GAIN, 0.5f);
                 },
                 0.5 * kHalfRoot2, 0.5 * kHalfRoot2},
        GainCase{"ListenerGain",
                 [](ALuint s) {
                     Relative(s, 0, 0, 0);
                     alListenerf(AL_GAIN, 0.25f);
                 },
                 0.25 * kHalfRoot2, 0.25 * kHalfRoot2},
        GainCase{"MovedListener",
                 [](ALuint s) {
                     // What counts is the difference between the two positions, (0, 0, -1): one
                     // unit straight ahead, so full gain in the centre.
                     alListener3f(AL_POSITION, 5, 0, 0);
                     alSource3f(s, AL_POSITION, 5, 0, -1);
                 },
                 kHalfRoot2, kHalfRoot2},
        GainCase{"TurnedListener",
                 [](ALuint s) {
                     // Looking along +x: +z is then on the right.
                     const float orientation[6] = {1, 0, 0, 0, 1, 0};
                     // The array holds the forward vector followed by the up vector. At distance 2
                     // the gain is 1/2, all of it on the right.
                     alListenerfv(AL_ORIENTATION, orientation);
                     alSource3f(s, AL_POSITION, 0, 0, 2);
                 },
                 0.0, 0.5},
        GainCase{"RelativeIgnoresTheListener",
                 [](ALuint s) {
                     // If the listener's position counted, the source would lie 90 units to the
                     // left and give 1/90 there instead of 1/10 on the right.
                     alListener3f(AL_POSITION, 100, 0, 0);
                     Relative(s, 10, 0, 0);
                 },
                 0.0, 0.1},
        GainCase{"LinearClamped",
                 [](ALuint s) {
                     // The linear model gives 1 - (5 - 1) / (10 - 1) = 1 - 4/9, with the reference
                     // distance and rolloff left at 1.
                     Relative(s, 5, 0, 0);
                     alSourcei(s, AL_DISTANCE_MODEL, AL_LINEAR_DISTANCE_CLAMPED);
                     alSourcef(s, AL_MAX_DISTANCE, 10);
                 },
                 0.0, 1.0 - 4.0 / 9.0},
        GainCase{"LinearBeyondMaxIsSilent",
                 [](ALuint s) {
                     // The distance of 50 is first clamped to 10, and 1 - 9/9 is exactly 0 rather
                     // than a negative gain.
                     Relative(s, 50, 0, 0);
                     alSourcei(s, AL_DISTANCE_MODEL, AL_LINEAR_DISTANCE_CLAMPED);
                     alSourcef(s, AL_MAX_DISTANCE, 10);
                 },
                 0.0, 0.0},
        GainCase{"Exponent",
                 [](ALuint s) {
                     // The distance over the reference, raised to minus the rolloff: 2 to the
                     // power -2 is 0.25.
                     Relative(s, 0, 0, -2);
                     alSourcei(s, AL_DISTANCE_MODEL, AL_EXPONENT_DISTANCE);
                     alSourcef(s, AL_ROLLOFF_FACTOR, 2);
                 },
                 0.25 * kHalfRoot2, 0.25 * kHalfRoot2},
        GainCase{"NoAttenuationModel",
                 [](ALuint s) {
                     // Without a distance model the gain stays 1 at any distance, yet the position
                     // still pans the source fully to the right.
                     Relative(s, 10, 0, 0);
                     alSourcei(s, AL_DISTANCE_MODEL, AL_NONE);
                 },
                 0.0, 1.0},
        GainCase{"ClampedAtMaxDistance",
                 [](ALuint s) {
                     Relative(s, 100, 0, 0);
                     alSourcef(s, AL_MAX_DISTANCE, 4);
                 },
                 0.0, 0.25},
        GainCase{"MaxGain",
                 [](ALuint s) {
                     // The cap applies before the pan. Were it applied per channel, both 0.7071
                     // values would come out as 0.5 instead of 0.354.
                     Relative(s, 0, 0, 0);
                     alSourcef(s, AL_MAX_GAIN, 0.5f);
                 },
                 0.5 * kHalfRoot2, 0.5 * kHalfRoot2},
        GainCase{"MinGain",
                 [](ALuint s) {
                     // The floor lifts 1/10 to 0.5 before the pan, so the left channel stays
                     // silent instead of being lifted as well.
                     Relative(s, 10, 0, 0);
                     alSourcef(s, AL_MIN_GAIN, 0.5f);
                 },
                 0.0, 0.5},
        GainCase{"ConeFacingAway",
                 [](ALuint s) {
                     // The listener is 180° off the source's direction, outside the outer cone, so
                     // the outer gain multiplies the distance gain: 0.25 * 1/2 = 0.125.
                     Relative(s, 0, 0, -2);
                     alSource3f(s, AL_DIRECTION, 0, 0, -1);
                     alSourcef(s, AL_CONE_INNER_ANGLE, 90);
                     alSourcef(s, AL_CONE_OUTER_ANGLE, 180);
                     alSourcef(s, AL_CONE_OUTER_GAIN, 0.25f);
                 },
                 0.125 * kHalfRoot2, 0.125 * kHalfRoot2},
        GainCase{"ConeFacingTheListener",
                 [](ALuint s) {
                     // The same cone turned round: the listener is at 0°, inside the inner cone,
                     // and just the distance gain of 1/2 remains.
                     Relative(s, 0, 0, -2);
                     alSource3f(s, AL_DIRECTION, 0, 0, 1);
                     alSourcef(s, AL_CONE_INNER_ANGLE, 90);
                     alSourcef(s, AL_CONE_OUTER_ANGLE, 180);
                     alSourcef(s, AL_CONE_OUTER_GAIN, 0.25f);
                 },
                 0.5 * kHalfRoot2, 0.5 * kHalfRoot2}),
    [](const ::testing::TestParamInfo<GainCase>& info) { return std::string(info.param.name); });

TEST_F(MixerTest, StereoSourceRoutesLeftToLeftAndRightToRight)
{
    const ALuint b = MakeBuffer(2, 16, 48000, 1000, [](int, int c) { return c == 0 ? 0.5 : -0.25; });
    const ALuint s = MakeSource(b, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<int16_t> mix = Render(kBlock);
    // The mix is interleaved, so samples 200 and 201 are the left and right of frame 100. Unity
    // gain allows exact values: 0.5 * 32768 and -0.25 * 32768.
    EXPECT_EQ(mix[200], 16384);
    EXPECT_EQ(mix[201], -8192);
}

// Two sources at 0.75 add up to 1.5, or 49152, which would wrap to -16384 if the sum were cut to
// 16 bits without clamping. The negative level checks the lower limit.
TEST_F(MixerTest, SamplesAtTheSixteenBitLimitsClip)
{
    for (double level : {0.75, -0.75}) {
        SCOPED_TRACE(level);
        const ALuint b = MakeBuffer(1, 16, 48000, 1000, Constant(level));
        ALuint s[2] = {MakeSource(b, true), MakeSource(b, true)};
        for (ALuint id : s) {
            alSourcei(id, AL_SOURCE_NO_SPATIALISE, 1);
            alSourcePlay(id);
        }
        const std::vector<int16_t> mix = Render(kBlock);
        const int16_t limit = level > 0 ? int16_t(32767) : int16_t(-32768);
        EXPECT_EQ(mix[0], limit);
        EXPECT_EQ(mix[3199], limit);
        alSourceStop(s[0]);
        // One alone stays inside the range.
        const std::vector<int16_t> single = Render(kBlock);
        EXPECT_NEAR(single[10], level * 32767, 2);
        // Silences the second source as well, so the next level does not mix with this one.
        alSourceStop(s[1]);
    }
}

TEST_F(MixerTest, EightBitAndFloatSamplesScaleLikeSixteenBit)
{
    // In unsigned 8-bit samples, centred on 128, a level of 0.5 is 192, and 64/128 gives the same
    // 16384 as the float.
    std::vector<float> floats(1000, 0.5f);
    ALuint fb = 0;
    alGenBuffers(1, &fb);
    alBufferData(fb, AL_FORMAT_MONO_FLOAT32, floats.data(), ALsizei(floats.size() * 4), 48000);
    const ALuint b8 = MakeBuffer(1, 8, 48000, 1000, Constant(0.5));
    for (ALuint b : {fb, b8}) {
        const ALuint s = MakeSource(b, true);
        alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
        alSourcePlay(s);
        const std::vector<int16_t> mix = Render(kBlock);
        EXPECT_EQ(mix[100], 16384) << "buffer " << b;
        // A source left looping would add to the next buffer's sound and push the sum to the clip
        // limit.
        alSourceStop(s);
    }
}

// The buffer data is accepted and the play starts; the format is turned down when the block is
// mixed, which leaves silence and one console message.
TEST_F(MixerTest, DoubleSamplesHaveNoMixerAndSayWhy)
{
    std::vector<double> data(100, 0.5);
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO_DOUBLE_EXT, data.data(), ALsizei(data.size() * 8), 48000);
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    const ALuint s = MakeSource(b, true);
    alSourcePlay(s);
    ConsoleCapture capture;
    const std::vector<int16_t> mix = Render(kBlock);
    EXPECT_EQ(mix[0], 0);
    EXPECT_EQ(capture.main.text, "no mixing function for 1 source channels 8 source bytes\n");
}

class MonoOutput : public MixerTest {
protected:
    ALenum OutputFormat() const override { return AL_FORMAT_MONO16; }
};

TEST_F(MonoOutput, StereoSourceIsHalvedAndSummed)
{
    // The two channels are added and halved: (0.5 - 0.25) / 2 = 0.125, which is 4096. With one
    // output channel, an index into the mix is also the frame number.
    const ALuint b = MakeBuffer(2, 16, 48000, 1000, [](int, int c) { return c == 0 ? 0.5 : -0.25; });
    const ALuint s = MakeSource(b, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    std::vector<int16_t> mix = Render(kBlock);
    EXPECT_EQ(mix[500], 4096);
    // The gain change ramps both source channels alike.
    alSourcef(s, AL_GAIN, 0.0f);
    mix = Render(kBlock);
    EXPECT_NEAR(mix[0], 4096, 1);
    EXPECT_NEAR(mix[800], 2048, 2);
}

class SurroundOutput : public MixerTest {
protected:
    ALenum OutputFormat() const override { return AL_FORMAT_51CHN16; }
};

TEST_F(SurroundOutput, StereoSourceReachesOnlyTheFrontPair)
{
    const ALuint b = MakeBuffer(2, 16, 48000, 1000, [](int, int c) { return c == 0 ? 0.5 : -0.25; });
    const ALuint s = MakeSource(b, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<int16_t> mix = Render(kBlock);
    // The pan table has two speakers: only the front pair gets gain.
    EXPECT_EQ(mix[600 + 0], 16384);
    // Six channels are interleaved, so index 600 is the start of frame 100.
    EXPECT_EQ(mix[600 + 1], -8192);
    for (int o = 2; o < 6; ++o) EXPECT_EQ(mix[size_t(600 + o)], 0) << "channel " << o;
}

}  // namespace
