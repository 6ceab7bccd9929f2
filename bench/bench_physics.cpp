// A room's physics world per frame: 1,000 boxes and circles piling up in a
// pit, with write-back and collision events; and 5,000 particles in a box.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/spatial_index.h"
#include "runner/object/bare_world.h"
#include "runner/physics/physics_fixture.h"
#include "runner/physics/physics_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

// PhysicsRoom sets up a current room with a physics world, a floor, two side walls and the falling
// shapes, and the benchmarks then step that world directly. Hit is the code behind each collision
// event and does nothing but count. The code table, the object list and the current room are
// globals which the constructor fills and the destructor clears, so two PhysicsRooms must not be
// alive at once.
int64_t g_Hits = 0;
void Hit(CInstance*, CInstance*) { ++g_Hits; }
const CodeEntry kEntries[] = {{"hit", Hit}};
ScriptFrame* g_FrameHead = nullptr;
CodeTable g_Table{};

// Stores the event at index other, which must therefore be 0 or 1. Slots from the old count up are
// nulled and older ones kept, so a second call adds to the first: object 1 gets slot 0 from (1,
// 0), then slot 1 from (1, 1).
void GiveEvent(int32_t object, int32_t other)
{
    EventArray& e = Object_Find(object)->events[kEventCollision];
    e.items = static_cast<CEvent**>(MEM_REALLOC(e.items, sizeof(CEvent*) * 2));
    for (int32_t k = e.count; k < 2; ++k) e.items[k] = nullptr;
    e.count = 2;
    e.items[other] = CEvent_Construct();
    CEvent_Load(e.items[other], 0);
}

// Object 0 the pit's walls, object 1 the falling shapes; both see each
// other and the shapes see themselves.
class PhysicsRoom {
public:
    explicit PhysicsRoom(int64_t bodies)
    {
        g_Table.codeEntryCount = 1;
        g_Table.codeEntries = kEntries;
        g_Table.scriptFrameHead = &g_FrameHead;
        g_CodeTable = &g_Table;
        Code_IsCompiled = true;
        World_BareClear();
        World_Bare().objects = {{"pit"}, {"shape"}};
        GiveEvent(0, 1);
        GiveEvent(1, 0);
        GiveEvent(1, 1);
        Object_RebuildLists();
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
        Run_CurrentRoom->speed = 60;
        // At 0.1 m to the pixel, instances are placed in pixels while shapes are sized in metres.
        // The floor's half width of 61 m is 610 pixels around x = 600, so it spans -10 to 1210 and
        // closes the pit under both walls.
        world = PhysicsWorld_Create(0.1f, 60);
        Run_CurrentRoom->world = world;
        CInstance* pit = Room_CreateInstance(Run_CurrentRoom, 0, 0, 0);
        for (const b2Vec2& wall : {b2Vec2(600, 1000), b2Vec2(0, 500), b2Vec2(1200, 500)}) {
            PhysicsFixture* f = PhysicsFixture_Create();
            const bool floor = wall.y == 1000;
            PhysicsFixture_SetBoxShape(f, floor ? 61 : 1, floor ? 1 : 51);
            f->density = 0;
            PhysicsWorld_BindFixture(world, f, Room_CreateInstance(Run_CurrentRoom, wall.x, wall.y, 0), 0, 0);
        }
        (void)pit;
        PhysicsFixture* box = PhysicsFixture_Create();
        PhysicsFixture_SetBoxShape(box, 0.5f, 0.5f);
        box->density = 1;
        PhysicsFixture* ball = PhysicsFixture_Create();
        PhysicsFixture_SetCircleShape(ball, 0.5f);
        ball->density = 1;
        for (int64_t k = 0; k < bodies; ++k) {
            // Rows of 50, stacked upward: k = 0 is at (60, 600), k = 49 at (1089, 600), k = 50 at
            // (60, 579). The 21 pixel step is 2.1 m against shapes 1 m across, so none overlap at
            // the start.
            const float x = 60 + float(k % 50) * 21, y = 900 - float(k / 50) * 21 - 300;
            CInstance* i = Room_CreateInstance(Run_CurrentRoom, x, y, 1);
            PhysicsWorld_BindFixture(world, k % 2 ? ball : box, i, 0, 0);
        }
    }
    ~PhysicsRoom()
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        PhysicsFixture_DeleteAll();
        SpatialIndex_Delete();
        World_BareClear();
        g_CodeTable = nullptr;
    }
    PhysicsWorld* world = nullptr;
};

void BM_PhysicsPile(benchmark::State& state)
{
    PhysicsRoom room(state.range(0));
    // The library may call this function several times with different iteration counts, so hits of
    // an earlier call must not enter the average.
    g_Hits = 0;
    for (auto _ : state) PhysicsWorld_Step(room.world, 60, false);
    state.counters["events_per_frame"] = double(g_Hits) / double(state.iterations());
}
BENCHMARK(BM_PhysicsPile)->Arg(1000)->ArgName("bodies")->Unit(benchmark::kMillisecond);

void BM_PhysicsParticles(benchmark::State& state)
{
    // No bodies, just the floor and walls.
    PhysicsRoom room(0);
    ParticleGroupDef def;
    // In metres: the 53 m block covers 33.5 to 86.5 both ways, clear of the walls' inner faces at
    // 1 and 119 and of the floor's top at 99.
    def.position.Set(60, 60);
    b2PolygonShape block;
    // A block of about 5,000 particles on the 0.75 m lattice.
    block.SetAsBox(26.5f, 26.5f);
    room.world->particles->CreateGroup(def, block);
    state.counters["particles"] = double(room.world->particles->Count());
    for (auto _ : state) PhysicsWorld_Step(room.world, 60, false);
}
BENCHMARK(BM_PhysicsParticles)->Unit(benchmark::kMillisecond);

}  // namespace
