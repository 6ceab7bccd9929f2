/*
 * Gives compiled functions their call-stack frames, their `with` loops and a stack of context
 * objects. With_Begin turns a target into an array of instances private to that loop, With_Next
 * walks the array backwards to its null sentinel, and With_End frees it and restores self and
 * other. The array is complete before the first pass, so what the block does to instances cannot
 * alter which ones are visited. Frames and contexts live in shared stacks and have to be released
 * in the reverse order of their creation.
 */
#include "runner/code/script_calls.h"

#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_link.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/code/codetable.h"
#include "runner/core/game_file.h"
#include "runner/object/object_table.h"

namespace {

// The instances a `with` on an object collects, each at most once.
InstanceLinkList g_Collect = {};

// Entries 0 to count - 1 are in use, the last being the current context. The stack holds bare
// pointers and does not own the objects.
struct ContextStack {
    QXObjectBase** items;
    int32_t count;
    int32_t capacity;
};
ContextStack g_Contexts = {nullptr, 0, 0};

// Frames must go on the list whose head the code table supplies, if it supplies one; the runner's
// own head serves otherwise.
ScriptFrame** FrameHead()
{
    if (g_CodeTable && g_CodeTable->scriptFrameHead) return g_CodeTable->scriptFrameHead;
    return &g_ScriptFrameHead;
}

void Collect(CInstance* i)
{
    // Appending moves an instance that is already there to the end.
    if (Instance_IsActive(i)) InstanceLinkList_Append(&g_Collect, &i->collect_link);
}

// One pass over the single instance: a list holding only the sentinel, the
// cursor behind it.
int32_t SinglePass(WithIterator* it)
{
    // One slot is enough because self already holds the only instance: With_Next steps back onto
    // the null and ends the loop after the first pass.
    it->list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*)));
    it->list[0] = nullptr;
    it->cursor = it->list + 1;
    return 1;
}

// The passes over count instances, which each(add) hands to add in order:
// the list holds a null sentinel and then all but the last, which is the
// first pass's self.
template <typename Each>
int32_t PassesOver(WithIterator* it, CInstance** self, CInstance** other, int32_t count, Each each)
{
    // For A, B, C the list becomes null, A, B, while self starts as C; the cursor starts behind B,
    // so With_Next yields B, then A, then stops at the null. The buffer is sized by count and
    // writes are not checked, so each must add exactly count instances. With a count of 0 nothing
    // is allocated and self and other stay as they were.
    if (count == 0) return 0;
    it->list = static_cast<CInstance**>(MEM_ALLOC(sizeof(CInstance*) * size_t(count)));
    CInstance* seen = nullptr;
    int32_t written = 0;
    each([&](CInstance* i) {
        it->list[written++] = seen;
        seen = i;
    });
    it->cursor = it->list + written;
    *self = seen;
    *other = it->saved_self;
    return count;
}

}  // namespace

// ---------------------------------------------------------------------------
// Script frames

ScriptFrameScope::ScriptFrameScope(const char* name) : head_(FrameHead())
{
    frame_ = {*head_, name, 0};
    *head_ = &frame_;
}

// Puts back the head found at construction, which is right only while scopes end in last-in,
// first-out order.
ScriptFrameScope::~ScriptFrameScope() { *head_ = frame_.previous; }

// ---------------------------------------------------------------------------
// with

int32_t With_Begin(WithIterator* it, CInstance** self, CInstance** other, int32_t target)
{
    // Saved ahead of every return, because With_End restores from these fields even when there was
    // no pass.
    it->saved_self = *self;
    it->saved_other = *other;
    it->list = nullptr;
    it->cursor = nullptr;
    switch (target) {
    case kTargetLocal:
    case kTargetGlobal:
    case kTargetNoone: return -1;
    case kTargetSelf:
    case kTargetBuiltin:
        *other = it->saved_self;
        return SinglePass(it);
    case kTargetOther:
        *self = it->saved_other;
        *other = it->saved_self;
        return SinglePass(it);
    case kTargetAll: {
        RoomList* room = Room_ActiveInstances();
        int32_t count = 0;
        for (CInstance* i = room ? room->head : nullptr; i; i = i->next)
            if (Instance_IsActive(i)) ++count;
        // A null room gives a count of 0, and PassesOver then returns before the lambda can
        // dereference it.
        return PassesOver(it, self, other, count, [room](auto add) {
            for (CInstance* i = room->head; i; i = i->next)
                if (Instance_IsActive(i)) add(i);
        });
    }
    default: break;
    }
    // One number range serves two purposes: values from 0 up to kVariableSlotBase are object
    // indices, and values from there on are instance ids.
    if (target >= 0 && target < kVariableSlotBase) return With_CollectObjectInstances(it, self, other, target);
    if (target >= kVariableSlotBase) {
        CInstance* i = Instance_Find(target);
        if (!i || !Instance_IsActive(i)) return 0;
        *self = i;
        *other = it->saved_self;
        return SinglePass(it);
    }
    return 0;
}

int32_t With_CollectObjectInstances(WithIterator* it, CInstance** self, CInstance** other, int32_t objectIndex)
{
    CGameObject* object = Object_Find(objectIndex);
    if (!object) return 0;
    // The direct walk is used only when both pending lists are empty; otherwise an instance could
    // turn up in more than one place and has to pass through the collect list.
    if (PendingObjectChanges.count == 0 && PendingActivations.count == 0) {
        // The object's list holds each instance once: its active ones, in
        // order, with no collect list to link them through.
        int32_t count = 0;
        for (InstanceNode* n = object->instances_all.head; n; n = n->next) count += Instance_IsActive(n->instance);
        return PassesOver(it, self, other, count, [object](auto add) {
            for (InstanceNode* n = object->instances_all.head; n; n = n->next)
                if (Instance_IsActive(n->instance)) add(n->instance);
        });
    }
    InstanceLinkList_Clear(&g_Collect);
    for (InstanceNode* n = object->instances_all.head; n; n = n->next) Collect(n->instance);
    // Pending instances count only when their own object_index equals the target; no parent is
    // looked up here.
    for (int32_t k = 0; k < PendingObjectChanges.count; ++k)
        if (PendingObjectChanges.items[k]->object_index == objectIndex) Collect(PendingObjectChanges.items[k]);
    for (int32_t k = 0; k < PendingActivations.count; ++k)
        if (PendingActivations.items[k]->object_index == objectIndex) Collect(PendingActivations.items[k]);
    // The count is passed by value before the lambda starts to unlink. The shared collect list is
    // drained before the first pass runs, so a nested `with` can use it again.
    return PassesOver(it, self, other, g_Collect.count, [](auto add) {
        while (CInstance* i = InstanceLinkList_First(&g_Collect)) {
            // Without the unlink, InstanceLinkList_First would return the same instance again and
            // the loop would write past the array.
            InstanceLink_Unlink(&i->collect_link);
            add(i);
        }
    });
}

bool With_Next(WithIterator* it, CInstance** self, CInstance** /*other*/)
{
    if (!it->list) return false;
    // The cursor starts one past the last entry, so it has to move before it is read.
    --it->cursor;
    if (!*it->cursor) return false;
    *self = *it->cursor;
    return true;
}

void With_End(WithIterator* it, CInstance** self, CInstance** other)
{
    MEM_FREE(it->list);
    it->list = it->cursor = nullptr;
    *self = it->saved_self;
    *other = it->saved_other;
}

// ---------------------------------------------------------------------------
// Context stack

void VM_PushContext(QXObjectBase* object)
{
    // Pops do not test this flag, so it must keep its value between a push and the matching pop;
    // otherwise the pop could remove an entry that belongs to an outer scope.
    if (!ObjectsAsValues) return;
    ContextStack& s = g_Contexts;
    if (s.count == s.capacity) {
        // Capacity goes 1, 2, 4, 8 and so on, which keeps reallocations rare as nesting deepens.
        s.capacity = s.capacity ? s.capacity * 2 : 1;
        s.items = static_cast<QXObjectBase**>(MEM_REALLOC(s.items, sizeof(QXObjectBase*) * size_t(s.capacity)));
    }
    s.items[s.count++] = object;
}

void VM_PopContext()
{
    if (g_Contexts.count > 0) --g_Contexts.count;
}

int32_t VM_ContextCount() { return g_Contexts.count; }

// The index is not checked; it must be from 0 to VM_ContextCount() - 1.
QXObjectBase* VM_ContextAt(int32_t index) { return g_Contexts.items[index]; }

QXObjectBase* VM_CurrentContext() { return g_Contexts.count > 0 ? g_Contexts.items[g_Contexts.count - 1] : nullptr; }

void VM_FreeContextStack()
{
    MEM_FREE(g_Contexts.items);
    // Zeroing the capacity as well makes the next push allocate afresh instead of writing through
    // the freed pointer.
    g_Contexts = {nullptr, 0, 0};
}

QXObjectBase* VM_NewLocals(int32_t slotCount)
{
    QXObjectBase* locals = QXObjectBase_Allocate(slotCount, KIND_UNSET, false);
    locals->class_name = "Locals";
    return locals;
}
