/*
 * Computes MD5 and SHA-1 digests of data fed in pieces and prints them as hex. A context is
 * initialised, fed any number of times, finished, and only then turned to text. SHA-1 also keeps a
 * bit count and two flags that decide whether its result may still be read.
 */
#include "runner/io/digest.h"

#include <cstdio>

void MD5_Init(MD5_Context* c)
{
    md5_init(&c->ctx);
    for (uint8_t& b : c->digest) b = 0;
}

void MD5_Update(MD5_Context* c, const void* bytes, size_t n)
{
    if (n > 0) md5_update(&c->ctx, n, static_cast<const uint8_t*>(bytes));
}

void MD5_Final(MD5_Context* c) { md5_digest(&c->ctx, sizeof c->digest, c->digest); }

void SHA1_Reset(SHA1_Context* c)
{
    sha1_init(&c->ctx);
    c->lengthLow = 0;
    c->lengthHigh = 0;
    for (uint32_t& h : c->hash) h = 0;
    c->computed = 0;
    c->corrupted = 0;
}

void SHA1_Input(SHA1_Context* c, const void* bytes, size_t n)
{
    if (n == 0) return;
    if (c->computed || c->corrupted) {
        c->corrupted = 1;
        return;
    }
    const uint64_t bits = uint64_t(c->lengthHigh) << 32 | c->lengthLow;
    const uint64_t room = (UINT64_MAX - bits) / 8;  // whole bytes that still fit
    // With bits at 2^64 - 16, room is 15 / 8 = 1, so of two bytes one is hashed and the context is
    // then corrupted.
    if (uint64_t(n) > room) {
        // The bytes that still fit are taken, as byte-wise input would.
        if (room > 0) sha1_update(&c->ctx, size_t(room), static_cast<const uint8_t*>(bytes));
        const uint64_t now = bits + room * 8;
        c->lengthLow = uint32_t(now);
        c->lengthHigh = uint32_t(now >> 32);
        c->corrupted = 1;
        return;
    }
    sha1_update(&c->ctx, n, static_cast<const uint8_t*>(bytes));
    const uint64_t now = bits + uint64_t(n) * 8;
    c->lengthLow = uint32_t(now);
    c->lengthHigh = uint32_t(now >> 32);
}

int SHA1_Result(SHA1_Context* c)
{
    if (c->corrupted) return 0;
    // Nettle resets its context when it gives a digest, so a second call must reuse hash[] instead
    // of asking again.
    if (!c->computed) {
        uint8_t bytes[SHA1_DIGEST_SIZE];
        sha1_digest(&c->ctx, sizeof bytes, bytes);
        for (int i = 0; i < 5; ++i)
            c->hash[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 |
                         uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
        c->computed = 1;
    }
    return 1;
}

void MD5_ToHex(const MD5_Context* c, char out[33])
{
    for (int i = 0; i < 16; ++i) std::snprintf(out + 2 * i, 3, "%02x", c->digest[i]);
}

void SHA1_ToHex(const SHA1_Context* c, char out[41])
{
    // Each call's NUL is overwritten by the next word's digits; the last one lands in out[40].
    for (int i = 0; i < 5; ++i) std::snprintf(out + 8 * i, 9, "%08x", unsigned(c->hash[i]));
}
