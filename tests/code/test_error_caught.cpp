#include <string>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "tests/code/value_fixture.h"

namespace {

std::string g_Captured;
void Capture(const char* text, size_t length) { g_Captured.append(text, length); }

// The value code's view of the reporter: a caught error is recorded, not
// reported, and its message is kept.
TEST(VMErrorCaught, KeepsTheFormattedMessageAndSetsTheCodeErrorFlag)
{
    const bool catching = Error_Catching;
    Error_Catching = true;
    Code_ErrorFlag = false;
    VM_ClearLastError();
    EXPECT_STREQ(VM_LastErrorText(), "");
    g_Captured.clear();
    Console_StdoutSink = Capture;
    VM_Error("%s argument %d incorrect type", "abs", 2);
    Console_StdoutSink = nullptr;
    EXPECT_STREQ(VM_LastErrorText(), "abs argument 2 incorrect type");
    EXPECT_TRUE(Code_ErrorFlag);
    EXPECT_EQ(g_Captured, "") << "a caught error writes nothing";

    // Long messages are cut, never overrun.
    const std::string longText(3000, 'x');
    VM_Error("%s", longText.c_str());
    EXPECT_EQ(std::string(VM_LastErrorText()), longText.substr(0, 1023));
    Code_ErrorFlag = false;
    Error_Catching = catching;
}

}  // namespace
