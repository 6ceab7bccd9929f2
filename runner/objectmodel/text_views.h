// UTF-16 views of the runner's UTF-8 texts, for the string library's
// code-unit counting and indexing.
#pragma once
#include <cstdint>

#include "runner/code/value.h"

// Owned by a KIND_PTR value that carries VALUE_FLAG_OWNED.
using COwnedObject = ValueOwnedObject;

// Reads UTF-8 forward; a sequence cut short by the terminator reads as
// U+FFFD and leaves the cursor on the terminator.
struct Utf8Reader {
    explicit Utf8Reader(const char* text);
    const char* start;
    const char* cursor;
    int32_t length;
};
// The next code point, 0 at the end.
uint32_t Utf8Reader_Next(Utf8Reader* reader);

struct C_UTF16String : COwnedObject {
    explicit C_UTF16String(const char* utf8);
    ~C_UTF16String() override;
    C_UTF16String(const C_UTF16String&) = delete;
    C_UTF16String& operator=(const C_UTF16String&) = delete;
    uint16_t* units = nullptr;
    int32_t length = 0;
};
// Writes code point c as UTF-8 (1 to 4 bytes); the position after it.
char* JS_PutUtf8(char* out, uint32_t c);

// The first index at or after start where needle's units occur, or -1.
int32_t C_UTF16String_IndexOf(const C_UTF16String* text, const C_UTF16String* needle, int32_t start);
// out (uninitialised) becomes the UTF-8 string of units [start, start + count).
void C_UTF16String_ToValue(const C_UTF16String* text, Value* out, int32_t start, int32_t count);

// The UTF-16 code unit at index of a string value's text, 0 beyond the end.
uint16_t JS_CharCodeAt(const Value* string, int32_t index);

struct SplitMatch {
    int32_t endIndex;
    void* captures;
};
// A new record when separator's bytes stand at byte position of text, else null.
SplitMatch* JS_SplitMatch(const char* text, int32_t position, const char* separator);
