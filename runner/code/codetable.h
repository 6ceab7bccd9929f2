// The code table: how the compiled game hands itself to the runner. The
// data-file builder generates the game's side (CodeTable_Describe and the
// static tables behind it); the runner's loader reads it.
#pragma once
#include <cstdint>

struct CInstance;
struct Value;
struct ScriptFrame;

// Body of an object event, a timeline moment or a room or instance creation
// code. The generated table declares each compiled function with these types,
// so a missing body, or one with another signature, fails to link.
using EventBody = void(CInstance* self, CInstance* other);
// Body of a script: its result and its arguments as an array of pointers.
using ScriptBody = void(CInstance* self, CInstance* other, Value* result, int argumentCount, Value** arguments);

// One compiled function. Code indices anywhere in the data file are positions
// in the table of these; names are only shown in errors and call stacks.
struct CodeEntry {
    const char* name;
    EventBody* function;  // a ScriptBody for script entries: see CodeEntry_Script
};

// Script bodies travel as EventBody pointers; the detour through void(*)()
// says the cast between function types is meant.
inline ScriptBody* CodeEntry_Script(const CodeEntry* entry)
{
    return reinterpret_cast<ScriptBody*>(reinterpret_cast<void (*)()>(entry->function));
}

// A variable name the compiled code uses. Element i of the variable list is
// the record of slot i; builtin-variable records follow with id -1 until the
// runner binds them.
struct VariableRef {
    const char* name;
    int32_t id;
};

// A builtin function the compiled code calls; the runner writes its id.
struct FunctionRef {
    const char* name;
    int32_t id;
};

struct CodeTable {
    const uint8_t* dataFile;  // the embedded data file; null when none is embedded
    uint32_t dataFileSize;
    int32_t globalSlotCount;
    int32_t instanceSlotCount;
    int32_t codeEntryCount;
    VariableRef** variableRefs;  // null-terminated
    FunctionRef** functionRefs;  // null-terminated
    const CodeEntry* codeEntries;
    ScriptFrame** scriptFrameHead;
};

// Defined by the generated code table: fills the nine words from its static
// tables, which live as long as the program.
void CodeTable_Describe(CodeTable* table);

// The innermost compiled call's frame; defined by the generated code table.
// Runner code reaches it through CodeTable::scriptFrameHead.
extern ScriptFrame* g_ScriptFrameHead;
