#include "runner/debug/debug_location.h"

#include "runner/core/memory.h"

char* Debug_CurrentLocation()
{
    return static_cast<char*>(MEM_ALLOC(1));  // cleared: the empty text
}
