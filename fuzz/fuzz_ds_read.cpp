// Feeds arbitrary texts to the data-structure readers, the way a save file
// reaches ds_list_read, ds_map_read and the others. The first byte picks the
// reader (bit 0 map or list; bits 3 to 5: 2 stack, 3 queue, 4 priority
// queue, 5 grid), the legacy flag, and whether the rest is spelled in hex
// first (so the fuzzer shapes the binary stream directly) or read as it
// stands.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_priority.h"
#include "runner/ds/ds_stack.h"
#include "runner/ds/ds_text.h"

namespace {

std::string TextOf(const uint8_t* bytes, size_t size, bool spellInHex)
{
    if (!spellInHex) return std::string(reinterpret_cast<const char*>(bytes), size).c_str();
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

enum class Reader { List, Map, Stack, Queue, Priority, Grid };

template <typename T, typename Read, typename Write>
char* RereadWith(const char* text, bool legacy, Read read, Write write)
{
    auto* structure = new T();
    char* written = read(structure, text, legacy) ? write(structure) : nullptr;
    delete structure;
    return written;
}

// Reads a text and writes it again; null when the text was refused.
char* Reread(const char* text, Reader reader, bool legacy)
{
    switch (reader) {
    case Reader::Stack: return RereadWith<CDS_Stack>(text, legacy, CDS_Stack_Read, CDS_Stack_Write);
    case Reader::Queue: return RereadWith<CDS_Queue>(text, legacy, CDS_Queue_Read, CDS_Queue_Write);
    case Reader::Priority: return RereadWith<CDS_Priority>(text, legacy, CDS_Priority_Read, CDS_Priority_Write);
    case Reader::Grid: {
        auto* grid = new CDS_Grid{};
        char* written = CDS_Grid_Read(grid, text, legacy) ? CDS_Grid_Write(grid) : nullptr;
        CDS_Grid_SetSize(grid, 0, 0);
        delete grid;
        return written;
    }
    default: break;
    }
    const bool isMap = reader == Reader::Map;
    char* written = nullptr;
    if (isMap) {
        CDS_Map* map = CDS_Map_Create();
        CDS_Map_Read(map, text);
        written = CDS_Map_Write(map);
        CDS_Map_Destroy(map);
    } else {
        auto* list = new CDS_List();
        if (CDS_List_Read(list, text, legacy)) written = CDS_List_Write(list);
        delete list;
    }
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static DummyConsole quiet;
    g_DebugConsole = &quiet;
    if (size < 1) return 0;
    const uint8_t mode = bytes[0];
    const int kind = (mode >> 3) & 7;
    const Reader reader = kind >= 2 && kind <= 5 ? Reader(kind) : (mode & 1) == 0 ? Reader::Map : Reader::List;
    const bool isMap = reader == Reader::Map;
    const bool legacy = (mode & 2) != 0;
    const std::string text = TextOf(bytes + 1, size - 1, (mode & 4) != 0);
    // The first writing settles what text cannot carry (unsupported kinds,
    // repeated keys); from then on reading and writing change nothing. A
    // map keyed by an array places it by its address, so only its length
    // is sure to stay.
    char* first = Reread(text.c_str(), reader, legacy);
    if (first) {
        char* second = Reread(first, reader, false);
        char* third = second ? Reread(second, reader, false) : nullptr;
        if (!second || !third) std::abort();
        if (isMap ? std::strlen(second) != std::strlen(third) : std::strcmp(second, third) != 0) std::abort();
        MemoryManager_Free(second);
        MemoryManager_Free(third);
    }
    MemoryManager_Free(first);
    return 0;
}
