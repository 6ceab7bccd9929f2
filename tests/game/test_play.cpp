// The real game played headless through its play harness: its first room
// holds the start-up object for the length of the logo.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(GamePlay, RunsHeadlessAndWaitsInTheFirstRoom)
{
    char folder[] = "/tmp/game_playXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::vector<std::string> args{PLAY_GAME, "20", folder, "3"};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        execv(PLAY_GAME, argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::ifstream in(std::string(folder) + "/trace.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    int frames = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].rfind("frame ", 0) != 0) continue;
        EXPECT_EQ(lines[i], "frame " + std::to_string(frames) + " room init_room");
        ASSERT_LT(i + 1, lines.size());
        ++frames;
    }
    EXPECT_EQ(frames, 21) << "the room start and twenty frames";
    int startObjects = 0;
    for (const std::string& l : lines) startObjects += l == "  count init_obj 1";
    EXPECT_EQ(startObjects, 21) << "one start-up object, every frame";
    EXPECT_EQ(lines.empty() ? "" : lines.back(), "exit 0");
    std::remove((std::string(folder) + "/trace.txt").c_str());
    rmdir(folder);
}

}  // namespace
