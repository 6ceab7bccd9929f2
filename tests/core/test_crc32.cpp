/*
 * Checks the CRC-32 routines against known values, through a block with a length, a
 * zero-terminated text and a register carried from one call to the next. Because the register
 * comes back without the final inversion, it can be fed straight into the next update.
 */
#include "runner/core/crc32.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Each value is the complement of the standard CRC-32 of the same bytes
// (the register is returned without the final inversion).
TEST(Crc32, BlocksGiveTheComplementOfTheStandardValue)
{
    std::string all(256, '\0');
    for (int i = 0; i < 256; ++i) all[size_t(i)] = char(i);
    const struct {
        std::string bytes;
        uint32_t crc;
    } cases[] = {
        {"", 0xFFFFFFFFu},
        {"a", 0x174841BCu},
        {"abc", 0xCADBBE3Du},
        {"123456789", ~0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0xBEB05CC6u},
        {all, 0xD6FA738Cu},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Crc32_Block(c.bytes.data(), int32_t(c.bytes.size())), c.crc) << c.bytes.size() << " bytes";
        // Crc32_String ends at the first zero byte, so the 256-byte case, which begins with one,
        // is checked as a block only.
        if (c.bytes.find('\0') == std::string::npos) {
            EXPECT_EQ(Crc32_String(c.bytes.c_str()), c.crc);
        }
    }
}

TEST(Crc32, EmptyAndNullTextsGiveTheStartRegister)
{
    EXPECT_EQ(Crc32_String(""), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_String(nullptr), 0xFFFFFFFFu);
    EXPECT_EQ(Crc32_Block("abc", 0), 0xFFFFFFFFu);
    // A negative length processes nothing and hands back the register it was given.
    EXPECT_EQ(Crc32_Update("abc", -3, 0x12345678u), 0x12345678u);
}

TEST(Crc32, UpdateContinuesARegister)
{
    const char* text = "The quick brown fox jumps over the lazy dog";
    const int32_t n = int32_t(std::strlen(text));
    const uint32_t head = Crc32_Update(text, 10, 0xFFFFFFFFu);
    // Ten bytes and then the remaining n - 10 must give the same register as one pass over the
    // whole text.
    EXPECT_EQ(Crc32_Update(text + 10, n - 10, head), Crc32_Block(text, n));
    Crc32_BuildTable();  // building again changes nothing
    EXPECT_EQ(Crc32_Block(text, n), 0xBEB05CC6u);
}

}  // namespace
