/*
 * Checks the data that the debugger reads and edits, from single encoded fields up to whole
 * replies over a socket. The encoding and page tests call the Debug_ functions directly and
 * compare the bytes they write into a local buffer, with expected bytes put together from small
 * helpers for words, numbers and zeros. The ReadCommandTest cases send the same kinds of request
 * through a logged-in client, where Ask pairs one command with one reply. Structure pools,
 * captured output, speed samples, tags and the Run_ flags are global, so tests empty or restore
 * what they touch. The update command also uses up the samples, tags and captured text it sends,
 * so the order of requests matters.
 */
#include <memory>

#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/debug/profiler.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_stack.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/library/misc_functions.h"
#include "runner/object/commands.h"
#include "runner/app/saved_game.h"
#include "tests/debugger/link_fixture.h"

namespace {

// A reply built in a buffer of its own, as bytes.
template <class Fill>
std::string Built(Fill fill)
{
    IBuffer b(64, kBufferGrow, 1);
    fill(&b);
    // Cut at the write position, not at the allocated 64 bytes, so that only what was written is
    // compared.
    return std::string(reinterpret_cast<const char*>(b.data), size_t(b.position));
}

std::string W(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}
// Takes the number's bytes as they lie in memory, so the comparison is exact to the bit and
// involves no rounding.
std::string D(double d) { return std::string(reinterpret_cast<const char*>(&d), 8); }
std::string F(float f) { return std::string(reinterpret_cast<const char*>(&f), 4); }
std::string Z(size_t n) { return std::string(n, '\0'); }

Value Num(double d)
{
    Value v{};
    v.kind = KIND_NUMBER;
    v.real = d;
    return v;
}

TEST(DebugEncoding, FieldsAsTheDebuggerReadsThem)
{
    // A string's length counts its closing zero and no padding follows: "ab" is sent as 3 and then
    // three bytes. A null pointer is sent as the text <null>, with length 7.
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteString(b, "ab"); }), W({3}) + std::string("ab", 3));
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteString(b, nullptr); }), W({7}) + std::string("<null>", 7));
    const uint8_t five[5] = {1, 2, 3, 4, 5};
    // A byte block is padded with zeros to a multiple of four, but its length word leaves the
    // padding out: five bytes get three zeros, and four bytes get none.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteBytes(b, five, 5); }), W({5}) + "\1\2\3\4\5" + Z(3));
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteBytes(b, five, 4); }), W({4}) + "\1\2\3\4");
    Value n = Num(2.5);
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteValue(&n, b); }), W({0}) + D(2.5));
    Value i{};
    i.kind = KIND_INT32;
    i.i32 = -2;
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteValue(&i, b); }), W({7, 0xfffffffeu}));
    Value big{};
    big.kind = KIND_INT64;
    big.i64 = 0x123456789abLL;
    // The low half goes first: 0x123456789ab is sent as 0x456789ab and then 0x123.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteValue(&big, b); }), W({10, 0x456789ab, 0x123}));
    Value u{};
    Value_SetUndefined(&u);
    u.kind |= 0x10000000u;  // the bits above the kind travel with it
    // An undefined value is its kind word alone, with no payload after it.
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteValue(&u, b); }), W({KIND_UNDEFINED | 0x10000000u}));
    Value s{};
    Value_InitString(&s, "hey");
    EXPECT_EQ(Built([&](IBuffer* b) { Debug_WriteValue(&s, b); }), W({1, 4}) + std::string("hey", 4));
    Value_Free(&s);
}

TEST(DebugEncoding, ObjectsAreNamedByHandlesThatForgetTheFreed)
{
    // Any address will do as an object here, so two locals stand in for real ones.
    int a = 0, b = 0;
    const uint64_t ha = Debug_HandleOf(&a), hb = Debug_HandleOf(&b);
    EXPECT_NE(ha, 0u);
    EXPECT_NE(ha, hb);
    EXPECT_EQ(Debug_HandleOf(&a), ha);
    EXPECT_NE(ha, uint64_t(uintptr_t(&a)));
    EXPECT_EQ(Debug_Lookup(ha), &a);
    Debug_ForgetHandle(&a);
    EXPECT_EQ(Debug_Lookup(ha), nullptr);
    EXPECT_EQ(Debug_Lookup(0), nullptr);
    // The address of an object that does have a handle is still not accepted as one, so a client
    // cannot reach memory by sending pointers.
    EXPECT_EQ(Debug_Lookup(uint64_t(uintptr_t(&b))), nullptr);
    EXPECT_EQ(Debug_HandleOf(nullptr), 0u);
    // Dropped before b goes out of scope, or the table would keep a pointer to a dead local.
    Debug_ForgetHandle(&b);
}

TEST(DebugEncoding, ReadBytesStaysInsideTheRequest)
{
    std::vector<uint8_t> p;
    PutLe32(&p, 3);
    p.insert(p.end(), {7, 8, 9});
    PutLe32(&p, 100);  // more than the rest
    p.push_back(1);
    IBuffer request(p.data(), int32_t(p.size()), kBufferFixed, 1, false);
    uint32_t n = 0;
    // The caller owns the returned array and must release it with delete[]. A refused block gives
    // null and sets the count to 0, so the 3 from the first read does not linger.
    std::unique_ptr<uint8_t[]> block(Debug_ReadBytes(&request, &n));
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(block[2], 9);
    block.reset(Debug_ReadBytes(&request, &n));
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(DebugEncoding, PageHeaders)
{
    // A page holds at most 50 elements: 120 from 10 leaves 110, cut to 50, while 120 from 100
    // leaves 20. A start of -1 asks for everything and is changed to 0; 50 elements fit, but for
    // 51 the count is 0. A start past the end is not clamped, so 5 from 7 gives -2.
    const struct {
        int32_t size, start, n, startAfter;
    } cases[] = {{10, 0, 10, 0}, {120, 100, 20, 100}, {120, 10, 50, 10}, {5, 7, -2, 7},
                 {50, -1, 50, 0}, {51, -1, 0, 0}};
    for (const auto& c : cases) {
        int32_t start = c.start, n = 0;
        const std::string bytes = Built([&](IBuffer* b) { n = Debug_WritePageHeader(b, c.size, &start); });
        EXPECT_EQ(n, c.n) << c.size << " " << c.start;
        EXPECT_EQ(start, c.startAfter);
        EXPECT_EQ(bytes, W({uint32_t(c.size), uint32_t(c.n)}));
    }
}

// For tests that put structures straight into the global pools without opening a link.
class DsPageTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The pools outlive each test, so they are emptied here. The priority pool is left out
        // because no test on this fixture stores anything in it.
        for (DsPool* p : {&DsList_PoolRecord, &DsStack_PoolRecord, &DsQueue_PoolRecord, &DsGrid_PoolRecord,
                          &DsMap_PoolRecord})
            DsPool_DestroyAll(p);
    }
    // Reserves a slot, hands the structure to the pool and returns the index by which the debugger
    // functions find it. Tests do not delete the structure themselves.
    template <class T>
    static int32_t Put(DsPool* pool, T* structure)
    {
        const int32_t i = DsPool_Alloc(pool);
        DsPool_Store(pool, i, structure);
        return i;
    }
};

TEST_F(DsPageTest, PagesOfEveryKind)
{
    auto* list = new CDS_List;
    auto* stack = new CDS_Stack;
    auto* queue = new CDS_Queue;
    // The same values go into all three in the same order, so the pages below differ only in the
    // end they are read from.
    for (double d : {1.0, 2.0, 3.0}) {
        Value v = Num(d);
        CDS_List_Add(list, &v);
        CDS_Stack_Push(stack, &v);
        CDS_Queue_Enqueue(queue, &v);
    }
    const int32_t l = Put(&DsList_PoolRecord, list);
    const int32_t s = Put(&DsStack_PoolRecord, stack);
    const int32_t q = Put(&DsQueue_PoolRecord, queue);
    auto* grid = new CDS_Grid{};
    CDS_Grid_SetSize(grid, 2, 2);
    for (int i = 0; i < 4; ++i) grid->cells[i] = Num(10 + i);  // (x, y) at y * 2 + x
    const int32_t g = Put(&DsGrid_PoolRecord, grid);
    CDS_Map* map = CDS_Map_Create(4);
    Value key = Num(7), value = Num(70);
    CDS_Map_Add(map, &key, &value);
    const int32_t m = Put(&DsMap_PoolRecord, map);

    const auto page = [](int32_t kind, int32_t index, int32_t start) {
        return Built([&](IBuffer* b) { Debug_WriteDsPage(b, kind, index, start); });
    };
    const std::string n1 = W({0}) + D(1), n2 = W({0}) + D(2), n3 = W({0}) + D(3);
    // A page is the full size, the number of elements sent and then the values: from 1 in a list
    // of three, that is 3, 2 and the last two.
    EXPECT_EQ(page(0, l, 1), W({3, 2}) + n2 + n3);
    EXPECT_EQ(page(0, l, -1), W({3, 3}) + n1 + n2 + n3);
    EXPECT_EQ(page(2, s, 0), W({3, 3}) + n3 + n2 + n1);  // from the top
    EXPECT_EQ(page(2, s, 1), W({3, 2}) + n2 + n1);
    EXPECT_EQ(page(3, q, 2), W({3, 1}) + n3);  // from the head
    // A grid is paged by column: two sizes, the number of columns sent, then each column from top
    // to bottom. Column 1 holds cells 1 and 3, so 11 and 13.
    EXPECT_EQ(page(5, g, 1), W({2, 2, 1}) + W({0}) + D(11) + W({0}) + D(13));
    EXPECT_EQ(page(5, g, -1), W({2, 2, 2}) + W({0}) + D(10) + W({0}) + D(12) + W({0}) + D(11) + W({0}) + D(13));
    // A map counts pairs, and each pair is written as the key followed by its value.
    EXPECT_EQ(page(1, m, 0), W({1, 1}) + W({0}) + D(7) + W({0}) + D(70));
    // A start past the end writes its negative count and nothing else.
    EXPECT_EQ(page(0, l, 5), W({3, 0xfffffffeu}));
    // An index with no structure behind it is answered by a single -1, whereas an unknown kind
    // writes nothing at all.
    for (int32_t missing : {-1, 99}) EXPECT_EQ(page(0, missing, 0), W({0xffffffffu}));
    EXPECT_EQ(page(9, l, 0), "");
}

TEST_F(DsPageTest, EditsReplaceTheElementThePageShows)
{
    auto* stack = new CDS_Stack;
    auto* queue = new CDS_Queue;
    for (double d : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        Value v = Num(d);
        CDS_Stack_Push(stack, &v);
        CDS_Queue_Enqueue(queue, &v);
    }
    queue->head += 2;  // as if two were dequeued
    Value_Free(&queue->items[0]);
    Value_Free(&queue->items[1]);
    const int32_t s = Put(&DsStack_PoolRecord, stack);
    const int32_t q = Put(&DsQueue_PoolRecord, queue);
    auto* grid = new CDS_Grid{};
    CDS_Grid_SetSize(grid, 3, 2);
    const int32_t g = Put(&DsGrid_PoolRecord, grid);
    CDS_Map* map = CDS_Map_Create(4);
    Value key = Num(1), old = Num(2);
    CDS_Map_Add(map, &key, &old);
    const int32_t m = Put(&DsMap_PoolRecord, map);
    Value text{};
    Value_InitString(&text, "new");

    EXPECT_TRUE(Debug_SetDsStackItem(s, 0, &text));
    // Position 0 is the newest item, which is the last of the five in the array, at index 4.
    EXPECT_STREQ(Value_StringText(&stack->items[4]), "new");  // the top
    // Positions count from the head, not from the start of the array. With the head at 2, position
    // 2 is items[4], the last one, and position 3 would fall outside.
    EXPECT_TRUE(Debug_SetDsQueueItem(q, 2, &text));
    EXPECT_STREQ(Value_StringText(&queue->items[4]), "new");
    EXPECT_FALSE(Debug_SetDsQueueItem(q, 3, &text));
    EXPECT_TRUE(Debug_SetDsGridCell(g, 2, 1, &text));
    EXPECT_STREQ(Value_StringText(&grid->cells[1 * 3 + 2]), "new");
    EXPECT_TRUE(Debug_SetDsMapItem(m, 0, &text));
    EXPECT_STREQ(Value_StringText(&DsMap_FirstNode(map)->value), "new");
    // The stack holds five items, so 5 is the first position past its end. The other rows try a
    // negative position, unused or negative indexes, a second entry in a map of one, and the list
    // and priority kinds, which have no structure in this test.
    const struct {
        bool (*edit)(int32_t, int32_t, const Value*);
        int32_t index, position;
    } refused[] = {{Debug_SetDsStackItem, s, 5},   {Debug_SetDsStackItem, s, -1}, {Debug_SetDsStackItem, 50, 0},
                   {Debug_SetDsMapItem, m, 1},     {Debug_SetDsMapItem, -3, 0},   {Debug_SetDsListItem, 0, 0},
                   {Debug_SetDsPriorityItem, 0, 0}};
    for (const auto& r : refused) EXPECT_FALSE(r.edit(r.index, r.position, &text)) << r.index << " " << r.position;
    EXPECT_FALSE(Debug_SetDsGridCell(g, 3, 0, &text));
    EXPECT_FALSE(Debug_SetDsGridCell(g, 0, 2, &text));
    // The test still owns its text after four edits have used it, and has to free it.
    Value_Free(&text);
    // A destroyed structure's index is refused.
    DsPool_DestroyAll(&DsStack_PoolRecord);
    Value n = Num(1);
    EXPECT_FALSE(Debug_SetDsStackItem(s, 0, &n));
    // The counts come as list, stack, map, queue, priority, grid. This is not the order of the
    // kind numbers used for pages, where map is 1 and stack is 2.
    EXPECT_EQ(Built([](IBuffer* b) { Debug_WriteDsCounts(b); }),
              W({uint32_t(DsList_PoolRecord.count), uint32_t(DsStack_PoolRecord.count),
                 uint32_t(DsMap_PoolRecord.count), uint32_t(DsQueue_PoolRecord.count),
                 uint32_t(DsPriority_PoolRecord.count), uint32_t(DsGrid_PoolRecord.count)}));
    // Destroyed slots still count.
    EXPECT_GE(DsStack_PoolRecord.count, s + 1);
    EXPECT_GE(DsMap_PoolRecord.count, m + 1);
}

// Gives each test an open link and a client that is already logged in, starting with the layered
// format off.
class ReadCommandTest : public DebugLinkTest {
protected:
    void SetUp() override
    {
        DebugLinkTest::SetUp();
        Open();
        client_ = std::make_unique<DebugClient>(port_);
        LogIn(client_.get());
        Run_LayeredRooms = false;
    }
    void TearDown() override
    {
        // The client goes before the base fixture is torn down. The two flags are global and
        // changed by tests here, so they are put back for whoever runs next.
        client_.reset();
        Run_LayeredRooms = false;
        FramePacing_Enabled = 1;
        DebugLinkTest::TearDown();
    }
    // Sends one command and returns the next whole reply, or an empty string if sending fails. Use
    // it only for commands that answer, as it always waits for a reply.
    std::string Ask(uint32_t command, const std::vector<uint32_t>& words)
    {
        if (!client_->Send(DebugPacket(command, words))) return "";
        return client_->TakeReply();
    }
    std::unique_ptr<DebugClient> client_;
};

TEST_F(ReadCommandTest, UpdateWithAverageSpeedAndCapturedOutput)
{
    Run_Paused = 1;  // no samples from the link's own service meanwhile
    Ask(1, {0, 0});  // empties what the login's frames gathered
    Debug_RecordSpeedSample(30);
    Debug_RecordSpeedSample(41);
    Debug_CaptureOutput("hello\n");
    std::string r = Ask(1, {0xabc, 2});
    ASSERT_GE(r.size(), 47u);
    EXPECT_EQ(r.substr(0, 4), W({0xbe11c0de}));
    EXPECT_EQ(Le32(r, 4), r.size());
    // The first request word comes back unchanged, and the speed is a whole number: 30 and 41
    // average 35.5, sent as 35.
    EXPECT_EQ(r.substr(8, 16), W({1, 1, 0xabc, 35}));
    EXPECT_EQ(r.substr(28, 8), Z(8));
    EXPECT_EQ(r.substr(36, 11), W({7}) + std::string("hello\n", 7));
    // Frame pacing went off with the request {0xabc, 2} and comes back on with {5, 0}.
    EXPECT_EQ(FramePacing_Enabled, 0);
    r = Ask(1, {5, 0});
    ASSERT_GE(r.size(), 41u);
    EXPECT_EQ(r.substr(8, 16), W({1, 1, 5, 0}));  // no frame since: 0
    EXPECT_EQ(r.substr(36, 5), W({1}) + Z(1));   // the capture was emptied
    EXPECT_EQ(FramePacing_Enabled, 1);
}

TEST_F(ReadCommandTest, LayeredUpdateSendsSamplesAndAtMostAPageOfTags)
{
    Run_Paused = 1;
    // With this flag set, the update carries a list of samples in place of one average, and tags
    // as well.
    Run_LayeredRooms = true;
    Ask(1, {0, 0});
    Debug_RecordSpeedSample(30.5f);
    Debug_RecordSpeedSample(60);
    // Adds one tag more than the limit. The extra one is dropped and the console says so.
    for (int i = 0; i < kDebugMaxTags + 1; ++i) Debug_AddTag(2, "Room switch from %s to %s", "a", "b");
    EXPECT_EQ(Debug_TagCount(), kDebugMaxTags);
    EXPECT_TRUE(main_.Saw("Tag name array exceeds max length of 4096 per frame (reduce calls to debug_event)\n"));
    Run_Fps = 59;
    const std::string r = Ask(1, {0, 0});
    ASSERT_GT(r.size(), 60u);
    EXPECT_EQ(r.substr(12, 8), W({1, 0}));
    // The number of samples, the samples themselves as floats in the order recorded, then the
    // current Run_Fps.
    EXPECT_EQ(r.substr(20, 16), W({2}) + F(30.5f) + F(60) + W({59}));
    EXPECT_EQ(r.substr(40, 8), Z(8));
    uint16_t count = 0, kind = 0;
    // The tag count and each tag's kind are 16 bits wide, so the first tag's text starts at offset
    // 52.
    std::memcpy(&count, r.data() + 48, 2);
    std::memcpy(&kind, r.data() + 50, 2);
    EXPECT_EQ(count, kDebugMaxTags);
    EXPECT_EQ(kind, 2);
    // The format has already been filled in: 23 characters and a zero make the length 24, and with
    // the length word that is 28 bytes.
    EXPECT_EQ(r.substr(52, 28), W({24}) + std::string("Room switch from a to b", 24));
    EXPECT_EQ(Debug_TagCount(), 0);
    const std::string again = Ask(1, {0, 0});
    EXPECT_EQ(again.substr(20, 4), W({0}));  // the samples went with the first
}

TEST_F(ReadCommandTest, CapturedOutputStopsBelowItsBufferSize)
{
    Run_Paused = 1;
    // Each captured line is 1000 bytes with its newline, so 40 of them offer 40000. The reply
    // keeps 32 lines, 32000 bytes, and its length adds one for the closing zero.
    const std::string line(999, 'x');
    for (int i = 0; i < 40; ++i) Debug_CaptureOutput((line + "\n").c_str());
    std::string r = Ask(1, {0, 0});
    ASSERT_GE(r.size(), 40u + 32001u);
    EXPECT_EQ(Le32(r, 36), 32001u);
    EXPECT_EQ(r[40 + 32000], '\0');
    // Sending the text empties the capture even when it had been full, leaving just the closing
    // zero.
    r = Ask(1, {0, 0});
    EXPECT_EQ(r.substr(36, 5), W({1}) + Z(1));
}

TEST_F(ReadCommandTest, BufferPagesAndDsPagesOverTheLink)
{
    const int32_t b = Buffer_Create(100, kBufferFixed, 1);
    ASSERT_GE(b, 0);
    IBuffer* buffer = Buffer_GetByIndex(b);
    for (int i = 0; i < 100; ++i) buffer->data[i] = uint8_t(i);
    // Moves the position away from 0 so that it can be recognised as the 9 in the reply.
    buffer->Seek(kSeekStart, 9);
    std::string bytes(reinterpret_cast<const char*>(buffer->data), 100);
    // Asks for two buffers, each by a pair of words. The first answer holds all 100 bytes from the
    // start, although its pair's second word is 7; the second is an unknown index, answered by -1.
    // The length is 11 words, 100 bytes and two more words: 44 + 100 + 8 = 152.
    EXPECT_EQ(Ask(16, {2, uint32_t(b), 7, 9999, 0}),
              W({0xbe11c0de, 152, 16, 2, uint32_t(b), 100, uint32_t(kBufferFixed), 1, 9, 0, 100}) + bytes +
                  W({9999, 0xffffffffu}));
    // A count beyond the packet is cut to the items it holds.
    EXPECT_EQ(Ask(16, {1000, 9999, 0}), W({0xbe11c0de, 24, 16, 1, 9999, 0xffffffffu}));
    Buffer_DeleteByIndex(b);

    auto* list = new CDS_List;
    Value v = Num(4);
    CDS_List_Add(list, &v);
    const int32_t l = DsPool_Alloc(&DsList_PoolRecord);
    DsPool_Store(&DsList_PoolRecord, l, list);
    // Each item is three words: kind, index and start. The reply repeats them before the page, but
    // the start of -1 comes back as 0, the one really used. Index 77 has no list, so its page is a
    // lone -1.
    EXPECT_EQ(Ask(13, {2, 0, uint32_t(l), 0xffffffffu, 0, 77, 0}),
              W({0xbe11c0de, 64, 13, 2, 0, uint32_t(l), 0, 1, 1, 0}) + D(4) + W({0, 77, 0, 0xffffffffu}));
    // This fixture's own TearDown leaves the pools alone, so the list is removed here.
    DsPool_DestroyAll(&DsList_PoolRecord);
}


TEST_F(ReadCommandTest, EditsOverTheLink)
{
    auto* list = new CDS_List;
    Value v = Num(4);
    CDS_List_Add(list, &v);
    const int32_t l = DsPool_Alloc(&DsList_PoolRecord);
    DsPool_Store(&DsList_PoolRecord, l, list);
    const double d = 9.5;
    uint32_t dw[2];
    // A number travels as the eight bytes of the double split over two words, so it is copied
    // bytewise, not converted.
    std::memcpy(dw, &d, 8);
    // The words are kind, index, position, one that stays 0 here, the kind of the new value and
    // then the value. The answer ends in 1 for a change made and 0 for one refused.
    EXPECT_EQ(Ask(17, {0, uint32_t(l), 0, 0, 0, dw[0], dw[1]}), W({0xbe11c0de, 16, 17, 1}));
    EXPECT_EQ(list->items[0].real, 9.5);
    // A text with its zero.
    EXPECT_EQ(Ask(17, {0, uint32_t(l), 0, 0, 1, 3, 0x00006968}), W({0xbe11c0de, 16, 17, 1}));
    EXPECT_STREQ(Value_StringText(&list->items[0]), "hi");
    const std::vector<std::vector<uint32_t>> refused = {
        {0, uint32_t(l), 0, 0, 1, 2, 0x00006968},  // no zero inside the block
        {0, uint32_t(l), 0, 0, 1, 400, 0},         // a block past the packet
        {0, uint32_t(l), 0, 0, 0, dw[0]},          // half a number
        {0, uint32_t(l), 1, 0, 0, dw[0], dw[1]},   // past the end
        {6, uint32_t(l), 0, 0, 0, dw[0], dw[1]},   // no such kind
        {0, uint32_t(l)},                          // cut short
    };
    // A refused edit is still answered, so the client is never left waiting, and the check after
    // the loop shows that the earlier text survived every one.
    for (const auto& words : refused) EXPECT_EQ(Ask(17, words), W({0xbe11c0de, 16, 17, 0}));
    EXPECT_STREQ(Value_StringText(&list->items[0]), "hi");
    DsPool_DestroyAll(&DsList_PoolRecord);
}

}  // namespace

namespace {

TEST_F(ReadCommandTest, TagsComeFromTheRunnerWhileTheLinkIsOpen)
{
    Run_LayeredRooms = true;
    Ask(1, {0, 0});
    // The restart command overwrites the pending room, so the old value is kept and put back
    // before a restart can be carried out.
    const int pending = Run_PendingRoom;
    Command_GameRestart();
    EXPECT_EQ(Run_PendingRoom, kPendingRestartGame);
    Run_PendingRoom = pending;
    Value text{};
    Value_InitString(&text, "50% done %s");
    Debug_ShowMessage(&text);
    Value_Free(&text);
    ASSERT_EQ(Debug_TagCount(), 2);
    const std::string r = Ask(1, {0, 0});
    // Both tags in order, the script's text unchanged (no formatting).
    const std::string tags = std::string("\x02\0\x02\0", 4) + W({15}) + std::string("Game restarted", 15) +
                             std::string("\x01\0", 2) + W({12}) + std::string("50% done %s", 12);
    // Searched for instead of read at a fixed offset, because the game is not paused here and the
    // number of samples ahead of the tags can vary.
    EXPECT_NE(r.find(tags), std::string::npos);
    EXPECT_EQ(Debug_TagCount(), 0);
    // Saving a game and queueing a load are marked too.
    const int32_t saved = Buffer_Create(64, kBufferGrow, 1);
    ASSERT_GE(saved, 0);
    // The save has to come first, since the load is given the same buffer.
    ASSERT_TRUE(Run_SaveGameBuffer(saved));
    ASSERT_TRUE(Run_LoadGameBuffer(saved));
    ASSERT_EQ(Debug_TagCount(), 2);
    const std::string marks = Ask(1, {0, 0});
    const std::string both = std::string("\x02\0\x02\0", 4) + W({10}) + std::string("Save game", 10) +
                             std::string("\x02\0", 2) + W({10}) + std::string("Load game", 10);
    EXPECT_NE(marks.find(both), std::string::npos);
    // The load was only queued; it is dropped so that it never runs.
    Run_ForgetPendingLoad();
    Run_LayeredRooms = false;
    // The same save and load as before, now without the layered format, so neither may leave a
    // mark.
    ASSERT_TRUE(Run_SaveGameBuffer(saved));
    ASSERT_TRUE(Run_LoadGameBuffer(saved));
    EXPECT_EQ(Debug_TagCount(), 0);
    Run_ForgetPendingLoad();
    Buffer_DeleteByIndex(saved);
    // Without the layer format nothing is a tag: neither the script's text
    // nor the runner's own marks.
    Run_LayeredRooms = false;
    Value quiet{};
    Value_InitString(&quiet, "quiet");
    Debug_ShowMessage(&quiet);
    Value_Free(&quiet);
    Command_GameRestart();
    Run_PendingRoom = pending;
    Debug_AddTag(4, "Free surface (id %i)", 3);
    EXPECT_EQ(Debug_TagCount(), 0);
}

TEST(DebugTags, NothingIsKeptWithoutALink)
{
    // Uses no fixture, so it relies on earlier tests having closed their server.
    ASSERT_EQ(g_DebugLink.server, nullptr);
    for (int i = 0; i < kDebugMaxTags + 10; ++i) Debug_AddTag(2, "Game restarted");
    EXPECT_EQ(Debug_TagCount(), 0);
}

}  // namespace
