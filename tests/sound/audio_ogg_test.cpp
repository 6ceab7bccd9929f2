// Ogg sounds: decoded whole, played from memory and from files through the
// stream threads (stepped by hand with the mix), and sync-group mixing.
#include "audio_fixture.h"

namespace soundtest {
namespace {

// Checks Ogg sounds along three routes: kind 103 is decoded into one buffer at load, kind 102
// streams from memory, and kind 100 streams from a file. A play hands the sound to a channel on a
// stream thread, which fills two buffers in turn and refills them as the mixer uses them up;
// RunRounds steps those threads by hand, so a test must run a round before new data or an end of
// stream shows. Sync groups instead mix several members into one stream. Fixture returns an empty
// vector when its file cannot be opened, which the first test checks for.
std::vector<uint8_t> Fixture(const char* name)
{
    std::ifstream in(std::string(SOUND_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::vector<uint8_t> kStereo = Fixture("stereo_1s.ogg");
const std::vector<uint8_t> kMono10000 = Fixture("mono_10000.ogg");
const std::vector<uint8_t> kTone2s = Fixture("tone_2s.ogg");
const std::vector<uint8_t> kSix = Fixture("six.ogg");
const std::vector<uint8_t> kEmpty = Fixture("empty.ogg");

// Size in bytes; -1 remains if OpenAL does not answer for the buffer.
ALint BufferSize(ALuint b)
{
    ALint v = -1;
    alGetBufferi(b, AL_SIZE, &v);
    return v;
}

class OggTest : public AudioEngineTest {
protected:
    // The stream channel that plays on engine source `source`.
    SOggChannel* ChannelOf(int source) { return g_OggAudio.FindChannel(source, -1); }
};

TEST_F(OggTest, DecodedAtLoadIsOneStereoBufferOfTheWholeSound)
{
    ASSERT_FALSE(kStereo.empty());
    Load({{"whole", 103}, {"six", 103, 1.0f, 0, 1}}, {&kStereo, &kSix});
    const SoundAsset* a = Audio_GetSound(0);
    ASSERT_GT(a->alBuffer, 0);
    const ALuint b = ALuint(a->alBuffer);
    ALint bits = 0, channels = 0, rate = 0;
    alGetBufferi(b, AL_BITS, &bits);
    alGetBufferi(b, AL_CHANNELS, &channels);
    alGetBufferi(b, AL_FREQUENCY, &rate);
    // 44100 frames of 2 channels at 2 bytes each make 176400 bytes, one second.
    EXPECT_EQ(BufferSize(b), 176400);
    EXPECT_EQ(bits, 16);
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(rate, 44100);
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
    // More than two channels are handed over as stereo.
    const ALuint six = ALuint(Audio_GetSound(1)->alBuffer);
    alGetBufferi(six, AL_CHANNELS, &channels);
    EXPECT_EQ(channels, 2);
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
}

TEST_F(OggTest, DamagedOggGetsNoBuffer)
{
    // The first 200 bytes alone are not enough to open the stream.
    std::vector<uint8_t> damaged(kStereo.begin(), kStereo.begin() + 200);
    // Has to exist before Load, since the message appears while the sounds are being prepared.
    ConsoleCapture console;
    Load({{"bad", 103, 1.0f, 0, 0, "bad.ogg"}}, {&damaged});
    EXPECT_EQ(Audio_GetSound(0)->alBuffer, -1);
    EXPECT_NE(console.main.text.find("opening ogg stream for bad.ogg"), std::string::npos);
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(OggTest, CompressedSoundStreamsFromMemoryAndIsHeard)
{
    Load({{"music", 102}}, {&kTone2s});
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    ASSERT_GT(voice, kAudioVoiceBase);
    // The voice counts as playing as soon as it is started, before any round has given the stream
    // data.
    EXPECT_TRUE(Audio_IsPlaying(voice));
    // Runs the stream's first round while moving the mix by just one frame, so the position
    // checked below is 4801 / 48000, about 0.1 s.
    Frame(1);
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.1, 0.01);
    Audio_StopSound(voice);
    // Three frames cover the two ticks that release a stopped voice and the rounds that free its
    // channel.
    Frame();
    Frame();
    Frame();
    EXPECT_FALSE(Audio_Exists(voice));
    EXPECT_EQ(ChannelOf(0)->busy, 0);
}

TEST_F(OggTest, StreamedFileIsResolvedBesideTheGameAndHeard)
{
    // GameFolder also sets Run_GameFile, from which the sound's bare file name is resolved.
    WriteFile(GameFolder() / "track.ogg", kTone2s);
    // Streamed sounds play from their files, so the wave entry they point at can be a dummy byte.
    const std::vector<uint8_t> placeholder = {0};
    Load({{"track", 100, 1.0f, 0, 0, "track.ogg"}, {"lost", 100, 1.0f, 0, 0, "lost.ogg"}},
         {&placeholder});
    EXPECT_EQ(Audio_GetType(0), 1);
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), 2.0f);
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    Frame(1);
    const std::vector<double> left = Channel(Frame(9600), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    ConsoleCapture console;
    const int32_t lost = Audio_PlaySimpleSound(1, 1, 0);
    // The missing file is reported when the sound is played, and the voice id returned for it does
    // not play.
    EXPECT_NE(console.main.text.find("could not find audio file for sound lost.ogg"), std::string::npos);
    EXPECT_FALSE(Audio_IsPlaying(lost));
}

TEST_F(OggTest, ShortStreamPlaysOneFullAndOnePartialBufferThenEnds)
{
    Load({{"short", 102}}, {&kMono10000});
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    Audio_Tick();
    g_OggAudio.RunRounds();
    SOggChannel* c = ChannelOf(0);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->activeState, 1);
    // A full buffer is 16384 bytes, or 8192 mono 16-bit frames. The remaining 1808 frames make
    // 3616 bytes.
    EXPECT_EQ(BufferSize(c->buffers[0]), 16384);
    EXPECT_EQ(BufferSize(c->buffers[1]), 3616);
    EXPECT_EQ(Geti(c->source, AL_BUFFERS_QUEUED), 2);
    // 10000 frames at 44100 Hz take about 10884 output frames.
    Render(9000);
    g_OggAudio.RunRounds();
    // The first buffer lasts about 8916 output frames, so after 9000 it is used up. No data is
    // left to queue, and state 3 lets the second buffer play out.
    EXPECT_EQ(c->activeState, 3);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    Render(3000);
    g_OggAudio.RunRounds();
    // 12000 output frames are past the 10884 the sound needs. The round finds the source finished
    // and frees the channel; the voice itself is freed by the tick that follows.
    EXPECT_EQ(c->activeState, 0);
    EXPECT_EQ(c->busy, 0);
    Audio_Tick();
    EXPECT_FALSE(Audio_IsPlaying(voice));
    EXPECT_FALSE(g_AudioVoices[0]->active);
}

TEST_F(OggTest, LoopingStreamWrapsInsideABuffer)
{
    Load({{"loop", 102}}, {&kMono10000});
    Audio_PlaySimpleSound(0, 1, 1);
    Audio_Tick();
    g_OggAudio.RunRounds();
    SOggChannel* c = ChannelOf(0);
    // A looping stream stays in state 2, where one played once is in state 1.
    EXPECT_EQ(c->activeState, 2);
    // The second piece holds the last 1808 frames and the first 6384.
    EXPECT_EQ(BufferSize(c->buffers[1]), 16384);
    const auto* second = reinterpret_cast<const int16_t*>(c->Pcm(1));
    const auto* first = reinterpret_cast<const int16_t*>(c->Pcm(0));
    // The loop has no gap: right after sample 1808 of the second buffer come the opening samples
    // of the first.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(second[1808 + i], first[i]) << i;
    for (int i = 0; i < 20; ++i) {
        // 2400 output frames use 2205 source frames, well under one buffer, so each round refills
        // in time. Twenty of them cover 44100 source frames, more than four passes through the
        // sound.
        Render(2400);
        g_OggAudio.RunRounds();
    }
    EXPECT_EQ(c->activeState, 2);
    EXPECT_EQ(c->busy, 1);
}

TEST_F(OggTest, LoopingStreamWithoutSamplesEnds)
{
    Load({{"empty", 102}}, {&kEmpty});
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    Audio_Tick();
    g_OggAudio.RunRounds();
    // Wrapping to the start would never yield a sample here, so the loop has to give up and
    // release its channel.
    EXPECT_EQ(ChannelOf(0)->busy, 0);
    Audio_Tick();
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(OggTest, SeekWhilePausedStaysPaused)
{
    Load({{"music", 102}}, {&kTone2s});
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    Frame();
    Audio_PauseSound(voice);
    SOggChannel* c = ChannelOf(0);
    // The pause reaches the source at once, without waiting for a round.
    EXPECT_EQ(State(c->source), AL_PAUSED);
    Audio_SetTrackPos(voice, 1.5f);
    // The round in this frame carries out the seek and must not restart the paused source.
    Frame();
    EXPECT_EQ(State(c->source), AL_PAUSED);
    EXPECT_EQ(c->activeState, 1);
    const std::vector<double> silent = Channel(Frame(), 2, 0);
    EXPECT_LT(Rms(silent, 0, silent.size()), 1e-4);
    Audio_ResumeSound(voice);
    EXPECT_EQ(State(c->source), AL_PLAYING);
    // From 1.5 s the last half second plays and the stream ends.
    for (int i = 0; i < 40; ++i) Frame(1200);
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(OggTest, OggSoundPlaysOnEachVoiceOfSix)
{
    Load({{"music", 102}}, {&kTone2s});
    // A request for 5 gives 6 sources, enough to put a second channel on some of the threads.
    Audio_SetChannelCount(5);
    ASSERT_EQ(g_AudioSources.size(), 6u);
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Audio_PlaySimpleSound(0, 1, 1));
    Frame();
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(Audio_IsPlaying(ids[size_t(i)])) << i;
        SOggChannel* c = ChannelOf(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(c->sourceIndex, i);
        EXPECT_EQ(State(g_AudioSources[size_t(i)]), AL_PLAYING) << i;
    }
    // Channels are dealt out over four threads: 0 and 4 go to thread 0, while thread 3 has only
    // channel 3.
    EXPECT_EQ(g_OggAudio.threads[0]->channels.size(), 2u);
    EXPECT_EQ(g_OggAudio.threads[3]->channels.size(), 1u);
    EXPECT_EQ(ChannelOf(6), nullptr);
}

TEST_F(OggTest, StreamThreadsRunByThemselves)
{
    // Set before Load starts the engine, so that the threads run their own rounds. Nothing below
    // may call RunRounds or Frame.
    g_OggManualRounds = false;
    Load({{"music", 102}}, {&kTone2s});
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    const ALuint source = g_AudioSources[0];
    // Waits up to about a second for the thread to fill its buffers and start the source.
    for (int i = 0; i < 500 && State(source) != AL_PLAYING; ++i) Thread_Sleep(2);
    ASSERT_EQ(State(source), AL_PLAYING);
    const std::vector<double> left = Channel(Render(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
    Audio_StopSound(voice);
    for (int i = 0; i < 500 && g_AudioVoices[0]->active; ++i) {
        // The threads stop the stream by themselves, but the voice is released only by ticks.
        Audio_Tick();
        Thread_Sleep(2);
    }
    EXPECT_FALSE(g_AudioVoices[0]->active);
    EXPECT_NE(State(source), AL_PLAYING);
}

TEST_F(OggTest, ChannelFiveIsSlotOneOfThreadOne)
{
    Load({{"music", 102}}, {&kTone2s});
    // The result is the slot in the thread: 5 / 4 = 1 on thread 5 % 4 = 1. The last argument is -1
    // when the sound belongs to no sync group.
    EXPECT_EQ(g_OggAudio.PlaySound(5, Audio_GetSound(0), false, 0, 1, -1), 1);
    EXPECT_TRUE(g_OggAudio.threads[1]->started);
    // A thread is started when a channel on it is first used.
    EXPECT_FALSE(g_OggAudio.threads[0]->started);
    EXPECT_EQ(g_OggAudio.threads[1]->channels[1]->sourceIndex, 5);
    EXPECT_EQ(g_OggAudio.FindChannel(5, -1), g_OggAudio.threads[1]->channels[1].get());
    // The indexes run from 0 to 127, one for each voice of a full pool.
    EXPECT_EQ(g_OggAudio.PlaySound(128, Audio_GetSound(0), false, 0, 1, -1), -1);
}

TEST_F(OggTest, DestroyedStreamIsFreedAfterItsChannelFinishes)
{
    Load({{"music", 102}}, {&kMono10000});
    auto* stream = new SoundAsset;
    stream->compressed = 1;
    // The stream points into kMono10000 without copying it, so that vector has to outlive the
    // playback.
    stream->oggData = kMono10000.data();
    stream->oggLength = uint32_t(kMono10000.size());
    // The list takes over the stream: the test never deletes it, and the engine empties the slot.
    g_AudioStreams.push_back(stream);
    const int32_t voice = Audio_PlaySimpleSound(kAudioStreamBase, 1, 0);
    ASSERT_GT(voice, kAudioVoiceBase);
    Frame(1);
    stream->destroyed = 1;
    Audio_Tick();
    // A tick must leave the stream alone while its channel may still be reading the Ogg data.
    EXPECT_EQ(g_AudioStreams[0], stream);
    // The sound lasts about 10884 output frames, so ten frames of 2400 leave ample time for it to
    // end and be freed.
    for (int i = 0; i < 10 && g_AudioStreams[0]; ++i) Frame(2400);
    EXPECT_EQ(g_AudioStreams[0], nullptr);
}

TEST_F(OggTest, SilencedSyncMemberFadesOverOnePieceAndIsThenSkipped)
{
    Load({{"a", 102}}, {&kTone2s});
    const int g = g_OggAudio.CreateSyncGroup(true);
    g_OggAudio.PlaySound(0, Audio_GetSound(0), true, 0, 1, g);
    g_OggAudio.PlaySyncGroup(g);
    g_OggAudio.RunRounds();
    COggSyncThread* group = g_OggAudio.syncGroups[size_t(g)].get();
    SOggChannel* member = group->channels[0].get();
    const int before = member->buffersConsumed;
    // The gain is changed on the sound, and the group picks it up when it mixes its next piece.
    Audio_GetSound(0)->gain = 0.0f;
    // One piece fades out, the next is not decoded at all.
    Render(8192 + 100);  // one mono piece at 48000 Hz
    g_OggAudio.RunRounds();
    // One more piece was decoded, since the fade from the old gain to 0 needs samples to work on.
    // From then on both ends of the ramp are 0 and decoding can be skipped.
    EXPECT_EQ(member->buffersConsumed, before + 1);
    EXPECT_EQ(member->previousGain, 0.0f);
    for (int i = 0; i < 4; ++i) {
        // Four renders of 4200 use up two more pieces, each a chance to decode the silent member
        // again.
        Render(4200);
        g_OggAudio.RunRounds();
    }
    EXPECT_EQ(member->buffersConsumed, before + 1);
    const std::vector<double> left = Channel(Render(9600), 2, 0);
    EXPECT_LT(Rms(left, 0, left.size()), 1e-3);
}

TEST(OggMix, MembersAddWithARampAndClipAtFullScale)
{
    struct Case {
        int16_t mix, pcm;
        float from, to;
        int16_t first, last;
    };
    // The gain runs from the first value towards the second over the 4096 samples without quite
    // reaching it: in the 1 to 0 case the last sample has gain 1/4096, and 10000 / 4096 is cut to
    // 2. Sums are held to 32767 either way, so -32767 - 32768 gives -32767 and not -32768.
    const Case cases[] = {
        {32767, 32767, 1, 1, 32767, 32767},
        {-32767, -32768, 1, 1, -32767, -32767},
        {1000, 2000, 1, 1, 3000, 3000},
        {0, 10000, 1, 0, 10000, 2},
        {100, 10000, 0, 0, 100, 100},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> mix(4096, c.mix), pcm(4096, c.pcm);
        OggMixInto(mix.data(), pcm.data(), 4096, c.from, c.to);
        EXPECT_EQ(mix.front(), c.first) << c.pcm;
        EXPECT_EQ(mix.back(), c.last) << c.pcm;
    }
}

TEST_F(OggTest, SyncGroupMixesItsMembersInStep)
{
    // The second sound has volume 0, so the tone heard comes from the first member.
    Load({{"a", 102}, {"b", 102, 0.0f}}, {&kTone2s});
    const int g = g_OggAudio.CreateSyncGroup(true);
    ASSERT_GE(g, 0);
    // Inside a group the result is the member's slot, counted from 0. A group that does not exist
    // gives -1.
    EXPECT_EQ(g_OggAudio.PlaySound(0, Audio_GetSound(0), true, 0, 1, g), 0);
    EXPECT_EQ(g_OggAudio.PlaySound(0, Audio_GetSound(1), true, 0, 1, g), 1);
    EXPECT_EQ(g_OggAudio.PlaySound(0, Audio_GetSound(0), true, 0, 1, g + 1), -1);
    g_OggAudio.PlaySyncGroup(g);
    EXPECT_TRUE(g_OggAudio.IsSyncGroupPlaying(g));
    g_OggAudio.RunRounds();
    const std::vector<double> left = Channel(Render(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
    ConsoleCapture console;
    g_OggAudio.PlaySyncGroup(g);
    g_OggAudio.RunRounds();
    // The message about the repeated start is looked for only after a round and a tick have run.
    g_OggAudio.Tick(g_AudioVoices);
    EXPECT_NE(console.main.text.find("already playing"), std::string::npos);
    // With the two members already added, 30 more make 32, the most a group takes.
    for (int i = 0; i < 30; ++i) g_OggAudio.PlaySound(0, Audio_GetSound(0), true, 0, 1, g);
    EXPECT_EQ(g_OggAudio.PlaySound(0, Audio_GetSound(0), true, 0, 1, g), -1);
    EXPECT_NE(console.main.text.find("Too many sounds added to sync group"), std::string::npos);
    g_OggAudio.DestroySyncGroup(g);
    EXPECT_FALSE(g_OggAudio.IsSyncGroupPlaying(g));
}

}  // namespace
}  // namespace soundtest
