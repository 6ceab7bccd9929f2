// Registration tables of the resource family: some builtins exist only for
// one header version or one game format, and some take another argument
// count under the older header.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/code/builtins.h"

enum class Only : uint8_t {
    kAll,
    kHeader800,     // the GEN8 header only
    kOlderHeader,   // only below header version 800
    kNewFormat,     // only with the new-format flag
    kOldFormat,     // only without it
};

constexpr int32_t kSameCount = -2;

struct ResourceEntry {
    const char* name;
    BuiltinFn fn;
    int32_t argc;  // with the GEN8 header
    int32_t flag;
    int32_t olderArgc = kSameCount;
    Only only = Only::kAll;
};

void Resource_RegisterTable(const ResourceEntry* table, size_t count);

template <size_t N>
void Resource_RegisterTable(const ResourceEntry (&table)[N])
{
    Resource_RegisterTable(table, N);
}
