/*
 * Checks the streaming MD5 and SHA-1 contexts against known digests and at the edges of their
 * state. A table supplies messages and expected hex, and two helpers take each message through
 * reset, input, finish and hex conversion, either in one call or byte by byte. The later tests
 * drive a context directly to pin down empty input, repeated results, input after a result and
 * overflow of the length counter.
 */
#include "runner/io/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Vector {
    std::string message;
    // Copies of message joined into one input: "1234567890" with 8 gives 80 bytes.
    int repeat;
    const char* md5;   // null: not one of the MD5 suite
    const char* sha1;  // null: not one of the SHA-1 suite
};

const Vector kVectors[] = {
    {"", 1, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"a", 1, "0cc175b9c0f1b6a831c399e269772661", nullptr},
    {"abc", 1, "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"message digest", 1, "f96b697d7cb7938d525a2f31aaf161d0", nullptr},
    {"abcdefghijklmnopqrstuvwxyz", 1, "c3fcd3d76192e4007dfb496cca67e13b", nullptr},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", 1, "d174ab98d277d9f5a5611c2c9f419d9f",
     nullptr},
    {"1234567890", 8, "57edf4a22be3c955ac49da2e2107b67a", nullptr},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", 1, nullptr,
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"a", 1000000, nullptr, "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
    {"01234567012345670123456701234567", 20, nullptr, "dea356a2cddd90c7a7ecedc5ebb563934f460452"},
};

std::string Whole(const Vector& v)
{
    std::string s;
    for (int i = 0; i < v.repeat; ++i) s += v.message;
    return s;
}

std::string Md5(const std::string& s, bool byteByByte)
{
    MD5_Context c;
    MD5_Init(&c);
    // Single-byte calls make the context carry a partly filled block from call to call, which one
    // large call hardly tests.
    if (byteByByte)
        for (char ch : s) MD5_Update(&c, &ch, 1);
    else
        MD5_Update(&c, s.data(), s.size());
    MD5_Final(&c);
    // 16 digest bytes give 32 hex digits, plus the terminator.
    char hex[33];
    MD5_ToHex(&c, hex);
    return hex;
}

std::string Sha1(const std::string& s, bool byteByByte)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    if (byteByByte)
        for (char ch : s) SHA1_Input(&c, &ch, 1);
    else
        SHA1_Input(&c, s.data(), s.size());
    // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
    EXPECT_EQ(SHA1_Result(&c), 1);
    char hex[41];
    SHA1_ToHex(&c, hex);
    return hex;
}

TEST(Digest, PublishedVectorsWholeAndByteByByte)
{
    for (const Vector& v : kVectors) {
        const std::string s = Whole(v);
        if (v.md5) {
            EXPECT_EQ(Md5(s, false), v.md5) << v.message << " x" << v.repeat;
            EXPECT_EQ(Md5(s, true), v.md5) << v.message << " x" << v.repeat << " byte by byte";
        }
        if (v.sha1) {
            EXPECT_EQ(Sha1(s, false), v.sha1) << v.message << " x" << v.repeat;
            // Leaves out the million-byte message; the next longest is 32 x 20 = 640 bytes.
            if (s.size() < 100000) EXPECT_EQ(Sha1(s, true), v.sha1) << v.message << " byte by byte";
        }
    }
}

TEST(Digest, ZeroBytesChangeNothing)
{
    MD5_Context m;
    MD5_Init(&m);
    MD5_Update(&m, "ab", 2);
    // A null pointer is acceptable with length 0, and the digest must still be that of "abc".
    MD5_Update(&m, nullptr, 0);
    MD5_Update(&m, "c", 1);
    MD5_Final(&m);
    char hex[33];
    MD5_ToHex(&m, hex);
    EXPECT_STREQ(hex, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Digest, ShaResultTwiceKeepsTheDigest)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, "abc", 3);
    ASSERT_EQ(SHA1_Result(&c), 1);
    EXPECT_EQ(c.hash[0], 0xa9993e36u) << "words are big-endian readings of the digest";
    EXPECT_EQ(SHA1_Result(&c), 1);
    char hex[41];
    SHA1_ToHex(&c, hex);
    EXPECT_STREQ(hex, "a9993e364706816aba3e25717850c26c9cd0d89d");
}

TEST(Digest, InputAfterTheResultCorruptsTheContext)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    SHA1_Input(&c, "abc", 3);
    ASSERT_EQ(SHA1_Result(&c), 1);
    SHA1_Input(&c, "d", 1);
    EXPECT_EQ(c.corrupted, 1);
    EXPECT_EQ(SHA1_Result(&c), 0);
    // Even empty input must not clear the corrupted state.
    SHA1_Input(&c, "", 0);
    EXPECT_EQ(SHA1_Result(&c), 0) << "a reset is the only way back";
    SHA1_Reset(&c);
    SHA1_Input(&c, "abc", 3);
    EXPECT_EQ(SHA1_Result(&c), 1);
}

TEST(Digest, LengthOverflowCorruptsTheContext)
{
    SHA1_Context c;
    SHA1_Reset(&c);
    c.lengthHigh = 0xffffffffu;
    // Each byte adds 8 bits: three bring the low word to 0xfffffff8, and the fourth wraps it to 0
    // and carries into a high word that is already full.
    c.lengthLow = 0xffffffe0u;  // the fourth byte carries out of the high word
    SHA1_Input(&c, "abc", 3);
    EXPECT_EQ(c.corrupted, 0);
    SHA1_Input(&c, "d", 1);
    EXPECT_EQ(c.corrupted, 1);
    EXPECT_EQ(SHA1_Result(&c), 0);
}

}  // namespace
