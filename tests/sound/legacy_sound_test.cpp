// The legacy sound layer on the render device: the back end's sources and
// fades, the front end's music by file name, the legacy sound table, and
// the sound builtins over them. Music commands go to a scripted command
// interpreter.
#include <filesystem>
#include <map>

#include "audio_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/game_options.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/options.h"
#include "runner/run/rooms.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sound/mci.h"
#include "tests/support/builtin_index.h"

namespace soundtest {
namespace {

// Namespace-scope objects in one source file are built from top to bottom, so kTone has to stay
// above kToneEntry, which copies its bytes. The tone check in the replace test passes the same
// 1000 and 48000, so the two places change together.
const std::vector<uint8_t> kTone = Wav(1, 16, 48000, 48000, Sine(1000, 48000, 0.5));

// {u32 byte count; bytes}, as the data file's wave table holds a wave.
std::vector<uint8_t> WaveEntry(const std::vector<uint8_t>& riff)
{
    // The byte count comes first and covers only the wave, not itself: a wave of 10 bytes gives an
    // entry of 14.
    std::vector<uint8_t> out;
    PutU32(out, uint32_t(riff.size()));
    out.insert(out.end(), riff.begin(), riff.end());
    return out;
}

// Tests pass its data() to LegacyAudio_LoadMemory with no length, so the leading byte count is
// what tells the loader where the wave ends.
const std::vector<uint8_t> kToneEntry = WaveEntry(kTone);

// g_Music keeps every command in the order it was sent, so tests can compare whole sequences.
// g_MusicAnswers maps the exact text of a command to its reply. Both are globals because the
// interpreter hook is a plain function pointer with no room for a test object.
std::vector<std::string> g_Music;
std::map<std::string, std::string> g_MusicAnswers;

// Stands in for the command interpreter. It returns 0 for every command, known or not. A command
// without a scripted answer leaves the caller's buffer untouched, so what the caller then reads is
// whatever it put there itself.
int32_t ScriptedMusic(const char* command, char* answer, int32_t size)
{
    g_Music.emplace_back(command);
    const auto it = g_MusicAnswers.find(command);
    if (it == g_MusicAnswers.end()) return 0;
    // The caller may pass no buffer when it wants no answer. snprintf cuts a reply that is too
    // long and still ends it with a zero.
    if (answer && size > 0) std::snprintf(answer, size_t(size), "%s", it->second.c_str());
    return 0;
}

// Runs the legacy layer with the new audio engine off and the interpreter scripted. The switches
// it sets are process globals, so TearDown puts them back for the tests that follow.
class LegacyTest : public MixerTest {
protected:
    void SetUp() override
    {
        GameFolder();
        MixerTest::SetUp();
        g_Options.audioOff = false;
        g_GameOptions.newAudioEngine = false;
        // Saved before the swap, and the swap comes before LegacyAudio_Init, so no music command
        // of a test can reach the real interpreter.
        savedInterpreter_ = g_MciInterpreter;
        g_MciInterpreter = ScriptedMusic;
        g_Music.clear();
        // Only the alias MediaFile1 answers as playing. A status question about any other alias
        // gets no reply text.
        g_MusicAnswers = {{"status MediaFile1 mode", "playing"}};
        Sound_Reset();
        LegacyAudio_Init();
        // The newer room format at 60 frames a second is the base for the fade arithmetic in the
        // tests: 1000 / 60 is cut to 16 ms a frame.
        Run_LayeredRooms = true;
        TimingSource_SetRate(&g_GlobalTiming, 60);
    }

    void TearDown() override
    {
        // Quit runs while the scripted interpreter is still installed, so any command it sends for
        // music left open lands in g_Music. The real interpreter comes back only afterwards.
        LegacyAudio_Quit();
        Sound_Reset();
        g_MciInterpreter = savedInterpreter_;
        g_AudioNoAudio = false;
        g_Options.audioOff = false;
        Run_LayeredRooms = false;
        MixerTest::TearDown();
    }

    // The id is used as a plain index, so it must come from a successful call: -1 would turn into
    // a huge size_t. The result is null for music entries and for refused waves, and the pointer
    // must not be used after LegacyAudio_Quit.
    static HardwareSound* Sound(int32_t id) { return LegacyAudio_Entries()[size_t(id)].sound; }

    // The gain each source mixed at over one short render.
    std::vector<float> MixedGains(const HardwareSound* s)
    {
        // The render moves every playing source on by 160 frames, so calling this changes offsets
        // as well as reading gains.
        Render(160);
        std::vector<float> gains;
        for (ALuint source : s->sources) {
            // Minus one is no legal gain, so a query that fails shows up as a wrong number and not
            // as silence.
            ALfloat g = -1;
            alGetSourcef(source, AL_GAIN, &g);
            gains.push_back(g);
        }
        return gains;
    }

    // Unlike MixedGains this renders nothing. The states are in source order, so index 0 belongs
    // to the source the first play uses.
    std::vector<ALint> States(const HardwareSound* s)
    {
        std::vector<ALint> states;
        for (ALuint source : s->sources) states.push_back(State(source));
        return states;
    }

    MciInterpreter savedInterpreter_ = nullptr;
};

TEST_F(LegacyTest, FivePlaysCycleTheFourSourcesAndTheFifthRestartsTheFirst)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    const HardwareSound* s = Sound(id);
    ASSERT_NE(s, nullptr);
    // The render between plays sets the four sources apart: when the loop ends, source 0 has run 4
    // * 4800 = 19200 frames and source 3 only 4800.
    for (int i = 0; i < 4; ++i) {
        LegacyAudio_Play(nullptr, id, false);
        Render(4800);
    }
    EXPECT_EQ(States(s), std::vector<ALint>(4, AL_PLAYING)) << "four plays overlap";
    ALint before = 0;
    alGetSourcei(s->sources[0], AL_SAMPLE_OFFSET, &before);
    // Ten frames of slack are allowed below the 19200 frames rendered.
    EXPECT_GE(before, 4 * 4800 - 10);
    LegacyAudio_Play(nullptr, id, false);
    Render(480);
    ALint after = 0;
    alGetSourcei(s->sources[0], AL_SAMPLE_OFFSET, &after);
    // After a restart the offset is near the 480 frames just rendered. Had source 0 simply played
    // on, it would be near 19680.
    EXPECT_LT(after, 1000) << "the fifth play starts source 0 again";
    // The index wraps: four plays bring it back to 0, and the fifth uses source 0 and moves it on
    // to 1.
    EXPECT_EQ(s->next, 1);
}

TEST_F(LegacyTest, VolumeReachesThePlayingSourceAtTheNextTick)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    HardwareSound* s = Sound(id);
    LegacyAudio_SetGlobalVolume(0.8f);
    LegacyAudio_Play(nullptr, id, true);
    // The gain of a source is the sound's volume times the master volume, here 1.0 * 0.8.
    EXPECT_FLOAT_EQ(MixedGains(s)[0], 0.8f);
    // A time of 0 ms still becomes a fade of one step, which is why the new volume waits for the
    // tick.
    LegacyAudio_SetVolume(id, 0.5, 0);
    EXPECT_FLOAT_EQ(s->volume, 1.0f) << "nothing changes before the tick";
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(s->volume, 0.5f);
    // The tick multiplies the new volume by the master again: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(MixedGains(s)[0], 0.4f);
    // A new master volume leaves the playing source alone; the next play uses it.
    LegacyAudio_SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(MixedGains(s)[0], 0.4f);
    LegacyAudio_Play(nullptr, id, true);
    // The second play takes source 1 and picks up the new master: 0.5 * 0.5 = 0.25. Source 0 goes
    // on beside it at its old gain.
    EXPECT_FLOAT_EQ(MixedGains(s)[1], 0.25f);
    // A source that is not playing keeps its gain through a fade tick.
    LegacyAudio_SetVolume(id, 1.0, 0);
    LegacyAudio_Tick();
    const std::vector<float> gains = MixedGains(s);
    // Both playing sources are rewritten by the tick with the current master, 1.0 * 0.5, so source
    // 0 finally loses the old 0.8.
    EXPECT_FLOAT_EQ(gains[0], 0.5f);
    EXPECT_FLOAT_EQ(gains[1], 0.5f);
    EXPECT_FLOAT_EQ(gains[2], 1.0f) << "never played";
}

// The number of steps is the fade time divided by the length of a frame, both in whole
// milliseconds: 1000 / 60 gives 16, and 1000 / 16 gives 62. The result is never below one in the
// cases here, so a very short fade still takes place at the next tick.
TEST_F(LegacyTest, FadeLengthFollowsTheFrameRate)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    HardwareSound* s = Sound(id);
    struct Case {
        bool newerFormat;
        double rate;
        int32_t milliseconds;
        int32_t steps;
    } const cases[] = {
        {true, 60, 1000, 62},    // 16 ms a frame
        {true, 2000, 1000, 1000},  // above 1000 frames a second a frame counts as 1 ms
        {false, 60, 1000, 30},   // older format, no room: 30 frames a second, 33 ms
        {true, 60, 5, 1},        // shorter than a frame: one step
        {true, 0.5, 1000, 1},    // a rate below 1 counts as 1
    };
    // The row for the older format counts on 30 frames a second, which holds only while there is
    // no current room.
    ASSERT_EQ(Run_CurrentRoom, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate * 1000 + c.milliseconds);
        Run_LayeredRooms = c.newerFormat;
        TimingSource_SetRate(&g_GlobalTiming, c.rate);
        // The step is worked out from the volume at the time of the call, so each case has to
        // start from 1.0 again. From there to 0.0 in 62 steps is -1/62 a step.
        s->volume = 1.0f;
        LegacyAudio_SetVolume(id, 0.0, c.milliseconds);
        EXPECT_EQ(s->fadeSteps, c.steps);
        EXPECT_FLOAT_EQ(s->fadeStep, -1.0f / float(c.steps));
    }
    // The last row left the rate at 0.5, which would make this fade a single step. At 60 it takes
    // 62.
    Run_LayeredRooms = true;
    TimingSource_SetRate(&g_GlobalTiming, 60);
    s->volume = 1.0f;
    LegacyAudio_SetVolume(id, 0.0, 1000);
    for (int i = 0; i < 61; ++i) LegacyAudio_Tick();
    // After 61 of 62 steps one step is left: 1 - 61/62, about 0.016. The compare is loose because
    // the volume is summed in floats and the rounding adds up.
    EXPECT_NEAR(s->volume, 1.0f / 62.0f, 1e-5);
    LegacyAudio_Tick();
    EXPECT_NEAR(s->volume, 0.0f, 1e-5);
    // The counter reaching zero marks the end of the fade.
    EXPECT_EQ(s->fadeSteps, 0);
}

TEST_F(LegacyTest, SoundFadesStayInsideZeroToOneButMusicFadesAreNotClamped)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    HardwareSound* s = Sound(id);
    // Set directly to get a known start: (3.0 - 0.9) / 2 = 1.05 a step. The first tick would reach
    // 1.95 and is held at 1.0.
    s->volume = 0.9f;
    LegacyAudio_SetVolume(id, 3.0, 32);  // two steps of 1.05
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(s->volume, 1.0f);
    // The first fade still has a step to go. The new call replaces it, and its one step of -3 is
    // held at 0.
    LegacyAudio_SetVolume(id, -2.0, 0);
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(s->volume, 0.0f);

    // No wave is given here: the entry only serves as something to fade. The music below is
    // started under id -1, yet a fade on any entry of music kind, such as this one, moves the
    // volume of the music player.
    const int32_t music = LegacyAudio_NewEntry(3);
    EXPECT_EQ(LegacyAudio_Entries()[size_t(music)].kind, 1) << "kind 3 is stored as music";
    LegacyAudio_Play("song.mp3", -1, true);
    // Drops the commands that opened the song, so that the check below sees only what the tick
    // sends.
    g_Music.clear();
    LegacyAudio_SetVolume(music, 1.2, 0);
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(SoundHardware_MusicVolume(), 1.2f);
    // The interpreter takes volume in thousandths, so 1.2 goes out as 1200, above the 1000 that
    // stands for full volume.
    EXPECT_EQ(g_Music, std::vector<std::string>{"setaudio MediaFile1 volume to 1200"});
}

// LegacyAudio_Play gets a name and an entry id in the same call, and the ending of the name
// decides which of them is used. Only lower-case .mp3, .mid and .midi lead to the music player.
TEST_F(LegacyTest, MusicIsChosenByTheCaseSensitiveEndingOfTheName)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    const std::string folder = Win32_GetGameDirectory();
    struct Case {
        const char* name;
        const char* opened;  // null: played as the entry's sound
    } const cases[] = {
        {"song.mp3", "song.mp3"},
        {"SONG.MP3", nullptr},
        {"tune.mid", "tune.mp3"},
        {"tune.midi", "tune.mp3"},
        {"tune.MID", nullptr},
        {"effect.wav", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences what the previous case started, sound or music, so that the checks below can
        // only be met by this case's own play.
        LegacyAudio_StopAll();
        Render(160);
        g_Music.clear();
        LegacyAudio_Play(c.name, id, false);
        Render(160);
        if (c.opened) {
            ASSERT_FALSE(g_Music.empty());
            // The path is the game folder followed directly by the name, with a MIDI ending
            // changed to .mp3.
            EXPECT_EQ(g_Music[0], "open \"" + folder + c.opened + "\" type mpegvideo alias MediaFile1");
            // The front end remembers the name as the caller wrote it, "tune.mid" and not
            // "tune.mp3", since later calls ask for it by that name.
            EXPECT_STREQ(LegacyAudio_CurrentMusic(), c.name);
            EXPECT_FALSE(LegacyAudio_IsPlaying(nullptr, id));
        } else {
            EXPECT_TRUE(g_Music.empty());
            EXPECT_TRUE(LegacyAudio_IsPlaying(nullptr, id));
        }
    }
}

TEST_F(LegacyTest, ASecondMusicStopsAndClosesTheFirst)
{
    LegacyAudio_Play("first.mp3", -1, true);
    // Only the commands of the second play matter here, which must include the shutting down of
    // the first.
    g_Music.clear();
    LegacyAudio_Play("second.mp3", -1, false);
    const std::string folder = Win32_GetGameDirectory();
    // The order counts. Both songs use the alias MediaFile1, and an alias can name only one open
    // device, so the close must come before the open. The play command has no "repeat" because the
    // second song does not loop.
    const std::vector<std::string> expected = {
        "status MediaFile1 mode",
        "seek MediaFile1 to start",
        "stop MediaFile1",
        "close MediaFile1",
        "open \"" + folder + "second.mp3\" type mpegvideo alias MediaFile1",
        "set MediaFile1 time format milliseconds",
        "set MediaFile1 seek exactly on",
        "play MediaFile1",
        "setaudio MediaFile1 volume to 1000",
    };
    EXPECT_EQ(g_Music, expected);
    EXPECT_EQ(SoundHardware_MusicName(), "second.mp3");
}

// Two names are kept: the front end's LegacyAudio_CurrentMusic, which is what was asked for, and
// the back end's SoundHardware_MusicName, which is what is open. StopAll empties only the second,
// while stopping by name clears the first as well.
TEST_F(LegacyTest, StoppingByNameForgetsTheMusicButStopAllKeepsIt)
{
    LegacyAudio_Play("song.mp3", -1, true);
    EXPECT_TRUE(LegacyAudio_IsPlaying("song.mp3", -1));
    LegacyAudio_StopAll();
    EXPECT_STREQ(LegacyAudio_CurrentMusic(), "song.mp3");
    EXPECT_TRUE(SoundHardware_MusicName().empty());
    // The player was closed: its status question fails and answers false.
    g_Music.clear();
    EXPECT_FALSE(LegacyAudio_IsPlaying("song.mp3", -1));
    // With the player closed the alias number is 0, and the script has no answer for MediaFile0,
    // so no text "playing" comes back.
    EXPECT_EQ(g_Music, std::vector<std::string>{"status MediaFile0 mode"});

    LegacyAudio_Play("song.mp3", -1, true);
    LegacyAudio_Stop("song.mp3", -1);
    // The name given matches the current music, so the -1 beside it is not used as an entry id.
    EXPECT_EQ(LegacyAudio_CurrentMusic(), nullptr);
    g_Music.clear();
    // With no current music the name matches nothing, so the call falls through to entry -1, which
    // is not playing, and no command is sent.
    EXPECT_FALSE(LegacyAudio_IsPlaying("song.mp3", -1));
    EXPECT_TRUE(g_Music.empty()) << "no longer the music: an entry id is asked instead";
}

TEST_F(LegacyTest, TheMusicNameOutlivesTheRecordThatStartedIt)
{
    // A record of music kind whose file is an MP3: an entry without a sound.
    LegacySound* r = nullptr;
    {
        // The add fails but still takes slot 0, which gives the test a cleared record to fill in
        // by hand.
        const int32_t sound = Sound_Add("missing.mp3", 1, true);
        EXPECT_EQ(sound, -1);
        r = Sound_GetRecord(0);
        ASSERT_NE(r, nullptr);
        r->kind = 1;
        r->extension = ".mp3";
        r->fileName = "theme.mp3";
    }
    // The record has no entry yet, so playing it makes one. It is of music kind and holds no
    // sound, because the MP3 goes to the music player by its file name.
    LegacySound_Play(0, true);
    ASSERT_STREQ(LegacyAudio_CurrentMusic(), "theme.mp3");
    const int32_t entry = r->hardwareId;
    ASSERT_GE(entry, 0);
    EXPECT_EQ(LegacyAudio_Entries()[size_t(entry)].kind, 1);
    EXPECT_EQ(LegacyAudio_Entries()[size_t(entry)].sound, nullptr);
    // Frees the record along with its fileName string. The front end must hold its own copy of the
    // name, or the stop below would compare against freed memory.
    EXPECT_TRUE(Sound_Delete(0));
    // A separate string at another address, so the stop can only match by content and not by
    // pointer.
    const std::string name = "theme.mp3";
    LegacyAudio_Stop(name.c_str(), -1);
    EXPECT_EQ(LegacyAudio_CurrentMusic(), nullptr);
    EXPECT_TRUE(SoundHardware_MusicName().empty());
}

TEST_F(LegacyTest, MidiNamesPlayTheMp3OfTheSameBaseName)
{
    // Calls the back end directly, past the front end's test of the name's ending.
    SoundHardware* hw = LegacyAudio_Hardware();
    ASSERT_NE(hw, nullptr);
    hw->PlayMIDI("music/level.mid", false);
    EXPECT_EQ(SoundHardware_MusicName(), "music/level.mp3");
    hw->PlayMIDI("music/level.midi", true);
    EXPECT_EQ(SoundHardware_MusicName(), "music/level.mp3");
    EXPECT_EQ(g_Music.back(), "setaudio MediaFile1 volume to 1000");
    // The loop flag adds "repeat" to the play command. The volume is sent after it, so the play
    // command is the last but one.
    EXPECT_EQ(g_Music[g_Music.size() - 2], "play MediaFile1 repeat");
    // A long name is kept whole.
    const std::string longName(400, 'a');
    hw->PlayMP3((longName + ".mp3").c_str(), false);
    EXPECT_EQ(SoundHardware_MusicName(), longName + ".mp3");
}

TEST_F(LegacyTest, RejectedWavesAndBadIdsDoNothing)
{
    ConsoleCapture console;
    // The byte count in front is right, 10 for these ten characters, so the refusal comes from the
    // content and not from a bad length.
    const std::vector<uint8_t> junk = WaveEntry({'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    const int32_t id = LegacyAudio_LoadMemory(junk.data(), 0);
    EXPECT_GE(id, 0) << "the entry is made all the same";
    EXPECT_EQ(Sound(id), nullptr);
    EXPECT_NE(console.main.text.find("error on loading sfx\n"), std::string::npos);
    // Three kinds of bad id: an entry that exists but has no sound, a negative one, and one past
    // the end of the table.
    for (int32_t bad : {id, -1, 99}) {
        SCOPED_TRACE(bad);
        LegacyAudio_Play(nullptr, bad, false);
        LegacyAudio_SetVolume(bad, 0.5, 100);
        LegacyAudio_Stop(nullptr, bad);
        EXPECT_FALSE(LegacyAudio_IsPlaying(nullptr, bad));
    }
    // A music entry holds no sound: playing it by id does nothing.
    const int32_t music = LegacyAudio_LoadMemory(kToneEntry.data(), 1);
    EXPECT_EQ(Sound(music), nullptr);
    // The refused wave used up an id, and none of the calls with bad ids made an entry, so the
    // next id follows directly.
    EXPECT_EQ(music, id + 1);
}

TEST_F(LegacyTest, WithoutSoundEntriesAreMadeButNothingLoadsOrPlays)
{
    // Set after SetUp has run LegacyAudio_Init, so the hardware object exists and can still be
    // asked for its master volume below.
    g_AudioNoAudio = true;
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    EXPECT_GE(id, 0);
    EXPECT_EQ(Sound(id), nullptr);
    LegacyAudio_Play("song.mp3", -1, false);
    EXPECT_TRUE(g_Music.empty());
    EXPECT_EQ(LegacyAudio_CurrentMusic(), nullptr);
    // The master volume is stored even while sound is off.
    LegacyAudio_SetGlobalVolume(0.25f);
    EXPECT_FLOAT_EQ(LegacyAudio_Hardware()->masterVolume, 0.25f);
    // TearDown clears this flag only after LegacyAudio_Quit, so it is cleared here to let Quit run
    // with sound on.
    g_AudioNoAudio = false;
}

TEST_F(LegacyTest, QuitDeletesTheSourcesAndBuffersOfLoadedSounds)
{
    const int32_t id = LegacyAudio_LoadMemory(kToneEntry.data(), 0);
    // The buffer's name is copied out now, because the HardwareSound it comes from does not
    // outlive Quit.
    const ALuint buffer = Sound(id)->buffer;
    ASSERT_TRUE(alIsBuffer(buffer));
    // Played as a loop, so silence later on means the source was removed and not that the tone ran
    // out.
    LegacyAudio_Play(nullptr, id, true);
    // TearDown calls Quit once more, so it also has to cope with having nothing left to free.
    LegacyAudio_Quit();
    EXPECT_FALSE(alIsBuffer(buffer));
    EXPECT_TRUE(LegacyAudio_Entries().empty());
    // The render device belongs to the base fixture and goes on working after the legacy layer has
    // quit.
    const std::vector<int16_t> mix = Render(800);
    EXPECT_LT(Rms(Channel(mix, 2, 0), 0, 800), 1e-6);
}

// ---- the legacy sound table ----

struct Record {
    // Tests fill this in by position, so a new field belongs at the end. The defaults describe a
    // preloaded sound on the first wave, and a test that needs nothing else writes only the name.
    std::string name;
    int32_t kind = 0;
    std::string type = ".wav";
    std::string file = "shot.wav";
    float volume = 1.0f;
    bool preload = true;
    // Index into the list of waves given along with the records. It may point outside that list on
    // purpose.
    int32_t audioIndex = 0;
    // When false the record's bytes are still written, but its place in the offset table holds 0,
    // which leaves a gap at that index.
    bool present = true;
};

class SoundTableTest : public LegacyTest {
protected:
    // SOND with the records, then an AUDO table of the waves; read as the
    // chunk loop does with the engine off.
    void Load(const std::vector<Record>& records, const std::vector<const std::vector<uint8_t>*>& waves)
    {
        Build(records, waves);
        const uint8_t* base = file_.data();
        ConsoleCapture console;
        // The order matters: Wave_Init attaches waves to records that must already be there, and
        // Sound_PrepareAll then loads the preloaded ones from those waves. Both readers also get
        // the start and size of the whole file, since the offsets in the chunks count from there.
        ASSERT_TRUE(Sound_Init(base + sond_, uint32_t(audo_ - sond_), base, file_.size()));
        ASSERT_TRUE(Wave_Init(base + audo_, uint32_t(file_.size() - audo_), base, file_.size()));
        // Compared as a whole, so any extra message from either reader fails the load.
        EXPECT_EQ(console.main.text, "Sound_Init()\nWave_Init()\n");
        ASSERT_TRUE(Sound_PrepareAll());
    }

    // Lays the file out as strings and records first, then the SOND table of offsets, then the
    // waves. The chunks carry no tag or size of their own here: sond_ and audo_ mark where their
    // contents start.
    void Build(const std::vector<Record>& records, const std::vector<const std::vector<uint8_t>*>& waves)
    {
        datafile::Writer w;
        // These eight bytes also keep every string and record away from offset 0, which in the
        // table means that there is no record.
        w.Tag(datafile::Tag("FORM"));
        w.U32(0);
        // Writes a string with its closing zero on a 4-byte boundary and returns where its first
        // character sits, counted from the start of the file.
        auto text = [&](const std::string& s) {
            w.Align4();
            const uint32_t at = uint32_t(w.Size());
            w.Bytes(s.c_str(), s.size() + 1);
            return at;
        };
        std::vector<uint32_t> offsets;
        for (const Record& r : records) {
            // The strings have to be written before the record begins, because the writer only
            // appends and the record holds nothing but their offsets.
            const uint32_t name = text(r.name), type = text(r.type), file = text(r.file);
            w.Align4();
            offsets.push_back(r.present ? uint32_t(w.Size()) : 0);
            w.U32(name);
            w.I32(r.kind);
            w.U32(type);
            w.U32(file);
            w.I32(0);
            w.F32(r.volume);
            w.F32(0.0f);
            w.U32(r.preload ? 1 : 0);
            w.I32(r.audioIndex);
        }
        // From here to audo_ is the whole chunk: a count and one offset per record, so five
        // records make 4 + 5 * 4 = 24 bytes.
        sond_ = w.Size();
        w.U32(uint32_t(offsets.size()));
        for (uint32_t o : offsets) w.U32(o);
        audo_ = w.Size();
        AppendWaves(w, waves);
        file_ = w.Take();
    }

    // A member and not a local, so that pointers into the file's bytes stay valid for the rest of
    // the test. Building again replaces the bytes and ends that.
    std::vector<uint8_t> file_;
    size_t sond_ = 0;
    size_t audo_ = 0;
};

TEST_F(SoundTableTest, RecordsComeFromTheChunksAndPreloadIntoTheFrontEnd)
{
    // Besides the plain first row there is an absent record, one that is not preloaded, one that
    // asks for wave 7 of a table of two, and one that repeats the first name.
    Load({{"shot", 0, ".wav", "shot.wav", 0.5f, true, 0},
          {"gap", 0, ".wav", "gap.wav", 1, true, 0, false},
          {"lazy", 0, ".wav", "lazy.wav", 1, false, 1},
          {"outside", 0, ".wav", "far.wav", 1, true, 7},
          {"shot", 0, ".wav", "shot2.wav", 1, true, 0}},
         {&kTone, &kTone});
    EXPECT_EQ(Sound_GetCount(), 5);
    EXPECT_TRUE(Sound_Exists(0));
    EXPECT_FALSE(Sound_Exists(1));
    EXPECT_FALSE(Sound_Exists(5));
    EXPECT_FALSE(Sound_Exists(-1));
    EXPECT_STREQ(Sound_GetName(2), "lazy");
    EXPECT_STREQ(Sound_GetName(1), "<undefined>");
    EXPECT_EQ(Sound_Find("shot"), 0) << "the lower of two of one name";
    EXPECT_EQ(Sound_Find("none"), -1);

    const LegacySound* shot = Sound_GetRecord(0);
    EXPECT_EQ(shot->fileName, "shot.wav");
    EXPECT_EQ(shot->extension, ".wav");
    EXPECT_DOUBLE_EQ(shot->volume, 0.5);
    ASSERT_GE(shot->hardwareId, 0) << "preloaded";
    EXPECT_NE(Sound(shot->hardwareId), nullptr);
    // Preloading hands the stored volume to the entry as a fade without length, so it too waits
    // for a tick.
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(Sound(shot->hardwareId)->volume, 0.5f) << "the stored volume arrives at the tick";

    EXPECT_EQ(Sound_GetRecord(2)->hardwareId, -1) << "not preloaded";
    // Not being preloaded only puts off the entry. The wave is attached all the same, ready for
    // the first use.
    EXPECT_NE(Sound_GetRecord(2)->wave, nullptr);
    // A wave index outside the table leaves the record without a wave.
    EXPECT_EQ(Sound_GetRecord(3)->wave, nullptr);
    EXPECT_EQ(Sound_GetRecord(3)->hardwareId, -1);

    EXPECT_TRUE(Sound_Delete(4));
    EXPECT_FALSE(Sound_Delete(4));
    EXPECT_STREQ(Sound_GetName(4), "<undefined>");
    EXPECT_EQ(Sound_GetCount(), 5) << "the count does not shrink";
}

TEST_F(SoundTableTest, TheChunkReadersFillTheTableTheOptionsChoose)
{
    // The first record takes every default, so it is preloaded from wave 0. The second is not
    // preloaded and uses wave 1.
    Build({{"shot"}, {"boom", 0, ".wav", "boom.wav", 1, false, 1}}, {&kTone, &kTone});
    const uint8_t* base = file_.data();
    const uint32_t sondSize = uint32_t(audo_ - sond_), audoSize = uint32_t(file_.size() - audo_);
    ConsoleCapture console;
    // The engine off: the legacy table reads both chunks, and preparing the
    // game loads the preloaded sound into the front end.
    ASSERT_TRUE(Sound_LoadChunk(base + sond_, sondSize, base));
    ASSERT_TRUE(Audio_LoadWaveChunk(base + audo_, audoSize, base));
    EXPECT_EQ(Sound_GetCount(), 2);
    EXPECT_TRUE(g_AudioSounds.empty());
    ASSERT_TRUE(Sound_Prepare());
    ASSERT_GE(Sound_GetRecord(0)->hardwareId, 0);
    EXPECT_NE(Sound(Sound_GetRecord(0)->hardwareId), nullptr);
    EXPECT_EQ(Sound_GetRecord(1)->hardwareId, -1);
    EXPECT_NE(Sound_GetRecord(1)->wave, nullptr);
    // The engine on: the engine reads them and the legacy table stays empty.
    Sound_Reset();
    // The switch is read at the time of each chunk call, so it has to cover both reads and nothing
    // more.
    g_GameOptions.newAudioEngine = true;
    ASSERT_TRUE(Sound_LoadChunk(base + sond_, sondSize, base));
    ASSERT_TRUE(Audio_LoadWaveChunk(base + audo_, audoSize, base));
    g_GameOptions.newAudioEngine = false;
    EXPECT_EQ(Sound_GetCount(), 0);
    ASSERT_EQ(g_AudioSounds.size(), 2u);
    EXPECT_NE(g_AudioSounds[1]->wave, nullptr);
    Audio_Shutdown();
}

TEST_F(SoundTableTest, AWaveTableRunningPastTheFileIsRefused)
{
    Load({{"shot"}}, {&kTone});
    // The wave's byte count reaches past the end of the file.
    const size_t audo = audo_;
    uint32_t offset = 0;
    // The table is a u32 count followed by the offsets, so the first wave's offset is 4 bytes in.
    // It leads to that wave's own byte count, which is then overwritten. memcpy is used because
    // the bytes may not be aligned for a direct read.
    std::memcpy(&offset, file_.data() + audo + 4, 4);
    // Far larger than the file, yet still positive when read as a signed 32-bit number.
    const uint32_t huge = 0x7FFFFFF0;
    std::memcpy(file_.data() + offset, &huge, 4);
    ConsoleCapture console;
    // The call as a whole succeeds: a wave that does not fit costs only the records that use it
    // their wave.
    ASSERT_TRUE(Wave_Init(file_.data() + audo, uint32_t(file_.size() - audo), file_.data(), file_.size()));
    EXPECT_EQ(Sound_GetRecord(0)->wave, nullptr);
    // A table whose count runs past its chunk is not read.
    EXPECT_FALSE(Wave_Init(file_.data() + audo, 4, file_.data(), file_.size()));
}

TEST_F(SoundTableTest, DiscardedSoundsLoadIntoANewEntryOnTheirNextUse)
{
    Load({{"shot"}}, {&kTone});
    LegacySound* r = Sound_GetRecord(0);
    const int32_t first = r->hardwareId;
    // Discard returns the id the record had and sets it to -1. The entry itself stays in the front
    // end.
    EXPECT_EQ(r->Discard(), first);
    EXPECT_EQ(r->hardwareId, -1);
    LegacySound_Play(0, false);
    // The record has no entry, so playing it loads its wave afresh. Ids are not handed out again
    // while the old entry stands, so the new one is higher.
    EXPECT_GT(r->hardwareId, first);
    EXPECT_NE(Sound(r->hardwareId), nullptr) << "the wave was loaded again";
    EXPECT_NE(Sound(first), nullptr) << "the old entry keeps its sound";
    Render(160);
    EXPECT_TRUE(LegacySound_IsPlaying(0));
    LegacySound_Stop(0);
    EXPECT_FALSE(LegacySound_IsPlaying(0));
}

class SoundFileTest : public SoundTableTest {
protected:
    void SetUp() override
    {
        SoundTableTest::SetUp();
        // Files are read from the game's folder.
        WriteFile(GameFolder() / "tone.wav", kTone);
        // Four bytes: the start of a RIFF header and nothing after it, so the file can be read but
        // is no wave.
        WriteFile(GameFolder() / "bad.wav", {'R', 'I', 'F', 'F'});
    }
    void TearDown() override
    {
        std::filesystem::remove(GameFolder() / "tone.wav");
        std::filesystem::remove(GameFolder() / "bad.wav");
        SoundTableTest::TearDown();
    }
    // Names are passed bare, since they are looked up in the game's folder where SetUp put the
    // files.
    static std::string Path(const char* name) { return name; }
};

TEST_F(SoundFileTest, AFailedAddStillTakesItsIndex)
{
    EXPECT_EQ(Sound_Add(Path("missing.wav").c_str(), 0, true), -1);
    EXPECT_EQ(Sound_GetCount(), 1);
    EXPECT_TRUE(Sound_Exists(0)) << "the slot keeps its cleared record";
    // A kind of -1 marks a cleared record. The slot counts as existing even so.
    EXPECT_EQ(Sound_GetRecord(0)->kind, -1);
    // GetHardwareId loads a sound on demand, unlike the plain hardwareId field, so this shows that
    // the demand fails quietly when there is no wave.
    EXPECT_EQ(Sound_GetRecord(0)->GetHardwareId(), -1) << "nothing to load";
    const int32_t added = Sound_Add(Path("tone.wav").c_str(), 0, true);
    EXPECT_EQ(added, 1);
    const LegacySound* r = Sound_GetRecord(added);
    EXPECT_EQ(r->fileName, "tone.wav");
    EXPECT_EQ(r->extension, ".wav");
    EXPECT_STREQ(Sound_GetName(added), Path("tone.wav").c_str());
    ASSERT_GE(r->hardwareId, 0);
    EXPECT_NE(Sound(r->hardwareId), nullptr);
}

TEST_F(SoundFileTest, ReplacingASoundThatPlaysKeepsItsWaveAlive)
{
    const int32_t id = Sound_Add(Path("tone.wav").c_str(), 0, true);
    ASSERT_EQ(id, 0);
    // Looped, so that the source is still reading its samples while the record behind it is
    // replaced.
    LegacySound_Play(id, true);
    Render(800);
    // The old record and its file's bytes go; the playing source must not
    // read freed memory.
    ConsoleCapture console;
    // Three ways to fail: a file that is not there, an index past the end, and a negative index.
    // The render comes after them and before the replace that works.
    EXPECT_FALSE(Sound_Replace(id, Path("missing.wav").c_str()));
    EXPECT_FALSE(Sound_Replace(5, Path("tone.wav").c_str()));
    EXPECT_FALSE(Sound_Replace(-1, Path("tone.wav").c_str()));
    const std::vector<double> left = Channel(Render(4800), 2, 0);
    // Measures the strength at the tone's own 1000 Hz, so neither silence nor noise from reused
    // memory would pass.
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.1);
    EXPECT_TRUE(Sound_Replace(id, Path("tone.wav").c_str()));
    EXPECT_STREQ(Sound_GetName(id), Path("tone.wav").c_str()) << "the name stays";
    // A file the WAV reader refuses gives a record whose entry holds no sound.
    const int32_t bad = Sound_Add(Path("bad.wav").c_str(), 0, true);
    EXPECT_EQ(bad, 1);
    // The record does get an entry id, otherwise indexing the entries with it would run outside
    // the table. Only the sound is null.
    EXPECT_EQ(Sound(Sound_GetRecord(bad)->hardwareId), nullptr);
    EXPECT_NE(console.main.text.find("error on loading sfx\n"), std::string::npos);
}

// ---- builtins ----

class LegacyBuiltinTest : public SoundTableTest {
protected:
    void SetUp() override
    {
        SoundTableTest::SetUp();
        // Emptied first, so that the registry holds the audio builtins and nothing left by other
        // tests.
        Builtin_FreeAll();
        Audio_RegisterBuiltins();
        Error_Occurred = false;
    }
    void TearDown() override
    {
        Builtin_FreeAll();
        Error_Occurred = false;
        // The first builtin test turns this on and leaves it to be cleared here.
        g_AudioNewAudio = false;
        SoundTableTest::TearDown();
    }

    // Calls a builtin by name as a script would, with numbers for arguments and no instances. The
    // function pointer is looked up anew each time, so the name has to be registered.
    Value Call(const char* name, std::vector<double> numbers)
    {
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), &entry, &fn, nullptr, nullptr);
        // One more than needed, so that data() points at a real value even for a builtin without
        // arguments.
        std::vector<Value> args(numbers.size() + 1);
        for (size_t i = 0; i < numbers.size(); ++i) {
            args[i].kind = KIND_NUMBER;
            args[i].real = numbers[i];
        }
        Value result;
        result.kind = KIND_NUMBER;
        // A value the builtins tested here do not return, so a result still at -7 means that the
        // builtin never wrote one.
        result.real = -7;
        testing::internal::CaptureStdout();
        fn(&result, nullptr, nullptr, int32_t(numbers.size()), args.data());
        testing::internal::GetCapturedStdout();
        return result;
    }

    bool Reported(const char* text) const
    {
        // The flag is tested first, since a message from an earlier error may still be there. The
        // text need only occur somewhere within the message.
        return Error_Occurred && Error_Last && Error_Last->text && std::strstr(Error_Last->text, text);
    }
};

TEST_F(LegacyBuiltinTest, AMissingSoundIsAScriptErrorOnlyWithTheLegacySystem)
{
    struct Case {
        const char* name;
        std::vector<double> args;
    } const cases[] = {
        {"sound_play", {99}},        {"sound_loop", {99}},
        {"sound_stop", {99}},        {"sound_volume", {99, 0.5}},
        {"sound_fade", {99, 0, 100}}, {"sound_pan", {99, 0}},
        {"sound_effect_set", {99, 1}}, {"sound_effect_chorus", {99, 0, 0, 0, 0, 0, 0, 0}},
        {"sound_effect_reverb", {99, 0, 0, 0, 0}}, {"sound_3d_set_sound_cone", {99, 0, 0, 0, 0, 0, 0}},
    };
    Load({{"shot"}}, {&kTone});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flag stays set until someone clears it, so each call starts from a clean one.
        Error_Occurred = false;
        Call(c.name, c.args);
        EXPECT_TRUE(Reported("Sound does not exist.")) << "legacy system, no sound 99";
        Error_Occurred = false;
        std::vector<double> present = c.args;
        // The first argument is the sound in every case, so changing it alone turns the call into
        // one on sound 0.
        present[0] = 0;
        Call(c.name, present);
        EXPECT_FALSE(Error_Occurred) << "sound 0 exists";
        // Ends what sound_play and sound_loop started, so that nothing is left playing when source
        // 0 is checked at the end.
        Call("sound_stop_all", {});
    }
    EXPECT_EQ(Call("sound_isplaying", {99}).real, 0) << "no error for the playing test";
    EXPECT_FALSE(Error_Occurred);
    // With the audio engine on, the legacy builtins do nothing at all.
    g_AudioNewAudio = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Call(c.name, c.args);
        EXPECT_FALSE(Error_Occurred);
    }
    // Sound 0 exists and would play under the legacy system, so a source that stays idle shows
    // that the call was ignored and not refused.
    Call("sound_play", {0});
    Render(160);
    EXPECT_NE(States(Sound(Sound_GetRecord(0)->hardwareId))[0], AL_PLAYING);
    EXPECT_EQ(Call("sound_isplaying", {0}).real, -7) << "the result is left as it was";
}

TEST_F(LegacyBuiltinTest, PlayVolumeAndFadeReachTheSound)
{
    Load({{"shot", 0, ".wav", "shot.wav", 0.5f}}, {&kTone});
    const int32_t id = Sound_GetRecord(0)->hardwareId;
    // Brings the record's 0.5 to the entry, so that no fade is pending when the calls below begin.
    LegacyAudio_Tick();
    Call("sound_loop", {0});
    EXPECT_EQ(Call("sound_isplaying", {0}).real, 1);
    // OpenAL uses 0 for no source, so this makes sure there is a real one before it is asked about
    // looping.
    EXPECT_EQ(Sound(id)->sources[0] != 0, true);
    EXPECT_EQ(Geti(Sound(id)->sources[0], AL_LOOPING), 1);
    // Changes both the stored volume of the record and, from the next tick, the volume of the
    // entry. sound_fade changes only the entry.
    Call("sound_volume", {0, 0.25});
    EXPECT_DOUBLE_EQ(Sound_GetRecord(0)->volume, 0.25);
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(MixedGains(Sound(id))[0], 0.25f);
    Call("sound_fade", {0, 1.0, 0});
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(Sound(id)->volume, 1.0f);
    EXPECT_DOUBLE_EQ(Sound_GetRecord(0)->volume, 0.25) << "a fade leaves the stored volume";
    Call("sound_global_volume", {0.5});
    // The fade left the entry at 1.0. Playing goes back to the stored 0.25, and with the master at
    // 0.5 that gives 0.125. The looping play holds source 0, so this one is on source 1.
    Call("sound_play", {0});
    EXPECT_EQ(Geti(Sound(id)->sources[1], AL_LOOPING), 0);
    LegacyAudio_Tick();
    EXPECT_FLOAT_EQ(MixedGains(Sound(id))[1], 0.125f) << "the stored volume applied at once, times the master";
    // One stop ends both plays, the loop on source 0 as well as the single play on source 1.
    Call("sound_stop", {0});
    EXPECT_EQ(Call("sound_isplaying", {0}).real, 0);
}

TEST_F(LegacyBuiltinTest, TheRegistryHoldsEveryAudioBuiltinInItsPlace)
{
    Builtin_FreeAll();
    Audio_RegisterBuiltins();
    // Each row is a builtin's name, its number of arguments and a flag. The list follows the order
    // of registration, so a new row belongs at the same place as its registration and not simply
    // at the end.
    static const ExpectedBuiltin kExpected[] = {
        {"sound_play", 1, 0},
        {"sound_loop", 1, 0},
        {"sound_stop", 1, 0},
        {"sound_stop_all", 0, 0},
        {"sound_isplaying", 1, 0},
        {"sound_volume", 2, 0},
        {"sound_fade", 3, 0},
        {"sound_pan", 2, 0},
        {"sound_background_tempo", 1, 0},
        {"sound_global_volume", 1, 0},
        {"sound_set_search_directory", 1, 0},
        {"sound_effect_set", 2, 1},
        {"sound_effect_chorus", 8, 1},
        {"sound_effect_compressor", 7, 1},
        {"sound_effect_echo", 6, 1},
        {"sound_effect_flanger", 8, 1},
        {"sound_effect_gargle", 3, 1},
        {"sound_effect_equalizer", 4, 1},
        {"sound_effect_reverb", 5, 1},
        {"sound_3d_set_sound_position", 4, 1},
        {"sound_3d_set_sound_velocity", 4, 1},
        {"sound_3d_set_sound_distance", 3, 1},
        {"sound_3d_set_sound_cone", 7, 1},
        {"cd_init", 0, 1},
        {"cd_present", 0, 1},
        {"cd_number", 0, 1},
        {"cd_playing", 0, 1},
        {"cd_paused", 0, 1},
        {"cd_track", 0, 1},
        {"cd_length", 0, 1},
        {"cd_track_length", 1, 1},
        {"cd_position", 0, 1},
        {"cd_track_position", 0, 1},
        {"cd_play", 2, 1},
        {"cd_stop", 0, 1},
        {"cd_pause", 0, 1},
        {"cd_resume", 0, 1},
        {"cd_set_position", 1, 1},
        {"cd_set_track_position", 1, 1},
        {"cd_open_door", 0, 1},
        {"cd_close_door", 0, 1},
        {"MCI_command", 1, 1},
        {"audio_listener_position", 3, 1},
        {"audio_listener_velocity", 3, 1},
        {"audio_listener_orientation", 6, 1},
        {"audio_emitter_position", 4, 1},
        {"audio_emitter_velocity", 4, 1},
        {"audio_system", 0, 1},
        {"audio_emitter_create", 0, 1},
        {"audio_emitter_free", 1, 1},
        {"audio_play_sound", 3, 1},
        {"audio_play_sound_on", 4, 1},
        {"audio_play_sound_at", 9, 1},
        {"audio_falloff_set_model", 1, 1},
        {"audio_stop_sound", 1, 1},
        {"audio_pause_sound", 1, 1},
        {"audio_resume_sound", 1, 1},
        {"audio_pause_all", 0, 1},
        {"audio_resume_all", 0, 1},
        {"audio_is_playing", 1, 1},
        {"audio_is_paused", 1, 1},
        {"audio_exists", 1, 1},
        {"audio_master_gain", 1, 1},
        {"audio_emitter_exists", 1, 1},
        {"audio_get_type", 1, 1},
        {"audio_emitter_gain", 2, 1},
        {"audio_emitter_pitch", 2, 1},
        {"audio_emitter_falloff", 4, 1},
        {"audio_channel_num", 1, 1},
        {"audio_play_music", 2, 0},
        {"audio_stop_music", 0, 1},
        {"audio_pause_music", 0, 1},
        {"audio_resume_music", 0, 1},
        {"audio_music_is_playing", 0, 1},
        {"audio_music_gain", 2, 1},
        {"audio_sound_gain", 3, 1},
        {"audio_sound_pitch", 2, 1},
        {"audio_stop_all", 0, 1},
        {"audio_sound_length", 1, 1},
        {"audio_emitter_get_gain", 1, 1},
        {"audio_emitter_get_pitch", 1, 1},
        {"audio_emitter_get_x", 1, 1},
        {"audio_emitter_get_y", 1, 1},
        {"audio_emitter_get_z", 1, 1},
        {"audio_emitter_get_vx", 1, 1},
        {"audio_emitter_get_vy", 1, 1},
        {"audio_emitter_get_vz", 1, 1},
        {"audio_listener_set_position", 4, 1},
        {"audio_listener_set_velocity", 4, 1},
        {"audio_listener_set_orientation", 7, 1},
        {"audio_listener_get_data", 1, 1},
        {"audio_set_master_gain", 2, 1},
        {"audio_get_master_gain", 1, 1},
        {"audio_sound_get_gain", 1, 1},
        {"audio_sound_get_pitch", 1, 1},
        {"audio_get_name", 1, 1},
        {"audio_sound_set_track_position", 2, 1},
        {"audio_sound_get_track_position", 1, 1},
        {"audio_group_load", 1, 0},
        {"audio_group_unload", 1, 0},
        {"audio_group_is_loaded", 1, 0},
        {"audio_group_load_progress", 1, 0},
        {"audio_group_name", 1, 0},
        {"audio_group_stop_all", 1, 0},
        {"audio_group_set_gain", 3, 0},
        {"audio_create_buffer_sound", 6, 0},
        {"audio_free_buffer_sound", 1, 0},
        {"audio_create_play_queue", 3, 0},
        {"audio_free_play_queue", 1, 0},
        {"audio_queue_sound", 4, 0},
        {"audio_start_recording", 1, 0},
        {"audio_stop_recording", 1, 0},
        {"audio_get_recorder_count", 0, 0},
        {"audio_get_recorder_info", 1, 0},
        {"audio_sound_get_listener_mask", 1, 1},
        {"audio_sound_set_listener_mask", 2, 1},
        {"audio_emitter_get_listener_mask", 1, 1},
        {"audio_emitter_set_listener_mask", 2, 1},
        {"audio_get_listener_mask", 0, 1},
        {"audio_set_listener_mask", 1, 1},
        {"audio_get_listener_info", 1, 1},
        {"audio_get_listener_count", 0, 1},
        {"audio_create_sync_group", 1, 0},
        {"audio_destroy_sync_group", 1, 0},
        {"audio_play_in_sync_group", 2, 0},
        {"audio_start_sync_group", 1, 0},
        {"audio_pause_sync_group", 1, 0},
        {"audio_resume_sync_group", 1, 0},
        {"audio_stop_sync_group", 1, 0},
        {"audio_sync_group_get_track_pos", 1, 0},
        {"audio_sync_group_debug", 1, 0},
        {"audio_sync_group_is_playing", 1, 0},
        {"audio_create_stream", 1, 0},
        {"audio_destroy_stream", 1, 0},
        {"audio_debug", 1, 0},
    };
    // Adding or losing a row stops the build until this number is changed with it, so a slip in
    // the long list cannot go unnoticed.
    static_assert(std::size(kExpected) == 135);
    Test_ExpectRegistry(kExpected);
}

}  // namespace
}  // namespace soundtest
