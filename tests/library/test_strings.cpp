/*
 * Checks the string builtins by calling them by name with script values, and some of their plain
 * functions, such as String_Copy, directly. Most tests walk a table of arguments and expected
 * results, and many stream the input into the failure message so that a failing row can be found.
 * Texts are compared as bytes, since much of what is pinned down is how characters are decoded to
 * 16 bits and when they are written back re-encoded. A call releases its arguments, so a test that
 * needs a value afterwards passes a counted copy and releases its own.
 */
#include <locale.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/library/string_functions.h"
#include "tests/library/library_fixture.h"

namespace {

using StringBuiltins = LibraryTest;

// The tests expect F0 9F 98 to be read as a three-byte character and the 80 as a stray byte. Cut
// to 16 bits the character is 0x1F << 6 | 0x18 = 0x07D8, which takes two bytes, DF 98, when it is
// written back.
const char kFourByte[] = "\xF0\x9F\x98\x80";  // U+1F600: beyond the 16-bit range

// A string value whose record holds no text.
Value NoText()
{
    Value v;
    v.flags = 0;
    // The null pointer makes this a different case from Str(""); the tests expect it to read as
    // empty text, as length 0 and as the number 0.
    Value_InitString(&v, nullptr);
    return v;
}

TEST_F(StringBuiltins, StringOfAnyValue)
{
    // Whole numbers print without decimals and others with two, so 1.0 / 3 gives 0.33. 1e20 is
    // whole as well but is expected with ".00", and negative zero loses its sign.
    const struct {
        Value v;
        const char* text;
    } cases[] = {
        {Num(0.1), "0.10"},
        {Num(3), "3"},
        {Num(-0.0), "0"},
        {Num(1.0 / 3), "0.33"},
        {Num(-0.5), "-0.50"},
        {Num(1e20), "100000000000000000000.00"},
        {Num(NAN), "NaN"},
        {Bool(1), "1"},
        {Bool(0), "0"},
        {I32(-12), "-12"},
        {I64(1ll << 40), "1099511627776"},
        {MakeKind(KIND_UNDEFINED), "undefined"},
    };
    for (const auto& c : cases) EXPECT_EQ(TextOfResult(Call("string", {c.v})), c.text);
    EXPECT_EQ(TextOfResult(Call("string", {Str("as is")})), "as is");
    EXPECT_EQ(TextOfResult(Call("string", {NoText()})), "");

    // String_FromValue hands back a buffer that belongs to the caller, so it has to be freed here.
    char* text = String_FromValue(&cases[0].v);
    EXPECT_STREQ(text, "0.10");
    MEM_FREE(text);
}

TEST_F(StringBuiltins, StringFormatWidthCountsTheDecimals)
{
    // The field width is total plus decimals: 3.14159 with 4 and 2 is padded to 6 characters,
    // 0.125 with 3 and 2 to 5. 0.125 is exact in binary and so a true tie, which goes to the even
    // digit. A negative number that rounds to zero keeps its sign here.
    const struct {
        double x;
        double total, decimals;
        const char* text;
    } cases[] = {
        {3.14159, 4, 2, "  3.14"},
        {7, 0, 0, "7"},
        {-2, 3, 0, " -2"},
        {12345.678, 2, 1, "12345.7"},  // the width is a minimum
        {2.5, -3, -1, "2"},            // negatives count as 0; ties to even
        {0.125, 3, 2, " 0.12"},
        {-0.001, 0, 2, "-0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfResult(Call("string_format", {Num(c.x), Num(c.total), Num(c.decimals)})), c.text)
            << c.x << " " << c.total << " " << c.decimals;
}

TEST_F(StringBuiltins, StringFormatPassesAPlainStringThrough)
{
    Value abc = Str("abc");
    Value shared;
    // The call releases the copy, while abc keeps the text alive; without that hold the pointer
    // comparison below would prove nothing.
    Value_Copy(&shared, &abc);
    const Value& r = Call("string_format", {shared, Num(5), Num(2)});
    EXPECT_EQ(TextOfResult(r), "abc");
    EXPECT_EQ(r.str, abc.str) << "the same string, not a formatted copy";

    // Only a kind word of exactly 1 passes; a marked string is a number.
    Value marked = Str("4.5");
    // The extra high bit leaves the value a string but makes the kind word differ from 1. The text
    // is then read as the number 4.5 and padded to 3 + 1 = 4 characters.
    marked.kind |= 0x40000000u;
    EXPECT_EQ(TextOfResult(Call("string_format", {marked, Num(3), Num(1)})), " 4.5");

    Call("string_format", {Str("text"), MakeKind(KIND_UNDEFINED), Num(2)});
    EXPECT_TRUE(exits().empty()) << "a passing string leaves the width unread";

    Value* plain = NewResult();
    String_FormatValue(plain, &abc, 9, 9);
    EXPECT_EQ(plain->str, abc.str);
    const Value number = Num(2.25);
    // 2.25 is an exact tie and rounds to 2.2; the width is 4 + 1 = 5, hence two spaces.
    String_FormatValue(plain, &number, 4, 1);
    EXPECT_EQ(TextOfResult(*plain), "  2.2");
    // Calls were given a copy of abc or just read it, so the test's own hold is still to be let
    // go.
    Release(&abc);
}

TEST_F(StringBuiltins, StringFormatHasNoLengthLimit)
{
    // 300 + 2 gives 302 characters, and the last six, from offset 296, are two spaces and "1.00".
    const std::string wide = TextOfResult(Call("string_format", {Num(1), Num(300), Num(2)}));
    EXPECT_EQ(wide.size(), 302u);
    EXPECT_EQ(wide.substr(296), "  1.00");

    const std::string big = TextOfResult(Call("string_format", {Num(1e300), Num(0), Num(3)}));
    // 1e300 has 301 digits before the point; with the point and three decimals that makes 305
    // characters, so 400 bytes hold the text and its terminator.
    std::vector<char> expected(400);
    std::snprintf(expected.data(), expected.size(), "%0.3f", 1e300);
    EXPECT_EQ(big, expected.data());
    EXPECT_EQ(big.size(), 305u);

    Value* r = NewResult();
    // INT_MAX + 1 does not fit in an int, so the sum of the two sizes can't be formed blindly. The
    // second call's sum is exactly INT_MAX, which does fit, and it is refused all the same.
    String_Format(r, 1.5, INT_MAX, 1);
    EXPECT_EQ(TextOfResult(*r), "") << "beyond the bound: the empty text";
    String_Format(r, 1.5, 0, INT_MAX);
    EXPECT_EQ(TextOfResult(*r), "");
}

TEST_F(StringBuiltins, RealReadsTheLongestNumberPrefix)
{
    // The prefix is plain decimal: "0x1A" stops after its 0, and "inf" and "nan" give 0, although
    // strtod would accept all three. An exponent without digits is dropped, so "1e" is 1.
    const struct {
        Value v;
        double expected;
    } cases[] = {
        {Str("  12.5xyz"), 12.5}, {Str(""), 0}, {Str("12abc"), 12}, {Str("abc"), 0},
        {Str("1e3"), 1000},       {Str("-4"), -4}, {Bool(1), 1},    {I32(7), 7},
        {I64(-9), -9},            {NoText(), 0},   {MakeKind(KIND_UNDEFINED), 0},
        {Str("0x1A"), 0},         {Str("inf"), 0}, {Str("nan"), 0}, {Str("infinity"), 0},
        {Str(" -1.5e2x"), -150},  {Str("1e"), 1},  {Str(".5"), 0.5}, {Str("-"), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(RealOf(Call("real", {c.v})), c.expected);
    // NaN compares unequal even to itself, so it can't be a row of the table above and needs
    // isnan.
    EXPECT_TRUE(std::isnan(RealOf(Call("real", {Num(NAN)})))) << "a number is returned as it is";
    EXPECT_EQ(RealOf(Call("real", {Num(-INFINITY)})), -INFINITY);
}

TEST_F(StringBuiltins, RealOfAnArrayReadsElementZeroWithoutCopyingIt)
{
    Value array;
    Value_SetUndefined(&array);
    Value cell = Num(2.5);
    Value_WriteIndexed(&array, &cell, 0);
    // Kept to show that the array record was not replaced. Value_Copy below adds a second hold on
    // it, which the call gives up again, so the count must be back at 1.
    SharedArray* before = array.arr;
    Value argument;
    Value_Copy(&argument, &array);
    EXPECT_EQ(RealOf(Call("real", {argument})), 2.5);
    EXPECT_EQ(array.arr, before);
    EXPECT_EQ(array.arr->count, 1) << "the call's borrowed copy was let go, nothing else changed";

    Value empty;
    Value_SetUndefined(&empty);
    // Builds an array without any rows by hand. Reading element zero of it must answer 0 and must
    // not add a row on the way.
    empty.kind = KIND_ARRAY;
    empty.arr = Array_New(&empty);
    Value borrowed;
    Value_Copy(&borrowed, &empty);
    EXPECT_EQ(RealOf(Call("real", {borrowed})), 0);
    EXPECT_EQ(empty.arr->rowCount, 0) << "no element was made";
    Release(&empty);
    Release(&array);
}

TEST_F(StringBuiltins, ChrAnsiCharAndOrd)
{
    // The number of bytes is chosen from the full value, before it is cut to 16 bits: 0x10041 is
    // above 2047, so its low part 0x0041 is spread over three bytes. Negative codes give one byte
    // with their low seven bits: -1 gives 7F, and -128 gives 0, which ends the text.
    const struct {
        double c;
        const char* bytes;
    } chr[] = {
        {65, "A"},
        {233, "\xC3\xA9"},
        {0x1F600, "\xEF\x98\x80"},  // U+F600: only the low 16 bits
        {0x10041, "\xE0\x81\x81"},  // above 2047 always three bytes
        {0x800, "\xE0\xA0\x80"},
        {2047, "\xDF\xBF"},
        {0, ""},
        {-1, "\x7F"},
        {-128, ""},
    };
    for (const auto& c : chr) EXPECT_EQ(TextOfResult(Call("chr", {Num(c.c)})), c.bytes) << c.c;

    EXPECT_EQ(TextOfResult(Call("ansi_char", {Num(65)})), "A");
    // The low eight bits are kept: 0x1E9 becomes E9, and 256 becomes 0, an empty text.
    EXPECT_EQ(TextOfResult(Call("ansi_char", {Num(0x1E9)})), "\xE9") << "one byte, not UTF-8";
    EXPECT_EQ(TextOfResult(Call("ansi_char", {Num(256)})), "");

    // Empty text gives 0 here, whereas string_ord_at answers -1 when there is no character at the
    // position.
    EXPECT_EQ(RealOf(Call("ord", {Str("")})), 0);
    EXPECT_EQ(RealOf(Call("ord", {Str("Abc")})), 65);
    EXPECT_EQ(RealOf(Call("ord", {Str("\xC3\xA9t\xC3\xA9")})), 233);
    EXPECT_EQ(RealOf(Call("ord", {Num(123)})), '1') << "numbers are read as their text";
    EXPECT_EQ(RealOf(Call("ord", {Str(kFourByte)})), 0x07D8) << "read as a three-byte sequence, cut to 16 bits";
}

TEST_F(StringBuiltins, LengthsCountCharactersOrBytes)
{
    const struct {
        Value v;
        double chars, bytes;
    } cases[] = {
        {Str(""), 0, 0},       {Str("h\xC3\xA9llo"), 5, 6}, {Num(123), 3, 3},
        {Str(kFourByte), 2, 4},  // a three-byte character and a stray byte
        {Str("a\xE3\x81"), 2, 3},  // cut short by the end: one character
        {NoText(), 0, 0},
    };
    for (const auto& c : cases) {
        // The value goes to two calls and each releases its argument, so the first gets a counted
        // copy and the second uses up the hold of the table.
        Value copy;
        Value_Copy(&copy, &c.v);
        EXPECT_EQ(RealOf(Call("string_length", {copy})), c.chars);
        EXPECT_EQ(RealOf(Call("string_byte_length", {c.v})), c.bytes);
    }
}

TEST_F(StringBuiltins, PositionsAndCharactersCountFromOne)
{
    // Positions count characters, not bytes: "b" comes third after two accented letters of two
    // bytes each. 0 means not found, which is also the answer for an empty search text. Literals
    // are split before "b" because it is a hex digit and would otherwise become part of the \x
    // escape.
    const struct {
        const char *sub, *s;
        double pos;
    } pos[] = {
        {"", "abc", 0}, {"c", "abc", 3}, {"x", "abc", 0}, {"abc", "", 0},
        {"bc", "abcbc", 2}, {"B", "abc", 0}, {"\xC3\xA9", "a\xC3\xA9" "b", 2}, {"b", "\xC3\xA9\xC3\xA9" "b", 3},
        {"abcd", "abc", 0},
    };
    for (const auto& c : pos) EXPECT_EQ(RealOf(Call("string_pos", {Str(c.sub), Str(c.s)})), c.pos) << c.sub;

    // An index below 1 reads the first character, and one past the end gives empty text and -1.
    // For INT_MIN, taking 1 off before raising the index to its lower bound would overflow an int.
    const struct {
        const char* s;
        double i;
        const char* ch;
        double ord;
    } at[] = {
        {"abc", 0, "a", 97},       {"abc", 4, "", -1},
        {"abc", 9, "", -1},        {"abc", -5, "a", 97},
        {"abc", 3, "c", 99},       {"a\xC3\xA9" "b", 2, "\xC3\xA9", 233},
        {"abc", INT_MIN, "a", 97}, {kFourByte, 1, "\xDF\x98", 0x07D8},  // re-encoded
        {"", 1, "", -1},
    };
    for (const auto& c : at) {
        EXPECT_EQ(TextOfResult(Call("string_char_at", {Str(c.s), Num(c.i)})), c.ch) << c.s << " " << c.i;
        EXPECT_EQ(RealOf(Call("string_ord_at", {Str(c.s), Num(c.i)})), c.ord) << c.s << " " << c.i;
    }

    // Unlike the character functions, an index past the end reads the last byte: 10 in "abc" gives
    // 99, the "c". Empty text gives 0.
    const struct {
        const char* s;
        double i, byte;
    } bytes[] = {
        {"abc", 10, 99}, {"", 1, 0}, {"abc", -3, 97}, {"\xC3\xA9", 1, 0xC3}, {"\xC3\xA9", 2, 0xA9},
    };
    for (const auto& c : bytes) EXPECT_EQ(RealOf(Call("string_byte_at", {Str(c.s), Num(c.i)})), c.byte);
}

TEST_F(StringBuiltins, CopyTakesBytesAsTheyAre)
{
    // Index and count are in characters, though bytes are copied. An index below 1 is moved to 1
    // without shortening the count, so -7 with count 2 still gives "ab". A count past the end
    // stops at the end, and a negative one gives empty text.
    const struct {
        const char* s;
        double index, count;
        const char* expected;
    } cases[] = {
        {"hello", 0, 2, "he"},
        {"hello", 4, 99, "lo"},
        {"hello", 9, 2, ""},
        {"hello", 2, -1, ""},
        {"h\xC3\xA9llo", 2, 2, "\xC3\xA9l"},
        {kFourByte, 1, 1, "\xF0\x9F\x98"},  // not re-encoded (that would give DF 98)
        {"abc", -7, 2, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfResult(Call("string_copy", {Str(c.s), Num(c.index), Num(c.count)})), c.expected)
            << c.s << " " << c.index << " " << c.count;
    EXPECT_EQ(TextOfResult(Call("string_copy", {NoText(), Num(1), Num(3)})), "");
}

TEST_F(StringBuiltins, DeleteReEncodesOnlyWhatFollowsTheCut)
{
    // An index below 1 removes nothing, whereas string_copy moves it to 1. A count that runs past
    // the end removes the rest.
    const struct {
        const char* s;
        double index, count;
        const char* expected;
    } cases[] = {
        {"abcdef", 2, 3, "aef"},
        {"abc", 0, 1, "abc"},
        {"abc", 4, 1, "abc"},
        {"abc", 2, 0, "abc"},
        {"abc", 2, 99, "a"},
        {"h\xC3\xA9llo", 2, 1, "hllo"},
        // Before the cut bytes are kept. The stray fourth byte takes the "a"
        // into its two-byte character, so "b" is the third character.
        {"\xF0\x9F\x98\x80" "ab", 3, 1, "\xF0\x9F\x98\x80" "a"},
        // After the cut the four-byte character is re-encoded: a three-byte
        // character (0x07D8, two bytes now) and a stray byte that decodes to 0
        // and ends the text.
        {"a\xF0\x9F\x98\x80", 1, 1, "\xDF\x98"},
        {kFourByte, 9, 1, kFourByte},  // nothing removed: bytes unchanged
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfResult(Call("string_delete", {Str(c.s), Num(c.index), Num(c.count)})), c.expected)
            << c.s << " " << c.index << " " << c.count;
}

TEST_F(StringBuiltins, InsertPlacesTheBytesOfTheInsertedText)
{
    // The text on both sides of the insertion is re-encoded. A final FF decodes as a three-byte
    // lead with zeros for the absent bytes, 0xF000, and is written as EF 80 80; FF FF gives
    // 0xFFC0, written as EF BF 80. A result buffer sized by adding the two input lengths would
    // therefore be too small.
    const struct {
        const char *sub, *s;
        double index;
        const char* expected;
    } cases[] = {
        {"X", "abc", 1, "Xabc"},
        {"X", "abc", 99, "abcX"},
        {"X", "abc", 2, "aXbc"},
        {"X", "abc", -5, "Xabc"},
        {"\xC3\xA9", "a\xC3\xA9" "b", 3, "a\xC3\xA9\xC3\xA9" "b"},
        {kFourByte, "ab", 2, "a\xF0\x9F\x98\x80" "b"},  // inserted bytes are not re-encoded
        {"", "abc", 2, "abc"},
        // A lead byte cut short by the end re-encodes to three bytes: the
        // result is longer than both inputs together.
        {"X", "a\xFF", 3, "a\xEF\x80\x80X"},
        {"XY", "\xFF\xFF", 1, "XY\xEF\xBF\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfResult(Call("string_insert", {Str(c.sub), Str(c.s), Num(c.index)})), c.expected)
            << c.sub << " into " << c.s << " at " << c.index;
}

TEST_F(StringBuiltins, SetByteAtChangesOneByteOrReports)
{
    EXPECT_EQ(TextOfResult(Call("string_set_byte_at", {Str("abc"), Num(2), Num(65)})), "aAc");
    // The value is cut to its low eight bits: 0x141 becomes 0x41, "A".
    EXPECT_EQ(TextOfResult(Call("string_set_byte_at", {Str("abc"), Num(1), Num(0x141)})), "Abc");
    EXPECT_EQ(TextOfResult(Call("string_set_byte_at", {Str("abc"), Num(2), Num(0)})), "a") << "a zero ends the text";
    EXPECT_FALSE(Error_Occurred);
    for (double index : {4.0, 0.0, -1.0}) {
        // The flag is global and was set by the round before; without the reset a later index that
        // reports nothing would still pass.
        Error_Occurred = false;
        EXPECT_EQ(TextOfResult(Call("string_set_byte_at", {Str("abc"), Num(index), Num(65)})), "abc");
        EXPECT_TRUE(Error_Occurred) << index;
        EXPECT_NE(Reported().find("string_set_byte_at : index beyond end of string"), std::string::npos);
    }
    // A bad index is reported but is not fatal, so the script goes on with the text unchanged.
    EXPECT_TRUE(exits().empty());
}

TEST_F(StringBuiltins, RepeatAndFilters)
{
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Str("ab"), Num(0)})), "");
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Str("ab"), Num(-1)})), "");
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Str("ab"), Num(3)})), "ababab");
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Str(""), Num(5)})), "");
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Num(7), Num(2)})), "77");
    // Four bytes times INT_MAX can't be held in an int length, so the size has to be checked
    // before anything is allocated or written.
    EXPECT_EQ(TextOfResult(Call("string_repeat", {Str("abcd"), Num(INT_MAX)})), "")
        << "a text longer than a length can hold is not made";

    // Letters and digits are the ASCII ones: the accented letter is dropped along with the dash
    // and the space.
    const char* mixed = "a1-B2\xC3\xA9 z9";
    EXPECT_EQ(TextOfResult(Call("string_letters", {Str(mixed)})), "aBz");
    EXPECT_EQ(TextOfResult(Call("string_digits", {Str(mixed)})), "129");
    EXPECT_EQ(TextOfResult(Call("string_lettersdigits", {Str(mixed)})), "a1B2z9");
    EXPECT_EQ(TextOfResult(Call("string_letters", {Str("a1-B2\xC3\xA9")})), "aB");
}

TEST_F(StringBuiltins, CaseMappingOfAsciiHoldsInEveryLocale)
{
    EXPECT_EQ(TextOfResult(Call("string_lower", {Str("ABC d\xC3\xA9" "F 12")})), "abc d\xC3\xA9" "f 12");
    // Just the first five bytes are compared, because whether the accented letter after them
    // changes depends on the user's locale. In the line above it is lower case already.
    EXPECT_EQ(TextOfResult(Call("string_upper", {Str("abc d\xC3\xA9" "F 12")})).substr(0, 5), "ABC D");
    EXPECT_EQ(TextOfResult(Call("string_upper", {Str("")})), "");
}

// The user's default locale maps the 16-bit range; with a UTF-8 locale
// that includes accented letters.
TEST_F(StringBuiltins, CaseMappingFollowsTheUsersLocale)
{
    // A later setenv may invalidate the pointer from getenv, so the text is copied first;
    // afterwards the pointer serves just to tell an unset variable from an empty one.
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved ? saved : "";
    setenv("LC_ALL", "C.UTF-8", 1);
    // The empty name makes newlocale take the locale from the environment, that is from the LC_ALL
    // set above. It returns null where that locale is not installed.
    locale_t probe = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (!probe) {
        // GTEST_SKIP returns from the test, so the environment has to be restored before it.
        saved ? setenv("LC_ALL", keep.c_str(), 1) : unsetenv("LC_ALL");
        GTEST_SKIP() << "no C.UTF-8 locale here";
    }
    freelocale(probe);
    EXPECT_EQ(TextOfResult(Call("string_upper", {Str("d\xC3\xA9j\xC3\xA0")})), "D\xC3\x89J\xC3\x80");
    EXPECT_EQ(TextOfResult(Call("string_lower", {Str("\xC3\x89T\xC3\x89 \xCE\xA3")})), "\xC3\xA9t\xC3\xA9 \xCF\x83");
    // EXPECT failures don't leave the test, so this line is reached even when a mapping is wrong.
    saved ? setenv("LC_ALL", keep.c_str(), 1) : unsetenv("LC_ALL");
}

TEST_F(StringBuiltins, ReplaceNeverSearchesReplacedText)
{
    // The search goes on behind the inserted text; with "a" replaced by "aa" it would otherwise
    // never end. In the rebuilt "\xF0\x9F\x98\x80-y" the stray 80 takes the "-" as its second byte
    // and decodes to 0x2D, which is "-" again, so replace_all still finds it.
    const struct {
        const char *s, *sub, *with;
        const char *first, *all;
    } cases[] = {
        {"a-b-c", "-", "+", "a+b-c", "a+b+c"},
        {"a-b-c", "", "+", "a-b-c", "a-b-c"},
        {"aaa", "a", "aa", "aaaa", "aaaaaa"},
        {"aaa", "a", "", "aa", ""},
        {"", "a", "b", "", ""},
        {"abc", "x", "y", "abc", "abc"},
        {"abab", "ab", "x", "xab", "xx"},
        {"h\xC3\xA9llo w\xC3\xB6rld", "\xC3\xB6", "o", "h\xC3\xA9llo world", "h\xC3\xA9llo world"},
        {"aXbXc", "X", "\xC3\xA9\xC3\xA9", "a\xC3\xA9\xC3\xA9" "bXc", "a\xC3\xA9\xC3\xA9" "b\xC3\xA9\xC3\xA9" "c"},
        // The rest is rebuilt (re-encoded) after a replacement; without one
        // the text stays as it was.
        {"x-\xF0\x9F\x98\x80-y", "-", "+", "x+\xDF\x98-y", "x+\xDF\x98+y"},
        {"\xF0\x9F\x98\x80-y", "+", "-", "\xF0\x9F\x98\x80-y", "\xF0\x9F\x98\x80-y"},
        // An overlong zero (C0 80) ends a rebuilt rest.
        {"x-a\xC0\x80" "b-c", "-", "+", "x+a", "x+a"},
        {"a\xC0\x80" "b", "-", "+", "a\xC0\x80" "b", "a\xC0\x80" "b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextOfResult(Call("string_replace", {Str(c.s), Str(c.sub), Str(c.with)})), c.first) << c.s;
        EXPECT_EQ(TextOfResult(Call("string_replace_all", {Str(c.s), Str(c.sub), Str(c.with)})), c.all) << c.s;
    }
}

TEST_F(StringBuiltins, CountFindsOverlappingOccurrences)
{
    // The search moves on by one character after a match, so "aa" is found in "aaaa" at 1, 2 and
    // 3. An empty search text counts once per character, though string_pos answers 0 for it.
    const struct {
        const char *sub, *s;
        double n;
    } cases[] = {
        {"aa", "aaaa", 3}, {"", "abc", 3}, {"b", "abc", 1}, {"x", "abc", 0},
        {"a", "", 0},      {"\xC3\xA9", "\xC3\xA9\xC3\xA9", 2}, {"", "\xC3\xA9", 1},  // once per character
        {"aba", "ababa", 2},
        {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(RealOf(Call("string_count", {Str(c.sub), Str(c.s)})), c.n) << c.sub;
}

TEST_F(StringBuiltins, HashToNewlineKeepsEscapedHashes)
{
    // A hash directly after a backslash stays, and so does the backslash. Any character between
    // them ends the effect, so in "\\a#" the hash is replaced.
    const struct {
        const char *s, *expected;
    } cases[] = {
        {"#", "\r\n"},
        {"\\#", "\\#"},
        {"a#b", "a\r\nb"},
        {"##", "\r\n\r\n"},
        {"\\\\#", "\\\\#"},  // the second backslash escapes too
        {"\\a#", "\\a\r\n"},
        {"\xC3\xA9#", "\xC3\xA9\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TextOfResult(Call("string_hash_to_newline", {Str(c.s)})), c.expected) << c.s;
    EXPECT_EQ(TextOfResult(Call("string_hash_to_newline", {Num(12.5)})), "12.50");
    EXPECT_EQ(TextOfResult(Call("string_hash_to_newline", {NoText()})), "");
}

TEST_F(StringBuiltins, TextArgumentsOfTheWrongKindAreFatal)
{
    // The fatal error comes back to the test, with one entry in exits() and a result that reads as
    // 0. The message counts arguments from 1.
    const Value& r = Call("string_length", {MakeKind(KIND_UNDEFINED)});
    EXPECT_EQ(std::string(VM_LastErrorText()),
              "string_length argument 1 incorrect type (undefined) expecting a String (QXGS)");
    EXPECT_EQ(RealOf(r), 0);
    ASSERT_EQ(exits().size(), 1u);
    EXPECT_EQ(TextOfResult(Call("string_copy", {MakeKind(KIND_NULL), Num(1), Num(2)})), "");
}

// Compiled code may pass a variable's own text and the variable as result.
TEST_F(StringBuiltins, PlainFormsMayWriteOverTheirOwnArgument)
{
    Value* v = NewResult();
    Value_SetString(v, "hello world");
    // The source is the text that v itself holds, so the function must finish reading it before it
    // lets go of v's old value. Each step below works on the result of the one before.
    String_Copy(v, v->str->text, 7, 5);
    EXPECT_EQ(TextOfResult(*v), "world");
    String_Insert(v, "<", v->str->text, 1);
    EXPECT_EQ(TextOfResult(*v), "<world");
    String_Replace(v, v->str->text, "o", "0", true);
    EXPECT_EQ(TextOfResult(*v), "<w0rld");
    String_Upper(v, v->str->text);
    EXPECT_EQ(TextOfResult(*v), "<W0RLD");
    String_Delete(v, v->str->text, 1, 1);
    EXPECT_EQ(TextOfResult(*v), "W0RLD");
    // The result is twice as long as its source, so it can't be built in the source's place.
    String_Repeat(v, v->str->text, 2);
    EXPECT_EQ(TextOfResult(*v), "W0RLDW0RLD");
    EXPECT_EQ(String_Pos("RLD", v->str->text), 3);
    EXPECT_EQ(String_Count("W0", v->str->text), 2);
    EXPECT_EQ(String_OrdAt(v->str->text, 2), '0');
}

}  // namespace
