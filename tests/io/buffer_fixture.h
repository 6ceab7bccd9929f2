// Buffers tested on their own: argument conversions may raise caught script
// errors, and every block a test makes must be gone at its end.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"
#include "tests/code/value_fixture.h"

// Wraps the Value handling around IBuffer calls, so that tests pass plain numbers and text and
// leave no string reference behind.
class BufferTest : public ValueFixture {
protected:
    static std::vector<uint8_t> BytesOf(const IBuffer& b)
    {
        // Copies the whole buffer, including bytes never written, not just those up to the
        // position.
        return std::vector<uint8_t>(b.data, b.data + b.size);
    }
    static int32_t WriteNum(IBuffer& b, int32_t type, double d)
    {
        Value v = Num(d);
        return b.Write(type, &v);
    }
    static int32_t WriteText(IBuffer& b, int32_t type, const char* text)
    {
        Value v = Str(text);
        const int32_t code = b.Write(type, &v);
        // The string belongs to this helper, so it is released once the write is done, whatever
        // code came back.
        Release(&v);
        return code;
    }
    // The value read, released into a comparable form.
    struct Read {
        int32_t code;
        uint32_t kind;
        double number;
        int64_t integer;
        std::string text;
    };
    static Read ReadValue(IBuffer& b, int32_t type)
    {
        // A read that leaves its target alone shows up as the number 12345.
        Value v = Num(12345);
        Read r{};
        r.code = b.Read(type, &v);
        Fill(&r, &v);
        return r;
    }
    static Read PeekValue(IBuffer& b, int32_t offset, int32_t type)
    {
        Value v = MakeKind(KIND_UNDEFINED);
        Read r{};
        // Peek's result isn't kept, so code stays 0 here and says nothing about success.
        b.Peek(offset, type, &v);
        Fill(&r, &v);
        return r;
    }

private:
    static void Fill(Read* r, Value* v)
    {
        r->kind = Value_Kind(v);
        if (r->kind == KIND_NUMBER) r->number = v->real;
        if (r->kind == KIND_INT32) r->integer = v->i32;
        if (r->kind == KIND_INT64) r->integer = v->i64;
        if (r->kind == KIND_STRING) r->text = TextOf(*v) ? TextOf(*v) : "";
        // The text has been copied by now; releasing any earlier could leave TextOf with a dead
        // string.
        Release(v);
    }
};
