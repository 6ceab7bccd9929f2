/*
 * Checks conversion between UTF-8 and UTF-16 units, substring and separator matching, and calendar
 * arithmetic on millisecond times. The text tests build a UTF-16 view from a UTF-8 literal, look
 * at its units and turn ranges of it back into UTF-8 through one helper. The date tests pass days
 * built by MakeDay and MakeDate to the functions that take a time apart, so the two directions
 * check one another. Months count from 0 throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "runner/code/value.h"
#include "runner/objectmodel/date_time.h"
#include "runner/objectmodel/text_views.h"

namespace {

std::string Utf8Of(const C_UTF16String& s, int32_t start, int32_t count)
{
    // The text is copied into a std::string first, because out.str must not be read once
    // Value_Free has run.
    Value out;
    C_UTF16String_ToValue(&s, &out, start, count);
    std::string text = out.str->text;
    Value_Free(&out);
    return text;
}

TEST(TextViews, SurrogatePairsBothWays)
{
    const char* text = "a\xF0\x9F\x98\x80";  // a, U+1F600
    C_UTF16String s(text);
    ASSERT_EQ(s.length, 3);
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, go into the high surrogate and its
    // lower ten, 0x200, into the low one.
    EXPECT_EQ(s.units[1], 0xD800 + 0x3D);
    EXPECT_EQ(s.units[2], 0xDC00 + 0x200);
    Value v;
    Value_InitString(&v, text);
    EXPECT_EQ(JS_CharCodeAt(&v, 0), 'a');
    EXPECT_EQ(JS_CharCodeAt(&v, 1), 0xD800 + 0x3D);
    EXPECT_EQ(JS_CharCodeAt(&v, 2), 0xDC00 + 0x200);
    EXPECT_EQ(JS_CharCodeAt(&v, 3), 0);
    Value_Free(&v);

    EXPECT_EQ(Utf8Of(s, 0, 3), text);
    EXPECT_EQ(Utf8Of(s, 2, 1), "\xED\xB8\x80") << "a lone low surrogate is written as its value";
    EXPECT_EQ(Utf8Of(s, 1, 1), "\xED\xA0\xBD") << "a high surrogate ending the range too";

    C_UTF16String mixed("\x7F\xD0\x96");  // U+007F, U+0416
    ASSERT_EQ(mixed.length, 2);
    EXPECT_EQ(mixed.units[1], 0x416);
    EXPECT_EQ(Utf8Of(mixed, 0, 1), "\x7F");
}

TEST(TextViews, AHighSurrogateBeforeAnotherUnitIsDropped)
{
    C_UTF16String s("abc");
    s.units[0] = 0xD801;
    EXPECT_EQ(Utf8Of(s, 0, 3), "bc");
}

TEST(TextViews, TheReaderStopsAtTheEndOfACutSequence)
{
    // A three-byte lead with one continuation byte, then the terminator and
    // bytes that must never be read.
    const char bytes[] = {'x', char(0xE2), char(0x82), 0, 'y', 0};
    Utf8Reader r(bytes);
    EXPECT_EQ(Utf8Reader_Next(&r), uint32_t('x'));
    EXPECT_EQ(Utf8Reader_Next(&r), 0xFFFDu);
    // The lead and its one continuation byte become a single U+FFFD, and the cursor stops on the
    // terminator at index 3 without passing it.
    EXPECT_EQ(r.cursor, bytes + 3);
    EXPECT_EQ(Utf8Reader_Next(&r), 0u);
    EXPECT_EQ(Utf8Reader_Next(&r), 0u) << "stays at the end";
    EXPECT_EQ(r.cursor, bytes + 3);
}

TEST(TextViews, IndexOfAndSplitMatch)
{
    C_UTF16String hay("abcabc"), needle("ca"), empty(""), shortText("abc");
    EXPECT_EQ(C_UTF16String_IndexOf(&hay, &needle, 0), 2);
    EXPECT_EQ(C_UTF16String_IndexOf(&hay, &needle, 3), -1);
    // An empty needle is found at the start position, held to the length: 5 becomes 3.
    EXPECT_EQ(C_UTF16String_IndexOf(&shortText, &empty, 5), 3);
    EXPECT_EQ(C_UTF16String_IndexOf(&shortText, &empty, 1), 1);
    EXPECT_EQ(C_UTF16String_IndexOf(&shortText, &hay, 0), -1);

    std::unique_ptr<SplitMatch> m(JS_SplitMatch("a,b", 1, ","));
    ASSERT_TRUE(m);
    // The end index is the position plus the separator's length, 1 + 1. The empty separator
    // further down adds nothing and matches even at the end of the text.
    EXPECT_EQ(m->endIndex, 2);
    EXPECT_EQ(m->captures, nullptr);
    EXPECT_EQ(JS_SplitMatch("a,b", 0, ","), nullptr);
    EXPECT_EQ(JS_SplitMatch("a,b", 3, ",,"), nullptr);
    std::unique_ptr<SplitMatch> e(JS_SplitMatch("ab", 2, ""));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->endIndex, 2);
}

TEST(DateArithmetic, YearsMonthsAndDates)
{
    const double feb29 = MakeDate(MakeDay(2000, 1, 29), 0);
    const double mar1 = MakeDate(MakeDay(2000, 2, 1), 0);
    const struct {
        double t;
        double year, month, date;
    } cases[] = {
        {0, 1970, 0, 1},
        {-1, 1969, 11, 31},
        {feb29, 2000, 1, 29},
        {mar1, 2000, 2, 1},
        {MakeDate(MakeDay(1900, 1, 28), 0), 1900, 1, 28},
        {MakeDate(MakeDay(1900, 2, 1), 0), 1900, 2, 1},
        {MakeDate(MakeDay(-1, 11, 31), 0), -1, 11, 31},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(YearFromTime(c.t), c.year) << c.t;
        EXPECT_EQ(MonthFromTime(c.t), c.month) << c.t;
        EXPECT_EQ(DateFromTime(c.t), c.date) << c.t;
    }
    // 1970 to 2000 is 30 * 365 + 7 leap days = 10957 days, then 31 for January and 29 for
    // February.
    EXPECT_EQ(MakeDay(2000, 2, 1), 11017);
    EXPECT_EQ(MakeDay(2000, -1, 1), MakeDay(1999, 11, 1));
    EXPECT_EQ(MakeDay(1999, 13, 1), MakeDay(2000, 1, 1));
    EXPECT_EQ(DaysInYear(1900), 365);
    EXPECT_EQ(DaysInYear(2000), 366);
    EXPECT_EQ(DaysInYear(2024), 366);
    EXPECT_EQ(TimeFromYear(1970), 0);
}

TEST(DateArithmetic, TimesAndClipping)
{
    // The hour is cut to a whole number before scaling, so 1.5 counts as 1.
    EXPECT_EQ(MakeTime(1.5, 0, 0, 0), 3600000);
    EXPECT_EQ(MakeTime(1, 2, 3, 4), 3723004);
    EXPECT_TRUE(std::isnan(MakeTime(INFINITY, 0, 0, 0)));
    EXPECT_TRUE(std::isnan(MakeDay(NAN, 0, 1)));
    EXPECT_TRUE(std::isnan(MakeDate(1, INFINITY)));
    EXPECT_EQ(TimeClip(8.64e15), 8.64e15);
    EXPECT_TRUE(std::isnan(TimeClip(8.64e15 + 1)));
    EXPECT_EQ(TimeClip(-2.5), -3);
}

}  // namespace
