// ToPrimitive, ToBoolean, ToString, ToNumber and the integer conversions,
// the equality and relational comparisons and the digit helpers, over the
// runner's value kinds.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utf8proc.h>

#include "runner/code/convert.h"
#include "runner/code/value.h"
#include "runner/code/value_text.h"
#include "runner/code/vm.h"
#include "runner/code/vm_objectmodel.h"
#include "runner/object/objectbase.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/object_model.h"
#include "runner/objectmodel/text_views.h"

namespace {

const char kDigitsLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
const char kDigitsUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

double CanonicalNaN()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void SetNumber(Value* v, double d)
{
    v->real = d;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

bool NumberLike(uint32_t kind) { return kind == KIND_NUMBER || kind == KIND_INT32 || kind == KIND_INT64; }

double NumberOf(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_INT32: return v->i32;
    case KIND_INT64: return double(v->i64);
    default: return v->real;
    }
}

const char* TextOf(const Value* v) { return v->str && v->str->text ? v->str->text : ""; }

void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

const unsigned char* SkipWhiteSpace(const unsigned char* p)
{
    Utf8Reader reader(reinterpret_cast<const char*>(p));
    for (const char* at = reader.cursor; *at; at = reader.cursor)
        if (!JS_IsWhiteSpace(Utf8Reader_Next(&reader))) return reinterpret_cast<const unsigned char*>(at);
    return reinterpret_cast<const unsigned char*>(reader.cursor);
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// The integer steps: truncation to 64 bits, with 2^63 and beyond (and NaN,
// the infinities) giving 0, then the low 32 bits.
uint32_t LowBits(double d)
{
    if (!std::isfinite(d)) return 0;
    const double t = std::trunc(d);
    if (t >= 9223372036854775808.0 || t < -9223372036854775808.0) return 0;
    return uint32_t(uint64_t(int64_t(t)));
}

}  // namespace

// ---- tests ----

bool JS_IsPrimitive(const Value* value)
{
    switch (Value_Kind(value)) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_UNDEFINED:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_NULL:
    case KIND_BOOL: return true;
    default: return false;
    }
}

bool JS_IsNaNOrInfinite(double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return ((bits >> 52) & 0x7FF) == 0x7FF;
}

int JS_DigitValue(int c, int radix)
{
    if (radix > 36) radix = 36;
    for (int i = 0; i < radix; ++i)
        if (c == kDigitsLower[i] || c == kDigitsUpper[i]) return i;
    return -1;
}

bool JS_IsDigitInRadix(int c, int radix) { return JS_DigitValue(c, radix) >= 0; }

bool JS_IsWhiteSpace(uint32_t c)
{
    switch (c) {
    case 32: case 9: case 10: case 13: case 11: case 160: case 12: case 8232: return true;
    default: break;
    }
    if (c < 161) return false;
    if (c > 0x10FFFF) return false;  // unassigned
    switch (utf8proc_category(utf8proc_int32_t(c))) {
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ZS:
    case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
    case UTF8PROC_CATEGORY_CC:
    case UTF8PROC_CATEGORY_CF:
    case UTF8PROC_CATEGORY_CS:
    case UTF8PROC_CATEGORY_CO: return true;
    default: return false;
    }
}

void JS_NumberToRadixString(double x, int radix, char* out)
{
    char digits[1280];
    int n = 0;
    x = std::floor(x);
    do {
        digits[n++] = kDigitsLower[int(std::fmod(x, radix))];
        x = std::floor(x / radix);
    } while (x > 0 && n < int(sizeof digits));
    for (int i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = 0;
}

void JS_FractionToRadixString(double f, int radix, char* out)
{
    int n = 0;
    // Odd radices never end exactly: the digit count is bounded.
    while (f > 0 && n < JS_MAX_FRACTION_DIGITS) {
        f *= radix;
        const double digit = std::floor(f);
        out[n++] = kDigitsLower[int(digit)];
        f -= digit;
    }
    out[n] = 0;
}

// ---- ToPrimitive and friends ----

int F_JS_ToPrimitive(Value* result, const Value* value, int hint)
{
    if (JS_IsPrimitive(value)) {
        if (result == value) return 0;
        Release(result);
        Value_Copy(result, value);
        return 0;
    }
    if (Value_Kind(value) == KIND_OBJECT && value->obj) return JS_Object_DefaultValue(value->obj, result, hint);
    VM_ErrorInFrame(VM_CurrentRun(), "unhandled type for F_JS_ToPrimitive (%d)", int(Value_Kind(value)));
    return 1;
}

int JS_Object_DefaultValue(QXObjectBase* object, Value* out, int hint)
{
    bool stringFirst;
    if (NumberLike(uint32_t(hint))) stringFirst = false;
    else if (hint == KIND_STRING) stringFirst = true;
    else stringFirst = object->class_name && std::strcmp(object->class_name, "Date") == 0;
    const char* order[2] = {stringFirst ? "toString" : "valueOf", stringFirst ? "valueOf" : "toString"};
    for (const char* name : order) {
        // A getter's answer is f's own (a text of its own among them); a
        // data property is a view the object keeps.
        Value f;
        Value_SetUndefined(&f);
        const bool owned = JS_Get(object, &f, name);
        if (!JS_IsCallable(&f)) {
            if (owned) Release(&f);
            continue;
        }
        Value temp;
        Value_SetUndefined(&temp);
        const int called = JS_CallFunctionValue(object, &temp, &f, 0, nullptr);
        if (owned) Release(&f);
        if (called == 2) {
            Release(&temp);
            return 2;
        }
        if (JS_IsPrimitive(&temp)) {
            Release(out);
            *out = temp;  // the call's reference moves to out
            return 0;
        }
        Release(&temp);
    }
    return 1;
}

bool JS_ToBoolean(const Value* value)
{
    switch (Value_Kind(value)) {
    case KIND_NUMBER: return value->real != 0 && !std::isnan(value->real);
    case KIND_INT32: return value->i32 != 0;
    case KIND_INT64: return value->i64 != 0;
    case KIND_BOOL: return value->real != 0.0 || std::isnan(value->real);
    case KIND_STRING: return TextOf(value)[0] != 0;
    case KIND_UNDEFINED:
    case KIND_NULL: return false;
    case KIND_OBJECT: return true;
    default:
        VM_ErrorInFrame(VM_CurrentRun(), "unhandled type (%d) for JS_ToBoolean", int(Value_Kind(value)));
        return false;
    }
}

int JS_ToString(Value* result, const Value* value)
{
    char text[256];
    const char* out = text;
    switch (Value_Kind(value)) {
    case KIND_NUMBER: {
        const double d = value->real;
        if (std::isnan(d)) out = "NaN";
        else if (std::isinf(d)) out = d > 0 ? "Infinity" : "-Infinity";
        else if (d == 0) out = "0";
        else if (!Number_Format(text, d, 0, int(sizeof text))) out = "NaN";
        break;
    }
    case KIND_INT32: std::snprintf(text, sizeof text, "%d", value->i32); break;
    case KIND_INT64: std::snprintf(text, sizeof text, "%" PRId64, value->i64); break;
    case KIND_STRING: {
        if (result == value) return 0;
        Value_Copy(result, value);
        return 0;
    }
    case KIND_UNDEFINED: out = "undefined"; break;
    case KIND_NULL: out = "null"; break;
    case KIND_BOOL: out = value->real == 0.0 ? "false" : "true"; break;
    case KIND_OBJECT: {
        Value p;
        Value_SetUndefined(&p);
        const int code = F_JS_ToPrimitive(&p, value, KIND_STRING);
        if (code != 0) {
            Release(&p);
            return code;
        }
        const int r = JS_ToString(result, &p);
        Release(&p);
        return r == 0 ? 0 : 1;
    }
    default: out = "[[unknown]]"; break;
    }
    Value_InitString(result, out);
    return 0;
}

// ---- numbers ----

double JS_StringToNumber(const char* text)
{
    if (!text || !*text) return 0.0;
    const unsigned char* p = SkipWhiteSpace(reinterpret_cast<const unsigned char*>(text));
    if (!*p) return 0.0;
    const char* s = reinterpret_cast<const char*>(p);
    double number;
    const char* rest;
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        const char* d = s + 2;
        if (JS_DigitValue(*d, 16) < 0) return CanonicalNaN();
        uint32_t bits = 0;
        for (; JS_DigitValue(*d, 16) >= 0; ++d) bits = bits * 16u + uint32_t(JS_DigitValue(*d, 16));
        number = double(int32_t(bits));
        rest = d;
    } else if (s[0] == 'I' || ((s[0] == '-' || s[0] == '+') && s[1] == 'I')) {
        const char* word = s[0] == 'I' ? s : s + 1;
        if (!StartsWith(word, "Infinity")) return CanonicalNaN();
        number = s[0] == '-' ? -INFINITY : INFINITY;
        rest = word + 8;
    } else if (s[0] == '-' || s[0] == '+' || s[0] == '.' || (s[0] >= '0' && s[0] <= '9')) {
        // The decimal grammar only, never hexadecimal, "inf" or the locale.
        number = Text_ParseDecimal(s, &rest);
        if (rest == s) return CanonicalNaN();
    } else {
        return CanonicalNaN();
    }
    if (*SkipWhiteSpace(reinterpret_cast<const unsigned char*>(rest))) return CanonicalNaN();
    return number;
}

int JS_ToNumber(Value* result, const Value* value)
{
    switch (Value_Kind(value)) {
    case KIND_NUMBER:
    case KIND_BOOL: SetNumber(result, value->real); return 0;
    case KIND_INT32: SetNumber(result, value->i32); return 0;
    case KIND_INT64: SetNumber(result, double(value->i64)); return 0;
    case KIND_NULL: SetNumber(result, 0.0); return 0;
    case KIND_UNDEFINED: SetNumber(result, CanonicalNaN()); return 0;
    case KIND_STRING: {
        const double d = JS_StringToNumber(TextOf(value));
        if (result == value) Value_Free(result);
        SetNumber(result, d);
        return 0;
    }
    case KIND_OBJECT: {
        Value p;
        Value_SetUndefined(&p);
        const int code = F_JS_ToPrimitive(&p, value, KIND_NUMBER);
        if (code != 0) {
            Release(&p);
            return code;
        }
        const int r = JS_ToNumber(result, &p);
        Release(&p);
        return r == 1 ? 1 : 0;
    }
    default: return 0;  // no ECMAScript type: left as it was
    }
}

uint32_t JS_DoubleToUint32(double d) { return LowBits(d); }
int32_t JS_DoubleToInt32(double d) { return int32_t(LowBits(d)); }
uint16_t JS_DoubleToUint16(double d) { return uint16_t(LowBits(d)); }

int JS_ToUint32(Value* result, const Value* value)
{
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, value);
    if (code != 0) return code;
    const double d = Value_Kind(&n) == KIND_NUMBER ? n.real : CanonicalNaN();
    SetNumber(result, double(JS_DoubleToUint32(d)));
    return 0;
}

int JS_ToInt32(Value* result, const Value* value)
{
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, value);
    if (code != 0) return code;
    const double d = Value_Kind(&n) == KIND_NUMBER ? n.real : CanonicalNaN();
    SetNumber(result, double(JS_DoubleToInt32(d)));
    return 0;
}

double JS_ToInteger(const Value* value)
{
    Value n;
    SetNumber(&n, CanonicalNaN());
    JS_ToNumber(&n, value);
    const double t = Value_Kind(&n) == KIND_NUMBER ? n.real : CanonicalNaN();
    if (std::isnan(t)) return 0;
    if (std::isinf(t) || t == 0) return t;
    return std::trunc(t);
}

// ---- equality and order ----

bool JS_KindsDiffer(uint32_t a, uint32_t b)
{
    if (a == b) return false;
    auto numeric = [](uint32_t k) { return NumberLike(k) || k == KIND_BOOL; };
    return !(numeric(a) && numeric(b));
}

bool JS_StrictEquals(const Value* a, const Value* b)
{
    const uint32_t ka = Value_Kind(a);
    if (JS_KindsDiffer(ka, Value_Kind(b))) return false;
    switch (ka) {
    case KIND_UNDEFINED:
    case KIND_NULL: return true;
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64: {
        const double x = NumberOf(a), y = NumberOf(b);
        return x == y;  // NaN is never equal; +0 equals -0
    }
    case KIND_BOOL: return NumberOf(b) == a->real;
    case KIND_STRING: return std::strcmp(TextOf(a), TextOf(b)) == 0;
    case KIND_OBJECT: return a->obj == b->obj;
    default: return false;
    }
}

int JS_AbstractCompare(Value* out, const Value* x, const Value* y)
{
    const uint32_t kx = Value_Kind(x), ky = Value_Kind(y);
    auto answer = [out](bool b) {
        out->real = b ? 1.0 : 0.0;
        return 0;
    };
    if (NumberLike(kx) && NumberLike(ky)) return answer(NumberOf(x) == NumberOf(y));
    if (kx == ky) {
        switch (kx) {
        case KIND_UNDEFINED:
        case KIND_NULL: return answer(true);
        case KIND_BOOL: return answer(x->real == y->real);
        case KIND_STRING: return answer(std::strcmp(TextOf(x), TextOf(y)) == 0);
        case KIND_OBJECT: return answer(x->obj == y->obj);
        default: return answer(false);
        }
    }
    if ((kx == KIND_UNDEFINED && ky == KIND_NULL) || (kx == KIND_NULL && ky == KIND_UNDEFINED)) return answer(true);

    // One side is converted and the comparison repeated.
    Value converted;
    Value_SetUndefined(&converted);
    const Value* left = x;
    const Value* right = y;
    int code;
    const char* message;
    if (NumberLike(kx) && ky == KIND_STRING) {
        code = JS_ToNumber(&converted, y);
        message = "Failed to convert right-hand-side of == to a number.";
        right = &converted;
    } else if (kx == KIND_STRING && NumberLike(ky)) {
        code = JS_ToNumber(&converted, x);
        message = "Failed to convert left-hand-side of == to a number.";
        left = &converted;
    } else if (kx == KIND_BOOL) {
        code = JS_ToNumber(&converted, x);
        message = "Failed to convert left-hand-side of == to a number.";
        left = &converted;
    } else if (ky == KIND_BOOL) {
        code = JS_ToNumber(&converted, y);
        message = "Failed to convert right-hand-side of == to a number.";
        right = &converted;
    } else if ((kx == KIND_STRING || NumberLike(kx)) && ky == KIND_OBJECT) {
        code = F_JS_ToPrimitive(&converted, y, KIND_NUMBER);
        message = "Failed to convert right-hand-side of == to a primitive.";
        right = &converted;
    } else if (kx == KIND_OBJECT && (ky == KIND_STRING || NumberLike(ky))) {
        code = F_JS_ToPrimitive(&converted, x, KIND_NUMBER);
        message = "Failed to convert left-hand-side of == to a primitive.";
        left = &converted;
    } else {
        return answer(false);
    }
    if (code == 1) JS_ThrowTypeError(message);
    if (code != 0) {
        Release(&converted);
        return code;
    }
    code = JS_AbstractCompare(out, left, right);
    Release(&converted);
    return code;
}

int JS_RelationalCompare(Value* out, const Value* x, const Value* y, bool leftFirst)
{
    SetNumber(out, 0.0);
    Value px, py;
    Value_SetUndefined(&px);
    Value_SetUndefined(&py);
    auto convert = [](Value* to, const Value* from) { return F_JS_ToPrimitive(to, from, KIND_NUMBER); };
    int code = leftFirst ? convert(&px, x) : convert(&py, y);
    if (code == 0) code = leftFirst ? convert(&py, y) : convert(&px, x);
    if (code != 0) {
        if (code == 1) JS_ThrowTypeError("Comparison failed to convert left argument to primitive value.");
        Release(&px);
        Release(&py);
        return code;
    }
    if (Value_Kind(&px) == KIND_STRING && Value_Kind(&py) == KIND_STRING) {
        const char* a = TextOf(&px);
        const char* b = TextOf(&py);
        const size_t la = std::strlen(a), lb = std::strlen(b);
        bool less;
        if (lb <= la && std::memcmp(a, b, lb) == 0) {
            less = false;
        } else if (la < lb && std::memcmp(a, b, la) == 0) {
            less = true;
        } else {
            Utf8Reader ra(a), rb(b);
            uint32_t ca = 0, cb = 0;
            do {
                ca = Utf8Reader_Next(&ra);
                cb = Utf8Reader_Next(&rb);
            } while (ca == cb && ca != 0);
            less = ca < cb;
        }
        out->real = less ? 1.0 : 0.0;
    } else {
        Value nx, ny;
        SetNumber(&nx, 0);
        SetNumber(&ny, 0);
        JS_ToNumber(&nx, &px);
        JS_ToNumber(&ny, &py);
        const double a = NumberOf(&nx), b = NumberOf(&ny);
        if (std::isnan(a) || std::isnan(b)) {
            Value_SetUndefined(out);
        } else {
            out->real = a < b ? 1.0 : 0.0;  // the infinities order as the steps list them
        }
    }
    Release(&px);
    Release(&py);
    return 0;
}

// ---- typeof ----

void F_JS_TypeOf(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value unset;
    unset.i64 = 0;
    unset.flags = 0;
    unset.kind = KIND_UNSET;
    const Value* v = argc > 0 ? &args[0] : &unset;
    const char* text;
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64: text = "number"; break;
    case KIND_STRING: text = "string"; break;
    case KIND_BOOL: text = "boolean"; break;
    case KIND_UNDEFINED:
    case KIND_UNSET: text = "undefined"; break;
    case KIND_NULL: text = "object"; break;
    case KIND_OBJECT: text = v->obj && v->obj->kind == kObjectFunction ? "function" : "object"; break;
    default: text = "[[unknown]]"; break;
    }
    Release(result);
    Value_InitString(result, text);
}
