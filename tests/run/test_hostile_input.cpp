// Damaged and hostile input to the runner and the data-file builder: every
// case ends at once with the documented exit code and a message, and moves,
// publishes or loses nothing. The damaged files are made here from the
// fixture, not checked in.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "runner/core/datafile_format.h"
#include "tests/run/program_run.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the bytes instead of casting the pointer, so the offset need not be aligned. Nothing
// checks the range: the four bytes from the offset on must lie inside the buffer.
uint32_t WordAt(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Overwrites four bytes in place and never grows the buffer, so the word must already exist.
void SetWordAt(Bytes* b, size_t at, uint32_t v) { std::memcpy(b->data() + at, &v, 4); }

// The array parameter accepts only a literal of four letters and its terminator. The first chunk
// with the tag wins. When there is none, the test is marked as failed but goes on with an empty
// chunk.
datafile::Chunk FindChunk(const Bytes& b, const char (&tag)[5])
{
    std::vector<datafile::Chunk> chunks;
    std::string error;
    if (datafile::ListChunks(datafile::Reader(b.data(), b.size()), &chunks, &error))
        for (const datafile::Chunk& c : chunks)
            if (c.tag == datafile::Tag(tag)) return c;
    ADD_FAILURE() << "no " << tag << " chunk";
    return {};
}

// Appends a chunk; the body is made knowing where it will stand in the file.
void AppendChunk(Bytes* b, const char (&tag)[5], const std::function<Bytes(size_t bodyAt)>& body)
{
    // The tag and length words still to be written take 8 bytes, so the body will start 8 past the
    // present end. It needs that position because offsets stored in it count from the start of the
    // file.
    const Bytes made = body(b->size() + 8);
    const uint32_t t = datafile::Tag(tag);
    b->insert(b->end(), reinterpret_cast<const uint8_t*>(&t), reinterpret_cast<const uint8_t*>(&t) + 4);
    const uint32_t length = uint32_t(made.size());
    b->insert(b->end(), reinterpret_cast<const uint8_t*>(&length), reinterpret_cast<const uint8_t*>(&length) + 4);
    b->insert(b->end(), made.begin(), made.end());
    // The word at offset 4 holds the length of all that follows the file's own 8-byte header, so
    // it has to be renewed after each append or the new chunk would lie outside it.
    SetWordAt(b, 4, uint32_t(b->size() - 8));
}

// Packs the words in host byte order, the same way WordAt and SetWordAt treat them.
Bytes Words(std::initializer_list<uint32_t> words)
{
    Bytes out(words.size() * 4);
    size_t at = 0;
    for (uint32_t w : words) {
        std::memcpy(out.data() + at, &w, 4);
        at += 4;
    }
    return out;
}

// Gives each test its own folder and the bytes of a good data file to damage. The members are
// public because the case functions reach them through a HostileInputTest pointer, and a TEST_F
// body, being a derived class, could not use protected members that way.
class HostileInputTest : public ::testing::Test {
public:
    void SetUp() override
    {
        char d[] = "/tmp/hostileXXXXXX";
        dir_ = mkdtemp(d);
        fixture_ = ReadBytes(RUN_FIXTURE);
        // Stops the test here if the fixture is missing or cut short, since every damaged file is
        // derived from it.
        ASSERT_GT(fixture_.size(), 100u);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    std::string Write(const std::string& name, const Bytes& bytes) const
    {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    bool Exists(const std::string& path) const
    {
        // Looks at the link itself, not at what it points to, so even a link with no target counts
        // as existing.
        struct stat st;
        return lstat(path.c_str(), &st) == 0;
    }
    std::string dir_;
    Bytes fixture_;
};

// One damaged input with the exit code and message expected for it. The input is made by a
// function, not stored, because some cases need a folder or FIFO in the test's own directory.
struct RunnerCase {
    const char* what;
    // Makes the input in the folder; returns the runner's arguments.
    std::function<std::string(HostileInputTest*, const Bytes& fixture)> make;
    int code;
    const char* message;  // on standard output or error; empty: none asked for
};

TEST_F(HostileInputTest, RunnerEndsEachCaseAtOnceWithItsExitCodeAndMessage)
{
    const RunnerCase cases[] = {
        {"a chunk count running past its chunk",
         [](HostileInputTest* t, const Bytes& f) {
             Bytes b = f;
             // The first word of the ROOM body is the number of rooms. At four bytes an entry,
             // 0x40000000 of them come to 2^32 bytes, which would wrap to zero in 32-bit
             // arithmetic and seem to fit.
             SetWordAt(&b, FindChunk(b, "ROOM").body, 0x40000000);
             return "-game '" + t->Write("count.dat", b) + "'";
         },
         1, "ROOM: the room list runs past its chunk"},
        {"an unknown chunk tag",
         [](HostileInputTest* t, const Bytes& f) {
             Bytes b = f;
             AppendChunk(&b, "QQQQ", [](size_t) { return Words({7}); });
             return "-game '" + t->Write("unknown.dat", b) + "'";
         },
         1, "unknown Chunk QQQQ"},
        {"a prepare step that fails (a script without code)",
         [](HostileInputTest* t, const Bytes& f) {
             Bytes b = f;
             // Borrows the game's name reference from the header chunk, so the script has a valid
             // name and only its code is absent.
             const uint32_t name = WordAt(b, FindChunk(b, "GEN8").body + datafile::gen8::kGameName);
             // A list of one: the count, then the offset of the entry, which starts two words into
             // the body (at + 8), then the entry itself with its name and a zero for the code.
             AppendChunk(&b, "SCPT", [&](size_t at) { return Words({1, uint32_t(at + 8), name, 0}); });
             return "-game '" + t->Write("script.dat", b) + "'";
         },
         1, "Failed to compile the scripts."},
        {"the game named is a folder",
         [](HostileInputTest* t, const Bytes&) {
             mkdir(t->Path("folder.dat").c_str(), 0755);
             return "-game '" + t->Path("folder.dat") + "'";
         },
         1, "it is a folder"},
        {"a file of 4 GiB",
         [](HostileInputTest* t, const Bytes& f) {
             const std::string path = t->Write("huge.dat", f);
             // 4 << 30 is 4294967296, one more than a 32-bit length can hold.
             EXPECT_EQ(truncate(path.c_str(), off_t(4) << 30), 0);  // sparse: nothing is written
             return "-game '" + path + "'";
         },
         1, "too large"},
        {"the game named is a FIFO",
         [](HostileInputTest* t, const Bytes&) {
             // Opening a FIFO for reading normally blocks until someone writes to it, and nobody
             // does here, so a runner that simply opened it would hang.
             mkfifo(t->Path("fifo.dat").c_str(), 0644);
             return "-game '" + t->Path("fifo.dat") + "'";
         },
         1, "not a regular file"},
        {"a folder as the debug-information file is absent",
         [](HostileInputTest* t, const Bytes& f) {
             // The debug file is looked for beside the game under the same base name, so the
             // folder g1.qxdebug goes with g1.dat. The game is expected to run as if it were not
             // there.
             mkdir(t->Path("g1.qxdebug").c_str(), 0755);
             return "-game '" + t->Write("g1.dat", f) + "'";
         },
         0, ""},
        {"a FIFO as the debug-information file is absent",
         [](HostileInputTest* t, const Bytes& f) {
             mkfifo(t->Path("g2.qxdebug").c_str(), 0644);
             return "-game '" + t->Write("g2.dat", f) + "'";
         },
         0, ""},
    };
    // The cases share one folder, so each uses file names of its own and is not disturbed by what
    // earlier ones left behind.
    for (const RunnerCase& c : cases) {
        const std::string args = c.make(this, fixture_);
        const ProgramRun r = RunProgram("runner", args, dir_);
        EXPECT_EQ(r.code, c.code) << c.what << "\n" << r.output;
        if (c.message[0]) {
            EXPECT_NE(r.output.find(c.message), std::string::npos) << c.what << "\n" << r.output;
        }
        EXPECT_LT(r.seconds, 30) << c.what << ": it must end at once, not wait";
    }
}

TEST_F(HostileInputTest, AStartThatFailsSaysSoOnTheErrorStreamAlone)
{
    Bytes b = fixture_;
    AppendChunk(&b, "QQQQ", [](size_t) { return Words({7}); });
    const std::string game = Write("unknown.dat", b);
    // Sends the two streams to separate files, because this test is about which of them carries
    // the message. The paths are quoted for the shell.
    const std::string cmd = "cd '" + dir_ + "' && '" + BinDir() + "/runner' -headless -game '" + game +
                            "' 2>'" + Path("err.txt") + "' >'" + Path("out.txt") + "'";
    const int status = std::system(cmd.c_str());
    // The exit status means something only if the process ended by itself and not through a
    // signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string err = ReadText(Path("err.txt"));
    EXPECT_NE(err.find("unknown Chunk QQQQ"), std::string::npos) << err;
    EXPECT_NE(err.find("The game could not start."), std::string::npos) << err;
    EXPECT_EQ(ReadText(Path("out.txt")), "") << "a headless run prints no console lines";
}

// What these starts cost against a plain one is measured by bench_start_cost.
TEST_F(HostileInputTest, RepeatedHeadersAndAHugeOptionsFileStillStart)
{
    // 20,000 copies of the header chunk, behind the others so that every
    // offset into the file still finds what it names.
    Bytes headers = fixture_;
    const datafile::Chunk gen8 = FindChunk(fixture_, "GEN8");
    // Starts 8 bytes before the body to take the tag and length words along, so each copy is a
    // complete chunk.
    const Bytes copy(fixture_.begin() + long(gen8.body) - 8, fixture_.begin() + long(gen8.body + gen8.length));
    Bytes copies;
    for (int i = 0; i < 20000; ++i) copies.insert(copies.end(), copy.begin(), copy.end());
    headers.insert(headers.end(), copies.begin(), copies.end());
    SetWordAt(&headers, 4, uint32_t(headers.size() - 8));
    const ProgramRun logged = RunProgram("runner", "-game '" + Write("headers.dat", headers) + "'", dir_);
    EXPECT_EQ(logged.code, 0) << logged.output;
    // Searches again from one character past the first hit; npos then means that there is no
    // second line.
    EXPECT_EQ(std::string::npos, logged.log.find("InitTSLFunctions\n", logged.log.find("InitTSLFunctions\n") + 1))
        << "the builtins are registered once";

    // 80,000 keys in options.ini.
    std::string ini = "[Windows]\n";
    for (int i = 0; i < 80000; ++i) ini += "Key" + std::to_string(i) + "=value\n";
    std::ofstream(Path("options.ini")) << ini;
    // Runs in the folder that holds options.ini, since that is where the runner looks for it.
    const ProgramRun keys = RunProgram("runner", "-game '" + Write("plain.dat", fixture_) + "'", dir_);
    EXPECT_EQ(keys.code, 0) << keys.output;
    EXPECT_NE(keys.log.find("INIFile " + Path("options.ini") + " Exists"), std::string::npos);
}

TEST_F(HostileInputTest, AtSignUnfoldingNeverFollowsALinkOutOfTheWorkingFolder)
{
    const std::string work = Path("work"), outside = Path("outside");
    ASSERT_EQ(mkdir(work.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(outside.c_str(), 0755), 0);
    ASSERT_EQ(symlink(outside.c_str(), (work + "/link").c_str()), 0);
    // An @ in a name stands for a folder separator. Unfolding this one would move it to
    // link/moved, which the symbolic link turns into a file in the outside folder.
    WriteBytes(work + "/link@moved", {'x'});
    WriteBytes(work + "/sub@ok", {'y'});
    // Only the work folder is the runner's working folder; the game file lies one level above it,
    // out of the way of the unfolding.
    const ProgramRun r = RunProgram("runner", "-game '" + Write("g.dat", fixture_) + "'", work);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_FALSE(Exists(outside + "/moved")) << "moved through the link";
    EXPECT_TRUE(Exists(work + "/link@moved"));
    EXPECT_TRUE(Exists(work + "/sub/ok")) << "a plain name still unfolds";
}

struct BuilderCase {
    const char* what;
    std::string manifest;
    std::string extraArgs;  // besides MANIFEST --out
    const char* message;
};

TEST_F(HostileInputTest, BuilderRefusesWithOneAndPublishesNothing)
{
    const std::string good = R"({"header": {"game_name": "g"}, "room_order": ["rm"],
 "objects": [{"index": 0, "name": "o"}],
 "rooms": [{"index": 0, "name": "rm", "instances": [{"object": "o"}]}]})";
    std::string huge = good;
    // Replaces the 15 characters of the only instance with two, the second holding the number.
    // 1e400 is above the largest double, about 1.8e308, and the second place is why the message
    // names instances[1].
    huge.replace(huge.find(R"({"object": "o"})"), 15, R"({"object": "o"}, {"object": "o", "x": 1e400})");
    // A folder where the code table should go makes that output impossible to put in place. The
    // data file named by --out must then not appear either, though nothing is wrong with it.
    ASSERT_EQ(mkdir(Path("code.cpp").c_str(), 0755), 0);
    const BuilderCase cases[] = {
        {"a number beyond a double's range", huge, "",
         "m.json: rooms[0]: instances[1]: x: 1e400 is beyond the range of numbers"},
        {"a negative one", R"({"header": {"game_name": "g", "game_id": -2e999}})", "",
         "m.json: header: game_id: -2e999 is beyond the range of numbers"},
        {"an output that cannot be renamed into place", good, "--code-table '" + Path("code.cpp") + "'",
         "code.cpp: cannot be written: it is a folder"},
    };
    for (const BuilderCase& c : cases) {
        std::ofstream(Path("m.json")) << c.manifest;
        // An earlier build's file stays as it was.
        WriteBytes(Path("old.dat"), {'o', 'l', 'd'});
        // Each case runs against a target that does not exist and one that does: the first must
        // not be created, the second must keep its old bytes.
        for (const char* out : {"new.dat", "old.dat"}) {
            const std::string cmd = "cd '" + dir_ + "' && '" + BinDir() + "/datafile' build m.json --out '" +
                                    Path(out) + "' " + c.extraArgs + " >'" + Path("out.txt") + "' 2>&1";
            const int status = std::system(cmd.c_str());
            ASSERT_TRUE(WIFEXITED(status)) << c.what;
            EXPECT_EQ(WEXITSTATUS(status), 1) << c.what;
            const std::string said = ReadText(Path("out.txt"));
            EXPECT_NE(said.find(c.message), std::string::npos) << c.what << "\n" << said;
        }
        EXPECT_FALSE(Exists(Path("new.dat"))) << c.what;
        EXPECT_EQ(ReadText(Path("old.dat")), "old") << c.what;
        // Nothing half-made is left beside the targets.
        const std::vector<std::string> left = Platform_ListPlainFiles(dir_);
        for (const std::string& name : left)
            EXPECT_TRUE(name == "m.json" || name == "old.dat" || name == "out.txt") << c.what << ": " << name;
    }
}

}  // namespace
