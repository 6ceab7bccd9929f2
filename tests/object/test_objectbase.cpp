/*
 * Checks how script objects hold their variables: in flat cells, in a map of cells from a shared
 * pool, or in a block laid out after the variables that earlier objects made. Other tests follow
 * an object through the slot table that registers it and the pool a released one goes back to,
 * with the dispose call on the way. Pool, table and cells are shared by the whole program, so
 * ObjectBaseTest empties them around each test and compares the used cells at the end; an object
 * left unreleased shows up there. LayoutTest adds one layout and deletes the objects made with it
 * before that comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"

namespace {

class ObjectBaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied first as well as last, because some tests expect exact slot indices, table
        // capacities and pool sizes that hold only from an empty start.
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        g_InstanceSlotCount = 8;
        Variable_InitNameTables(0, 0);
        // Cells already in use are taken as the base, so TearDown complains only about those this
        // test left behind.
        usedCells_ = Variable_CellPool().UsedCount();
    }
    void TearDown() override
    {
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        Variable_FreeNameTables();
        EXPECT_EQ(Variable_CellPool().UsedCount(), usedCells_) << "variable cells left over";
    }
    int usedCells_ = 0;
};

// Sets payload, flags and kind, so nothing depends on what a plain Value starts with.
Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

TEST_F(ObjectBaseTest, ANeverWrittenInstanceVariableReadsUnsetAndGetsItsCell)
{
    CInstance instance(0, 0, 100001, 0, false);
    EXPECT_EQ(instance.kind, kObjectInstance);
    // The map is not made with the instance but by the first access to a slot, so code that reads
    // variables directly must expect null.
    EXPECT_EQ(instance.variables, nullptr);
    Value* cell = instance.GetVarSlot(5);
    // Even a read makes the cell. It starts as unset, which keeps it apart from a variable that
    // was written.
    EXPECT_EQ(Value_Kind(cell), KIND_UNSET);
    ASSERT_NE(instance.variables, nullptr);
    EXPECT_EQ(instance.variables->count, 1);
    EXPECT_EQ(instance.GetVarSlot(5), cell) << "the same cell comes back";
    // The free function and the method must reach the same cell; two cells for one slot would let
    // a write go unseen.
    EXPECT_EQ(QXObjectBase_GetVarSlot(&instance, 5), cell);
    EXPECT_EQ(instance.variables->count, 1);
}

TEST_F(ObjectBaseTest, FlatCellsAndTheMapBeyondThem)
{
    // Three slots, numbers as the kind of a new cell, and flat storage asked for by the last
    // argument.
    QXObjectBase* o = QXObjectBase_Allocate(3, KIND_NUMBER, true);
    ASSERT_NE(o->flat_values, nullptr);
    EXPECT_EQ(o->slot_capacity, 3);
    EXPECT_EQ(o->GetVarSlot(2), &o->flat_values[2]);
    EXPECT_EQ(Value_Kind(o->GetVarSlot(0)), KIND_NUMBER);
    // Past the array a slot lands in the map, never past the array's end.
    Value* far = o->GetVarSlot(3);
    // Slot 3 is the first one past the array of slots 0 to 2, so its cell must lie outside the
    // array's range.
    EXPECT_TRUE(far < o->flat_values || far >= o->flat_values + 3);
    ASSERT_NE(o->variables, nullptr);
    QXObjectBase_Release(o);
}

TEST_F(ObjectBaseTest, HasVariableNeedsASetMapCell)
{
    QXObjectBase* o = QXObjectBase_Allocate(4, KIND_UNSET, false);
    EXPECT_FALSE(QXObjectBase_HasVariable(o, "hp")) << "no map yet";
    // FindVariable does not add the name; FindOrAddVariable below is the one that does.
    EXPECT_EQ(QXObjectBase_FindVariable(o, "hp"), nullptr) << "an unknown name";
    Value* cell = QXObjectBase_FindOrAddVariable(o, "hp");
    ASSERT_NE(cell, nullptr);
    // Having a cell is not having the variable: HasVariable turns true only when a value has been
    // stored.
    EXPECT_FALSE(QXObjectBase_HasVariable(o, "hp")) << "the cell is still unset";
    QXObjectBase_AddVarReal(o, "hp", 3.5, 0);
    EXPECT_TRUE(QXObjectBase_HasVariable(o, "hp"));
    // The store went into the cell that was already there, so pointers to it remain good across a
    // store.
    EXPECT_EQ(QXObjectBase_FindVariable(o, "hp"), cell);
    EXPECT_EQ(cell->real, 3.5);
    QXObjectBase_Release(o);
}

TEST_F(ObjectBaseTest, TypedStoresSetKindPayloadAndFlags)
{
    QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
    QXObjectBase* target = QXObjectBase_Allocate(0, KIND_UNSET, false);
    int marker = 0;
    // Each store gets different flags, 1 to 7, so a store that dropped or mixed them up would be
    // seen.
    QXObjectBase_AddVarObject(o, "a", target, 1);
    QXObjectBase_AddVarBool(o, "b", true, 2);
    // Integers have no kind of their own here: -7 is stored as the real -7.0 with KIND_NUMBER. A
    // bool also uses the real, 1.0 for true, but keeps KIND_BOOL.
    QXObjectBase_AddVarInt(o, "c", -7, 3);
    QXObjectBase_AddVarReal(o, "d", 0.25, 4);
    QXObjectBase_AddVarString(o, "e", "text", 5);
    QXObjectBase_AddVarPointer(o, "f", &marker, 6);
    Value s;
    s.flags = 0;
    // This string belongs to the test with one reference. Storing it shares the text and does not
    // copy it, which brings the count to 2.
    Value_InitString(&s, "shared");
    QXObjectBase_AddVarValue(o, "g", &s, 7);
    struct Case {
        const char* name;
        uint32_t kind;
        uint32_t flags;
    };
    const Case cases[] = {{"a", KIND_OBJECT, 1}, {"b", KIND_BOOL, 2},   {"c", KIND_NUMBER, 3}, {"d", KIND_NUMBER, 4},
                          {"e", KIND_STRING, 5}, {"f", KIND_PTR, 6},    {"g", KIND_STRING, 7}};
    for (const Case& c : cases) {
        Value* v = QXObjectBase_FindVariable(o, c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(Value_Kind(v), c.kind) << c.name;
        EXPECT_EQ(v->flags, c.flags) << c.name;
    }
    EXPECT_EQ(QXObjectBase_FindVariable(o, "a")->obj, target);
    EXPECT_EQ(QXObjectBase_FindVariable(o, "b")->real, 1.0);
    EXPECT_EQ(QXObjectBase_FindVariable(o, "c")->real, -7.0);
    EXPECT_STREQ(QXObjectBase_FindVariable(o, "e")->str->text, "text");
    EXPECT_EQ(QXObjectBase_FindVariable(o, "f")->ptr, &marker);
    EXPECT_EQ(QXObjectBase_FindVariable(o, "g")->str, s.str);
    EXPECT_EQ(s.str->count, 2);

    // Not extensible: stores are ignored.
    o->flags &= ~kObjectExtensible;
    QXObjectBase_AddVarReal(o, "d", 9, 0);
    QXObjectBase_AddVarReal(o, "new_one", 9, 0);
    EXPECT_EQ(QXObjectBase_FindVariable(o, "d")->real, 0.25);
    EXPECT_FALSE(QXObjectBase_HasVariable(o, "new_one"));

    QXObjectBase_Release(o);
    EXPECT_EQ(s.str->count, 1) << "release let the object's copy go";
    // Gives up the test's own reference, the last one left after the object was released.
    SharedString_Release(s.str);
    // The object held only a pointer to target and did not release it with itself, so that is done
    // here.
    QXObjectBase_Release(target);
}

TEST_F(ObjectBaseTest, StoringOverAnArrayFreesItWithItsLastReference)
{
    QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
    Value* cell = QXObjectBase_FindOrAddVariable(o, "list");
    // Taken after the cell and its map exist, so the later differences come from the value alone.
    const int64_t before = MemoryManager_LargeBlockCount();
    Value one = Number(1);
    // Writing at an index turns the unset cell into an array.
    Value_WriteIndexed(cell, &one, 3);
    ASSERT_EQ(Value_Kind(cell), KIND_ARRAY);
    EXPECT_GT(MemoryManager_LargeBlockCount(), before);
    QXObjectBase_AddVarString(o, "list", "no longer an array", 0);
    EXPECT_EQ(Value_Kind(cell), KIND_STRING);
    // What is left over is the string's record and text alone.
    EXPECT_EQ(MemoryManager_LargeBlockCount(), before + 2);
    QXObjectBase_Release(o);
}

TEST_F(ObjectBaseTest, CopyVariablesSharesStringsAndArraysButNeverOwnership)
{
    QXObjectBase* from = QXObjectBase_Allocate(0, KIND_UNSET, false);
    QXObjectBase* to = QXObjectBase_Allocate(0, KIND_UNSET, false);
    QXObjectBase_AddVarString(from, "name", "reimu", 1);
    Value* list = QXObjectBase_FindOrAddVariable(from, "list");
    Value one = Number(1);
    Value_WriteIndexed(list, &one, 0);
    // Something a cell can own by pointer: the flag set below makes releasing the cell delete it.
    struct Owned : ValueOwnedObject {};
    auto* owned = new Owned;
    Value* p = QXObjectBase_FindOrAddVariable(from, "handle");
    p->ptr = owned;
    p->kind = KIND_PTR;
    // Only the cell with this flag deletes the object. The copy must come without it, or releasing
    // both objects would delete it twice.
    p->flags = VALUE_FLAG_OWNED;
    QXObjectBase_AddVarReal(to, "stale", 1, 0);

    QXObjectBase_CopyVariables(to, from);
    EXPECT_FALSE(QXObjectBase_HasVariable(to, "stale")) << "the old map is replaced";
    Value* name = QXObjectBase_FindVariable(to, "name");
    // The same string record, not an equal one, so the count goes from 1 to 2.
    EXPECT_EQ(name->str, QXObjectBase_FindVariable(from, "name")->str);
    EXPECT_EQ(name->str->count, 2);
    EXPECT_EQ(name->flags, 1u);
    Value* copied = QXObjectBase_FindVariable(to, "list");
    EXPECT_EQ(copied->arr, list->arr);
    EXPECT_EQ(list->arr->count, 2);
    // Both cells refer to one array, but its owner is still the source's cell; copying must not
    // move that to the new one.
    EXPECT_EQ(list->arr->owner, list);
    Value* handle = QXObjectBase_FindVariable(to, "handle");
    EXPECT_EQ(handle->ptr, owned);
    EXPECT_EQ(handle->flags & VALUE_FLAG_OWNED, 0u) << "one object, one owner";
    // Released first on purpose: the copy must leave the owned object alone, since from still
    // points to it.
    QXObjectBase_Release(to);
    QXObjectBase_Release(from);  // deletes the owned object once
}

TEST_F(ObjectBaseTest, SlotTableStartsAt128AndGrowsByHalf)
{
    std::vector<QXObjectBase*> objects;
    // Fills the first table exactly. The next object makes it grow by half, from 128 to 192, and
    // gets index 128.
    for (int i = 0; i < 128; ++i) objects.push_back(QXObjectBase_Allocate(0, KIND_UNSET, false));
    EXPECT_EQ(g_ObjectSlotTable.capacity, 128);
    EXPECT_EQ(g_ObjectSlotTable.count, 128);
    objects.push_back(QXObjectBase_Allocate(0, KIND_UNSET, false));
    EXPECT_EQ(g_ObjectSlotTable.capacity, 192);
    EXPECT_EQ(objects.back()->slot_index, 128);
    EXPECT_EQ(g_ObjectSlotTable.entries[128], objects.back());

    // A freed entry is taken again first: the search starts at the lowest freed index.
    QXObjectBase_Release(objects[5]);
    QXObjectBase_Release(objects[40]);
    EXPECT_EQ(g_ObjectSlotTable.entries[5], nullptr);
    EXPECT_EQ(g_ObjectSlotTable.count, 127);
    QXObjectBase* again = QXObjectBase_Allocate(0, KIND_UNSET, false);
    EXPECT_EQ(again->slot_index, 5);
    // Slot and memory are reused by separate rules: the table gives the lowest freed index, 5,
    // while the pool gives the object released last, the one that used to have index 40.
    EXPECT_EQ(again, objects[40]) << "the pool gives back the last released object";
    QXObjectBase* next = QXObjectBase_Allocate(0, KIND_UNSET, false);
    // With 5 taken again, the search goes on to the next freed index.
    EXPECT_EQ(next->slot_index, 40);
    // The two reused objects take the places of the released ones, so the loop below releases each
    // object once.
    objects[5] = again;
    objects[40] = next;
    for (QXObjectBase* o : objects) QXObjectBase_Release(o);
    EXPECT_EQ(g_ObjectSlotTable.count, 0);
    // 129 different objects were ever made, since the two later ones came from the pool.
    EXPECT_EQ(QXObjectBase_PoolSize(), 129);
}

TEST_F(ObjectBaseTest, ReusedObjectsStartAfresh)
{
    QXObjectBase* o = QXObjectBase_Allocate(2, KIND_UNSET, false);
    QXObjectBase_AddVarReal(o, "x", 1, 0);
    // Kind, flags, prototype and a variable are all changed from what a new object has, so
    // anything that release or reuse forgets to reset will show below.
    o->kind = kObjectAccessor;
    o->flags = 0;
    // Made before o is released; after that the pool would have handed out o itself for it.
    QXObjectBase* proto = QXObjectBase_Allocate(0, KIND_UNSET, false);
    o->prototype = proto;
    QXObjectBase_Release(o);
    // o can still be read here because a released ordinary object stays in the pool and is not
    // freed.
    EXPECT_EQ(o->slot_index, -1);
    EXPECT_EQ(o->variables, nullptr);
    EXPECT_EQ(o->prototype, nullptr);

    QXObjectBase* again = QXObjectBase_Allocate(4, KIND_NUMBER, true);
    // The checks that follow mean something only if this is the same memory, so the test stops if
    // it is not.
    ASSERT_EQ(again, o);
    EXPECT_EQ(again->kind, kObjectOrdinary);
    EXPECT_EQ(again->slot_count, 4);
    EXPECT_EQ(again->fresh_kind, uint32_t(KIND_NUMBER));
    EXPECT_TRUE(QXObjectBase_IsExtensible(again));
    ASSERT_NE(again->flat_values, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Value_Kind(&again->flat_values[i]), KIND_NUMBER);
    EXPECT_GE(again->slot_index, 0);
    QXObjectBase_Release(again);
    QXObjectBase_Release(proto);
}

// Dispose and ProtoGet are plain functions with fixed parameters, so they share their results with
// the test through these globals.
int g_DisposeCalls = 0;
QXObjectBase* g_DisposeSelf = nullptr;
CScriptRef* g_Dispose = nullptr;

void Dispose(Value*, CInstance* self, CInstance*, int32_t argc, Value*)
{
    ++g_DisposeCalls;
    // The released object comes in as an instance pointer even when it is not one. It is only
    // turned back and compared, so no instance field may be read through self.
    g_DisposeSelf = reinterpret_cast<QXObjectBase*>(self);
    EXPECT_EQ(argc, 0);
}

void ProtoGet(QXObjectBase*, Value* result, const char* name)
{
    // For other names the result is left as it was given, which leaves the property not found.
    if (std::strcmp(name, "dispose") != 0) return;
    result->obj = g_Dispose;
    result->flags = 0;
    result->kind = KIND_OBJECT;
}

TEST_F(ObjectBaseTest, ReleasingCallsACallableDisposeOnceWithTheObjectAsSelf)
{
    Value method;
    g_Dispose = Value_NewMethod(&method);
    g_Dispose->native = Dispose;
    EXPECT_EQ(g_Dispose->kind, kObjectFunction);
    EXPECT_GE(g_Dispose->slot_index, 0) << "function objects register themselves";
    EXPECT_EQ(Value_Kind(&g_Dispose->scope_value), KIND_UNSET);
    EXPECT_EQ(Value_Kind(&g_Dispose->self_value), KIND_UNSET);

    QXObjectBase* proto = QXObjectBase_Allocate(0, KIND_UNSET, false);
    // Release looks for dispose through the prototype, and this hook is what answers there.
    proto->getOwnProperty = ProtoGet;
    QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
    o->prototype = proto;
    g_DisposeCalls = 0;
    QXObjectBase_Release(o);
    // The call has to come once, and while the object can still serve as self.
    EXPECT_EQ(g_DisposeCalls, 1);
    EXPECT_EQ(g_DisposeSelf, o);

    // Objects with flat values, and any object while the switch is off, are not disposed.
    QXObjectBase* flat = QXObjectBase_Allocate(1, KIND_UNSET, true);
    flat->prototype = proto;
    QXObjectBase_Release(flat);
    QXObjectBase_DisposeOnRelease = false;
    QXObjectBase* quiet = QXObjectBase_Allocate(0, KIND_UNSET, false);
    quiet->prototype = proto;
    QXObjectBase_Release(quiet);
    // The switch is global, so it has to be on again for whatever is released later.
    QXObjectBase_DisposeOnRelease = true;
    EXPECT_EQ(g_DisposeCalls, 1);

    // Taken off before proto itself is released, so that ProtoGet is not asked again.
    proto->getOwnProperty = nullptr;
    QXObjectBase_Release(proto);
    // Index and pool size are read first, because the function's record is gone after the release
    // and cannot be asked.
    const int32_t index = g_Dispose->slot_index;
    const int pooled = QXObjectBase_PoolSize();
    QXObjectBase_Release(g_Dispose);  // a function is destroyed, not pooled
    EXPECT_EQ(g_ObjectSlotTable.entries[index], nullptr);
    EXPECT_EQ(QXObjectBase_PoolSize(), pooled);
}

TEST_F(ObjectBaseTest, TheCellPoolHandsOutBlocksOf65535CellsAndTakesBackOnlyItsOwn)
{
    // A pool of its own, so the counts begin at zero and the shared one is left alone.
    VariableCellPool pool;
    void* cell = pool.Alloc(false);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(cell) % 16, 0u);
    // One cell is handed out and the other 65534 of the block are free.
    EXPECT_EQ(pool.UsedCount() + pool.FreeCount(), 65535 + 0) << "first block";
    EXPECT_EQ(pool.ElementSize(), 16);
    // Has the size and alignment of a real cell, so only its address tells the pool that it is not
    // one of its own.
    alignas(16) char outside[16];
    EXPECT_FALSE(pool.Free(outside)) << "a cell outside every block is not threaded on";
    EXPECT_TRUE(pool.Free(cell));
    // Checked after the refused cell and the returned one, when a wrongly linked cell would be in
    // the free list.
    pool.Verify();
    pool.ReleaseAllPages();
}

TEST_F(ObjectBaseTest, DestructionReturnsEveryCell)
{
    const int used = Variable_CellPool().UsedCount();
    {
        // Lives in its own scope so that its destructor has run before the cells are counted
        // again.
        CInstance instance(1, 2, 100002, 0, false);
        // Twenty different slots take twenty cells, too many for a map of 16, so it has to grow to
        // at least 32 and keep its cells while doing so.
        for (int slot = 0; slot < 20; ++slot) instance.GetVarSlot(slot);
        EXPECT_EQ(Variable_CellPool().UsedCount(), used + 20);
        EXPECT_GE(instance.variables->capacity, 32) << "the map doubled past its load";
    }
    EXPECT_EQ(Variable_CellPool().UsedCount(), used);
}

// Objects sharing a layout: the first makes the variables (from the pool)
// and gives them places; those made after it find them in their blocks.
class LayoutTest : public ObjectBaseTest {
protected:
    // The order matters: the objects point to layout_ and go first, then its place array, and only
    // then does the base class count the cells.
    void TearDown() override
    {
        for (QXObjectBase* o : made_) delete o;
        MEM_FREE(layout_.place);
        ObjectBaseTest::TearDown();
    }
    // Made with new instead of from the object pool, so TearDown deletes it. The block is sized by
    // what the layout holds at this moment, so the order of Make and GetVarSlot calls decides
    // which slots are in it.
    QXObjectBase* Make()
    {
        auto* o = new QXObjectBase(8, KIND_UNSET);
        QXObjectBase_UseLayout(o, &layout_);
        made_.push_back(o);
        return o;
    }
    // An object without a block has no cells in range, so the answer is false for it.
    static bool InBlock(const QXObjectBase* o, const Value* cell)
    {
        return cell >= o->layout_cells && cell < o->layout_cells + o->layout_cell_count;
    }
    VariableLayout layout_;
    std::vector<QXObjectBase*> made_;
};

TEST_F(LayoutTest, LaterObjectsFindTheFirstOnesVariablesInTheirBlocks)
{
    QXObjectBase* first = Make();
    EXPECT_EQ(first->layout_cells, nullptr) << "no places yet";
    // Places go by the order in which slots are first made, not by their numbers: 5 gets 0, 2 gets
    // 1 and 7 gets 2. These cells still come from the pool, as the block was settled before.
    for (int32_t slot : {5, 2, 7}) first->GetVarSlot(slot);
    EXPECT_EQ(Variable_CellPool().UsedCount(), usedCells_ + 3);
    // The place array is indexed by slot, so slot 7 needs at least 8 entries.
    ASSERT_GE(layout_.size, 8);
    EXPECT_EQ(layout_.place[5], 0);
    EXPECT_EQ(layout_.place[2], 1);
    EXPECT_EQ(layout_.place[7], 2);
    EXPECT_EQ(layout_.count, 3);

    QXObjectBase* second = Make();
    ASSERT_EQ(second->layout_cell_count, 3);
    Value* cell = second->GetVarSlot(2);
    // Slot 2 has place 1, so it is the second cell of the block.
    EXPECT_EQ(cell, &second->layout_cells[1]);
    EXPECT_EQ(Value_Kind(cell), KIND_UNSET) << "a new cell has the fresh kind";
    Value three = Number(3);
    Value_Assign(cell, &three);
    EXPECT_EQ(second->GetVarSlot(2), cell) << "the same cell comes back";
    ASSERT_NE(second->variables, nullptr);
    Value** held = RobinHoodMap_FindValue(second->variables, 2);
    ASSERT_NE(held, nullptr) << "the map holds the block's cells too";
    EXPECT_EQ(*held, cell);
    EXPECT_EQ(second->variables->count, 1) << "only what was made";
    EXPECT_EQ(Variable_CellPool().UsedCount(), usedCells_ + 3) << "no cell from the pool";

    // A slot first made after the block was: a place for later objects,
    // a pool cell for this one.
    Value* late = second->GetVarSlot(3);
    // Slot 3 gets place 3, but this object's block has only places 0 to 2 and does not grow, since
    // pointers to its cells are already out.
    EXPECT_FALSE(InBlock(second, late));
    EXPECT_EQ(Variable_CellPool().UsedCount(), usedCells_ + 4);
    EXPECT_EQ(layout_.place[3], 3);
    QXObjectBase* third = Make();
    // Made after slot 3 got its place, so its block has four cells.
    EXPECT_EQ(third->GetVarSlot(3), &third->layout_cells[3]);
    EXPECT_EQ(Value_Kind(first->GetVarSlot(2)), KIND_UNSET) << "each object its own cells";
    EXPECT_EQ(second->GetVarSlot(2)->real, 3);
}

TEST_F(LayoutTest, PlacesStopAtTheLimitAndSlotsBeyondTheTableGrowIt)
{
    QXObjectBase* first = Make();
    // One slot more than there are places, counting down from 1000, so place order and slot order
    // run opposite ways.
    for (int32_t slot = 0; slot < kLayoutCells + 1; ++slot) first->GetVarSlot(1000 - slot);
    EXPECT_EQ(layout_.count, kLayoutCells);
    EXPECT_GE(layout_.size, 1001);
    EXPECT_EQ(layout_.place[1000], 0);
    // The last slot made found the limit reached. -1 means no place, and such a slot is served
    // from the pool in later objects too.
    EXPECT_EQ(layout_.place[1000 - kLayoutCells], -1) << "no place past the limit";
    EXPECT_EQ(layout_.place[4], -1);

    QXObjectBase* second = Make();
    EXPECT_EQ(second->layout_cell_count, kLayoutCells);
    for (int32_t slot = 0; slot < kLayoutCells + 1; ++slot) {
        Value* cell = second->GetVarSlot(1000 - slot);
        // The first kLayoutCells slots lie in the block and the last one outside it.
        EXPECT_EQ(InBlock(second, cell), slot < kLayoutCells) << slot;
    }
    EXPECT_EQ(second->variables->count, kLayoutCells + 1);
    // Slot 2000 has no entry in the place array, so the lookup must check the size before it
    // indexes.
    EXPECT_EQ(Value_Kind(second->GetVarSlot(2000)), KIND_UNSET) << "a slot past the table reads as new";
}

TEST_F(LayoutTest, CopiesTakeBlockCellsAndFreeingReturnsOnlyPoolCells)
{
    QXObjectBase* first = Make();
    // Gives slots 1, 4 and 9 the places 0, 1 and 2, so both objects made next have blocks of three
    // cells.
    for (int32_t slot : {1, 4, 9}) first->GetVarSlot(slot);
    QXObjectBase* from = Make();
    QXObjectBase* to = Make();
    Value text;
    Value_SetUndefined(&text);
    Value_SetString(&text, "kept");
    Value_Assign(from->GetVarSlot(1), &text);
    // The test's own reference goes here, leaving from's as the only one. That is why a count of 2
    // after the copy means just the two objects.
    Value_Free(&text);
    Value one = Number(1);
    Value* list = from->GetVarSlot(4);
    Value_WriteIndexed(list, &one, 0);
    Value_Assign(from->GetVarSlot(6),
                 &one);  // no place in the blocks of from and to

    // Fills two of the target's block cells beforehand: slot 4 is to be overwritten by the copy
    // and slot 9 to be dropped.
    Value_Assign(to->GetVarSlot(4), &one);
    Value_Assign(to->GetVarSlot(9), &one);
    QXObjectBase_CopyVariables(to, from);
    EXPECT_EQ(RobinHoodMap_FindValue(to->variables, 9), nullptr) << "the old map is replaced";
    Value* fresh = to->GetVarSlot(9);
    // The block cell of slot 9 held 1 before the copy. It must read as new now, not show the old
    // value.
    EXPECT_EQ(Value_Kind(fresh), KIND_UNSET);
    EXPECT_NE(RobinHoodMap_FindValue(to->variables, 9), nullptr) << "made again, in the map";
    Value* name = to->GetVarSlot(1);
    EXPECT_EQ(name, &to->layout_cells[0]);
    ASSERT_EQ(Value_Kind(name), KIND_STRING);
    EXPECT_EQ(name->str, from->GetVarSlot(1)->str);
    EXPECT_EQ(name->str->count, 2);
    Value* copied = to->GetVarSlot(4);
    EXPECT_EQ(copied, &to->layout_cells[1]);
    EXPECT_EQ(copied->arr, list->arr);
    // As with map cells, copying into a block shares the array but leaves the source's cell as its
    // owner.
    EXPECT_EQ(list->arr->owner, list);
    Value* sixth = to->GetVarSlot(6);
    EXPECT_FALSE(InBlock(to, sixth)) << "slot 6 got its place after to was made";
    EXPECT_EQ(layout_.place[6], 3);
    EXPECT_EQ(sixth->real, 1);

    // Copied again over itself: the block's cells are taken back and given out
    // anew.
    QXObjectBase_CopyVariables(to, from);
    // Taking back the old cell lets one reference go and the new copy adds one, so the count is 2
    // again; 3 would mean that the old value was not freed.
    EXPECT_EQ(to->GetVarSlot(1)->str->count, 2);
    EXPECT_EQ(to->variables->count, 3) << "slot 9 is gone with the old map";
    // TearDown deletes them all and finds every pool cell back.
}

TEST_F(LayoutTest, AReleasedObjectLeavesItsLayoutBehind)
{
    // Makes the variable through a first object, so the layout has a place for slot 3 when the
    // next one is given it.
    Make()->GetVarSlot(3);
    QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
    // This object comes from the object pool, where the ones from Make do not, so release can keep
    // it for reuse.
    QXObjectBase_UseLayout(o, &layout_);
    ASSERT_EQ(o->layout_cell_count, 1);
    o->GetVarSlot(3);
    QXObjectBase_Release(o);
    QXObjectBase* again = QXObjectBase_Allocate(0, KIND_UNSET, false);
    EXPECT_EQ(again, o) << "from the pool";
    // The next user of the memory may have quite different variables, so neither the layout nor
    // the block may stay with it. Slot 3 is then made as in an object that never had a layout.
    EXPECT_EQ(again->layout, nullptr);
    EXPECT_EQ(again->layout_cells, nullptr);
    EXPECT_EQ(Value_Kind(again->GetVarSlot(3)), KIND_UNSET);
    QXObjectBase_Release(again);
}

}  // namespace
