// Sounds made from script buffers, play queues and the recorder answers, on
// the render device.
#include <climits>

#include "audio_fixture.h"
#include "runner/ds/ds_map.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"

namespace soundtest {
namespace {

// These tests make sounds from memory that script code fills, then follow them from creation
// through rendering to release. Nearly every test builds a tone buffer, turns it into a sound,
// queue or voice, pulls mixed frames out of the render device and measures the 1 kHz level or
// reads the posted events. The state they share is the buffer's use count together with the global
// slot lists for buffer sounds and streams, so a test ends by checking that counts return to 0 and
// slots to null. Recorder calls are checked through return values and console text alone.
const std::vector<uint8_t> kTone = Wav(1, 16, 48000, 4800, Sine(1000, 48000, 0.5));

// A fixed buffer of `bytes` holding a 1 kHz 16-bit mono tone at 48000.
int32_t ToneBuffer(int32_t bytes, double amplitude = 0.5)
{
    // Samples are written straight into the data block, low byte first, so usedSize has to be set
    // by hand afterwards: sound creation measures offset and length against it. A 960-byte buffer
    // holds 480 samples, which is 10 ms at 48000. With an odd size the last byte stays unwritten,
    // because the loop needs two bytes per sample.
    const int32_t index = Buffer_Create(bytes, kBufferFixed, 1);
    IBuffer* b = Buffer_GetByIndex(index);
    for (int32_t i = 0; i + 1 < bytes; i += 2) {
        const auto s = int16_t(std::lround(32767 * amplitude * std::sin(2 * M_PI * 1000 * (i / 2) / 48000.0)));
        b->data[i] = uint8_t(s & 0xff);
        b->data[i + 1] = uint8_t((s >> 8) & 0xff);
    }
    b->usedSize = bytes;
    return index;
}

class BufferSoundTest : public AudioEngineTest {
protected:
    void SetUp() override
    {
        AudioEngineTest::SetUp();
        Load({{"tone"}}, {&kTone});
    }
    void TearDown() override
    {
        // The engine goes down first because its sounds and voices can still point into buffer
        // memory. Deleting the buffers before that would leave them reading freed blocks.
        AudioEngineTest::TearDown();
        Buffer_DeleteAll();
    }
};

TEST_F(BufferSoundTest, ArgumentsAndTheLengthTheyGive)
{
    // The 100-byte buffer makes the expected lengths easy to read: as 8-bit mono at 1000 it lasts
    // 0.1 s. The 176400 bytes are 44100 stereo frames of 4 bytes, one second at 44100. A length of
    // 0 asks for everything after the offset.
    const int32_t hundred = ToneBuffer(100);
    const int32_t stereo = ToneBuffer(176400);
    const int32_t empty = Buffer_Create(16, kBufferGrow, 1);
    Buffer_GetByIndex(empty)->usedSize = 0;
    struct Case {
        const char* what;
        int32_t buffer, format, rate, offset, length, channels;
        double seconds;  // < 0: the call fails
        // The first row gives 0.1 s only if rate 500 is raised to 1000; unclamped it would be 0.2
        // s. In the partial frame row, 7 bytes hold one whole 4-byte stereo frame, so one frame at
        // 1000 lasts 0.001 s. The INT_MAX row needs a range check that does not add offset and
        // length in 32 bits, where the sum would wrap negative and look small enough.
        const char* line;
    } const cases[] = {
        {"low rate clamped, whole buffer", hundred, kBufferU8, 500, 0, 0, 0, 0.1, nullptr},
        {"16-bit stereo second", stereo, kBufferS16, 44100, 0, 0, 1, 1.0, nullptr},
        {"rest of the buffer after the offset", hundred, kBufferU8, 1000, 10, 0, 0, 0.09, nullptr},
        {"negative offset counts from 0", hundred, kBufferU8, 1000, -5, 50, 0, 0.05, nullptr},
        {"partial frame cut", hundred, kBufferS16, 1000, 0, 7, 1, 0.001, nullptr},
        {"past the used size", hundred, kBufferU8, 1000, 90, 20, 0, -1,
         "not enough data in buffer to create sound with offset 90 length 20"},
        {"negative length", hundred, kBufferU8, 1000, 0, -4, 0, -1, "not enough data in buffer"},
        {"offset and length would wrap", hundred, kBufferU8, 1000, INT_MAX, 10, 0, -1, "not enough data in buffer"},
        {"no such buffer", 777, kBufferU8, 1000, 0, 0, 0, -1, "audio_create_buffer_sound: Invalid buffer id: 777"},
        {"empty buffer", empty, kBufferU8, 1000, 0, 0, 0, -1, "is empty"},
        {"unknown format", hundred, 2, 1000, 0, 0, 0, -1, nullptr},
        {"unknown channels", hundred, kBufferU8, 1000, 0, 0, 3, -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new capture for each case keeps a message from an earlier row from satisfying this
        // one.
        ConsoleCapture console;
        const int32_t id = Audio_CreateBufferSound(c.buffer, c.format, c.rate, c.offset, c.length, c.channels);
        if (c.seconds < 0) {
            EXPECT_EQ(id, -1);
            if (c.line) {
                EXPECT_NE(console.main.text.find(c.line), std::string::npos) << console.main.text;
            }
            continue;
        }
        ASSERT_GE(id, kAudioBufferBase);
        EXPECT_NEAR(Audio_SoundLength(id), c.seconds, 1e-6);
        EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    }
    // Successful rows freed their sound, so a count above 0 here would mean that a failing call
    // kept its hold on the buffer.
    EXPECT_EQ(Buffer_GetByIndex(hundred)->inUse, 0);
}

TEST_F(BufferSoundTest, FreedSlotIsTakenBeforeTheListGrows)
{
    const int32_t buffer = ToneBuffer(100);
    std::vector<int32_t> ids;
    // Seventeen sounds are one more than sixteen slots hold, so the list has to reach 32 entries.
    // Ids are the base plus the slot index, which puts the last sound in slot 16. All of them
    // share one buffer, and each adds one to its use count.
    for (int i = 0; i < 17; ++i) ids.push_back(Audio_CreateBufferSound(buffer, kBufferU8, 1000, 0, 0, 0));
    EXPECT_EQ(ids[16], kAudioBufferBase + 16);
    EXPECT_EQ(g_AudioBufferSounds.size(), 32u);
    EXPECT_EQ(Buffer_GetByIndex(buffer)->inUse, 17);
    EXPECT_EQ(Audio_FreeBufferSound(ids[16]), 1);
    EXPECT_EQ(g_AudioBufferSounds[16], nullptr);
    // Freeing twice is harmless and answers 0, since the slot is already null. The next creation
    // then finds slot 16 as the first free one and hands out the same id, so an id kept after a
    // free can come to name a different sound.
    EXPECT_EQ(Audio_FreeBufferSound(ids[16]), 0);
    EXPECT_EQ(Audio_CreateBufferSound(buffer, kBufferU8, 1000, 0, 0, 0), ids[16]);
    EXPECT_EQ(g_AudioBufferSounds.size(), 32u);
    // Slot 40 lies past the 32 entries, so the index must be checked against the list size before
    // the slot is read.
    EXPECT_EQ(Audio_FreeBufferSound(kAudioBufferBase + 40), 0);
}

TEST_F(BufferSoundTest, BufferSoundPlaysTheScriptSamples)
{
    // The 96000 bytes are one second of 16-bit mono, far more than the 4800 frames rendered below.
    // The voice is therefore still playing when its sound is freed, and it must stop at once,
    // without another tick.
    const int32_t id = Audio_CreateBufferSound(ToneBuffer(96000), kBufferS16, 48000, 0, 0, 0);
    const int32_t voice = Audio_PlaySimpleSound(id, 1, 0);
    ASSERT_GT(voice, kAudioVoiceBase);
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.2);
    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    EXPECT_FALSE(Audio_IsPlaying(voice));
}

TEST_F(BufferSoundTest, ResizingAPlayingBufferKeepsTheOldBlockUntilItsSoundsAreGone)
{
    const int32_t index = ToneBuffer(96000);
    IBuffer* b = Buffer_GetByIndex(index);
    const int32_t id = Audio_CreateBufferSound(index, kBufferS16, 48000, 0, 0, 0);
    Audio_PlaySimpleSound(id, 1, 1);
    // One tick before the resize gets the mixer reading from the original block. Resize then has
    // to park that block in retiredBlocks instead of releasing it.
    Frame(800);
    ASSERT_TRUE(b->Resize(200000));
    EXPECT_EQ(b->retiredBlocks.size(), 1u);
    // The mixer still reads the old block here; freed, ASan would stop the run.
    const std::vector<double> left = Channel(Frame(4800), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.2);
    // Freeing the only sound drops the use count to 0, and that is what releases the retired
    // block. The last Frame renders once more, so a voice still attached to the old memory would
    // show up there.
    EXPECT_EQ(Audio_FreeBufferSound(id), 1);
    EXPECT_EQ(b->inUse, 0);
    EXPECT_TRUE(b->retiredBlocks.empty());
    Frame(800);
}

// The queue events posted so far: {queue_id, buffer_id, queue_shutdown}.
std::vector<std::array<double, 3>> QueueEvents()
{
    std::vector<std::array<double, 3>> out;
    for (size_t i = 0; i < g_PostedMaps.size(); ++i) {
        // g_PostedMaps and g_PostedEvents run in parallel, so one index serves both. Events of
        // other kinds are skipped, which lets tests compare the whole result exactly.
        if (g_PostedEvents[i] != 74) continue;
        // A key missing from the map leaves its -9 in place, so an incomplete event fails the
        // comparison instead of passing as 0.
        std::array<double, 3> e{-9, -9, -9};
        const CDS_Map* map = DsMap_GetByIndex(g_PostedMaps[i]);
        for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
            const std::string key = n->key.str->text;
            const int at = key == "queue_id" ? 0 : key == "buffer_id" ? 1 : key == "queue_shutdown" ? 2 : -1;
            if (at >= 0) e[size_t(at)] = n->value.real;
        }
        out.push_back(e);
    }
    return out;
}

TEST_F(BufferSoundTest, QueueReportsEachFinishedBufferInOrder)
{
    ConsoleCapture console;
    const int32_t q = Audio_CreatePlayQueue(kBufferS16, 48000, 0);
    ASSERT_EQ(q, kAudioQueueBase);
    EXPECT_NE(console.main.text.find("create queue 200000"), std::string::npos);
    // Each buffer is 480 frames, 1440 in total. The four ticks of 800 frames below render 3200,
    // enough to finish all three and post their events.
    const int32_t bufs[3] = {ToneBuffer(960), ToneBuffer(960), ToneBuffer(960)};
    int32_t voice = -1;
    for (int32_t b : bufs) {
        // The voice exists from the first queued buffer, before the queue is played, and later
        // buffers must return the same id.
        const int32_t v = Audio_QueueSound(q, b, 0, 0);
        if (voice < 0) voice = v;
        EXPECT_EQ(v, voice) << "one voice feeds the queue";
    }
    ASSERT_GT(voice, kAudioVoiceBase);
    EXPECT_GT(Audio_PlaySimpleSound(q, 1, 0), kAudioVoiceBase);
    EXPECT_EQ(Audio_PlaySimpleSound(q, 1, 0), -1) << "a playing queue keeps playing";
    for (int i = 0; i < 4; ++i) Frame(800);
    using E = std::array<double, 3>;
    const std::vector<E> expected = {E{double(q), double(bufs[0]), 0}, E{double(q), double(bufs[1]), 0},
                                     E{double(q), double(bufs[2]), 0}};
    EXPECT_EQ(QueueEvents(), expected);
    for (int32_t b : bufs) EXPECT_EQ(Buffer_GetByIndex(b)->inUse, 0);
    EXPECT_EQ(Audio_FreePlayQueue(q), 1);
    // Finished buffers have already been reported, so freeing the drained queue adds no event.
    // QueueEvents gathers everything posted since the start, hence 3 and not 0.
    EXPECT_EQ(QueueEvents().size(), 3u);
    EXPECT_EQ(Audio_FreePlayQueue(q), 0);
}

TEST_F(BufferSoundTest, FreeingAQueueReportsTheRestAsShutdown)
{
    const int32_t q = Audio_CreatePlayQueue(kBufferS16, 48000, 0);
    // Each buffer lasts a full second while the tick below covers 800 frames, a sixtieth of one.
    // Both are still pending when the queue is freed, including the one partly played.
    const int32_t a = ToneBuffer(96000), b = ToneBuffer(96000);
    Audio_QueueSound(q, a, 0, 0);
    Audio_QueueSound(q, b, 0, 0);
    Audio_PlaySimpleSound(q, 1, 0);
    Frame(800);
    EXPECT_TRUE(QueueEvents().empty());
    // The shutdown events are posted inside the free call, in queue order and with the flag at 1.
    // The holds on the buffers are dropped there too, so no tick is needed before the checks.
    EXPECT_EQ(Audio_FreePlayQueue(q), 1);
    using E = std::array<double, 3>;
    const std::vector<E> expected = {E{double(q), double(a), 1}, E{double(q), double(b), 1}};
    EXPECT_EQ(QueueEvents(), expected);
    EXPECT_EQ(Buffer_GetByIndex(a)->inUse, 0);
    Frame(800);
}

TEST_F(BufferSoundTest, QueueSoundFailures)
{
    ConsoleCapture console;
    EXPECT_EQ(Audio_QueueSound(kAudioQueueBase + 3, ToneBuffer(100), 0, 0), -1);
    EXPECT_NE(console.main.text.find("audio_queue_buffer_sound : Invalid queue id: 200003"), std::string::npos);
    const int32_t q = Audio_CreatePlayQueue(kBufferU8, 100, 0);
    // Queueing first wraps the buffer in a buffer sound. Buffer 555 does not exist, so that step
    // gives -1, and the message reports this sound id rather than 555.
    EXPECT_EQ(Audio_QueueSound(q, 555, 0, 0), -1);
    EXPECT_NE(console.main.text.find("audio_queue_buffer_sound : Invalid buffer sound id: -1"), std::string::npos);
    EXPECT_EQ(Audio_CreatePlayQueue(7, 1000, 0), -1);
    EXPECT_EQ(Audio_CreatePlayQueue(kBufferU8, 1000, 5), -1);
    // No voice to be had: the buffer sound just made goes again.
    Audio_SetChannelCount(4);
    // Four voices with priority 100 fill all four channels, leaving none for the queue to take.
    for (int i = 0; i < 4; ++i) Audio_PlaySimpleSound(0, 100, 1);
    const int32_t full = ToneBuffer(100);
    EXPECT_EQ(Audio_QueueSound(q, full, 0, 0), -1);
    EXPECT_EQ(Buffer_GetByIndex(full)->inUse, 0);
    // A leftover entry would be a sound whose id the caller never received, and so could never
    // free.
    for (SoundAsset* s : g_AudioBufferSounds) EXPECT_EQ(s, nullptr);
}

TEST_F(BufferSoundTest, NoRecordersOnThisMixer)
{
    ConsoleCapture console;
    EXPECT_EQ(Audio_GetRecorderCount(), 0);
    struct Case {
        int32_t device;
        // Device 0 passes the range check even with no recorders present and fails later with its
        // own message, while 1 and -1 are refused as out of range.
        const char* line;
    } const cases[] = {{0, "audio_start_recording: device 0 not available"},
                       {1, "audio_start_recording: device 1 out of range"},
                       {-1, "audio_start_recording: device -1 out of range"}};
    for (const Case& c : cases) {
        console.main.text.clear();
        EXPECT_EQ(Audio_StartRecording(c.device), -1);
        EXPECT_NE(console.main.text.find(c.line), std::string::npos) << console.main.text;
    }
    console.main.text.clear();
    EXPECT_EQ(Audio_StopRecording(0), -1);
    EXPECT_NE(console.main.text.find("audio_stop_recording : recorder 0 is not currently recording"), std::string::npos);
    EXPECT_EQ(Audio_GetRecorderInfo(0), -1);
    EXPECT_NE(console.main.text.find("audio_get_recorder_info: device 0 not available"), std::string::npos);
}

std::vector<uint8_t> OggFixture(const char* name)
{
    // The whole file is read as raw bytes; if it cannot be opened, the result is an empty vector.
    std::ifstream in(std::string(SOUND_FIXTURES) + "/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST_F(BufferSoundTest, StreamPlaysFromDiskAndIsFreedAfterItsChannelEnds)
{
    ConsoleCapture console;
    // The file has to be in the game folder before the stream is created, because creation looks
    // the name up and answers -1 when it is not found.
    WriteFile(GameFolder() / "stream_tone.ogg", OggFixture("tone_2s.ogg"));
    EXPECT_EQ(Audio_CreateStream("no_such_stream.ogg"), -1);
    EXPECT_NE(console.main.text.find("audio_create_stream : could not file file 'no_such_stream.ogg'"),
              std::string::npos);
    const int32_t id = Audio_CreateStream("stream_tone.ogg");
    ASSERT_EQ(id, kAudioStreamBase);
    EXPECT_NE(console.main.text.find("create stream 300000"), std::string::npos);
    const int32_t voice = Audio_PlaySimpleSound(id, 1, 1);
    Frame(1);
    const std::vector<double> left = Channel(Frame(9600), 2, 0);
    EXPECT_GT(ToneAmplitude(left, 0, left.size(), 1000, 48000), 0.3);
    // Destroying takes effect in two steps. The id stops resolving immediately, but the slot stays
    // occupied while the channel still reads from the stream, and a later tick clears it. The loop
    // allows up to ten ticks and leaves early once the slot is null.
    EXPECT_EQ(Audio_DestroyStream(id), 1);
    EXPECT_EQ(Audio_GetSound(id), nullptr);
    for (int i = 0; i < 10 && g_AudioStreams[0]; ++i) Frame(800);
    EXPECT_EQ(g_AudioStreams[0], nullptr);
    EXPECT_FALSE(Audio_IsPlaying(voice));
    console.main.text.clear();
    // 250000 is below the stream base of 300000, so it is refused as not being a stream id. The
    // base plus 5 is in the stream range but names no stream, and gets -1 as well.
    EXPECT_EQ(Audio_DestroyStream(250000), -1);
    EXPECT_NE(console.main.text.find("audio_destroy_stream : Invalid stream id: 250000"), std::string::npos);
    EXPECT_EQ(Audio_DestroyStream(kAudioStreamBase + 5), -1);
    EXPECT_EQ(Audio_CreateStream("stream_tone.ogg"), kAudioStreamBase) << "the freed slot is taken again";
}

}  // namespace
}  // namespace soundtest
