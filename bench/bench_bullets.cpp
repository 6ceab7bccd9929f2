// The game's own bullets in the frame step: 1,000, 4,000 and 8,000 plain
// bullets (the bullet base under one plain kind), fired as attack code fires
// them, flying at speed 2 through a 480 x 512 play field; one cancel of
// 4,000 bullets, each breaking into its burst; and the debug stage's target
// enemy's burst (twenty hidden, turning rings of twenty: 400 bullets in one
// step) fired into a field of 4,000. The game runs from its
// compiled code and tables, in a room of the benchmark's own with the sound
// manager the bullets report to.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_game.h"
#include "game/script.h"
#include "fixture_names.h"
#include "runner/library/math_functions.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/app/register_builtins.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

namespace fs = std::filesystem;

constexpr float kFieldWidth = 480, kFieldHeight = 512;
// Bullets start inside this margin, so that none leaves the field in the
// frames between two re-placings.
constexpr float kMargin = 96;
constexpr int kFramesPerPlacing = 32;

template <typename... A>
void RunScript(ScriptBody* body, CInstance* self, const A&... args)
{
    Val result;
    Val values[] = {Val(args)..., Val()};
    Value* pointers[sizeof...(A) + 1];
    for (size_t k = 0; k < sizeof...(A); ++k) pointers[k] = values[k].get();
    body(self, self, result.get(), int32_t(sizeof...(A)), pointers);
}

// The game started once for the whole program, its save area in a
// temporary folder of its own.
class Game {
public:
    static Game& Get()
    {
        static Game game;
        return game;
    }
    bool ok() const { return keeper_ != nullptr; }
    CInstance* keeper() const { return keeper_; }

private:
    Game()
    {
        std::string pattern = (fs::temp_directory_path() / "benchbulletsXXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        home_ = pattern;
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        Win32_ForgetSavePrefix();
        Run_RegisterBuiltins();
        Variable_InitBuiltinTable();
        if (!Bench_LoadGame()) return;
        Math_SetSeed(7);
        Run_StartGame();
        // As start-up leaves them: no shared surfaces yet.
        for (Var surface : {gvar::back_surface, gvar::game_surface, gvar::shadow_surface, gvar::laser_surface})
            Value_Assign(QXObjectBase_GetVarSlot(g_GlobalObject, surface.slot), Val(-4).get());
        for (CInstance* i = Run_CurrentRoom ? Run_CurrentRoom->activeInstances.head : nullptr; i; i = i->next)
            if (i->object_index == obj::sound_manager) keeper_ = i;
        if (keeper_) RunScript(tsl_Script_bullet_reset, keeper_);
    }
    ~Game()
    {
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
    }

    std::string home_;
    CInstance* keeper_ = nullptr;
};

// The game, or null with the benchmark skipped.
const Game* StartedGame(benchmark::State& state)
{
    const Game& game = Game::Get();
    if (game.ok()) return &game;
    state.SkipWithError("the game did not start");
    return nullptr;
}

struct Placed {
    CInstance* bullet;
    float x, y;
};

// count bullets at pseudo-random places inside the field's margin, flying in
// pseudo-random directions at speed 2, past their flash.
std::vector<Placed> Fire(int64_t count)
{
    std::vector<Placed> out;
    uint32_t seed = 1;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return double(seed) / 4294967296.0;
    };
    for (int64_t k = 0; k < count; ++k) {
        const float x = float(kMargin + next() * (kFieldWidth - 2 * kMargin));
        const float y = float(kMargin + next() * (kFieldHeight - 2 * kMargin));
        CInstance* b = Instance_Create(obj::tama_m_ao, x, y);
        if (!b) break;
        Inst(b).set_direction(next() * 360);
        Inst(b).set_speed(2);
        Inst(b).my(var::mf_change_frame) = 0;
        Inst(b).my(var::mf_set_speed_rate) = 0.5;
        RunScript(tsl_Script_bullet_setting, b);
        out.push_back({b, x, y});
    }
    return out;
}

// Every bullet and burst gone, as a frame step leaves the destroyed.
void ClearBullets()
{
    Instance_DestroyMatching(nullptr, nullptr, obj::tama_base, false);
    Instance_DestroyMatching(nullptr, nullptr, obj::ef_bullet_break2, false);
    Run_FrameStep();
}

int64_t Living(int32_t object)
{
    int64_t n = 0;
    for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next)
        if (i->object_index == object && !i->marked) ++n;
    return n;
}

void BM_GameBulletsStep(benchmark::State& state)
{
    const Game* game = StartedGame(state);
    if (!game) return;
    const int64_t count = state.range(0);
    std::vector<Placed> bullets = Fire(count);
    // Past the frame in which each bullet counts itself in.
    Run_FrameStep();
    int frames = 0;
    for (auto _ : state) {
        if (++frames == kFramesPerPlacing) {
            state.PauseTiming();
            for (const Placed& p : bullets) CInstance_SetPosition(p.bullet, p.x, p.y);
            frames = 0;
            state.ResumeTiming();
        }
        Run_FrameStep();
    }
    if (Living(obj::tama_m_ao) != count) state.SkipWithError("bullets were lost");
    state.counters["bullets"] = double(count);
    state.counters["per_bullet"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ClearBullets();
}
BENCHMARK(BM_GameBulletsStep)->ArgName("bullets")->Arg(1000)->Arg(4000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_GameBulletsCancel(benchmark::State& state)
{
    const Game* game = StartedGame(state);
    if (!game) return;
    const int64_t count = state.range(0);
    int64_t bursts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Fire(count);
        state.ResumeTiming();
        RunScript(tsl_Script_tama_delete, game->keeper(), 0);
        state.PauseTiming();
        bursts += Living(obj::ef_bullet_break2);
        if (Living(obj::tama_m_ao) != 0) state.SkipWithError("bullets were left");
        ClearBullets();
        state.ResumeTiming();
    }
    if (bursts != count * int64_t(state.iterations())) state.SkipWithError("not every bullet broke");
    state.counters["bullets"] = double(count);
}
BENCHMARK(BM_GameBulletsCancel)->ArgName("bullets")->Arg(4000)->Unit(benchmark::kMillisecond);

// The target enemy's live pattern, from (240, 192): ring k turned 6k
// degrees, hidden 2k steps, turning against its neighbours.
void FireBurst(CInstance* owner)
{
    const double x = 240, y = 192;
    CInstance_SetPosition(owner, float(x), float(y));
    double s = 1;
    for (int i = 0; i < 40; i += 2, s = -s) {
        RunScript(tsl_Script_bullet_set_add_speed, owner, -3.0, 45.0);
        RunScript(tsl_Script_bullet_set_add_speed2, owner, 0.5, 60.0, 80.0, double(snd::se_shot_shara));
        RunScript(tsl_Script_bullet_set_hiding, owner, double(i), 16.0, 1.0);
        RunScript(tsl_Script_bullet_set_add_dir, owner, s, 40.0 + i, 50.0, 80.0);
        RunScript(tsl_Script_shot_zen, owner, double(obj::tama_tiger_s_ao), x, y, 20.0, 0.0, 3.0 * i, 3.5, 1.0, 15.0,
                  0.5);
    }
    RunScript(tsl_Script_bullet_reset, owner);
}

void BM_GameBulletsBurst(benchmark::State& state)
{
    const Game* game = StartedGame(state);
    if (!game) return;
    const int64_t count = state.range(0);
    std::vector<Placed> field = Fire(count);
    Run_FrameStep();
    int64_t fired = 0;
    for (auto _ : state) {
        FireBurst(game->keeper());
        Run_FrameStep();
        state.PauseTiming();
        fired += Living(obj::tama_tiger_s_ao);
        Instance_DestroyMatching(nullptr, nullptr, obj::tama_tiger_s_ao, false);
        for (const Placed& p : field) CInstance_SetPosition(p.bullet, p.x, p.y);
        Run_FrameStep();
        state.ResumeTiming();
    }
    if (fired != 400 * int64_t(state.iterations())) state.SkipWithError("the burst did not make 400 bullets");
    if (Living(obj::tama_m_ao) != count) state.SkipWithError("bullets were lost");
    state.counters["bullets"] = double(count);
    ClearBullets();
}
BENCHMARK(BM_GameBulletsBurst)->ArgName("field")->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
