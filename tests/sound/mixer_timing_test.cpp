// Where and how long sounds play: start offsets within a block, resampling
// steps, loops, stops, pauses, queues and gain ramps.
#include "tests/sound/sound_test_util.h"

using namespace soundtest;

namespace {

// A start time and what the following block should show: onset is the first output frame that
// sounds, counted at 48000 Hz, while offsetAfter counts in the buffer's own rate.
struct OnsetCase {
    const char* name;
    int64_t lateMicroseconds;  // play tick after the end of the last block
    int bufferRate;
    int onset;
    int offsetAfter;  // buffer frames consumed by the block
};

void PrintTo(const OnsetCase& c, std::ostream* os) { *os << c.name; }

class StartOffset : public MixerTest, public ::testing::WithParamInterface<OnsetCase> {};

// Plays a sound at a chosen time relative to the last block, then checks that the next block is
// silent up to the matching frame and sounds from there to its end. The buffer is far longer than
// two blocks, so its end cannot shorten the count.
TEST_P(StartOffset, SoundBeginsAtTheFrameOfItsTick)
{
    const OnsetCase& c = GetParam();
    const ALuint b = MakeBuffer(1, 16, c.bufferRate, 48000, Constant(0.5));
    const ALuint s = MakeSource(b);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    // A block has to be mixed first, because the start offset is measured from the time of the
    // previous mix; without one there is no offset at all.
    Render(kBlock);
    const int64_t lastMix = ALu_LastMixTime.load();
    ASSERT_GT(lastMix, 0);
    // The tick must be set before the play, which takes its start time from it.
    Audio_TickTime = lastMix + c.lateMicroseconds;
    alSourcePlay(s);

    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_EQ(Onset(left), c.onset);
    EXPECT_EQ(SoundingFrames(left), kBlock - c.onset);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), c.offsetAfter);
    // Only the first block starts part-way.
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), 0);
}

// The onset is microseconds * 48000 / 1000000, rounded down: 10000 gives 480, and 33333 gives
// 1599.98, so 1599 with one frame left to play. A tick before the block, or one past its 1600
// frames such as 40000 (1920), starts at frame 0. The half-rate buffer sounds for 1120 output
// frames too, but uses up 560 of its own.
INSTANTIATE_TEST_SUITE_P(Mixer, StartOffset,
                         ::testing::Values(OnsetCase{"TenMilliseconds", 10000, 48000, 480, 1120},
                                           OnsetCase{"SameTick", 0, 48000, 0, 1600},
                                           OnsetCase{"TickBeforeTheBlock", -5000, 48000, 0, 1600},
                                           OnsetCase{"LastFrameOfTheBlock", 33333, 48000, 1599, 1},
                                           OnsetCase{"BeyondTheBlock", 40000, 48000, 0, 1600},
                                           OnsetCase{"HalfRateBuffer", 10000, 24000, 480, 560}),
                         [](const ::testing::TestParamInfo<OnsetCase>& info) { return std::string(info.param.name); });

// No earlier mix gives a time to count from, so even a tick five seconds in starts at frame 0
// instead of being taken as a delay.
TEST_F(MixerTest, FirstBlockEverHasNoStartOffset)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 48000, 4800, Constant(0.5)));
    Audio_TickTime = 5000000;
    alSourcePlay(s);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), 0);
}

// heardHz is toneHz times pitch; the buffer rate alone does not change the tone. offsetAfterBlock
// is the number of buffer frames that 1600 output frames use up.
struct PitchCase {
    const char* name;
    int bufferRate;
    float pitch;
    double toneHz;
    double heardHz;
    int offsetAfterBlock;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << c.name; }

class Resampling : public MixerTest, public ::testing::WithParamInterface<PitchCase> {};

// Checks the resampling twice: by the position after one block, and by measuring the strength of
// the expected tone against others.
TEST_P(Resampling, ToneComesOutAtRateTimesPitch)
{
    const PitchCase& c = GetParam();
    const ALuint b = MakeBuffer(1, 16, c.bufferRate, c.bufferRate * 4, Sine(c.toneHz, c.bufferRate, 0.5));
    const ALuint s = MakeSource(b, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcef(s, AL_PITCH, c.pitch);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), c.offsetAfterBlock);

    // 9600 frames are 0.2 s, which holds a whole number of cycles of each frequency measured here,
    // so one tone does not leak into the reading of another.
    const std::vector<double> left = Channel(Render(9600), 2, 0);
    EXPECT_NEAR(ToneAmplitude(left, 0, left.size(), c.heardHz, 48000), 0.5, 0.02);
    EXPECT_LT(ToneAmplitude(left, 0, left.size(), c.heardHz * 1.5, 48000), 0.01);
    // When pitch moves the tone, the original frequency has to be gone, not mixed in beside the
    // new one.
    if (c.heardHz != c.toneHz) {
        EXPECT_LT(ToneAmplitude(left, 0, left.size(), c.toneHz, 48000), 0.01);
    }
}

// The step per output frame is a whole number of 1/16384ths, rounded down. At 44100 Hz that is
// 15052 instead of 15052.8, so 1600 steps reach 1469.9 and the offset reads 1469, although the
// exact ratio gives 1470. Half rate steps by 8192, hence 800.
INSTANTIATE_TEST_SUITE_P(Mixer, Resampling,
                         ::testing::Values(PitchCase{"HalfRateStepsBy8192", 24000, 1.0f, 1000, 1000, 800},
                                           PitchCase{"PitchTwo", 48000, 2.0f, 1000, 2000, 3200},
                                           PitchCase{"CdRate", 44100, 1.0f, 1000, 1000, 1469},
                                           PitchCase{"LowRateHalfPitch", 22050, 0.5f, 1000, 500, 367}),
                         [](const ::testing::TestParamInfo<PitchCase>& info) { return std::string(info.param.name); });

// Each output frame moves half a buffer frame, so 100 frames span 200. The sound ends inside the
// block, and the rest of the block must stay silent with the source already stopped.
TEST_F(MixerTest, ShortHalfRateBufferPlaysTwiceItsFramesThenStops)
{
    const ALuint s = MakeSource(MakeBuffer(1, 8, 24000, 100, Constant(0.5)));
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_EQ(Onset(left), 0);
    // Frame 199 would need the frame after the last one: it is not mixed.
    EXPECT_EQ(SoundingFrames(left), 199);
    EXPECT_NEAR(left[100], 0.5, 1e-4);
    EXPECT_EQ(State(s), AL_STOPPED);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 0);
    // This differs from a queue, where the current buffer reads 0 once the last one has played.
    EXPECT_EQ(Geti(s, AL_BUFFER), 1) << "a set buffer stays current after the end";
}

// The buffer is much shorter than the block, so the position wraps ten times within one render. A
// missed or blank frame at a wrap would break the exact comparison.
TEST_F(MixerTest, LoopWrapsWithoutAGap)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 48000, 150, Constant(0.5)), true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<int16_t> mix = Render(kBlock);
    for (int i = 0; i < kBlock; ++i) ASSERT_EQ(mix[size_t(i) * 2], 16384) << "frame " << i;
    EXPECT_EQ(State(s), AL_PLAYING);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1600 % 150);
}

// The buffer is a rising ramp at half rate, so odd output frames lie midway between two samples.
// Frame 199 is at position 99.5 and blends the last sample, 0.495, with the first, 0, giving
// 0.2475; frame 201 is at 0.5 and gives 0.0025.
TEST_F(MixerTest, InterpolationAtTheLastFrameOfALoopUsesTheFirst)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 24000, 100, [](int f, int) { return f / 200.0; }), true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[198], 99 / 200.0, 1e-3);
    EXPECT_NEAR(left[199], (99 / 200.0 + 0.0) / 2, 1e-3);
    EXPECT_NEAR(left[200], 0.0, 1e-4);
    EXPECT_NEAR(left[201], 0.5 / 200.0, 1e-3);
}

TEST_F(MixerTest, StopSilencesAndMarksTheQueueProcessed)
{
    const ALuint a = MakeBuffer(1, 16, 48000, 48000, Constant(0.5));
    const ALuint b = MakeBuffer(1, 16, 48000, 48000, Constant(0.25));
    // A source made without a buffer, so that the queue can supply them.
    ALuint s = MakeSource(0);
    const ALuint both[2] = {a, b};
    alSourceQueueBuffers(s, 2, both);
    alSourcePlay(s);
    // This source is spatialised at the listener, so each channel carries 0.5 * 0.7071 = 0.354.
    EXPECT_GT(Rms(Channel(Render(kBlock), 2, 0), 0, kBlock), 0.3);
    alSourceStop(s);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1);
    EXPECT_EQ(State(s), AL_STOPPED);
    // Stopping marks both buffers as processed, though the first was barely started and the second
    // not reached. They stay in the queue until they are unqueued.
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 2);
    EXPECT_EQ(Geti(s, AL_BUFFERS_QUEUED), 2);
}

// What a play does depends on the state: after a pause it goes on from 1600 to 3200, while on a
// playing or stopped source it goes back to the start, so one more block ends at 1600.
TEST_F(MixerTest, PauseKeepsThePlaceAndPlayResumesOrRestarts)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 48000, 48000, Constant(0.5)));
    alSourcePlay(s);
    Render(kBlock);
    alSourcePause(s);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1600);
    alSourcePlay(s);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), 0);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 3200);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1600) << "playing again restarts";
    alSourceStop(s);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1600) << "stopped restarts";
}

TEST_F(MixerTest, GainChangeRampsOverTheNextBlock)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 48000, 1000, Constant(0.5)), true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourcef(s, AL_GAIN, 0.25f);
    float gain = 0;
    alGetSourcef(s, AL_GAIN, &gain);
    // Reading the gain back gives the value last used in a mix, not the one just set, so it
    // follows a set with a block's delay.
    EXPECT_EQ(gain, 1.0f) << "the last mixed gain, before any block";
    alSourcePlay(s);
    std::vector<double> left = Channel(Render(kBlock), 2, 0);
    // The first block after play takes the new gain at once.
    EXPECT_NEAR(left[0], 0.125, 1e-4);
    EXPECT_NEAR(left[1599], 0.125, 1e-4);
    alGetSourcef(s, AL_GAIN, &gain);
    EXPECT_EQ(gain, 0.25f);

    alSourcef(s, AL_GAIN, 1.0f);
    left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[0], 0.125, 1e-4);
    // Halfway through the block the gain is midway between 0.25 and 1.0: 0.625 * 0.5 = 0.3125.
    EXPECT_NEAR(left[800], 0.125 + 0.375 * 0.5, 1e-3);
    EXPECT_NEAR(left[1599], 0.5, 1e-3);
    // The ramp may not dip or step back, which would be heard as a click.
    for (int i = 1; i < kBlock; ++i) ASSERT_GE(left[size_t(i)], left[size_t(i) - 1]) << "frame " << i;
    // The ramp lasts exactly one block; the next one starts at the full new gain.
    left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[0], 0.5, 1e-4);
}

// Three buffers of 400 frames fit in one block. The switches at 400 and 800 leave no gap, but the
// very last frame has no successor to interpolate with and is not mixed, so 1199 frames sound and
// index 1198 is the last.
TEST_F(MixerTest, QueuePlaysThroughItsBuffersWithinABlock)
{
    const ALuint bufs[3] = {MakeBuffer(1, 16, 48000, 400, Constant(0.25)),
                            MakeBuffer(1, 16, 48000, 400, Constant(0.5)),
                            MakeBuffer(1, 16, 48000, 400, Constant(-0.5))};
    const ALuint s = MakeSource(0);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    alSourceQueueBuffers(s, 3, bufs);
    EXPECT_EQ(Geti(s, AL_BUFFER), 1) << "the queue head becomes current";
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[0], 0.25, 1e-4);
    EXPECT_NEAR(left[399], 0.25, 1e-4);
    EXPECT_NEAR(left[400], 0.5, 1e-4);
    EXPECT_NEAR(left[1198], -0.5, 1e-4);
    EXPECT_EQ(SoundingFrames(left), 1199);
    EXPECT_EQ(State(s), AL_STOPPED);
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 3);
    EXPECT_EQ(Geti(s, AL_BUFFER), 0) << "after the last buffer none is current";

    // All three are processed once the source has stopped, and they come back in the order they
    // were queued.
    ALuint out[3] = {};
    alSourceUnqueueBuffers(s, 3, out);
    EXPECT_EQ(alGetError(), AL_NO_ERROR);
    EXPECT_EQ(out[0], bufs[0]);
    EXPECT_EQ(out[1], bufs[1]);
    EXPECT_EQ(out[2], bufs[2]);
    EXPECT_EQ(Geti(s, AL_BUFFERS_QUEUED), 0);
}

TEST_F(MixerTest, StreamingQueueCountsProcessedBuffersAcrossBlocks)
{
    const ALuint a = MakeBuffer(1, 16, 48000, 2000, Constant(0.5));
    const ALuint b = MakeBuffer(1, 16, 48000, 2000, Constant(0.25));
    const ALuint s = MakeSource(0);
    const ALuint both[2] = {a, b};
    alSourceQueueBuffers(s, 2, both);
    alSourcePlay(s);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 0);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 1);
    // Two blocks are 3200 frames: the first buffer took 2000 and the second is 1200 in. The offset
    // counts within the current buffer, not over the whole queue.
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1200);

    // One buffer is processed but two are asked for. The call fails as a whole: it writes no name
    // and removes nothing, so the next request for one still gets the first buffer.
    ALuint out[2] = {0, 0};
    alSourceUnqueueBuffers(s, 2, out);
    EXPECT_EQ(alGetError(), AL_INVALID_VALUE);
    EXPECT_EQ(out[0], 0u);
    EXPECT_EQ(Geti(s, AL_BUFFERS_QUEUED), 2);
    alSourceUnqueueBuffers(s, 1, out);
    EXPECT_EQ(out[0], a);
    EXPECT_EQ(Geti(s, AL_BUFFERS_QUEUED), 1);
    // Taking out a processed buffer lowers both counts and does not disturb the playback of the
    // current one.
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(State(s), AL_PLAYING);

    // The second buffer has 800 frames left, so this block plays them and the source stops
    // halfway.
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    EXPECT_NEAR(left[0], 0.25 * 0.70710677, 1e-3);
    EXPECT_EQ(State(s), AL_STOPPED);
}

// Looping repeats the current buffer and not the queue as a whole, so the second buffer is not
// reached and the first is not counted as processed. 1600 frames are three rounds of 500 and 100
// more.
TEST_F(MixerTest, LoopingSourceNeverMovesToTheNextQueuedBuffer)
{
    const ALuint a = MakeBuffer(1, 16, 48000, 500, Constant(0.5));
    const ALuint b = MakeBuffer(1, 16, 48000, 500, Constant(-0.5));
    const ALuint s = MakeSource(0, true);
    alSourcei(s, AL_SOURCE_NO_SPATIALISE, 1);
    const ALuint both[2] = {a, b};
    alSourceQueueBuffers(s, 2, both);
    alSourcePlay(s);
    const std::vector<double> left = Channel(Render(kBlock), 2, 0);
    for (int i = 0; i < kBlock; ++i) ASSERT_NEAR(left[size_t(i)], 0.5, 1e-4) << "frame " << i;
    EXPECT_EQ(Geti(s, AL_BUFFERS_PROCESSED), 0);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 100);
}

// Seconds convert at the buffer's rate, 0.5 * 24000 = 12000, and fractions of a frame are dropped.
// The play comes first because a source has a position just while playing or paused. One block at
// half rate then moves 100 on to 900.
TEST_F(MixerTest, OffsetsSetThePlaybackPosition)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 24000, 48000, Constant(0.5)));
    alSourcePlay(s);
    alSourcef(s, AL_SEC_OFFSET, 0.5f);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 12000);
    float seconds = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    EXPECT_FLOAT_EQ(seconds, 0.5f);
    alSourcef(s, AL_SAMPLE_OFFSET, 100.7f);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 100);
    Render(kBlock);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 900);
    alSourceStop(s);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 0) << "no position outside play and pause";
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    EXPECT_EQ(seconds, 0.0f);
}

// The source is started under mask 2 and makes no sound, yet its position moves on like that of an
// audible one. Changing its mask to 3 adds bit 1 and makes it heard again without a restart.
TEST_F(MixerTest, ListenerMaskDecidesWhatIsHeardNotWhatAdvances)
{
    const ALuint s = MakeSource(MakeBuffer(1, 16, 48000, 48000, Constant(0.5)));
    alSetPlayListenerMask(2);
    alSourcePlay(s);
    alSetPlayListenerMask(1);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), -1);
    EXPECT_EQ(Geti(s, AL_SAMPLE_OFFSET), 1600);
    alSourceListenerMask(s, 3);
    EXPECT_EQ(Onset(Channel(Render(kBlock), 2, 0)), 0);
}

}  // namespace
