// The collision pass of a stage: the real player with its graze disc and
// 4,000 bullets streaming down through the disc, each grazed once a lap
// (time per pass, the grazes' red items cleared after it).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_game.h"
#include "game/script.h"
#include "runner/object/instance_create.h"
#include "runner/object/spatial_index.h"
#include "runner/run/frame_step.h"
#include "runner/run/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/run/room_change.h"

using namespace coderefs;

namespace {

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
