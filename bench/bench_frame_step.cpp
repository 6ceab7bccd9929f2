// The frame step over a room full of instances that each have a step event
// that moves them, and move again by their speeds in the motion pass, or
// follow paths.
#include <benchmark/benchmark.h>

#include <utility>

#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

// Times whole frame steps over many instances of one object whose step event is a compiled
// function. RunFrames builds the world in the runner's globals, runs one frame step per iteration
// and takes everything down again; the two benchmarks differ only in whether the instances also
// follow a path. MoverStep counts its calls in g_Steps, and that count proves afterwards that each
// instance ran its event in each frame.
int64_t g_Steps = 0;

void MoverStep(CInstance* self, CInstance*)
{
    ++g_Steps;
    float x = self->x + 1;
    if (x > 1000) x = 0;
    CInstance_SetPosition(self, x, self->y);
}

const CodeEntry kEntries[] = {{"tsl_Object_mover_Step_0", MoverStep}};
ScriptFrame* g_FrameHead = nullptr;

// Gives the object a single step event, bound to entry 0 of kEntries, which is MoverStep.
// RunFrames calls it after the code table is set and before the object lists are rebuilt.
void GiveStepEvent(int32_t object)
{
    EventArray& a = Object_Find(object)->events[kEventStep];
    a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*)));
    a.count = 1;
    a.items[0] = CEvent_Construct();
    CEvent_Load(a.items[0], 0);
}

// Instances on paths when onPaths: each follows a closed square from where
// it stands, round and round.
void RunFrames(benchmark::State& state, bool onPaths)
{
    CodeTable table{};
    table.codeEntryCount = 1;
    table.codeEntries = kEntries;
    table.scriptFrameHead = &g_FrameHead;
    g_CodeTable = &table;
    Code_IsCompiled = true;
    World_BareClear();
    World_Bare().objects = {{"mover"}};
    GiveStepEvent(0);
    Object_RebuildLists();
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoomIndex = 0;

    Path_InitTable();
    const int32_t square = Path_Add();
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {40.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 40.0f}})
        CGamePath_AddPoint(Path_Get(square), x, y, 100);

    const int64_t count = state.range(0);
    for (int64_t k = 0; k < count; ++k) {
        // Starting places repeat every 8640 instances, the least common multiple of 960 and 540,
        // so larger counts stack some instances on one spot.
        CInstance* i = Room_CreateInstance(Run_CurrentRoom, float(k % 960), float(k % 540), 0);
        CInstance_SetHspeed(i, 0.5f);
        CInstance_SetVspeed(i, 0.25f);
        if (onPaths) CInstance_StartPath(i, square, 2, 1, 0, true, 1);
    }
    g_Steps = 0;
    for (auto _ : state) Run_FrameStep();
    // 10000 instances over 50 iterations must give 500000 calls; any other total marks the run as
    // failed.
    if (g_Steps != count * int64_t(state.iterations())) state.SkipWithError("the step events did not all run");

    state.counters["instances"] = double(count);
    // Seconds per instance per frame.
    state.counters["per_instance"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    // The room and its instances go before the objects and paths they were made from.
    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    World_BareClear();
    Path_FreeAll();
    // The table is a local of this function, so the global pointer must not outlive it.
    g_CodeTable = nullptr;
}

void BM_FrameStep(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_FrameStep)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

// These instances run the same step event and have the same speeds as in BM_FrameStep, so the
// difference between the two is what path following adds.
void BM_FrameStepOnPaths(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_FrameStepOnPaths)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
