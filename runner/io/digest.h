// MD5 and SHA-1 contexts fed in pieces. The hashing itself is Nettle's; these
// keep the contract callers rely on: SHA-1 input after the result, or past a
// bit length of 2^64, corrupts the context and its result is then 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include <nettle/md5.h>
#include <nettle/sha1.h>

struct MD5_Context {
    md5_ctx ctx;
    uint8_t digest[16];  // valid after MD5_Final
};

void MD5_Init(MD5_Context* c);
void MD5_Update(MD5_Context* c, const void* bytes, size_t n);
void MD5_Final(MD5_Context* c);

struct SHA1_Context {
    sha1_ctx ctx;
    uint32_t lengthLow;  // message bits so far, low and high words
    uint32_t lengthHigh;
    uint32_t hash[5];  // H0..H4 once computed
    int32_t computed;
    int32_t corrupted;
};

void SHA1_Reset(SHA1_Context* c);
void SHA1_Input(SHA1_Context* c, const void* bytes, size_t n);
// 1 with the digest in hash[], else 0 for a corrupted context.
int SHA1_Result(SHA1_Context* c);

// Lower-case hex: 32 digits of an MD5 digest, 40 of a SHA-1 hash (each word
// most significant byte first). out must hold the digits and a NUL.
void MD5_ToHex(const MD5_Context* c, char out[33]);
void SHA1_ToHex(const SHA1_Context* c, char out[41]);
