/*
 * Checks how script objects look up, define, assign, delete and convert properties. Each test
 * builds objects with the fixture's helpers, calls the JS_ functions on them, then reads the
 * outcome back through an output Value. KIND_UNSET in that Value means no such property, while
 * KIND_UNDEFINED is a stored or default undefined, and several tests depend on the difference.
 * Setter reports through globals that the accessor test resets and reads, and Getter computes its
 * answer from its receiver. Objects that the library itself creates are handed to Track as soon as
 * the test holds them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "objectmodel/fixture.h"
#include <cmath>
#include "runner/code/value_text.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"

namespace {

using ObjectProperties = ObjectModelTest;

TEST_F(ObjectProperties, AnInheritedPropertyIsFoundAndAClassHookSeesTheReceiver)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "shared", Number(4));
    QXObjectBase* o = NewPlain(proto);
    Define(o, "own", Number(1));

    Value out;
    JS_GetProperty(o, &out, "shared");
    EXPECT_EQ(Value_Kind(&out), KIND_NUMBER);
    EXPECT_EQ(out.real, 4);
    // The own-property read stops at the receiver, so the name that JS_GetProperty has just found
    // on the prototype comes back unset here.
    JS_GetOwnProperty(o, &out, "shared");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET) << "not an own property";
    JS_GetProperty(o, &out, "missing");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);

    // A hook set only on the prototype is applied to the receiver itself.
    static QXObjectBase* seen;
    seen = nullptr;
    QXObjectBase* hooked = NewPlain(nullptr);
    // A lambda converts to a plain function pointer only if it captures nothing, which is why
    // `seen` is static. The hook must still call the default lookup, or `out` would never receive
    // the 9 checked below.
    hooked->getOwnProperty = [](QXObjectBase* object, Value* result, const char* name) {
        seen = object;
        JS_DefaultGetOwnProperty(object, result, name);
    };
    QXObjectBase* child = NewPlain(hooked);
    // Clearing the child's own hook leaves the prototype's as the one to be found. The test then
    // tells apart where a hook comes from (`hooked`) and which object it is run on (`child`).
    child->getOwnProperty = nullptr;
    Define(child, "mine", Number(9));
    JS_GetProperty(child, &out, "mine");
    EXPECT_EQ(seen, child);
    EXPECT_EQ(out.real, 9) << "the receiver's own property through the inherited hook";
}

// Reads and deletes must look a name up without registering it; a negative slot shows it is still
// unknown. Both names have to stay unique to this test, because an entry made elsewhere could give
// them a slot.
TEST_F(ObjectProperties, ReadingANameNeverSeenDoesNotGrowTheNameTable)
{
    QXObjectBase* o = NewPlain(nullptr);
    Value out;
    JS_Get(o, &out, "never_interned_name");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);
    EXPECT_LT(Variable_FindSlot(nullptr, "never_interned_name"), 0);
    // Deleting a property that does not exist counts as success.
    EXPECT_TRUE(JS_Delete(o, "another_unseen_name", false));
    EXPECT_LT(Variable_FindSlot(nullptr, "another_unseen_name"), 0);
}

TEST_F(ObjectProperties, PuttingAnInheritedWritableNameMakesAnOwnPropertyAndLeavesThePrototype)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "speed", Number(1), PROP_WRITABLE | PROP_ENUMERABLE);
    QXObjectBase* o = NewPlain(proto);
    Value two = Number(2);
    JS_Put(o, &two, "speed", false);

    Value own;
    JS_GetOwnProperty(o, &own, "speed");
    EXPECT_EQ(own.real, 2);
    // The property created by the put carries the default attributes, although the inherited one
    // was defined with an explicit set.
    EXPECT_EQ(own.flags, VALUE_FLAGS_DEFAULT);
    JS_GetOwnProperty(proto, &own, "speed");
    EXPECT_EQ(own.real, 1);

    // A read-only inherited name refuses the put; with the throw flag off nothing happens.
    Define(proto, "fixed", Number(5), 0);
    // The put must neither change the 5 on the prototype nor shadow it, so the own lookup that
    // follows has to come back unset.
    JS_Put(o, &two, "fixed", false);
    JS_GetOwnProperty(o, &own, "fixed");
    EXPECT_EQ(Value_Kind(&own), KIND_UNSET);
}

// The setter's signature has no room for test data, so it records its calls in these globals. They
// keep their values between calls; a test has to zero the count before the first put it wants to
// measure.
int g_SetterCalls;
QXObjectBase* g_SetterSelf;
double g_SetterValue;

void Setter(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    ++g_SetterCalls;
    g_SetterSelf = reinterpret_cast<QXObjectBase*>(self);
    // With no argument the recorded value is -1, which cannot be mistaken for the 7 the test
    // assigns.
    g_SetterValue = argc > 0 ? args[0].real : -1;
    Value_SetUndefined(result);
}

// Returns ten times the receiver's own "backing" number, or -1 if there is none. The lookup does
// not climb the prototype chain, so the result reveals which object was passed as self.
void Getter(Value* result, CInstance* self, CInstance*, int, Value*)
{
    Value v;
    JS_GetOwnProperty(reinterpret_cast<QXObjectBase*>(self), &v, "backing");
    result->real = Value_Kind(&v) == KIND_NUMBER ? v.real * 10 : -1;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

TEST_F(ObjectProperties, AccessorsRunWithTheReceiverAsOwner)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Value pair = Pair(Function(Getter), Function(Setter));
    // The attributes travel in the flags of the Value that holds the pair, so they must be set
    // before the define call.
    pair.flags = PROP_CONFIGURABLE;
    ASSERT_EQ(JS_DefineOwnProperty(proto, "level", &pair, false), JS_DONE);
    QXObjectBase* o = NewPlain(proto);
    Define(o, "backing", Number(3));

    Value out;
    // JS_Get runs the getter instead of returning the pair. Only `o` has "backing", so 3 * 10 = 30
    // proves the receiver was passed; the prototype as self would have given -1.
    JS_Get(o, &out, "level");
    EXPECT_EQ(out.real, 30) << "getter ran with the receiver";

    g_SetterCalls = 0;
    Value seven = Number(7);
    JS_Put(o, &seven, "level", false);
    EXPECT_EQ(g_SetterCalls, 1);
    EXPECT_EQ(g_SetterSelf, o);
    EXPECT_EQ(g_SetterValue, 7);
    JS_GetOwnProperty(o, &out, "level");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET) << "the setter stored nothing on the receiver";

    // A getter-only accessor ignores assignment.
    Value readOnly = Pair(Function(Getter), nullptr);
    readOnly.flags = PROP_CONFIGURABLE;
    ASSERT_EQ(JS_DefineOwnProperty(proto, "view", &readOnly, false), JS_DONE);
    JS_Put(o, &seven, "view", false);
    // The count is still 1 from the "level" put, so assigning to "view" called no setter. The next
    // lookup shows it did not create a shadowing property either.
    EXPECT_EQ(g_SetterCalls, 1);
    JS_GetOwnProperty(o, &out, "view");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);
}

TEST_F(ObjectProperties, ANonExtensibleObjectRejectsNewNamesButAnUndefinedValueCountsAsAbsent)
{
    QXObjectBase* o = NewPlain(nullptr);
    Define(o, "kept", Number(1));
    Value undefinedValue;
    Value_SetUndefined(&undefinedValue);
    undefinedValue.flags = VALUE_FLAGS_DEFAULT;
    // "hollow" is defined with an explicit undefined while the object still accepts new names.
    // This has to happen before the extensible flag is cleared below.
    Define(o, "hollow", undefinedValue);
    o->flags &= ~kObjectExtensible;

    Value v = Number(2);
    v.flags = VALUE_FLAGS_DEFAULT;
    EXPECT_EQ(JS_DefineOwnProperty(o, "fresh", &v, false), JS_REJECTED);
    // The last argument only selects how a refusal is reported: JS_REJECTED when false,
    // JS_REJECTED_THROW when true. The property is refused in both cases.
    EXPECT_EQ(JS_DefineOwnProperty(o, "fresh", &v, true), JS_REJECTED_THROW);
    EXPECT_EQ(JS_DefineOwnProperty(o, "hollow", &v, false), JS_REJECTED) << "undefined counts as absent";
    EXPECT_EQ(JS_DefineOwnProperty(o, "kept", &v, false), JS_DONE) << "an existing property may change";
    EXPECT_FALSE(JS_CanPut(o, "fresh"));

    o->flags |= kObjectExtensible;
    // The same call that was refused above now succeeds, so the refusal came from the extensible
    // flag and not from anything stored under "hollow".
    EXPECT_EQ(JS_DefineOwnProperty(o, "hollow", &v, false), JS_DONE);
    Value out;
    JS_GetOwnProperty(o, &out, "hollow");
    EXPECT_EQ(out.real, 2);
}

TEST_F(ObjectProperties, RedefiningAFixedProperty)
{
    // One redefinition of a property that starts as 5 with the attributes in `had`. `newValue` and
    // `wanted` are the value and attributes offered, and `expected` is the return code.
    struct Case {
        const char* what;
        uint32_t had;
        double newValue;
        uint32_t wanted;
        int expected;
    };
    const Case cases[] = {
        {"same value and attributes", 0, 5, 0, JS_DONE},
        {"another value on a read-only fixed property", 0, 6, 0, JS_REJECTED},
        {"making a fixed property configurable", 0, 5, PROP_CONFIGURABLE, JS_REJECTED},
        {"making a fixed property enumerable", 0, 5, PROP_ENUMERABLE, JS_REJECTED},
        {"making a read-only fixed property writable", 0, 5, PROP_WRITABLE, JS_REJECTED},
        {"a writable fixed property takes another value", PROP_WRITABLE, 6, PROP_WRITABLE, JS_DONE},
        {"a configurable property takes anything", PROP_CONFIGURABLE, 6, VALUE_FLAGS_DEFAULT, JS_DONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh object for each row keeps an accepted redefinition from changing the starting
        // point of the next.
        QXObjectBase* o = NewPlain(nullptr);
        Define(o, "p", Number(5), c.had);
        Value v = Number(c.newValue);
        v.flags = c.wanted;
        EXPECT_EQ(JS_DefineOwnProperty(o, "p", &v, false), c.expected);
        Value out;
        JS_GetOwnProperty(o, &out, "p");
        // A refused change must leave the old value. Offering 6 to a read-only fixed property
        // still reads 5, while the writable one reads 6. Rows that alter only attributes offer 5
        // again, so the return code is what distinguishes them.
        EXPECT_EQ(out.real, c.expected == JS_DONE ? c.newValue : 5);
    }
}

TEST_F(ObjectProperties, AccessorsRedefinedByAnotherPair)
{
    QXObjectBase* getterA = Function(Getter);
    // Both objects wrap the same native Getter, yet the fixed pair below accepts one and refuses
    // the other. Accessors are therefore compared by function object, not by the native code
    // behind them.
    QXObjectBase* getterB = Function(Getter);

    QXObjectBase* o = NewPlain(nullptr);
    Value first = Pair(getterA, nullptr);
    first.flags = PROP_CONFIGURABLE;
    ASSERT_EQ(JS_DefineOwnProperty(o, "a", &first, false), JS_DONE);
    Value second = Pair(getterB, Function(Setter));
    second.flags = PROP_CONFIGURABLE;
    EXPECT_EQ(JS_DefineOwnProperty(o, "a", &second, false), JS_DONE) << "a configurable pair is replaced";
    Value out;
    JS_GetOwnProperty(o, &out, "a");
    ASSERT_EQ(Value_Kind(&out), KIND_OBJECT);
    // JS_GetOwnProperty hands back the stored pair object without running its getter, so identity
    // shows that the second pair replaced the first.
    EXPECT_EQ(out.obj, second.obj);

    // A fixed pair refuses another getter, but takes the same functions again.
    Value fixed = Pair(getterA, nullptr);
    fixed.flags = 0;
    ASSERT_EQ(JS_DefineOwnProperty(o, "b", &fixed, false), JS_DONE);
    Value other = Pair(getterB, nullptr);
    other.flags = 0;
    EXPECT_EQ(JS_DefineOwnProperty(o, "b", &other, true), JS_REJECTED_THROW);
    // This is a new pair object around the same getter. It is accepted because the functions
    // inside are compared, not the pairs that hold them.
    Value same = Pair(getterA, nullptr);
    same.flags = 0;
    EXPECT_EQ(JS_DefineOwnProperty(o, "b", &same, false), JS_DONE);

    // Data to accessor on a configurable property keeps only the attributes it had.
    Define(o, "c", Number(1), PROP_CONFIGURABLE);
    Value toPair = Pair(getterA, nullptr);
    toPair.flags = PROP_CONFIGURABLE | PROP_ENUMERABLE;
    EXPECT_EQ(JS_DefineOwnProperty(o, "c", &toPair, false), JS_DONE);
    JS_GetOwnProperty(o, &out, "c");
    EXPECT_FALSE(JS_IsDataProperty(&out));
    EXPECT_EQ(out.flags, PROP_CONFIGURABLE);
}

// Covers two kinds of deletion: named properties disappear if they are configurable, while array
// elements are blanked in place so that later indices do not shift.
TEST_F(ObjectProperties, DeletingHonoursConfigurableAndArrayElementsKeepTheLength)
{
    QXObjectBase* o = NewPlain(nullptr);
    Define(o, "loose", Number(1), PROP_CONFIGURABLE);
    Define(o, "fixed", Number(2), 0);
    EXPECT_TRUE(JS_Delete(o, "loose", false));
    Value out;
    JS_GetOwnProperty(o, &out, "loose");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET);
    EXPECT_FALSE(JS_Delete(o, "fixed", false));
    EXPECT_TRUE(JS_Delete(o, "nothing_here", false));

    QXObjectBase* array = NewArray({1, 2, 3});
    EXPECT_TRUE(JS_Delete(array, "2", false));
    // An array keeps its elements in a separate store object, held in its second internal slot.
    QXObjectBase* store = array->internal[1].obj;
    // Deleting index 2 overwrites the 3 with undefined, and the slot count stays at 3.
    EXPECT_EQ(Value_Kind(&store->flat_values[2]), KIND_UNDEFINED);
    EXPECT_EQ(store->slot_count, 3);
    // Index 3 equals the element count, so it is the first one past the end. Unlike a missing name
    // on a plain object, it reports false.
    EXPECT_FALSE(JS_Delete(array, "3", false)) << "past the end";
    EXPECT_FALSE(JS_Delete(array, "99999999999999999999999", false)) << "beyond the index range";
}

TEST_F(ObjectProperties, ArrayLengthAccessorAndElementRead)
{
    QXObjectBase* array = NewArray({4, 5, 6});
    Value length;
    JS_Array_GetLength(&length, reinterpret_cast<CInstance*>(array), nullptr, 0, nullptr);
    EXPECT_EQ(length.real, 3);

    Value index = Number(1.7), out;
    // The index is truncated, not rounded: 1.7 becomes 1 and reads 5, where rounding would give 2
    // and read 6.
    ASSERT_TRUE(JS_Array_GetIndex(Ref(Object(array)), &index, &out));
    EXPECT_EQ(out.real, 5);
    index = Number(7);
    // Reading past the end still returns true, with undefined as the value. The return value
    // therefore does not tell whether the element exists.
    ASSERT_TRUE(JS_Array_GetIndex(Ref(Object(array)), &index, &out));
    EXPECT_EQ(Value_Kind(&out), KIND_UNDEFINED);

    Value n = Number(0);
    // Length goes from 3 to 0 and then up to 5. Growing must fill the new slots, so index 4, the
    // last of them, has to hold undefined.
    JS_Array_SetLength(nullptr, reinterpret_cast<CInstance*>(array), nullptr, 1, &n);
    JS_Array_GetLength(&length, reinterpret_cast<CInstance*>(array), nullptr, 0, nullptr);
    EXPECT_EQ(length.real, 0);
    n = Number(5);
    JS_Array_SetLength(nullptr, reinterpret_cast<CInstance*>(array), nullptr, 1, &n);
    JS_Array_GetLength(&length, reinterpret_cast<CInstance*>(array), nullptr, 0, nullptr);
    EXPECT_EQ(length.real, 5);
    EXPECT_EQ(Value_Kind(&array->internal[1].obj->flat_values[4]), KIND_UNDEFINED);
}

TEST_F(ObjectProperties, DescriptorsConvertBothWays)
{
    QXObjectBase* d = NewPlain(nullptr);
    Define(d, "value", Number(8));
    Define(d, "writable", Bool(true));
    Define(d, "enumerable", Bool(false));
    Value prop;
    // A return of 0 means the descriptor was accepted and 1 that it was invalid. "enumerable" is
    // false and "configurable" is absent, and both leave their bit clear, so the flags equal
    // PROP_WRITABLE exactly.
    ASSERT_EQ(JS_ToPropertyDescriptor(&prop, Ref(Object(d))), 0);
    EXPECT_EQ(prop.real, 8);
    EXPECT_EQ(prop.flags, PROP_WRITABLE);

    Value back;
    JS_FromPropertyDescriptor(&back, &prop);
    ASSERT_EQ(Value_Kind(&back), KIND_OBJECT);
    Track(back.obj);
    Value field;
    JS_Get(back.obj, &field, "value");
    EXPECT_EQ(field.real, 8);
    JS_Get(back.obj, &field, "writable");
    EXPECT_EQ(Value_Kind(&field), KIND_BOOL);
    EXPECT_EQ(field.real, 1);
    // The source descriptor never mentioned "configurable". Converting back writes it out as
    // false, so a round trip spells out defaults that were left implicit.
    JS_Get(back.obj, &field, "configurable");
    EXPECT_EQ(field.real, 0);

    // A getter that cannot be called, or beside a value, makes the descriptor invalid.
    QXObjectBase* bad = NewPlain(nullptr);
    Define(bad, "get", Number(1));
    EXPECT_EQ(JS_ToPropertyDescriptor(&prop, Ref(Object(bad))), 1);
    QXObjectBase* mixed = NewPlain(nullptr);
    Define(mixed, "value", Number(1));
    Define(mixed, "get", Object(Function(Getter)));
    EXPECT_EQ(JS_ToPropertyDescriptor(&prop, Ref(Object(mixed))), 1);
    // A plain number is no descriptor at all and gets the same code as a malformed object.
    EXPECT_EQ(JS_ToPropertyDescriptor(&prop, Ref(Number(3))), 1);

    QXObjectBase* accessor = NewPlain(nullptr);
    QXObjectBase* fn = Function(Getter);
    Define(accessor, "get", Object(fn));
    ASSERT_EQ(JS_ToPropertyDescriptor(&prop, Ref(Object(accessor))), 0);
    ASSERT_FALSE(JS_IsDataProperty(&prop));
    Track(prop.obj);
    // In an accessor pair slot 0 holds the getter and slot 1 the setter. An omitted setter stays
    // KIND_UNSET, not undefined.
    EXPECT_EQ(prop.obj->internal[0].obj, fn);
    EXPECT_EQ(Value_Kind(&prop.obj->internal[1]), KIND_UNSET);
}

TEST_F(ObjectProperties, SameValue)
{
    Value nan = Number(NAN), a = Number(0), b = Number(-0.0);
    // Numbers compare by ordinary floating-point equality: NaN differs from itself, and 0 matches
    // -0. ECMAScript's SameValue answers the opposite in both cases, so do not assume its rules
    // here.
    EXPECT_FALSE(JS_SameValue(&nan, &nan));
    EXPECT_TRUE(JS_SameValue(&a, &b));
    Value s1, s2;
    Value_InitString(&s1, "abc");
    Value_InitString(&s2, "abc");
    // The two strings are initialised separately and match because their text is equal. A string
    // and a number do not match.
    EXPECT_TRUE(JS_SameValue(&s1, &s2));
    EXPECT_FALSE(JS_SameValue(&s1, &a));
    Value_Free(&s1);
    Value_Free(&s2);
}

TEST_F(ObjectProperties, NewObjectBuiltinKeepsTheLaterOfTwoEqualNames)
{
    Value args[4];
    Value_InitString(&args[0], "k");
    args[1] = Number(1);
    Value_InitString(&args[2], "k");
    args[3] = Number(2);
    Value result;
    // The arguments alternate name and value, so four of them make two pairs. Both pairs are named
    // "k", and the second one's 2 overwrites the 1.
    F_JS_NewObject(&result, nullptr, nullptr, 4, args);
    ASSERT_EQ(Value_Kind(&result), KIND_OBJECT);
    Track(result.obj);
    Value out;
    JS_GetOwnProperty(result.obj, &out, "k");
    EXPECT_EQ(out.real, 2);
    EXPECT_EQ(out.flags, VALUE_FLAGS_DEFAULT);
    EXPECT_STREQ(result.obj->class_name, "Object");
    // The builtin leaves the name strings to its caller, which has to release both.
    Value_Free(&args[0]);
    Value_Free(&args[2]);
}

}  // namespace

namespace {

TEST_F(ObjectProperties, ArgumentsObjectsReadAndWriteTheirElements)
{
    QXObjectBase* callee = NewPlain(nullptr);
    // The callee's "length" stands for its declared parameter count. With three declared and one
    // argument passed, the cases below can tell a given argument from a merely declared one.
    Define(callee, "length", Number(3), 0);
    Value args[1] = {Number(5)};
    Value made;
    JS_CreateArgumentsObject(&made, callee, 1, args, false);
    QXObjectBase* a = Track(made.obj);
    // The elements live in an object of their own, which needs tracking as well as the arguments
    // object.
    Track(a->internal[1].obj);
    EXPECT_STREQ(a->class_name, "Arguments");

    Value out;
    JS_Get(a, &out, "length");
    // "length" counts the arguments actually passed, 1, even though three parameters are declared.
    EXPECT_EQ(out.real, 1);
    JS_Get(a, &out, "0");
    EXPECT_EQ(out.real, 5);
    JS_Get(a, &out, "2");
    EXPECT_EQ(Value_Kind(&out), KIND_UNDEFINED) << "declared but not given";
    JS_Get(a, &out, "callee");
    EXPECT_EQ(out.obj, callee);

    Value nine = Number(9);
    JS_Put(a, &nine, "0", false);
    JS_Get(a, &out, "0");
    EXPECT_EQ(out.real, 9);
    EXPECT_EQ(a->internal[1].obj->GetVarSlot(0)->real, 9) << "stored in the element, not as a property";

    // A digit run past the index range is an ordinary property.
    const char* huge = "99999999999999999999";
    Value seven = Number(7);
    // JS_Arguments_Put is called directly here, so the test sets the attributes on the value
    // itself beforehand.
    seven.flags = VALUE_FLAGS_DEFAULT;
    JS_Arguments_Put(a, &seven, huge);
    JS_GetOwnProperty(a, &out, huge);
    EXPECT_EQ(out.real, 7);

    Value strict;
    JS_CreateArgumentsObject(&strict, callee, 0, nullptr, true);
    Track(strict.obj);
    Track(strict.obj->internal[1].obj);
    JS_GetOwnProperty(strict.obj, &out, "callee");
    EXPECT_EQ(Value_Kind(&out), KIND_UNSET) << "strict calls have no callee";
}

}  // namespace

namespace {

// A property read is a view of the stored value: code that only looks at a
// "dispose" or "toString" that is no function must leave its count alone.
TEST_F(ObjectModelTest, ReadingANonFunctionDisposeOrToStringLeavesItsTextCounted)
{
    Value text = Text("not a function");
    for (const char* name : {"dispose", "toString"}) {
        // The object is allocated by hand because the test releases it itself at a chosen moment,
        // which is what lets it check the count afterwards.
        QXObjectBase* o = QXObjectBase_Allocate(0, KIND_UNSET, false);
        JS_InitObject(o, nullptr, "Object");
        Define(o, name, text);
        // The local `text` holds one reference and the property the other. Looking at the property
        // must keep the count at 2, and releasing the object must bring it down to 1.
        EXPECT_EQ(text.str->count, 2) << name;
        if (std::string(name) == "toString") {
            StringBuilder b = {nullptr, 0, 0};
            Value_AppendText(&b, Ref(Object(o)));
            StringBuilder_Free(&b);
            EXPECT_EQ(text.str->count, 2) << "converting the object to text";
        }
        // This switch is global, so it is on only around the one release under test and must go
        // back to false before other objects are released.
        QXObjectBase_DisposeOnRelease = true;
        QXObjectBase_Release(o);
        QXObjectBase_DisposeOnRelease = false;
        EXPECT_EQ(text.str->count, 1) << name << ": the object's own reference went with it";
    }
    Value_Free(&text);
}

}  // namespace
