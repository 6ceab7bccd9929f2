// Text forms of values: the form scripts see for string conversion, debug
// output and error texts, and the shortest ECMAScript text of a number.
#pragma once
#include <cstdint>

struct Value;
struct StringBuilder;

// A growable terminated text given as (write position, start, capacity):
// the write position always points at the terminator.
void TextBuffer_Append(char** pos, char** start, int* capacity, const char* text);
// Appends v's text form: whole numbers as integers, others with two decimals,
// arrays as "{ { a,b },  }"; an array met again inside itself prints "{  }".
void Value_ToText(char** pos, char** start, int* capacity, const Value* v);
// The Value_ToText form of v as a new memory-manager text; the caller frees it.
char* String_FromValue(const Value* v);
// s repeated n times (string_repeat, and a text times a number); empty for
// n <= 0 or a text longer than a string can hold.
void String_Repeat(Value* result, const char* s, int32_t n);
void Value_AppendText(StringBuilder* builder, const Value* v);

// The ECMAScript text of value into buffer: shortest round-trip digits for
// digits 0, else that many significant digits. Returns the terminator, or
// null when the buffer is too small.
char* Number_Format(char* buffer, double value, int digits, int bufferSize);
