/*
 * Puts a data file into the runner's global state for one test and takes it out again, with
 * helpers that find and patch words in the file's bytes. A test takes the fixture's bytes, perhaps
 * damaged or rewritten, and Load copies them, sets up a code table and runs the chunk loop. Exit
 * codes and console text reach the running test through two file-level pointers, which SetUp aims
 * at its members and TearDown clears. Because the runner's state is global, one file is loaded at
 * a time and Load begins by unloading the last.
 */
#include "tests/rooms/rooms_fixture.h"

#include "runner/object/path.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/runstate.h"
#include "runner/core/chunk_readers.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/app/game_data.h"
#include "runner/core/options.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "tools/datafile/reader.h"
#include "tools/datafile/writer.h"

namespace {
// The runner's hooks are plain functions without a context argument, so they find the running test
// through these pointers. While they are null, exits and output are dropped.
std::vector<int>* g_Exits = nullptr;
std::string* g_Console = nullptr;
void RecordExit(int code)
{
    if (g_Exits) g_Exits->push_back(code);
}
void Capture(const char* text, size_t length)
{
    if (g_Console) g_Console->append(text, length);
}
}  // namespace

std::vector<BodyCall>& BodyCalls()
{
    static std::vector<BodyCall> calls;
    return calls;
}

std::vector<uint8_t> FixtureBytes()
{
    std::ifstream in(ROOMS_FIXTURE, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> RewriteFixture(const std::function<void(datafile::DataFileContent&)>& change)
{
    const std::vector<uint8_t> bytes = FixtureBytes();
    datafile::DecodedFile decoded;
    // A failed read marks the test as failed but does not stop it: the change still runs on
    // whatever was decoded.
    EXPECT_TRUE(datafile::ReadDataFile(bytes.data(), bytes.size(), &decoded));
    change(decoded.content);
    return datafile::WriteDataFile(decoded.content);
}

uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
{
    uint32_t v = 0;
    EXPECT_LE(at + 4, bytes.size());
    // memcpy is used because an offset need not be aligned for a 32-bit read. A word past the end
    // fails the test and reads as 0.
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

void SetWord(std::vector<uint8_t>* bytes, size_t at, uint32_t value)
{
    // Returns before writing when the word would not fit, so the buffer is left as it was.
    ASSERT_LE(at + 4, bytes->size());
    std::memcpy(bytes->data() + at, &value, 4);
}

size_t ChunkBody(const std::vector<uint8_t>& bytes, const char (&tag)[5])
{
    std::vector<datafile::Chunk> chunks;
    std::string error;
    datafile::ListChunks(datafile::Reader(bytes.data(), bytes.size()), &chunks, &error);
    for (const datafile::Chunk& c : chunks)
        if (c.tag == datafile::Tag(tag)) return c.body;
    ADD_FAILURE() << "no chunk " << tag;
    return 0;
}

uint32_t ListEntry(const std::vector<uint8_t>& bytes, const char (&tag)[5], uint32_t i)
{
    // A list is a count followed by 4-byte references: entry 0 is at body + 4, entry 1 at body +
    // 8.
    return Word(bytes, ChunkBody(bytes, tag) + 4 + 4 * size_t(i));
}

void LoadedGame::SetUp()
{
    BodyCalls().clear();
    g_Exits = &exits_;
    g_Console = &console_;
    Error_ExitHook = RecordExit;
    Console_StdoutSink = Capture;
    g_Options.errorDialogs = false;
    Run_Headless = false;
    Run_GameChangeMark = 0;
    Run_PendingRoom = kPendingNone;
    Error_Aborted = false;
    Event_CurrentType = 3;
    Event_CurrentObject = -1;
    Event_CurrentNumber = 0;
    VM_ClearLastError();
}

void LoadedGame::TearDown()
{
    // Unloading comes first, while the hooks still point at this test, so anything reported on the
    // way is recorded. After that the pointers must go, since the members they aim at end with the
    // test.
    Unload();
    Error_ExitHook = nullptr;
    Console_StdoutSink = nullptr;
    g_Exits = nullptr;
    g_Console = nullptr;
    g_Options.errorDialogs = true;
    Error_Aborted = false;
    Run_PendingRoom = kPendingNone;
    SharedString_Release(Error_Last);
    // Cleared after the release, because LastError reads through this pointer.
    Error_Last = nullptr;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
}

void LoadedGame::Load(const std::vector<uint8_t>& bytes, bool withCode)
{
    Unload();
    Game_DataSize = bytes.size();
    // The heap block is exactly as long as the file, so the address checker notices a read even
    // one byte past its end.
    Game_Data = static_cast<uint8_t*>(std::malloc(bytes.size()));
    std::memcpy(Game_Data, bytes.data(), bytes.size());
    // The table has to be in place before the chunk loop, which checks the code indices in the
    // file against it. Without code it stays zeroed.
    g_CodeTable = new CodeTable{};
    if (withCode) CodeTable_Describe(g_CodeTable);
    // A file without any code: nothing tells the binding so but the table.
    if (!withCode) Code_IsCompiled = false;
    Runner_ProcessChunks(Game_Data, Game_DataSize);
    // The options chunk turns error dialogs back on; these tests read the
    // reports instead.
    g_Options.errorDialogs = false;
}

void LoadedGame::Unload()
{
    // Also runs before the first load, so each of these calls has to cope with nothing being
    // loaded. The resources go before the code table and the file bytes they were loaded from.
    Script_Free();
    TimeLine_Free();
    Room_FreeAll();
    Path_FreeAll();
    Background_FreeAll();
    Code_FreeTable();
    Runner_FreeGameData();
}

std::string LoadedGame::LastError() { return Error_Last && Error_Last->text ? Error_Last->text : ""; }
