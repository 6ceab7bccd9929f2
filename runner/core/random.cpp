#include "runner/core/random.h"

namespace {

constexpr uint32_t kMaskCurrent = 0xDA442D24u;
constexpr uint32_t kMaskOld = 0xDA442D20u;

uint32_t g_State[16];
uint32_t g_Index = 0;
uint32_t g_Seed = 0;
uint32_t g_Mask = kMaskCurrent;

// Seeded at program start; scripts seed it again when they choose.
struct InitialSeed {
    InitialSeed() { Random_Seed(0); }
} g_InitialSeed;

}  // namespace

uint32_t Random_Seed(uint32_t seed)
{
    g_Seed = seed;
    uint32_t x = seed;
    for (uint32_t& word : g_State) {
        // The multiply wraps in 32 bits; the shift is the signed one.
        const int32_t wrapped = int32_t(x * 214013u + 2531011u);
        x = uint32_t(wrapped >> 16) & 0x7fffffffu;
        word = x;
    }
    g_Index = 0;
    return seed;
}

uint32_t Random_GetSeed() { return g_Seed; }

uint64_t Random_StateHash()
{
    // FNV-1a over the bytes of each word, then the index.
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](uint32_t word) {
        for (int shift = 0; shift < 32; shift += 8) {
            h ^= (word >> shift) & 0xffu;
            h *= 0x100000001b3ull;
        }
    };
    for (uint32_t word : g_State) mix(word);
    mix(g_Index);
    return h;
}

void Random_UseOldVersion(bool old) { g_Mask = old ? kMaskOld : kMaskCurrent; }

uint32_t Random_Next()
{
    uint32_t a = g_State[g_Index];
    uint32_t c = g_State[(g_Index + 13) & 15];
    const uint32_t b = a ^ (a << 16) ^ c ^ (c << 15);
    c = g_State[(g_Index + 9) & 15];
    c ^= c >> 11;
    a = b ^ c;
    g_State[g_Index] = a;
    const uint32_t d = a ^ ((a << 5) & g_Mask);
    g_Index = (g_Index + 15) & 15;
    a = g_State[g_Index];
    g_State[g_Index] = a ^ b ^ d ^ (a << 2) ^ (b << 18) ^ (c << 28);
    return g_State[g_Index];
}

double Random_Real(double x) { return double(Random_Next()) * 2.3283064365386963e-10 * x; }

uint32_t Random_Int(int32_t n)
{
    // An empty range would divide by zero.
    if (n == 0) return 0;
    const uint32_t range = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    return Random_Next() % range;
}
