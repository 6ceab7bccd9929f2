/*
 * Builds small object graphs by writing references straight into variable slots, runs the
 * collector on them, and reads the slot index of each object afterwards to see which were
 * released. The fixture starts a test with an empty slot table and a new global object, which
 * serves as the root the graphs hang from. Further tests hold objects by other means: a data
 * structure, a function object, the context stack and the pending exception. A collection has to
 * run between changing a reference and checking its effect, because cutting a reference alone is
 * not expected to release anything.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runner/code/variables.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/object/garbage_collector.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/script_calls.h"

namespace {

int g_Disposed = 0;
QXObjectBase* g_DisposeFunction = nullptr;

// Has the signature of a native script function, so that a function object can carry it in its
// native field. It leaves an undefined result and counts the call.
void CountDispose(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    ++g_Disposed;
    Value_SetUndefined(result);
}

// Plugged in as a getOwnProperty hook. For another name, or while no function is set, it leaves
// the result untouched, so the lookup finds nothing here.
void AnswerDispose(QXObjectBase*, Value* result, const char* name)
{
    if (std::strcmp(name, "dispose") != 0 || !g_DisposeFunction) return;
    result->obj = g_DisposeFunction;
    result->flags = 0;
    result->kind = KIND_OBJECT;
}

// Overwrites the cell without freeing what it held. Passing a null object with KIND_UNDEFINED is
// how the tests cut a reference.
void Refer(QXObjectBase* from, int32_t slot, QXObjectBase* to, uint32_t kind = KIND_OBJECT)
{
    Value* cell = from->GetVarSlot(slot);
    cell->obj = to;
    cell->flags = 0;
    cell->kind = kind;
}

// A released object is recognised by its negative slot index. The pointer is read after the
// collection, so the tests count on the memory of a released object staying readable.
bool Live(const QXObjectBase* o) { return o->slot_index >= 0; }

class Collector : public ::testing::Test {
protected:
    void SetUp() override
    {
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        Variable_InitNameTables(0, 0);
        GC_Reset();
        wasOn_ = ObjectsAsValues;
        savedGlobal_ = g_GlobalObject;
        ObjectsAsValues = true;
        // Allocated after the old slot table is gone, so that the root is registered in the table
        // this test uses.
        g_GlobalObject = QXObjectBase_Allocate(0, KIND_UNSET, false);
        g_Disposed = 0;
    }
    void TearDown() override
    {
        Ds_DestroyAll();
        // Cleared before the objects are released below: AnswerDispose then reports no dispose
        // function, and none is called that may itself have been released earlier in the loop.
        g_DisposeFunction = nullptr;
        // Runs to the capacity and skips empty entries, because released objects leave gaps and
        // the live ones need not fill the first slots.
        for (int32_t s = 0; s < g_ObjectSlotTable.capacity; ++s)
            if (QXObjectBase* o = g_ObjectSlotTable.entries[s]) QXObjectBase_Release(o);
        g_GlobalObject = savedGlobal_;
        ObjectsAsValues = wasOn_;
        g_DisposeFunction = nullptr;
        GC_Reset();
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        Variable_FreeNameTables();
    }
    static QXObjectBase* New() { return QXObjectBase_Allocate(0, KIND_UNSET, false); }

    bool wasOn_ = false;
    QXObjectBase* savedGlobal_ = nullptr;
};

TEST_F(Collector, WhatTheRootsReachSurvivesAndTheRestGoes)
{
    QXObjectBase* kept = New();
    QXObjectBase* keptDeep = New();
    QXObjectBase* accessor = New();
    QXObjectBase* proto = New();
    // One path of mixed links: the global object holds kept in slot 0, kept holds keptDeep in slot
    // 3, keptDeep holds the accessor under the accessor kind, and the accessor reaches proto
    // through its prototype field alone.
    Refer(g_GlobalObject, 0, kept);
    Refer(kept, 3, keptDeep);
    Refer(keptDeep, 1, accessor, KIND_ACCESSOR);
    accessor->prototype = proto;
    // Reached only from an object nothing reaches: both go in one collection.
    QXObjectBase* orphan = New();
    QXObjectBase* onlyFromOrphan = New();
    Refer(orphan, 0, onlyFromOrphan);
    // A cycle with nothing pointing in.
    QXObjectBase* a = New();
    QXObjectBase* b = New();
    Refer(a, 0, b);
    Refer(b, 0, a);

    // The call returns false although four objects go in this collection, so its result does not
    // tell whether something was released.
    EXPECT_FALSE(VM_CollectGarbage());
    for (QXObjectBase* o : {g_GlobalObject, kept, keptDeep, accessor, proto}) EXPECT_TRUE(Live(o));
    for (QXObjectBase* o : {orphan, onlyFromOrphan, a, b}) EXPECT_FALSE(Live(o));
    // A survivor comes out with the unmarked bit clear.
    EXPECT_EQ(kept->flags & kObjectUnmarked, 0u);
}

TEST_F(Collector, AnObjectHeldByADataStructureSurvives)
{
    QXObjectBase* held = New();
    QXObjectBase* key = New();
    QXObjectBase* loose = New();
    // Nothing reachable from the global object refers to the map; its entry alone has to keep both
    // the key and the value alive.
    const int32_t index = DsMap_CreateIndex();
    ASSERT_NE(DsMap_GetByIndex(index), nullptr);
    Value k;
    k.obj = key;
    k.flags = 0;
    k.kind = KIND_OBJECT;
    Value v = k;
    v.obj = held;
    ASSERT_TRUE(CDS_Map_Add(DsMap_GetByIndex(index), &k, &v));
    VM_CollectGarbage();
    EXPECT_TRUE(Live(held));
    EXPECT_TRUE(Live(key));
    EXPECT_FALSE(Live(loose));
}

TEST_F(Collector, FunctionObjectsKeepTheirScopeAndSelf)
{
    Value method;
    CScriptRef* ref = Value_NewMethod(&method);
    QXObjectBase* scope = New();
    QXObjectBase* self = New();
    ref->scope_value.obj = scope;
    ref->scope_value.kind = KIND_OBJECT;
    ref->self_value.obj = self;
    ref->self_value.kind = KIND_OBJECT;
    Refer(g_GlobalObject, 0, ref);
    VM_CollectGarbage();
    EXPECT_TRUE(Live(scope));
    EXPECT_TRUE(Live(self));
    // Cutting the one reference to the function must take its scope and self along in the same
    // collection. The local Value passed to Value_NewMethod is still in scope, but a C++ local is
    // no root.
    Refer(g_GlobalObject, 0, nullptr, KIND_UNDEFINED);
    VM_CollectGarbage();
    EXPECT_FALSE(Live(scope));
    EXPECT_FALSE(Live(self));
}

// A closure's outer locals are held only through its locals' enclosing-scope
// link; an accessor's functions only through the pair's internal entries.
TEST_F(Collector, ClosuresAccessorsAndTheContextStackKeepWhatTheyHold)
{
    Value method;
    CScriptRef* closure = Value_NewMethod(&method);
    Refer(g_GlobalObject, 0, closure);
    QXObjectBase* locals = New();
    QXObjectBase* outerLocals = New();
    QXObjectBase* capturedThing = New();
    closure->scope_value.obj = locals;
    closure->scope_value.kind = KIND_OBJECT;
    locals->outer_scope = outerLocals;
    Refer(outerLocals, 0, capturedThing);

    Value getterMethod;
    CScriptRef* getter = Value_NewMethod(&getterMethod);
    QXObjectBase* pair = JS_NewAccessorPair(getter, nullptr);
    Refer(g_GlobalObject, 1, pair);
    QXObjectBase* holder = New();
    // Gives the entry the accessor kind, so tracing has to follow internal entries of that kind as
    // well as the object kind used for holder below.
    pair->internal[0].kind = KIND_ACCESSOR;
    Refer(g_GlobalObject, 2, holder);
    QXObjectBase* prototypeHolder = New();
    holder->internal[0].obj = prototypeHolder;
    holder->internal[0].kind = KIND_OBJECT;

    QXObjectBase* beingFilled = New();
    // No slot refers to this object. The context stack is its one holder until the pop below,
    // after which the next collection takes it.
    VM_PushContext(beingFilled);

    // Two objects that hold each other and nothing else.
    QXObjectBase* a = New();
    QXObjectBase* b = New();
    Refer(a, 0, b);
    Refer(b, 0, a);

    VM_CollectGarbage();
    for (QXObjectBase* o : {static_cast<QXObjectBase*>(closure), locals, outerLocals, capturedThing,
                            static_cast<QXObjectBase*>(getter), pair, prototypeHolder, beingFilled})
        EXPECT_TRUE(Live(o));
    EXPECT_FALSE(Live(a));
    EXPECT_FALSE(Live(b));

    VM_PopContext();
    VM_CollectGarbage();
    EXPECT_FALSE(Live(beingFilled));
    EXPECT_TRUE(Live(outerLocals));
}

TEST_F(Collector, DisposeRunsOnceWhenAPlainObjectIsReleased)
{
    Value method;
    CScriptRef* fn = Value_NewMethod(&method);
    fn->native = CountDispose;
    g_DisposeFunction = fn;
    // The function and the prototype both hang from the global object, so they are still alive
    // when doomed is released and its dispose function is looked up through its prototype.
    Refer(g_GlobalObject, 0, fn);
    QXObjectBase* proto = New();
    proto->getOwnProperty = AnswerDispose;
    Refer(g_GlobalObject, 1, proto);
    QXObjectBase* doomed = New();
    doomed->prototype = proto;
    VM_CollectGarbage();
    EXPECT_FALSE(Live(doomed));
    EXPECT_EQ(g_Disposed, 1);
    VM_CollectGarbage();
    EXPECT_EQ(g_Disposed, 1) << "a released object is not disposed again";
}

TEST_F(Collector, ALongChainIsMarkedWithoutDeepRecursion)
{
    // Far deeper than a native stack holds one frame per link.
    constexpr int kLinks = 300000;
    std::vector<QXObjectBase*> chain;
    chain.reserve(kLinks);
    QXObjectBase* previous = g_GlobalObject;
    for (int k = 0; k < kLinks; ++k) {
        QXObjectBase* o = New();
        // Links each new object into slot 0 of the one before it, so the last is reachable through
        // all the others and no other way.
        Refer(previous, 0, o);
        chain.push_back(o);
        previous = o;
    }
    QXObjectBase* loose = New();
    VM_CollectGarbage();
    EXPECT_TRUE(Live(chain.back()));
    EXPECT_TRUE(Live(chain[kLinks / 2]));
    EXPECT_FALSE(Live(loose));
    // Cutting the chain in the middle frees the far half.
    Refer(chain[kLinks / 2], 0, nullptr, KIND_UNDEFINED);
    VM_CollectGarbage();
    EXPECT_TRUE(Live(chain[kLinks / 2]));
    // With 300000 links the cut is at index 150000: that object stays, and 150001 onwards lose
    // their last reference.
    EXPECT_FALSE(Live(chain[kLinks / 2 + 1]));
    EXPECT_FALSE(Live(chain.back()));
}

TEST_F(Collector, GenerationsAboveFourAreTracedOnlyOnTheVeryFirstVisit)
{
    QXObjectBase* young = New();
    // Five is above the limit of four. The first collection here has to count as the very first
    // visit, so the test leans on the GC_Reset in SetUp.
    g_GlobalObject->generation = 5;
    Refer(g_GlobalObject, 0, young);
    VM_CollectGarbage();
    EXPECT_TRUE(Live(young)) << "the first object ever visited passes the test";
    // The reference in slot 0 has not changed since the first collection; the generation of its
    // holder is what lets young go.
    VM_CollectGarbage();
    EXPECT_FALSE(Live(young)) << "after that nothing is traced through it";
    g_GlobalObject->generation = 3;
}

TEST_F(Collector, ShutdownReleasesEveryObjectButInstances)
{
    Value v;
    QXObjectBase* plain = Value_NewObject(&v);
    EXPECT_EQ(v.kind, uint32_t(KIND_OBJECT));
    EXPECT_EQ(v.obj, plain);
    Refer(g_GlobalObject, 0, plain);
    // Lives on the stack and sits in the slot table like other objects, so a shutdown that
    // released it would free memory it does not own. Its destructor runs before TearDown walks the
    // table.
    CInstance instance(0, 0, 100001, -1, false);
    ObjectsAsValues = false;
    GC_FreeAllObjects();
    EXPECT_TRUE(Live(plain)) << "only in objects-as-values mode";
    ObjectsAsValues = true;
    // Kept aside because the shutdown sets g_GlobalObject to null.
    QXObjectBase* global = g_GlobalObject;
    GC_FreeAllObjects();
    EXPECT_FALSE(Live(plain));
    EXPECT_FALSE(Live(global));
    EXPECT_EQ(g_GlobalObject, nullptr);
    EXPECT_TRUE(Live(&instance));
}

TEST_F(Collector, WithoutObjectsAsValuesNothingIsCollected)
{
    ObjectsAsValues = false;
    QXObjectBase* loose = New();
    EXPECT_FALSE(VM_CollectGarbage());
    EXPECT_TRUE(Live(loose));
}

}  // namespace

namespace {

int32_t g_GetterCalls;
CInstance* g_GetterSelf;

bool GetSpeed(CInstance* self, int32_t, Value* out)
{
    ++g_GetterCalls;
    g_GetterSelf = self;
    out->real = 4.5;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

bool SetSpeed(CInstance*, int32_t, Value*) { return true; }

TEST_F(Collector, APendingExceptionKeepsTheThrownObject)
{
    QXObjectBase* thrown = New();
    QXObjectBase* heldByIt = New();
    Refer(thrown, 0, heldByIt);
    // The pending exception acts as a root: the thrown object and what it refers to survive with
    // no slot holding them, until the exception is cleared.
    JS_PendingException.obj = thrown;
    JS_PendingException.flags = 0;
    JS_PendingException.kind = KIND_OBJECT;
    VM_CollectGarbage();
    EXPECT_TRUE(Live(thrown));
    EXPECT_TRUE(Live(heldByIt));
    JS_ClearPendingException();
    VM_CollectGarbage();
    EXPECT_FALSE(Live(thrown));
    EXPECT_FALSE(Live(heldByIt));
}

// An instance reaches each builtin variable of its own as an enumerable
// accessor whose getter runs on it; game-wide ones stay off it.
TEST_F(Collector, InstancesGetAnAccessorPerInstanceBuiltinVariable)
{
    Variable_AddBuiltin("speed", GetSpeed, SetSpeed);
    Variable_AddBuiltin("score", GetSpeed, nullptr);
    auto* instance = new CInstance(0, 0, 100777, -1, false);
    EXPECT_EQ(instance->kind, kObjectInstance);
    Value* speed = QXObjectBase_FindVariable(instance, "speed");
    ASSERT_NE(speed, nullptr);
    ASSERT_EQ(Value_Kind(speed), KIND_OBJECT);
    // Masks out the other flag bits and expects enumerable to be the one attribute set.
    EXPECT_EQ(speed->flags & PROP_ATTRIBUTES, uint32_t(PROP_ENUMERABLE));
    EXPECT_EQ(speed->obj->kind, kObjectAccessor);
    EXPECT_EQ(Value_Kind(&speed->obj->internal[0]), KIND_ACCESSOR);
    EXPECT_EQ(Value_Kind(&speed->obj->internal[1]), KIND_ACCESSOR);
    Value* score = QXObjectBase_FindVariable(instance, "score");
    // Finding no cell and finding an unset cell both count as the variable being absent.
    EXPECT_TRUE(!score || Value_Kind(score) == KIND_UNSET);

    g_GetterCalls = 0;
    Value out;
    // Starts as undefined, so the 4.5 checked below must have been written by the getter.
    Value_SetUndefined(&out);
    JS_CallGetter(instance, speed, &out);
    EXPECT_EQ(g_GetterCalls, 1);
    EXPECT_EQ(g_GetterSelf, instance);
    EXPECT_EQ(out.real, 4.5);
    delete instance;
    // TearDown frees the name tables but does not call this, so the test drops its own
    // registrations, after the instance that uses them.
    Variable_FreeBuiltins();
}

}  // namespace
