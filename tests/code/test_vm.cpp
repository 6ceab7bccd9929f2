/*
 * Runs short bytecode programs through the virtual machine and checks the value left behind, the
 * slots written or the error text reported. Test bodies assemble their words with VmAsm, and the
 * fixture wraps them in a code unit, executes it with optional self and arguments, and destroys
 * the unit at teardown. The machine works on global state, so a fresh world, name tables, global
 * object and string table are set up before a test runs and torn down after it. Errors are
 * observed in two ways: normally the last error text is read after the run, while the uncaught
 * form lets execution continue and gathers the messages in order. Later tests cover the script
 * modes, where extra bits of the instruction word select different conversion rules.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "code/vm_assembler.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/extension/extension.h"
#include "runner/object/instance.h"
#include "runner/object/objectbase.h"
#include "runner/object/bare_world.h"
#include "runner/app/game_data.h"
#include "runner/code/scripts.h"
#include "tests/support/extn_chunk.h"

namespace {

Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

Value Int32(int32_t i)
{
    Value v;
    // The wide member is zeroed before the 32-bit one is stored; in the other order, members
    // sharing storage would lose the number.
    v.i64 = 0;
    v.i32 = i;
    v.flags = 0;
    v.kind = KIND_INT32;
    return v;
}

// Variable ids count up from this base, so kSlot + n means slot n. The scope given with the id
// picks the owner: the same kSlot is "hp" on an instance and "score" on the global object.
constexpr int32_t kSlot = kVariableSlotBase;

// Objects: 0 obj_a, 1 obj_b. Instance slot 0 "hp", global slot 0 "score".
class VmTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The previous mode is kept here and put back by TearDown, because the flag is global and
        // outlives the test.
        catching_ = Error_Catching;
        // With catching on, Run returns after a failure and Error() reads its text. RunUncaught
        // switches this off for the length of one run.
        Error_Catching = true;
        Code_ErrorFlag = false;
        VM_ClearLastError();
        World_BareClear();
        World_Bare().objects = {{"obj_a"}, {"obj_b"}};
        // The slot counts, the name tables and the global object are all sized 4, so slots 0 to 3
        // are usable. Change them together, since one test reads global slot 3.
        g_InstanceSlotCount = 4;
        g_GlobalSlotCount = 4;
        Variable_InitNameTables(4, 4);
        Variable_Define("hp", kTargetSelf, 0);
        Variable_Define("score", kTargetGlobal, 0);
        g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
        VM_SetLocalCount(4);
        // PushS takes an index into this table. A test that needs other texts replaces the whole
        // table before its run, which also changes what the old indices mean.
        Game_Strings = {"ab", "hello", ""};
    }
    void TearDown() override
    {
        // Run only creates units; they stay alive until here and go before the tables and pools
        // below are freed.
        for (CCode* u : units_) CCode_Destroy(u);
        // The world lists hold raw pointers to these instances, so they are emptied directly
        // afterwards and nothing may walk them in between.
        instances_.clear();
        World_BareClear();
        Variable_FreeNameTables();
        Builtin_FreeAll();
        Variable_FreeBuiltins();
        // The global object is released before the object pool is freed, and the pointer is
        // cleared so that no later test finds the old one.
        if (g_GlobalObject) QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        QXObjectBase_FreePool();
        VM_FreeStackPool();
        Game_Strings.clear();
        Error_Catching = catching_;
    }
    // The fixture owns the new instance and the world gets plain pointers to it, so the returned
    // pointer is good only until instances_ is cleared. Instances enter the world lists in the
    // order of the calls. With inRoom false, the instance is known to the world but is not in the
    // room list.
    CInstance* Make(int32_t id, int32_t object, bool inRoom = true)
    {
        instances_.push_back(std::make_unique<CInstance>(0.0f, 0.0f, id, object, true));
        CInstance* i = instances_.back().get();
        World_Bare().instances.push_back(i);
        if (inRoom) World_Bare().room.push_back(i);
        return i;
    }
    // Runs the code and returns its result value (undefined when none).
    Value Run(VmAsm& a, CInstance* self = nullptr, std::vector<Value> args = {}, int32_t locals = 0)
    {
        CCode* unit = a.Unit("test_code", locals);
        // The unit is recorded before execution, so TearDown destroys it whatever the run does.
        units_.push_back(unit);
        Value result;
        Value_SetUndefined(&result);
        // The same instance fills both instance parameters, and it may be null for code that
        // touches no instance. The arguments are handed over as a pointer into the vector, so they
        // live only as long as this call.
        VM_ExecuteBytecode(unit, self, self, &result, nullptr, int32_t(args.size()), args.empty() ? nullptr : args.data(),
                           0, nullptr);
        return result;
    }
    double RunReal(VmAsm& a)
    {
        Value r = Run(a);
        // The program must end with a real value. An int32 or double entry therefore needs a Conv
        // to a value first, and an int32 entry comes out of that as a real. The check does not
        // stop the test, so the number is returned even after a mismatch.
        EXPECT_EQ(Value_Kind(&r), KIND_NUMBER);
        return r.real;
    }
    std::string Error() const { return VM_LastErrorText(); }
    // The report of an error thrown where no handler takes it: the error's
    // kind and message, then its (empty) call stack.
    static std::string Unhandled(const char* kind, const char* message)
    {
        return std::string("Unable to find a handler for exception ") + kind + ": " + message + "\n\n";
    }
    // Runs with errors reported rather than caught: each handler goes on
    // after its message, and every message is kept.
    std::vector<std::string> RunUncaught(VmAsm& a, Value* result = nullptr, CInstance* self = nullptr)
    {
        // The hook is a lambda without captures, so it can reach the local vector only through a
        // static pointer. That pointer is good only during this call, which is why the hook is
        // removed before returning.
        static std::vector<std::string>* sink;
        std::vector<std::string> errors;
        sink = &errors;
        Error_Catching = false;
        Error_Aborted = true;  // no report window or text
        Error_ExitHook = [](int) { sink->push_back(VM_LastErrorText()); };
        Value r = Run(a, self);
        Error_ExitHook = nullptr;
        Error_Aborted = false;
        Error_Catching = true;
        // A caller that passes a result pointer takes over the value and must free it if it holds
        // a string; otherwise it is freed here.
        if (result)
            *result = r;
        else
            Value_Free(&r);
        return errors;
    }

    // Sole owner of the instances made by a test; clearing it destroys them.
    std::vector<std::unique_ptr<CInstance>> instances_;
    std::vector<CCode*> units_;
    bool catching_ = false;
};

// ---- arithmetic and conversions ----

TEST_F(VmTest, TypedIntegersAddToAnIntegerEntryAndValuesToAnIntegerValue)
{
    VmAsm a;
    a.PushI(2);
    a.PushI(3);
    // Binary takes the type of the right operand, the one on top, first and that of the left
    // operand second. The order matters as soon as the types differ.
    a.Binary(kOpAdd, kVMInt32, kVMInt32);
    a.PushI(10);
    // A 4-byte int32 result: multiplying it as int32 by 10 works only if it is one.
    a.Binary(kOpMul, kVMInt32, kVMInt32);
    a.Conv(kVMInt32, kVMVariable);
    EXPECT_EQ(RunReal(a), 50.0);

    VmAsm b;
    // Scope -13 with index n reads argument n of the run. Arguments are also the way to feed in
    // values that the push instructions cannot carry.
    b.PushV(-13, 0);
    b.PushV(-13, 1);
    b.Binary(kOpAdd, kVMVariable, kVMVariable);
    Value r = Run(b, nullptr, {Int32(2), Int32(3)});
    // Two int32 values add up to an int32 value, not to a real, so the kind is checked before the
    // number.
    EXPECT_EQ(Value_Kind(&r), KIND_INT32);
    EXPECT_EQ(r.i32, 5);
}

TEST_F(VmTest, StringRepetitionAndConcatenation)
{
    struct Case {
        // The count is the left operand and the text the right one. 3 times "ab" gives "ababab",
        // while zero and negative counts give an empty string and no error.
        int16_t count;
        const char* expected;
    } cases[] = {{3, "ababab"}, {0, ""}, {-2, ""}};
    for (const Case& c : cases) {
        VmAsm a;
        a.PushI(c.count);
        a.PushS(0);
        a.Binary(kOpMul, kVMString, kVMInt32);
        a.Conv(kVMString, kVMVariable);
        Value r = Run(a);
        ASSERT_EQ(Value_Kind(&r), KIND_STRING) << c.count;
        EXPECT_STREQ(r.str->text, c.expected) << c.count;
        Value_Free(&r);
    }
    VmAsm wrong;
    wrong.PushS(0);
    wrong.PushI(3);
    // With the operands swapped, text on the left and count on the right, the multiplication is
    // refused.
    wrong.Binary(kOpMul, kVMInt32, kVMString);
    wrong.Popz(kVMDouble);
    Run(wrong);
    EXPECT_EQ(Error(), "DoMul :: Execution Error");

    VmAsm cat;
    cat.PushS(0);
    cat.PushS(1);
    cat.Binary(kOpAdd, kVMString, kVMString);
    cat.Conv(kVMString, kVMVariable);
    Value r = Run(cat);
    ASSERT_EQ(Value_Kind(&r), KIND_STRING);
    EXPECT_STREQ(r.str->text, "abhello");
    Value_Free(&r);
}

TEST_F(VmTest, DivisionModuloAndShifts)
{
    VmAsm mod;
    mod.PushD(5.0);
    mod.PushD(0.5);
    // The divisor is used as a real here: 5 is ten times 0.5, so the result is 0. Cutting 0.5 down
    // to an integer would turn this into a division by zero.
    mod.Binary(kOpMod, kVMDouble, kVMDouble);
    mod.Conv(kVMDouble, kVMVariable);
    EXPECT_EQ(RunReal(mod), 0.0);

    VmAsm tiny;
    tiny.PushD(5.0);
    // A divisor this close to zero is treated as zero, so the check works with a tolerance and not
    // by exact comparison.
    tiny.PushD(1e-11);
    tiny.Binary(kOpMod, kVMDouble, kVMDouble);
    Run(tiny);
    EXPECT_EQ(Error(), "DoMod :: Divide by zero");

    VmAsm div;
    div.PushI(7);
    div.PushI(0);
    div.Binary(kOpDiv, kVMInt32, kVMInt32);
    Run(div);
    EXPECT_EQ(Error(), "DoDiv :: Divide by zero");

    VmAsm shr;
    shr.PushI(-8);
    shr.PushI(1);
    shr.Binary(kOpShr, kVMInt32, kVMInt32);
    shr.Conv(kVMInt32, kVMVariable);
    // The int32 shift keeps the sign: -8 shifted right by 1 is -4.
    EXPECT_EQ(RunReal(shr), -4.0);

    VmAsm shrd;
    shrd.PushD(-8.0);
    shrd.PushD(1.0);
    shrd.Binary(kOpShr, kVMDouble, kVMDouble);
    shrd.Conv(kVMDouble, kVMVariable);
    // For doubles the shifted result is read as unsigned. -4 as an unsigned 64-bit number is
    // 18446744073709551612, and the nearest double to that is 2 to the power 64, the number
    // expected here.
    EXPECT_EQ(RunReal(shrd), 18446744073709551616.0);
}

TEST_F(VmTest, NegAndConv)
{
    VmAsm neg;
    neg.PushB(true);
    neg.Op(0x11, kVMBool);
    neg.Conv(kVMInt32, kVMVariable);  // the negated bool is an int32 entry
    EXPECT_EQ(RunReal(neg), -1.0);

    VmAsm f;
    // 2.75 is exact in binary, so widening it from float to double loses nothing and it can be
    // compared with equality.
    f.PushF(2.75f);
    f.Conv(kVMFloat, kVMDouble);
    f.Conv(kVMDouble, kVMVariable);
    EXPECT_EQ(RunReal(f), 2.75);

    // Only the lower-case text converts to true; "True" gives false, so the comparison respects
    // case.
    Game_Strings = {"true", "True"};
    for (uint32_t s = 0; s < 2; ++s) {
        VmAsm b;
        b.PushS(s);
        b.Conv(kVMString, kVMBool);
        b.Conv(kVMBool, kVMVariable);
        Value r = Run(b);
        EXPECT_EQ(Value_Kind(&r), KIND_BOOL);
        EXPECT_EQ(r.real, s == 0 ? 1.0 : 0.0);
    }
}

// ---- rem, not, set ----

TEST_F(VmTest, RemainderQuotientsAndTheirErrors)
{
    // In these cases rem yields the whole quotient, not what is left over. The divisor is cut to
    // an integer first: 0.9 becomes 0 and is an error, though the modulo test accepts 0.5. 7.9 by
    // 2.5 is 7 / 2, giving 3, and -7.9 by 2.5 gives -3, rounded towards zero.
    struct Case {
        double left, right;
        bool zero;
        double expected;
    } cases[] = {{7.9, 0.9, true, 0}, {7.9, 2.5, false, 3}, {-7.9, 2.5, false, -3}};
    for (const Case& c : cases) {
        // The last error stays until it is cleared. Without this, the message of the first case
        // would still be there when the next case expects none.
        VM_ClearLastError();
        VmAsm a;
        a.PushD(c.left);
        a.PushD(c.right);
        a.Binary(kOpRem, kVMDouble, kVMDouble);
        a.Conv(kVMDouble, kVMVariable);
        const Value result = Run(a);
        const double r = result.real;
        if (c.zero) {
            EXPECT_EQ(Error(), "DoRem :: Divide by zero") << c.left << " " << c.right;
        } else {
            EXPECT_EQ(Error(), "");
            EXPECT_EQ(r, c.expected);
        }
    }

    VmAsm ints;
    ints.PushI(-7);
    ints.PushI(2);
    ints.Binary(kOpRem, kVMInt32, kVMInt32);
    ints.Conv(kVMInt32, kVMVariable);
    // -7 by 2 is -3.5 and is cut to -3; rounding down would give -4.
    EXPECT_EQ(RunReal(ints), -3.0);

    // The smallest int32 by -1 gives itself instead of trapping.
    VmAsm smallest;
    // The operands come in as arguments because PushI carries only 16 bits, too few for INT32_MIN.
    smallest.PushV(-13, 0);
    smallest.PushV(-13, 1);
    smallest.Binary(kOpRem, kVMVariable, kVMVariable);
    Value r = Run(smallest, nullptr, {Int32(INT32_MIN), Int32(-1)});
    EXPECT_EQ(Value_Kind(&r), KIND_INT32);
    EXPECT_EQ(r.i32, INT32_MIN);

    VmAsm values;
    values.PushV(-13, 0);
    values.PushV(-13, 1);
    values.Binary(kOpRem, kVMVariable, kVMVariable);
    r = Run(values, nullptr, {Int32(9), Int32(2)});
    EXPECT_EQ(Value_Kind(&r), KIND_INT32);
    // 9 by 2 gives the quotient 4, where a true remainder would be 1.
    EXPECT_EQ(r.i32, 4);

    Game_Strings = {"x"};
    VmAsm str;
    str.PushD(1);
    str.PushS(0);
    // A string on one side is enough for the error; the left operand here is an ordinary double.
    str.Binary(kOpRem, kVMString, kVMDouble);
    Run(str);
    EXPECT_EQ(Error(), "DoRem :: Execution Engine - Cannot operate on string type");
}

TEST_F(VmTest, NotByType)
{
    VmAsm d;
    d.PushD(5.0);
    d.Not(kVMDouble);
    d.Conv(kVMDouble, kVMVariable);
    // The double is inverted bit by bit as an integer: 5 becomes -6.
    EXPECT_EQ(RunReal(d), -6.0);

    VmAsm b;
    b.PushB(true);
    b.Not(kVMBool);
    b.Conv(kVMBool, kVMVariable);
    Value r = Run(b);
    // A bool is negated logically, so true becomes 0 and not -2, which a bitwise inversion of 1
    // would give.
    EXPECT_EQ(r.real, 0.0);

    VmAsm v;
    v.PushV(-13, 0);
    v.Not(kVMVariable);
    r = Run(v, nullptr, {Int32(0)});
    // An int32 value keeps its kind through the inversion, and 0 becomes -1.
    EXPECT_EQ(Value_Kind(&r), KIND_INT32);
    EXPECT_EQ(r.i32, -1);

    Game_Strings = {"s"};
    VmAsm s;
    s.PushS(0);
    s.Not(kVMString);
    // Execution goes on after the reported error, so the string entry still has to be taken off.
    // Exactly one message is expected, so this pop must not raise a second.
    s.Popz(kVMString);
    EXPECT_EQ(RunUncaught(s), std::vector<std::string>{"DoNot :: Execution Engine - Cannot operate on string type"});
}

TEST_F(VmTest, ComparisonByTypePair)
{
    Game_Strings = {"abc", "abd", ""};
    struct Case {
        const char* what;
        // Pushes the left operand first and the right one second. The types that follow are listed
        // in the opposite order, right then left, as Set expects them.
        std::function<void(VmAsm&)> operands;
        // As the rows show, kind 1 is less, 3 equal, 4 not equal and 5 greater or equal. Reals
        // differing by 5e-11 count as equal and so are not less either. Operand types matter
        // beyond the number: bool true equals int32 1, yet int64 1 does not equal bool true.
        uint32_t right, left, kind;
        bool expected;
    } cases[] = {
        {"near reals equal", [](VmAsm& a) { a.PushD(1.0); a.PushD(1.0 + 5e-11); }, kVMDouble, kVMDouble, 3, true},
        {"near reals not less", [](VmAsm& a) { a.PushD(1.0); a.PushD(1.0 + 5e-11); }, kVMDouble, kVMDouble, 1, false},
        {"int vs string equal", [](VmAsm& a) { a.PushI(1); a.PushS(0); }, kVMString, kVMInt32, 3, false},
        {"int vs string not equal", [](VmAsm& a) { a.PushI(1); a.PushS(0); }, kVMString, kVMInt32, 4, true},
        {"texts less", [](VmAsm& a) { a.PushS(0); a.PushS(1); }, kVMString, kVMString, 1, true},
        {"texts greater or equal", [](VmAsm& a) { a.PushS(0); a.PushS(1); }, kVMString, kVMString, 5, false},
        {"int64 vs bool", [](VmAsm& a) { a.PushL(1); a.PushB(true); }, kVMBool, kVMInt64, 3, false},
        {"bool vs int", [](VmAsm& a) { a.PushB(true); a.PushI(1); }, kVMInt32, kVMBool, 3, true},
    };
    for (const Case& c : cases) {
        VmAsm a;
        c.operands(a);
        a.Set(c.kind, c.right, c.left);
        a.Conv(kVMBool, kVMVariable);
        Value r = Run(a);
        EXPECT_EQ(r.real, c.expected ? 1.0 : 0.0) << c.what;
    }
}

TEST_F(VmTest, ArraysCompareByIdentity)
{
    Value first, second;
    first.kind = KIND_UNDEFINED;
    second.kind = KIND_UNDEFINED;
    first.flags = second.flags = 0;
    first.arr = nullptr;
    second.arr = nullptr;
    Value one = Number(1);
    // Writing at index 0 turns the undefined value into an array. Both arrays end up holding the
    // same single element, so only identity can tell them apart.
    Value_WriteIndexed(&first, &one, 0);
    Value_WriteIndexed(&second, &one, 0);
    for (int same = 0; same < 2; ++same) {
        VmAsm a;
        a.PushV(-13, 0);
        // The first pass compares argument 0 with argument 1 and expects false; the second
        // compares argument 0 with itself and expects true.
        a.PushV(-13, same ? 0 : 1);
        a.Set(3, kVMVariable, kVMVariable);
        a.Conv(kVMBool, kVMVariable);
        Value r = Run(a, nullptr, {first, second});
        EXPECT_EQ(r.real, same ? 1.0 : 0.0);
    }
    // The test still owns both arrays after the two runs and frees them itself.
    Value_Free(&first);
    Value_Free(&second);
}

// ---- control flow, stack and locals ----

TEST_F(VmTest, LoopOverLocalsSums)
{
    // sum = 0; for (i = 0; i < 11; i++) sum += i; -> sum
    const int32_t sum = kSlot + 0, i = kSlot + 1;
    VmAsm a;
    a.PushI(0);
    // The store takes two words: the instruction with its types and scope, then the variable id
    // combined with its flags. The first type is that of the store, the second that of the entry
    // on the stack, here the int32 just pushed.
    a.Op(0x45, kVMInt32, kVMInt32, uint16_t(kTargetLocal));
    a.Word(uint32_t(sum) | kVarInstanceInField | kVarNoIndex);
    a.CountedLoop(i, 11, [&](VmAsm& b) {
        b.PushLocal(sum);
        b.PushLocal(i);
        b.Binary(kOpAdd, kVMVariable, kVMVariable);
        b.PopV(kTargetLocal, sum);
    });
    a.PushLocal(sum);
    // The loop adds 0 to 10, which makes 55. A bound that included 11 would give 66.
    EXPECT_EQ(RunReal(a), 55.0);
    EXPECT_EQ(Error(), "");
}

TEST_F(VmTest, BranchFormsAlwaysPopFourBytesAndFallThrough)
{
    for (uint32_t op : {0xB7u, 0xB8u}) {
        VmAsm a;
        a.PushD(42.0);
        // 0xB7 branches on true and 0xB8 on false, so 0 and 1 respectively make the code fall
        // through.
        a.PushI(op == 0xB7 ? 0 : 1);  // the branch is not taken
        const int32_t skip = a.Branch(op);
        // This conversion is reached only by falling through. It finds 42.0 intact only if the
        // branch removed exactly the 4-byte condition above the 8-byte double.
        a.Conv(kVMDouble, kVMVariable);
        a.BindHere(skip);
        EXPECT_EQ(RunReal(a), 42.0);
    }
}

TEST_F(VmTest, DupOfAStringAndPopzKeepTheCount)
{
    Value s;
    Value_InitString(&s, "kept");
    // The record pointer is kept so that its reference count can be compared before and after the
    // run.
    SharedString* record = s.str;
    const int32_t before = record->count;
    VmAsm a;
    a.PushV(-13, 0);
    a.Conv(kVMVariable, kVMString);
    // The copy needs a reference of its own. Otherwise the two pops below would drop one reference
    // too many and the count would end lower than it began.
    a.Dup(kVMString);
    a.Popz(kVMString);
    a.Popz(kVMString);
    Run(a, nullptr, {s});
    EXPECT_EQ(record->count, before);
    Value_Free(&s);
}

TEST_F(VmTest, DupCopiesEntriesInOrderAndSwapsValues)
{
    VmAsm a;
    a.PushI(7);
    a.PushI(5);
    a.Dup(kVMInt32, 1);  // copies both: 7 5 7 5
    a.Binary(kOpSub, kVMInt32, kVMInt32);  // 7 - 5
    a.Binary(kOpSub, kVMInt32, kVMInt32);  // 5 - 2
    a.Binary(kOpSub, kVMInt32, kVMInt32);  // 7 - 3
    a.Conv(kVMInt32, kVMVariable);
    // The result also proves the order of the copies: had they landed as 7 5 5 7, the three
    // subtractions would give 0 instead of 4.
    EXPECT_EQ(RunReal(a), 4.0);

    VmAsm s;
    s.PushV(-13, 0);
    s.PushV(-13, 1);
    s.Dup(kVMVariable, 0x0111);  // the top value and the one below trade places
    s.Binary(kOpSub, kVMVariable, kVMVariable);
    Value r = Run(s, nullptr, {Number(10), Number(3)});
    // After the swap, 3 is the left operand and the result is -7; without it the result would be
    // 7.
    EXPECT_EQ(r.real, 3.0 - 10.0);
}

TEST_F(VmTest, StoringIntoAnArgumentLeavesTheCallersValue)
{
    Value caller;
    Value_InitString(&caller, "mine");
    VmAsm a;
    a.PushS(1);
    a.Conv(kVMString, kVMVariable);
    // The store replaces argument 0 inside the run, and the read after it must see the new text.
    a.PopV(-13, 0);
    a.PushV(-13, 0);
    Value r = Run(a, nullptr, {caller});
    ASSERT_EQ(Value_Kind(&r), KIND_STRING);
    EXPECT_STREQ(r.str->text, "hello");
    EXPECT_STREQ(caller.str->text, "mine");
    // The count is back at 1, so the run left no extra reference to the caller's string and did
    // not release the caller's own.
    EXPECT_EQ(caller.str->count, 1);
    Value_Free(&r);
    Value_Free(&caller);
}

TEST_F(VmTest, FloatPushAndPopzLeaveTheStackAsItWas)
{
    VmAsm a;
    a.PushD(9.0);
    a.PushF(1.5f);
    // The pop must remove exactly as many bytes as the float push added; otherwise the conversion
    // below would not find the 9.0.
    a.Popz(kVMFloat);
    a.Conv(kVMDouble, kVMVariable);
    EXPECT_EQ(RunReal(a), 9.0);
}

TEST_F(VmTest, ArrayIndexCheckOfTheBreakWord)
{
    struct Case {
        int16_t index;
        const char* error;
    } cases[] = {{31999, ""}, {-1, "Array index must be positive"}};
    for (const Case& c : cases) {
        VM_ClearLastError();
        VmAsm a;
        a.PushI(c.index);
        // This form of the word checks the int32 on top as an array index, with 0 to 31999 as the
        // valid range. The index stays on the stack, which is why a Popz follows.
        a.Break(0xffff);
        a.Popz(kVMInt32);
        Run(a);
        EXPECT_EQ(Error(), c.error) << c.index;
    }
    VM_ClearLastError();
    // 32000 does not fit the 16-bit field; it is built from a sum.
    VmAsm sum;
    sum.PushI(16000);
    sum.PushI(16000);
    sum.Binary(kOpAdd, kVMInt32, kVMInt32);
    sum.Break(0xffff);
    sum.Popz(kVMInt32);
    Run(sum);
    EXPECT_EQ(Error(), "Array index must be < 32000");
    // A breakpoint word without a breakpoint does nothing.
    VM_ClearLastError();
    VmAsm bp;
    bp.PushD(3);
    bp.Break(0);
    bp.Conv(kVMDouble, kVMVariable);
    EXPECT_EQ(RunReal(bp), 3.0);
    EXPECT_EQ(Error(), "");
}

TEST_F(VmTest, UnderflowIsAnErrorNotARead)
{
    VmAsm a;
    // Nothing was pushed, so the addition has no operands to take. The failure must set the global
    // error flag as well as the text.
    a.Binary(kOpAdd, kVMVariable, kVMVariable);
    Run(a);
    EXPECT_EQ(Error(), "DoAdd :: Execution Error - VM stack underflow");
    EXPECT_TRUE(Code_ErrorFlag);
}

TEST_F(VmTest, ResultStaysWhenNothingIsLeftAndExitEndsTheRun)
{
    VmAsm a;
    a.PushD(1);
    // The stack is empty at the end, so the result keeps the undefined value that Run put there.
    a.Popz(kVMDouble);
    Value r = Run(a);
    EXPECT_EQ(Value_Kind(&r), KIND_UNDEFINED);

    VmAsm e;
    e.PushD(8);
    e.Conv(kVMDouble, kVMVariable);
    // The value below is already on the stack and becomes the result. If execution continued, 9
    // would be pushed on top of it.
    e.Exit();
    e.PushD(9);
    e.Conv(kVMDouble, kVMVariable);
    EXPECT_EQ(RunReal(e), 8.0);
}

// ---- variables ----

TEST_F(VmTest, PushAndPopByScope)
{
    CInstance* self = Make(100001, 0);
    VmAsm a;
    a.PushD(12);
    // Stores a double entry into slot 0 of self, using the same two-word form as the loop test.
    a.Op(0x45, kVMVariable, kVMDouble, uint16_t(kTargetSelf));
    a.Word(uint32_t(kSlot) | kVarInstanceInField | kVarNoIndex);
    a.PushV(kTargetSelf, kSlot);
    a.PushI(3);
    a.Binary(kOpMul, kVMInt32, kVMVariable);
    // The same id now goes to the global scope: 12 from self times 3 is stored as 36, and the
    // instance slot must still hold 12 afterwards.
    a.PopV(kTargetGlobal, kSlot);
    a.PushGlobal(kSlot);
    Value r = Run(a, self);
    EXPECT_EQ(r.real, 36.0);
    EXPECT_EQ(self->GetVarSlot(0)->real, 12.0);
    EXPECT_EQ(Error(), "");
}

TEST_F(VmTest, StoresAsTheTypesSay)
{
    // int32 value into an int64 source: a real for an int32 store, an int64 for a value store.
    CInstance* self = Make(100001, 0);
    VmAsm a;
    a.PushL(5);
    // The types read as an int32 store from an int64 entry. The number ends up as a real in the
    // slot, whereas the value store further down keeps the int64 kind.
    a.Op(0x45, kVMInt32, kVMInt64, uint16_t(kTargetSelf));
    a.Word(uint32_t(kSlot) | kVarInstanceInField | kVarNoIndex);
    Run(a, self);
    EXPECT_EQ(Value_Kind(self->GetVarSlot(0)), KIND_NUMBER);
    VmAsm b;
    b.PushL(5);
    b.PopV(kTargetSelf, kSlot, kVMInt64);
    Run(b, self);
    EXPECT_EQ(Value_Kind(self->GetVarSlot(0)), KIND_INT64);
    EXPECT_EQ(self->GetVarSlot(0)->i64, 5);
}

TEST_F(VmTest, ScopeErrorsNameTheVariable)
{
    VmAsm all;
    all.PushD(1);
    // "All" is not accepted as a target for this store. The message contains the scope number -3
    // and the name that the id has among instance variables.
    all.PopV(kTargetAll, kSlot, kVMDouble);
    Run(all);
    EXPECT_EQ(Error(), "Pop :: Execution Error - Variable references invalid object (-3).hp");

    VmAsm noone;
    noone.PushV(kTargetNoone, kSlot);
    noone.Popz(kVMVariable);
    // The uncaught form is needed because one read produces two messages: one about the unset
    // variable, then one about the missing instance. With catching on, only the last text could be
    // read.
    const std::vector<std::string> errors = RunUncaught(noone);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "Variable <unknown_object>.hp(100000, -2147483648) not set before reading it.");
    EXPECT_EQ(errors[1], "Unable to find any instance for object index '-4' name '<unknown_object>'");
}

TEST_F(VmTest, PushBuiltinOutOfRangePushesZero)
{
    VmAsm a;
    // No built-in variables are registered here, so the reported maximum is 0. The handler still
    // pushes a real zero after the message, which keeps the stack balanced for the code that
    // follows.
    a.PushBuiltin(400);
    Value r;
    EXPECT_EQ(RunUncaught(a, &r),
              std::vector<std::string>{"DoPushBuiltin :: variable index is out of range 400 max is 0"});
    EXPECT_EQ(Value_Kind(&r), KIND_NUMBER);
    EXPECT_EQ(r.real, 0.0);
}

TEST_F(VmTest, LocalReadBeforeWriteNamesTheLowestIndex)
{
    VmAsm a;
    // No value is stored in the local before this read. The id printed is 100002, the base 100000
    // plus slot 2, and the local has no name in the tables.
    a.PushLocal(kSlot + 2);
    Run(a);
    EXPECT_EQ(Error(), "local variable <unknown variable>(100002, -2147483648) not set before reading it.");
}

// ---- calls ----

void ReturnSeven(Value* result, CInstance*, CInstance*, int32_t, Value*) { *result = Number(7); }
// Reads the real member without looking at the kind, so callers must pass real values; the test
// converts its doubles before the call.
void SumArguments(Value* result, CInstance*, CInstance*, int32_t n, Value* args)
{
    double s = 0;
    for (int32_t i = 0; i < n; ++i) s += args[i].real;
    *result = Number(s);
}

TEST_F(VmTest, BuiltinCallsReplaceTheirArguments)
{
    // Registration order decides the ids used by Call: "seven" becomes 0 and "sum" becomes 1.
    // TearDown removes both again.
    Builtin_Register("seven", ReturnSeven, 0, 0);
    Builtin_Register("sum", SumArguments, -1, 0);
    VmAsm a;
    a.PushD(1);  // below the call: must survive it
    a.Call(0, 0);
    a.PushD(2);
    a.Conv(kVMDouble, kVMVariable);
    a.PushD(3);
    a.Conv(kVMDouble, kVMVariable);
    // The second number is the argument count. The two values on top are replaced by their sum, 5,
    // leaving the earlier 7 right below it.
    a.Call(1, 2);
    a.Binary(kOpAdd, kVMVariable, kVMVariable);  // 7 + 5
    a.Binary(kOpAdd, kVMVariable, kVMDouble);    // 1 + 12
    EXPECT_EQ(RunReal(a), 13.0);
    EXPECT_EQ(Error(), "");
}

// Extension function ids start at 500000: id 0 included, each replaces its
// arguments with the library function's result; an unbound id gives 0.
TEST_F(VmTest, ExtensionCallsReplaceTheirArguments)
{
    // The entries bind ids 0 and 2 and leave 1 out on purpose, so that a call to it has no
    // function behind it. The functions come from the C maths library, which must be loadable
    // under this name.
    const std::vector<uint8_t> extn =
        Test_ExtnChunk("libm.so.6", {{"ext_hypot", "hypot", 0, {0, 0}}, {"ext_fmax", "fmax", 2, {0, 0}}});
    ASSERT_TRUE(Extension_LoadChunk(extn.data(), uint32_t(extn.size()), extn.data()));
    // The order is load, prepare, then run: the calls below rely on both steps having succeeded.
    ASSERT_TRUE(Extension_Prepare());
    VmAsm a;
    a.PushD(1);  // below the calls: must survive them
    a.PushD(3);
    a.Conv(kVMDouble, kVMVariable);
    a.PushD(4);
    a.Conv(kVMDouble, kVMVariable);
    a.Call(kFunctionIdExtensionBase + 0, 2);  // hypot of 3 and 4: 5
    a.PushD(-2);
    a.Conv(kVMDouble, kVMVariable);
    a.PushD(8);
    a.Conv(kVMDouble, kVMVariable);
    a.Call(kFunctionIdExtensionBase + 2, 2);      // fmax = 8
    a.Binary(kOpAdd, kVMVariable, kVMVariable);   // 13
    a.Call(kFunctionIdExtensionBase + 1, 0);      // unbound: 0
    a.Binary(kOpAdd, kVMVariable, kVMVariable);   // 13
    a.Binary(kOpAdd, kVMVariable, kVMDouble);     // 14
    EXPECT_EQ(RunReal(a), 14.0);
    EXPECT_EQ(Error(), "");
    // TearDown does not touch extensions, so the test removes its own.
    Extension_Reset();
}

// ---- with ----

TEST_F(VmTest, WithVisitsInstancesInItsOrder)
{
    for (int count : {2, 3}) {
        // Both counts run inside one test, so the instances and the world of the first pass are
        // removed before the second is built.
        instances_.clear();
        World_BareClear();
        World_Bare().objects = {{"obj_a"}, {"obj_b"}};
        // Self belongs to obj_b, so the loop over obj_a never visits it and its own "hp" remains a
        // distinct marker.
        CInstance* self = Make(100000, 1);
        std::vector<CInstance*> list;
        for (int k = 0; k < count; ++k) list.push_back(Make(100001 + k, 0));
        // with (obj_a) { global.score = global.score * 10 + hp }
        for (int k = 0; k < count; ++k) {
            // The instances get 1, 2, 3 in creation order, so the digits of the final score spell
            // out the order of the visits.
            Value hp = Number(k + 1);
            Variable_Set(list[size_t(k)], kSlot, ARRAY_INDEX_NONE, &hp);
        }
        Value zero = Number(0);
        Variable_SetGlobal(kSlot, ARRAY_INDEX_NONE, &zero);
        VmAsm a;
        a.PushI(0);
        // Entering takes the object index from the stack, makes the first instance self and jumps
        // to the bound target if there is none. The closing 0xBB goes back to the body while
        // instances remain and restores self at the end.
        const int32_t enter = a.Branch(0xBA);
        const int32_t body = a.Here();
        a.PushGlobal(kSlot);
        a.PushI(10);
        a.Binary(kOpMul, kVMInt32, kVMVariable);
        a.PushV(kTargetSelf, kSlot);
        a.Binary(kOpAdd, kVMVariable, kVMVariable);
        a.PopV(kTargetGlobal, kSlot);
        const int32_t leave = a.Branch(0xBB);
        a.Bind(leave, body);
        // The entry jump leads past the closing word, so an empty loop skips the body altogether.
        a.Bind(enter, a.Here());
        a.PushV(kTargetSelf, kSlot);  // self is back
        Value hp = Number(99);
        Variable_Set(self, kSlot, ARRAY_INDEX_NONE, &hp);
        Value r = Run(a, self);
        EXPECT_EQ(r.real, 99.0);
        Value score;
        Value_SetUndefined(&score);
        Variable_GetGlobal(kSlot, ARRAY_INDEX_NONE, &score);
        // The expected order depends on the count. With two instances the score goes 1, then 1 *
        // 10 + 2 = 12, in creation order. With three it goes 3, 32, 321, the reverse of creation
        // order.
        EXPECT_EQ(score.real, count == 2 ? 12.0 : 321.0) << count;
        EXPECT_EQ(Error(), "");
    }
}

TEST_F(VmTest, WithOnADestroyedIdSkipsAndEarlyExitFreesTheList)
{
    CInstance* gone = Make(100005, 0);
    // The instance stays in the world lists and is only marked, so the loop has to check the mark
    // and not just find the id.
    gone->marked = 1;
    Value zero = Number(0);
    Variable_SetGlobal(kSlot, ARRAY_INDEX_NONE, &zero);
    VmAsm a;
    a.PushD(100005);
    // The id is too large for the 16-bit integer push, so it is pushed as a double and converted.
    a.Conv(kVMDouble, kVMInt32);
    const int32_t enter = a.Branch(0xBA);
    const int32_t body = a.Here();
    a.PushD(1);
    a.PopV(kTargetGlobal, kSlot, kVMDouble);
    a.Bind(a.Branch(0xBB), body);
    a.BindHere(enter);
    Run(a);
    Value score;
    Value_SetUndefined(&score);
    Variable_GetGlobal(kSlot, ARRAY_INDEX_NONE, &score);
    // The body would have set the score to 1; it is still 0, so the body was skipped.
    EXPECT_EQ(score.real, 0.0);

    // Several instances are needed so that the loop still has some left to visit when it is
    // abandoned.
    for (int k = 0; k < 4; ++k) Make(100010 + k, 1);
    VmAsm early;
    early.PushI(1);
    const int32_t in = early.Branch(0xBA);
    early.Op(0xBB, 0, 0xF);  // leave at once: type byte 0xF0
    // Jumps past the regular end of the loop, so the closing word below is never executed and the
    // early exit alone has to clean up.
    const int32_t out = early.Branch(0xB6);
    early.Bind(early.Branch(0xBB), early.Here() - 4);
    early.BindHere(in);
    early.BindHere(out);
    early.PushD(5);
    early.Conv(kVMDouble, kVMVariable);
    // The leak checker sees the list if the early exit does not free it.
    EXPECT_EQ(RunReal(early), 5.0);
    EXPECT_EQ(Error(), "");
}

}  // namespace

// ---- the script modes of the arithmetic (bits 8-11 of the word) ----

namespace {
// Makes a value that the script conversions can turn into neither text nor a number, which is how
// the tests below reach the TypeError messages.
Value Pointer()
{
    Value v;
    v.ptr = &v;
    v.flags = 0;
    v.kind = KIND_PTR;
    return v;
}

// Pushes one operand: a double, an int32, a bool or a string index by kind.
struct Operand {
    char kind;  // 'd', 'i', 'b', 's'
    // Read according to the kind: the number itself for 'd', a number that must fit 16 bits for
    // 'i', nonzero meaning true for 'b', and an index into Game_Strings for 's'.
    double value;
};
// Returns the stack type of what it pushed, so the caller can build the instruction's types from
// the operands.
uint32_t PushOperand(VmAsm& a, Operand o)
{
    switch (o.kind) {
    case 'i': a.PushI(int16_t(o.value)); return kVMInt32;
    case 'b': a.PushB(o.value != 0); return kVMBool;
    case 's': a.PushS(uint32_t(o.value)); return kVMString;
    default: a.PushD(o.value); return kVMDouble;
    }
}

struct ScriptCase {
    uint32_t op;
    // Holds the mode bits of the instruction word. 0x100 and 0x200 choose between two conversion
    // rules, and 0x8000 on top makes the right shift unsigned.
    uint32_t field;
    Operand left, right;
    double number;         // the result when a number
    const char* text;      // the result when a string
};
}  // namespace

TEST_F(VmTest, ScriptModesConvertLikeTheScriptLanguage)
{
    Game_Strings = {"ab", "12", ""};
    const double inf = INFINITY;
    // Mode 0x100 joins texts if either side of an addition is a string, so "ab" plus 1 is "ab1";
    // mode 0x200 adds numbers, so "12" plus 1 is 13. Other operators turn "12" into a number.
    // Dividing by zero gives infinity instead of the error of the plain mode, and modulo keeps the
    // sign of the left side: -5.5 by 2 is -1.5.
    const ScriptCase cases[] = {
        {kOpAdd, 0x100, {'s', 0}, {'d', 1}, 0, "ab1"},
        {kOpAdd, 0x100, {'d', 1.5}, {'s', 1}, 0, "1.512"},
        {kOpAdd, 0x100, {'d', 2}, {'b', 1}, 3, nullptr},
        {kOpAdd, 0x200, {'s', 1}, {'i', 1}, 13, nullptr},
        {kOpSub, 0x100, {'s', 1}, {'d', 2.5}, 9.5, nullptr},
        {kOpMul, 0x100, {'i', 3}, {'s', 1}, 36, nullptr},
        {kOpDiv, 0x100, {'i', 1}, {'i', 0}, inf, nullptr},
        {kOpMod, 0x100, {'d', -5.5}, {'d', 2}, -1.5, nullptr},
        {kOpMod, 0x100, {'d', 5}, {'d', inf}, 5, nullptr},
        {kOpAnd, 0x100, {'d', 5.9}, {'i', 3}, 1, nullptr},
        {kOpOr, 0x100, {'d', -1.5}, {'i', 0}, -1, nullptr},
        {kOpXor, 0x100, {'d', 4294967297.0}, {'i', 1}, 0, nullptr},
        {kOpShl, 0x100, {'i', 1}, {'i', 33}, 2, nullptr},
        {kOpShl, 0x100, {'d', 1}, {'d', 31}, -2147483648.0, nullptr},
        {kOpShr, 0x100, {'i', -8}, {'i', 1}, -4, nullptr},
        {kOpShr, 0x8100, {'i', -8}, {'i', 1}, 2147483644.0, nullptr},
        {kOpShr, 0x100, {'s', 2}, {'d', -1}, 0, nullptr},  // "" is 0; -1 as a count is 31
    };
    // Bit operators work on 32 bits: 4294967297 wraps to 1, so xor with 1 gives 0. Shift counts
    // use their low five bits, so 33 acts as 1. 1 shifted left by 31 is negative because the
    // result is signed. With the unsigned flag, -8 is read as 4294967288, and half of that is
    // 2147483644.
    for (const ScriptCase& c : cases) {
        VmAsm a;
        const uint32_t left = PushOperand(a, c.left);
        const uint32_t right = PushOperand(a, c.right);
        a.Binary(c.op, right, left, c.field);
        Value r = Run(a);
        EXPECT_TRUE(Error().empty()) << Error();
        if (c.text) {
            ASSERT_EQ(Value_Kind(&r), KIND_STRING) << c.text;
            EXPECT_STREQ(r.str->text, c.text);
        } else {
            ASSERT_EQ(Value_Kind(&r), KIND_NUMBER) << c.op << " " << c.number;
            EXPECT_EQ(r.real, c.number) << c.op << " field " << c.field;
        }
        Value_Free(&r);
    }
}

TEST_F(VmTest, ScriptModesOfNegAndConv)
{
    Game_Strings = {"ab", "12", ""};
    VmAsm neg;
    neg.PushS(1);
    neg.Op(0x11, kVMString, 0, 0x100);
    EXPECT_EQ(RunReal(neg), -12.0);

    VmAsm nan;
    nan.PushS(0);
    nan.Op(0x11, kVMString, 0, 0x200);
    // Text that is not a number negates to NaN without an error, and NaN is still of the number
    // kind that RunReal requires.
    EXPECT_TRUE(std::isnan(RunReal(nan)));

    // Bit 8: the truth value as a bool entry; bit 9: the number.
    const struct {
        // Index 0 is "ab", which counts as true, and index 2 is the empty text, which counts as
        // false.
        uint32_t string;
        int32_t truth;
    } truths[] = {{0, 1}, {2, 0}};
    for (const auto& t : truths) {
        VmAsm b;
        b.PushS(t.string);
        // The conversion is written with Op because it needs the mode bits; its types are source
        // first, then target.
        b.Op(0x07, kVMString, kVMBool, 0x100);
        b.Conv(kVMBool, kVMVariable);
        Value r = Run(b);
        ASSERT_EQ(Value_Kind(&r), KIND_BOOL);
        EXPECT_EQ(r.real, double(t.truth)) << t.string;
    }
    VmAsm n;
    n.PushS(1);
    n.Op(0x07, kVMString, kVMVariable, 0x200);
    EXPECT_EQ(RunReal(n), 12.0);
}

TEST_F(VmTest, ScriptModesThrowOnUnsetAndUnconvertibleOperands)
{
    struct Case {
        // The mode is part of the case because the same operator words its message differently
        // under 0x100 and 0x200.
        uint32_t op, field;
        bool unsetLeft;  // else the left is a pointer that converts to nothing
        const char* message;
    } cases[] = {
        {kOpAdd, 0x100, true, "could not find variable before '+' operator"},
        {kOpAdd, 0x100, false, "Could not convert left-hand-side of add operator to a primitive"},
        {kOpAdd, 0x200, true, "could not find variable before '+'"},
        {kOpAdd, 0x200, false, "Could not convert left-hand-side of add operator to a number # 2"},
        {kOpSub, 0x100, false, "Could not convert left-hand-side of subtraction operator to a number"},
        {kOpMul, 0x100, true, "could not find lhs variable on multiply"},
        {kOpMod, 0x100, true, "could not find lhs variable on mod"},
        {kOpOr, 0x100, false, "DoOr - could not convert lhs expr to a number"},
        {kOpXor, 0x100, true, "could not find variable before '^'"},
        {kOpShr, 0x100, true, "could not find variable before '>>'"},
    };
    // An unset value reaches the stack only past the read's own report: the
    // run goes on after each message here, and the handler's is the last.
    for (const Case& c : cases) {
        std::vector<std::string> errors;
        if (c.unsetLeft) {
            VmAsm u;
            // Slot 3 lies within the four global slots but holds no value, so this is a legal id
            // with an unset variable.
            u.PushV(-5, 3);  // global slot 3: never set
            u.PushD(1);
            u.Conv(kVMDouble, kVMVariable);
            u.Binary(c.op, kVMVariable, kVMVariable, c.field);
            // The run continues after the reports, so the result entry of the operator is taken
            // off again.
            u.Popz(kVMVariable);
            errors = RunUncaught(u);
            // The first message comes from the unset read, the second from the operator. Only the
            // second is compared, and an unset operand gives a ReferenceError where an
            // unconvertible one gives a TypeError.
            ASSERT_EQ(errors.size(), 2u) << c.message;
            EXPECT_EQ(errors[1], Unhandled("ReferenceError", c.message));
        } else {
            VmAsm a;
            a.PushV(-13, 0);
            a.PushV(-13, 1);
            a.Binary(c.op, kVMVariable, kVMVariable, c.field);
            a.Popz(kVMVariable);
            Run(a, nullptr, {Pointer(), Number(1)});
            EXPECT_EQ(Error(), Unhandled("TypeError", c.message));
        }
        VM_ClearLastError();
    }
    VmAsm right;
    right.PushV(-13, 0);
    right.PushV(-13, 1);
    // The left operand is a valid number this time, so the message can come only from the check of
    // the right one.
    right.Binary(kOpXor, kVMVariable, kVMVariable, 0x100);
    Run(right, nullptr, {Number(1), Pointer()});
    EXPECT_EQ(Error(), Unhandled("TypeError", "DoXor - could not convert rhs expr to a number"));
    VM_ClearLastError();

    VmAsm neg;
    neg.PushV(-5, 3);
    neg.Op(0x11, kVMVariable, 0, 0x200);
    neg.Popz(kVMVariable);
    const std::vector<std::string> errors = RunUncaught(neg);
    // As with the binary operators, the read reports first and the negation second.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], Unhandled("ReferenceError", "could not find lhs variable in unary - #2"));
    VM_ClearLastError();

    VmAsm conv;
    conv.PushV(-13, 0);
    // In this mode the conversion must produce a number, and a pointer has none, so it throws
    // instead of passing the value on.
    conv.Op(0x07, kVMVariable, kVMVariable, 0x200);
    Run(conv, nullptr, {Pointer()});
    EXPECT_EQ(Error(), Unhandled("TypeError", "DoConv - could not convert expr to a number"));
}
