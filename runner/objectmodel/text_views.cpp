/*
 * Decodes UTF-8 into code points and presents them as UTF-16 units, so positions count units
 * rather than bytes. C_UTF16String runs the reader over its text twice, once to size its array and
 * once to fill it. Searches and slices then work on that array, and a slice is encoded back to
 * UTF-8 through JS_PutUtf8. JS_CharCodeAt builds no array and counts units while it decodes,
 * whereas JS_SplitMatch works on plain byte positions.
 */
#include "runner/objectmodel/text_views.h"

#include <cstring>

#include "runner/code/value.h"
#include "runner/core/memory.h"

// Null text reads as empty. cursor and length are computed from start, so start must stay declared
// ahead of them in the struct.
Utf8Reader::Utf8Reader(const char* text)
    : start(text ? text : ""), cursor(start), length(int32_t(std::strlen(start)))
{
}

uint32_t Utf8Reader_Next(Utf8Reader* reader)
{
    auto* p = reinterpret_cast<const unsigned char*>(reader->cursor);
    const unsigned char lead = *p;
    if (lead < 0x80) {
        // The cursor stays put on the terminator, so further calls keep returning 0.
        if (lead) ++reader->cursor;
        return lead;
    }
    int extra;
    uint32_t cp;
    if (lead >= 0xF0) extra = 3, cp = lead & 0x07;
    else if (lead >= 0xE0) extra = 2, cp = lead & 0x0F;
    else extra = 1, cp = lead & 0x1F;
    ++p;
    for (int i = 0; i < extra; ++i, ++p) {
        if (!*p) {
            // Cut short by the end of the text: never read past it.
            reader->cursor = reinterpret_cast<const char*>(p);
            return 0xFFFD;
        }
        // Each following byte adds six bits. For E2 82 AC the lead gives 2, then 0x82, then
        // 0x20AC.
        cp = (cp << 6) | (*p & 0x3F);
    }
    reader->cursor = reinterpret_cast<const char*>(p);
    return cp;
}

C_UTF16String::C_UTF16String(const char* utf8)
{
    Utf8Reader count(utf8);
    for (uint32_t c; (c = Utf8Reader_Next(&count)) != 0;) length += c < 0x10000 ? 1 : 2;
    // The count above must follow the same rule as the fill below, or the fill would run past this
    // block. Empty text still asks for one unit, so the size is never zero.
    units = static_cast<uint16_t*>(MEM_ALLOC(sizeof(uint16_t) * size_t(length ? length : 1)));
    Utf8Reader fill(utf8);
    int32_t i = 0;
    for (uint32_t c; (c = Utf8Reader_Next(&fill)) != 0;) {
        if (c < 0x10000) {
            units[i++] = uint16_t(c);
        } else {
            // U+1F600 less 0x10000 is 0xF600; its top bits give 0xD83D and its low ten bits
            // 0xDE00.
            units[i++] = uint16_t(0xD800 + ((c - 0x10000) >> 10));
            units[i++] = uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
}

C_UTF16String::~C_UTF16String() { MEM_FREE(units); }

int32_t C_UTF16String_IndexOf(const C_UTF16String* text, const C_UTF16String* needle, int32_t start)
{
    // An empty needle matches at once, with start capped at the text length: start 9 in a 5-unit
    // text gives 5.
    if (needle->length == 0) return start > text->length ? text->length : start;
    if (start < 0) start = 0;
    for (int32_t p = start; p + needle->length <= text->length; ++p)
        if (std::memcmp(text->units + p, needle->units, sizeof(uint16_t) * size_t(needle->length)) == 0) return p;
    return -1;
}

char* JS_PutUtf8(char* out, uint32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

namespace {
bool IsHigh(uint16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(uint16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

void C_UTF16String_ToValue(const C_UTF16String* text, Value* out, int32_t start, int32_t count)
{
    if (start < 0) start = 0;
    if (count < 0) count = 0;
    if (start + count > text->length) count = text->length > start ? text->length - start : 0;
    // A single unit needs at most three bytes and a surrogate pair four, so six per unit plus the
    // terminator cannot overflow.
    char* buffer = static_cast<char*>(MEM_ALLOC(size_t(count) * 6 + 1));
    char* w = buffer;
    const int32_t end = start + count;
    for (int32_t i = start; i < end; ++i) {
        const uint16_t u = text->units[i];
        if (IsHigh(u) && i + 1 < end) {
            const uint16_t next = text->units[i + 1];
            if (IsLow(next)) {
                w = JS_PutUtf8(w, 0x10000 + ((uint32_t(u) - 0xD800) << 10) + (next - 0xDC00));
                ++i;
            }
            continue;  // an unpaired high surrogate is dropped; the next unit is read on its own
        }
        // A lone low surrogate, or a high one that ends the range, also arrives here and is
        // written as three bytes.
        w = JS_PutUtf8(w, u);
    }
    *w = 0;
    out->flags = 0;
    out->kind = KIND_UNDEFINED;
    Value_InitString(out, buffer);
    MEM_FREE(buffer);
}

// Decodes from the start on each call, so the cost grows with index. In "a" followed by U+1F600,
// indexes 0, 1 and 2 give 0x61, 0xD83D and 0xDE00.
uint16_t JS_CharCodeAt(const Value* string, int32_t index)
{
    if (Value_Kind(string) != KIND_STRING || !string->str || index < 0) return 0;
    Utf8Reader reader(string->str->text);
    int32_t at = 0;
    for (uint32_t c; (c = Utf8Reader_Next(&reader)) != 0;) {
        if (c < 0x10000) {
            if (at == index) return uint16_t(c);
            ++at;
        } else {
            if (at == index) return uint16_t(0xD800 + ((c - 0x10000) >> 10));
            if (at + 1 == index) return uint16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
            at += 2;
        }
    }
    return 0;
}

// The caller receives the new record. endIndex is the byte position just after the separator; an
// empty separator matches wherever position lies within the text and gives endIndex equal to
// position.
SplitMatch* JS_SplitMatch(const char* text, int32_t position, const char* separator)
{
    const size_t textLength = std::strlen(text);
    const size_t separatorLength = std::strlen(separator);
    if (position < 0 || size_t(position) + separatorLength > textLength) return nullptr;
    if (std::memcmp(text + position, separator, separatorLength) != 0) return nullptr;
    return new SplitMatch{position + int32_t(separatorLength), nullptr};
}
