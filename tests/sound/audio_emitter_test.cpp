// Emitters, the listener, falloff and listener masks, on the render device.
#include <map>

#include "audio_fixture.h"
#include "runner/code/builtin_current.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/ds/ds_map.h"
#include "runner/sound/audio_emitter.h"

namespace soundtest {
namespace {

// The tests drive emitters, the single listener, falloff and master gain through the engine calls,
// then check getters, voice records and the rendered level of a 1 kHz tone. Setters change stored
// state, and a tick carries it to the sources, so level checks run a tick first and often discard
// one short mix while gains settle. Emitters live in a global slot list that grows by eight, and
// each keeps its own list of voices whose entries go null when a voice ends. Much of the checking
// is about those two lists staying consistent.
const std::vector<uint8_t> kTone = Wav(1, 16, 48000, 48000, Sine(1000, 48000, 0.5));

std::map<std::string, double> Numbers(int32_t mapIndex)
{
    std::map<std::string, double> out;
    const CDS_Map* map = DsMap_GetByIndex(mapIndex);
    // A missing map gives an empty result, so the comparison in the test fails instead of the walk
    // reading through null.
    if (!map) return out;
    // Values that are not numbers become -999. The key still appears, so an unexpected text value
    // is noticed in a whole-map comparison.
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n))
        out[n->key.str->text] = Value_Kind(&n->value) == KIND_NUMBER ? n->value.real : -999;
    return out;
}

class EmitterTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        Load({{"tone"}}, {&kTone});
    }

    // Peak tone level of each output channel over a tick's mix.
    std::pair<double, double> Levels(int frames = 4800, bool tick = true)
    {
        // Frame runs an engine tick and then mixes, while Render only mixes. Passing false
        // therefore shows what the mixer outputs before pending changes have been applied.
        const std::vector<int16_t> mix = tick ? Frame(frames) : Render(frames);
        const std::vector<double> l = Channel(mix, 2, 0), r = Channel(mix, 2, 1);
        return {ToneAmplitude(l, 0, l.size(), 1000, 48000), ToneAmplitude(r, 0, r.size(), 1000, 48000)};
    }
};

TEST_F(EmitterTest, CreateFillsFreedSlotsFirstAndResetsThem)
{
    EXPECT_EQ(Audio_CreateEmitter(), 0);
    EXPECT_EQ(Audio_CreateEmitter(), 1);
    EXPECT_EQ(Audio_CreateEmitter(), 2);
    // The first creation makes room for eight slots at once, so three emitters leave slots 3 to 7
    // empty.
    EXPECT_EQ(g_AudioEmitters.size(), 8u);
    // Gain, pitch and position are moved off their defaults so that the checks after slot 1 is
    // reused can tell a reset emitter from a stale one. The default mask is changed as well,
    // because a new emitter takes the value current at creation, here 6.
    Audio_EmitterGain(1, 0.25f);
    Audio_EmitterPitch(1, 2.0f);
    Audio_EmitterPosition(1, 5, 6, 7);
    Audio_SetDefaultListenerMask(6);
    Audio_FreeEmitter(1);
    EXPECT_FALSE(Audio_EmitterExists(1));
    EXPECT_EQ(Audio_CreateEmitter(), 1);
    EXPECT_TRUE(Audio_EmitterExists(1));
    EXPECT_EQ(Audio_EmitterGetGain(1), 1.0f);
    EXPECT_EQ(Audio_EmitterGetPitch(1), 1.0f);
    EXPECT_EQ(Audio_EmitterGetPosition(1).x, 0.0f);
    EXPECT_EQ(Audio_EmitterGetListenerMask(1), 6u);
    // Slots 3 to 7 fill in order, and only then does a ninth emitter force the list from 8 to 16.
    for (int i = 3; i < 8; ++i) EXPECT_EQ(Audio_CreateEmitter(), i);
    // A full list grows by eight; only the first new slot is made.
    EXPECT_EQ(Audio_CreateEmitter(), 8);
    EXPECT_EQ(g_AudioEmitters.size(), 16u);
    EXPECT_EQ(g_AudioEmitters[9], nullptr);
    EXPECT_EQ(Audio_CreateEmitter(), 9);
}

TEST_F(EmitterTest, BadIndicesGiveTheDefaults)
{
    ASSERT_EQ(Audio_CreateEmitter(), 0);
    Audio_EmitterPosition(0, 1, 2, 3);
    struct Case {
        const char* what;
        // One emitter gives a list of eight, so index 5 is inside it but null, and 1000 is beyond
        // it. Both the bounds check and the null check are needed.
        int32_t index;
    } const cases[] = {{"negative", -1}, {"empty slot inside the list", 5}, {"past the list", 1000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Audio_EmitterExists(c.index));
        EXPECT_EQ(Audio_EmitterGetPosition(c.index).x, 0.0f);
        EXPECT_EQ(Audio_EmitterGetVelocity(c.index).z, 0.0f);
        // The fallback gain is 0 although a new emitter has gain 1, while the fallback pitch is 1
        // and the fallback mask 1.
        EXPECT_EQ(Audio_EmitterGetGain(c.index), 0.0f);
        EXPECT_EQ(Audio_EmitterGetPitch(c.index), 1.0f);
        EXPECT_EQ(Audio_EmitterGetListenerMask(c.index), 1u);
        // Setting or freeing a bad index must do nothing. The check on emitter 0 after the loop
        // shows that its position was not overwritten.
        Audio_EmitterPosition(c.index, 9, 9, 9);
        Audio_FreeEmitter(c.index);
    }
    EXPECT_EQ(Audio_EmitterGetPosition(0).y, 2.0f);
    // With the flag off, creation fails and even the existing emitter 0 is reported as missing.
    // The flag is global, so it is put back before the test ends.
    g_AudioNewAudio = false;
    EXPECT_EQ(Audio_CreateEmitter(), -1);
    EXPECT_FALSE(Audio_EmitterExists(0));
    g_AudioNewAudio = true;
}

TEST_F(EmitterTest, NegativeGainAndPitchAreIgnored)
{
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterGain(e, 0.5f);
    // A negative value is dropped, not clamped, so the earlier 0.5 stays. Zero is a valid gain and
    // is stored, as the last check shows.
    Audio_EmitterGain(e, -1.0f);
    EXPECT_EQ(Audio_EmitterGetGain(e), 0.5f);
    Audio_EmitterPitch(e, 1.5f);
    Audio_EmitterPitch(e, -0.1f);
    EXPECT_EQ(Audio_EmitterGetPitch(e), 1.5f);
    Audio_EmitterGain(e, 0.0f);
    EXPECT_EQ(Audio_EmitterGetGain(e), 0.0f);
}

TEST_F(EmitterTest, ListenerHasOnlyIndexZero)
{
    // Calls for index 1 and 2 use values that appear nowhere in the expected map, so a setter that
    // ignored its index would be caught.
    Audio_ListenerPosition(1, 7, 7, 7);
    Audio_ListenerPosition(0, 1, 2, 3);
    Audio_ListenerVelocity(0, 4, 5, 6);
    Audio_ListenerOrientation(0, 0, 0, -1, 0, -1, 0);
    Audio_ListenerOrientation(2, 9, 9, 9, 9, 9, 9);
    EXPECT_EQ(Audio_ListenerGetData(1), -1);
    // Comparing the whole map also fails on extra keys, so a new entry in the listener data needs
    // a matching change here.
    const std::map<std::string, double> expected = {
        {"x", 1},        {"y", 2},        {"z", 3},         {"vx", 4},   {"vy", 5},    {"vz", 6},
        {"lookat_x", 0}, {"lookat_y", 0}, {"lookat_z", -1}, {"up_x", 0}, {"up_y", -1}, {"up_z", 0}};
    EXPECT_EQ(Numbers(Audio_ListenerGetData(0)), expected);
    EXPECT_EQ(Audio_GetListenerInfo(1), -1);
    const int32_t info = Audio_GetListenerInfo(0);
    const CDS_Map* map = DsMap_GetByIndex(info);
    ASSERT_NE(map, nullptr);
    std::string name;
    // The name is text, which Numbers would turn into -999, so it is read from the map directly.
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n))
        if (std::string(n->key.str->text) == "name") name = n->value.str->text;
    EXPECT_EQ(name, "default");
    EXPECT_EQ(Numbers(info)["mask"], 1.0);
    EXPECT_EQ(Numbers(info)["index"], 0.0);
    EXPECT_EQ(Audio_GetListenerCount(), 1);
}

TEST_F(EmitterTest, MasterGainClampsAtZeroAndScalesTheMix)
{
    Audio_PlaySimpleSound(0, 1, 1);
    const double full = Levels().first;
    ASSERT_GT(full, 0.1);
    Audio_SetMasterGain(0, 0.5f);
    Levels(800);  // the mixer ramps gain changes
    EXPECT_NEAR(Levels().first, full / 2, full * 0.05);
    // Index 1 is not a listener: setting it leaves gain 0 at 0.5, and reading it gives 0. Negative
    // gain on index 0 is clamped to 0, unlike emitter gain, where a negative value is ignored.
    Audio_SetMasterGain(1, 0.9f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.5f);
    EXPECT_EQ(Audio_GetMasterGain(1), 0.0f);
    Audio_SetMasterGain(0, -0.5f);
    EXPECT_EQ(Audio_GetMasterGain(0), 0.0f);
    Levels(800);
    EXPECT_LT(Levels().first, 1e-3);
}

TEST_F(EmitterTest, UnknownFalloffModelIsKeptAndReportedOnEveryPositionalPlay)
{
    ConsoleCapture console;
    const int32_t e = Audio_CreateEmitter();
    Audio_SetFalloffModel(3);
    // The script number and the distance model are separate values: 3 maps to 0xD003 and 0 maps to
    // 0. An unknown number such as 9 is logged but still returned by the getter.
    EXPECT_EQ(Audio_GetFalloffDistanceModel(), 0xD003);
    Audio_SetFalloffModel(9);
    EXPECT_NE(console.main.text.find("Attempting to set audio falloff to unknown model"), std::string::npos);
    EXPECT_EQ(Audio_GetFalloffModel(), 9);
    // The text from setting the model is cleared so that only lines written by the two plays are
    // counted.
    console.main.text.clear();
    EXPECT_GT(Audio_PlaySound(e, 0, 0, 1), kAudioVoiceBase);
    EXPECT_GT(Audio_PlaySoundAt(0, 0, 0, 0, 100, 1000, 1, 0, 1), kAudioVoiceBase);
    size_t lines = 0;
    // Stepping one past each match makes the next search find a new one. Two positional plays, one
    // on an emitter and one at a point, must give two lines.
    for (size_t at = 0; (at = console.main.text.find("Audio falloff is an unknown model", at)) != std::string::npos; ++at)
        ++lines;
    EXPECT_EQ(lines, 2u);
    Audio_SetFalloffModel(0);
    EXPECT_EQ(Audio_GetFalloffDistanceModel(), 0);
}

TEST_F(EmitterTest, PlayOnEmitterChecksItsArguments)
{
    ConsoleCapture console;
    const int32_t e = Audio_CreateEmitter();
    struct Case {
        const char* what;
        int32_t emitter;
        int32_t sound;
        int32_t expected;
        const char* line;
    } const cases[] = {
        {"outside the list", 100, 0, -1, nullptr},
        {"empty slot", 3, 0, -1, "Audio_PlaySound Attempting to play sound on inactive emitter 3"},
        {"unknown sound", e, 42, 0, "Error: no sound exists for soundid 42"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        console.main.text.clear();
        EXPECT_EQ(Audio_PlaySound(c.emitter, c.sound, 0, 1), c.expected);
        if (c.line) EXPECT_NE(console.main.text.find(c.line), std::string::npos);
        else EXPECT_EQ(console.main.text, "");
    }
    Audio_FreeEmitter(e);
    // The slot is still there after the free, so the emitter has to be refused for being inactive,
    // with the same -1 as an empty slot. None of the failed plays may leave a voice behind.
    EXPECT_EQ(Audio_PlaySound(e, 0, 0, 1), -1);
    EXPECT_NE(console.main.text.find("inactive emitter 0"), std::string::npos);
    EXPECT_TRUE(g_AudioVoices.empty());
}

TEST_F(EmitterTest, SoundOnEmitterFollowsItsPositionFromTheNextTick)
{
    Audio_SetFalloffModel(0);
    const int32_t e = Audio_CreateEmitter();
    // The positions 500 and -500 mirror each other around the listener, so after the move the left
    // level should match the old right level and the other way round.
    Audio_EmitterPosition(e, 500, 0, 0);
    const int32_t voice = Audio_PlaySound(e, 0, 1, 1);
    ASSERT_GT(voice, kAudioVoiceBase);
    EXPECT_EQ(Audio_FindVoice(voice)->emitter, g_AudioEmitters[size_t(e)]);
    const auto [l1, r1] = Levels();
    ASSERT_GT(l1 + r1, 0.1);
    ASSERT_GT(std::abs(l1 - r1), 0.05) << "a source to the side is panned";
    Audio_EmitterPosition(e, -500, 0, 0);
    // The move reaches the source at the next tick, not before.
    EXPECT_NEAR(Levels(4800, false).first, l1, 0.02);
    // A short mix is thrown away so that the level ramp after the move does not blur the
    // measurement.
    Levels(800);
    const auto [l2, r2] = Levels();
    EXPECT_NEAR(l2, r1, 0.02);
    EXPECT_NEAR(r2, l1, 0.02);
}

TEST_F(EmitterTest, EmitterGainScalesItsVoicesAtTheTick)
{
    const int32_t e = Audio_CreateEmitter();
    Audio_PlaySound(e, 0, 1, 1);
    const double full = Levels().first;
    ASSERT_GT(full, 0.1);
    // The voice is already playing, so the new gain has to reach it through a tick. The first 800
    // frames are discarded while the mixer ramps, then half the level is expected within 5
    // percent.
    Audio_EmitterGain(e, 0.5f);
    Levels(800);
    EXPECT_NEAR(Levels().first, full / 2, full * 0.05);
}

TEST_F(EmitterTest, FreeingAnEmitterStopsItsVoices)
{
    const int32_t e = Audio_CreateEmitter();
    const int32_t a = Audio_PlaySound(e, 0, 1, 1);
    const int32_t b = Audio_PlaySound(e, 0, 1, 1);
    // This voice has no emitter and must survive, which shows that the free stops the emitter's
    // own voices and not everything.
    const int32_t free = Audio_PlaySimpleSound(0, 1, 1);
    ASSERT_TRUE(Audio_IsPlaying(a));
    Audio_FreeEmitter(e);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(Audio_IsPlaying(a));
    EXPECT_FALSE(Audio_IsPlaying(b));
    EXPECT_TRUE(Audio_IsPlaying(free));
    // The emitter object is still readable after being freed. Its voice entries are set to null
    // rather than removed, so code that walks this list has to skip null.
    for (AudioVoice* v : g_AudioEmitters[size_t(e)]->voices) EXPECT_EQ(v, nullptr);
}

TEST_F(EmitterTest, FinishedVoicesLeaveTheListAndTheirSlotsAreReused)
{
    const int32_t e = Audio_CreateEmitter();
    const int32_t a = Audio_PlaySound(e, 0, 0, 1);
    AudioEmitter* em = g_AudioEmitters[size_t(e)];
    ASSERT_EQ(em->voices.size(), 1u);
    // The stopped voice leaves the list during the following ticks, and its entry becomes null. Of
    // the two plays after that, the first fills slot 0 and the second appends, so the size ends at
    // 2 and not 3.
    Audio_StopSound(a);
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(em->voices[0], nullptr);
    Audio_PlaySound(e, 0, 1, 1);
    Audio_PlaySound(e, 0, 1, 1);
    EXPECT_EQ(em->voices.size(), 2u);
    EXPECT_NE(em->voices[0], nullptr);
}

TEST_F(EmitterTest, ChangingTheChannelCountLeavesNoVoiceOnAnEmitter)
{
    const int32_t e = Audio_CreateEmitter();
    Audio_PlaySound(e, 0, 1, 1);
    Audio_PlaySound(e, 0, 1, 1);
    // Changing the count deletes the voices right away, so the emitter's entries have to be null
    // before any tick runs.
    Audio_SetChannelCount(16);
    for (AudioVoice* v : g_AudioEmitters[size_t(e)]->voices) EXPECT_EQ(v, nullptr);
    // Ticks and setters walk the list; a deleted voice left in it is caught here.
    Audio_EmitterPitch(e, 2.0f);
    Audio_EmitterFalloff(e, 10, 100, 1);
    Frame();
    Audio_FreeEmitter(e);
    // Playing on a new emitter shows that the engine still works with the new channel count.
    EXPECT_GT(Audio_PlaySound(Audio_CreateEmitter(), 0, 0, 1), kAudioVoiceBase);
}

TEST_F(EmitterTest, VoicesTakeTheEmitterOrDefaultListenerMask)
{
    Audio_SetDefaultListenerMask(4);
    const int32_t e = Audio_CreateEmitter();
    Audio_EmitterSetListenerMask(e, 2);
    const int32_t on = Audio_PlaySound(e, 0, 0, 1);
    // The mask is taken when the sound starts: the voice begun under mask 2 keeps 2 after the
    // emitter changes to 8. Voices without an emitter take the default, 4.
    Audio_EmitterSetListenerMask(e, 8);
    const int32_t at = Audio_PlaySoundAt(0, 0, 0, 0, 100, 1000, 1, 0, 1);
    const int32_t simple = Audio_PlaySimpleSound(0, 1, 0);
    EXPECT_EQ(Audio_FindVoice(on)->listenerMask, 2u);
    EXPECT_EQ(Audio_FindVoice(at)->listenerMask, 4u);
    EXPECT_EQ(Audio_FindVoice(simple)->listenerMask, 4u);
    EXPECT_EQ(Audio_EmitterGetListenerMask(e), 8u);
}

}  // namespace
}  // namespace soundtest
