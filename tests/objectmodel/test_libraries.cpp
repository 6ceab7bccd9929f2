/*
 * Checks the script-level standard objects (Object, Function, Error, Boolean, Number, Math, JSON
 * and Array) by looking them up on the global object and calling them with hand-built Values. A
 * fixture builds a fresh global object and fills it before each test, then frees the objects after
 * it, while a few builtins and constants are registered once and reused. Helpers fetch properties,
 * run functions with a chosen this, and turn a pending exception into text that is then cleared,
 * so one test can provoke several errors in a row. Tests on arrays add helpers that punch holes
 * into the element store and print it, plus native callbacks that record their arguments or resize
 * the array in mid-iteration.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/errors.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value_serialise.h"
#include "runner/library/constants.h"
#include "runner/object/garbage_collector.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

namespace {

// NaN compares unequal to itself, so expectations about it need std::isnan or Same instead of
// EXPECT_EQ.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A builtin has to fill in the number, the flags and the kind of its result itself. This one
// ignores its arguments; the 3 it is registered with is only a declared count, which shows up
// again as the function's length.
void Answer42(Value* result, CInstance*, CInstance*, int, Value*)
{
    result->real = 42;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Records the this and the arguments of its last call.
QXObjectBase* g_SeenThis;
// Keeps its content until the next call of Record, so a test can seed it with 99 and tell "called
// with no arguments" (empty) from "not called at all" (still 99).
std::vector<double> g_SeenArgs;
// Returns the argument count and notes each argument, with -999 for one that is no number. An
// element missing from an apply list therefore still takes a place in the record instead of
// vanishing from it.
void Record(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    // Builtins receive this as a CInstance pointer even when it is a plain script object, hence
    // the cast. Only the pointer is kept, so it may be followed only while that object is alive.
    g_SeenThis = reinterpret_cast<QXObjectBase*>(self);
    g_SeenArgs.clear();
    for (int i = 0; i < argc; ++i) g_SeenArgs.push_back(Value_Kind(&args[i]) == KIND_NUMBER ? args[i].real : -999);
    result->real = argc;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Registration happens in the first SetUp only. Later tests rely on those entries outliving
// TearDown, and whichever test runs first does the work, so the order of the tests doesn't matter.
bool g_Built = false;

// Gives each test its own global object with the libraries installed. The tests reach results
// through these helpers so that ownership of strings and the pending exception is handled in one
// place.
class Libraries : public ::testing::Test {
protected:
    // The order matters: the pool and tables are reset before anything is allocated, the global
    // object exists before the libraries are hung on it, and the builtins and constants are
    // registered before the library object is filled from them.
    void SetUp() override
    {
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        g_InstanceSlotCount = 8;
        Variable_InitNameTables(0, 0);
        // TearDown sets this to true again whatever it was before, unlike the two switches that
        // follow, which are saved here and restored there.
        QXObjectBase_DisposeOnRelease = false;
        wasOn_ = ObjectsAsValues;
        ObjectsAsValues = true;
        catching_ = Error_Catching;
        Error_Catching = true;
        VM_ClearLastError();
        g_GlobalObject = QXObjectBase_Allocate(8, KIND_UNSET, false);
        if (!g_Built) {
            Builtin_Register("answer_42", Answer42, 3, 0);
            Builtin_Register("record_call", Record, -1, 0);
            Value c;
            c.real = 7;
            c.flags = 0;
            c.kind = KIND_NUMBER;
            // A constant with this name is registered on purpose: the set-up has to leave it out
            // of the library object, while seven_const, added the same way with the same value,
            // has to arrive there.
            Constant_Add("global", &c);
            Constant_Add("seven_const", &c);
            g_Built = true;
        }
        // Comes last because it reads what the earlier steps prepared. It also sets the well-known
        // prototype pointers, such as JS_ObjectPrototype, that the tests compare against.
        JS_SetupLibraries();
    }
    // A pending exception refers to an object, so it is dropped before all objects are freed. The
    // name tables go last, after the objects whose properties were named through them.
    void TearDown() override
    {
        JS_ClearPendingException();
        GC_FreeAllObjects();
        ObjectsAsValues = wasOn_;
        Error_Catching = catching_;
        VM_ClearLastError();
        QXObjectBase_DisposeOnRelease = true;
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        Variable_FreeNameTables();
    }

    // The lookup follows the prototypes, and the caller owns what comes back: a string has to be
    // freed, which TakeStr does. Where an inherited property must not count, the tests call
    // JS_GetOwnProperty instead.
    static Value Get(QXObjectBase* o, const char* name)
    {
        Value v;
        jslib::GetOwned(o, &v, name);
        return v;
    }
    // Gives null for a property that is absent or holds something other than an object, so a test
    // can assert on the pointer before it follows it.
    static QXObjectBase* Obj(QXObjectBase* o, const char* name)
    {
        Value v = Get(o, name);
        return Value_Kind(&v) == KIND_OBJECT ? v.obj : nullptr;
    }
    static QXObjectBase* G(const char* name) { return Obj(g_GlobalObject, name); }

    // Calls the method of that name found on self (through its prototypes).
    Value Call(QXObjectBase* self, const char* method, std::vector<Value> args = {})
    {
        Value f = Get(self, method);
        Value r;
        // Starting from undefined gives the caller a defined value even when the function throws
        // and writes no result.
        Value_SetUndefined(&r);
        // EXPECT_TRUE records the failure but goes on, so the test is repeated as a plain
        // condition to keep a non-function from being called.
        EXPECT_TRUE(JS_IsCallable(&f)) << method;
        if (!JS_IsCallable(&f)) return r;
        JS_CallFunction(self, &r, f.obj, int(args.size()), args.empty() ? nullptr : args.data());
        // Arguments are given away to this helper: strings among them are freed once the call is
        // over. A caller that needs a text afterwards has to call JS_CallFunction directly and
        // free the text itself.
        for (Value& a : args)
            if (Value_NeedsFree(&a)) Value_Free(&a);
        return r;
    }
    // Runs the constructor's native construct entry directly, with the constructor itself as self.
    // No object is prepared here; the native code creates the instance and stores it in the
    // result. Arguments are freed afterwards, as in Call.
    Value Construct(QXObjectBase* constructor, std::vector<Value> args = {})
    {
        Value r;
        Value_SetUndefined(&r);
        static_cast<CScriptRef*>(constructor)->construct(&r, reinterpret_cast<CInstance*>(constructor), nullptr,
                                                         int(args.size()), args.empty() ? nullptr : args.data());
        for (Value& a : args)
            if (Value_NeedsFree(&a)) Value_Free(&a);
        return r;
    }
    // Formatting methods are found through the prototype of a Number object, so a bare number has
    // to be wrapped before Call can look a method up on it.
    QXObjectBase* NumberObject(double d) { return Construct(G("Number"), {Number(d)}).obj; }

    // A value of another kind becomes text such as "<kind N>", so a comparison fails with a
    // readable message instead of treating some other payload as a string pointer.
    static std::string Str(const Value& v)
    {
        if (Value_Kind(&v) != KIND_STRING) return "<kind " + std::to_string(Value_Kind(&v)) + ">";
        const char* t = Value_StringText(&v);
        return t ? t : "";
    }
    // Takes over the value: the text is copied into a std::string first, and then the script
    // string is released. The Value passed in must not be used again.
    static std::string TakeStr(Value v)
    {
        std::string s = Str(v);
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return s;
    }
    // "Kind: message" of the pending exception, which is then dropped; "" when none.
    std::string Thrown()
    {
        // An exception that is not an object also gives "", and it stays pending because nothing
        // has been cleared at this point.
        if (!JS_ExceptionPending || Value_Kind(&JS_PendingException) != KIND_OBJECT) return "";
        QXObjectBase* e = JS_PendingException.obj;
        // Both parts are copied out before the exception is cleared, since the object is reached
        // only through the pending value. Clearing it lets the same test go on to its next call.
        const std::string text = TakeStr(Get(e, "name")) + ": " + TakeStr(Get(e, "message"));
        JS_ClearPendingException();
        VM_ClearLastError();
        return text;
    }
    // Reads the number field without looking at the kind. Numbers and booleans both keep their
    // value there, so tests that care which of the two came back check the kind separately.
    static double Num(const Value& v) { return v.real; }
    // Treats two NaNs as equal and zeros of different sign as different: Same(0.0, -0.0) is false
    // although 0.0 == -0.0. The pow cases with a negative zero depend on this.
    static bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b)); }

    bool wasOn_ = false;
    bool catching_ = false;
};

// ---- set-up ----

TEST_F(Libraries, TheGlobalObjectHasNoPrototypeAndReachesTheLibraryObject)
{
    // The class name says Object, yet the prototype stays null, so Object.prototype methods are
    // not inherited by the global object.
    EXPECT_EQ(g_GlobalObject->prototype, nullptr);
    EXPECT_STREQ(g_GlobalObject->class_name, "Object");
    ASSERT_NE(JS_LibraryObject, nullptr);
    EXPECT_EQ(JS_LibraryObject->prototype, nullptr);
    EXPECT_EQ(G("zk"), JS_LibraryObject);
    EXPECT_EQ(G("global"), g_GlobalObject);
    // Names missing from the global object can be looked for in the library object through this
    // link, and the null outer_scope of the library object ends that chain.
    EXPECT_EQ(g_GlobalObject->outer_scope, JS_LibraryObject);
    EXPECT_EQ(JS_LibraryObject->outer_scope, nullptr);
    Value u = Get(g_GlobalObject, "undefined");
    EXPECT_EQ(Value_Kind(&u), KIND_UNDEFINED);
    EXPECT_TRUE(std::isnan(Num(Get(g_GlobalObject, "NaN"))));
    EXPECT_EQ(Num(Get(g_GlobalObject, "Infinity")), kInf);
    // The well-known prototypes are linked as the order of the set-up leaves them.
    EXPECT_EQ(JS_FunctionPrototype->prototype, JS_ObjectPrototype);
    EXPECT_EQ(JS_ObjectPrototype->prototype, nullptr);
    EXPECT_EQ(JS_TypeErrorPrototype->prototype, JS_ErrorPrototype);
    EXPECT_EQ(JS_ErrorPrototype->prototype, JS_ObjectPrototype);
}

TEST_F(Libraries, TheLibraryObjectHoldsEveryBuiltinWithItsCountAndConstantsButGlobal)
{
    Value f;
    JS_GetOwnProperty(JS_LibraryObject, &f, "answer_42");
    ASSERT_TRUE(JS_IsCallable(&f));
    // Only the attribute bits are compared, as the flags may carry others. With neither writable
    // nor configurable set, scripts can list a builtin but not replace or delete it.
    EXPECT_EQ(f.flags & PROP_ATTRIBUTES, PROP_ENUMERABLE);
    EXPECT_EQ(Num(Get(f.obj, "length")), 3);
    EXPECT_EQ(f.obj->prototype, JS_FunctionPrototype);
    Value r;
    Value_SetUndefined(&r);
    JS_CallFunction(g_GlobalObject, &r, f.obj, 0, nullptr);
    EXPECT_EQ(Num(r), 42);
    // Every registered builtin is there, the helpers among them.
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = 0, flag = 0;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        QXObjectBase* o = Obj(JS_LibraryObject, e->name);
        ASSERT_NE(o, nullptr) << e->name;
        // Comparing the function pointers catches a name that is bound to a neighbour's function,
        // which a check for mere existence would let through.
        EXPECT_EQ(static_cast<CScriptRef*>(o)->native, fn) << e->name;
    }
    EXPECT_EQ(Num(Get(JS_LibraryObject, "seven_const")), 7);
    Value g;
    JS_GetOwnProperty(JS_LibraryObject, &g, "global");
    // KIND_UNSET is the answer of JS_GetOwnProperty for "no such own property" and differs from
    // KIND_UNDEFINED, which a property that exists may hold.
    EXPECT_EQ(Value_Kind(&g), KIND_UNSET);
}

TEST_F(Libraries, GlobalNumberFunctions)
{
    QXObjectBase* global = g_GlobalObject;
    struct Case {
        const char* fn;
        std::vector<const char*> texts;
        double radix;  // NaN: no radix argument
        double expected;
    };
    // parseInt wraps to a signed 32-bit result: 3000000000 - 4294967296 gives -1294967296. The
    // twenty nines give 1661992959, one less than the remainder of 1e20, so the digits have to be
    // wrapped as exact integers; rounding to a double first would yield 1661992960. With radix 10,
    // "0x1F" stops at the x and gives 0. parseFloat turns an overflow into NaN but an underflow
    // into 0.
    const Case cases[] = {
        {"parseInt", {"  42px"}, kNaN, 42},
        {"parseInt", {"-0x1F"}, kNaN, -31},
        {"parseInt", {"0x1F"}, 16, 31},
        {"parseInt", {"0x1F"}, 10, 0},
        {"parseInt", {"z"}, 36, 35},
        {"parseInt", {"12"}, 1, kNaN},
        {"parseInt", {"12"}, 37, kNaN},
        {"parseInt", {""}, 10, kNaN},
        {"parseInt", {"\v5"}, kNaN, kNaN},
        {"parseInt", {"4294967296"}, kNaN, 0},
        {"parseInt", {"3000000000"}, kNaN, -1294967296},
        {"parseInt", {"99999999999999999999"}, kNaN, double(int32_t(uint32_t(1661992959u)))},
        {"parseFloat", {"3.5e2abc"}, kNaN, 350},
        {"parseFloat", {"  .5"}, kNaN, 0.5},
        {"parseFloat", {"e5"}, kNaN, kNaN},
        {"parseFloat", {"1e999"}, kNaN, kNaN},
        {"parseFloat", {"-1e999"}, kNaN, kNaN},
        {"parseFloat", {"1e-999"}, kNaN, 0},
        {"parseFloat", {"-2.5e"}, kNaN, -2.5},
        {"parseFloat", {"7."}, kNaN, 7},
    };
    for (const Case& c : cases) {
        // The list is built anew for each case because Call frees the text in it.
        std::vector<Value> args{Text(c.texts[0])};
        if (!std::isnan(c.radix)) args.push_back(Number(c.radix));
        Value r = Call(global, c.fn, args);
        EXPECT_TRUE(Same(Num(r), c.expected)) << c.fn << "('" << c.texts[0] << "') gave " << Num(r);
    }
    EXPECT_TRUE(std::isnan(Num(Call(global, "parseInt"))));
    EXPECT_TRUE(std::isnan(Num(Call(global, "parseFloat"))));

    Value r = Call(global, "isNaN", {Text("abc")});
    EXPECT_EQ(Value_Kind(&r), KIND_BOOL);
    EXPECT_EQ(Num(r), 1);
    // An empty text converts to 0 and so is not NaN, while a missing argument is undefined and
    // converts to NaN.
    EXPECT_EQ(Num(Call(global, "isNaN", {Text("")})), 0);
    EXPECT_EQ(Num(Call(global, "isNaN")), 1);
    // 1e400 is beyond the range of a double, so the text converts to Infinity and the test for
    // finiteness fails.
    EXPECT_EQ(Num(Call(global, "isFinite", {Text("1e400")})), 0);
    EXPECT_EQ(Num(Call(global, "isFinite", {Number(3)})), 1);

    // The function is installed and callable, since Call checks that first; only running it
    // throws.
    Call(global, "encodeURI", {Text("a b")});
    EXPECT_EQ(Thrown(), "ReferenceError: unimplemented function");
}

// ---- Object ----

TEST_F(Libraries, ObjectPrototypeMethods)
{
    // The text is built from the receiver's class name. The prototype's own name already has
    // double brackets, which gives three closing brackets in all.
    EXPECT_EQ(TakeStr(Call(JS_ObjectPrototype, "toString")), "[object [[Object]]]");
    Value a;
    Value_SetUndefined(&a);
    JS_CreateArrayObject(&a, 0);
    // Taken from Object.prototype by hand and run on the array, because looking it up on the array
    // would find the array version, which joins the elements.
    Value toString = Get(JS_ObjectPrototype, "toString");
    Value text;
    Value_SetUndefined(&text);
    JS_CallFunction(a.obj, &text, toString.obj, 0, nullptr);
    EXPECT_EQ(TakeStr(text), "[object Array]");

    Value o;
    JS_NewObject(&o);
    QXObjectBase_AddVarReal(o.obj, "shown", 1, VALUE_FLAGS_DEFAULT);
    QXObjectBase_AddVarReal(o.obj, "hidden", 1, PROP_WRITABLE);
    Value u;
    Value_SetUndefined(&u);
    // Has the same default flags as "shown" but holds undefined. It counts as an own property, yet
    // propertyIsEnumerable answers 0 for it.
    QXObjectBase_AddVarValue(o.obj, "nothing", &u, VALUE_FLAGS_DEFAULT);
    struct Case {
        const char* name;
        bool own;
        double enumerable;
    };
    for (const Case& c : {Case{"shown", true, 1}, Case{"hidden", true, 0}, Case{"nothing", true, 0},
                          Case{"toString", false, 0}, Case{"absent", false, 0}}) {
        Value has = Call(o.obj, "hasOwnProperty", {Text(c.name)});
        // The two methods answer with different kinds: a boolean here, a plain number from
        // propertyIsEnumerable.
        EXPECT_EQ(Value_Kind(&has), KIND_BOOL);
        EXPECT_EQ(Num(has) != 0, c.own) << c.name;
        Value e = Call(o.obj, "propertyIsEnumerable", {Text(c.name)});
        EXPECT_EQ(Value_Kind(&e), KIND_NUMBER) << c.name;
        EXPECT_EQ(Num(e), c.enumerable) << c.name;
    }
    EXPECT_EQ(Num(Call(JS_ObjectPrototype, "isPrototypeOf", {Object(o.obj)})), 1);
    EXPECT_EQ(Num(Call(o.obj, "isPrototypeOf", {Object(JS_ObjectPrototype)})), 0);
    EXPECT_EQ(Num(Call(JS_ObjectPrototype, "isPrototypeOf", {Number(3)})), 0);
    Value self = Call(o.obj, "valueOf");
    EXPECT_EQ(self.obj, o.obj);
    EXPECT_EQ(TakeStr(Call(o.obj, "toLocaleString")), "[object Object]");
}

TEST_F(Libraries, ObjectConstructorCalledAndConstructed)
{
    QXObjectBase* object = G("Object");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Num(Get(object, "length")), 1);
    // A primitive is wrapped by the constructor that fits it, an object is handed back unchanged,
    // and null leads to a new empty object.
    Value w = Construct(object, {Number(5)});
    ASSERT_EQ(Value_Kind(&w), KIND_OBJECT);
    EXPECT_STREQ(w.obj->class_name, "Number");
    EXPECT_EQ(w.obj->prototype, JS_NumberPrototype);
    Value o;
    JS_NewObject(&o);
    EXPECT_EQ(Construct(object, {Object(o.obj)}).obj, o.obj);
    Value nullValue;
    nullValue.i64 = 0;
    nullValue.flags = 0;
    nullValue.kind = KIND_NULL;
    Value fresh = Call(g_GlobalObject, "Object", {nullValue});
    ASSERT_EQ(Value_Kind(&fresh), KIND_OBJECT);
    EXPECT_EQ(fresh.obj->prototype, JS_ObjectPrototype);
    EXPECT_STREQ(fresh.obj->class_name, "Object");
}

TEST_F(Libraries, ObjectCreateKeysAndOwnNames)
{
    QXObjectBase* object = G("Object");
    Value nullValue;
    nullValue.i64 = 0;
    nullValue.flags = 0;
    nullValue.kind = KIND_NULL;
    Value bare = Call(object, "create", {nullValue});
    ASSERT_EQ(Value_Kind(&bare), KIND_OBJECT);
    EXPECT_EQ(bare.obj->prototype, nullptr);
    // A prototype that is neither an object nor null is refused with an exception.
    Call(object, "create", {Number(1)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");

    Value p, props, desc;
    JS_NewObject(&p);
    JS_NewObject(&props);
    JS_NewObject(&desc);
    QXObjectBase_AddVarReal(desc.obj, "value", 9, VALUE_FLAGS_DEFAULT);
    QXObjectBase_AddVarBool(desc.obj, "enumerable", true, VALUE_FLAGS_DEFAULT);
    QXObjectBase_AddVarObject(props.obj, "nine", desc.obj, VALUE_FLAGS_DEFAULT);
    Value made = Call(object, "create", {Object(p.obj), Object(props.obj)});
    ASSERT_EQ(Value_Kind(&made), KIND_OBJECT);
    EXPECT_EQ(made.obj->prototype, p.obj);
    EXPECT_EQ(Num(Get(made.obj, "nine")), 9);
    // The described property has to land on the new object. Get would also find it if it had been
    // put on the prototype by mistake, so the prototype is checked for it separately.
    Value onP;
    JS_GetOwnProperty(p.obj, &onP, "nine");
    EXPECT_EQ(Value_Kind(&onP), KIND_UNSET);

    Value o;
    JS_NewObject(&o);
    QXObjectBase_AddVarReal(o.obj, "a", 1, VALUE_FLAGS_DEFAULT);
    // Writable only, hence not enumerable: keys leaves it out while getOwnPropertyNames lists it.
    // The double-bracketed name added next is hidden from both although its flags are the default
    // ones.
    QXObjectBase_AddVarReal(o.obj, "b", 2, PROP_WRITABLE);
    QXObjectBase_AddVarReal(o.obj, "[[Inner]]", 3, VALUE_FLAGS_DEFAULT);
    QXObjectBase_AddVarReal(o.obj, "c", 4, VALUE_FLAGS_DEFAULT);
    auto names = [&](const char* fn) {
        Value a = Call(object, fn, {Object(o.obj)});
        std::vector<std::string> out;
        EXPECT_EQ(Value_Kind(&a), KIND_OBJECT);
        // The ASSERT macros return nothing and so can't be used in a lambda that returns a vector.
        // This explicit test keeps the following lines from following a pointer that isn't there.
        if (Value_Kind(&a) != KIND_OBJECT) return out;
        EXPECT_STREQ(a.obj->class_name, "Array");
        const double n = Num(Get(a.obj, "length"));
        for (int i = 0; i < int(n); ++i) out.push_back(TakeStr(Get(a.obj, std::to_string(i).c_str())));
        std::sort(out.begin(), out.end());  // the walk follows the property map, not insertion
        return out;
    };
    EXPECT_EQ(names("keys"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(names("getOwnPropertyNames"), (std::vector<std::string>{"a", "b", "c"}));
    Call(object, "keys", {Number(3)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
}

TEST_F(Libraries, ObjectSealFreezeAndTheirTests)
{
    QXObjectBase* object = G("Object");
    Value o;
    JS_NewObject(&o);
    QXObjectBase_AddVarReal(o.obj, "hidden", 1, PROP_CONFIGURABLE | PROP_WRITABLE);
    // Only non-enumerable properties are configurable: isSealed looks at enumerable ones.
    Call(object, "preventExtensions", {Object(o.obj)});
    EXPECT_EQ(Num(Call(object, "isExtensible", {Object(o.obj)})), 0);
    EXPECT_EQ(Num(Call(object, "isSealed", {Object(o.obj)})), 1);
    EXPECT_EQ(Num(Call(object, "isFrozen", {Object(o.obj)})), 1);

    Value s;
    JS_NewObject(&s);
    QXObjectBase_AddVarReal(s.obj, "x", 1, VALUE_FLAGS_DEFAULT);
    QXObjectBase_AddVarReal(s.obj, "h", 1, PROP_CONFIGURABLE | PROP_WRITABLE);
    // The object is still extensible at this point, which alone rules out being sealed.
    EXPECT_EQ(Num(Call(object, "isSealed", {Object(s.obj)})), 0);
    Value back = Call(object, "seal", {Object(s.obj)});
    EXPECT_EQ(back.obj, s.obj);
    Value x, h;
    JS_GetOwnProperty(s.obj, &x, "x");
    JS_GetOwnProperty(s.obj, &h, "h");
    // Sealing takes away configurable and leaves writable, so the object is sealed but not yet
    // frozen. Freezing then removes writable from x as well and leaves only enumerable.
    EXPECT_EQ(x.flags & PROP_ATTRIBUTES, PROP_ENUMERABLE | PROP_WRITABLE);
    EXPECT_EQ(h.flags & PROP_ATTRIBUTES, PROP_WRITABLE);
    EXPECT_EQ(Num(Call(object, "isSealed", {Object(s.obj)})), 1);
    EXPECT_EQ(Num(Call(object, "isFrozen", {Object(s.obj)})), 0);
    Call(object, "freeze", {Object(s.obj)});
    // x is a local copy taken before the freeze, so the property has to be read again to see its
    // new flags.
    JS_GetOwnProperty(s.obj, &x, "x");
    EXPECT_EQ(x.flags & PROP_ATTRIBUTES, PROP_ENUMERABLE);
    EXPECT_EQ(Num(Call(object, "isFrozen", {Object(s.obj)})), 1);
}

TEST_F(Libraries, ObjectDefinePropertyAndDescriptors)
{
    QXObjectBase* object = G("Object");
    Value o, desc;
    JS_NewObject(&o);
    JS_NewObject(&desc);
    QXObjectBase_AddVarReal(desc.obj, "value", 5, VALUE_FLAGS_DEFAULT);
    Value back = Call(object, "defineProperty", {Object(o.obj), Text("k"), Object(desc.obj)});
    EXPECT_EQ(back.obj, o.obj);
    Value k;
    JS_GetOwnProperty(o.obj, &k, "k");
    EXPECT_EQ(k.real, 5);
    // The descriptor names only a value, and each attribute it leaves out counts as false. The new
    // property is therefore read-only, hidden and fixed, which is what makes the later attempt to
    // redefine it fail.
    EXPECT_EQ(k.flags & PROP_ATTRIBUTES, 0u);
    Value d = Call(object, "getOwnPropertyDescriptor", {Object(o.obj), Text("k")});
    ASSERT_EQ(Value_Kind(&d), KIND_OBJECT);
    EXPECT_EQ(Num(Get(d.obj, "value")), 5);
    EXPECT_EQ(Num(Get(d.obj, "writable")), 0);
    // Redefining a non-configurable property throws.
    QXObjectBase_AddVarReal(desc.obj, "value", 6, VALUE_FLAGS_DEFAULT);
    Call(object, "defineProperty", {Object(o.obj), Text("k"), Object(desc.obj)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    Call(object, "defineProperty", {Object(o.obj), Text("k"), Number(1)});
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    Value proto = Call(object, "getPrototypeOf", {Object(o.obj)});
    EXPECT_EQ(proto.obj, JS_ObjectPrototype);
}

// ---- Function ----

TEST_F(Libraries, FunctionToStringCallApply)
{
    QXObjectBase* f = JS_NewBuiltinFunction(Record, 2, false);
    const std::string text = TakeStr(Call(f, "toString"));
    // The text contains an address that differs from run to run, so only its beginning and end are
    // compared. rfind with position 0 is a "starts with" test.
    EXPECT_EQ(text.rfind("function 0x", 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 5), "() {}");
    Call(JS_FunctionPrototype, "toString");
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");

    Value u;
    Value_SetUndefined(&u);
    // Cleared so that a pointer left by an earlier call can't satisfy the check. An undefined this
    // is replaced by the global object, and the first argument of call is not passed on, which
    // leaves two for Record.
    g_SeenThis = nullptr;
    Value n = Call(f, "call", {u, Number(1), Number(2)});
    EXPECT_EQ(g_SeenThis, g_GlobalObject);
    EXPECT_EQ(Num(n), 2);
    EXPECT_EQ(g_SeenArgs, (std::vector<double>{1, 2}));
    // A primitive this arrives as an object: the 3 is wrapped in a Number before the function sees
    // it.
    Call(f, "call", {Number(3)});
    ASSERT_NE(g_SeenThis, nullptr);
    EXPECT_STREQ(g_SeenThis->class_name, "Number");

    Value nullValue;
    nullValue.i64 = 0;
    nullValue.flags = 0;
    nullValue.kind = KIND_NULL;
    // The old content makes the empty list meaningful: a null argument list has to run the
    // function with no arguments, not skip the call.
    g_SeenArgs = {99};
    Call(f, "apply", {Object(g_GlobalObject), nullValue});
    EXPECT_TRUE(g_SeenArgs.empty());
    Call(f, "apply", {Object(g_GlobalObject), Number(5)});
    EXPECT_EQ(Thrown(), "TypeError: Second argument to Function.prototype.apply is not an object");
    Value list;
    Value items[] = {Number(4), Number(5), Number(6)};
    F_JS_NewArray(&list, nullptr, nullptr, 3, items);
    Call(f, "apply", {Object(g_GlobalObject), Object(list.obj)});
    EXPECT_EQ(g_SeenArgs, (std::vector<double>{4, 5, 6}));
    Value notCallable;
    JS_NewObject(&notCallable);
    // Fetched from Function.prototype, since a plain object does not inherit it, and then run with
    // that object as this.
    Value callFn = Get(JS_FunctionPrototype, "call");
    Value r;
    Value_SetUndefined(&r);
    JS_CallFunction(notCallable.obj, &r, callFn.obj, 0, nullptr);
    EXPECT_EQ(Thrown(), "TypeError: Using Function.prototype.call on a non-callable object");
}

TEST_F(Libraries, ApplyRefusesAHugeLengthInsteadOfAllocatingIt)
{
    QXObjectBase* f = JS_NewBuiltinFunction(Record, 0, false);
    Value fake;
    JS_NewObject(&fake);
    QXObjectBase_AddVarReal(fake.obj, "length", 4e9, VALUE_FLAGS_DEFAULT);
    g_SeenArgs = {99};
    Call(f, "apply", {Object(g_GlobalObject), Object(fake.obj)});
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    // Record would have cleared or refilled the list, so the remaining 99 shows that the target
    // function never ran.
    EXPECT_EQ(g_SeenArgs, std::vector<double>{99});
    // A negative length reads through ToUint32 as a huge one, never as a negative count.
    QXObjectBase_AddVarReal(fake.obj, "length", -1, VALUE_FLAGS_DEFAULT);
    Call(f, "apply", {Object(g_GlobalObject), Object(fake.obj)});
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    QXObjectBase_AddVarReal(fake.obj, "length", 2, VALUE_FLAGS_DEFAULT);
    // Element 1 is left out on purpose. The length alone decides the argument count, so Record
    // still gets two arguments, of which only the first has a known number.
    QXObjectBase_AddVarReal(fake.obj, "0", 8, VALUE_FLAGS_DEFAULT);
    Call(f, "apply", {Object(g_GlobalObject), Object(fake.obj)});
    ASSERT_EQ(g_SeenArgs.size(), 2u);
    EXPECT_EQ(g_SeenArgs[0], 8);
}

TEST_F(Libraries, BindKeepsThisShortensLengthAndGuardsCaller)
{
    QXObjectBase* f = JS_NewBuiltinFunction(Record, 3, false);
    Value target;
    JS_NewObject(&target);
    Value b = Call(f, "bind", {Object(target.obj), Number(1), Number(2)});
    ASSERT_EQ(Value_Kind(&b), KIND_OBJECT);
    // The declared length is 3 and two arguments are bound, so 3 - 2 = 1 is left. With four bound
    // arguments the difference would be -1 and is held at 0.
    EXPECT_EQ(Num(Get(b.obj, "length")), 1);
    auto* bound = static_cast<CScriptRef*>(b.obj);
    EXPECT_EQ(bound->self_value.obj, target.obj);
    // The bound arguments are kept in an array-like object under an internal name, without the
    // this value, which the function holds in self_value.
    QXObjectBase* args = Obj(b.obj, "[[BoundArgs]]");
    ASSERT_NE(args, nullptr);
    EXPECT_EQ(Num(Get(args, "length")), 2);
    EXPECT_EQ(Num(Get(args, "1")), 2);
    // The value is of no interest: merely reading this property has to throw.
    Get(b.obj, "caller");
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // Binding more arguments than the length leaves 0.
    Value c = Call(f, "bind", {Object(target.obj), Number(1), Number(2), Number(3), Number(4)});
    EXPECT_EQ(Num(Get(c.obj, "length")), 0);
    // A call through the function runs with the bound this.
    g_SeenThis = nullptr;
    Value r;
    Value_SetUndefined(&r);
    // The call passes the global object as this, and the bound target has to win over it.
    JS_CallFunction(g_GlobalObject, &r, b.obj, 0, nullptr);
    EXPECT_EQ(g_SeenThis, target.obj);
}

TEST_F(Libraries, FunctionConstructorLeavesTheResultAlone)
{
    QXObjectBase* function = G("Function");
    ASSERT_NE(function, nullptr);
    // An arbitrary start value that shows whether the result is written. Both constructing and
    // calling have to leave the 12 in place.
    Value r = Number(12);
    static_cast<CScriptRef*>(function)->construct(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Num(r), 12);
    JS_CallFunction(g_GlobalObject, &r, function, 0, nullptr);
    EXPECT_EQ(Num(r), 12);
    EXPECT_EQ(Obj(JS_FunctionPrototype, "constructor"), function);
}

// ---- Error, Boolean ----

TEST_F(Libraries, ErrorKindsAndToString)
{
    const char* kinds[] = {"Error", "EvalError", "RangeError", "ReferenceError", "SyntaxError", "TypeError", "URIError"};
    for (const char* kind : kinds) {
        QXObjectBase* c = G(kind);
        ASSERT_NE(c, nullptr) << kind;
        Value e = Construct(c, {Text("m")});
        ASSERT_EQ(Value_Kind(&e), KIND_OBJECT);
        // The first internal slot of a constructor holds the prototype that it gives to its
        // instances.
        EXPECT_EQ(e.obj->prototype, c->internal[0].obj) << kind;
        EXPECT_EQ(TakeStr(Call(e.obj, "toString")), std::string(kind) + ": m");
        Value bare = Construct(c);
        // Without a message the text is the name alone, with no colon after it.
        EXPECT_EQ(TakeStr(Call(bare.obj, "toString")), kind);
    }
    Call(JS_TypeErrorPrototype, "toString");
    EXPECT_EQ(Thrown(), "TypeError: NoMessage");
    // The throw helpers now use the library's prototypes.
    JS_ThrowRangeError("r");
    ASSERT_EQ(Value_Kind(&JS_PendingException), KIND_OBJECT);
    EXPECT_EQ(JS_PendingException.obj->prototype, JS_RangeErrorPrototype);
    EXPECT_EQ(Thrown(), "RangeError: r");
}

TEST_F(Libraries, BooleanWrappers)
{
    QXObjectBase* boolean = G("Boolean");
    Value t = Construct(boolean, {Number(1)});
    Value f = Construct(boolean, {Number(0)});
    EXPECT_EQ(TakeStr(Call(t.obj, "toString")), "true");
    EXPECT_EQ(TakeStr(Call(f.obj, "toString")), "false");
    Value v = Call(t.obj, "valueOf");
    EXPECT_EQ(Value_Kind(&v), KIND_BOOL);
    EXPECT_EQ(Num(v), 1);
    Value o;
    JS_NewObject(&o);
    Value ts = Get(JS_BooleanPrototype, "toString");
    Value r;
    Value_SetUndefined(&r);
    JS_CallFunction(o.obj, &r, ts.obj, 0, nullptr);
    EXPECT_EQ(Thrown(), "TypeError: Boolean.toString : object is not a Boolean");
    // The receiver check goes by the class name alone. A plain object renamed like this passes it
    // but has no stored boolean, so the method answers with a fallback text instead of throwing.
    o.obj->class_name = "Boolean";
    JS_CallFunction(o.obj, &r, ts.obj, 0, nullptr);
    EXPECT_EQ(TakeStr(r), "unknown-bool");
}

// ---- Number ----

TEST_F(Libraries, NumberToStringInRadices)
{
    struct Case {
        double x;
        std::vector<Value> args;
        const char* expected;
    };
    Value u;
    Value_SetUndefined(&u);
    // The radix counts only when it is a single, defined argument; a second argument or an
    // undefined one gives plain decimal. In base 36, 35.5 is "z.i": 35 is the digit z, and 0.5 *
    // 36 = 18 is the digit i. Infinity and NaN ignore the radix.
    const Case cases[] = {
        {255, {Number(16)}, "ff"},       {-255, {Number(2)}, "-11111111"}, {0.5, {Number(2)}, "0.1"},
        {-0.5, {Number(2)}, "-0.1"},     {10, {Number(10)}, "10"},         {10, {}, "10"},
        {kInf, {Number(2)}, "Infinity"}, {255, {Number(16), Number(0)}, "255"},
        {255, {u}, "255"},               {kNaN, {Number(16)}, "NaN"},      {0, {Number(36)}, "0"},
        {35.5, {Number(36)}, "z.i"},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeStr(Call(NumberObject(c.x), "toString", c.args)), c.expected) << c.x;
    // The nearest values outside the accepted range on either side.
    for (double radix : {1.0, 37.0}) {
        Call(NumberObject(5), "toString", {Number(radix)});
        EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toString radix must be between 2 and 36 inclusive.");
    }
    // A radix text far longer than any fixed buffer of 1280 bytes.
    const std::string tiny = TakeStr(Call(NumberObject(-std::numeric_limits<double>::denorm_min()), "toString", {Number(2)}));
    EXPECT_EQ(tiny.rfind("-0.", 0), 0u);
    // The smallest subnormal is 2 to the power -1074, so its binary text has more than a thousand
    // zeros before the only 1.
    EXPECT_GT(tiny.size(), 1000u);
    const std::string huge = TakeStr(Call(NumberObject(-std::numeric_limits<double>::max()), "toString", {Number(2)}));
    // The largest double lies just below 2 to the power 1024 and takes 1024 binary digits; the
    // minus sign makes 1025.
    EXPECT_EQ(huge.size(), 1025u);
}

TEST_F(Libraries, NumberFormattingMethods)
{
    struct Case {
        double x;
        const char* method;
        std::vector<Value> args;
        const char* expected;
    };
    // The texts follow the C formatting style, with at least two exponent digits, as in 1.2e+02.
    // toFixed switches to exponent form at 1e21. toPrecision keeps trailing zeros, so 5 with three
    // digits is 5.00, and goes to exponent form when the digits can't reach the units, as for
    // 123.456 with one digit.
    const Case cases[] = {
        {1e21, "toFixed", {Number(2)}, "1e+21"},
        {-1e21, "toFixed", {Number(2)}, "-1e+21"},
        {1.005, "toFixed", {Number(0)}, "1"},
        {3.14159, "toFixed", {Number(2)}, "3.14"},
        {kNaN, "toFixed", {Number(2)}, "NaN"},
        {123.456, "toExponential", {}, "1.23456e+02"},
        {123.456, "toExponential", {Number(1)}, "1.2e+02"},
        {5, "toPrecision", {Number(3)}, "5.00"},
        {123.456, "toPrecision", {Number(4)}, "123.5"},
        {123.456, "toPrecision", {Number(1)}, "1e+02"},
        {123.456, "toPrecision", {}, "123.456"},
        {0.000123, "toPrecision", {Number(2)}, "0.00012"},
    };
    for (const Case& c : cases) EXPECT_EQ(TakeStr(Call(NumberObject(c.x), c.method, c.args)), c.expected) << c.method;
    Call(NumberObject(1), "toFixed", {Number(21)});
    EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
    Call(NumberObject(1), "toPrecision", {Number(0)});
    EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
    Call(NumberObject(1), "toExponential", {Number(-1)});
    EXPECT_EQ(Thrown(), "RangeError: Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
}

TEST_F(Libraries, NumberConstructorAndConstants)
{
    QXObjectBase* number = G("Number");
    // The smallest positive double is the subnormal one. numeric_limits::min() is the smallest
    // normal value and is much larger.
    EXPECT_EQ(Num(Get(number, "MIN_VALUE")), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(Num(Get(number, "MAX_VALUE")), std::numeric_limits<double>::max());
    EXPECT_EQ(Num(Get(number, "NEGATIVE_INFINITY")), -kInf);
    EXPECT_TRUE(std::isnan(Num(Get(number, "NaN"))));
    EXPECT_EQ(number->prototype, JS_ObjectPrototype);
    Value call = Get(number, "call");
    // This constructor inherits from Object.prototype and not from Function.prototype, so function
    // methods such as call can't be reached through it, although it can itself be called.
    EXPECT_FALSE(JS_IsCallable(&call));
    Value r = Call(g_GlobalObject, "Number", {Text("12")});
    EXPECT_EQ(Num(r), 12);
    // Called as a function it converts to a primitive, and no argument at all counts as 0, unlike
    // an undefined value, which would be NaN.
    EXPECT_EQ(Num(Call(g_GlobalObject, "Number")), 0);
    Value w = Construct(number, {Text("3")});
    EXPECT_EQ(Num(Call(w.obj, "valueOf")), 3);
    // Wrapping a primitive goes through the library's constructor.
    Value wrapped;
    Value_SetUndefined(&wrapped);
    Value seven = Number(7);
    // A return of 0 means success; only then is the wrapped object there to be inspected.
    ASSERT_EQ(F_JS_ToObject(&wrapped, &seven), 0);
    EXPECT_EQ(wrapped.obj->prototype, JS_NumberPrototype);
    EXPECT_EQ(TakeStr(Call(wrapped.obj, "toFixed", {Number(1)})), "7.0");
}

// ---- Math ----

TEST_F(Libraries, MathFunctions)
{
    QXObjectBase* math = G("Math");
    ASSERT_NE(math, nullptr);
    struct Case {
        const char* fn;
        std::vector<double> args;
        double expected;
    };
    // round takes ties to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, and a value too
    // large for 32 bits gives -2147483648. max skips NaN, and with no arguments it starts from
    // -Infinity as min does from Infinity. For pow, a negative zero keeps its sign only with an
    // odd exponent: -3 gives -Infinity, -2 gives Infinity. A missing second argument gives NaN.
    const Case cases[] = {
        {"abs", {}, kNaN},          {"abs", {kNaN}, 0},       {"abs", {-3}, 3},
        {"sqrt", {kInf}, 0},        {"max", {}, -kInf},       {"min", {}, kInf},
        {"max", {1, kNaN}, 1},      {"max", {1, 5, 3}, 5},    {"min", {4, -2, 9}, -2},
        {"round", {2.5}, 2},        {"round", {3.5}, 4},      {"round", {1e10}, -2147483648.0},
        {"round", {-2.5}, -2},      {"round", {-1e10}, -2147483648.0},
        {"pow", {-8, 1.0 / 3}, kNaN}, {"pow", {-0.0, -3}, -kInf}, {"pow", {0, 0}, 1},
        {"pow", {-0.0, 3}, -0.0},   {"pow", {-0.0, -2}, kInf}, {"pow", {0, -1}, kInf},
        {"pow", {2, 10}, 1024},     {"pow", {2}, kNaN},       {"atan2", {1}, kNaN},
        {"atan2", {0, -1}, M_PI},   {"floor", {-1.5}, -2},     {"ceil", {1.2}, 2},
    };
    for (const Case& c : cases) {
        std::vector<Value> args;
        for (double d : c.args) args.push_back(Number(d));
        Value r = Call(math, c.fn, args);
        EXPECT_EQ(Value_Kind(&r), KIND_NUMBER) << c.fn;
        EXPECT_TRUE(Same(Num(r), c.expected)) << c.fn << " gave " << Num(r);
    }
    EXPECT_EQ(Num(Get(math, "PI")), M_PI);
    EXPECT_EQ(Num(Get(math, "SQRT1_2")), M_SQRT1_2);
    EXPECT_EQ(Num(Call(math, "abs", {Text("-4")})), 4);
    // Random results can only be checked for their range, which here runs from 0 up to but not
    // including 32767 and not up to 1.
    for (int i = 0; i < 20; ++i) {
        const double r = Num(Call(math, "random"));
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 32767);
    }
}

// ---- arrays ----

TEST_F(Libraries, ArrayLiteralsAndTheConstructorsLengthForm)
{
    Value items[] = {Number(1), Text("two"), Number(3)};
    Value a;
    Value_SetUndefined(&a);
    F_JS_NewArray(&a, nullptr, nullptr, 3, items);
    // Released straight after the array is made; the element still has to read "two" later, so the
    // array must keep its own hold on the text.
    Value_Free(&items[1]);
    ASSERT_EQ(Value_Kind(&a), KIND_OBJECT);
    EXPECT_EQ(Num(Get(a.obj, "length")), 3);
    EXPECT_EQ(TakeStr(Get(a.obj, "1")), "two");
    Value e;
    JS_GetOwnProperty(a.obj, &e, "0");
    EXPECT_EQ(e.flags & PROP_ATTRIBUTES, VALUE_FLAGS_DEFAULT);

    Value n = Number(4);
    Value b;
    Value_SetUndefined(&b);
    // A single number is taken as a length here, whereas F_JS_NewArray takes each argument as an
    // element. The four slots stay empty and read as unset, not as undefined.
    JS_Array_Construct(&b, nullptr, nullptr, 1, &n);
    EXPECT_EQ(Num(Get(b.obj, "length")), 4);
    Value hole;
    JS_GetOwnProperty(b.obj, &hole, "2");
    EXPECT_EQ(Value_Kind(&hole), KIND_UNSET);
    // A lone number has to be a whole, non-negative length, so one value breaks each half of that
    // rule.
    for (double bad : {-1.0, 1.5}) {
        n = Number(bad);
        JS_Array_Construct(&b, nullptr, nullptr, 1, &n);
        EXPECT_EQ(Thrown(), "RangeError: NoMessage");
    }
    // A length that would need gigabytes of slots is refused, not allocated.
    n = Number(4294967295.0);
    JS_Array_Construct(&b, nullptr, nullptr, 1, &n);
    // 4294967295 is a valid 32-bit length and passes the check that stopped -1 and 1.5. The
    // different message shows that it is refused later, at the resizing step.
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    // One argument that is no number is the single element.
    Value word = Text("w");
    JS_Array_Construct(&b, nullptr, nullptr, 1, &word);
    Value_Free(&word);
    EXPECT_EQ(Num(Get(b.obj, "length")), 1);
    EXPECT_EQ(TakeStr(Get(b.obj, "0")), "w");
    Value pair[] = {Number(1), Number(2)};
    JS_Array_Construct(&b, nullptr, nullptr, 2, pair);
    EXPECT_EQ(Num(Get(b.obj, "length")), 2);
    EXPECT_EQ(Num(Get(b.obj, "1")), 2);
    // Storing past the end grows the length; the empty name is no index.
    Value empty;
    Value_SetUndefined(&empty);
    JS_CreateArrayObject(&empty, 0);
    Value ten = Number(10);
    JS_Put(empty.obj, &ten, "10", false);
    // The length is the highest index plus one, so storing at 10 gives 11. The indices passed
    // over, such as 3, stay unset.
    EXPECT_EQ(Num(Get(empty.obj, "length")), 11);
    EXPECT_EQ(Num(Get(empty.obj, "10")), 10);
    Value passed;
    JS_GetOwnProperty(empty.obj, &passed, "3");
    EXPECT_EQ(Value_Kind(&passed), KIND_UNSET);
    JS_Put(empty.obj, &ten, "", false);
    EXPECT_EQ(Num(Get(empty.obj, "length")), 11);
    // The empty name is kept as an ordinary property: it reads back, and the length stays at 11.
    EXPECT_EQ(Num(Get(empty.obj, "")), 10);
    // So is a length written through the length setter; the array keeps its elements.
    Value big = Number(4e9);
    JS_Put(a.obj, &big, "length", false);
    EXPECT_EQ(Thrown(), "RangeError: Unable to resize array");
    // Checked after the refused resize to show that a failure leaves the array as it was; the next
    // step then shrinks the same array for real.
    EXPECT_EQ(Num(Get(a.obj, "length")), 3);
    Value two = Number(2);
    JS_Put(a.obj, &two, "length", false);
    EXPECT_EQ(Num(Get(a.obj, "length")), 2);
    Value gone;
    JS_GetOwnProperty(a.obj, &gone, "2");
    // An element cut off by a shorter length reads as undefined, while a slot that was never
    // filled reads as unset.
    EXPECT_EQ(Value_Kind(&gone), KIND_UNDEFINED);
}

// ---- JSON and the Array constructor ----

TEST_F(Libraries, JsonParseBuildsObjectsAndArrays)
{
    QXObjectBase* json = G("JSON");
    ASSERT_NE(json, nullptr);
    Value r = Call(json, "parse", {Text(R"({"a":[1,2,{"b":null}],"s":"x"})")});
    ASSERT_EQ(Value_Kind(&r), KIND_OBJECT);
    QXObjectBase* a = Obj(r.obj, "a");
    ASSERT_NE(a, nullptr);
    EXPECT_STREQ(a->class_name, "Array");
    EXPECT_EQ(a->prototype, JS_ArrayPrototype);
    EXPECT_EQ(Num(Get(a, "length")), 3);
    EXPECT_EQ(Num(Get(a, "1")), 2);
    QXObjectBase* last = Obj(a, "2");
    ASSERT_NE(last, nullptr);
    Value b;
    JS_GetOwnProperty(last, &b, "b");
    // A JSON null arrives as undefined. The member still exists, since a missing one would read as
    // unset.
    EXPECT_EQ(Value_Kind(&b), KIND_UNDEFINED);
    Value member, element;
    JS_GetOwnProperty(r.obj, &member, "a");
    JS_GetOwnProperty(a, &element, "0");
    EXPECT_EQ(member.flags & PROP_ATTRIBUTES, VALUE_FLAGS_DEFAULT);
    // Elements created by the parser are not enumerable, while object members get the default
    // flags, as do the elements of an array made by F_JS_NewArray.
    EXPECT_EQ(element.flags & PROP_ATTRIBUTES, PROP_CONFIGURABLE | PROP_WRITABLE);
    EXPECT_EQ(TakeStr(Get(r.obj, "s")), "x");

    Value t = Call(json, "parse", {Text("true")});
    EXPECT_EQ(Num(t), 1);
    EXPECT_EQ(TakeStr(Call(json, "parse", {Text("\"x\"")})), "x");

    // Calls the function directly instead of through Call, so that a known start value can show
    // that a failed parse writes no result.
    Value untouched = Number(5);
    Value trailing = Text("[1,2] x");
    Value parse = Get(json, "parse");
    JS_CallFunction(json, &untouched, parse.obj, 1, &trailing);
    Value_Free(&trailing);
    EXPECT_EQ(Num(untouched), 5);
    // The position counts from 0: the array takes 0 to 4, the space is 5, and the x is at 6.
    EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - unexpected non-whitespace character at pos 6 of input");
    Call(json, "parse", {Text("{")});
    EXPECT_EQ(Thrown(), "SyntaxError: JSON.parse - error parsing input data");
    Call(json, "parse", {Text("[1,}")});
    // Only the beginning is compared, because the rest of the message depends on where the parser
    // gives up.
    EXPECT_EQ(Thrown().rfind("SyntaxError: JSON.parse - ", 0), 0u);

    Value o;
    JS_NewObject(&o);
    QXObjectBase_AddVarString(o.obj, "k", "v", VALUE_FLAGS_DEFAULT);
    EXPECT_EQ(TakeStr(Call(json, "stringify", {Object(o.obj)})), R"({ "k": "v" })");
}

TEST_F(Libraries, ArrayConstructorAndIsArray)
{
    QXObjectBase* array = G("Array");
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->internal[0].obj, JS_ArrayPrototype);
    EXPECT_EQ(Obj(JS_ArrayPrototype, "constructor"), array);
    Value three = Call(g_GlobalObject, "Array", {Number(3)});
    EXPECT_EQ(Num(Get(three.obj, "length")), 3);
    Value made = Construct(array, {Number(1), Number(2)});
    EXPECT_EQ(Num(Get(made.obj, "length")), 2);
    EXPECT_EQ(made.obj->prototype, JS_ArrayPrototype);
    Value yes = Call(array, "isArray", {Object(made.obj)});
    EXPECT_EQ(Value_Kind(&yes), KIND_BOOL);
    EXPECT_EQ(Num(yes), 1);
    // The array prototype itself does not count as an array, although made arrays inherit from it.
    EXPECT_EQ(Num(Call(array, "isArray", {Object(JS_ArrayPrototype)})), 0);
    EXPECT_EQ(Num(Call(array, "isArray")), 0);
    Construct(array, {Number(2.5)});
    EXPECT_EQ(Thrown(), "RangeError: NoMessage");
}

// ---- Array prototype methods ----

class ArrayMethods : public Libraries {
protected:
    // Built with F_JS_NewArray so that a single number stays an element: Make({3}) is an array
    // holding 3, where the constructor would give three holes. The raw pointer needs no release,
    // as TearDown frees all objects.
    QXObjectBase* Make(std::initializer_list<double> items)
    {
        std::vector<Value> values;
        for (double d : items) values.push_back(Number(d));
        Value a;
        Value_SetUndefined(&a);
        F_JS_NewArray(&a, nullptr, nullptr, int(values.size()), values.data());
        return a.obj;
    }
    // The elements as text, "_" for a hole.
    std::string Elements(QXObjectBase* a)
    {
        std::string out;
        const uint32_t n = uint32_t(Num(Get(a, "length")));
        for (uint32_t i = 0; i < n; ++i) {
            Value v;
            // Reads own properties so that a hole shows up as unset and nothing inherited fills
            // it. Numbers are cut to int, so the helper suits whole numbers only.
            JS_GetOwnProperty(a, &v, std::to_string(i).c_str());
            if (!out.empty()) out += " ";
            if (Value_Kind(&v) == KIND_UNSET) out += "_";
            else if (Value_Kind(&v) == KIND_UNDEFINED) out += "u";
            else if (Value_Kind(&v) == KIND_STRING) out += Str(v);
            else out += std::to_string(int(v.real));
        }
        return out;
    }
    // Writes straight into the element store in the second internal slot, so the length stays the
    // same and no setter runs. The index has to be inside the store, and the element has to be a
    // number, as nothing is released.
    void Hole(QXObjectBase* a, uint32_t i)
    {
        Value* slot = &a->internal[1].obj->flat_values[i];
        slot->kind = KIND_UNSET;
    }
};

TEST_F(ArrayMethods, JoinSkipsTheSeparatorAfterAHoleAndToStringJoins)
{
    QXObjectBase* a = Make({1, 2, 3, 4});
    Hole(a, 1);
    Value u;
    Value_SetUndefined(&u);
    a->internal[1].obj->flat_values[3] = u;
    // The array is 1, hole, 3, undefined. The 1 adds "1,", the hole adds neither text nor
    // separator, the 3 adds "3,", and the undefined last element adds an empty text.
    EXPECT_EQ(TakeStr(Call(a, "join")), "1,3,");
    EXPECT_EQ(TakeStr(Call(a, "join", {Text("-")})), "1-3-");
    EXPECT_EQ(TakeStr(Call(Make({5, 6}), "toString")), "5,6");
    EXPECT_EQ(TakeStr(Call(Make({}), "join")), "");
}

TEST_F(ArrayMethods, PushPopShiftAndReverse)
{
    QXObjectBase* a = Make({1, 2});
    // push returns the new length, while pop and shift return the element they took out.
    EXPECT_EQ(Num(Call(a, "push", {Number(3)})), 3);
    EXPECT_EQ(Num(Call(a, "push", {Number(4), Number(5)})), 5);
    EXPECT_EQ(Elements(a), "1 2 3 4 5");
    EXPECT_EQ(Num(Call(a, "pop")), 5);
    EXPECT_EQ(Num(Call(a, "shift")), 1);
    EXPECT_EQ(Elements(a), "2 3 4");
    Value back = Call(a, "reverse");
    EXPECT_EQ(back.obj, a);
    EXPECT_EQ(Elements(a), "4 3 2");
    QXObjectBase* holed = Make({1, 2, 3});
    Hole(holed, 0);
    Call(holed, "reverse");
    // A deleted element of an array reads as undefined.
    EXPECT_EQ(Elements(holed), "3 2 u");
    QXObjectBase* empty = Make({});
    Value none = Call(empty, "pop");
    // Popping an empty array gives undefined and must not push the length below 0.
    EXPECT_EQ(Value_Kind(&none), KIND_UNDEFINED);
    EXPECT_EQ(Num(Get(empty, "length")), 0);
}

TEST_F(ArrayMethods, SliceSpliceAndConcat)
{
    QXObjectBase* a = Make({0, 1, 2, 3, 4});
    // Negative positions count from the end: -1 + 5 = 4, so the slice covers indices 1 to 3. A
    // start past the end gives an empty array.
    EXPECT_EQ(Elements(Call(a, "slice", {Number(1), Number(-1)}).obj), "1 2 3");
    EXPECT_EQ(Elements(Call(a, "slice", {Number(-2)}).obj), "3 4");
    EXPECT_EQ(Elements(Call(a, "slice", {Number(9)}).obj), "");
    // Removes two elements and inserts three, so the tail 3 4 has to move up by one. The next call
    // removes without inserting and moves the tail down: -3 + 6 = 3 takes out the 9 and the 3. A
    // negative count is held at 0, which makes the last call a pure insertion.
    Value removed = Call(a, "splice", {Number(1), Number(2), Number(7), Number(8), Number(9)});
    EXPECT_EQ(Elements(removed.obj), "1 2");
    EXPECT_EQ(Elements(a), "0 7 8 9 3 4");
    removed = Call(a, "splice", {Number(-3), Number(2)});
    EXPECT_EQ(Elements(removed.obj), "9 3");
    EXPECT_EQ(Elements(a), "0 7 8 4");
    removed = Call(a, "splice", {Number(1), Number(-5), Number(6)});
    EXPECT_EQ(Elements(removed.obj), "");
    EXPECT_EQ(Elements(a), "0 6 7 8 4");

    QXObjectBase* holed = Make({1, 2});
    Hole(holed, 0);
    Value c = Call(holed, "concat", {Object(Make({3})), Number(4)});
    // Holes are dropped; what is no array joins as its text.
    EXPECT_EQ(Elements(c.obj), "2 3 4");
    Value four = Get(c.obj, "2");
    // Elements prints the number 4 and the text "4" alike, so the kind has to be checked on its
    // own.
    EXPECT_EQ(Value_Kind(&four), KIND_STRING);
    if (Value_NeedsFree(&four)) Value_Free(&four);
}

TEST_F(ArrayMethods, IndexOfAndLastIndexOf)
{
    QXObjectBase* a = Make({1, 2, 1, 2});
    struct Case {
        const char* method;
        std::vector<double> args;
        double expected;
    };
    // The second argument is the start index. For indexOf, -1 + 4 = 3 leaves only the last element
    // to look at, so 1 is not found. lastIndexOf searches backwards: from index 2 it finds the 2
    // at index 1, and a start of 10 is held at the last element.
    const Case cases[] = {
        {"indexOf", {2}, 1},          {"indexOf", {2, 2}, 3},       {"indexOf", {5}, -1},
        {"indexOf", {1, -1}, -1},     {"lastIndexOf", {1}, 2},      {"lastIndexOf", {2, 2}, 1},
        {"lastIndexOf", {2, 10}, 3},  {"lastIndexOf", {1, -1}, -1}, {"lastIndexOf", {7}, -1},
    };
    for (const Case& c : cases) {
        std::vector<Value> args;
        for (double d : c.args) args.push_back(Number(d));
        EXPECT_EQ(Num(Call(a, c.method, args)), c.expected) << c.method << " " << c.args[0];
    }
    // Strict equality: the text "1" is not the number 1.
    EXPECT_EQ(Num(Call(a, "indexOf", {Text("1")})), -1);
    EXPECT_EQ(Num(Call(Make({}), "indexOf", {Number(1)})), -1);
}

// Callbacks for the iteration methods: each sees (element, index, array).
std::vector<std::string> g_Seen;
// Logs one call as text: "3@2#s" is element 3 at index 2, with an object as third argument (#) and
// a this value (s). It answers true only for elements above 1, which decides where every and some
// stop and what filter keeps.
void Note(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    std::string entry = std::to_string(int(args[0].real)) + "@" + std::to_string(int(args[1].real));
    if (argc >= 3 && Value_Kind(&args[2]) == KIND_OBJECT) entry += "#";
    if (self) entry += "s";
    g_Seen.push_back(entry);
    result->real = args[0].real > 1 ? 1 : 0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

void Double(Value* result, CInstance*, CInstance*, int, Value* args)
{
    result->real = args[0].real * 2;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Logs the argument count, so a test sees both how often it ran and that reduce passes four
// arguments: the running value, the element, the index and the array.
void Sum(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    g_Seen.push_back(std::to_string(argc));
    result->real = args[0].real + args[1].real;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// Empties the array it is called for: the methods must not read freed slots.
void Shrink(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // The array is the last argument in both forms, third for the iteration methods and fourth for
    // reduce, so one callback serves them all.
    QXObjectBase* a = args[argc - 1].obj;
    Value zero;
    zero.real = 0;
    zero.flags = 0;
    zero.kind = KIND_NUMBER;
    JS_Put(a, &zero, "length", false);
    result->real = 1;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

// A comparator that grows the array it sorts on every call.
QXObjectBase* g_Sorted;
// Storing at index 50 forces a store of four elements to grow while the sort is running. The
// difference of the two arguments is the usual ascending order.
void GrowingCompare(Value* result, CInstance*, CInstance*, int, Value* args)
{
    Value v;
    v.real = 100;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    JS_ArrayStore_SetElement(g_Sorted->internal[1].obj, 50, &v);
    result->real = args[0].real - args[1].real;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// A fraction between 0 and 1, to see how the sort reads a result that is not whole.
void Half(Value* result, CInstance*, CInstance*, int, Value*)
{
    result->real = 0.5;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

TEST_F(ArrayMethods, IterationMethodsSeeElementIndexAndArray)
{
    QXObjectBase* note = JS_NewBuiltinFunction(Note, 1, false);
    QXObjectBase* a = Make({1, 2, 3});
    Hole(a, 1);
    g_Seen.clear();
    Value r = Call(a, "every", {Object(note)});
    EXPECT_EQ(Value_Kind(&r), KIND_BOOL);
    EXPECT_EQ(Num(r), 0);
    // Element 1 answers false, so every stops after one call. some goes on past the hole, which
    // costs no call, and stops at element 3 with index 2.
    EXPECT_EQ(g_Seen, std::vector<std::string>{"1@0#"});
    g_Seen.clear();
    Value thisArg;
    JS_NewObject(&thisArg);
    EXPECT_EQ(Num(Call(a, "some", {Object(note), Object(thisArg.obj)})), 1);
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"1@0#s", "3@2#s"}));
    g_Seen.clear();
    Value none = Call(a, "forEach", {Object(note)});
    EXPECT_EQ(Value_Kind(&none), KIND_UNDEFINED);
    EXPECT_EQ(g_Seen.size(), 2u);
    EXPECT_EQ(Elements(Call(a, "filter", {Object(note)}).obj), "3");
    // map leaves a hole in its result where the source has one, so the other elements keep their
    // indices, whereas filter closes the gaps.
    EXPECT_EQ(Elements(Call(a, "map", {Object(JS_NewBuiltinFunction(Double, 1, false))}).obj), "2 _ 6");

    QXObjectBase* empty = Make({});
    // With no elements the callback is not needed: every is true and some is false.
    EXPECT_EQ(Num(Call(empty, "every", {Object(note)})), 1);
    EXPECT_EQ(Num(Call(empty, "some", {Object(note)})), 0);
    EXPECT_EQ(Elements(Call(empty, "map", {Object(note)}).obj), "");
    Call(a, "map", {Number(3)});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.map");
}

TEST_F(ArrayMethods, ReduceFromEitherEnd)
{
    QXObjectBase* sum = JS_NewBuiltinFunction(Sum, 2, false);
    g_Seen.clear();
    EXPECT_EQ(Num(Call(Make({1, 2, 3}), "reduce", {Object(sum)})), 6);
    // Without a start value the first element serves as one, so three elements need only two
    // calls: 1 + 2 = 3 and 3 + 3 = 6. With a start value of 10 from the right, 10 + 3 + 2 + 1
    // gives 16.
    EXPECT_EQ(g_Seen, (std::vector<std::string>{"4", "4"}));
    EXPECT_EQ(Num(Call(Make({1, 2, 3}), "reduceRight", {Object(sum), Number(10)})), 16);
    g_Seen.clear();
    // With no elements the start value is returned as it is and the callback stays unused.
    EXPECT_EQ(Num(Call(Make({}), "reduce", {Object(sum), Number(7)})), 7);
    EXPECT_TRUE(g_Seen.empty());
    Call(Make({1}), "reduce");
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.reduce");
}

TEST_F(ArrayMethods, SortOrdersAndReportsItsErrors)
{
    QXObjectBase* a = Make({3, 1, 2});
    EXPECT_EQ(Call(a, "sort").obj, a);
    EXPECT_EQ(Elements(a), "1 2 3");
    QXObjectBase* text = Make({10, 9, 1});
    Call(text, "sort");
    // Without a comparator the elements are compared as text, so "10" comes before "9".
    EXPECT_EQ(Elements(text), "1 10 9");
    QXObjectBase* withUndefined = Make({2, 1, 3});
    // Placed first so that the sort has to move it: undefined goes behind the values.
    Value_SetUndefined(&withUndefined->internal[1].obj->flat_values[0]);
    Call(withUndefined, "sort");
    EXPECT_EQ(Elements(withUndefined), "1 3 u");
    QXObjectBase* equal = Make({2, 1});
    Call(equal, "sort", {Object(JS_NewBuiltinFunction(Half, 2, false))});
    // The result 0.5 is treated as 0, meaning equal, and the order stays. Read as a positive
    // number it would have swapped the two.
    EXPECT_EQ(Elements(equal), "2 1");
    Call(a, "sort", {Number(5)});
    EXPECT_EQ(Thrown(), "TypeError: Could not call comparison function from Array.prototype.sort");
}

TEST_F(ArrayMethods, CallbacksThatResizeTheArrayReadNoFreedSlots)
{
    QXObjectBase* shrink = JS_NewBuiltinFunction(Shrink, 3, false);
    for (const char* method : {"every", "some", "forEach", "map", "filter"}) {
        QXObjectBase* a = Make({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        Value r = Call(a, method, {Object(shrink)});
        EXPECT_EQ(Num(Get(a, "length")), 0) << method;
        if (std::string(method) == "filter") {
            // Shrink answers true for the element it is shown, yet the result stays empty, as that
            // element is gone from the array by then.
            EXPECT_EQ(Elements(r.obj), "") << method;
        }
    }
    QXObjectBase* b = Make({1, 2, 3, 4});
    // The first callback returns 1 and empties the array, so there is nothing left to visit and
    // that 1 is the final value.
    EXPECT_EQ(Num(Call(b, "reduce", {Object(shrink)})), 1);
    // The comparator grows the array on each call; the sorted values land where they were.
    g_Sorted = Make({4, 3, 2, 1});
    Call(g_Sorted, "sort", {Object(JS_NewBuiltinFunction(GrowingCompare, 2, false))});
    // The comparator stored at index 50, which makes the length 51, while the sorted values have
    // to go back to indices 0 to 3 of the enlarged store.
    EXPECT_EQ(Num(Get(g_Sorted, "length")), 51);
    EXPECT_EQ(Num(Get(g_Sorted, "0")), 1);
    EXPECT_EQ(Num(Get(g_Sorted, "3")), 4);
}

TEST_F(ArrayMethods, UnshiftAndToLocaleString)
{
    QXObjectBase* a = Make({3});
    EXPECT_EQ(Num(Call(a, "unshift", {Number(1), Number(2)})), 3);
    // The inserted elements keep their argument order. Without arguments unshift changes nothing
    // and just returns the length.
    EXPECT_EQ(Elements(a), "1 2 3");
    EXPECT_EQ(Num(Call(a, "unshift")), 3);
    EXPECT_EQ(TakeStr(Call(a, "toLocaleString")), "1,2,3");
}

}  // namespace
