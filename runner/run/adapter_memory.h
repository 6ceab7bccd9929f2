// The video memory that the system-information text lists per adapter.
#pragma once
#include <cstdint>

constexpr int32_t kAdapterFailure = int32_t(0x80004005);

// Fills the byte count (0 when unknown) and gives 0, or kAdapterFailure when
// no adapter could be asked.
int32_t Adapter_GetVideoMemory(int monitor, uint64_t* bytes);
// The adapter's identifying text as UTF-16 (at most capacity units with the
// terminator); 0 or kAdapterFailure.
int32_t Adapter_GetDeviceIdForMonitor(int monitor, char16_t* out, int capacity);
