// The game's screens as a player sees them, drawn by the GL device on a
// hidden window (Mesa's software rasteriser on a machine without a GPU): the
// title, the first selection screen, stage 1 with the player firing, and
// stage 1 with 3,000 bullets of eight kinds of the bullet library. One
// iteration is one frame, from one frame step to the next: events, drawing
// and the present. The game runs on a thread of its own under a fixed clock
// and seed, parked between frames; the screens follow one another as a
// player reaches them, so they run in order.
//
// Per frame: wall time (the benchmark's time), cpu_ms (the whole process,
// the rasteriser's threads included), draws, vertices and state_changes as
// the device counted them, and with pixels:1 the fragments written as a
// multiple of the window's area (a query that makes each frame wait for its
// drawing; its wall times are not comparable). savings:0 draws with the
// device's pixel savings off, as the device drew before them.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "fixture_names.h"
#include "game/script.h"
#include "platform/gl/device.h"
#include "platform/window.h"
#include "runner/core/thread.h"
#include "runner/library/math_functions.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/app/main_window.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

namespace fs = std::filesystem;

constexpr int kVkZ = 90;
constexpr int kFrames = 120;
constexpr int kBullets = 3000;

int64_t g_Now = 0;
int64_t FixedNow() { return g_Now += 100; }
void FixedSleep(int64_t ms) { g_Now += ms * 1000; }
void NoPump() {}

void Key(int key, bool down)
{
    PlatformEvent e{};
    e.key = key;
    e.kind = down ? PlatformEventKind::KeyDown : PlatformEventKind::KeyUp;
    Window_Proc(e);
}

std::string RoomName()
{
    const char* name = Run_CurrentRoomIndex >= 0 ? Room_GetName(Run_CurrentRoomIndex) : nullptr;
    return name ? name : "";
}

// The game on its own thread. Between frames it waits in the frame step's
// hook; Frame lets it run one more. Work for the game's thread (key presses,
// bullets) goes in through OnFrame and runs in the hook.
class Game {
public:
    static Game& Get()
    {
        if (!s_Running) new Game;
        return *s_Running;
    }
    // Ends the game, if it was started, before the program's own ending
    // frees what the game's thread still uses.
    static void Stop() { delete s_Running; }
    bool running()
    {
        std::unique_lock lock(mutex_);
        return !ended_;
    }
    // One frame; false once the game has ended.
    bool Frame()
    {
        std::unique_lock lock(mutex_);
        if (ended_) return false;
        allowed_ = done_;
        const long next = done_ + 1;
        wake_.notify_all();
        wake_.wait(lock, [&] { return done_ >= next || ended_; });
        return !ended_;
    }
    // Runs on the game's thread at the start of every frame step until
    // replaced; the frame counts from the call.
    void OnFrame(std::function<void(long)> work)
    {
        std::unique_lock lock(mutex_);
        work_ = std::move(work);
        workFrame_ = 0;
    }
    // Frames until ready() holds, at most limit; false when it never did.
    bool RunUntil(const std::function<bool()>& ready, int limit)
    {
        for (int k = 0; k < limit; ++k) {
            if (ready()) return true;
            if (!Frame()) return false;
        }
        return ready();
    }
    // Frames spent in the current room (counted by the hook).
    long FramesInRoom()
    {
        std::unique_lock lock(mutex_);
        return inRoom_;
    }

private:
    Game()
    {
        std::string pattern = (fs::temp_directory_path() / "benchframesXXXXXX").string();
        if (mkdtemp(pattern.data())) home_ = pattern;
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        static const ClockHooks hooks = {FixedNow, FixedSleep, NoPump};
        Clock_SetHooks(&hooks);
        Math_SetSeed(7);
        s_Running = this;
        Run_FrameStepHook = [] { s_Running->Hook(); };
        thread_ = std::thread([this] {
            WinMain({"bench_frames", "-noaudio"});
            std::unique_lock lock(mutex_);
            ended_ = true;
            wake_.notify_all();
        });
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return done_ >= 1 || ended_; });
    }
    ~Game()
    {
        {
            std::unique_lock lock(mutex_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) thread_.join();
        Run_FrameStepHook = nullptr;
        Clock_SetHooks(nullptr);
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
        s_Running = nullptr;
    }

    void Hook()
    {
        std::unique_lock lock(mutex_);
        ++done_;
        const int room = Run_CurrentRoomIndex;
        inRoom_ = room == room_ ? inRoom_ + 1 : 0;
        room_ = room;
        wake_.notify_all();
        // Parked before step done_ until the benchmark lets it run.
        wake_.wait(lock, [&] { return allowed_ >= done_ || quit_; });
        if (quit_) {
            Run_PendingRoom = kPendingEndGame;
            return;
        }
        if (done_ == 1) Math_SetSeed(7);
        if (work_) work_(workFrame_++);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
    long done_ = 0;     // frame steps begun
    long allowed_ = 0;  // the last frame step the benchmark let begin
    bool quit_ = false, ended_ = false;
    int room_ = -1;
    long inRoom_ = 0;
    std::function<void(long)> work_;
    long workFrame_ = 0;
    std::string home_;
    static inline Game* s_Running = nullptr;
};

// Taps the key: down in one frame step, up three later.
std::function<void(long)> Tap(int key)
{
    return [key](long frame) {
        if (frame == 0) Key(key, true);
        if (frame == 3) Key(key, false);
    };
}

bool InRoom(const char* name) { return RoomName() == name; }

// Drives the game to the screen; false (the benchmark skipped) when it does
// not get there.
bool Reach(benchmark::State& state, Game& game, const std::function<bool()>& there,
           const std::function<void()>& towards, int limit)
{
    if (!game.running()) {
        state.SkipWithError("the game is not running");
        return false;
    }
    for (int k = 0; k < limit && !there(); ++k) {
        towards();
        if (!game.Frame()) break;
    }
    if (there()) return true;
    state.SkipWithError(("the screen was not reached; the game is in " + RoomName()).c_str());
    return false;
}

struct Usage {
    double cpu;
    GpuCounters gpu;
    static Usage Now()
    {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return {double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6,
                g_GpuCounters};
    }
};

// Times kFrames frames of the screen the game is on.
void MeasureFrames(benchmark::State& state, Game& game)
{
    const uint32_t savings = g_GpuSavings;
    g_GpuSavings = state.range(0) ? kGpuSaveAll : 0;
    g_GpuCounters.sampleCounting = state.range(1) != 0;
    const Usage before = Usage::Now();
    int64_t frames = 0;
    for (auto _ : state) {
        if (!game.Frame()) {
            state.SkipWithError("the game ended");
            break;
        }
        ++frames;
    }
    const Usage after = Usage::Now();
    g_GpuCounters.sampleCounting = false;
    g_GpuSavings = savings;
    if (frames == 0) return;
    const auto perFrame = [&](double v) { return v / double(frames); };
    state.counters["cpu_ms"] = perFrame((after.cpu - before.cpu) * 1000);
    state.counters["draws"] = perFrame(double(after.gpu.draws - before.gpu.draws));
    state.counters["vertices"] = perFrame(double(after.gpu.vertices - before.gpu.vertices));
    state.counters["state_changes"] = perFrame(double(after.gpu.stateChanges - before.gpu.stateChanges));
    const double area = double(after.gpu.presentedPixels - before.gpu.presentedPixels);
    if (state.range(1) && area > 0) state.counters["pixels_x_screen"] = double(after.gpu.samples - before.gpu.samples) / area;
}

void Screens(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"savings", "pixels"});
    for (int pixels : {0, 1})
        for (int savings : {0, 1}) b->Args({savings, pixels});
    b->Iterations(kFrames)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Title(benchmark::State& state)
{
    Game& game = Game::Get();
    game.OnFrame(nullptr);
    // The menu is up and still a second after the title comes.
    if (!Reach(state, game, [&] { return InRoom("rm_title") && game.FramesInRoom() >= 60; }, [] {}, 2000)) return;
    MeasureFrames(state, game);
}
BENCHMARK(BM_Title)->Apply(Screens);

void BM_Selection(benchmark::State& state)
{
    Game& game = Game::Get();
    if (InRoom("rm_title") || InRoom("init_room")) {
        game.OnFrame(nullptr);
        game.RunUntil([&] { return InRoom("rm_title") && game.FramesInRoom() >= 60; }, 2000);
        // Accept on the title's first entry until it leaves.
        for (int k = 0; k < 10 && InRoom("rm_title"); ++k) {
            game.OnFrame(Tap(kVkZ));
            game.RunUntil([] { return !InRoom("rm_title"); }, 30);
        }
        game.OnFrame(nullptr);
    }
    if (!Reach(state, game, [&] { return InRoom("rm_select") && game.FramesInRoom() >= 60; }, [] {}, 600))
        return;
    MeasureFrames(state, game);
}
BENCHMARK(BM_Selection)->Apply(Screens);

// Accepts every choice until the stage starts, then holds the shot.
bool ReachStage(benchmark::State& state, Game& game)
{
    long last = -100;
    long frame = 0;
    const bool there = Reach(
        state, game, [&] { return InRoom("rm_stage_1"); },
        [&] {
            ++frame;
            if (frame - last >= 30) {
                game.OnFrame(Tap(kVkZ));
                last = frame;
            }
        },
        3000);
    if (!there) return false;
    game.OnFrame([](long frame) {
        if (frame == 0) Key(kVkZ, true);
    });
    // The scenery scrolling and the player's shots flying.
    return game.RunUntil([&] { return game.FramesInRoom() >= 240; }, 400);
}

void BM_Stage1(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!InRoom("rm_stage_1") && !ReachStage(state, game)) return;
    MeasureFrames(state, game);
}
BENCHMARK(BM_Stage1)->Apply(Screens);

// Kinds of the bullet library in every size: small, middle, large, rice,
// star, needle and shell.
std::vector<int32_t> BulletKinds()
{
    std::vector<int32_t> kinds;
    for (const char* name : {"tama_m_ao", "tama_km_ao", "tama_star_s_ao", "tama_l_yellow", "tama_big_ao",
                             "tama_needle_ao", "tama_sizimi_bp", "tama_msll_ao"})
        if (const int32_t k = Object_FindByName(name); k >= 0) kinds.push_back(k);
    return kinds;
}

template <typename... A>
void RunScript(ScriptBody* body, CInstance* self, const A&... args)
{
    Val result;
    Val values[] = {Val(args)..., Val()};
    Value* pointers[sizeof...(A) + 1];
    for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
    body(self, self, result.get(), int32_t(sizeof...(A)), pointers);
}

// kBullets bullets over the upper field, away from the player, fired as
// attack code fires them and flying slowly, set back to their places every
// 32 frames so that the scene stays as dense. Made once: later screens find
// them in place.
std::unordered_map<int32_t, std::pair<float, float>> g_Placed;
void BulletField(long frame)
{
    std::unordered_map<int32_t, std::pair<float, float>>& placed = g_Placed;
    if (placed.empty()) {
        const std::vector<int32_t> kinds = BulletKinds();
        uint32_t seed = 1;
        auto next = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return double(seed) / 4294967296.0;
        };
        for (int k = 0; k < kBullets && !kinds.empty(); ++k) {
            const float x = float(64 + next() * 352), y = float(48 + next() * 224);
            CInstance* b = Instance_Create(kinds[size_t(k) % kinds.size()], x, y);
            if (!b) break;
            Inst(b).set_direction(next() * 360);
            Inst(b).set_speed(1);
            Inst(b).my(var::mf_change_frame) = 0;
            Inst(b).my(var::mf_set_speed_rate) = 0.5;
            RunScript(tsl_Script_bullet_setting, b);
            placed[b->id] = {x, y};
        }
    } else if (frame % 32 == 31) {
        for (CInstance* i = Run_CurrentRoom ? Run_CurrentRoom->activeInstances.head : nullptr; i; i = i->next)
            if (const auto at = placed.find(i->id); at != placed.end() && !i->marked)
                CInstance_SetPosition(i, at->second.first, at->second.second);
    }
}

void BM_Stage1Bullets(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!InRoom("rm_stage_1") && !ReachStage(state, game)) return;
    game.OnFrame(BulletField);
    game.Frame();
    // Past the bullets' flash.
    game.RunUntil([] { return false; }, 40);
    MeasureFrames(state, game);
    state.counters["bullets"] = double(kBullets);
}
BENCHMARK(BM_Stage1Bullets)->Apply(Screens);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    Game::Stop();
    benchmark::Shutdown();
    return 0;
}
