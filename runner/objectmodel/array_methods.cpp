// Methods of the Array prototype that need no callback: the generic ones
// read "length" and elements by index name, the others the element store.
#include <cstdio>
#include <string>

#include "runner/code/convert.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

namespace {

struct IndexName {
    char text[32];
    explicit IndexName(uint32_t i) { std::snprintf(text, sizeof text, "%u", i); }
};

uint32_t LengthOf(QXObjectBase* o)
{
    Value length;
    GetOwned(o, &length, "length");
    const uint32_t n = Value_Kind(&length) == KIND_UNDEFINED ? 0 : Arg_GetUInt32(&length, 0);
    Release(&length);
    return n;
}

void PutLength(QXObjectBase* o, uint32_t n)
{
    Value v;
    v.real = double(n);
    v.flags = 0;
    v.kind = KIND_NUMBER;
    JS_Put(o, &v, "length", false);
}

bool Present(QXObjectBase* o, uint32_t k)
{
    Value view;
    JS_GetProperty(o, &view, IndexName(k).text);
    return Value_Kind(&view) != KIND_UNSET;
}

void PutIndex(QXObjectBase* o, uint32_t k, const Value* v) { JS_Put(o, v, IndexName(k).text, false); }

void DeleteIndex(QXObjectBase* o, uint32_t k)
{
    Value ignored;
    JS_DefaultDeleteProperty(o, &ignored, IndexName(k).text, true);
}

// Moves element from to to, or deletes to when from is a hole.
void MoveIndex(QXObjectBase* o, uint32_t from, uint32_t to)
{
    if (!Present(o, from)) {
        DeleteIndex(o, to);
        return;
    }
    Value v;
    GetOwned(o, &v, IndexName(from).text);
    PutIndex(o, to, &v);
    Release(&v);
}

QXObjectBase* StoreOf(QXObjectBase* o)
{
    if (!HasClass(o, "Array")) return nullptr;
    const Value* entry = &o->internal[1];
    return Value_Kind(entry) == KIND_OBJECT ? entry->obj : nullptr;
}

void Array_Join(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = Self(self);
    std::string separator = ",";
    if (argc >= 1) {
        Value text;
        Value_SetUndefined(&text);
        const int code = JS_ToString(&text, &args[0]);
        if (code == 1) JS_ThrowTypeError("Array.join : toString on seperator caused exception");
        if (code != 0) return;
        const char* s = Value_StringText(&text);
        separator = s ? s : "";
        Release(&text);
    }
    const uint32_t len = LengthOf(o);
    std::string out;
    bool previousHole = false;
    for (uint32_t k = 0; k < len; ++k) {
        if (k > 0 && !previousHole) out += separator;
        previousHole = false;
        Value view;
        JS_GetProperty(o, &view, IndexName(k).text);
        if (Value_Kind(&view) == KIND_UNSET) {
            previousHole = true;
            continue;
        }
        Value v;
        GetOwned(o, &v, IndexName(k).text);
        const uint32_t kind = Value_Kind(&v);
        if (kind != KIND_UNDEFINED && kind != KIND_NULL) {
            Value text;
            Value_SetUndefined(&text);
            const int code = JS_ToString(&text, &v);
            Release(&v);
            if (code == 1) JS_ThrowTypeError("Array.join : toString on element caused exception");
            if (code != 0) return;
            const char* s = Value_StringText(&text);
            out += s ? s : "";
            Release(&text);
        }
        Release(&v);
    }
    SetText(result, out.c_str());
}

void Array_ToString(Value* result, CInstance* self, CInstance* other, int, Value*)
{
    Value join;
    GetOwned(Self(self), &join, "join");
    if (JS_IsCallable(&join)) {
        Release(result);
        Value_SetUndefined(result);
        JS_CallFunction(Self(self), result, join.obj, 0, nullptr);
        return;
    }
    Release(&join);
    Value toString;
    JS_GetOwnProperty(JS_ObjectPrototype, &toString, "toString");
    if (JS_IsCallable(&toString)) static_cast<CScriptRef*>(toString.obj)->native(result, self, other, 0, nullptr);
}

void Array_Pop(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    const uint32_t len = LengthOf(o);
    Release(result);
    Value_SetUndefined(result);
    if (len == 0) return;
    GetOwned(o, result, IndexName(len - 1).text);
    DeleteIndex(o, len - 1);
    PutLength(o, len - 1);
}

void Array_Push(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = Self(self);
    QXObjectBase* store = StoreOf(o);
    if (store && argc == 1) {
        const uint32_t at = uint32_t(store->slot_count);
        JS_ArrayStore_SetElement(store, at, &args[0]);
        SetNumber(result, double(uint32_t(store->slot_count)));
        return;
    }
    uint32_t len = LengthOf(o);
    for (int i = 0; i < argc; ++i) PutIndex(o, len++, &args[i]);
    PutLength(o, len);
    SetNumber(result, double(len));
}

void Array_Reverse(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    const uint32_t len = LengthOf(o);
    for (uint32_t lower = 0; lower != len / 2; ++lower) {
        const uint32_t upper = len - lower - 1;
        const bool hasLower = Present(o, lower), hasUpper = Present(o, upper);
        Value lv, uv;
        GetOwned(o, &lv, IndexName(lower).text);
        GetOwned(o, &uv, IndexName(upper).text);
        if (hasUpper) PutIndex(o, lower, &uv);
        if (hasLower) PutIndex(o, upper, &lv);
        if (hasUpper && !hasLower) DeleteIndex(o, upper);
        if (hasLower && !hasUpper) DeleteIndex(o, lower);
        Release(&lv);
        Release(&uv);
    }
    SetObject(result, o);
}

void Array_Shift(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    const uint32_t len = LengthOf(o);
    Release(result);
    Value_SetUndefined(result);
    if (len == 0) {
        PutLength(o, 0);
        return;
    }
    GetOwned(o, result, "0");
    for (uint32_t k = 1; k < len; ++k) MoveIndex(o, k, k - 1);
    DeleteIndex(o, len - 1);
    PutLength(o, len - 1);
}

// A relative position against len: negatives count from the end.
uint32_t Clamp(int32_t at, uint32_t len)
{
    if (at < 0) return int64_t(len) + at > 0 ? uint32_t(int64_t(len) + at) : 0;
    return uint32_t(at) < len ? uint32_t(at) : len;
}

// Defines element k of source (when present) as element n of the array.
void CopyElement(QXObjectBase* source, uint32_t k, QXObjectBase* target, uint32_t n)
{
    if (!Present(source, k)) return;
    Value v;
    GetOwned(source, &v, IndexName(k).text);
    target->defineOwnProperty(target, IndexName(n).text, &v, false);
    Release(&v);
}

void Array_Slice(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = Self(self);
    JS_CreateArrayObject(result, 0);
    const uint32_t len = LengthOf(o);
    const uint32_t start = Clamp(argc >= 1 ? Arg_GetInt32(args, 0) : 0, len);
    const uint32_t end = argc >= 2 ? Clamp(Arg_GetInt32(args, 1), len) : len;
    VM_PushContext(result->obj);
    for (uint32_t k = start, n = 0; k < end; ++k, ++n) CopyElement(o, k, result->obj, n);
    VM_PopContext();
}

void Array_Splice(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = Self(self);
    JS_CreateArrayObject(result, 0);
    const uint32_t len = LengthOf(o);
    const uint32_t start = Clamp(argc >= 1 ? Arg_GetInt32(args, 0) : 0, len);
    int32_t d = argc >= 2 ? Arg_GetInt32(args, 1) : 0;
    if (d < 0) d = 0;
    const uint32_t deleteCount = uint32_t(d) < len - start ? uint32_t(d) : len - start;
    VM_PushContext(result->obj);
    for (uint32_t k = 0; k < deleteCount; ++k) CopyElement(o, start + k, result->obj, k);
    const uint32_t itemCount = argc > 2 ? uint32_t(argc - 2) : 0;
    if (itemCount < deleteCount) {
        for (uint32_t k = start; k < len - deleteCount; ++k) MoveIndex(o, k + deleteCount, k + itemCount);
        for (uint32_t k = len; k > len - deleteCount + itemCount; --k) DeleteIndex(o, k - 1);
    } else if (itemCount > deleteCount) {
        for (uint32_t k = len - deleteCount; k > start; --k) MoveIndex(o, k + deleteCount - 1, k + itemCount - 1);
    }
    for (uint32_t i = 0; i < itemCount; ++i) PutIndex(o, start + i, &args[2 + i]);
    PutLength(o, len - deleteCount + itemCount);
    VM_PopContext();
}

void Array_Concat(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    JS_CreateArrayObject(result, 0);
    QXObjectBase* out = result->obj->internal[1].obj;
    VM_PushContext(result->obj);
    uint32_t n = 0;
    for (int i = -1; i < argc; ++i) {
        const Value item = i < 0 ? ObjectValue(Self(self)) : args[i];
        if (QXObjectBase* store = IsObject(&item) ? StoreOf(item.obj) : nullptr) {
            for (uint32_t k = 0; k < uint32_t(store->slot_count); ++k)
                if (Value_Kind(&store->flat_values[k]) != KIND_UNSET)
                    JS_ArrayStore_SetElement(out, n++, &store->flat_values[k]);
            continue;
        }
        Value text;
        Value_SetUndefined(&text);
        const int code = JS_ToString(&text, &item);
        if (code == 1) JS_ThrowTypeError("Array.concat : toString on element caused exception");
        if (code != 0) break;
        JS_ArrayStore_SetElement(out, n++, &text);
        Release(&text);
    }
    VM_PopContext();
}

void Array_IndexOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    SetNumber(result, -1);
    QXObjectBase* store = StoreOf(Self(self));
    if (!store || store->slot_count == 0) return;
    const Value* search = Arg(argc, args, 0);
    uint32_t k = argc >= 2 ? uint32_t(Arg_GetInt32(args, 1)) : 0;
    for (; k < uint32_t(store->slot_count); ++k)
        if (JS_StrictEquals(search, &store->flat_values[k])) {
            SetNumber(result, double(k));
            return;
        }
}

void Array_LastIndexOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    SetNumber(result, -1);
    QXObjectBase* store = StoreOf(Self(self));
    if (!store || store->slot_count == 0) return;
    const uint32_t len = uint32_t(store->slot_count);
    const Value* search = Arg(argc, args, 0);
    int64_t k = argc >= 2 ? int64_t(Arg_GetInt32(args, 1)) : int64_t(len) - 1;
    if (k >= int64_t(len)) k = int64_t(len) - 1;
    for (; k >= 0 && k < int64_t(uint32_t(store->slot_count)); --k)
        if (JS_StrictEquals(search, &store->flat_values[k])) {
            SetNumber(result, double(k));
            return;
        }
}

}  // namespace

void JS_AddArrayMethods(QXObjectBase* prototype)
{
    const struct {
        const char* name;
        BuiltinFn fn;
        int length;
    } methods[] = {
        {"toString", Array_ToString, 0}, {"concat", Array_Concat, 1},   {"join", Array_Join, 0},
        {"pop", Array_Pop, 0},           {"push", Array_Push, 1},       {"reverse", Array_Reverse, 0},
        {"shift", Array_Shift, 0},       {"slice", Array_Slice, 2},     {"splice", Array_Splice, 2},
        {"indexOf", Array_IndexOf, 1},   {"lastIndexOf", Array_LastIndexOf, 1},
    };
    for (const auto& m : methods) AddMethod(prototype, m.name, m.fn, m.length);
}
