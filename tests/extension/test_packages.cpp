// Extension packages read from the builder's fixtures: the tables, binding by
// name and id, the maker's package, shared ids, unloadable files, damaged
// chunks, the random draw per package, and the functions run at game start
// and end.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "extension/package_fixture.h"
#include "runner/code/builtins.h"
#include "runner/core/random.h"
#include "runner/run/room.h"
#include "runner/code/scripts.h"
#include "tests/support/extn_chunk.h"

namespace {

using Packages = PackageFixture;

// Calls an extension function by id and turns its result into an Outcome that owns its text. The
// arguments are freed here, so a caller hands them over and must not free them again. Whether the
// id was bound comes back through bound, apart from the result, because a bound function may also
// give 0.
Outcome CallExtension(int32_t id, std::vector<Value> args, bool* bound)
{
    Value result;
    // The result starts as the number 0, so reading its kind and freeing it below stay well
    // defined even when an unbound id writes nothing.
    result.real = 0;
    result.flags = 0;
    result.kind = KIND_NUMBER;
    *bound = Extension_Call(id, int32_t(args.size()), args.empty() ? nullptr : args.data(), &result);
    for (Value& v : args) Value_Free(&v);
    Outcome o;
    o.kind = Value_Kind(&result);
    if (o.kind == KIND_NUMBER) o.real = result.real;
    // The comma makes both assignments the body of the one if. The text has to be copied before
    // Value_Free releases the result that holds it.
    if (o.kind == KIND_STRING && result.str && result.str->text) o.hasText = true, o.text = result.str->text;
    Value_Free(&result);
    return o;
}

// With no packages the table still has a place for id 0, so the highest id is 0 and not -1. Every
// lookup on that place must answer "nothing": -1 for library and kind, null for the function.
TEST_F(Packages, AnEmptyChunkLeavesOneUnboundEntry)
{
    ASSERT_TRUE(Load(ReadFixture(EXT_NONE_FIXTURE)));
    EXPECT_TRUE(Extension_Packages().empty());
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Extension_MaxId(), 0);
    EXPECT_EQ(Extension_DllId(0), -1);
    EXPECT_EQ(Extension_Kind(0), -1);
    EXPECT_EQ(Extension_Function(0), nullptr);
    EXPECT_EQ(Extension_FindFunction("ext_add"), -1);
    // Starts as true so that the false expected below can only come from the call.
    bool bound = true;
    CallExtension(0, {}, &bound);
    EXPECT_FALSE(bound) << "id 0 is not bound";
}

TEST_F(Packages, TheChunkIsReadAsWritten)
{
    ASSERT_TRUE(Load(ReadFixture(EXT_PACKAGES_FIXTURE)));
    const auto& p = Extension_Packages();
    ASSERT_EQ(p.size(), 4u);
    // The checks below dereference these slots, so a null one has to stop the test here.
    ASSERT_TRUE(p[0] && p[1] && p[3]);
    EXPECT_EQ(p[2], nullptr) << "an offset of 0 leaves the slot empty";
    EXPECT_EQ(p[0]->name, "probe");
    EXPECT_EQ(p[0]->secondText, "kept");
    EXPECT_EQ(p[0]->thirdText, "also kept");
    EXPECT_EQ(p[1]->name, "Vornworks");
    ASSERT_EQ(p[0]->files.size(), 2u);
    ASSERT_NE(p[0]->files[1], nullptr) << "an empty file slot keeps its empty file";
    EXPECT_EQ(p[0]->files[1]->fileName, "");
    EXPECT_TRUE(p[0]->files[1]->functions.empty());
    const CExtensionFile& file = *p[0]->files[0];
    EXPECT_EQ(file.fileName, "libext_probe.so");
    EXPECT_EQ(file.initialisationName, "ext_init");
    EXPECT_EQ(file.finalisationName, "ext_final");
    EXPECT_EQ(file.kind, 1);
    ASSERT_EQ(file.functions.size(), 6u);
    const CExtensionFunction& join = *file.functions[1];
    EXPECT_EQ(join.scriptName, "ext_join");
    EXPECT_EQ(join.externalName, "probe_join");
    EXPECT_EQ(join.id, 1);
    EXPECT_EQ(join.callingKind, 12);
    EXPECT_EQ(join.resultType, 1);
    EXPECT_EQ(join.argumentCount, 2);
    EXPECT_EQ(join.ArgumentType(0), 1);
    EXPECT_EQ(join.ArgumentType(1), 0);
    // Any position outside the declared arguments gives 2, whether just past the count, far beyond
    // it or negative. With two arguments only positions 0 and 1 give a stored type.
    EXPECT_EQ(join.ArgumentType(2), 2) << "positions past the count stay unset";
    EXPECT_EQ(join.ArgumentType(16), 2);
    EXPECT_EQ(join.ArgumentType(-1), 2);
}

TEST_F(Packages, FunctionsAreBoundAndCalledByNameAndId)
{
    ASSERT_TRUE(Load(ReadFixture(EXT_PACKAGES_FIXTURE)));
    // Cleared before binding, so the failure lines counted further down come from
    // Extension_Prepare and the calls after it.
    stdoutText().clear();
    ASSERT_TRUE(Extension_Prepare());

    const auto& p = Extension_Packages();
    // p refers to the live list. Preparing empties slot 1 but does not close the gap, so p[0]
    // below is still the same package.
    EXPECT_EQ(p[1], nullptr) << "the maker's package is dropped";
    // Ids 0 to 5 remain. Had the table been sized before the package was dropped, the highest id
    // would be 9.
    EXPECT_EQ(Extension_MaxId(), 5) << "the dropped package's id 9 sizes nothing";
    EXPECT_EQ(Extension_FindFunction("ext_add"), 0);
    EXPECT_EQ(Extension_FindFunction("ext_join"), 1);
    EXPECT_EQ(Extension_FindFunction("ext_broken"), 4);
    EXPECT_EQ(Extension_FindFunction("maker_add"), -1);
    EXPECT_EQ(Extension_FindFunction("EXT_ADD"), -1) << "names match byte for byte";
    int32_t id = -1;
    ASSERT_TRUE(Code_FindFunction("ext_join", &id));
    // Code sees extension functions in a range of their own: the extension id is added to the
    // base, so ext_join with id 1 becomes base + 1.
    EXPECT_EQ(id, kFunctionIdExtensionBase + 1);

    bool bound = false;
    EXPECT_EQ(CallExtension(0, {Num(2), Num(3.5)}, &bound).real, 5.5);
    EXPECT_TRUE(bound);
    // Text and number go through in one call, and the answer shows both values in the order they
    // were passed.
    EXPECT_EQ(CallExtension(1, {Str("ab"), Num(4)}, &bound).text, "sab d4");
    EXPECT_EQ(Extension_Function(0)->package, p[0].get());

    // Two functions with id 5: the later one owns it.
    EXPECT_EQ(Extension_Function(5)->scriptName, "ext_second");
    const Outcome second = CallExtension(5, {}, &bound);
    EXPECT_TRUE(bound);
    EXPECT_EQ(second.kind, uint32_t(KIND_STRING)) << "the later definition's text result";
    // Names and ids are resolved apart. The name ext_first leads to id 5, and id 5 runs
    // ext_second, so a call by the earlier name reaches the later function.
    EXPECT_EQ(Extension_FindFunction("ext_first"), 5) << "its name still finds the id";

    // A file that does not load: bound to nothing, its calls give 0.
    EXPECT_EQ(Extension_DllId(4), -1);
    // Kind 0 with library -1 marks an id that is defined but whose file did not load; an id with
    // no definition has kind -1. That is why the call below counts as bound and still gives 0.
    EXPECT_EQ(Extension_Kind(4), 0);
    const Outcome broken = CallExtension(4, {Num(1), Num(2)}, &bound);
    EXPECT_TRUE(bound);
    EXPECT_EQ(broken.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(broken.real, 0);
    size_t failures = 0;
    // Each search resumes one character after the previous hit, so every occurrence is counted
    // once.
    for (size_t at = stdoutText().find("LoadLibraryA failed"); at != std::string::npos;
         at = stdoutText().find("LoadLibraryA failed", at + 1))
        ++failures;
    // The call to id 4 above came before this count, so it also shows that calling the function
    // does not report the failed load again.
    EXPECT_EQ(failures, 1u) << "one line per function of the file\n" << stdoutText();

    // Ids that are not bound: outside the table, or inside it and unused.
    for (int32_t unbound : {-1, 6, 9})
        EXPECT_FALSE((CallExtension(unbound, {}, &bound), bound)) << unbound;
}

// Seeding with the same number repeats the sequence, so the first value drawn after a load tells
// how many draws the load used up. After three draws, at indexes 0 to 2, the next value is
// sequence[3]. The fixture has four slots with one empty, and the maker's package still counts
// because it is dropped only by Extension_Prepare.
TEST_F(Packages, EachPackageDrawsOneRandomNumber)
{
    Random_Seed(4242);
    std::vector<uint32_t> sequence;
    for (int i = 0; i < 5; ++i) sequence.push_back(Random_Next());

    Random_Seed(4242);
    ASSERT_TRUE(Load(ReadFixture(EXT_NONE_FIXTURE)));
    EXPECT_EQ(Random_Next(), sequence[0]) << "no package, no draw";

    Random_Seed(4242);
    ASSERT_TRUE(Load(ReadFixture(EXT_PACKAGES_FIXTURE)));
    EXPECT_EQ(Random_Next(), sequence[3]) << "three packages, three draws";
}

// Each case overwrites a single word in a fresh copy of the good file, so a refusal can be traced
// to that word.
TEST_F(Packages, DamagedChunksAreRefused)
{
    const std::vector<uint8_t> good = ReadFixture(EXT_PACKAGES_FIXTURE);
    const uint32_t body = ExtnBody(good);
    ASSERT_NE(body, 0u);
    // Offsets count from the start of the file, and each record leads to the next: the package at
    // its byte 16 to the first file, the file at its byte 20 to the first function. If the layout
    // changes, these steps and the positions in the cases have to change together.
    const uint32_t package = WordAt(good, body + 4);
    const uint32_t file = WordAt(good, package + 16);
    const uint32_t function = WordAt(good, file + 20);
    const uint32_t outside = uint32_t(good.size() + 64);
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
    };
    // The large counts probe size arithmetic as well as bounds. 0x40000000 entries of 4 bytes make
    // 2^32 bytes, which is 0 in 32 bits, so a check done in that width would let the count
    // through. The id 0xfffffff0 is -16 when read as signed.
    const Case cases[] = {
        {"package count", body, 0x40000000u},
        {"package offset", body + 4, outside},
        {"package name", package, outside},
        {"file count", package + 12, 0x7fffffffu},
        {"file offset", package + 16, outside},
        {"file name", file, outside},
        {"function count", file + 16, 0x20000000u},
        {"function offset", file + 20, outside},
        {"function name", function, outside},
        {"external name", function + 16, outside},
        {"argument count", function + 20, 0x10000000u},
        {"extension id", function + 4, 0xfffffff0u},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        PutWord(&bad, c.at, c.value);
        // Without this, a message from an earlier case could satisfy the search below.
        stdoutText().clear();
        EXPECT_FALSE(Load(bad)) << c.what;
        EXPECT_NE(stdoutText().find("EXTN: "), std::string::npos) << c.what << "\n" << stdoutText();
        EXPECT_TRUE(Extension_Packages().empty()) << c.what << ": nothing half-read is kept";
    }
    // Shows that the refusals before it leave nothing behind that would block a later load.
    EXPECT_TRUE(Load(good)) << "the undamaged file still loads";
}

TEST_F(Packages, TheGameEndRunsTheFinalisationFunctions)
{
    char path[] = "/tmp/extfinalXXXXXX";
    // mkstemp creates the file and opens it; only the path is wanted, so the descriptor is closed
    // at once.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    setenv("PROBE_LOG", path, 1);
    ASSERT_TRUE(Load(ReadFixture(EXT_PACKAGES_FIXTURE)));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_TRUE(Extension_Initialise());
    // Finalisation happens in here, so PROBE_LOG has to stay set until it returns.
    Run_End();
    unsetenv("PROBE_LOG");
    std::string log;
    // If the file can't be opened, log stays empty and the comparison below fails. A line longer
    // than the buffer arrives in pieces that are joined again.
    if (FILE* f = std::fopen(path, "r")) {
        char line[64];
        while (std::fgets(line, sizeof line, f)) log += line;
        std::fclose(f);
    }
    unlink(path);
    EXPECT_EQ(log, "init\nfinal\n");
    EXPECT_TRUE(exits().empty());
}

// A script of the initialisation name is run in place of looking for an
// extension function of that name.
TEST_F(Packages, AScriptOfTheInitialisationNameIsRun)
{
    // One script, "scr_boot", without code, as a SCPT chunk holds it.
    std::vector<uint8_t> scripts;
    // Appends a word low byte first, whatever the byte order of the machine.
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) scripts.push_back(uint8_t(v >> (8 * i)));
    };
    // Word by word: one script, its record at byte 8, then in that record the name at byte 20 and
    // no code. The final 8 is the length of "scr_boot", stored just before the text, so the name's
    // offset points past the length to byte 20.
    for (uint32_t w : {1u, 8u, 20u, 0u, 8u}) put(w);
    for (char ch : std::string("scr_boot")) scripts.push_back(uint8_t(ch));
    // Four zero bytes end the text and bring the chunk to 32 bytes.
    scripts.resize(scripts.size() + 4, 0);
    Script_Init();
    ASSERT_TRUE(Script_LoadChunk(scripts.data(), uint32_t(scripts.size()), scripts.data()));
    ASSERT_EQ(Script_FindByName("scr_boot"), 0);

    // The package's only function is called ext_f, so nothing but the script can answer to
    // scr_boot.
    const std::vector<uint8_t> extn = Test_ExtnChunk("nowhere.so", {{"ext_f", "f", 0, {}}}, "scr_boot");
    ASSERT_TRUE(Extension_LoadChunk(extn.data(), uint32_t(extn.size()), extn.data()));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_TRUE(Extension_Initialise());
    EXPECT_EQ(stdoutText().find("Could not locate"), std::string::npos) << stdoutText();
    EXPECT_TRUE(exits().empty());
    // Empties the script table, so the second half repeats the same chunk with the script as the
    // only difference.
    Script_Init();

    // Without the script the same name names nothing.
    ASSERT_TRUE(Extension_LoadChunk(extn.data(), uint32_t(extn.size()), extn.data()));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(Extension_Initialise());
    EXPECT_NE(stdoutText().find("Could not locate initialization function scr_boot"), std::string::npos);
}

// The failure shows in three places: the false result, the message with the name, and the pending
// room that makes the run stop.
TEST_F(Packages, AnInitialisationNameThatNamesNothingIsFatal)
{
    ASSERT_TRUE(Load(ReadFixture(EXT_MISSING_INIT_FIXTURE)));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(Extension_Initialise());
    EXPECT_NE(stdoutText().find("Could not locate initialization function nowhere_init"), std::string::npos)
        << stdoutText();
    EXPECT_EQ(Run_PendingRoom, kPendingEndNoRoom) << "the fatal error ends the run";
}

}  // namespace
