// Binding of the compiled game's names to the runner: variable slots and
// builtin ids before the chunks are read, the rest after.
#include <algorithm>

#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/object/objectbase.h"
#include "runner/core/chunk_readers.h"
#include "runner/code/codetable.h"
#include "runner/core/game_file.h"

namespace {
bool HasDescriptor() { return g_CodeTable && (g_CodeTable->codeEntries || g_CodeTable->variableRefs); }

// The name of element i of the variable list, or null past its end.
const char* VariableName(int32_t i)
{
    VariableRef** refs = g_CodeTable->variableRefs;
    if (!refs) return nullptr;
    // The list ends at its first null, so the entries up to i are tested in turn; refs[i] itself
    // may lie past the end.
    for (int32_t k = 0; k <= i; ++k)
        if (!refs[k]) return nullptr;
    return refs[i]->name;
}
}  // namespace

void Binding_Pass1()
{
    if (HasDescriptor()) {
        const CodeTable& t = *g_CodeTable;
        Code_IsCompiled = t.codeEntries != nullptr;
        Error_SetScriptFrameHead(t.scriptFrameHead);
        // Once a global object exists, the count it was made with stays in force.
        if (!g_GlobalObject && t.globalSlotCount > 0) g_GlobalSlotCount = t.globalSlotCount;
        if (t.instanceSlotCount > 0) g_InstanceSlotCount = t.instanceSlotCount;
        Variable_InitNameTables(g_GlobalSlotCount, g_InstanceSlotCount);
        // Element i of the one list names slot i for both targets, so instance slot 3 and global
        // slot 3 share a name.
        for (int32_t i = 0; i < g_InstanceSlotCount; ++i)
            if (const char* name = VariableName(i)) Variable_Define(name, kTargetSelf, i);
        for (int32_t i = 0; i < g_GlobalSlotCount; ++i)
            if (const char* name = VariableName(i)) Variable_Define(name, kTargetGlobal, i);
        // Just the ids still at -1 are looked up; one set earlier survives this pass.
        if (t.variableRefs)
            for (VariableRef** r = t.variableRefs; *r; ++r)
                if ((*r)->id == -1) (*r)->id = Variable_FindBuiltin((*r)->name);
    }
    // Runs even without a descriptor, so a fresh global object exists after each pass 1.
    if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
    g_GlobalObject = QXObjectBase_Allocate(std::max(g_GlobalSlotCount, g_InstanceSlotCount), KIND_UNSET, false);
}

void Binding_Pass2()
{
    if (!HasDescriptor()) return;
    const CodeTable& t = *g_CodeTable;
    // Overwrites the ids pass 1 left, this time adding names that are not known yet.
    if (t.variableRefs)
        for (VariableRef** r = t.variableRefs; *r; ++r) (*r)->id = Variable_FindOrAddId((*r)->name);
    if (t.functionRefs)
        for (FunctionRef** f = t.functionRefs; *f; ++f) {
            // A function that is not found gets -1, whatever the lookup left in id.
            int32_t id = -1;
            (*f)->id = Code_FindFunction((*f)->name, &id) ? id : -1;
        }
}
