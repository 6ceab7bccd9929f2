// The compiled bodies that rooms.json names: each notes its call with the
// context it ran in, so tests can tell which body a code entry reaches.
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/codetable.h"
#include "runner/code/scripts.h"
#include "tests/rooms/rooms_fixture.h"

// Neither this list nor the action below is reset by LoadedGame::SetUp, which clears just the
// recorded calls. A test that sets one has to empty it again, or later tests in the same process
// inherit it.
std::vector<double> g_NoteCallsSumWith;
double g_NoteInnerResult = 0;
std::function<void()> g_LateMomentAction;

namespace {
void Note(const char* name, CInstance* self, CInstance* other)
{
    // The event and argument globals are read at the moment of the call, before the runner can
    // move on. For Script_Arguments the pointer is kept and not the values, so a record can
    // outlive the array it points at.
    BodyCalls().push_back({name, self, other, Event_CurrentType, Event_CurrentObject, Event_CurrentNumber,
                           Script_ArgumentCount, Script_Arguments});
}
}  // namespace

// The sum of its arguments.
void tsl_Script_scr_sum(CInstance* self, CInstance* other, Value* result, int count, Value** arguments)
{
    Note(__func__, self, other);
    double sum = 0;
    for (int i = 0; i < count; ++i) sum += arguments[i]->real;
    // Whatever the caller left in the result is released before the number overwrites it, so the
    // result has to be a valid Value on entry. With no arguments the sum is 0.
    Value_Free(result);
    result->real = sum;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Calls scr_sum from inside itself when asked to.
void tsl_Script_scr_note(CInstance* self, CInstance* other, Value*, int, Value**)
{
    Note(__func__, self, other);
    if (g_NoteCallsSumWith.empty()) return;
    std::vector<Value> args(g_NoteCallsSumWith.size());
    for (size_t i = 0; i < args.size(); ++i) {
        args[i].real = g_NoteCallsSumWith[i];
        args[i].flags = 0;
        args[i].kind = KIND_NUMBER;
    }
    Value inner;
    // scr_sum frees its result before writing it, so an uninitialised Value here would make it
    // free garbage.
    Value_SetUndefined(&inner);
    // Script 0 of the fixture is scr_sum.
    Script_Execute(0, self, other, int32_t(args.size()), &inner, args.data());
    g_NoteInnerResult = inner.real;
    // A nested run leaves three records: scr_note, scr_sum, then this one. Comparing the first
    // with the third shows whether the outer call's argument count and pointer came back.
    Note("scr_note after scr_sum", self, other);
}

void Timeline_tl_wave_0(CInstance* self, CInstance* other) { Note(__func__, self, other); }
void Timeline_tl_wave_1(CInstance* self, CInstance* other) { Note(__func__, self, other); }
void Timeline_tl_wave_2(CInstance* self, CInstance* other) { Note(__func__, self, other); }
void Timeline_tl_late_0(CInstance* self, CInstance* other)
{
    Note(__func__, self, other);
    if (g_LateMomentAction) g_LateMomentAction();
}
void Timeline_tl_late_1(CInstance* self, CInstance* other) { Note(__func__, self, other); }
void tsl_Room_rm_stage_Create(CInstance* self, CInstance* other) { Note(__func__, self, other); }
void tsl_Room_rm_stage_Instance_100010_Create(CInstance* self, CInstance* other) { Note(__func__, self, other); }
