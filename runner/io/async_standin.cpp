// Keeps the posted maps in order until the asynchronous pass exists.
#include <vector>

#include "runner/io/async_requests.h"

std::vector<int32_t> g_AsyncPostedMaps;
std::vector<int32_t> g_AsyncPostedEvents;

HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t eventNumber)
{
    g_AsyncPostedMaps.push_back(mapIndex);
    g_AsyncPostedEvents.push_back(eventNumber);
    return nullptr;
}

void Async_PostMapEx(int32_t mapIndex, int32_t, int32_t eventNumber) { Async_PostMap(mapIndex, eventNumber); }
