/*
 * Tests loading a game from two sides. The loader tests write good and damaged copies of a fixture
 * to a temporary folder, run the built programs on them and judge by exit code, log and output.
 * The others build small files in memory, point Game_Data at them and call the header, chunk,
 * option and language loaders directly. Those loaders write to globals, so these tests set them
 * before a load and put them back afterwards.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs.h"
#include "runner/code/variables.h"
#include "runner/core/thread.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/libraries.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "tests/run/program_run.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/core/options.h"
#include "runner/app/run.h"

namespace {

// Each test gets its own folder and its own copy of the fixture's bytes, which it may damage
// freely.
class LoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char d[] = "/tmp/loaderXXXXXX";
        dir_ = mkdtemp(d);
        fixture_ = ReadBytes(RUN_FIXTURE);
        // An unreadable fixture comes back as an empty vector; stopping here keeps the tests from
        // cutting and patching nothing.
        ASSERT_GT(fixture_.size(), 100u);
    }
    void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = dir_ + "/" + name;
        WriteBytes(path, bytes);
        return path;
    }
    std::string dir_;
    std::vector<uint8_t> fixture_;
};

TEST_F(LoaderTest, BareRunnerLoadsANamedGameChunkByChunk)
{
    const std::string game = Write("fixture.dat", fixture_);
    const ProgramRun r = RunProgram("runner", "-game '" + game + "'", dir_);
    EXPECT_EQ(r.code, 0) << r.output;
    const char* inOrder[] = {"RunnerLoadGame: " , "VWK Game launching. Game file: ", "Reading File ", "Loaded File ",
                             "IFF wad found\n", "Get Resolution\n", "Get Header Information\n", "InitTSLFunctions\n",
                             "Create Window\n", "Do The Work\n", "LoadGameData()\n", "initialise everything!\n",
                             "Process Chunk: GEN8   ", "Process Chunk: ROOM   ", "Process Chunk: STRG   ",
                             "PrepareGame()\n", "Extension_Prepare() \n", "Code_Constant_Prepare() \n",
                             "Script_Prepare() \n", "TimeLine_Prepare() \n", "Object_Prepare() \n",
                             "Room_Prepare() \n", "Sound_Prepare() \n", "InitGraphics() \n",
                             "Finished PrepareGame() \n", "Run_Start\n"};
    // Each search resumes where the last text was found, so a text that appears only before its
    // predecessor counts as missing.
    size_t at = 0;
    for (const char* line : inOrder) {
        const size_t found = r.log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.log;
        at = found;
    }
    // Every chunk of the file is announced with its length.
    std::vector<datafile::Chunk> chunks;
    std::string error;
    // The expected chunks come from the test's own listing of the fixture, so the fixture can
    // change without edits here. These lines are searched from the start of the log, without
    // regard to order.
    ASSERT_TRUE(datafile::ListChunks(datafile::Reader(fixture_.data(), fixture_.size()), &chunks, &error));
    for (const datafile::Chunk& c : chunks) {
        const std::string line = "Process Chunk: " + datafile::TagText(c.tag) + "   " + std::to_string(c.length) + "\n";
        EXPECT_NE(r.log.find(line), std::string::npos) << line;
    }
}

// Damages the fixture in one way per case and expects the program to refuse it before the load
// begins. A crash or a hang would not pass, since a run killed for time gives 137 and not 1.
TEST_F(LoaderTest, MalformedFilesAreRefusedWithExitCodeOne)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // The FORM length still speaks of the whole file, of which only the first half is there.
    cases.push_back({"truncated", std::vector<uint8_t>(fixture_.begin(), fixture_.begin() + fixture_.size() / 2)});
    auto oversized = fixture_;
    oversized.insert(oversized.end(), 64, 0);
    cases.push_back({"bytes behind the FORM", oversized});
    auto badLength = fixture_;
    // Byte 4 is the lowest byte of the FORM length, so flipping this bit moves the length by 16 up
    // or down.
    badLength[4] ^= 0x10;
    cases.push_back({"FORM length", badLength});
    cases.push_back({"not a FORM", std::vector<uint8_t>{'J', 'U', 'N', 'K', 0, 0, 0, 0}});
    cases.push_back({"empty", {}});

    // A chunk whose length runs past the end, and a string without its NUL.
    std::vector<datafile::Chunk> chunks;
    std::string error;
    ASSERT_TRUE(datafile::ListChunks(datafile::Reader(fixture_.data(), fixture_.size()), &chunks, &error));
    for (const datafile::Chunk& c : chunks) {
        if (c.tag == datafile::kTagGEN8) {
            auto longChunk = fixture_;
            const uint32_t huge = 0x7fffff00;
            // The length is the four bytes right before the body. The value is still positive as a
            // signed number but reaches far beyond the file.
            std::memcpy(longChunk.data() + c.body - 4, &huge, 4);
            cases.push_back({"chunk past the end", longChunk});
            auto badRef = fixture_;
            const uint32_t outside = uint32_t(fixture_.size() + 100);
            // Text references count from the start of the file, so this one points 100 bytes
            // behind its end.
            std::memcpy(badRef.data() + c.body + datafile::gen8::kGameName, &outside, 4);
            cases.push_back({"header text outside the file", badRef});
        }
        if (c.tag == datafile::kTagSTRG) {
            // The last string's terminator and everything after it become text.
            auto noNul = fixture_;
            // Starts behind the body's first four bytes and turns each zero up to the end of the
            // file into a letter, so a text read there finds no terminator.
            for (size_t i = c.body + 4; i < noNul.size(); ++i)
                if (noNul[i] == 0) noNul[i] = 'x';
            cases.push_back({"string without NUL", noNul});
        }
    }
    // Five cases made by hand, two from GEN8 and one from STRG. Another count means the fixture
    // lacks one of these chunks or repeats it, and a case would be missing unnoticed.
    ASSERT_EQ(cases.size(), 8u);
    for (const Case& c : cases) {
        const std::string game = Write("bad.dat", c.bytes);
        const ProgramRun r = RunProgram("runner", "-game '" + game + "'", dir_);
        EXPECT_EQ(r.code, 1) << c.what << "\n" << r.output;
        // A good run logs this line before its first chunk, so its absence shows that the check
        // came before the loading.
        EXPECT_EQ(r.log.find("LoadGameData()"), std::string::npos) << c.what;
        EXPECT_NE(r.output.find("bad.dat"), std::string::npos) << c.what << ": the message names the file\n" << r.output;
    }
}

TEST_F(LoaderTest, NoGameEndsWithOneAndOptionsIniIsReadBesideTheGame)
{
    EXPECT_EQ(RunProgram("runner", "", dir_).code, 1) << "no -game and no game.dat beside the program";
    // Outside the save area as much as beside the test: the messages name
    // the file that was asked for.
    for (const std::string& missing : {dir_ + "/missing.dat", std::string("/nonexistent-folder/absent.dat")}) {
        const ProgramRun r = RunProgram("runner", "-game '" + missing + "'", dir_);
        EXPECT_EQ(r.code, 1) << r.output;
        EXPECT_NE(r.output.find("Cannot read the game file " + missing + ": No such file or directory\n"),
                  std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find("Unable to find game!!: " + missing + "\n"), std::string::npos) << r.output;
    }

    const std::string game = Write("g.dat", fixture_);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program starts.
    std::ofstream(dir_ + "/options.ini") << "[Windows]\nSleepMargin=7\n";
    const ProgramRun r = RunProgram("runner", "-game '" + game + "'", dir_);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("Checking if INIFile exists at " + dir_ + "/options.ini\n"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("INIFile " + dir_ + "/options.ini Exists, loading....\n"), std::string::npos);
}

// The named game is valid, so only the logged file name tells which was taken: it must be the
// program's own path.
TEST_F(LoaderTest, EmbeddedDataWinsOverAGivenName)
{
    const std::string game = Write("other.dat", fixture_);
    const ProgramRun r = RunProgram("demo/shmup", "-game '" + game + "'", dir_);
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.log.find("VWK Game launching. Game file: " + BinDir() + "/demo/shmup\n"), std::string::npos) << r.log;
}

// A data file made by hand: FORM, one GEN8 body and one STRG with the texts.
struct MiniFile {
    std::vector<uint8_t> bytes;
    // Offset of the chunk's body from the start of the file: 16, behind two pairs of a four-byte
    // tag and a four-byte length.
    size_t gen8Body = 0;
};

// Writes only the header fields these tests need and leaves the others zero. A nonzero tag puts
// the same body under another chunk name.
MiniFile MakeGen8(int formatVersion, uint32_t majorVersion, const std::vector<int>& order, uint32_t tag = 0)
{
    datafile::Writer w;
    w.Tag(datafile::kTagFORM);
    const size_t formLength = w.Reserve32();
    w.Tag(tag ? tag : datafile::kTagGEN8);
    const size_t chunkLength = w.Reserve32();
    MiniFile f;
    f.gen8Body = w.Size();
    w.U8(1);
    w.U8(uint8_t(formatVersion));
    w.U16(0);
    w.Zeros(40);  // up to the game name
    w.U32(majorVersion);
    // The count's place depends on the format version. The body is 48 bytes long here and is
    // padded in steps of four, so the offset must be a multiple of four and not below 48.
    const size_t countAt = datafile::gen8::RoomOrderCountOffset(formatVersion);
    while (w.Size() - f.gen8Body < countAt) w.U32(0);
    w.U32(uint32_t(order.size()));
    for (int r : order) w.U32(uint32_t(r));
    // The game speed follows the room order only when both conditions hold.
    if (majorVersion > 1 && formatVersion >= 14) {
        w.Zeros(datafile::gen8::kLayeredReservedSize);
        w.F32(30.0f);
    }
    // Lengths are known only now. Each leaves out its own tag and length field, hence the 8 taken
    // off for FORM.
    w.Patch32(chunkLength, uint32_t(w.Size() - f.gen8Body));
    w.Patch32(formLength, uint32_t(w.Size() - 8));
    f.bytes = w.Take();
    return f;
}

TEST(GameHeader, RoomOrderPositionFollowsTheFormatVersion)
{
    for (int version : {8, 10, 11, 12, 13, 14, 16}) {
        // The rooms are out of order on purpose: a count or list read from the wrong place, or a
        // sorted list, would not compare equal.
        MiniFile f = MakeGen8(version, 1, {3, 1, 2});
        std::string error;
        ASSERT_TRUE(GameData_Check(f.bytes.data(), f.bytes.size(), &error)) << version << ": " << error;
        Game_Data = f.bytes.data();
        Game_DataSize = f.bytes.size();
        Code_LoadGEN8(f.bytes.data() + f.gen8Body, uint32_t(f.bytes.size() - f.gen8Body), f.bytes.data());
        EXPECT_EQ(Game_RoomOrder, (std::vector<int>{3, 1, 2})) << "format version " << version;
        EXPECT_EQ(Game_Header.formatVersion, version);
    }
    // Layered-room mode reads the game speed behind the room order.
    MiniFile f = MakeGen8(16, 2, {0});
    Game_Data = f.bytes.data();
    Game_DataSize = f.bytes.size();
    Code_LoadGEN8(f.bytes.data() + f.gen8Body, uint32_t(f.bytes.size() - f.gen8Body), f.bytes.data());
    EXPECT_EQ(Game_Header.gameSpeed, 30.0f);
    EXPECT_EQ(g_GlobalTiming.rate, 30.0);
    // Game_Data points into a local file that goes away with the test, so it must not be left set.
    Game_Data = nullptr;
    Game_DataSize = 0;
    Game_Header = GameHeader{};
    g_GlobalTiming = TimingSource{};
}

// Only the header's objects-as-values bit, from format version 8 on, turns
// objects into values; the next header read clears it again.
TEST(GameHeader, ObjectsAsValuesBitSetsTheMode)
{
    // The rows try the bit alone, the bit among others, every lower bit without it, and the bit in
    // a format version that is too old.
    const struct {
        int version;
        uint32_t flags;
        bool expected;
    } cases[] = {{10, 0x8000u, true}, {8, 0x9001u, true}, {10, 0x7FFFu, false}, {7, 0x8000u, false}};
    for (const auto& c : cases) {
        // Starts from the opposite of the expected value, so a load that leaves the mode alone
        // fails in either direction.
        ObjectsAsValues = !c.expected;
        MiniFile f = MakeGen8(c.version, 1, {0});
        const size_t at = f.gen8Body + datafile::gen8::kInfoFlags;
        // Stores the flags lowest byte first: 0x8000 becomes 00 80 00 00.
        for (int b = 0; b < 4; ++b) f.bytes[at + size_t(b)] = uint8_t(c.flags >> (8 * b));
        Game_Data = f.bytes.data();
        Game_DataSize = f.bytes.size();
        Code_LoadGEN8(f.bytes.data() + f.gen8Body, uint32_t(f.bytes.size() - f.gen8Body), f.bytes.data());
        EXPECT_EQ(ObjectsAsValues, c.expected) << c.version << " " << c.flags;
    }
    ObjectsAsValues = false;
    // Two of the rows, 0x9001 and 0x7FFF, also contain the Steam bit 0x1000 and have switched the
    // mode on.
    Run_SteamMode = 0;
    Game_Data = nullptr;
    Game_DataSize = 0;
    Game_Header = GameHeader{};
}

// The header's Steam bit puts the runner in Steam mode; its absence leaves
// the mode as it was.
TEST(GameHeader, SteamBitSetsSteamMode)
{
    for (uint32_t flags : {0u, 0x1000u, 0x1001u, 0x2000u}) {
        // A load does not clear the mode, so without this the rows after 0x1000 would inherit its
        // 1.
        Run_SteamMode = 0;
        MiniFile f = MakeGen8(10, 1, {0});
        const size_t at = f.gen8Body + datafile::gen8::kInfoFlags;
        for (int b = 0; b < 4; ++b) f.bytes[at + size_t(b)] = uint8_t(flags >> (8 * b));
        Game_Data = f.bytes.data();
        Game_DataSize = f.bytes.size();
        Code_LoadGEN8(f.bytes.data() + f.gen8Body, uint32_t(f.bytes.size() - f.gen8Body), f.bytes.data());
        EXPECT_EQ(Game_Header.infoFlags, flags);
        EXPECT_EQ(Run_SteamMode, (flags & 0x1000) ? 1 : 0) << flags;
    }
    Run_SteamMode = 1;
    MiniFile f = MakeGen8(10, 1, {0});
    // None of the flags above contains 0x8000, so the objects mode must still be off.
    EXPECT_FALSE(ObjectsAsValues);
    Code_LoadGEN8(f.bytes.data() + f.gen8Body, uint32_t(f.bytes.size() - f.gen8Body), f.bytes.data());
    EXPECT_EQ(Run_SteamMode, 1) << "never cleared";
    Run_SteamMode = 0;
    Game_Data = nullptr;
    Game_DataSize = 0;
    Game_Header = GameHeader{};
}

TEST(ChunkLoop, ZeroLengthChunksAreLoggedNotReadAndUnknownChunksFail)
{
    // The same header body under the GEN7 tag, which the loader records as header kind 700.
    MiniFile f = MakeGen8(16, 1, {0}, datafile::Tag("GEN7"));
    // Append an empty OPTN and an unknown chunk.
    datafile::Writer extra;
    extra.Tag(datafile::kTagOPTN);
    extra.U32(0);
    extra.Tag(datafile::Tag("ZZZZ"));
    extra.U32(4);
    extra.U32(0);
    f.bytes.insert(f.bytes.end(), extra.Bytes().begin(), extra.Bytes().end());
    const uint32_t form = uint32_t(f.bytes.size() - 8);
    // The FORM length sits at offset 4 and has to grow by the 20 bytes just appended: 8 for the
    // empty OPTN and 12 for ZZZZ with its body.
    std::memcpy(f.bytes.data() + 4, &form, 4);
    Game_Data = f.bytes.data();
    Game_DataSize = f.bytes.size();
    // Neither the default nor a value from the file, so finding 100 afterwards proves that the
    // options were reset.
    g_GameOptions.scale = 55;
    EXPECT_FALSE(Runner_ProcessChunks(f.bytes.data(), f.bytes.size())) << "an unknown chunk fails the load";
    EXPECT_EQ(Game_Header.headerKind, 700);
    EXPECT_EQ(g_GameOptions.scale, 100) << "the reset ran and the empty OPTN was not read";
    EXPECT_FALSE(Runner_ProcessChunks(nullptr, 0));
    Game_Data = nullptr;
    Game_DataSize = 0;
    Game_Header = GameHeader{};
}

// Games that treat objects as values find every resource by name on the
// global object once the chunks are read; other games have no "resource".
TEST(ChunkLoop, TheResourceObjectIsMadeOnlyWhenObjectsAreValues)
{
    Variable_InitNameTables(0, 0);
    // The plain game comes second, so it also shows that no library object is left over from the
    // first.
    for (const uint32_t flags : {0x8000u, 0u}) {
        MiniFile f = MakeGen8(10, 1, {0});
        const size_t at = f.gen8Body + datafile::gen8::kInfoFlags;
        for (int b = 0; b < 4; ++b) f.bytes[at + size_t(b)] = uint8_t(flags >> (8 * b));
        Game_Data = f.bytes.data();
        Game_DataSize = f.bytes.size();
        // Has to exist before the chunks are read, because the libraries and the resource object
        // are attached to it.
        g_GlobalObject = QXObjectBase_Allocate(0, KIND_UNSET, false);
        Runner_ProcessChunks(f.bytes.data(), f.bytes.size());
        Value* resource = QXObjectBase_FindVariable(g_GlobalObject, "resource");
        const bool made = resource && Value_Kind(resource) == KIND_OBJECT;
        EXPECT_EQ(made, flags != 0) << flags;
        // The libraries are built with the header, in the same mode only.
        Value* math = QXObjectBase_FindVariable(g_GlobalObject, "Math");
        EXPECT_EQ(math && Value_Kind(math) == KIND_OBJECT, flags != 0) << flags;
        EXPECT_EQ(JS_LibraryObject != nullptr, flags != 0) << flags;
        if (made) {
            EXPECT_EQ(g_GlobalObject->outer_scope, JS_LibraryObject);
            // With objects as values the global object is freed along with all others by the
            // collector; in the other mode it is released by hand. The next pass allocates a new
            // one.
            GC_FreeAllObjects();
        } else {
            QXObjectBase_Release(g_GlobalObject);
            g_GlobalObject = nullptr;
        }
    }
    ObjectsAsValues = false;
    Variable_FreeNameTables();
    QXObjectBase_FreePool();
    Game_Data = nullptr;
    Game_DataSize = 0;
    Game_Header = GameHeader{};
}

// An OPTN body inside a file with a STRG holding the constants' texts.
struct OptnFile {
    std::vector<uint8_t> bytes;
    size_t body = 0;
    uint32_t length = 0;
};

// Builds the texts and the bare OPTN body without a chunk header, since the option loader is
// handed the body and its length directly.
OptnFile MakeOptn(int32_t marker, int32_t layout, uint32_t bits,
                  const std::vector<std::pair<std::string, std::string>>& constants)
{
    datafile::Writer w;
    w.Tag(datafile::kTagFORM);
    w.U32(0);
    // Texts first, each behind its length, so references are known.
    std::vector<uint32_t> refs;
    for (const auto& [name, value] : constants)
        for (const std::string* t : {&name, &value}) {
            w.U32(uint32_t(t->size()));
            // Taken after the length is written, so the reference points at the first character.
            // Every constant adds two, its name and then its value.
            refs.push_back(uint32_t(w.Size()));
            w.Bytes(t->data(), t->size());
            w.U8(0);
        }
    OptnFile f;
    f.body = w.Size();
    w.I32(marker);
    w.I32(layout);
    w.U64(bits);
    w.I32(100);
    w.U32(0xFFFFFF);
    // The body holds 24 bytes at this point. The zeros reach from the colour depth to the constant
    // count, so the count lands in its place only while kColourDepth is 24.
    w.Zeros(datafile::optn::kConstantCount - datafile::optn::kColourDepth);
    w.I32(int32_t(constants.size()));
    for (uint32_t r : refs) w.U32(r);
    f.length = uint32_t(w.Size() - f.body);
    f.bytes = w.Take();
    return f;
}

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before a test can change it, because constants in a chunk may set the sleep
        // margin.
        saved_ = Clock_SleepMargin;
        Option_Init();
    }
    void TearDown() override
    {
        Clock_SleepMargin = saved_;
        Option_Init();
        Game_Data = nullptr;
        Game_DataSize = 0;
        Draw_Colour = 0xFF000000;
        Draw_GameStartColour = 0xFFFFFFFF;
    }
    // Game_Data keeps pointing into the given file, so that file must live until TearDown clears
    // it or another load replaces it.
    bool Load(OptnFile& f)
    {
        Game_Data = f.bytes.data();
        Game_DataSize = f.bytes.size();
        return Option_LoadChunk(f.bytes.data() + f.body, f.length, f.bytes.data());
    }
    int saved_ = 10;
};

TEST_F(OptionsTest, NewerLayoutBitsAndRunnerConstants)
{
    OptnFile f = MakeOptn(int32_t(0x80000000), 2, 0xCC7A24,
                          {{"@@SleepMargin", "1"}, {"@@DrawColour", "0xFF00FF00"}, {"VersionMajor", "3"}, {"MY_CONST", "7"}});
    ASSERT_TRUE(Load(f));
    EXPECT_EQ(Clock_SleepMargin, 1);
    EXPECT_EQ(Draw_Colour, 0xFF00FF00u);
    EXPECT_EQ(Draw_GameStartColour, 0xFF00FF00u);
    EXPECT_TRUE(g_GameOptions.newAudioEngine);   // 0x4
    EXPECT_FALSE(g_GameOptions.fullScreen);      // 0x1 clear
    EXPECT_TRUE(g_GameOptions.fullScreenKey);    // 0x200
    EXPECT_TRUE(g_GameOptions.abortOnError == false);
    EXPECT_TRUE(g_GameOptions.spatialIndex == false);
    EXPECT_EQ(g_GameOptions.versionMajor, 3);
    // Of four constants the two that begin with @@ are used up. VersionMajor sets its option and
    // still stays in the list.
    ASSERT_EQ(g_GameOptions.constants.size(), 2u) << "the runner's own constants are consumed";
    EXPECT_EQ(g_GameOptions.constants[0].name, "VersionMajor");
    EXPECT_EQ(g_GameOptions.constants[1].value, "7");

    OptnFile dec = MakeOptn(int32_t(0x80000000), 2, 0, {{"@@DrawColour", "4278255360"}});
    ASSERT_TRUE(Load(dec));
    EXPECT_EQ(Draw_Colour, 0xFF00FF00u) << "decimal and hexadecimal give the same colour";
}

// The file is filled with values that would show: all bits set would turn full screen on and the
// constant would make the margin 5. Neither happens, so the layout is refused before anything is
// applied.
TEST_F(OptionsTest, UnknownLayoutVersionIsRefusedAndDefaultsStay)
{
    OptnFile f = MakeOptn(int32_t(0x80000000), 1, 0xFFFFFFFF, {{"@@SleepMargin", "5"}});
    const int before = Clock_SleepMargin;
    EXPECT_FALSE(Load(f));
    EXPECT_EQ(Clock_SleepMargin, before);
    EXPECT_TRUE(g_GameOptions.showCursor);
    EXPECT_FALSE(g_GameOptions.fullScreen);
    EXPECT_EQ(g_GameOptions.scale, 100);
}

// A table that promises two languages but has no keys loads successfully, yet leaves the table
// empty and no language selected.
TEST(Languages, NoKeysMeansNoLanguages)
{
    datafile::Writer w;
    w.U32(0);
    w.U32(2);  // two languages
    w.U32(0);  // no keys
    std::vector<uint8_t> b = w.Take();
    EXPECT_TRUE(Language_LoadChunk(b.data(), uint32_t(b.size()), b.data()));
    EXPECT_TRUE(Language_Table.empty());
    EXPECT_EQ(Language_Current, -1);
}

}  // namespace
