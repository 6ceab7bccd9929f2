// Finished asynchronous work, raised as asynchronous events at the next pass.
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Queues a built map so that the next asynchronous pass raises the event
// with that number and the map as async_load.
HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t eventNumber);
void Async_PostMapEx(int32_t mapIndex, int32_t bufferIndex, int32_t eventNumber);
