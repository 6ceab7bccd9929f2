/*
 * Checks that input frames can be written to a file and played back. Most tests go through Start,
 * which restarts the input with chosen options; Record runs a list of message functions, one per
 * frame, and keeps each frame's encoded state for comparison with the file or with playback. The
 * record layout is pinned byte by byte, and cut, garbage, missing and unwritable files are tried
 * as well. Options and the console sink are global, so the fixture sets and resets them around
 * each test.
 */
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "tests/input/state_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened gives an empty result, just as an empty file does.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces what the file held. The stream closes on return, so the bytes are there when playback
// opens it.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Encoded()
{
    // The buffer gets its full size first, because the encoder writes through a bare pointer.
    Bytes b(kInputRecordBytes);
    IO_EncodeRecord(b.data());
    return b;
}

class RecordTest : public InputStateTest {
protected:
    void SetUp() override
    {
        InputStateTest::SetUp();
        // mkdtemp writes the folder's name over the six X characters, so this must be a writable
        // array and not a string literal.
        char folder[] = "/tmp/input_recordXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        file_ = folder_ + "/input.rec";
        console_.clear();
        // The sink is a lambda without captures, which is why console_ is a static member.
        Console_StdoutSink = [](const char* text, size_t length) { console_.append(text, length); };
        // Messages reach the sink only when not headless; headless runs write to standard error.
        Run_Headless = false;
    }
    void TearDown() override
    {
        InputStateTest::TearDown();
        g_Options.record = g_Options.playback = false;
        g_Options.recordFile.clear();
        g_Options.playbackFile.clear();
        Console_StdoutSink = nullptr;
        // rmdir removes only an empty folder, so both files a test may have made go first.
        // Removing one that does not exist does nothing.
        std::remove(file_.c_str());
        std::remove((folder_ + "/other.rec").c_str());
        rmdir(folder_.c_str());
    }
    static void Start(bool record, const std::string& recordFile, bool playback, const std::string& playbackFile)
    {
        // Shutting down first closes a file still open from an earlier start. The options must be
        // in place before IO_Init, which opens the files and reports at once if it cannot.
        IO_Shutdown();
        g_Options.record = record;
        g_Options.recordFile = recordFile;
        g_Options.playback = playback;
        g_Options.playbackFile = playbackFile;
        IO_Init();
    }
    // Records frames, each after its messages; gives each frame's record.
    std::vector<Bytes> Record(const std::vector<void (*)()>& frames)
    {
        Start(true, file_, false, "");
        std::vector<Bytes> records;
        for (auto messages : frames) {
            messages();
            IO_Update();
            // Taken after the update, so it is the state that the frame's own record should hold.
            records.push_back(Encoded());
        }
        // Closes the file, so that callers can read or play all of it.
        IO_Shutdown();
        return records;
    }

    std::string folder_, file_;
    static inline std::string console_;
};

TEST_F(RecordTest, OneRecordHoldsTheFrameStateFieldByField)
{
    std::memset(&IO_Frame, 0, sizeof IO_Frame);
    IO_Frame.lastChar = 0x20AC;
    IO_Frame.keyboardString[0] = 'h';
    IO_Frame.keyboardString[1] = 0x1234;
    IO_Frame.keyboardString[1024] = 0xABCD;
    IO_Frame.lastKey = 65;
    // A negative value shows that the sign survives: -2 is stored as FE FF FF FF.
    IO_Frame.currentKey = -2;
    IO_Frame.keyHeld[0] = 1;
    IO_Frame.keyHeld[255] = 2;
    IO_Frame.keyReleased[16] = 3;
    IO_Frame.keyPressed[160] = 4;
    IO_Frame.mouseLastButton[0] = 3;
    IO_Frame.mouseLastButton[9] = 0x01020304;
    IO_Frame.mouseButton[1] = 2;
    IO_Frame.mouseHeld[0][2] = 5;
    IO_Frame.mouseHeld[9][0] = 6;
    IO_Frame.mouseReleased[1][1] = 7;
    IO_Frame.mousePressed[2][0] = 8;
    IO_Frame.wheelUp[0] = 9;
    IO_Frame.wheelDown[9] = 10;
    IO_Frame.cursorScreenX = -1;
    IO_Frame.cursorScreenY = 0x7FFFFFFF;
    IO_Frame.mouseWindowX = 300;
    IO_Frame.mouseWindowY = -300;
    IO_Frame.keyboardStringLength = 99;  // none of these are in the record
    IO_Frame.deviceWindowX[0] = 55;
    IO_Frame.keyMap[3] = 77;

    // Starting from zeros, a field that strays into the record or lands at another offset breaks
    // the comparison.
    Bytes want(kInputRecordBytes, 0);
    auto put = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes) want[at++] = b;
    };
    // Fields are packed without gaps, low byte first. The string has 1025 units of two bytes, so
    // it runs from 2 to 2051 and the last key starts at 2052. Three blocks of 256 key flags follow
    // from 2060, and the mouse fields from 2828.
    put(0, {0xAC, 0x20});
    put(2, {'h', 0, 0x34, 0x12});
    put(2 + 2048, {0xCD, 0xAB});
    put(2052, {65, 0, 0, 0});
    put(2056, {0xFE, 0xFF, 0xFF, 0xFF});
    put(2060, {1});
    put(2060 + 255, {2});
    put(2316 + 16, {3});
    put(2572 + 160, {4});
    put(2828, {3, 0, 0, 0});
    put(2828 + 36, {4, 3, 2, 1});
    put(2868 + 4, {2, 0, 0, 0});
    put(2908 + 2, {5});
    // Mouse flags take three bytes per device, so device 9, button 0 is at 9 * 3 = 27.
    put(2908 + 27, {6});
    put(2938 + 4, {7});
    put(2968 + 6, {8});
    put(2998, {9});
    put(3008 + 9, {10});
    put(3018, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F});
    put(3026, {0x2C, 0x01, 0, 0});
    put(3030, {0xD4, 0xFE, 0xFF, 0xFF});
    EXPECT_EQ(Encoded(), want);
}

TEST_F(RecordTest, NFramesMakeNRecords)
{
    // Zero frames must give an empty file: starting and stopping write no record of their own.
    for (int frames : {0, 1, 5}) {
        Start(true, file_, false, "");
        for (int i = 0; i < frames; ++i) IO_Update();
        IO_Shutdown();
        EXPECT_EQ(ReadFile(file_).size(), size_t(frames) * kInputRecordBytes) << frames;
    }
    EXPECT_EQ(console_, "");
}

TEST_F(RecordTest, StartingAgainClosesTheFileAndOpensItAnew)
{
    Start(true, file_, false, "");
    IO_Update();
    IO_Update();
    IO_Init();  // a game change starts the input again in the same process
    IO_Update();
    IO_Shutdown();
    // One record is left from three updates, because the second IO_Init empties the file;
    // appending would leave three.
    EXPECT_EQ(ReadFile(file_).size(), size_t(kInputRecordBytes));
}

TEST_F(RecordTest, PlaybackGivesEveryFrameItsRecordedStateAndIgnoresTheDevices)
{
    const std::vector<Bytes> recorded = Record({
        [] { KeyDown(65); IO_OnChar('a'); IO_OnMouseMove(10, 20); },
        [] { KeyDown(66); KeyUp(65); IO_OnMouseDown(1, 10, 20); },
        [] { bool h; IO_OnWheelDown(&h); IO_OnMouseUp(1, 10, 20); IO_OnChar('b'); },
    });
    ASSERT_EQ(ReadFile(file_).size(), 3u * kInputRecordBytes);

    // Drops the state left by recording, so what the frames show must come from the file. The
    // device position is set as a marker because the record does not carry it.
    IO_Clear();
    IO_Frame.deviceWindowX[0] = -7;
    Start(false, "", true, file_);
    for (size_t f = 0; f < recorded.size(); ++f) {
        KeyDown(90);  // the devices play no part
        IO_OnMouseMove(500, 600);
        IO_Update();
        EXPECT_EQ(Encoded(), recorded[f]) << "frame " << f;
        EXPECT_FALSE(IO_KeyHeld(90));
    }
    EXPECT_EQ(IO_MouseRawX(0), -7) << "the per-device position is not restored";
    EXPECT_EQ(IO_Frame.mouseWindowX, 10);
    EXPECT_TRUE(IO_KeyHeld(66));
    EXPECT_STREQ(IO_GetKeyboardString(), "ab");

    // After the last record the held state stays and the one-frame flags go.
    EXPECT_TRUE(IO_MouseWheelDown(0));
    // A fourth update with three records: no new state is read.
    IO_Update();
    EXPECT_TRUE(IO_KeyHeld(66));
    EXPECT_FALSE(IO_MouseWheelDown(0));
    EXPECT_FALSE(IO_MouseButtonReleased(1, 0));
    EXPECT_STREQ(IO_GetKeyboardString(), "ab");
    EXPECT_EQ(console_, "");
}

TEST_F(RecordTest, ShortRecordsChangeOnlyWhatTheyReach)
{
    // One whole record with A held, then 2060 bytes of a second one: up to
    // the current key, with "zz" typed and key 66 current.
    const std::vector<Bytes> recorded = Record({[] { KeyDown(65); }});
    // 2060 bytes end just after the current key. Bytes 2 and 4 are the low halves of the first two
    // string units, and 2056 is the low byte of the current key.
    Bytes second(2060, 0);
    second[2] = second[4] = 'z';
    second[2056] = 66;
    Bytes file = recorded[0];
    file.insert(file.end(), second.begin(), second.end());
    WriteFile(file_, file);

    Start(false, "", true, file_);
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(65));
    // The short record is applied as far as it goes. Key 65 stays held from the first record, but
    // its pressed flag lasts one frame and is gone.
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "zz");
    EXPECT_EQ(IO_GetCurrentKey(), 66);
    EXPECT_TRUE(IO_KeyHeld(65)) << "the key flags lie beyond the short record";
    EXPECT_FALSE(IO_KeyPressed(65));
    IO_Update();
    EXPECT_STREQ(IO_GetKeyboardString(), "zz");
}

TEST_F(RecordTest, GarbagePlaysSafely)
{
    // Every byte 0xFF: a string with no terminator among its 1025 units.
    WriteFile(file_, Bytes(2 * kInputRecordBytes + 100, 0xFF));
    Start(false, "", true, file_);
    // The four frames cover two whole records, a piece of 100 bytes and the time after the end of
    // the file.
    for (int f = 0; f < 4; ++f) {
        IO_Update();
        EXPECT_EQ(IO_Frame.keyboardString[kStringUnits - 1], 0) << "the last unit stays a terminator";
        // 1024 units of 0xFFFF remain before the terminator, and each takes three bytes in UTF-8.
        EXPECT_EQ(std::string(IO_GetKeyboardString()).size(), 1024u * 3);
        EXPECT_EQ(IO_GetCurrentKey(), -1);
        EXPECT_TRUE(IO_KeyboardCheck(1));
        // Each device has flags for three buttons, so button 4 reads as not held although every
        // flag byte is set.
        EXPECT_FALSE(IO_MouseButtonHeld(4, 0));
    }
}

TEST_F(RecordTest, BothOptionsPlayBackTheNamedFileAndRecordNothing)
{
    const std::vector<Bytes> recorded = Record({[] { KeyDown(77); }});
    const std::string other = folder_ + "/other.rec";
    // Playback wins when both options are on: key 77 comes from the file, and the live key 78 is
    // ignored.
    Start(true, other, true, file_);
    KeyDown(78);
    IO_Update();
    EXPECT_TRUE(IO_KeyHeld(77));
    EXPECT_FALSE(IO_KeyHeld(78));
    IO_Shutdown();
    EXPECT_FALSE(std::ifstream(other).good()) << "nothing recorded";
    EXPECT_EQ(ReadFile(file_).size(), size_t(kInputRecordBytes)) << "the played file is untouched";
}

TEST_F(RecordTest, FilesThatCannotBeUsedGiveOneLineAndKeepTheMode)
{
    // The folder itself does not exist, so the path fails for writing as well as for reading.
    const std::string missing = folder_ + "/no/such/file";
    Start(false, "", true, missing);
    EXPECT_EQ(console_, "Cannot open the input playback file " + missing + "\n");
    KeyDown(65);
    IO_Update();
    EXPECT_FALSE(IO_KeyHeld(65)) << "playback mode without a file: no input";

    console_.clear();
    Start(true, missing, false, "");
    EXPECT_EQ(console_, "Cannot open the input record file " + missing + "\n");
    KeyDown(66);
    IO_Update();
    EXPECT_TRUE(IO_KeyHeld(66)) << "recording without a file is live input";

    // A device that is always full: every write fails, reported once.
    console_.clear();
    // Opening this device works and the writes fail. The check comes before any shutdown, so the
    // one line must appear during the three updates.
    Start(true, "/dev/full", false, "");
    for (int f = 0; f < 3; ++f) IO_Update();
    EXPECT_EQ(console_, "Cannot write the input record file /dev/full\n");
}

TEST_F(RecordTest, HeadlessRunsReportOnStandardError)
{
    Run_Headless = true;
    const std::string missing = folder_ + "/missing.rec";
    // Capturing has to begin before Start, since the message is written while the input starts.
    testing::internal::CaptureStderr();
    Start(false, "", true, missing);
    const std::string err = testing::internal::GetCapturedStderr();
    Run_Headless = false;
    EXPECT_EQ(err, "Cannot open the input playback file " + missing + "\n");
    EXPECT_EQ(console_, "");
}

}  // namespace
