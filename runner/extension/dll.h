// Functions of native shared libraries: defined by library, exported name and
// argument kinds, given a small id, then called with script values.
#pragma once
#include <cstdint>

struct Value;

constexpr int32_t kDllMaxArguments = 16;
constexpr int32_t kDllArgReal = 0;
constexpr int32_t kDllArgString = 1;

// The id of the new definition, or -1 (too many arguments, strings among
// more than four, a library that does not load, a name it does not export).
// The convention is accepted and not used.
int32_t DLL_Define(const char* library, const char* name, int32_t convention, int32_t argumentCount,
                   const int32_t* argumentTypes, int32_t resultType);
// The result is the function's, or the number 0 when nothing is called (an
// unknown id, a wrong count, a freed library, calls switched off).
void DLL_Call(int32_t id, int32_t argumentCount, const Value* arguments, Value* result);
// Unloads a library; the functions defined from it then call nothing.
void DLL_Free(const char* library);

// Registered by the misc family unless the game runs in Steam mode.
void External_Register();
