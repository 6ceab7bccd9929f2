/*
 * Answers adapter questions from a single GL query, ignoring the monitor number, and widens the
 * adapter's name byte by byte to UTF-16.
 */
#include "runner/run/adapter_memory.h"

#include "platform/gl/adapter_memory.h"

// One adapter drives every monitor here: the one behind the device.
int32_t Adapter_GetVideoMemory(int, uint64_t* bytes)
{
    *bytes = 0;
    return Platform_GlVideoMemory(bytes, nullptr, 0) ? 0 : kAdapterFailure;
}

int32_t Adapter_GetDeviceIdForMonitor(int, char16_t* out, int capacity)
{
    if (!out || capacity <= 0) return kAdapterFailure;
    out[0] = 0;
    uint64_t bytes = 0;
    char name[256];
    // An adapter without a name counts as a failure, and out is left an empty string.
    if (!Platform_GlVideoMemory(&bytes, name, int(sizeof name)) || !name[0]) return kAdapterFailure;
    int i = 0;
    for (; name[i] && i < capacity - 1; ++i) out[i] = char16_t(static_cast<unsigned char>(name[i]));
    out[i] = 0;
    return 0;
}
