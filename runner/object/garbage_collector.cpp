/*
 * Collects runtime objects by mark and sweep. A collection raises the round number, walks from the
 * roots (the global object, a pending exception, the VM contexts, the instances of the current and
 * the sleeping rooms, the data structures) and sets one bit per slot reached. The sweep then
 * releases objects whose bit stayed clear. The marking functions share one work list and the round
 * counter, and each object stores the round it was last visited in. Instances act as roots and are
 * left out of both the sweep and the final release.
 */
#include "runner/object/garbage_collector.h"

#include <vector>

#include "runner/code/script_calls.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_pool.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/object_model.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"

namespace {

constexpr int32_t kHighestTracedGeneration = 4;
bool g_FirstMark = true;
// Objects found but not yet visited; kept between collections for its storage.
std::vector<QXObjectBase*> g_Work;

bool HoldsObject(const Value* v)
{
    const uint32_t kind = Value_Kind(v);
    return (kind == KIND_OBJECT || kind == KIND_ACCESSOR) && v->obj;
}

void Push(const Value* v)
{
    if (HoldsObject(v)) g_Work.push_back(v->obj);
}

// Marks one object and pushes what it refers to, without recursion. The round test turns a second
// visit into a no-op, so objects that refer to each other end the walk instead of circling, and
// the same object may be pushed many times.
void Visit(QXObjectBase* o, uint8_t* bits, int32_t n)
{
    // The switch lets the first object visited after GC_Reset through whatever its generation;
    // from then on the limit applies.
    if (!g_FirstMark && o->generation > kHighestTracedGeneration) return;
    g_FirstMark = false;
    if (o->mark_round >= GC_CurrentRound) return;
    o->mark_round = GC_CurrentRound;
    o->flags &= ~kObjectUnmarked;
    if (o->kind == kObjectFunction) {
        auto* ref = static_cast<CScriptRef*>(o);
        Push(&ref->scope_value);
        Push(&ref->self_value);
    }
    // Slot 45 sets bit 5 of byte 5. The bound keeps a slot number beyond the bitmap, which was
    // sized before marking, from writing past it.
    if (o->slot_index >= 0 && o->slot_index < n) bits[o->slot_index >> 3] |= uint8_t(1u << (o->slot_index & 7));
    if (o->prototype) g_Work.push_back(o->prototype);
    if (o->outer_scope) g_Work.push_back(o->outer_scope);  // a closure's outer locals
    for (Value& entry : o->internal) {
        // Accessor entries point at their function objects.
        if (Value_Kind(&entry) == KIND_ACCESSOR && entry.obj) g_Work.push_back(entry.obj);
        else Push(&entry);
    }
    if (o->variables) {
        int32_t position = 0;
        while (Value** cell = RobinHoodMap_Next(o->variables, &position, static_cast<int32_t*>(nullptr)))
            Push(*cell);
    }
    if (o->flat_values)
        for (int32_t s = 0; s < o->slot_count; ++s) Push(&o->flat_values[s]);
}

void MarkList(const RoomList& list, uint8_t* bits, int32_t n)
{
    for (CInstance* i = list.head; i; i = i->next) GC_MarkObject(i, bits, n);
}

}  // namespace

void GC_MarkObject(QXObjectBase* object, uint8_t* bits, int32_t n)
{
    if (!object) return;
    // Drains only down to the size found on entry, so entries an outer caller left on the shared
    // list stay for that caller.
    const size_t base = g_Work.size();
    g_Work.push_back(object);
    while (g_Work.size() > base) {
        QXObjectBase* o = g_Work.back();
        g_Work.pop_back();
        Visit(o, bits, n);
    }
}

void GC_MarkValue(const Value* value, uint8_t* bits, int32_t n)
{
    if (HoldsObject(value)) GC_MarkObject(value->obj, bits, n);
}

bool VM_CollectGarbage()
{
    if (!ObjectsAsValues) return false;
    const int32_t n = g_ObjectSlotTable.capacity;
    ++GC_CurrentRound;
    const size_t words = size_t(n + 31) / 32;
    auto* bits = static_cast<uint8_t*>(MemoryManager_Alloc(words * 4 + 4, "Files/Code/VM_Exec", 0, true));

    GC_MarkObject(g_GlobalObject, bits, n);
    // A thrown value on its way to a handler is held by nothing else.
    GC_MarkValue(&JS_PendingException, bits, n);
    // Objects being filled by a call that may collect are held only here.
    for (int32_t i = 0; i < VM_ContextCount(); ++i) GC_MarkObject(VM_ContextAt(i), bits, n);
    if (Run_CurrentRoom) {
        MarkList(Run_CurrentRoom->activeInstances, bits, n);
        MarkList(Run_CurrentRoom->deactivatedInstances, bits, n);
    }
    // Persistent rooms asleep until their next visit still own their
    // instances and what those refer to.
    for (CGameRoom* room : Run_RoomCopies()) {
        if (!room || room == Run_CurrentRoom) continue;
        MarkList(room->activeInstances, bits, n);
        MarkList(room->deactivatedInstances, bits, n);
    }
    Ds_MarkAll(GC_MarkValue, bits, n);

    // Bits past n count as marked.
    for (int32_t s = n; s < int32_t(words * 32); ++s) bits[s >> 3] |= uint8_t(1u << (s & 7));
    // Four bytes form a word, lowest first, so bit b of word w is slot w * 32 + b: slot 45 is bit
    // 13 of word 1. A word with all bits set has nothing to release and is skipped whole.
    for (size_t w = 0; w < words; ++w) {
        const uint32_t word = uint32_t(bits[w * 4]) | uint32_t(bits[w * 4 + 1]) << 8 |
                              uint32_t(bits[w * 4 + 2]) << 16 | uint32_t(bits[w * 4 + 3]) << 24;
        if (word == 0xFFFFFFFFu) continue;
        for (int32_t b = 0; b < 32; ++b) {
            if (word & (1u << b)) continue;
            const int32_t s = int32_t(w * 32) + b;
            if (s >= g_ObjectSlotTable.capacity) break;
            QXObjectBase* o = g_ObjectSlotTable.entries[s];
            // Instances belong to their rooms, never to the collector.
            if (o && o->kind != kObjectInstance) QXObjectBase_Release(o);
        }
    }
    MEM_FREE(bits);
    return false;
}

void GC_FreeAllObjects()
{
    if (!ObjectsAsValues) return;
    // A release may run code that makes objects: sweep until none is left.
    for (bool any = true; any;) {
        any = false;
        // The outer loop ends only after a pass that meets nothing but empty slots and instances,
        // so it relies on a release emptying the object's slot.
        for (int32_t s = 0; s < g_ObjectSlotTable.capacity; ++s) {
            QXObjectBase* o = g_ObjectSlotTable.entries[s];
            if (!o || o->kind == kObjectInstance) continue;
            QXObjectBase_Release(o);
            any = true;
        }
    }
    // Both would point at released objects from here on.
    g_GlobalObject = nullptr;
    ScopeChain = nullptr;
    JS_ClearLibraryGlobals();
}

void GC_ResetGenerations()
{
    if (ObjectsAsValues) GC_Reset();
}

void GC_Reset()
{
    GC_CurrentRound = 0;
    g_FirstMark = true;
    g_Work.clear();
}
