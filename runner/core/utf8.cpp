/*
 * Decodes, encodes, measures, compares and searches UTF-8 text one character at a time.
 * UTF8_Decode decides where a character ends and the forward walks advance through it, so lengths,
 * skips and matches agree even on malformed text; UTF8_FindLastOf2 goes backwards by looking at
 * the bytes instead.
 */
#include "runner/core/utf8.h"

#include <cstring>

namespace {

inline uint8_t Byte(const char* p) { return static_cast<uint8_t>(*p); }

// The "C" locale's folding, the only one the runner's comparisons use.
inline int FoldAscii(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

}  // namespace

uint16_t UTF8_Decode(const char** text)
{
    const char* p = *text;
    const uint8_t lead = Byte(p);
    // *text is left on the terminator, so decoding again at the end keeps giving 0.
    if (lead == 0) return 0;
    ++p;
    if (lead < 0x80) {
        *text = p;
        return lead;
    }
    // Missing bytes at the terminator count as zero; the walk stops there.
    const uint8_t b1 = Byte(p);
    if (b1) ++p;
    if ((lead & 0x20) == 0) {
        *text = p;
        return static_cast<uint16_t>(((lead & 0x1F) << 6) + (b1 & 0x3F));
    }
    const uint8_t b2 = b1 ? Byte(p) : 0;
    if (b2) ++p;
    *text = p;
    // For E2 82 AC the sum is 0xE2000 + 0x80 + 0x2C, and the cast to 16 bits drops the lead's
    // marker bits, leaving 0x20AC.
    return static_cast<uint16_t>((uint32_t(lead) << 12) + (uint32_t(b1 & 0x3F) << 6) + (b2 & 0x3F));
}

void UTF8_Encode(char** out, uint16_t c)
{
    char* p = *out;
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 + ((c >> 6) & 0x1F));
        *p++ = static_cast<char>(0x80 + (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xE0 + ((c >> 12) & 0x0F));
        *p++ = static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 + (c & 0x3F));
    }
    *out = p;
}

int UTF8_EncodedSize(uint16_t c) { return c < 0x80 ? 1 : (c < 0x800 ? 2 : 3); }

int32_t UTF8_Length(const char* text)
{
    if (!text) return 0;
    int32_t n = 0;
    while (*text) {
        UTF8_Decode(&text);
        ++n;
    }
    return n;
}

int UTF8_Compare(const char* a, const char* b)
{
    if (!a) a = "";
    if (!b) b = "";
    for (;;) {
        // The ends are noted before UTF8_Decode moves the pointers. Folding only decides whether
        // to go on; the result subtracts the raw values, so "a" against "B" gives 97 - 66 = 31.
        const bool endA = *a == 0, endB = *b == 0;
        const int ca = UTF8_Decode(&a);
        const int cb = UTF8_Decode(&b);
        if (endA || endB || FoldAscii(ca) != FoldAscii(cb)) return ca - cb;
    }
}

int UTF8_CompareN(const char* a, const char* b, int32_t n)
{
    if (!a) a = "";
    if (!b) b = "";
    for (int32_t i = 0; i < n; ++i) {
        const bool endA = *a == 0, endB = *b == 0;
        if (endA && endB) return 0;
        const int ca = UTF8_Decode(&a);
        const int cb = UTF8_Decode(&b);
        if (ca != cb) return ca - cb;
        // A character that decodes to 0 against the end: still no match.
        if (endA || endB) return endA ? -1 : 1;
    }
    return 0;
}

const char* UTF8_Find(const char* haystack, const char* needle)
{
    if (!haystack || !*haystack) return nullptr;
    // Counted in characters, the unit UTF8_CompareN takes; a null needle counts 0 and so matches
    // at the start.
    const int32_t n = UTF8_Length(needle);
    for (const char* p = haystack; *p; UTF8_Decode(&p))
        if (UTF8_CompareN(p, needle, n) == 0) return p;
    return nullptr;
}

const char* UTF8_FindLastOf2(const char* text, char c1, char c2)
{
    if (!text) return nullptr;
    const char* p = text + std::strlen(text);
    while (p > text) {
        --p;
        while (p > text && (Byte(p) & 0xC0) == 0x80) --p;
        // The bytes of a multi-byte character are 0x80 or above, so an ASCII c1 or c2 cannot match
        // inside one.
        if (*p == c1 || *p == c2) return p;
    }
    return nullptr;
}

uint16_t UTF8_FirstCodePoint(const char* text)
{
    if (!text) return 0;
    return UTF8_Decode(&text);
}

const char* UTF8_Skip(const char* text, int64_t n)
{
    if (!text) return "";
    while (n-- > 0 && *text) UTF8_Decode(&text);
    return text;
}
