/*
 * Reads and appends the fixed three-byte codes of an input record, so a frame is found by
 * arithmetic instead of decoding from the start. A value that is no text counts as holding no
 * frames, and an append turns it into a text first.
 */
#include "game/objects/system/input_record.h"

#include "runner/code/value.h"

namespace {
constexpr int kBytes = 3;

bool IsFrame(const unsigned char* p) { return p[0] == 0xE0 && (p[1] & 0xE0) == 0xA0 && (p[2] & 0xC0) == 0x80; }

const SharedString* Text(const Value* record)
{
    if (!record || Value_Kind(record) != KIND_STRING || !record->str) return nullptr;
    return record->str;
}
}  // namespace

bool InputRecord_IsValid(const Value* record)
{
    const SharedString* text = Text(record);
    if (!text) return false;
    if (!text->text) return true;
    if (text->length % kBytes != 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text->text);
    for (int32_t at = 0; at < text->length; at += kBytes)
        if (!IsFrame(bytes + at)) return false;
    return true;
}

int32_t InputRecord_Frames(const Value* record)
{
    const SharedString* text = Text(record);
    return text && text->text ? text->length / kBytes : 0;
}

int InputRecord_Frame(const Value* record, int32_t n)
{
    const SharedString* text = Text(record);
    // Widening n to 64 bits first keeps a huge n from wrapping past the length test.
    if (!text || !text->text || n < 1 || int64_t(n) * kBytes > text->length) return kFrameAlways;
    const auto* p = reinterpret_cast<const unsigned char*>(text->text) + int64_t(n - 1) * kBytes;
    if (!IsFrame(p)) return kFrameAlways;
    return (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
}

void InputRecord_Append(Value* record, int code)
{
    // Code 2049 becomes E0 A0 81; without the 2048 bit the second byte falls below A0 and IsFrame
    // rejects it.
    const char bytes[kBytes] = {char(0xE0), char(0x80 | ((code >> 6) & 0x3F)), char(0x80 | (code & 0x3F))};
    if (Value_Kind(record) != KIND_STRING) Value_SetString(record, "");
    Value_AppendText(record, bytes, kBytes);
}
