// The per-frame input update and the keyboard and mouse passes: with no
// object listening, with many instances that have a keyboard event, and with
// many that have the mouse enter and leave events.
#include <benchmark/benchmark.h>

#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/input/input_passes.h"
#include "runner/core/input_state.h"
#include "runner/core/io.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/bare_world.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/app/main_window.h"
#include "runner/object/object_table.h"
#include "runner/core/options.h"
#include "runner/run/room.h"
#include "runner/run/rooms.h"

namespace {

// Handler runs since the newest Scene finished its setup. The benchmarks check it after their
// loops, so a pass that silently dispatches nothing fails the run instead of looking fast.
int64_t g_Events = 0;

void Counted(CInstance*, CInstance*) { ++g_Events; }

// The position in this table is the code number given to GiveEvent: 0 for the keyboard handler, 1
// and 2 for the mouse ones. Reordering or adding entries means changing those calls and
// codeEntryCount too.
const CodeEntry kEntries[] = {{"tsl_Object_listener_Keyboard_65", Counted},
                              {"tsl_Object_listener_Mouse_10", Counted},
                              {"tsl_Object_listener_Mouse_11", Counted}};
ScriptFrame* g_FrameHead = nullptr;

// Puts an event at index number in the object's array for that type. The object must already
// exist, as the result of Object_Find is used unchecked. The array is resized to exactly number +
// 1 slots, so events of one type must be added in ascending order.
void GiveEvent(int32_t object, int32_t type, int32_t number, int32_t code)
{
    EventArray& a = Object_Find(object)->events[type];
    a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(number + 1)));
    // Only the new slots are cleared: adding 10 to an empty array nulls 0 to 10, and adding 11
    // afterwards touches slot 11 alone and keeps 10.
    for (int32_t n = a.count; n <= number; ++n) a.items[n] = nullptr;
    a.count = number + 1;
    a.items[number] = CEvent_Construct();
    CEvent_Load(a.items[number], code);
}

// A room of count listeners, 32 by 32 boxes on a grid, with the given events.
class Scene {
public:
    Scene(int64_t count, bool keyboard, bool mouse)
    {
        table_.codeEntryCount = 3;
        table_.codeEntries = kEntries;
        table_.scriptFrameHead = &g_FrameHead;
        g_CodeTable = &table_;
        Code_IsCompiled = true;
        World_BareClear();
        World_Bare().objects = {{"listener"}};
        World_Bare().sprites = {{SpriteShape{32, 32, 0, 0, 0, 0, 31, 31, 1, false}}};
        if (keyboard) GiveEvent(0, kEventKeyboard, 65, 0);
        if (mouse) {
            GiveEvent(0, kEventMouse, 10, 1);
            GiveEvent(0, kEventMouse, 11, 2);
        }
        Object_RebuildLists();
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
        for (int64_t k = 0; k < count; ++k) {
            // A hundred to a row, 40 apart, so 32-wide boxes leave gaps of 8 and never overlap.
            // Instance 250 lands at x 2000, y 80.
            CInstance* i = Room_CreateInstance(Run_CurrentRoom, float(k % 100 * 40), float(k / 100 * 40), 0);
            CInstance_SetSprite(i, 0);
        }
        g_Options.record = g_Options.playback = false;
        IO_Init();
        IO_Update();  // the first snapshot takes the frame state back into the live one
        Window_Visible = true;
        g_Events = 0;
    }
    ~Scene()
    {
        Window_Visible = false;
        IO_Shutdown();
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        World_BareClear();
        // The global points at this object's own table_, so it must not outlive the Scene.
        g_CodeTable = nullptr;
    }

private:
    CodeTable table_{};
};

void PerInstance(benchmark::State& state, int64_t count)
{
    state.counters["instances"] = double(count);
    // Total time divided by count times iterations: 100 iterations over 10000 instances in one
    // second report one microsecond each.
    state.counters["per_instance"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InputUpdate(benchmark::State& state)
{
    Scene scene(0, false, false);
    for (auto _ : state) {
        IO_OnKeyDown(65, false);
        IO_OnMouseMove(10, 10);
        IO_Update();
    }
    if (!IO_KeyHeld(65)) state.SkipWithError("the key did not reach the frame");
}
BENCHMARK(BM_InputUpdate);

void BM_PassesNoListeners(benchmark::State& state)
{
    Scene scene(state.range(0), false, false);
    IO_OnKeyDown(65, false);
    IO_Update();
    for (auto _ : state) {
        Event_KeyboardPass();
        HandleMouse();
    }
    PerInstance(state, state.range(0));
}
BENCHMARK(BM_PassesNoListeners)->Arg(10000);

void BM_KeyboardEventInstances(benchmark::State& state)
{
    const int64_t count = state.range(0);
    Scene scene(count, true, false);
    // Pressed and taken into the frame once, before timing. The loop never calls IO_Update, so
    // each iteration sees the same held key.
    IO_OnKeyDown(65, false);
    IO_Update();
    for (auto _ : state) {
        Event_KeyboardPass();
        HandleMouse();
    }
    if (g_Events != count * int64_t(state.iterations())) state.SkipWithError("the keyboard events did not all run");
    PerInstance(state, count);
}
BENCHMARK(BM_KeyboardEventInstances)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EnterLeaveInstances(benchmark::State& state)
{
    const int64_t count = state.range(0);
    Scene scene(count, false, true);
    // Its parity picks the box: even frames put the mouse at x 45, inside the second box (40 to
    // 71), odd ones at x 5, inside the first.
    int64_t frame = 0;
    for (auto _ : state) {
        // The mouse hops between two boxes: one leave and one enter a frame.
        IO_OnMouseMove(frame % 2 ? 5 : 45, 5);
        IO_Update();
        Event_KeyboardPass();
        HandleMouse();
        ++frame;
    }
    // A lower bound, not two per iteration, because the first frame may enter a box without
    // leaving another.
    if (g_Events < int64_t(state.iterations())) state.SkipWithError("no enter or leave ran");
    PerInstance(state, count);
}
BENCHMARK(BM_EnterLeaveInstances)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
