// Objects made for a test are released with it; the name tables are fresh.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/scripts.h"

// Fills the fields by hand and owns nothing, so the result needs no Value_Free.
inline Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// A bool keeps its payload in real as 1 or 0, like a number; only the kind differs.
inline Value Bool(bool b)
{
    Value v = Number(b ? 1 : 0);
    v.kind = KIND_BOOL;
    return v;
}

// Stores the bare pointer without adding a reference, so the object must be kept alive elsewhere,
// usually by Track. A null object is accepted.
inline Value Object(QXObjectBase* o)
{
    Value v;
    v.obj = o;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    return v;
}

// The scripts of a SCPT chunk with these names, in order: count,
// references, records {name, code index}, then each name behind its length
// (a record refers to the name's first character).
inline void Test_LoadScripts(std::initializer_list<const char*> names)
{
    std::vector<uint8_t> chunk;
    // Writes 32 bits, lowest byte first, whatever the byte order of the host.
    auto put = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) chunk.push_back(uint8_t(v >> (8 * i)));
    };
    const uint32_t n = uint32_t(names.size());
    put(n);
    // Records follow the count and the n references, 8 bytes each. For two names they start at 4 +
    // 8 = 12 and at 20.
    for (uint32_t i = 0; i < n; ++i) put(4 + 4 * n + 8 * i);
    std::vector<size_t> nameRefs;
    for (uint32_t i = 0; i < n; ++i) {
        nameRefs.push_back(chunk.size());
        // The name's position is not known yet; its place is remembered and patched once the text
        // is laid out.
        put(0);
        put(i);
    }
    size_t i = 0;
    for (const char* name : names) {
        const uint32_t at = uint32_t(chunk.size()) + 4;  // the text, past its length
        // Patched by index and not through a pointer, because push_back may move the buffer.
        for (int b = 0; b < 4; ++b) chunk[nameRefs[i] + size_t(b)] = uint8_t(at >> (8 * b));
        const std::string text = name;
        put(uint32_t(text.size()));
        chunk.insert(chunk.end(), text.begin(), text.end());
        chunk.push_back(0);
        while (chunk.size() % 4) chunk.push_back(0);
        ++i;
    }
    Script_Init();
    // The chunk is passed as its own base, so the offsets written above count from its first byte.
    ASSERT_TRUE(Script_LoadChunk(chunk.data(), uint32_t(chunk.size()), chunk.data()));
}

// A new string value; the caller frees it.
inline Value Text(const char* text)
{
    Value v;
    Value_SetUndefined(&v);
    Value_SetString(&v, text);
    return v;
}

// A value kept alive for the statement that reads it.
inline const Value* Ref(const Value& v) { return &v; }

// Every test starts with empty pools and name tables, and the objects it tracks are released at
// the end. Disposal on release stays off during the test and while made_ is emptied, and is turned
// on again before the pool is freed.
class ObjectModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        g_InstanceSlotCount = 8;
        Variable_InitNameTables(0, 0);
        QXObjectBase_DisposeOnRelease = false;
    }
    void TearDown() override
    {
        for (QXObjectBase* o : made_) QXObjectBase_Release(o);
        QXObjectBase_DisposeOnRelease = true;
        QXObjectBase_FreePool();
        ObjectSlotTable_Free();
        Variable_FreeNameTables();
    }

    // Hands one release over to TearDown and returns the same pointer, so calls can be nested.
    // Track an object once only, or it is released twice.
    QXObjectBase* Track(QXObjectBase* o)
    {
        made_.push_back(o);
        return o;
    }
    QXObjectBase* NewPlain(QXObjectBase* prototype)
    {
        QXObjectBase* o = Track(QXObjectBase_Allocate(0, KIND_UNSET, false));
        JS_InitObject(o, prototype, "Object");
        return o;
    }
    // The value comes by copy, so setting its flags leaves the caller's value alone.
    void Define(QXObjectBase* o, const char* name, Value v, uint32_t flags = VALUE_FLAGS_DEFAULT)
    {
        v.flags = flags;
        ASSERT_EQ(JS_DefineOwnProperty(o, name, &v, false), JS_DONE) << name;
    }
    QXObjectBase* Function(BuiltinFn fn)
    {
        Value v;
        CScriptRef* ref = Value_NewMethod(&v);
        ref->native = fn;
        return Track(ref);
    }
    // Either side may be null for a property that can only be read or only be written.
    Value Pair(QXObjectBase* getter, QXObjectBase* setter)
    {
        return Object(Track(JS_NewAccessorPair(getter, setter)));
    }
    // The items live in a separate flat store that internal[1] refers to. Both objects are
    // tracked, so each gets its own release.
    QXObjectBase* NewArray(std::initializer_list<double> items)
    {
        QXObjectBase* a = NewPlain(nullptr);
        a->class_name = "Array";
        QXObjectBase* store = Track(QXObjectBase_Allocate(int32_t(items.size()), KIND_UNSET, true));
        int i = 0;
        for (double d : items) store->flat_values[i++] = Number(d);
        a->internal[1] = Object(store);
        return a;
    }

private:
    std::vector<QXObjectBase*> made_;
};
