/*
 * Covers the priority queue builtins, which keep values and priorities in two arrays side by side,
 * in slot order. Finding the minimum or maximum takes the lowest slot among equal priorities, and
 * a deletion moves the last entry into the hole, so slot order is part of what is tested. Texts
 * from ds_priority_write serve both as golden output and as a way to compare whole queues.
 */
#include <gmock/gmock.h>

#include <string>

#include "tests/ds/ds_fixture.h"
#include "tests/ds/hex_text.h"

using ::testing::HasSubstr;

namespace {

// Wraps the builtins for string values and also reaches the CDS_Priority behind an id, so that
// tests can look at slots and capacities that the builtins do not show.
class Priorities : public DsTest {
protected:
    int32_t NewQueue() { return int32_t(CallReal("ds_priority_create")); }
    static CDS_Priority* QueueAt(int32_t id)
    {
        return static_cast<CDS_Priority*>(DsPool_Get(&DsPriority_PoolRecord, id));
    }
    void Add(int32_t q, const char* value, double priority)
    {
        Call("ds_priority_add", {Num(q), Str(value), Num(priority)});
    }
    std::string Text(int32_t q) { return TextOfResult(Call("ds_priority_write", {Num(q)})); }
    // A result that is not a string becomes a marker text, so a comparison fails instead of
    // reading text from a number.
    static std::string Name(const Value& v) { return Value_Kind(&v) == KIND_STRING ? TextOf(v) : "<not a string>"; }
};

// The slots run a b c; deleting a moves c into slot 0, giving c b, so c leaves before b.
TEST_F(Priorities, EqualPrioritiesLeaveInSlotOrderUntilADeletionMovesTheLast)
{
    const int32_t q = NewQueue();
    Add(q, "a", 1);
    Add(q, "b", 1);
    Add(q, "c", 1);
    EXPECT_EQ(Name(Call("ds_priority_delete_min", {Num(q)})), "a");
    EXPECT_EQ(Name(Call("ds_priority_delete_min", {Num(q)})), "c");
    EXPECT_EQ(Name(Call("ds_priority_delete_min", {Num(q)})), "b");
    EXPECT_EQ(CallReal("ds_priority_size", {Num(q)}), 0);
}

TEST_F(Priorities, MinimumAndMaximum)
{
    const int32_t q = NewQueue();
    Add(q, "mid", 5);
    Add(q, "low", -2);
    Add(q, "high", 9);
    Add(q, "mid2", 6);
    EXPECT_EQ(Name(Call("ds_priority_find_min", {Num(q)})), "low");
    EXPECT_EQ(Name(Call("ds_priority_find_max", {Num(q)})), "high");
    EXPECT_EQ(CallReal("ds_priority_size", {Num(q)}), 4) << "finding removes nothing";
    EXPECT_EQ(Name(Call("ds_priority_delete_max", {Num(q)})), "high");
    EXPECT_EQ(Name(Call("ds_priority_delete_max", {Num(q)})), "mid2");
    EXPECT_EQ(Name(Call("ds_priority_delete_min", {Num(q)})), "low");
    EXPECT_EQ(Name(Call("ds_priority_find_max", {Num(q)})), "mid");
}

// 1 and 1 + 1e-9 count as equal under the starting precision, so both searches stay with slot 0.
// With precision 0 the second is greater and becomes the maximum.
TEST_F(Priorities, PrioritiesWithinThePrecisionAreOne)
{
    const int32_t q = NewQueue();
    Add(q, "first", 1);
    Add(q, "second", 1 + 1e-9);
    EXPECT_EQ(Name(Call("ds_priority_find_min", {Num(q)})), "first");
    EXPECT_EQ(Name(Call("ds_priority_find_max", {Num(q)})), "first");
    Call("ds_set_precision", {Num(0)});
    EXPECT_EQ(Name(Call("ds_priority_find_max", {Num(q)})), "second");
}

TEST_F(Priorities, MixedKindsOfPriorityAreOrderedByTheValueComparison)
{
    const int32_t q = NewQueue();
    Call("ds_priority_add", {Num(q), Str("by text"), Str("0")});
    Call("ds_priority_add", {Num(q), Str("by number"), Num(100)});
    const Value string = Str("0");
    const Value number = Num(100);
    // The expected winner is taken from Value_Compare itself, so the test does not fix whether
    // strings or numbers sort first.
    const bool stringFirst = Value_Compare(&string, &number, DsPrecision) < 0;
    EXPECT_EQ(Name(Call("ds_priority_find_min", {Num(q)})), stringFirst ? "by text" : "by number");
    Value copy = string;
    Release(&copy);
}

// Deleting from an empty queue yields the number 0, which looks the same as a stored 0; finding
// yields undefined. Neither reports.
TEST_F(Priorities, EmptyQueuesDeleteToZeroAndFindUndefined)
{
    const int32_t q = NewQueue();
    const Value& deleted = Call("ds_priority_delete_max", {Num(q)});
    EXPECT_EQ(deleted.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(deleted.real, 0);
    EXPECT_EQ(CallReal("ds_priority_delete_min", {Num(q)}), 0);
    EXPECT_TRUE(IsUndefined(Call("ds_priority_find_max", {Num(q)})));
    EXPECT_TRUE(IsUndefined(Call("ds_priority_find_min", {Num(q)})));
    EXPECT_TRUE(IsUndefined(Call("ds_priority_find_priority", {Num(q), Str("x")})));
    EXPECT_EQ(CallReal("ds_priority_empty", {Num(q)}), 1);
    EXPECT_EQ(Reported(), "");
}

// The slots hold twice 1, once 2, twice 3. The change makes slot 0's priority 10; deleting "twice"
// then drops slot 0 and moves the entry with priority 3 into it.
TEST_F(Priorities, ValueLookupsTakeTheFirstEqualEntry)
{
    const int32_t q = NewQueue();
    Add(q, "twice", 1);
    Add(q, "once", 2);
    Add(q, "twice", 3);
    Call("ds_priority_change_priority", {Num(q), Str("twice"), Num(10)});
    EXPECT_EQ(QueueAt(q)->priorities[0].real, 10);
    EXPECT_EQ(QueueAt(q)->priorities[2].real, 3) << "only the first of two equal values";
    EXPECT_EQ(CallReal("ds_priority_find_priority", {Num(q), Str("twice")}), 10);
    Call("ds_priority_change_priority", {Num(q), Str("absent"), Num(0)});
    Call("ds_priority_delete_value", {Num(q), Str("absent")});
    EXPECT_EQ(CallReal("ds_priority_size", {Num(q)}), 3);
    Call("ds_priority_delete_value", {Num(q), Str("twice")});
    // The last entry's copies fill the hole; the last slots keep theirs.
    ASSERT_EQ(QueueAt(q)->count, 2);
    EXPECT_EQ(Name(QueueAt(q)->values[0]), "twice");
    EXPECT_EQ(QueueAt(q)->priorities[0].real, 3);
    EXPECT_EQ(Name(QueueAt(q)->values[2]), "twice");
    EXPECT_EQ(Reported(), "");
}

TEST_F(Priorities, TextsGoldenRoundTripAndRefused)
{
    const int32_t q = NewQueue();
    EXPECT_EQ(Text(q), "F601000000000000");
    Add(q, "a", 2);
    Add(q, "b", 1);
    // All priorities come first, then all values, each led by a word for its kind. The header word
    // 502 is 0x1F6, written low byte first, hence the F6010000 above.
    EXPECT_EQ(Text(q), Hex()
                           .Word(502)
                           .Word(2)
                           .Word(0)
                           .Real(2)
                           .Word(0)
                           .Real(1)
                           .Word(1)
                           .String("a")
                           .Word(1)
                           .String("b")
                           .str());
    const std::string text = Text(q);
    const int32_t r = NewQueue();
    Add(r, "old", 0);
    Call("ds_priority_read", {Num(r), Str(text.c_str())});
    EXPECT_EQ(Text(r), text);
    EXPECT_EQ(QueueAt(r)->valueCapacity, 2);

    const int32_t s = int32_t(CallReal("ds_stack_create"));
    const std::string stackText = TextOfResult(Call("ds_stack_write", {Num(s)}));
    // In turn: another structure's text, a huge count with nothing behind it, two priorities with
    // a single value, and a priority with no value. Each must leave r as it was, so old contents
    // may not be lost to a text that turns out bad.
    const std::string forged[] = {
        stackText,
        Hex().Word(502).Word(0xffffffffu).str(),
        Hex().Word(502).Word(2).Word(0).Real(1).Word(0).Real(1).Word(0).Real(1).str(),
        Hex().Word(502).Word(1).Word(0).Real(1).str(),
    };
    for (const std::string& f : forged) {
        Call("ds_priority_read", {Num(r), Str(f.c_str())});
        EXPECT_EQ(Text(r), text) << f;
    }
}

TEST_F(Priorities, OlderAndLegacyReadings)
{
    const int32_t q = NewQueue();
    // Word 7 alone makes the int32 priority, and 13 with a real makes the bool value.
    const std::string older = Hex().Word(501).Word(1).Word(7).Word(13).Real(1).str();
    Call("ds_priority_read", {Num(q), Str(older.c_str())});
    ASSERT_EQ(QueueAt(q)->count, 1);
    EXPECT_EQ(QueueAt(q)->priorities[0].kind, uint32_t(KIND_INT32));
    EXPECT_EQ(QueueAt(q)->values[0].kind, uint32_t(KIND_BOOL));
    // In the legacy layout an entry carries both a real and a text: the priority is 3 with an
    // empty text, the value 0 with "v". The argument 0.6 turns this reading on.
    const std::string legacy = Hex().Word(502).Word(1).Word(0).Real(3).Word(0).Word(1).Real(0).String("v").str();
    Call("ds_priority_read", {Num(q), Str(legacy.c_str()), Num(0.6)});
    ASSERT_EQ(QueueAt(q)->count, 1);
    EXPECT_EQ(QueueAt(q)->priorities[0].real, 3);
    EXPECT_EQ(Name(QueueAt(q)->values[0]), "v");
}

TEST_F(Priorities, CopiesAndSelfCopies)
{
    const int32_t q = NewQueue();
    Add(q, "a", 1);
    Add(q, "b", 2);
    const int32_t r = NewQueue();
    Add(r, "gone", 5);
    Call("ds_priority_copy", {Num(r), Num(q)});
    EXPECT_EQ(Text(r), Text(q));
    const std::string before = Text(q);
    // Releasing the target before reading the source would empty the queue here.
    Call("ds_priority_copy", {Num(q), Num(q)});
    EXPECT_EQ(Text(q), before);
    Call("ds_priority_copy", {Num(q + 7), Num(q)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Priorities, DestroyedQueuesReport)
{
    const int32_t q = NewQueue();
    Call("ds_priority_destroy", {Num(q)});
    EXPECT_TRUE(IsUndefined(Call("ds_priority_size", {Num(q)})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_TRUE(IsUndefined(Call("ds_priority_delete_min", {Num(q)}))) << "no result without a queue";
    Call("ds_priority_destroy", {Num(q)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(Priorities, ArraysKeepTheirOwnerWhenTheLastEntryMoves)
{
    const int32_t q = NewQueue();
    Add(q, "first", 1);
    Value array = MakeKind(KIND_ARRAY);
    array.arr = Array_New(&array);
    Value item = Num(4);
    Array_SetValue(&array, &item, 0);
    // With no owner set, the array is taken over by the slot it is added to.
    array.arr->owner = nullptr;
    Call("ds_priority_add", {Num(q), array, Num(2)});
    const Value* stored = &QueueAt(q)->values[1];
    ASSERT_EQ(stored->arr->owner, stored) << "the slot took the ownerless array";
    // The entry in slot 1 moves to slot 0, and the array's owner pointer must follow to the new
    // address.
    Call("ds_priority_delete_min", {Num(q)});
    const Value* moved = &QueueAt(q)->values[0];
    ASSERT_EQ(Value_Kind(moved), uint32_t(KIND_ARRAY));
    EXPECT_EQ(moved->arr->owner, moved);
    EXPECT_EQ(QueueAt(q)->values[1].kind, uint32_t(KIND_NUMBER)) << "the moved-from slot holds nothing to release";
}

}  // namespace
