// The stage rooms' bullet drawer: one Draw over a room of 1,000 or 4,000
// bullets, on the recording device (time per frame). No lasers: a laser's
// creation reads the bullet settings and list templates the game's start-up
// makes, which this room does not have.
#include <benchmark/benchmark.h>

#include "fixture_names.h"
#include "bench/bench_game.h"
#include "runner/object/game_object.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/recording_device.h"
#include "runner/app/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

RecordingInterface* g_Made = nullptr;
GpuInterface* MakeRecording(PlatformWindow*, const char**)
{
    g_Made = new RecordingInterface;
    return g_Made;
}

void SetVar(QXObjectBase* i, Var v, double value)
{
    Value n;
    n.real = value;
    n.flags = 0;
    n.kind = KIND_NUMBER;
    Value_WriteIndexed(QXObjectBase_GetVarSlot(i, v.slot), &n, ARRAY_INDEX_NONE);
}

void BM_BulletDrawerDraw(benchmark::State& state)
{
    Display_CreateInterface = MakeRecording;
    if (!GR_D3D_Init(nullptr, 960, 540, 0) || !g_Made || !g_Made->last) {
        state.SkipWithError("no recording device");
        return;
    }
    Run_RegisterBuiltins();
    if (!Bench_LoadGame()) {
        state.SkipWithError("the game's data did not load");
        return;
    }
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoomIndex = 0;
    const int64_t bullets = state.range(0);
    for (int64_t k = 0; k < bullets; ++k) {
        CInstance* b = Room_CreateInstance(Run_CurrentRoom, float(k % 480), float(k / 480 * 4), obj::tama_m_ao);
        SetVar(b, var::draw_x, b->x);
        SetVar(b, var::draw_y, b->y);
        SetVar(b, var::effect_xrate, 1.5);
        SetVar(b, var::effect_yrate, 1.5);
        SetVar(b, var::draw_angle, double(k % 360));
        SetVar(b, var::color, 255);
        SetVar(b, var::draw_type, k % 4 == 0 ? 3 : 0);
        SetVar(b, var::mf_mode, 0);
        SetVar(b, var::shine_flag, k % 8 == 0 ? 1 : 0);
    }
    // As start-up leaves it: no laser surface yet.
    SetVar(g_GlobalObject, gvar::laser_surface, -4);
    CInstance* drawer = Room_CreateInstance(Run_CurrentRoom, 0, 0, obj::bullet_ef_drawer);

    for (auto _ : state) {
        tsl_Object_bullet_ef_drawer_Draw_0(drawer, drawer);
        Batch_Flush();
        g_Made->last->ClearRecords();
    }
    state.counters["bullets"] = double(bullets);

    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Bench_FreeGame();
    Graphics_Shutdown();
    Display_CreateInterface = GpuInterface_CreateGL;
}
BENCHMARK(BM_BulletDrawerDraw)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
