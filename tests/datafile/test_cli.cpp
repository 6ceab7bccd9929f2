// The datafile program: building (all outputs or none), dumping, and the
// game executable the build made with it.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/datafile/file_bytes.h"
#include "tools/datafile/codegen.h"
#include "tools/datafile/writer.h"

namespace datafile {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A file that cannot be opened gives an empty string, not an error: the failed stream makes the
// first iterator equal to the end one at once. Callers that compare with real content then fail on
// the comparison, but a search for an empty string would succeed, so check the size first.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next command is started.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Names starting with a dot are skipped, which removes the "." and ".." entries along with hidden
// files. A directory that cannot be opened gives an empty set. Being sorted, the result can be
// compared whole, whatever order readdir returns.
std::set<std::string> Files(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

// Wraps a string as one single-quoted shell word. Nothing is special inside single quotes except
// the quote itself, so that one closes the word, adds an escaped quote and opens it again: a'b
// becomes 'a'\''b'. An empty string becomes '' and still counts as an argument.
std::string Quote(const std::string& s)
{
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// What one run of the program left behind. A status of -1 means that there is no exit code, which
// keeps it apart from the codes 0, 1 and 2 that the tests expect.
struct Result {
    int status = -1;
    std::string out, err;
};

// Gives each test its own temporary directory with a work directory inside it. The tests point the
// program's outputs at work_, while the captured output streams go one level up in dir_, so a
// listing of work_ holds only what the program or the test put there.
class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = ::testing::TempDir() + "datafile_cli_XXXXXX";
        // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated copy
        // of the pattern. The same buffer then holds the final name.
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name.data();
        work_ = dir_ + "/work";
        ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
    }
    void TearDown() override { std::system(("rm -rf " + Quote(dir_)).c_str()); }

    // Runs the program through the shell and waits for it, then collects its exit code and both
    // streams. It can be called several times in a test, because the redirections truncate the
    // previous capture and the result holds copies of the text.
    Result Run(const std::vector<std::string>& args)
    {
        std::string command = Quote(DATAFILE_TOOL);
        for (const std::string& a : args) command += " " + Quote(a);
        command += " >" + Quote(dir_ + "/out") + " 2>" + Quote(dir_ + "/err");
        Result r;
        int raw = std::system(command.c_str());
        // system returns a wait status, not the exit code: on Linux an exit code of 1 arrives as
        // 256 and has to be unpacked. If the shell did not exit normally, there is no code to
        // unpack and the status is -1.
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = ReadText(dir_ + "/out");
        r.err = ReadText(dir_ + "/err");
        return r;
    }
    std::string In(const char* name) const { return work_ + "/" + name; }

    std::string dir_, work_;
};

// The expected texts come from calling the generators and the writer directly, so this test checks
// that the program passes them the right input and stores their output unchanged. Whether that
// output is correct is the concern of the tests for those functions.
TEST_F(Cli, BuildWritesTheFileTheTableTheEmbeddingAndTheNames)
{
    Result r = Run({"build", TESTGAME_MANIFEST, "--out", In("game.data"), "--code-table", In("table.cpp"),
                    "--embed", In("embed.s"), "--names-header", In("names.h")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The whole set is compared, so a leftover file fails the test just as a missing output does.
    EXPECT_EQ(Files(work_), (std::set<std::string>{"embed.s", "game.data", "names.h", "table.cpp"}));
    EXPECT_EQ(ReadText(In("names.h")), GenerateNamesHeader(LoadTestGame(), "testgame.json"));
    Game game = LoadTestGame();
    std::vector<uint8_t> expected = WriteDataFile(game.data);
    EXPECT_EQ(ReadText(In("game.data")), std::string(expected.begin(), expected.end()));
    // The last argument is true because the command line asks for an embedding. The table then
    // refers to the embedded data's symbols, where with false it would hold a null pointer and a
    // size of zero.
    EXPECT_EQ(ReadText(In("table.cpp")), GenerateCodeTable(game, "testgame.json", true));
    // The assembly must name the data file by the path given to --out, since the assembler opens
    // that path later, after the program has ended.
    EXPECT_THAT(ReadText(In("embed.s")), HasSubstr(".incbin \"" + In("game.data") + "\"\n"));
}

// Each case breaks the build in a different way: a parent that names no object, text that is not
// complete JSON, and two objects whose names collide in the names header. All of them must exit
// with 1 and leave none of the four outputs.
TEST_F(Cli, BadManifestLeavesNoOutput)
{
    const std::string bad = R"({"header": {"game_name": "g"}, "room_order": ["r"],
        "objects": [{"index": 0, "name": "obj_a"}, {"index": 1, "name": "obj_b", "parent": "obj_x"}],
        "rooms": [{"index": 0, "name": "r"}]})";
    // In the last case the manifest is well formed and its two object names differ. But class is a
    // C++ keyword, so the header writes it as class_, and that is exactly what the second object
    // is called.
    const std::pair<const char*, const char*> cases[] = {
        {bad.c_str(), ": objects[1] \"obj_b\": parent: unknown object \"obj_x\"\n"},
        {"{\"header\": ", ": malformed JSON: "},
        {R"({"header": {"game_name": "g"}, "room_order": ["r"], "rooms": [{"index": 0, "name": "r"}],
             "objects": [{"index": 0, "name": "class"}, {"index": 1, "name": "class_"}]})",
         ": object \"class\" is written \"class_\" in the names header, which is already the name of another "
         "object\n"},
    };
    for (const auto& [text, message] : cases) {
        // The manifest itself lives in work_ and is overwritten for each case, which is why the
        // listing after the run is expected to hold bad.json and nothing else.
        WriteText(In("bad.json"), text);
        Result r = Run({"build", In("bad.json"), "--out", In("game.data"), "--code-table", In("table.cpp"),
                        "--embed", In("embed.s"), "--names-header", In("names.h")});
        EXPECT_EQ(r.status, 1);
        // Only the start is compared, as the malformed JSON message goes on with details of the
        // parse error.
        EXPECT_THAT(r.err, StartsWith("datafile: " + In("bad.json") + message));
        // Not even a temporary file is left behind.
        EXPECT_EQ(Files(work_), std::set<std::string>{"bad.json"});
    }
}

// The names header is one of the outputs that appear together or not at all.
TEST_F(Cli, UnwritableNamesHeaderLeavesNoOutput)
{
    // The directory "missing" is never created, so only the names header is impossible to write.
    // The data file and the code table could both be written, and the empty listing shows that
    // they are not left behind.
    Result r = Run({"build", TESTGAME_MANIFEST, "--out", In("game.data"), "--code-table", In("table.cpp"),
                    "--names-header", In("missing/names.h")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, StartsWith("datafile: " + In("missing/names.h") + ": cannot be written: "));
    EXPECT_TRUE(Files(work_).empty());
}

// Mistakes in the command line itself exit with 2, which sets them apart from the 1 given for a
// build or dump that fails. The cases cover missing, repeated and unknown options and options
// without their value.
TEST_F(Cli, UsageErrors)
{
    EXPECT_EQ(Run({}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out"}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--out", In("b")}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--bogus"}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--names-header"}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--names-header", In("n.h"), "--names-header",
                   In("m.h")})
                  .status,
              2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--base"}).status, 2);
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--base-header", "g.h"}).status, 2)
        << "a base header without a base";
    // Base and base header are both given here, so the double quote inside the header's name is
    // the only thing left to refuse.
    EXPECT_EQ(Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--base", TESTGAME_MANIFEST, "--base-header",
                   "g\".h"})
                  .status,
              2);
    EXPECT_EQ(Run({"dump"}).status, 2);
    // Every option is known and has its value, so this is not a usage error: the combination is
    // refused with 1, because the embedding's symbols are of use only to a code table.
    Result r = Run({"build", TESTGAME_MANIFEST, "--out", In("a"), "--embed", In("e.s")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "datafile: embedding the data file needs a code table to name it\n");
    // All the runs above share one work_, so this single listing covers every one of them,
    // including those that named an output before their mistake.
    EXPECT_TRUE(Files(work_).empty());
}

// The test game's dump shows every record of every chunk, in file order.
TEST_F(Cli, DumpShowsEveryRecord)
{
    Result r = Run({"dump", TESTGAME_DATAFILE});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Entries are prefixes, not whole lines. "OPTN at " leaves out the offset and length, so these
    // entries hold when a chunk moves or grows. GEN8 is given in full: it starts at 8, right after
    // FORM's four-byte tag and four-byte length.
    const char* const lines[] = {
        "FORM ",
        "GEN8 at 8, 140 bytes",
        "  format version 16",
        "  file name \"testgame\"",
        "  config \"Steam\"",
        "  last instance id 100012",
        "  game id 4242",
        "  guid 00112233445566778899aabbccddeeff",
        "  version 1.2.3.4",
        "  window 960 x 540",
        "  info flags 0x8d2",
        "  display name \"Test Game\"",
        "  debugger port 6502",
        "  room order 0 (rm_title) 1 (rm_stage)",
        "OPTN at ",
        "  option bits 0xcc7a24",
        "  constant \"@@SleepMargin\" = \"1\"",
        "  constant \"@@DrawColour\" = \"4294967295\"",
        "LANG at ",
        "  0 languages, 0 keys",
        "EXTN at ",
        "  0 extension packages",
        "PATH at ",
        "  3 paths",
        "  path 0 \"pth_square\": straight, closed, precision 4, 4 points",
        "    point (0, 0) speed 100",
        "    point (0, 100) speed 100",
        "  path 2 \"pth_curve\": smooth, open, precision 6, 3 points",
        "    point (50, 25.5) speed 50",
        "SCPT at ",
        "  script 0 \"scr_add_score\": code 0",
        "  script 1 \"scr_fire\": code 1",
        "GLOB at ",
        "  0 global initialisation codes",
        "TMLN at ",
        "  timeline 0 \"tl_wave\": 3 moments",
        "    step 0: code 12",
        "    step 30: code 13",
        "    step 90: code 14",
        "OBJT at ",
        "  5 objects",
        "  object 0 \"obj_actor\": parent -1 (-), sprite -1, mask -1, depth 10, visible 0, solid 0, persistent "
        "0",
        "    event Create 0: code 2",
        "    event Step 0: code 3",
        "  object 1 \"obj_player\": parent 0 (obj_actor), sprite -1, mask -1, depth -5, visible 1, solid 0, "
        "persistent 1",
        "    event Create 0: code 4",
        "    event Alarm 1: code 5",
        "    event Step 0: code 6",
        "    event Collision 4 (obj_bullet): code 7",
        "    event KeyPress 32: code 8",
        "  object 2 \"obj_enemy\": parent 0 (obj_actor), sprite -1, mask -1, depth 0, visible 1, solid 1, "
        "persistent 0",
        "    physics 1: sensor 0, shape 0, density 0.5, restitution 0, group 0, damping 0 0, friction 0.25, "
        "awake 1, "
        "kinematic 0, 3 vertices",
        "    vertex (16, 16)",
        "    event Other 10: code 9",
        "    event Draw 0: code 10",
        "  object 4 \"obj_bullet\": parent 2 (obj_enemy)",
        "    event Destroy 0: code 11",
        "ROOM at ",
        "  2 rooms",
        "  room 0 \"rm_title\": caption \"\", 960 x 540, speed 60, persistent 0, colour 0xc0c0c0 shown 1, "
        "creation code 15, "
        "flags 0x0",
        "  room 1 \"rm_stage\": caption \"Stage\", 960 x 540, speed 60, persistent 0, colour 0x000000 shown 1, "
        "creation code -1, flags 0x1",
        "    background 7: visible 0, foreground 0, index -1, at (0, 0), tiled 1 1, speed (0, 0), stretch 0",
        "    view 0: visible 1, view (0, 0, 960 x 540), port (0, 0, 960 x 540), border (32, 32), speed (-1, "
        "-1), object 1",
        "    view 7: visible 0, view (0, 0, 640 x 480)",
        "    instance 100011: object 1 (obj_player) at (480, 400), creation code 16, scale (1, 1), colour "
        "0xffffffff, "
        "rotation 0, pre-creation code -1",
        "    instance 100012: object 2 (obj_enemy) at (100, 50), creation code -1, scale (2, 1), colour "
        "0x80ff0000, "
        "rotation 90",
        "    instance 100010: object 2 (obj_enemy) at (860, 50)",
        "TPAG at ",
        "STRG at ",
        "  string 0 \"testgame\"",
        "TXTR at ",
        "AUDO at ",
    };
    // Each line appears, as the start of an output line, after the one before.
    std::istringstream out(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(out, line);) got.push_back(line);
    size_t at = 0;
    // Output lines that match nothing are skipped, so the list may leave lines out but may not
    // reorder them. The search never goes back: a line that stands before the previous match
    // counts as missing.
    for (const char* want : lines) {
        while (at < got.size() && got[at].rfind(want, 0) != 0) ++at;
        // Fatal, because once the end of the output is reached every later entry would fail as
        // well and bury the first one.
        ASSERT_LT(at, got.size()) << "missing, or out of order: " << want;
        // Steps past the matched line, so that one output line cannot satisfy two entries.
        ++at;
    }
}

TEST_F(Cli, DumpOfADamagedFileSaysWhatIsWrong)
{
    // Half the file keeps the FORM header, whose length now promises more bytes than there are.
    // The error names that length, yet the dump still prints its FORM line before the run ends
    // with 1.
    std::string bytes = ReadText(TESTGAME_DATAFILE);
    WriteText(In("cut.data"), bytes.substr(0, bytes.size() / 2));
    Result r = Run({"dump", In("cut.data")});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err, HasSubstr("datafile: " + In("cut.data") + ": FORM: FORM length"));
    EXPECT_THAT(r.out, StartsWith("FORM "));

    r = Run({"dump", In("missing.data")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "datafile: " + In("missing.data") + ": cannot be read\n");
}

TEST(GameExecutable, CarriesTheDataFile)
{
    std::string exe = ReadText(TESTGAME_EXECUTABLE);
    std::string data = ReadText(TESTGAME_DATAFILE);
    // Needed before the search: an unreadable data file would be read as an empty string, which is
    // found at the start of any text.
    ASSERT_GT(data.size(), 8u);
    ASSERT_EQ(data.compare(0, 4, "FORM"), 0);
    size_t at = exe.find(data);
    ASSERT_NE(at, std::string::npos);
    // Searching again from one byte after the first match finds a second copy anywhere later in
    // the executable, even an overlapping one.
    EXPECT_EQ(exe.find(data, at + 1), std::string::npos) << "embedded once";
}

}  // namespace
}  // namespace datafile
