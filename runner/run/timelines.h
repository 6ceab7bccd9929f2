// Timelines: named lists of moments, each a step with code that runs when an
// instance's timeline position passes it. Read from the TMLN chunk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct CEvent;
struct CInstance;

// A moment's entry: 0 nothing; an even value the moment's event (a CEvent
// pointer); an odd value a script reference, script index * 2 + 1.
using MomentEntry = uintptr_t;

inline bool Moment_IsScript(MomentEntry entry) { return (entry & 1) != 0; }
inline int32_t Moment_Script(MomentEntry entry) { return int32_t(entry >> 1); }
inline MomentEntry Moment_FromScript(int32_t script) { return (MomentEntry(uint32_t(script)) << 1) | 1; }
inline CEvent* Moment_Event(MomentEntry entry)
{
    return Moment_IsScript(entry) ? nullptr : reinterpret_cast<CEvent*>(entry);
}

struct CTimeLine {
    CTimeLine();
    virtual ~CTimeLine();
    CTimeLine(const CTimeLine&) = delete;
    CTimeLine& operator=(const CTimeLine&) = delete;

    CTimeLine* self;
    std::vector<MomentEntry> entries;
    std::vector<int32_t> steps;  // ascending; every search relies on it
    // Events of moments replaced by scripts or deleted; one may still be
    // running, so they go with the timeline's other events.
    std::vector<CEvent*> retired;
};

// Reads a timeline record at the given file offset; a damaged record leaves
// the timeline with the moments that could be read, and says so.
bool CTimeLine_Load(CTimeLine* timeline, const uint8_t* data, size_t dataSize, uint32_t record, uint32_t index);
bool CTimeLine_Prepare(CTimeLine* timeline);
int32_t CTimeLine_GetMomentCount(const CTimeLine* timeline);
// 0 out of range.
MomentEntry CTimeLine_GetMomentEvent(const CTimeLine* timeline, int32_t i);
int32_t CTimeLine_GetMomentTime(const CTimeLine* timeline, int32_t i);
// The position of the moment with exactly that step; -1 when none.
int32_t CTimeLine_FindMoment(const CTimeLine* timeline, int32_t step);
// The first position whose step is not below t; the moment count when none.
int32_t CTimeLine_FirstAtOrAfter(const CTimeLine* timeline, double t);
// The last position whose step is not above t; -1 when none.
int32_t CTimeLine_LastAtOrBefore(const CTimeLine* timeline, double t);
// Adds a moment running the script unless the step already has one.
void CTimeLine_InsertMoment(CTimeLine* timeline, int32_t step, int32_t script);
// The moment of that step runs the script from now on.
void CTimeLine_SetMomentScript(CTimeLine* timeline, int32_t step, int32_t script);
void CTimeLine_DeleteMoment(CTimeLine* timeline, int32_t step);
void CTimeLine_Clear(CTimeLine* timeline);

bool TimeLine_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
void TimeLine_Init();
void TimeLine_Free();
bool TimeLine_Prepare();

int32_t TimeLine_Count();
bool TimeLine_Exists(int32_t index);
// "<undefined>" when the timeline does not exist.
const char* TimeLine_GetName(int32_t index);
CTimeLine* TimeLine_Get(int32_t index);
// The first used slot with that name; -1 when none.
int32_t TimeLine_FindByName(const char* name);
// Appends an empty timeline named "__newtimeline<n>"; its index.
int32_t TimeLine_Add();
// A deleted timeline leaves an empty slot: the indices of the others stay.
bool TimeLine_Delete(int32_t index);

// Runs moment i of a timeline for self and other, with the timeline as the
// error context: a script reference through Script_Execute without
// arguments, an event with its errors reported. Nothing for a missing
// timeline or moment.
void TimeLine_RunMoment(CInstance* self, CInstance* other, int32_t timelineIndex, int32_t momentIndex);
