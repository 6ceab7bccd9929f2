// The "Misc.." family: events, variables by name, alarms, debug output,
// dates and the game speed, in the order that fixes their registry indices.
#include <cstring>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/value_text.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/core/hashmap.h"
#include "runner/core/memory.h"
#include "runner/core/thread.h"
#include "runner/debug/callstack.h"
#include "runner/graphics/function_display.h"
#include "runner/code/builtin_result.h"
#include "runner/library/date_functions.h"
#include "runner/library/misc_functions.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/object/objectbase.h"
#include "runner/object/world.h"
#include "runner/core/options.h"
#include "runner/core/runstate.h"
#include "runner/code/builtin_families.h"
#include "runner/debug/debugger.h"

// Gives scripts their builtins for events, debug output, alarms, variables by name and the game
// speed. Each handler reads its arguments from args, acts on self, other or global state, and
// writes result only when it has an answer, so several return with result untouched. The variable
// handlers try the built-in names first and the object's own slots second; reads look a slot up
// without adding it, writes may add one. Tables of name, handler and argument count feed
// RegisterAll, and the order of those calls matters because it numbers the builtins.
uint8_t VM_IgnoreBadRefs = 0;

namespace {

// Frees any owned content first, because the fields are then overwritten with a plain number and
// the old content could no longer be released.
void SetBool(Value* result, bool b)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->real = b ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

// ---- events (none sets a result)

void F_EventInherited(Value*, CInstance* self, CInstance* other, int32_t, Value*)
{
    Event_PerformInherited(self, other);
}

// The first argument picks the event group and the second the number within it, the same pair that
// Event_PerformUser builds for user events.
void F_EventPerform(Value*, CInstance* self, CInstance* other, int32_t, Value* args)
{
    PerformInstanceEvent(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1));
}

void F_EventUser(Value*, CInstance* self, CInstance* other, int32_t, Value* args)
{
    Event_PerformUser(self, other, Arg_GetInt32(args, 0));
}

void F_EventPerformObject(Value*, CInstance* self, CInstance* other, int32_t, Value* args)
{
    PerformEventOnObject(self, other, Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

// ---- debug

void F_ShowDebugMessage(Value*, CInstance*, CInstance*, int32_t, Value* args) { Debug_ShowMessage(&args[0]); }

void F_ShowDebugOverlay(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Only bit 0x2 changes, so other overlay flags stay as they are: 0x5 becomes 0x7 when turned
    // on and 0x5 again when turned off.
    if (Arg_GetBool(args, 0))
        g_Options.debugOverlayFlags |= 0x2;
    else
        g_Options.debugOverlayFlags &= ~0x2;
}

// Each keyword acts on its first n characters, the first match winning.
struct DebugKeyword {
    const char* word;
    // May be shorter than the word: DumpMemory compares 6 characters, so a text starting with
    // DumpMe is enough to trigger it.
    size_t length;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*act)();
};
const DebugKeyword kDebugKeywords[] = {
    {"DumpMemory", 6, [] { MemoryManager_DumpTotal(); }},
    {"VMTraceOn", 9, [] { g_Options.vmTrace = true; }},
    {"VMTraceOff", 10, [] { g_Options.vmTrace = false; }},
    {"VMBadRefsIgnore", 15, [] { VM_IgnoreBadRefs = 1; }},
    {"VMBadRefsCrash", 14, [] { VM_IgnoreBadRefs = 0; }},
};

// Logs the text as a debug tag whether or not it is a keyword, then runs at most one action. The
// comparison is case sensitive, and a text shorter than the compared length cannot match, because
// its terminator differs from the keyword's character there.
void F_DebugEvent(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* text = Arg_GetString(args, 0);
    if (!text) return;
    Debug_AddTag(1, "%s", text);
    for (const DebugKeyword& k : kDebugKeywords) {
        if (std::strncmp(text, k.word, k.length) == 0) {
            k.act();
            return;
        }
    }
}

// ---- alarms

void F_AlarmSet(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t value = Arg_GetInt32(args, 1);
    // Without a calling instance the request is dropped silently; alarm_get answers -1 in the same
    // case.
    if (self) CInstance_SetAlarm(self, index, value);
}

void F_AlarmGet(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    Result_SetReal(result, self ? CInstance_GetAlarm(self, index) : -1);
}

// ---- variables by name

// The cell of a slot without making one; null when the object has none.
Value* PeekSlot(QXObjectBase* object, int32_t slot)
{
    // A negative slot means the name was not found, so callers can pass the lookup's answer
    // straight in.
    if (!object || slot < 0) return nullptr;
    // The flat array serves the low slots and the map the others: with slot_count 4, slot 2 is
    // read from flat_values and slot 7 from the map.
    if (object->flat_values && slot < object->slot_count) return &object->flat_values[slot];
    if (!object->variables) return nullptr;
    // The map stores pointers to cells, so a hit is a pointer to a pointer and needs one more
    // step.
    Value** cell = RobinHoodMap_FindValue(object->variables, slot);
    return cell ? *cell : nullptr;
}

// A cell can be present and still be KIND_UNSET, which counts as no variable. Only looks, so
// asking about a name does not create it.
bool HoldsValue(QXObjectBase* object, const char* name)
{
    const Value* cell = PeekSlot(object, Variable_FindSlot(object, name));
    return cell && Value_Kind(cell) != KIND_UNSET;
}

void F_VariableGlobalExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    SetBool(result, name && (Variable_FindBuiltin(name) >= 0 || HoldsValue(g_GlobalObject, name)));
}

// Built-in names win over script globals of the same name. When nothing is found, result keeps
// what the caller put there.
void F_VariableGlobalGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) {
        // Those below the game-wide block exist only on instances.
        if (builtin >= Variable_GameBlockStart) Variable_Get(nullptr, builtin, ARRAY_INDEX_NONE, result);
        return;
    }
    const int32_t slot = Variable_FindSlot(g_GlobalObject, name);
    if (slot < 0) return;
    // Slots are numbered from 0 within the object, while the variable calls take ids that start at
    // kVariableSlotBase, hence the addition.
    Variable_GetGlobal(slot + kVariableSlotBase, ARRAY_INDEX_NONE, result);
    if (Value_Kind(result) == KIND_UNSET) Value_SetUndefined(result);
}

// Creates the global on first assignment, unlike the getter. A built-in that belongs to instances
// is ignored without an error.
void F_VariableGlobalSet(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    if (!name) return;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) {
        if (builtin >= Variable_GameBlockStart) Variable_Set(nullptr, builtin, ARRAY_INDEX_NONE, &args[1]);
        return;
    }
    if (!g_GlobalObject) return;
    const int32_t slot = Variable_FindOrAddSlot(g_GlobalObject, name);
    if (slot >= 0) Variable_SetGlobal(slot + kVariableSlotBase, ARRAY_INDEX_NONE, &args[1]);
}

void F_VariableInstanceExists(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    const int32_t target = Arg_GetInt32(args, 0);
    const char* name = Arg_GetString(args, 1);
    bool found = false;
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    // Stops at the first active instance that has the name, so one match among several is enough.
    // A null name ends the loop before the first instance is looked at and gives false.
    for (CInstance* i; name && !found && (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it))
        found = Instance_IsActive(i) && Variable_InstanceHas(i, name);
    SetBool(result, found);
}

// Reads from the one instance that Instance_Find returns, whereas variable_instance_exists walks
// all that the target covers. A missing instance, name or value leaves result alone.
void F_VariableInstanceGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CInstance* instance = Instance_Find(Arg_GetInt32(args, 0));
    const char* name = Arg_GetString(args, 1);
    if (!instance || !name) return;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) {
        Variable_Get(instance, builtin, ARRAY_INDEX_NONE, result);
        return;
    }
    const Value* cell = PeekSlot(instance, Variable_FindSlot(instance, name));
    if (cell && Value_Kind(cell) != KIND_UNSET) Value_Assign(result, cell);
}

void F_VariableInstanceSet(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CInstance* instance = Instance_Find(Arg_GetInt32(args, 0));
    const char* name = Arg_GetString(args, 1);
    if (!instance || !name) return;
    const int32_t builtin = Variable_FindBuiltin(name);
    if (builtin >= 0) {
        Variable_Set(instance, builtin, ARRAY_INDEX_NONE, &args[2]);
        return;
    }
    const int32_t slot = Variable_FindOrAddSlot(instance, name);
    // PeekSlot will not do here: a slot just added may have no cell yet, and it would answer null.
    if (slot >= 0) Value_Assign(QXObjectBase_GetVarSlot(instance, slot), &args[2]);
}

// Result becomes an array before the instance is checked, so a missing instance gives an empty
// array and not an unset result. Names come out in the map's table order, not in the order the
// variables were made.
void F_VariableInstanceGetNames(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CInstance* instance = Instance_Find(Arg_GetInt32(args, 0));
    if (Value_NeedsFree(result)) Value_Free(result);
    result->arr = Array_New(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    if (!instance || !instance->variables) return;
    const VariableMap* map = instance->variables;
    int32_t n = 0;
    for (int32_t s = 0; s < map->capacity; ++s) {
        const VariableMap::Slot& entry = map->slots[s];
        // A hash of 0 marks a place never filled and kRobinHoodDeleted one whose entry was
        // removed; neither holds a usable key.
        if (entry.hash == 0 || (entry.hash & kRobinHoodDeleted) || !entry.value) continue;
        if (Value_Kind(entry.value) == KIND_UNSET) continue;
        Value name;
        Value_InitString(&name, Variable_GetName(nullptr, kTargetSelf, entry.key + kVariableSlotBase));
        // n counts only the names kept, not the places visited, so the array has no gaps.
        Array_SetValue(result, &name, n++);
        Value_Free(&name);
    }
}

// ---- game speed

constexpr double kMicrosecondsPerSecond = 1000000.0;

// Type 0 takes value as the rate itself, type 1 as microseconds per step: 20000 gives 1000000 /
// 20000 = 50. Other types change nothing unless value is 0.
void F_GameSetSpeed(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const double value = Arg_GetReal(args, 0);
    const int32_t type = Arg_GetInt32(args, 1);
    if (value < 0) {
        Error_Show("game_set_speed() - game time can't run backwards", false);
        return;
    }
    // Zero is handled before the type is looked at, which also keeps it out of the division below.
    if (value == 0)
        TimingSource_SetRate(&g_GlobalTiming, 0);
    else if (type == 0)
        TimingSource_SetRate(&g_GlobalTiming, value);
    else if (type == 1)
        TimingSource_SetRate(&g_GlobalTiming, kMicrosecondsPerSecond / value);
}

void F_GameGetSpeed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t type = Arg_GetInt32(args, 0);
    // Written as a negated test so that a NaN rate answers 0 too, and so that the division below
    // has a positive rate.
    if (!(g_GlobalTiming.rate > 0)) {
        Result_SetReal(result, 0);
        return;
    }
    const double rate = TimingSource_GetRate(&g_GlobalTiming);
    // Here any type but 0 means microseconds per step: a rate of 50 answers 20000.
    Result_SetReal(result, type == 0 ? rate : kMicrosecondsPerSecond / rate);
}

struct Entry {
    const char* name;
    BuiltinFn fn;
    int32_t argc;
};

void RegisterAll(const Entry* entries, size_t count, uint8_t flag)
{
    for (size_t i = 0; i < count; ++i) Builtin_Register(entries[i].name, entries[i].fn, entries[i].argc, flag);
}

// Takes the row count from the array type, so adding a row needs no separate count to be updated.
template <size_t N>
void RegisterAll(const Entry (&entries)[N], uint8_t flag = 0)
{
    RegisterAll(entries, N, flag);
}

// Positions matter: a row inserted here moves the index of each builtin registered after it.
const Entry kEvents[] = {
    {"event_inherited", F_EventInherited, 0},
    {"event_perform", F_EventPerform, 2},
    {"event_user", F_EventUser, 1},
    {"event_perform_object", F_EventPerformObject, 3},
};

const Entry kDebug[] = {
    {"show_debug_message", F_ShowDebugMessage, 1},
    {"show_debug_overlay", F_ShowDebugOverlay, 1},
    {"debug_event", F_DebugEvent, 1},
};

const Entry kAlarms[] = {
    {"alarm_set", F_AlarmSet, 2},
    {"alarm_get", F_AlarmGet, 1},
};

const Entry kVariables[] = {
    {"variable_global_exists", F_VariableGlobalExists, 1},
    {"variable_global_get", F_VariableGlobalGet, 1},
    {"variable_global_set", F_VariableGlobalSet, 2},
    {"variable_instance_exists", F_VariableInstanceExists, 2},
    {"variable_instance_get", F_VariableInstanceGet, 2},
    {"variable_instance_set", F_VariableInstanceSet, 3},
    {"variable_instance_get_names", F_VariableInstanceGetNames, 1},
};

const Entry kSpeed[] = {
    {"game_set_speed", F_GameSetSpeed, 2},
    {"game_get_speed", F_GameGetSpeed, 1},
};

}  // namespace

void Event_PerformUser(CInstance* self, CInstance* other, int32_t n)
{
    PerformInstanceEvent(self, other, kEventOther, kOtherUser0 + n);
}

// A string value is shown from its own text; other kinds are written out into a temporary buffer.
// The debug tag gets the whole text in one call, while the console may get it in pieces.
void Debug_ShowMessage(const Value* value)
{
    const char* text = nullptr;
    char* made = nullptr;
    if (value->kind == KIND_STRING) {
        text = value->str ? value->str->text : nullptr;
    } else {
        int capacity = 256;
        made = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
        char* pos = made;
        // Takes the addresses of position, buffer and capacity so that it can move to a larger
        // buffer, which is why made is read only after the call.
        Value_ToText(&pos, &made, &capacity, value);
        text = made;
    }
    if (!text) text = "";
    Debug_AddTag(1, "%s", text);
    constexpr size_t kPiece = 1023;
    const size_t length = std::strlen(text);
    if (length <= 1024) {
        g_MainConsole->Output("%s\n", text);
    } else {
        // Subtracting 1 keeps the last piece from being empty. A length of 2046 gives one full
        // piece and a tail of 1023; 2047 gives two full pieces and a tail of 1.
        const size_t pieces = (length - 1) / kPiece;
        char piece[kPiece + 1];
        for (size_t i = 0; i < pieces; ++i) {
            std::memcpy(piece, text + i * kPiece, kPiece);
            piece[kPiece] = 0;
            g_MainConsole->Output("%s", piece);
        }
        // Only the tail carries the newline, so the pieces still read as one line.
        g_MainConsole->Output("%s\n", text + pieces * kPiece);
    }
    // Stays null for a string value, whose text belongs to the value and must not be freed here.
    if (made) MEM_FREE(made);
}

// A built-in name answers true for every instance, without looking at the instance.
bool Variable_InstanceHas(CInstance* instance, const char* name)
{
    return Variable_FindBuiltin(name) >= 0 || HoldsValue(instance, name);
}

void Function_Misc_RegisterEvents() { RegisterAll(kEvents); }

// The statements below are in index order: a builtin added in the middle renumbers those after it,
// the date and speed ones included.
void Function_Misc_RegisterRest()
{
    Builtin_Register("window_handle", F_WindowHandle, 0, 0);
    Builtin_Register("window_device", F_WindowDevice, 0, 0);
    RegisterAll(kDebug);
    Builtin_Register("debug_get_callstack", F_DebugGetCallstack, 0, 0);
    Builtin_Register("set_program_priority", F_SetProgramPriority, 1, 0);
    Builtin_Register("set_application_title", F_SetApplicationTitle, 1, 0);
    RegisterAll(kAlarms);
    RegisterAll(kVariables);
    Builtin_Register("clipboard_has_text", F_ClipboardHasText, 0, 0);
    Builtin_Register("clipboard_get_text", F_ClipboardGetText, 0, 0);
    Builtin_Register("clipboard_set_text", F_ClipboardSetText, 1, 0);
    DateFunctions_Register();
    RegisterAll(kSpeed, 1);
}
