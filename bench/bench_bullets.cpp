// Bullets in crowds, on the game's own code and tables: 20 enemies dying
// at once among 4,000 bullets, each death scanning every bullet for the ones
// still hidden on it (time per 20 deaths); and the collision pass of a stage
// with the real player and its graze disc, 4,000 bullets streaming down
// through the disc, each grazed once a lap (time per pass, the grazes' red
// items cleared after it).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_game.h"
#include "game/script.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/events.h"
#include "runner/object/instance_create.h"
#include "runner/object/spatial_index.h"
#include "runner/run/frame_step.h"
#include "runner/run/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/room_change.h"
#include "runner/run/rooms.h"

using namespace coderefs;

namespace {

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
    Run_RegisterBuiltins();
    Variable_InitBuiltinTable();
    if (!Bench_LoadGame()) {
        state.SkipWithError("the game's data did not load");
        return;
    }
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
