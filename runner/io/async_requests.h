// The asynchronous request list: work that finishes outside a script's call
// waits here until the frame's asynchronous pass raises its event.
#pragma once
#include <cstdint>

struct HTTP_REQ_CONTEXT;

// Posts a built map for the next pass, from any thread; the map is destroyed
// after its event.
HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t eventNumber);
