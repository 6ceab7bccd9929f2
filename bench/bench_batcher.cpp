// Sprite-like quads through the batcher into an off-screen target: 100,000
// textured, alpha-blended 8 x 8 quads per frame on the OpenGL device, one
// benchmark per vertex buffer method. With read_back each frame ends with a
// read-back, so each frame's time includes the device finishing its work;
// without, frames end with a present and the device may work on one frame
// while the next is drawn (one read-back after the last). The CPU time is
// the whole process's: the driver's threads included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/texture.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr int kQuads = 100000;

struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

void BM_SpriteQuads(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GpuDevice* device = g_Display.device;
    Batch_SetMethod(int(state.range(0)));

    // A round sprite with soft edges.
    std::vector<uint32_t> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16, d2 = dx * dx + dy * dy;
            const uint32_t a = d2 < 196 ? 255u : d2 < 256 ? 128u : 0u;
            pixels[size_t(y * 32 + x)] = (a << 24) | 0x00ffc080u;
        }
    const int spriteId = Texture_CreateFromData(32, 32, pixels.data(), int(pixels.size() * 4));
    PlatformTexture* sprite = Texture_GetPlatformTexture(spriteId);
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);

    // Positions from a fixed sequence, the same every frame.
    std::vector<float> xs(kQuads), ys(kQuads);
    uint32_t seed = 12345;
    for (int i = 0; i < kQuads; ++i) {
        seed = seed * 1664525u + 1013904223u;
        xs[size_t(i)] = float(seed % (kWidth - 8));
        seed = seed * 1664525u + 1013904223u;
        ys[size_t(i)] = float(seed % (kHeight - 8));
    }

    uint32_t probe = 0;
    const bool readBack = state.range(1) != 0;
    g_Batch.drawCalls = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        for (int i = 0; i < kQuads; ++i) {
            auto* v = static_cast<Vertex*>(Batch_Alloc(kPrTriangleList, sprite, 24, 6));
            const float x0 = xs[size_t(i)], y0 = ys[size_t(i)], x1 = x0 + 8, y1 = y0 + 8;
            const uint32_t c = 0xffffffffu;
            v[0] = {x0, y0, 0, c, 0, 0};
            v[1] = {x1, y0, 0, c, 1, 0};
            v[2] = {x0, y1, 0, c, 0, 1};
            v[3] = {x1, y0, 0, c, 1, 0};
            v[4] = {x1, y1, 0, c, 1, 1};
            v[5] = {x0, y1, 0, c, 0, 1};
        }
        Batch_Flush();
        if (readBack) device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
        device->SetRenderTarget(0, device->BackBuffer());
        Graphics_EndFrame(!readBack);
    }
    if (!readBack) device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * kQuads);
    state.counters["draw_calls_per_frame"] =
        benchmark::Counter(double(g_Batch.drawCalls), benchmark::Counter::kAvgIterations);

    device->ReleaseTexture(target);
    Texture_Free(spriteId);
    Graphics_Shutdown();
    g_Batch.drawCalls = 0;
}

}  // namespace

// A benchmark measures speed: in sanitizer builds the GL driver's own
// allocations, left behind when it is unloaded, are not reported as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

BENCHMARK(BM_SpriteQuads)
    ->ArgNames({"method", "read_back"})
    ->ArgsProduct({{kBatchSharedBuffer, kBatchPooledBuffers, kBatchMemory}, {1, 0}})
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
