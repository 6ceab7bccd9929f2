// The runner started on data files with extension packages: initialisation
// when the game starts, a missing initialisation function, a damaged chunk.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "extension/package_fixture.h"
#include "run/program_run.h"

namespace {

// Gives each test a temporary folder of its own for the game, the library, the probe log and the
// runner's output. A test calls Run once, then judges it by the exit code, by Main() and by what
// the library left in probe.log.
class PackageRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the X's in place, so the template has to be a writable array.
        char d[] = "/tmp/extrunXXXXXX";
        dir_ = mkdtemp(d);
        setenv("PROBE_LOG", (dir_ + "/probe.log").c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("PROBE_LOG");
        std::filesystem::remove_all(dir_);
    }
    // The game and, beside it, the library its packages name.
    ProgramRun Run(const std::vector<uint8_t>& game, bool withLibrary = true)
    {
        WriteBytes(dir_ + "/game.dat", game);
        if (withLibrary)
            std::filesystem::copy_file(EXT_PROBE_LIBRARY, dir_ + "/libext_probe.so",
                                       std::filesystem::copy_options::overwrite_existing);
        return RunProgram("runner", "-output '" + dir_ + "/main.txt' -game '" + dir_ + "/game.dat'", dir_);
    }
    std::string Main() { return ReadText(dir_ + "/main.txt"); }
    std::string dir_;
};

TEST_F(PackageRuns, TheGameStartRunsTheInitialisationFunctions)
{
    const ProgramRun r = Run(ReadFixture(EXT_PACKAGES_FIXTURE));
    EXPECT_EQ(r.code, 0) << r.output << Main();
    // The exact match means one initialisation and no "final" line from this run.
    EXPECT_EQ(ReadText(dir_ + "/probe.log"), "init\n") << Main();
    // The package whose file is missing reports its load once.
    EXPECT_NE(Main().find("LoadLibraryA failed with error code "), std::string::npos) << Main();
}

TEST_F(PackageRuns, WithoutTheLibraryTheGameStillStarts)
{
    const ProgramRun r = Run(ReadFixture(EXT_PACKAGES_FIXTURE), false);
    EXPECT_EQ(r.code, 0) << r.output << Main();
    // SetUp names the log without creating it, so an absent log has to read as empty text here.
    EXPECT_EQ(ReadText(dir_ + "/probe.log"), "") << "nothing was loaded, nothing ran";
}

TEST_F(PackageRuns, AMissingInitialisationFunctionEndsTheRun)
{
    const ProgramRun r = Run(ReadFixture(EXT_MISSING_INIT_FIXTURE));
    EXPECT_NE(r.code, 137) << "the run ended by itself";
    EXPECT_NE(Main().find("Could not locate initialization function nowhere_init"), std::string::npos)
        << r.output << Main();
}

TEST_F(PackageRuns, ADamagedChunkRefusesTheFile)
{
    std::vector<uint8_t> bad = ReadFixture(EXT_PACKAGES_FIXTURE);
    const uint32_t body = ExtnBody(bad);
    ASSERT_NE(body, 0u);
    // The word at body + 4 leads to the first package, whose first word is the offset of its name.
    // That offset now points 16 bytes past the end, while the file keeps its length.
    PutWord(&bad, WordAt(bad, body + 4), uint32_t(bad.size() + 16));  // the first package's name
    const ProgramRun r = Run(bad);
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_NE((r.output + Main()).find("EXTN"), std::string::npos) << r.output << Main();
    // An empty log shows that the refusal came before any initialisation function could run.
    EXPECT_EQ(ReadText(dir_ + "/probe.log"), "");
}

}  // namespace
