/*
 * Keeps the game's timelines and runs their moments. TimeLine_LoadChunk fills the table from the
 * data file, TimeLine_Prepare readies the loaded events, and TimeLine_RunMoment runs one moment as
 * an event or a script. Timelines and names share one index, and an empty slot holds its place so
 * that later indices stay the same. Inside a timeline, steps and entries are parallel too, so a
 * change to one must be made to the other at the same position. A timeline owns its events, both
 * those in entries and those in retired.
 */
#include "runner/run/timelines.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/world.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/code/scripts.h"

namespace {

// Never destroyed: what the tables hold stays reachable until the process
// ends, whichever way it ends.
std::vector<CTimeLine*>& g_TimeLines = *new std::vector<CTimeLine*>();
// Parallel to g_TimeLines: the two are always resized, extended and cleared together.
std::vector<std::string>& g_TimeLineNames = *new std::vector<std::string>();


// Checks the range only; the slot may still be null. The sign is tested before the cast, which
// would turn a negative index into a huge one.
bool Valid(int32_t index) { return index >= 0 && size_t(index) < g_TimeLines.size(); }

void FreeAll()
{
    for (CTimeLine* t : g_TimeLines) delete t;
    g_TimeLines.clear();
    g_TimeLineNames.clear();
}

// The code index in the first action of a moment's action list; false when
// the list has no action or lies outside the file.
bool FirstActionCode(const datafile::Reader& file, uint32_t list, int32_t* code, bool* damaged)
{
    uint32_t actions = 0, action = 0;
    *damaged = false;
    // Offset 0 means the moment has no action list, which is normal and not damage.
    if (list == 0) return false;
    if (!file.U32(list, &actions)) {
        *damaged = true;
        return false;
    }
    if (actions == 0) return false;
    // Only the first action counts. Its offset follows the count, and the whole action record must
    // lie inside the file before its code index is read.
    if (!file.U32(size_t(list) + 4, &action) || action == 0 || !file.Contains(action, datafile::action::kRecordSize) ||
        !file.I32(size_t(action) + datafile::action::kCodeIndex, code)) {
        *damaged = true;
        return false;
    }
    return true;
}

}  // namespace

CTimeLine::CTimeLine() : self(this) {}

// Clearing frees the events, so deleting a timeline is enough to release all it owns.
CTimeLine::~CTimeLine() { CTimeLine_Clear(this); }

bool CTimeLine_Load(CTimeLine* timeline, const uint8_t* data, size_t dataSize, uint32_t record, uint32_t index)
{
    namespace t = datafile::tmln;
    const datafile::Reader file(data, dataSize);
    CTimeLine_Clear(timeline);
    uint32_t count = 0;
    // The product is taken in size_t, not in 32 bits. Once the whole list is known to fit, the
    // reads in the loop need no checks, and a damaged count cannot size the vectors below.
    if (!file.U32(size_t(record) + t::kMomentCount, &count) ||
        !file.Contains(size_t(record) + t::kMoments, size_t(count) * t::kMomentSize)) {
        g_MainConsole->Output(
            "TMLN: timeline %u: its moment list runs past the end of the data file; it has no moments\n", index);
        return false;
    }
    // Entry 0 means nothing to run, so a moment skipped in the loop keeps its step and its
    // position but does nothing.
    timeline->entries.assign(count, 0);
    timeline->steps.assign(count, 0);
    bool ok = true;
    for (uint32_t m = 0; m < count; ++m) {
        const size_t at = size_t(record) + t::kMoments + size_t(m) * t::kMomentSize;
        uint32_t list = 0;
        file.I32(at + t::kMomentStep, &timeline->steps[m]);
        file.U32(at + t::kMomentEvent, &list);
        int32_t code = -1;
        bool damaged = false;
        if (!FirstActionCode(file, list, &code, &damaged)) {
            if (damaged) {
                g_MainConsole->Output(
                    "TMLN: timeline %u, moment %u: its actions lie outside the data file; it runs nothing\n", index, m);
                ok = false;
            }
            continue;
        }
        if (Code_IsCompiled && (!g_CodeTable || code < 0 || code >= g_CodeTable->codeEntryCount)) {
            g_MainConsole->Output(
                "TMLN: timeline %u, moment %u: code index %d is not in the code table; it runs nothing\n", index, m,
                code);
            ok = false;
            continue;
        }
        CEvent* event = CEvent_Construct();
        CEvent_Load(event, code);
        // Events are told from scripts by the lowest bit, which is clear in the address of an
        // aligned object.
        timeline->entries[m] = reinterpret_cast<MomentEntry>(event);
    }
    return ok;
}

bool CTimeLine_Prepare(CTimeLine* timeline)
{
    // Script moments and empty ones give a null event and are passed over; the first event that
    // fails ends the preparation.
    for (MomentEntry entry : timeline->entries)
        if (CEvent* event = Moment_Event(entry); event && !CEvent_Prepare(event)) return false;
    return true;
}

int32_t CTimeLine_GetMomentCount(const CTimeLine* timeline) { return int32_t(timeline->steps.size()); }

MomentEntry CTimeLine_GetMomentEvent(const CTimeLine* timeline, int32_t i)
{
    if (i < 0 || size_t(i) >= timeline->entries.size()) return 0;
    return timeline->entries[size_t(i)];
}

int32_t CTimeLine_GetMomentTime(const CTimeLine* timeline, int32_t i)
{
    // 0 is also a valid step, so a caller that must tell the two apart checks the index first, as
    // TimeLine_RunMoment does.
    if (i < 0 || size_t(i) >= timeline->steps.size()) return 0;
    return timeline->steps[size_t(i)];
}

int32_t CTimeLine_FindMoment(const CTimeLine* timeline, int32_t step)
{
    for (size_t i = 0; i < timeline->steps.size(); ++i)
        if (timeline->steps[i] == step) return int32_t(i);
    return -1;
}

int32_t CTimeLine_FirstAtOrAfter(const CTimeLine* timeline, double t)
{
    const size_t n = timeline->steps.size();
    // Steps are compared as doubles, so t may lie between two of them: with steps 0, 30, 60 and t
    // 30.5 the answer is position 2.
    for (size_t i = 0; i < n; ++i)
        if (!(double(timeline->steps[i]) < t)) return int32_t(i);
    return int32_t(n);
}

int32_t CTimeLine_LastAtOrBefore(const CTimeLine* timeline, double t)
{
    // The test comes before the decrement, so the unsigned index stops cleanly at 0. With steps 0,
    // 30, 60, t 30.5 gives position 1 and t -1 gives -1.
    for (size_t i = timeline->steps.size(); i-- > 0;)
        if (!(double(timeline->steps[i]) > t)) return int32_t(i);
    return -1;
}

void CTimeLine_InsertMoment(CTimeLine* timeline, int32_t step, int32_t script)
{
    // A step has one moment at most here; to change what an existing one runs, use
    // CTimeLine_SetMomentScript.
    if (CTimeLine_FindMoment(timeline, step) >= 0) return;
    size_t at = 0;
    while (at < timeline->steps.size() && timeline->steps[at] < step) ++at;
    // Goes before the first larger step, which keeps the order: adding 30 to 0, 60 puts it at
    // position 1.
    timeline->steps.insert(timeline->steps.begin() + ptrdiff_t(at), step);
    timeline->entries.insert(timeline->entries.begin() + ptrdiff_t(at), Moment_FromScript(script));
}

void CTimeLine_SetMomentScript(CTimeLine* timeline, int32_t step, int32_t script)
{
    const int32_t at = CTimeLine_FindMoment(timeline, step);
    if (at < 0) return;
    MomentEntry& entry = timeline->entries[size_t(at)];
    // The old event is retired, not deleted, since this call may come from the very code it is
    // running. The entry reference stays good because retired is a separate vector.
    if (CEvent* event = Moment_Event(entry)) timeline->retired.push_back(event);
    // The reference is stored as an odd number: script 5 becomes 11, and Moment_Script turns 11
    // back into 5.
    entry = Moment_FromScript(script);
}

void CTimeLine_DeleteMoment(CTimeLine* timeline, int32_t step)
{
    if (timeline->steps.empty()) return;
    size_t at = size_t(CTimeLine_FirstAtOrAfter(timeline, double(step)));
    // The search gives the count when every step is smaller, so the position is pulled back to the
    // last moment and the comparison below rejects it. With steps 0, 30, 60, deleting 90 looks at
    // 60 and deletes nothing.
    if (at >= timeline->steps.size()) at = timeline->steps.size() - 1;
    if (timeline->steps[at] != step) return;
    // The moment may be the one running: its event goes with the timeline.
    if (CEvent* event = Moment_Event(timeline->entries[at])) timeline->retired.push_back(event);
    timeline->steps.erase(timeline->steps.begin() + ptrdiff_t(at));
    timeline->entries.erase(timeline->entries.begin() + ptrdiff_t(at));
}

void CTimeLine_Clear(CTimeLine* timeline)
{
    for (size_t i = timeline->entries.size(); i-- > 0;)
        if (Moment_IsScript(timeline->entries[i])) timeline->entries[i] = 0;
    // An event is in entries or in retired but not in both, because it is taken out of its entry
    // when it is retired. That is why each is deleted once.
    for (MomentEntry entry : timeline->entries) delete Moment_Event(entry);
    for (CEvent* event : timeline->retired) delete event;
    timeline->retired.clear();
    timeline->entries.clear();
    timeline->steps.clear();
}

// The body must point into data, as its offset is found by subtraction. Offsets in the list count
// from the start of the file, so a record may lie outside this chunk.
bool TimeLine_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const size_t dataSize = GameData_FileSize(body, length, data);
    const datafile::Reader file(data, dataSize);
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    // A successful read proves the length is at least 4, so the subtraction cannot wrap, and the
    // product is taken in 64 bits for the same reason. A chunk of 12 bytes has room for two
    // offsets; a count of 3 is refused.
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("TMLN: the timeline list runs past its chunk; no timelines are read\n");
        return false;
    }
    // Timelines beyond the new count are deleted here, before the resize drops their pointers; the
    // loop below replaces the rest.
    for (size_t i = count; i < g_TimeLines.size(); ++i) delete g_TimeLines[i];
    g_TimeLines.resize(count, nullptr);
    g_TimeLineNames.resize(count);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        delete g_TimeLines[i];
        g_TimeLines[i] = nullptr;
        g_TimeLineNames[i].clear();
        uint32_t record = 0, nameRef = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &record);
        // A record offset of 0 leaves the slot empty without counting as an error.
        if (record == 0) continue;
        std::string_view name;
        if (!file.U32(size_t(record) + datafile::tmln::kName, &nameRef) || !file.Text(nameRef, &name)) {
            g_MainConsole->Output(
                "TMLN: timeline %u: its record or name lies outside the data file; the slot stays empty\n", i);
            ok = false;
            continue;
        }
        auto* timeline = new CTimeLine();
        ok &= CTimeLine_Load(timeline, data, dataSize, record, i);
        // A timeline with damaged moments is still installed; only the return value tells of the
        // damage.
        g_TimeLines[i] = timeline;
        g_TimeLineNames[i] = std::string(name);
    }
    return ok;
}

void TimeLine_Init() { FreeAll(); }
void TimeLine_Free() { FreeAll(); }

bool TimeLine_Prepare()
{
    const int32_t savedObject = Event_CurrentObject;
    bool ok = true;
    for (size_t i = 0; i < g_TimeLines.size() && ok; ++i) {
        if (!g_TimeLines[i]) continue;
        // Event_CurrentObject holds the timeline's index while its events are prepared, and the
        // old value is put back even when one fails.
        Event_CurrentObject = int32_t(i);
        ok = CTimeLine_Prepare(g_TimeLines[i]);
    }
    Event_CurrentObject = savedObject;
    return ok;
}

int32_t TimeLine_Count() { return int32_t(g_TimeLines.size()); }

bool TimeLine_Exists(int32_t index) { return Valid(index) && g_TimeLines[size_t(index)]; }

const char* TimeLine_GetName(int32_t index)
{
    // The pointer leads into the name table, so it must not be kept across a load, an addition or
    // a deletion.
    return TimeLine_Exists(index) ? g_TimeLineNames[size_t(index)].c_str() : "<undefined>";
}

CTimeLine* TimeLine_Get(int32_t index) { return Valid(index) ? g_TimeLines[size_t(index)] : nullptr; }

int32_t TimeLine_FindByName(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < g_TimeLines.size(); ++i)
        if (g_TimeLines[i] && g_TimeLineNames[i] == name) return int32_t(i);
    return -1;
}

int32_t TimeLine_Add()
{
    char name[32];
    // The number is the table's size, deleted slots included, and so equals the new index: with
    // three slots the name is "__newtimeline3".
    std::snprintf(name, sizeof name, "__newtimeline%d", int(g_TimeLineNames.size()));
    g_TimeLines.push_back(new CTimeLine());
    g_TimeLineNames.emplace_back(name);
    return int32_t(g_TimeLines.size() - 1);
}

bool TimeLine_Delete(int32_t index)
{
    if (!TimeLine_Exists(index)) return false;
    delete g_TimeLines[size_t(index)];
    g_TimeLines[size_t(index)] = nullptr;
    g_TimeLineNames[size_t(index)].clear();
    return true;
}

void TimeLine_RunMoment(CInstance* self, CInstance* other, int32_t timelineIndex, int32_t momentIndex)
{
    CTimeLine* timeline = TimeLine_Get(timelineIndex);
    if (!timeline || momentIndex < 0 || momentIndex >= CTimeLine_GetMomentCount(timeline)) return;
    // Copied by value, since the code run below may change the moment list and so move the
    // vector's storage.
    const MomentEntry entry = CTimeLine_GetMomentEvent(timeline, momentIndex);
    // The event context is saved on entry and restored at the end, so a moment run from inside
    // another event leaves that event's context as it was.
    const int32_t savedType = Event_CurrentType, savedObject = Event_CurrentObject, savedNumber = Event_CurrentNumber;
    Event_CurrentObject = timelineIndex;
    Event_CurrentType = kEventTypeTimeline;
    Event_CurrentNumber = CTimeLine_GetMomentTime(timeline, momentIndex);
    if (Moment_IsScript(entry)) {
        Value result;
        Value_SetUndefined(&result);
        Script_Execute(Moment_Script(entry), self, other, 0, &result, nullptr);
        // The script's result is not used, but it has to be released.
        Value_Free(&result);
    } else if (CEvent* event = Moment_Event(entry)) {
        CEvent_Execute(event, self, other);
    }
    Event_CurrentType = savedType;
    Event_CurrentObject = savedObject;
    Event_CurrentNumber = savedNumber;
}

const char* Timeline_GetName(int32_t index) { return TimeLine_GetName(index); }
