/*
 * Writes the global variables and their flag table to a save buffer and reads them back in two
 * phases. The block is a slot count, that many serialised values, a flag count and one 32-bit word
 * per flag. Reading fills a SavedGlobals, which owns the values until the apply step moves them
 * into the global object's slots.
 */
#include "runner/code/variables_save.h"

#include "runner/code/array.h"
#include "runner/code/errors.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/io/buffer.h"
#include "runner/object/objectbase.h"

namespace {

// Zero while no global object is bound, so the loops that fetch slots never run on a null object.
int32_t GlobalSlots() { return g_GlobalObject ? g_GlobalSlotCount : 0; }

}  // namespace

void Variable_SaveGlobals(IBuffer* buffer)
{
    const int32_t n = GlobalSlots();
    IBuffer_WriteS32(buffer, n);
    for (int32_t slot = 0; slot < n; ++slot) Value_Serialise(QXObjectBase_GetVarSlot(g_GlobalObject, slot), buffer);
    const int32_t flagCount = Variable_GlobalFlagCount();
    IBuffer_WriteS32(buffer, flagCount);
    for (int32_t i = 0; i < flagCount; ++i)
        IBuffer_WriteS32(buffer, Variable_GetGlobalFlag(int32_t(kVariableSlotBase) + i));
}

SavedGlobals::~SavedGlobals()
{
    for (Value& v : values)
        if (Value_NeedsFree(&v)) Value_Free(&v);
}

bool Variable_ReadGlobals(SaveReader* in, SavedGlobals* out)
{
    const int32_t saved = in->Count(4, "global variable count");
    if (!in->ok) return false;
    out->savedCount = saved;
    const int32_t keep = saved < GlobalSlots() ? saved : GlobalSlots();
    out->values.reserve(size_t(keep));
    // Values beyond the current slots must still be parsed, because the flags follow them. With 5
    // saved and 3 slots, two are read and freed.
    for (int32_t i = 0; i < saved; ++i) {
        Value v;
        Value_SetUndefined(&v);
        if (!Value_Deserialise(&v, in)) return false;
        if (i < keep) {
            out->values.push_back(v);
        } else if (Value_NeedsFree(&v)) {
            Value_Free(&v);
        }
    }
    const int32_t flagCount = in->Count(4, "global flag count");
    for (int32_t i = 0; i < flagCount && in->ok; ++i) out->flags.push_back(in->S32() > 0 ? 1 : 0);
    return in->ok;
}

void Variable_ApplyGlobals(SavedGlobals* saved)
{
    if (saved->savedCount != GlobalSlots()) Error_Report("Save game format has changed", false);
    for (size_t i = 0; i < saved->values.size(); ++i) {
        Value* cell = QXObjectBase_GetVarSlot(g_GlobalObject, int32_t(i));
        if (Value_NeedsFree(cell)) Value_Free(cell);
        // The cell's flags stay; the value moves in.
        const uint32_t flags = cell->flags;
        *cell = saved->values[i];
        cell->flags = flags;
        // The array may still name its former holder as owner, so it is pointed at the cell.
        if (Value_Kind(cell) == KIND_ARRAY && cell->arr) cell->arr->owner = cell;
    }
    // The cells own the values now; emptying the list keeps the destructor from freeing them.
    saved->values.clear();
    Variable_SetGlobalFlags(saved->flags.data(), int32_t(saved->flags.size()));
}

bool Variable_LoadGlobals(IBuffer* buffer)
{
    SaveReader reader(buffer);
    SavedGlobals saved;
    if (!Variable_ReadGlobals(&reader, &saved)) return false;
    Variable_ApplyGlobals(&saved);
    return true;
}
