// A console that keeps what is written to it, and a scope that puts one in
// place of the debug console.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <string>

#include "runner/core/console.h"

class CapturedConsole : public tagIConsole {
public:
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)))
    {
        char line[4096];
        va_list ap;
        va_start(ap, format);
        std::vsnprintf(line, sizeof line, format, ap);
        va_end(ap);
        text += line;
    }
    std::string text;
};

class DebugConsoleCapture {
public:
    DebugConsoleCapture() : saved_(g_DebugConsole) { g_DebugConsole = &console_; }
    ~DebugConsoleCapture() { g_DebugConsole = saved_; }
    DebugConsoleCapture(const DebugConsoleCapture&) = delete;
    DebugConsoleCapture& operator=(const DebugConsoleCapture&) = delete;
    const std::string& Text() const { return console_.text; }

private:
    CapturedConsole console_;
    tagIConsole* saved_;
};
