// The game's screens as a player sees them, drawn by the GL device on a
// hidden window (Mesa's software rasteriser on a machine without a GPU): the
// title, the three selection screens, stage 1 with the player firing, stage 1
// with 3,000 bullets of eight kinds of the bullet library, stage 1 under its
// boss's last spell card on Hard, and the heaviest card on Hard of each later
// stage's boss (opened in stage 1, over its scenery). The game runs on a
// thread of its own under a fixed clock and seed, parked between frames; the
// screens follow one another as a player reaches them, so they run in order.
// In the stage the player cannot be hit, as in the stage tests, so that
// nothing clears the field.
//
// One iteration is two frames in a row, one drawn with the device's savings
// off and one with them on (the order swapping every iteration), each from
// one frame step to the next with the present waiting for its drawing: so
// both are measured over the same stretch of play on a machine whose load
// changes. The time is the wall time of a frame with the savings on; the
// counters are per frame, "_off" with the savings off (only those in the
// mask BENCH_FRAMES_SAVINGS names, when it is set, the others as the mask
// BENCH_FRAMES_BASE has them):
//  - cpu_ms: the whole process, the rasteriser's threads included;
//  - raster_ms: the rasteriser's threads alone (and raster_ratio, on / off);
//  - game_ms: the game's thread alone (its step, its drawing calls and the
//    driver's work done on it, waits not counted);
//  - driver_ms: the thread on which a threaded driver runs the GL calls the
//    game thread queued (Mesa names it "<program>:gl0"), 0 without one;
//  - draws, vertices, state_changes as the device counted them;
//  - copied, point_sampled, ...: the draws each saving changed;
//  - px_x_screen: the fragments written as a multiple of the window's area,
//    and px_<pass>: those of each pass (a few more frames with a sample
//    query; its waits make those frames' times no measure);
//  - copies_x_screen: pixels copied rather than drawn, in windows;
//  - steady_ms: a frame's wall time when frames follow one another as the
//    game runs them, the present not waiting for the drawing, so that one
//    frame's step may overlap the last one's drawing (blocks of frames with
//    the savings off and on in turn, each ended by a wait for its drawing;
//    and steady_ratio, on / off); steady_game_ms and steady_raster_ms the
//    game's thread and the rasteriser's threads in those frames, savings on,
//    and steady_swap_wait_ms, steady_ring_wait_ms, steady_flush_wait_ms the
//    wall time the game's thread spent in the window's swaps, the vertex
//    ring's fences and waits, and the flushes: where it waits for a driver
//    that has fallen behind.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "fixture_names.h"
#include "game/script.h"
#include "platform/gl/device.h"
#include "platform/window.h"
#include "runner/code/errors.h"
#include "runner/core/thread.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/library/math_functions.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/app/main_window.h"
#include "runner/object/object_table.h"
#include "runner/object/world.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"
#include "runner/sprite/sprite.h"

namespace {

namespace fs = std::filesystem;
using namespace coderefs;

constexpr int kVkZ = 90;
int CountFrom(const char* variable, int otherwise)
{
    const char* text = std::getenv(variable);
    return text ? std::max(1, std::atoi(text)) : otherwise;
}

// Timed pairs and blocks of frames in a row; BENCH_FRAMES_PAIRS and
// BENCH_FRAMES_STEADY set them (to profile one of the two alone).
const int kPairs = CountFrom("BENCH_FRAMES_PAIRS", 100);
constexpr int kWarmPairs = 4;    // first, untimed
constexpr int kPixelPairs = 6;   // counted
const int kSteadyBlocks = CountFrom("BENCH_FRAMES_STEADY", 4);  // of each side, frames in a row
constexpr int kSteadyFrames = 30;
constexpr int kBullets = 3000;

// The time one thread of this process (/proc/self/task/TID) has run.
double TaskCpuSeconds(const fs::path& task)
{
    std::ifstream stat(task / "schedstat");
    uint64_t ns = 0;
    return stat >> ns ? double(ns) / 1e9 : 0;
}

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
    // The time the game's thread has run (its steps, drawing and the
    // driver's work done on it), read between frames.
    double ThreadCpuSeconds()
    {
        pid_t tid;
        {
            std::unique_lock lock(mutex_);
            tid = tid_;
        }
        return TaskCpuSeconds("/proc/self/task/" + std::to_string(tid));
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
            {
                std::unique_lock lock(mutex_);
                tid_ = gettid();
            }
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
    pid_t tid_ = 0;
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

// The live instances of the object and its descendants.
std::vector<CInstance*> InstancesOf(int32_t object)
{
    std::vector<CInstance*> found;
    for (CInstance* i = Run_CurrentRoom ? Run_CurrentRoom->activeInstances.head : nullptr; i; i = i->next)
        if (!i->marked && (i->object_index == object || Object_IsDescendantOf(i->object_index, object)))
            found.push_back(i);
    return found;
}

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

// The passes of a frame the pixels are counted in.
enum Pass : int {
    kPassScenery,    // the room's backgrounds and tiles
    kPassInstances,  // what instances draw, but the stage's panel
    kPassPanel,      // the stage's score panel and the frames round the field
    kPassSurfaces,   // drawn into a surface other than the window's, or from one
    kPassPresent,    // the application surface drawn into the window
    kPassGui,        // the instances' drawing over the window
    kPassCount
};
static_assert(kPassCount <= kGpuPasses);
const char* const kPassNames[kPassCount] = {"scenery", "instances", "panel", "surfaces", "present", "gui"};

// On the game's thread, while it draws.
int PassOfDrawing(PlatformTexture* texture)
{
    const PlatformTexture* app =
        Surface_AppSurfaceId >= 0 ? Surface_GetPlatformTexture(Surface_AppSurfaceId) : nullptr;
    const PlatformTexture* target = RenderTarget_Current(0);
    if (texture && texture->renderTarget) return texture == app && !target ? kPassPresent : kPassSurfaces;
    if (target && target != app) return kPassSurfaces;
    if (DrawRoom_InGuiPass) return kPassGui;
    int32_t object = -1;
    if (Draw_CurrentInstance) object = Draw_CurrentInstance->object_index;
    else if (Event_CurrentType == 8 && Event_CurrentNumber >= 72 && Event_CurrentNumber <= 77)
        object = Event_CurrentObject;  // the begin and end of the room's drawing
    if (object < 0) return kPassScenery;
    return object == obj::stage_draw_manager || Object_IsDescendantOf(object, obj::stage_draw_manager)
               ? kPassPanel
               : kPassInstances;
}

// The time the threads whose names `named` accepts have run.
template <typename Named>
double ThreadsCpuSeconds(Named named)
{
    double sum = 0;
    std::error_code ec;
    for (const fs::directory_entry& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (named(name)) sum += TaskCpuSeconds(task.path());
    }
    return sum;
}

// Mesa's software rasteriser names its threads "llvmpipe-N".
double RasterCpuSeconds()
{
    return ThreadsCpuSeconds([](const std::string& name) { return name.rfind("llvmpipe", 0) == 0; });
}

double DriverCpuSeconds()
{
    return ThreadsCpuSeconds([](const std::string& name) {
        return name.size() > 4 && name.compare(name.size() - 4, 4, ":gl0") == 0;
    });
}

double ProcessCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What the frames drawn one way added up to.
struct Side {
    double wall = 0, cpu = 0, raster = 0, game = 0, driver = 0;
    int64_t frames = 0;
    GpuCounters gpu;   // counts since the start of the measure
    GpuCounters pixels;  // over the frames with the sample query
    int64_t pixelFrames = 0;
};

void Add(GpuCounters& sum, const GpuCounters& before, const GpuCounters& after)
{
    sum.draws += after.draws - before.draws;
    sum.vertices += after.vertices - before.vertices;
    sum.stateChanges += after.stateChanges - before.stateChanges;
    sum.presents += after.presents - before.presents;
    sum.samples += after.samples - before.samples;
    sum.presentedPixels += after.presentedPixels - before.presentedPixels;
    sum.clearedPixels += after.clearedPixels - before.clearedPixels;
    sum.copiedPixels += after.copiedPixels - before.copiedPixels;
    for (int p = 0; p < kGpuPasses; ++p) sum.passSamples[p] += after.passSamples[p] - before.passSamples[p];
    sum.drawsCopied += after.drawsCopied - before.drawsCopied;
    sum.drawsPointSampled += after.drawsPointSampled - before.drawsPointSampled;
    sum.vertexBytesSent += after.vertexBytesSent - before.vertexBytesSent;
    sum.drawsWithoutDepth += after.drawsWithoutDepth - before.drawsWithoutDepth;
    sum.depthClearsDeferred += after.depthClearsDeferred - before.depthClearsDeferred;
    sum.drawsUnblended += after.drawsUnblended - before.drawsUnblended;
    sum.drawsAlphaWritten += after.drawsAlphaWritten - before.drawsAlphaWritten;
    sum.clearsSkipped += after.clearsSkipped - before.clearsSkipped;
    sum.drawsSkipped += after.drawsSkipped - before.drawsSkipped;
    sum.drawsScissored += after.drawsScissored - before.drawsScissored;
    sum.drawsUntextured += after.drawsUntextured - before.drawsUntextured;
    sum.drawsWhiteVertices += after.drawsWhiteVertices - before.drawsWhiteVertices;
    sum.drawsAffine += after.drawsAffine - before.drawsAffine;
    sum.drawsOneColour += after.drawsOneColour - before.drawsOneColour;
    sum.drawsFromRing += after.drawsFromRing - before.drawsFromRing;
    sum.splitRuns += after.splitRuns - before.splitRuns;
    sum.trianglesLeftOut += after.trianglesLeftOut - before.trianglesLeftOut;
    sum.alphaSettles += after.alphaSettles - before.alphaSettles;
    sum.flushes += after.flushes - before.flushes;
}

// The savings compared: all, or those of the mask in BENCH_FRAMES_SAVINGS
// (e.g. 0x8) with the others as BENCH_FRAMES_BASE has them (all by default).
uint32_t SavingsFrom(const char* variable, uint32_t otherwise)
{
    const char* text = std::getenv(variable);
    return text ? uint32_t(std::strtoul(text, nullptr, 0)) : otherwise;
}

// One frame drawn with the savings on or off, added to its side.
void SetSavings(bool on)
{
    static const uint32_t compared = SavingsFrom("BENCH_FRAMES_SAVINGS", kGpuSaveAll);
    static const uint32_t base = SavingsFrom("BENCH_FRAMES_BASE", kGpuSaveAll);
    g_GpuSavings = on ? base | compared : base & ~compared;
}

bool TimedFrame(Game& game, bool on, Side* side, double* wall)
{
    SetSavings(on);
    const GpuCounters before = g_GpuCounters;
    const double raster = RasterCpuSeconds();
    const double cpu = ProcessCpuSeconds();
    const double thread = game.ThreadCpuSeconds();
    const double driver = DriverCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    const bool ran = game.Frame();
    *wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    side->cpu += ProcessCpuSeconds() - cpu;
    side->raster += RasterCpuSeconds() - raster;
    side->game += game.ThreadCpuSeconds() - thread;
    side->driver += DriverCpuSeconds() - driver;
    side->wall += *wall;
    ++side->frames;
    Add(side->gpu, before, g_GpuCounters);
    return ran;
}

// Called after every measured frame: an error stops the measure.
using FrameCheck = std::function<const char*()>;

// kPairs pairs of frames of the screen the game is on, the savings off and
// on, then blocks of frames in a row, and then kPixelPairs pairs with the
// fragments counted.
void MeasureFrames(benchmark::State& state, Game& game, const FrameCheck& check = {})
{
    const uint32_t savings = g_GpuSavings;
    g_GpuCounters.finishFrames = true;
    auto restore = [&] {
        g_GpuCounters.finishFrames = false;
        g_GpuCounters.sampleCounting = false;
        Batch_PassOfDrawing = nullptr;
        g_GpuSavings = savings;
    };
    Side sides[2];  // off, on
    const char* error = nullptr;
    double wall = 0;
    for (int k = 0; k < kWarmPairs && !error; ++k) {
        Side spare;
        if (!TimedFrame(game, false, &spare, &wall) || !TimedFrame(game, true, &spare, &wall)) error = "the game ended";
    }
    long pair = 0;
    for (auto _ : state) {
        if (error) {
            state.SetIterationTime(0);
            continue;
        }
        double onWall = 0;
        for (int k = 0; k < 2 && !error; ++k) {
            const bool on = (k == 0) == (pair % 2 == 0);
            if (!TimedFrame(game, on, &sides[on], &wall)) error = "the game ended";
            if (on) onWall = wall;
            if (!error && check) error = check();
        }
        ++pair;
        state.SetIterationTime(onWall);
    }
    double steady[2] = {}, steadyGame[2] = {}, steadyRaster[2] = {};
    uint64_t swapWaitNs = 0, ringWaitNs = 0, flushWaitNs = 0;  // in those frames, savings on
    for (int k = 0; k < 2 * kSteadyBlocks && !error; ++k) {
        const bool on = k % 2 == (k / 2) % 2;
        SetSavings(on);
        const double thread = game.ThreadCpuSeconds(), raster = RasterCpuSeconds();
        const GpuCounters before = g_GpuCounters;
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kSteadyFrames && !error; ++f) {
            g_GpuCounters.finishFrames = f == kSteadyFrames - 1;
            if (!game.Frame()) error = "the game ended";
        }
        steady[on] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        steadyGame[on] += game.ThreadCpuSeconds() - thread;
        steadyRaster[on] += RasterCpuSeconds() - raster;
        if (on) {
            swapWaitNs += g_GpuCounters.swapWaitNs - before.swapWaitNs;
            ringWaitNs += g_GpuCounters.ringWaitNs - before.ringWaitNs;
            flushWaitNs += g_GpuCounters.flushWaitNs - before.flushWaitNs;
        }
        if (!error && check) error = check();
    }
    g_GpuCounters.finishFrames = true;
    g_GpuCounters.sampleCounting = true;
    Batch_PassOfDrawing = PassOfDrawing;
    for (int k = 0; k < 2 * kPixelPairs && !error; ++k) {
        const bool on = k % 2 == 0;
        Side& s = sides[on];
        Side spare;
        const GpuCounters before = g_GpuCounters;
        if (!TimedFrame(game, on, &spare, &wall)) error = "the game ended";
        Add(s.pixels, before, g_GpuCounters);
        ++s.pixelFrames;
        if (!error && check) error = check();
    }
    restore();
    if (error) {
        state.SkipWithError(error);
        return;
    }
    for (int on : {1, 0}) {
        const Side& s = sides[on];
        if (s.frames == 0 || s.pixelFrames == 0) continue;
        const std::string off = on ? "" : "_off";
        const auto perFrame = [&](double v) { return v / double(s.frames); };
        if (!on) state.counters["wall_off_ms"] = perFrame(s.wall * 1000);
        state.counters["cpu" + off + "_ms"] = perFrame(s.cpu * 1000);
        state.counters["raster" + off + "_ms"] = perFrame(s.raster * 1000);
        state.counters["game" + off + "_ms"] = perFrame(s.game * 1000);
        state.counters["driver" + off + "_ms"] = perFrame(s.driver * 1000);
        state.counters["state_changes" + off] = perFrame(double(s.gpu.stateChanges));
        state.counters["vertex_kb_sent" + off] = perFrame(double(s.gpu.vertexBytesSent) / 1024);
        const double screen = double(s.pixels.presentedPixels);
        state.counters["px" + off + "_x_screen"] = double(s.pixels.samples) / screen;
        if (!on) continue;
        state.counters["draws"] = perFrame(double(s.gpu.draws));
        state.counters["vertices"] = perFrame(double(s.gpu.vertices));
        state.counters["copied"] = perFrame(double(s.gpu.drawsCopied));
        state.counters["point_sampled"] = perFrame(double(s.gpu.drawsPointSampled));
        state.counters["without_depth"] = perFrame(double(s.gpu.drawsWithoutDepth));
        state.counters["depth_clears_deferred"] = perFrame(double(s.gpu.depthClearsDeferred));
        state.counters["unblended"] = perFrame(double(s.gpu.drawsUnblended));
        state.counters["alpha_written"] = perFrame(double(s.gpu.drawsAlphaWritten));
        state.counters["clears_skipped"] = perFrame(double(s.gpu.clearsSkipped));
        state.counters["skipped"] = perFrame(double(s.gpu.drawsSkipped));
        state.counters["scissored"] = perFrame(double(s.gpu.drawsScissored));
        state.counters["untextured"] = perFrame(double(s.gpu.drawsUntextured));
        state.counters["white_vertices"] = perFrame(double(s.gpu.drawsWhiteVertices));
        state.counters["affine"] = perFrame(double(s.gpu.drawsAffine));
        state.counters["one_colour"] = perFrame(double(s.gpu.drawsOneColour));
        state.counters["from_ring"] = perFrame(double(s.gpu.drawsFromRing));
        state.counters["split_runs"] = perFrame(double(s.gpu.splitRuns));
        state.counters["triangles_left_out"] = perFrame(double(s.gpu.trianglesLeftOut));
        state.counters["alpha_settles"] = perFrame(double(s.gpu.alphaSettles));
        state.counters["flushes"] = perFrame(double(s.gpu.flushes));
        state.counters["copies_x_screen"] = double(s.pixels.copiedPixels) / screen;
        state.counters["clears_x_screen"] = double(s.pixels.clearedPixels) / screen;
        for (int p = 0; p < kPassCount; ++p)
            state.counters[std::string("px_") + kPassNames[p]] = double(s.pixels.passSamples[p]) / screen;
    }
    state.counters["cpu_ratio"] = state.counters["cpu_ms"] / state.counters["cpu_off_ms"];
    if (state.counters["raster_off_ms"] > 0)
        state.counters["raster_ratio"] = state.counters["raster_ms"] / state.counters["raster_off_ms"];
    const double blockFrames = double(kSteadyBlocks * kSteadyFrames);
    state.counters["steady_ms"] = steady[1] / blockFrames * 1000;
    state.counters["steady_off_ms"] = steady[0] / blockFrames * 1000;
    state.counters["steady_game_ms"] = steadyGame[1] / blockFrames * 1000;
    state.counters["steady_raster_ms"] = steadyRaster[1] / blockFrames * 1000;
    state.counters["steady_swap_wait_ms"] = double(swapWaitNs) / blockFrames / 1e6;
    state.counters["steady_ring_wait_ms"] = double(ringWaitNs) / blockFrames / 1e6;
    state.counters["steady_flush_wait_ms"] = double(flushWaitNs) / blockFrames / 1e6;
    if (steady[0] > 0) state.counters["steady_ratio"] = steady[1] / steady[0];
    state.counters["wall_ratio"] = sides[1].wall / double(sides[1].frames) / state.counters["wall_off_ms"] * 1000;
}

void Screens(benchmark::internal::Benchmark* b)
{
    b->Iterations(kPairs)->Unit(benchmark::kMillisecond)->UseManualTime();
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

// The selection screen of the object is up and taking input.
bool ScreenUp(int32_t object)
{
    if (!InRoom("rm_select")) return false;
    for (CInstance* i : InstancesOf(object))
        if (Inst(i).my(var::active) == Val(1)) return true;
    return false;
}

// Accepts, every 40 frames, whatever screen the game is on until the
// selection screen of the object has been up a second.
bool ReachSelection(benchmark::State& state, Game& game, int32_t object)
{
    long frame = 0, up = 0;
    return Reach(
        state, game, [&] { return up >= 60; },
        [&] {
            up = ScreenUp(object) ? up + 1 : 0;
            if (up == 0 && frame++ % 40 == 0 && (InRoom("rm_title") || InRoom("rm_select")) &&
                (InRoom("rm_title") ? game.FramesInRoom() >= 60 : true))
                game.OnFrame(Tap(kVkZ));
        },
        3000);
}

void BM_SelectDifficulty(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!ReachSelection(state, game, obj::def_select)) return;
    game.OnFrame(nullptr);
    MeasureFrames(state, game);
}
BENCHMARK(BM_SelectDifficulty)->Apply(Screens);

void BM_SelectCharacter(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!ReachSelection(state, game, obj::chara_select)) return;
    game.OnFrame(nullptr);
    MeasureFrames(state, game);
}
BENCHMARK(BM_SelectCharacter)->Apply(Screens);

void BM_SelectCheck(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!ReachSelection(state, game, obj::select_check)) return;
    game.OnFrame(nullptr);
    MeasureFrames(state, game);
}
BENCHMARK(BM_SelectCheck)->Apply(Screens);

// In the stage, every frame: the shot held and a player nothing can hit,
// held where the invulnerable flicker shows it unblued, as the stage tests
// hold it; then the screen's own work.
std::function<void(long)> InStage(std::function<void(long)> more = {})
{
    return [more = std::move(more)](long frame) {
        if (frame == 0) Key(kVkZ, true);
        for (CInstance* p : InstancesOf(obj::player)) Inst(p).my(var::muteki) = 1003;
        if (more) more(frame);
    };
}

// Accepts every choice until the stage starts, then holds the shot.
bool ReachStage(benchmark::State& state, Game& game)
{
    if (InRoom("rm_stage_1")) return true;
    long frame = 0;
    const bool there = Reach(
        state, game, [&] { return InRoom("rm_stage_1"); },
        [&] {
            if (frame++ % 40 == 0) game.OnFrame(Tap(kVkZ));
        },
        3000);
    if (!there) return false;
    game.OnFrame(InStage());
    // The scenery scrolling and the player's shots flying.
    return game.RunUntil([&] { return game.FramesInRoom() >= 240; }, 400);
}

void BM_Stage1(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!ReachStage(state, game)) return;
    game.OnFrame(InStage());
    MeasureFrames(state, game, [] { return InstancesOf(obj::player).empty() ? "the player is gone" : nullptr; });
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
// 32 frames so that the scene stays as dense.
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

// The placed bullets still there.
size_t PlacedAlive()
{
    size_t n = 0;
    for (CInstance* i = Run_CurrentRoom ? Run_CurrentRoom->activeInstances.head : nullptr; i; i = i->next)
        n += !i->marked && g_Placed.count(i->id);
    return n;
}

// Counts the live bullets of each measured frame; an error when fewer than
// least are there.
struct BulletCount {
    size_t least;
    double sum = 0;
    long frames = 0;
    const char* operator()()
    {
        const size_t n = InstancesOf(obj::tama_base).size();
        sum += double(n);
        ++frames;
        return n < least ? "the bullets are not all there" : nullptr;
    }
};

void BM_Stage1Bullets(benchmark::State& state)
{
    Game& game = Game::Get();
    if (!ReachStage(state, game)) return;
    g_Placed.clear();
    game.OnFrame(InStage(BulletField));
    game.Frame();
    if (PlacedAlive() < size_t(kBullets)) {
        state.SkipWithError("the bullets were not made");
        return;
    }
    // Past the bullets' flash.
    game.RunUntil([] { return false; }, 40);
    auto count = std::make_shared<BulletCount>(BulletCount{size_t(kBullets)});
    MeasureFrames(state, game, [count] {
        if (PlacedAlive() < size_t(kBullets)) return "the bullets are not all there";
        return (*count)();
    });
    if (count->frames) state.counters["bullets"] = count->sum / double(count->frames);
}
BENCHMARK(BM_Stage1Bullets)->Apply(Screens);

// What a spell leaves on the field: its boss, bullets, lasers, background
// and the boss's ring, aura and look; cleared as each spell opens, so that
// it starts from a field of its own.
void ClearSpell()
{
    g_Placed.clear();
    for (int32_t kind : {obj::enemy_base, obj::tama_base, obj::laser_base, obj::bossback_base, obj::boss_ring,
                         obj::boss_aura, obj::boss_beat_ars})
        for (CInstance* i : InstancesOf(kind)) Instance_Destroy(i);
}

// A boss's spell card on Hard at the highest rank, opened in stage 1 as the
// boss's chain opens it: the stage's own waves stopped and its field
// cleared, the boss's gauge made and the spell's phase made at (240, 160).
// The boss is kept from falling, its life held at what it was made with,
// so that the spell lasts. The spells of the later stages are opened in
// stage 1 as the boss tests open them, over stage 1's scenery.
std::function<void(long)> OpenSpell(int32_t phase, const char* name)
{
    return [phase, name, life = -1.0](long frame) mutable {
        if (frame != 1) {
            for (CInstance* boss : InstancesOf(phase)) {
                if (life < 0) life = Inst(boss).my(var::hp).real();
                Inst(boss).my(var::hp) = life;
            }
            return;
        }
        ClearSpell();
        const std::vector<CInstance*> stages = InstancesOf(obj::stage_base);
        if (stages.empty()) return;
        CInstance* stage = stages.front();
        stage->timeline_running = 0;
        Script s(stage, stage, "bench_frames");
        s.global(gvar::def) = 2;
        s.global(gvar::rank) = 16;
        s.global(gvar::flag) = 0;
        s.global(gvar::col) = 0;
        s.global(gvar::parent) = -4;
        s.script(tsl_Script_bullet_reset);
        s.script(tsl_Script_gauge_create);
        s.script(tsl_Script_gauge_set_name, name);
        s.script(tsl_Script_gauge_setting, 0, 1, 1);
        s.script(tsl_Script_gauge_setting_end);
        s.call(fn_instance_create, 240, 160, phase);
    };
}

void MeasureSpell(benchmark::State& state, int32_t phase, const char* name, size_t least)
{
    Game& game = Game::Get();
    if (!ReachStage(state, game)) return;
    game.OnFrame(InStage(OpenSpell(phase, name)));
    // Its background up and its bullets out across the field.
    game.RunUntil([] { return false; }, 480);
    if (InstancesOf(phase).empty()) {
        state.SkipWithError("the spell did not open");
        return;
    }
    auto count = std::make_shared<BulletCount>(BulletCount{least});
    MeasureFrames(state, game, [phase, count] {
        if (InstancesOf(phase).empty()) return "the spell ended";
        return (*count)();
    });
    if (count->frames) state.counters["bullets"] = count->sum / double(count->frames);
}

// Stage 1's last spell, its columns of snakes out across the field.
void BM_Stage1LastSpell(benchmark::State& state) { MeasureSpell(state, obj::boss_st1_sp2b, "Shepherd", 100); }
BENCHMARK(BM_Stage1LastSpell)->Apply(Screens);

// The spell card of each later stage's boss, on Hard, whose drawing costs
// the rasteriser most (each stage's cards measured so: stage 2's second,
// stage 3's and 4's last, stage 5's last by a little, stage 6's second,
// stage 7's fifth).
void BM_HeaviestSpell(benchmark::State& state, int32_t phase) { MeasureSpell(state, phase, "", 0); }
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage2, obj::boss_st2_sp2a)->Apply(Screens);
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage3, obj::boss_st3_sp3b)->Apply(Screens);
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage4, obj::boss_st4_sp4a)->Apply(Screens);
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage5, obj::boss_st5_sp4b)->Apply(Screens);
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage6, obj::boss_st6_sp2b)->Apply(Screens);
BENCHMARK_CAPTURE(BM_HeaviestSpell, Stage7, obj::boss_st7_sp5a)->Apply(Screens);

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
