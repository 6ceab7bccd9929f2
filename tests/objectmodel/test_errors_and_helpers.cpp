/*
 * Checks how script errors are built and reported, how the resource table is filled, and how the
 * conversion, JSON, array and iteration helpers behave when called directly from C++. Errors
 * thrown here find no handler, so each one ends up both as a pending exception object and as
 * last-error text, and the tests read both. That state, the prototype and constructor pointers,
 * the global object and the resource tables are process-wide, so a test that changes one relies on
 * its own last lines or on the fixture's teardown to put it back. Objects that the tested code
 * creates go through Track, which hands back the pointer it was given and can therefore wrap an
 * expression in place.
 */
#include <json-c/json.h>

#include <string>

#include "fixture.h"
#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/code_unit.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/vm.h"
#include "runner/object/path.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/for_in.h"
#include "runner/objectmodel/helper_builtins.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "support/builtin_index.h"
#include "support/console_capture.h"

namespace {

// Runs each test with Error_Catching on and no last error recorded. The flag's earlier value is
// kept in catching_ and put back afterwards, so tests outside this fixture see the setting they
// had.
class ErrorObjects : public ObjectModelTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the error state is always
        // changed while the object model is up.
        ObjectModelTest::SetUp();
        catching_ = Error_Catching;
        Error_Catching = true;
        VM_ClearLastError();
    }
    void TearDown() override
    {
        // A throw leaves its exception pending after the report, so it has to be dropped here or
        // the next test would start with it.
        JS_ClearPendingException();
        // One test points this at a plain object of its own. Left in place, it would decide how
        // later tests' type errors are reported.
        JS_TypeErrorPrototype = nullptr;
        Error_Catching = catching_;
        VM_ClearLastError();
        ObjectModelTest::TearDown();
    }
    std::string TextOf(QXObjectBase* o, const char* name)
    {
        Value v;
        JS_GetOwnProperty(o, &v, name);
        return Value_Kind(&v) == KIND_STRING && v.str && v.str->text ? v.str->text : "<none>";
    }
    // Masks the flags down to the attribute bits, so other bits stored in the same field cannot
    // upset a comparison. Zero means not writable, not enumerable and not configurable.
    uint32_t Attributes(QXObjectBase* o, const char* name)
    {
        Value v;
        JS_GetOwnProperty(o, &v, name);
        return v.flags & PROP_ATTRIBUTES;
    }
    bool catching_ = false;
};

TEST_F(ErrorObjects, CarryMessageNameCallstackAndAPrototypeHolderNamingThem)
{
    QXObjectBase* proto = NewPlain(nullptr);
    // The same message value is passed in both cases and only argc differs. With argc 0 the error
    // must ignore the value and carry an empty message.
    struct Case {
        int argc;
        const char* message;
    } cases[] = {{0, ""}, {1, "bad thing"}};
    for (const Case& c : cases) {
        Value message = Text("bad thing");
        Value error;
        Value_SetUndefined(&error);
        JS_CreateErrorObject("RangeError", proto, &error, nullptr, nullptr, c.argc, &message);
        // The caller's hold on the text ends before the error is examined, so the message read
        // below depends on the error keeping its own.
        Value_Free(&message);
        ASSERT_EQ(Value_Kind(&error), KIND_OBJECT);
        QXObjectBase* e = Track(error.obj);
        EXPECT_EQ(e->prototype, proto);
        EXPECT_STREQ(e->class_name, "Error");
        EXPECT_TRUE(QXObjectBase_IsExtensible(e));
        EXPECT_EQ(TextOf(e, "message"), c.message);
        EXPECT_EQ(TextOf(e, "name"), "RangeError");
        EXPECT_EQ(TextOf(e, "callstack"), "");
        for (const char* name : {"message", "name", "callstack"}) EXPECT_EQ(Attributes(e, name), 0u) << name;
        // Internal slot 0 holds a second object whose "constructor" property points back at the
        // error. The two refer to each other, and each is passed to Track separately.
        const Value& holder = e->internal[0];
        ASSERT_EQ(Value_Kind(&holder), KIND_OBJECT);
        EXPECT_EQ(holder.flags, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
        Track(holder.obj);
        Value constructor;
        JS_GetOwnProperty(holder.obj, &constructor, "constructor");
        ASSERT_EQ(Value_Kind(&constructor), KIND_OBJECT);
        EXPECT_EQ(constructor.obj, e);
        EXPECT_EQ(constructor.flags & PROP_ATTRIBUTES, uint32_t(PROP_CONFIGURABLE | PROP_WRITABLE));
    }
}

TEST_F(ErrorObjects, AThrownErrorNobodyCatchesIsReportedByKindAndMessage)
{
    JS_ThrowTypeError("Trying to construct something which isn't an object");
    // The report is a fixed lead-in, then the error's name, a colon, its message and two newlines.
    EXPECT_EQ(std::string(VM_LastErrorText()),
              "Unable to find a handler for exception TypeError: Trying to construct something which isn't an "
              "object\n\n");
    // Reporting does not consume the exception: it stays pending with its object intact.
    // JS_HandlerTransfer stays false because there was no handler to transfer control to.
    ASSERT_EQ(Value_Kind(&JS_PendingException), KIND_OBJECT);
    Track(JS_PendingException.obj);
    Track(JS_PendingException.obj->internal[0].obj);
    EXPECT_EQ(TextOf(JS_PendingException.obj, "name"), "TypeError");
    EXPECT_TRUE(JS_ExceptionPending);
    EXPECT_FALSE(JS_HandlerTransfer);
}

// Stands in for a script toString. The error arrives as self and has to be cast back to an object
// before its name can be read, so a type error comes out as "<TypeError>".
void NamedToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    Value name;
    JS_Get(reinterpret_cast<QXObjectBase*>(self), &name, "name");
    Value_SetString(result, (std::string("<") + (name.str ? name.str->text : "?") + ">").c_str());
}

TEST_F(ErrorObjects, AnErrorKindWithItsOwnToStringIsReportedThroughIt)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "toString", Object(Function(NamedToString)));
    // Must be set before the throw, because the new error takes its toString from this prototype.
    // The message "x" is then missing from the report, since the method's result replaces the
    // usual "name: message" part.
    JS_TypeErrorPrototype = proto;
    JS_ThrowTypeError("x");
    EXPECT_EQ(std::string(VM_LastErrorText()), "Unable to find a handler for exception <TypeError>\n\n");
    Track(JS_PendingException.obj);
    Track(JS_PendingException.obj->internal[0].obj);
}

TEST_F(ErrorObjects, EachThrowHelperMakesItsOwnKind)
{
    struct Case {
        void (*thrower)(const char*);
        const char* name;
    } cases[] = {{JS_ThrowTypeError, "TypeError"},
                 {JS_ThrowSyntaxError, "SyntaxError"},
                 {JS_ThrowRangeError, "RangeError"},
                 {JS_ThrowReferenceError, "ReferenceError"}};
    // The exception is not cleared between rounds, so each throw must replace the pending object
    // and the error text of the one before. Text that was appended would fail the exact comparison
    // from the second round on.
    for (const Case& c : cases) {
        c.thrower("m");
        ASSERT_EQ(Value_Kind(&JS_PendingException), KIND_OBJECT);
        Track(JS_PendingException.obj);
        Track(JS_PendingException.obj->internal[0].obj);
        EXPECT_EQ(TextOf(JS_PendingException.obj, "name"), c.name);
        EXPECT_EQ(TextOf(JS_PendingException.obj, "message"), "m");
        EXPECT_EQ(std::string(VM_LastErrorText()),
                  std::string("Unable to find a handler for exception ") + c.name + ": m\n\n");
    }
}

// ---- the resource object ----

class ResourceObject : public ErrorObjects {
protected:
    // JS_CreateResourceObject stores its result as a property of the global object, so one has to
    // exist before it is called.
    void SetUp() override
    {
        ErrorObjects::SetUp();
        g_GlobalObject = Track(QXObjectBase_Allocate(0, KIND_UNSET, false));
        JS_InitObject(g_GlobalObject, nullptr, "Object");
    }
    // Empties every resource table these tests fill. The tests count on default names and indices
    // starting at 0, such as "__newpath0", so leftovers would shift them.
    void TearDown() override
    {
        Path_FreeAll();
        TimeLine_Free();
        Room_FreeAll();
        Script_Free();
        g_GlobalObject = nullptr;
        ErrorObjects::TearDown();
    }
};

TEST_F(ResourceObject, NamesEveryExistingResourceByItsIndexAndSkipsGaps)
{
    // Deleting the middle of three paths leaves a hole at index 1. The last path must still be
    // listed as 2, which shows that the table index is used and not a running count.
    for (int i = 0; i < 3; ++i) Path_Add();
    ASSERT_TRUE(Path_Delete(1));
    TimeLine_Add();
    TimeLine_Add();
    JS_CreateResourceObject();
    Value resource;
    JS_GetOwnProperty(g_GlobalObject, &resource, "resource");
    ASSERT_EQ(Value_Kind(&resource), KIND_OBJECT);
    // Enumerable alone: scripts can list the resource object but cannot replace or delete it. Its
    // entries are held to the same rule below.
    EXPECT_EQ(resource.flags & PROP_ATTRIBUTES, uint32_t(PROP_ENUMERABLE));
    QXObjectBase* r = Track(resource.obj);
    EXPECT_EQ(r->prototype, JS_ObjectPrototype);
    struct Case {
        const char* name;
        bool present;
        double index;
    } cases[] = {{"__newpath0", true, 0},     {"__newpath1", false, 0},     {"__newpath2", true, 2},
                 {"__newtimeline0", true, 0}, {"__newtimeline1", true, 1}};
    for (const Case& c : cases) {
        Value v;
        JS_GetOwnProperty(r, &v, c.name);
        // For a deleted resource the property must not exist at all, which reads as KIND_UNSET.
        // The index in that row of the table is not used.
        if (!c.present) {
            EXPECT_EQ(Value_Kind(&v), KIND_UNSET) << c.name;
            continue;
        }
        ASSERT_EQ(Value_Kind(&v), KIND_NUMBER) << c.name;
        EXPECT_EQ(v.real, c.index) << c.name;
        EXPECT_EQ(v.flags & PROP_ATTRIBUTES, uint32_t(PROP_ENUMERABLE)) << c.name;
    }
}

TEST_F(ResourceObject, ALaterKindWinsANameTwoKindsShare)
{
    Room_Add();
    Room_Add();
    // Script 0 takes the default name of room 1, so the two kinds offer different indices, 0 and
    // 1, for one property. Reading 1 below shows that the room's entry replaced the script's.
    Test_LoadScripts({"__newroom1", "scr_only"});
    JS_CreateResourceObject();
    Value resource;
    JS_GetOwnProperty(g_GlobalObject, &resource, "resource");
    ASSERT_EQ(Value_Kind(&resource), KIND_OBJECT);
    QXObjectBase* r = Track(resource.obj);
    struct Case {
        const char* name;
        double index;
    } cases[] = {{"scr_only", 1}, {"__newroom0", 0}, {"__newroom1", 1}};
    for (const Case& c : cases) {
        Value v;
        JS_GetOwnProperty(r, &v, c.name);
        ASSERT_EQ(Value_Kind(&v), KIND_NUMBER) << c.name;
        EXPECT_EQ(v.real, c.index) << c.name;
    }
    // Guards the premise of the test. If script 0 had another name there would be no clash, and
    // "__newroom1" would be 1 anyway.
    ASSERT_STREQ(Script_GetName(0), "__newroom1") << "script 0 is named as room 1";
}

// ---- wrappers and JSON ----

TEST_F(ErrorObjects, ToObjectWrapsPrimitivesAndRejectsUndefinedAndNull)
{
    QXObjectBase* booleanProto = NewPlain(nullptr);
    // Given a known object so that the Boolean wrapper's prototype can be compared with it. The
    // fixture does not reset this pointer, so the test sets it back to null itself.
    JS_BooleanPrototype = booleanProto;
    Value text = Text("abc");
    struct Case {
        Value in;
        const char* className;
    } cases[] = {{Number(2.5), "Number"}, {text, "String"}, {Bool(true), "Boolean"}};
    for (const Case& c : cases) {
        Value out;
        Value_SetUndefined(&out);
        ASSERT_EQ(F_JS_ToObject(&out, &c.in), 0) << c.className;
        ASSERT_EQ(Value_Kind(&out), KIND_OBJECT);
        Track(out.obj);
        EXPECT_STREQ(out.obj->class_name, c.className);
        Value primitive;
        JS_GetOwnProperty(out.obj, &primitive, "[[PrimitiveValue]]");
        // The wrapper keeps the original value in an own property with no attributes set, so
        // scripts can neither change it nor come across it when enumerating.
        EXPECT_TRUE(JS_StrictEquals(&primitive, &c.in)) << c.className;
        EXPECT_EQ(primitive.flags & PROP_ATTRIBUTES, 0u);
        if (std::string(c.className) == "Boolean") {
            EXPECT_EQ(out.obj->prototype, booleanProto);
            // As with errors, slot 0 holds a separate object whose "constructor" refers back to
            // the wrapper.
            Track(out.obj->internal[0].obj);
            Value constructor;
            JS_GetOwnProperty(out.obj->internal[0].obj, &constructor, "constructor");
            EXPECT_EQ(constructor.obj, out.obj);
        }
    }
    Value_Free(&text);
    JS_BooleanPrototype = nullptr;
    for (Value v : {Value{{0}, 0, KIND_UNDEFINED}, Value{{0}, 0, KIND_NULL}}) {
        // Starts at 7 so that a refused conversion can be seen to leave the result alone. The
        // return value is 1 for refusal and 0 for success.
        Value out = Number(7);
        EXPECT_EQ(F_JS_ToObject(&out, &v), 1);
        EXPECT_EQ(out.real, 7) << "left as it was";
    }
    QXObjectBase* o = NewPlain(nullptr);
    Value out;
    Value_SetUndefined(&out);
    ASSERT_EQ(F_JS_ToObject(&out, Ref(Object(o))), 0);
    EXPECT_EQ(out.obj, o) << "an object is itself";
}

// The constructor form passes its arguments on; the no-wrap form converts
// objects only and says why it refuses numbers and strings.
TEST_F(ErrorObjects, ToObjectForConstructorsAndWithoutWrapping)
{
    Value text = Text("s");
    Value out;
    Value_SetUndefined(&out);
    ASSERT_EQ(JS_ToObjectForConstructor(&out, nullptr, nullptr, 1, &text), 0);
    ASSERT_EQ(Value_Kind(&out), KIND_OBJECT);
    EXPECT_STREQ(Track(out.obj)->class_name, "String");
    Value_SetUndefined(&out);
    // With argc 0 the argument pointer is null, so the count has to be checked before any argument
    // is read.
    EXPECT_EQ(JS_ToObjectForConstructor(&out, nullptr, nullptr, 0, nullptr), 1) << "no argument is undefined";

    // Capturing starts here, so only output from the no-wrap calls below is compared.
    DebugConsoleCapture lines;
    QXObjectBase* o = NewPlain(nullptr);
    Value copy;
    Value_SetUndefined(&copy);
    EXPECT_EQ(JS_ToObjectNoWrap(&copy, Ref(Object(o))), 0);
    EXPECT_EQ(copy.obj, o);
    EXPECT_EQ(JS_ToObjectNoWrap(&copy, Ref(Number(1))), 1);
    EXPECT_EQ(JS_ToObjectNoWrap(&copy, &text), 1);
    Value nullValue = {{0}, 0, KIND_NULL};
    EXPECT_EQ(JS_ToObjectNoWrap(&copy, &nullValue), 1);
    // Three values are refused but only two lines appear: the number and the string each give a
    // message, while null is turned down silently.
    EXPECT_EQ(lines.Text(),
              "should be converting this to a Boolean or Number but they don't exist yet\n"
              "should be converting this to a String but they don't exist yet\n");
    Value_Free(&text);
}

// Native functions are passed as plain pointers and cannot capture locals, so the recorder below
// leaves what it saw in these globals.
int g_ConstructedWith;
double g_SecondArgument;

// Records the argument count and the second argument, or -1 when there is none. The object has to
// be created before its class name is set, since result->obj is not valid until then.
void RecordingNumberConstructor(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    g_ConstructedWith = argc;
    g_SecondArgument = argc > 1 ? args[1].real : -1;
    JS_NewObject(result);
    result->obj->class_name = "Number";
}

// Once the Number library exists, wrappers come from its constructor, which
// sees every argument a constructor call was given.
TEST_F(ErrorObjects, WrappersComeFromTheKindsConstructorWithTheGivenArguments)
{
    JS_NumberConstructor = RecordingNumberConstructor;
    Value args[2] = {Number(1), Number(16)};
    Value out;
    Value_SetUndefined(&out);
    // Both arguments must reach the constructor, giving a count of 2 and a second argument of 16.
    // F_JS_ToObject further down has just the value to pass on, so the count drops to 1.
    ASSERT_EQ(JS_ToObjectForConstructor(&out, nullptr, nullptr, 2, args), 0);
    Track(out.obj);
    EXPECT_EQ(g_ConstructedWith, 2);
    EXPECT_EQ(g_SecondArgument, 16);
    Value_SetUndefined(&out);
    ASSERT_EQ(F_JS_ToObject(&out, &args[0]), 0);
    Track(out.obj);
    EXPECT_EQ(g_ConstructedWith, 1);
    EXPECT_STREQ(out.obj->class_name, "Number");
    // The fixture's teardown does not touch this pointer. Left set, it would send number wrappers
    // in later tests to the recorder.
    JS_NumberConstructor = nullptr;
}

TEST_F(ErrorObjects, PrintWritesItsTextToTheDebugConsole)
{
    DebugConsoleCapture lines;
    // In a printf format, "% d" is a valid integer conversion. The text comes out unchanged only
    // if it is printed as data, with a newline added.
    Value text = Text("50% done");
    Value r;
    Value_SetUndefined(&r);
    F_JS_Print(&r, nullptr, nullptr, 1, &text);
    EXPECT_EQ(lines.Text(), "50% done\n");
    Value_Free(&text);
}

// A native accessor function is bare: no prototype, class or hooks, only the
// wrapped function, its length and the instanceof and new hooks.
TEST_F(ErrorObjects, NativeAccessorFunctionsAreBareFunctionObjects)
{
    // With only a setter given, the pair still has both slots: slot 0 for the getter stays unset
    // and slot 1 holds the function object wrapped around the native setter.
    QXObjectBase* pair = Track(JS_NewNativeAccessor(nullptr, [](CInstance*, int32_t, Value*) { return true; }));
    EXPECT_EQ(pair->kind, kObjectAccessor);
    EXPECT_EQ(Value_Kind(&pair->internal[0]), KIND_UNSET) << "no getter given";
    ASSERT_EQ(Value_Kind(&pair->internal[1]), KIND_ACCESSOR);
    auto* setter = static_cast<CScriptRef*>(Track(pair->internal[1].obj));
    EXPECT_EQ(setter->prototype, nullptr);
    EXPECT_EQ(setter->class_name, nullptr);
    EXPECT_EQ(setter->getOwnProperty, nullptr);
    EXPECT_NE(JS_NativeOf(setter), nullptr);
    const Value* length = QXObjectBase_FindVariable(setter, "length");
    ASSERT_NE(length, nullptr);
    // A setter takes one argument, the new value, so its length is 1, with no attributes set.
    EXPECT_EQ(length->real, 1);
    EXPECT_EQ(length->flags & PROP_ATTRIBUTES, 0u);
    ASSERT_NE(setter->construct, nullptr);
    Value made;
    Value_SetUndefined(&made);
    // The construct hook is called directly with no self and no arguments, and must still produce
    // an ordinary object.
    setter->construct(&made, nullptr, nullptr, 0, nullptr);
    ASSERT_EQ(Value_Kind(&made), KIND_OBJECT);
    EXPECT_STREQ(Track(made.obj)->class_name, "Object");
    EXPECT_TRUE(JS_IsGlobalBuiltinVariable("room_speed"));
    EXPECT_FALSE(JS_IsGlobalBuiltinVariable("image_index"));
}

TEST_F(ErrorObjects, TheBooleanFunctionGivesABoolByToBoolean)
{
    Value text = Text("");
    // The first row passes 1 but with argc 0, so the result must be false: the count decides
    // whether the argument is looked at. The row with -3 shows that negative numbers count as
    // true.
    struct Case {
        int argc;
        Value arg;
        double expected;
    } cases[] = {{0, Number(1), 0}, {1, Number(0), 0}, {1, Number(-3), 1}, {1, text, 0}};
    for (const Case& c : cases) {
        // Starts as the number 9, so both the kind and the value must be overwritten for the
        // checks to pass.
        Value r = Number(9);
        Value arg = c.arg;
        JS_Boolean_Call(&r, nullptr, nullptr, c.argc, &arg);
        EXPECT_EQ(Value_Kind(&r), KIND_BOOL);
        EXPECT_EQ(r.real, c.expected);
    }
    Value_Free(&text);
}

TEST_F(ErrorObjects, AnObjectFromJsonHoldsEveryMemberInOrderWithNestedObjects)
{
    json_object* json = json_tokener_parse(R"({"a": 1.5, "b": "two", "c": {"d": true}, "e": null})");
    ASSERT_NE(json, nullptr);
    Value out;
    Value_SetUndefined(&out);
    JS_ObjectFromJson(json, &out);
    // Releases the parsed tree before anything is read back, so the script object must not depend
    // on json-c memory, the text "two" included.
    json_object_put(json);
    ASSERT_EQ(Value_Kind(&out), KIND_OBJECT);
    QXObjectBase* o = Track(out.obj);
    Value a, b, c, d, e;
    JS_GetOwnProperty(o, &a, "a");
    JS_GetOwnProperty(o, &b, "b");
    JS_GetOwnProperty(o, &c, "c");
    JS_GetOwnProperty(o, &e, "e");
    EXPECT_EQ(a.real, 1.5);
    EXPECT_EQ(a.flags & PROP_ATTRIBUTES, uint32_t(VALUE_FLAGS_DEFAULT));
    EXPECT_STREQ(b.str->text, "two");
    // JSON null becomes undefined here, not the null kind, but the member itself is kept: "e"
    // still turns up in the enumeration below.
    EXPECT_EQ(Value_Kind(&e), KIND_UNDEFINED);
    ASSERT_EQ(Value_Kind(&c), KIND_OBJECT);
    JS_GetOwnProperty(Track(c.obj), &d, "d");
    EXPECT_EQ(d.real, 1);
    // Walks the enumerable names and joins them. "abce" shows that source order is kept and that
    // "d" stays inside its nested object. Each name is a string the caller must free.
    ForInIterator it(o, PROP_ENUMERABLE);
    std::string names;
    Value name;
    while (JS_ForInNext(&it, &name)) {
        names += name.str->text;
        Value_Free(&name);
    }
    EXPECT_EQ(names, "abce");
}

TEST_F(ErrorObjects, StringifyWritesOwnEnumerablePropertiesAndASelfReferenceAsNull)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "inherited", Number(1));
    QXObjectBase* o = NewPlain(proto);
    Value text = Text("x");
    Define(o, "a", text);
    Value_Free(&text);
    // Writable but not enumerable, so it has to be left out of the output, as does the property
    // that sits on the prototype.
    Define(o, "hidden", Number(3), PROP_WRITABLE);
    // Makes the object contain itself. Following the reference would never end, so it has to be
    // written as null.
    Define(o, "self", Object(o));
    Value arg = Object(o);
    Value r;
    Value_SetUndefined(&r);
    JS_JSON_Stringify(&r, nullptr, nullptr, 1, &arg);
    ASSERT_EQ(Value_Kind(&r), KIND_STRING);
    EXPECT_STREQ(r.str->text, R"({ "a": "x", "self": null })");
    Value_Free(&r);
}

// ---- helper builtins ----

TEST_F(ErrorObjects, HelperBuiltinsAreRegisteredInOrderWithFlagOne)
{
    // Starts from an empty registry, so the expected list holds the helpers alone, from the first
    // position on.
    Builtin_FreeAll();
    JS_RegisterHelperBuiltins();
    // The rows stand in registration order. A helper that is added or moved needs its row changed
    // at the same place here.
    Test_ExpectRegistry({{"$PRINT", 1, 1},
                         {"$FAIL", 1, 1},
                         {"$ERROR", 1, 1},
                         {"ERROR", 1, 1},
                         {"testFailed", 1, 1},
                         {"@@typeof@@", 1, 1},
                         {"@@new@@", 1, 1},
                         {"@@delete@@", 1, 1},
                         {"@@try_hook@@", 2, 1},
                         {"@@try_unhook@@", 0, 1},
                         {"@@throw@@", 1, 1},
                         {"@@finish_catch@@", 0, 1},
                         {"@@finish_finally@@", 0, 1},
                         {"@@script_ref@@", 0, 1},
                         {"@@instanceof@@", 2, 1},
                         {"@@This@@", 0, 1},
                         {"@@Null@@", 0, 1},
                         {"@@Other@@", 0, 1},
                         {"@@GlobalScope@@", 0, 1},
                         {"@@NewTSLArray@@", 0, 1},
                         {"@@NewArray@@", 0, 1},
                         {"@@NewObject@@", 0, 1},
                         {"@@NewProperty@@", 0, 1},
                         {"@@ForInIterator@@", 0, 1},
                         {"@@ForInIteratorGetNext@@", 0, 1},
                         {"@@ForInIteratorDelete@@", 0, 1}});
    // Empties the registry again so that these entries do not stay behind for tests that register
    // their own.
    Builtin_FreeAll();
}

TEST_F(ErrorObjects, TestReportersRaiseTheirTextAsItStands)
{
    // "%s" and the lone percent sign would be altered if the text were used as a format string. It
    // must come back exact, with no prefix or newline added.
    Value text = Text("100% %s wrong");
    Value r;
    Value_SetUndefined(&r);
    F_JS_TestFailed(&r, nullptr, nullptr, 1, &text);
    EXPECT_EQ(std::string(VM_LastErrorText()), "100% %s wrong");
    Value_Free(&text);
}

TEST_F(ErrorObjects, NewTSLArrayMakesAScriptArrayOfTheArguments)
{
    Value args[3] = {Number(1), Number(2), Number(3)};
    Value r;
    Value_SetUndefined(&r);
    F_JS_NewTSLArray(&r, nullptr, nullptr, 3, args);
    ASSERT_EQ(Value_Kind(&r), KIND_ARRAY);
    // Cell i must hold i + 1, so the arguments 1, 2, 3 land at indices 0, 1, 2 in the order given.
    for (int i = 0; i < 3; ++i) {
        Value cell;
        ASSERT_TRUE(Value_ReadIndexed(&cell, &r, i)) << i;
        EXPECT_EQ(cell.real, i + 1);
    }
    Value_Free(&r);
}

TEST_F(ErrorObjects, ForInIteratorOverUndefinedIsEmptyAndOverAnObjectWalksPrototypes)
{
    // Holds a number at first, so finding undefined afterwards proves that the call wrote its
    // result.
    Value r = Number(4);
    Value undefinedValue;
    Value_SetUndefined(&undefinedValue);
    F_JS_ForInIterator(&r, nullptr, nullptr, 1, &undefinedValue);
    EXPECT_EQ(Value_Kind(&r), KIND_UNDEFINED);

    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "inherited", Number(1));
    QXObjectBase* o = NewPlain(proto);
    Define(o, "own", Number(2));
    Value arg = Object(o);
    F_JS_ForInIterator(&r, nullptr, nullptr, 1, &arg);
    ASSERT_EQ(Value_Kind(&r), KIND_ITERATOR);
    std::string names;
    for (;;) {
        Value name;
        Value_SetUndefined(&name);
        F_JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &r);
        // The end of the enumeration is marked by a result that is not a string. Every string
        // before it belongs to the caller and is freed in the loop.
        if (Value_Kind(&name) != KIND_STRING) break;
        names += std::string(name.str->text) + ",";
        Value_Free(&name);
    }
    // The object's own names come before those of its prototype.
    EXPECT_EQ(names, "own,inherited,");
    // The iterator is ended by an explicit call once the loop is done. No result is wanted, so
    // null is passed for it.
    F_JS_ForInIteratorDelete(nullptr, nullptr, nullptr, 1, &r);

    // A number is enumerated as its wrapper: the wrapper kind's prototype
    // shows, the primitive it holds never does.
    JS_NumberPrototype = proto;
    Value five = Number(5);
    F_JS_ForInIterator(&r, nullptr, nullptr, 1, &five);
    ASSERT_EQ(Value_Kind(&r), KIND_ITERATOR);
    // The wrapper made for the number is reachable only through the iterator, so it has to be
    // picked up before the iterator is deleted.
    Track(static_cast<ForInIterator*>(r.ptr)->object);
    names.clear();
    for (;;) {
        Value name;
        Value_SetUndefined(&name);
        F_JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &r);
        if (Value_Kind(&name) != KIND_STRING) break;
        names += std::string(name.str->text) + ",";
        Value_Free(&name);
    }
    EXPECT_EQ(names, "inherited,");
    F_JS_ForInIteratorDelete(nullptr, nullptr, nullptr, 1, &r);
    JS_NumberPrototype = nullptr;
}

TEST_F(ErrorObjects, GlobalScopeIsTheGlobalObject)
{
    QXObjectBase* global = NewPlain(nullptr);
    // This fixture does not manage the global object, so the test swaps in its own and restores
    // the earlier one at the end.
    QXObjectBase* saved = g_GlobalObject;
    g_GlobalObject = global;
    Value r;
    Value_SetUndefined(&r);
    F_JS_GlobalScope(&r, nullptr, nullptr, 0, nullptr);
    EXPECT_EQ(Value_Kind(&r), KIND_OBJECT);
    EXPECT_EQ(r.obj, global);
    g_GlobalObject = saved;
}

}  // namespace
