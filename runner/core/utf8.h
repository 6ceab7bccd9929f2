// How the runner walks UTF-8 text: characters are 16-bit code points read
// from one to three bytes, classified by the lead byte alone.
//
//   lead < 0x80                  one byte
//   lead & 0x20 clear            two bytes: ((lead & 0x1F) << 6) + (b1 & 0x3F)
//   lead & 0x20 set              three bytes: ((lead << 12) + ((b1 & 0x3F) << 6)
//                                + (b2 & 0x3F)), cut to 16 bits
//
// Continuation bytes are not checked, so a four-byte sequence reads as a
// three-byte character followed by one more. A walk never passes the
// terminating zero: a sequence cut short by it is one character, the last.
// Null text reads as empty everywhere.
#pragma once
#include <cstddef>
#include <cstdint>

// Advances *text past the character.
uint16_t UTF8_Decode(const char** text);
// One to three bytes at *out, which advances; no terminator.
void UTF8_Encode(char** out, uint16_t c);
// The bytes UTF8_Encode writes for c.
int UTF8_EncodedSize(uint16_t c);

int32_t UTF8_Length(const char* text);
// Case-insensitive for A-Z only: the code point difference (unfolded) at the
// first pair that differs or where either text ends.
int UTF8_Compare(const char* a, const char* b);
// Case-sensitive over at most n characters: 0 when n matched or both ended.
int UTF8_CompareN(const char* a, const char* b, int32_t n);
// The first character position of haystack where needle starts; null for an
// empty haystack. An empty needle matches at the start.
const char* UTF8_Find(const char* haystack, const char* needle);
// The last character equal to c1 or c2 (ASCII), scanning backwards over
// continuation bytes; null when none.
const char* UTF8_FindLastOf2(const char* text, char c1, char c2);
// 0 for empty text.
uint16_t UTF8_FirstCodePoint(const char* text);
// Pointer past the first n characters (never past the end).
const char* UTF8_Skip(const char* text, int64_t n);
