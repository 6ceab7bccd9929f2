/*
 * Times nested brackets into a tree of markers held in one vector and linked by index. Begin finds
 * or adds a child of the current marker and pushes an open bracket; End pops it, adds the elapsed
 * time and steps back to the parent. The root, marker 0, must exist before the first Begin.
 */
#include "runner/core/profiler.h"

#include <cstddef>

#include "runner/core/thread.h"

uint8_t Profiler_Active = 0;
ProfilerRecorder g_ProfilerRecorder;

namespace {

constexpr const char* kSectionNames[kSectionCount] = {
    "HandleCollision", "Collision_Instance", "Compute_BoundingBox", "PreciseCollision", "HandleStep",
    "HandleInstanceMovement", "PhysicsWorldUpdate", "UpdateActiveLists", "HandleAlarm", "HandleMouse",
    "HandleOther", "ParticleSystem_UpdateAll", "DrawRoom", "DrawTheRoom", "GraphicsFlush", "SpriteDraw",
    "SpriteDrawSimple", "SoundTick", "ProcessMessages", "Mainloop_Process", "RoomSpeedSync", "DoAStep",
    "RoundTrip", "ProfileCode", "TickDebugger", "Start_Frame", "End_Frame",
};

uint64_t Now() { return uint64_t(Clock_Microseconds()); }

// The kind takes the top four bits and the name the low 28: section 3 gives 6 << 28 | 3 =
// 0x60000003.
uint32_t Key(uint32_t kind, uint32_t name) { return kind << 28 | (name & 0x0FFFFFFF); }

}  // namespace

const char* Profiler_SectionName(uint32_t section) { return section < kSectionCount ? kSectionNames[section] : "<?>"; }

void Profiler_Begin(uint32_t kind, uint32_t name)
{
    ProfilerRecorder& p = g_ProfilerRecorder;
    const uint64_t t0 = Now();
    const uint32_t key = Key(kind, name);
    int32_t found = -1, last = -1;
    for (int32_t c = p.markers[size_t(p.current)].firstChild; c >= 0; c = p.markers[size_t(c)].nextSibling) {
        if (p.markers[size_t(c)].key == key) {
            found = c;
            break;
        }
        last = c;
    }
    if (found < 0) {
        found = int32_t(p.markers.size());
        // Growing the vector can move every marker, so the links are indices and the parent is
        // looked up again afterwards.
        p.markers.push_back({key, 0, 0, -1, -1, 0});
        if (last < 0) p.markers[size_t(p.current)].firstChild = found;
        else p.markers[size_t(last)].nextSibling = found;
    }
    p.current = found;
    p.stack.push_back({kind, name, found, 0});
    const uint64_t t1 = Now();
    p.overhead += t1 - t0;
    // Start and end are both read with the overhead so far taken off, so a nested Begin's cost
    // drops out. With t1 110 and overhead 10 the start is 100; a nested Begin costing 5 and an End
    // at 165 give 150 - 100 = 50.
    p.stack.back().start = t1 - p.overhead;
}

void Profiler_End()
{
    ProfilerRecorder& p = g_ProfilerRecorder;
    if (p.stack.empty()) return;
    const uint64_t t = Now() - p.overhead;
    const ProfilerOpenBracket top = p.stack.back();
    p.stack.pop_back();
    const uint64_t elapsed = t - top.start;
    ProfilerMarker& m = p.markers[size_t(top.marker)];
    m.calls += 1;
    m.time += elapsed;
    m.frameTime += uint32_t(elapsed);
    p.current = p.stack.empty() ? 0 : p.stack.back().marker;
}

void Profiler_EndIfActive()
{
    if (Profiler_Active) Profiler_End();
}

int32_t Profiler_MarkerCount() { return int32_t(g_ProfilerRecorder.markers.size()); }
const ProfilerMarker* Profiler_Marker(int32_t index)
{
    return index >= 0 && size_t(index) < g_ProfilerRecorder.markers.size() ? &g_ProfilerRecorder.markers[size_t(index)] : nullptr;
}
