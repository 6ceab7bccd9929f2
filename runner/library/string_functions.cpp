// The text builtins. Those that rebuild text character by character decode
// and re-encode with the 16-bit rules of utf8.h, so their output is in that
// normal form; they size their output with a counting pass first (a
// sequence cut short at the end re-encodes longer than it was).
#include "runner/library/string_functions.h"

#include <locale.h>
#include <wctype.h>

#include <cstdio>
#include <cstring>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/code/value_text.h"
#include "runner/core/memory.h"
#include "runner/code/builtin_result.h"
#include "runner/core/utf8.h"

namespace {

// Lets the walks below loop on *p without a null test of their own. The literal has static
// storage, so the returned pointer stays valid.
inline const char* OrEmpty(const char* s) { return s ? s : ""; }

// Bounds the requested width and decimals, not the digits of the number: 1e300 with a total of 0
// still prints its 301 integer digits.
constexpr int64_t kMaxFormattedBytes = 1 << 24;

// Bytes the re-encoding of the characters in [p, end) takes; end null: to
// the terminator.
size_t ReEncodedSize(const char* p, const char* end = nullptr)
{
    // The end test looks at where a character starts, so one that starts before end is counted
    // whole. The loop condition must stay the same as in ReEncode, because callers allocate from
    // this count and then write with that function.
    size_t n = 0;
    while (*p && (!end || p < end)) n += size_t(UTF8_EncodedSize(UTF8_Decode(&p)));
    return n;
}

// Writes what ReEncodedSize counts for the same range and returns the position after the last
// byte, so that a caller can append there. It does no bounds check.
char* ReEncode(char* out, const char* p, const char* end = nullptr)
{
    while (*p && (!end || p < end)) UTF8_Encode(&out, UTF8_Decode(&p));
    return out;
}

// Output that is either counted or written: the same walk runs twice, once
// to size the text and once to fill it.
class Emitter {
public:
    // A null buffer selects counting. Otherwise the buffer must hold as many bytes as a counting
    // run of the same walk reported.
    explicit Emitter(char* out) : out_(out) {}
    void Bytes(const char* p, size_t n)
    {
        // size_ advances in both modes, so each piece lands at the offset it had while counting.
        if (out_) std::memcpy(out_ + size_, p, n);
        size_ += n;
    }
    void Byte(char c) { Bytes(&c, 1); }
    void CodePoint(uint16_t c)
    {
        if (out_) {
            // p is a throwaway cursor. The advance comes from UTF8_EncodedSize in both modes,
            // which keeps the counted and the written size in step.
            char* p = out_ + size_;
            UTF8_Encode(&p, c);
        }
        size_ += size_t(UTF8_EncodedSize(c));
    }
    size_t size() const { return size_; }

private:
    char* out_;
    size_t size_ = 0;
};

// The walk runs twice and must emit the same bytes each time, so any changing state has to start
// afresh inside the lambda, as the escape flag of String_HashToNewline does. When the allocation
// fails the second run is skipped, but Finish is still called.
template <typename Walk>
void EmitText(Value* result, Walk walk)
{
    Emitter counter(nullptr);
    walk(counter);
    TextResult text(counter.size());
    if (text.ok()) {
        Emitter writer(text.text());
        walk(writer);
    }
    text.Finish(result);
}

// Keeps the characters that pass the filter, as single bytes.
template <bool (*Keep)(uint16_t)>
void FilterAscii(Value* result, const char* s)
{
    EmitText(result, [s](Emitter& e) {
        for (const char* p = OrEmpty(s); *p;) {
            const uint16_t c = UTF8_Decode(&p);
            // The narrowing is exact only because the filters in use pass nothing above 'z' (122).
            // A filter letting through 128 or more would lose bits here. With IsDigit, "a1é2"
            // gives "12".
            if (Keep(c)) e.Byte(char(c));
        }
    });
}

// Fixed ASCII ranges instead of the C library's tests, so the outcome doesn't depend on the
// locale: é is not a letter here.
bool IsLetter(uint16_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(uint16_t c) { return c >= '0' && c <= '9'; }
bool IsLetterOrDigit(uint16_t c) { return IsLetter(c) || IsDigit(c); }

// The user's default locale for case mapping, without switching the
// process-wide locale that other threads format numbers with.
class UserCaseLocale {
public:
    // The empty name selects the locale set in the environment. That fails when the named locale
    // isn't installed, so "C" is tried next. If both fail, locale_ stays null and the mappings
    // below handle A to Z by hand.
    UserCaseLocale()
    {
        locale_ = newlocale(LC_CTYPE_MASK, "", locale_t(0));
        if (!locale_) locale_ = newlocale(LC_CTYPE_MASK, "C", locale_t(0));
    }
    ~UserCaseLocale()
    {
        if (locale_) freelocale(locale_);
    }
    // The object owns its locale handle, and a copy would free it a second time.
    UserCaseLocale(const UserCaseLocale&) = delete;
    UserCaseLocale& operator=(const UserCaseLocale&) = delete;

    uint16_t Lower(uint16_t c) const
    {
        // Only characters the locale classes as upper case are mapped; others come back unchanged.
        // Without a locale, 'A' (65) becomes 65 + 32 = 97, 'a'.
        if (locale_ && iswupper_l(wint_t(c), locale_)) return uint16_t(towlower_l(wint_t(c), locale_));
        if (!locale_ && c >= 'A' && c <= 'Z') return uint16_t(c + ('a' - 'A'));
        return c;
    }
    uint16_t Upper(uint16_t c) const
    {
        if (locale_ && iswlower_l(wint_t(c), locale_)) return uint16_t(towupper_l(wint_t(c), locale_));
        if (!locale_ && c >= 'a' && c <= 'z') return uint16_t(c - ('a' - 'A'));
        return c;
    }

private:
    locale_t locale_;
};

// One locale object serves both the counting and the writing run, so they map alike. Case mapping
// can change the byte length: where U+212A lowers to 'k', three bytes become one, so the source
// length can't be used as the output size.
template <bool kUpper>
void MapCase(Value* result, const char* s)
{
    const UserCaseLocale locale;
    EmitText(result, [s, &locale](Emitter& e) {
        for (const char* p = OrEmpty(s); *p;) {
            const uint16_t c = UTF8_Decode(&p);
            e.CodePoint(kUpper ? locale.Upper(c) : locale.Lower(c));
        }
    });
}

// The code points of a text, decoded once.
struct CodePoints {
    // Stays null for an empty text, so a reader must check count before touching it.
    uint16_t* data = nullptr;
    int32_t count = 0;

    explicit CodePoints(const char* s)
    {
        s = OrEmpty(s);
        const size_t bytes = std::strlen(s);
        if (bytes == 0) return;
        // One slot per byte is enough, since each decoded character uses up at least one byte. "é"
        // gets two slots and fills one.
        data = static_cast<uint16_t*>(MEM_ALLOC(sizeof(uint16_t) * bytes));
        while (*s) data[count++] = UTF8_Decode(&s);
    }
    ~CodePoints() { MEM_FREE(data); }
    CodePoints(const CodePoints&) = delete;
    CodePoints& operator=(const CodePoints&) = delete;
};

// The first i >= from, with i + needle.count <= end, where needle starts in
// text; -1 when none (also for an empty needle).
int32_t FindCodePoints(const CodePoints& text, int32_t from, int32_t end, const CodePoints& needle)
{
    // This makes String_Replace return its text unchanged for an empty or null search text.
    if (needle.count == 0) return -1;
    // The bound keeps the comparison inside the text: with end 5 and a needle of 2, the last i
    // tried is 3. Whole code points are compared, so a match can't begin in the middle of a
    // character.
    for (int32_t i = from; i + needle.count <= end; ++i)
        if (std::memcmp(text.data + i, needle.data, sizeof(uint16_t) * size_t(needle.count)) == 0) return i;
    return -1;
}

// A rebuilt text ends at the first character that encodes as a zero byte.
int32_t EndAtZero(const CodePoints& text, int32_t from)
{
    // A zero can appear among the decoded values although the source loop stops at a real zero
    // byte, because it is the decoded value that counts. Without one, the result is text.count.
    int32_t i = from;
    while (i < text.count && text.data[i] != 0) ++i;
    return i;
}

}  // namespace

void String_OfValue(Value* result, const Value* v)
{
    // String_FromValue hands over a text that has to be freed here, after Result_SetText has read
    // it.
    char* text = String_FromValue(v);
    Result_SetText(result, text);
    MEM_FREE(text);
}

void String_Format(Value* result, double x, int32_t total, int32_t decimals)
{
    if (total < 0) total = 0;
    if (decimals < 0) decimals = 0;
    // Summed in 64 bits, so two large int32 values can't overflow before the bound test. A total
    // of 5 and decimals of 2 give "%7.2f", which prints 3.14159 as three spaces and "3.14".
    const int64_t width = int64_t(total) + decimals;
    // The text grows as needed, within a bound that keeps an absurd width
    // from claiming gigabytes.
    if (width > kMaxFormattedBytes || decimals > kMaxFormattedBytes) {
        Result_SetText(result, "");
        return;
    }
    char format[128];
    std::snprintf(format, sizeof format, "%%%d.%df", int(width), decimals);

    char local[256];
    // snprintf returns the full length even when it had to cut the text. A length of 255 still
    // fits with its terminator; 256 or more is printed again into a buffer of the right size.
    const int n = std::snprintf(local, sizeof local, format, x);
    if (n < 0) {
        Result_SetText(result, "");
    } else if (size_t(n) < sizeof local) {
        Result_SetText(result, local);
    } else {
        TextResult text{size_t(n)};
        // The size passed includes the terminator, so the buffer needs one byte beyond the n asked
        // for.
        if (text.ok()) std::snprintf(text.text(), size_t(n) + 1, format, x);
        text.Finish(result);
    }
}

void String_FormatValue(Value* result, const Value* x, int32_t total, int32_t decimals)
{
    // A string with nothing but its kind in the kind word passes through.
    if (x->kind == KIND_STRING) {
        Value_Assign(result, x);
        return;
    }
    // Arg_GetReal indexes an argument array, so x is treated as an array of one.
    String_Format(result, Arg_GetReal(x, 0), total, decimals);
}

double String_Real(const Value* v)
{
    if (Value_Kind(v) == KIND_NUMBER) return v->real;
    // An array stands for its element 0, read here without the write path
    // (which would copy an array the argument only borrows).
    constexpr int kMaxDepth = 256;
    // The limit ends the walk for an array whose element 0 leads back to itself. 256 nested arrays
    // are still followed; one more raises the error and gives 0.
    for (int depth = 0; Value_Kind(v) == KIND_ARRAY; ++depth) {
        if (depth == kMaxDepth) {
            VM_Error("REAL argument incorrect type %d", int(KIND_ARRAY));
            return 0.0;
        }
        const Value* cell = Array_ElementPtr(const_cast<Value*>(v), 0);
        if (!cell) return 0.0;  // a missing element reads as the number 0
        v = cell;
    }
    // Value_ToReal takes a non-const pointer, so it works on a local copy and the caller's value
    // stays as it was.
    Value copy = *v;
    return Value_ToReal(&copy);
}

void String_Chr(Value* result, int32_t c)
{
    // Zero filled, so the three bytes of the longest encoding are still followed by a terminator.
    char bytes[4] = {};
    // Negative codes come here too and keep their low seven bits: -63 gives 65, "A". Code 0 gives
    // the empty text.
    if (c < 128) {
        bytes[0] = char(c & 0x7f);
    } else if (c < 2048) {
        char* p = bytes;
        UTF8_Encode(&p, uint16_t(c));
    } else {
        // Always three bytes here, of the low 16 bits only.
        bytes[0] = char(0xE0 + ((c >> 12) & 0x0F));
        // Traced for 8364 (0x20AC): the lead byte is E0 + 2 = E2, this one is 80 + 02 = 82 and the
        // last is 80 + 2C = AC. Bits above the low 16 are dropped, so 0x10041 gives E0 81 81.
        bytes[1] = char(0x80 + ((c >> 6) & 0x3F));
        bytes[2] = char(0x80 + (c & 0x3F));
    }
    Result_SetText(result, bytes);
}

void String_AnsiChar(Value* result, int32_t c)
{
    // One raw byte, not a UTF-8 encoding: 233 gives the single byte E9. Only the low eight bits
    // count, so 256 gives the empty text.
    const char bytes[2] = {char(c & 0xff), 0};
    Result_SetText(result, bytes);
}

int32_t String_ByteLength(const char* s) { return s ? int32_t(std::strlen(s)) : 0; }

int32_t String_Pos(const char* sub, const char* s)
{
    if (!sub || !*sub || !s || !*s) return 0;
    // The length is in characters, as is i, while p moves by bytes. For "a" in "éa", the first
    // comparison fails at i = 0, p then steps over both bytes of é, and the match at i = 1 returns
    // 2.
    const int32_t n = UTF8_Length(sub);
    int32_t i = 0;
    for (const char* p = s; *p; UTF8_Decode(&p), ++i)
        if (UTF8_CompareN(p, sub, n) == 0) return i + 1;
    return 0;
}

void String_Copy(Value* result, const char* s, int32_t index, int32_t count)
{
    // A start before the text is moved to 1 without shortening the count, so index -3 with count 2
    // copies the first two characters.
    if (index < 1) index = 1;
    if (count < 0) count = 0;
    // Relies on UTF8_Skip stopping at the terminator, which leaves an empty range when the start
    // is beyond the end. The bytes between the two pointers are copied as they are, without
    // re-encoding: "héllo", 2, 3 copies the four bytes of "éll".
    const char* start = UTF8_Skip(OrEmpty(s), int64_t(index) - 1);
    const char* end = UTF8_Skip(start, count);
    TextResult text(size_t(end - start));
    if (text.ok()) std::memcpy(text.text(), start, size_t(end - start));
    text.Finish(result);
}

void String_CharAt(Value* result, const char* s, int32_t index)
{
    // Widened before the subtraction, since INT32_MIN - 1 would overflow. Index 0 and negative
    // ones read the first character.
    int64_t p = int64_t(index) - 1;
    if (p < 0) p = 0;
    const char* at = UTF8_Skip(OrEmpty(s), p);
    // Left untouched beyond the end of the text, which gives the empty text.
    char bytes[4] = {};
    if (*at) {
        char* out = bytes;
        UTF8_Encode(&out, UTF8_Decode(&at));
    }
    Result_SetText(result, bytes);
}

int32_t String_OrdAt(const char* s, int32_t index)
{
    // Positions are clamped as in String_CharAt, so 0 and 1 both read the first character. For
    // "aé", index 2 returns 233.
    int64_t p = int64_t(index) - 1;
    if (p < 0) p = 0;
    const char* at = UTF8_Skip(OrEmpty(s), p);
    if (!*at) return -1;
    return UTF8_Decode(&at);
}

int32_t String_ByteAt(const char* s, int32_t index)
{
    const int64_t n = String_ByteLength(s);
    // Has to come before the clamping: it also covers a null s, and with n = 0 the upper clamp
    // would give -1.
    if (n == 0) return 0;
    int64_t i = int64_t(index) - 1;
    if (i < 0) i = 0;
    // Beyond the end the last byte is read: "abc" with index 10 returns 99, the code of 'c'.
    if (i > n - 1) i = n - 1;
    // The cast keeps bytes of 128 and above from turning negative where char is signed.
    return static_cast<uint8_t>(s[i]);
}

void String_SetByteAt(Value* result, const char* s, int32_t index, int32_t byte)
{
    s = OrEmpty(s);
    const size_t n = std::strlen(s);
    TextResult text(n);
    if (text.ok()) std::memcpy(text.text(), s, n);
    // The range is tested apart from the allocation, so a bad index is reported even if there is
    // no buffer. In range, index 2 and byte 88 turn "abc" into "aXc".
    if (index >= 1 && size_t(index) <= n) {
        if (text.ok()) text.text()[index - 1] = char(byte & 0xff);
    } else {
        Error_Report("string_set_byte_at : index beyond end of string", false);
    }
    text.Finish(result);
}

void String_Delete(Value* result, const char* s, int32_t index, int32_t count)
{
    s = OrEmpty(s);
    const int32_t length = UTF8_Length(s);
    // An index below 1 is refused here, not moved to 1 as in String_Copy. Refused calls return the
    // original bytes without re-encoding.
    if (count < 1 || !*s || index < 1 || index > length) {
        Result_SetText(result, s);
        return;
    }
    // Compared without forming index + count, which could overflow for a huge count. With length
    // 5, index 4 and count 10, two characters are removed.
    const int32_t removed = count < length - index + 1 ? count : length - index + 1;
    const char* cut = UTF8_Skip(s, index - 1);
    const char* rest = UTF8_Skip(cut, removed);
    // The part before the cut is copied byte for byte, so its size is a plain pointer difference.
    // Only the rest goes through the re-encoding and needs counting.
    const size_t head = size_t(cut - s);
    TextResult text(head + ReEncodedSize(rest));
    if (text.ok()) {
        std::memcpy(text.text(), s, head);
        ReEncode(text.text() + head, rest);
    }
    text.Finish(result);
}

void String_Insert(Value* result, const char* sub, const char* s, int32_t index)
{
    s = OrEmpty(s);
    sub = OrEmpty(sub);
    const int32_t length = UTF8_Length(s);
    // The insertion point is clamped to 0..length: for "abc" and "X", index 2 gives "aXbc", index
    // 0 gives "Xabc" and index 99 gives "abcX".
    int64_t p = int64_t(index) - 1;
    if (p < 0) p = 0;
    if (p > length) p = length;
    const char* split = UTF8_Skip(s, p);
    const size_t subBytes = std::strlen(sub);
    // The two halves of s are counted re-encoded while sub is counted in raw bytes. The writing
    // below must treat the three parts the same way.
    TextResult text(ReEncodedSize(s, split) + subBytes + ReEncodedSize(split));
    if (text.ok()) {
        char* out = ReEncode(text.text(), s, split);
        std::memcpy(out, sub, subBytes);
        ReEncode(out + subBytes, split);
    }
    text.Finish(result);
}

void String_Lower(Value* result, const char* s) { MapCase<false>(result, s); }
void String_Upper(Value* result, const char* s) { MapCase<true>(result, s); }

void String_Letters(Value* result, const char* s) { FilterAscii<IsLetter>(result, s); }
void String_Digits(Value* result, const char* s) { FilterAscii<IsDigit>(result, s); }
void String_LettersDigits(Value* result, const char* s) { FilterAscii<IsLetterOrDigit>(result, s); }

void String_Replace(Value* result, const char* s, const char* sub, const char* with, bool all)
{
    s = OrEmpty(s);
    with = OrEmpty(with);
    if (!*s) {
        Result_SetText(result, "");
        return;
    }
    const CodePoints text(s);
    const CodePoints needle(sub);
    // Searched once outside the walk, since both runs start from the same first match. Without a
    // match the source bytes are returned unchanged, not re-encoded.
    const int32_t first = FindCodePoints(text, 0, text.count, needle);
    if (first < 0) {
        Result_SetText(result, s);
        return;
    }
    const size_t withBytes = std::strlen(with);
    // After each replacement the rest is a rebuilt text: it ends at the
    // first character that encodes as a zero byte.
    EmitText(result, [&](Emitter& e) {
        // The cursors are set up inside the walk because it runs twice; the second run has to
        // start at the first match again.
        int32_t from = 0;
        int32_t end = text.count;
        int32_t k = first;
        for (;;) {
            for (int32_t i = from; i < k; ++i) e.CodePoint(text.data[i]);
            e.Bytes(with, withBytes);
            // Searching goes on after the matched source characters and never looks at the
            // replacement. Replacing all "aa" by "a" in "aaaa" matches at 0 and 2 and gives "aa",
            // which is not searched again.
            from = k + needle.count;
            end = EndAtZero(text, from);
            k = all ? FindCodePoints(text, from, end, needle) : -1;
            if (k < 0) break;
        }
        for (int32_t i = from; i < end; ++i) e.CodePoint(text.data[i]);
    });
}

int32_t String_Count(const char* sub, const char* s)
{
    int32_t n = 0;
    for (const char* p = OrEmpty(s); *p;) {
        // Each search starts one character after the previous match, not after its end. "aa" in
        // "aaa" matches at 0 and 1, so the count is 2.
        const char* match = UTF8_Find(p, OrEmpty(sub));
        if (!match) break;
        ++n;
        // One character on, not one byte: a byte inside a multi-byte
        // character would misread the rest and miss later occurrences.
        p = match;
        UTF8_Decode(&p);
    }
    return n;
}

void String_HashToNewline(Value* result, const char* s)
{
    EmitText(result, [s](Emitter& e) {
        // Belongs inside the lambda: as a captured variable it would carry the state at the end of
        // the counting run into the writing run.
        bool escaped = false;
        for (const char* p = OrEmpty(s); *p;) {
            const uint16_t c = UTF8_Decode(&p);
            if (c == '#' && !escaped) {
                e.Byte(13);
                e.Byte(10);
                escaped = false;
            } else {
                e.CodePoint(c);
                // Looks at the previous character alone, so a second backslash in a row escapes as
                // well. The backslash itself stays in the output: a\#b#c becomes a\#b, CR LF, c.
                escaped = c == '\\';
            }
        }
    });
}

// ---- registered forms

namespace {

void F_String(Value* result, CInstance*, CInstance*, int32_t, Value* args) { String_OfValue(result, &args[0]); }

void F_StringFormat(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A passing string leaves the width and decimals unread.
    if (args[0].kind == KIND_STRING) {
        Value_Assign(result, &args[0]);
        return;
    }
    const double x = Arg_GetReal(args, 0);
    const int32_t total = Arg_GetInt32(args, 1);
    const int32_t decimals = Arg_GetInt32(args, 2);
    String_Format(result, x, total, decimals);
}

void F_Real(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, String_Real(&args[0]));
}

void F_Chr(Value* result, CInstance*, CInstance*, int32_t, Value* args) { String_Chr(result, Arg_GetInt32(args, 0)); }

void F_AnsiChar(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    String_AnsiChar(result, Arg_GetInt32(args, 0));
}

void F_Ord(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, double(UTF8_FirstCodePoint(Arg_GetString(args, 0))));
}

void F_StringLength(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, double(UTF8_Length(Arg_GetString(args, 0))));
}

void F_StringByteLength(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, double(String_ByteLength(Arg_GetString(args, 0))));
}

void F_StringPos(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Read into locals one after another, because C++ leaves the evaluation order of call
    // arguments open. The other forms with several arguments do likewise.
    const char* sub = Arg_GetString(args, 0);
    const char* s = Arg_GetString(args, 1);
    Result_SetReal(result, double(String_Pos(sub, s)));
}

void F_StringCopy(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    const int32_t index = Arg_GetInt32(args, 1);
    const int32_t count = Arg_GetInt32(args, 2);
    String_Copy(result, s, index, count);
}

void F_StringCharAt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    String_CharAt(result, s, Arg_GetInt32(args, 1));
}

void F_StringOrdAt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    Result_SetReal(result, double(String_OrdAt(s, Arg_GetInt32(args, 1))));
}

void F_StringByteAt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    Result_SetReal(result, double(String_ByteAt(s, Arg_GetInt32(args, 1))));
}

void F_StringSetByteAt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    const int32_t index = Arg_GetInt32(args, 1);
    const int32_t byte = Arg_GetInt32(args, 2);
    String_SetByteAt(result, s, index, byte);
}

void F_StringDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    const int32_t index = Arg_GetInt32(args, 1);
    const int32_t count = Arg_GetInt32(args, 2);
    String_Delete(result, s, index, count);
}

void F_StringInsert(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* sub = Arg_GetString(args, 0);
    const char* s = Arg_GetString(args, 1);
    String_Insert(result, sub, s, Arg_GetInt32(args, 2));
}

// Turns a plain text function into a builtin. Fn must read one text and set the result itself.
template <void (*Fn)(Value*, const char*)>
void TextOfText(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Fn(result, Arg_GetString(args, 0));
}

void F_StringRepeat(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    String_Repeat(result, s, Arg_GetInt32(args, 1));
}

template <bool kAll>
void F_StringReplace(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* s = Arg_GetString(args, 0);
    const char* sub = Arg_GetString(args, 1);
    const char* with = Arg_GetString(args, 2);
    String_Replace(result, s, sub, with, kAll);
}

void F_StringCount(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* sub = Arg_GetString(args, 0);
    const char* s = Arg_GetString(args, 1);
    Result_SetReal(result, double(String_Count(sub, s)));
}

void F_StringHashToNewline(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // A string's own text is used directly, without a temporary. Other kinds are converted first,
    // and that text must stay alive until the call below has finished with it.
    if (Value_Kind(&args[0]) == KIND_STRING) {
        String_HashToNewline(result, args[0].str ? args[0].str->text : nullptr);
        return;
    }
    char* text = String_FromValue(&args[0]);
    String_HashToNewline(result, text);
    MEM_FREE(text);
}

}  // namespace

void StringFunctions_Register()
{
    // The first number is the argument count. These functions index args without looking at argc,
    // so it must not be smaller than what they read: string_copy reads 0 to 2 and registers 3.
    Builtin_Register("string", F_String, 1, 0);
    Builtin_Register("string_format", F_StringFormat, 3, 0);
    Builtin_Register("real", F_Real, 1, 0);
    Builtin_Register("chr", F_Chr, 1, 0);
    Builtin_Register("ansi_char", F_AnsiChar, 1, 0);
    Builtin_Register("ord", F_Ord, 1, 0);
    Builtin_Register("string_length", F_StringLength, 1, 0);
    Builtin_Register("string_byte_length", F_StringByteLength, 1, 0);
    Builtin_Register("string_pos", F_StringPos, 2, 0);
    Builtin_Register("string_copy", F_StringCopy, 3, 0);
    Builtin_Register("string_char_at", F_StringCharAt, 2, 0);
    Builtin_Register("string_ord_at", F_StringOrdAt, 2, 0);
    Builtin_Register("string_byte_at", F_StringByteAt, 2, 0);
    Builtin_Register("string_set_byte_at", F_StringSetByteAt, 3, 0);
    Builtin_Register("string_delete", F_StringDelete, 3, 0);
    Builtin_Register("string_insert", F_StringInsert, 3, 0);
    Builtin_Register("string_lower", TextOfText<String_Lower>, 1, 0);
    Builtin_Register("string_upper", TextOfText<String_Upper>, 1, 0);
    Builtin_Register("string_repeat", F_StringRepeat, 2, 0);
    Builtin_Register("string_letters", TextOfText<String_Letters>, 1, 0);
    Builtin_Register("string_digits", TextOfText<String_Digits>, 1, 0);
    Builtin_Register("string_lettersdigits", TextOfText<String_LettersDigits>, 1, 0);
    Builtin_Register("string_replace", F_StringReplace<false>, 3, 0);
    Builtin_Register("string_replace_all", F_StringReplace<true>, 3, 0);
    Builtin_Register("string_count", F_StringCount, 2, 0);
    Builtin_Register("string_hash_to_newline", F_StringHashToNewline, 1, 0);
}
