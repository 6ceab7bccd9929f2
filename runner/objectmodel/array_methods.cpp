// The Array prototype's methods: the generic ones read "length" and
// elements by index name, the others the element store.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/convert.h"
#include "runner/core/memory.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"
#include "runner/objectmodel/sort_core.h"

using namespace jslib;

namespace {

// 32 bytes hold the longest name, 4294967295, with its terminator. A temporary IndexName lives
// until the end of the full expression, so its text may be passed to a call but not kept
// afterwards.
struct IndexName {
    char text[32];
    explicit IndexName(uint32_t i) { std::snprintf(text, sizeof text, "%u", i); }
};

// Reads the length through the property, so it serves any object and not just arrays. A missing
// length counts as 0, and the owned value is released before returning.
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
    const Value v = NumberValue(double(n));
    JS_Put(o, &v, "length", false);
}

// Only the unset kind means a hole; an element that holds undefined is present. The value is a
// view, so unlike the result of GetOwned it is not released.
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

// The class is checked before entry 1 is read, because that entry is the element store only on
// arrays. A null result sends push down its generic path and makes the callback methods throw.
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
        // A hole keeps the separator in front of it but suppresses the one behind it, whereas
        // undefined and null keep both: 1, hole, 3 joins to "1,3", and 1, null, 3 joins to "1,,3".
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

// Prefers whatever join the object currently has, so replacing join changes toString too. Without
// a callable join, the native behind the Object prototype's own toString is called directly with
// the same self.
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
    // The element is fetched as an owned value before its index is deleted, so the result doesn't
    // depend on the slot. An empty array has already returned undefined without writing its
    // length.
    GetOwned(o, result, IndexName(len - 1).text);
    DeleteIndex(o, len - 1);
    PutLength(o, len - 1);
}

void Array_Push(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* o = Self(self);
    QXObjectBase* store = StoreOf(o);
    // One argument on a real array goes straight into the store, without index names. The new
    // length is read back from the store, so if the element can't be added the old count is
    // returned.
    if (store && argc == 1) {
        const uint32_t at = uint32_t(store->slot_count);
        JS_ArrayStore_SetElement(store, at, &args[0]);
        SetNumber(result, double(uint32_t(store->slot_count)));
        return;
    }
    // The generic path serves several arguments and objects that are not arrays. With no arguments
    // it still writes the length back and returns it.
    uint32_t len = LengthOf(o);
    for (int i = 0; i < argc; ++i) PutIndex(o, len++, &args[i]);
    PutLength(o, len);
    SetNumber(result, double(len));
}

void Array_Reverse(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    const uint32_t len = LengthOf(o);
    // Swaps pairs from the outside in; with length 5 the pairs are 0 and 4, then 1 and 3, and the
    // middle element 2 stays.
    for (uint32_t lower = 0; lower != len / 2; ++lower) {
        const uint32_t upper = len - lower - 1;
        const bool hasLower = Present(o, lower), hasUpper = Present(o, upper);
        Value lv, uv;
        // Both values are taken as owned copies before either index is written, since the first
        // write would otherwise destroy the value the second one needs.
        GetOwned(o, &lv, IndexName(lower).text);
        GetOwned(o, &uv, IndexName(upper).text);
        if (hasUpper) PutIndex(o, lower, &uv);
        if (hasLower) PutIndex(o, upper, &lv);
        // When just one side is present, its value moves across and its old index is deleted, so
        // holes are mirrored like elements instead of turning into undefined.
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
    // Runs upwards so that each element is read before the next step overwrites it. MoveIndex
    // deletes the target when the source is a hole, so holes shift down as well.
    for (uint32_t k = 1; k < len; ++k) MoveIndex(o, k, k - 1);
    DeleteIndex(o, len - 1);
    PutLength(o, len - 1);
}

// A relative position against len: negatives count from the end.
uint32_t Clamp(int32_t at, uint32_t len)
{
    // The sum is made in 64 bits so that a large length can't wrap. With length 5, -2 gives 3, -9
    // gives 0 and 7 gives 5, so the result lies between 0 and len inclusive.
    if (at < 0) return int64_t(len) + at > 0 ? uint32_t(int64_t(len) + at) : 0;
    return uint32_t(at) < len ? uint32_t(at) : len;
}

// Defines element k of source (when present) as element n of the array.
void CopyElement(QXObjectBase* source, uint32_t k, QXObjectBase* target, uint32_t n)
{
    // A hole writes nothing, so the target position stays a hole. Because the target's length
    // grows only with defined elements, holes at the end of the copied range don't count towards
    // it.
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
    // k walks the source while n numbers the copy from 0. A start at or beyond end runs no steps
    // and leaves the new array empty.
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
    // start is at most len, so len - start can't wrap. The delete count is capped by what follows
    // start: with length 5 and start 3, a request for 9 deletes 2.
    const uint32_t deleteCount = uint32_t(d) < len - start ? uint32_t(d) : len - start;
    VM_PushContext(result->obj);
    // The removed elements are copied to the result before anything moves, because the shifts
    // below overwrite their positions.
    for (uint32_t k = 0; k < deleteCount; ++k) CopyElement(o, start + k, result->obj, k);
    const uint32_t itemCount = argc > 2 ? uint32_t(argc - 2) : 0;
    if (itemCount < deleteCount) {
        // Shrinking moves the tail down, lowest index first, so no source is overwritten early.
        // With length 5, start 1, three deleted and one item, element 4 moves to 2, then indices 4
        // and 3 are deleted, and the new length is 3.
        for (uint32_t k = start; k < len - deleteCount; ++k) MoveIndex(o, k + deleteCount, k + itemCount);
        for (uint32_t k = len; k > len - deleteCount + itemCount; --k) DeleteIndex(o, k - 1);
    } else if (itemCount > deleteCount) {
        // Growing moves the tail up, highest index first, for the same reason. With length 5,
        // start 1, one deleted and three items, 4 moves to 6, 3 to 5 and 2 to 4, which frees 1 to
        // 3 for the items.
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
        // Pass -1 stands for the array itself, so it goes through the same steps as the arguments
        // and its elements come first.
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
        // Leaves the loop rather than the function, so the pushed context is still popped; the
        // result keeps the elements gathered so far.
        if (code != 0) break;
        JS_ArrayStore_SetElement(out, n++, &text);
        Release(&text);
    }
    VM_PopContext();
}

void Array_IndexOf(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    // Set first, so that an object without a store, an empty array and a search that runs off the
    // end all report -1.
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
    // Signed 64-bit, so that stepping below index 0 ends the loop instead of wrapping. A start at
    // or past the length is pulled back to the last element.
    int64_t k = argc >= 2 ? int64_t(Arg_GetInt32(args, 1)) : int64_t(len) - 1;
    if (k >= int64_t(len)) k = int64_t(len) - 1;
    for (; k >= 0 && k < int64_t(uint32_t(store->slot_count)); --k)
        if (JS_StrictEquals(search, &store->flat_values[k])) {
            SetNumber(result, double(k));
            return;
        }
}

// ---- methods that call script functions ----
// A callback may resize the array under them, so every step reads the
// element store afresh and sort orders a counted copy of the slots.


// A copy of slot k as the store stands now; unset past its current length.
Value SlotNow(QXObjectBase* array, uint32_t k)
{
    // Starting as a hole makes a missing store, an index past the end and a real hole look the
    // same to the caller. Otherwise the result is an owned copy that the caller must release, and
    // it outlives a resize by the callback.
    Value v;
    v.i64 = 0;
    v.flags = 0;
    v.kind = KIND_UNSET;
    QXObjectBase* store = StoreOf(array);
    if (store && store->flat_values && k < uint32_t(store->slot_count) &&
        Value_Kind(&store->flat_values[k]) != KIND_UNSET)
        Value_Copy(&v, &store->flat_values[k]);
    return v;
}

enum class Walk { Every, Some, ForEach, Map, Filter };

// The pointers lead into the thread's static strings in MessagesOf, so they hold until the next
// MessagesOf call on the same thread.
struct Messages {
    const char* unusable;
    const char* failed;
};

Messages MessagesOf(const char* method)
{
    static thread_local std::string unusable, failed;
    unusable = std::string("Could not call comparison function from Array.prototype.") + method;
    failed = std::string("Type error occurred in function called by Array.prototype.") + method;
    return {unusable.c_str(), failed.c_str()};
}

// One walk serves five methods, with kWalk choosing at compile time what is preset, what happens
// to each answer and what ends the loop early. Array, callback and store are checked before any
// result array is made.
template <Walk kWalk>
void Iterate(Value* result, CInstance* self, int argc, Value* args, const char* method)
{
    QXObjectBase* array = Self(self);
    switch (kWalk) {
    // The preset is the answer for an early stop, and a full walk replaces it at the end. So every
    // on an empty array gives true and some gives false, without a call.
    case Walk::Every: SetBoolean(result, false); break;
    case Walk::Some: SetBoolean(result, true); break;
    case Walk::ForEach: Release(result); Value_SetUndefined(result); break;
    default: break;
    }
    QXObjectBase* store = StoreOf(array);
    // The length is fixed before the first call: elements the callback appends are not visited,
    // and ones it removes are read as unset and skipped.
    const uint32_t len = store ? uint32_t(store->slot_count) : 0;
    if (argc < 1 || !JS_IsCallable(&args[0]) || !store) {
        JS_ThrowTypeError(MessagesOf(method).unusable);
        return;
    }
    QXObjectBase* thisObject = argc >= 2 && IsObject(&args[1]) ? args[1].obj : nullptr;
    QXObjectBase* made = nullptr;
    if (kWalk == Walk::Map || kWalk == Walk::Filter) {
        JS_CreateArrayObject(result, 0);
        // The result value owns the new array from here on; made is just a shortcut to it. If the
        // callback fails midway, result holds what was stored until then.
        made = result->obj;
    }
    VM_PushContext(array);
    uint32_t appended = 0;
    for (uint32_t k = 0; k < len; ++k) {
        Value call[3] = {SlotNow(array, k), NumberValue(k), ObjectValue(array)};
        if (Value_Kind(&call[0]) == KIND_UNSET) continue;
        Value answer;
        Value_SetUndefined(&answer);
        const int code = JS_CallFunctionValue(thisObject, &answer, &args[0], 3, call);
        // Only the element is an owned copy; the index and the array reference in the other two
        // arguments are not released.
        Release(&call[0]);
        // Code 1 is turned into a TypeError naming the method; any other nonzero code ends the
        // walk without raising one here. Both go through the cleanup below.
        if (code == 1) JS_ThrowTypeError(MessagesOf(method).failed);
        if (code != 0) {
            Release(&answer);
            VM_PopContext();
            return;
        }
        const bool truth = JS_ToBoolean(&answer);
        bool stop = false;
        if (kWalk == Walk::Every && !truth) stop = true;
        if (kWalk == Walk::Some && truth) stop = true;
        // Map stores at the source index, so skipped holes leave holes in between: doubling 1,
        // hole, 3 gives 2, hole, 6. Filter counts with appended instead, and its result is dense.
        if (kWalk == Walk::Map) JS_ArrayStore_SetElement(made->internal[1].obj, k, &answer);
        if (kWalk == Walk::Filter && truth) {
            // The element is read again after the call, so filter keeps the value the callback
            // left there, and drops the element if the callback removed it.
            Value now = SlotNow(array, k);
            if (Value_Kind(&now) != KIND_UNSET) JS_ArrayStore_SetElement(made->internal[1].obj, appended++, &now);
            Release(&now);
        }
        Release(&answer);
        if (stop) {
            VM_PopContext();
            return;
        }
    }
    VM_PopContext();
    if (kWalk == Walk::Every) SetBoolean(result, true);
    if (kWalk == Walk::Some) SetBoolean(result, false);
}

void Array_Every(Value* r, CInstance* s, CInstance*, int argc, Value* args) { Iterate<Walk::Every>(r, s, argc, args, "every"); }
void Array_Some(Value* r, CInstance* s, CInstance*, int argc, Value* args) { Iterate<Walk::Some>(r, s, argc, args, "some"); }
void Array_ForEach(Value* r, CInstance* s, CInstance*, int argc, Value* args)
{
    Iterate<Walk::ForEach>(r, s, argc, args, "forEach");
}
void Array_Map(Value* r, CInstance* s, CInstance*, int argc, Value* args) { Iterate<Walk::Map>(r, s, argc, args, "map"); }
void Array_Filter(Value* r, CInstance* s, CInstance*, int argc, Value* args)
{
    Iterate<Walk::Filter>(r, s, argc, args, "filter");
}

// Both directions share this loop, and kRight picks the starting end and the step. The callback
// gets the accumulator, the element, the index and the array, and its answer becomes the next
// accumulator.
template <bool kRight>
void Reduce(Value* result, CInstance* self, int argc, Value* args, const char* method)
{
    QXObjectBase* array = Self(self);
    QXObjectBase* store = StoreOf(array);
    if (argc < 1 || !JS_IsCallable(&args[0]) || !store) {
        JS_ThrowTypeError(MessagesOf(method).unusable);
        return;
    }
    // Signed 64-bit, so that the walk to the left can end at -1 and len - 2 is valid for a single
    // element, where the loop then runs no steps and the seed is the result.
    const int64_t len = uint32_t(store->slot_count);
    Value accumulator;
    Value_SetUndefined(&accumulator);
    int64_t k;
    if (argc >= 2) {
        Value_Copy(&accumulator, &args[1]);
        k = kRight ? len - 1 : 0;
    } else {
        if (len == 0) {
            Release(result);
            Value_SetUndefined(result);
            return;
        }
        // Without a start value the end element seeds the accumulator and the walk begins beside
        // it: with length 4, reduceRight seeds from slot 3 and visits 2, 1 and 0.
        accumulator = SlotNow(array, kRight ? uint32_t(len - 1) : 0);
        if (Value_Kind(&accumulator) == KIND_UNSET) Value_SetUndefined(&accumulator);
        k = kRight ? len - 2 : 1;
    }
    VM_PushContext(array);
    for (; kRight ? k >= 0 : k < len; k += kRight ? -1 : 1) {
        Value call[4] = {accumulator, SlotNow(array, uint32_t(k)), NumberValue(double(k)), ObjectValue(array)};
        if (Value_Kind(&call[1]) == KIND_UNSET) continue;
        Value answer;
        Value_SetUndefined(&answer);
        const int code = JS_CallFunctionValue(nullptr, &answer, &args[0], 4, call);
        Release(&call[1]);
        if (code == 1) JS_ThrowTypeError(MessagesOf(method).failed);
        if (code != 0) {
            Release(&answer);
            Release(&accumulator);
            VM_PopContext();
            return;
        }
        // The accumulator was lent to the call, so it is released only now. The answer is then
        // moved in without a copy and must not be released as well.
        Release(&accumulator);
        accumulator = answer;
    }
    VM_PopContext();
    // The old result goes first, then the accumulator's ownership passes to it, so there is no
    // release afterwards.
    Release(result);
    *result = accumulator;
}

void Array_Reduce(Value* r, CInstance* s, CInstance*, int argc, Value* args) { Reduce<false>(r, s, argc, args, "reduce"); }
void Array_ReduceRight(Value* r, CInstance* s, CInstance*, int argc, Value* args)
{
    Reduce<true>(r, s, argc, args, "reduceRight");
}

// ---- sort ----

int32_t CompareDefault(void*, const Value* a, const Value* b)
{
    // Undefined values and holes are ordered behind everything else without being converted. The
    // rest compare as text, so 10 sorts before 9.
    const bool aUndefined = Value_Kind(a) == KIND_UNDEFINED || Value_Kind(a) == KIND_UNSET;
    const bool bUndefined = Value_Kind(b) == KIND_UNDEFINED || Value_Kind(b) == KIND_UNSET;
    if (aUndefined) return 1;
    if (bUndefined) return -1;
    Value ta, tb;
    Value_SetUndefined(&ta);
    Value_SetUndefined(&tb);
    int code = JS_ToString(&ta, a);
    // A failed conversion can't be reported as an order, so its code is wrapped for the sort to
    // pass back to Array_Sort.
    if (code != 0) return JS_SortAbortCode(code);
    code = JS_ToString(&tb, b);
    if (code != 0) {
        Release(&ta);
        return JS_SortAbortCode(code);
    }
    const char* sa = Value_StringText(&ta);
    const char* sb = Value_StringText(&tb);
    const int c = std::strcmp(sa ? sa : "", sb ? sb : "");  // unsigned bytes, as strcmp compares
    Release(&ta);
    Release(&tb);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int32_t CompareWithFunction(void* context, const Value* a, const Value* b)
{
    // The context is the comparison function that Array_Sort takes from its first argument, passed
    // through the sort as an untyped pointer.
    auto* fn = static_cast<Value*>(context);
    if (!JS_IsCallable(fn)) return kSortIncomparable;
    Value call[2];
    Value_SetUndefined(&call[0]);
    Value_SetUndefined(&call[1]);
    // The callback gets its own copies, which are released on every path right after the call; the
    // sort's elements stay owned by its buffer.
    Value_Copy(&call[0], a);
    Value_Copy(&call[1], b);
    Value answer;
    Value_SetUndefined(&answer);
    const int code = JS_CallFunctionValue(nullptr, &answer, fn, 2, call);
    Release(&call[0]);
    Release(&call[1]);
    if (code != 0) {
        Release(&answer);
        return JS_SortAbortCode(code);
    }
    Value n;
    Value_SetUndefined(&n);
    const int converted = JS_ToNumber(&n, &answer);
    Release(&answer);
    if (converted != 0) return 0;
    const int32_t t = JS_DoubleToInt32(n.real);
    return t < 0 ? -1 : t > 0 ? 1 : 0;
}

void Array_Sort(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    if (argc >= 1 && !JS_IsCallable(&args[0])) {
        JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
        return;
    }
    QXObjectBase* array = Self(self);
    QXObjectBase* store = StoreOf(array);
    if (!store) {
        JS_ThrowTypeError("Could not call comparison function from Array.prototype.sort");
        return;
    }
    // The comparator may resize the array: sort counted copies, then write them back.
    const uint32_t n = uint32_t(store->slot_count);
    std::vector<Value> copy(n);
    for (uint32_t i = 0; i < n; ++i) {
        // Each entry is made undefined before Value_Copy, so the copy goes into an initialised
        // value. The buffer owns its elements until the release loop near the end.
        Value_SetUndefined(&copy[i]);
        Value_Copy(&copy[i], &store->flat_values[i]);
    }
    VM_PushContext(array);
    // The bounds are inclusive, hence n - 1. Arrays of 0 or 1 elements skip the sort, so their
    // comparator is never called.
    const int32_t code = n > 1 ? JS_Array_QuickSort(copy.data(), 0, int32_t(n) - 1, argc >= 1 ? &args[0] : nullptr,
                                                   argc >= 1 ? CompareWithFunction : CompareDefault)
                               : 0;
    VM_PopContext();
    // Only a completed sort is written back; after an abort the array keeps whatever elements it
    // had, including changes the comparator made.
    if (code == 0) {
        for (uint32_t i = 0; i < n; ++i) {
            if (Value_Kind(&copy[i]) == KIND_UNSET) {
                // Holes are put into the slot directly and keep their unset kind, but only where
                // the array is still long enough. The store is looked up again because the
                // comparator may have replaced its slots.
                QXObjectBase* now = StoreOf(array);
                if (now && i < uint32_t(now->slot_count)) {
                    Release(&now->flat_values[i]);
                    now->flat_values[i] = copy[i];
                }
                continue;
            }
            // Goes through the normal setter, which extends the array again if the comparator
            // shortened it.
            JS_ArrayStore_SetElement(StoreOf(array), i, &copy[i]);
        }
    }
    for (Value& v : copy) Release(&v);
    if (code == kSortException) return;
    if (code == kSortIncomparable) {
        JS_ThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
    }
    SetObject(result, array);
}

// ---- unshift and toLocaleString ----

void Array_Unshift(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    QXObjectBase* store = StoreOf(Self(self));
    if (!store) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const uint32_t length = uint32_t(store->slot_count);
    // Added in 64 bits, so the limit check sees the true sum before it is narrowed to the store's
    // 32-bit fields.
    const uint64_t newLength = uint64_t(length) + uint64_t(argc);
    if (argc > 0) {
        if (newLength > kMaxArrayElements) {
            JS_ThrowRangeError("Unable to resize array");
            return;
        }
        VM_PushContext(store);
        auto* slots = static_cast<Value*>(MEM_REALLOC(store->flat_values, sizeof(Value) * size_t(newLength)));
        if (slots) {
            // The ranges can overlap, which memmove allows. With length 3 and two arguments, slots
            // 0 to 2 move to 2 to 4; the elements move bit by bit, so their ownership moves along
            // without copies.
            std::memmove(slots + argc, slots, sizeof(Value) * length);
            for (int i = 0; i < argc; ++i) {
                // The front slots still hold leftover bits of moved elements or fresh memory, so
                // they are reset without a release before the arguments are copied in.
                Value_SetUndefined(&slots[i]);
                Value_Copy(&slots[i], &args[i]);
            }
            store->flat_values = slots;
            // The capacity becomes exactly the new length, because the block was just resized to
            // that, even if it had spare slots before.
            store->slot_capacity = int32_t(newLength);
            store->slot_count = int32_t(newLength);
        }
        VM_PopContext();
    }
    SetNumber(result, double(uint32_t(store->slot_count)));
}

void Array_ToLocaleString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    Value length;
    GetOwned(o, &length, "length");
    const uint32_t len = Value_Kind(&length) == KIND_UNDEFINED ? 0 : Arg_GetUInt32(&length, 0);
    Release(&length);
    std::string out;
    bool previousHole = false;
    for (uint32_t k = 0; k < len; ++k) {
        // Follows the separator rule of Array_Join, with a fixed comma: a hole suppresses the
        // separator behind it.
        if (k > 0 && !previousHole) out += ",";
        previousHole = false;
        const std::string name = std::to_string(k);
        Value view;
        JS_GetProperty(o, &view, name.c_str());
        if (Value_Kind(&view) == KIND_UNSET) {
            previousHole = true;
            continue;
        }
        Value v;
        GetOwned(o, &v, name.c_str());
        const uint32_t kind = Value_Kind(&v);
        if (kind == KIND_UNDEFINED || kind == KIND_NULL) continue;
        Value object;
        Value_SetUndefined(&object);
        // The method is looked up on an object, so a plain number or string has to be converted
        // first. Undefined and null were passed over above and leave an empty place.
        const int code = F_JS_ToObject(&object, &v);
        Release(&v);
        if (code != 0 || !IsObject(&object)) {
            JS_ThrowTypeError("Array.toLocaleString : toString on element caused exception");
            return;
        }
        Value fn;
        GetOwned(object.obj, &fn, "toLocaleString");
        if (JS_IsCallable(&fn)) {
            Value text;
            Value_SetUndefined(&text);
            if (JS_CallFunction(object.obj, &text, fn.obj, 0, nullptr) == 2) {
                Release(&text);
                return;
            }
            ArgTextScope texts;
            const char* s = Arg_GetString(&text, 0);
            // The text is appended to out before it is released and before the text scope closes,
            // so s is not used beyond either.
            out += s ? s : "";
            Release(&text);
        }
        Release(&fn);
    }
    SetText(result, out.c_str());
}

}  // namespace

void JS_AddArrayMethods(QXObjectBase* prototype)
{
    // The numbers go to AddMethod and don't describe what the natives read: join is listed with 0
    // but uses a first argument when argc has one, and push takes as many as it gets.
    const struct {
        const char* name;
        BuiltinFn fn;
        int length;
    } methods[] = {
        {"toString", Array_ToString, 0},   {"toLocaleString", Array_ToLocaleString, 0},
        {"concat", Array_Concat, 1},       {"join", Array_Join, 0},
        {"pop", Array_Pop, 0},             {"push", Array_Push, 1},
        {"reverse", Array_Reverse, 0},     {"shift", Array_Shift, 0},
        {"slice", Array_Slice, 2},         {"sort", Array_Sort, 1},
        {"splice", Array_Splice, 2},       {"unshift", Array_Unshift, 1},
        {"indexOf", Array_IndexOf, 1},     {"lastIndexOf", Array_LastIndexOf, 1},
        {"every", Array_Every, 1},         {"some", Array_Some, 1},
        {"forEach", Array_ForEach, 1},     {"map", Array_Map, 1},
        {"filter", Array_Filter, 1},       {"reduce", Array_Reduce, 1},
        {"reduceRight", Array_ReduceRight, 1},
    };
    for (const auto& m : methods) AddMethod(prototype, m.name, m.fn, m.length);
}
