// Decoding a 2048 x 2048 texture page from PNG, and rotated, scaled page
// draws (TPage_DrawExt) at 10,000 and 100,000 quads per frame on the OpenGL
// device, each frame ending with a read-back so the device's work counts.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"

namespace {

constexpr int kWidth = 960, kHeight = 540, kPage = 2048;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

// A page of soft discs on a gradient, so that it compresses like drawn art.
std::vector<uint8_t> PagePixels()
{
    std::vector<uint8_t> rgba(size_t(kPage) * kPage * 4);
    for (int y = 0; y < kPage; ++y)
        for (int x = 0; x < kPage; ++x) {
            const int dx = x % 64 - 32, dy = y % 64 - 32, d2 = dx * dx + dy * dy;
            uint8_t* p = &rgba[(size_t(y) * kPage + x) * 4];
            p[0] = uint8_t(x / 8);
            p[1] = uint8_t(y / 8);
            p[2] = uint8_t(d2 / 4);
            p[3] = d2 < 900 ? 255 : 0;
        }
    return rgba;
}

void BM_DecodePage(benchmark::State& state)
{
    const std::vector<uint8_t> rgba = PagePixels();
    unsigned char* png = nullptr;
    size_t size = 0;
    if (!PNG_Encode(rgba.data(), kPage, kPage, &png, &size)) {
        state.SkipWithError("cannot encode the page");
        return;
    }
    for (auto _ : state) {
        int w, h;
        uint32_t* px = PNG_Decode(png, size, &w, &h, false);
        benchmark::DoNotOptimize(px);
        Image_Free(px);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPage * kPage * 4);
    std::free(png);
}

void BM_DrawExt(benchmark::State& state)
{
    const int quads = int(state.range(0));
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GpuDevice* device = g_Display.device;
    std::vector<uint32_t> pixels(64 * 64, 0xFFFFC080u);
    const int page = Texture_CreateFromData(64, 64, pixels.data(), int(pixels.size() * 4));
    TPageEntry entry{8, 8, 16, 16, 2, 2, 16, 16, 20, 20, int16_t(page)};
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);

    const size_t n = static_cast<size_t>(quads);
    std::vector<float> xs(n), ys(n), angles(n);
    uint32_t seed = 12345;
    for (int i = 0; i < quads; ++i) {
        seed = seed * 1664525u + 1013904223u;
        xs[size_t(i)] = float(seed % kWidth);
        seed = seed * 1664525u + 1013904223u;
        ys[size_t(i)] = float(seed % kHeight);
        angles[size_t(i)] = float(i % 628) / 100.0f;
    }
    uint32_t probe = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        for (int i = 0; i < quads; ++i)
            TPage_DrawExt(&entry, 10, 10, xs[size_t(i)], ys[size_t(i)], 0.5f, 0.5f, angles[size_t(i)], 0xFFFFFF, 1);
        Batch_Flush();
        device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
        device->SetRenderTarget(0, device->BackBuffer());
        Graphics_EndFrame(false);
    }
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * quads);
    device->ReleaseTexture(target);
    Texture_FreeAll();
    Graphics_Shutdown();
}

}  // namespace

// A benchmark measures speed: in sanitizer builds the GL driver's own
// allocations, left behind when it is unloaded, are not reported as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

BENCHMARK(BM_DecodePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawExt)->ArgName("quads")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
