// Fixed-size blocks carved from large regions that the kernel is asked to
// back with huge pages. Records a frame walks by the thousands (instances)
// then sit side by side on few pages: a walk over a large room stays within
// reach of the address translation caches instead of missing them on every
// record. Freed blocks are reused, last freed first; regions are kept for
// the life of the process. Any thread.
#pragma once
#include <cstddef>
#include <mutex>
#include <vector>

class SlotPool {
public:
    // Blocks of at least slotBytes, 16-byte aligned, taken from regions of
    // regionBytes (a multiple of 2 MiB).
    SlotPool(size_t slotBytes, size_t regionBytes);
    SlotPool(const SlotPool&) = delete;
    SlotPool& operator=(const SlotPool&) = delete;

    // Null only when no memory can be had.
    void* Allocate();
    // A block this pool gave out (null is ignored).
    void Free(void* block);

    size_t SlotBytes() const { return slot_; }
    size_t RegionCount() const;
    bool Owns(const void* block) const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    const size_t slot_;
    const size_t region_;
    mutable std::mutex mutex_;
    FreeBlock* free_ = nullptr;
    char* next_ = nullptr;  // the untouched rest of the newest region
    char* end_ = nullptr;
    std::vector<char*> regions_;
};
