// The runner's memory manager: every allocation, tagged with its source file
// and line; small sizes come from headerless pools, larger ones carry a
// 16-byte guard header.
#pragma once
#include <cstddef>
#include <cstdint>

void* MemoryManager_Alloc(size_t size, const char* file, int line, bool clear);
void* MemoryManager_AllocRaw(size_t size, const char* file, int line, bool clear);
void* MemoryManager_Realloc(void* p, size_t size, const char* file, int line);
void MemoryManager_ReallocPtr(void** p, size_t size, const char* file, int line);
void MemoryManager_Free(void* p);
bool MemoryManager_IsBlock(const void* p);
void MemoryManager_Init();
void MemoryManager_DumpTotal();
void MemoryManager_Unlock();

// Byte total and count of the large (non-pool) blocks now held.
int64_t MemoryManager_LargeBytes();
int64_t MemoryManager_LargeBlockCount();

// Hooks around named loading sections; nothing here records them.
void Trace_Begin(const char* section);
void Trace_End();

// The end of the process when the C runtime has no memory left; never returns.
[[noreturn]] void Memory_OutOfMemory(size_t size);

#define MEM_ALLOC(size) MemoryManager_Alloc((size), __FILE__, __LINE__, true)
#define MEM_ALLOC_NOCLEAR(size) MemoryManager_Alloc((size), __FILE__, __LINE__, false)
#define MEM_REALLOC(p, size) MemoryManager_Realloc((p), (size), __FILE__, __LINE__)
#define MEM_FREE(p) MemoryManager_Free(p)

// The header in front of every large block.
struct MemoryBlockHeader {
    uint32_t size;
    uint32_t guard1;  // kGuard1
    uint32_t guard2;  // kGuard2
    int32_t backOffset;
};
static_assert(sizeof(MemoryBlockHeader) == 16);
constexpr uint32_t kMemoryGuard1 = 0xdeadc0de;
constexpr uint32_t kMemoryGuard2 = 0xbaadb00b;

// Pools of equal elements carved from large pages without headers.
class CBucketBase {
public:
    virtual int Clear() = 0;
    virtual void Verify() = 0;
    virtual int ElementSize() const = 0;
    virtual bool Free(void* element) = 0;

    // Pops an element (a new page when none is free); the caller holds the
    // pool's lock.
    void* AllocElement(bool clear);
    int UsedCount() const { return used_; }
    // Returns every page to the C runtime, for pools that live shorter than
    // the program; only unregistered pools may do it (ranges stay recorded).
    void ReleaseAllPages();
    int FreeCount() const { return free_; }

protected:
    ~CBucketBase() = default;
    struct Page {
        Page* next;
        CBucketBase* owner;
    };
    bool OwnsElement(const void* p) const;
    void AddPage();
    void VerifyFreeList();

    Page* pages_ = nullptr;
    void* freeList_ = nullptr;
    int used_ = 0;
    int free_ = 0;
    int elementSize_ = 0;
    int pageBytes_ = 0;
    bool registered_ = false;
};

template <int ElementSizeT, int PageBytesT, bool RegisteredT>
class CBucket final : public CBucketBase {
    static_assert(ElementSizeT >= int(sizeof(void*)), "a free element holds the free-list link");

public:
    CBucket()
    {
        elementSize_ = ElementSizeT;
        pageBytes_ = PageBytesT;
        registered_ = RegisteredT;
    }
    int Clear() override
    {
        pages_ = nullptr;
        freeList_ = nullptr;
        used_ = 0;
        return 0;
    }
    void Verify() override { VerifyFreeList(); }
    int ElementSize() const override { return ElementSizeT; }
    bool Free(void* element) override
    {
        if (!RegisteredT && !OwnsElement(element)) return false;
        *static_cast<void**>(element) = freeList_;
        freeList_ = element;
        --used_;
        ++free_;
        return true;
    }
    // Pools outside the manager are used without its lock: callers serialise.
    void* Alloc(bool clear) { return AllocElement(clear); }
    static constexpr int kElementsPerPage = PageBytesT / ElementSizeT - 1;
};

// The table of page ranges of the registered pools.
void MemoryRanges_Add(const void* start, const void* end, CBucketBase* owner);
CBucketBase* MemoryRanges_Find(const void* address);

// Free elements checked by Verify since start (a diagnostic count).
extern int64_t g_MemoryVerifiedFreeElements;
