#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/error_dialog.h"
#include "platform/window.h"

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

// Offscreen, the clipboard stays SDL's own and keeps the text whole.
TEST(ErrorDialog, CopyPutsTheWholeTextOnTheClipboard)
{
    const char* error = nullptr;
    ASSERT_TRUE(Platform_VideoInit(&error)) << (error ? error : "");
    const std::string report = "\r\n___\r\nERROR in\r\naction number 1\r\n\t";
    Platform_ClipboardSetText(report.c_str());
    char* text = Platform_ClipboardGetText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), report);
    Platform_ClipboardFree(text);
}

}  // namespace
