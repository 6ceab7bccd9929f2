// The demo under the offscreen video driver and SDL's disk audio driver: its
// effects reach the file the driver writes.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "sound_test_util.h"

extern char** environ;

namespace soundtest {
namespace {

namespace fs = std::filesystem;

// Runs the demo for a while and returns the left channel the driver wrote.
std::vector<double> RunDemo(const fs::path& folder, int milliseconds)
{
    const std::string file = (folder / "out.raw").string();
    std::vector<std::string> env = {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + file,
                                    "SDL_VIDEODRIVER=offscreen", "XDG_DATA_HOME=" + folder.string(),
                                    "ASAN_OPTIONS=detect_leaks=0"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = SHMUP_PROGRAM, output = "-output", log = (folder / "log.txt").string();
    char* argv[] = {program.data(), output.data(), log.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return {};
    // A loaded machine starts the sanitizer build slowly: the run's time
    // counts from the moment the effects' group has loaded.
    const fs::path logPath = folder / "log.txt";
    for (int waited = 0; waited < 30000; waited += 100) {
        std::ifstream logFile(logPath);
        const std::string text((std::istreambuf_iterator<char>(logFile)), {});
        if (text.find("Audio group 2 -> Loaded") != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<double> left;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4)
        left.push_back(int16_t(uint16_t(uint8_t(bytes[i])) | uint16_t(uint8_t(bytes[i + 1])) << 8) / 32768.0);
    return left;
}

TEST(DemoAudio, TheRoomChimeIsWrittenToTheDiskDriversFile)
{
    const fs::path folder = fs::temp_directory_path() / ("demo_audio_" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::vector<double> left = RunDemo(folder, 2000);
    std::ifstream logFile(folder / "log.txt");
    const std::string log((std::istreambuf_iterator<char>(logFile)), {});
    fs::remove_all(folder);
    ASSERT_GT(left.size(), 24000u) << log;
    EXPECT_NE(log.find("Audio group 2 -> Loaded"), std::string::npos) << log;
    // The chime's first note, 880 Hz, in some tenth of a second (the run
    // goes at the machine's pace), and fallen far below that half a second
    // later. Judged against its own loudest: how loud that window caught it
    // depends on where the note began in it, and what else plays may share
    // a little of the tone.
    constexpr size_t kWindow = 4800;
    size_t loudest = 0;
    double best = 0;
    for (size_t at = 0; at + kWindow <= left.size(); at += kWindow) {
        const double a = ToneAmplitude(left, at, at + kWindow, 880, 48000);
        if (a > best) {
            best = a;
            loudest = at;
        }
    }
    EXPECT_GT(best, 0.02);
    const size_t later = loudest + 5 * kWindow;
    if (later + kWindow <= left.size()) EXPECT_LT(ToneAmplitude(left, later, later + kWindow, 880, 48000), best / 10);
}

}  // namespace
}  // namespace soundtest
