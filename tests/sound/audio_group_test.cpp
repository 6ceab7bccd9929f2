// Audio groups: loading a group file on its thread, the event once loaded,
// unloading while music plays, and damaged or missing files.
#include "audio_fixture.h"

#include <thread>

#include "runner/ds/ds_map.h"

namespace soundtest {
namespace {

// Writes small group files beside the game and follows a group through loading, playing, unloading
// and failure. AudioGroups_Load checks the file and starts a loader thread; the group counts as
// loaded only once an Audio_Tick has seen that thread finish, and that tick also posts the event,
// which the fixture records in g_PostedEvents. Unloading runs over several ticks in the same way.
// Each test therefore writes its file before loading the group, then ticks until the state it
// expects is reached.
const std::vector<uint8_t> kMusic = Wav(2, 16, 48000, 24000, Sine(500, 48000, 0.5));
// 2205 frames at 22050 Hz make exactly 0.1 s, the length expected once group 2 is loaded.
const std::vector<uint8_t> kEffect = Wav(1, 8, 22050, 2205, Sine(800, 22050, 0.5));
const std::vector<uint8_t> kLocal = Wav(1, 16, 48000, 480, Sine(800, 48000, 0.5));

class GroupTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        folder_ = GameFolder();
        // The folder is shared by the whole process, and the missing-file case needs these files
        // absent. Removing a file that does not exist is not an error.
        std::filesystem::remove(folder_ / "audiogroup1.dat");
        std::filesystem::remove(folder_ / "audiogroup2.dat");
    }

    void LoadGame()
    {
        // Only "local" is in the data file's own waves. The last number of each sound is its entry
        // within its group's file, so in group 2 entry 0 is "shot" (sound 3) and entry 1 is "hit"
        // (sound 2).
        Load({{"local"}, {"music", 101, 1.0f, 1, 0}, {"hit", 101, 1.0f, 2, 1}, {"shot", 101, 0.5f, 2, 0}},
             {&kLocal}, {"audiogroup_default", "bgm", "se"});
    }

    // Ticks until the group's loader has ended and the tick has seen it.
    void TickUntilLoaded(int group)
    {
        // The bound gives the loader at least 2 seconds, so a load that never finishes fails the
        // assertion below instead of hanging.
        for (int i = 0; i < 2000 && !AudioGroups_IsLoaded(group); ++i) {
            Audio_Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(AudioGroups_IsLoaded(group));
    }

    std::filesystem::path folder_;
};

TEST_F(GroupTest, LoadRaisesTheEventOnceAndMakesTheSoundsPlayable)
{
    WriteFile(folder_ / "audiogroup1.dat", GroupFile({&kMusic}));
    LoadGame();
    ConsoleCapture console;
    EXPECT_EQ(Audio_PlaySimpleSound(1, 1, 1), -1);
    EXPECT_NE(console.main.text.find("music: Audio Group 1 is not loaded"), std::string::npos);
    // Group 0 comes from the data file and is loaded from the start, so there is nothing to load
    // again.
    EXPECT_FALSE(AudioGroups_Load(0));
    EXPECT_TRUE(AudioGroups_IsLoaded(0));
    EXPECT_EQ(AudioGroups_GetProgress(0), 100.0);
    EXPECT_TRUE(AudioGroups_Load(1));
    // A second request is refused while the first is under way, and again at the end once the
    // group is loaded.
    EXPECT_FALSE(AudioGroups_Load(1));
    EXPECT_FALSE(AudioGroups_IsLoaded(1));
    // Joining the loader makes the next checks independent of timing: the bytes are all read, yet
    // no event exists until a tick runs.
    AudioGroups_JoinLoader(1);
    EXPECT_EQ(AudioGroups_GetProgress(1), 100.0);
    EXPECT_TRUE(g_PostedEvents.empty());
    Audio_Tick();
    EXPECT_TRUE(AudioGroups_IsLoaded(1));
    ASSERT_EQ(g_PostedEvents, std::vector<int32_t>{72});
    // A further tick must not post the event again.
    Audio_Tick();
    EXPECT_EQ(g_PostedEvents.size(), 1u);
    EXPECT_FALSE(AudioGroups_Load(1));
    EXPECT_NE(console.main.text.find("Audio group 1 -> Loading..."), std::string::npos);
    EXPECT_NE(console.main.text.find("Audio group 1 -> Loaded"), std::string::npos);

    // The recorder kept the map's index instead of queueing the event, so the map can be read
    // here. It holds exactly the two keys checked below.
    const CDS_Map* map = DsMap_GetByIndex(g_PostedMaps[0]);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(CDS_Map_Size(map), 2);
    std::string type;
    double id = -1;
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        const std::string key = n->key.str->text;
        if (key == "type") type = n->value.str->text;
        if (key == "group_id") id = n->value.real;
    }
    EXPECT_EQ(type, "audiogroup_load");
    EXPECT_EQ(id, 1.0);

    const int32_t voice = Audio_PlaySimpleSound(1, 1, 1);
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_TRUE(Audio_IsPlaying(voice));
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 500, 48000), 0.1);
    EXPECT_EQ(AudioGroups_GetName(2), "se");
    EXPECT_EQ(AudioGroups_GetName(3), "<undefined>");
}

TEST_F(GroupTest, UnloadingStopsTheMusicAndFreesItsWavesLater)
{
    WriteFile(folder_ / "audiogroup1.dat", GroupFile({&kMusic}));
    LoadGame();
    ASSERT_TRUE(AudioGroups_Load(1));
    TickUntilLoaded(1);
    const int32_t voice = Audio_PlaySimpleSound(1, 1, 1);
    Frame();
    ASSERT_TRUE(Audio_IsPlaying(voice));
    // The default group cannot be unloaded.
    EXPECT_FALSE(AudioGroups_Unload(0));
    EXPECT_TRUE(AudioGroups_Unload(1));
    EXPECT_FALSE(AudioGroups_IsLoaded(1));
    EXPECT_FALSE(Audio_IsPlaying(voice));
    // The voice has stopped for callers, but a stopped voice takes two more ticks to be released,
    // so the file's bytes are still held here.
    EXPECT_NE(AudioGroups_Get(1)->fileData, nullptr);
    // Four frames give four ticks, enough for the voice to be released and then for the waves and
    // buffer to go.
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(AudioGroups_Get(1)->state, kGroupUnloaded);
    EXPECT_EQ(AudioGroups_Get(1)->fileData, nullptr);
    EXPECT_EQ(Audio_GetSound(1)->wave, nullptr);
    EXPECT_EQ(Audio_GetSound(1)->alBuffer, -1);
    // Loaded again, the sound gets a new buffer.
    ASSERT_TRUE(AudioGroups_Load(1));
    TickUntilLoaded(1);
    EXPECT_GT(Audio_GetSound(1)->alBuffer, 0);
}

TEST_F(GroupTest, MissingAndDamagedFilesSayWhy)
{
    LoadGame();
    ConsoleCapture console;
    EXPECT_FALSE(AudioGroups_Load(2));
    EXPECT_NE(console.main.text.find("Failed to load audiogroup2.dat"), std::string::npos);

    // A group file holds FORM at 0, its size at 4, the chunk tag at 8, the chunk size at 12, the
    // wave count at 16 and the offsets from 20. Each damaged copy breaks one of these.
    std::vector<uint8_t> wrongChunk = GroupFile({&kEffect});
    std::memcpy(wrongChunk.data() + 8, "SOND", 4);
    std::vector<uint8_t> zeroSize = GroupFile({&kEffect});
    std::memset(zeroSize.data() + 12, 0, 4);
    std::vector<uint8_t> pastEnd = GroupFile({&kEffect});
    // The chunk size at 12 is unchanged, so it now reaches 10 bytes past the end of the file.
    pastEnd.resize(pastEnd.size() - 10);
    // Six bytes end in the middle of the FORM size.
    std::vector<uint8_t> shortFile = {'F', 'O', 'R', 'M', 0, 0};
    for (const auto* bytes : {&wrongChunk, &zeroSize, &pastEnd, &shortFile}) {
        // Cleared so that each file has to produce its own message.
        console.main.text.clear();
        WriteFile(folder_ / "audiogroup2.dat", *bytes);
        EXPECT_FALSE(AudioGroups_Load(2));
        EXPECT_NE(console.main.text.find("Format error loading audiogroup2.dat"), std::string::npos);
        // A rejected file leaves the group unloaded, which is what allows the next one to be
        // tried.
        EXPECT_EQ(AudioGroups_Get(2)->state, kGroupUnloaded);
    }
}

TEST_F(GroupTest, ABadWaveEntryLeavesOnlyItsSoundWithoutAWave)
{
    // Entry 0 points past the end; entry 1 is sound "hit".
    std::vector<uint8_t> file = GroupFile({&kEffect, &kEffect});
    const uint32_t bad = uint32_t(file.size() + 100);
    // Byte 20 is the first entry of the offset table, just after the wave count, and belongs to
    // "shot".
    std::memcpy(file.data() + 20, &bad, 4);
    WriteFile(folder_ / "audiogroup2.dat", file);
    LoadGame();
    ConsoleCapture console;
    ASSERT_TRUE(AudioGroups_Load(2));
    TickUntilLoaded(2);
    EXPECT_NE(console.main.text.find("shot"), std::string::npos);
    EXPECT_EQ(Audio_GetSound(3)->wave, nullptr);
    EXPECT_EQ(Audio_GetSound(3)->alBuffer, -1);
    EXPECT_GT(Audio_GetSound(2)->alBuffer, 0);
    // The sound without a wave still gets a voice id but plays nothing.
    const int32_t voice = Audio_PlaySimpleSound(3, 1, 0);
    EXPECT_GT(voice, kAudioVoiceBase);
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(GroupTest, LengthIsUnknownWhileTheGroupLoads)
{
    WriteFile(folder_ / "audiogroup2.dat", GroupFile({&kEffect, &kEffect}));
    LoadGame();
    EXPECT_FLOAT_EQ(Audio_SoundLength(0), 0.01f);
    ASSERT_TRUE(AudioGroups_Load(2));
    // The group counts as loading until a tick, so this holds even if the loader thread has
    // already finished.
    EXPECT_EQ(Audio_SoundLength(2), -1.0f);
    TickUntilLoaded(2);
    EXPECT_FLOAT_EQ(Audio_SoundLength(2), 0.1f);
}

TEST_F(GroupTest, WithoutGroupsEverySoundIsPreparedAtStart)
{
    Load({{"a", 101, 1.0f, 1, 0}, {"b", 101, 1.0f, 2, 0}}, {&kLocal});
    // The records name groups 1 and 2, but with no groups loaded the sound is placed in group 0
    // and prepared with the rest.
    EXPECT_EQ(Audio_GetSound(0)->group, 0);
    EXPECT_GT(Audio_GetSound(0)->alBuffer, 0);
    EXPECT_GT(Audio_GetSound(1)->alBuffer, 0);
    EXPECT_GT(Audio_PlaySimpleSound(1, 1, 0), kAudioVoiceBase);
}

}  // namespace
}  // namespace soundtest
