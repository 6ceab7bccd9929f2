#include "runner/debug/callstack.h"
#include "runner/debug/debug_location.h"

#include <unistd.h>

#include <cstring>
#include <string>

#include "runner/code/array.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"

namespace {

// The frame's text, into out; the same rule for the array and the crash lines.
void FrameText(const ScriptFrame* f, std::string* out)
{
    out->clear();
    if (f->name) out->append(f->name);
    if (f->line >= 0) {
        out->push_back(':');
        out->append(std::to_string(int64_t(f->line) + 1));
    }
}

void WriteAll(int fd, const char* text, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, text, length);
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

}  // namespace

void F_DebugGetCallstack(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    int32_t n = 0;
    for (const ScriptFrame* f = Error_ScriptFrameHead(); f; f = f->previous) ++n;

    if (Value_NeedsFree(result)) Value_Free(result);
    result->arr = Array_New(result);
    result->flags = 0;
    result->kind = KIND_ARRAY;
    // The closing 0 first: the row gets its full length at once.
    Value zero{};
    zero.real = 0.0;
    zero.kind = KIND_NUMBER;
    Array_SetValue(result, &zero, n);

    std::string text;
    int32_t i = 0;
    for (const ScriptFrame* f = Error_ScriptFrameHead(); f; f = f->previous, ++i) {
        FrameText(f, &text);
        Value cell;
        Value_InitString(&cell, text.c_str());
        Array_SetValue(result, &cell, i);
        Value_Free(&cell);
    }
}

// No location is kept for runtime objects: always a new empty text.
char* Debug_CurrentLocation()
{
    char* text = static_cast<char*>(MEM_ALLOC(1));
    text[0] = 0;
    return text;
}

void Debug_WriteCallstack(int fd)
{
    for (const ScriptFrame* f = Error_ScriptFrameHead(); f; f = f->previous) {
        // Digits by hand: no formatting library call is safe here.
        char digits[16];
        size_t d = 0;
        if (f->line >= 0) {
            int64_t shown = int64_t(f->line) + 1;
            char rev[16];
            size_t r = 0;
            do {
                rev[r++] = char('0' + shown % 10);
                shown /= 10;
            } while (shown > 0);
            digits[d++] = ':';
            while (r > 0) digits[d++] = rev[--r];
        }
        digits[d++] = '\n';
        if (f->name) WriteAll(fd, f->name, std::strlen(f->name));
        WriteAll(fd, digits, d);
    }
}
