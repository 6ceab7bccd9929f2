// No asynchronous pass yet: a posted map is dropped at once.
#include "runner/ds/ds_builders.h"
#include "runner/io/async_requests.h"

HTTP_REQ_CONTEXT* Async_PostMap(int32_t mapIndex, int32_t)
{
    DsMap_DestroyByIndex(mapIndex);
    return nullptr;
}
