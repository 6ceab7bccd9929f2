// A bullet scene, frame by frame on the OpenGL device: N instances of one
// object fly out from the middle of a 480 x 512 play field at speed 2; each
// one's step event takes it back to the middle when it has left the field
// and tests it against the player's point. The frame step moves them, and
// the room drawing draws each by the default draw (its 4 x 4 sprite) into a
// 960 x 540 frame. With read_back the frame is read back, so its time
// includes the device finishing; without, frames end with a present (one
// read-back after the last). Time per frame, at 10,000, 50,000 and 100,000
// instances; the CPU time is the whole process's, the driver's threads
// included.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gl/device.h"
#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr float kFieldWidth = 480, kFieldHeight = 512;
constexpr float kStartX = 240, kStartY = 256, kPlayerX = 240, kPlayerY = 400;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

int64_t g_Hits = 0;
int64_t g_Steps = 0;

void BulletStep(CInstance* self, CInstance*)
{
    ++g_Steps;
    float x = self->x, y = self->y;
    if (x < 0 || x > kFieldWidth || y < 0 || y > kFieldHeight) {
        x = kStartX;
        y = kStartY;
        CInstance_SetPosition(self, x, y);
    }
    const float dx = x - kPlayerX, dy = y - kPlayerY;
    if (dx * dx + dy * dy < 16) ++g_Hits;
}

const CodeEntry kEntries[] = {{"tsl_Object_bullet_Step_0", BulletStep}};
ScriptFrame* g_FrameHead = nullptr;

void GiveStepEvent(int32_t object)
{
    EventArray& a = Object_Find(object)->events[kEventStep];
    a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*)));
    a.count = 1;
    a.items[0] = CEvent_Construct();
    CEvent_Load(a.items[0], 0);
}

void BM_BulletScene(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    GpuDevice* device = g_Display.device;
    const std::vector<uint32_t> pixels(4 * 4, 0xffffffffu);
    const int page = Texture_CreateFromData(4, 4, pixels.data(), int(pixels.size() * 4));
    TPageEntry entry{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, int16_t(page)};
    auto* picture = new CSprite();
    picture->width = picture->height = 4;
    picture->frameCount = 1;
    picture->pages = {&entry};
    picture->cullRadius = Sprite_CullRadius(4, 4, 0, 0);
    const int32_t sprite = Sprite_Append(picture, "bullet");

    CodeTable table{};
    table.codeEntryCount = 1;
    table.codeEntries = kEntries;
    table.scriptFrameHead = &g_FrameHead;
    g_CodeTable = &table;
    Code_IsCompiled = true;
    World_BareClear();
    World_Bare().objects = {{"bullet"}};
    GiveStepEvent(0);
    Object_RebuildLists();
    Run_CurrentRoom = new CGameRoom;
    Run_CurrentRoom->width = kWidth;
    Run_CurrentRoom->height = kHeight;
    Run_CurrentRoomIndex = 0;

    const int64_t count = state.range(0);
    uint32_t seed = 1;
    for (int64_t k = 0; k < count; ++k) {
        seed = seed * 1664525u + 1013904223u;
        const double angle = double(seed) / 4294967296.0 * 2 * M_PI;
        const float vx = float(std::cos(angle) * 2), vy = float(std::sin(angle) * 2);
        // Spread along their ways out, as the scene runs once they have wrapped.
        const float along = float(k % 120);
        CInstance* i = Room_CreateInstance(Run_CurrentRoom, kStartX + vx * along, kStartY + vy * along, 0);
        i->sprite_index = sprite;
        i->visible = 1;
        CInstance_SetHspeed(i, vx);
        CInstance_SetVspeed(i, vy);
    }
    g_Hits = g_Steps = 0;
    uint32_t probe = 0;
    const bool readBack = state.range(1) != 0;
    for (auto _ : state) {
        Run_FrameStep();
        Graphics_StartFrame();
        DrawRoom();
        if (readBack) device->ReadPixels(device->BackBuffer(), kWidth / 4, kHeight / 2, 1, 1, &probe, 4);
        Graphics_EndFrame(!readBack);
    }
    if (!readBack) device->ReadPixels(device->BackBuffer(), kWidth / 4, kHeight / 2, 1, 1, &probe, 4);
    benchmark::DoNotOptimize(probe);
    if (g_Steps != count * int64_t(state.iterations())) state.SkipWithError("the step events did not all run");
    state.counters["instances"] = double(count);
    state.counters["hits_per_frame"] = benchmark::Counter(double(g_Hits), benchmark::Counter::kAvgIterations);
    state.counters["per_instance"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    delete Run_CurrentRoom;
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    World_BareClear();
    g_CodeTable = nullptr;
    Sprite_FreeAll();
    Surface_ResetTable();
    Texture_FreeAll();
    Graphics_Shutdown();
}

}  // namespace

// A benchmark measures speed: in sanitizer builds the GL driver's own
// allocations, left behind when it is unloaded, are not reported as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

BENCHMARK(BM_BulletScene)->ArgNames({"instances", "read_back"})->ArgsProduct({{10000, 50000, 100000}, {1, 0}})->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);
