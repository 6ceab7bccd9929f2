/*
 * Checks which property names a for-in walk yields and in what order, and how objects turn into
 * JSON. Most tests build objects through the shared fixture, set options on a ForInIterator, and
 * drain it through Names. The remaining ones drive the iterator through its script builtins or
 * read the json-c tree.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "objectmodel/fixture.h"
#include "runner/objectmodel/for_in.h"
#include <json-c/json.h>

namespace {

using ForIn = ObjectModelTest;

// Drains the iterator, so every listing needs a new one. Each name arrives as a string the caller
// must free.
std::vector<std::string> Names(ForInIterator& it)
{
    std::vector<std::string> names;
    Value name;
    while (JS_ForInNext(&it, &name)) {
        names.push_back(name.str->text);
        Value_Free(&name);
    }
    return names;
}

// Used where the test does not rely on the order of named properties.
std::vector<std::string> Sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

// The default mask drops "b", which is only writable. A mask of 0 lets it in, but the bracketed
// name appears only with showInternal set, making three.
TEST_F(ForIn, OnlyEnumerablePropertiesUnlessTheMaskIsZero)
{
    QXObjectBase* o = NewPlain(nullptr);
    Define(o, "a", Number(1), VALUE_FLAGS_DEFAULT);
    Define(o, "b", Number(2), PROP_WRITABLE);
    Define(o, "[[PrimitiveValue]]", Number(3), VALUE_FLAGS_DEFAULT);
    ForInIterator loop(o);
    EXPECT_EQ(Names(loop), std::vector<std::string>{"a"});
    ForInIterator all(o, 0);
    EXPECT_EQ(Sorted(Names(all)), (std::vector<std::string>{"a", "b"})) << "internal names stay hidden";
    ForInIterator internal(o, 0);
    internal.showInternal = 1;
    EXPECT_EQ(Names(internal).size(), 3u);
}

// An inherited name is hidden only if the nearer object holds a different value: x (2 over 1) is
// listed once, y (5 over 5) twice. That makes three own names, then y and z.
TEST_F(ForIn, PrototypesFollowUnlessShadowed)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "x", Number(1));
    Define(proto, "y", Number(5));
    Define(proto, "z", Number(9));
    QXObjectBase* o = NewPlain(proto);
    Define(o, "own", Number(0));
    Define(o, "x", Number(2));  // another value: shadows
    Define(o, "y", Number(5));  // the same value: listed twice

    ForInIterator it(o);
    it.walkPrototypes = 1;
    const std::vector<std::string> names = Names(it);
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(Sorted({names[0], names[1], names[2]}), (std::vector<std::string>{"own", "x", "y"}));
    EXPECT_EQ(Sorted({names[3], names[4]}), (std::vector<std::string>{"y", "z"}));
    EXPECT_EQ(it.child, nullptr) << "a finished level frees its child";

    ForInIterator ownOnly(o);
    EXPECT_EQ(Names(ownOnly).size(), 3u);
}

// With nothing of its own to list, the iterator is already in state 2 after construction. Setting
// walkPrototypes afterwards must still take effect.
TEST_F(ForIn, AnEmptyObjectWalksOnToItsPrototype)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "inherited", Number(1));
    QXObjectBase* empty = NewPlain(proto);
    ForInIterator it(empty);
    EXPECT_EQ(it.state, 2);
    it.walkPrototypes = 1;
    EXPECT_EQ(Names(it), std::vector<std::string>{"inherited"});
}

TEST_F(ForIn, ArrayElementsFollowNamedPropertiesInIndexOrder)
{
    QXObjectBase* array = NewArray({10, 20, 30});
    Define(array, "tag", Number(1));
    QXObjectBase* store = array->internal[1].obj;
    // Marks the elements as enumerable, so that the iterator's default mask lets them through.
    for (int i = 0; i < 3; ++i) store->flat_values[i].flags = VALUE_FLAGS_DEFAULT;
    store->flat_values[1].kind = KIND_UNSET;  // a hole is not listed
    ForInIterator it(array);
    EXPECT_EQ(Names(it), (std::vector<std::string>{"tag", "0", "2"}));
}

TEST_F(ForIn, TheBuiltinsStepAndFreeTheIterator)
{
    QXObjectBase* o = NewPlain(nullptr);
    Define(o, "only", Number(1));
    Value iterator;
    // Allocated on the heap because the delete builtin frees it; the test must not delete it
    // itself.
    iterator.ptr = new ForInIterator(o);
    iterator.flags = 0;
    iterator.kind = KIND_ITERATOR;
    Value name;
    Value_SetUndefined(&name);
    F_JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &iterator);
    ASSERT_EQ(Value_Kind(&name), KIND_STRING);
    EXPECT_STREQ(name.str->text, "only");
    Value_Free(&name);
    // The single name is used up, so the next step yields undefined, which marks the end.
    F_JS_ForInIteratorGetNext(&name, nullptr, nullptr, 1, &iterator);
    EXPECT_EQ(Value_Kind(&name), KIND_UNDEFINED);
    Value none;
    F_JS_ForInIteratorDelete(&none, nullptr, nullptr, 1, &iterator);
    // Deleting also resets the variable, which is why the second delete finds nothing to free.
    EXPECT_EQ(Value_Kind(&iterator), KIND_UNDEFINED);
    F_JS_ForInIteratorDelete(&none, nullptr, nullptr, 1, &iterator);  // undefined: nothing
}

}  // namespace

namespace {

// Only own, enumerable properties are written. The two objects refer to each other, so the writer
// must stop when it meets an object it is already inside.
TEST_F(ForIn, ObjectsWriteTheirOwnEnumerablePropertiesAsJson)
{
    QXObjectBase* proto = NewPlain(nullptr);
    Define(proto, "inherited", Number(1));
    QXObjectBase* o = NewPlain(proto);
    Define(o, "n", Number(2));
    Define(o, "hidden", Number(3), PROP_WRITABLE);
    QXObjectBase* inner = NewPlain(nullptr);
    Define(inner, "back", Object(o));  // o holds inner, inner holds o
    Define(o, "inner", Object(inner));
    json_object* json = JS_ObjectToJson(Ref(Object(o)));
    ASSERT_NE(json, nullptr);
    json_object* n = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "n", &n));
    EXPECT_EQ(json_object_get_double(n), 2);
    EXPECT_FALSE(json_object_object_get_ex(json, "hidden", nullptr));
    EXPECT_FALSE(json_object_object_get_ex(json, "inherited", nullptr));
    json_object* innerJson = nullptr;
    ASSERT_TRUE(json_object_object_get_ex(json, "inner", &innerJson));
    // Starts as a non-null pointer, so the null checked below must have come from the lookup.
    // json-c represents a JSON null as a null pointer.
    json_object* back = innerJson;
    ASSERT_TRUE(json_object_object_get_ex(innerJson, "back", &back));
    EXPECT_EQ(back, nullptr) << "an object inside itself is written as null";
    // Releases the whole tree; the pointers obtained by the lookups are borrowed and need no
    // release.
    json_object_put(json);
    // A value that is no object gives no JSON at all.
    EXPECT_EQ(JS_ObjectToJson(Ref(Number(1))), nullptr);
}

}  // namespace
