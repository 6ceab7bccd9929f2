#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tools/datafile/build.h"

namespace {

// Runs a play harness into a folder of its own; the trace it wrote.
std::string Trace(const std::vector<std::string>& command, int* exitCode)
{
    char folder[] = "/tmp/bytecode_trace_XXXXXX";
    if (!mkdtemp(folder)) return "";
    std::vector<std::string> args = command;
    args.insert(args.begin() + 2, folder);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (!freopen("/dev/null", "w", stdout)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(std::string(folder) + "/trace.txt");
    std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(folder);
    return trace;
}

// The demo's manifest with the bytecode beside this test added, built into
// folder; the data file's path.
std::string BuildDemo(const std::string& folder)
{
    std::ifstream demo(DEMO_MANIFEST), code(std::string(DEMO_BYTECODE) + "/bytecode.json");
    nlohmann::json manifest = nlohmann::json::parse(demo);
    nlohmann::json bytecode = nlohmann::json::parse(code)["bytecode"];
    for (auto& [name, entry] : bytecode["code"].items())
        if (entry.is_object()) entry["file"] = std::string(DEMO_BYTECODE) + "/" + entry["file"].get<std::string>();
    manifest["bytecode"] = bytecode;
    std::ofstream(folder + "/demo.json") << manifest.dump(1);
    datafile::BuildRequest r;
    r.manifest = folder + "/demo.json";
    r.dataFile = folder + "/demo.dat";
    r.imageDir = DEMO_IMAGES;
    r.soundFolder = DEMO_SOUNDS;
    std::string error;
    EXPECT_TRUE(datafile::Build(r, &error)) << error;
    return r.dataFile;
}

// Every event of the demo, in both its rooms and out of the game: the events
// written as bytecode run where the compiled ones ran and do what they did.
TEST(DemoAsBytecode, GivesTheCompiledTrace)
{
    char folder[] = "/tmp/bytecode_demo_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string data = BuildDemo(folder);
    const std::vector<std::string> run = {"40", "7", "--press", "2:32,12:32,14:32"};
    std::vector<std::string> compiled = {PLAY, run[0]};
    compiled.insert(compiled.end(), run.begin() + 1, run.end());
    std::vector<std::string> bytecode = {PLAY_BYTECODE, run[0]};
    bytecode.insert(bytecode.end(), run.begin() + 1, run.end());
    bytecode.insert(bytecode.end(), {"-game", data});
    int compiledExit = -1, bytecodeExit = -1;
    const std::string expected = Trace(compiled, &compiledExit);
    const std::string actual = Trace(bytecode, &bytecodeExit);
    EXPECT_EQ(compiledExit, 0);
    EXPECT_EQ(bytecodeExit, 0);
    // The compiled run went through both rooms, the movers and the end.
    ASSERT_NE(expected.find("note destroy obj_mover"), std::string::npos) << expected;
    ASSERT_NE(expected.find("note game_end obj_controller"), std::string::npos) << expected;
    EXPECT_EQ(actual, expected);
    std::filesystem::remove_all(folder);
}

}  // namespace
