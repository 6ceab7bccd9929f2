// The collision pass over moving instances, with the spatial index on and
// off, and the point-like queries among many instances.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/object/collision_queries.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/spatial_index.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/core/game_options.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

// Times collision work in a square room of small boxes, with the spatial index on or off. Room
// builds a tiny world in the runner's globals (one code entry, two objects, one sprite, a current
// room) and its destructor takes it down, so only one Room may live at a time. One benchmark
// drifts the instances and runs the event pass, counting calls in g_Hits; the other two leave them
// standing and make one query per iteration.
int64_t g_Hits = 0;
void Hit(CInstance*, CInstance*) { ++g_Hits; }
const CodeEntry kEntries[] = {{"hit", Hit}};
ScriptFrame* g_FrameHead = nullptr;
CodeTable g_Table{};

constexpr float kSide = 4000;

// Objects 0 and 1 collide with each other; instances of 16 x 16 spread
// over a square room, drifting.
class Room {
public:
    Room(int64_t count, bool index)
    {
        g_Table.codeEntryCount = 1;
        g_Table.codeEntries = kEntries;
        g_Table.scriptFrameHead = &g_FrameHead;
        g_CodeTable = &g_Table;
        Code_IsCompiled = true;
        g_GameOptions.spatialIndex = index;
        World_BareClear();
        World_Bare().objects = {{"a"}, {"b"}};
        SpriteShape box{16, 16, 0, 0, 0, 0, 15, 15, 1, false};
        World_Bare().sprites = {{box}};
        for (int32_t o : {0, 1}) Object_Find(o)->sprite_index = 0;
        // The slot number is the other object's index, so object 0 needs two slots to hold its
        // event against object 1.
        EventArray& e = Object_Find(0)->events[kEventCollision];
        e.items = static_cast<CEvent**>(MEM_ALLOC(sizeof(CEvent*) * 2));
        e.count = 2;
        e.items[1] = CEvent_Construct();
        CEvent_Load(e.items[1], 0);
        Object_RebuildLists();
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
        // The fixed seed gives the same places and speeds for the same count, so runs with the
        // index on and off start from the same room.
        uint32_t seed = 12345;
        auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        for (int64_t k = 0; k < count; ++k) {
            CInstance* i = Room_CreateInstance(Run_CurrentRoom, float(next() % uint32_t(kSide)),
                                               float(next() % uint32_t(kSide)), int32_t(k % 2));
            // The remainder is made signed before 2 is taken off, since 0 - 2 would wrap as
            // unsigned. Speeds are whole numbers from -2 to 2.
            CInstance_SetHspeed(i, float(int32_t(next() % 5) - 2));
            CInstance_SetVspeed(i, float(int32_t(next() % 5) - 2));
        }
    }
    ~Room()
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        SpatialIndex_Delete();
        World_BareClear();
        g_CodeTable = nullptr;
        g_GameOptions.spatialIndex = false;
    }
    // Wraps at the room's edges to keep the density steady. No step is longer than 2, so one wrap
    // is enough: 3999 + 2 = 4001 becomes 1, and 0 - 2 becomes 3998.
    static void Move()
    {
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) {
            float x = i->x + i->hspeed, y = i->y + i->vspeed;
            if (x < 0) x += kSide;
            if (x >= kSide) x -= kSide;
            if (y < 0) y += kSide;
            if (y >= kSide) y -= kSide;
            i->xprevious = i->x;
            i->yprevious = i->y;
            CInstance_SetPosition(i, x, y);
        }
    }
};

// The drift is timed together with the pass, so its cost is in both index settings alike.
void BM_CollisionPass(benchmark::State& state)
{
    Room room(state.range(0), state.range(1) != 0);
    g_Hits = 0;
    for (auto _ : state) {
        Room::Move();
        Collision_EventPass();
    }
    state.counters["events_per_frame"] = double(g_Hits) / double(state.iterations());
}
BENCHMARK(BM_CollisionPass)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"instances", "index"})
    ->Unit(benchmark::kMillisecond);

void BM_CollisionCircle(benchmark::State& state)
{
    Room room(10000, state.range(0) != 0);
    uint32_t k = 0;
    int64_t found = 0;
    for (auto _ : state) {
        // The multipliers scatter successive queries over the room without a random generator in
        // the timed loop: k = 1 gives (3919, 729).
        const float x = float((k * 7919) % 4000), y = float((k * 104729) % 4000);
        ++k;
        const CollisionQuery q{CollisionShape::Ellipse, x - 20, y - 20, x + 20, y + 20, -3, true, nullptr};
        found += Collision_Query(q, nullptr) != nullptr;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_CollisionCircle)->Arg(0)->Arg(1)->ArgName("index");

void BM_PlaceMeeting(benchmark::State& state)
{
    Room room(10000, state.range(0) != 0);
    // The same instance asks every time; only the place it asks about changes.
    CInstance* self = Run_CurrentRoom->activeInstances.head;
    uint32_t k = 0;
    int64_t found = 0;
    for (auto _ : state) {
        const float x = float((k * 7919) % 4000), y = float((k * 104729) % 4000);
        ++k;
        found += Instance_Place(self, x, y, 1, nullptr) != nullptr;
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PlaceMeeting)->Arg(0)->Arg(1)->ArgName("index");

}  // namespace
