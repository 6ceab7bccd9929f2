// Sync groups through the engine's operations and builtins.
#include "audio_fixture.h"
#include "runner/code/builtin_current.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/core/options.h"
#include "runner/sound/audio_emitter.h"

namespace soundtest {
namespace {

// A file that cannot be opened gives an empty vector and no failure here, so a missing fixture
// only shows up in the tests that load it.
std::vector<uint8_t> Fixture(const char* name)
{
    std::ifstream in(std::string(SOUND_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

const std::vector<uint8_t> kTone2s = Fixture("tone_2s.ogg");
const std::vector<uint8_t> kWave = Wav(1, 16, 48000, 4800, Sine(1000, 48000, 0.5));

// Gives its tests a compressed sound at index 0, which a sync group accepts, and an uncompressed
// one at index 1, which it refuses. The tests create groups, join sounds to them and then look at
// the rendered sound, the console, the debug items or the overlay flags.
class SyncTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        // 0: compressed Ogg at a gain that leaves room for two members; 1: plain wave.
        Load({{"music", 102, 0.3f}, {"wave", 101, 1.0f, 0, 1}}, {&kTone2s, &kWave});
    }

    // Plays the given number of copies of sound 0 in a fresh group and returns the strength of
    // their 1000 Hz tone in the left channel over 4800 frames. Joins must hand out the slots 0, 1
    // and so on. The group is destroyed before returning, so a second call does not measure the
    // first call's members as well.
    double GroupLevel(int members)
    {
        const int32_t g = Audio_CreateSyncGroup(true);
        for (int i = 0; i < members; ++i) EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), i);
        Audio_StartSyncGroup(g);
        EXPECT_TRUE(Audio_SyncGroupIsPlaying(g));
        g_OggAudio.RunRounds();
        const std::vector<double> left = Channel(Render(4800), 2, 0);
        Audio_DestroySyncGroup(g);
        return ToneAmplitude(left, 0, left.size(), 1000, 48000);
    }
};

TEST_F(SyncTest, TwoMembersAreHeardInStep)
{
    const double one = GroupLevel(1);
    // Silence must stop the test here: with a level of 0 the comparison below would be 0 against 0
    // and pass. With 0.15 for one member, two must give between 0.285 and 0.315.
    ASSERT_GT(one, 0.05);
    // In step the two copies add to twice the level; any offset between them
    // would cancel part of the tone.
    EXPECT_NEAR(GroupLevel(2), 2 * one, 0.1 * one);
}

TEST_F(SyncTest, OnlyPlayableOggSoundsJoin)
{
    ConsoleCapture console;
    const int32_t g = Audio_CreateSyncGroup(false);
    struct Case {
        const char* what;
        int32_t sound;
        const char* line;
    } const cases[] = {
        {"uncompressed", 1, "Error: cannot play uncompressed sounds in a sync group"},
        {"no such sound", 9, "Error: no sound exists for soundid 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case, so that a line printed by the case before cannot satisfy the
        // search.
        console.main.text.clear();
        EXPECT_EQ(Audio_PlayInSyncGroup(g, c.sound), -1);
        EXPECT_NE(console.main.text.find(c.line), std::string::npos) << console.main.text;
    }
    // With this flag off even the playable sound 0 is refused. The checks in between are EXPECTs,
    // which carry on after a failure, so the flag is always turned back on.
    g_AudioNewAudio = false;
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), -1);
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(g));
    g_AudioNewAudio = true;
    // No group has the id 99: the query answers false, and start and stop have to return without
    // harm.
    EXPECT_FALSE(Audio_SyncGroupIsPlaying(99));
    Audio_StartSyncGroup(99);
    Audio_StopSyncGroup(99);
    // Slot 0 is still free, so the three refused joins above did not use one up.
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
}

TEST_F(SyncTest, ChannelCountChangeTakesOggVoicesOffTheirEmitters)
{
    // An Ogg voice outlives the immediate stop (its channel ends later), so
    // the voice records go while the emitter still lists them.
    const int32_t e = Audio_CreateEmitter();
    // A handle above the base means that a voice was really started; without one the rest of the
    // test would prove nothing.
    ASSERT_GT(Audio_PlaySound(e, 0, 1, 1), kAudioVoiceBase);
    Frame();
    Audio_SetChannelCount(8);
    for (AudioVoice* v : g_AudioEmitters[size_t(e)]->voices) EXPECT_EQ(v, nullptr);
    // Changes to the whole emitter and a further frame have to cope with the null entries, and the
    // emitter must still take a new sound afterwards.
    Audio_EmitterPitch(e, 2.0f);
    Audio_EmitterFalloff(e, 1, 2, 3);
    Frame();
    EXPECT_GT(Audio_PlaySound(e, 0, 0, 1), kAudioVoiceBase);
}

class SyncGroupsTest : public AudioEngineTest {};

TEST_F(SyncGroupsTest, SoundOfAnUnloadedGroupDoesNotJoin)
{
    // The fourth field puts the sound in group 1, "late", which is not loaded at this point, so
    // the join must fail with -1 and name the group.
    Load({{"music", 102, 1.0f, 1}}, {&kTone2s}, {"base", "late"});
    ConsoleCapture console;
    const int32_t g = Audio_CreateSyncGroup(false);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), -1);
    EXPECT_NE(console.main.text.find("music: Audio Group 1 is not loaded"), std::string::npos) << console.main.text;
}

TEST_F(SyncTest, DebugDisplayShowsTheSelectedGroupAndItsMembers)
{
    constexpr float kLine = 12;
    // Keeps only the items that carry text, so that lines can be checked by index without the
    // boxes between them.
    auto texts = [](const std::vector<SyncDebugItem>& items) {
        std::vector<std::string> out;
        for (const SyncDebugItem& i : items)
            if (!i.text.empty()) out.push_back(i.text);
        return out;
    };
    Audio_SyncGroupDebug(-1);
    EXPECT_TRUE(g_OggAudio.SyncGroupDebugItems(kLine).empty());

    // A first group that is never selected, so the count (2) and the selected id (1) differ and
    // cannot be mistaken for each other.
    Audio_CreateSyncGroup(false);
    const int32_t g = Audio_CreateSyncGroup(true);
    ASSERT_EQ(g, 1);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), 0);
    EXPECT_EQ(Audio_PlayInSyncGroup(g, 0), 1);

    // A selected group that does not exist shows the count alone.
    Audio_SyncGroupDebug(7);
    std::vector<SyncDebugItem> items = g_OggAudio.SyncGroupDebugItems(kLine);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "Audio Sync Count 2");
    EXPECT_EQ(items[0].x, 10.0f);
    EXPECT_EQ(items[0].y, 100.0f);

    Audio_SyncGroupDebug(g);
    Audio_StartSyncGroup(g);
    g_OggAudio.RunRounds();
    items = g_OggAudio.SyncGroupDebugItems(kLine);
    const std::vector<std::string> lines = texts(items);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], "Audio Sync Count 2 Debug 1, 2 channels, 0 fails");
    // Boxes two lines below the heading, 105 apart, the first with its marker.
    std::vector<const SyncDebugItem*> boxes;
    // Boxes are told from other items without text by their width of 100.
    for (const SyncDebugItem& i : items)
        if (i.text.empty() && i.width == 100) boxes.push_back(&i);
    ASSERT_FALSE(boxes.empty());
    for (size_t b = 0; b < boxes.size(); ++b) {
        // The left edges run 10, 115, 220 and so on, and the top is 100 + 2 * 12 = 124.
        EXPECT_EQ(boxes[b]->x, 10.0f + 105.0f * float(b));
        EXPECT_EQ(boxes[b]->y, 100.0f + 2 * kLine);
        EXPECT_EQ(boxes[b]->height, kLine);
    }
    EXPECT_EQ(lines[1], std::to_string(boxes.size()) + " buffers queued");
    // The fixture's tone: one channel, 48000 Hz, 2 s; the clock runs modulo
    // its length.
    SoundAsset* music = Audio_GetSound(0);
    // 48000 Hz for 2 s gives 96000, so a clock of 100000 would be shown as 4000.
    const std::string at = std::to_string(g_OggAudio.syncGroups[size_t(g)]->clock % 96000);
    for (int slot = 0; slot < 2; ++slot)
        EXPECT_EQ(lines[size_t(2 + slot)], "Channel " + std::to_string(slot) + " : " + music->fileName +
                                               " : 96000 bytes 1 channels 48000 hz synclen 96000 (" + at + ")");
    ASSERT_GE(lines.size(), 5u);
    // Searching backwards from position 0 makes this a prefix test. Slot 2 has no member but is
    // listed all the same.
    EXPECT_EQ(lines[4].rfind("Channel 2 : NULL : 0 bytes 0 channels 0 hz", 0), 0u) << lines[4];
    // Playing and heard: green.
    for (const SyncDebugItem& i : items)
        if (i.text.rfind("Channel ", 0) == 0 && i.text.find("NULL") == std::string::npos)
            EXPECT_EQ(i.colour, 0xFF00FF00u) << i.text;

    Audio_PauseSyncGroup(g);
    g_OggAudio.RunRounds();
    // Rows of empty slots are checked here too, unlike in the green check above, which skips them.
    for (const SyncDebugItem& i : g_OggAudio.SyncGroupDebugItems(kLine))
        if (i.text.rfind("Channel ", 0) == 0) EXPECT_EQ(i.colour, 0xFFFF0000u) << i.text;
    // The selection lives in a global object, so it is put back to none before the group goes.
    Audio_SyncGroupDebug(-1);
    Audio_DestroySyncGroup(g);
}

TEST_F(SyncTest, DebugBuiltinsShareTheOverlayFlagsWord)
{
    const uint32_t saved = g_Options.debugOverlayFlags;
    // Bit 0x2 belongs to neither builtin and has to survive every call below.
    g_Options.debugOverlayFlags = 0x2;
    Builtin_FreeAll();
    Audio_RegisterBuiltins();
    // Finds a builtin by name in the registered table and calls it with one number; the result is
    // dropped. An unknown name fails the test.
    auto call = [](const char* name, double arg) {
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* entry = nullptr;
            BuiltinFn fn = nullptr;
            int32_t argc = 0, flag = 0;
            Builtin_GetEntry(i, &entry, &fn, &argc, &flag);
            if (std::string(entry->name) != name) continue;
            Value a;
            a.kind = KIND_NUMBER;
            a.real = arg;
            Value r;
            r.kind = KIND_NUMBER;
            r.real = 0;
            fn(&r, nullptr, nullptr, 1, &a);
            return;
        }
        ADD_FAILURE() << name << " is not registered";
    };
    call("audio_debug", 1);
    // audio_debug adds 0x10 to 0x2, and the group display then adds 0x20, giving 0x32. Switching
    // both off leaves 0x2.
    EXPECT_EQ(g_Options.debugOverlayFlags, 0x12u);
    call("audio_sync_group_debug", 0);
    EXPECT_EQ(g_Options.debugOverlayFlags, 0x32u);
    // Group 0 is a valid choice, so an argument of 0 turns the display on; -1 turns it off.
    EXPECT_EQ(g_OggAudio.debugSyncGroup, 0);
    call("audio_debug", 0);
    call("audio_sync_group_debug", -1);
    EXPECT_EQ(g_Options.debugOverlayFlags, 0x2u);
    EXPECT_EQ(g_OggAudio.debugSyncGroup, -1);
    Builtin_FreeAll();
    g_Options.debugOverlayFlags = saved;
}

}  // namespace
}  // namespace soundtest
