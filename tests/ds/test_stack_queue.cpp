/*
 * Drives the stack and queue built-ins by name through the fixture and checks both what they
 * return and the raw slots behind them. A test creates its own structures, changes them with Call,
 * then compares results, reports, fields of the pooled structure or the hex text written from it.
 * The raw view matters because popped and dequeued values stay in their slots, where copying,
 * marking and, for queues, writing still reach them.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "runner/ds/ds_text.h"
#include "tests/ds/ds_fixture.h"
#include "tests/ds/hex_text.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// StackAt and QueueAt hand out the pooled structure itself, so what they return must not be used
// once its id is destroyed.
class StacksAndQueues : public DsTest {
protected:
    int32_t NewStack() { return int32_t(CallReal("ds_stack_create")); }
    int32_t NewQueue() { return int32_t(CallReal("ds_queue_create")); }
    static CDS_Stack* StackAt(int32_t id) { return static_cast<CDS_Stack*>(DsPool_Get(&DsStack_PoolRecord, id)); }
    static CDS_Queue* QueueAt(int32_t id) { return static_cast<CDS_Queue*>(DsPool_Get(&DsQueue_PoolRecord, id)); }
    std::string StackText(int32_t s) { return TextOfResult(Call("ds_stack_write", {Num(s)})); }
    std::string QueueText(int32_t q) { return TextOfResult(Call("ds_queue_write", {Num(q)})); }
    // Reads raw slots from index 0, whatever head or count say, so dead values are included. The
    // kind check is an EXPECT: a slot of another kind is reported with its index and the copy goes
    // on.
    static std::vector<double> Reals(const Value* items, int32_t n)
    {
        std::vector<double> out;
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(items[i].kind, uint32_t(KIND_NUMBER)) << i;
            out.push_back(items[i].real);
        }
        return out;
    }
    // Both ends are included, and each value goes in by its own call, so growth is met one element
    // at a time.
    void Enqueue(int32_t q, int from, int to)
    {
        for (int i = from; i <= to; ++i) Call("ds_queue_enqueue", {Num(q), Num(i)});
    }
};

TEST_F(StacksAndQueues, PushedValuesPopInReverseThenUndefined)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Num(1), Num(2), Num(3)});
    EXPECT_EQ(CallReal("ds_stack_size", {Num(s)}), 3);
    EXPECT_EQ(CallReal("ds_stack_top", {Num(s)}), 3);
    EXPECT_EQ(CallReal("ds_stack_pop", {Num(s)}), 3);
    EXPECT_EQ(CallReal("ds_stack_pop", {Num(s)}), 2);
    EXPECT_EQ(CallReal("ds_stack_pop", {Num(s)}), 1);
    EXPECT_TRUE(IsUndefined(Call("ds_stack_pop", {Num(s)})));
    EXPECT_TRUE(IsUndefined(Call("ds_stack_top", {Num(s)})));
    EXPECT_EQ(CallReal("ds_stack_empty", {Num(s)}), 1);
    EXPECT_EQ(Reported(), "");
    // A popped value stays in its slot until a push overwrites it.
    EXPECT_EQ(StackAt(s)->items[2].real, 3);
    EXPECT_EQ(StackAt(s)->capacity, 16);
}

TEST_F(StacksAndQueues, PoppedStringsStayAliveForTheCallerAndTheSlot)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Str("kept")});
    const Value& popped = Call("ds_stack_pop", {Num(s)});
    EXPECT_STREQ(TextOf(popped), "kept");
    // The stack is empty, so 9 lands in slot 0, where the popped text still sits. Overwriting it
    // drops the slot's reference, while the one held by the result keeps the text alive.
    Call("ds_stack_push", {Num(s), Num(9)});
    EXPECT_STREQ(TextOf(popped), "kept") << "the overwritten slot released only its own reference";
}

TEST_F(StacksAndQueues, ArgumentCountRulesOfPushAndEnqueue)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex)) << "a push of nothing reports even for a valid stack";
    EXPECT_EQ(StackAt(s)->count, 0);
    const int32_t q = NewQueue();
    Call("ds_queue_enqueue", {Num(q)});
    EXPECT_EQ(Reported(), "") << "an enqueue of nothing is silent";
    Call("ds_queue_enqueue", {Num(q + 1)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
}

TEST_F(StacksAndQueues, GrowthIsBy16Slots)
{
    const int32_t s = NewStack();
    // Sixteen pushes fill the first block and the seventeenth, with i = 16, takes the capacity
    // from 16 to 32.
    for (int i = 0; i < 17; ++i) Call("ds_stack_push", {Num(s), Num(i)});
    EXPECT_EQ(StackAt(s)->capacity, 32);
    const int32_t q = NewQueue();
    Enqueue(q, 1, 16);
    EXPECT_EQ(QueueAt(q)->capacity, 16);
    Enqueue(q, 17, 17);
    EXPECT_EQ(QueueAt(q)->capacity, 32);
}

TEST_F(StacksAndQueues, TheSeventeenthDequeueCompacts)
{
    const int32_t q = NewQueue();
    Enqueue(q, 1, 20);
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(CallReal("ds_queue_dequeue", {Num(q)}), i);
    EXPECT_EQ(QueueAt(q)->head, 16);
    EXPECT_EQ(QueueAt(q)->tail, 20);
    // Compaction happens here: 17 is returned, the values of slots 17 to 19 move to slots 0 to 2,
    // and tail becomes 20 - 17 = 3. A slot index or slot pointer kept across a dequeue may
    // therefore no longer fit.
    EXPECT_EQ(CallReal("ds_queue_dequeue", {Num(q)}), 17);
    const CDS_Queue* queue = QueueAt(q);
    EXPECT_EQ(queue->tail, 3);
    EXPECT_EQ(queue->head, 0);
    EXPECT_EQ(queue->capacity, 32);
    // The live elements moved down; what lay above keeps its copies, and the
    // slot of the element just dequeued keeps it.
    EXPECT_THAT(Reals(queue->items, 20),
                ElementsAre(18, 19, 20, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20));
    EXPECT_EQ(CallReal("ds_queue_head", {Num(q)}), 18);
    EXPECT_EQ(CallReal("ds_queue_tail", {Num(q)}), 20);
    EXPECT_EQ(CallReal("ds_queue_size", {Num(q)}), 3);
}

TEST_F(StacksAndQueues, HeadIsNextOutTailIsLastIn)
{
    const int32_t q = NewQueue();
    EXPECT_TRUE(IsUndefined(Call("ds_queue_head", {Num(q)})));
    EXPECT_TRUE(IsUndefined(Call("ds_queue_tail", {Num(q)})));
    EXPECT_TRUE(IsUndefined(Call("ds_queue_dequeue", {Num(q)})));
    Call("ds_queue_enqueue", {Num(q), Str("a"), Str("b"), Str("c")});
    EXPECT_STREQ(TextOf(Call("ds_queue_head", {Num(q)})), "a");
    EXPECT_STREQ(TextOf(Call("ds_queue_tail", {Num(q)})), "c");
    EXPECT_STREQ(TextOf(Call("ds_queue_dequeue", {Num(q)})), "a");
    EXPECT_STREQ(TextOf(Call("ds_queue_head", {Num(q)})), "b");
    EXPECT_EQ(CallReal("ds_queue_empty", {Num(q)}), 0);
}

TEST_F(StacksAndQueues, GoldenTexts)
{
    const int32_t s = NewStack();
    // Spelled-out literals pin the exact text without help from the Hex builder. A stack's text is
    // a header word, a count and the live values; an empty queue's is four words of eight digits
    // each.
    EXPECT_EQ(StackText(s), "6600000000000000");
    Call("ds_stack_push", {Num(s), Num(1)});
    EXPECT_EQ(StackText(s), "660000000100000000000000000000000000F03F");
    EXPECT_EQ(QueueText(NewQueue()), "CA000000000000000000000000000000");
}

TEST_F(StacksAndQueues, ADrainedQueueWritesEverySlotAClearedOneOnlyItsHeader)
{
    const int32_t q = NewQueue();
    Enqueue(q, 1, 20);
    for (int i = 0; i < 20; ++i) Call("ds_queue_dequeue", {Num(q)});
    const CDS_Queue* queue = QueueAt(q);
    ASSERT_EQ(queue->head, queue->tail);
    Hex expected;
    // The order is header, tail, head, capacity. All 32 slots follow although none is live,
    // because a queue's text covers its capacity and not its size.
    expected.Word(202).Word(uint32_t(queue->tail)).Word(uint32_t(queue->head)).Word(32);
    for (int32_t i = 0; i < 32; ++i) expected.Word(0).Real(queue->items[i].real);
    EXPECT_EQ(QueueText(q), expected.str());
    EXPECT_EQ(queue->items[21].real, 0) << "storage never used reads as 0";

    Call("ds_queue_clear", {Num(q)});
    EXPECT_EQ(QueueText(q), Hex().Word(202).Word(0).Word(0).Word(0).str());
    // The kept block is reused: slots a clear made undefined stay so.
    Call("ds_queue_enqueue", {Num(q), Num(5)});
    // Capacity counts up from 0 again after the clear: one enqueue gives 16, not the 32 reached
    // before.
    EXPECT_EQ(QueueAt(q)->capacity, 16);
    EXPECT_EQ(QueueAt(q)->items[1].kind, uint32_t(KIND_UNDEFINED));
}

TEST_F(StacksAndQueues, TextsComeBackWhole)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Num(1), Str("two"), I32(3)});
    const std::string text = StackText(s);
    const int32_t t = NewStack();
    Call("ds_stack_push", {Num(t), Num(99)});
    Call("ds_stack_read", {Num(t), Str(text.c_str())});
    EXPECT_EQ(StackText(t), text);
    // A stack read from text gets a capacity equal to its count, here 3, and not a multiple of 16.
    EXPECT_EQ(StackAt(t)->capacity, 3);
    const Value& top = Call("ds_stack_pop", {Num(t)});
    EXPECT_EQ(top.kind, uint32_t(KIND_INT32));
    EXPECT_EQ(top.i32, 3);

    const int32_t q = NewQueue();
    // Eighteen enqueues take the capacity to 32 and one dequeue moves head to 1. A queue's text
    // carries all of this, dead slot included, so the read restores the same indices and capacity.
    Enqueue(q, 1, 18);
    Call("ds_queue_dequeue", {Num(q)});
    const std::string queueText = QueueText(q);
    const int32_t r = NewQueue();
    Call("ds_queue_read", {Num(r), Str(queueText.c_str())});
    EXPECT_EQ(QueueText(r), queueText);
    EXPECT_EQ(QueueAt(r)->head, 1);
    EXPECT_EQ(QueueAt(r)->tail, 18);
    EXPECT_EQ(QueueAt(r)->capacity, 32);
}

TEST_F(StacksAndQueues, AWrongHeaderLeavesTheStructureAsItWas)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Num(7)});
    const std::string before = StackText(s);
    const int32_t q = NewQueue();
    Enqueue(q, 1, 2);
    const std::string queueText = QueueText(q);
    Call("ds_stack_read", {Num(s), Str(queueText.c_str())});
    EXPECT_EQ(StackText(s), before);
    EXPECT_EQ(Reported(), "");
    // Header 103 is refused just as the queue's 202 was, and the result is undefined although the
    // stack index is valid.
    const Value& read = Call("ds_stack_read", {Num(s), Str(Hex().Word(103).Word(0).str().c_str())});
    EXPECT_TRUE(IsUndefined(read));
    EXPECT_EQ(StackText(s), before);
    Call("ds_queue_read", {Num(q), Str(before.c_str())});
    EXPECT_EQ(QueueText(q), queueText);
}

TEST_F(StacksAndQueues, OlderAndLegacyReadings)
{
    // Header 101: an int32 carries no payload in the older layout.
    const std::string older = Hex().Word(101).Word(2).Word(7).Word(0).Real(5).str();
    const int32_t s = NewStack();
    Call("ds_stack_read", {Num(s), Str(older.c_str())});
    ASSERT_EQ(StackAt(s)->count, 2);
    EXPECT_EQ(StackAt(s)->items[0].kind, uint32_t(KIND_INT32));
    EXPECT_EQ(StackAt(s)->items[0].i32, 0);
    EXPECT_EQ(StackAt(s)->items[1].real, 5);

    // The legacy layout: kind word, double, then a string or skipped bytes.
    const std::string text = Hex().Word(101).Word(1).Word(1).Real(0).String("ab").str();
    Call("ds_stack_read", {Num(s), Str(text.c_str())});
    EXPECT_STREQ(TextOf(StackAt(s)->items[0]), "") << "read in the older layout";
    Call("ds_stack_read", {Num(s), Str(text.c_str()), Num(1)});
    EXPECT_STREQ(TextOf(StackAt(s)->items[0]), "ab") << "a third argument above 0 asks for the legacy layout";
    Call("ds_stack_read", {Num(s), Str(older.c_str()), Num(0)});
    EXPECT_EQ(StackAt(s)->count, 2) << "a third argument of 0 keeps the older layout";

    const int32_t q = NewQueue();
    const std::string legacyQueue = Hex().Word(202).Word(1).Word(0).Word(1).Word(0).Real(4).Word(0).str();
    Call("ds_queue_read", {Num(q), Str(legacyQueue.c_str()), Num(1)});
    EXPECT_EQ(CallReal("ds_queue_head", {Num(q)}), 4);
}

TEST_F(StacksAndQueues, ForgedTextsAreRefusedAndChangeNothing)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Num(7)});
    const std::string stackBefore = StackText(s);
    const int32_t q = NewQueue();
    Enqueue(q, 1, 3);
    const std::string queueBefore = QueueText(q);
    // One whole slot: a kind word and a double. Appending enough of them leaves the bad index as
    // the reason for refusal: "head past tail" has tail 1, head 2, capacity 2 and both its slots.
    const std::string value = Hex().Word(0).Real(1).str();
    struct Case {
        const char* what;
        bool stack;
        std::string text;
    };
    // As a signed word 0xffffffff is -1. A count has to be held against the length of the text
    // before it sizes any storage: the billion values are claimed by a text of two words.
    const Case cases[] = {
        {"negative count", true, Hex().Word(102).Word(0xffffffffu).str()},
        {"count past the text", true, Hex().Word(102).Word(3).Word(0).Real(1).str()},
        {"count of a billion", true, Hex().Word(102).Word(1000000000).str()},
        {"truncated value", true, Hex().Word(102).Word(1).Word(0).Word(0).str()},
        {"head past tail", false, Hex().Word(202).Word(1).Word(2).Word(2).str() + value + value},
        {"tail past capacity", false, Hex().Word(202).Word(3).Word(0).Word(2).str() + value + value},
        {"negative head", false, Hex().Word(202).Word(1).Word(0xffffffffu).Word(1).str() + value},
        {"capacity past the text", false, Hex().Word(202).Word(0).Word(0).Word(4).str() + value},
    };
    for (const Case& c : cases) {
        if (c.stack) {
            Call("ds_stack_read", {Num(s), Str(c.text.c_str())});
            EXPECT_EQ(StackText(s), stackBefore) << c.what;
        } else {
            Call("ds_queue_read", {Num(q), Str(c.text.c_str())});
            EXPECT_EQ(QueueText(q), queueBefore) << c.what;
        }
        EXPECT_EQ(Reported(), "") << c.what;
    }
}

TEST_F(StacksAndQueues, CopiesTakeEverySlotAndACopyOntoItselfChangesNothing)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Str("a"), Str("b"), Str("c")});
    // The pop leaves "c" in slot 2 above a count of 2, and the copy below must carry it along.
    Call("ds_stack_pop", {Num(s)});
    const int32_t t = NewStack();
    Call("ds_stack_push", {Num(t), Num(1)});
    Call("ds_stack_copy", {Num(t), Num(s)});
    EXPECT_EQ(StackAt(t)->count, 2);
    EXPECT_EQ(StackAt(t)->capacity, 16);
    EXPECT_STREQ(TextOf(StackAt(t)->items[2]), "c") << "slots above the top are copied too";
    // Releasing the destination before copying would destroy the source here, so this case has to
    // leave both items alive.
    Call("ds_stack_copy", {Num(s), Num(s)});
    EXPECT_EQ(StackAt(s)->count, 2);
    EXPECT_STREQ(TextOf(StackAt(s)->items[0]), "a");
    EXPECT_STREQ(TextOf(StackAt(s)->items[1]), "b");

    const int32_t q = NewQueue();
    Call("ds_queue_enqueue", {Num(q), Str("x"), Str("y")});
    Call("ds_queue_dequeue", {Num(q)});
    const int32_t r = NewQueue();
    Call("ds_queue_copy", {Num(r), Num(q)});
    EXPECT_EQ(QueueText(r), QueueText(q));
    EXPECT_STREQ(TextOf(QueueAt(r)->items[0]), "x") << "dead slots are copied";
    Call("ds_queue_copy", {Num(q), Num(q)});
    EXPECT_STREQ(TextOf(Call("ds_queue_head", {Num(q)})), "y");
    EXPECT_STREQ(TextOf(QueueAt(q)->items[0]), "x");
}

TEST_F(StacksAndQueues, UnknownIndicesReportAndLeaveTheResultUndefined)
{
    const int32_t s = NewStack();
    Call("ds_stack_destroy", {Num(s)});
    EXPECT_EQ(Reported(), "");
    EXPECT_TRUE(IsUndefined(Call("ds_stack_size", {Num(s)})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    Call("ds_stack_destroy", {Num(s)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex)) << "destroying twice reports";
    const int32_t q = NewQueue();
    Call("ds_queue_copy", {Num(q), Num(q + 5)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    Call("ds_queue_destroy", {Num(q)});
    Call("ds_queue_destroy", {Num(q)});
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    EXPECT_TRUE(IsUndefined(Call("ds_queue_read", {Num(q), Str("CA000000")})));
    EXPECT_THAT(Reported(), HasSubstr(kBadIndex));
    // Ids are recycled, so one kept after its destroy can come to name a different structure.
    EXPECT_EQ(NewStack(), s) << "the lowest free slot is reused";
}

TEST_F(StacksAndQueues, TheMarkingPassSeesEverySlotStacksFirst)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Num(1), Num(2), Num(3)});
    Call("ds_stack_pop", {Num(s)});
    const int32_t q = NewQueue();
    Enqueue(q, 1, 2);
    // The lambda passed to Ds_MarkAll captures nothing, so it collects through a static. That
    // outlives a single run of the test and has to be cleared first.
    static std::vector<const Value*> seen;
    seen.clear();
    Ds_MarkAll([](const Value* v, uint8_t*, int32_t) { seen.push_back(v); }, nullptr, 0);
    // A popped slot still holds its value, which a copy would duplicate.
    std::vector<const Value*> expected;
    // Comparing addresses in order demands all 16 slots of each structure, used or not, and no
    // other structure alive.
    for (int32_t i = 0; i < 16; ++i) expected.push_back(&StackAt(s)->items[i]);
    for (int32_t i = 0; i < 16; ++i) expected.push_back(&QueueAt(q)->items[i]);
    EXPECT_EQ(seen, expected);
}

TEST_F(StacksAndQueues, ClearingReleasesPoppedSlotsToo)
{
    const int32_t s = NewStack();
    Call("ds_stack_push", {Num(s), Str("left behind")});
    const Value& held = Call("ds_stack_pop", {Num(s)});
    ASSERT_EQ(held.str->count, 2) << "the popped slot and the result share the text";
    // The count is already 0, so clearing must reach past it to drop the reference in slot 0. The
    // result is then the sole holder.
    Call("ds_stack_clear", {Num(s)});
    EXPECT_EQ(held.str->count, 1);
    EXPECT_EQ(StackAt(s)->capacity, 0);
}

}  // namespace
