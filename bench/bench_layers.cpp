// Room layers: one 256 x 256-cell tilemap drawn through a 960 x 540 view on
// the OpenGL device (only the visible cells are visited), and element
// lookups by id among 10,000 elements.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runner/background/background.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/layer/tile_functions.h"
#include "runner/run/rooms.h"

namespace {

// Times whole tilemap frames and single id lookups. Each benchmark fills its own CGameRoom through
// the layer functions, loops, and clears the room at the end. The tilemap one first needs the
// display and a generated tileset; the lookup one uses no device.
constexpr int kWidth = 960, kHeight = 540;

// The constructor runs during static initialisation, so the driver is chosen before any display is
// opened. The final 0 keeps a value already set in the environment.
struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

// The background keeps a pointer to this table, so it has to outlive the benchmark's locals.
const uint32_t kTileIds[] = {0, 1, 2, 3, 4, 5, 6, 7};

void BM_DrawTilemap(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // Eight 16 x 16 tiles in a row.
    std::vector<uint32_t> pixels(128 * 16);
    for (size_t n = 0; n < pixels.size(); ++n) pixels[n] = 0xFF000000u | uint32_t(n * 2654435761u);
    const int32_t set = Background_AddEmpty();
    CBackground* b = Background_Data(set);
    CBackground_CreateFromBitmap(b, pixels.data(), 128, 16, false, false, true, true);
    b->tileWidth = b->tileHeight = 16;
    b->columns = 8;
    b->framesPerTile = 1;
    b->tileCount = 8;
    b->tileIds = kTileIds;

    CGameRoom room;
    CLayer* layer = Layer_Create(&room, 0, "ground");
    CLayerElement* map = LayerElement_New(kLayerTilemap);
    map->tileset = set;
    Tilemap_Resize(map, 256, 256);
    // Cells use tiles 1 to 7, never 0; multiples of 3 are mirrored and multiples of 5 rotated.
    // Cell 15 gets tile 2 with both flags.
    for (int32_t n = 0; n < 256 * 256; ++n)
        map->tiles[n] = uint32_t(1 + n % 7) | (n % 3 == 0 ? kTileMirror : 0u) | (n % 5 == 0 ? kTileRotate : 0u);
    Layer_AddNewElement(&room, layer, map, true);

    // The view wanders over the map so that row and column ranges change.
    int32_t step = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        // The map is 4096 pixels square, so x stays below 3136 and y below 3556 and the view never
        // leaves it. Step 100 gives x = 564, y = 2300.
        const int32_t x = (step * 37) % (256 * 16 - kWidth), y = (step * 23) % (256 * 16 - kHeight);
        const int32_t rect[4] = {x, y, x + kWidth, y + kHeight};
        LayerElement_DrawTilemap(rect, layer, map, 0, 0, 0);
        Batch_Flush();
        Graphics_EndFrame(false);
        ++step;
    }
    // Worked out from the view size, not counted while drawing: 61 * 34 = 2074 cells.
    state.counters["cells"] = double((kWidth / 16 + 1) * (kHeight / 16 + 1));
    Layer_ClearRoom(&room);
    Background_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawTilemap)->Unit(benchmark::kMicrosecond);

void BM_FindElementById(benchmark::State& state)
{
    CGameRoom room;
    std::vector<int32_t> ids;
    for (int32_t l = 0; l < 100; ++l) {
        CLayer* layer = Layer_Create(&room, l, nullptr);
        for (int32_t n = 0; n < 100; ++n) {
            CLayerElement* e = LayerElement_New(kLayerSprite);
            ids.push_back(Layer_AddNewElement(&room, layer, e, true));
        }
    }
    // 7919 shares no factor with 10,000, so the index visits each id once before repeating: 7919,
    // 5838, 3757 and so on.
    size_t k = 0;
    for (auto _ : state) {
        // A stride through the ids defeats the one-element cache.
        k = (k + 7919) % ids.size();
        CLayer* holder = nullptr;
        benchmark::DoNotOptimize(Room_FindLayerElement(&room, ids[k], &holder));
    }
    Layer_ClearRoom(&room);
}
BENCHMARK(BM_FindElementById);

}  // namespace
