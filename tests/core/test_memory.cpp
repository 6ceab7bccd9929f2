/*
 * Checks how the memory manager places requests and what it does with memory it didn't hand out.
 * Up to 256 bytes, and for exactly 16384, a request comes from a pool of fixed-size elements; the
 * other sizes tested become large blocks behind a guard header. The MemoryTest cases work on the
 * manager's global state, so its counters are compared with values read beforehand. The bucket
 * cases build pools of their own, and the out-of-memory case runs in a child process because the
 * call ends it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#ifdef __SANITIZE_ADDRESS__
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/core/runstate.h"

namespace {

class MemoryTest : public ::testing::Test {
protected:
    // Runs before each case of the fixture, and nothing undoes it afterwards, so Init has to bear
    // being called repeatedly in one process.
    void SetUp() override { MemoryManager_Init(); }
};

// Looks p up among the registered address ranges. It gives -1 when no pool holds p, the same value
// the size table uses to mark a large block.
int PoolElementSize(const void* p)
{
    CBucketBase* b = MemoryRanges_Find(p);
    return b ? b->ElementSize() : -1;
}

TEST_F(MemoryTest, ZeroBytesThroughAllocIsNullButRawGivesSmallestElement)
{
    EXPECT_EQ(MemoryManager_Alloc(0, __FILE__, __LINE__, true), nullptr);
    void* p = MemoryManager_AllocRaw(0, __FILE__, __LINE__, true);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(PoolElementSize(p), 8);
    EXPECT_FALSE(MemoryManager_IsBlock(p));
    MemoryManager_Free(p);
}

TEST_F(MemoryTest, SizesRouteToTheirPoolsOrToLargeBlocks)
{
    struct Case {
        size_t size;
        int element;  // -1: a large block with a guard header
    };
    // The sizes sit on both sides of each pool limit: 32 still fits the 32-byte element, 33 moves
    // on to 64. 16383 is not rounded up to the 16384 pool, which serves that exact size alone.
    const Case cases[] = {{1, 8},      {8, 8},       {9, 16},       {16, 16},      {17, 32},  {32, 32},
                          {33, 64},    {64, 64},     {65, 128},     {128, 128},    {129, 256}, {256, 256},
                          {257, -1},   {16383, -1},  {16384, 16384}, {16385, -1}};
    for (const Case& c : cases) {
        void* p = MEM_ALLOC(c.size);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_EQ(PoolElementSize(p), c.element) << "size " << c.size;
        EXPECT_EQ(MemoryManager_IsBlock(p), c.element == -1) << "size " << c.size;
        MEM_FREE(p);
    }
}

TEST_F(MemoryTest, LargeBlocksCarryGuardsAndAreCounted)
{
    const int64_t bytes = MemoryManager_LargeBytes();
    const int64_t blocks = MemoryManager_LargeBlockCount();
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(1000));
    // The header occupies the 16 bytes directly before the pointer the caller gets.
    const auto* h = reinterpret_cast<const MemoryBlockHeader*>(p - 16);
    EXPECT_EQ(h->size, 1000u);
    EXPECT_EQ(h->guard1, kMemoryGuard1);
    EXPECT_EQ(h->guard2, kMemoryGuard2);
    EXPECT_EQ(h->backOffset, 0);
    // The counter follows the bytes asked for: 1000 is added, without the header's 16.
    EXPECT_EQ(MemoryManager_LargeBytes(), bytes + 1000);
    EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks + 1);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(p[i], 0) << "cleared allocation";
    MEM_FREE(p);
    EXPECT_EQ(MemoryManager_LargeBytes(), bytes);
    EXPECT_EQ(MemoryManager_LargeBlockCount(), blocks);
}

TEST_F(MemoryTest, FreedPoolElementIsHandedOutNext)
{
    void* a = MEM_ALLOC(40);
    MEM_FREE(a);
    // 40 and 50 both fall into the 64-byte pool, so the second request can take the element just
    // freed. Another request of 33 to 64 bytes in between would take it instead.
    void* b = MEM_ALLOC(50);
    EXPECT_EQ(a, b);
    MEM_FREE(b);
}

TEST_F(MemoryTest, ReallocWithinElementKeepsPointerAndGrowingMovesWithZeroTail)
{
    auto* p = static_cast<unsigned char*>(MEM_ALLOC(20));
    ASSERT_EQ(PoolElementSize(p), 32);
    // Fills the whole 32-byte element, past the 20 bytes asked for, because growing is expected to
    // carry over the full element: bytes 20 to 31 are checked in q as well.
    for (int i = 0; i < 32; ++i) p[i] = static_cast<unsigned char>(i + 1);
    EXPECT_EQ(MEM_REALLOC(p, 30), p);

    auto* q = static_cast<unsigned char*>(MEM_REALLOC(p, 40));
    ASSERT_NE(q, p);
    EXPECT_EQ(PoolElementSize(q), 64);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(q[i], i + 1) << i;
    // Only bytes 32 to 39 are checked for zero, up to the 40 requested; nothing is claimed about
    // the rest of the 64-byte element.
    for (int i = 32; i < 40; ++i) EXPECT_EQ(q[i], 0) << i;
    MEM_FREE(q);
}

TEST_F(MemoryTest, ReallocNeverShrinksAndNullBehavesAsAlloc)
{
    EXPECT_EQ(MEM_REALLOC(nullptr, 0), nullptr);
    void* p = MEM_REALLOC(nullptr, 500);
    ASSERT_TRUE(MemoryManager_IsBlock(p));
    // 100 bytes would fit a pool element, yet the large block stays where it is. A size of 0
    // doesn't free it either, so the caller still owns p afterwards.
    EXPECT_EQ(MEM_REALLOC(p, 100), p);
    EXPECT_EQ(MEM_REALLOC(p, 0), p);
    MEM_FREE(p);
}

std::string g_Captured;
// Appends, so that a message arriving in several pieces can still be found as one string.
void Capture(const char* text, size_t n) { g_Captured.append(text, n); }

TEST_F(MemoryTest, ReallocOfForeignPointerGivesNullAndSaysWhy)
{
    void* foreign = std::malloc(64);
    std::memset(foreign, 0, 64);
    g_Captured.clear();
    Console_StdoutSink = Capture;
    EXPECT_EQ(MEM_REALLOC(foreign, 128), nullptr);
    // The sink is global; it is taken out before the text is checked, so that later output doesn't
    // land in g_Captured.
    Console_StdoutSink = nullptr;
    EXPECT_NE(g_Captured.find("Why are we reallocing a block that we didn't alloc?!\n"), std::string::npos);
    std::free(foreign);
}

TEST_F(MemoryTest, FreeingCRuntimeMemoryHandsItToTheCRuntime)
{
#ifdef __SANITIZE_ADDRESS__
    // The sanitizer's allocator counts what the C runtime holds.
    void* foreign = std::calloc(1, 4096);
    // Read after the calloc, so the drop measured below is exactly the 4096 bytes being released.
    const size_t before = __sanitizer_get_current_allocated_bytes();
    const int64_t largeBlocks = MemoryManager_LargeBlockCount();
    MemoryManager_Free(foreign);
    EXPECT_EQ(before - __sanitizer_get_current_allocated_bytes(), 4096u);
    EXPECT_EQ(MemoryManager_LargeBlockCount(), largeBlocks) << "not counted as one of the manager's blocks";
#else
    GTEST_SKIP() << "needs the sanitizer's allocator statistics";
#endif
}

TEST(MemoryBucket, PageLayoutAlignmentAndOrder)
{
    CBucket<16, 1024, false> pool;
    // 1024 / 16 would be 64, but a page yields 63 elements: 63 * 16 = 1008 bytes, which leaves 16
    // bytes of the page outside them.
    EXPECT_EQ(pool.kElementsPerPage, 63);
    void* first = pool.Alloc(false);
    void* second = pool.Alloc(false);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Pushed in address order, so the page's last element comes out first.
    EXPECT_EQ(static_cast<char*>(first) - static_cast<char*>(second), 16);
    EXPECT_EQ(pool.UsedCount(), 2);
    EXPECT_EQ(pool.FreeCount(), 61);

    int outside = 0;
    EXPECT_FALSE(pool.Free(&outside)) << "an unregistered pool refuses foreign memory";
    EXPECT_TRUE(pool.Free(first));
    EXPECT_EQ(pool.UsedCount(), 1);
    EXPECT_EQ(pool.FreeCount(), 62);

    // The counter is global and keeps growing, so only the difference belongs to this pool: its 62
    // free elements.
    const int64_t before = g_MemoryVerifiedFreeElements;
    pool.Verify();
    EXPECT_EQ(g_MemoryVerifiedFreeElements - before, 62);
    EXPECT_TRUE(pool.Free(second));
    // A pool with a shorter life than the program hands its pages back.
    pool.ReleaseAllPages();
}

TEST(MemoryBucket, ClearedElementIsZeroAndFreshPageIsFilled)
{
    CBucket<32, 1024, false> pool;
    auto* a = static_cast<unsigned char*>(pool.Alloc(false));
    // Alloc(false) leaves the page's fill visible, while Alloc(true) below has to clear all 32
    // bytes.
    EXPECT_EQ(a[8], 0x78) << "fresh page bytes are filled with 'x'";
    auto* b = static_cast<unsigned char*>(pool.Alloc(true));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b[i], 0);
    pool.ReleaseAllPages();
}

TEST(MemoryOutOfMemory, EndsWithMinusOneAndItsMessage)
{
    char path[] = "/tmp/oomXXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    // The exit check can match only the child's stderr, so the child sends stdout to a file that
    // the parent reads afterwards. An exit status keeps eight bits, which turns -1 into 255;
    // status 3 would mean the redirection failed.
    EXPECT_EXIT(
        {
            Run_Headless = true;
            if (!std::freopen(path, "w", stdout)) std::exit(3);
            Memory_OutOfMemory(123456);
        },
        ::testing::ExitedWithCode(255), "");
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    EXPECT_EQ(s.str(), "Out of Memory allocating 123456 bytes\n");
    std::remove(path);
}

}  // namespace
