// A vector sprite of 2,000 fill triangles drawn 100 times per frame into a
// 960 x 540 target on the OpenGL device, with fringe anti-aliasing off and on
// (items are sprite draws).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/function_display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/texture.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"
#include "tests/sprite/vector_block.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;

struct Headless {
    // Set before main, ahead of device creation; the 0 lets a driver already named in the
    // environment win.
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

void BM_DrawVectorSprite(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GpuDevice* device = g_Display.device;
    vectorblock::Block block;
    vectorblock::Shape strip;
    strip.quads = 1000;  // 2,000 triangles
    strip.side = 10;
    block.shapes.push_back(strip);
    block.frames = {{{}}};
    // The bounds match the strip: 1,000 quads of side 10 laid end to end are 10,000 wide and 10
    // high.
    block.right = 10000, block.bottom = 10;
    const std::vector<uint8_t> bytes = vectorblock::Write(block);
    CSprite sprite;
    if (!CSprite_LoadVector(&sprite, bytes.data(), bytes.size(), 0, 0)) {
        state.SkipWithError("block refused");
        Graphics_Shutdown();
        return;
    }
    sprite.kind = kSpriteVector;
    // This switch is global and outlasts the benchmark, so it is put back to false after the loop.
    VectorSprite_AAEnabled = state.range(0) != 0;
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);
    uint32_t probe = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        // The offsets spread the draws over the target: the last, i = 99, lands at x 891 and y
        // 495, so neither remainder wraps. The strip is far wider than the target, so much of it
        // falls beyond the right edge.
        for (int i = 0; i < 100; ++i)
            CSprite_DrawVector(&sprite, 0, 0, 0, float(i * 9 % kWidth), float(i * 5 % kHeight), 1, 1, 0, 0xFFFFFF, 1);
        // Sends the batched triangles to the device while the target is still bound, and before
        // the read-back that must see them.
        Batch_Flush();
        // Reading one pixel back makes the processor wait for the drawing to finish; without it
        // the time could cover little more than submitting the work.
        device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, &probe, 4);
        device->SetRenderTarget(0, device->BackBuffer());
        Graphics_EndFrame(false);
    }
    benchmark::DoNotOptimize(probe);
    // Must match the inner loop's 100 draws; each frame then stands for 200,000 fill triangles.
    state.SetItemsProcessed(state.iterations() * 100);
    VectorSprite_AAEnabled = false;
    // The texture belongs to the device, so it is released before Graphics_Shutdown.
    device->ReleaseTexture(target);
    CSprite_Clear(&sprite);
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawVectorSprite)->Arg(0)->Arg(1)->ArgName("fringe")->Unit(benchmark::kMillisecond);

}  // namespace
