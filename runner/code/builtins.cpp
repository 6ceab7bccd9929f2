/*
 * Keeps the builtins in one growing array and calls them by position. Registration appends
 * entries, a name becomes an id through a linear search, and calls then use that id as an index
 * with no further lookup. Growing can move the array, so an entry pointer handed out earlier holds
 * only until the next registration. A call copies the arguments, sets the result to undefined,
 * runs the function with CurrentBuiltin set and frees the old result last.
 */
#include "runner/code/builtins.h"

#include <alloca.h>

#include <cstring>

#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/object/world.h"
#include "runner/core/profiler.h"

bool Code_IsCompiled = false;

namespace {

BuiltinFunction* g_Entries = nullptr;
int32_t g_Count = 0;
int32_t g_Capacity = 0;
constexpr int32_t kFirstCapacity = 500;

// Puts the running builtin back however the call ends.
class CurrentBuiltinScope {
public:
    // Saving the outer entry lets a builtin that calls another one get its own name back for later
    // argument errors.
    explicit CurrentBuiltinScope(BuiltinFunction* entry) : saved_(CurrentBuiltin) { CurrentBuiltin = entry; }
    ~CurrentBuiltinScope() { CurrentBuiltin = saved_; }
    CurrentBuiltinScope(const CurrentBuiltinScope&) = delete;
    CurrentBuiltinScope& operator=(const CurrentBuiltinScope&) = delete;

private:
    BuiltinFunction* saved_;
};

// The scan runs from the front, so a second entry of the same name is reachable by index only.
int32_t FindEntry(const char* name)
{
    for (int32_t i = 0; i < g_Count; ++i)
        if (std::strcmp(g_Entries[i].name, name) == 0) return i;
    return -1;
}

}  // namespace

void Builtin_Register(const char* name, BuiltinFn function, int32_t argumentCount, uint8_t flag)
{
    // The first registration allocates 500 entries, the 501st grows the array to 1000.
    if (g_Count == g_Capacity) {
        // Doubling keeps registration linear however many entries come.
        g_Capacity = g_Capacity == 0 ? kFirstCapacity : g_Capacity * 2;
        g_Entries = static_cast<BuiltinFunction*>(MEM_REALLOC(g_Entries, sizeof(BuiltinFunction) * size_t(g_Capacity)));
    }
    BuiltinFunction& e = g_Entries[g_Count++];
    // Clearing the field first guarantees the terminator, as strncpy adds none when the name fills
    // its limit. A null name is stored as an empty one.
    std::memset(e.name, 0, sizeof e.name);
    if (name) std::strncpy(e.name, name, sizeof e.name - 1);
    e.function = function;
    e.argumentCount = argumentCount;
    e.flag = flag;
}

void Builtin_GetEntry(int32_t index, BuiltinFunction** entry, BuiltinFn* function, int32_t* argumentCount,
                      int32_t* flag)
{
    if (index < 0 || index >= g_Count) return;
    BuiltinFunction& e = g_Entries[index];
    if (entry) *entry = &e;
    if (function) *function = e.function;
    if (argumentCount) *argumentCount = e.argumentCount;
    if (flag) *flag = e.flag;
}

void Builtin_SetFunction(const char* name, BuiltinFn function)
{
    if (!name) return;
    const int32_t i = FindEntry(name);
    if (i >= 0) g_Entries[i].function = function;
}

int32_t Builtin_Count() { return g_Count; }
int32_t Builtin_Capacity() { return g_Capacity; }

void Builtin_FreeAll()
{
    MEM_FREE(g_Entries);
    g_Entries = nullptr;
    g_Count = 0;
    g_Capacity = 0;
}

// Bases keep the id ranges apart: script 3 gives 100003, extension function 2 gives 500002,
// builtin 7 gives plain 7.
bool Code_FindFunction(const char* name, int32_t* id)
{
    *id = -1;
    // An empty name could otherwise match an entry registered with a null name.
    if (!name || !name[0]) return false;
    int32_t n = Script_FindByName(name);
    if (n >= 0) {
        *id = kFunctionIdScriptBase + n;
        return true;
    }
    n = Extension_FindFunction(name);
    if (n >= 0) {
        *id = kFunctionIdExtensionBase + n;
        return true;
    }
    if (!Code_IsCompiled && std::strcmp(name, "script_execute") == 0) {
        *id = kFunctionIdScriptExecute;
        return true;
    }
    n = FindEntry(name);
    if (n >= 0) {
        *id = n;
        return true;
    }
    return false;
}

Value* VM_CallBuiltinById(CInstance* self, CInstance* other, Value* result, int32_t argumentCount, int32_t index,
                          Value** arguments)
{
    BuiltinFunction* entry = &g_Entries[index];
    if (argumentCount < 0) argumentCount = 0;
    Value* args = argumentCount ? static_cast<Value*>(alloca(sizeof(Value) * size_t(argumentCount))) : nullptr;
    for (int32_t i = 0; i < argumentCount; ++i) std::memcpy(&args[i], arguments[i], sizeof(Value));

    // The old result is let go only after the call: it may be the very value
    // an argument was copied from (x = f(x)), which must live while f reads it.
    Value previous = *result;
    // The saved copy takes over the owner mark, so the array does not go on naming result as its
    // owner while result is refilled.
    if (Value_Kind(&previous) == KIND_ARRAY && previous.arr && previous.arr->owner == result)
        previous.arr->owner = &previous;
    Value_SetUndefined(result);
    {
        // Scopes end in reverse order: CurrentBuiltin is restored, then the call's texts are
        // freed, both before the old result goes.
        ArgTextScope texts;
        CurrentBuiltinScope running(entry);
        if (Profiler_Active) {
            Profiler_Begin(kProfileBuiltin, uint32_t(index));
            entry->function(result, self, other, argumentCount, args);
            // A builtin that paused the profiler leaves its bracket to the next frame begin.
            if (Profiler_Active) Profiler_End();
        } else {
            entry->function(result, self, other, argumentCount, args);
        }
    }
    if (Value_NeedsFree(&previous)) Value_Free(&previous);
    return result;
}
