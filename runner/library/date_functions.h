// Dates: a double counting days since 30 December 1899 00:00 UTC, the time of
// day as its fraction. Splitting and building follow local time or universal
// time by one runner-wide switch; moments before 1970 cannot be split.
#pragma once
#include <cstdint>
#include <ctime>

// Set: local time (the start); clear: universal time.
extern bool DateUseLocalTime;

// (t + 0.5 s) as a date, so that the reverse lands on the same second.
double Date_FromTime(int64_t t);
// Whole seconds since 1970, truncated toward zero; false when out of range.
bool Date_ToTime(double date, int64_t* t);
// Splits t by the switch (or in universal time); false before 1970 or when
// the year does not fit.
bool Date_Split(int64_t t, bool local, struct tm* out);

bool Date_IsLeapYear(int32_t year);
bool Date_IsValidDate(int32_t day, int32_t month, int32_t year);
int64_t Date_SecondsIntoYear(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute, int32_t second);

// Now, split by the switch: the current_* variables read it. The record is
// the calling thread's own and is overwritten by the next call.
const struct tm* Date_CurrentTime();

// The date builtins, in their registration order.
void DateFunctions_Register();
