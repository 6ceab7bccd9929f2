// Appending text to a string value: in place while only the value holds the
// record, on a copy of its own otherwise.
#include <string>

#include "tests/code/value_fixture.h"

namespace {

using ValueAppend = ValueFixture;

// Appends 5000 pieces of three bytes to a value that alone holds its record, and expects the
// record to keep its address throughout. The final length is 2 + 5000 * 3 = 15002.
TEST_F(ValueAppend, AnUnsharedRecordGrowsInPlace)
{
    Value a = Str("ab");
    SharedString* const record = a.str;
    std::string expected = "ab";
    for (int k = 0; k < 5000; ++k) {
        // The piece has no terminator, so the length argument alone says where it ends. For k = 27
        // it is "b7-"; changing the characters makes a lost or misplaced piece show up in the
        // comparison.
        const char piece[3] = {char('a' + k % 26), char('0' + k % 10), '-'};
        ASSERT_TRUE(Value_AppendText(&a, piece, 3));
        expected.append(piece, 3);
    }
    EXPECT_EQ(a.str, record);
    EXPECT_EQ(a.str->count, 1);
    EXPECT_EQ(a.str->length, int32_t(expected.size()));
    EXPECT_EQ(std::string(TextOf(a)), expected);
    Release(&a);
}

TEST_F(ValueAppend, ASharedRecordIsLeftAsItWas)
{
    Value a = Str("abc");
    Value b;
    // This copy is what makes the record shared. After the append both records have a count of 1,
    // so each value needs its own release.
    Value_Copy(&b, &a);
    ASSERT_TRUE(Value_AppendText(&a, "de", 2));
    EXPECT_NE(a.str, b.str);
    EXPECT_STREQ(TextOf(a), "abcde");
    EXPECT_STREQ(TextOf(b), "abc");
    EXPECT_EQ(b.str->count, 1);
    EXPECT_EQ(a.str->count, 1);
    Release(&a);
    Release(&b);
}

TEST_F(ValueAppend, ANumberOrAnEmptyRecordBecomesTheTextAlone)
{
    Value n = Num(5);
    // The old number is dropped, not converted: the result is "xyz" and not "5xyz".
    ASSERT_TRUE(Value_AppendText(&n, "xyz", 3));
    EXPECT_EQ(Value_Kind(&n), uint32_t(KIND_STRING));
    EXPECT_STREQ(TextOf(n), "xyz");
    Release(&n);

    Value e = Str("");
    ASSERT_TRUE(Value_AppendText(&e, "q", 1));
    EXPECT_STREQ(TextOf(e), "q");
    EXPECT_EQ(e.str->length, 1);
    Release(&e);
}

}  // namespace
