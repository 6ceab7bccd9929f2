/*
 * Compares Sha256 and HmacSha256 with known digests, which Hex turns into text.
 */
#include <gtest/gtest.h>

#include <string>

#include "runner/io/sha256.h"

namespace {

// Reads exactly 32 bytes and writes the high half of each first, so 0xba becomes "ba".
std::string Hex(const uint8_t* d)
{
    static const char* h = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 32; ++i) {
        s += h[d[i] >> 4];
        s += h[d[i] & 15];
    }
    return s;
}

TEST(Sha256, PublishedVectors)
{
    uint8_t out[32];
    Sha256("abc", 3, out);
    EXPECT_EQ(Hex(out), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    Sha256("", 0, out);
    EXPECT_EQ(Hex(out), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    // With 56 bytes, the padding byte and the 8-byte length make 65, one more than a 64-byte
    // block, so the hash needs a second block.
    const char* two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    Sha256(two, 56, out);
    EXPECT_EQ(Hex(out), "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // HMAC test case 2 of the HMAC-SHA-256 test vectors.
    HmacSha256("Jefe", 4, "what do ya want for nothing?", 28, out);
    EXPECT_EQ(Hex(out), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

}  // namespace
