// Library set-up in its fixed order, the global object with its values and
// functions, the library object, array objects and the global functions.
#include "runner/objectmodel/libraries.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "runner/code/builtins.h"
#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/library/constants.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

// Builds the environment scripts run in and holds the global number functions. JS_SetupLibraries
// runs the set-up steps on an existing global object; among them JS_SetupGlobalObject copies the
// builtin, constant and variable tables into the library object. JS_ClearLibraryGlobals drops the
// shared pointers again. In the number functions a conversion code of 2 means an exception is
// already thrown, so they return with result untouched.
QXObjectBase* JS_LibraryObject = nullptr;
QXObjectBase* JS_ArrayPrototype = nullptr;

void JS_SetupLibraries()
{
    if (!g_GlobalObject) return;
    // JS_SetupGlobalObject hands JS_FunctionPrototype and JS_ObjectPrototype to the objects it
    // makes, so both must be set before it runs.
    JS_SetupFunctionLibrary();
    JS_SetupGlobalObject();
    JS_SetupObjectLibrary();
    JS_SetupArrayLibrary();
    JS_SetupMathLibrary();
    JS_SetupBooleanLibrary();
    JS_SetupErrorLibrary();
    JS_SetupNumberLibrary();
    JS_SetupJSONLibrary();
}

void JS_ClearLibraryGlobals()
{
    JS_LibraryObject = nullptr;
    JS_ArrayPrototype = nullptr;
    JS_ObjectPrototype = nullptr;
    JS_FunctionPrototype = nullptr;
    JS_BooleanPrototype = nullptr;
    JS_NumberPrototype = nullptr;
    JS_StringPrototype = nullptr;
    JS_NumberConstructor = nullptr;
    // Until the JSON library is set up again, JS_JsonToValue turns arrays into undefined.
    JS_JsonArrayToValue = nullptr;
    JS_ErrorPrototype = JS_EvalErrorPrototype = JS_RangeErrorPrototype = nullptr;
    JS_ReferenceErrorPrototype = JS_SyntaxErrorPrototype = JS_TypeErrorPrototype = JS_URIErrorPrototype = nullptr;
    Value_SetUndefined(&JS_ObjectConstructor);
}

void JS_SetupGlobalObject()
{
    QXObjectBase* global = g_GlobalObject;
    VM_PushContext(global);
    Value v;
    Value_SetUndefined(&v);
    QXObjectBase_AddVarValue(global, "undefined", &v, 0);
    QXObjectBase_AddVarReal(global, "NaN", std::numeric_limits<double>::quiet_NaN(), 0);
    QXObjectBase_AddVarReal(global, "Infinity", std::numeric_limits<double>::infinity(), 0);

    const struct {
        const char* name;
        BuiltinFn fn;
    } functions[] = {
        {"isNaN", JS_IsNaN},
        {"isFinite", JS_IsFinite},
        {"parseInt", JS_ParseInt},
        {"parseFloat", JS_ParseFloat},
        {"decodeURI", JS_Unimplemented},
        {"decodeURIComponent", JS_Unimplemented},
        {"encodeURI", JS_Unimplemented},
        {"encodeURIComponent", JS_Unimplemented},
    };
    for (const auto& f : functions) AddMethod(global, f.name, f.fn, 0);

    JS_InitObject(global, JS_ObjectPrototype, "Object");
    QXObjectBase* library = NewPrototypeObject(JS_ObjectPrototype, "Object");
    JS_LibraryObject = library;
    // Nested inside the push of global; the two pops at the end undo both in reverse.
    VM_PushContext(library);

    // Wraps each builtin in a function object whose length is its registered argument count. Only
    // builtins registered before this loop runs get a property here.
    for (int32_t i = 0, n = Builtin_Count(); i < n; ++i) {
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        int32_t count = 0, flag = 0;
        Builtin_GetEntry(i, &entry, &fn, &count, &flag);
        if (!entry) continue;
        Value fv;
        CScriptRef* f = Value_NewMethod(&fv);
        JS_InitObject(f, JS_FunctionPrototype, "Function");
        f->native = fn;
        f->hasInstance = JS_HasInstance;
        QXObjectBase_AddVarReal(f, "length", count, 0);
        QXObjectBase_AddVarObject(library, entry->name, f, PROP_ENUMERABLE);
    }
    for (int32_t i = 0, n = Constant_Count(); i < n; ++i) {
        const char* name = Constant_GetName(i);
        // The name "global" is left out here because it is added below as a property of the global
        // object itself.
        if (!name || std::strcmp(name, "global") == 0) continue;
        QXObjectBase_AddVarValue(library, name, Constant_GetValue(i), PROP_ENUMERABLE);
    }
    for (int32_t i = 0, n = Variable_BuiltinCount(); i < n; ++i) {
        const BuiltinVariable* b = Variable_GetBuiltin(i);
        // Variables that belong to an instance are left to JS_AddInstanceAccessors.
        if (!b || !b->name || !JS_IsGlobalBuiltinVariable(b->name)) continue;
        QXObjectBase_AddVarObject(library, b->name, JS_NewNativeAccessor(b->getter, b->setter), PROP_ENUMERABLE);
    }

    QXObjectBase_AddVarObject(global, "zk", library, PROP_ENUMERABLE);
    QXObjectBase_AddVarObject(global, "global", global, PROP_ENUMERABLE);
    // The scope chain runs from the global object to the library object and ends there.
    global->outer_scope = library;
    library->outer_scope = nullptr;
    VM_PopContext();
    VM_PopContext();
}

// ---- global functions ----

void JS_IsNaN(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, Arg(argc, args, 0));
    if (code == 2) return;
    // A value that cannot be converted counts as not a number: isNaN gives true for it and
    // isFinite gives false.
    SetBoolean(result, code != 0 || std::isnan(n.real));
}

void JS_IsFinite(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, Arg(argc, args, 0));
    if (code == 2) return;
    SetBoolean(result, code == 0 && std::isfinite(n.real));
}

namespace {
// The codes are tab, line feed, form feed and carriage return. The terminating zero is not among
// them, so the skipping loops stop at the end of the text.
bool SkippedSpace(char c) { return c == ' ' || c == 9 || c == 10 || c == 12 || c == 13; }

// The text of argument 0 into text (freed by the caller); false after a throw.
bool TextArgument(Value* text, Value* args, const char* failure)
{
    Value_SetUndefined(text);
    const int code = JS_ToString(text, &args[0]);
    if (code == 1) JS_ThrowTypeError(failure);
    return code == 0;
}
}  // namespace

// Reads an optional sign, an optional hex prefix and then digits up to the first character that is
// not one. "12px" gives 12; "-0x1F" without a radix switches to 16, reads 31 and gives -31.
void JS_ParseInt(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (argc < 1) {
        SetNumber(result, nan);
        return;
    }
    Value text;
    if (!TextArgument(&text, args, "parseInt expects a string as the first argument")) return;
    const char* s = Value_StringText(&text);
    if (!s) s = "";
    while (SkippedSpace(*s)) ++s;
    int sign = 1;
    if (*s == '-') {
        sign = -1;
        ++s;
    } else if (*s == '+') {
        ++s;
    }
    Value r;
    Value_SetUndefined(&r);
    // A missing radix arrives as undefined and converts to 0, which selects decimal with the hex
    // prefix still allowed.
    if (JS_ToInt32(&r, Arg(argc, args, 1)) == 2) {
        Value_Free(&text);
        return;
    }
    int radix = int(r.real);
    bool stripPrefix = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36) {
            Value_Free(&text);
            SetNumber(result, nan);
            return;
        }
        // With any other explicit radix "0x" is not a prefix: "0x10" in radix 10 reads the 0,
        // stops at the x and gives 0.
        stripPrefix = radix == 16;
    } else {
        radix = 10;
    }
    if (stripPrefix && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        radix = 16;
        s += 2;
    }
    // At least one digit is required, so "0x" alone, with nothing left after the prefix, gives
    // NaN.
    if (!JS_IsDigitInRadix(static_cast<unsigned char>(*s), radix)) {
        Value_Free(&text);
        SetNumber(result, nan);
        return;
    }
    // Unsigned arithmetic wraps as the result's 32 bits need.
    uint32_t v = 0;
    for (; JS_IsDigitInRadix(static_cast<unsigned char>(*s), radix); ++s)
        v = v * uint32_t(radix) + uint32_t(JS_DigitValue(static_cast<unsigned char>(*s), radix));
    // s points into text, so the text can be freed only after the last digit has been read.
    Value_Free(&text);
    // Multiplying by the sign as unsigned negates modulo 2^32: 5 times 0xFFFFFFFF is 0xFFFFFFFB,
    // which reads back as -5.
    SetNumber(result, double(int32_t(v * uint32_t(sign))));
}

// Finds the end of the number by hand, then lets from_chars convert just that range: "12.5e3x"
// stops at the x and gives 12500. The digit counts serve only the out-of-range case.
double JS_ReadDecimalPrefix(const char* text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const char* p = text;
    if (*p == '+' || *p == '-') ++p;
    const char* digitsStart = p;
    int32_t leading = 0;  // digits before the point, past leading zeros
    bool nonzero = false;
    int32_t zerosAfterPoint = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (*p != '0') nonzero = true;
        if (nonzero) ++leading;
    }
    size_t digitCount = size_t(p - digitsStart);
    if (*p == '.') {
        ++p;
        const char* fraction = p;
        for (; *p >= '0' && *p <= '9'; ++p) {
            // Counts only zeros ahead of the first significant digit, so "0.00012" gives 3.
            if (!nonzero && *p == '0') ++zerosAfterPoint;
            if (*p != '0') nonzero = true;
        }
        digitCount += size_t(p - fraction);
    }
    // "5." and ".5" both pass, while a lone sign or point has no digits and gives NaN.
    if (digitCount == 0) return nan;
    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        int expSign = 1;
        if (*q == '+' || *q == '-') expSign = *q++ == '-' ? -1 : 1;
        // An exponent counts only if a digit follows, so p stays at the e in "2e+" and the result
        // is 2.
        if (*q >= '0' && *q <= '9') {
            // Further digits are still skipped once the value reaches 100000, which bounds it at
            // 999999 and keeps it from overflowing.
            for (; *q >= '0' && *q <= '9'; ++q)
                if (exponent < 100000) exponent = exponent * 10 + (*q - '0');
            exponent *= expSign;
            p = q;
        }
    }
    double x = 0;
    // from_chars accepts a leading minus but not a plus, so the plus is stepped over.
    const auto [end, ec] = std::from_chars(*text == '+' ? text + 1 : text, p, x, std::chars_format::general);
    (void)end;
    if (ec == std::errc::result_out_of_range) {
        // The decimal position of the first significant digit tells overflow from underflow.
        const int64_t magnitude = exponent + (leading > 0 ? leading : -zerosAfterPoint);
        // "1e400" gives 400 + 1 = 401, an overflow and so NaN; "-1e-400" gives -400 + 1 = -399, an
        // underflow and so -0.0.
        if (magnitude > 0) return nan;
        return *text == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc()) return nan;
    return x;
}

void JS_ParseFloat(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 1) {
        SetNumber(result, std::numeric_limits<double>::quiet_NaN());
        return;
    }
    Value text;
    if (!TextArgument(&text, args, "parseFloat expects a string as the first argument")) return;
    const char* s = Value_StringText(&text);
    if (!s) s = "";
    while (SkippedSpace(*s)) ++s;
    const double x = JS_ReadDecimalPrefix(s);
    Value_Free(&text);
    SetNumber(result, std::isinf(x) ? std::numeric_limits<double>::quiet_NaN() : x);
}

// The four URI functions lead here; they throw and leave result untouched.
void JS_Unimplemented(Value*, CInstance*, CInstance*, int, Value*) { JS_ThrowReferenceError("unimplemented function"); }
