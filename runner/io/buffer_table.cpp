/*
 * Hands out integer indices for buffers and finds the buffers again through one growing array of
 * slots. New buffers go through Buffer_AllocIndex, which marks a slot as taken under the
 * allocation lock; the caller then stores its buffer there. Lookups treat a marked slot like a
 * free one, so a half-made buffer is not seen. The table owns what it holds: removing a buffer
 * also deletes it.
 */
#include "runner/io/buffer_table.h"

#include "runner/code/error_hooks.h"
#include "runner/core/memory.h"
#include "runner/core/thread.h"
#include "runner/io/buffer.h"

namespace {

IBuffer** g_Slots = nullptr;
int32_t g_Count = 0;
Mutex g_AllocMutex = {nullptr};
// A slot being handed out: taken, but no buffer yet.
IBuffer* const kReserved = reinterpret_cast<IBuffer*>(uintptr_t(1));

Mutex* AllocMutex()
{
    Buffer_CreateAllocLock();
    return &g_AllocMutex;
}

}  // namespace

void Buffer_CreateAllocLock()
{
    // Does nothing when the lock exists, so it can be called again before each allocation.
    if (!g_AllocMutex.section) Mutex_Create(&g_AllocMutex, "Buffer_Alloc");
}

int32_t Buffer_Adopt(IBuffer* buffer)
{
    const int32_t index = Buffer_AllocIndex();
    g_Slots[index] = buffer;
    return index;
}

IBuffer* Buffer_GetByIndex(int32_t index)
{
    if (index < 0 || index >= g_Count) return nullptr;
    IBuffer* b = g_Slots[index];
    return b == kReserved ? nullptr : b;
}

int32_t Buffer_TableCount() { return g_Count; }

int32_t Buffer_AllocIndex()
{
    Mutex* m = AllocMutex();
    Mutex_Enter(m);
    // Looks for the lowest free slot. A reserved slot is not null and is passed over.
    int32_t index = 0;
    while (index < g_Count && g_Slots[index]) ++index;
    if (index == g_Count) {
        // With all 32 slots taken, the table grows to 64 and the new index is 32.
        const int32_t count = g_Count == 0 ? 32 : g_Count * 2;
        g_Slots = static_cast<IBuffer**>(MEM_REALLOC(g_Slots, sizeof(IBuffer*) * size_t(count)));
        // The added slots must be null, as that is what marks them free.
        for (int32_t i = g_Count; i < count; ++i) g_Slots[i] = nullptr;
        g_Count = count;
    }
    g_Slots[index] = kReserved;
    Mutex_Leave(m);
    return index;
}

int32_t Buffer_Create(int32_t size, int32_t kind, int32_t alignment)
{
    const int32_t index = Buffer_AllocIndex();
    switch (kind) {
    case kBufferFixed:
    case kBufferGrow:
    case kBufferWrap:
    case kBufferVBuffer: g_Slots[index] = new Buffer_Standard(size, kind, alignment); return index;
    case kBufferFast: g_Slots[index] = new Buffer_Fast(size, kind, alignment); return index;
    default:
        // Gives the reserved slot back, which would otherwise stay taken for good.
        g_Slots[index] = nullptr;
        VM_Error("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, "
                 "buffer_vbuffer");
        return -1;
    }
}

int32_t Buffer_CreateFromMemory(void* data, int32_t size, bool owns)
{
    const int32_t index = Buffer_AllocIndex();
    g_Slots[index] = new Buffer_Standard(data, size, kBufferFixed, 1, owns);
    return index;
}

void Buffer_DeleteByIndex(int32_t index)
{
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) return;
    // Emptied before the delete, so a lookup made during destruction does not find the dying
    // buffer.
    g_Slots[index] = nullptr;
    delete b;
}

void Buffer_DeleteAll()
{
    for (int32_t i = 0; i < g_Count; ++i) Buffer_DeleteByIndex(i);
}

void Buffer_FreeTable()
{
    Buffer_DeleteAll();
    MEM_FREE(g_Slots);
    g_Slots = nullptr;
    // Back to the starting state, so a later allocation begins again with 32 slots.
    g_Count = 0;
}

int32_t Buffer_WriteByIndex(int32_t index, int32_t type, Value* value)
{
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        VM_Error("Illegal Buffer Index %d", index);
        return -1;
    }
    return b->Write(type, value);
}
