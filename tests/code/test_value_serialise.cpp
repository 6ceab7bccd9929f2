/*
 * Checks the byte form of values in both directions: expected bytes are built by hand with Put32
 * and PutF64, compared with what Serialised produces, and fed to ReadBack. A value starts with a
 * 32-bit kind word, and its payload depends on that kind. Arrays nest by writing a row count, then
 * for each row its length and its cells as complete values. The later tests cover cycles, the
 * nesting limit and damaged input, where reading must fail and leave the result undefined. Values
 * that own a record or an array are released by the test that made them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/value_serialise.h"
#include "runner/io/buffer.h"
#include "tests/code/value_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, whatever the byte order of the machine: 0x01234567 becomes 67 45 23
// 01.
void Put32(Bytes* b, uint32_t v)
{
    for (int k = 0; k < 4; ++k) b->push_back(uint8_t(v >> (8 * k)));
}
// Copies the bit pattern with memcpy and writes it low byte first, so 1.0 (0x3FF0000000000000)
// ends in the bytes F0 3F.
void PutF64(Bytes* b, double d)
{
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int k = 0; k < 8; ++k) b->push_back(uint8_t(bits >> (8 * k)));
}

// Starts with a 16-byte buffer that may grow, and returns the bytes up to the write position. They
// are copied out because the buffer is local to this function.
Bytes Serialised(const Value& v)
{
    IBuffer buffer(16, kBufferGrow, 1);
    Value_Serialise(&v, &buffer);
    return Bytes(buffer.data, buffer.data + buffer.position);
}

// Reads one value from the bytes; the result says whether it was accepted.
bool ReadBack(const Bytes& bytes, Value* out)
{
    // At least one byte is requested, so that empty input still has a block to point at. The block
    // passes to the buffer below and is not freed here.
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(bytes.size() ? bytes.size() : 1));
    if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
    IBuffer buffer(copy, int32_t(bytes.size()), kBufferFixed, 1, true);
    buffer.usedSize = int32_t(bytes.size());
    // Whatever out held before is overwritten without being released, so a caller that reuses the
    // same value must release an owning result first.
    Value_SetUndefined(out);
    return Value_Deserialise(out, &buffer);
}

// Writes v into one cell, creating the array or the row when it is not there yet; the tests start
// from an undefined value. The source keeps its own hold, so it is released separately from the
// array. A failed ASSERT here leaves this helper but not the calling test.
void SetCell(Value* array, int32_t row, int32_t column, const Value& v)
{
    Value* cell = Array_ElementForWrite(array, Array_PackIndex(row, column));
    ASSERT_NE(cell, nullptr);
    Value_Assign(cell, &v);
}

// Makes a string value with a record of its own, which the caller has to release.
Value Text(const char* text)
{
    Value v = MakeKind(KIND_STRING);
    Value_SetString(&v, text);
    return v;
}

class ValueSerialise : public ValueFixture {};

// Each case pairs a value with its exact bytes. Reading back compares the kind here; payloads are
// compared in the next test.
TEST_F(ValueSerialise, ScalarsHaveTheirKindWordThenTheirPayload)
{
    struct Case {
        const char* what;
        Value value;
        Bytes expected;
    };
    std::vector<Case> cases;
    {
        Bytes b;
        Put32(&b, 0);
        PutF64(&b, 2.5);
        cases.push_back({"number", Num(2.5), b});
    }
    {
        Bytes b;
        Put32(&b, 7);
        // The signed value is stored as its two's complement word, so -3 gives FD FF FF FF.
        Put32(&b, uint32_t(-3));
        Value v = MakeKind(KIND_INT32);
        v.i32 = -3;
        cases.push_back({"int32", v, b});
    }
    {
        Bytes b;
        Put32(&b, 13);
        PutF64(&b, 1.0);
        cases.push_back({"bool", Bool(1.0), b});
    }
    {
        Bytes b;
        Put32(&b, 5);
        // The payload 1234 must not appear in the output: an undefined value is its kind word and
        // nothing more.
        cases.push_back({"undefined", MakeKind(KIND_UNDEFINED, 1234), b});
    }
    {
        Bytes b;
        Put32(&b, 10);
        // A 64-bit integer is written as two words with the low one first, so 0x0123456789abcdef
        // starts with 0x89abcdef.
        Put32(&b, 0x89abcdefu);
        Put32(&b, 0x01234567u);
        cases.push_back({"int64", MakeKind(KIND_INT64, 0x0123456789abcdefLL), b});
    }
    {
        Bytes b;
        Put32(&b, 6);
        // An object is written as its kind word alone. Its address would mean nothing to a later
        // reader, which gets a null object instead.
        cases.push_back({"object", MakeKind(KIND_OBJECT, 0x1000), b});
    }
    {
        // High bits in the kind word make it no kind the payload list names.
        Bytes b;
        Put32(&b, 0x01000000u);
        cases.push_back({"kind with high bits", MakeKind(0x01000000u, 77), b});
    }
    {
        // A kind-2 value without an array record still has a row count.
        Bytes b;
        Put32(&b, 2);
        Put32(&b, 0);
        cases.push_back({"array without record", MakeKind(KIND_ARRAY), b});
    }
    for (Case& c : cases) {
        EXPECT_EQ(Serialised(c.value), c.expected) << c.what;
        Value back;
        ASSERT_TRUE(ReadBack(c.expected, &back)) << c.what;
        EXPECT_EQ(back.kind, c.value.kind) << c.what;
        Release(&back);
    }
}

TEST_F(ValueSerialise, ReadBackGivesTheSamePayload)
{
    Value back;
    Bytes b;
    Put32(&b, 5);
    ASSERT_TRUE(ReadBack(b, &back));
    EXPECT_EQ(back.kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(back.i64, 0);

    ASSERT_TRUE(ReadBack(Serialised(Num(2.5)), &back));
    EXPECT_EQ(back.real, 2.5);

    Value i = MakeKind(KIND_INT64, -5);
    ASSERT_TRUE(ReadBack(Serialised(i), &back));
    EXPECT_EQ(back.i64, -5);

    ASSERT_TRUE(ReadBack(Serialised(MakeKind(KIND_OBJECT, 0x1000)), &back));
    EXPECT_EQ(back.kind, uint32_t(KIND_OBJECT));
    EXPECT_EQ(back.obj, nullptr);
}

TEST_F(ValueSerialise, PointersKeepAll64BitsAndNeverOwn)
{
    Value p = MakeKind(KIND_PTR);
    p.i64 = int64_t(0x7fedcba987654321LL);
    Bytes expected;
    Put32(&expected, 3);
    Put32(&expected, 0x87654321u);
    Put32(&expected, 0x7fedcba9u);
    EXPECT_EQ(Serialised(p), expected);

    // Value_Deserialise is called directly because ReadBack would reset the value first, and this
    // test needs flags that were set before the read.
    Value back;
    back.flags = VALUE_FLAG_OWNED | 1;
    back.kind = KIND_UNDEFINED;
    auto* copy = static_cast<uint8_t*>(MEM_ALLOC(expected.size()));
    std::memcpy(copy, expected.data(), expected.size());
    IBuffer buffer(copy, int32_t(expected.size()), kBufferFixed, 1, true);
    ASSERT_TRUE(Value_Deserialise(&back, &buffer));
    EXPECT_EQ(back.i64, int64_t(0x7fedcba987654321LL));
    EXPECT_EQ(back.flags, 1u) << "other flags stay, ownership goes";
}

TEST_F(ValueSerialise, StringsRoundTripToANewRecord)
{
    Value s = Text("ab");
    Bytes expected;
    Put32(&expected, 1);
    // The text follows the kind word directly and ends with its terminator; there is no length
    // word. "ab" therefore takes 4 + 3 = 7 bytes.
    for (char ch : {'a', 'b', '\0'}) expected.push_back(uint8_t(ch));
    EXPECT_EQ(Serialised(s), expected);
    Value back;
    ASSERT_TRUE(ReadBack(expected, &back));
    ASSERT_EQ(Value_Kind(&back), uint32_t(KIND_STRING));
    EXPECT_NE(back.str, s.str);
    EXPECT_STREQ(Value_StringText(&back), "ab");
    Release(&back);
    Release(&s);
}

TEST_F(ValueSerialise, ArraysWriteRowsOfCellsAndNestedArraysComeBackOwned)
{
    Value a = MakeKind(KIND_UNDEFINED);
    SetCell(&a, 0, 0, Num(1));
    SetCell(&a, 0, 1, Num(2));
    // Row 1 exists with no cells.
    Value* row1 = Array_ElementForWrite(&a, Array_PackIndex(1, 0));
    ASSERT_NE(row1, nullptr);
    // Empties row 1 by hand while the row itself stays. The cell must be cleared before its
    // storage is freed, because row1 points into that storage, and the null pointer keeps a later
    // release from freeing it twice.
    a.arr->rows[1].length = 0;
    Value_SetUndefined(row1);
    MEM_FREE(a.arr->rows[1].items);
    a.arr->rows[1].items = nullptr;

    Bytes expected;
    Put32(&expected, 2);
    // After the kind come the row count 2, the length 2 of row 0 with its two numbers, and the
    // length 0 of row 1. The total is 4 + 4 + 4 + 12 + 12 + 4 = 40 bytes.
    Put32(&expected, 2);
    Put32(&expected, 2);
    Put32(&expected, 0);
    PutF64(&expected, 1);
    Put32(&expected, 0);
    PutF64(&expected, 2);
    Put32(&expected, 0);
    EXPECT_EQ(Serialised(a), expected);

    Value inner = MakeKind(KIND_UNDEFINED);
    Value word = Text("deep");
    SetCell(&inner, 0, 0, word);
    SetCell(&a, 1, 0, inner);
    Value back;
    ASSERT_TRUE(ReadBack(Serialised(a), &back));
    ASSERT_EQ(Value_Kind(&back), uint32_t(KIND_ARRAY));
    ASSERT_EQ(back.arr->rowCount, 2);
    // The owner of an array read back is the value that holds it. For a nested array that is the
    // cell inside the outer array, not the outer value.
    EXPECT_EQ(back.arr->owner, &back);
    EXPECT_EQ(back.arr->rows[0].items[1].real, 2);
    Value* nested = &back.arr->rows[1].items[0];
    ASSERT_EQ(Value_Kind(nested), uint32_t(KIND_ARRAY));
    EXPECT_NE(nested->arr, inner.arr);
    EXPECT_EQ(nested->arr->owner, nested);
    EXPECT_STREQ(Value_StringText(&nested->arr->rows[0].items[0]), "deep");
    Release(&back);
    Release(&word);
    Release(&inner);
    Release(&a);
}

TEST_F(ValueSerialise, AnArrayHoldingItselfWritesTheInnerReferenceAsEmpty)
{
    Value a = MakeKind(KIND_UNDEFINED);
    SetCell(&a, 0, 0, Num(4));
    Value* cell = Array_ElementForWrite(&a, Array_PackIndex(0, 1));
    cell->kind = KIND_ARRAY;
    cell->arr = a.arr;
    // The cell was pointed at the array by hand, so the extra reference has to be counted by hand
    // as well.
    ++a.arr->count;

    Bytes expected;
    Put32(&expected, 2);
    Put32(&expected, 1);
    Put32(&expected, 2);
    Put32(&expected, 0);
    PutF64(&expected, 4);
    // The inner reference is written as an array of zero rows, which ends the recursion and still
    // leaves bytes that can be read.
    Put32(&expected, 2);
    Put32(&expected, 0);
    EXPECT_EQ(Serialised(a), expected);

    // Undoes the cycle in the same manual way. With the extra count left in place, releasing a
    // would not bring the array's count to zero.
    --a.arr->count;
    Value_SetUndefined(cell);
    Release(&a);
}

// Builds the bytes of one-cell arrays inside each other around an undefined value. Each level adds
// 12 bytes and the innermost value 4, so two levels take 28 bytes.
Bytes Nested(int levels)
{
    Bytes b;
    for (int k = 0; k < levels; ++k) {
        Put32(&b, 2);
        Put32(&b, 1);
        Put32(&b, 1);
    }
    Put32(&b, 5);
    return b;
}

TEST_F(ValueSerialise, NestingIsReadUpToTheLimitAndRefusedBeyond)
{
    Value back;
    ASSERT_TRUE(ReadBack(Nested(kValueNestingLimit), &back));
    Release(&back);
    EXPECT_FALSE(ReadBack(Nested(kValueNestingLimit + 1), &back));
    EXPECT_EQ(back.kind, uint32_t(KIND_UNDEFINED));
}

TEST_F(ValueSerialise, WritingCutsNestingAtTheLimit)
{
    Value chain = MakeKind(KIND_UNDEFINED);
    Value* at = &chain;
    // Asking for a writable element of an undefined cell turns that cell into an array, so each
    // pass goes one level deeper, to five levels past the limit.
    for (int k = 0; k < kValueNestingLimit + 5; ++k) at = Array_ElementForWrite(at, 0);
    Value back;
    ASSERT_TRUE(ReadBack(Serialised(chain), &back)) << "what was written can be read";
    int depth = 0;
    for (Value* v = &back; Value_Kind(v) == KIND_ARRAY && v->arr->rowCount > 0; v = &v->arr->rows[0].items[0]) ++depth;
    // The loop stops at an array without rows. That empty one fills the last permitted level, so
    // limit - 1 levels with cells are counted and the reader still accepts the result.
    EXPECT_EQ(depth, kValueNestingLimit - 1) << "the last level is written empty";
    Release(&back);
    Release(&chain);
}

TEST_F(ValueSerialise, DamagedBytesAreRefusedWithoutLeaks)
{
    Bytes tooManyRows;
    Put32(&tooManyRows, 2);
    // A huge row count with no bytes behind it: it has to be refused on the count alone.
    Put32(&tooManyRows, 0x10000000);
    Bytes longRow;
    Put32(&longRow, 2);
    Put32(&longRow, 1);
    Put32(&longRow, 1000);
    Put32(&longRow, 5);
    Bytes negativeRows;
    Put32(&negativeRows, 2);
    Put32(&negativeRows, uint32_t(-1));
    Bytes cutDouble;
    Put32(&cutDouble, 0);
    cutDouble.push_back(1);
    Bytes openText;
    Put32(&openText, 1);
    openText.push_back('x');
    // A complete number of 12 bytes is put behind a header that promises one row of two cells, so
    // reading fails after the first cell has already been built.
    Bytes cutInArray = Serialised(Num(1));
    cutInArray.insert(cutInArray.begin(), {2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"short kind", {0, 0}},
        {"row count past the end", tooManyRows},
        {"row length past the end", longRow},
        {"negative row count", negativeRows},
        {"cut double", cutDouble},
        {"text without terminator", openText},
        {"second cell missing", cutInArray},
    };
    for (const auto& c : cases) {
        Value back;
        EXPECT_FALSE(ReadBack(c.bytes, &back)) << c.what;
        // A refused read leaves nothing to release, which is why this loop has no Release call.
        EXPECT_EQ(back.kind, uint32_t(KIND_UNDEFINED)) << c.what;
    }
}

TEST_F(ValueSerialise, SupportRoutines)
{
    Value n = Num(3);
    EXPECT_EQ(Value_StringText(&n), nullptr);
    Value s = Text("shared");
    EXPECT_EQ(Value_StringText(&s), s.str->text) << "the shared text, not a copy";
    Release(&s);

    IBuffer buffer(16, kBufferGrow, 1);
    Debug_WriteUInt(&buffer, 0xFFFFFFFFu);
    IBuffer_WriteS32(&buffer, -7);
    // Both reads share the buffer's position: SaveReader takes the first four bytes and
    // IBuffer_ReadS32 goes on from there.
    buffer.Seek(kSeekStart, 0);
    SaveReader in(&buffer);
    EXPECT_EQ(in.U32(), 0xFFFFFFFFu);
    EXPECT_EQ(IBuffer_ReadS32(&buffer), -7);
}

}  // namespace
