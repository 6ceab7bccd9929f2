// One whole room frame (application surface, the room by depth, the present)
// of a room of 10,000 and 50,000 instances that each draw their 16 x 16
// sprite, on the OpenGL device: time per frame and per instance.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/bare_world.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"

namespace {

// Fills a room with instances of one object on an off-screen device and draws it frame after
// frame. Setup follows the dependencies: device, texture, the page entry holding the texture's
// index, the sprite, then the instances that name the sprite. Teardown goes the other way, from
// the room down to the device.
constexpr int kWidth = 960, kHeight = 540;

// Constructed before main, so the driver is chosen before SDL starts. The final 0 leaves a value
// already in the environment as it is.
struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

void BM_DrawRoom(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    std::vector<uint32_t> pixels(64 * 64, 0xFFFFC080u);
    const int page = Texture_CreateFromData(64, 64, pixels.data(), int(pixels.size() * 4));
    // The sprite keeps the address of this local, which must therefore outlive the last draw and
    // Sprite_FreeAll.
    TPageEntry entry{8, 8, 16, 16, 0, 0, 16, 16, 16, 16, int16_t(page)};
    CSprite* bullet = new CSprite();
    bullet->width = bullet->height = 16;
    bullet->xorigin = bullet->yorigin = 8;
    bullet->frameCount = 1;
    bullet->pages = {&entry};
    bullet->cullRadius = Sprite_CullRadius(16, 16, 8, 8);
    const int32_t sprite = Sprite_Append(bullet, "bullet");

    World_BareClear();
    World_Bare().objects = {{"shot"}};
    Object_RebuildLists();
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoom->width = kWidth;
    Run_CurrentRoom->height = kHeight;
    const int64_t count = state.range(0);
    // A fixed seed gives the same layout on each run; the unsigned arithmetic wraps by design.
    uint32_t seed = 12345;
    for (int64_t k = 0; k < count; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const float x = float(seed % kWidth);
        seed = seed * 1664525u + 1013904223u;
        CInstance* i = Room_CreateInstance(Run_CurrentRoom, x, float(seed % kHeight), 0);
        i->sprite_index = sprite;
        i->visible = 1;
        // Seven depths interleaved in creation order: instances 0 and 7 share depth 0, while 8
        // goes to depth 1.
        i->depth = float(k % 7);
    }
    for (auto _ : state) {
        Graphics_StartFrame();
        DrawRoom();
        Graphics_EndFrame(false);
    }
    state.counters["instances"] = double(count);
    // The inverted rate is seconds per instance: 10 ms a frame for 50,000 instances reads as 200
    // ns.
    state.counters["per_instance"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    World_BareClear();
    Sprite_FreeAll();
    Surface_ResetTable();
    Texture_FreeAll();
    Graphics_Shutdown();
}
BENCHMARK(BM_DrawRoom)->ArgName("instances")->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
