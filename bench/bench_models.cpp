// A 5,000-triangle model drawn 1,000 times per frame on the OpenGL device,
// from its recording (device buffers made once), against the same geometry
// built each time through the 3-D primitive builder. Each frame ends with a
// read-back, so the time includes the device finishing its work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/model3d.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr int kTriangles = 5000;
constexpr int kDraws = 1000;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

// Small triangles from a fixed sequence, each corner with its own colour.
template <typename Corner>
void Geometry(Corner corner)
{
    uint32_t seed = 12345;
    for (int t = 0; t < kTriangles; ++t) {
        seed = seed * 1664525u + 1013904223u;
        const float x = float(seed % 200), y = float((seed >> 12) % 200);
        corner(x, y, 0x40C0FFu);
        corner(x + 3, y, 0x40FF40u);
        corner(x, y + 3, 0xFF4040u);
    }
}

void Frame(benchmark::State& state, bool recorded)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    const int model = Model_Create();
    {
        const double begin[10] = {double(kPrTriangleList)};
        Model_AddCommand(model, kModelBegin, begin);
        Geometry([&](float x, float y, uint32_t colour) {
            const double v[10] = {x, y, 0, double(colour), 1};
            Model_AddCommand(model, kModelVertexColour, v);
        });
        const double end[10] = {};
        Model_AddCommand(model, kModelEnd, end);
    }
    GpuDevice* device = g_Display.device;
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);
    uint32_t probe = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        for (int i = 0; i < kDraws; ++i) {
            const float x = float(i % 700), y = float(i % 300);
            if (recorded) {
                Model_Draw(model, x, y, 0, -1);
            } else {
                D3D_PrimitiveBegin(kPrTriangleList, -1);
                Geometry([&](float vx, float vy, uint32_t colour) { D3D_AddVertexColour(vx + x, vy + y, 0, colour, 1); });
                D3D_PrimitiveEnd();
            }
        }
        Batch_Flush();
        device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
        device->SetRenderTarget(0, device->BackBuffer());
        Graphics_EndFrame(false);
    }
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * kDraws * kTriangles);
    device->ReleaseTexture(target);
    Model_FreeAll();
    Graphics_Shutdown();
}

void BM_ModelFromRecording(benchmark::State& state) { Frame(state, true); }
void BM_ModelThroughPrimitives(benchmark::State& state) { Frame(state, false); }

BENCHMARK(BM_ModelFromRecording)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelThroughPrimitives)->Unit(benchmark::kMillisecond);

}  // namespace
