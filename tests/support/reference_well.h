// An independent model of the one random generator, to predict draws.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

// WELL512a as its paper writes it (the M-matrix terms), with the runner's
// linear congruential seeding written as a floor division: an independent
// model of the generator to predict every draw of the builtins.
class ReferenceWell {
public:
    explicit ReferenceWell(uint32_t seed, uint32_t mask = 0xDA442D24u) : mask_(mask)
    {
        int64_t x = seed;
        for (uint32_t& v : v_) {
            const int32_t lcg = static_cast<int32_t>(static_cast<uint32_t>(x) * 214013u + 2531011u);
            const int64_t shifted = lcg >= 0 ? lcg / 65536 : -((-int64_t(lcg) + 65535) / 65536);
            x = shifted & 0x7fffffff;
            v = uint32_t(x);
        }
    }

    uint32_t Next()
    {
        const uint32_t v0 = v_[i_], vm1 = v_[(i_ + 13) % 16], vm2 = v_[(i_ + 9) % 16], vr1 = v_[(i_ + 15) % 16];
        const uint32_t z0 = vr1;
        const uint32_t z1 = (v0 ^ (v0 << 16)) ^ (vm1 ^ (vm1 << 15));
        const uint32_t z2 = vm2 ^ (vm2 >> 11);
        const uint32_t newV1 = z1 ^ z2;
        const uint32_t mat5 = newV1 ^ ((newV1 << 5) & mask_);
        const uint32_t newV0 = (z0 ^ (z0 << 2)) ^ (z1 ^ (z1 << 18)) ^ (z2 << 28) ^ mat5;
        v_[i_] = newV1;
        i_ = (i_ + 15) % 16;
        v_[i_] = newV0;
        return newV0;
    }

    // What each builtin makes of its draws.
    double Unit() { return std::ldexp(double(Next()), -32); }
    double Random(double n) { return Unit() * n; }
    int64_t Int64(int64_t m)
    {
        const uint64_t low = Next();
        const uint64_t high = Next() & 0x7fffffffu;
        const uint64_t r = high * 4294967296ull + low;
        return m > 0 ? int64_t(r % uint64_t(m)) : -int64_t(r % uint64_t(-m));
    }
    double IRandom(int64_t n) { return double(Int64(n >= 0 ? n + 1 : n - 1)); }
    double IRandomRange(int64_t a, int64_t b) { return double(std::min(a, b) + Int64(std::llabs(a - b) + 1)); }
    double RandomRange(double a, double b) { return std::min(a, b) + Unit() * std::fabs(b - a); }
    uint32_t Choose(uint32_t count) { return Next() % count; }

private:
    uint32_t v_[16];
    uint32_t i_ = 0;
    uint32_t mask_;
};
