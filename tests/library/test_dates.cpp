/*
 * Exercises the date builtins, which hold a moment as a count of days with the time of day as the
 * fraction, 25569 being the start of 1970. DateUseLocalTime decides whether dates are built and
 * split in local or universal time, so the fixture fixes the zone at three hours east and resets
 * the switch around each test. Utc builds a moment and UtcText prints one in universal time
 * whatever the switch says, and the other tests take their inputs and expectations from these two.
 * Expected values often include the half second that the creating functions add.
 */
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "runner/code/error_hooks.h"
#include "runner/library/date_functions.h"
#include "tests/library/library_fixture.h"

namespace {

// Three hours east of Greenwich all year, without the time-zone database.
constexpr const char* kZone = "ABC-3";

class DateBuiltins : public LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        DateFunctions_Register();
        // Remembers whether TZ was set at all, since an unset variable and an empty one are
        // different settings and TearDown has to restore the right one.
        const char* tz = std::getenv("TZ");
        savedZone_ = tz ? tz : "";
        hadZone_ = tz != nullptr;
        setenv("TZ", kZone, 1);
        // The C library keeps its own copy of the zone, so a changed TZ is sure to count for later
        // conversions once tzset has run. TearDown repeats the call for the same reason.
        tzset();
        DateUseLocalTime = true;
    }
    void TearDown() override
    {
        if (hadZone_)
            setenv("TZ", savedZone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        DateUseLocalTime = true;
        LibraryTest::TearDown();
    }

    double Date(const char* name, std::initializer_list<Value> args) { return RealOf(Call(name, args)); }
    double Utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        // Saves the switch and puts it back, so that a test can build universal dates in the
        // middle of checking local ones.
        const bool local = DateUseLocalTime;
        DateUseLocalTime = false;
        const double v = Date("date_create_datetime", {Num(y), Num(mo), Num(d), Num(h), Num(mi), Num(s)});
        DateUseLocalTime = local;
        return v;
    }
    // Splits in universal time for the check, whatever the switch.
    std::string UtcText(double date)
    {
        const bool local = DateUseLocalTime;
        DateUseLocalTime = false;
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", int(Date("date_get_year", {Num(date)})),
                      int(Date("date_get_month", {Num(date)})), int(Date("date_get_day", {Num(date)})),
                      int(Date("date_get_hour", {Num(date)})), int(Date("date_get_minute", {Num(date)})),
                      int(Date("date_get_second", {Num(date)})));
        DateUseLocalTime = local;
        return text;
    }

    std::string savedZone_;
    bool hadZone_ = false;
};

TEST_F(DateBuiltins, TheFirstMomentOf2000InUniversalTime)
{
    const double d = Utc(2000, 1, 1);
    // The extra is 0.5 / 86400, about 0.0000058 of a day. It keeps the moment clear of the
    // second's lower edge, where rounding in the day fraction could make a split give the second
    // before.
    EXPECT_NEAR(d, 36526.0000058, 1e-7);
    EXPECT_GT(d, 36526.0) << "half a second past midnight";
    DateUseLocalTime = false;
    EXPECT_EQ(Date("date_get_year", {Num(d)}), 2000);
    EXPECT_EQ(Date("date_get_second", {Num(d)}), 0);
    EXPECT_EQ(Date("date_get_weekday", {Num(d)}), 6) << "a Saturday";
}

TEST_F(DateBuiltins, TheTimeZoneSwitchChoosesHowDatesAreBuiltAndSplit)
{
    EXPECT_EQ(Date("date_get_timezone", {}), 0);
    // Built in local time: midnight at three hours east is 21:00 universal time on 31 December
    // 1999. The same number therefore splits into day 1, hour 0 here, and into day 31, hour 21
    // once the switch is changed below.
    const double local = Date("date_create_datetime", {Num(2000), Num(1), Num(1), Num(0), Num(0), Num(0)});
    EXPECT_NEAR(local, Utc(2000, 1, 1) - 3.0 / 24, 1e-9) << "local midnight is 21:00 the day before in UTC";
    EXPECT_EQ(Date("date_get_hour", {Num(local)}), 0);
    EXPECT_EQ(Date("date_get_day", {Num(local)}), 1);

    EXPECT_EQ(Date("date_set_timezone", {Num(5)}), 0);
    EXPECT_EQ(Date("date_get_timezone", {}), 1) << "any setting but 0 is universal time";
    EXPECT_EQ(Date("date_get_hour", {Num(local)}), 21);
    EXPECT_EQ(Date("date_get_day", {Num(local)}), 31);
    EXPECT_EQ(Date("date_get_year", {Num(local)}), 1999);
    Call("date_set_timezone", {Num(0)});
    EXPECT_EQ(Date("date_get_timezone", {}), 0);
}

TEST_F(DateBuiltins, BuildingBefore1970IsFatal)
{
    const char* message = "invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect";
    DateUseLocalTime = false;
    // One second before 1970 is the time -1, the nearest moment that is refused.
    Date("date_create_datetime", {Num(1969), Num(12), Num(31), Num(23), Num(59), Num(59)});
    EXPECT_EQ(std::string(VM_LastErrorText()), message);
    EXPECT_EQ(exits().size(), 1u);
    // Empties the record of exits and the error text, so that the checks further down see what the
    // next calls cause.
    exits().clear();
    VM_ClearLastError();

    // With catching on, the error raises Code_ErrorFlag and the call still returns a value, which
    // is worked out from -1 whatever the date was: (-1 + 0.5) / 86400 + 25569.
    Error_Catching = true;
    const double caught = Date("date_create_date", {Num(1960), Num(5), Num(5)});
    EXPECT_EQ(caught, (-1 + 0.5) / 86400 + 25569) << "the value of the time -1";
    EXPECT_TRUE(Code_ErrorFlag);
    Code_ErrorFlag = false;
    Error_Catching = false;
    VM_ClearLastError();

    // The first second of 1970 is accepted. The tolerance of 1e-5 is there to cover the added half
    // second of about 5.8e-6.
    EXPECT_NEAR(Date("date_create_datetime", {Num(1970), Num(1), Num(1), Num(0), Num(0), Num(0)}), 25569, 1e-5);
    EXPECT_EQ(std::string(VM_LastErrorText()), "");
}

TEST_F(DateBuiltins, FieldsOutOfRangeAreNormalised)
{
    DateUseLocalTime = false;
    // Month 13 of 2015 carries into January 2016, and hour 25 then carries into 01:00 on the 2nd.
    const double d = Date("date_create_datetime", {Num(2015), Num(13), Num(1), Num(25), Num(0), Num(0)});
    EXPECT_EQ(UtcText(d), "2016-01-02 01:00:00");
}

TEST_F(DateBuiltins, ValidDatesAndTimes)
{
    // 2100 is written as 1900 + 200 and is no leap year, being divisible by 100 but not by 400.
    // The year 1969 is refused although the day exists, in line with the limit on building dates.
    // Hour 24 and minute 60 are out of range here and are not normalised.
    const struct {
        const char* name;
        std::vector<double> args;
        double expected;
    } cases[] = {
        {"date_valid_date", {2016, 2, 29}, 1}, {"date_valid_date", {2015, 2, 29}, 0},
        {"date_valid_date", {1969, 1, 1}, 0},  {"date_valid_date", {2000, 2, 29}, 1},
        {"date_valid_date", {1900 + 200, 2, 29}, 0}, {"date_valid_date", {2015, 4, 31}, 0},
        {"date_valid_date", {2015, 0, 1}, 0},  {"date_valid_date", {2015, 12, 0}, 0},
        {"date_valid_time", {24, 0, 0}, 0},    {"date_valid_time", {23, 59, 59}, 1},
        {"date_valid_time", {0, 60, 0}, 0},    {"date_valid_time", {0, 0, -1}, 0},
        {"date_valid_datetime", {2016, 2, 29, 23, 0, 0}, 1}, {"date_valid_datetime", {2016, 2, 29, 24, 0, 0}, 0},
        {"date_valid_datetime", {2015, 2, 29, 0, 0, 0}, 0},
    };
    for (const auto& c : cases) {
        std::vector<Value> values;
        for (double a : c.args) values.push_back(Num(a));
        std::vector<Value*> pointers;
        // Pointers are taken after the list of values is complete, because a vector that grows may
        // move its elements and leave earlier pointers dangling.
        for (Value& v : values) pointers.push_back(&v);
        Value* result = NewResult();
        // The number of arguments varies by row, so the builtin is called by its index with an
        // array of pointers instead of through Call.
        VM_CallBuiltinById(nullptr, nullptr, result, int32_t(values.size()), IndexOf(c.name), pointers.data());
        EXPECT_EQ(RealOf(*result), c.expected) << c.name << " " << c.args[0] << "-" << c.args[1] << "-" << c.args[2];
    }
}

TEST_F(DateBuiltins, StepsWorkInUniversalTimeAndNormalise)
{
    const double jan31 = Utc(2015, 1, 31, 12);
    // Adding a month changes the month field and lets the day run over: 31 February 2015 is three
    // days past the 28th and becomes 3 March. In the leap year 2016 the same step gives 2 March,
    // and a year after 29 February is 1 March.
    EXPECT_EQ(UtcText(Date("date_inc_month", {Num(jan31), Num(1)})), "2015-03-03 12:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_month", {Num(Utc(2016, 1, 31)), Num(1)})), "2016-03-02 00:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_day", {Num(Utc(2016, 3, 1)), Num(-1)})), "2016-02-29 00:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_year", {Num(Utc(2016, 2, 29)), Num(1)})), "2017-03-01 00:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_week", {Num(jan31), Num(2)})), "2015-02-14 12:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_hour", {Num(jan31), Num(13)})), "2015-02-01 01:00:00");
    EXPECT_EQ(UtcText(Date("date_inc_minute", {Num(jan31), Num(-61)})), "2015-01-31 10:59:00");
    EXPECT_EQ(UtcText(Date("date_inc_second", {Num(jan31), Num(3601)})), "2015-01-31 13:00:01");
    // The local setting does not change a step.
    EXPECT_TRUE(DateUseLocalTime);
    // The two sides can be compared exactly because the half second is still there once, not added
    // again by the step.
    EXPECT_EQ(Date("date_inc_day", {Num(jan31), Num(1)}), Utc(2015, 2, 1, 12));
    EXPECT_EQ(Date("date_inc_day", {Num(20000), Num(1)}), -1) << "a date before 1970 cannot be stepped";
}

TEST_F(DateBuiltins, PositionsInTheYear)
{
    DateUseLocalTime = false;
    // Days count from 1, but hours, minutes and seconds count from 0. The week is the day number
    // divided by 7 without the remainder, so 6 January is in week 0 and 7 January in week 1. Dates
    // before 1970 cannot be split: the month and week then read -1, but the day and second of the
    // year read 0.
    const struct {
        const char* name;
        double date;
        double expected;
    } cases[] = {
        {"date_get_day_of_year", Utc(2015, 1, 1), 1},
        {"date_get_day_of_year", Utc(2016, 12, 31, 23, 59, 59), 366},
        {"date_get_day_of_year", Utc(2015, 12, 31), 365},
        {"date_get_day_of_year", Utc(2015, 3, 1), 60},
        {"date_get_week", Utc(2015, 1, 6), 0},
        {"date_get_week", Utc(2015, 1, 7), 1},
        {"date_get_hour_of_year", Utc(2015, 1, 1, 5, 30), 5},
        {"date_get_hour_of_year", Utc(2015, 1, 2), 24},
        {"date_get_minute_of_year", Utc(2015, 1, 1, 1, 2, 59), 62},
        {"date_get_second_of_year", Utc(2015, 1, 1), 0},
        {"date_get_second_of_year", Utc(2016, 3, 1, 0, 0, 7), (31 + 29) * 86400.0 + 7},
        {"date_get_day_of_year", 20000, 0},
        {"date_get_second_of_year", 20000, 0},
        {"date_get_week", 20000, -1},
        {"date_get_month", 20000, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.name, {Num(c.date)}), c.expected) << c.name << " " << c.date;
}

TEST_F(DateBuiltins, SpansAreFractionalAndNeverNegative)
{
    const double a = Utc(2015, 1, 1);
    // A year counts as 365.25 days and a month as a twelfth of that, 30.4375, whatever the
    // calendar says. Swapping the two dates gives the same span, so 10.5 days back is 1.5 weeks.
    const struct {
        const char* name;
        double b;
        double expected;
    } cases[] = {
        {"date_year_span", a + 365.25, 1},  {"date_year_span", a - 365.25, 1}, {"date_month_span", a + 30.4375, 1},
        {"date_week_span", a - 10.5, 1.5},  {"date_day_span", a + 1.25, 1.25}, {"date_hour_span", a - 0.5, 12},
        {"date_minute_span", a + 0.5, 720}, {"date_second_span", a + 1, 86400},
    };
    for (const auto& c : cases) EXPECT_NEAR(Date(c.name, {Num(a), Num(c.b)}), c.expected, 1e-9) << c.name;
    EXPECT_EQ(Date("date_year_span", {Num(a + 365.25), Num(a)}), 1.0) << "exactly 1";
}

TEST_F(DateBuiltins, ComparesAndParts)
{
    const double morning = Utc(2015, 6, 1, 8), evening = Utc(2015, 6, 1, 20), later = Utc(2015, 6, 2, 1);
    // Comparing dates ignores the time of day and comparing times ignores the day. That is why
    // 01:00 on the 2nd is later as a date but earlier as a time than 20:00 on the 1st.
    const struct {
        const char* name;
        double a, b, expected;
    } cases[] = {
        {"date_compare_datetime", morning, evening, -1}, {"date_compare_datetime", evening, morning, 1},
        {"date_compare_datetime", morning, morning, 0},  {"date_compare_date", morning, evening, 0},
        {"date_compare_date", later, evening, 1},        {"date_compare_time", later, evening, -1},
        {"date_compare_time", evening, morning + 2, 1},  {"date_compare_time", morning, morning + 3, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.name, {Num(c.a), Num(c.b)}), c.expected) << c.name;
    EXPECT_EQ(Date("date_date_of", {Num(42000.75)}), 42000);
    EXPECT_EQ(Date("date_time_of", {Num(42000.75)}), 0.75);
    EXPECT_EQ(Date("date_time_of", {Num(-2.25)}), -0.25) << "the fraction keeps the sign";
    // A bare time is a plain fraction of a day without the added half second: 45036 / 86400 =
    // 0.52125. The half second would be far outside this tolerance.
    EXPECT_NEAR(Date("date_create_time", {Num(12), Num(30), Num(36)}), (12 * 3600 + 30 * 60 + 36) / 86400.0, 1e-15);
    EXPECT_EQ(std::string(VM_LastErrorText()), "");
}

TEST_F(DateBuiltins, MonthAndYearLengths)
{
    DateUseLocalTime = false;
    // For a date that cannot be split, the month has 0 days and the year is not a leap year, yet
    // the year still has 365 days. Callers cannot recognise a bad date by the year length.
    const struct {
        const char* name;
        double date;
        double expected;
    } cases[] = {
        {"date_days_in_month", Utc(2016, 2, 10), 29}, {"date_days_in_month", Utc(2015, 2, 10), 28},
        {"date_days_in_month", Utc(2015, 4, 30), 30}, {"date_days_in_month", 20000, 0},
        {"date_days_in_year", Utc(2016, 7, 1), 366},  {"date_days_in_year", Utc(2100, 7, 1), 365},
        {"date_days_in_year", 20000, 365},            {"date_leap_year", Utc(2000, 1, 1), 1},
        {"date_leap_year", Utc(2015, 1, 1), 0},       {"date_leap_year", 20000, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Date(c.name, {Num(c.date)}), c.expected) << c.name << " " << c.date;
}

TEST_F(DateBuiltins, BeforeAndAfter1970)
{
    // 400 days before 1970. Getters answer -1 for such a date and the text functions give "invalid
    // time", without raising an error.
    const double old = Utc(1970, 1, 1) - 400;
    EXPECT_EQ(Date("date_get_year", {Num(old)}), -1);
    EXPECT_EQ(Date("date_get_weekday", {Num(old)}), -1);
    EXPECT_EQ(Date("date_days_in_year", {Num(old)}), 365);
    EXPECT_EQ(TextOfResult(Call("date_datetime_string", {Num(old)})), "invalid time");
    EXPECT_EQ(Date("date_is_today", {Num(old)}), 0);
    EXPECT_EQ(Date("date_get_year", {Num(1e300)}), -1) << "too far to split";

    // Moments just after 1970 began split like any other.
    DateUseLocalTime = false;
    // Half a second past the fourth second still reads as 4, because fractions of a second are cut
    // off and not rounded. In the last check 0.00005 of a day is about 4.3 seconds.
    EXPECT_EQ(UtcText(25569 + 4.5 / 86400), "1970-01-01 00:00:04");
    EXPECT_EQ(UtcText(Utc(1970, 1, 1)), "1970-01-01 00:00:00");
    EXPECT_EQ(Date("date_get_day_of_year", {Num(25569.00005)}), 1);
}

TEST_F(DateBuiltins, NowAndToday)
{
    const time_t before = time(nullptr);
    const double now = Date("date_current_datetime", {});
    const double t = (now - 25569) * 86400;
    EXPECT_GE(t, double(before));
    // One second of leeway covers the half second added to the current time.
    EXPECT_LE(t, double(time(nullptr)) + 1);
    // Despite their names, both builtins return the full current moment, not a whole day or a bare
    // fraction. The tolerance of two seconds allows for the clock moving on between the calls.
    EXPECT_NEAR(Date("date_current_date", {}), now, 2.0 / 86400);
    EXPECT_NEAR(Date("date_current_time", {}), now, 2.0 / 86400);
    EXPECT_EQ(Date("date_is_today", {Num(now)}), 1);
    EXPECT_EQ(Date("date_is_today", {Num(now - 1)}), 0);
    EXPECT_EQ(Date("date_is_today", {Num(now + 366)}), 0) << "the same day of another year";

    const struct tm* current = Date_CurrentTime();
    ASSERT_NE(current, nullptr);
    struct tm local;
    const time_t n = time(nullptr);
    // Filled into a struct of the test's own, so that this conversion cannot overwrite the one
    // that current points to.
    localtime_r(&n, &local);
    EXPECT_EQ(current->tm_year, local.tm_year);
    EXPECT_EQ(current->tm_yday, local.tm_yday);
    EXPECT_EQ(current->tm_hour, local.tm_hour) << "local time while the switch is set";
}

// The texts are made in the user's locale without touching the process's
// own, which keeps printing numbers with a point.
TEST_F(DateBuiltins, TextsLeaveTheProcessLocaleAlone)
{
    // Copied into a string at once, because the text setlocale returns may be overwritten by a
    // later call.
    const std::string localeBefore = std::setlocale(LC_ALL, nullptr);
    char number[32];
    std::snprintf(number, sizeof number, "%.2f", 1.5);
    EXPECT_STREQ(number, "1.50");
    DateUseLocalTime = false;
    const double d = Utc(2000, 1, 1, 13, 4, 5);
    const std::string full = TextOfResult(Call("date_datetime_string", {Num(d)}));
    const std::string date = TextOfResult(Call("date_date_string", {Num(d)}));
    const std::string time = TextOfResult(Call("date_time_string", {Num(d)}));
    EXPECT_NE(full.find("13:04:05"), std::string::npos) << full;
    EXPECT_NE(full.find("2000"), std::string::npos) << full;
    // Looks for "00" and not "2000", since a locale may write the year of a short date with two
    // digits.
    EXPECT_NE(date.find("00"), std::string::npos) << date;
    // The time has to start with the hour on a 24-hour clock, in universal time because the switch
    // is off.
    EXPECT_EQ(time.find("13"), 0u) << time;
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), localeBefore);
    std::snprintf(number, sizeof number, "%.2f", 1.5);
    EXPECT_STREQ(number, "1.50");
}

}  // namespace
