#include "runner/ds/ds_text.h"

#include <cstring>

#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"

namespace {

void WriteValueAt(CStream* stream, const Value* value, int depth)
{
    const uint32_t word = value->kind;
    CStream_WriteInt32(stream, word);
    switch (word) {
    case KIND_NUMBER:
    case KIND_BOOL: CStream_WriteReal(stream, value->real); break;
    case KIND_STRING: {
        const SharedString* s = value->str;
        const int32_t n = (s && s->text && s->length > 0) ? s->length : 0;
        CStream_WriteInt32(stream, uint32_t(n));
        if (n > 0) CStream_Write(stream, s->text, n);
        break;
    }
    case KIND_ARRAY: {
        const SharedArray* a = value->arr;
        const int32_t rows = (a && a->rows && depth < kDsTextMaxDepth && a->rowCount > 0) ? a->rowCount : 0;
        CStream_WriteInt32(stream, uint32_t(rows));
        for (int32_t r = 0; r < rows; ++r) {
            const ArrayRow& row = a->rows[r];
            const int32_t length = row.items && row.length > 0 ? row.length : 0;
            CStream_WriteInt32(stream, uint32_t(length));
            for (int32_t c = 0; c < length; ++c) WriteValueAt(stream, &row.items[c], depth + 1);
        }
        break;
    }
    case KIND_PTR: CStream_WriteInt64(stream, uint64_t(int64_t(reinterpret_cast<intptr_t>(value->ptr)))); break;
    case KIND_UNDEFINED: break;
    case KIND_INT32: CStream_WriteInt32(stream, uint32_t(value->i32)); break;
    case KIND_INT64: CStream_WriteInt64(stream, uint64_t(value->i64)); break;
    default:
        g_DebugConsole->Output("Attempting to WriteValue for unsupported type %d\n", int32_t(word));
        break;
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A string field of the colon form: hex pairs of its bytes. false when the
// field is not whole pairs of hex digits.
bool ColonString(const char* field, size_t length, Value* out)
{
    if (length % 2) return false;
    for (size_t i = 0; i < length; ++i)
        if (HexDigit(field[i]) < 0) return false;
    auto* record = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    SharedString_InitWithLength(record, int32_t(length / 2));
    for (size_t i = 0; i < length / 2; ++i)
        record->text[i] = char(HexDigit(field[2 * i]) << 4 | HexDigit(field[2 * i + 1]));
    record->text[length / 2] = '\0';
    out->str = record;
    out->flags = 0;
    out->kind = KIND_STRING;
    return true;
}

// A number field: the double's 8 bytes as 16 hex digits, most significant first.
bool ColonNumber(const char* field, size_t length, Value* out)
{
    if (length != 16) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < 16; ++i) {
        const int d = HexDigit(field[i]);
        if (d < 0) return false;
        bits = bits << 4 | uint64_t(d);
    }
    out->i64 = int64_t(bits);
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

bool ColonField(const char* field, size_t length, bool isString, Value* out)
{
    return isString ? ColonString(field, length, out) : ColonNumber(field, length, out);
}

// Records "D:key:value" separated by ','; each goes in under its hash with
// no search for an equal key. A malformed record is skipped.
void ReadColonForm(CDS_Map* map, const char* text)
{
    const char* p = text;
    const char* end = text + std::strlen(text);
    while (p < end) {
        const char* recordEnd = static_cast<const char*>(std::memchr(p, ',', size_t(end - p)));
        if (!recordEnd) recordEnd = end;
        const char* fields[3];
        size_t lengths[3];
        const char* f = p;
        int got = 0;
        for (; got < 3 && f <= recordEnd; ++got) {
            const char* stop = static_cast<const char*>(std::memchr(f, ':', size_t(recordEnd - f)));
            if (!stop) stop = recordEnd;
            fields[got] = f;
            lengths[got] = size_t(stop - f);
            f = stop + 1;
        }
        if (got == 3 && lengths[0] == 1 && fields[0][0] >= '0' && fields[0][0] <= '9') {
            const int flags = fields[0][0] - '0';
            Value key{}, value{};
            Value_SetUndefined(&key);
            Value_SetUndefined(&value);
            if (ColonField(fields[1], lengths[1], flags & 1, &key) &&
                ColonField(fields[2], lengths[2], flags & 2, &value))
                CDS_Map_AppendNode(map, DsMap_KeyHash(&key), &key, &value);
            Ds_ReleaseValue(&key);
            Ds_ReleaseValue(&value);
        }
        p = recordEnd + 1;
    }
}

}  // namespace

void WriteValue(CStream* stream, const Value* value) { WriteValueAt(stream, value, 0); }

DsTextWriter::DsTextWriter(uint32_t kindBase) { CStream_WriteInt32(&stream, kindBase + 2); }

char* DsTextWriter::Finish() { return CStream_ToHexText(&stream); }

bool DsTextReader::Begin(const char* text, uint32_t kindBase, bool legacy)
{
    CStream_FromHexText(&stream, text);
    uint32_t header = 0;
    if (!ReadWord(&header)) return false;
    if (header == kindBase + 1) layout = DsLayout::Older;
    else if (header == kindBase + 2) layout = DsLayout::Current;
    else return false;
    if (legacy) layout = DsLayout::Legacy;
    return true;
}

int64_t DsTextReader::BytesLeft() const
{
    if (stream.position < 0 || stream.position >= stream.size) return 0;
    return stream.size - stream.position;
}

bool DsTextReader::ReadWord(uint32_t* word)
{
    if (failed || BytesLeft() < 4) return !(failed = true);
    *word = CStream_ReadInt32(&stream);
    return true;
}

bool DsTextReader::ReadDouble(double* d)
{
    if (failed || BytesLeft() < 8) return !(failed = true);
    *d = CStream_ReadReal(&stream);
    return true;
}

int32_t DsTextReader::ReadCount(int32_t minBytes)
{
    uint32_t n = 0;
    if (!ReadWord(&n)) return -1;
    if (int64_t(n) * minBytes > BytesLeft()) {
        failed = true;
        return -1;
    }
    return int32_t(n);
}

bool DsTextReader::ReadString(Value* slot)
{
    const int32_t n = ReadCount(1);
    if (n < 0) return false;
    auto* record = static_cast<SharedString*>(MEM_ALLOC(sizeof(SharedString)));
    SharedString_InitWithLength(record, n);
    CStream_Read(&stream, record->text, n);
    record->text[n] = '\0';
    slot->str = record;
    slot->kind = KIND_STRING;
    return true;
}

bool DsTextReader::ReadArray(Value* slot, int depth)
{
    if (depth >= kDsTextMaxDepth) return !(failed = true);
    const int32_t rows = ReadCount(4);
    if (rows < 0) return false;
    SharedArray* a = Array_New(slot);
    slot->arr = a;
    slot->kind = KIND_ARRAY;
    if (rows == 0) return true;
    // Zero-filled: every cell is the number 0 until read, so a failure part
    // of the way leaves an array that frees cleanly.
    a->rows = static_cast<ArrayRow*>(MEM_ALLOC(sizeof(ArrayRow) * size_t(rows)));
    a->rowCount = rows;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t length = ReadCount(4);
        if (length < 0) return false;
        ArrayRow& row = a->rows[r];
        row.items = length > 0 ? static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(length))) : nullptr;
        row.length = length;
        for (int32_t c = 0; c < length; ++c)
            if (!ReadValueAt(&row.items[c], depth + 1)) return false;
    }
    return true;
}

bool DsTextReader::ReadValueAt(Value* slot, int depth)
{
    Ds_ReleaseValue(slot);
    slot->flags = 0;
    uint32_t word = 0;
    if (!ReadWord(&word)) return false;
    if (layout == DsLayout::Legacy) {
        double d = 0;
        if (!ReadDouble(&d)) return false;
        const uint32_t kind = word & VALUE_KIND_MASK;
        if (kind == KIND_STRING) return ReadString(slot);
        const int32_t skip = ReadCount(1);
        if (skip < 0) return false;
        CStream_Seek(&stream, skip, 1);
        if (kind == KIND_NUMBER || kind == KIND_BOOL) {
            slot->real = d;
            slot->kind = kind;
        }
        return true;
    }
    switch (word) {
    case KIND_NUMBER:
    case KIND_BOOL:
        if (!ReadDouble(&slot->real)) return false;
        slot->kind = word;
        return true;
    case KIND_STRING: return ReadString(slot);
    case KIND_ARRAY: return ReadArray(slot, depth);
    default: break;
    }
    if (layout == DsLayout::Older) {
        // The kind stays with no payload; marks and other high bits do not
        // come from text, and kinds that need a payload become undefined.
        const uint32_t kind = word & VALUE_KIND_MASK;
        if (kind <= KIND_ITERATOR && kind != KIND_ACCESSOR) {
            slot->i64 = 0;
            slot->kind = kind;
        }
        return true;
    }
    switch (word) {
    case KIND_PTR: {
        // The number only: a pointer read from text never owns anything.
        if (BytesLeft() < 8) return !(failed = true);
        slot->ptr = reinterpret_cast<void*>(intptr_t(CStream_ReadInt64(&stream)));
        slot->kind = KIND_PTR;
        return true;
    }
    case KIND_UNDEFINED: return true;
    case KIND_INT32: {
        uint32_t v = 0;
        if (!ReadWord(&v)) return false;
        slot->i64 = 0;
        slot->i32 = int32_t(v);
        slot->kind = KIND_INT32;
        return true;
    }
    case KIND_INT64:
        if (BytesLeft() < 8) return !(failed = true);
        slot->i64 = int64_t(CStream_ReadInt64(&stream));
        slot->kind = KIND_INT64;
        return true;
    default:
        g_DebugConsole->Output("Attempting to ReadValue for unsupported type %d\n", int32_t(word));
        return true;
    }
}

bool DsTextReader::ReadValue(Value* slot)
{
    if (ReadValueAt(slot, 0)) return true;
    Ds_ReleaseValue(slot);
    return false;
}

int32_t DsTextReader::MinValueBytes() const { return layout == DsLayout::Legacy ? 16 : 4; }

bool DsTextReader::ReadValues(int64_t n, Value** out)
{
    *out = nullptr;
    if (failed || n < 0 || n > BytesLeft() / MinValueBytes()) return !(failed = true);
    if (n == 0) return true;
    auto* items = static_cast<Value*>(MEM_ALLOC(sizeof(Value) * size_t(n)));
    for (int64_t i = 0; i < n; ++i) {
        if (ReadValue(&items[i])) continue;
        for (int64_t j = 0; j < n; ++j) Ds_ReleaseValue(&items[j]);
        MEM_FREE(items);
        return false;
    }
    *out = items;
    return true;
}

char* CDS_List_Write(const CDS_List* list)
{
    DsTextWriter w(kDsTextList);
    CStream_WriteInt32(&w.stream, uint32_t(list->count));
    for (int32_t i = 0; i < list->count; ++i) WriteValue(&w.stream, &list->items[i]);
    return w.Finish();
}

bool CDS_List_Read(CDS_List* list, const char* text, bool legacy)
{
    DsTextReader r;
    if (!text || !r.Begin(text, kDsTextList, legacy)) return false;
    // A legacy value is at least a kind word, a double and a length word.
    const int32_t count = r.ReadCount(r.layout == DsLayout::Legacy ? 16 : 4);
    if (count < 0) return false;
    // Decoded aside: the list changes only once the whole text has been read.
    Value* items = nullptr;
    if (!r.ReadValues(count, &items)) return false;
    CDS_List_Clear(list);
    CDS_List_Adopt(list, items, count);
    return true;
}

char* CDS_Map_Write(const CDS_Map* map)
{
    DsTextWriter w(kDsTextMap);
    CStream_WriteInt32(&w.stream, uint32_t(CDS_Map_Size(map)));
    for (const DsMapNode* n = DsMap_FirstNode(map); n; n = DsMap_NextNode(map, n)) {
        WriteValue(&w.stream, &n->key);
        WriteValue(&w.stream, &n->value);
    }
    return w.Finish();
}

bool CDS_Map_Read(CDS_Map* map, const char* text)
{
    DsLock lock;
    CDS_Map_Clear(map);
    if (!text || !text[0] || !text[1]) return false;
    if (text[1] == ':') {
        ReadColonForm(map, text);
        return true;
    }
    DsTextReader r;
    if (!r.Begin(text, kDsTextMap, false)) return false;
    r.layout = DsLayout::Current;
    const int32_t count = r.ReadCount(8);
    if (count < 0) return false;
    Value key, value;
    Value_SetUndefined(&key);
    Value_SetUndefined(&value);
    for (int32_t i = 0; i < count; ++i) {
        if (!r.ReadValue(&key) || !r.ReadValue(&value)) {
            Ds_ReleaseValue(&key);
            Ds_ReleaseValue(&value);
            // Values read from text carry no marks: nothing to follow.
            CDS_Map_Release(map);
            return false;
        }
        CDS_Map_Add(map, &key, &value);
    }
    Ds_ReleaseValue(&key);
    Ds_ReleaseValue(&value);
    return true;
}
