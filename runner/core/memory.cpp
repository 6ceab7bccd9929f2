/*
 * Serves small requests, and those of exactly 16384 bytes, from pools of fixed-size elements, and
 * the rest from the C heap behind a 16-byte guarded header. Until MemoryManager_Init has run,
 * every request takes the heap path. A free or reallocation has only the pointer to go by, so it
 * looks first in the sorted page ranges, then at the guard words, then for a back offset. One
 * mutex covers these paths; reallocation allocates and frees while holding it, so it has to allow
 * nested entry.
 */
#include "runner/core/memory.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "runner/core/console.h"
#include "runner/core/thread.h"

int64_t g_MemoryVerifiedFreeElements = 0;

namespace {

// A plain pointer that starts as null at load time, so no static constructor that runs later can
// reset a lock already in use.
Mutex* g_Lock = nullptr;
bool g_Initialised = false;
bool g_PoolsReady = false;

int64_t g_LargeBytes = 0;
int64_t g_LargeBytes2 = 0;
int64_t g_LargeBytes3 = 0;
int64_t g_LargeBlocks = 0;

// Sorted {start, end} words of the registered pools' pages.
uintptr_t* g_Ranges = nullptr;
int g_RangeCount = 0;  // pairs
int g_RangeCapacity = 0;

CBucket<8, 131072, true> g_Pool8;
CBucket<16, 262144, true> g_Pool16;
CBucket<32, 262144, true> g_Pool32;
CBucket<64, 524288, true> g_Pool64;
CBucket<128, 524288, true> g_Pool128;
CBucket<256, 1048576, true> g_Pool256;
CBucket<16384, 262144, true> g_Pool16384;

std::once_flag g_LockOnce;

void Lock()
{
    // Made exactly once, whichever thread allocates first: static
    // initialisers and worker threads may both get here before start-up.
    std::call_once(g_LockOnce, [] {
        // Taken straight from the C heap, since a request through the manager would need this very
        // lock.
        auto* lock = static_cast<Mutex*>(std::malloc(sizeof(Mutex)));
        if (!lock) Memory_OutOfMemory(sizeof(Mutex));
        Mutex_Init(lock, "MemoryManagerMutex");
        g_Lock = lock;
    });
    Mutex_Enter(g_Lock);
}

void Unlock() { Mutex_Leave(g_Lock); }

CBucketBase* PoolFor(size_t size)
{
    // The smallest pool that fits wins: 100 bytes take a 128-byte element, and 0 bytes an 8-byte
    // one. Between 257 and 16383, or above 16384, no pool serves and the caller turns to the heap.
    if (size <= 8) return &g_Pool8;
    if (size <= 16) return &g_Pool16;
    if (size <= 32) return &g_Pool32;
    if (size <= 64) return &g_Pool64;
    if (size <= 128) return &g_Pool128;
    if (size <= 256) return &g_Pool256;
    if (size == 16384) return &g_Pool16384;
    return nullptr;
}

void* PoolRequest(size_t size, bool clear)
{
    if (!g_Initialised) return nullptr;
    // Runs on the first request after start-up; the range table is in place before the request
    // below can add a page to it.
    if (!g_PoolsReady) {
        g_PoolsReady = true;
        g_RangeCapacity = 16;
        g_Ranges = static_cast<uintptr_t*>(std::calloc(size_t(g_RangeCapacity) * 2, sizeof(uintptr_t)));
        if (!g_Ranges) Memory_OutOfMemory(size_t(g_RangeCapacity) * 2 * sizeof(uintptr_t));
        g_RangeCount = 0;
        for (CBucketBase* b : {static_cast<CBucketBase*>(&g_Pool8), static_cast<CBucketBase*>(&g_Pool16),
                               static_cast<CBucketBase*>(&g_Pool32), static_cast<CBucketBase*>(&g_Pool64),
                               static_cast<CBucketBase*>(&g_Pool128), static_cast<CBucketBase*>(&g_Pool256),
                               static_cast<CBucketBase*>(&g_Pool16384)})
            b->Clear();
    }
    CBucketBase* pool = PoolFor(size);
    if (!pool) return nullptr;
    return pool->AllocElement(clear);
}

// The checks below peek in front of pointers that may come from the C
// runtime's own allocator, which the address sanitizer would flag.
#define MEMORY_PEEK __attribute__((no_sanitize("address")))

MemoryBlockHeader* HeaderOf(const void* p)
{
    return reinterpret_cast<MemoryBlockHeader*>(const_cast<char*>(static_cast<const char*>(p)) - 16);
}

MEMORY_PEEK bool HasGuards(const void* p)
{
    const MemoryBlockHeader* h = HeaderOf(p);
    return h->guard1 == kMemoryGuard1 && h->guard2 == kMemoryGuard2;
}

// A block reached through a back offset: the word before the pointer holds
// 0x80000000 plus the distance back to a guarded data start.
MEMORY_PEEK bool HasValidBackOffset(const void* p)
{
    // The pointer may be unaligned for a 32-bit read, hence the copy. A word of 0x80000040 means a
    // distance of 64, so the guards must stand in front of p - 64; the 8192 limit bounds how far
    // back the check reads.
    uint32_t word;
    std::memcpy(&word, static_cast<const char*>(p) - 4, 4);
    if (!(word & 0x80000000u)) return false;
    uint32_t distance = word & 0x7fffffffu;
    if (distance >= 8192) return false;
    return HasGuards(static_cast<const char*>(p) - distance);
}

}  // namespace

void* CBucketBase::AllocElement(bool clear)
{
    if (!freeList_) AddPage();
    void* e = freeList_;
    // A free element's first word holds the link to the next one, so the link must be read before
    // the element is cleared or handed out. Without clear, the caller finds old bytes there.
    freeList_ = *static_cast<void**>(e);
    --free_;
    ++used_;
    if (clear) std::memset(e, 0, size_t(elementSize_));
    return e;
}

void CBucketBase::AddPage()
{
    const size_t total = size_t(pageBytes_) + size_t(elementSize_) + sizeof(Page);
    char* raw = static_cast<char*>(std::malloc(total));
    if (!raw) Memory_OutOfMemory(total);
    Page* page = reinterpret_cast<Page*>(raw);
    page->next = pages_;
    page->owner = registered_ ? this : nullptr;
    pages_ = page;
    std::memset(raw + sizeof(Page), 0x78, total - sizeof(Page));

    // Moves past the page header to a multiple of the element size, by at least one byte and at
    // most one element. With 16-byte elements, 0x1018 becomes 0x1020, and 0x1010 also becomes
    // 0x1020. The extra element in total pays for this.
    uintptr_t first = (reinterpret_cast<uintptr_t>(raw) + sizeof(Page) + uintptr_t(elementSize_)) /
                      uintptr_t(elementSize_) * uintptr_t(elementSize_);
    // For a page of 262144 bytes and elements of 16384 this gives 15.
    const int count = pageBytes_ / elementSize_ - 1;
    // Pushed in address order, so the last element is handed out first.
    for (int i = 0; i < count; ++i) {
        void* e = reinterpret_cast<void*>(first + uintptr_t(i) * uintptr_t(elementSize_));
        *static_cast<void**>(e) = freeList_;
        freeList_ = e;
    }
    free_ += count;
    if (registered_) MemoryRanges_Add(raw, raw + total - 1, this);
}

void CBucketBase::ReleaseAllPages()
{
    // Registered pools keep their pages: range entries are never removed, so a lookup could
    // otherwise read the owner word of a freed page.
    if (registered_) return;
    while (pages_) {
        Page* next = pages_->next;
        std::free(pages_);
        pages_ = next;
    }
    freeList_ = nullptr;
    used_ = free_ = 0;
}

bool CBucketBase::OwnsElement(const void* p) const
{
    const size_t total = size_t(pageBytes_) + size_t(elementSize_) + sizeof(Page);
    auto a = reinterpret_cast<uintptr_t>(p);
    for (const Page* pg = pages_; pg; pg = pg->next) {
        auto start = reinterpret_cast<uintptr_t>(pg) + sizeof(Page);
        if (a >= start && a < reinterpret_cast<uintptr_t>(pg) + total) return true;
    }
    return false;
}

void CBucketBase::VerifyFreeList()
{
    for (void* e = freeList_; e; e = *static_cast<void**>(e)) {
        ++g_MemoryVerifiedFreeElements;
        // Tested before the loop step reads the link inside e, so a stray pointer is reported and
        // not followed.
        if (!OwnsElement(e)) {
            // A corrupt free list: stop here rather than hand out foreign memory.
            std::fprintf(stderr, "Memory pool free list corrupt at %p\n", e);
            std::abort();
        }
    }
}

void MemoryRanges_Add(const void* start, const void* end, CBucketBase*)
{
    if (g_RangeCount == g_RangeCapacity) {
        // Grows by half, from 16 pairs to 24 and then 36. With no table yet it starts at 16, and
        // realloc of null acts as malloc.
        int cap = g_RangeCapacity ? g_RangeCapacity + g_RangeCapacity / 2 : 16;
        auto* r = static_cast<uintptr_t*>(std::realloc(g_Ranges, size_t(cap) * 2 * sizeof(uintptr_t)));
        if (!r) Memory_OutOfMemory(size_t(cap) * 2 * sizeof(uintptr_t));
        g_Ranges = r;
        g_RangeCapacity = cap;
    }
    auto s = reinterpret_cast<uintptr_t>(start);
    auto e = reinterpret_cast<uintptr_t>(end);
    int i = g_RangeCount;
    // Shifts pairs with a higher start one place up to keep the table sorted. Pages are separate
    // heap blocks and don't overlap, so the flat list of words rises throughout, as the binary
    // search needs.
    while (i > 0 && g_Ranges[(i - 1) * 2] > s) {
        g_Ranges[i * 2] = g_Ranges[(i - 1) * 2];
        g_Ranges[i * 2 + 1] = g_Ranges[(i - 1) * 2 + 1];
        --i;
    }
    g_Ranges[i * 2] = s;
    g_Ranges[i * 2 + 1] = e;
    ++g_RangeCount;
}

CBucketBase* MemoryRanges_Find(const void* address)
{
    if (!g_Ranges || g_RangeCount == 0) return nullptr;
    auto a = reinterpret_cast<uintptr_t>(address);
    uintptr_t* end = g_Ranges + g_RangeCount * 2;
    // Finds the first word not below the address; an odd index is an end word, so the address lies
    // inside that pair. With {100, 199} and {300, 399}, 150 lands on index 1 and is found, while
    // 250 lands on index 2 and is not. A page's exact start also misses, but that is its header,
    // not an element.
    uintptr_t* w = std::lower_bound(g_Ranges, end, a);
    if (w == end || ((w - g_Ranges) & 1) == 0) return nullptr;
    struct PageHead {
        void* next;
        CBucketBase* owner;
    };
    // The start word is the page's own address, so PageHead must keep the same first two fields as
    // Page.
    return reinterpret_cast<PageHead*>(*(w - 1))->owner;
}

void MemoryManager_Init()
{
    Lock();
    g_Initialised = true;
    Unlock();
}

void* MemoryManager_AllocRaw(size_t size, const char*, int, bool clear)
{
    Lock();
    void* result = PoolRequest(size, clear);
    if (!result) {
        // The header stores the size in 32 bits, so requests from 4294967279 bytes up get null
        // instead of the out-of-memory report.
        if (size >= size_t(0xFFFFFFFFu) - 16) {
            Unlock();
            return nullptr;
        }
        auto* h = static_cast<MemoryBlockHeader*>(clear ? std::calloc(1, size + 16) : std::malloc(size + 16));
        if (!h) {
            Unlock();
            Memory_OutOfMemory(size);
        }
        *h = MemoryBlockHeader{uint32_t(size), kMemoryGuard1, kMemoryGuard2, 0};
        g_LargeBytes += int64_t(size);
        g_LargeBytes2 += int64_t(size);
        g_LargeBytes3 += int64_t(size);
        ++g_LargeBlocks;
        result = reinterpret_cast<char*>(h) + 16;
    }
    Unlock();
    return result;
}

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear)
{
    // Zero bytes give null here, whereas MemoryManager_AllocRaw returns a real block for them.
    if (size == 0) return nullptr;
    return MemoryManager_AllocRaw(size, file, line, clear);
}

void MemoryManager_Free(void* p)
{
    if (!p) return;
    Lock();
    // The ranges come first because the bytes in front of a pool element belong to its neighbour
    // or the page, and say nothing about a header.
    if (CBucketBase* pool = MemoryRanges_Find(p)) {
        pool->Free(p);
    } else if (HasGuards(p)) {
        MemoryBlockHeader* h = HeaderOf(p);
        g_LargeBytes -= h->size;
        g_LargeBytes2 -= h->size;
        g_LargeBytes3 -= h->size;
        --g_LargeBlocks;
        h->guard1 = h->guard2 = 0;  // a second free of the same block is then caught
        std::free(h);
    } else if (HasValidBackOffset(p)) {
        // Interior pointer of a block owned elsewhere: nothing to free.
    } else {
        std::free(p);
    }
    Unlock();
}

void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line)
{
    if (!p) {
        if (size == 0) return nullptr;
        return MemoryManager_AllocRaw(size, file, line, true);
    }
    Lock();
    size_t oldSize;
    if (CBucketBase* pool = MemoryRanges_Find(p)) {
        // The element's full size counts, not the size once asked for: 20 bytes in a 32-byte
        // element can grow to 32 in place.
        oldSize = size_t(pool->ElementSize());
    } else if (HasGuards(p)) {
        oldSize = HeaderOf(p)->size;
    } else if (HasValidBackOffset(p)) {
        Unlock();
        return p;
    } else {
        if (g_DebugConsole) g_DebugConsole->Output("Why are we reallocing a block that we didn't alloc?!\n");
        Unlock();
        return nullptr;
    }
    // Blocks never shrink; this also keeps a request of 0 bytes in place.
    if (oldSize >= size) {
        Unlock();
        return p;
    }
    // Asks for zeroed memory, so the bytes beyond the old size start as zero. If the request is
    // too large, null comes back and the old block stays valid.
    void* n = MemoryManager_AllocRaw(size, file, line, true);
    if (n) {
        std::memcpy(n, p, oldSize);
        MemoryManager_Free(p);
    }
    Unlock();
    return n;
}

void MemoryManager_ReallocPtr(void** p, size_t size, const char* file, int line)
{
    *p = MemoryManager_Realloc(*p, size, file, line);
}

bool MemoryManager_IsBlock(const void* p)
{
    if (!p) return false;
    if (MemoryRanges_Find(p)) return false;
    return HasGuards(p) || HasValidBackOffset(p);
}

void MemoryManager_DumpTotal()
{
    if (g_MainConsole)
        g_MainConsole->Output("Total memory used = %d(0x%08lx) bytes\n", int(g_LargeBytes),
                              static_cast<unsigned long>(g_LargeBytes2));
}

void MemoryManager_Unlock()
{
    // There is no lock before the first call of Lock, so there is nothing to leave; otherwise the
    // calling thread must hold it.
    if (g_Lock) Mutex_Leave(g_Lock);
}

int64_t MemoryManager_LargeBytes() { return g_LargeBytes; }
int64_t MemoryManager_LargeBlockCount() { return g_LargeBlocks; }

void Trace_Begin(const char*) {}
void Trace_End() {}
