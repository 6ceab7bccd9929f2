/*
 * Implements the script date functions on one number format: days with a fraction, where 25569 is
 * the start of 1970 in universal time. Functions that need calendar fields go through SplitDate,
 * which chains Date_ToTime and Date_Split; Build and F_Inc turn fields back into a number through
 * Date_FromTime. Spans, comparisons and the date or time part work on the numbers directly.
 * DateUseLocalTime is the shared switch that decides whether fields are read and built as local or
 * universal time. DateFunctions_Register hands the table of names to the builtin registry.
 */
#include "runner/library/date_functions.h"

#include <locale.h>
#include <time.h>

#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/code/builtin_result.h"

// Changes how date values are split and built, not the values themselves: a stored date keeps its
// number when the switch flips, but its hour or day may read differently. F_Inc, the spans and the
// comparisons ignore it.
bool DateUseLocalTime = true;

namespace {

constexpr double kDaysTo1970 = 25569.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr int32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// month0 counts from 0 and indexes the table unchecked, so callers must keep it within 0 to 11.
// February of a leap year is the one case the table does not hold.
int32_t MonthLength(int32_t month0, int32_t year)
{
    return month0 == 1 && Date_IsLeapYear(year) ? 29 : kMonthDays[month0];
}

// Splits a date value; false when the date cannot be split.
bool SplitDate(double date, bool local, struct tm* out)
{
    int64_t t = 0;
    return Date_ToTime(date, &t) && Date_Split(t, local, out);
}

// Building a moment from fields: t below 0 (1969 and before, or a failed
// conversion) is the fatal 1970 error; caught, the value of t = -1 stands.
double Build(struct tm* fields)
{
    // A negative value makes mktime work out for itself whether summer time applies on that date;
    // 0 would read a summer date as standard time. Fields out of range are carried over, so month
    // 13 becomes January of the next year.
    fields->tm_isdst = -1;
    const time_t t = DateUseLocalTime ? mktime(fields) : timegm(fields);
    if (t < 0) {
        VM_Error("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        return Date_FromTime(-1);
    }
    return Date_FromTime(int64_t(t));
}

void SetNumber(Value* result, double d) { Result_SetReal(result, d); }

// Serves the date, time and datetime names alike: each gives the full current moment, not just a
// part of it.
void F_Current(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetNumber(result, Date_FromTime(int64_t(time(nullptr))));
}

void F_CreateDateTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f = {};
    const int32_t year = Arg_GetInt32(args, 0);
    // tm_year counts from 1900, and a year before that is held at 1900.
    f.tm_year = year - 1900 < 0 ? 0 : year - 1900;
    f.tm_mon = Arg_GetInt32(args, 1) - 1;
    f.tm_mday = Arg_GetInt32(args, 2);
    f.tm_hour = Arg_GetInt32(args, 3);
    f.tm_min = Arg_GetInt32(args, 4);
    f.tm_sec = Arg_GetInt32(args, 5);
    SetNumber(result, Build(&f));
}

// The zeroed fields leave the hour at 0, so the result is midnight at the start of that day, in
// local or universal time as the switch says.
void F_CreateDate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f = {};
    f.tm_year = Arg_GetInt32(args, 0) - 1900;
    f.tm_mon = Arg_GetInt32(args, 1) - 1;
    f.tm_mday = Arg_GetInt32(args, 2);
    SetNumber(result, Build(&f));
}

// The time of day alone, as the fraction of a day it stands for.
void F_CreateTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Plain arithmetic with no time zone and no range check: 6, 0, 0 gives 21600 / 86400 = 0.25,
    // and 36 hours gives 1.5.
    const double seconds =
        double(Arg_GetInt32(args, 0)) * 3600.0 + double(Arg_GetInt32(args, 1)) * 60.0 + double(Arg_GetInt32(args, 2));
    SetNumber(result, seconds / kSecondsPerDay);
}

bool ValidTime(int32_t h, int32_t m, int32_t s) { return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59; }

void F_ValidDateTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Scripts pass year, month, day while Date_IsValidDate takes day, month, year, hence the
    // reversed indexes.
    const bool ok = Date_IsValidDate(Arg_GetInt32(args, 2), Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)) &&
                    ValidTime(Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5));
    SetNumber(result, ok ? 1 : 0);
}

void F_ValidDate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, Date_IsValidDate(Arg_GetInt32(args, 2), Arg_GetInt32(args, 1), Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_ValidTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, ValidTime(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)) ? 1 : 0);
}

// Steps always work in universal time; the conversion back normalises
// overflowing fields (31 January plus a month is early March).
enum Step { kYear, kMonth, kWeek, kDay, kHour, kMinute, kSecond };

// The step is a template argument, so each unit becomes a plain function that fits the table. The
// count may be negative to step back. A date that cannot be split gives -1.
template <Step S>
void F_Inc(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    const double date = Arg_GetReal(args, 0);
    const int32_t n = Arg_GetInt32(args, 1);
    if (!SplitDate(date, false, &f)) {
        SetNumber(result, -1);
        return;
    }
    switch (S) {
    case kYear: f.tm_year += n; break;
    case kMonth: f.tm_mon += n; break;
    case kWeek: f.tm_mday += 7 * n; break;
    case kDay: f.tm_mday += n; break;
    case kHour: f.tm_hour += n; break;
    case kMinute: f.tm_min += n; break;
    case kSecond: f.tm_sec += n; break;
    }
    // The fields came from a universal time split, so no summer time shift may enter here; a day
    // step is exactly 86400 seconds.
    f.tm_isdst = 0;
    SetNumber(result, Date_FromTime(int64_t(timegm(&f))));
}

// Counts from 1: passing the day plus one offsets the day - 1 inside Date_SecondsIntoYear. For 1
// January at 10:00 that is 34 hours, or 122400 seconds, and 122400 / 86400 gives 1.
int32_t DayOfYear(const struct tm& f)
{
    return int32_t(Date_SecondsIntoYear(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday + 1, f.tm_hour, f.tm_min, f.tm_sec) /
                   86400);
}

// Counts from 0, unlike DayOfYear: midnight on 1 January is second 0.
int64_t SecondOfYear(const struct tm& f)
{
    return Date_SecondsIntoYear(f.tm_year + 1900, f.tm_mon + 1, f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec);
}

enum Field { kPYear, kPMonth, kPWeek, kPDay, kPHour, kPMinute, kPSecond, kPWeekday };

template <Field P>
void F_Get(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    if (!SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f)) {
        SetNumber(result, -1);
        return;
    }
    double v = 0;
    switch (P) {
    case kPYear: v = f.tm_year + 1900; break;
    case kPMonth: v = f.tm_mon + 1; break;
    // Whole sevens of the day number, not a calendar week: 1 to 6 January give 0, 7 January gives
    // 1.
    case kPWeek: v = DayOfYear(f) / 7; break;
    case kPDay: v = f.tm_mday; break;
    case kPHour: v = f.tm_hour; break;
    case kPMinute: v = f.tm_min; break;
    case kPSecond: v = f.tm_sec; break;
    // Days since Sunday, 0 to 6.
    case kPWeekday: v = f.tm_wday; break;
    }
    SetNumber(result, v);
}

enum YearPos { kDayOf, kHourOf, kMinuteOf, kSecondOf };

template <YearPos P>
void F_OfYear(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    if (!SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f)) {
        SetNumber(result, 0);
        return;
    }
    double v = 0;
    switch (P) {
    case kDayOf: v = DayOfYear(f); break;
    // Whole hours since the year began: 2 January at 03:00 is second 97200, so hour 27.
    case kHourOf: v = double(SecondOfYear(f) / 3600); break;
    case kMinuteOf: v = double(SecondOfYear(f) / 60); break;
    case kSecondOf: v = double(SecondOfYear(f)); break;
    }
    SetNumber(result, v);
}

constexpr double kPerYear = 0.0027378507871321013;  // 1 / 365.25
constexpr double kPerMonth = 0.03285420944558522;   // 1 / 30.4375
// Indexed by the F_Span template argument, so the order must match the span entries in kDates. The
// 0 for weeks is a placeholder that is never read.
constexpr double kSpanFactor[] = {kPerYear, kPerMonth, 0, 1.0, 24.0, 1440.0, 86400.0};  // weeks divide by 7

// The result is unsigned and keeps its fraction: dates 30 days apart in either order are about
// 0.986 months apart.
template <int I>
void F_Span(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const double a = Arg_GetReal(args, 0), b = Arg_GetReal(args, 1);
    const double d = I == 2 ? (a - b) / 7.0 : (a - b) * kSpanFactor[I];
    SetNumber(result, std::fabs(d));
}

double Sign3(double a, double b) { return a == b ? 0 : a > b ? 1 : -1; }

void F_CompareDateTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, Sign3(Arg_GetReal(args, 0), Arg_GetReal(args, 1)));
}

// Dropping the fraction cuts at midnight universal time whatever the switch says, so two moments
// on one local day can compare as different dates.
void F_CompareDate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, Sign3(std::trunc(Arg_GetReal(args, 0)), std::trunc(Arg_GetReal(args, 1))));
}

double FractionOf(double d) { return d - std::trunc(d); }

void F_CompareTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, Sign3(FractionOf(Arg_GetReal(args, 0)), FractionOf(Arg_GetReal(args, 1))));
}

void F_DateOf(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, std::trunc(Arg_GetReal(args, 0)));
}

void F_TimeOf(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, FractionOf(Arg_GetReal(args, 0)));
}

// The user's locale, made once and used only for these texts: switching the
// process locale would change how other threads print numbers.
locale_t UserLocale()
{
    static const locale_t user = [] {
        // If the user's locale cannot be made, the plain C locale stands in. The object is kept
        // for the life of the process.
        locale_t l = newlocale(LC_ALL_MASK, "", nullptr);
        return l ? l : newlocale(LC_ALL_MASK, "C", nullptr);
    }();
    return user;
}

// C is the strftime conversion letter: c for date and time, x for the date, X for the time.
template <char C>
void F_String(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    if (!SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f)) {
        Result_SetText(result, "invalid time");
        return;
    }
    char text[1024];
    const char format[3] = {'%', C, 0};
    // A return of 0 leaves the buffer's contents undefined, so it is made an empty string before
    // use.
    if (strftime_l(text, sizeof text, format, &f, UserLocale()) == 0) text[0] = 0;
    Result_SetText(result, text);
}

void F_DaysInMonth(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    const bool ok = SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f);
    SetNumber(result, ok ? MonthLength(f.tm_mon, f.tm_year + 1900) : 0);
}

void F_DaysInYear(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    const bool ok = SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f);
    // A date that cannot be split counts as a common year of 365 days, whereas F_DaysInMonth
    // answers 0.
    SetNumber(result, ok && Date_IsLeapYear(f.tm_year + 1900) ? 366 : 365);
}

void F_LeapYear(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    const bool ok = SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f);
    SetNumber(result, ok && Date_IsLeapYear(f.tm_year + 1900) ? 1 : 0);
}

void F_IsToday(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    struct tm f;
    bool today = SplitDate(Arg_GetReal(args, 0), DateUseLocalTime, &f);
    if (today) {
        const struct tm* now = Date_CurrentTime();
        // Both sides were split under the same switch setting, so the day compared is the local or
        // the universal one throughout.
        today = now && now->tm_year == f.tm_year && now->tm_mon == f.tm_mon && now->tm_yday == f.tm_yday;
    }
    SetNumber(result, today ? 1 : 0);
}

void F_SetTimezone(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // 0 selects local time, and any other number universal time; F_GetTimezone reports 0 or 1 to
    // match.
    DateUseLocalTime = Arg_GetInt32(args, 0) == 0;
    SetNumber(result, 0);
}

void F_GetTimezone(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetNumber(result, DateUseLocalTime ? 0 : 1);
}

struct Entry {
    const char* name;
    BuiltinFn fn;
    int32_t argc;
};

// Each row ties a script name to its function and argument count; the count must cover the highest
// args index that function reads.
const Entry kDates[] = {
    {"date_current_datetime", F_Current, 0},
    {"date_current_date", F_Current, 0},
    {"date_current_time", F_Current, 0},
    {"date_create_datetime", F_CreateDateTime, 6},
    {"date_create_date", F_CreateDate, 3},
    {"date_create_time", F_CreateTime, 3},
    {"date_valid_datetime", F_ValidDateTime, 6},
    {"date_valid_date", F_ValidDate, 3},
    {"date_valid_time", F_ValidTime, 3},
    {"date_inc_year", F_Inc<kYear>, 2},
    {"date_inc_month", F_Inc<kMonth>, 2},
    {"date_inc_week", F_Inc<kWeek>, 2},
    {"date_inc_day", F_Inc<kDay>, 2},
    {"date_inc_hour", F_Inc<kHour>, 2},
    {"date_inc_minute", F_Inc<kMinute>, 2},
    {"date_inc_second", F_Inc<kSecond>, 2},
    {"date_get_year", F_Get<kPYear>, 1},
    {"date_get_month", F_Get<kPMonth>, 1},
    {"date_get_week", F_Get<kPWeek>, 1},
    {"date_get_day", F_Get<kPDay>, 1},
    {"date_get_hour", F_Get<kPHour>, 1},
    {"date_get_minute", F_Get<kPMinute>, 1},
    {"date_get_second", F_Get<kPSecond>, 1},
    {"date_get_weekday", F_Get<kPWeekday>, 1},
    {"date_get_day_of_year", F_OfYear<kDayOf>, 1},
    {"date_get_hour_of_year", F_OfYear<kHourOf>, 1},
    {"date_get_minute_of_year", F_OfYear<kMinuteOf>, 1},
    {"date_get_second_of_year", F_OfYear<kSecondOf>, 1},
    {"date_year_span", F_Span<0>, 2},
    {"date_month_span", F_Span<1>, 2},
    {"date_week_span", F_Span<2>, 2},
    {"date_day_span", F_Span<3>, 2},
    {"date_hour_span", F_Span<4>, 2},
    {"date_minute_span", F_Span<5>, 2},
    {"date_second_span", F_Span<6>, 2},
    {"date_compare_datetime", F_CompareDateTime, 2},
    {"date_compare_date", F_CompareDate, 2},
    {"date_compare_time", F_CompareTime, 2},
    {"date_date_of", F_DateOf, 1},
    {"date_time_of", F_TimeOf, 1},
    {"date_datetime_string", F_String<'c'>, 1},
    {"date_date_string", F_String<'x'>, 1},
    {"date_time_string", F_String<'X'>, 1},
    {"date_days_in_month", F_DaysInMonth, 1},
    {"date_days_in_year", F_DaysInYear, 1},
    {"date_leap_year", F_LeapYear, 1},
    {"date_is_today", F_IsToday, 1},
    {"date_set_timezone", F_SetTimezone, 1},
    {"date_get_timezone", F_GetTimezone, 0},
};

}  // namespace

// The half second keeps rounding in the day fraction from dropping the value into the previous
// second when Date_ToTime truncates it. Second 0 becomes 25569 plus 0.5 / 86400 and reads back as
// 0.5, cut to 0.
double Date_FromTime(int64_t t) { return (double(t) + 0.5) / kSecondsPerDay + kDaysTo1970; }

bool Date_ToTime(double date, int64_t* t)
{
    const double seconds = (date - kDaysTo1970) * kSecondsPerDay;
    // Written as a negated range so that NaN, which fails both comparisons, is refused too. The
    // limits lie just inside the 64-bit range, beyond which the cast would be undefined.
    if (!(seconds > -9.2e18 && seconds < 9.2e18)) return false;
    *t = int64_t(seconds);
    return true;
}

bool Date_Split(int64_t t, bool local, struct tm* out)
{
    // Seconds before 1970 are refused, which is what sends the callers to their fallback results.
    if (t < 0) return false;
    const time_t tt = time_t(t);
    return (local ? localtime_r(&tt, out) : gmtime_r(&tt, out)) != nullptr;
}

bool Date_IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

bool Date_IsValidDate(int32_t day, int32_t month, int32_t year)
{
    // The month must be checked before MonthLength uses it as an index.
    if (year < 0 || month < 1 || month > 12) return false;
    if (day < 1 || day > MonthLength(month - 1, year)) return false;
    return year >= 1970;
}

// Month and day count from 1. For 1 March 2024 at midnight the loop adds 31 + 29 = 60 days, giving
// 5184000 seconds. The 64-bit day count keeps the whole sum in 64 bits.
int64_t Date_SecondsIntoYear(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second)
{
    int64_t days = 0;
    for (int32_t m = 0; m < month - 1 && m < 12; ++m) days += MonthLength(m, year);
    return (((days + day - 1) * 24 + hour) * 60 + minute) * 60 + second;
}

const struct tm* Date_CurrentTime()
{
    // One buffer per thread: the returned pointer stays valid, but the next call on the same
    // thread overwrites its contents.
    static thread_local struct tm now;
    const time_t t = time(nullptr);
    if (!Date_Split(int64_t(t), DateUseLocalTime, &now)) return nullptr;
    return &now;
}

void DateFunctions_Register()
{
    for (const Entry& e : kDates) Builtin_Register(e.name, e.fn, e.argc, 0);
}
