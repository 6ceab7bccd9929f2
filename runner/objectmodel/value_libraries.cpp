// The Error kinds, Boolean, Number and Math libraries.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/code/vm.h"
#include "runner/core/random.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// The model's own text of a number.
std::string NumberText(double d)
{
    Value n, text;
    n.real = d;
    n.flags = 0;
    n.kind = KIND_NUMBER;
    Value_SetUndefined(&text);
    JS_ToString(&text, &n);
    const char* s = Value_StringText(&text);
    std::string out = s ? s : "";
    Release(&text);
    return out;
}

// A property's text through ToString, "" when it cannot convert.
std::string TextOfProperty(QXObjectBase* o, const char* name)
{
    Value v, text;
    Value_SetUndefined(&v);
    Value_SetUndefined(&text);
    GetOwned(o, &v, name);
    std::string out;
    // text is read only when the conversion reports 0. Both values are released on either path,
    // after the characters have been copied into out.
    if (JS_ToString(&text, &v) == 0) {
        const char* s = Value_StringText(&text);
        out = s ? s : "";
    }
    Release(&v);
    Release(&text);
    return out;
}

// ---- Error ----

void Error_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "Error")) {
        JS_ThrowTypeError("NoMessage");
        return;
    }
    const std::string name = TextOfProperty(o, "name");
    const std::string message = TextOfProperty(o, "message");
    // The separator appears only when both parts have text: "TypeError" and "bad" give "TypeError:
    // bad", while an empty name leaves the message alone.
    if (name.empty()) SetText(result, message.c_str());
    else if (message.empty()) SetText(result, name.c_str());
    else SetText(result, (name + ": " + message).c_str());
}

// The template takes the address of the prototype variable, not its value, so the prototype is
// read at call time. That lets JS_SetupErrorLibrary name these functions in its table before any
// prototype has been made.
template <QXObjectBase** Prototype, const char* Name>
void Error_Construct(Value* result, CInstance* self, CInstance* other, int argc, Value* args)
{
    Release(result);
    Value_SetUndefined(result);
    JS_CreateErrorObject(Name, *Prototype, result, self, other, argc, args);
}

// These are named arrays because a string literal cannot be a template argument. Error_Construct
// needs such a name for each kind.
constexpr char kError[] = "Error";
constexpr char kEvalError[] = "EvalError";
constexpr char kRangeError[] = "RangeError";
constexpr char kReferenceError[] = "ReferenceError";
constexpr char kSyntaxError[] = "SyntaxError";
constexpr char kTypeError[] = "TypeError";
constexpr char kURIError[] = "URIError";

// Builds one prototype and constructor pair, stores the prototype through slot and returns the
// constructor, which the caller still has to publish on the global object. The context pushed for
// proto must be popped before returning, so an early exit added in between would leave the context
// stack unbalanced.
QXObjectBase* SetupErrorKind(const char* name, BuiltinFn construct, QXObjectBase* parent, QXObjectBase** slot)
{
    QXObjectBase* proto = NewPrototypeObject(parent, "[[Error]]");
    VM_PushContext(proto);
    QXObjectBase_AddVarString(proto, "name", name, kHidden);
    QXObjectBase_AddVarString(proto, "message", "", kHidden);
    AddMethod(proto, "toString", Error_ToString, 0);
    QXObjectBase* constructor = JS_NewBuiltinFunction(construct, 0, false);
    // The same function is installed for plain calls and for construction, so both routes go
    // through JS_CreateErrorObject.
    static_cast<CScriptRef*>(constructor)->construct = construct;
    SetPrototypeEntry(constructor, proto);
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    *slot = proto;
    VM_PopContext();
    return constructor;
}

// ---- Boolean ----

void Boolean_ToString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "Boolean")) {
        JS_ThrowTypeError("Boolean.toString : object is not a Boolean");
        return;
    }
    Value p;
    JS_GetOwnProperty(o, &p, "[[PrimitiveValue]]");
    // A missing primitive shows up as KIND_UNSET and gets a fixed text, so PrimitiveNumber is
    // asked only when there is something to read.
    if (Value_Kind(&p) == KIND_UNSET) SetText(result, "unknown-bool");
    else SetText(result, PrimitiveNumber(o) == 0 ? "false" : "true");
}

void Boolean_ValueOf(Value* result, CInstance* self, CInstance*, int, Value*)
{
    QXObjectBase* o = Self(self);
    if (!HasClass(o, "Boolean")) {
        JS_ThrowTypeError("Boolean.valueOf : object is not a Boolean");
        return;
    }
    Value p;
    JS_GetOwnProperty(o, &p, "[[PrimitiveValue]]");
    // With no primitive stored, result keeps whatever the caller put there.
    if (Value_Kind(&p) == KIND_UNSET) return;
    // Tests the value as a 64-bit integer, where toString goes through PrimitiveNumber; any
    // nonzero pattern counts as true.
    SetBoolean(result, p.i64 != 0);
}

// ---- Number ----

void Number_Call(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    if (argc < 1) {
        SetNumber(result, 0);
        return;
    }
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, &args[0]);
    // Only code 1 raises an error here. Any other nonzero code just returns, and in both cases
    // result is left untouched.
    if (code == 1) JS_ThrowTypeError("Could not convert to a number");
    if (code != 0) return;
    SetNumber(result, n.real);
}

void Number_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    Value n;
    Value_SetUndefined(&n);
    double d = 0;
    if (argc >= 1) {
        JS_ToNumber(&n, &args[0]);
        // The code from JS_ToNumber is ignored on purpose of the kind test: n starts undefined, so
        // a conversion that stores no number ends as NaN instead of an error. Without an argument
        // d stays 0.
        d = Value_Kind(&n) == KIND_NUMBER ? n.real : kNaN;
    }
    // result is released only after the argument has been converted, so the conversion still sees
    // a valid argument if the two share storage.
    Release(result);
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    o->class_name = "Number";
    o->prototype = JS_NumberPrototype;
    o->flags |= kObjectExtensible;
    QXObjectBase_AddVarReal(o, "[[PrimitiveValue]]", d, 0);
}

// When this returns false the TypeError has already been raised, so callers only have to return
// without touching result.
bool CheckNumber(CInstance* self, const char* message)
{
    if (HasClass(Self(self), "Number")) return true;
    JS_ThrowTypeError(message);
    return false;
}

void Number_ValueOf(Value* result, CInstance* self, CInstance*, int, Value*)
{
    if (CheckNumber(self, "NoMessage")) SetNumber(result, PrimitiveNumber(Self(self)));
}

void Number_ToLocaleString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    if (CheckNumber(self, "NoMessage")) SetText(result, NumberText(PrimitiveNumber(Self(self))).c_str());
}

// Radix 10, a missing or undefined argument, and infinities all end in the shared NumberText call
// at the bottom; other radixes are assembled here from separate integer and fraction digits.
void Number_ToString(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    if (!CheckNumber(self, "Cannot use Number.prototype.toString on an object which is not of type Number.")) return;
    const double x = PrimitiveNumber(Self(self));
    // Exactly one argument is required to select a radix; a call with two or more takes the
    // decimal path.
    if (argc == 1 && Value_Kind(&args[0]) != KIND_UNDEFINED) {
        const double r = JS_ToInteger(&args[0]);
        if (r != 10) {
            // Written as a negated range so that a NaN radix, for which both comparisons are
            // false, is rejected as well.
            if (!(r >= 2 && r <= 36)) {
                JS_ThrowRangeError("Number.prototype.toString radix must be between 2 and 36 inclusive.");
                return;
            }
            if (std::isnan(x)) {
                SetText(result, "NaN");
                return;
            }
            if (!std::isinf(x)) {
                const int radix = int(r);
                // The sign is taken off first, so floor cuts toward zero. For -10.5 in radix 2 the
                // integer part 10 gives "1010" and the fraction 0.5 gives "1", which makes
                // "-1010.1".
                const double magnitude = std::fabs(x);
                const double integer = std::floor(magnitude);
                const double fraction = magnitude - integer;
                // Sized for the longest digit runs, never a fixed buffer.
                std::string digits(size_t(1100 + JS_MAX_FRACTION_DIGITS + 8), '\0');
                std::string text = x < 0 ? "-" : "";
                if (integer == 0) {
                    text += "0";
                } else {
                    JS_NumberToRadixString(integer, radix, digits.data());
                    // Appending through c_str() stops at the terminator; appending the string
                    // itself would add all its padding zeros. It also means the buffer can be
                    // reused for the fraction below.
                    text += digits.c_str();
                }
                if (fraction != 0) {
                    JS_FractionToRadixString(fraction, radix, digits.data());
                    text += ".";
                    text += digits.c_str();
                }
                SetText(result, text.c_str());
                return;
            }
        }
    }
    SetText(result, NumberText(x).c_str());
}

// The C locale's printf form of x, whatever the process locale is.
std::string Formatted(double x, std::chars_format format, int precision)
{
    // A double has at most 309 integer digits. With a sign, a point and the 20 decimals that
    // callers can ask for, that is 331 characters, so 400 is enough.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x, format, precision);
    // If the text did not fit, the model's ordinary number text is returned instead of a partial
    // one.
    if (ec != std::errc()) return NumberText(x);
    return std::string(buffer, end);
}

void Number_ToFixed(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    const double f = argc >= 1 ? JS_ToInteger(&args[0]) : 0;
    // The negated test also rejects NaN. Passing it guarantees that the later cast to int is in
    // range.
    if (!(f >= 0 && f <= 20)) {
        JS_ThrowRangeError("Number.prototype.toFixed fraction digits should be >= 1 and <= 20");
        return;
    }
    const double x = PrimitiveNumber(Self(self));
    // Fixed notation is used only below 1e21 in magnitude: 3.14159 with 2 digits gives "3.14".
    // Larger values and infinities get the ordinary number text.
    if (std::isnan(x)) SetText(result, "NaN");
    else if (std::fabs(x) < 1e21) SetText(result, Formatted(x, std::chars_format::fixed, int(f)).c_str());
    else SetText(result, NumberText(x).c_str());
}

void Number_ToExponential(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    // Five digits follow the point when no count is given, so 12345.678 becomes "1.23457e+04". An
    // explicit undefined counts as not given.
    double f = 5;
    if (argc >= 1 && Value_Kind(&args[0]) != KIND_UNDEFINED) {
        f = JS_ToInteger(&args[0]);
        if (!(f >= 0 && f <= 20)) {
            JS_ThrowRangeError("Number.prototype.toExponential fraction digits should be >= 1 and <= 20");
            return;
        }
    }
    const double x = PrimitiveNumber(Self(self));
    // NaN and infinities are written out by hand, so Formatted sees finite values only.
    if (std::isnan(x)) SetText(result, "NaN");
    else if (std::isinf(x)) SetText(result, x < 0 ? "-inf" : "inf");
    else SetText(result, Formatted(x, std::chars_format::scientific, int(f)).c_str());
}

void Number_ToPrecision(Value* result, CInstance* self, CInstance*, int argc, Value* args)
{
    const double x = PrimitiveNumber(Self(self));
    // Without a precision the result is the ordinary number text, and the range check is skipped.
    if (argc < 1 || Value_Kind(&args[0]) == KIND_UNDEFINED) {
        SetText(result, std::isnan(x) ? "NaN" : NumberText(x).c_str());
        return;
    }
    const double p = JS_ToInteger(&args[0]);
    if (!(p >= 1 && p <= 20)) {
        JS_ThrowRangeError("Number.prototype.toPrecision fraction digits should be > 1 and <= 20");
        return;
    }
    if (std::isnan(x)) {
        SetText(result, "NaN");
        return;
    }
    if (std::isinf(x)) {
        SetText(result, x < 0 ? "-inf" : "inf");
        return;
    }
    std::string t = Formatted(x, std::chars_format::general, int(p));
    // The general format drops trailing zeros, so whole numbers are padded by formatting again
    // with decimals. For 5 with precision 3 the first text is "5", one character long, and fixed
    // format with 3 - 1 = 2 decimals gives "5.00". A text that already has a point is left alone:
    // 1.5 with precision 4 stays "1.5".
    if (p > double(t.size()) && t.find('.') == std::string::npos)
        t = Formatted(x, std::chars_format::fixed, int(p) - int(t.size()));
    SetText(result, t.c_str());
}

// ---- Math ----

// Argument i through ToNumber, read back as a builtin reads a real; false after a throw.
bool MathArgument(int argc, Value* args, int i, double* out)
{
    Value n;
    Value_SetUndefined(&n);
    const int code = JS_ToNumber(&n, Arg(argc, args, i));
    if (code == 1) JS_ThrowTypeError("NoMessage");
    // A nonzero code other than 1 also ends the call, but no error is raised here. out is written
    // only on success.
    if (code != 0) return false;
    *out = Arg_GetReal(&n, 0);
    return true;
}

// Turns a plain double function into a builtin. F is a template argument, so each function gets
// its own instance with the BuiltinFn signature and needs no lookup at call time.
template <double (*F)(double)>
void MathUnary(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // NaN is stored before anything can fail, so a missing argument or a failed conversion leaves
    // a defined result.
    SetNumber(result, kNaN);
    if (argc < 1) return;
    double x = 0;
    if (MathArgument(argc, args, 0, &x)) SetNumber(result, F(x));
}

// The standard functions are overloaded for several types; these wrappers give MathUnary one exact
// double signature each.
double Abs(double x) { return std::fabs(x); }
double Acos(double x) { return std::acos(x); }
double Asin(double x) { return std::asin(x); }
double Atan(double x) { return std::atan(x); }
double Ceil(double x) { return std::ceil(x); }
double Cos(double x) { return std::cos(x); }
double Exp(double x) { return std::exp(x); }
double Floor(double x) { return std::floor(x); }
double Log(double x) { return std::log(x); }
double Sin(double x) { return std::sin(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Tan(double x) { return std::tan(x); }

// Rounds by the current floating-point mode, which by default sends halves to the even neighbour:
// 2.5 gives 2 and 3.5 gives 4. NaN and results outside the 32-bit signed range give -2147483648,
// so 3e9 does too.
double Round(double x)
{
    const double r = std::nearbyint(x);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) return -2147483648.0;
    return r;
}

void MathAtan2(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    SetNumber(result, kNaN);
    if (argc < 2) return;
    double y = 0, x = 0;
    // The arguments come as y, then x. If y fails, x is not converted, and either failure leaves
    // the NaN stored above.
    if (!MathArgument(argc, args, 0, &y) || !MathArgument(argc, args, 1, &x)) return;
    SetNumber(result, std::atan2(y, x));
}

template <bool Max>
void MathExtreme(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    // Starts from the value that any number beats, which is also the answer for no arguments:
    // -infinity for max and +infinity for min.
    double best = Max ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    SetNumber(result, best);
    for (int i = 0; i < argc; ++i) {
        double x = 0;
        if (!MathArgument(argc, args, i, &x)) return;
        // A comparison with NaN is false, so NaN arguments are passed over: the maximum of 1, NaN
        // and 3 is 3.
        if (Max ? x > best : x < best) best = x;
    }
    SetNumber(result, best);
}

// The range is tested before the cast because converting NaN or an out-of-range double to int32_t
// is undefined. Such values get INT32_MIN, which does not equal y, and so count as not integral.
bool IsInteger(double y, int32_t* truncated)
{
    *truncated = (y >= -2147483648.0 && y <= 2147483647.0) ? int32_t(y) : INT32_MIN;
    return double(*truncated) == y;
}

void MathPow(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    SetNumber(result, kNaN);
    if (argc < 2) return;
    double y = 0, x = 0;
    // The exponent is converted before the base, so when both would fail it is the exponent's
    // error that is raised.
    if (!MathArgument(argc, args, 1, &y) || !MathArgument(argc, args, 0, &x)) return;
    int32_t t = 0;
    const bool integer = IsInteger(y, &t);
    // Oddness matters only for the sign of results from a negative zero base. It is taken from the
    // truncated value, and only once y is known to be integral.
    const bool odd = integer && (t & 1);
    const double inf = std::numeric_limits<double>::infinity();
    double r;
    // The order of these tests matters. y == 0 comes first, so even a NaN base gives 1. Zero bases
    // are then settled by hand, since negative zero passes its sign on only for odd exponents: -0
    // to the power 3 is -0, to the power -3 is -infinity, and to the power 2 is 0. A negative base
    // with a non-integral exponent gives NaN, and the rest goes to std::pow.
    if (y == 0) r = 1;
    else if (x == 0 && !std::signbit(x)) r = y > 0 ? 0.0 : inf;
    else if (x == 0) r = y < 0 ? (odd ? -inf : inf) : (odd ? -0.0 : 0.0);
    else if (x < 0 && !integer) r = kNaN;
    else r = std::pow(x, y);
    SetNumber(result, r);
}

void MathRandom(Value* result, CInstance*, CInstance*, int, Value*) { SetNumber(result, Random_Real(32767)); }

}  // namespace

void JS_SetupErrorLibrary()
{
    struct Kind {
        const char* name;
        BuiltinFn construct;
        QXObjectBase** slot;
    };
    // Error has to stay first. Its pass through SetupErrorKind fills JS_ErrorPrototype, which the
    // loop below hands to the other six as their parent.
    const Kind kinds[] = {
        {kError, Error_Construct<&JS_ErrorPrototype, kError>, &JS_ErrorPrototype},
        {kEvalError, Error_Construct<&JS_EvalErrorPrototype, kEvalError>, &JS_EvalErrorPrototype},
        {kRangeError, Error_Construct<&JS_RangeErrorPrototype, kRangeError>, &JS_RangeErrorPrototype},
        {kReferenceError, Error_Construct<&JS_ReferenceErrorPrototype, kReferenceError>, &JS_ReferenceErrorPrototype},
        {kSyntaxError, Error_Construct<&JS_SyntaxErrorPrototype, kSyntaxError>, &JS_SyntaxErrorPrototype},
        {kTypeError, Error_Construct<&JS_TypeErrorPrototype, kTypeError>, &JS_TypeErrorPrototype},
        {kURIError, Error_Construct<&JS_URIErrorPrototype, kURIError>, &JS_URIErrorPrototype},
    };
    // Sized to match the kinds table, so a new kind needs a larger array too.
    QXObjectBase* constructors[7];
    int i = 0;
    for (const Kind& k : kinds) {
        QXObjectBase* parent = i == 0 ? JS_ObjectPrototype : JS_ErrorPrototype;
        constructors[i++] = SetupErrorKind(k.name, k.construct, parent, k.slot);
    }
    i = 0;
    // The constructors are published in a second pass, once all kinds exist. Both loops walk the
    // table in the same order, so index i pairs each name with its own constructor.
    for (const Kind& k : kinds) QXObjectBase_AddVarObject(g_GlobalObject, k.name, constructors[i++], 0);
}

void JS_SetupBooleanLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "Boolean");
    VM_PushContext(proto);
    // JS_Boolean_Construct reads this variable for the prototype of each wrapper it makes.
    JS_BooleanPrototype = proto;
    QXObjectBase_AddVarBool(proto, "[[PrimitiveValue]]", false, 0);
    AddMethod(proto, "toString", Boolean_ToString, 0, 0);
    AddMethod(proto, "valueOf", Boolean_ValueOf, 0, 0);
    QXObjectBase* constructor = JS_NewBuiltinFunction(JS_Boolean_Call, 0, false);
    // Call and construct differ here: a plain call yields a primitive boolean, construction a
    // wrapper object.
    static_cast<CScriptRef*>(constructor)->construct = JS_Boolean_Construct;
    SetPrototypeEntry(constructor, proto);
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "Boolean", constructor, 0);
    VM_PopContext();
}

void JS_SetupNumberLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "Number");
    VM_PushContext(proto);
    JS_NumberPrototype = proto;
    AddMethod(proto, "toString", Number_ToString, 0);
    AddMethod(proto, "toLocaleString", Number_ToLocaleString, 0);
    AddMethod(proto, "valueOf", Number_ValueOf, 0);
    AddMethod(proto, "toFixed", Number_ToFixed, 1);
    AddMethod(proto, "toExponential", Number_ToExponential, 1);
    AddMethod(proto, "toPrecision", Number_ToPrecision, 1);
    // The prototype carries a primitive of its own, so the number methods find 0 when they are
    // used on it directly.
    QXObjectBase_AddVarReal(proto, "[[PrimitiveValue]]", 0, 0);
    QXObjectBase* constructor = JS_NewBuiltinFunction(Number_Call, 0, false);
    static_cast<CScriptRef*>(constructor)->construct = Number_Construct;
    // Publishing the constructor makes Wrap use it for number wrappers; while the variable is
    // null, Wrap falls back to PlainWrapper.
    JS_NumberConstructor = Number_Construct;
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    QXObjectBase_AddVarReal(constructor, "MAX_VALUE", std::numeric_limits<double>::max(), 0);
    // denorm_min is the smallest positive double, about 5e-324. numeric_limits::min() would give
    // the smallest normal one, about 2.2e-308.
    QXObjectBase_AddVarReal(constructor, "MIN_VALUE", std::numeric_limits<double>::denorm_min(), 0);
    QXObjectBase_AddVarReal(constructor, "NaN", kNaN, 0);
    QXObjectBase_AddVarReal(constructor, "NEGATIVE_INFINITY", -std::numeric_limits<double>::infinity(), 0);
    QXObjectBase_AddVarReal(constructor, "POSITIVE_INFINITY", std::numeric_limits<double>::infinity(), 0);
    // Not the Function prototype: call, apply and bind stay out of reach.
    constructor->prototype = JS_ObjectPrototype;
    SetPrototypeEntry(constructor, proto);
    QXObjectBase_AddVarObject(g_GlobalObject, "Number", constructor, 0);
    VM_PopContext();
}

void JS_SetupMathLibrary()
{
    // Math is a plain object whose members sit directly on it, so unlike the other libraries it
    // has no constructor.
    QXObjectBase* math = NewPrototypeObject(JS_ObjectPrototype, "Math");
    VM_PushContext(math);
    const struct {
        const char* name;
        double value;
    } constants[] = {
        {"E", M_E},         {"LN10", M_LN10},   {"LN2", M_LN2},         {"LOG2E", M_LOG2E},
        {"LOG10E", M_LOG10E}, {"PI", M_PI},     {"SQRT1_2", M_SQRT1_2}, {"SQRT2", M_SQRT2},
    };
    for (const auto& c : constants) QXObjectBase_AddVarReal(math, c.name, c.value, 0);
    // One row per function: those with a single argument go through MathUnary, max and min share
    // MathExtreme, and the rest have their own code. A new row is enough to add a function, as the
    // loop below registers them all.
    const struct {
        const char* name;
        BuiltinFn fn;
    } functions[] = {
        {"abs", MathUnary<Abs>},     {"acos", MathUnary<Acos>},   {"asin", MathUnary<Asin>},
        {"atan", MathUnary<Atan>},   {"atan2", MathAtan2},        {"ceil", MathUnary<Ceil>},
        {"cos", MathUnary<Cos>},     {"exp", MathUnary<Exp>},     {"floor", MathUnary<Floor>},
        {"log", MathUnary<Log>},     {"max", MathExtreme<true>},  {"min", MathExtreme<false>},
        {"pow", MathPow},            {"random", MathRandom},      {"round", MathUnary<Round>},
        {"sin", MathUnary<Sin>},     {"sqrt", MathUnary<Sqrt>},   {"tan", MathUnary<Tan>},
    };
    for (const auto& f : functions) AddMethod(math, f.name, f.fn, 0, 0);
    QXObjectBase_AddVarObject(g_GlobalObject, "Math", math, 0);
    VM_PopContext();
}
