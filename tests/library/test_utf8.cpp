/*
 * Pins down how the runner's UTF-8 helpers treat valid, cut short and malformed text. Tables drive
 * decoding and encoding, and the encoding loop feeds its output back through the decoder. The
 * remaining cases fix what the length, comparison and search helpers return at the ends of
 * strings, on null, and on bytes that are no character start.
 */
#include "runner/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8, DecodeClassifiesByTheLeadByteOnly)
{
    // The lead byte picks the length and later bytes give six bits each: "\xF0\x9F\x98" is 0 +
    // (0x1F << 6) + 0x18 = 0x07D8. The literal "\xC3" "A" is split because A is a hex digit and
    // would join the escape.
    const struct {
        const char* text;
        uint16_t c;
        int advance;
    } cases[] = {
        {"A", 'A', 1},
        {"\xC3\xA9", 0xE9, 2},
        {"\xE2\x82\xAC", 0x20AC, 3},
        {"\x9F\xBF", 0x7FF, 2},                // a continuation byte as lead: two bytes
        {"\xBF\x80\x80", 0xF000, 3},           // 0xA0-0xBF: three bytes, cut to 16 bits
        {"\xF0\x9F\x98\x80", 0x07D8, 3},       // four-byte sequences read as three
        {"\xC3" "A", (0x03 << 6) + 0x01, 2},   // continuation bytes are not checked
        {"\xC3", 0xC0, 1},                     // cut short: stops at the terminator
        {"\xE3\x81", 0x3040, 2},
        {"\xE3", 0x3000, 1},
        {"", 0, 0},
    };
    for (const auto& c : cases) {
        const char* p = c.text;
        EXPECT_EQ(UTF8_Decode(&p), c.c) << c.text;
        EXPECT_EQ(p - c.text, c.advance) << c.text;
    }
}

TEST(Utf8, EncodeWritesOneToThreeBytes)
{
    // The values sit on both sides of each length change: 0x7F to 0x80 and 0x7FF to 0x800.
    const struct {
        uint16_t c;
        const char* bytes;
    } cases[] = {
        {'A', "A"}, {0x7F, "\x7F"}, {0x80, "\xC2\x80"}, {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"}, {0xE9, "\xC3\xA9"},
    };
    for (const auto& c : cases) {
        // Zeroed, so that the bytes written end as a C string for the comparison.
        char out[8] = {};
        char* p = out;
        UTF8_Encode(&p, c.c);
        EXPECT_EQ(std::string(out), c.bytes);
        EXPECT_EQ(p - out, UTF8_EncodedSize(c.c));
        const char* q = out;
        EXPECT_EQ(UTF8_Decode(&q), c.c) << "round trip";
    }
}

TEST(Utf8, LengthCountsLeadBytesMet)
{
    EXPECT_EQ(UTF8_Length(nullptr), 0);
    EXPECT_EQ(UTF8_Length(""), 0);
    EXPECT_EQ(UTF8_Length("h\xC3\xA9llo"), 5);
    // Three bytes go to the first character; the leftover 0x80 is then met as a lead of its own,
    // which makes two.
    EXPECT_EQ(UTF8_Length("\xF0\x9F\x98\x80"), 2);
    EXPECT_EQ(UTF8_Length("ab\xE3"), 3);
}

TEST(Utf8, CompareFoldsOnlyAsciiLetters)
{
    EXPECT_EQ(UTF8_Compare("abc", "ABC"), 0);
    EXPECT_EQ(UTF8_Compare("a", "b"), -1);
    // Folding only decides whether the pair differs; the result is then 66 - 97 = -31, although b
    // follows a.
    EXPECT_EQ(UTF8_Compare("B", "a"), 'B' - 'a') << "unfolded difference at the first differing pair";
    EXPECT_EQ(UTF8_Compare("abc", "ab"), 'c');
    EXPECT_EQ(UTF8_Compare("ab", "abc"), -'c');
    EXPECT_EQ(UTF8_Compare("\xC3\xA9", "\xC3\x89"), 0xE9 - 0xC9) << "no folding beyond ASCII";
    EXPECT_EQ(UTF8_Compare(nullptr, ""), 0);
}

TEST(Utf8, CompareNIsCaseSensitiveAndBounded)
{
    EXPECT_EQ(UTF8_CompareN("abcd", "abxy", 2), 0);
    EXPECT_EQ(UTF8_CompareN("abcd", "abxy", 3), 'c' - 'x');
    EXPECT_EQ(UTF8_CompareN("A", "a", 1), 'A' - 'a');
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 5), 0) << "both ended together";
    EXPECT_EQ(UTF8_CompareN("ab", "abc", 5), -'c');
    EXPECT_EQ(UTF8_CompareN("x", "y", 0), 0);
    EXPECT_NE(UTF8_CompareN("", "\xC0\x80", 1), 0) << "a character decoding to 0 is not the end";
}

TEST(Utf8, FindTriesEachCharacterPosition)
{
    const char* h = "a\xC3\xA9" "bc";
    // The characters start at offsets 0, 1, 3 and 4, since the accented one takes two bytes.
    EXPECT_EQ(UTF8_Find(h, "b"), h + 3);
    EXPECT_EQ(UTF8_Find(h, "\xC3\xA9"), h + 1);
    EXPECT_EQ(UTF8_Find(h, "bcd"), nullptr);
    EXPECT_EQ(UTF8_Find(h, ""), h) << "an empty needle matches at the start";
    EXPECT_EQ(UTF8_Find("", ""), nullptr) << "an empty haystack has no position";
    EXPECT_EQ(UTF8_Find(nullptr, "a"), nullptr);
    EXPECT_EQ(UTF8_Find(h, "\xA9"), nullptr) << "only character starts are tried";
}

TEST(Utf8, FindLastOf2ScansBackOverContinuationBytes)
{
    const char* path = "dir\\sub/f\xC3\xA9.txt";
    EXPECT_EQ(UTF8_FindLastOf2(path, '\\', '/'), path + 7);
    EXPECT_EQ(UTF8_FindLastOf2(path, '.', '.'), path + 11);
    const char* lone = "\\abc";
    EXPECT_EQ(UTF8_FindLastOf2(lone, '\\', '/'), lone);
    EXPECT_EQ(UTF8_FindLastOf2("name", '/', '\\'), nullptr);
    EXPECT_EQ(UTF8_FindLastOf2(nullptr, '/', '/'), nullptr);
    EXPECT_EQ(UTF8_FindLastOf2("", '/', '/'), nullptr);
    // Steps back over the continuation bytes of the last character.
    const char* accented = "\xC3\xA9/\xC3\xA9";
    // The separator is at offset 2, in front of the two-byte character at 3 and 4.
    EXPECT_EQ(UTF8_FindLastOf2(accented, '/', '/'), accented + 2);
}

TEST(Utf8, FirstCodePointAndSkip)
{
    EXPECT_EQ(UTF8_FirstCodePoint(nullptr), 0);
    EXPECT_EQ(UTF8_FirstCodePoint(""), 0);
    EXPECT_EQ(UTF8_FirstCodePoint("\xC3\xA9t\xC3\xA9"), 0xE9);
    const char* t = "a\xC3\xA9" "b";
    EXPECT_EQ(UTF8_Skip(t, 2), t + 3);
    // Skipping past the end stops on the terminator, four bytes in.
    EXPECT_EQ(UTF8_Skip(t, 99), t + 4);
    EXPECT_EQ(UTF8_Skip(t, -1), t);
    EXPECT_STREQ(UTF8_Skip(nullptr, 1), "");
}

}  // namespace
