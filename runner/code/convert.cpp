/*
 * Turns script values into native numbers, flags, pointers and texts for two kinds of caller. The
 * Value_To functions first follow an array to its element 0 and then switch on the kind. The
 * Arg_Get functions read the argument cell in place, refuse arrays, and where they take strings or
 * objects as numbers send them through JS_ToNumber. Both groups share the truncation helpers.
 * Texts made by Arg_GetString go on a stack that callers release back to a mark taken earlier.
 */
#include "runner/code/convert.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <locale.h>
#include <stdlib.h>

#include "runner/code/array.h"
#include "runner/code/builtin_current.h"
#include "runner/code/error_hooks.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/value.h"
#include "runner/code/value_text.h"
#include "runner/core/memory.h"

namespace {

// Double to integer with the processor's "integer indefinite" (the lowest
// value) for NaN and everything out of range, without undefined behaviour.
int32_t TruncInt32(double d)
{
    // Both bounds are exclusive because the cast drops the fraction: 2147483647.9 still fits as
    // 2147483647, and -2147483648.9 as -2147483648. NaN fails the comparisons and ends at
    // INT32_MIN.
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

int64_t TruncInt64(double d)
{
    // The lower bound is inclusive here: doubles near 2^63 lie 1024 or more apart, so there is no
    // fraction to drop, and 2^63 itself is the first value too large.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

// Round to nearest single as the processor does, overflowing to infinity.
float ToFloat(double d)
{
    // Beyond FLT_MAX the cast could be undefined, so that range is handled by hand. Arg_GetFloat
    // has already replaced NaN and infinities with 0, so d is finite.
    if (std::fabs(d) <= double(FLT_MAX)) return static_cast<float>(d);
    // Below FLT_MAX plus half its last place the result is still FLT_MAX.
    const double limit = double(FLT_MAX) + std::ldexp(1.0, 103);
    const float big = std::fabs(d) < limit ? FLT_MAX : INFINITY;
    return d < 0 ? -big : big;
}

// Null when the value has no string object; ParseReal, ParseInt32 and ParseInt64 read that as 0.
const char* Text(const Value* v) { return v->str ? v->str->text : nullptr; }

// The decimal grammar only: leading blanks, a sign, digits, a fraction and an
// exponent, up to the first byte that does not fit; 0 when nothing fits. The
// C library would also read hexadecimal, "inf" and "nan", so the prefix is
// measured here and only that is handed to it, in the "C" locale. *end gets
// the first byte not read (the text itself when nothing fits).
double ParseDecimal(const char* t, const char** end)
{
    *end = t;
    const char* p = t;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const char* start = p;
    if (*p == '+' || *p == '-') ++p;
    // Digits on both sides of the point count together, so "5." and ".5" are numbers while "." and
    // "-" are not.
    size_t digits = 0;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (*p >= '0' && *p <= '9') ++p, ++digits;
    }
    // *end is still the start of the text here, which lets Text_ReadsAsNumber tell "no number"
    // from a real 0.
    if (digits == 0) return 0.0;
    // An exponent needs at least one digit: "2e5" is read whole, but "2e+" gives 2 and leaves *end
    // at the e.
    if (*p == 'e' || *p == 'E') {
        const char* e = p + 1;
        if (*e == '+' || *e == '-') ++e;
        if (*e >= '0' && *e <= '9') {
            while (*e >= '0' && *e <= '9') ++e;
            p = e;
        }
    }
    *end = p;
    // Created on first use and kept, so the point is the decimal separator whatever locale the
    // process has set.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    const size_t length = size_t(p - start);
    // Prefixes of up to 63 characters fit on the stack. The copy must end right after the prefix,
    // or strtod_l would read on: "0x10" has the prefix "0" and must give 0, not 16.
    char small[64];
    char* copy = length < sizeof small ? small : static_cast<char*>(std::malloc(length + 1));
    if (!copy) return 0.0;
    std::memcpy(copy, start, length);
    copy[length] = 0;
    const double d = strtod_l(copy, nullptr, c);
    if (copy != small) std::free(copy);
    return d;
}

double ParseReal(const char* t)
{
    const char* end = nullptr;
    return t ? ParseDecimal(t, &end) : 0.0;
}

// Reads whole digits only, so "1e3" gives 1 where ParseReal gives 1000. The text "3000000000"
// clamps to 2147483647, while the same amount held as a double converts to INT32_MIN.
int32_t ParseInt32(const char* t)
{
    if (!t) return 0;
    // A 32-bit long: out-of-range texts clamp as its conversion does.
    const long long v = std::strtoll(t, nullptr, 10);
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int64_t ParseInt64(const char* t, int base) { return t ? std::strtoll(t, nullptr, base) : 0; }

// The cell whose conversion stands for v: v itself, or element 0 of its
// array, and so on. An array met again on that walk (an array that holds
// itself through element 0) would be copied without end: it is reported
// instead, and null returned.
constexpr int kMaxElementDepth = 256;

// Indexes kUnset and kWrongType, so the enumerators and both arrays must keep the same order.
enum Column { kReal, kI32, kI64, kPtr, kBool };
const char* const kUnset[] = {"REAL argument is unset", "I32 argument is unset", "I64 argument is unset",
                              "PTR argument is unset", "bool argument is unset"};
const char* const kWrongType[] = {"REAL argument incorrect type %d", "I32 argument incorrect type %d",
                                  "I64 argument incorrect type %d", "PTR argument incorrect type %d",
                                  "bool argument incorrect type %d"};

Value* Resolve(Value* v, Column column)
{
    // Each step can record two arrays: the one found, and the one v holds after the write access,
    // which may be a copy. This leaves room for 256 nested levels; a deeper chain is reported just
    // like a cycle.
    const SharedArray* walked[2 * kMaxElementDepth];
    int count = 0;
    // An array whose element 0 is an array whose element 0 is 7 takes two steps and ends at the
    // cell holding 7.
    while (Value_Kind(v) == KIND_ARRAY) {
        bool again = count + 2 > int(std::size(walked));
        for (int i = 0; i < count && !again; ++i) again = v->arr && walked[i] == v->arr;
        if (again) {
            VM_Error(kWrongType[column], int(KIND_ARRAY));
            return nullptr;
        }
        if (v->arr) walked[count++] = v->arr;
        Value* cell = Array_ElementForWrite(v, 0);
        walked[count++] = v->arr;  // a copy made for v
        v = cell;
    }
    return v;
}

void ReportConversion(const Value* v, Column column)
{
    if (Value_Kind(v) == KIND_UNSET)
        VM_Error("%s", kUnset[column]);
    else
        VM_Error(kWrongType[column], int(Value_Kind(v)));
}

const char* BuiltinName() { return CurrentBuiltin ? CurrentBuiltin->name : "<unknown>"; }

void ReportArgument(const Value* args, int n, const char* expecting)
{
    // n counts from 0 in the code and from 1 in the message.
    VM_Error("%s argument %d incorrect type (%s) expecting a %s", BuiltinName(), n + 1, Value_KindName(&args[n]),
             expecting);
}

// ECMAScript ToNumber of a string or object argument.
double ArgToNumber(const Value* v)
{
    Value number;
    Value_SetUndefined(&number);
    // Failure becomes NaN. The integer fetchers turn that into 0, but Arg_GetReal hands it on to
    // the builtin.
    if (JS_ToNumber(&number, v) != 0) return NAN;
    return number.real;
}

// The texts made by Arg_GetString, oldest first.
char** g_Texts = nullptr;
// The count doubles as the mark, so a nested call releases only the texts added after its own
// mark.
size_t g_TextCount = 0;
size_t g_TextCapacity = 0;

void KeepText(char* text)
{
    if (g_TextCount == g_TextCapacity) {
        const size_t grown = g_TextCapacity ? g_TextCapacity * 2 : 16;
        g_Texts = static_cast<char**>(MEM_REALLOC(g_Texts, grown * sizeof(char*)));
        g_TextCapacity = grown;
    }
    g_Texts[g_TextCount++] = text;
}

}  // namespace

double Text_ParseDecimal(const char* text, const char** end) { return ParseDecimal(text, end); }

double Value_ToReal(Value* v)
{
    if (!(v = Resolve(v, kReal))) return 0.0;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return v->real;
    case KIND_STRING: return ParseReal(Text(v));
    case KIND_UNDEFINED: return 0.0;
    case KIND_INT32: return double(v->i32);
    case KIND_INT64: return double(v->i64);
    default: ReportConversion(v, kReal); return 0.0;
    }
}

int32_t Value_ToInt32(Value* v)
{
    if (!(v = Resolve(v, kI32))) return 0;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return TruncInt32(v->real);
    case KIND_STRING: return ParseInt32(Text(v));
    case KIND_PTR: return static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(v->ptr)));
    case KIND_UNDEFINED: return 0;
    case KIND_INT32: return v->i32;
    // A wide integer wraps to its low 32 bits, so 4294967301 gives 5; a double of that size gives
    // INT32_MIN instead.
    case KIND_INT64: return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    default: ReportConversion(v, kI32); return 0;
    }
}

int64_t Value_ToInt64(Value* v)
{
    if (!(v = Resolve(v, kI64))) return 0;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return TruncInt64(v->real);
    case KIND_STRING: return ParseInt64(Text(v), 10);
    case KIND_PTR: return static_cast<int64_t>(reinterpret_cast<intptr_t>(v->ptr));
    case KIND_UNDEFINED: return 0;
    case KIND_INT32: return v->i32;
    case KIND_INT64: return v->i64;
    default: ReportConversion(v, kI64); return 0;
    }
}

// Pointer-sized results keep all 64 bits here.
intptr_t Value_ToPtr(Value* v)
{
    if (!(v = Resolve(v, kPtr))) return 0;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return static_cast<intptr_t>(TruncInt64(v->real));
    // Text is read as hexadecimal here, with or without a 0x prefix: "10" gives 16.
    case KIND_STRING: return static_cast<intptr_t>(ParseInt64(Text(v), 16));
    case KIND_PTR: return reinterpret_cast<intptr_t>(v->ptr);
    case KIND_UNDEFINED: return 0;
    // Of the Value_To conversions only this one accepts an object, and it gives the address.
    case KIND_OBJECT: return reinterpret_cast<intptr_t>(v->obj);
    case KIND_INT32: return v->i32;
    case KIND_INT64: return static_cast<intptr_t>(v->i64);
    default: ReportConversion(v, kPtr); return 0;
    }
}

bool Value_ToBool(Value* v)
{
    if (!(v = Resolve(v, kBool))) return false;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    // Truth means above one half, not non-zero: 0.5, negative numbers and NaN are all false.
    case KIND_BOOL: return v->real > 0.5;
    // Only the leading number counts, so "0.7 x" is true and "true" is false.
    case KIND_STRING: return Text(v) ? ParseReal(Text(v)) > 0.5 : false;
    case KIND_PTR: return reinterpret_cast<intptr_t>(v->ptr) > 0;
    case KIND_UNDEFINED: return false;
    case KIND_INT32: return v->i32 > 0;
    case KIND_INT64: return v->i64 > 0;
    default: ReportConversion(v, kBool); return false;
    }
}

double Arg_GetReal(const Value* args, int n)
{
    const Value* v = &args[n];
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    // Value_ToReal would pass an infinity or NaN through; here it becomes 0.
    case KIND_BOOL: return std::isfinite(v->real) ? v->real : 0.0;
    case KIND_STRING:
    case KIND_OBJECT: return ArgToNumber(v);
    case KIND_INT32: return double(v->i32);
    case KIND_INT64: return double(v->i64);
    default: ReportArgument(args, n, "Number (QXGR)"); return 0.0;
    }
}

float Arg_GetFloat(const Value* args, int n)
{
    const Value* v = &args[n];
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: return std::isfinite(v->real) ? ToFloat(v->real) : 0.0f;
    case KIND_INT32: return float(v->i32);
    case KIND_INT64: return float(v->i64);
    // Strings and objects end here too, although Arg_GetReal accepts them.
    default: ReportArgument(args, n, "Number (QXGF)"); return 0.0f;
    }
}

int32_t Arg_GetInt32(const Value* args, int n)
{
    const Value* v = &args[n];
    double d;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: d = v->real; break;
    case KIND_STRING:
    case KIND_OBJECT: d = ArgToNumber(v); break;
    case KIND_INT32: return v->i32;
    case KIND_INT64: return static_cast<int32_t>(static_cast<uint32_t>(v->i64));
    default: ReportArgument(args, n, "Number (QXGI32)"); return 0;
    }
    // NaN and infinities give 0, but a finite double out of range still gives INT32_MIN.
    return std::isfinite(d) ? TruncInt32(d) : 0;
}

uint32_t Arg_GetUInt32(const Value* args, int n)
{
    const Value* v = &args[n];
    double d;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: d = v->real; break;
    case KIND_STRING:
    case KIND_OBJECT: d = ArgToNumber(v); break;
    case KIND_INT32: return static_cast<uint32_t>(v->i32);
    case KIND_INT64: return static_cast<uint32_t>(v->i64);
    default: ReportArgument(args, n, "Number (QXGU32)"); return 0;
    }
    // Going through 64 bits keeps the full unsigned range and wraps negatives: 4294967295.0 keeps
    // its value and -1.0 becomes 4294967295. A double beyond 64 bits gives 0, the low half of
    // INT64_MIN.
    return std::isfinite(d) ? static_cast<uint32_t>(TruncInt64(d)) : 0u;
}

int64_t Arg_GetInt64(const Value* args, int n)
{
    const Value* v = &args[n];
    double d;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL: d = v->real; break;
    case KIND_STRING:
    case KIND_OBJECT: d = ArgToNumber(v); break;
    case KIND_INT32: return v->i32;
    // Returned directly because a double would round above 2^53: 9007199254740993 would come back
    // as 9007199254740992.
    case KIND_INT64: return v->i64;
    default: ReportArgument(args, n, "Number"); return 0;
    }
    return std::isfinite(d) ? TruncInt64(d) : 0;
}

bool Arg_GetBool(const Value* args, int n)
{
    const Value* v = &args[n];
    switch (Value_Kind(v)) {
    // The two kinds differ: 0.3 is false as a number but true as a bool.
    case KIND_NUMBER: return v->real > 0.5;
    case KIND_BOOL: return v->real != 0.0;  // NaN counts as true
    case KIND_INT32: return v->i32 > 0;
    case KIND_INT64: return v->i64 > 0;
    default: ReportArgument(args, n, "Number (QXGB)"); return false;
    }
}

intptr_t Arg_GetPtrOrInt(const Value* args, int n)
{
    const Value* v = &args[n];
    switch (Value_Kind(v)) {
    // A double passes through 32 bits, so one above the int32 range gives INT32_MIN. Larger
    // integers keep their value only as an int64 or a pointer.
    case KIND_NUMBER: return TruncInt32(v->real);
    case KIND_INT32: return v->i32;
    case KIND_INT64: return static_cast<intptr_t>(v->i64);
    case KIND_PTR: return reinterpret_cast<intptr_t>(v->ptr);
    // A refused argument, a bool included, gives -1 here, not the 0 of the other numeric fetchers.
    default: ReportArgument(args, n, "Number or Pointer"); return -1;
    }
}

const char* Arg_GetString(const Value* args, int n)
{
    const Value* v = &args[n];
    switch (Value_Kind(v)) {
    // No copy is made, so the pointer is good only while the string lives, and it can be null.
    case KIND_STRING: return Text(v);
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_OBJECT:
    case KIND_INT32:
    case KIND_INT64: {
        // Just a starting size: Value_ToText gets the addresses of the buffer, position and
        // capacity and can replace them. KeepText must therefore come after it, so that the final
        // pointer is the one stored.
        int capacity = 16;
        char* start = static_cast<char*>(MemoryManager_Alloc(size_t(capacity), "Files/Code/Code_Main", 429, true));
        char* pos = start;
        Value_ToText(&pos, &start, &capacity, v);
        KeepText(start);
        return start;
    }
    default: ReportArgument(args, n, "String (QXGS)"); return nullptr;
    }
}

bool Text_ReadsAsNumber(const char* text, double* out)
{
    if (!text) return false;
    const char* end = nullptr;
    const double d = ParseDecimal(text, &end);
    // *out is written only on success: " 12.5 " gives 12.5, while "abc" and "12px" leave it
    // untouched.
    if (end == text) return false;
    while (*end == ' ' || (*end >= '\t' && *end <= '\r')) ++end;
    if (*end) return false;
    *out = d;
    return true;
}

size_t Arg_TextMark() { return g_TextCount; }

// Frees the newest first: with five texts and a mark of 2, three go and two stay. A mark at or
// above the count frees nothing, and the pointer array is kept for reuse.
void Arg_ReleaseTexts(size_t mark)
{
    while (g_TextCount > mark) MEM_FREE(g_Texts[--g_TextCount]);
}
