/*
 * Hashes and compares the text keys of the hash maps: Hash_String picks the slot, and Text_Equals
 * settles whether two texts with equal hashes really match.
 */
#include "runner/core/hashmap.h"

namespace {

inline uint32_t Rotl(uint32_t x, int r) { return (x << r) | (x >> (32 - r)); }

}  // namespace

uint32_t Hash_Murmur3(const void* bytes, int length, uint32_t seed)
{
    const auto* data = static_cast<const uint8_t*>(bytes);
    if (length < 0) length = 0;
    const int blocks = length / 4;
    const uint32_t c1 = 0xcc9e2d51u, c2 = 0x1b873593u;
    uint32_t h = seed;
    for (int i = 0; i < blocks; ++i) {
        const uint8_t* b = data + i * 4;
        // Built byte by byte, so unaligned input works and the hash is the same on either byte
        // order.
        uint32_t k = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        h = Rotl(h, 13);
        h = h * 5 + 0xe6546b64u;
    }
    const uint8_t* tail = data + blocks * 4;
    uint32_t k = 0;
    // The 1 to 3 bytes left over: length 7 is one block, then case 3 falls through to case 1.
    switch (length & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        k *= c1;
        k = Rotl(k, 15);
        k *= c2;
        h ^= k;
        break;
    default:
        break;
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return h;
}

uint32_t Hash_String(const char* text)
{
    if (!text) return 0;
    return Hash_Murmur3(text, int(std::strlen(text)), 0);
}

bool Text_Equals(const char* a, const char* b)
{
    // Null equals only null; an empty text also hashes to 0 but differs here.
    if (!a || !b) return a == b;
    return std::strcmp(a, b) == 0;
}
