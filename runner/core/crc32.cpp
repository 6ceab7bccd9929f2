/*
 * Computes CRC-32 a byte at a time from a 256-entry table, which Crc32_Update builds on first use.
 */
#include "runner/core/crc32.h"

#include <cstring>

namespace {
uint32_t g_Table[256];
bool g_TableBuilt = false;
}  // namespace

void Crc32_BuildTable()
{
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        // Entry 128 shifts down to 1 in seven steps; the eighth gives 0xEDB88320.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
        g_Table[i] = c;
    }
    g_TableBuilt = true;
}

// Passing an earlier result as crc continues it over the next block.
uint32_t Crc32_Update(const void* bytes, int32_t n, uint32_t crc)
{
    if (!g_TableBuilt) Crc32_BuildTable();
    if (n < 1 || !bytes) return crc;
    const auto* p = static_cast<const uint8_t*>(bytes);
    for (int32_t i = 0; i < n; ++i) crc = (crc >> 8) ^ g_Table[(crc ^ p[i]) & 255];
    return crc;
}

uint32_t Crc32_Block(const void* bytes, int32_t n) { return Crc32_Update(bytes, n, 0xFFFFFFFFu); }

uint32_t Crc32_String(const char* text)
{
    if (!text) return 0xFFFFFFFFu;
    return Crc32_Update(text, int32_t(std::strlen(text)), 0xFFFFFFFFu);
}
