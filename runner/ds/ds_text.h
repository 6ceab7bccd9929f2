// The data structures' text form: a stream of little-endian words and values
// behind a header word (kind × 100 + layout), spelled as upper-case hex.
// Texts come from save files, so reading checks every count and length
// against what is left before allocating and refuses what does not fit.
#pragma once
#include <cstdint>

#include "runner/io/stream.h"

struct Value;
struct CDS_Map;
class CDS_List;

enum class DsLayout : uint8_t {
    Current,  // every supported kind with its payload
    Older,    // only reals, strings and arrays carry a payload
    Legacy,   // every value: kind word, double and string
};

// Header words by kind: kind × 100 + 1 (older) or + 2 (current, written).
constexpr uint32_t kDsTextStack = 100;
constexpr uint32_t kDsTextQueue = 200;
constexpr uint32_t kDsTextList = 300;
constexpr uint32_t kDsTextMap = 400;
constexpr uint32_t kDsTextPriority = 500;
constexpr uint32_t kDsTextGrid = 600;

// Arrays nested deeper than this are refused when read and written empty.
constexpr int kDsTextMaxDepth = 32;

void WriteValue(CStream* stream, const Value* value);

// Writing: header word, then the kind's body, then the hex text.
struct DsTextWriter {
    explicit DsTextWriter(uint32_t kindBase);
    CStream stream;
    // A new memory-manager text the caller owns (null for an empty stream).
    char* Finish();
};

// Reading: the text's bytes and where the reading stands. Once a read has
// failed every later read fails too, and nothing is allocated for it.
struct DsTextReader {
    CStream stream;
    DsLayout layout = DsLayout::Current;
    bool failed = false;

    // Fills the stream and reads the header: true for kindBase + 1 or + 2,
    // choosing the older or current layout (legacy when asked).
    bool Begin(const char* text, uint32_t kindBase, bool legacy);
    // A count of items each needing at least minBytes; -1 (failed) when the
    // rest of the stream cannot hold them.
    int32_t ReadCount(int32_t minBytes);
    // Releases what slot held and reads a value into it; false on failure
    // (the slot is then undefined).
    bool ReadValue(Value* slot);
    // n values into a new block (null for none), all or nothing: on failure
    // nothing is kept and false is returned.
    bool ReadValues(int64_t n, Value** out);
    // The fewest bytes a value takes in the chosen layout.
    int32_t MinValueBytes() const;
    // Bytes not read yet.
    int64_t BytesLeft() const;

private:
    bool ReadValueAt(Value* slot, int depth);
    bool ReadArray(Value* slot, int depth);
    bool ReadWord(uint32_t* word);
    bool ReadDouble(double* d);
    bool ReadString(Value* slot);
};

char* CDS_List_Write(const CDS_List* list);
// false for a refused header or a text that fails part-way: the list is then
// unchanged. On success the list is cleared (following marks) and refilled.
bool CDS_List_Read(CDS_List* list, const char* text, bool legacy);
char* CDS_Map_Write(const CDS_Map* map);
// Clears the map first; a refused or failing text leaves it empty. The
// colon form is read too.
bool CDS_Map_Read(CDS_Map* map, const char* text);
