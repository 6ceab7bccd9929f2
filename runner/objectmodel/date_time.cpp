/*
 * Converts between time values and calendar fields, using Gregorian leap years throughout. MakeDay
 * and MakeTime turn fields into a day number and milliseconds, MakeDate joins them and TimeClip
 * limits the range. The other way, YearFromTime finds the year, and month and date follow from the
 * day within it. The Make functions, TimeClip and YearFromTime answer non-finite input with NaN.
 */
#include "runner/objectmodel/date_time.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {
double InvalidTime()
{
    const uint64_t bits = 0x7FFFFFFFFFFFFFFFull;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr double kMonthStartDays[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Day 0 is 1 January. The leap output is 1 or 0, ready to be added to the month starts from March
// on.
double DayWithinYear(double t, double* leap)
{
    const double year = YearFromTime(t);
    *leap = DaysInYear(year) != 365 ? 1 : 0;
    return std::floor(t / kMsPerDay) - DayFromYear(year);
}
}  // namespace

double DaysInYear(double y)
{
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    if (std::fmod(y, 400) != 0) return 365;
    return 366;
}

double DayFromYear(double y)
{
    // Whole years of 365 days plus the leap days since 1970. For 2000: 10950 + 7 - 0 + 0 = 10957.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double TimeFromYear(double y) { return kMsPerDay * DayFromYear(std::floor(y)); }

double YearFromTime(double t)
{
    if (!std::isfinite(t)) return InvalidTime();
    // An estimate from the mean year, then corrected by whole years.
    double y = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (TimeFromYear(y) > t) --y;
    while (TimeFromYear(y + 1) <= t) ++y;
    return y;
}

double MonthFromTime(double t)
{
    double leap;
    const double d = DayWithinYear(t, &leap);
    if (d < 31) return 0;
    // Finds the first month that starts after d. In a leap year day 59 is below 59 + 1, so it is
    // 29 February.
    for (int m = 2; m < 12; ++m)
        if (d < kMonthStartDays[m] + leap) return m - 1;
    return 11;
}

double DateFromTime(double t)
{
    double leap;
    const double d = DayWithinYear(t, &leap);
    const int m = int(MonthFromTime(t));
    if (m == 0) return d + 1;
    if (m == 1) return d - 30;
    return d - (kMonthStartDays[m] - 1) - leap;
}

double MakeTime(double h, double min, double s, double ms)
{
    if (!std::isfinite(h) || !std::isfinite(min) || !std::isfinite(s) || !std::isfinite(ms)) return InvalidTime();
    return std::floor(h) * 3600000.0 + std::floor(min) * 60000.0 + std::floor(s) * 1000.0 + std::floor(ms);
}

double MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return InvalidTime();
    const double y = std::floor(year), m = std::floor(month);
    const double ym = y + std::floor(m / 12);
    double mn = std::fmod(m, 12);
    // fmod keeps the sign, so month -1 becomes 11, and the floor above has already moved it to the
    // previous year.
    if (mn < 0) mn += 12;
    double t = TimeFromYear(ym) + kMonthStartDays[int(mn)] * kMsPerDay;
    if (mn >= 2 && DaysInYear(ym) == 366) t += kMsPerDay;
    // The date is not limited to its month: 0 gives the last day of the month before.
    return std::floor(t / kMsPerDay) + std::floor(date) - 1;
}

double MakeDate(double day, double time)
{
    if (!std::isfinite(day) || !std::isfinite(time)) return InvalidTime();
    return day * kMsPerDay + time;
}

double TimeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15) return InvalidTime();
    return std::floor(t);
}
