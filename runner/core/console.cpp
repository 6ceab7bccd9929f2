/*
 * Formats printf-style lines and passes them to a capture, standard output, a debugger sink and
 * named files, and holds the text helpers that go with this. TConsole::Output decides per call
 * from shared state: the sinks, the file names, the capture flag, the game's major version and
 * headless mode. The start-up console begins as the dummy, so its lines vanish until
 * Console_SetDebugOutputFile receives a path. The StringBuilder functions grow their text through
 * StringBuilder_Reserve, and the helpers returning char* hand the caller a block to release.
 */
#include "runner/core/console.h"

#include <execinfo.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "runner/core/memory.h"
#include "runner/core/runstate.h"

namespace {
TConsole g_DebugConsoleObj(true);
TConsole g_MainConsoleObj(false);
DummyConsole g_DummyConsoleObj;
TConsole g_StartupWriting(true);

// Only the thread starting the game captures. A thread-local object with a
// destructor trips the leak checker's thread-local scan, so only the flag is.
thread_local bool t_Capturing = false;
std::string g_Captured;

std::string g_DebugOutputFile;
std::string g_OutputFile;

void WriteStdout(const char* text, size_t len)
{
    if (Console_StdoutSink) {
        Console_StdoutSink(text, len);
        return;
    }
    std::fwrite(text, 1, len, stdout);
}

void AppendToFile(const std::string& path, const char* text)
{
    if (path.empty()) return;
    // Opening and closing per call leaves nothing in a stdio buffer between lines. A file that
    // can't be opened is skipped silently.
    if (FILE* f = std::fopen(path.c_str(), "a+")) {
        std::fputs(text, f);
        std::fclose(f);
    }
}
}  // namespace

tagIConsole* g_DebugConsole = &g_DebugConsoleObj;
tagIConsole* g_MainConsole = &g_MainConsoleObj;
tagIConsole* g_StartupConsole = &g_DummyConsoleObj;
void (*Console_DebuggerSink)(const char* text) = nullptr;
void (*Console_StdoutSink)(const char* text, size_t length) = nullptr;

// Null turns the start-up console off again. An empty path turns it on without a file, since
// AppendToFile ignores empty names.
void Console_SetDebugOutputFile(const char* path)
{
    g_DebugOutputFile = path ? path : "";
    g_StartupConsole = path ? static_cast<tagIConsole*>(&g_StartupWriting) : &g_DummyConsoleObj;
}

void Console_SetOutputFile(const char* path) { g_OutputFile = path ? path : ""; }

void Console_BeginCapture()
{
    g_Captured.clear();
    t_Capturing = true;
}

std::string Console_TakeCapture()
{
    t_Capturing = false;
    std::string taken;
    // The swap hands the text over and leaves g_Captured empty.
    taken.swap(g_Captured);
    return taken;
}

const char* Console_DebugOutputFile() { return g_DebugOutputFile.empty() ? nullptr : g_DebugOutputFile.c_str(); }
const char* Console_OutputFile() { return g_OutputFile.empty() ? nullptr : g_OutputFile.c_str(); }

void TConsole::Output(const char* format, ...)
{
    if (!format) return;
    // Worker threads log at the start and end of their work: each thread
    // formats into its own buffer.
    thread_local char buffer[4096];
    va_list ap;
    va_start(ap, format);
    // Text beyond 4095 bytes is cut off; the buffer stays terminated, which the strlen below
    // needs.
    vsnprintf(buffer, sizeof buffer, format, ap);
    va_end(ap);
    const size_t len = std::strlen(buffer);
    // Start-up lines stay out of the capture even when they are being written.
    if (t_Capturing && this != &g_StartupWriting) g_Captured.append(buffer, len);

    // Below major version 2 the text goes out unchanged and ahead of the other destinations; from
    // 2 on it goes out last, with line ends reduced. The debugger, files and capture get the raw
    // text either way.
    if (Game_MajorVersion < 2 && !Run_Headless) WriteStdout(buffer, len);
    if (Console_DebuggerSink) Console_DebuggerSink(buffer);
    AppendToFile(debug_ ? g_DebugOutputFile : g_OutputFile, buffer);
    if (Game_MajorVersion >= 2 && !Run_Headless) {
        // Line-end pairs from either platform become one line break.
        std::string out;
        out.reserve(len);
        for (size_t i = 0; i < len; ++i) {
            // Looking one past i is within bounds because buffer[len] holds the NUL, which matches
            // neither half of a pair.
            if ((buffer[i] == '\r' && buffer[i + 1] == '\n') || (buffer[i] == '\n' && buffer[i + 1] == '\r')) {
                out += '\n';
                ++i;
            } else {
                out += buffer[i];
            }
        }
        WriteStdout(out.data(), out.size());
    }
    if (!Console_StdoutSink) std::fflush(stdout);
}

TErrStreamConsole::TErrStreamConsole() : capacity_(102400)
{
    text_ = static_cast<char*>(MEM_ALLOC_NOCLEAR(size_t(capacity_)));
    text_[0] = 0;
}

TErrStreamConsole::~TErrStreamConsole() { MEM_FREE(text_); }

void TErrStreamConsole::Output(const char* format, ...)
{
    static char scratch[16384];
    va_list ap;
    va_start(ap, format);
    vsnprintf(scratch, sizeof scratch, format, ap);
    va_end(ap);
    const size_t add = std::strlen(scratch);
    // Keeps length_ + 1 below capacity_, so the NUL fits. With 102000 bytes held and 500 to add,
    // 102502 reaches 102400 and the capacity becomes 103924.
    if (length_ + add + 2 >= size_t(capacity_)) {
        capacity_ += int(add) + 1024;
        text_ = static_cast<char*>(MEM_REALLOC(text_, size_t(capacity_)));
    }
    std::memcpy(text_ + length_, scratch, add + 1);
    length_ += add;
}

// ---- text builders ----

char* StringBuilder_Reserve(StringBuilder* b, int n)
{
    if (n > b->capacity - b->length - 1) {
        int cap = (b->capacity ? b->capacity : n) * 3 / 2;
        // If half as much again is too little, the size comes from the need instead: capacity 24,
        // length 20 and n 30 give 36, then 75.
        if (cap < b->length + n) cap = (b->length + n) * 3 / 2;
        char* d = static_cast<char*>(MEM_ALLOC(size_t(cap)));
        if (b->data) {
            std::memcpy(d, b->data, size_t(b->capacity));
            MEM_FREE(b->data);
        }
        b->data = d;
        b->capacity = cap;
    }
    return b->data + b->length;
}

void StringBuilder_AppendCString(StringBuilder* b, const char* text)
{
    if (!text) return;
    const int n = int(std::strlen(text));
    // The extra byte is for the NUL, which length leaves out, so the next append overwrites it.
    char* p = StringBuilder_Reserve(b, n + 1);
    std::memcpy(p, text, size_t(n) + 1);
    b->length += n;
}

void StringBuilder_AppendInt(StringBuilder* b, int32_t v)
{
    char tmp[16];
    std::snprintf(tmp, sizeof tmp, "%d", v);
    StringBuilder_AppendCString(b, tmp);
}

void StringBuilder_Printf(StringBuilder* b, const char* format, ...)
{
    const int flen = int(std::strlen(format));
    StringBuilder_Reserve(b, flen > 16 ? flen : 16);
    for (;;) {
        const int room = b->capacity - b->length;
        va_list ap;
        // vsnprintf uses up the argument list, so every retry must start it afresh.
        va_start(ap, format);
        const int n = vsnprintf(b->data + b->length, size_t(room), format, ap);
        va_end(ap);
        if (n < 0) return;
        if (n < room) {
            b->length += n;
            b->data[b->length] = 0;
            return;
        }
        const int step = (flen > 32 ? flen : 32) * 3 / 2;
        // Asking for more than the present room forces Reserve to grow, and n + 1 covers the
        // measured text with its NUL.
        StringBuilder_Reserve(b, (n + 1 > room + step ? n + 1 : room + step));
    }
}

void StringBuilder_Free(StringBuilder* b)
{
    MEM_FREE(b->data);
    b->data = nullptr;
    b->capacity = b->length = 0;
}

char* Debug_CaptureStackTrace()
{
    void* frames[100];
    const int n = backtrace(frames, 100);
    char** names = backtrace_symbols(frames, n);
    StringBuilder b{};
    // Gives the builder a buffer even when no frame follows, so the result is an empty text
    // instead of null.
    StringBuilder_AppendCString(&b, "");
    // Frame 0 is this function itself. Numbers count down to 0 at the outermost frame: with n = 5,
    // frames 1 to 4 print as 3 to 0.
    for (int i = 1; i < n; ++i) {
        char line[300];
        std::snprintf(line, sizeof line, "%i: %.255s - 0x%0X\r\n", n - 1 - i, names ? names[i] : "?",
                      unsigned(reinterpret_cast<uintptr_t>(frames[i]) & 0xffffffffu));
        StringBuilder_AppendCString(&b, line);
    }
    // backtrace_symbols gets its single block from malloc, hence free and not MEM_FREE.
    std::free(names);
    char* out = String_Duplicate(b.data);
    StringBuilder_Free(&b);
    return out;
}

char* String_Duplicate(const char* text)
{
    if (!text) return nullptr;
    Trace_Begin("String_Duplicate");
    const size_t n = std::strlen(text) + 1;
    char* p = static_cast<char*>(MEM_ALLOC_NOCLEAR(n));
    Trace_End();
    std::memcpy(p, text, n);
    return p;
}

char* Text_WideToNarrow(const char16_t* text)
{
    size_t n = 0;
    while (text[n]) ++n;
    // The loop doesn't write out[n], so the ending NUL depends on MEM_ALLOC returning zeroed
    // memory.
    char* out = static_cast<char*>(MEM_ALLOC(n + 1));
    // Only the low byte survives: U+0141 becomes 0x41, 'A'.
    for (size_t i = 0; i < n; ++i) out[i] = char(text[i] & 0xff);
    return out;
}

namespace {
// Byte length of the UTF-8 sequence a lead byte starts.
int Utf8SequenceLength(unsigned char c)
{
    if (c < 0x80) return 1;
    if ((c & 0xe0) == 0xc0) return 2;
    if ((c & 0xf0) == 0xe0) return 3;
    if ((c & 0xf8) == 0xf0) return 4;
    // Stray continuation bytes and 0xF8 upwards count as one byte, so the callers' loops still
    // move forward.
    return 1;
}
}  // namespace

// Returns the number of characters, not bytes. Below major version 2 it also rewrites the text in
// place, which works because w can't overtake r: "a#b\#c" becomes a, CR, b, #, c and gives 5.
int Text_HashToNewline(char* text)
{
    if (!text) return 0;
    int chars = 0;
    if (Game_MajorVersion >= 2) {
        for (const char* p = text; *p;) {
            int n = Utf8SequenceLength(static_cast<unsigned char>(*p));
            for (int i = 0; i < n && *p; ++i) ++p;
            ++chars;
        }
        return chars;
    }
    char* w = text;
    for (const char* r = text; *r;) {
        int n = Utf8SequenceLength(static_cast<unsigned char>(*r));
        if (*r == '#') {
            if (w > text && w[-1] == '\\') {
                w[-1] = '#';  // an escaped hash stays, the backslash goes
                // Skips the count below, as the backslash this hash replaces was already counted.
                ++r;
                continue;
            }
            *w++ = 13;
            ++r;
        } else {
            for (int i = 0; i < n && *r; ++i) *w++ = *r++;
        }
        ++chars;
    }
    *w = 0;
    return chars;
}

// Gives n when no NUL lies within the first n bytes, so unterminated fields are fine.
size_t Buffer_BoundedStrLen(const char* bytes, size_t n)
{
    const void* z = std::memchr(bytes, 0, n);
    return z ? size_t(static_cast<const char*>(z) - bytes) : n;
}
