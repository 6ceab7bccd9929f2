// The text builtins: string, string_format, real, chr, ansi_char, ord and
// the string_ family, each with a plain form for compiled code. Positions
// and counts are 1-based characters (16-bit code points, see utf8.h) unless
// the name says bytes. Texts may be null (read as empty) and may be the
// result's own text: a result is replaced only after the new text is made.
#pragma once
#include <cstdint>

#include "runner/code/value_text.h"

struct Value;


// string(x)
void String_OfValue(Value* result, const Value* v);
// string_format for a number: printed with "%W.Df", W = total + decimals,
// D = decimals, negative ones taken as 0. Any length up to 16 MiB; a width
// or decimals beyond that give the empty text.
void String_Format(Value* result, double x, int32_t total, int32_t decimals);
// string_format(x, total, decimals): a value whose whole kind word is that
// of a string is returned as it is; anything else is read as a number.
void String_FormatValue(Value* result, const Value* x, int32_t total, int32_t decimals);
// real(x): a number as it is, anything else through Value_ToReal.
double String_Real(const Value* v);
void String_Chr(Value* result, int32_t c);
void String_AnsiChar(Value* result, int32_t c);
int32_t String_ByteLength(const char* s);
// 1-based character position of sub in s, 0 when absent or either is empty.
int32_t String_Pos(const char* sub, const char* s);
void String_Copy(Value* result, const char* s, int32_t index, int32_t count);
void String_CharAt(Value* result, const char* s, int32_t index);
// -1 beyond the end.
int32_t String_OrdAt(const char* s, int32_t index);
// The byte at a clamped index; 0 for empty text.
int32_t String_ByteAt(const char* s, int32_t index);
// Outside 1..byte length: "string_set_byte_at : index beyond end of string"
// as a non-fatal script error, and the text unchanged.
void String_SetByteAt(Value* result, const char* s, int32_t index, int32_t byte);
void String_Delete(Value* result, const char* s, int32_t index, int32_t count);
void String_Insert(Value* result, const char* sub, const char* s, int32_t index);
// Case mapping of the user's default locale over the 16-bit range.
void String_Lower(Value* result, const char* s);
void String_Upper(Value* result, const char* s);
void String_Letters(Value* result, const char* s);
void String_Digits(Value* result, const char* s);
void String_LettersDigits(Value* result, const char* s);
// The first (all: every) occurrence of sub replaced; replaced text is never
// searched again.
void String_Replace(Value* result, const char* s, const char* sub, const char* with, bool all);
// Occurrences, overlapping ones included; an empty sub counts once per
// character.
int32_t String_Count(const char* sub, const char* s);
// "#" not after a backslash becomes CR LF.
void String_HashToNewline(Value* result, const char* s);

// The registrations Function_Math_Register makes after the maths.
void StringFunctions_Register();
