/*
 * Adds up frame, step and wall time around the marker tree in g_ProfilerRecorder, and reports both
 * as a binary reply or a text table. Profiler_Init comes first; then each frame runs FrameBegin,
 * StepBegin, StepEnd, FrameEnd. FrameBegin alone raises Profiler_Active, and the later calls do
 * nothing to the totals while it is 0. A debugger reply ends with a reset, so the next one covers
 * new frames, while a dump leaves the totals and so covers everything since the last reset.
 */
#include "runner/debug/profiler.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/io/loadsave.h"
#include "runner/core/runstate.h"

namespace {

// This build runs on Linux, index 6 of the platform names.
constexpr const char* kPlatformName = "Linux";

// Times are in microseconds. A zero frameStart means no measured frame came just before, and a
// zero lastDumpTime that the dump period has not begun.
struct Profiler {
    bool initialised = false;
    bool enabled = false;
    bool paused = false;
    bool frameInProgress = false;
    bool recordFrames = false;
    bool dump = false;
    std::string dumpPath;
    uint64_t lastDumpTime = 0;
    // Indexed by code index; a gap stays an empty text, which RowName shows as "<?>".
    std::vector<std::string> scriptNames;
    bool namesBuilt = false;
    int32_t dumpPeriod = 0;
    int32_t frameCount = 0;
    uint64_t frameStart = 0;
    uint64_t totalFrameTime = 0;
    uint64_t totalWallTime = 0;
    uint64_t stepStart = 0;
    uint64_t totalStepTime = 0;
    uint64_t lastStepTime = 0;
    // Per frame: frame time, step time and marker count, then three words per marker when there
    // are at least two.
    std::vector<uint32_t> records;
};
Profiler g_Profiler;

uint64_t Now() { return uint64_t(Clock_Microseconds()); }

// Marker 0 is the root, so current is a valid index before anything has been measured. The dump's
// rows start at marker 1.
void AddRoot()
{
    g_ProfilerRecorder.markers.clear();
    g_ProfilerRecorder.markers.push_back({0, 0, 0, -1, -1, 0});
    g_ProfilerRecorder.current = 0;
}

void Put32(std::vector<uint8_t>* out, uint32_t v)
{
    // Lowest byte first: 0x01020304 goes out as 04 03 02 01.
    for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>* out, float f)
{
    uint32_t v;
    // Copies the bits unchanged; a cast would turn 1.5 into the integer 1.
    std::memcpy(&v, &f, 4);
    Put32(out, v);
}

std::string RowName(uint32_t key)
{
    // The top 4 bits hold the kind and the low 28 the name: 0x20000005 is kind 2, name 5.
    const uint32_t kind = key >> 28, name = key & 0x0FFFFFFF;
    if (kind == kProfileSection) return std::string("[") + Profiler_SectionName(name) + "]";
    if (kind == kProfileCode) {
        if (name < g_Profiler.scriptNames.size() && !g_Profiler.scriptNames[name].empty())
            return g_Profiler.scriptNames[name];
        return "<?>";
    }
    if (kind == kProfileBuiltin && int64_t(name) < Builtin_Count()) {
        BuiltinFunction* entry = nullptr;
        Builtin_GetEntry(int32_t(name), &entry, nullptr, nullptr, nullptr);
        if (entry) return entry->name;
    }
    return "<?>";
}

}  // namespace


// Starts over from empty state. A dump path switches measuring on at once; without one it waits
// for Profiler_SetEnabled. Frame records are kept only when there is no dump path and
// Run_LayeredRooms is not set.
void Profiler_Init(const char* dumpPath, int32_t dumpSeconds)
{
    Profiler& p = g_Profiler;
    p = Profiler{};
    g_ProfilerRecorder = ProfilerRecorder{};
    p.initialised = true;
    p.dump = dumpPath != nullptr;
    p.recordFrames = !dumpPath && !Run_LayeredRooms;
    p.dumpPeriod = dumpSeconds;
    g_ProfilerRecorder.stack.reserve(10);
    g_ProfilerRecorder.markers.reserve(128);
    Profiler_Active = 0;
    AddRoot();
    if (p.recordFrames) p.records.reserve(32768);
    if (dumpPath) {
        p.enabled = true;
        const bool bare = !std::strchr(dumpPath, '/') && !std::strchr(dumpPath, '\\');
        p.dumpPath = bare ? LoadSave_ResolveWritePath(dumpPath) : dumpPath;
    }
}




// Pausing stops measuring at once, even inside a frame, and that frame is then not counted.
// Resuming takes effect at the next Profiler_FrameBegin.
void Profiler_SetPaused(bool paused)
{
    g_Profiler.paused = paused;
    if (paused) Profiler_Active = 0;
}

void Profiler_SetEnabled(bool enabled)
{
    g_Profiler.enabled = enabled;
    if (!enabled) Profiler_Active = 0;
}

void Profiler_FrameBegin()
{
    Profiler& p = g_Profiler;
    // Only an initialised profiler measures, whatever asked for it.
    if (p.initialised && p.enabled && !p.paused) {
        Profiler_Active = 1;
        p.frameInProgress = true;
        g_ProfilerRecorder.overhead = 0;
        // A frame cut off by a pause may have left entries open; they must not carry over into
        // this one.
        g_ProfilerRecorder.stack.clear();
        g_ProfilerRecorder.current = 0;
        const uint64_t t = Now();
        // Wall time runs from one frame's start to the next, so it includes whatever happens
        // between frames: starts at 1000 and 17000 add 16000.
        if (p.frameStart != 0) p.totalWallTime += t - p.frameStart;
        p.frameStart = t;
    } else {
        Profiler_Active = 0;
        // Forgets the last start, so the time spent paused or disabled is not added as wall time
        // later.
        p.frameStart = 0;
    }
}

void Profiler_StepBegin()
{
    if (!Profiler_Active) return;
    // Taking the overhead off at both ends leaves out just what was added during the step. Start
    // 1000 with overhead 10 gives 990; end 1500 with overhead 60 gives 1500 - 60 - 990 = 450.
    g_Profiler.stepStart = Now() - g_ProfilerRecorder.overhead;
    g_Profiler.lastStepTime = 0;
    Profiler_Begin(kProfileSection, kSectionDoAStep);
}

void Profiler_StepEnd()
{
    if (!Profiler_Active) return;
    Profiler_End();
    const uint64_t s = Now() - g_ProfilerRecorder.overhead - g_Profiler.stepStart;
    g_Profiler.totalStepTime += s;
    g_Profiler.lastStepTime = s;
}

void Profiler_FrameEnd()
{
    Profiler& p = g_Profiler;
    // Cleared before the test below, so a frame that was paused midway does not go on blocking the
    // debugger's reply.
    p.frameInProgress = false;
    if (!Profiler_Active) return;
    p.frameCount += 1;
    // The overhead was zeroed at the frame's start, so the whole of it belongs to this frame.
    const uint64_t f = Now() - g_ProfilerRecorder.overhead - p.frameStart;
    p.totalFrameTime += f;
    if (p.recordFrames) {
        const size_t m = g_ProfilerRecorder.markers.size();
        // Three header words and three per marker: 5 markers need 18. Capacity at least doubles,
        // so long recordings do not reallocate on each frame.
        const size_t need = p.records.size() + 3 + 3 * m;
        if (need > p.records.capacity()) p.records.reserve(std::max(need, p.records.capacity() * 2));
        p.records.push_back(uint32_t(f));
        p.records.push_back(uint32_t(p.lastStepTime));
        p.records.push_back(uint32_t(m));
        // With the root alone the frame is just its header, and its count of 1 tells a reader that
        // no marker words follow.
        if (m >= 2) {
            for (ProfilerMarker& k : g_ProfilerRecorder.markers) {
                // Kind and name as one decimal code: kind 2, name 5 becomes 200005.
                p.records.push_back((k.key >> 28) * 100000 + (k.key & 0x0FFFFFFF));
                p.records.push_back(k.frameTime);
                k.frameTime = 0;
                // Next sibling in the high half, first child in the low half. A missing link, -1,
                // becomes 0xFFFF: sibling 3 without a child is 0x0003FFFF.
                p.records.push_back(uint32_t(k.nextSibling & 0xFFFF) << 16 | uint32_t(k.firstChild & 0xFFFF));
            }
        }
    }
    // The first measured frame only starts the period. A period of 0 or less leaves just the dump
    // at exit.
    if (p.dump && p.dumpPeriod > 0) {
        const uint64_t now = Now();
        if (p.lastDumpTime == 0) {
            p.lastDumpTime = now;
        } else if (now - p.lastDumpTime > uint64_t(p.dumpPeriod) * 1000000) {
            Profiler_Dump();
            p.lastDumpTime = now;
        }
    }
}

void Profiler_WriteToDebugger(std::vector<uint8_t>* reply)
{
    Profiler& p = g_Profiler;
    // A lone zero tells the debugger there is nothing to read. The totals stay as they are for a
    // later request.
    if (p.frameInProgress || p.frameCount == 0) {
        Put32(reply, 0);
        return;
    }
    Put32(reply, uint32_t(p.frameCount));
    PutFloat(reply, float(double(p.totalFrameTime) / 1000));
    PutFloat(reply, float(double(p.totalStepTime) / 1000));
    PutFloat(reply, float(double(p.totalWallTime) / 1000));
    const size_t m = g_ProfilerRecorder.markers.size();
    Put32(reply, uint32_t(m));
    // A count of 1 is sent without rows, as in the frame records.
    if (m > 1) {
        for (const ProfilerMarker& k : g_ProfilerRecorder.markers) {
            Put32(reply, (k.key >> 28) * 100000 + (k.key & 0x0FFFFFFF));
            Put32(reply, uint32_t(k.calls));
            Put32(reply, uint32_t(k.time));
            Put32(reply, uint32_t(k.firstChild));
            Put32(reply, uint32_t(k.nextSibling));
        }
    }
    if (p.recordFrames) {
        Put32(reply, 1);
        // No word count is sent; each frame's third word tells how many markers it has.
        for (uint32_t w : p.records) Put32(reply, w);
        p.records.clear();
    } else {
        Put32(reply, 0);
    }
    Profiler_Reset();
}

// Settings, script names and frame records stay. Marker indexes taken before this call no longer
// hold, since the tree shrinks to its root.
void Profiler_Reset()
{
    Profiler& p = g_Profiler;
    p.frameCount = 0;
    p.totalFrameTime = p.totalWallTime = p.totalStepTime = p.lastStepTime = 0;
    g_ProfilerRecorder.stack.clear();
    AddRoot();
}

void Profiler_Dump()
{
    Profiler& p = g_Profiler;
    // Written beside and renamed over, so a reader never sees half a dump.
    const std::string temporary = p.dumpPath + ".tmp";
    FILE* f = std::fopen(temporary.c_str(), "w");
    g_DebugConsole->Output("Dumping profile data to %s\n", p.dumpPath.c_str());
    if (!f) {
        g_DebugConsole->Output("...FAILED to open file\n");
        return;
    }
    // Names are gathered once, by the first dump that manages to open its file.
    if (!p.namesBuilt) {
        p.namesBuilt = true;
        for (int32_t i = 0; i < Code_TableCount(); ++i) {
            const CCode* unit = Code_GetByIndex(i);
            if (!unit || !unit->name || unit->index < 0) continue;
            if (size_t(unit->index) >= p.scriptNames.size()) p.scriptNames.resize(size_t(unit->index) + 1);
            p.scriptNames[size_t(unit->index)] = unit->name;
        }
    }
    const int32_t frames = p.frameCount;
    const float frameMs = float(double(p.totalFrameTime) / 1000);
    const float stepMs = float(double(p.totalStepTime) / 1000);

    struct Row {
        uint32_t key;
        uint64_t calls;
        uint64_t time;
    };
    std::vector<Row> rows;
    for (size_t i = 1; i < g_ProfilerRecorder.markers.size(); ++i) {
        const ProfilerMarker& k = g_ProfilerRecorder.markers[i];
        // A function called from several places has a marker under each caller; they become one
        // row. 2 calls of 300 in all and 1 call of 100 give 3 calls and 400.
        auto same = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return r.key == k.key; });
        if (same == rows.end()) {
            rows.push_back({k.key, k.calls, k.time});
        } else {
            same->calls += k.calls;
            same->time += k.time;
        }
    }
    // Stable, so rows with equal times stay in marker order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.time > b.time; });

    std::fprintf(f, "%s (%s)\n\n", Run_GameFile.c_str(), kPlatformName);
    std::fprintf(f, "%-30s %d\n", "Frame Count:", frames);
    std::fprintf(f, "%-30s %d\n", "Frame total ms:", int32_t(frameMs));
    std::fprintf(f, "%-30s %.2f\n", "Average frame time(ms):", double(frameMs / float(frames)));
    std::fprintf(f, "%-30s %.2f\n", "Average step time(ms):", double(stepMs / float(frames)));
    std::fprintf(f, "\n");
    std::fprintf(f, "%-50s %-12s %-12s %s\n", "CALL", "MS/FRAME", "MS/CALL", "CALLS/FRAME");
    for (const Row& r : rows) {
        // Microseconds over all frames to milliseconds per frame: 8000 over 4 frames is 2.000.
        const float perFrame = float(double(r.time) / frames * 0.001);
        const float perCall = float(r.calls ? double(r.time) / double(r.calls) * 0.001 : 0.0);
        const float callsPerFrame = float(double(r.calls) / frames);
        std::fprintf(f, "%-50s %-12.3f %-12.3f %.3f\n", RowName(r.key).c_str(), double(perFrame), double(perCall),
                     double(callsPerFrame));
    }
    // Buffered text may fail to reach the disk only at the close, so its result counts too. On
    // failure the temporary file goes and the previous dump stays.
    const bool written = std::fclose(f) == 0;
    if (!written || std::rename(temporary.c_str(), p.dumpPath.c_str()) != 0) {
        std::remove(temporary.c_str());
        g_DebugConsole->Output("...FAILED to open file\n");
    }
}

void Profiler_DumpAtExit()
{
    if (g_Profiler.initialised && g_Profiler.dump && !g_Profiler.dumpPath.empty()) Profiler_Dump();
}

// Drops the totals and the dump path, so Profiler_DumpAtExit has to run before this. A second call
// returns at once.
void Profiler_Shutdown()
{
    if (!g_Profiler.initialised) return;
    g_Profiler = Profiler{};
    g_ProfilerRecorder = ProfilerRecorder{};
    Profiler_Active = 0;
}

const std::vector<uint32_t>& Profiler_FrameRecords() { return g_Profiler.records; }
// The pointer holds until the next Profiler_Init or Profiler_Shutdown replaces the path.
const char* Profiler_DumpPath() { return g_Profiler.dumpPath.c_str(); }
