// Without the runtime object model a thrown script error cannot be caught by
// script code: it is reported as the frame's error. The conversions serve the
// plain values; anything else (arrays, pointers, objects) cannot be converted.
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "runner/code/object_hooks.h"
#include "runner/code/value.h"
#include "runner/code/value_text.h"
#include "runner/code/vm.h"
#include "runner/code/vm_objectmodel.h"

// Turns thrown script errors into frame errors and converts plain values between primitive kinds.
// The converters that return an int give 0 on success and 1 on failure, and leave it to the caller
// to report. The 32-bit integer conversions share Modulo32, which reduces the number once, and
// differ in how they read the resulting bits.
void JS_ThrowReferenceError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }
// The message goes in as an argument, not as the format, so a percent sign inside a variable name
// is printed as it stands.
void JS_ThrowTypeError(VMExecContext* context, const char* message) { VM_ErrorInFrame(context, "%s", message); }

namespace {
// An unset value is not plain, so converting one fails, while undefined and null pass.
bool Plain(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_BOOL:
    case KIND_STRING:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_UNDEFINED:
    case KIND_NULL: return true;
    default: return false;
    }
}

// The integer conversions also answer with a real number, not with KIND_INT32.
void SetNumber(Value* v, double d)
{
    v->real = d;
    v->flags = 0;
    v->kind = KIND_NUMBER;
}

// ToNumber, then the integer modulo 2^32 that ToInt32 and ToUint32 share.
bool Modulo32(const Value* value, uint32_t* out)
{
    Value n;
    if (!Plain(value) || JS_ToNumber(&n, value) != 0) return false;
    const double d = n.real;
    // NaN and the infinities become 0 and still count as success.
    if (!std::isfinite(d)) {
        *out = 0;
        return true;
    }
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by 2^32. For
    // -1.5, trunc gives -1 and the sum is 4294967295, which JS_ToInt32 reads as -1 and JS_ToUint32
    // as 4294967295.
    double m = std::fmod(std::trunc(d), 4294967296.0);
    if (m < 0) m += 4294967296.0;
    *out = uint32_t(m);
    return true;
}
}  // namespace

// A plain value is already primitive and is passed on as it is; the hint argument is not used.
int F_JS_ToPrimitive(Value* result, const Value* value, int)
{
    if (!Plain(value)) return 1;
    *result = *value;
    return 0;
}

int JS_ToString(Value* result, const Value* value)
{
    char text[256];
    switch (Value_Kind(value)) {
    case KIND_STRING: Value_InitString(result, value->str && value->str->text ? value->str->text : ""); return 0;
    case KIND_NUMBER:
        if (!Number_Format(text, value->real, 0, int(sizeof text))) return 1;
        break;
    case KIND_BOOL: std::snprintf(text, sizeof text, "%s", value->real != 0 ? "true" : "false"); break;
    case KIND_INT32: std::snprintf(text, sizeof text, "%d", value->i32); break;
    case KIND_INT64: std::snprintf(text, sizeof text, "%" PRId64, value->i64); break;
    case KIND_UNDEFINED: std::snprintf(text, sizeof text, "undefined"); break;
    case KIND_NULL: std::snprintf(text, sizeof text, "null"); break;
    default: return 1;
    }
    Value_InitString(result, text);
    return 0;
}

int JS_ToInt32(Value* result, const Value* value)
{
    uint32_t bits = 0;
    if (!Modulo32(value, &bits)) return 1;
    SetNumber(result, double(int32_t(bits)));
    return 0;
}

int JS_ToUint32(Value* result, const Value* value)
{
    uint32_t bits = 0;
    if (!Modulo32(value, &bits)) return 1;
    SetNumber(result, double(bits));
    return 0;
}

bool JS_ToBoolean(const Value* value)
{
    switch (Value_Kind(value)) {
    // NaN compares unequal to 0, so it needs its own test to come out false.
    case KIND_NUMBER: return value->real != 0 && !std::isnan(value->real);
    case KIND_BOOL: return value->real != 0;
    // Only emptiness counts: "0" and "false" are both true.
    case KIND_STRING: return value->str && value->str->text && value->str->text[0];
    case KIND_INT32: return value->i32 != 0;
    case KIND_INT64: return value->i64 != 0;
    case KIND_UNDEFINED:
    case KIND_NULL:
    case KIND_UNSET: return false;
    default: return true;
    }
}
