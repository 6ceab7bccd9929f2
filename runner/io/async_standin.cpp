// Posts nothing until the asynchronous request list exists.
#include "runner/io/async_requests.h"

HTTP_REQ_CONTEXT* Async_PostMap(int32_t, int32_t) { return nullptr; }
void Async_PostMapEx(int32_t, int32_t, int32_t) {}
