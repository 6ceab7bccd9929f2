// Stand-ins for the runtime object model until it exists: properties come
// only from the objects' own get hooks, and only native function objects can
// be called. ToNumber is complete for the primitive kinds because builtins
// meet string arguments.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/code/object_hooks.h"
#include "runner/code/value.h"
#include "runner/object/objectbase.h"

uint32_t GC_CurrentRound = 0;

bool JS_IsFunctionObject(QXObjectBase* object) { return object && object->kind == kObjectFunction; }

bool JS_IsCallable(const Value* value)
{
    return Value_Kind(value) == KIND_OBJECT && value->obj && JS_IsFunctionObject(value->obj);
}

void JS_GetProperty(QXObjectBase* object, Value* result, const char* name)
{
    result->i64 = 0;
    result->flags = 0;
    result->kind = KIND_UNSET;
    // The first object up the prototype chain with a hook answers; a chain
    // that loops is cut off.
    for (int depth = 0; object && depth < 10000; ++depth, object = object->prototype) {
        if (object->get_hook) {
            object->get_hook(object, result, name);
            return;
        }
    }
}

int JS_CallFunctionValue(QXObjectBase* self, Value* result, Value* function, int argc, Value* args)
{
    Value_SetUndefined(result);
    if (!JS_IsCallable(function)) return 1;
    auto* ref = static_cast<CScriptRef*>(function->obj);
    if (!ref->native) return 1;
    // Natives take instances; any object stands as self, as the object model passes it.
    ref->native(result, reinterpret_cast<CInstance*>(self), reinterpret_cast<CInstance*>(self), argc, args);
    return 0;
}

uint32_t* Object_VisitMark(QXObjectBase* object) { return object ? &object->visit_mark : nullptr; }

void JS_FreeRegex(void*, void*) {}

// Accessors hold their getter and setter as values of kind 11 in slots 0 and
// 1; only native functions can run here.
void JS_CallGetter(QXObjectBase* owner, const Value* accessor, Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    if (Value_Kind(accessor) != KIND_OBJECT || !accessor->obj) return;
    Value* getter = accessor->obj->GetVarSlot(0);
    if (Value_Kind(getter) != KIND_ACCESSOR || !getter->obj || !JS_IsFunctionObject(getter->obj)) return;
    if (BuiltinFn fn = static_cast<CScriptRef*>(getter->obj)->native)
        fn(out, reinterpret_cast<CInstance*>(owner), reinterpret_cast<CInstance*>(owner), 0, nullptr);
}

void JS_CallSetter(QXObjectBase* owner, Value* value, const Value* accessor)
{
    if (Value_Kind(accessor) != KIND_OBJECT || !accessor->obj) return;
    Value* setter = accessor->obj->GetVarSlot(1);
    if (Value_Kind(setter) != KIND_ACCESSOR || !setter->obj || !JS_IsFunctionObject(setter->obj)) return;
    if (BuiltinFn fn = static_cast<CScriptRef*>(setter->obj)->native) {
        Value result;
        Value_SetUndefined(&result);
        fn(&result, reinterpret_cast<CInstance*>(owner), reinterpret_cast<CInstance*>(owner), 1, value);
        if (Value_NeedsFree(&result)) Value_Free(&result);
    }
}

namespace {

// Length in bytes of the white space or line terminator at p, 0 when none.
size_t SpaceAt(const unsigned char* p, const unsigned char* end)
{
    const size_t left = size_t(end - p);
    switch (p[0]) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20:
        return 1;
    default:
        break;
    }
    if (left >= 2 && p[0] == 0xc2 && p[1] == 0xa0) return 2;  // U+00A0
    if (left >= 3) {
        const uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        if (c == 0xe19a80) return 3;  // U+1680
        if (c >= 0xe28080 && c <= 0xe2808a) return 3;  // U+2000..U+200A
        if (c == 0xe280a8 || c == 0xe280a9 || c == 0xe280af) return 3;  // U+2028, U+2029, U+202F
        if (c == 0xe2819f) return 3;  // U+205F
        if (c == 0xe38080) return 3;  // U+3000
        if (c == 0xefbbbf) return 3;  // U+FEFF
    }
    return 0;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double StringToNumber(const char* text)
{
    if (!text) return 0.0;
    auto* p = reinterpret_cast<const unsigned char*>(text);
    auto* end = p + std::strlen(text);
    for (size_t n; p < end && (n = SpaceAt(p, end)) != 0;) p += n;
    while (end > p) {
        size_t n = 0;
        // Trailing space is found by trying each of its possible starts.
        for (size_t back = 1; back <= 3 && back <= size_t(end - p); ++back) {
            if (SpaceAt(end - back, end) == back) {
                n = back;
                break;
            }
        }
        if (!n) break;
        end -= n;
    }
    if (p == end) return 0.0;
    const std::string s(reinterpret_cast<const char*>(p), size_t(end - p));
    const char* c = s.c_str();
    const size_t len = s.size();

    if (len > 2 && c[0] == '0' && (c[1] == 'x' || c[1] == 'X')) {
        double v = 0.0;
        for (size_t i = 2; i < len; ++i) {
            const int d = HexDigit(static_cast<unsigned char>(c[i]));
            if (d < 0) return NAN;
            v = v * 16.0 + d;
        }
        return v;
    }
    size_t i = 0;
    bool negative = false;
    if (c[0] == '+' || c[0] == '-') {
        negative = c[0] == '-';
        i = 1;
    }
    if (s.compare(i, std::string::npos, "Infinity") == 0) return negative ? -INFINITY : INFINITY;
    size_t intDigits = 0, fracDigits = 0;
    while (i < len && IsDigit(static_cast<unsigned char>(c[i]))) ++i, ++intDigits;
    if (i < len && c[i] == '.') {
        ++i;
        while (i < len && IsDigit(static_cast<unsigned char>(c[i]))) ++i, ++fracDigits;
    }
    if (intDigits + fracDigits == 0) return NAN;
    if (i < len && (c[i] == 'e' || c[i] == 'E')) {
        ++i;
        if (i < len && (c[i] == '+' || c[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < len && IsDigit(static_cast<unsigned char>(c[i]))) ++i, ++expDigits;
        if (expDigits == 0) return NAN;
    }
    if (i != len) return NAN;
    return std::strtod(c, nullptr);
}

}  // namespace

int JS_ToNumber(Value* result, const Value* value)
{
    double d;
    switch (Value_Kind(value)) {
    case KIND_NUMBER:
    case KIND_BOOL:
        d = value->real;
        break;
    case KIND_STRING:
        d = StringToNumber(value->str ? value->str->text : nullptr);
        break;
    case KIND_INT32:
        d = value->i32;
        break;
    case KIND_INT64:
        d = double(value->i64);
        break;
    case KIND_NULL:
        d = 0.0;
        break;
    default:  // undefined, and objects while there is no object model
        d = NAN;
        break;
    }
    result->real = d;
    result->flags = 0;
    result->kind = KIND_NUMBER;
    return 0;
}
