// The Date library: Date objects over UTC time values, the constructor's
// now, UTC and parse, and the ISO text of a date.
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string_view>

#include "runner/code/convert.h"
#include "runner/code/vm.h"
#include "runner/objectmodel/date_time.h"
#include "runner/objectmodel/errors.h"
#include "runner/objectmodel/exceptions.h"
#include "runner/objectmodel/libraries.h"
#include "runner/objectmodel/library_util.h"

using namespace jslib;

// Null until JS_SetupDateLibrary stores the prototype. JS_NewDateObject copies this pointer into
// each date as it is made, so the setup has to run before the first date.
QXObjectBase* JS_DatePrototype = nullptr;

namespace {

// The largest distance from 1970 in milliseconds: 100,000,000 days of 86,400,000 ms each. The
// limit itself is still in range, as both tests use a strict comparison.
constexpr double kMaxTime = 8.64e15;

// The default applies only to an argument that was not passed at all. One passed as undefined
// still goes through Arg_GetReal.
double Real(int argc, Value* args, int i, double absent) { return i < argc ? Arg_GetReal(args, i) : absent; }

// std::time counts whole seconds, so the result is a multiple of 1000 and two calls within one
// second agree.
double NowMs() { return double(std::time(nullptr)) * 1000.0; }

// Years 0 to 99 mean 1900 to 1999, so 99 becomes 1999 while 100 stays 100. NaN fails both
// comparisons and passes through unchanged.
double FullYear(double year) { return year >= 0 && year <= 99 ? year + 1900 : year; }

// The seven calendar fields of a constructor or UTC call as day and time.
void Fields(int argc, Value* args, double yearAbsent, double* day, double* time)
{
    // Months count from 0 and dates from 1, hence their different defaults: the arguments 2020, 1
    // mean 1 February 2020 at 00:00. Fields past their usual range are not refused; MakeDay and
    // MakeTime carry them over.
    const double year = FullYear(Real(argc, args, 0, yearAbsent));
    *day = MakeDay(year, Real(argc, args, 1, 0), Real(argc, args, 2, 1));
    *time = MakeTime(Real(argc, args, 3, 0), Real(argc, args, 4, 0), Real(argc, args, 5, 0), Real(argc, args, 6, 0));
}

// Matches lead (when given) and then count digits at *p; the number read, or
// -1 (leaving *p alone) on a mismatch.
int ReadField(const char** p, char lead, int count)
{
    // The scan moves a copy, so the caller's pointer advances only after the whole field has
    // matched.
    const char* q = *p;
    // With a lead of 0 the first test stops the expression, and no character is consumed for a
    // separator.
    if (lead && *q++ != lead) return -1;
    int value = 0;
    for (int i = 0; i < count; ++i, ++q) {
        // The terminating zero is no digit either, so a text that ends early stops the scan here.
        if (*q < '0' || *q > '9') return -1;
        value = value * 10 + (*q - '0');
    }
    *p = q;
    return value;
}

// Reads as many leading fields as match and keeps the defaults for the rest, so 2021-03 means 1
// March 2021 at 00:00 UTC.
double ParseText(const char* text)
{
    int fields[7] = {1970, 1, 1, 0, 0, 0, 0};
    // Entry i describes the text of fields[i]: the separator before it and its exact number of
    // digits. The two arrays must keep the same order and length.
    const struct {
        char lead;
        int digits;
    } steps[] = {{0, 4}, {'-', 2}, {'-', 2}, {'T', 2}, {':', 2}, {':', 2}, {'.', 3}};
    const char* p = text ? text : "";
    bool going = true;
    for (int i = 0; i < 7 && going; ++i) {
        const int v = ReadField(&p, steps[i].lead, steps[i].digits);
        if (v < 0) going = false;
        else fields[i] = v;
    }
    double sign = 1;
    int offsetHours = 0, offsetMinutes = 0;
    // An offset is looked for only after all seven fields have matched, since going is false
    // otherwise.
    if (going && (*p == '+' || *p == '-')) {
        sign = *p == '-' ? -1 : 1;
        const char* q = p + 1;
        const int h = ReadField(&q, 0, 2);
        if (h >= 0) {
            offsetHours = h;
            // The minutes are optional: +05 and +05:30 both count, and a failed match here leaves
            // offsetMinutes at 0.
            const int m = ReadField(&q, ':', 2);
            if (m >= 0) offsetMinutes = m;
        }
    }
    // The text counts months from 1 and MakeDay from 0.
    const double day = MakeDay(fields[0], fields[1] - 1, fields[2]);
    const double time = MakeTime(fields[3], fields[4], fields[5], fields[6]);
    const double local = std::isfinite(day) && std::isfinite(time) ? MakeDate(day, time) : NAN;
    // The text gives local time, which is UTC plus the offset, so the offset is taken away.
    // 2020-01-01T00:00:00.000+02:00 is 1577836800000 - 7200000 = 1577829600000, which is 22:00 UTC
    // on the day before.
    return local - sign * MakeTime(offsetHours, offsetMinutes, 0, 0);
}

// Shared by the constructor and the plain call. The number of arguments picks the meaning: none is
// the current time, one is a text or a time value, and two or more are calendar fields.
void DateOf(Value* result, int argc, Value* args)
{
    double t;
    if (argc == 0) {
        t = NowMs();
    } else if (argc == 1) {
        t = Value_Kind(&args[0]) == KIND_STRING ? ParseText(Value_StringText(&args[0])) : Arg_GetReal(args, 0);
    } else {
        double day, time;
        Fields(argc, args, 0, &day, &time);
        // Converting an argument can leave an exception pending. The fields are then ignored and 0
        // stands in, but the object is still made, so result holds a date either way.
        t = JS_ExceptionPending ? 0 : TimeClip(MakeDate(day, time));
    }
    JS_NewDateObject(result, t);
}

}  // namespace

// The old content of result is released first, so the caller must pass an initialised value;
// JS_Date_Call sets its local to undefined for this.
void JS_NewDateObject(Value* result, double time)
{
    Release(result);
    JS_NewObject(result);
    QXObjectBase* o = result->obj;
    o->prototype = JS_DatePrototype;
    o->class_name = "Date";
    // JS_Date_ToISOString reads the time back under this same name. The double brackets also make
    // the for-in code treat the property as internal.
    QXObjectBase_AddVarReal(o, "[[PrimitiveValue]]", time, 0);
}

void JS_Date_Now(Value* result, CInstance*, CInstance*, int, Value*) { SetNumber(result, NowMs()); }

void JS_Date_Construct(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    ArgTextScope texts;
    DateOf(result, argc, args);
}

// Date called without new gives the text of a date, not the object. The date is built from the
// arguments just as the constructor would build it.
void JS_Date_Call(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    ArgTextScope texts;
    Value date;
    Value_SetUndefined(&date);
    DateOf(&date, argc, args);
    VM_PushContext(date.obj);
    Value text;
    Value_SetUndefined(&text);
    const int code = JS_ToString(&text, &date);
    // The pop comes before the error checks, so the push above is balanced on the early return
    // too.
    VM_PopContext();
    if (code == 1) JS_ThrowTypeError("NoMessage");
    // On failure result is left untouched and only the local text is released.
    if (code != 0 || JS_ExceptionPending) {
        Release(&text);
        return;
    }
    // The reference held by text moves into result, which is why text is not released on this
    // path.
    Release(result);
    *result = text;
}

void JS_Date_UTC(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    double day, time;
    Fields(argc, args, 0, &day, &time);
    double t = std::isfinite(day) && std::isfinite(time) ? day * kMsPerDay + time : NAN;
    // Two finite parts can still add up to a time out of range, so the sum is checked again. For
    // 1970, 0, 2 the day is 1 and the time 0, which gives 86400000.
    t = !std::isfinite(t) || std::fabs(t) > kMaxTime ? NAN : std::floor(t);
    SetNumber(result, t);
}

void JS_Date_Parse(Value* result, CInstance*, CInstance*, int argc, Value* args)
{
    ArgTextScope texts;
    SetNumber(result, ParseText(argc >= 1 ? Arg_GetString(args, 0) : ""));
}

void JS_Date_ToISOString(Value* result, CInstance* self, CInstance*, int, Value*)
{
    Value p;
    if (self) JS_GetOwnProperty(Self(self), &p, "[[PrimitiveValue]]");
    // p is filled only when there is a self, so its kind may be read only then.
    const uint32_t kind = self ? Value_Kind(&p) : KIND_UNSET;
    // A stored integer is accepted as well as a real; a value of another kind becomes NaN and ends
    // in the RangeError below.
    const double t = kind == KIND_NUMBER ? p.real : kind == KIND_INT32 ? p.i32 : kind == KIND_INT64 ? double(p.i64) : NAN;
    // No time value, an invalid one or one past the time range has no ISO text.
    if (!self || kind == KIND_UNSET || !std::isfinite(t) || std::fabs(t) > kMaxTime) {
        JS_ThrowRangeError("NoMessage");
        return;
    }
    const int ms = int(std::fmod(t, 1000));
    const int seconds = int(std::fmod(std::floor(t / 1000), 60));
    const int minutes = int(std::fmod(std::floor(t / 60000), 60));
    const int hours = int(std::fmod(std::floor(t / 3600000), 24));
    char text[1024];
    // MonthFromTime counts from 0, while the text counts months from 1.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", int(YearFromTime(t)),
                  int(MonthFromTime(t)) + 1, int(DateFromTime(t)), hours, minutes, seconds, ms);
    SetText(result, text);
}

// Builds the prototype first, then the constructor, links the two and publishes the constructor as
// the global Date. The prototype stays on the context stack until the global object holds the
// constructor.
void JS_SetupDateLibrary()
{
    QXObjectBase* proto = NewPrototypeObject(JS_ObjectPrototype, "Date");
    VM_PushContext(proto);
    JS_DatePrototype = proto;
    const char* const methods[] = {
        "toString",           "toDateString",    "toTimeString",       "toLocaleString",   "toLocaleDateString",
        "toLocaleTimeString", "valueOf",         "getTime",            "getFullYear",      "getUTCFullYear",
        "getMonth",           "getUTCMonth",     "getDate",            "getUTCDate",       "getDay",
        "getUTCDay",          "getHours",        "getUTCHours",        "getMinutes",       "getUTCMinutes",
        "getSeconds",         "getUTCSeconds",   "getMilliseconds",    "getUTCMilliseconds", "getTimezoneOffset",
        "setTime",            "setMilliseconds", "setUTCMilliseconds", "setSeconds",       "setUTCSeconds",
        "setMinutes",         "setUTCMinutes",   "setHours",           "setUTCHours",      "setDate",
        "setUTCDate",         "setMonth",        "setUTCMonth",        "setFullYear",      "setUTCFullYear",
        "toUTCString",        "toISOString",     "toJSON",
    };
    // The string_view compares characters; == on two plain char pointers would compare addresses.
    for (const char* name : methods)
        AddMethod(proto, name, std::string_view(name) == "toISOString" ? JS_Date_ToISOString : JS_Unimplemented, 0);
    QXObjectBase* constructor = JS_NewBuiltinFunction(JS_Date_Call, 7, false);
    // A plain call runs JS_Date_Call and new runs this one, so the same function gives a text or
    // an object.
    static_cast<CScriptRef*>(constructor)->construct = JS_Date_Construct;
    AddMethod(constructor, "now", JS_Date_Now, 0, 0);
    AddMethod(constructor, "UTC", JS_Date_UTC, 7, 0);
    AddMethod(constructor, "parse", JS_Date_Parse, 0, 0);
    QXObjectBase_AddVarObject(proto, "constructor", constructor, 0);
    SetPrototypeEntry(constructor, proto);
    QXObjectBase_AddVarObject(g_GlobalObject, "Date", constructor, 0);
    VM_PopContext();
}
