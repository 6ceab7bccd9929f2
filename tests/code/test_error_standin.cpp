/*
 * Checks that VM_Error formats its arguments, writes one prefixed line to the console sink and
 * keeps the bare message for VM_LastErrorText, cut at 1023 characters.
 */
#include <string>

#include "runner/code/error_hooks.h"
#include "runner/core/console.h"
#include "tests/code/value_fixture.h"

namespace {

std::string g_Captured;
void Capture(const char* text, size_t length) { g_Captured.append(text, length); }

TEST(ErrorStandIn, LogsAndKeepsTheFormattedMessage)
{
    VM_ClearLastError();
    EXPECT_STREQ(VM_LastErrorText(), "");
    // Capture appends, so anything left from before would break the exact comparison below.
    g_Captured.clear();
    Console_StdoutSink = Capture;
    VM_Error("%s argument %d incorrect type", "abs", 2);
    Console_StdoutSink = nullptr;
    EXPECT_STREQ(VM_LastErrorText(), "abs argument 2 incorrect type");
    EXPECT_EQ(g_Captured, "ERROR!!! :: abs argument 2 incorrect type\n");

    // Long messages are cut, never overrun.
    const std::string longText(3000, 'x');
    Console_StdoutSink = Capture;
    VM_Error("%s", longText.c_str());
    Console_StdoutSink = nullptr;
    EXPECT_EQ(std::string(VM_LastErrorText()), longText.substr(0, 1023));
}

}  // namespace
