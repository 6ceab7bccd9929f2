// The call interface: accepted and refused values, error codes, names and
// their reuse, and what keeps the mixer off memory that is gone.
#include <atomic>
#include <functional>
#include <thread>

#include "runner/core/memory.h"
#include "runner/sound/mixer/debug_overlay.h"
#include "tests/sound/sound_test_util.h"

using namespace soundtest;

namespace {

// One call that must be refused. The name becomes part of the test name, so it has to be unique
// and made of letters and digits; the call gets a source and the buffer already set on it.
struct RefusalCase {
    const char* name;
    std::function<void(ALuint source, ALuint buffer)> call;
    ALenum error;
};

// GoogleTest finds this by argument lookup, so it must stay in the namespace of RefusalCase;
// otherwise a failure prints the raw bytes of the case.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class Refusals : public MixerTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusals, CallReportsItsError)
{
    const ALuint b = MakeBuffer(1, 16, 48000, 100, Constant(0.5));
    const ALuint s = MakeSource(b);
    // An error left over from the setup would be taken for the error of the call under test.
    ASSERT_EQ(alGetError(), AL_NO_ERROR);
    GetParam().call(s, b);
    EXPECT_EQ(alGetError(), GetParam().error);
    EXPECT_EQ(alGetError(), AL_NO_ERROR) << "reading clears the error";
}

// The codes follow a pattern: a value out of range or a null target gives AL_INVALID_VALUE, a
// parameter unknown to that call or of the wrong type gives AL_INVALID_ENUM, and a name that does
// not exist gives AL_INVALID_NAME. An unknown distance model counts as a bad value, an unknown
// buffer format as a bad enum.
INSTANTIATE_TEST_SUITE_P(
    Al, Refusals,
    ::testing::Values(
        RefusalCase{"NegativeGain", [](ALuint s, ALuint) { alSourcef(s, AL_GAIN, -1.0f); }, AL_INVALID_VALUE},
        RefusalCase{"NaNPitch", [](ALuint s, ALuint) { alSourcef(s, AL_PITCH, std::nanf("")); }, AL_INVALID_VALUE},
        RefusalCase{"MaxGainAboveOne", [](ALuint s, ALuint) { alSourcef(s, AL_MAX_GAIN, 1.5f); }, AL_INVALID_VALUE},
        RefusalCase{"ConeAngleAbove360", [](ALuint s, ALuint) { alSourcef(s, AL_CONE_INNER_ANGLE, 361.0f); },
                    AL_INVALID_VALUE},
        RefusalCase{"DopplerAboveOne", [](ALuint s, ALuint) { alSourcef(s, AL_DOPPLER_FACTOR, 2.0f); },
                    AL_INVALID_VALUE},
        RefusalCase{"NegativeOffset", [](ALuint s, ALuint) { alSourcef(s, AL_SAMPLE_OFFSET, -1.0f); },
                    AL_INVALID_VALUE},
        RefusalCase{"LoopingTwo", [](ALuint s, ALuint) { alSourcei(s, AL_LOOPING, 2); }, AL_INVALID_VALUE},
        RefusalCase{"FloatParamAsInt", [](ALuint s, ALuint) { alSourcei(s, AL_GAIN, 1); }, AL_INVALID_ENUM},
        RefusalCase{"IntParamAsFloat", [](ALuint s, ALuint) { alSourcef(s, AL_LOOPING, 1.0f); }, AL_INVALID_ENUM},
        RefusalCase{"GainThreeFloats", [](ALuint s, ALuint) { alSource3f(s, AL_GAIN, 1, 2, 3); }, AL_INVALID_ENUM},
        RefusalCase{"BufferWhilePlaying",
                    [](ALuint s, ALuint b) {
                        // Nothing is rendered in between: the play call alone is enough to lock
                        // the buffer.
                        alSourcePlay(s);
                        alSourcei(s, AL_BUFFER, ALint(b));
                    },
                    AL_INVALID_VALUE},
        RefusalCase{"BufferWhilePaused",
                    [](ALuint s, ALuint b) {
                        // The source has never played, yet pausing it already blocks a change of
                        // buffer.
                        alSourcePause(s);
                        alSourcei(s, AL_BUFFER, ALint(b));
                    },
                    AL_INVALID_VALUE},
        RefusalCase{"ReadIntoNull", [](ALuint s, ALuint) { alGetSourcei(s, AL_LOOPING, nullptr); }, AL_INVALID_VALUE},
        RefusalCase{"ReadUnknownSource",
                    [](ALuint, ALuint) {
                        ALint v;
                        alGetSourcei(999, AL_LOOPING, &v);
                    },
                    AL_INVALID_NAME},
        RefusalCase{"ReadFloatOfUnknownSource",
                    [](ALuint, ALuint) {
                        float v;
                        alGetSourcef(999, AL_GAIN, &v);
                    },
                    AL_INVALID_NAME},
        RefusalCase{"ReadStateAsFloat",
                    [](ALuint s, ALuint) {
                        float v;
                        alGetSourcef(s, AL_SOURCE_STATE, &v);
                    },
                    AL_INVALID_ENUM},
        RefusalCase{"ReadNoSpatialise",
                    [](ALuint s, ALuint) {
                        ALint v;
                        // This flag can be set with alSourcei but not read back.
                        alGetSourcei(s, AL_SOURCE_NO_SPATIALISE, &v);
                    },
                    AL_INVALID_ENUM},
        RefusalCase{"UnqueueMoreThanProcessed",
                    [](ALuint s, ALuint b) {
                        ALuint out;
                        // No block has been mixed, so the processed count is still 0 and taking
                        // back even one buffer is too many.
                        alSourceQueueBuffers(s, 1, &b);
                        alSourceUnqueueBuffers(s, 1, &out);
                    },
                    AL_INVALID_VALUE},
        RefusalCase{"BufferDataUnknownFormat",
                    [](ALuint, ALuint b) {
                        static const uint8_t data[16] = {};
                        // 16 bytes make two whole frames of four 16-bit channels, so the size is
                        // right and only the format can be refused.
                        alBufferData(b, AL_FORMAT_QUAD16, data, 16, 48000);
                    },
                    AL_INVALID_ENUM},
        RefusalCase{"BufferDataEmpty",
                    [](ALuint, ALuint b) {
                        static const uint8_t data[4] = {};
                        alBufferData(b, AL_FORMAT_MONO16, data, 0, 48000);
                    },
                    AL_INVALID_VALUE},
        RefusalCase{"BufferDataNoRate",
                    [](ALuint, ALuint b) {
                        static const uint8_t data[4] = {};
                        // 4 bytes are two whole mono frames, which leaves the rate of 0 as the
                        // only fault.
                        alBufferData(b, AL_FORMAT_MONO16, data, 4, 0);
                    },
                    AL_INVALID_VALUE},
        RefusalCase{"BufferQueryIntoNull", [](ALuint, ALuint b) { alGetBufferi(b, AL_BITS, nullptr); },
                    AL_INVALID_VALUE},
        RefusalCase{"BufferQueryUnknown",
                    [](ALuint, ALuint) {
                        ALint v;
                        alGetBufferi(77, AL_BITS, &v);
                    },
                    AL_INVALID_NAME},
        RefusalCase{"BufferQueryUnknownParam",
                    [](ALuint, ALuint b) {
                        ALint v;
                        // AL_PITCH belongs to sources, so a buffer does not know it.
                        alGetBufferi(b, AL_PITCH, &v);
                    },
                    AL_INVALID_ENUM},
        RefusalCase{"NegativeListenerGain", [](ALuint, ALuint) { alListenerf(AL_GAIN, -0.5f); }, AL_INVALID_VALUE},
        RefusalCase{"NaNListenerGain", [](ALuint, ALuint) { alListenerf(AL_GAIN, std::nanf("")); }, AL_INVALID_VALUE},
        RefusalCase{"ListenerPositionAsFloat", [](ALuint, ALuint) { alListenerf(AL_POSITION, 1.0f); },
                    AL_INVALID_ENUM},
        RefusalCase{"ListenerDirection", [](ALuint, ALuint) { alListener3f(AL_DIRECTION, 1, 0, 0); }, AL_INVALID_ENUM},
        RefusalCase{"ListenerVectorUnknown",
                    [](ALuint, ALuint) {
                        // Six floats are as many as the longest listener vector, the orientation,
                        // needs.
                        const float v[6] = {};
                        alListenerfv(AL_PITCH, v);
                    },
                    AL_INVALID_ENUM},
        RefusalCase{"UnknownDistanceModel", [](ALuint, ALuint) { alDistanceModel(0xD007); }, AL_INVALID_VALUE}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(MixerTest, AcceptedValuesReadBack)
{
    const ALuint s = MakeSource(0);
    float f = 0;
    alSourcef(s, AL_PITCH, 0.0f);
    alGetSourcef(s, AL_PITCH, &f);
    EXPECT_EQ(f, 0.001f) << "pitch 0 becomes 0.001";
    alSourcef(s, AL_REFERENCE_DISTANCE, 2.5f);
    // Reading a float parameter as an integer cuts off the fraction, so 2.5 gives 2 while the
    // stored value stays 2.5.
    EXPECT_EQ(Geti(s, AL_REFERENCE_DISTANCE), 2);
    alGetSourcef(s, AL_REFERENCE_DISTANCE, &f);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(Geti(s, AL_MAX_DISTANCE), INT32_MAX) << "the largest float saturates";
    alSourcef(s, AL_CONE_OUTER_ANGLE, 200.9f);
    EXPECT_EQ(Geti(s, AL_CONE_OUTER_ANGLE), 200);
    // The model kept on a source is not checked and reads back as given, unlike alDistanceModel,
    // which refuses unknown values.
    alSourcei(s, AL_DISTANCE_MODEL, 12345);
    EXPECT_EQ(Geti(s, AL_DISTANCE_MODEL), 12345);
    EXPECT_EQ(Geti(s, AL_SOURCE_TYPE), AL_UNDETERMINED);
    EXPECT_EQ(Geti(s, AL_SOURCE_STATE), AL_INITIAL);
    EXPECT_EQ(Geti(s, AL_BYTE_OFFSET), 0);
    alDistanceModel(AL_LINEAR_DISTANCE);
    alDistanceModel(AL_NONE);
    // One check at the end covers all the calls above, since an error stays until it is read.
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
}

TEST_F(MixerTest, BufferDataTakesWholeFramesOnly)
{
    static uint8_t data[1001] = {};
    ALuint b = 0;
    alGenBuffers(1, &b);
    // A stereo 16-bit frame takes 4 bytes, so 1000 bytes are 250 frames, while 1001 leave one byte
    // over. The refused call also brings another rate, so a partial change would show in either
    // value.
    alBufferData(b, AL_FORMAT_STEREO16, data, 1000, 22050);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    alBufferData(b, AL_FORMAT_STEREO16, data, 1001, 44100);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    ALint v = 0;
    alGetBufferi(b, AL_SIZE, &v);
    EXPECT_EQ(v, 1000) << "a refused call changes nothing";
    alGetBufferi(b, AL_FREQUENCY, &v);
    EXPECT_EQ(v, 22050);
    alGetBufferi(b, AL_CHANNELS, &v);
    EXPECT_EQ(v, 2);
    alGetBufferi(b, AL_BITS, &v);
    EXPECT_EQ(v, 16);

    // 250 frames: a non-looping play of them stops within the first block.
    const ALuint s = MakeSource(b);
    alSourcePlay(s);
    // At 22050 Hz the 250 frames last about 544 frames at 48000 Hz, well inside a block of 1600.
    Render(kBlock);
    EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(MixerTest, BufferBitsAndChannelsFollowTheFormat)
{
    const struct {
        int channels, bits;
    } cases[] = {{1, 8}, {1, 16}, {2, 8}, {2, 16}};
    for (const auto& c : cases) {
        const ALuint b = MakeBuffer(c.channels, c.bits, 48000, 10, Constant(0));
        ALint bits = 0, channels = 0;
        alGetBufferi(b, AL_BITS, &bits);
        alGetBufferi(b, AL_CHANNELS, &channels);
        EXPECT_EQ(bits, c.bits);
        EXPECT_EQ(channels, c.channels);
    }
}

TEST_F(MixerTest, NamesAreUniqueAndBufferNamesNeverComeBack)
{
    ALuint b[3];
    alGenBuffers(3, b);
    EXPECT_EQ(b[0] + 1, b[1]);
    EXPECT_EQ(b[1] + 1, b[2]);
    EXPECT_TRUE(alIsBuffer(b[1]));
    EXPECT_FALSE(alIsBuffer(0));
    // The middle name is freed, so a reused name would show up as b[1] and not as b[2] + 1.
    alDeleteBuffers(1, &b[1]);
    EXPECT_FALSE(alIsBuffer(b[1]));
    ALuint again = 0;
    alGenBuffers(1, &again);
    EXPECT_EQ(again, b[2] + 1);
}

TEST_F(MixerTest, DeletedSourceNameComesBackFromTheNextGeneration)
{
    ALuint s[3];
    alGenSources(3, s);
    alDeleteSources(1, &s[1]);
    // Geti gives -12345 when the query is refused and writes no value.
    EXPECT_EQ(Geti(s[1], AL_SOURCE_STATE), -12345) << "a deleted source is unknown";
    ALuint again = 0;
    // Unlike buffers, sources reuse freed names: s[1] is handed out again first, and only then
    // does counting go on after s[2].
    alGenSources(1, &again);
    EXPECT_EQ(again, s[1]);
    ALuint fresh = 0;
    alGenSources(1, &fresh);
    EXPECT_EQ(fresh, s[2] + 1);
}

TEST_F(MixerTest, ReusedSourceStartsFromTheInitialValues)
{
    const ALuint b = MakeBuffer(1, 16, 48000, 4800, Constant(0.5));
    const ALuint q = MakeBuffer(1, 16, 48000, 4800, Constant(0.25));
    ALuint s = MakeSource(b, true);
    alSourceQueueBuffers(s, 1, &q);
    alSourcef(s, AL_GAIN, 0.3f);
    alSourcef(s, AL_PITCH, 2.0f);
    alSourcei(s, AL_SOURCE_RELATIVE, 1);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    Render(kBlock);
    // The source goes while it is playing, with a set buffer, a queue and changed parameters, so
    // each of these has to be undone before the name is used again.
    alDeleteSources(1, &s);
    alDeleteBuffers(1, &b);

    ALuint again = 0;
    alGenSources(1, &again);
    // The checks below prove something only if the new source took the old one's name.
    ASSERT_EQ(again, s);
    EXPECT_EQ(State(again), AL_INITIAL);
    EXPECT_EQ(Geti(again, AL_BUFFER), 0);
    EXPECT_EQ(Geti(again, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(Geti(again, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(Geti(again, AL_LOOPING), 0);
    EXPECT_EQ(Geti(again, AL_SOURCE_RELATIVE), 0);
    float f = 0;
    alGetSourcef(again, AL_GAIN, &f);
    EXPECT_EQ(f, 1.0f);
    alGetSourcef(again, AL_PITCH, &f);
    EXPECT_EQ(f, 1.0f);
    // The old queue's buffer is free to join a new queue alone.
    alSourceQueueBuffers(again, 1, &q);
    alSourcePlay(again);
    // A centred mono source reaches each side at about 0.707, so 0.25 gives 0.177. The old gain of
    // 0.3 would give 0.053, and the old flag against spatialising 0.25.
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[10], 0.25 * 0.70710677, 1e-3) << "spatialised again, at gain 1";
}

TEST_F(MixerTest, DeletingAPlayingBufferStopsItsSource)
{
    const size_t bytes = 48000 * 2;
    // Allocated with MEM_ALLOC because alBufferOwnData hands the block to the buffer; the test
    // must not free it.
    auto* data = static_cast<int16_t*>(MEM_ALLOC(bytes));
    for (size_t i = 0; i < bytes / 2; ++i) data[i] = 8000;
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, data, ALsizei(bytes), 48000);
    alBufferOwnData(b);
    const ALuint s = MakeSource(b, true);
    alSourcePlay(s);
    Render(kBlock);
    // The sample memory goes with the buffer, so the source has to be stopped and its buffer
    // cleared before the next block is mixed.
    alDeleteBuffers(1, &b);
    EXPECT_EQ(State(s), AL_STOPPED);
    EXPECT_EQ(Geti(s, AL_BUFFER), 0);
    // An onset of -1 means that the block is silent throughout.
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1);
    alSourcePlay(s);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1) << "nothing left to play";
}

TEST_F(MixerTest, DeletingAQueuedBufferTakesItOutOfTheQueue)
{
    const ALuint bufs[3] = {MakeBuffer(1, 16, 48000, 400, Constant(0.25)),
                            MakeBuffer(1, 16, 48000, 400, Constant(0.5)),
                            MakeBuffer(1, 16, 48000, 400, Constant(-0.5))};
    const ALuint s = MakeSource(0);
    // Without spatialising, the left channel carries the sample values as written, so the checks
    // can compare them directly.
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourceQueueBuffers(s, 3, bufs);
    // Taking out the middle buffer must join its neighbours: frame 399 still comes from the first,
    // and frame 400 is -0.5 from the third, not 0.5 from the deleted one.
    alDeleteBuffers(1, &bufs[1]);
    EXPECT_EQ(Geti(s, AL_BUFFERS_QUEUED), 2);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[399], 0.25, 1e-4);
    EXPECT_NEAR(left[400], -0.5, 1e-4);
    // Two buffers of 400 frames sound for 799: the last frame at the end of the queue is not
    // heard, while the seam between the buffers has no gap.
    EXPECT_EQ(SoundingFrames(left), 799);
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 2);
}

TEST_F(MixerTest, BufferOfADeletedSourceLeadsNowhere)
{
    const ALuint a = MakeBuffer(1, 16, 48000, 400, Constant(0.5));
    const ALuint b = MakeBuffer(1, 16, 48000, 400, Constant(-0.5));
    ALuint old = MakeSource(0);
    const ALuint both[2] = {a, b};
    // The queue puts b after a. Deleting the source has to undo that link, or a would lead on to
    // b, which is deleted as well.
    alSourceQueueBuffers(old, 2, both);
    alDeleteSources(1, &old);
    alDeleteBuffers(1, &b);
    // a, set directly on another source that has a queue of its own, must not
    // go on into the old queue.
    const ALuint other = MakeBuffer(1, 16, 48000, 400, Constant(0.25));
    const ALuint s = MakeSource(a);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourceQueueBuffers(s, 1, &other);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[100], 0.5, 1e-4);
    // 399 frames are a alone, less its last frame. Going on into the old queue or into the
    // source's own one would make it longer.
    EXPECT_EQ(SoundingFrames(left), 399);
    EXPECT_EQ(State(s), AL_STOPPED);
}

TEST_F(MixerTest, HighPitchAdvancesWithoutOverflow)
{
    // 200 times the device rate: 1600 frames step 3276800 each, past 32 bits.
    const ALuint s = MakeSource(MakeBuffer(1, 8, 48000, 400000, Constant(0.5)));
    alSourcef(s, AL_PITCH, 200.0f);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 320000);
    EXPECT_EQ(State(s), AL_PLAYING);
}

TEST_F(MixerTest, AbsurdPitchStaysInsideTheBuffer)
{
    const ALuint looping = MakeSource(MakeBuffer(1, 16, 48000, 100, Constant(0.5)), true);
    const ALuint once = MakeSource(MakeBuffer(1, 16, 48000, 100, Constant(0.5)));
    for (ALuint s : {looping, once}) {
        // One step at this pitch is far longer than the 100 frames. The loop has to wrap to a
        // place inside the buffer, and the single play has to end.
        alSourcef(s, AL_PITCH, 1e30f);
        alSourcePlay(s);
    }
    Render(kBlock);
    EXPECT_EQ(State(looping), AL_PLAYING);
    EXPECT_LT(Geti(looping, AL_SAMPLE_OFFSET), 100);
    EXPECT_EQ(State(once), AL_STOPPED);
}

TEST_F(MixerTest, OffsetPastTheEndIsTheEnd)
{
    const ALuint once = MakeSource(MakeBuffer(1, 16, 48000, 100, Constant(0.5)));
    const ALuint looping = MakeSource(MakeBuffer(1, 16, 48000, 100, Constant(0.25)), true);
    for (ALuint s : {once, looping}) {
        alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
        alSourcePlay(s);
        // Set after the play call, so it moves a source that is already running. 1e12 does not fit
        // into 32 bits and must not turn into a small or negative offset.
        alSourcef(s, AL_SAMPLE_OFFSET, 1e12f);
    }
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_EQ(State(once), AL_STOPPED);
    EXPECT_EQ(State(looping), AL_PLAYING);
    // The value also shows that the other source adds nothing: together they would give 0.75.
    EXPECT_NEAR(left[0], 0.25, 1e-4) << "the loop plays on from its wrapped place";
}

TEST_F(MixerTest, EmptyBufferNeitherPlaysNorHangs)
{
    ALuint empty = 0;
    // The buffer gets a name but no data. Its length is 0, so a loop that wraps until it finds a
    // frame would never end.
    alGenBuffers(1, &empty);
    const ALuint looping = MakeSource(empty, true);
    const ALuint once = MakeSource(empty);
    alSourcePlay(looping);
    alSourcePlay(once);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1);
    EXPECT_EQ(State(looping), AL_STOPPED);
    EXPECT_EQ(State(once), AL_STOPPED);
}

TEST_F(MixerTest, BufferOfOtherLayoutInTheQueueIsNotReadAsThisOne)
{
    const ALuint stereo = MakeBuffer(2, 16, 48000, 400, Constant(0.5));
    // Three bytes are less than one frame of the stereo 16-bit buffer before it, so reading them
    // in that layout would run past the end.
    const ALuint mono8 = MakeBuffer(1, 8, 48000, 3, Constant(0.25));
    const ALuint s = MakeSource(0);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    const ALuint both[2] = {stereo, mono8};
    alSourceQueueBuffers(s, 2, both);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(State(s), AL_STOPPED);
    // The buffer that does not fit still counts as processed, so the caller can unqueue both.
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 2);
}

TEST_F(MixerTest, BuffersFromPcmMapChannelsAndBits)
{
    static const uint8_t data[8] = {};
    EXPECT_NE(CreateBufferFromPCM(data, 8, 2, 16, 44100.9f), 0u);
    EXPECT_NE(CreateBufferFromPCM(data, 8, 1, 8, 8000.0f), 0u);
    // There is no format for three channels, nor for 24 bits in the next call. The 7 bytes after
    // that are no whole number of 4-byte frames.
    EXPECT_EQ(CreateBufferFromPCM(data, 8, 3, 16, 44100.0f), 0u);
    EXPECT_EQ(CreateBufferFromPCM(data, 8, 2, 24, 44100.0f), 0u);
    EXPECT_EQ(CreateBufferFromPCM(data, 7, 2, 16, 44100.0f), 0u);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE) << "the refused data is reported";
    EXPECT_EQ(CreateBufferFromPCM(data, 8, 1, 16, 0.0f), 0u);
    // 1e20 does not fit into an integer rate, so it has to be refused before it is converted.
    EXPECT_EQ(CreateBufferFromPCM(data, 8, 1, 16, 1e20f), 0u);
    const ALuint b = CreateBufferFromPCM(data, 8, 1, 16, 22050.7f);
    ALint rate = 0;
    alGetBufferi(b, AL_FREQUENCY, &rate);
    // The fraction of the rate is cut off, not rounded: 22050.7 gives 22050.
    EXPECT_EQ(rate, 22050);
}

TEST_F(MixerTest, DebugOverlayLeavesTheContextFree)
{
    ALuint empty = 0;
    alGenBuffers(1, &empty);
    alBufferName(empty, "cue");
    const ALuint b = MakeBuffer(1, 16, 48000, 4800, Constant(0.5));
    const ALuint s = MakeSource(0);
    // The buffer without data stands first, so the overlay meets it as well as one that has
    // samples.
    const ALuint both[2] = {empty, b};
    alSourceQueueBuffers(s, 2, both);
    alSourcePlay(s);
    MakeSource(b);  // initial: not listed
    AL_DrawSourceDebug();
    // Another thread can mix after the overlay: its lock was given back.
    std::thread mixer([this] { Render(kBlock); });
    mixer.join();
    // The block passes over the empty buffer and stops inside the second, which has 4800 frames
    // against the 1600 of a block.
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 1);
}

TEST(AlWithoutContext, CallsDoNothing)
{
    // The test has no fixture and depends on earlier tests leaving no context current.
    ASSERT_EQ(alcGetCurrentContext(), nullptr);
    ALuint names[2] = {77, 78};
    alGenSources(2, names);
    alGenBuffers(2, names);
    EXPECT_EQ(names[0], 77u);
    alSourcePlay(1);
    // The value is bad, but without a context there is nowhere to record an error.
    alListenerf(AL_GAIN, -1.0f);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_FALSE(alIsBuffer(1));
    static const uint8_t data[4] = {};
    EXPECT_EQ(CreateBufferFromPCM(data, 4, 1, 16, 48000.0f), 0u);
    // Filled with non-zero values, so the zeros below prove that rendering without a context
    // writes silence instead of leaving the memory alone.
    int16_t out[4] = {1, 2, 3, 4};
    ALCdevice* device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
    alcRenderSamples(device, out, 2);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[3], 0);
    alcCloseDevice(device);
}

TEST(AlContext, DestroyingTheCurrentContextLeavesNoneCurrent)
{
    ALCdevice* device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
    ALCcontext* ctx = alcCreateContext(device, nullptr);
    EXPECT_EQ(alcGetContextsDevice(ctx), device);
    alcMakeContextCurrent(ctx);
    ALuint s = 0;
    alGenSources(1, &s);
    // The context is still current here; destroying it has to clear that too, so that the play
    // call below finds no context and does nothing.
    alcDestroyContext(ctx);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    alSourcePlay(s);
    alcCloseDevice(device);
}

TEST(AlContext, DestroyingWhileAnotherThreadMixesIsSafe)
{
    ALCdevice* device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
    // Made once, outside the loop, so the samples outlive all the contexts that play them.
    const std::vector<uint8_t> pcm = Pcm(1, 16, 4800, Constant(0.5));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread mixer([&] {
        std::vector<int16_t> out(2 * 64);
        while (!stop.load()) {
            // Runs with and without a current context. Blocks of only 64 frames make it likely
            // that some of them meet a switch or a destroy.
            alcRenderSamples(device, out.data(), 64);
            blocks.fetch_add(1);
        }
    });
    int cycles = 0;
    for (; cycles < 300; ++cycles) {
        ALCcontext* ctx = alcCreateContext(device, nullptr);
        alcMakeContextCurrent(ctx);
        ALuint b = 0, s = 0;
        alGenBuffers(1, &b);
        alBufferData(b, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size()), 48000);
        alGenSources(1, &s);
        alSourcei(s, AL_BUFFER, ALint(b));
        alSourcePlay(s);
        while (blocks.load() < cycles) std::this_thread::yield();
        // The context is taken out of use first and destroyed afterwards, while the mixer thread
        // keeps rendering on the same device.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(ctx);
    }
    // Must come before the join, as the mixer thread ends only on this flag.
    stop = true;
    mixer.join();
    EXPECT_EQ(cycles, 300);
    // The last cycle has the number 299 and waits until that many blocks are done, so the mixer
    // really ran alongside the loop.
    EXPECT_GE(blocks.load(), 299);
    alcCloseDevice(device);
}

TEST(AlcQueries, StringsIntegersAndCapture)
{
    ALCdevice* device = alcOpenRenderDevice(AL_FORMAT_STEREO16);
    ASSERT_NE(device, nullptr);
    // Created before the queries, so that it catches the lines they print.
    ConsoleCapture capture;
    EXPECT_STREQ(alcGetString(device, ALC_DEVICE_SPECIFIER), "QXOpenAL Device");
    EXPECT_EQ(alcGetString(nullptr, ALC_DEVICE_SPECIFIER), nullptr);
    const char* list = alcGetString(nullptr, ALC_CAPTURE_DEVICE_SPECIFIER);
    ASSERT_NE(list, nullptr);
    // Asked without a device, the query returns a list of names closed by an extra zero; two zeros
    // at the start mean an empty list.
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[1], 0);
    EXPECT_EQ(alcGetString(device, ALC_CAPTURE_DEVICE_SPECIFIER), nullptr);
    EXPECT_EQ(alcGetString(device, 0x1234), nullptr);
    ALCint samples = -1;
    alcGetIntegerv(device, ALC_CAPTURE_SAMPLES, 1, &samples);
    EXPECT_EQ(samples, 0);
    alcGetIntegerv(device, 0x1000, 1, &samples);
    // The whole text is compared, so the other queries must print nothing. 4096 is the 0x1000
    // asked for above.
    EXPECT_EQ(capture.main.text,
              "QXOpenAl alcGetString currently does not support getting the name of a device\n"
              "QXOpenAl alcGetIntegerv currently does not support parameter 4096\n");
    EXPECT_EQ(alcCaptureOpenDevice(nullptr, 48000, AL_FORMAT_MONO16, 1024), nullptr);
    alcCaptureStart(device);
    alcCaptureSamples(device, nullptr, 0);
    alcCaptureStop(device);
    EXPECT_TRUE(alcCaptureCloseDevice(device));
    // Closing it as a capture device has not ended the render device, which still closes normally
    // here.
    EXPECT_TRUE(alcCloseDevice(device));
    EXPECT_EQ(alcOpenRenderDevice(AL_FORMAT_STEREO8), nullptr);
    EXPECT_EQ(alcOpenRenderDevice(AL_FORMAT_61CHN16), nullptr);
}

}  // namespace
