// Filling a builtin's result, shared by the library's builtin files.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/code/value.h"

inline void Result_SetReal(Value* result, double d)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->real = d;
    result->kind = KIND_NUMBER;
}

// A pointer-kind result: a handle the result does not own.
inline void Result_SetPointer(Value* result, intptr_t handle)
{
    if (Value_NeedsFree(result)) Value_Free(result);
    result->ptr = reinterpret_cast<void*>(handle);
    result->flags = 0;
    result->kind = KIND_PTR;
}

// A text built in place: reserve, write (zero-filled, so an early terminator
// is fine), then hand it to the result, which may be a value the text was
// read from.
class TextResult {
public:
    explicit TextResult(size_t bytes);
    ~TextResult();
    TextResult(const TextResult&) = delete;
    TextResult& operator=(const TextResult&) = delete;

    char* text() { return record_ ? record_->text : nullptr; }
    bool ok() const { return record_ && record_->text; }
    // The result becomes a string of the text up to its first zero byte.
    void Finish(Value* result);

private:
    SharedString* record_;
};

// The result becomes a string holding a copy of text (empty for null).
void Result_SetText(Value* result, const char* text);
