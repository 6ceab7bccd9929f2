// CRC-32 (reflected, polynomial 0xEDB88320, register starting at 0xFFFFFFFF)
// without the final inversion: every result is the complement of the common
// zlib value. Saved data-structure maps and network peers depend on this form.
#pragma once
#include <cstdint>

void Crc32_BuildTable();
// n below 1 returns the register unchanged.
uint32_t Crc32_Update(const void* bytes, int32_t n, uint32_t crc);
uint32_t Crc32_Block(const void* bytes, int32_t n);
// A null or empty text gives 0xFFFFFFFF.
uint32_t Crc32_String(const char* text);
