// The demo game recorded while the harness hands the window key messages,
// then played back from the record alone.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/frame/play_harness.h"

namespace {

// Runs the demo game through the harness with scripted key presses and checks that a recorded
// input file drives a second run to the same output. Each test records into a temporary folder of
// its own, then compares the printed lines, the file sizes or both. Playback tests need the
// recording run first, since it makes the file they read.
class PlayRecord : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char folder[] = "/tmp/play_recordXXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
    }
    void TearDown() override
    {
        // Both names are tried whether or not the test made them. The files must go first, because
        // rmdir removes only an empty folder.
        for (const char* name : {"/input.rec", "/other.rec"}) std::remove((folder_ + name).c_str());
        rmdir(folder_.c_str());
    }
    std::string File(const char* name) const { return folder_ + "/" + name; }
    static size_t SizeOf(const std::string& path)
    {
        // Opened at the end, so the read position is the size. A file that cannot be opened gives
        // size_t(-1), which the tests use to show that none was made.
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        return in ? size_t(in.tellg()) : size_t(-1);
    }
    static int Count(const Play& p, const std::string& prefix)
    {
        int n = 0;
        for (const std::string& l : p.lines) n += l.rfind(prefix, 0) == 0;
        return n;
    }
    std::string folder_;
};

// Bytes per frame in a record file, used for the size check and to cut files at chosen places.
constexpr size_t kRecord = 3034;

TEST_F(PlayRecord, WithoutKeysTheGameStaysInItsFirstRoom)
{
    const Play p = RunPlay({"20", "", "7"});
    EXPECT_EQ(p.exitCode, 0);
    EXPECT_EQ(p.Frame(20).at(0), "frame 20 room rm_start");
    EXPECT_EQ(p.Count("  note space obj_controller 100001"), 0);
}

TEST_F(PlayRecord, ARecordedRunPlaysBackTheSame)
{
    const std::string rec = File("input.rec");
    // Each pair is a frame and a key code: 32 is space, 65 is A.
    const Play recorded = RunPlay({"30", "", "7", "--press", "3:32,9:32,10:65,20:32", "-record", rec});
    ASSERT_EQ(recorded.exitCode, 0);
    EXPECT_EQ(recorded.Frame(3).at(0), "frame 3 room rm_play");
    EXPECT_EQ(recorded.Frame(9).at(0), "frame 9 room rm_end");
    EXPECT_NE(recorded.Find("  note game_end obj_controller 100001"), -1);
    // Counted from the output and not taken as 30, since the game notes its end during this run.
    const int frames = Count(recorded, "frame ");
    EXPECT_EQ(SizeOf(rec), size_t(frames) * kRecord) << "one record per frame";

    const Play played = RunPlay({"30", "", "7", "-playback", rec});
    EXPECT_EQ(played.exitCode, 0);
    EXPECT_EQ(played.lines, recorded.lines);

    // The keys come from the record: live key messages are not read.
    const Play ignored = RunPlay({"30", "", "7", "--press", "2:32", "-playback", rec});
    EXPECT_EQ(ignored.lines, recorded.lines);
}

TEST_F(PlayRecord, ShortAndDamagedRecordsPlaySafely)
{
    const std::string rec = File("input.rec");
    RunPlay({"12", "", "7", "--press", "3:32,9:32", "-record", rec});
    ASSERT_GE(SizeOf(rec), 10 * kRecord);

    // Cut in the middle of the fifth record: the first room change still
    // plays, the second never comes.
    truncate(rec.c_str(), off_t(4 * kRecord + 1000));
    // Four whole records remain, so the press in frame 3 is replayed and the one in frame 9 is
    // lost.
    const Play cut = RunPlay({"12", "", "7", "-playback", rec});
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(cut.Frame(12).at(0), "frame 12 room rm_play");

    // Every byte set: every key held and pressed in every frame.
    {
        std::ofstream out(rec, std::ios::binary | std::ios::trunc);
        const std::string junk(3 * kRecord + 17, '\xff');
        out.write(junk.data(), std::streamsize(junk.size()));
    }
    const Play junk = RunPlay({"12", "", "7", "-playback", rec});
    EXPECT_EQ(junk.exitCode, 0);
    // One note for each of the three whole records; the 17 bytes left over do not count as a frame
    // of input.
    EXPECT_EQ(junk.Count("  note space obj_controller 100001"), 3);
    EXPECT_NE(junk.Find("  note game_end obj_controller 100001"), -1);
}

TEST_F(PlayRecord, BothOptionsPlayBackAndRecordNothing)
{
    const std::string rec = File("input.rec");
    const std::string other = File("other.rec");
    const Play recorded = RunPlay({"12", "", "7", "--press", "3:32", "-record", rec});
    const size_t size = SizeOf(rec);
    const Play both = RunPlay({"12", "", "7", "-playback", rec, "-record", other});
    EXPECT_EQ(both.lines, recorded.lines);
    EXPECT_EQ(SizeOf(other), size_t(-1)) << "no file made";
    EXPECT_EQ(SizeOf(rec), size);
    // The result must not depend on which option comes first.
    const Play otherOrder = RunPlay({"12", "", "7", "-record", other, "-playback", rec});
    EXPECT_EQ(otherOrder.lines, recorded.lines);
    EXPECT_EQ(SizeOf(other), size_t(-1));
}

}  // namespace
