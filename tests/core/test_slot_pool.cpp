/*
 * Exercises a pool that cuts equal slots out of large regions: slot rounding, alignment, growth
 * into new regions, reuse of freed slots, ownership and use from several threads. Fill and Intact
 * work as a pair: each block is written with a pattern derived from its number and compared later,
 * so two blocks sharing bytes give themselves away.
 */
#include "runner/core/slot_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

// 2 MiB, or 2097152 bytes; the slot counts and the alignment checks below are derived from it.
constexpr size_t kRegion = size_t(2) << 20;

// Fills a block with a pattern of its number, so that overlapping blocks
// show as a broken pattern.
void Fill(void* block, size_t bytes, uint32_t n)
{
    auto* words = static_cast<uint32_t*>(block);
    // The arithmetic wraps at 32 bits. The multiplier is odd, so different block numbers give
    // different first words.
    for (size_t k = 0; k < bytes / 4; ++k) words[k] = n * 2654435761u + uint32_t(k);
}

// Has to use the same formula as Fill, and the same n and size the block was filled with.
bool Intact(const void* block, size_t bytes, uint32_t n)
{
    const auto* words = static_cast<const uint32_t*>(block);
    for (size_t k = 0; k < bytes / 4; ++k)
        if (words[k] != n * 2654435761u + uint32_t(k)) return false;
    return true;
}

TEST(SlotPool, BlocksAreRoundedAlignedAndHoldTheirOwnBytesAcrossRegions)
{
    const struct {
        // Sizes round up to a multiple of 16: 17 becomes 32, and 1000 becomes 63 * 16 = 1008.
        size_t asked, slot;
    } sizes[] = {{1, 16}, {16, 16}, {17, 32}, {1000, 1008}};
    for (const auto& s : sizes) {
        SlotPool pool(s.asked, kRegion);
        EXPECT_EQ(pool.SlotBytes(), s.slot) << s.asked;
    }

    SlotPool pool(1000, kRegion);
    const size_t perRegion = kRegion / pool.SlotBytes();
    // 2097152 / 1008 gives 2080 whole slots, so 4170 blocks fill two regions and put 10 into the
    // third.
    const size_t count = perRegion * 2 + 10;  // into a third region
    std::vector<void*> blocks;
    for (size_t k = 0; k < count; ++k) {
        void* b = pool.Allocate();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u);
        Fill(b, pool.SlotBytes(), uint32_t(k));
        blocks.push_back(b);
    }
    EXPECT_EQ(pool.RegionCount(), 3u);
    // Each region starts on a huge-page boundary.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[0]) % kRegion, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(blocks[perRegion]) % kRegion, 0u);
    // Side by side within a region.
    EXPECT_EQ(static_cast<char*>(blocks[1]) - static_cast<char*>(blocks[0]), ptrdiff_t(pool.SlotBytes()));
    // Compared only after all blocks are written, so that a later block overlapping an earlier one
    // is noticed.
    for (size_t k = 0; k < count; ++k) ASSERT_TRUE(Intact(blocks[k], pool.SlotBytes(), uint32_t(k))) << k;
    EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), count);
}

TEST(SlotPool, FreedBlocksAreReusedLastFreedFirstWithoutNewRegions)
{
    SlotPool pool(64, kRegion);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    pool.Free(a);
    pool.Free(c);
    pool.Free(nullptr);  // ignored
    EXPECT_EQ(pool.Allocate(), c);
    EXPECT_EQ(pool.Allocate(), a);
    void* d = pool.Allocate();
    // Both freed slots are taken again by now and b was never freed, so d has to be a fresh slot.
    EXPECT_TRUE(d != a && d != b && d != c);
    EXPECT_EQ(pool.RegionCount(), 1u);

    // Freeing and taking a whole region's worth again needs no second region.
    std::vector<void*> all;
    // A region holds 2097152 / 64 = 32768 slots. a, b, c and d still occupy four of them, so this
    // loop fills the region exactly.
    for (size_t k = 0; k < kRegion / 64 - 4; ++k) all.push_back(pool.Allocate());
    EXPECT_EQ(pool.RegionCount(), 1u);
    for (void* p : all) pool.Free(p);
    for (size_t k = 0; k < all.size(); ++k) pool.Allocate();
    EXPECT_EQ(pool.RegionCount(), 1u);
}

TEST(SlotPool, OwnsOnlyTheStartsOfItsBlocks)
{
    SlotPool pool(100, kRegion);
    SlotPool other(100, kRegion);
    void* b = pool.Allocate();
    void* elsewhere = other.Allocate();
    int onStack = 0;
    EXPECT_TRUE(pool.Owns(b));
    // The slot size is 112, so b + 16 is aligned like a block but is no slot's start; checking
    // alignment and region alone would accept it.
    EXPECT_FALSE(pool.Owns(static_cast<char*>(b) + 16)) << "inside a block";
    EXPECT_FALSE(pool.Owns(elsewhere));
    EXPECT_FALSE(pool.Owns(&onStack));
}

TEST(SlotPool, ThreadsNeverShareABlock)
{
    SlotPool pool(48, kRegion);
    constexpr int kThreads = 4, kEach = 5000;
    // Sized before the threads start, and each thread touches only its own inner vector, so these
    // need no lock and the pool is what the threads contend for.
    std::vector<std::vector<void*>> taken(kThreads);
    std::atomic<bool> overwritten{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, &taken, &overwritten, t] {
            // The first two rounds give everything back, so slots can pass from one thread to
            // another; the last round keeps its blocks for the checks after the join.
            for (int round = 0; round < 3; ++round) {
                std::vector<void*>& mine = taken[size_t(t)];
                for (int k = 0; k < kEach; ++k) {
                    void* b = pool.Allocate();
                    // t * 5000 + k is unique over all threads, 0 to 19999, so a write by another
                    // thread breaks the pattern.
                    Fill(b, pool.SlotBytes(), uint32_t(t * kEach + k));
                    mine.push_back(b);
                }
                for (int k = 0; k < kEach; ++k)
                    if (!Intact(mine[size_t(k)], pool.SlotBytes(), uint32_t(t * kEach + k))) overwritten = true;
                if (round < 2) {
                    for (void* b : mine) pool.Free(b);
                    mine.clear();
                }
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(overwritten) << "a block was written by two threads";
    std::set<void*> all;
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(taken[size_t(t)].size(), size_t(kEach));
        for (int k = 0; k < kEach; ++k) {
            EXPECT_TRUE(Intact(taken[size_t(t)][size_t(k)], pool.SlotBytes(), uint32_t(t * kEach + k)));
            all.insert(taken[size_t(t)][size_t(k)]);
        }
    }
    // 4 * 5000 = 20000 different addresses: no block is held twice at the end.
    EXPECT_EQ(all.size(), size_t(kThreads * kEach));
}

}  // namespace
