// Values to native numbers, flags, pointers and texts. Conversions serve
// compiled code; argument fetchers serve builtins and name the builtin, the
// argument and its kind when the kind is wrong. Both return a neutral result
// after reporting and never stop the caller.
#pragma once
#include <cstddef>
#include <cstdint>

struct Value;

// An array converts through its element 0, which it creates (and copies a
// shared array for) as a store would: hence the non-const value.
double Value_ToReal(Value* v);
int32_t Value_ToInt32(Value* v);
int64_t Value_ToInt64(Value* v);
intptr_t Value_ToPtr(Value* v);
bool Value_ToBool(Value* v);

// Whether the whole text (blanks around it aside) is one decimal number;
// *out gets it.
bool Text_ReadsAsNumber(const char* text, double* out);
// The decimal grammar (blanks, sign, digits, point, exponent) read from the
// start of text; *end gets the first byte not read, text when nothing fits.
double Text_ParseDecimal(const char* text, const char** end);

// Argument n (0-based) of a builtin's argument array.
double Arg_GetReal(const Value* args, int n);
float Arg_GetFloat(const Value* args, int n);
int32_t Arg_GetInt32(const Value* args, int n);
uint32_t Arg_GetUInt32(const Value* args, int n);
int64_t Arg_GetInt64(const Value* args, int n);
bool Arg_GetBool(const Value* args, int n);
intptr_t Arg_GetPtrOrInt(const Value* args, int n);
// A string argument gives its own text; other kinds a text made for the
// call, which lives until the texts are released past its mark.
const char* Arg_GetString(const Value* args, int n);

// Texts made by Arg_GetString are kept until released: whoever calls a
// builtin takes a mark before and releases to it after (nesting is fine).
size_t Arg_TextMark();
void Arg_ReleaseTexts(size_t mark);

class ArgTextScope {
public:
    ArgTextScope() : mark_(Arg_TextMark()) {}
    ~ArgTextScope() { Arg_ReleaseTexts(mark_); }
    ArgTextScope(const ArgTextScope&) = delete;
    ArgTextScope& operator=(const ArgTextScope&) = delete;

private:
    size_t mark_;
};
