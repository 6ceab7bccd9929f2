// The script value: 16 bytes that every variable, argument, result, array
// cell and interpreter slot holds. Strings and arrays are reference counted;
// free, assign and copy below keep the counts right.
#pragma once
#include <cstdint>

struct SharedArray;
struct QXObjectBase;

// Low 24 bits of Value::kind; the high 8 bits travel with the value untouched.
enum ValueKind : uint32_t {
    KIND_NUMBER = 0,
    KIND_STRING = 1,
    KIND_ARRAY = 2,
    KIND_PTR = 3,
    KIND_VEC3 = 4,
    KIND_UNDEFINED = 5,
    KIND_OBJECT = 6,
    KIND_INT32 = 7,
    KIND_VEC4 = 8,
    KIND_VEC44 = 9,
    KIND_INT64 = 10,
    KIND_ACCESSOR = 11,
    KIND_NULL = 12,
    KIND_BOOL = 13,  // the payload is a double, 0.0 or 1.0
    KIND_ITERATOR = 14,
    KIND_UNSET = 0xffffff,  // a slot that was never written
};

constexpr uint32_t VALUE_KIND_MASK = 0xffffff;
// A KIND_PTR payload is deleted with the value. Copies never own.
constexpr uint32_t VALUE_FLAG_OWNED = 8;
// Flags of a global slot written for the first time.
constexpr uint32_t VALUE_FLAGS_DEFAULT = 7;

// Reference-counted UTF-8 text. The text is never changed while shared.
struct SharedString {
    char* text;  // owned, may be null
    int32_t count;
    int32_t length;  // bytes without the terminator
};

struct Value {
    union {
        double real;  // number and bool
        int32_t i32;  // int32 and iterator: the other 4 bytes are not kept
        int64_t i64;
        void* ptr;
        SharedString* str;
        SharedArray* arr;
        QXObjectBase* obj;
    };
    uint32_t flags;
    uint32_t kind;
};
static_assert(sizeof(Value) == 16, "interpreter stacks, array rows and saved data rely on 16-byte values");

// What a pointer value may own: deleted through its virtual destructor.
struct ValueOwnedObject {
    virtual ~ValueOwnedObject() = default;
};

inline uint32_t Value_Kind(const Value* v) { return v->kind & VALUE_KIND_MASK; }
// Strings, arrays, pointers and vec3 (kinds 1 to 4), high bits ignored.
inline bool Value_NeedsFree(const Value* v) { return ((v->kind - 1u) & 0xfffffcu) == 0; }
// Does not release anything: callers free first.
inline void Value_SetUndefined(Value* v)
{
    v->i64 = 0;
    v->flags = 0;
    v->kind = KIND_UNDEFINED;
}

// Releases what the value owns; kind and flags stay as they were.
void Value_Free(Value* v);
// dst becomes a copy of src, releasing what dst owned; safe when src lives
// inside what dst releases.
Value* Value_Assign(Value* dst, const Value* src);
// dst (uninitialised) becomes a copy of src. Numbers, most of what scripts
// copy, have nothing to count and are copied here.
void Value_CopyCounted(Value* dst, const Value* src);
inline void Value_Copy(Value* dst, const Value* src)
{
    if (Value_Kind(src) == KIND_NUMBER) *dst = *src;
    else Value_CopyCounted(dst, src);
}
// false when the record could not be allocated: v is then a string with no record.
bool Value_SetString(Value* v, const char* text);
bool Value_InitString(Value* v, const char* text);
// v gets a new record holding its own copy of record's text (no text for null).
void Value_SetStringRecord(Value* v, const SharedString* record);
const char* Value_KindName(const Value* v);

void SharedString_Init(SharedString* record, const char* text);
// The caller fills length bytes of text and the terminator.
void SharedString_InitWithLength(SharedString* record, int32_t length);
// A new record with count 1 (null when allocation failed).
SharedString* SharedString_New(const char* text);
// Drops one count, freeing at 0. Accepts null; always returns null.
SharedString* SharedString_Release(SharedString* record);

// v's string followed by length bytes of text (v not a string: v becomes
// them alone). A record only v holds grows in place, its block doubling, so
// appending a few bytes at a time costs no copy of what is there.
bool Value_AppendText(Value* v, const char* text, int32_t length);

// A new memory-manager text: a followed by b; a null side is empty, both null give null.
char* String_Concat(const char* a, const char* b);

// Where a lock around count changes would go; values belong to the main thread.
inline void RefCount_Lock() {}
inline void RefCount_Unlock() {}
// The collector's note of a copied object reference; it keeps no records.
inline void GC_NoteObjectReference(void* /*context*/, QXObjectBase* /*object*/) {}
