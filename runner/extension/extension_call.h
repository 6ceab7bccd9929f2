// The call path's way into extension functions (function ids from 500000).
#pragma once
#include <cstdint>

struct Value;

// False for an id that is not bound; otherwise the library function's result.
bool Extension_Call(int32_t id, int32_t argumentCount, Value* arguments, Value* result);
