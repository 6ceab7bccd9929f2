#include "runner/extension/runner_callbacks.h"

#include <cstdarg>
#include <vector>

#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_pool.h"
#include "runner/io/async_requests.h"

extern "C" {

void Runner_PostMap(int map, int eventNumber) { Async_PostMap(map, eventNumber); }

int Runner_CreateMap(int pairCount, ...)
{
    std::vector<DsPair> pairs;
    if (pairCount > 0) pairs.reserve(size_t(pairCount));
    va_list list;
    va_start(list, pairCount);
    for (int i = 0; i < pairCount; ++i) {
        DsPair p;
        p.key = va_arg(list, const char*);
        p.number = va_arg(list, double);
        p.text = va_arg(list, const char*);
        pairs.push_back(p);
    }
    va_end(list);
    // Another thread may be walking the pool: the whole build is one step.
    DsLock lock;
    return DsMap_CreateFromPairs(int32_t(pairs.size()), pairs.data());
}

int Runner_AddReal(int map, const char* key, double value) { return DsMap_AddRealLocked(map, key, value) ? 1 : 0; }

int Runner_AddString(int map, const char* key, const char* text)
{
    return DsMap_AddStringLocked(map, key, text) ? 1 : 0;
}

}  // extern "C"
