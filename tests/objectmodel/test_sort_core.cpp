/*
 * Checks the quicksort over Value arrays, its abort codes, reference counting in value-pair lists,
 * and a growing text buffer. Sorted wraps numbers as Values, sorts them in place with Ascending
 * and unwraps the result. A Counter travels through the sort as the comparison context and can
 * make a chosen number abort it. The pair test compares a string's reference count with a baseline
 * taken at the start.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "runner/objectmodel/sort_core.h"

namespace {

Value Num(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

struct Counter {
    int calls = 0;
    // NaN equals nothing, itself included, so the default never triggers an abort.
    double poison = NAN;  // comparing this value aborts
};

// Returns -1, 0 or 1 for the order, or kSortException as soon as either side is the poison value.
// The sort has to pass that code up instead of treating it as an order.
int32_t Ascending(void* context, const Value* a, const Value* b)
{
    auto* c = static_cast<Counter*>(context);
    ++c->calls;
    if (a->real == c->poison || b->real == c->poison) return kSortException;
    return a->real < b->real ? -1 : a->real > b->real ? 1 : 0;
}

std::vector<double> Sorted(std::vector<double> in, int32_t* code = nullptr, double poison = NAN)
{
    std::vector<Value> v;
    for (double d : in) v.push_back(Num(d));
    Counter c;
    c.poison = poison;
    // The upper bound is inclusive. An empty vector passes 0 and -1, a range the sort must accept
    // as nothing to do.
    const int32_t r = JS_Array_QuickSort(v.data(), 0, int32_t(v.size()) - 1, &c, Ascending);
    if (code) *code = r;
    std::vector<double> out;
    for (const Value& x : v) out.push_back(x.real);
    return out;
}

TEST(SortCore, OrdersTables)
{
    const std::vector<std::vector<double>> cases = {
        {}, {1}, {2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {7, 7, 7, 7}, {3, -1, 2, 2, 9, 0, -5},
    };
    for (const auto& c : cases) {
        std::vector<double> expected = c;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Sorted(c), expected);
    }
}

TEST(SortCore, AnAbortDeepDownStopsTheWholeSort)
{
    std::vector<double> in;
    // 37 and 200 share no factor, so this yields each number from 0 to 199 once, shuffled. The
    // poison value 3 appears once, at i = 119: 119 * 37 = 4403, and 4403 % 200 = 3.
    for (int i = 0; i < 200; ++i) in.push_back((i * 37) % 200);
    int32_t code = 0;
    Sorted(in, &code, 3);
    EXPECT_EQ(code, kSortException);
}

TEST(SortCore, ALongSortedRunSortsWithoutDeepRecursion)
{
    std::vector<double> in;
    // Rising even numbers alternate with falling odd ones: 0, 199999, 2, 199997 and so on. At
    // 200000 elements, recursion as deep as the input is long could exhaust the stack.
    for (int i = 0; i < 200000; ++i) in.push_back(i % 2 ? 200000 - i : i);
    std::vector<double> expected = in;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Sorted(in), expected);
}

TEST(SortCore, AbortCodes)
{
    EXPECT_EQ(JS_SortAbortCode(1), kSortIncomparable);
    EXPECT_EQ(JS_SortAbortCode(2), kSortException);
    // Only 1 and 2 map to abort codes; other inputs such as 0 and 7 give 0, meaning no abort.
    EXPECT_EQ(JS_SortAbortCode(0), 0);
    EXPECT_EQ(JS_SortAbortCode(7), 0);
    EXPECT_TRUE(JS_IsNonNegative64(0));
    EXPECT_FALSE(JS_IsNonNegative64(-1));
}

TEST(ValuePairs, ClearingModesAndReferences)
{
    Value text;
    Value_InitString(&text, "held");
    const int32_t before = text.str->count;
    {
        ValuePairList list;
        Value n = Num(1);
        ValuePairList_Add(&list, &text, &n);
        ValuePairList_Add(&list, &text, &n);
        EXPECT_EQ(list.count, 2);
        EXPECT_EQ(list.last->previous, list.head);
        // Mode 2 empties the list but gives back no references, which suits values the caller
        // still owns.
        ValuePairList_Clear(&list, 2);
        EXPECT_EQ(list.head, nullptr);
        EXPECT_EQ(list.count, 0);
    }
    EXPECT_EQ(text.str->count, before) << "mode 2 leaves the values alone";

    {
        ValuePairList list;
        // This mode takes effect when the list leaves its scope, so the count is checked once
        // inside the block and once after it.
        list.disposeMode = 3;
        Value copy;
        Value_Copy(&copy, &text);
        Value n = Num(2);
        ValuePairList_Add(&list, &copy, &n);
        // Value_Copy accounts for the one extra reference. Adding to the list takes none of its
        // own, so the list's clean-up gives back the copy's.
        EXPECT_EQ(text.str->count, before + 1);
    }
    EXPECT_EQ(text.str->count, before) << "mode 3 released the copy";

    ValuePair node{text, Num(3)};
    // The copy takes the reference that ValuePair_Release gives back, which returns the count to
    // the baseline.
    Value_Copy(&node.first, &text);
    ValuePair_Release(&node);
    EXPECT_EQ(Value_Kind(&node.first), KIND_UNDEFINED);
    EXPECT_EQ(Value_Kind(&node.second), KIND_UNDEFINED);
    EXPECT_EQ(text.str->count, before);
    Value_Free(&text);
}

TEST(ReplaceText, GrowsPastItsFirstBlock)
{
    ReplaceTextBuffer b;
    // A new buffer must already read as an empty string, so callers can use `text` before the
    // first append.
    EXPECT_STREQ(b.text, "");
    std::string chunk(1000, 'q');
    std::string expected;
    for (int i = 0; i < 40; ++i) {
        ReplaceTextBuffer_Append(&b, chunk.c_str());
        expected += chunk;
    }
    ReplaceTextBuffer_AppendChar(&b, '!');
    expected += '!';
    EXPECT_EQ(std::string(b.text), expected);
    // 40 chunks of 1000 plus one character make 40001, so a capacity of 32768 could not hold the
    // text.
    EXPECT_GT(b.capacity, 32768);
}

}  // namespace
