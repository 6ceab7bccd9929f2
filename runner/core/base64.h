// Standard Base64 (A-Z a-z 0-9 + /, '=' padding).
#pragma once
#include <cstddef>

// Writes 4 * ceil(count / 3) characters and a NUL into out.
void Base64_Encode(const unsigned char* bytes, size_t count, char* out);
// Decodes up to the first '=' or other character outside the alphabet;
// writes at most capacity - 1 bytes (and a NUL after them when terminate is
// set and there is room). Gives the number of bytes written.
size_t Base64_Decode(const char* text, size_t capacity, unsigned char* out, bool terminate);
