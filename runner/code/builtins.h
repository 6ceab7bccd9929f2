// The builtin function registry: every builtin is entered once at start-up by
// name and called from compiled code by its registry index.
#pragma once
#include <cstdint>

#include "runner/code/builtin_current.h"

// Function ids: one integer space for everything callable by name.
constexpr int32_t kFunctionIdScriptBase = 100000;     // + script index
constexpr int32_t kFunctionIdScriptExecute = 499999;  // script_execute under the interpreter
constexpr int32_t kFunctionIdExtensionBase = 500000;  // + extension function index

// Set when the game is supplied as compiled code through the code table.
extern bool Code_IsCompiled;

// A builtin's name and function, for families whose builtins another
// family's registration enters in its own order.
struct NamedBuiltin {
    const char* name;
    BuiltinFn function;
};

// Appends an entry (no duplicate check); indices follow registration order.
void Builtin_Register(const char* name, BuiltinFn function, int32_t argumentCount, uint8_t flag);
// Fills the outputs for a valid index; leaves them untouched otherwise.
void Builtin_GetEntry(int32_t index, BuiltinFunction** entry, BuiltinFn* function, int32_t* argumentCount,
                      int32_t* flag);
// Replaces the function of the first entry of that name; nothing when none.
void Builtin_SetFunction(const char* name, BuiltinFn function);
int32_t Builtin_Count();
int32_t Builtin_Capacity();
void Builtin_FreeAll();

// The function id of a name: a script first, then an extension function,
// then (interpreted games only) script_execute's own id, then the first
// builtin of that name; false and -1 when none.
bool Code_FindFunction(const char* name, int32_t* id);

// The call from compiled code: the index comes from a bound slot and is not
// checked. Arguments are copied shallowly onto this call's stack, the result
// arrives at the builtin undefined, and the texts the argument fetchers made
// are released after the call.
Value* VM_CallBuiltinById(CInstance* self, CInstance* other, Value* result, int32_t argumentCount, int32_t index,
                          Value** arguments);
