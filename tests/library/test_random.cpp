/*
 * Compares the random builtins with ReferenceWell, a separate model of the same generator. A test
 * seeds both sides alike and then makes matching calls in the same order, so any difference in a
 * value or in the number of draws puts them out of step. Other tests cover the ends of the ranges,
 * the conversion of seeds, seeding from the clock and the old version switch. The generator's
 * state is shared by the builtins and by the plain Math_ and Random_ functions.
 */
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "runner/library/math_functions.h"
#include "tests/library/library_fixture.h"
#include "tests/support/reference_well.h"

namespace {

using RandomBuiltins = LibraryTest;

// Ties the model to fixed numbers first, because the other comparisons are worth no more than the
// model itself.
TEST_F(RandomBuiltins, TheReferenceAgreesWithKnownOutputs)
{
    // The first outputs for seed 12345 from a third implementation.
    ReferenceWell well(12345);
    EXPECT_EQ(well.Next(), 0x6645F496u);
    EXPECT_EQ(well.Next(), 0x2034EB28u);
    Call("random_set_seed", {Num(12345)});
    // With a bound of 1 the result is the raw 32-bit output divided by 2^32, so the first output
    // can be checked exactly.
    EXPECT_EQ(RealOf(Call("random", {Num(1)})), 0x6645F496u / 4294967296.0);
}

TEST_F(RandomBuiltins, ASeededSequenceOfMixedCallsReplaysExactly)
{
    const uint32_t seed = 20240611;
    // The second round seeds again and must repeat the first, which shows that seeding replaces
    // the whole state left by earlier draws.
    for (int round = 0; round < 2; ++round) {
        ReferenceWell well(seed);
        EXPECT_EQ(RealOf(Call("random_set_seed", {Num(seed)})), 0);
        EXPECT_EQ(RealOf(Call("random", {Num(10)})), well.Random(10));
        EXPECT_EQ(RealOf(Call("irandom", {Num(5)})), well.IRandom(5));
        EXPECT_EQ(RealOf(Call("random_range", {Num(3), Num(7)})), well.RandomRange(3, 7));
        // The model picks the index and the builtin the value: 0 to 2 stand for "a" to "c", and 3
        // for the number 4. Mixing kinds shows that choose returns its argument unchanged.
        const uint32_t k = well.Choose(4);
        const Value& picked = Call("choose", {Str("a"), Str("b"), Str("c"), Num(4)});
        if (k < 3)
            EXPECT_EQ(TextOfResult(picked), std::string(1, char('a' + k)));
        else
            EXPECT_EQ(RealOf(picked), 4);
        EXPECT_EQ(RealOf(Call("irandom", {Num(-3)})), well.IRandom(-3));
        EXPECT_EQ(RealOf(Call("irandom_range", {Num(5), Num(2)})), well.IRandomRange(5, 2));
        EXPECT_EQ(RealOf(Call("random", {Num(-10)})), well.Random(-10));
        EXPECT_EQ(RealOf(Call("irandom", {Num(2.9)})), well.IRandom(2)) << "truncated";
        EXPECT_EQ(RealOf(Call("random_range", {Num(8), Num(2)})), well.RandomRange(8, 2));
        EXPECT_EQ(RealOf(Call("choose", {})), 0) << "no draw";
        well.Choose(1);
        EXPECT_EQ(TextOfResult(Call("choose", {Str("only")})), "only") << "one draw all the same";
        EXPECT_EQ(RealOf(Call("irandom_range", {Num(-4), I32(4)})), well.IRandomRange(-4, 4));
        EXPECT_EQ(RealOf(Call("irandom", {Num(0)})), 0);
        // irandom(0) can only answer 0 but still uses up a draw, so the model has to draw too. The
        // equal-ended ranges below follow the same rule.
        well.IRandom(0);
        EXPECT_EQ(RealOf(Call("random", {Str("1e6")})), well.Random(1e6));
        EXPECT_EQ(RealOf(Call("irandom_range", {I64(4), I64(4)})), 4);
        well.Int64(1);
        EXPECT_EQ(RealOf(Call("random_range", {Num(3), Num(3)})), 3);
        well.Unit();
        EXPECT_EQ(Math_Random(2.5), well.Random(2.5)) << "the plain entry point draws the same";
        EXPECT_EQ(Math_IRandomRange(10, 20), well.IRandomRange(10, 20));
        // Compares the next raw output, which catches a wrong number of draws even where the
        // answer was fixed, as in irandom(0).
        EXPECT_EQ(Random_Next(), well.Next()) << "nothing drew more or less than modelled";
    }
}

// Integer ranges include both ends, in whichever order they are given, while random excludes its
// bound but can return 0. Comparing whole sets catches missing values as well as values out of
// range, and with four possible values 400 draws are ample.
TEST_F(RandomBuiltins, RangesHoldTheirEnds)
{
    Call("random_set_seed", {Num(99)});
    std::set<double> negatives, ranged;
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(RealOf(Call("irandom", {Num(0)})), 0);
        negatives.insert(RealOf(Call("irandom", {Num(-3)})));
        ranged.insert(RealOf(Call("irandom_range", {Num(5), Num(2)})));
        const double r = RealOf(Call("random", {Num(10)}));
        EXPECT_TRUE(r >= 0 && r < 10) << r;
        const double n = RealOf(Call("random", {Num(-10)}));
        EXPECT_TRUE(n > -10 && n <= 0) << n;
    }
    EXPECT_EQ(negatives, (std::set<double>{-3, -2, -1, 0}));
    EXPECT_EQ(ranged, (std::set<double>{2, 3, 4, 5}));
}

// Covers bounds where counting the possible values overflows: the full 64-bit range holds 2^64 of
// them, one more than even an unsigned 64-bit number can hold. 1e30 lies far outside that range
// before it is even converted.
TEST_F(RandomBuiltins, ExtremeIntegerRangesStayDefined)
{
    // Wrapping at the ends of the 64-bit range, as the processor would.
    for (const Value& r : {Call("irandom", {I64(INT64_MAX)}), Call("irandom", {I64(INT64_MIN)}),
                           Call("irandom_range", {I64(INT64_MIN), I64(INT64_MAX)}), Call("irandom", {Num(1e30)})})
        EXPECT_TRUE(std::isfinite(RealOf(r)));
}

TEST_F(RandomBuiltins, SeedsAreKeptAsUnsigned32BitNumbers)
{
    // Seeds are truncated and then reduced modulo 2^32: -1 becomes 4294967295, 4294967301 becomes
    // 5, and 7.9 becomes 7. Numeric text is converted first.
    const struct {
        Value seed;
        double kept;
    } cases[] = {
        {Num(-1), 4294967295.0},
        {Num(4294967301.0), 5},
        {Num(7.9), 7},
        {I64(-2), 4294967294.0},
        {Str("12"), 12},
    };
    for (const auto& c : cases) {
        Call("random_set_seed", {c.seed});
        EXPECT_EQ(RealOf(Call("random_get_seed")), c.kept);
        ReferenceWell well{uint32_t(c.kept)};
        // The reported seed alone would not prove what the generator was started with, so its
        // first output is compared too.
        EXPECT_EQ(Random_Next(), well.Next());
    }
}

TEST_F(RandomBuiltins, RandomizeSeedsFromTheClockAndAnswersTheSeed)
{
    // The input is passed in, so the mixing can be checked against fixed results, including
    // negative inputs. The builtins below give a seed that is not known beforehand, so it is
    // checked against random_get_seed and the output that follows.
    EXPECT_EQ(Math_RandomizeSeed(0x0000000100000002ll), 0x00020003u);
    EXPECT_EQ(Math_RandomizeSeed(0x123456789ABCDEF0ll), 0x7201AFD4u);
    EXPECT_EQ(Math_RandomizeSeed(-1), 1u);
    EXPECT_EQ(Math_RandomizeSeed(-5000000000ll), 0xDBFAD804u);

    for (const char* name : {"randomize", "randomise"}) {
        const double seed = RealOf(Call(name));
        EXPECT_GE(seed, 0);
        EXPECT_EQ(RealOf(Call("random_get_seed")), seed);
        ReferenceWell well{uint32_t(seed)};
        EXPECT_EQ(Random_Next(), well.Next());
    }
}

// The two tempering masks differ only in bit 2, and the mask is applied to
// a value shifted left by 5: both settings yield the same sequence.
TEST_F(RandomBuiltins, TheOldVersionSwitchTakesATruncatedArgument)
{
    Call("random_use_old_version", {Num(1)});
    Call("random_set_seed", {Num(4)});
    ReferenceWell old(4, 0xDA442D20u);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Random_Next(), old.Next());
    Call("random_use_old_version", {Num(0.9)});
    // Seeding again puts the generator back at its start, so both halves compare the same 32
    // positions. The 0.9 above truncates to 0, which turns the old version off.
    Call("random_set_seed", {Num(4)});
    ReferenceWell published(4);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(Random_Next(), published.Next());
}

}  // namespace
