/*
 * Releases, assigns and copies script values, and builds the counted string records that string
 * values point at. Assignment lets go of the destination through Value_Free and then uses the same
 * payload transfer as a plain copy, which is where counts go up. The last release of an array
 * frees its cells through Value_Free again, so nested arrays unwind by recursion. Functions that
 * replace a value's text build the new record before they release the old one, because the input
 * may belong to the value being replaced.
 */
#include "runner/code/value.h"

#include <cstring>

#include "runner/code/array.h"
#include "runner/objectmodel/object_model.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/debug/debug_handles.h"

namespace {

// Reached from Value_Free once no other holder is left. A cell may hold the last count of another
// array, in which case this recurses through Value_Free.
void FreeArrayCells(SharedArray* a)
{
    if (a->rows) {
        for (int32_t r = 0; r < a->rowCount; ++r) {
            ArrayRow* row = &a->rows[r];
            for (int32_t c = 0; c < row->length; ++c) {
                Value* cell = &row->items[c];
                if (Value_NeedsFree(cell)) Value_Free(cell);
                // Value_Free leaves the kind as it was, so the cell is reset here and cannot be
                // taken for a live string or array.
                Value_SetUndefined(cell);
            }
            MEM_FREE(row->items);
            row->items = nullptr;
        }
        MEM_FREE(a->rows);
        a->rows = nullptr;
    }
    // The handle is dropped while the address still belongs to this array; after the free the same
    // address could be given to another one.
    Debug_ForgetHandle(a);
    MEM_FREE(a);
}

// The payload transfer shared by copy and assignment; kind and flags are
// already in dst.
inline void CopyPayload(Value* dst, const Value& src)
{
    // Only the low 24 bits choose the case; dst->kind already holds the full word, high bits
    // included.
    switch (src.kind & VALUE_KIND_MASK) {
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_INT64:
        dst->i64 = src.i64;
        break;
    case KIND_STRING:
        dst->str = src.str;
        if (src.str) ++src.str->count;
        break;
    case KIND_ARRAY:
        dst->arr = src.arr;
        if (src.arr) {
            ++src.arr->count;
            // The owner is the address of one holding value, not a count. The first copy made
            // while there is none takes the place, and Value_Free clears it when that value lets
            // go.
            if (!src.arr->owner) src.arr->owner = dst;
        }
        break;
    case KIND_PTR:
        dst->ptr = src.ptr;
        // One owner only: a copy that owned too would delete the object twice.
        dst->flags &= ~VALUE_FLAG_OWNED;
        break;
    case KIND_INT32:
    case KIND_ITERATOR:
        dst->i64 = src.i64;  // only the low 4 bytes mean anything
        break;
    case KIND_OBJECT:
        dst->obj = src.obj;
        if (src.obj) GC_NoteObjectReference(nullptr, src.obj);
        break;
    default:
        // No payload is carried; leave nothing stale behind.
        dst->i64 = 0;
        break;
    }
}

}  // namespace

// A released string leaves a null pointer behind. An array that others still hold does not: v
// keeps its pointer though its count is gone, so the caller must overwrite or reset v before
// anything frees it again.
void Value_Free(Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_STRING:
        if (v->str) SharedString_Release(v->str);
        v->str = nullptr;
        break;
    case KIND_ARRAY: {
        SharedArray* a = v->arr;
        if (!a) break;
        RefCount_Lock();
        // The count before the drop decides: 2 or more means another holder remains and the cells
        // stay, 1 means v was the last and they go.
        const int32_t before = a->count--;
        if (a->owner == v) a->owner = nullptr;
        if (before > 1) {
            RefCount_Unlock();
            break;
        }
        RefCount_Unlock();
        FreeArrayCells(a);
        v->arr = nullptr;
        break;
    }
    case KIND_PTR:
        if ((v->flags & VALUE_FLAG_OWNED) && v->ptr) delete static_cast<ValueOwnedObject*>(v->ptr);
        break;
    default:
        break;
    }
}

// Example: dst alone holds array A, and src is a cell of A holding string S with count 1. Pinning
// takes S to 2, freeing dst destroys A and its cell and brings S to 1, unpinning gives 0, and the
// copy ends at 1 with dst as the holder.
Value* Value_Assign(Value* dst, const Value* src)
{
    if (dst == src) return dst;
    // Work goes on from this local copy, because freeing dst may free the memory src points to.
    const Value s = *src;
    // src may live in what dst lets go of (a cell of an array only dst
    // holds): one more count keeps its string or array alive meanwhile. The
    // plain decrement may touch 0; the copy below takes it back up.
    const uint32_t k = Value_Kind(&s);
    SharedArray* pinnedArray = (k == KIND_ARRAY) ? s.arr : nullptr;
    SharedString* pinnedString = (k == KIND_STRING) ? s.str : nullptr;
    if (pinnedArray) ++pinnedArray->count;
    if (pinnedString) ++pinnedString->count;
    if (Value_NeedsFree(dst)) Value_Free(dst);
    if (pinnedArray) --pinnedArray->count;
    if (pinnedString) --pinnedString->count;
    dst->kind = s.kind;
    dst->flags = s.flags;
    CopyPayload(dst, s);
    return dst;
}

// Nothing in dst is released, so a live string or array there would lose its count; Value_Assign
// is the one for values in use.
void Value_CopyCounted(Value* dst, const Value* src)
{
    const Value s = *src;
    dst->kind = s.kind;
    dst->flags = s.flags;
    CopyPayload(dst, s);
}

SharedString* SharedString_New(const char* text)
{
    auto* r = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    if (r) SharedString_Init(r, text);
    return r;
}

void SharedString_Init(SharedString* record, const char* text)
{
    record->text = String_Duplicate(text);
    record->length = text ? int32_t(std::strlen(text)) : 0;
    record->count = 1;
}

// Even length 0 gets a one-byte block, so there is room for the terminator. The text is not
// cleared, and the record is not readable until the caller has filled it.
void SharedString_InitWithLength(SharedString* record, int32_t length)
{
    if (length < 0) length = 0;
    record->text = static_cast<char*>(MEM_ALLOC_NOCLEAR(size_t(length) + 1));
    record->length = length;
    record->count = 1;
}

// The null return lets a caller drop its count and clear its pointer in one statement.
SharedString* SharedString_Release(SharedString* record)
{
    if (!record) return nullptr;
    RefCount_Lock();
    if (--record->count == 0) {
        MEM_FREE(record->text);
        record->text = nullptr;
        record->length = 0;
        MEM_FREE(record);
    }
    RefCount_Unlock();
    return nullptr;
}

bool Value_SetString(Value* v, const char* text)
{
    // Made before the release: text may be the value's own.
    SharedString* r = SharedString_New(text);
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
    v->str = r;
    v->kind = KIND_STRING;
    return r != nullptr;
}

// Two paths: a record with count 1 grows in place, while a shared one is left alone and v gets a
// new record. With "ab" held by two values, appending "c" to one gives it its own "abc", and the
// other keeps "ab" with count 1.
bool Value_AppendText(Value* v, const char* text, int32_t length)
{
    if (length < 0) length = 0;
    SharedString* r = Value_Kind(v) == KIND_STRING ? v->str : nullptr;
    const int32_t old = r && r->text ? r->length : 0;
    if (r && r->count == 1) {
        // The capacity is worked out again from the length on each call: 14 bytes plus 1 need 16
        // and ask for 16, while 15 plus 1 need 17 and ask for 32. text must not point into this
        // record, since the block may move before the bytes are copied.
        const size_t need = size_t(old) + size_t(length) + 1;
        size_t capacity = 16;
        while (capacity < need) capacity *= 2;
        // The block never shrinks, so a request within it changes nothing.
        char* grown = static_cast<char*>(MEM_REALLOC(r->text, capacity));
        if (!grown) return false;
        if (!r->text) grown[0] = 0;
        r->text = grown;
        if (length) std::memcpy(grown + old, text, size_t(length));
        r->length = old + length;
        grown[r->length] = 0;
        return true;
    }
    auto* n = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    if (!n) return false;
    SharedString_InitWithLength(n, old + length);
    // The old text is copied before v is freed below, as that may drop the record it is in.
    if (old) std::memcpy(n->text, r->text, size_t(old));
    if (length) std::memcpy(n->text + old, text, size_t(length));
    n->text[old + length] = 0;
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
    v->str = n;
    v->kind = KIND_STRING;
    return true;
}

// For a v that holds nothing: the old payload is overwritten without a release, and the flags are
// left as they are.
bool Value_InitString(Value* v, const char* text)
{
    v->str = SharedString_New(text);
    v->kind = KIND_STRING;
    return v->str != nullptr;
}

void Value_SetStringRecord(Value* v, const SharedString* record)
{
    SharedString* r = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    if (r) {
        if (record && record->text) {
            // The copy goes by the stored length, not by strlen, so zero bytes inside the text are
            // kept.
            const int32_t n = record->length < 0 ? 0 : record->length;
            r->text = static_cast<char*>(MEM_ALLOC_NOCLEAR(size_t(n) + 1));
            std::memcpy(r->text, record->text, size_t(n));
            r->text[n] = 0;
            r->length = n;
        } else {
            r->text = nullptr;
            r->length = 0;
        }
        r->count = 1;
    }
    // Released only after the copy is made, so record may be v's own.
    if (Value_NeedsFree(v)) Value_Free(v);
    v->i64 = 0;
    v->str = r;
    v->flags = 0;
    v->kind = KIND_STRING;
}

char* String_Concat(const char* a, const char* b)
{
    if (!a && !b) return nullptr;
    if (!a) return String_Duplicate(b);
    if (!b) return String_Duplicate(a);
    const size_t na = std::strlen(a), nb = std::strlen(b);
    char* out = static_cast<char*>(MEM_ALLOC_NOCLEAR(na + nb + 1));
    std::memcpy(out, a, na);
    // One byte more than nb brings b's terminator along: "ab" and "cde" fill 2 + 4 = 6 bytes.
    std::memcpy(out + na, b, nb + 1);
    return out;
}

const char* Value_KindName(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER: return "number";
    case KIND_STRING: return "string";
    case KIND_ARRAY: return "array";
    case KIND_PTR: return "ptr";
    case KIND_VEC3: return "vec3";
    case KIND_UNDEFINED: return "undefined";
    // Functions are objects too, and the payload tells them apart; a null object is named
    // "object".
    case KIND_OBJECT: return (v->obj && JS_IsFunctionObject(v->obj)) ? "method" : "object";
    case KIND_INT32: return "int32";
    case KIND_VEC4: return "vec4";
    case KIND_VEC44: return "vec44";
    case KIND_INT64: return "int64";
    case KIND_ACCESSOR: return "accessor";
    case KIND_NULL: return "null";
    case KIND_BOOL: return "bool";
    case KIND_ITERATOR: return "iterator";
    default: return "unknown";
    }
}
