// SHA-256 and HMAC-SHA-256.
#pragma once
#include <cstddef>
#include <cstdint>

// An array parameter is only a pointer: out needs 32 writable bytes.
void Sha256(const void* data, size_t size, uint8_t out[32]);
void HmacSha256(const void* key, size_t keySize, const void* data, size_t size, uint8_t out[32]);
