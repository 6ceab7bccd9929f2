// Enemy bullets and bending lasers in one room: 4,000 bullets and 20
// bending lasers of 60 points (1,200 live segments) around a collider that
// reacts as the player does. The lasers' end steps and the collision pass
// are timed apart (time per frame). Enemy deaths in a crowded frame: 20
// enemies die at once among 4,000 bullets, each death scanning every bullet
// for the ones still hidden on it (time per 20 deaths). The real player and
// its graze disc among 4,000 bullets streaming through the disc (time per
// collision pass).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_game.h"
#include "game/script.h"
#include "fixture_names.h"
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/graphics/shader.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance_create.h"
#include "runner/object/path.h"
#include "runner/object/spatial_index.h"
#include "runner/app/frame_step.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/app/register_builtins.h"
#include "runner/run/room.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

using namespace coderefs;

// As the player's collisions test them, and nothing more.
void tsl_Object_bench_collider_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    (void)(Inst(s.other).my(var::mf_mode) == Val(0) && Inst(s.other).my(var::hit_flag) > Val(0.5));
}

void tsl_Object_bench_collider_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    (void)(Inst(s.other).my(var::enable_flag) > Val(0.5) && Inst(s.other).my(var::no_delete_flag) == Val(0));
}

namespace {

constexpr int kLasers = 20;
constexpr int kPoints = 60;

// Calls a script with numbers, on an instance.
template <typename... A>
void RunScript(ScriptBody* body, CInstance* self, A... args)
{
    Val result;
    Val values[] = {Val(double(args))..., Val()};
    Value* pointers[sizeof...(A) + 1];
    for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
    body(self, self, result.get(), int32_t(sizeof...(A)), pointers);
}

std::vector<CInstance*> Lasers()
{
    std::vector<CInstance*> out;
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
        if (i->object_index == obj::laser_henyo_ao && !i->marked) out.push_back(i);
    return out;
}

int Segments()
{
    int n = 0;
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
        n += i->object_index == obj::laser_hit && !i->marked;
    return n;
}

// The room: the play-field view of the benchmark's room, the start-up's zero templates, the
// bullets at rest, the lasers circling until every one is full and its
// growth pieces have expired.
std::vector<CInstance*> MakeRoom(int64_t bullets)
{
    Run_StartGame();
    Val tables;
    for (int k = 0; k < 6; ++k) {
        Val table;
        for (int row = 0; row <= 30 * (k + 1); ++row)
            for (int column = 0; column < 12; ++column) Ref(table.get()).at(row, column) = column == 8 ? -4 : 0;
        Ref(tables.get())[k] = table;
    }
    Value_Assign(QXObjectBase_GetVarSlot(g_GlobalObject, gvar::laserlist.slot), tables.get());

    CInstance* collider = Instance_Create(obj::bench_collider, 240, 256);
    collider->image_xscale = 240;
    collider->image_yscale = 128;
    RunScript(tsl_Script_bullet_reset, collider);
    for (int64_t k = 0; k < bullets; ++k) Instance_Create(obj::tama_m_ao, float(k % 80 * 6), float(k / 80 * 10));
    RunScript(tsl_Script_bullet_set_laser, collider, kPoints);
    RunScript(tsl_Script_bullet_set_add_dir, collider, 3, 1000000);
    std::vector<CInstance*> lasers;
    for (int k = 0; k < kLasers; ++k) {
        CInstance* l = Instance_Create(obj::laser_henyo_ao, float(80 + k % 5 * 80), float(100 + k / 5 * 100));
        CInstance_SetDirection(l, float(k * 18));
        CInstance_SetSpeed(l, 3);
        lasers.push_back(l);
    }
    RunScript(tsl_Script_bullet_reset, collider);
    for (int f = 0; f < 2 * kPoints + 2; ++f) Run_FrameStep();
    return Lasers();
}

void EndRoom()
{
    Run_End();
    Bench_FreeGame();
}

bool Start(benchmark::State& state)
{
    Run_RegisterBuiltins();
    Variable_InitBuiltinTable();  // game code reads builtin variables
    if (!Bench_LoadGame()) {
        state.SkipWithError("the game's data did not load");
        return false;
    }
    return true;
}

// One frame's laser end steps; the alarm pass that retires the oldest
// pieces runs outside the clock.
void BM_LaserEndStep(benchmark::State& state)
{
    if (!Start(state)) return;
    const std::vector<CInstance*> lasers = MakeRoom(state.range(0));
    if (lasers.size() != kLasers || Segments() != kLasers * (kPoints + 1)) {
        state.SkipWithError(("the room has " + std::to_string(lasers.size()) + " lasers and " +
                             std::to_string(Segments()) + " segments").c_str());
        EndRoom();
        return;
    }
    for (auto _ : state) {
        for (CInstance* l : lasers) tsl_Object_laser_base_Step_2(l, l);
        state.PauseTiming();
        Event_AlarmPass();
        Room_RemoveMarkedInstances();
        state.ResumeTiming();
    }
    state.counters["segments"] = double(kLasers * kPoints);
    EndRoom();
}
BENCHMARK(BM_LaserEndStep)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_CollisionPass(benchmark::State& state)
{
    if (!Start(state)) return;
    MakeRoom(state.range(0));
    for (auto _ : state) Collision_EventPass();
    state.counters["bullets"] = double(state.range(0));
    EndRoom();
}
BENCHMARK(BM_CollisionPass)->Arg(4000)->Unit(benchmark::kMicrosecond);

void SetVar(QXObjectBase* i, Var v, double value)
{
    Value n;
    n.real = value;
    n.flags = 0;
    n.kind = KIND_NUMBER;
    Value_WriteIndexed(QXObjectBase_GetVarSlot(i, v.slot), &n, ARRAY_INDEX_NONE);
}

void BM_EnemyDeathsAmongBullets(benchmark::State& state)
{
    if (!Start(state)) return;
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoomIndex = 0;
    Instance_Create(obj::sound_manager, 0, 0);
    for (Var g : {gvar::rank, gvar::rank_min, gvar::rank_count, gvar::panel_flash}) SetVar(g_GlobalObject, g, 0);
    SetVar(g_GlobalObject, gvar::rank_max, 16);
    SetVar(g_GlobalObject, gvar::rank_next, 1e9);
    SetVar(g_GlobalObject, gvar::parent, -4);
    SetVar(g_GlobalObject, gvar::now_score, 0);

    constexpr int kEnemies = 20;
    const int64_t bullets = state.range(0);
    std::vector<CInstance*> crowd;
    for (int64_t k = 0; k < bullets; ++k) {
        CInstance* b = Room_CreateInstance(Run_CurrentRoom, float(k % 480), float(k / 480 * 4), obj::tama_m_ao);
        SetVar(b, var::mf_mode, k % 2 == 0 ? 4 : 0);
        SetVar(b, var::bullet_parent, -4);
        crowd.push_back(b);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CInstance*> enemies;
        for (int e = 0; e < kEnemies; ++e) {
            CInstance* enemy = Instance_Create(obj::enemy_base, float(e * 24), 100);
            enemies.push_back(enemy);
            // Each has a few bullets of its own still hidden.
            for (int h = 0; h < 5; ++h) {
                CInstance* b = Room_CreateInstance(Run_CurrentRoom, enemy->x, enemy->y, obj::tama_m_ao);
                SetVar(b, var::mf_mode, 4);
                SetVar(b, var::bullet_parent, enemy->id);
            }
        }
        state.ResumeTiming();
        for (CInstance* enemy : enemies) PerformInstanceEvent(enemy, enemy, kEventOther, 20);
        state.PauseTiming();
        Room_RemoveMarkedInstances();
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
            if (i->object_index != obj::tama_m_ao && i->object_index != obj::sound_manager) i->marked = true;
        Room_RemoveMarkedInstances();
        state.ResumeTiming();
    }
    state.counters["bullets"] = double(bullets);

    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Bench_FreeGame();
}
BENCHMARK(BM_EnemyDeathsAmongBullets)->Arg(4000)->Unit(benchmark::kMillisecond);

// The collision pass of a stage with the real player and its graze disc:
// 4,000 bullets streaming down through the disc, each grazed once a lap
// (time per pass, the grazes' red items cleared after it).
constexpr int kColumns = 80;
constexpr float kRowGap = 10, kFieldHeight = 512, kFall = 4;

void BM_GrazeStream(benchmark::State& state)
{
    Run_RegisterBuiltins();
    Variable_InitBuiltinTable();  // game code reads builtin variables
    if (!Bench_LoadGame()) {
        state.SkipWithError("the game's data did not load");
        return;
    }
    Object_RebuildLists();  // the collision pairs, as a room start builds them
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoomIndex = 0;
    {
        Value none;
        Value_SetUndefined(&none);
        tsl_Script_game_setting_init(nullptr, nullptr, &none, 0, nullptr);
        tsl_Script_bullet_reset(nullptr, nullptr, &none, 0, nullptr);
    }
    CInstance* player = Instance_Create(obj::player_eldy, 240, 432);
    if (!player) {
        state.SkipWithError("no player");
        return;
    }
    Script s(player, player, "bench");
    s.my(var::muteki) = 1e9;  // grazed, never hit
    std::vector<CInstance*> bullets;
    const int64_t count = state.range(0);
    for (int64_t k = 0; k < count; ++k) {
        CInstance* b = Instance_Create(obj::tama_m_ao, float(200 + k % kColumns), float(k / kColumns) * kRowGap);
        if (!b) continue;
        Inst i(b);
        i.my(var::mf_mode) = 0;
        i.set_alarm(11, -1);
        i.my(var::no_delete_flag) = 1;  // touching the player keeps it
        bullets.push_back(b);
    }
    Run_ProcessPending();
    int64_t grazes = 0;
    for (auto _ : state) {
        for (CInstance* b : bullets) {
            float y = b->y + kFall;
            if (y >= kFieldHeight) {
                y -= kFieldHeight;
                Inst(b).my(var::graze) = 0;
            }
            CInstance_SetPosition(b, b->x, y);
        }
        Collision_EventPass();
        Run_ProcessPending();
        grazes += s.call(fn_instance_number, obj::item_red).i64();
        s.call(fn_instance_destroy, obj::item_red);
        Room_RemoveMarkedInstances();
    }
    state.counters["bullets"] = double(bullets.size());
    state.counters["grazes/pass"] = benchmark::Counter(double(grazes) / double(state.iterations()));

    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Bench_FreeGame();
}
BENCHMARK(BM_GrazeStream)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
