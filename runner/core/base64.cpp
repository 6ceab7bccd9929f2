/*
 * Turns bytes into Base64 text and back. The encoder packs three bytes into a 24-bit word and
 * looks up four characters in kAlphabet, while the decoder gets six-bit values from Sextet and
 * shifts them through a bit accumulator. The two share no state, so calls are independent.
 */
#include "runner/core/base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

void Base64_Encode(const unsigned char* bytes, size_t count, char* out)
{
    size_t o = 0;
    size_t i = 0;
    for (; i + 3 <= count; i += 3) {
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8 | bytes[i + 2];
        out[o++] = kAlphabet[v >> 18 & 63];
        out[o++] = kAlphabet[v >> 12 & 63];
        out[o++] = kAlphabet[v >> 6 & 63];
        out[o++] = kAlphabet[v & 63];
    }
    // One byte left gives two characters and two pads: 0x4D makes v 0x4D0000, sextets 19 and 16,
    // hence "TQ==".
    if (count - i == 1) {
        const unsigned v = unsigned(bytes[i]) << 16;
        out[o++] = kAlphabet[v >> 18 & 63];
        out[o++] = kAlphabet[v >> 12 & 63];
        out[o++] = '=';
        out[o++] = '=';
    } else if (count - i == 2) {
        const unsigned v = unsigned(bytes[i]) << 16 | unsigned(bytes[i + 1]) << 8;
        out[o++] = kAlphabet[v >> 18 & 63];
        out[o++] = kAlphabet[v >> 12 & 63];
        out[o++] = kAlphabet[v >> 6 & 63];
        out[o++] = '=';
    }
    out[o] = 0;
}

size_t Base64_Decode(const char* text, size_t capacity, unsigned char* out, bool terminate)
{
    if (capacity == 0) return 0;
    const size_t limit = capacity - 1;
    size_t o = 0;
    unsigned acc = 0;
    int bits = 0;
    for (const char* p = text; *p && o < limit; ++p) {
        const int s = Sextet(*p);
        if (s < 0) break;
        // The mask keeps the accumulator from growing; at most 12 bits are pending here, well
        // inside 24.
        acc = (acc << 6 | unsigned(s)) & 0xffffff;
        bits += 6;
        // Leftover bits are dropped at the end: "TQ" yields 77 with four bits unused.
        if (bits >= 8) {
            bits -= 8;
            out[o++] = static_cast<unsigned char>(acc >> bits & 0xff);
        }
    }
    if (terminate) out[o] = 0;
    return o;
}
