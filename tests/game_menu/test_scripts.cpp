// The text, number, bit and pad-label scripts on a table of cases, run by
// the fixture's probe in the game and read back from the trace.
#include <cmath>
#include <cstdlib>

#include "tests/game_menu/play_trace.h"

namespace {

// One run of a single step serves the whole suite. The tests look up what the probe noted by
// label, so a label here must match the probe's text exactly.
class MenuScripts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        trace_ = new PlayTrace(Play(1, "rm_menu_scripts"));
    }
    // Checked in every test: a failure in the suite's set-up would only skip them.
    void SetUp() override { ASSERT_EQ(trace_->exitCode, 0); }
    static void TearDownTestSuite()
    {
        RemoveFolder(*trace_);
        delete trace_;
        trace_ = nullptr;
    }
    // A noted line is a value and its kind, such as "0.25 number". The last word is checked, and
    // strtod stops at the blank and returns 0.25. The check is an EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    static double Number(const std::string& label)
    {
        const std::string v = trace_->Noted(label);
        EXPECT_EQ(v.substr(v.rfind(' ') + 1), "number") << label;
        return std::strtod(v.c_str(), nullptr);
    }
    static PlayTrace* trace_;
};
PlayTrace* MenuScripts::trace_ = nullptr;

struct Case {
    const char* label;
    const char* noted;  // value and kind
};

// A mismatch does not stop the loop, so one run reports all wrong rows, each with its label.
void ExpectTable(const PlayTrace& t, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) EXPECT_EQ(t.Noted(c.label), c.noted) << c.label;
}

TEST_F(MenuScripts, CommaStringGroupsTheDigitsOfTheWholePart)
{
    // The fraction is cut, not rounded: 1000.9 gives 1,000. The minus sign does not count as a
    // digit, or -123 would come out as "-,123".
    ExpectTable(*trace_, {{"comma_string(999)", "999 string"},
                          {"comma_string(1000.9)", "1,000 string"},
                          {"comma_string(0)", "0 string"},
                          {"comma_string(1234567)", "1,234,567 string"},
                          {"comma_string(1000)", "1,000 string"},
                          {"comma_string(123)", "123 string"},
                          {"comma_string(-1234)", "-1,234 string"},
                          {"comma_string(-123)", "-123 string"}});
}

TEST_F(MenuScripts, RandPmOfZeroDrawsNothingAndOtherwiseDrawsOnce)
{
    EXPECT_EQ(trace_->Noted("rand_pm(0)"), "0 number");
    const double first = Number("first random");
    const double second = Number("second random");
    // If the two draws were equal, the checks below could not tell whether the sequence had moved.
    EXPECT_NE(first, second);
    EXPECT_EQ(Number("random after rand_pm(0)"), first) << "the sequence did not move";
    EXPECT_EQ(Number("random after rand_pm(3)"), second) << "one draw, no more";
    // The one draw, from 0 to 1, is spread over -3 to 3: a draw of 0.75 would give 0.75 * 6 - 3 =
    // 1.5.
    EXPECT_NEAR(Number("rand_pm(3)"), first * 6 - 3, 1e-12);
}

TEST_F(MenuScripts, WrappingEndsForAnyValue)
{
    // normaling wraps into 0 up to the limit and drops the fraction: -6 + 10 = 4, and 2.7 gives 2.
    // normalize_dir keeps it: 725.5 - 720 = 5.5. At -1e+300 adding 5 or 360 no longer changes a
    // double, so wrapping by repeated addition would never end; 0 is expected there, as for a
    // limit of zero or less.
    ExpectTable(*trace_, {{"normaling(-6,5)", "4 number"},
                          {"normaling(5,5)", "0 number"},
                          {"normaling(2.7,5)", "2 number"},
                          {"normaling(-1,5)", "4 number"},
                          {"normaling(7,5)", "2 number"},
                          {"normaling(-1e+300,5)", "0 number"},
                          {"normaling(3,0)", "0 number"},
                          {"normaling(3,-2)", "0 number"},
                          {"normalize_dir(-720)", "0 number"},
                          {"normalize_dir(359.9)", "359.9 number"},
                          {"normalize_dir(725.5)", "5.5 number"},
                          {"normalize_dir(-90)", "270 number"},
                          {"normalize_dir(360)", "0 number"},
                          {"normalize_dir(-inf)", "0 number"},
                          {"normalize_dir(-1e+300)", "0 number"}});
}

TEST_F(MenuScripts, TimeStringShowsHoursMinutesAndSeconds)
{
    // The argument is in microseconds, and part seconds are cut: 59999999 is still 59 seconds.
    // 3.725e+09 is 3725 seconds, or 1:02:05. Hours run on past a day, so 90061 seconds give
    // 25:01:01.
    ExpectTable(*trace_, {{"time_string(0)", "0:00:00 string"},
                          {"time_string(59999999)", "0:00:59 string"},
                          {"time_string(3.725e+09)", "1:02:05 string"},
                          {"time_string(9.0061e+10)", "25:01:01 string"}});
}

TEST_F(MenuScripts, BitsAreSixtyFourBitIntegers)
{
    // Bits are numbered from 1: 5 is binary 101, so bits 1 and 3 are set and 2 is not. Bit 33 is
    // 4294967296, which does not fit in 32 bits. Clearing bit 2 of 7 leaves 5. The kind matters as
    // well: changed values come back as int64, tests as plain numbers.
    ExpectTable(*trace_, {{"bit_check(5,1)", "1 number"},
                          {"bit_check(5,2)", "0 number"},
                          {"bit_check(5,3)", "1 number"},
                          {"bit_check(-1,64)", "0 number"},
                          {"bit_set(0,33)", "4294967296 int64"},
                          {"bit_off(7,2)", "5 int64"},
                          {"bit_bitnum(255)", "8 int64"},
                          {"bit_bitnum(1099511627776)", "0 int64"},
                          {"bit_script()", "0 number"},
                          {"weight_f(3,1)", "1 number"},
                          {"weight_f(-2,1)", "1 number"},
                          {"weight_f(2,0)", "0.25 number"}});
}

TEST_F(MenuScripts, BaseStringResolvesTagsAndEndsOnMalformedText)
{
    // A tag gives its text before the colon, and one without a colon gives nothing, so
    // A<bc:de>F<end> becomes AbcF. Inner tags go first: <<a:b>:c> turns into <a:c> and then a. An
    // unclosed < or a stray > stays as text.
    ExpectTable(*trace_, {{"get_base_string(A<bc:de>F<end>)", "AbcF string"},
                          {"get_base_string(plain text)", "plain text string"},
                          {"get_base_string(a<b)", "a<b string"},
                          {"get_base_string(x>y<z)", "x>y<z string"},
                          {"get_base_string(a>b<c:d>e)", "a>bce string"},
                          {"get_base_string(<<a:b>:c>)", "a string"},
                          {"get_base_string()", " string"},
                          {"STRING_FUNCTION()", "0 number"}});
}

TEST_F(MenuScripts, PadButtonLabels)
{
    // An unknown first argument, or one given as text, yields the number 0 and not a label. A
    // fraction in the button is dropped, so 32769.7 gives A. With 12 buttons, 12 is the last one
    // named and 13 gives the question marks.
    ExpectTable(*trace_, {{"get_button_name(1,32771)", "X string"},
                          {"get_button_name(1,32781)", "????? string"},
                          {"get_button_name(0,32769)", "- string"},
                          {"get_button_name(3,32769)", "0 number"},
                          {"get_button_name(\"1\",32769)", "0 number"},
                          {"get_button_name_xi(32769.7)", "A string"},
                          {"get_button_name_xi(32780)", "StkR string"},
                          {"no joystick: get_button_name(2,5)", "????? string"},
                          {"12 buttons: get_button_name(2,5)", "5 string"},
                          {"12 buttons: get_button_name(2,12)", "12 string"},
                          {"12 buttons: get_button_name(2,13)", "????? string"}});
}

}  // namespace
