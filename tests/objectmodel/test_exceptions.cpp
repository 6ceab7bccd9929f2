/*
 * Builds small bytecode programs by hand, runs them in the VM, and checks how throws reach
 * handlers and how function values are called. The Exceptions fixture sets up globals, strings and
 * the handler builtins, owns the code units, and collects error reports; FunctionValueCalls adds
 * receivers, callees and object cleanup. A typical test emits code into a VmAsm, patches the
 * handler offsets, runs the unit, then reads the result together with the pending-exception flags.
 * Native probe builtins run inside the script bodies and copy what they see into file-level
 * globals, which the tests check afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/vm_assembler.h"
#include "fixture.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/code/vm_internal.h"
#include "runner/object/objectbase.h"
#include "runner/debug/profiler.h"
#include "runner/object/garbage_collector.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/helper_builtins.h"
#include "runner/app/game_data.h"
#include "runner/code/scripts.h"
#include "runner/objectmodel/object_model.h"

namespace {

// Builtin indexes, in registration order.
enum : int32_t { kTryHook, kTryUnhook, kThrow, kFinishCatch, kFinishFinally, kRunInner };

// Operation code passed to VmAsm::Binary; handlers use it to add a bonus to the caught value.
constexpr uint32_t kAdd = 0x0C;
// Set by a test before the outer run starts, because RunInner takes no argument that names the
// unit. The fixture's units_ list owns the unit; this is only a borrowed pointer.
CCode* g_InnerUnit = nullptr;

// Runs the inner unit as a nested run, as a builtin calling script code does.
void RunInner(Value* result, CInstance* self, CInstance* other, int, Value*)
{
    VM_ExecuteBytecode(g_InnerUnit, self, other, result, nullptr, 0, nullptr, 0, nullptr);
}

// Each test gets fresh VM state from SetUp and hands it all back in TearDown, since the variables
// involved are process-wide.
class Exceptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved here and restored in TearDown, so the tests see errors reported without changing
        // the setting for other suites.
        catching_ = Error_Catching;
        Error_Catching = false;
        Error_Aborted = true;  // no report window or text
        // The exit hook is a lambda without captures, so it can't hold `this`. It goes through a
        // static pointer instead, which SetUp aims at the current fixture's errors_ each time.
        static std::vector<std::string>* sink;
        sink = &errors_;
        Error_ExitHook = [](int) { sink->push_back(VM_LastErrorText()); };
        VM_ClearLastError();
        // Four slots are enough for all the tests: the highest global used is slot 3, which one
        // test reads on purpose without ever setting it.
        g_InstanceSlotCount = 4;
        g_GlobalSlotCount = 4;
        Variable_InitNameTables(4, 4);
        g_GlobalObject = QXObjectBase_Allocate(4, KIND_UNSET, false);
        VM_SetLocalCount(4);
        // PushS takes an index into this table, so PushS(0) pushes "oops".
        Game_Strings = {"oops", "", ""};
        // The order must match the enum above, as the emitted calls name builtins by index. These
        // six take 0 to 5, so the next one a test registers gets index 6.
        Builtin_Register("@@try_hook@@", F_JS_TryHook, 2, 1);
        Builtin_Register("@@try_unhook@@", F_JS_TryUnhook, 0, 1);
        Builtin_Register("@@throw@@", F_JS_ThrowBuiltin, 1, 1);
        Builtin_Register("@@finish_catch@@", F_JS_FinishCatch, 0, 1);
        Builtin_Register("@@finish_finally@@", F_JS_FinishFinally, 0, 1);
        Builtin_Register("run_inner", RunInner, 0, 0);
    }
    void TearDown() override
    {
        // Some tests end with an exception still pending or still holding a text, which would
        // otherwise carry over into the next test.
        JS_ClearPendingException();
        Error_ExitHook = nullptr;
        Error_Aborted = false;
        Error_Catching = catching_;
        // Covers nested units too, because they are also made through Unit(). Function objects
        // only borrow their code from here.
        for (CCode* u : units_) CCode_Destroy(u);
        Variable_FreeNameTables();
        Builtin_FreeAll();
        Variable_FreeBuiltins();
        // The global object has to go before the object pool it was allocated from.
        QXObjectBase_Release(g_GlobalObject);
        g_GlobalObject = nullptr;
        QXObjectBase_FreePool();
        VM_FreeStackPool();
        Game_Strings.clear();
        g_InnerUnit = nullptr;
    }

    // Finishes the assembled code and keeps it in units_, so the pointer stays valid until
    // TearDown. Callers must not destroy it.
    CCode* Unit(VmAsm& a)
    {
        units_.push_back(a.Unit());
        return units_.back();
    }
    // Runs the code at top level with no self, other, locals or arguments. The caller owns the
    // result and frees it when it may hold a string.
    Value Run(VmAsm& a)
    {
        Value result;
        // Gives the result a defined kind even if the run leaves no value, which the nested-run
        // test depends on.
        Value_SetUndefined(&result);
        VM_ExecuteBytecode(Unit(a), nullptr, nullptr, &result, nullptr, 0, nullptr, 0, nullptr);
        return result;
    }

    std::vector<std::string> errors_;
    std::vector<CCode*> units_;
    bool catching_ = false;
};

// Offsets are known only once the blocks are placed: the two pushes are
// patched then.
struct HookCall {
    // Byte offsets, within the assembler's buffer, of the pushes that carry the handler addresses.
    // A push left unpatched keeps -1, meaning that this block does not exist.
    int32_t finallyAt, catchAt;
};

// Pushes the finally offset first and the catch offset last, converts both to variables for the
// builtin, and drops the call's result so that the stack is level again. The returned positions
// are valid for Patch on the same assembler only.
HookCall EmitTryHook(VmAsm& a)
{
    HookCall h;
    h.finallyAt = a.Here();
    a.PushI(-1);
    a.Conv(kVMInt32, kVMVariable);
    h.catchAt = a.Here();
    a.PushI(-1);
    a.Conv(kVMInt32, kVMVariable);
    a.Call(kTryHook, 2);
    a.Popz(kVMVariable);
    return h;
}

// Overwrites the 16-bit immediate in the first two bytes of the instruction at `at`. The target is
// a byte offset in the same unit, so it has to fit into an int16_t.
void Patch(VmAsm& a, int32_t at, int16_t value) { std::memcpy(&a.bytes[size_t(at)], &value, 2); }

// Calls a builtin without arguments and pops its result, leaving the stack as it was.
void EmitCall(VmAsm& a, int32_t id)
{
    a.Call(id, 0);
    a.Popz(kVMVariable);
}

// Converts the number to a variable first, because the throw builtin takes its argument in that
// form.
void EmitThrowNumber(VmAsm& a, double d)
{
    a.PushD(d);
    a.Conv(kVMDouble, kVMVariable);
    a.Call(kThrow, 1);
    a.Popz(kVMVariable);
}

// After the handler's bookkeeping, adds bonus to the caught value on top.
void EmitHandler(VmAsm& a, double bonus, bool finishCatch = true)
{
    // Both calls are stack-neutral, so the caught value is still on top when the bonus is pushed.
    // A caught 99 with a bonus of 1000 leaves 1099.
    EmitCall(a, kTryUnhook);
    if (finishCatch) EmitCall(a, kFinishCatch);
    a.PushD(bonus);
    a.Binary(kAdd, kVMDouble, kVMVariable);
}

// One hook carries both offsets, and the bonuses tell which block ran: 99 + 1000 = 1099 for the
// catch, whereas the finally would give 5099 and both in turn 6099.
TEST_F(Exceptions, TheCatchBlockWinsOverTheFinallyBlock)
{
    VmAsm a;
    const HookCall hook = EmitTryHook(a);
    EmitThrowNumber(a, 99);
    a.PushD(-1);  // never reached
    // Normal flow would jump over both handlers from here; they are meant to be entered only
    // through a throw.
    const int32_t skip = a.Branch(0xB6);
    const int32_t catchAt = a.Here();
    EmitHandler(a, 1000);
    const int32_t skipFinally = a.Branch(0xB6);
    const int32_t finallyAt = a.Here();
    EmitHandler(a, 5000);
    a.BindHere(skip);
    a.BindHere(skipFinally);
    // Possible only now, since the block positions were unknown when the hook call was emitted.
    Patch(a, hook.catchAt, int16_t(catchAt));
    Patch(a, hook.finallyAt, int16_t(finallyAt));

    Value r = Run(a);
    ASSERT_EQ(Value_Kind(&r), KIND_NUMBER);
    EXPECT_EQ(r.real, 1099);
    EXPECT_FALSE(JS_ExceptionPending);
    EXPECT_FALSE(JS_HandlerTransfer);
    EXPECT_TRUE(errors_.empty());
}

// The inner hook has only a finally and the outer one only a catch. The throw of 7 enters the
// finally, finishing it throws 7 again, and the outer catch adds 20, giving 27.
TEST_F(Exceptions, ALoneFinallyRunsAndFinishingItRethrowsToTheNextHandler)
{
    VmAsm a;
    const HookCall outer = EmitTryHook(a);
    const HookCall inner = EmitTryHook(a);
    EmitThrowNumber(a, 7);
    const int32_t skip = a.Branch(0xB6);
    const int32_t finallyAt = a.Here();
    EmitCall(a, kTryUnhook);
    // Dropping the value here shows that the rethrow takes it from the pending exception and not
    // from the stack.
    a.Popz(kVMVariable);  // the caught value
    a.Call(kFinishFinally, 0);
    a.Popz(kVMVariable);  // never reached: the rethrow leaves for the outer catch
    // A marker: had the finish call returned normally, the result would be -100 instead of 27.
    a.PushD(-100);
    const int32_t skip2 = a.Branch(0xB6);
    const int32_t catchAt = a.Here();
    EmitHandler(a, 20);
    a.BindHere(skip);
    a.BindHere(skip2);
    Patch(a, inner.finallyAt, int16_t(finallyAt));
    Patch(a, outer.catchAt, int16_t(catchAt));

    Value r = Run(a);
    EXPECT_EQ(r.real, 27) << "the outer catch saw the rethrown value";
    EXPECT_FALSE(JS_ExceptionPending);
    EXPECT_TRUE(errors_.empty());
}

// Calls the builtin directly while no exception is pending, the state a completed catch leaves
// behind. It must then neither throw nor write its result, so the 3 put in beforehand survives.
TEST_F(Exceptions, FinishingAFinallyAfterACatchLeavesTheResultAlone)
{
    Value result = {{0}, 0, KIND_NUMBER};
    result.real = 3;
    F_JS_FinishFinally(&result, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(result.real, 3);
    EXPECT_EQ(Value_Kind(&result), KIND_NUMBER);
}

// With no hook installed the throw ends in the error reporter, whose text arrives through the exit
// hook. The exception stays pending afterwards, and TearDown clears it.
TEST_F(Exceptions, WithoutAHandlerTheThrowIsReportedAsAScriptError)
{
    VmAsm a;
    a.PushS(0);  // "oops"
    a.Conv(kVMString, kVMVariable);
    a.Call(kThrow, 1);
    a.Popz(kVMVariable);
    a.PushD(5);
    Value r = Run(a);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Unable to find a handler for exception oops\nNO CALLSTACK\n");
    Value_Free(&r);
    EXPECT_TRUE(JS_ExceptionPending) << "nothing caught it";
    EXPECT_FALSE(JS_HandlerTransfer);
}

// The throw has to leave the nested run, pass its empty hook and land in the outer run's catch.
// Both runs have a stray 1 on their stacks at that moment; after the caught 42 is popped, a
// leftover 1 would show up as a number result rather than undefined.
TEST_F(Exceptions, AHandlerInAnOuterRunIsReachedAndItsStackHoldsOnlyTheCaughtValue)
{
    VmAsm inner;
    EmitTryHook(inner);  // both offsets -1: passed over
    inner.PushD(1);      // left on the inner stack
    EmitThrowNumber(inner, 42);
    inner.PushD(-1);
    // Must be set before the outer program runs, because RunInner reads the global when it is
    // called.
    g_InnerUnit = Unit(inner);

    VmAsm a;
    const HookCall hook = EmitTryHook(a);
    a.PushD(1);  // left on the handler frame's stack by the throw
    a.Call(kRunInner, 0);
    a.Popz(kVMVariable);
    a.PushD(-1);
    const int32_t skip = a.Branch(0xB6);
    const int32_t catchAt = a.Here();
    EmitCall(a, kTryUnhook);
    EmitCall(a, kFinishCatch);
    a.Popz(kVMVariable);  // the caught value: the stack is empty after it
    a.BindHere(skip);
    Patch(a, hook.catchAt, int16_t(catchAt));

    Value r = Run(a);
    EXPECT_EQ(Value_Kind(&r), KIND_UNDEFINED) << "nothing stayed below the caught value";
    EXPECT_TRUE(errors_.empty());
    EXPECT_FALSE(JS_ExceptionPending);
}

// The catch leaves the caught string on the stack, so it becomes the run's result. Finishing the
// catch does not release the pending exception's own reference, hence a count of two.
TEST_F(Exceptions, ACaughtTextKeepsItsOwnReference)
{
    VmAsm a;
    const HookCall hook = EmitTryHook(a);
    a.PushS(0);
    a.Conv(kVMString, kVMVariable);
    a.Call(kThrow, 1);
    a.Popz(kVMVariable);
    // No branch around the handler is needed, as the only way past the throw is into the catch.
    const int32_t catchAt = a.Here();
    EmitCall(a, kTryUnhook);
    EmitCall(a, kFinishCatch);
    Patch(a, hook.catchAt, int16_t(catchAt));
    Value r = Run(a);
    ASSERT_EQ(Value_Kind(&r), KIND_STRING);
    EXPECT_STREQ(r.str->text, "oops");
    ASSERT_EQ(Value_Kind(&JS_PendingException), KIND_STRING);
    EXPECT_EQ(JS_PendingException.str, r.str);
    EXPECT_EQ(r.str->count, 2) << "the pending exception and the result";
    // Gives up the result's reference; the other one goes when TearDown clears the pending
    // exception.
    Value_Free(&r);
}

}  // namespace

namespace {

// Written by SeeArguments during a call and read by the tests once the call has returned.
int32_t g_SeenCount;
uint32_t g_SeenLastKind;
QXObjectBase* g_SeenSelf;

// Looks at the running script's arguments through the Script_ globals and not at its own
// parameters, since the bodies call it with none.
void SeeArguments(Value* result, CInstance* self, CInstance*, int, Value*)
{
    g_SeenCount = Script_ArgumentCount;
    // With no arguments there is no last element to index, so KIND_UNSET stands for that case.
    g_SeenLastKind = Script_ArgumentCount > 0 ? Value_Kind(&Script_Arguments[Script_ArgumentCount - 1]) : KIND_UNSET;
    g_SeenSelf = reinterpret_cast<QXObjectBase*>(self);
    Value_SetUndefined(result);
}

using FunctionCalls = Exceptions;

// Follows one function through a plain call, a bound call and two constructions. Order matters,
// because each stage changes fields of the same function object and resets them before a later
// stage.
TEST_F(FunctionCalls, AScriptFunctionGetsItsDeclaredArgumentCountAndItsSelf)
{
    Builtin_Register("see_arguments", SeeArguments, 0, 0);  // index 6
    VmAsm body;
    body.Call(6, 0);
    body.Popz(kVMVariable);
    body.PushD(8);
    body.Conv(kVMDouble, kVMVariable);
    Value fnValue;
    CScriptRef* fn = Value_NewMethod(&fnValue);
    fn->code = Unit(body);
    JS_InitObject(fn, nullptr, "Function");
    Value three;
    three.real = 3;
    three.flags = 0;
    three.kind = KIND_NUMBER;
    // The length property decides how many arguments the body sees: one is passed, three are seen,
    // and the last of them is undefined.
    JS_DefineOwnProperty(fn, "length", &three, false);

    QXObjectBase* self = QXObjectBase_Allocate(0, KIND_UNSET, false);
    Value one = three;
    one.real = 1;
    Value result;
    // The body has no return instruction; the 8 left on its stack becomes the call's result.
    ASSERT_EQ(JS_CallFunctionValue(self, &result, &fnValue, 1, &one), 0);
    EXPECT_EQ(result.real, 8);
    EXPECT_EQ(g_SeenCount, 3);
    EXPECT_EQ(g_SeenLastKind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(g_SeenSelf, self);

    // A bound self wins over the caller's.
    QXObjectBase* bound = QXObjectBase_Allocate(0, KIND_UNSET, false);
    fn->self_value.obj = bound;
    fn->self_value.kind = KIND_OBJECT;
    JS_CallFunctionValue(self, &result, &fnValue, 0, nullptr);
    EXPECT_EQ(g_SeenSelf, bound);
    // Removes the binding so that the constructions below run unbound and the body can see the new
    // object as self.
    fn->self_value.kind = KIND_UNSET;

    // Construction: the prototype holder, or none, and the body's own result is dropped.
    Value made;
    // The construct function receives the function object itself in the self position.
    JS_ConstructScriptFunction(&made, reinterpret_cast<CInstance*>(fn), nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&made), KIND_OBJECT);
    EXPECT_EQ(made.obj->prototype, nullptr);
    EXPECT_EQ(g_SeenSelf, made.obj);
    QXObjectBase* holder = QXObjectBase_Allocate(0, KIND_UNSET, false);
    // Internal slot 0 supplies the prototype for constructed objects. While it was unset, the
    // object made above got a null prototype.
    fn->internal[0].obj = holder;
    fn->internal[0].kind = KIND_OBJECT;
    Value made2;
    JS_ConstructScriptFunction(&made2, reinterpret_cast<CInstance*>(fn), nullptr, 0, nullptr);
    EXPECT_EQ(made2.obj->prototype, holder);
    // Detaches the holder from the function before both are released separately below.
    fn->internal[0].kind = KIND_UNSET;
    // This test uses the base fixture, which does not sweep up objects, so it releases its own.
    for (QXObjectBase* o : {self, bound, holder, made.obj, made2.obj}) QXObjectBase_Release(o);
    QXObjectBase_Release(fn);
}

}  // namespace

namespace {

// Hold only the latest call, because RecordCall clears the list before it fills it.
std::vector<double> g_RecordedArgs;
QXObjectBase* g_RecordedSelf;

// Stands in for a native function body. It reads the arguments as numbers, so callers must pass
// nothing else, and it returns 77 to show that its result got back to the caller.
void RecordCall(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    g_RecordedSelf = reinterpret_cast<QXObjectBase*>(self);
    g_RecordedArgs.clear();
    for (int i = 0; i < argc; ++i) g_RecordedArgs.push_back(args[i].real);
    result->real = 77;
    result->kind = KIND_NUMBER;
}

// Adds what function-value calls need: the callee in global 0, its this value in global 1, and a
// sweep of leftover objects.
class FunctionValueCalls : public Exceptions {
protected:
    // Everything a test made (arguments objects and kept locals included)
    // goes with it; the global object goes with the base fixture.
    void TearDown() override
    {
        // Walks the whole slot table, skipping empty entries. It must run before the base
        // TearDown, which releases the global object and then frees the pool.
        for (int32_t s = 0; s < g_ObjectSlotTable.capacity; ++s) {
            QXObjectBase* o = g_ObjectSlotTable.entries[s];
            if (o && o != g_GlobalObject) QXObjectBase_Release(o);
        }
        Exceptions::TearDown();
    }
    QXObjectBase* Plain() { return QXObjectBase_Allocate(0, KIND_UNSET, false); }
    // Slot is relative to kVariableSlotBase and has to stay below the four slots the fixture sets
    // up.
    void SetGlobal(int32_t slot, QXObjectBase* o)
    {
        Value v;
        v.obj = o;
        v.flags = 0;
        v.kind = KIND_OBJECT;
        Variable_SetGlobal(kVariableSlotBase + slot, ARRAY_INDEX_NONE, &v);
    }
    // A call always carries an operand word; a function-value call reads none.
    static void CallValue(VmAsm& a, uint16_t count)
    {
        a.Op(0xD9, kVMVariable, 0, count);
        a.Word(0);
    }
    // callee (global 0) called with this (global 1) and the given numbers.
    void EmitCallValue(VmAsm& a, std::vector<double> args)
    {
        // Arguments go on last to first, then this, then the callee on top. For {30, 31} the
        // pushes are 31, 30, this, callee.
        for (size_t i = args.size(); i-- > 0;) {
            a.PushD(args[i]);
            a.Conv(kVMDouble, kVMVariable);
        }
        a.PushGlobal(kVariableSlotBase + 1);
        a.PushGlobal(kVariableSlotBase);
        CallValue(a, uint16_t(args.size()));
    }
};

// Calls one native function unbound and then bound, with and without arguments of its own.
TEST_F(FunctionValueCalls, ABoundBuiltinRunsWithItsThisAndItsArgumentsInFront)
{
    Value fnValue;
    CScriptRef* fn = Value_NewMethod(&fnValue);
    fn->native = RecordCall;
    QXObjectBase* receiver = Plain();
    SetGlobal(0, fn);
    SetGlobal(1, receiver);

    VmAsm plain;
    EmitCallValue(plain, {30, 31});
    Value r = Run(plain);
    EXPECT_EQ(r.real, 77);
    EXPECT_EQ(g_RecordedSelf, receiver) << "unbound: the this value";
    EXPECT_EQ(g_RecordedArgs, (std::vector<double>{30, 31}));

    QXObjectBase* bound = Plain();
    fn->self_value.obj = bound;
    fn->self_value.kind = KIND_OBJECT;
    // Bound arguments are stored like a script array: an object of class "Array" whose internal
    // slot 1 holds a store with the values in flat_values.
    QXObjectBase* boundArgs = Plain();
    boundArgs->class_name = "Array";
    QXObjectBase* store = QXObjectBase_Allocate(2, KIND_UNSET, true);
    store->flat_values[0] = {{0}, 0, KIND_NUMBER};
    store->flat_values[0].real = 10;
    store->flat_values[1] = store->flat_values[0];
    store->flat_values[1].real = 20;
    boundArgs->internal[1].obj = store;
    boundArgs->internal[1].kind = KIND_OBJECT;
    QXObjectBase_AddVarObject(fn, "[[BoundArgs]]", boundArgs, 0);
    // Given {30} the function must see {10, 20, 30}. The empty case must still deliver {10, 20},
    // although the call instruction carries a count of zero.
    for (std::vector<double> given : {std::vector<double>{30}, std::vector<double>{}}) {
        VmAsm a;
        EmitCallValue(a, given);
        r = Run(a);
        EXPECT_EQ(r.real, 77) << given.size();
        EXPECT_EQ(g_RecordedSelf, bound);
        std::vector<double> expected = {10, 20};
        expected.insert(expected.end(), given.begin(), given.end());
        EXPECT_EQ(g_RecordedArgs, expected);
    }
    EXPECT_TRUE(errors_.empty());
}

// The same padding as for native callers, now through the call instruction: 5 is passed, three
// arguments are seen. Adding 1 to the returned 8 shows that the caller's own code carries on with
// the result on its stack.
TEST_F(FunctionValueCalls, AScriptFunctionValueGetsItsDeclaredCountAndRunsOnItsThis)
{
    Builtin_Register("see_arguments", SeeArguments, 0, 0);  // index 6
    VmAsm body;
    body.Call(6, 0);
    body.Popz(kVMVariable);
    body.PushD(8);
    body.Conv(kVMDouble, kVMVariable);
    body.Ret(kVMVariable);
    Value fnValue;
    CScriptRef* fn = Value_NewMethod(&fnValue);
    fn->code = Unit(body);
    JS_InitObject(fn, nullptr, "Function");
    QXObjectBase_AddVarReal(fn, "length", 3, 0);
    QXObjectBase* receiver = Plain();
    SetGlobal(0, fn);
    SetGlobal(1, receiver);

    VmAsm a;
    EmitCallValue(a, {5});
    a.PushD(1);
    a.Binary(kAdd, kVMDouble, kVMVariable);
    Value r = Run(a);
    EXPECT_EQ(r.real, 9) << "the call's result, then one more";
    EXPECT_EQ(g_SeenCount, 3);
    EXPECT_EQ(g_SeenLastKind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(g_SeenSelf, receiver);
    EXPECT_TRUE(errors_.empty());
}

TEST_F(FunctionValueCalls, CallingWhatIsNoFunctionThrowsAndACatchGetsTheError)
{
    // A never-set callee yields a ReferenceError, a value of another type a TypeError.
    struct Case {
        bool unset;
        const char* report;
    } cases[] = {{true, "Unable to find a handler for exception ReferenceError: Invalid callv target\n\n"},
                 {false, "Unable to find a handler for exception TypeError: Invalid callv target #2\n\n"}};
    SetGlobal(1, Plain());
    for (const Case& c : cases) {
        errors_.clear();
        VmAsm a;
        a.PushGlobal(kVariableSlotBase + 1);
        if (c.unset) {
            a.PushGlobal(kVariableSlotBase + 3);  // never set
        } else {
            // A number is a readable value, so only the call itself fails and there is a single
            // report.
            a.PushD(4);
            a.Conv(kVMDouble, kVMVariable);
        }
        CallValue(a, 0);
        Value r = Run(a);
        Value_Free(&r);
        // An unset callee was reported by its read first.
        ASSERT_EQ(errors_.size(), c.unset ? 2u : 1u);
        EXPECT_EQ(errors_.back(), c.report);
        // Nothing caught the error, so it is still pending and would disturb the next case.
        JS_ClearPendingException();
    }

    // The same bad call under a hook: nothing is reported, and the catch receives an error object
    // whose name can be read.
    errors_.clear();
    VmAsm caught;
    const HookCall hook = EmitTryHook(caught);
    caught.PushGlobal(kVariableSlotBase + 1);
    caught.PushD(4);
    caught.Conv(kVMDouble, kVMVariable);
    CallValue(caught, 0);
    const int32_t catchAt = caught.Here();
    EmitCall(caught, kTryUnhook);
    EmitCall(caught, kFinishCatch);
    Patch(caught, hook.catchAt, int16_t(catchAt));
    Value r = Run(caught);
    EXPECT_TRUE(errors_.empty());
    ASSERT_EQ(Value_Kind(&r), KIND_OBJECT);
    Value name;
    JS_GetOwnProperty(r.obj, &name, "name");
    ASSERT_EQ(Value_Kind(&name), KIND_STRING);
    EXPECT_STREQ(name.str->text, "TypeError");
}

}  // namespace

namespace {

// A registered object has a slot index of zero or more; a collected one is recognised by a
// negative index. Use it only while the object pool still exists.
bool Live(const QXObjectBase* o) { return o->slot_index >= 0; }

// Creates a function from a script id, checks its fields and prototype holder, then checks what
// the collector keeps and frees.
TEST_F(FunctionValueCalls, AScriptReferenceClosesOverTheRunsLocalsWhichLiveAsLongAsIt)
{
    Builtin_Register("@@script_ref@@", F_JS_ScriptRef, 0, 1);  // index 6
    Test_LoadScripts({"scr_closure"});
    VmAsm body;
    body.PushD(1);
    body.Conv(kVMDouble, kVMVariable);
    // The last argument, 2, comes back below as the function's length. This unit is not added to
    // units_, so the fixture does not destroy it.
    Script_Get(0)->code = body.Unit("scr_closure", 0, 2);

    VmAsm a;
    a.PushD(kVariableSlotBase);
    a.Conv(kVMDouble, kVMVariable);
    a.Call(6, 1);
    // Made by the test and passed in as the run's locals, so that the closure's scope can be
    // compared with a known object. Run() can't be used here because it passes none.
    QXObjectBase* locals = QXObjectBase_Allocate(4, KIND_UNSET, false);
    Value result;
    Value_SetUndefined(&result);
    VM_ExecuteBytecode(Unit(a), nullptr, nullptr, &result, locals, 0, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&result), KIND_OBJECT);
    auto* f = static_cast<CScriptRef*>(result.obj);
    ASSERT_TRUE(JS_IsFunctionObject(f));
    EXPECT_STREQ(f->class_name, "Function");
    EXPECT_EQ(f->script, Script_Get(0));
    EXPECT_EQ(f->code, Script_Get(0)->code);
    EXPECT_EQ(f->construct, JS_ConstructScriptFunction);
    EXPECT_NE(f->hasInstance, nullptr);
    ASSERT_EQ(Value_Kind(&f->scope_value), KIND_OBJECT);
    EXPECT_EQ(f->scope_value.obj, locals);
    Value length;
    JS_GetOwnProperty(f, &length, "length");
    EXPECT_EQ(length.real, 2);
    // The length property carries none of the attribute flags.
    EXPECT_EQ(length.flags & PROP_ATTRIBUTES, 0u);
    const Value& holder = f->internal[0];
    ASSERT_EQ(Value_Kind(&holder), KIND_OBJECT);
    EXPECT_EQ(holder.flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    EXPECT_STREQ(holder.obj->class_name, "FunctionPrototype");
    Value constructor;
    JS_GetOwnProperty(holder.obj, &constructor, "constructor");
    // The function and its prototype holder point at each other, so the collection below has to
    // deal with a cycle.
    EXPECT_EQ(constructor.obj, f);

    // An unknown script leaves the result alone.
    Value id;
    // Only one script is loaded, so base + 5 matches none.
    id.real = kVariableSlotBase + 5;
    id.flags = 0;
    id.kind = KIND_NUMBER;
    Value untouched;
    untouched.real = 3;
    untouched.flags = 0;
    untouched.kind = KIND_NUMBER;
    F_JS_ScriptRef(&untouched, nullptr, nullptr, 1, &id);
    EXPECT_EQ(untouched.real, 3);

    // With objects as values the collector keeps the locals while the
    // closure is reachable, and frees both once it is not.
    const bool wasOn = ObjectsAsValues;
    ObjectsAsValues = true;
    // The global is what makes the closure reachable; the test's own result variable does not
    // count as a root.
    SetGlobal(0, f);
    VM_CollectGarbage();
    EXPECT_TRUE(Live(f));
    EXPECT_TRUE(Live(locals));
    Value none;
    Value_SetUndefined(&none);
    Variable_SetGlobal(kVariableSlotBase, ARRAY_INDEX_NONE, &none);
    // `holder` is a reference into the function object, so the pointer is copied out before the
    // collection that may free that function.
    QXObjectBase* holderObject = holder.obj;
    VM_CollectGarbage();
    EXPECT_FALSE(Live(locals));
    EXPECT_FALSE(Live(holderObject));
    ObjectsAsValues = wasOn;
    Script_Free();
}

}  // namespace

namespace {

// Results of the last SeeArgumentsObject call.
double g_ArgumentsLength;
uint32_t g_ArgumentsElementKind;

// Reads the arguments object that the running call's locals hold in slot 0.
void SeeArgumentsObject(Value* result, CInstance*, CInstance*, int, Value*)
{
    // Neither value can come from the expected object, so a missing arguments object is told apart
    // from one of length 3.
    g_ArgumentsLength = -1;
    g_ArgumentsElementKind = KIND_UNSET;
    QXObjectBase* locals = VM_CurrentRun() ? VM_CurrentRun()->locals : nullptr;
    const Value* slot = locals ? QXObjectBase_GetVarSlot(locals, 0) : nullptr;
    if (slot && Value_Kind(slot) == KIND_OBJECT && slot->obj) {
        Value length, last;
        JS_GetOwnProperty(slot->obj, &length, "length");
        // Index 2 is the last of the three declared arguments, one that the callers do not pass.
        JS_GetOwnProperty(slot->obj, &last, "2");
        g_ArgumentsLength = length.real;
        g_ArgumentsElementKind = Value_Kind(&last);
    }
    Value_SetUndefined(result);
}

TEST_F(FunctionValueCalls, ACodeThatReadsArgumentsGetsAnObjectOfTheDeclaredLength)
{
    Builtin_Register("see_arguments_object", SeeArgumentsObject, 0, 0);  // index 6
    VmAsm body;
    body.Call(6, 0);
    body.Popz(kVMVariable);
    Value fnValue;
    CScriptRef* fn = Value_NewMethod(&fnValue);
    // The low bits give three arguments, and bit 13 marks code that reads its arguments object.
    // The four locals provide slot 0, where the probe looks for it.
    fn->code = body.Unit("reads_arguments", 4, (1 << 13) | 3);
    units_.push_back(fn->code);
    JS_InitObject(fn, nullptr, "Function");
    QXObjectBase_AddVarReal(fn, "length", 3, 0);
    QXObjectBase* receiver = Plain();

    // Called from native code, and as a function value by the interpreter.
    Value one;
    one.real = 1;
    one.flags = 0;
    one.kind = KIND_NUMBER;
    Value result;
    ASSERT_EQ(JS_CallFunctionValue(receiver, &result, &fnValue, 1, &one), 0);
    EXPECT_EQ(g_ArgumentsLength, 3);
    EXPECT_EQ(g_ArgumentsElementKind, uint32_t(KIND_UNDEFINED));

    SetGlobal(0, fn);
    SetGlobal(1, receiver);
    VmAsm a;
    // Repeats the check through the call instruction, since native and interpreted calls must both
    // build the object.
    EmitCallValue(a, {1});
    Value r = Run(a);
    Value_Free(&r);
    EXPECT_EQ(g_ArgumentsLength, 3);
    EXPECT_EQ(g_ArgumentsElementKind, uint32_t(KIND_UNDEFINED));
    EXPECT_TRUE(errors_.empty());
}

}  // namespace

namespace {

// A getter runs on the property's owner even when its function is bound:
// the binding serves calls, not accessors.
TEST_F(FunctionValueCalls, AGetterIgnoresABindingAndRunsOnTheOwner)
{
    Builtin_Register("see_arguments", SeeArguments, 0, 0);  // index 6
    VmAsm body;
    body.Call(6, 0);
    body.Popz(kVMVariable);
    body.PushD(12);
    body.Conv(kVMDouble, kVMVariable);
    Value scriptValue;
    CScriptRef* script = Value_NewMethod(&scriptValue);
    script->code = Unit(body);
    Value builtinValue;
    CScriptRef* builtin = Value_NewMethod(&builtinValue);
    builtin->native = SeeArguments;
    QXObjectBase* bound = Plain();
    QXObjectBase* owner = Plain();
    for (CScriptRef* f : {script, builtin}) {
        f->self_value.obj = bound;
        f->self_value.kind = KIND_OBJECT;
        Value pair;
        // An accessor pair with a getter and no setter, the form in which a property would hold
        // it.
        pair.obj = JS_NewAccessorPair(f, nullptr);
        pair.flags = 0;
        pair.kind = KIND_OBJECT;
        Value out;
        Value_SetUndefined(&out);
        // Cleared before each call, so that a self recorded earlier can't satisfy the check.
        g_SeenSelf = nullptr;
        JS_CallGetter(owner, &pair, &out);
        EXPECT_EQ(g_SeenSelf, owner) << (f == script ? "script" : "builtin");
        // Only the script body returns a number; the native probe sets its result to undefined.
        if (f == script) {
            EXPECT_EQ(out.real, 12);
        }

        // A call of the same function takes the binding.
        g_SeenSelf = nullptr;
        Value fv;
        fv.obj = f;
        fv.flags = 0;
        fv.kind = KIND_OBJECT;
        JS_CallFunctionValue(owner, &out, &fv, 0, nullptr);
        EXPECT_EQ(g_SeenSelf, bound);
    }
}

}  // namespace

namespace {

// Gives the unit index 7 and expects exactly one call under the key that combines kProfileCode in
// the top bits with that index.
TEST_F(FunctionValueCalls, AScriptFunctionCallIsMeasuredAsItsCodeUnit)
{
    VmAsm body;
    body.PushD(1);
    body.Conv(kVMDouble, kVMVariable);
    Value fnValue;
    CScriptRef* fn = Value_NewMethod(&fnValue);
    fn->code = Unit(body);
    fn->code->index = 7;
    Profiler_Init(nullptr, 0);
    Profiler_SetEnabled(true);
    Profiler_FrameBegin();
    ASSERT_EQ(Profiler_Active, 1);
    Value result;
    JS_CallFunctionValue(Plain(), &result, &fnValue, 0, nullptr);
    // The markers are read after the frame has ended and before the shutdown below.
    Profiler_FrameEnd();
    bool measured = false;
    for (int32_t i = 0; i < Profiler_MarkerCount(); ++i)
        measured |= Profiler_Marker(i)->key == ((kProfileCode << 28) | 7u) && Profiler_Marker(i)->calls == 1;
    EXPECT_TRUE(measured);
    Profiler_Shutdown();
}

}  // namespace
