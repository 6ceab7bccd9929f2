// The bullet scene's budget: draw_sprite_ext of one page's sprite at 10,000
// and 50,000 per frame into a 960 x 540 target on the OpenGL device (items
// are sprites, so the report gives the time per frame and per sprite), and
// the pixel test between two 32 x 32 precise sprites, unrotated and rotated.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/sprite/sprite.h"

namespace {

// Holds two independent benchmarks. The drawing one prepares the arguments of each call in
// advance, then per frame clears a target, calls the draw function for each sprite, flushes the
// batch and reads one pixel back so that the device's work is included. The collision one needs no
// device: it builds two discs with their masks and repeats the same test on them.
constexpr int kWidth = 960, kHeight = 540;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

void BM_DrawSpriteExt(benchmark::State& state)
{
    const int sprites = int(state.range(0));
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GpuDevice* device = g_Display.device;
    std::vector<uint32_t> pixels(64 * 64, 0xFFFFC080u);
    const int page = Texture_CreateFromData(64, 64, pixels.data(), int(pixels.size() * 4));
    // The sprite stores a pointer to this local, so it has to stay in scope until Sprite_FreeAll.
    TPageEntry entry{8, 8, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    CSprite* bullet = new CSprite();
    bullet->width = bullet->height = 16;
    bullet->xorigin = bullet->yorigin = 8;
    bullet->frameCount = 1;
    bullet->pages = {&entry};
    bullet->cullRadius = Sprite_CullRadius(16, 16, 8, 8);
    const int32_t index = Sprite_Append(bullet, "bullet");
    Builtin_FreeAll();
    Sprite_RegisterDrawFunctions();
    int32_t id = -1;
    Code_FindFunction("draw_sprite_ext", &id);
    BuiltinFn draw = nullptr;
    // Fetches the function pointer once, so the loop calls it directly and neither the name lookup
    // nor the dispatch by id is timed.
    Builtin_GetEntry(id, nullptr, &draw, nullptr, nullptr);
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);

    const size_t n = static_cast<size_t>(sprites);
    // Nine Values per sprite in one flat array: sprite 2 has elements 18 to 26, and the loop
    // passes a pointer to the first of them.
    std::vector<Value> args(n * 9);
    uint32_t seed = 12345;
    for (size_t i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const double x = seed % kWidth;
        seed = seed * 1664525u + 1013904223u;
        const double y = seed % kHeight;
        // In draw_sprite_ext's order: sprite, frame, x, y, x scale, y scale, angle, colour, alpha.
        const double a[9] = {double(index), 0, x, y, 1, 1, double(i % 360), 0xFFFFFF, 1};
        for (size_t k = 0; k < 9; ++k) {
            args[i * 9 + k].kind = KIND_NUMBER;
            args[i * 9 + k].real = a[k];
        }
    }
    // The cull rectangle is the whole target and each origin lies inside it, so the sprites are
    // really drawn.
    Graphics_SetCullRect(0, 0, kWidth, kHeight, 0);
    Graphics_InvalidateCullRect();
    uint32_t probe = 0;
    Value result;
    Value_SetUndefined(&result);
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        for (size_t i = 0; i < n; ++i) draw(&result, nullptr, nullptr, 9, &args[i * 9]);
        Batch_Flush();
        device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
        device->SetRenderTarget(0, device->BackBuffer());
        Graphics_EndFrame(false);
    }
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * sprites);
    device->ReleaseTexture(target);
    Builtin_FreeAll();
    Sprite_FreeAll();
    Texture_FreeAll();
    Graphics_Shutdown();
}

// A 32 x 32 disc of radius 15, precise.
CSprite* Disc()
{
    CSprite* s = new CSprite();
    s->width = s->height = 32;
    s->xorigin = s->yorigin = 16;
    s->frameCount = 1;
    CBitmap32* b = new CBitmap32(32, 32, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = x - 16, dy = y - 16;
            // 225 is 15 squared and the test is strict: on the middle row x = 1 gives 225 and
            // stays clear, x = 2 gives 196 and is solid. Clear pixels differ in alpha alone.
            b->pixels[y * 32 + x] = dx * dx + dy * dy < 225 ? 0xFFFFFFFFu : 0x00FFFFFFu;
        }
    s->bitmaps = {b};
    // Masks come from the bitmap, so the pixels must be written first.
    CSprite_BuildMasks(s);
    Sprite_ComputeBounds(s);
    return s;
}

// Two discs whose boxes overlap but whose pixels just miss: the whole
// overlap is scanned, the worst case.
void BM_PreciseCollision(benchmark::State& state)
{
    const float angle = float(state.range(0));
    CSprite* a = Disc();
    CSprite* b = Disc();
    // The boxes share 22 to 31 both ways, 100 pixels. The centres (16, 16) and (38, 38) are about
    // 31.1 apart, more than two radii of 15, and turning a disc about its centre does not change
    // that.
    const IntRect boxA{0, 0, 31, 31}, boxB{22, 22, 53, 53};
    bool hit = false;
    for (auto _ : state) {
        hit = CSprite_PreciseCollision(a, 0, boxA, 16, 16, 1, 1, angle, b, 0, boxB, 38, 38, 1, 1, angle);
        benchmark::DoNotOptimize(hit);
    }
    // A hit would mean the scan could stop early, and the time would no longer be the worst case.
    if (hit) state.SkipWithError("the discs should not meet");
    delete a;
    delete b;
}

}  // namespace

// AddressSanitizer looks this function up by its C name at startup; other builds do not call it.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

BENCHMARK(BM_DrawSpriteExt)->ArgName("sprites")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreciseCollision)->ArgName("angle")->Arg(0)->Arg(30)->Unit(benchmark::kMicrosecond);
