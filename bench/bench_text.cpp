// draw_text of 1,000 characters per frame on the OpenGL device: with a
// texture-page font (the built-in one, drawn the way data-file fonts are) and
// with a font rasterised from a font file, its glyph cache cold (a new font
// every frame) and warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/io/loadsave.h"
#include "runner/text/font.h"
#include "runner/text/text.h"

namespace {

struct Headless {
    // The static object below runs this before main, so the variable is set before a benchmark
    // creates a device. The final 0 keeps a driver already chosen in the environment.
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

// Twenty lines of fifty characters.
std::string Page()
{
    std::string text;
    for (int line = 0; line < 20; ++line) {
        for (int k = 0; k < 50; ++k) text.push_back(char('!' + (line * 7 + k) % 90));
        if (line < 19) text.push_back('#');
    }
    return text;
}

bool Start(benchmark::State& state)
{
    // A false return means the benchmark is already marked as skipped, so the caller has only to
    // return.
    if (!GR_D3D_Init(nullptr, 960, 540, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return false;
    }
    Font_Init();
    Text_Init();
    return true;
}

bool WriteFace()
{
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    // The extra parentheses round the first iterator stop the line from being parsed as a function
    // declaration. A missing file gives an empty vector, which makes the result false.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !bytes.empty() && LoadSave_WriteFile("bench_face.ttf", bytes.data(), bytes.size());
}

void Finish()
{
    Text_Shutdown();
    Font_Init();
    Graphics_Shutdown();
}

void BM_DrawTextPageFont(benchmark::State& state)
{
    if (!Start(state)) return;
    const std::string text = Page();
    Text_SetFont(-1);
    for (auto _ : state) {
        Text_Draw(0, 0, text.c_str(), -1, -1);
        Batch_Flush();
    }
    // Counts the 20 * 50 characters of the page and leaves out its 19 separators.
    state.SetItemsProcessed(state.iterations() * 1000);
    Finish();
}
BENCHMARK(BM_DrawTextPageFont)->Unit(benchmark::kMicrosecond);

void BM_DrawTextFileFont(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    if (!Start(state)) return;
    if (!WriteFace()) {
        state.SkipWithError("no font file");
        return;
    }
    const std::string text = Page();
    Text_SetFont(Font_Add("bench_face.ttf", 12, false, false, 32, 128));
    for (auto _ : state) {
        if (cold) {
            // Resetting the fonts and adding the face again stay off the clock, so the cold figure
            // covers the drawing alone, including glyph work put off until then. The warm case
            // keeps the font added before the loop.
            state.PauseTiming();
            Font_Init();
            Text_SetFont(Font_Add("bench_face.ttf", 12, false, false, 32, 128));
            state.ResumeTiming();
        }
        Text_Draw(0, 0, text.c_str(), -1, -1);
        Batch_Flush();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    LoadSave_DeleteFile("bench_face.ttf");
    Finish();
}
BENCHMARK(BM_DrawTextFileFont)->Arg(0)->Arg(1)->ArgNames({"cold"})->Unit(benchmark::kMicrosecond);

}  // namespace
