// Cost of the object layer's hot paths: performing a step event on every
// instance (through a three-deep parent chain), a user event as compiled code
// performs it, `with` over an object family, and making and deleting
// instances with their object lists.
#include <benchmark/benchmark.h>

#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/script_calls.h"
#include "runner/code/variables.h"
#include "runner/library/misc_functions.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"

namespace {

// Each benchmark builds its own World: the constructor installs a one-entry code table, a chain of
// three objects and the instances, and the destructor takes them out again. The two event
// benchmarks end in BenchStep, which does no more than count, so their time is that of finding and
// dispatching the event. The other two work on the object lists and the id map. Those, like the
// code table, are globals, so two Worlds must not be alive at once.
int64_t g_Steps = 0;
void BenchStep(CInstance*, CInstance*) { ++g_Steps; }

const CodeEntry kEntries[] = {{"bench_step", &BenchStep}};

// obj 0 has the step event and user event 0; obj 1 and obj 2 descend from it;
// n instances of obj 2.
struct World {
    // Owned here: the destructor unlinks and deletes what the constructor made.
    std::vector<CInstance*> instances;

    explicit World(int n)
    {
        // Static, because g_CodeTable goes on pointing at it after the constructor returns.
        static CodeTable table{};
        table.codeEntries = kEntries;
        table.codeEntryCount = 1;
        g_CodeTable = &table;
        Code_IsCompiled = true;
        World_BareClear();
        Object_Init();
        for (int o = 0; o < 3; ++o) Object_Add();
        // The chain is 2 -> 1 -> 0. Events are added to object 0 alone, so an instance of object 2
        // has to get them from two parents up.
        Object_Find(1)->parent_index = 0;
        Object_Find(2)->parent_index = 1;
        Object_LinkParents();
        EventArray& steps = Object_Find(0)->events[kEventStep];
        steps.items = static_cast<CEvent**>(MEM_ALLOC(sizeof(CEvent*)));
        steps.count = 1;
        steps.items[0] = CEvent_Construct();
        // Entry 0 is the sole code entry, so the step event and the user event both run BenchStep.
        CEvent_Load(steps.items[0], 0);
        EventArray& others = Object_Find(0)->events[kEventOther];
        // The array is indexed by event number, so it needs kOtherUser0 + 1 slots for user event 0
        // to sit at its own index.
        others.items = static_cast<CEvent**>(MEM_ALLOC(sizeof(CEvent*) * (kOtherUser0 + 1)));
        others.count = kOtherUser0 + 1;
        others.items[kOtherUser0] = CEvent_Construct();
        CEvent_Load(others.items[kOtherUser0], 0);
        for (int k = 0; k < n; ++k) {
            auto* i = new CInstance(float(k), 0, 100001 + k, 2, true);
            RoomList_InsertByDepth(&World_Bare().active, i);
            InstanceMap_Insert(&g_InstanceMap, i->id, i);
            instances.push_back(i);
        }
    }
    ~World()
    {
        for (CInstance* i : instances) {
            // List and map let go of the instance before it is deleted, so neither is left with a
            // dangling pointer.
            RoomList_Unlink(&World_Bare().active, i);
            InstanceMap_Remove(&g_InstanceMap, i->id);
            delete i;
        }
        World_BareClear();
        g_CodeTable = nullptr;
    }
};

void BM_StepEventOnEveryInstance(benchmark::State& state)
{
    World world(int(state.range(0)));
    for (auto _ : state) PerformEventAll(kEventStep, kStepNormal);
    benchmark::DoNotOptimize(g_Steps);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepEventOnEveryInstance)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// One call of user event 0 on an instance whose object has it two parents up.
void BM_UserEventThroughTwoParents(benchmark::State& state)
{
    World world(1);
    CInstance* self = world.instances[0];
    for (auto _ : state) Event_PerformUser(self, self, 0);
    benchmark::DoNotOptimize(g_Steps);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UserEventThroughTwoParents);

void BM_WithOverAnObjectFamily(benchmark::State& state)
{
    World world(int(state.range(0)));
    CInstance* self = world.instances.front();
    CInstance* other = nullptr;
    int64_t passes = 0;
    for (auto _ : state) {
        WithIterator it;
        // A result above zero means the first instance is already current, hence do/while. Object
        // 0 is the root of the family, so instances of object 2 count too. With_End runs for an
        // empty family as well.
        if (With_Begin(&it, &self, &other, 0) > 0) {
            do ++passes;
            while (With_Next(&it, &self, &other));
        }
        With_End(&it, &self, &other);
    }
    benchmark::DoNotOptimize(passes);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WithOverAnObjectFamily)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_MakeAndDeleteAnInstance(benchmark::State& state)
{
    World world(int(state.range(0)));
    for (auto _ : state) {
        // This id is clear of the World's own: with 10,000 instances those end at 110000.
        auto* i = new CInstance(0, 0, 999999, 2, true);
        RoomList_InsertByDepth(&World_Bare().active, i);
        InstanceMap_Insert(&g_InstanceMap, i->id, i);
        InstanceMap_Remove(&g_InstanceMap, i->id);
        RoomList_Unlink(&World_Bare().active, i);
        delete i;
    }
}
BENCHMARK(BM_MakeAndDeleteAnInstance)->Arg(1000)->Arg(10000);

}  // namespace
