/*
 * Checks the Base64 encoder and decoder against fixed texts and against each other, then the two
 * ways decoding ends early: at a line break and at a full buffer. The encoder closes its text with
 * a NUL.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "runner/core/base64.h"

namespace {

TEST(Base64, EncodesWithPadding)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The standard's own test vectors.
    const Case cases[] = {{"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},      {"foo", "Zm9v"},
                          {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const Case& c : cases) {
        char out[16];
        Base64_Encode(reinterpret_cast<const unsigned char*>(c.in), std::strlen(c.in), out);
        EXPECT_STREQ(out, c.out) << c.in;

        unsigned char back[16];
        const size_t n = Base64_Decode(c.out, sizeof back, back, true);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(back), n), c.in);
        EXPECT_EQ(back[n], 0);
    }
}

TEST(Base64, BinaryRoundTripAndStops)
{
    unsigned char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<unsigned char>(i);
    // 256 bytes make 85 full groups of three and one last single byte, so 86 groups of four
    // characters plus the NUL.
    char text[4 * 86 + 1];
    Base64_Encode(all, 256, text);
    unsigned char back[300];
    ASSERT_EQ(Base64_Decode(text, sizeof back, back, false), 256u);
    EXPECT_EQ(std::memcmp(all, back, 256), 0);

    unsigned char out[16] = {};
    EXPECT_EQ(Base64_Decode("Zm9v\nYmFy", sizeof out, out, true), 3u) << "a line break stops decoding";
    EXPECT_STREQ(reinterpret_cast<char*>(out), "foo");
    // One byte of the capacity goes to the terminator, so capacity 4 leaves room for foo alone.
    EXPECT_EQ(Base64_Decode("Zm9vYmFy", 4, out, true), 3u) << "at most capacity - 1 bytes";
    EXPECT_EQ(out[3], 0);
}

}  // namespace
