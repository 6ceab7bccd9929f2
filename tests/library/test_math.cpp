/*
 * Fixes the exact results of the math builtins, mostly by calling them by name with script values
 * and comparing without tolerance. Some builtins work in double precision and others round to
 * single and snap results close to zero or to a whole number, so the long decimals in the tables
 * are part of the behaviour that scripts see. Where a plain C++ function stands behind a builtin,
 * several tests call that too and expect the same value. Bad input falls into three groups: it
 * gives zero with a report, it ends the game as fatal, or it passes silently as infinity or NaN.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "runner/library/math_functions.h"
#include "tests/library/library_fixture.h"

namespace {

using MathTest = LibraryTest;

// Exact expected values below were computed apart from this code, by
// rounding every step to single precision with the rules of each builtin.
struct Unary {
    const char* name;
    double x;
    double expected;
};

TEST_F(MathTest, RoundingIsExactAndRoundTiesToEven)
{
    // Results too large for a 64-bit integer, such as 1e300 and -1e19, both become its lowest
    // value whatever their sign. 4503599627370497 is 2^52 + 1 and has to come back unchanged,
    // which adding 0.5 and cutting off would not achieve. The floor of 0.9999999999 is 0 because
    // the argument stays a double; rounded to single it would be 1. The angle conversions use the
    // single precision pi, hence 57.29577791868205 for one radian.
    const Unary cases[] = {
        {"round", 2.5, 2},
        {"round", 3.5, 4},
        {"round", -2.5, -2},
        {"round", -3.5, -4},
        {"round", -0.5, 0},
        {"round", 0.5, 0},
        {"round", 1.5, 2},
        {"round", 2.4999999, 2},
        {"round", -7.6, -8},
        {"round", 1e300, -9223372036854775808.0},
        {"round", -1e19, -9223372036854775808.0},
        {"round", 4503599627370497.0, 4503599627370497.0},
        {"floor", 0.9999999999, 0},
        {"floor", -0.5, -1},
        {"ceil", 1.0000000001, 2},
        {"ceil", -0.5, 0},
        {"frac", -2.5, -0.5},
        {"frac", 3.75, 0.75},
        {"frac", 4, 0},
        {"sign", 0, 0},
        {"sign", -0.0, 0},
        {"sign", -3, -1},
        {"sign", 1e-300, 1},
        {"abs", -4.5, 4.5},
        {"sqr", -3, 9},
        {"sqrt", 6.25, 2.5},
        {"exp", 0, 1},
        {"ln", 1, 0},
        {"log10", 1000, 3},
        {"log2", 8, 3},
        {"degtorad", 180, 3.1415927410125732},
        {"degtorad", 1, 0.017453293005625408},
        {"radtodeg", 3.1415927410125732, 180},
        {"radtodeg", 1, 57.29577791868205},
    };
    for (const Unary& c : cases) {
        const double r = RealOf(Call(c.name, {Num(c.x)}));
        EXPECT_EQ(r, c.expected) << c.name << "(" << c.x << ")";
    }
    // Negative zero compares equal to zero, so the table above cannot tell them apart and the sign
    // bit is checked here.
    EXPECT_FALSE(std::signbit(Math_Round(-0.4))) << "through a 64-bit integer: no negative zero";
    EXPECT_EQ(Error_Occurred, false);
}

TEST_F(MathTest, PowersAndLogarithmsTakeTheirArgumentsInOrder)
{
    // This argument is read as a double, which accepts numeric text, unlike the single precision
    // arguments of sin further down.
    EXPECT_EQ(RealOf(Call("power", {Str("2"), Num(3)})), 8) << "text arguments convert";
    EXPECT_EQ(RealOf(Call("power", {Num(9), Num(0.5)})), 3);
    // Compared with the quotient of two logarithms, not with 3, because that division need not
    // come out whole to the last bit.
    EXPECT_EQ(RealOf(Call("logn", {Num(2), Num(8)})), std::log(8.0) / std::log(2.0)) << "the base comes first";
    EXPECT_EQ(RealOf(Call("logn", {Num(10), Num(100)})), std::log(100.0) / std::log(10.0));
    EXPECT_TRUE(std::isinf(RealOf(Call("ln", {Num(0)})))) << "domain errors are the C library's, unreported";
    EXPECT_TRUE(std::isnan(RealOf(Call("log10", {Num(-1)}))));
    EXPECT_FALSE(Error_Occurred);
}

TEST_F(MathTest, NegativeSquareRootReportsAndGivesZero)
{
    // The script goes on after this error and uses the 0, whereas the logarithms above give
    // infinity or NaN without a report.
    EXPECT_EQ(RealOf(Call("sqrt", {Num(-1)})), 0);
    EXPECT_TRUE(Error_Occurred);
    EXPECT_NE(Reported().find("Cannot apply sqrt to negative number."), std::string::npos) << Reported();
    EXPECT_TRUE(exits().empty()) << "not fatal";
}

struct Trig {
    const char* name;
    double x;
    double expected;
};

TEST_F(MathTest, TrigonometryRoundsToSingleAndSnapsNearZero)
{
    // Results close to zero are replaced by 0: 0.000001 is still replaced while 0.00002 is kept,
    // so the limit lies between them. Nothing is snapped near other values, which is why dcos(60)
    // stays at 0.4999999701976776. At 90 degrees dtan gives a large finite number, as the angle in
    // radians is not exactly half of pi.
    const Trig cases[] = {
        {"sin", 3.1415927410125732, 0},  // -8.74e-8 snapped
        {"sin", 0.5, 0.4794255495071411},
        {"cos", 2, -0.416146844625473},
        {"tan", 1, 1.5574077367782593},
        {"arctan", 3, 1.249045729637146},
        {"arcsin", 0.5, 0.5235987901687622},
        {"arccos", 1, 0},
        {"arccos", -1, 3.1415927410125732},
        {"arcsin", 0.3, 0.30469265580177307},
        {"sin", 0.000001, 0},  // below the snap
        {"sin", 0.00002, 1.9999999494757503e-05},
        {"dsin", 180, 0},
        {"dsin", 360, 0},
        {"dcos", 90, 0},
        {"dcos", 270, 0},
        {"dsin", 30, 0.5},
        {"dcos", 60, 0.4999999701976776},
        {"dcos", 30, 0.8660253882408142},
        {"dtan", 45, 1},
        {"dtan", 90, -22877332.0},
        {"dsin", 1.5, 0.026176949962973595},
        {"darcsin", 0.5, 30},
        {"darccos", -1, 180},
        {"darccos", 0.3, 72.54238891601562},
        {"darctan", 0.5, 26.56505012512207},
    };
    for (const Trig& c : cases) {
        const double r = RealOf(Call(c.name, {Num(c.x)}));
        EXPECT_EQ(r, c.expected) << c.name << "(" << c.x << ")";
    }
    EXPECT_EQ(RealOf(Call("arctan2", {Num(1), Num(1)})), 0.7853981852531433);
    EXPECT_EQ(RealOf(Call("darctan2", {Num(1), Num(1)})), 45);
    EXPECT_EQ(RealOf(Call("darctan2", {Num(-1), Num(-1)})), -135);
    // In the order y, x this is the angle whose tangent is 0.1 / 3, just under 2 degrees. Reversed
    // arguments would give about 88.
    EXPECT_EQ(RealOf(Call("darctan2", {Num(0.1), Num(3)})), 1.9091523885726929) << "y comes first";
    EXPECT_FALSE(Error_Occurred);

    // The plain entry points give the same values.
    EXPECT_EQ(Math_DSin(30.0f), 0.5f);
    EXPECT_EQ(Math_DCos(90.0f), 0.0f);
    EXPECT_EQ(double(Math_DArcCos(0.3f)), 72.54238891601562);
}

TEST_F(MathTest, InverseFunctionsOutsideTheirRangeReportAndGiveZero)
{
    const struct {
        const char* name;
        double x;
        const char* message;
    } cases[] = {
        {"arcsin", 2, "Error in function arcsin()."},
        {"arccos", -1.5, "Error in function arccos()."},
        {"darcsin", 1.01, "Error in function arcsin()."},
        {"darccos", -3, "Error in function arccos()."},
    };
    for (const auto& c : cases) {
        // Reset for each row, or the flag left by the first error would satisfy the rows after it.
        Error_Occurred = false;
        // The functions that work in degrees report under the names of the radian ones, so
        // darcsin(1.01) complains about arcsin().
        EXPECT_EQ(RealOf(Call(c.name, {Num(c.x)})), 0) << c.name;
        EXPECT_TRUE(Error_Occurred) << c.name;
        EXPECT_NE(Reported().find(c.message), std::string::npos) << Reported();
    }
    EXPECT_TRUE(exits().empty());
}

struct Direction {
    // Coordinates are singles as in the plain function, so passing them through a script value as
    // doubles and back changes nothing.
    float x1, y1, x2, y2;
    double expected;
};

TEST_F(MathTest, PointDirectionCountsCounterClockwiseWithYDown)
{
    // With y growing downwards, a target below the start is at 270 and one above it at 90. For (3,
    // 4) the angle is 360 - 53.13 = 306.87. Two equal points have no direction and give 0.
    const Direction cases[] = {
        {0, 0, 1, 0, 0},
        {0, 0, 0, 1, 270},
        {0, 0, 0, -1, 90},
        {0, 0, -1, 0, 180},
        {0, 0, 1, 1, 315},
        {0, 0, 1, -1, 45},
        {0, 0, 0, 0, 0},
        {0, 0, 3, 4, 306.8699035644531},
        {10.5f, 20.25f, -7.125f, 3.5f, 136.45811462402344},
        {100, 100, 100.1f, 200, 270.05731201171875},
        {0, 0, -3, 0.5f, 189.4623260498047},
    };
    for (const Direction& c : cases) {
        const double r = RealOf(Call("point_direction", {Num(c.x1), Num(c.y1), Num(c.x2), Num(c.y2)}));
        EXPECT_EQ(r, c.expected) << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_EQ(double(Math_PointDirection(c.x1, c.y1, c.x2, c.y2)), c.expected);
    }
}

struct LengthDir {
    float length, direction;
    double x, y;
};

TEST_F(MathTest, LengthDirRoundsToSingleAndSnapsJustPastWholeNumbers)
{
    // The x part is length * cos and the y part is -length * sin, so 90 degrees points up with y =
    // -10. A result just beyond a whole number is pulled back to it, as 5.00002 becomes 5, but one
    // just short of it stays, as 4.99998 does. A negative length points the opposite way.
    const LengthDir cases[] = {
        {10, 90, 0, -10},
        {10, 60, 4.999999523162842, -8.66025447845459},  // just below 5: not snapped
        {3, 30, 2.598076105117798, -1.5},
        {10, 0, 10, 0},
        {5.00002f, 0, 5, 0},  // just beyond 5: snapped
        {4.99998f, 0, 4.9999799728393555, 0},
        {7, 45, 4.949747562408447, -4.949747562408447},
        {12.5f, 135, -8.838834762573242, -8.838834762573242},
        {100, 200.5f, -93.66720581054688, 35.020755767822266},
        {-3, 30, -2.598076105117798, 1.5},
        {1, 1, 0.9998477101325989, -0.017452405765652657},
    };
    for (const LengthDir& c : cases) {
        EXPECT_EQ(RealOf(Call("lengthdir_x", {Num(c.length), Num(c.direction)})), c.x)
            << c.length << " at " << c.direction;
        EXPECT_EQ(RealOf(Call("lengthdir_y", {Num(c.length), Num(c.direction)})), c.y)
            << c.length << " at " << c.direction;
        EXPECT_EQ(double(Math_LengthDirX(c.length, c.direction)), c.x);
        EXPECT_EQ(double(Math_LengthDirY(c.length, c.direction)), c.y);
    }
}

TEST_F(MathTest, DistancesAndDotProducts)
{
    EXPECT_EQ(RealOf(Call("point_distance", {Num(0), Num(0), Num(3), Num(4)})), 5);
    // The nearest single to 0.1 is 0.10000000149011612, so the distance shows that the rounding
    // happened on the argument.
    EXPECT_EQ(RealOf(Call("point_distance", {Num(0), Num(0), Num(0.1), Num(0)})), 0.10000000149011612)
        << "the argument is read as a single";
    EXPECT_EQ(RealOf(Call("point_distance", {Num(1), Num(2), Num(4), Num(6.5)})), 5.408327102661133);
    EXPECT_EQ(RealOf(Call("point_distance_3d", {Num(0), Num(0), Num(0), Num(1), Num(2), Num(2)})), 3);
    EXPECT_EQ(RealOf(Call("point_distance_3d", {Num(1), Num(1), Num(1), Num(2), Num(3), Num(4.5)})),
              4.153311729431152);

    EXPECT_EQ(RealOf(Call("dot_product", {Num(1), Num(2), Num(3), Num(4)})), 11);
    // Unlike the distances, the dot products keep double precision, so the expected value is the
    // same expression in C++.
    EXPECT_EQ(RealOf(Call("dot_product", {Num(0.1), Num(0.2), Num(0.3), Num(0.4)})), 0.1 * 0.3 + 0.2 * 0.4)
        << "in double";
    EXPECT_EQ(RealOf(Call("dot_product_3d", {Num(1), Num(2), Num(3), Num(4), Num(5), Num(6)})), 32);
    EXPECT_EQ(RealOf(Call("dot_product_normalised", {Num(1), Num(0), Num(0), Num(1)})), 0);
    // The product is 4 and the lengths are the square roots of 2 and 8 rounded to single, so
    // parallel vectors can come out slightly above 1. Code that needs a value within -1 to 1 has
    // to limit it.
    EXPECT_EQ(RealOf(Call("dot_product_normalized", {Num(1), Num(1), Num(2), Num(2)})), 1.0000000342285429)
        << "lengths rounded to single, the division in double";
    EXPECT_EQ(RealOf(Call("dot_product_normalised", {Num(1), Num(2), Num(3), Num(4)})), 0.9838698956545271);
    EXPECT_EQ(RealOf(Call("dot_product_normalised", {Num(0.1), Num(0.2), Num(0.3), Num(0.4)})),
              0.9838699578661816);
    EXPECT_EQ(RealOf(Call("dot_product_3d_normalised", {Num(1), Num(2), Num(3), Num(4), Num(5), Num(6)})),
              0.9746318239642177);
    EXPECT_TRUE(std::isnan(RealOf(Call("dot_product_normalised", {Num(0), Num(0), Num(1), Num(1)}))))
        << "a zero vector divides by zero, unreported";
    EXPECT_FALSE(Error_Occurred);
}

TEST_F(MathTest, AngleDifferenceIsTheSignedTurnInSinglePrecision)
{
    // The result is the turn from b to a, from -180 up to but not including 180, so opposite
    // angles give -180 in either order. -90.5 - 90.25 is -180.75, which wraps to 179.25, and 725
    // against 5 is two full turns and gives 0. The last row is off from -0.2 in the fifth decimal,
    // because the steps in between are rounded to single.
    const struct {
        float a, b;
        double expected;
    } cases[] = {
        {10, 350, 20}, {350, 10, -20}, {0, 180, -180}, {180, 0, -180},
        {725, 5, 0},   {-90.5f, 90.25f, 179.25}, {0.1f, 0.3f, -0.20001220703125},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RealOf(Call("angle_difference", {Num(c.a), Num(c.b)})), c.expected) << c.a << " from " << c.b;
        EXPECT_EQ(double(Math_AngleDifference(c.a, c.b)), c.expected);
    }
}

TEST_F(MathTest, MinAndMaxReturnTheWinningArgumentItself)
{
    // Values are compared as numbers, so the text "1" ties with the number 1 and wins by coming
    // first. The winner keeps its kind and is not converted.
    const Value& m = Call("min", {Num(2), Str("1"), Num(1)});
    EXPECT_EQ(TextOfResult(m), "1") << "the first of the two equal smallest, as the string it was";
    EXPECT_EQ(RealOf(Call("max", {})), 0);
    EXPECT_EQ(RealOf(Call("min", {})), 0);
    EXPECT_EQ(RealOf(Call("max", {Num(1), Num(7), Num(-2)})), 7);
    const Value& tie = Call("max", {Num(3), I32(3)});
    EXPECT_EQ(Value_Kind(&tie), uint32_t(KIND_NUMBER)) << "ties keep the earlier";
    const Value& later = Call("max", {I32(3), Num(3.5)});
    EXPECT_EQ(RealOf(later), 3.5);
    // The same rule for integers: -4 comes back as a 64-bit integer although its neighbours are
    // doubles.
    const Value& three = Call("min3", {Num(5), I64(-4), Num(0)});
    EXPECT_EQ(Value_Kind(&three), uint32_t(KIND_INT64));
    EXPECT_EQ(three.i64, -4);

    // The plain forms, over pointers to values.
    Value a = Num(4), b = Str("9"), c = Num(-1);
    Value* values[] = {&a, &b, &c};
    Value* r = NewResult();
    Math_MaxValues(r, 3, values);
    EXPECT_EQ(TextOfResult(*r), "9");
    Math_MinValues(r, 3, values);
    EXPECT_EQ(RealOf(*r), -1);
    // With a count of 0 the list is not consulted and the result is the number 0, replacing the
    // value left by the call before.
    Math_MinValues(r, 0, values);
    EXPECT_EQ(RealOf(*r), 0);
    // The text in b was made for this test and handed over by pointer, so the test lets go of it
    // itself.
    Release(&b);
}

TEST_F(MathTest, MinOfManyValuesThroughThePlainForm)
{
    Value cells[40];
    Value* values[40];
    for (int i = 0; i < 40; ++i) {
        // Odd positions hold 100 - i and even ones 100 + i. The extremes are thus 61 at position
        // 39 and 138 at position 38, near the end of the list, where a loop that stopped early
        // would miss them.
        cells[i] = Num(100 - i * (i % 2 ? 1 : -1));
        values[i] = &cells[i];
    }
    Value* r = NewResult();
    Math_MinValues(r, 40, values);
    EXPECT_EQ(RealOf(*r), 100 - 39);
    Math_MaxValues(r, 40, values);
    EXPECT_EQ(RealOf(*r), 100 + 38);
}

TEST_F(MathTest, MeanMedianClampAndLerp)
{
    EXPECT_EQ(RealOf(Call("mean", {})), 0);
    EXPECT_EQ(RealOf(Call("mean", {Num(1), Num(2), Num(3), Num(4)})), 2.5);
    EXPECT_EQ(RealOf(Call("median", {})), 0);
    // The median is the sorted element at count / 2, so four values give the third one and not the
    // mean of the middle two.
    EXPECT_EQ(RealOf(Call("median", {Num(1), Num(2), Num(3), Num(4)})), 3) << "the upper middle";
    EXPECT_EQ(RealOf(Call("median", {Num(9), Num(-1), Num(5)})), 5);
    EXPECT_EQ(RealOf(Call("median", {Num(4), Num(4), Num(1), Num(8), Num(2), Num(7), Num(3)})), 4);
    // The lower limit is applied first and the upper one last: 5 is raised to 10 and then cut to
    // 0.
    EXPECT_EQ(RealOf(Call("clamp", {Num(5), Num(10), Num(0)})), 0) << "lo above hi gives hi";
    EXPECT_EQ(RealOf(Call("clamp", {Num(5), Num(0), Num(10)})), 5);
    EXPECT_EQ(RealOf(Call("clamp", {Num(-5), Num(0), Num(10)})), 0);
    EXPECT_EQ(RealOf(Call("clamp", {Num(15), Num(0), Num(10)})), 10);
    EXPECT_EQ(RealOf(Call("lerp", {Num(0), Num(10), Num(0.25)})), 2.5);
    // The amount is not limited to 0 to 1, so 2 runs past the second value: 4 + (2 - 4) * 2 = 0.
    EXPECT_EQ(RealOf(Call("lerp", {Num(4), Num(2), Num(2)})), 0);

    double many[20];
    // As 7 and 20 share no factor, this yields the numbers 0 to 19 once each in mixed order, and
    // the element at position 10 after sorting is 10.
    for (int i = 0; i < 20; ++i) many[i] = double((i * 7) % 20);
    EXPECT_EQ(Math_Median(20, many), 10);
    // Math_Median reorders the caller's array, so a caller that still needs the old order has to
    // pass a copy.
    for (int i = 1; i < 20; ++i) EXPECT_LE(many[i - 1], many[i]) << "sorted in place";
}

TEST_F(MathTest, EpsilonAcceptsOnlyZeroToOne)
{
    EXPECT_EQ(RealOf(Call("math_get_epsilon")), 1e-10);
    // Zero is accepted but stored as 1e-11, the smallest value in use, and the builtin itself
    // returns 0.
    EXPECT_EQ(RealOf(Call("math_set_epsilon", {Num(0)})), 0);
    EXPECT_EQ(RealOf(Call("math_get_epsilon")), 1e-11);
    Call("math_set_epsilon", {Num(0.001)});
    EXPECT_EQ(MathEpsilon, 0.001);
    // The upper end is excluded, so 1 is ignored just like the negative value and 0.001 stays in
    // force.
    Call("math_set_epsilon", {Num(1)});
    Call("math_set_epsilon", {Num(-0.5)});
    EXPECT_EQ(RealOf(Call("math_get_epsilon")), 0.001) << "out of range changes nothing";
    // NaN is turned into 0 while the argument is read, before the range check, so it sets the
    // smallest epsilon instead of being ignored.
    Call("math_set_epsilon", {Num(NAN)});
    EXPECT_EQ(MathEpsilon, 1e-11) << "NaN reads as 0";
}

TEST_F(MathTest, WrongArgumentKindsAreFatalAndNameTheBuiltin)
{
    // A text that looks like a number is still refused here, though power converts one. The call
    // records an exit with code 1 and leaves 0 in the result.
    const Value& r = Call("sin", {Str("1")});
    EXPECT_EQ(std::string(VM_LastErrorText()), "sin argument 1 incorrect type (string) expecting a Number (QXGF)")
        << "single-precision arguments take no text";
    EXPECT_EQ(RealOf(r), 0);
    ASSERT_EQ(exits().size(), 1u);
    EXPECT_EQ(exits()[0], 1);

    Call("abs", {MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(std::string(VM_LastErrorText()), "abs argument 1 incorrect type (undefined) expecting a Number (QXGR)");
    // Arguments are numbered from 1 in the message, so the null in second place is reported as
    // argument 2. The ending in brackets differs between the singles read here and the double read
    // by abs.
    Call("lengthdir_x", {Num(1), MakeKind(KIND_NULL)});
    EXPECT_EQ(std::string(VM_LastErrorText()),
              "lengthdir_x argument 2 incorrect type (null) expecting a Number (QXGF)");
}

TEST_F(MathTest, InfiniteAndNaNArgumentsReadAsZero)
{
    EXPECT_EQ(RealOf(Call("abs", {Num(INFINITY)})), 0);
    EXPECT_EQ(RealOf(Call("floor", {Num(NAN)})), 0);
    // The cosine of 0 is 1, which shows that the argument was replaced and not the result. In the
    // next line NaN becomes x = 0, leaving a point straight below at 270.
    EXPECT_EQ(RealOf(Call("dcos", {Num(-INFINITY)})), 1);
    EXPECT_EQ(RealOf(Call("point_direction", {Num(NAN), Num(0), Num(0), Num(1)})), 270);
}

}  // namespace
