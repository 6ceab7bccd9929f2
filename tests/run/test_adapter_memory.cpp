/*
 * Presets both outputs with nonzero values, so the zero and the empty id must come from the
 * failing calls.
 */
#include <gtest/gtest.h>

#include "runner/run/adapter_memory.h"

namespace {

TEST(AdapterMemory, WithoutADeviceNothingIsKnown)
{
    uint64_t bytes = 12345;
    EXPECT_EQ(Adapter_GetVideoMemory(0, &bytes), kAdapterFailure);
    EXPECT_EQ(bytes, 0u);
    char16_t id[8] = {u'x'};
    EXPECT_EQ(Adapter_GetDeviceIdForMonitor(0, id, 8), kAdapterFailure);
    EXPECT_EQ(id[0], 0);
}

}  // namespace
