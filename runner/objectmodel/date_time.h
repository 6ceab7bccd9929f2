// Time values: milliseconds since 1970-01-01T00:00:00 UTC, as doubles, and
// the calendar arithmetic on them.
#pragma once

constexpr double kMsPerDay = 86400000.0;

double DaysInYear(double year);
double DayFromYear(double year);
double TimeFromYear(double year);
double YearFromTime(double t);
double MonthFromTime(double t);
double DateFromTime(double t);
double MakeTime(double hour, double minute, double second, double millisecond);
double MakeDay(double year, double month, double date);
double MakeDate(double day, double time);
double TimeClip(double t);
