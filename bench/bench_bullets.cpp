// Enemy deaths in a crowded frame: 20 enemies die at once among 4,000
// bullets, each death scanning every bullet for the ones still hidden on
// it (time per 20 deaths).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "game_names.h"
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/graphics/shader.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance_create.h"
#include "runner/object/path.h"
#include "runner/run/game_data.h"
#include "runner/run/object_table.h"
#include "runner/run/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/room_change.h"
#include "runner/run/rooms.h"
#include "runner/sound/audio.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

namespace {

bool LoadGame()
{
    g_CodeTable = new CodeTable{};
    CodeTable_Describe(g_CodeTable);
    Game_DataSize = g_CodeTable->dataFileSize;
    Game_Data = static_cast<uint8_t*>(std::malloc(Game_DataSize));
    std::memcpy(Game_Data, g_CodeTable->dataFile, Game_DataSize);
    return Runner_ProcessChunks(Game_Data, Game_DataSize);
}

void FreeGame()
{
    Object_FreeLists();
    Path_FreeAll();
    Audio_Shutdown();
    Sprite_FreeAll();
    Font_Free();
    Shader_FreeAll();
    Background_FreeAll();
    std::free(Game_Data);
    Game_Data = nullptr;
    Game_DataSize = 0;
    delete g_CodeTable;
    g_CodeTable = nullptr;
    Builtin_FreeAll();
}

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
    if (!LoadGame()) {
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
    FreeGame();
}
BENCHMARK(BM_EnemyDeathsAmongBullets)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
