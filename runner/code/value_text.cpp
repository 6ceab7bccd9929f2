/*
 * Turns values into text, either into a growing buffer or as a formatted number in a buffer of
 * fixed size. Value_ToText picks the form by kind and calls itself for array cells, while objects
 * give the result of their toString. The visit counters and the chain of open containers are
 * shared by all nested calls, so each call must restore the depth and the chain before it returns.
 * The buffer is passed as position, start and capacity, and an append may change all three when
 * the block moves.
 */
#include "runner/code/value_text.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "runner/code/array.h"
#include "runner/code/builtin_result.h"
#include "runner/code/error_hooks.h"
#include "runner/objectmodel/object_model.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"

namespace {

// The cycle guard: an array or object is taken as visited when its mark is
// not below the visit start. The start moves on at each comma, so that guard
// alone misses a container reached again through a later cell; the chain of
// containers being printed catches those, and the depth cap bounds the stack.
uint32_t g_VisitCounter = 0;
// Above 0 while a Value_ToText call is running; only a call that finds 0 begins a new visit.
int32_t g_VisitDepth = 0;
uint32_t g_VisitStart = 0;

// These links live in the stack frames of AppendArray and AppendObject, so g_Open must be set back
// to the outer link before the frame ends.
struct OpenContainer {
    const void* container;
    const OpenContainer* outer;
};
const OpenContainer* g_Open = nullptr;
constexpr int32_t kMaxTextDepth = 512;

bool AlreadyVisited(const void* container, const uint32_t* mark)
{
    // Example: array A is marked 1 at the start of a visit that began at 1. Met again in its first
    // cell, its mark is not below the start and it is skipped. After a comma the start is 2 or
    // more, the mark no longer tells, and the chain below finds A.
    if (mark && *mark >= g_VisitStart) return true;
    for (const OpenContainer* o = g_Open; o; o = o->outer)
        if (o->container == container) return true;
    // The outermost value has depth 1, so a container at depth 513 is the first to be cut off.
    return g_VisitDepth > kMaxTextDepth;
}

// Whole numbers in int64 range print without a fraction and others with two decimals: 3.0 gives
// "3", 3.5 gives "3.50". Values beyond that range also take the second form, where the largest
// double has 309 digits before the point, hence the 512 bytes.
void AppendNumber(char** pos, char** start, int* capacity, double d)
{
    char buf[512];
    if (std::isnan(d)) {
        TextBuffer_Append(pos, start, capacity, "NaN");
        return;
    }
    // Range first: truncating a double outside int64 is undefined.
    if (d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
        const long long i = static_cast<long long>(d);
        if (static_cast<double>(i) == d) {
            std::snprintf(buf, 256, "%lld", i);
            TextBuffer_Append(pos, start, capacity, buf);
            return;
        }
    }
    std::snprintf(buf, sizeof buf, "%.2f", d);
    TextBuffer_Append(pos, start, capacity, buf);
}

// One row holding 1 and 2 gives "{ { 1,2 },  }": each row ends with a comma and a space, the last
// one too. A null array, or one already being printed, gives just the outer braces.
void AppendArray(char** pos, char** start, int* capacity, SharedArray* a)
{
    TextBuffer_Append(pos, start, capacity, "{ ");
    if (a && !AlreadyVisited(a, &a->visitMark)) {
        // Marked before the cells are printed, so that a cell leading back here finds the mark.
        a->visitMark = g_VisitCounter;
        const OpenContainer open{a, g_Open};
        g_Open = &open;
        for (int32_t r = 0; r < a->rowCount; ++r) {
            TextBuffer_Append(pos, start, capacity, "{ ");
            const ArrayRow& row = a->rows[r];
            for (int32_t c = 0; c < row.length; ++c) {
                if (c > 0) {
                    TextBuffer_Append(pos, start, capacity, ",");
                    g_VisitStart = g_VisitCounter;
                }
                Value_ToText(pos, start, capacity, &a->rows[r].items[c]);
            }
            TextBuffer_Append(pos, start, capacity, " }, ");
        }
        g_Open = open.outer;
    }
    TextBuffer_Append(pos, start, capacity, " }");
}

void AppendObject(char** pos, char** start, int* capacity, QXObjectBase* object)
{
    if (!object) {
        TextBuffer_Append(pos, start, capacity, "null");
        return;
    }
    uint32_t* mark = Object_VisitMark(object);
    // A repeated object adds no text, unlike a repeated array, which still gets its braces.
    if (AlreadyVisited(object, mark)) return;
    if (mark) *mark = g_VisitCounter;
    const OpenContainer open{object, g_Open};
    g_Open = &open;
    // A view of the property: the object keeps its reference.
    Value fn;
    JS_GetProperty(object, &fn, "toString");
    if (JS_IsFunctionValue(&fn)) {
        Value result;
        Value_SetUndefined(&result);
        // The object is on the open chain during this call, so if its toString asks for its own
        // text again, the nested Value_ToText finds it open and stops there.
        JS_CallFunctionValue(object, &result, &fn, 0, nullptr);
        if (result.kind == KIND_STRING && result.str && result.str->text)
            TextBuffer_Append(pos, start, capacity, result.str->text);
        // The result belongs to this function and is released; fn is only borrowed and must not
        // be.
        if (Value_NeedsFree(&result)) Value_Free(&result);
    }
    g_Open = open.outer;
}

}  // namespace

// Between calls *pos stands on the terminator. A null text adds nothing, and text must not lie in
// this buffer, since growing may move it.
void TextBuffer_Append(char** pos, char** start, int* capacity, const char* text)
{
    if (!text) return;
    const int length = int(std::strlen(text));
    // Counts the terminator: at offset 250 used is 251, so 10 more bytes need 261 and a capacity
    // of 256 doubles to 512. When doubling is too little, the block grows to the needed size plus
    // one.
    const int used = int(*pos - *start) + 1;
    if (*capacity < used + length) {
        int grown = *capacity * 2;
        if (grown < used + length + 1) grown = used + length + 1;
        char* moved = static_cast<char*>(MemoryManager_Realloc(*start, size_t(grown), "Files/Code/Code_Main", 907));
        *pos = moved + (used - 1);
        *start = moved;
        *capacity = grown;
    }
    std::memcpy(*pos, text, size_t(length) + 1);
    *pos += length;
}

void Value_ToText(char** pos, char** start, int* capacity, const Value* v)
{
    // Counts every value and not only containers, so a mark set earlier falls below the start once
    // that moves on.
    ++g_VisitCounter;
    if (g_VisitDepth == 0) g_VisitStart = g_VisitCounter;
    ++g_VisitDepth;
    char buf[256];
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
        AppendNumber(pos, start, capacity, v->real);
        break;
    case KIND_STRING:
        if (v->str && v->str->text) TextBuffer_Append(pos, start, capacity, v->str->text);
        break;
    case KIND_ARRAY:
        AppendArray(pos, start, capacity, v->arr);
        break;
    case KIND_PTR:
        std::snprintf(buf, sizeof buf, "%p", v->ptr);
        TextBuffer_Append(pos, start, capacity, buf);
        break;
    case KIND_UNDEFINED:
        TextBuffer_Append(pos, start, capacity, "undefined");
        break;
    case KIND_OBJECT:
        AppendObject(pos, start, capacity, v->obj);
        break;
    case KIND_INT32:
        std::snprintf(buf, sizeof buf, "%d", v->i32);
        TextBuffer_Append(pos, start, capacity, buf);
        break;
    case KIND_INT64:
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v->i64));
        TextBuffer_Append(pos, start, capacity, buf);
        break;
    case KIND_BOOL:
        // The payload of a bool is a double, so it is compared as one.
        TextBuffer_Append(pos, start, capacity, v->real != 0.0 ? "1" : "0");
        break;
    case KIND_UNSET:
        VM_Error("STRING argument is unset");
        break;
    default:  // vec3, vec4, vec44, accessor, null, iterator
        break;
    }
    --g_VisitDepth;
}

// The text is built in a buffer of its own first. Value_ToText may move that buffer and updates
// start, so the pointer freed at the end is the current one.
void Value_AppendText(StringBuilder* builder, const Value* v)
{
    int capacity = 256;
    char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
    char* pos = start;
    *pos = 0;
    Value_ToText(&pos, &start, &capacity, v);
    StringBuilder_AppendCString(builder, start);
    MEM_FREE(start);
}

// Returns the position of the terminator, or null when the text does not fit. digits is the number
// of significant digits, and 0 or less asks for the shortest text that reads back the same.
char* Number_Format(char* buffer, double value, int digits, int bufferSize)
{
    if (digits < 0) digits = 0;
    // The 10 spare bytes hold the longest special text, "-Infinity" with its terminator, so the
    // early returns below need no size check of their own.
    if (!buffer || int64_t(bufferSize) < int64_t(digits) + 10) return nullptr;
    if (std::isnan(value)) {
        std::memcpy(buffer, "NaN", 4);
        return buffer + 3;
    }
    if (std::isinf(value)) {
        const char* text = value < 0 ? "-Infinity" : "Infinity";
        const size_t n = std::strlen(text);
        std::memcpy(buffer, text, n + 1);
        return buffer + n;
    }
    const bool negative = std::signbit(value);
    if (value == 0.0) {
        const char* text = negative ? "-0" : "0";
        const size_t n = std::strlen(text);
        std::memcpy(buffer, text, n + 1);
        return buffer + n;
    }

    // Correctly rounded digits: the shortest that read back to the same
    // double, or `digits` significant ones. A double's exact expansion has
    // fewer than 800 significant digits, so more are only trailing zeros.
    char sci[840];
    // The scientific form has one digit before the point, so 3 significant digits mean a precision
    // of 2.
    const int precision = digits > 800 ? 799 : digits - 1;
    const double magnitude = std::fabs(value);
    const std::to_chars_result r = digits == 0
        ? std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific)
        : std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific, precision);
    if (r.ec != std::errc()) return nullptr;
    // Example: 1234.5 comes as 1.2345e+03, giving the digits 12345, n 5, exponent 3 and decpt 4,
    // so the point goes after the fourth digit. Trailing zeros are then dropped, and n counts what
    // is left.
    char digitText[840];
    int n = 0;
    const char* p = sci;
    for (; p < r.ptr && *p != 'e'; ++p)
        if (*p != '.') digitText[n++] = *p;
    if (p >= r.ptr) return nullptr;
    const char* exponentText = p + 1;
    if (exponentText < r.ptr && *exponentText == '+') ++exponentText;  // from_chars takes no '+'
    int exponent = 0;
    if (std::from_chars(exponentText, r.ptr, exponent).ec != std::errc()) return nullptr;
    const int decpt = exponent + 1;  // value = 0.d1d2... * 10^decpt
    while (n > 1 && digitText[n - 1] == '0') --n;

    int needed;
    // 0.000001 has decpt -5 and stays positional, while 0.0000001 has -6 and becomes 1e-7. At the
    // top, 1e20 has decpt 21 with n 1 and is written out; 1e21 has 22 and becomes 1e+21.
    const bool exponential = decpt < -5 || decpt > n + 20;
    if (exponential) {
        const int e = decpt - 1 < 0 ? 1 - decpt : decpt - 1;
        const int expDigits = e >= 100 ? 3 : e >= 10 ? 2 : 1;
        // The 2 is for the e and its sign: 1.5e-7 takes 2 digits, the point, these two and 1
        // exponent digit, 6 in all. The minus sign and the terminator are added after the
        // branches.
        needed = n + (n > 1 ? 1 : 0) + 2 + expDigits;
    } else if (decpt <= 0) {
        needed = 2 - decpt + n;
    } else {
        needed = decpt >= n ? decpt : n + 1;
    }
    needed += (negative ? 1 : 0) + 1;
    // The size test of the short form (n + 6) does not cover the zeros of
    // the positional forms; the whole length is checked as well.
    if (bufferSize < n + 6 || bufferSize < needed) return nullptr;

    char* out = buffer;
    if (negative) *out++ = '-';
    if (exponential) {
        *out++ = digitText[0];
        if (n > 1) {
            *out++ = '.';
            std::memcpy(out, digitText + 1, size_t(n - 1));
            out += n - 1;
        }
        *out++ = 'e';
        int e = decpt - 1;
        if (e < 0) {
            *out++ = '-';
            e = -e;
        } else {
            *out++ = '+';
        }
        out += std::snprintf(out, 8, "%d", e);
    } else if (decpt <= 0) {
        *out++ = '0';
        *out++ = '.';
        // 0.05 has the digit 5 and decpt -1, so one zero goes between the point and the digit.
        for (int i = 0; i < -decpt; ++i) *out++ = '0';
        std::memcpy(out, digitText, size_t(n));
        out += n;
    } else if (decpt >= n) {
        std::memcpy(out, digitText, size_t(n));
        out += n;
        // The trimmed zeros come back here: 1200 has the digits 12 and decpt 4, so two are added.
        for (int i = n; i < decpt; ++i) *out++ = '0';
    } else {
        std::memcpy(out, digitText, size_t(decpt));
        out += decpt;
        *out++ = '.';
        std::memcpy(out, digitText + decpt, size_t(n - decpt));
        out += n - decpt;
    }
    *out = 0;
    return out;
}

// The block is cut down to the text and its terminator, and the caller must free it.
char* String_FromValue(const Value* v)
{
    int capacity = 256;
    char* start = static_cast<char*>(MEM_ALLOC(size_t(capacity)));
    char* pos = start;
    Value_ToText(&pos, &start, &capacity, v);
    return static_cast<char*>(MEM_REALLOC(start, size_t(pos - start) + 1));
}

// "ab" repeated 3 times fills 6 bytes, with copies at offsets 0, 2 and 4. A null s counts as empty
// and returns early, so the copy loop does not see it.
void String_Repeat(Value* result, const char* s, int32_t n)
{
    const size_t bytes = std::strlen(s ? s : "");
    // A text's length is a 32-bit count: a longer one cannot be made.
    if (n <= 0 || bytes == 0 || bytes * size_t(n) > size_t(INT32_MAX) - 1) {
        Result_SetText(result, "");
        return;
    }
    TextResult text(bytes * size_t(n));
    if (text.ok())
        for (int32_t i = 0; i < n; ++i) std::memcpy(text.text() + bytes * size_t(i), s, bytes);
    text.Finish(result);
}
