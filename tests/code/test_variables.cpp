/*
 * Tests how script variables are stored, found and named. An id below kVariableSlotBase is the
 * index of a builtin variable with a getter and setter; one above it is the base plus a slot in an
 * instance, the global object or a scope. Access goes to a single instance, to a target that may
 * stand for several instances, to the globals, or along a chain of scope objects. The fixture sets
 * up a small world of objects and name tables and undoes this global state after each test. Errors
 * are recorded, not raised, and read through VM_LastErrorText.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/core/runstate.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/object/bare_world.h"

namespace {

// The flags are set to 0 on purpose: the global tests depend on the source value carrying no flags
// of its own.
Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

Value Undefined()
{
    Value v;
    Value_SetUndefined(&v);
    return v;
}

// Leaves the value undefined after freeing, so it can be used again or released a second time
// without harm.
void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

// Objects: 0 obj_base, 1 obj_child (parent obj_base), 2 obj_other, 3 obj_empty;
// index 4 has no object. Instance slot 0 is "hp".
class VariablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous setting is kept and put back in TearDown, because it is global and outlives
        // the fixture.
        catching_ = Error_Catching;
        Error_Catching = true;  // errors are recorded, read through VM_LastErrorText
        VM_ClearLastError();
        World_BareClear();
        BareWorld& w = World_Bare();
        w.objects = {{"obj_base"}, {"obj_child", 0}, {"obj_other"}, {"obj_empty"}, {"gone", -1, false}};
        g_InstanceSlotCount = 4;
        // Room for two global names and four instance names. NamesAndSlots later defines slot 6 to
        // go past the second of these.
        Variable_InitNameTables(2, 4);
        Variable_Define("hp", kTargetSelf, 0);
    }
    void TearDown() override
    {
        // The world's lists hold plain pointers to these instances, so they are cleared directly
        // after the instances are gone.
        instances_.clear();
        World_BareClear();
        Variable_FreeNameTables();
        Variable_FreeBuiltins();
        Builtin_FreeAll();
        // The global object is released before the object pool is freed further down, and the
        // pointer is nulled so that the next test starts without one.
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        ScopeChain = nullptr;
        QXObjectBase_FreePool();
        Error_Catching = catching_;
    }
    // A new instance in the id map and the object lists; in the room unless said.
    CInstance* Make(int32_t id, int32_t object, bool inRoom = true)
    {
        // The fixture owns the instance and the world lists borrow it. Growth of the vector moves
        // the unique_ptr but not the instance, so pointers handed out earlier stay valid.
        instances_.push_back(std::make_unique<CInstance>(0.0f, 0.0f, id, object, true));
        CInstance* i = instances_.back().get();
        World_Bare().instances.push_back(i);
        if (inRoom) World_Bare().room.push_back(i);
        return i;
    }
    // Returns -1 when the slot holds no number, which is how the tests recognise an instance that
    // was not written.
    static double Hp(CInstance* i)
    {
        Value* cell = i->GetVarSlot(0);
        return Value_Kind(cell) == KIND_NUMBER ? cell->real : -1;
    }
    static void SetHp(CInstance* i, double hp)
    {
        Value v = Number(hp);
        // Instance variables are addressed by the base plus their slot; without the base, 0 would
        // mean the first builtin variable.
        Variable_Set(i, kVariableSlotBase + 0, ARRAY_INDEX_NONE, &v);
    }
    std::vector<std::unique_ptr<CInstance>> instances_;
    bool catching_ = false;
};

// ---- builtin variables ----

int g_LastIndex = 0;
// The storage behind the test's builtin variables. It is not reset by the fixture, so a test that
// compares it has to set it first.
double g_Speed = 0;
CInstance* g_LastSelf = nullptr;
// Records who asked and with which index, so a test can see that both arrive unchanged.
bool GetSpeed(CInstance* self, int32_t index, Value* out)
{
    g_LastSelf = self;
    g_LastIndex = index;
    *out = Number(g_Speed);
    return true;
}
bool SetSpeed(CInstance*, int32_t, Value* v)
{
    g_Speed = v->real;
    return true;
}

// Builtin variables are numbered in the order they are added, and a null setter makes one
// read-only. Bad indices give a placeholder name, or false from a read or write.
TEST_F(VariablesTest, BuiltinVariablesByIndex)
{
    Variable_AddBuiltin("speed", GetSpeed, SetSpeed);
    Variable_AddBuiltin("fps", GetSpeed, nullptr);
    EXPECT_EQ(Variable_FindBuiltin("speed"), 0);
    EXPECT_EQ(Variable_FindBuiltin("fps"), 1);
    EXPECT_EQ(Variable_FindBuiltin("speeds"), -1);
    EXPECT_STREQ(Variable_GetBuiltinName(1), "fps");
    EXPECT_STREQ(Variable_GetBuiltinName(2), "<unknown built-in variable>");
    EXPECT_STREQ(Variable_GetBuiltinName(-1), "<unknown built-in variable>");
    EXPECT_EQ(Variable_GetBuiltin(0)->canSet, 1);
    EXPECT_EQ(Variable_GetBuiltin(1)->canSet, 0);

    CInstance* a = Make(100001, 0);
    Value v = Number(4);
    EXPECT_TRUE(Variable_Set(a, 0, ARRAY_INDEX_NONE, &v));
    Value out = Undefined();
    // The index 7 has no meaning for this variable; it is passed to see that the getter receives
    // it.
    EXPECT_TRUE(Variable_Get(a, 0, 7, &out));
    EXPECT_EQ(out.real, 4);
    EXPECT_EQ(g_LastIndex, 7);
    EXPECT_EQ(g_LastSelf, a);

    Value w = Number(99);
    EXPECT_FALSE(Variable_Set(a, 1, ARRAY_INDEX_NONE, &w)) << "read-only";
    // "fps" shares its getter with "speed", so a refused write that still got through would show
    // here as 99.
    EXPECT_EQ(g_Speed, 4);
    EXPECT_FALSE(Variable_Get(a, 5, ARRAY_INDEX_NONE, &out)) << "no such builtin variable";
    EXPECT_FALSE(Variable_Set(a, -1, ARRAY_INDEX_NONE, &w));
}

TEST_F(VariablesTest, AtMost500BuiltinVariables)
{
    const bool headless = Run_Headless;
    Run_Headless = true;  // the message box stays shut
    // Adds one more than the table holds: v0 to v499 are accepted and v500 is refused.
    for (int i = 0; i < 501; ++i) Variable_AddBuiltin(("v" + std::to_string(i)).c_str(), GetSpeed, nullptr);
    Run_Headless = headless;
    EXPECT_EQ(Variable_BuiltinCount(), 500);
    EXPECT_EQ(Variable_FindBuiltin("v499"), 499);
    EXPECT_EQ(Variable_FindBuiltin("v500"), -1);
    Variable_FreeBuiltins();
    EXPECT_EQ(Variable_BuiltinCount(), 0);
    EXPECT_EQ(Variable_FindBuiltin("v1"), -1);
}

// ---- one instance ----

TEST_F(VariablesTest, InstanceSlotsReadUnsetUntilWrittenAndTakeIndices)
{
    CInstance* a = Make(100001, 0);
    Value out = Undefined();
    // Reading a slot that was not written succeeds; the value that comes back is of the unset
    // kind.
    EXPECT_TRUE(Variable_Get(a, kVariableSlotBase + 2, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);

    Value five = Number(5);
    // Writing with a packed index turns the slot into an array and makes row 1 with its cell 3.
    // Reading row 4, which does not exist, fails instead of creating it.
    EXPECT_TRUE(Variable_Set(a, kVariableSlotBase + 2, Array_PackIndex(1, 3), &five));
    EXPECT_TRUE(Variable_Get(a, kVariableSlotBase + 2, Array_PackIndex(1, 3), &out));
    EXPECT_EQ(out.real, 5);
    EXPECT_FALSE(Variable_Get(a, kVariableSlotBase + 2, Array_PackIndex(4, 0), &out)) << "no such element";
    Release(&out);

    // An instance without slots reads nothing and writes nothing, silently.
    g_InstanceSlotCount = 0;
    // Made while the slot count is 0, so this instance gets no slot storage. The write reports
    // success although nothing is stored.
    CInstance* bare = Make(100002, 0);
    EXPECT_FALSE(Variable_Get(bare, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_TRUE(Variable_Set(bare, kVariableSlotBase, ARRAY_INDEX_NONE, &five));
    EXPECT_EQ(bare->variables, nullptr);
}

// ---- through targets ----

TEST_F(VariablesTest, AllInAnEmptyRoom)
{
    // The value -8 is a marker: a failed read must not touch the output, so it has to be there
    // still.
    Value out = Number(-8);
    EXPECT_FALSE(Variable_GetOnTarget(kTargetAll, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Variable_NoInstance, 1);
    EXPECT_EQ(out.real, -8) << "the out value is left as it was";
    Value v = Number(1);
    EXPECT_FALSE(Variable_SetOnTarget(kTargetAll, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "Unable to find any instance for object index '-3'");
    VM_ClearLastError();
    // The slot form treats a missing target as nothing to do and returns true without an error,
    // where Variable_SetOnTarget returns false and records one.
    EXPECT_TRUE(Variable_SetSlotOnTarget(kTargetAll, 0, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "");
    EXPECT_FALSE(Variable_GetSlotOnTarget(kTargetAll, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_STREQ(Target_GetObjectName(kTargetAll), "<unknown_object>");
}

// A read takes the first instance that is neither marked nor deactivated, here the third one made,
// while a write reaches both active ones.
TEST_F(VariablesTest, AllReadsTheFirstActiveAndWritesEveryActive)
{
    CInstance* dead = Make(100001, 0);
    CInstance* off = Make(100002, 2);
    CInstance* a = Make(100003, 2);
    CInstance* b = Make(100004, 1);
    dead->marked = 1;
    off->deactivated = 1;
    SetHp(a, 10);
    SetHp(b, 20);
    Value out = Undefined();
    // Set beforehand so that the check below proves a successful read clears it.
    Variable_NoInstance = 1;
    EXPECT_TRUE(Variable_GetOnTarget(kTargetAll, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Variable_NoInstance, 0);
    EXPECT_EQ(out.real, 10);
    EXPECT_STREQ(Target_GetObjectName(kTargetAll), "obj_other");

    Value v = Number(3);
    EXPECT_TRUE(Variable_SetOnTarget(kTargetAll, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(Hp(a), 3);
    EXPECT_EQ(Hp(b), 3);
    EXPECT_EQ(Hp(dead), -1) << "a marked instance is skipped";
    EXPECT_EQ(Hp(off), -1) << "a deactivated instance is skipped";
}

// Instances are looked up in the object's own list and then in the two pending lists, for changed
// objects and for changed activation. The plain form accepts descendants in the pending lists; the
// slot form wants the exact object there.
TEST_F(VariablesTest, ObjectTargetsIncludeDescendantsAndPendingInstances)
{
    // This instance is deactivated below, so a read of object 0 has to come from the child.
    CInstance* parentOff = Make(100001, 0);
    CInstance* child = Make(100002, 1);
    parentOff->deactivated = 1;
    SetHp(child, 7);
    Value out = Undefined();
    EXPECT_TRUE(Variable_GetOnTarget(0, kVariableSlotBase, ARRAY_INDEX_NONE, &out)) << "a child counts for its parent";
    EXPECT_EQ(out.real, 7);
    EXPECT_TRUE(Variable_GetSlotOnTarget(1, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 7);

    // An instance whose object changed is found through the pending list;
    // the slot form takes only an exact object there.
    auto changed = std::make_unique<CInstance>(0.0f, 0.0f, 100010, 1, false);
    SetHp(changed.get(), 11);
    World_Bare().pendingObjectChanges.push_back(changed.get());
    // Object 3 is neither the instance's object nor a parent of it, so the pending entry does not
    // count.
    EXPECT_FALSE(Variable_GetOnTarget(3, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    // Marking the child takes away the last usable instance in the ordinary lists, so the lookup
    // has to go on to the pending ones.
    child->marked = 1;
    EXPECT_TRUE(Variable_GetOnTarget(0, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 11);
    EXPECT_FALSE(Variable_GetSlotOnTarget(0, 0, ARRAY_INDEX_NONE, &out)) << "not the exact object";
    EXPECT_TRUE(Variable_GetSlotOnTarget(1, 0, ARRAY_INDEX_NONE, &out));

    // An instance whose activation changed is read from the second pending list.
    World_Bare().pendingObjectChanges.clear();
    World_Bare().pendingActivations.push_back(changed.get());
    EXPECT_TRUE(Variable_GetOnTarget(0, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_TRUE(Variable_GetSlotOnTarget(1, 0, ARRAY_INDEX_NONE, &out));
    EXPECT_FALSE(Variable_GetSlotOnTarget(0, 0, ARRAY_INDEX_NONE, &out));

    // Writes: the object's list, then the pending lists.
    Value v = Number(5);
    EXPECT_TRUE(Variable_SetOnTarget(0, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(Hp(changed.get()), 5);
    // The write skips the deactivated instance even though its object is the one named.
    EXPECT_EQ(Hp(parentOff), -1);
    Value s = Number(6);
    // Returns true although no instance was written; the next check shows that 5 is still there
    // and not 6.
    EXPECT_TRUE(Variable_SetSlotOnTarget(1, 0, ARRAY_INDEX_NONE, &s));
    EXPECT_EQ(Hp(changed.get()), 5) << "the slot form's write leaves the activation list alone";
    // The instance is destroyed when the test body ends, before TearDown runs, so its plain
    // pointer must leave the list here.
    World_Bare().pendingActivations.clear();
}

// The room is not empty, but it has no instance of the object asked for. The error names the
// object, or "(null)" when the index has no object. The slot form stays silent as before.
TEST_F(VariablesTest, WritingAnObjectWithoutInstances)
{
    Make(100001, 0);
    Value v = Number(1);
    EXPECT_FALSE(Variable_SetOnTarget(3, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "Unable to find any instance for object index '3' name 'obj_empty'");
    EXPECT_FALSE(Variable_SetOnTarget(4, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "Unable to find any instance for object index '4' name '(null)'");
    VM_ClearLastError();
    EXPECT_TRUE(Variable_SetSlotOnTarget(3, 0, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "");
    Value out = Undefined();
    EXPECT_FALSE(Variable_GetOnTarget(3, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Variable_NoInstance, 1);
}

// An id reaches an instance even while it is deactivated, which its object number and kTargetAll
// do not. A marked instance cannot be reached by its id either.
TEST_F(VariablesTest, InstanceIdTargets)
{
    CInstance* off = Make(100001, 2);
    CInstance* dead = Make(100002, 2);
    off->deactivated = 1;
    dead->marked = 1;
    SetHp(off, 4);
    Value out = Undefined();
    EXPECT_TRUE(Variable_GetOnTarget(100001, kVariableSlotBase, ARRAY_INDEX_NONE, &out)) << "deactivated, by id";
    EXPECT_EQ(out.real, 4);
    EXPECT_FALSE(Variable_GetOnTarget(2, kVariableSlotBase, ARRAY_INDEX_NONE, &out)) << "not by its object";
    EXPECT_FALSE(Variable_GetOnTarget(kTargetAll, kVariableSlotBase, ARRAY_INDEX_NONE, &out)) << "nor through all";
    EXPECT_FALSE(Variable_GetOnTarget(100002, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Variable_NoInstance, 1);
    EXPECT_STREQ(Target_GetObjectName(100001), "obj_other");
    EXPECT_STREQ(Target_GetObjectName(100002), "<unknown_object>");
    EXPECT_STREQ(Target_GetObjectName(1), "obj_child");
    // Index 9 is past the object list and gives "<undefined>". Targets that lead to no usable
    // instance give "<unknown_object>" instead.
    EXPECT_STREQ(Target_GetObjectName(9), "<undefined>");
    EXPECT_STREQ(Target_GetObjectName(kTargetSelf), "<unknown_object>");

    Value v = Number(9);
    EXPECT_TRUE(Variable_SetOnTarget(100001, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_EQ(Hp(off), 9);
    EXPECT_FALSE(Variable_SetOnTarget(100002, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_STREQ(VM_LastErrorText(), "Unable to find any instance for object index '100002'");
    // Global, other and self have no instance behind them in these functions, so reads and writes
    // through them fail.
    EXPECT_FALSE(Variable_SetOnTarget(kTargetGlobal, kVariableSlotBase, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_SetSlotOnTarget(kTargetOther, 0, ARRAY_INDEX_NONE, &v));
    EXPECT_FALSE(Variable_GetOnTarget(kTargetSelf, kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Variable_NoInstance, 1);
}

// ---- globals ----

void Builtin_Abs(Value*, CInstance*, CInstance*, int32_t, Value*) {}

TEST_F(VariablesTest, GlobalsKeepTheirFlagsAndNameFunctions)
{
    // Two slots, one for "score" and one for "abs". TearDown releases whichever object is global
    // at the end of the test.
    g_GlobalObject = QXObjectBase_Allocate(2, KIND_UNSET, false);
    Variable_Define("score", kTargetGlobal, 0);
    Variable_Define("abs", kTargetGlobal, 1);
    // The function has an empty body because it is not called here; its address is compared with
    // the native pointer of the method below.
    Builtin_Register("abs", Builtin_Abs, 1, 0);

    Value out = Undefined();
    EXPECT_TRUE(Variable_GetGlobal(kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);

    Value v = Number(10);
    v.flags = 0;
    Variable_SetGlobal(kVariableSlotBase, ARRAY_INDEX_NONE, &v);
    Value* cell = g_GlobalObject->GetVarSlot(0);
    // The source value had flags 0, so the 7 comes from the store itself and not from the value.
    EXPECT_EQ(cell->flags, 7u) << "a first write gets the default flags";
    cell->flags = 3;
    Value w = Number(11);
    // The source flags differ from those of the cell, so copying them over would turn 3 into 1.
    w.flags = 1;
    Variable_SetGlobal(kVariableSlotBase, ARRAY_INDEX_NONE, &w);
    EXPECT_EQ(cell->flags, 3u) << "later writes keep them";
    EXPECT_EQ(cell->real, 11);

    // An unset global named like a builtin reads as a method of it.
    EXPECT_TRUE(Variable_GetGlobal(kVariableSlotBase + 1, ARRAY_INDEX_NONE, &out));
    ASSERT_EQ(Value_Kind(&out), KIND_OBJECT);
    auto* method = static_cast<CScriptRef*>(out.obj);
    EXPECT_EQ(method->kind, kObjectFunction);
    EXPECT_EQ(method->native, Builtin_Abs);
    // The read handed out a method object, and the test releases it here.
    QXObjectBase_Release(method);

    QXObjectBase* bare = g_GlobalObject;
    // A global object without slots makes the read fail. The old object is kept in bare and
    // released at the end, while the new one is left to TearDown.
    g_GlobalObject = QXObjectBase_Allocate(0, KIND_UNSET, false);
    EXPECT_FALSE(Variable_GetGlobal(kVariableSlotBase, ARRAY_INDEX_NONE, &out));
    QXObjectBase_Release(bare);
}

// Before the table exists, and outside its range, a flag reads as 0. Loading saved flags replaces
// the whole table, so its size goes from 10000 to 3, and a nonzero byte such as 200 becomes 1.
TEST_F(VariablesTest, GlobalFlagTable)
{
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase), 0);
    Variable_InitGlobalFlags();
    EXPECT_EQ(Variable_GlobalFlagCount(), 10000);
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase + 9999), 0);
    const uint8_t saved[] = {0, 1, 200};
    Variable_SetGlobalFlags(saved, 3);
    EXPECT_EQ(Variable_GlobalFlagCount(), 3);
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase + 1), 1);
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase + 2), 1);
    EXPECT_EQ(Variable_GetGlobalFlag(kVariableSlotBase + 3), 0) << "outside the table";
    // 5 is below the slot base and therefore no global slot.
    EXPECT_EQ(Variable_GetGlobalFlag(5), 0);
    Variable_SetGlobalFlags(nullptr, 0);
    EXPECT_EQ(Variable_GlobalFlagCount(), 0);
}

// ---- names ----

TEST_F(VariablesTest, NamesAndSlots)
{
    Variable_AddBuiltin("x", GetSpeed, SetSpeed);
    EXPECT_EQ(Variable_Define("rank", kTargetGlobal, 1), kVariableSlotBase + 1);
    EXPECT_EQ(Variable_Define("timer", kTargetSelf, 3), kVariableSlotBase + 3);
    EXPECT_EQ(Variable_Define("late", kTargetSelf, 6), kVariableSlotBase + 6) << "past the array";
    EXPECT_EQ(Variable_Define("i", kTargetLocal, 2), kVariableSlotBase + 2);
    // With kTargetBuiltin nothing is defined: the name is looked up and the slot argument ignored.
    // "rank" is found among the global names, "timer" among the instance names, "x" among the
    // builtin variables, and an unknown name gives -1.
    EXPECT_EQ(Variable_Define("rank", kTargetBuiltin, 0), kVariableSlotBase + 1);
    EXPECT_EQ(Variable_Define("timer", kTargetBuiltin, 0), kVariableSlotBase + 3);
    EXPECT_EQ(Variable_Define("x", kTargetBuiltin, 0), 0);
    EXPECT_EQ(Variable_Define("nothing", kTargetBuiltin, 0), -1);
    EXPECT_EQ(Variable_Define("bad", kTargetGlobal, -1), -1);

    EXPECT_EQ(Variable_FindName("timer"), 3);
    EXPECT_EQ(Variable_FindName("late"), 6);
    EXPECT_EQ(Variable_FindGlobalName("rank"), 1);
    // Global and instance names are separate tables, so a global name is not found here.
    EXPECT_EQ(Variable_FindName("rank"), -1);

    g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
    QXObjectBase* other = QXObjectBase_Allocate(0, KIND_UNSET, false);
    // The object decides the table: the global object uses the global names, others the instance
    // names.
    EXPECT_EQ(Variable_FindSlot(g_GlobalObject, "rank"), 1);
    EXPECT_EQ(Variable_FindSlot(other, "rank"), -1);
    EXPECT_EQ(Variable_FindSlot(other, "timer"), 3);
    // "rank" has slot 1, so the global table counts two names and the new one gets slot 2. The
    // highest instance slot is 6, from "late", so "speed_low" gets 7. Asking again returns 7 and
    // adds nothing.
    EXPECT_EQ(Variable_FindOrAddSlot(g_GlobalObject, "lives"), 2) << "appended to the two global names";
    EXPECT_EQ(Variable_FindOrAddSlot(other, "speed_low"), 7) << "appended after the highest instance slot";
    EXPECT_EQ(Variable_FindOrAddSlot(other, "speed_low"), 7);
    QXObjectBase_Release(other);

    // Renaming a slot keeps the lookups right.
    Variable_Define("clock", kTargetSelf, 3);
    EXPECT_EQ(Variable_FindName("clock"), 3);
    EXPECT_EQ(Variable_FindName("timer"), -1);

    EXPECT_STREQ(Variable_GetName(nullptr, kTargetGlobal, kVariableSlotBase + 1), "rank");
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetGlobal, kVariableSlotBase + 0), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetSelf, kVariableSlotBase + 3), "clock");
    // The targets -9 and 100005 also use the instance names, while 7 finds nothing for a slot that
    // does have a name.
    EXPECT_STREQ(Variable_GetName(nullptr, -9, kVariableSlotBase + 6), "late");
    EXPECT_STREQ(Variable_GetName(nullptr, 100005, kVariableSlotBase + 0), "hp");
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetSelf, kVariableSlotBase + 5), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName(nullptr, 7, kVariableSlotBase + 3), "<unknown variable>");
    // An id below the slot base is taken from the builtin table, whatever the target.
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetSelf, 0), "x");
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetSelf, 40), "<unknown built-in variable>");

    // The second argument picks the table: 0 for builtin variables, 1 for instance names and 3 for
    // global names. A name from another table gives -1.
    EXPECT_EQ(Variable_FindForDebugger("x", 0), 0);
    EXPECT_EQ(Variable_FindForDebugger("clock", 0), -1);
    EXPECT_EQ(Variable_FindForDebugger("clock", 1), kVariableSlotBase + 3);
    EXPECT_EQ(Variable_FindForDebugger("rank", 1), -1);
    EXPECT_EQ(Variable_FindForDebugger("rank", 3), kVariableSlotBase + 1);
}

// In this mode a single table numbers names in the order they come, and a repeated name gets its
// first number back. Variable_FindOrAddId tries the builtin variables first, so "x" gives 0 and
// uses up no slot.
TEST_F(VariablesTest, OlderNameTable)
{
    Variable_AddBuiltin("x", GetSpeed, SetSpeed);
    Variable_UseOldNames = true;
    EXPECT_EQ(Variable_AddName("a"), kVariableSlotBase + 0);
    EXPECT_EQ(Variable_AddName("b"), kVariableSlotBase + 1);
    EXPECT_EQ(Variable_AddName("a"), kVariableSlotBase + 0);
    EXPECT_EQ(Variable_FindOrAddId("x"), 0);
    EXPECT_EQ(Variable_FindOrAddId("c"), kVariableSlotBase + 2);
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetSelf, kVariableSlotBase + 1), "b");
    EXPECT_STREQ(Variable_GetName(nullptr, kTargetGlobal, kVariableSlotBase + 9), "<unknown variable>");
    // The fixture does not restore this switch, so the test has to turn it off itself.
    Variable_UseOldNames = false;
}

TEST_F(VariablesTest, CodeLocalsFromTheDataFile)
{
    // A data file with three texts, each behind its length word.
    std::vector<uint8_t> data(64, 0);
    // Copies the terminator as well, because the loader needs it to find the end of a name.
    auto put = [&](uint32_t at, const char* text) { std::memcpy(&data[at], text, std::strlen(text) + 1); };
    put(8, "tsl_Script_fire");
    put(32, "count");
    put(48, "angle");
    // The first word counts the units. Each unit has its number of locals, the offset of its name,
    // and then a pair of slot and name offset for every local. That makes 1 + (2 + 2 * 2) + (2 +
    // 2) = 11 words.
    const uint32_t words[] = {2,              // two code units
                              2, 8, 0, 32, 1, 48,  // fire: local 0 count, local 1 angle
                              1, 0, 0, 0};       // a unit without names
    ASSERT_TRUE(Variable_LoadCodeLocals(words, 11, data.data(), uint32_t(data.size())));
    EXPECT_STREQ(Variable_GetName("tsl_Script_fire", kTargetLocal, kVariableSlotBase + 1), "angle");
    EXPECT_STREQ(Variable_GetName("tsl_Script_fire", -12, kVariableSlotBase + 0), "count");
    EXPECT_STREQ(Variable_GetName("tsl_Script_fire", kTargetLocal, kVariableSlotBase + 2), "<unknown variable>");
    EXPECT_STREQ(Variable_GetName("other", kTargetLocal, kVariableSlotBase + 0), "<unknown variable>");
    // Without the prefix the name is not found yet; the switch set below is what allows it.
    EXPECT_STREQ(Variable_GetName("fire", kTargetLocal, kVariableSlotBase + 1), "<unknown variable>");
    ObjectsAsValues = true;  // a script's locals are also found under its code name
    EXPECT_STREQ(Variable_GetName("fire", kTargetLocal, kVariableSlotBase + 1), "angle");
    ObjectsAsValues = false;

    // Bad input is refused, never read past.
    const uint32_t tooMany[] = {1000, 1, 2};
    EXPECT_FALSE(Variable_LoadCodeLocals(tooMany, 3, data.data(), uint32_t(data.size())));
    const uint32_t longLocals[] = {1, 50, 8};
    EXPECT_FALSE(Variable_LoadCodeLocals(longLocals, 3, data.data(), uint32_t(data.size())));
    // The offsets 9999 and 70 lie outside the 64 bytes of data. The load still succeeds and those
    // names are left out. It also replaces the earlier table, so "tsl_Script_fire" is no longer
    // known.
    const uint32_t badOffset[] = {1, 1, 9999, 0, 70};
    EXPECT_TRUE(Variable_LoadCodeLocals(badOffset, 5, data.data(), uint32_t(data.size())));
    EXPECT_STREQ(Variable_GetName("tsl_Script_fire", kTargetLocal, kVariableSlotBase), "<unknown variable>");
    // Fills the last byte, so a name starting at offset 63 has no terminator inside the data.
    data[63] = 'x';
    const uint32_t unterminated[] = {1, 0, 63};
    EXPECT_TRUE(Variable_LoadCodeLocals(unterminated, 3, data.data(), uint32_t(data.size())));
}

// ---- scope chain ----

void Getter(Value* result, CInstance*, CInstance*, int32_t, Value*) { *result = Number(77); }

// Uses the chain head, empty, outer. The middle object has no slots and has to be passed over
// without ending the search.
TEST_F(VariablesTest, ScopeChainReadsWritesAndDeletes)
{
    QXObjectBase* head = QXObjectBase_Allocate(4, KIND_UNSET, false);
    QXObjectBase* outer = QXObjectBase_Allocate(4, KIND_UNSET, false);
    QXObjectBase* empty = QXObjectBase_Allocate(0, KIND_UNSET, false);
    head->outer_scope = empty;
    empty->outer_scope = outer;
    ScopeChain = head;

    Value out = Undefined();
    EXPECT_FALSE(Variable_GetInScope(kVariableSlotBase + 1, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);

    Value v = Number(5);
    // Changing the kind by hand marks the variable as set, which is what the search looks for; its
    // number comes from the write that follows.
    outer->GetVarSlot(1)->kind = KIND_NUMBER;  // set in the outer scope only
    Variable_SetInScope(kVariableSlotBase + 1, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(outer->GetVarSlot(1)->real, 5) << "written where it is set";
    EXPECT_EQ(Value_Kind(head->GetVarSlot(1)), KIND_UNSET);
    EXPECT_TRUE(Variable_GetInScope(kVariableSlotBase + 1, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 5);

    Variable_SetInScope(kVariableSlotBase + 2, ARRAY_INDEX_NONE, &v);
    EXPECT_EQ(head->GetVarSlot(2)->real, 5) << "a new variable goes to the head";
    EXPECT_EQ(head->GetVarSlot(2)->flags, 7u);

    EXPECT_FALSE(Variable_DeleteInScope(kVariableSlotBase + 1, ARRAY_INDEX_NONE)) << "not deletable";
    // With flag value 2 the variable may be deleted. Deleting makes the slot unset and keeps its
    // place in the object.
    outer->GetVarSlot(1)->flags = 2;
    EXPECT_TRUE(Variable_DeleteInScope(kVariableSlotBase + 1, ARRAY_INDEX_NONE));
    EXPECT_EQ(Value_Kind(outer->GetVarSlot(1)), KIND_UNSET);
    // A variable that is set nowhere counts as deleted, so false is left to mean that deletion was
    // refused.
    EXPECT_TRUE(Variable_DeleteInScope(kVariableSlotBase + 3, ARRAY_INDEX_NONE)) << "found nowhere";

    // An accessor is read through its getter.
    QXObjectBase* accessor = QXObjectBase_Allocate(2, KIND_UNSET, false);
    // Builds the accessor by hand: the object's kind is changed, its internal slot 0 holds the
    // getter, and the variable refers to the object. Reading the variable must run the getter and
    // give 77, not the accessor object.
    accessor->kind = kObjectAccessor;
    Value fn;
    CScriptRef* getter = Value_NewMethod(&fn);
    getter->native = Getter;
    Value* slot0 = &accessor->internal[0];
    slot0->obj = getter;
    slot0->kind = KIND_ACCESSOR;
    Value* cell = outer->GetVarSlot(3);
    cell->obj = accessor;
    cell->kind = KIND_OBJECT;
    EXPECT_TRUE(Variable_GetInScope(kVariableSlotBase + 3, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(Value_Kind(&out), KIND_NUMBER);
    EXPECT_EQ(out.real, 77);

    // The chain is cleared before its objects are released, so the global does not point at freed
    // objects.
    ScopeChain = nullptr;
    for (QXObjectBase* o : {head, outer, empty, accessor}) QXObjectBase_Release(o);
    QXObjectBase_Release(getter);
}

TEST_F(VariablesTest, ChainFromAGivenHead)
{
    // An object of no slots keeps its variables in its map and is still searched.
    QXObjectBase* locals = QXObjectBase_Allocate(4, KIND_UNSET, false);
    QXObjectBase* mapOnly = QXObjectBase_Allocate(0, KIND_UNSET, false);
    locals->outer_scope = mapOnly;
    Value seven = Number(7);
    // Asking the object for the slot makes the cell when there is none, unlike the chain lookups
    // tested below.
    Value_WriteIndexed(QXObjectBase_GetVarSlot(mapOnly, 5), &seven, ARRAY_INDEX_NONE);

    Value out = Undefined();
    EXPECT_TRUE(Variable_GetInChain(locals, kVariableSlotBase + 5, ARRAY_INDEX_NONE, &out));
    EXPECT_EQ(out.real, 7);
    Value* cell = nullptr;
    // The result is the object that holds the variable, and the cell comes back through the last
    // argument. Here the holder is the second object, so the search did go past the head.
    EXPECT_EQ(Variable_FindInChain(locals, kVariableSlotBase + 5, &cell), mapOnly);
    EXPECT_EQ(cell, QXObjectBase_GetVarSlot(mapOnly, 5));
    // Reading a missing variable makes no cell for it.
    EXPECT_FALSE(Variable_GetInChain(locals, kVariableSlotBase + 6, ARRAY_INDEX_NONE, &out));
    // The object was made with room for four slots, but their storage does not exist until
    // something is stored. A failed read must not bring it about.
    EXPECT_EQ(locals->variables, nullptr);

    // A store finds the holder; without one it goes to the head only when asked.
    Value nine = Number(9);
    EXPECT_TRUE(Variable_SetInChain(locals, kVariableSlotBase + 5, ARRAY_INDEX_NONE, &nine, false));
    EXPECT_EQ(QXObjectBase_GetVarSlot(mapOnly, 5)->real, 9);
    // With the last argument false, a store that finds no holder fails, and the next line shows
    // that it left no cell behind.
    EXPECT_FALSE(Variable_SetInChain(locals, kVariableSlotBase + 6, ARRAY_INDEX_NONE, &nine, false));
    EXPECT_EQ(Variable_FindInChain(locals, kVariableSlotBase + 6, &cell), nullptr);
    EXPECT_TRUE(Variable_SetInChain(locals, kVariableSlotBase + 6, ARRAY_INDEX_NONE, &nine, true));
    EXPECT_EQ(Variable_FindInChain(locals, kVariableSlotBase + 6, &cell), locals);
    // Without a head there is nowhere to create the variable, so the store fails even though
    // creation was asked for.
    EXPECT_FALSE(Variable_SetInChain(nullptr, kVariableSlotBase + 6, ARRAY_INDEX_NONE, &nine, true));

    for (QXObjectBase* o : {locals, mapOnly}) QXObjectBase_Release(o);
}

}  // namespace
