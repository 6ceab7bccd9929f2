/*
 * Creates, stores and runs units that each stand for one body of game code. The body comes from
 * the compiled code table or from a bytecode buffer, and Code_Execute runs whichever the unit has.
 * Units with a non-negative index are linked in a list, while a growing table gives out the
 * positions callers keep; freeing the table destroys its units and unlinks them from the list.
 * Errors travel through Code_ErrorFlag, which is cleared before a unit runs and turned into a
 * false return afterwards.
 */
#include "runner/code/code_unit.h"

#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/vm.h"
#include "runner/code/vm_load.h"
#include "runner/core/memory.h"
#include "runner/core/profiler.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/options.h"
#include "runner/code/scripts.h"

namespace {
CCode* g_AllUnits = nullptr;
int32_t g_AllUnitCount = 0;

// Slots may be null. Entries are not removed one by one, so a position stays valid until
// Code_FreeTable.
CCode** g_Table = nullptr;
int32_t g_TableCount = 0;
int32_t g_TableCapacity = 0;
}  // namespace

namespace {
// The unit's line table and source text from the debug file, when it has them.
void TakeDebugInfo(CCode* unit, int32_t index)
{
    if (!Debug_File || index < 0) return;
    const datafile::Reader file(Debug_File, Debug_FileSize);
    uint32_t at = 0, words = 0;
    if (Debug_DBGI && uint32_t(index) < Debug_DBGICount) {
        std::memcpy(&at, Debug_DBGI + 4 * size_t(index), 4);
        // The block is a word count followed by that many words, and the count must be even
        // because the words form pairs. With at = 64 and a count of 6, the data starts at byte 68
        // and is 24 bytes long: three pairs.
        if (at && at % 4 == 0 && file.U32(at, &words) && file.Contains(size_t(at) + 4, size_t(words) * 4) && words % 2 == 0) {
            unit->debug = new VMBuffer;
            // This points into Debug_File itself, not at a copy, so those bytes must stay loaded
            // while the unit is in use.
            unit->debug->code = const_cast<uint8_t*>(Debug_File) + at + 4;
            unit->debug->length = int32_t(words * 4);
        }
    }
    if (Debug_SCPT && uint32_t(index) < Debug_SCPTCount) {
        std::memcpy(&at, Debug_SCPT + 4 * size_t(index), 4);
        std::string_view text;
        if (at && file.Text(at, &text)) unit->source = text.data();
    }
}
}  // namespace

CCode* CCode_Create(int32_t index, int flag)
{
    auto* unit = static_cast<CCode*>(MEM_ALLOC(sizeof(CCode)));
    unit->index = index;
    unit->text = "";
    if (g_CodeTable && g_CodeTable->codeEntries && index >= 0 && index < g_CodeTable->codeEntryCount) {
        unit->entry = &g_CodeTable->codeEntries[index];
        unit->name = unit->entry->name;
    }
    unit->vm = nullptr;
    unit->debug = nullptr;
    unit->source = nullptr;
    // The assignment inside the condition keeps the buffer; when it is null, the name and debug
    // lookups are skipped.
    if (!Code_IsCompiled && Game_HasBytecode && (unit->vm = Bytecode_MakeBuffer(index))) {
        const BytecodeEntry* e = Bytecode_Entry(index);
        unit->name = e->name;
        TakeDebugInfo(unit, index);
    }
    unit->kind = flag == 1 ? kCodeRunFlagged : kCodeRun;
    unit->constant.kind = KIND_NUMBER;
    // CCode_Destroy tests the same sign before lowering the count, so a unit's index must not
    // change sign while it lives.
    if (index >= 0) {
        unit->next = g_AllUnits;
        g_AllUnits = unit;
        ++g_AllUnitCount;
    }
    return unit;
}

void CCode_Destroy(CCode* unit)
{
    if (!unit) return;
    // Walking by the address of each link lets the head and an inner unit be removed by the same
    // assignment. A unit that was never listed leaves the list as it is.
    for (CCode** p = &g_AllUnits; *p; p = &(*p)->next)
        if (*p == unit) {
            *p = unit->next;
            break;
        }
    if (unit->index >= 0) --g_AllUnitCount;
    Value_Free(&unit->constant);
    delete unit->vm;
    delete unit->debug;
    MEM_FREE(unit);
}

CCode* CCode_First() { return g_AllUnits; }

int32_t CCode_Count() { return g_AllUnitCount; }

int32_t Code_Add(int32_t index, int flag)
{
    if (g_TableCount + 1 > g_TableCapacity) {
        // Grows by half, rounded up: 1, 2, 3, 5, 8. An empty table yields 0 here and is sized by
        // the number of code entries instead, or 1 when there are none.
        int32_t capacity = (g_TableCapacity * 3 + 1) / 2;
        if (capacity == 0) capacity = g_CodeTable && g_CodeTable->codeEntryCount > 0 ? g_CodeTable->codeEntryCount : 1;
        if (capacity < g_TableCount + 1) capacity = g_TableCount + 1;
        auto* grown = static_cast<CCode**>(MEM_REALLOC(g_Table, size_t(capacity) * sizeof(CCode*)));
        // The table never shrinks and its growth failing is running out of memory.
        if (!grown) Memory_OutOfMemory(size_t(capacity) * sizeof(CCode*));
        g_Table = grown;
        g_TableCapacity = capacity;
    }
    const bool canRun = Code_IsCompiled || Game_HasBytecode;
    // A null slot still uses up a position, so later positions do not shift. Code_Execute treats
    // such a slot as a successful run.
    g_Table[g_TableCount] = canRun && index != -1 ? CCode_Create(index, flag) : nullptr;
    return g_TableCount++;
}

int32_t Code_AddUnit(CCode* unit)
{
    // Index -1 reserves a null slot, which is then overwritten. From here on the table owns the
    // unit and Code_FreeTable destroys it.
    const int32_t position = Code_Add(-1, 0);
    g_Table[position] = unit;
    return position;
}

CCode* Code_GetByIndex(int32_t position)
{
    if (position < 0 || position >= g_TableCount) return nullptr;
    return g_Table[position];
}

int32_t Code_TableCount() { return g_TableCount; }
int32_t Code_TableCapacity() { return g_TableCapacity; }

void Code_FreeTable()
{
    for (int32_t i = 0; i < g_TableCount; ++i) CCode_Destroy(g_Table[i]);
    MEM_FREE(g_Table);
    g_Table = nullptr;
    g_TableCount = g_TableCapacity = 0;
}

bool Code_Execute(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags)
{
    // With the option off nothing runs and the error flag keeps its earlier value, yet the call
    // counts as a success.
    if (!g_Options.newCodeExecution) return true;
    Code_ErrorFlag = false;
    if (!unit) return true;
    switch (unit->kind) {
    case kCodeRun:
    case kCodeRunFlagged: {
        // A unit that fails mid-way leaves its bracket to the next frame begin.
        const bool measured = Profiler_Active != 0 && unit->index >= 0;
        if (measured) Profiler_Begin(kProfileCode, uint32_t(unit->index));
        // A compiled body wins over bytecode and is not given result, which stays as the caller
        // left it. A unit with neither body does nothing and succeeds.
        if (unit->entry && unit->entry->function)
            unit->entry->function(self, other);
        else if (unit->vm && unit->vm->length >= 1)
            VM_ExecuteBytecode(unit, self, other, result, nullptr, Script_ArgumentCount, Script_Arguments, flags,
                               nullptr);
        // The flag is read again because the body can have changed it since Profiler_Begin.
        if (measured && Profiler_Active) Profiler_End();
        // An error inside the body is reported where it happened; the caller
        // learns of it from the result.
        return !Code_ErrorFlag;
    }
    case kCodeConstant:
        if (result) {
            // The old value is released first, so result must hold a valid value on entry.
            Value_Free(result);
            Value_Copy(result, &unit->constant);
        }
        return true;
    default:
        return true;
    }
}

bool Code_ExecuteReporting(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags)
{
    if (Code_Execute(self, other, unit, result, flags)) return true;
    const char* text = VM_LastErrorText();
    Error_Report(text ? text : "", false);
    // The error has been dealt with once reported, so the flag is cleared; Code_ExecuteOrErrorText
    // leaves it set.
    Code_ErrorFlag = false;
    return false;
}

bool Code_ExecuteOrErrorText(CInstance* self, CInstance* other, CCode* unit, Value* result, int flags)
{
    if (Code_Execute(self, other, unit, result, flags)) return true;
    if (result) {
        Value_Free(result);
        Value_SetString(result, "ERROR");
    }
    return false;
}

void Code_Shutdown() {}
