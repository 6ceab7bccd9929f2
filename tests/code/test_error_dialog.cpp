#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/error_dialog.h"

namespace {

// With no display the window cannot open: the answer comes at once, and it
// never ignores an error that offered no Ignore.
TEST(ErrorDialog, WithoutADisplayItAnswersAtOnce)
{
    const char* display = std::getenv("DISPLAY");
    const std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    EXPECT_EQ(Platform_ErrorDialog("Code Error", "\r\n___\r\nERROR in\r\n", true), 0);
    EXPECT_EQ(Platform_ErrorDialog("Code Error", "\r\n___\r\nFATAL ERROR in\r\n", false), 1);
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST(ErrorDialog, CopyPutsTheWholeTextOnTheClipboard)
{
    const std::string report = "\r\n___\r\nERROR in\r\naction number 1\r\n\t";
    ASSERT_TRUE(Platform_SetClipboardText(report.c_str()));
    char* text = Platform_GetClipboardText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), report);
    std::free(text);
}

}  // namespace
