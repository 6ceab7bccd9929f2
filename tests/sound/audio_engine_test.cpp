// Voices, stealing, stop requests, channel counts, the id space and fades on
// the render device, ticked in step with the mix.
#include "audio_fixture.h"

#include "runner/code/builtin_current.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"

namespace soundtest {
namespace {

// Plays short tones built in memory and checks the engine's voice bookkeeping against the rendered
// sound. VoiceTest loads three sounds over two waves. The tests start voices with
// Audio_PlaySimpleSound, move time on with Audio_Tick, Render or Frame, and read the outcome from
// the Audio_ queries, g_AudioVoices and g_AudioSources. Order matters: Frame ticks before it
// renders, so a sound that runs out during a Frame has not yet been seen by a tick. Calls take
// either a sound index, which reaches the sound and its voices, or a voice id, which reaches one
// voice.
const std::vector<uint8_t> kTone = Wav(1, 16, 48000, 48000, Sine(1000, 48000, 0.5));
// 100 frames at 48000 Hz last about 2 ms, so a single 800-frame render outlasts this wave.
const std::vector<uint8_t> kShort = Wav(1, 16, 48000, 100, Sine(1000, 48000, 0.5));

class VoiceTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        // Sounds 0 and 2 share both their name and wave 0, which gives a lookup by name two
        // candidates. The blip uses wave 1.
        Load({{"tone"}, {"blip", 101, 1.0f, 0, 1}, {"tone"}}, {&kTone, &kShort});
    }
};

TEST_F(VoiceTest, PlayingSoundIsHeardAndEndsWhenItsSourceStops)
{
    const int32_t voice = Audio_PlaySimpleSound(0, 10, 0);
    ASSERT_GE(voice, kAudioVoiceBase + 1);
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.1);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_TRUE(Audio_IsPlaying(0));
    const int32_t blip = Audio_PlaySimpleSound(1, 10, 0);
    Frame(800);
    // The blip ended in the render that followed Frame's tick, so both answers have to reflect the
    // finished source without another tick.
    EXPECT_FALSE(Audio_IsPlaying(blip));
    EXPECT_FALSE(Audio_Exists(blip));
}

// Each step plays at a priority into a full pool of 128 voices and names the
// voice (its source index) that must be taken, or -1 for nothing.
TEST_F(VoiceTest, FullPoolStealsTheFirstLowestPriorityBelowTheNewOne)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 128; ++i) {
        // Voices 10 and 20 tie for the lowest priority, 30 is next, and the rest sit at 5, above
        // every priority in the steps below.
        const double p = i == 10 || i == 20 ? 2 : i == 30 ? 3 : 5;
        ids.push_back(Audio_PlaySimpleSound(0, p, 1));
        // Voices take sources in order, which lets the steps use one number for both the voice and
        // its source.
        ASSERT_EQ(g_AudioVoices.back()->source, i);
    }
    ASSERT_EQ(g_AudioVoices.size(), 128u);
    struct Step {
        const char* what;
        double priority;
        int expectedVoice;
    };
    // The steps build on each other. Priority 4 takes voice 10 (10 and 20 both at 2), 2.5 takes
    // 20, and a second 2.5 finds 20 already at 2.5 and fails. Then 3.5 takes 20 again, 3.2 takes
    // 30 (at 3), and another 3.2 meets 30 at 3.2 and fails. Reordering them changes the expected
    // voices.
    const Step steps[] = {
        {"ties go to the earlier voice", 4, 10},
        {"the lowest below the new priority", 2.5, 20},
        {"nothing strictly below", 2.5, -1},
        {"the taker keeps the new priority", 3.5, 20},
        {"then the next lowest", 3.2, 30},
        {"equal priority is not stolen", 3.2, -1},
    };
    for (const Step& s : steps) {
        const size_t before = g_AudioVoiceCounter;
        const int32_t id = Audio_PlaySimpleSound(0, s.priority, 1);
        if (s.expectedVoice < 0) {
            EXPECT_EQ(id, -1) << s.what;
            // A refused play must not use up a voice id.
            EXPECT_EQ(size_t(g_AudioVoiceCounter), before) << s.what;
            continue;
        }
        ASSERT_GT(id, kAudioVoiceBase) << s.what;
        EXPECT_EQ(g_AudioVoices[size_t(s.expectedVoice)]->id, id) << s.what;
        EXPECT_FALSE(Audio_Exists(ids[size_t(s.expectedVoice)])) << s.what;
    }
    // A stop request makes its voice the first to go, whatever the priority.
    Audio_StopSound(ids[50]);
    // Priority -100 is below every voice in the pool, so only the stop request can explain why
    // this play gets one.
    const int32_t id = Audio_PlaySimpleSound(0, -100, 0);
    EXPECT_EQ(g_AudioVoices[50]->id, id);
    // A voice whose source ran out is reused before anything is stolen.
    const int32_t blip = Audio_PlaySimpleSound(1, 100, 0);
    ASSERT_GT(blip, 0);
    // The blip's voice is looked up instead of assumed, because which voice it took depends on the
    // priorities left by the steps above.
    const AudioVoice* blipVoice = Audio_FindVoice(blip);
    ASSERT_NE(blipVoice, nullptr);
    const int32_t blipSource = blipVoice->source;
    // Render does not tick, so the next play has to notice by itself that the blip's source has
    // run out.
    Render(800);
    const int32_t reuse = Audio_PlaySimpleSound(0, 0, 1);
    EXPECT_EQ(g_AudioVoices[size_t(blipSource)]->id, reuse);
}

TEST_F(VoiceTest, StopRequestIsSilentAtOnceAndFreesTheVoiceTwoTicksLater)
{
    const int32_t voice = Audio_PlaySimpleSound(0, 10, 1);
    Frame();
    AudioVoice* v = g_AudioVoices[0];
    // Given a sound index, the stop reaches the voice playing that sound, as the voice id query
    // below confirms.
    Audio_StopSound(0);
    EXPECT_FALSE(Audio_IsPlaying(0));
    EXPECT_FALSE(Audio_IsPlaying(voice));
    // The mixer ramps the block that was under way down to nothing.
    const std::vector<double> ramp = Channel(Render(800), 2, 0);
    EXPECT_LT(Rms(ramp, 700, 800), Rms(ramp, 0, 100) / 4);
    const std::vector<double> after = Channel(Render(800), 2, 0);
    EXPECT_LT(Rms(after, 0, after.size()), 1e-4);
    Audio_Tick();
    // The first tick after the request still holds the voice; the second stops its source and
    // resets the counter so the voice can be used again.
    EXPECT_TRUE(v->active);
    Audio_Tick();
    EXPECT_FALSE(v->active);
    EXPECT_EQ(v->stopCounter, 0);
    EXPECT_EQ(State(g_AudioSources[0]), AL_STOPPED);
}

TEST_F(VoiceTest, ChannelCountsGrowByTheRemainderOfFour)
{
    // The count becomes n + n % 4: 5 gives 5 + 1 = 6 and 7 gives 7 + 3 = 10, while 4 and 8 stay as
    // they are. A request for 0 still yields 4 sources.
    const int cases[][2] = {{2, 4}, {3, 6}, {4, 4}, {5, 6}, {6, 8}, {7, 10}, {8, 8}, {0, 4}};
    for (const auto& c : cases) {
        Audio_SetChannelCount(c[0]);
        EXPECT_EQ(g_AudioSources.size(), size_t(c[1])) << c[0];
        EXPECT_EQ(g_AudioVoiceLimit, c[1]) << c[0];
    }
    Audio_SetChannelCount(5);
    std::vector<int32_t> ids;
    for (int i = 0; i < 6; ++i) ids.push_back(Audio_PlaySimpleSound(0, 1, 1));
    EXPECT_EQ(g_AudioVoices.size(), 6u);
    // Six looping voices at priority 1 fill the pool, and an equal priority cannot steal, so the
    // seventh play is refused.
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 1), -1);
    Frame();
    for (int32_t id : ids) EXPECT_TRUE(Audio_IsPlaying(id));
}

TEST_F(VoiceTest, IdRangesAnswerAsTheirKinds)
{
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    Frame();
    EXPECT_TRUE(Audio_Exists(250000));
    EXPECT_TRUE(Audio_Exists(350000));
    EXPECT_FALSE(Audio_Exists(100000));
    // Only sounds 0 to 2 are loaded, so 3 is the first index past the end.
    EXPECT_FALSE(Audio_Exists(3));
    EXPECT_TRUE(Audio_Exists(voice));
    EXPECT_FALSE(Audio_Exists(voice + 1));
    EXPECT_EQ(Audio_GetType(voice), -1);
    EXPECT_EQ(Audio_GetType(0), 0);
    EXPECT_EQ(Audio_GetName(voice), "tone");
    EXPECT_EQ(Audio_GetName(3), "<undefined>");
    // With two sounds named "tone", at 0 and 2, the later one is found.
    EXPECT_EQ(Audio_FindSound("tone"), 2);
    EXPECT_EQ(Audio_FindSound("none"), -1);
    testing::internal::CaptureStdout();
    ConsoleCapture console;
    // An unknown sound gives 0 and an error message, unlike a play refused for want of a voice,
    // which gives -1.
    EXPECT_EQ(Audio_PlaySimpleSound(7, 1, 0), 0);
    EXPECT_NE(console.main.text.find("Error: no sound exists for soundid 7"), std::string::npos);
    testing::internal::GetCapturedStdout();
}

TEST_F(VoiceTest, FadeAtSixtyFramesLastsSixtyTwoTicks)
{
    Run_LayeredRooms = true;
    TimingSource_SetRate(&g_GlobalTiming, 60);
    Audio_SoundGain(0, 0, 1000);
    const SoundAsset* a = Audio_GetSound(0);
    // Whole-number arithmetic accounts for the 62: 1000 / 60 cut to 16 ms a tick, then 1000 / 16
    // cut to 62.
    EXPECT_EQ(a->gainSteps, 62);
    for (int i = 0; i < 61; ++i) Audio_Tick();
    EXPECT_GT(a->gain, 0.0f);
    // The fade is linear, so after 61 of 62 ticks one step of 1/62 is left.
    EXPECT_NEAR(a->gain, 1.0f / 62.0f, 1e-5);
    Audio_Tick();
    EXPECT_NEAR(a->gain, 0.0f, 1e-5);
    EXPECT_EQ(a->gainSteps, 0);
    // A rate below 1 counts as 1 frame a second.
    TimingSource_SetRate(&g_GlobalTiming, 0.5);
    EXPECT_EQ(Audio_FadeTicks(1000), 1);
    EXPECT_EQ(Audio_FadeTicks(5000), 5);
    Run_LayeredRooms = false;
    TimingSource_SetRate(&g_GlobalTiming, 60);
}

TEST_F(VoiceTest, VoiceGainAndPitchLimits)
{
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    Audio_SoundGain(voice, 2, 0);
    // A gain set on a voice without a fade may exceed 1, but the fade below towards 2 stops at 1.
    EXPECT_EQ(Audio_GetGain(voice), 2.0f);
    Audio_SoundGain(voice, 0.5f, 0);
    Audio_SoundGain(voice, 2, 100);
    for (int i = 0; i < 20; ++i) Audio_Tick();
    EXPECT_EQ(Audio_GetGain(voice), 1.0f);
    Audio_SoundGain(0, -3, 0);
    EXPECT_EQ(Audio_GetGain(0), 0.0f);
    Audio_SoundPitch(0, 0);
    // Pitch is held between 0.0039, about 1/256, and 256, so 0 can never stop a sound from
    // advancing.
    EXPECT_FLOAT_EQ(Audio_GetPitch(0), 0.0039f);
    Audio_SoundPitch(0, 1000);
    EXPECT_EQ(Audio_GetPitch(0), 256.0f);
    // An unknown index answers with gain 0 and pitch 1 instead of failing.
    EXPECT_EQ(Audio_GetGain(999), 0.0f);
    EXPECT_EQ(Audio_GetPitch(999), 1.0f);
}

TEST_F(VoiceTest, TrackPositionOfASoundIsItsStartOffset)
{
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), 1.0f);
    Audio_SetTrackPos(0, 1.0f);
    // A position equal to the sound's length of 1 s is not accepted, and the offset stays at 0.
    EXPECT_EQ(Audio_GetTrackPos(0), 0.0f);
    Audio_SetTrackPos(0, 0.5f);
    EXPECT_EQ(Audio_GetTrackPos(0), 0.5f);
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 0);
    Frame(4800);
    // The voice starts at 0.5 s and 4800 frames add 0.1 s. The sound's own offset does not move
    // with it.
    EXPECT_NEAR(Audio_GetTrackPos(voice), 0.6, 0.02);
    EXPECT_EQ(Audio_GetTrackPos(0), 0.5f);
}

TEST_F(VoiceTest, PauseHoldsTheVoiceAndResumeContinues)
{
    const int32_t voice = Audio_PlaySimpleSound(0, 1, 1);
    Frame();
    Audio_PauseSound(0);
    EXPECT_TRUE(Audio_IsPaused(voice));
    // A paused voice still counts as playing, so callers that need to tell the two apart must ask
    // Audio_IsPaused.
    EXPECT_TRUE(Audio_IsPlaying(voice));
    const std::vector<double> paused = Channel(Frame(), 2, 0);
    EXPECT_LT(Rms(paused, 0, paused.size()), 1e-4);
    Audio_ResumeAll();
    EXPECT_FALSE(Audio_IsPaused(voice));
    const std::vector<double> resumed = Channel(Frame(), 2, 0);
    EXPECT_GT(Rms(resumed, 0, resumed.size()), 0.1);
}

TEST_F(VoiceTest, WithoutSoundNothingPlaysOrTouchesTheMixer)
{
    // The flag is set after loading, so sound 0 is present and the queries must still deny it.
    g_AudioNoAudio = true;
    EXPECT_EQ(Audio_PlaySimpleSound(0, 1, 0), -1);
    EXPECT_TRUE(g_AudioVoices.empty());
    EXPECT_FALSE(Audio_Exists(0));
    EXPECT_EQ(Audio_GetType(0), -1);
    // The builtins leave the result as the caller prepared it.
    Builtin_FreeAll();
    Audio_RegisterBuiltins();
    BuiltinFunction* entry = nullptr;
    BuiltinFn fn = nullptr;
    int32_t argc = 0, flag = 0;
    for (int32_t i = 0; i < Builtin_Count() && !fn; ++i) {
        Builtin_GetEntry(i, &entry, &fn, &argc, &flag);
        // Builtin_GetEntry fills fn for every entry, so it is cleared on a mismatch; otherwise the
        // loop would stop at the first builtin.
        if (std::string(entry->name) != "audio_play_sound") fn = nullptr;
    }
    ASSERT_NE(fn, nullptr);
    Value args[3];
    for (Value& a : args) {
        a.kind = KIND_NUMBER;
        a.real = 0;
    }
    Value result;
    result.kind = KIND_NUMBER;
    // 1234 is a marker that shows whether the builtin wrote to the result.
    result.real = 1234;
    fn(&result, nullptr, nullptr, 3, args);
    EXPECT_EQ(result.real, 1234);
    g_AudioNoAudio = false;
    // The same function pointer now plays, so the flag is read at each call and not fixed at
    // registration.
    fn(&result, nullptr, nullptr, 3, args);
    EXPECT_GT(result.real, kAudioVoiceBase);
    Builtin_FreeAll();
}

}  // namespace
}  // namespace soundtest
