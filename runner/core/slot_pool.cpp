/*
 * Hands out equal slots under one mutex: from the free list first, then from the untouched rest of
 * the newest region, mapping another when that is too short. Free pushes the slot back on the
 * list.
 */
#include "runner/core/slot_pool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// A region aligned to a huge page, so that the kernel can back all of it
// with huge pages.
char* MapRegion(size_t bytes)
{
    // The extra huge page leaves room for an aligned start; the unused head and tail are unmapped.
    // For 2 MiB mapped at 3 MiB, the span 3 to 7 keeps 4 to 6.
    void* p = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start) munmap(p, aligned - start);
    const uintptr_t tail = start + bytes + kHugePage - (aligned + bytes);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + bytes), tail);
    // Advice only: without huge pages the region still works.
    madvise(reinterpret_cast<void*>(aligned), bytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

// A slot must hold the free-list link and is rounded up to 16 bytes, so 100 becomes 112.
SlotPool::SlotPool(size_t slotBytes, size_t regionBytes)
    : slot_((std::max(slotBytes, sizeof(FreeBlock)) + 15) & ~size_t(15)),
      region_(std::max((regionBytes + kHugePage - 1) & ~(kHugePage - 1), kHugePage))
{
}

void* SlotPool::Allocate()
{
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_) {
        FreeBlock* b = free_;
        free_ = b->next;
        return b;
    }
    if (slot_ > region_) return nullptr;
    if (!next_ || size_t(end_ - next_) < slot_) {
        char* r = MapRegion(region_);
        if (!r) return nullptr;
        regions_.push_back(r);
        next_ = r;
        end_ = r + region_;
    }
    void* b = next_;
    next_ += slot_;
    return b;
}

void SlotPool::Free(void* block)
{
    if (!block) return;
    std::lock_guard<std::mutex> lock(mutex_);
    auto* b = static_cast<FreeBlock*>(block);
    // The link overwrites the block's first bytes, so its contents are lost here.
    b->next = free_;
    free_ = b;
}

size_t SlotPool::RegionCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return regions_.size();
}

bool SlotPool::Owns(const void* block) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    const char* p = static_cast<const char*>(block);
    // Only the start of a slot matches, but free slots and ones not yet handed out match too.
    for (const char* r : regions_)
        if (p >= r && p < r + region_ && size_t(p - r) % slot_ == 0) return true;
    return false;
}
