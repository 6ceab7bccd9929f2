// Particles on the OpenGL device: one update and one draw of a system of
// 10,000 and 100,000 disk particles per frame (time per particle), and one
// burst of every ready-made effect.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "runner/core/random.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/texture.h"
#include "runner/particle/particle.h"
#include "runner/run/rooms.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

bool StartDevice(benchmark::State& state)
{
    if (GR_D3D_Init(nullptr, kWidth, kHeight, 0) && g_Display.device) return true;
    state.SkipWithError("no OpenGL device");
    return false;
}

void StopDevice()
{
    Particle_Shutdown();
    Texture_FreeAll();
    Graphics_Shutdown();
}

void BM_UpdateAndDraw(benchmark::State& state)
{
    if (!StartDevice(state)) return;
    Particle_InitShapes();
    Random_Seed(12345);
    const int32_t ps = ParticleSystem_Create(-1, 1);
    const int32_t t = ParticleType_Create();
    ParticleType_SetShape(t, 1);
    ParticleType_SetSize(t, 0.1f, 0.3f, 0, 0.05f);
    ParticleType_SetSpeed(t, 0.5f, 2, 0, 0.2f);
    ParticleType_SetDirection(t, 0, 360, 1, 5);
    ParticleType_SetGravity(t, 0.05f, 270);
    ParticleType_SetColour2(t, 0x00FFFF, 0x0000FF);
    ParticleType_SetAlpha2(t, 1, 0);
    // Lives long enough never to die during the run, so the count stays.
    ParticleType_SetLife(t, 1000000, 1000000);
    const int32_t em = ParticleEmitter_Create(ps);
    ParticleEmitter_SetRegion(ps, em, 0, kWidth, 0, kHeight, 0, 0);
    const int64_t count = state.range(0);
    ParticleEmitter_Burst(ps, em, t, int32_t(count));
    for (auto _ : state) {
        Graphics_StartFrame();
        ParticleSystem_Update(ps);
        ParticleSystem_Draw(ps);
        Graphics_EndFrame(false);
    }
    state.counters["particles"] = double(ParticleSystem_CountParticles(ps));
    state.counters["per_particle"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    StopDevice();
}
BENCHMARK(BM_UpdateAndDraw)->ArgName("particles")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// One effect of the kind and size, then its particles drawn once.
void BM_EffectBurst(benchmark::State& state)
{
    if (!StartDevice(state)) return;
    Particle_InitShapes();
    CGameRoom room;
    room.width = kWidth;
    room.height = kHeight;
    Run_CurrentRoom = &room;
    const int32_t kind = int32_t(state.range(0));
    for (auto _ : state) {
        Graphics_StartFrame();
        Effect_Create(false, kind, kWidth / 2.0f, kHeight / 2.0f, 2, 0x40C0FF);
        ParticleSystem_Draw(Effect_System(false));
        Effect_Clear();
        Graphics_EndFrame(false);
    }
    Run_CurrentRoom = nullptr;
    StopDevice();
}
BENCHMARK(BM_EffectBurst)->ArgName("kind")->DenseRange(0, 11)->Unit(benchmark::kMicrosecond);

}  // namespace
