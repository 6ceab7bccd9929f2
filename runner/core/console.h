// Consoles: every line of text the runner writes goes through one of these.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

struct tagIConsole {
    virtual ~tagIConsole() = default;
    virtual bool Query(void*, void*) { return true; }
    virtual void Output(const char* format, ...) __attribute__((format(printf, 2, 3))) = 0;
};

// Writes lines to standard output (unless headless), the remote debugger when
// connected, and the debug output file or the output file when named.
class TConsole : public tagIConsole {
public:
    explicit TConsole(bool debug) : debug_(debug) {}
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));

private:
    int word_ = 0;
    bool debug_;
};

class DummyConsole : public tagIConsole {
public:
    void Output(const char*, ...) override __attribute__((format(printf, 2, 3))) {}
};

// Gathers text in memory for an error report.
class TErrStreamConsole : public tagIConsole {
public:
    TErrStreamConsole();
    ~TErrStreamConsole() override;
    void Output(const char* format, ...) override __attribute__((format(printf, 2, 3)));
    const char* Text() const { return text_; }
    size_t Length() const { return length_; }
    int Capacity() const { return capacity_; }

private:
    int capacity_;
    char* text_;
    size_t length_ = 0;
};

extern tagIConsole* g_DebugConsole;
extern tagIConsole* g_MainConsole;
// Start-up steps and loaders' notes; discards unless -debugoutput was given.
extern tagIConsole* g_StartupConsole;

// Console destinations set by the command line.
void Console_SetDebugOutputFile(const char* path);  // also turns the start-up console on
void Console_SetOutputFile(const char* path);
const char* Console_DebugOutputFile();
const char* Console_OutputFile();
// Keeps a copy of every main- and debug-console line the calling thread
// writes from now on, until the capture is taken (a failed start shows them
// on the error stream, which headless runs still have).
void Console_BeginCapture();
std::string Console_TakeCapture();
// The remote debugger's line sink; null while none is connected.
extern void (*Console_DebuggerSink)(const char* text);
// Where standard-output lines go (tests redirect it); null means stdout.
extern void (*Console_StdoutSink)(const char* text, size_t length);

// A growable text, terminated after its length.
struct StringBuilder {
    char* data;
    int capacity;
    int length;
};
char* StringBuilder_Reserve(StringBuilder* b, int n);
void StringBuilder_AppendCString(StringBuilder* b, const char* text);
void StringBuilder_AppendInt(StringBuilder* b, int32_t v);
void StringBuilder_Printf(StringBuilder* b, const char* format, ...) __attribute__((format(printf, 2, 3)));
void StringBuilder_Free(StringBuilder* b);

char* Debug_CaptureStackTrace();
char* String_Duplicate(const char* text);
char* Text_WideToNarrow(const char16_t* text);
int Text_HashToNewline(char* text);
size_t Buffer_BoundedStrLen(const char* bytes, size_t n);
