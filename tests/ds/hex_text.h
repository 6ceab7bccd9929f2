// Hand-made data-structure texts for the readers' tests.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>

// Hand-made texts: little-endian words, doubles and bytes as upper-case hex.
class Hex {
public:
    // Lowest byte first: 602 is 0x25A and becomes 5A020000.
    Hex& Word(uint32_t w)
    {
        for (int i = 0; i < 4; ++i) Byte(uint8_t(w >> (8 * i)));
        return *this;
    }
    Hex& Long(uint64_t w)
    {
        for (int i = 0; i < 8; ++i) Byte(uint8_t(w >> (8 * i)));
        return *this;
    }
    // Takes the bit pattern of the double unchanged, so 1 becomes 000000000000F03F.
    Hex& Real(double d)
    {
        uint64_t bits;
        std::memcpy(&bits, &d, 8);
        return Long(bits);
    }
    Hex& Bytes(const std::string& s)
    {
        for (unsigned char c : s) Byte(c);
        return *this;
    }
    // The length counts bytes, not characters, and no terminator follows: "s" becomes 0100000073.
    Hex& String(const std::string& s) { return Word(uint32_t(s.size())).Bytes(s); }
    const std::string& str() const { return text_; }

private:
    void Byte(uint8_t b)
    {
        // The high half of the byte comes first, so 0x5A is written as 5A.
        static const char d[] = "0123456789ABCDEF";
        text_ += d[b >> 4];
        text_ += d[b & 15];
    }
    std::string text_;
};
