// Objects made for a test are released with it; the name tables are fresh.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "runner/code/variables.h"
#include "runner/core/memory.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/object_model.h"

inline Value Number(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

inline Value Bool(bool b)
{
    Value v = Number(b ? 1 : 0);
    v.kind = KIND_BOOL;
    return v;
}

inline Value Object(QXObjectBase* o)
{
    Value v;
    v.obj = o;
    v.flags = 0;
    v.kind = KIND_OBJECT;
    return v;
}

// A value kept alive for the statement that reads it.
inline const Value* Ref(const Value& v) { return &v; }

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
    Value Pair(QXObjectBase* getter, QXObjectBase* setter)
    {
        return Object(Track(JS_NewAccessorPair(getter, setter)));
    }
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
