/*
 * Holds open files as whole copies in memory and gives scripts text, binary and legacy file
 * functions on top of them. Opening loads the bytes into a growable buffer, reads and writes move
 * that buffer's position, and LoadSaveFOpen_Close is what writes a writable handle's bytes back to
 * disk. Text and binary files live in two tables whose index is the script's id, while the legacy
 * file is a single global. The built-ins first look up their slot and check how it was opened,
 * then work through the LoadSaveFOpen functions.
 */
#include "runner/io/file_handles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/async_requests.h"
#include "runner/io/buffer.h"
#include "runner/io/ini.h"
#include "runner/io/loadsave.h"
#include "runner/code/builtin_result.h"

namespace {
// Kept below the largest int32_t so that sizes and positions, which are stored in 32 bits, cannot
// overflow.
constexpr int32_t kMaxHandleSize = 0x7FFFFFFF - 64;

// Makes room for end bytes, growing by half so long writes stay linear.
bool Reserve(IBuffer* b, int64_t end)
{
    if (end <= b->size) return true;
    if (end > kMaxHandleSize) return false;
    const int32_t position = b->position;
    const int32_t used = b->usedSize;
    // A buffer of 100 asked for 101 bytes grows to 100 * 3 / 2 + 64 = 214, so the next small
    // writes need no resize. The sum is done in 64 bits and capped at the limit.
    const int64_t grown = std::min<int64_t>(kMaxHandleSize, std::max<int64_t>(end, int64_t(b->size) * 3 / 2 + 64));
    if (!b->Resize(int32_t(grown))) return false;
    // Position and used size are put back after the resize, because PutBytes goes on from them.
    b->position = position;
    b->usedSize = used;
    return true;
}

// Writes all n bytes at the position or none, returning 0 when the buffer cannot grow. n is 64
// bits wide so that callers can pass a product of two int32_t values without overflow.
int32_t PutBytes(FOpenHandle* h, const void* bytes, int64_t n)
{
    IBuffer* b = h->buffer;
    if (n <= 0 || !bytes) return 0;
    const int64_t end = int64_t(b->position) + n;
    if (!Reserve(b, end)) return 0;
    std::memcpy(b->data + b->position, bytes, size_t(n));
    b->position = int32_t(end);
    // Overwriting does not shorten the content: with 10 bytes used, writing 3 at position 2 moves
    // to 5 and leaves 10 used.
    b->usedSize = std::max(b->usedSize, b->position);
    return int32_t(n);
}

FOpenHandle* NewHandle(const void* bytes, size_t count)
{
    auto* h = new FOpenHandle;
    h->buffer = new Buffer_Standard(0, kBufferGrow, 1);
    if (count > 0 && count <= size_t(kMaxHandleSize)) {
        PutBytes(h, bytes, int64_t(count));
        // PutBytes left the position at the end; reading has to start at the first byte.
        h->buffer->position = 0;
    }
    return h;
}
}  // namespace

// Mode letters count wherever they stand in the string. "r" alone needs an existing file and
// otherwise gives null; "w" without "r" or "a" starts empty; "rw" loads the old bytes and also
// writes back; "a" loads them and moves to the end. A writable mode gives an empty handle when the
// file is missing.
FOpenHandle* LoadSaveFOpen_Open(const char* name, const char* mode)
{
    if (!name || !mode) return nullptr;
    const bool text = std::strchr(mode, 't');
    const bool read = std::strchr(mode, 'r');
    const bool append = std::strchr(mode, 'a');
    const bool writeBack = std::strchr(mode, 'w') || append || std::strchr(mode, '+');
    FOpenHandle* h = nullptr;
    if (read || append) {
        size_t size = 0;
        unsigned char* data = LoadSave_ReadFile(name, &size);
        if (!data) data = LoadSave_ReadSaveFile(name, &size);
        if (data) {
            h = NewHandle(data, size);
            MEM_FREE(data);
            // A UTF-8 byte order mark is skipped by moving the position; it stays in the buffer
            // and still counts in the size.
            if (text && size > 2 && std::memcmp(h->buffer->data, "\xEF\xBB\xBF", 3) == 0) h->buffer->position = 3;
        }
    }
    if (writeBack) {
        if (!h) h = NewHandle(nullptr, 0);
        else if (append) LoadSaveFOpen_Seek(h, 0, 2);
        h->name = name;
        h->writeBack = true;
    }
    if (h) h->text = text;
    return h;
}

FOpenHandle* LoadSaveFOpen_OpenBytes(const void* bytes, size_t count) { return NewHandle(bytes, count); }

// Frees the handle, so the pointer must not be used afterwards. Null is allowed. A writable handle
// hands over its whole content even if nothing was written to it, which is how opening with "w"
// and closing at once replaces the old content.
void LoadSaveFOpen_Close(FOpenHandle* h)
{
    if (!h) return;
    // A name the write rule refuses loses its bytes; the rule says why.
    if (h->writeBack && !h->name.empty())
        LoadSave_WriteFile(h->name.c_str(), h->buffer->data, size_t(std::max(h->buffer->usedSize, 0)));
    delete h->buffer;
    delete h;
}

int32_t LoadSaveFOpen_Tell(const FOpenHandle* h) { return h->buffer->position; }
int32_t LoadSaveFOpen_Size(const FOpenHandle* h) { return h->buffer->usedSize; }

// Unlike fseek, whence 2 counts back from the end: with 100 bytes used, offset 10 gives 90, and a
// negative offset counts as 0. The result is held at 0 or above but may lie past the used bytes.
// An unknown whence leaves the position alone.
int32_t LoadSaveFOpen_Seek(FOpenHandle* h, int32_t offset, int32_t whence)
{
    IBuffer* b = h->buffer;
    int64_t p = b->position;
    switch (whence) {
    case 0: p = offset; break;
    case 1: p += offset; break;
    case 2: p = int64_t(b->usedSize) - std::max(offset, 0); break;
    default: return b->position;
    }
    b->position = int32_t(std::clamp<int64_t>(p, 0, kMaxHandleSize));
    return b->position;
}

// True as soon as the last byte has been taken, without a read having to fail first as with feof.
bool LoadSaveFOpen_Eof(const FOpenHandle* h) { return h->buffer->position >= h->buffer->usedSize; }

bool LoadSaveFOpen_Eoln(const FOpenHandle* h)
{
    if (LoadSaveFOpen_Eof(h)) return true;
    const uint8_t c = h->buffer->data[h->buffer->position];
    return c == 13 || c == 10;
}

// Past the end it returns 0xFF, the same value as a real byte 255, and still advances the
// position, so callers check LoadSaveFOpen_Eof to tell the two apart.
int32_t LoadSaveFOpen_GetChar(FOpenHandle* h)
{
    IBuffer* b = h->buffer;
    if (b->position >= b->usedSize) {
        if (b->position < kMaxHandleSize) ++b->position;
        return 0xFF;
    }
    return b->data[b->position++];
}

// The length of a decimal number at text (sign, digits, fraction,
// exponent); 0 when none starts there.
size_t DecimalNumberLength(const char* text, size_t len)
{
    size_t i = 0;
    if (i < len && (text[i] == '+' || text[i] == '-')) ++i;
    size_t digits = 0;
    while (i < len && std::isdigit(uint8_t(text[i]))) ++i, ++digits;
    if (i < len && text[i] == '.') {
        ++i;
        while (i < len && std::isdigit(uint8_t(text[i]))) ++i, ++digits;
    }
    // A lone sign or dot is no number, while "5." and ".5" are.
    if (digits == 0) return 0;
    if (i < len && (text[i] == 'e' || text[i] == 'E')) {
        // The exponent is tried with its own index, so an unfinished one is left unread: "-3.5e+x"
        // has length 4, not 6.
        size_t j = i + 1;
        if (j < len && (text[j] == '+' || text[j] == '-')) ++j;
        if (j < len && std::isdigit(uint8_t(text[j]))) {
            while (j < len && std::isdigit(uint8_t(text[j]))) ++j;
            i = j;
        }
    }
    return i;
}

// The number of a decimal text of that length; locale-independent.
double DecimalNumberValue(const char* text, size_t len)
{
    const bool negative = len > 0 && text[0] == '-';
    // from_chars takes no leading plus, so the sign is stepped over here and a minus is applied at
    // the end.
    const size_t skip = len > 0 && (text[0] == '-' || text[0] == '+') ? 1 : 0;
    double v = 0;
    std::from_chars(text + skip, text + len, v, std::chars_format::general);
    return negative ? -v : v;
}

// Skips blanks, then reads one number. For "  12.5 x" it stores 12.5, moves the position to 6 and
// returns 4, the length without the blanks. When no number follows it returns 0, stores 0 and
// leaves the position where it was, before the blanks.
int32_t LoadSaveFOpen_ReadReal(FOpenHandle* h, double* out)
{
    *out = 0;
    IBuffer* b = h->buffer;
    int32_t p = std::max(b->position, 0);
    while (p < b->usedSize && std::isspace(b->data[p])) ++p;
    if (p >= b->usedSize) return 0;
    const char* text = reinterpret_cast<const char*>(b->data + p);
    const size_t n = DecimalNumberLength(text, size_t(b->usedSize - p));
    if (n == 0) return 0;
    *out = DecimalNumberValue(text, n);
    b->position = p + int32_t(n);
    return int32_t(n);
}

// Returns bytes, not elements as fread does, and may end inside an element: four elements of 4
// bytes with 10 bytes left give 10.
int32_t LoadSaveFOpen_Read(void* out, int32_t elementSize, int32_t count, FOpenHandle* h)
{
    IBuffer* b = h->buffer;
    const int64_t want = int64_t(elementSize) * count;
    if (!out || want <= 0 || b->position >= b->usedSize) return 0;
    const int64_t take = std::min<int64_t>(want, b->usedSize - b->position);
    std::memcpy(out, b->data + b->position, size_t(take));
    b->position += int32_t(take);
    return int32_t(take);
}

int32_t LoadSaveFOpen_Write(const void* bytes, int32_t elementSize, int32_t count, FOpenHandle* h)
{
    return PutBytes(h, bytes, int64_t(elementSize) * count);
}

// Turns each bare LF into CR LF and leaves an existing CR LF as it is. For "a\nb\r\nc" it writes
// "a", a CR LF, then the run "b\r\nc", and returns 7.
int32_t LoadSaveFOpen_WriteText(FOpenHandle* h, const char* text)
{
    if (!text || !*text) return 0;
    int32_t written = 0;
    const char* run = text;
    for (const char* p = text; *p; ++p) {
        if (*p != '\n' || (p > text && p[-1] == '\r')) continue;
        written += PutBytes(h, run, p - run);
        written += PutBytes(h, "\r\n", 2);
        run = p + 1;
    }
    written += PutBytes(h, run, int64_t(std::strlen(run)));
    return written;
}

// ---- the id tables ----

namespace {
// Slot 0 is not handed out, so each table holds at most 31 open files with ids 1 to 31.
constexpr int kSlots = 32;

struct TextSlot {
    std::string name;
    FOpenHandle* handle = nullptr;
    int state = 0;  // 0 free, 1 reading, 2 writing
};
struct BinSlot {
    std::string name;
    FOpenHandle* handle = nullptr;
    // As passed by the script: 0 opens for reading, 1 starts empty, any other value loads the old
    // bytes for update. Reading is refused for 1, and writing works only for 1 and 2.
    int mode = 0;
    bool inUse = false;
};
TextSlot g_Text[kSlots];
BinSlot g_Bin[kSlots];

// The legacy file: one at a time, held in memory like the others, with the
// line-break translation of a text stream and a sticky end indicator.
struct LegacyFile {
    FOpenHandle* handle = nullptr;
    int state = 0;
    bool atEnd = false;
};
LegacyFile g_Legacy;

// Frees the handle without writing it back, unlike LoadSaveFOpen_Close, so unsaved text is
// discarded.
void DropText(TextSlot& s)
{
    if (s.handle) {
        delete s.handle->buffer;
        delete s.handle;
    }
    s = TextSlot{};
}

void DropLegacy()
{
    if (g_Legacy.handle) {
        delete g_Legacy.handle->buffer;
        delete g_Legacy.handle;
    }
    g_Legacy = LegacyFile{};
}

// Finds a slot but does not reserve it. The slot stays free until the caller sets its state, so an
// open that fails halfway needs no undoing.
int FreeTextSlot()
{
    for (int i = 1; i < kSlots; ++i)
        if (g_Text[i].state == 0) {
            if (g_Text[i].handle) DropText(g_Text[i]);
            g_Text[i].name.clear();
            return i;
        }
    Error_Report("Cannot open another file (maximum exceeded).", false);
    return -1;
}

// The state must match exactly, so a file open for writing cannot be read and the other way round.
// On null the error has been reported and the built-in just returns.
TextSlot* TextFor(const Value* args, int state, const char* error)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kSlots || g_Text[id].state != state || !g_Text[id].handle) {
        Error_Report(error, false);
        return nullptr;
    }
    return &g_Text[id];
}
TextSlot* ReadSlot(const Value* args) { return TextFor(args, 1, "File is not opened for reading."); }
TextSlot* WriteSlot(const Value* args) { return TextFor(args, 2, "File not opened for writing."); }

BinSlot* BinFor(const Value* args, const char* error)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kSlots || !g_Bin[id].inUse || !g_Bin[id].handle) {
        Error_Report(error, false);
        return nullptr;
    }
    return &g_Bin[id];
}

// The save-area copy when it exists, else the game-folder copy; empty when
// neither exists.
std::string ExistingPath(const char* name)
{
    if (LoadSave_FileExistsForWrite(name)) return LoadSave_ResolveWritePath(name);
    if (LoadSave_FileExistsForRead(name)) return LoadSave_ResolveReadPath(name);
    return {};
}

void SetText(Value* result, const std::string& text) { Result_SetText(result, text.c_str()); }

// Six significant digits and a space: 3.14159265 becomes "3.14159 " and 1234567 becomes
// "1.23457e+06 ". The space keeps numbers written one after another apart when they are read back.
std::string FormatG(double d)
{
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 1, d, std::chars_format::general, 6);
    *r.ptr = 0;
    return std::string(buf) + " ";
}
}  // namespace

// Forgets every open file without writing anything, binary ones included; File_CloseAll differs in
// writing those back.
void File_ResetTables()
{
    for (TextSlot& s : g_Text) DropText(s);
    for (BinSlot& s : g_Bin) {
        if (s.handle) {
            delete s.handle->buffer;
            delete s.handle;
        }
        s = BinSlot{};
    }
    DropLegacy();
}

void File_CloseAll()
{
    for (BinSlot& s : g_Bin) {
        if (s.handle) LoadSaveFOpen_Close(s.handle);
        s = BinSlot{};
    }
    // What is open for text or in the ini reaches the disk only when closed.
    for (TextSlot& s : g_Text) DropText(s);
    DropLegacy();
    Ini_Drop();
    Async_DestroyAll();
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)

BUILTIN(F_FileTextOpenFromString)
{
    Result_SetReal(result, -1);
    const int id = FreeTextSlot();
    if (id < 0) return;
    if (Value_Kind(&args[0]) != KIND_STRING) {
        g_MainConsole->Output("ERROR!!! :: wrong type for filename\n");
        return;
    }
    const char* text = Arg_GetString(args, 0);
    // The handle gets its own copy of the string and no write-back mark, so closing it touches no
    // file.
    g_Text[id].handle = LoadSaveFOpen_OpenBytes(text, std::strlen(text));
    g_Text[id].name = "FileFromString";
    g_Text[id].state = 1;
    Result_SetReal(result, id);
}

BUILTIN(F_FileTextOpenRead)
{
    Result_SetReal(result, -1);
    const int id = FreeTextSlot();
    if (id < 0) return;
    const char* name = Arg_GetString(args, 0);
    const std::string path = ExistingPath(name);
    if (path.empty()) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    g_Text[id].name = path;
    g_Text[id].handle = LoadSaveFOpen_Open(path.c_str(), "rt");
    if (!g_Text[id].handle) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    // Set only after the open has worked; until then the slot still counts as free.
    g_Text[id].state = 1;
    Result_SetReal(result, id);
}

namespace {
void OpenForWriting(Value* result, const char* name, bool append)
{
    Result_SetReal(result, -1);
    const int id = FreeTextSlot();
    if (id < 0) return;
    const std::string path = LoadSave_ResolveWritePath(name);
    if (path.empty()) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", name);
        return;
    }
    if (append && !LoadSave_FileExistsForWrite(name) && LoadSave_FileExistsForRead(name)) {
        // The game folder's copy becomes the save area's, then grows there.
        size_t size = 0;
        if (unsigned char* data = LoadSave_ReadFile(name, &size)) {
            LoadSave_WriteFile(path.c_str(), data, size);
            MEM_FREE(data);
        }
    }
    // Opening works in memory only; the folders are made ready for the write that comes at close.
    File_CreateFolders(path);
    g_Text[id].name = path;
    // "a+" loads what the save area holds and continues at its end. "w" begins empty, yet the old
    // file stays on disk until the close.
    g_Text[id].handle = LoadSaveFOpen_Open(path.c_str(), append ? "a+" : "w");
    if (!g_Text[id].handle) {
        g_MainConsole->Output("ERROR!!! :: Failed to open file: %s\n", path.c_str());
        return;
    }
    g_Text[id].state = 2;
    Result_SetReal(result, id);
}
}  // namespace

BUILTIN(F_FileTextOpenWrite) { OpenForWriting(result, Arg_GetString(args, 0), false); }
BUILTIN(F_FileTextOpenAppend) { OpenForWriting(result, Arg_GetString(args, 0), true); }

BUILTIN(F_FileTextClose)
{
    const int32_t id = Arg_GetInt32(args, 0);
    if (id < 1 || id >= kSlots) {
        Error_Report("Trying to close text file that has not been opened.", false);
        return;
    }
    TextSlot& s = g_Text[id];
    // Either state may be closed. An id within range whose slot is free passes silently; only an
    // id out of range is an error.
    if ((s.state == 1 || s.state == 2) && s.handle) LoadSaveFOpen_Close(s.handle);
    s.handle = nullptr;
    s.state = 0;
}

BUILTIN(F_FileTextEof)
{
    if (TextSlot* s = ReadSlot(args)) Result_SetReal(result, LoadSaveFOpen_Eof(s->handle) ? 1 : 0);
}

BUILTIN(F_FileTextEoln)
{
    if (TextSlot* s = ReadSlot(args)) Result_SetReal(result, LoadSaveFOpen_Eoln(s->handle) ? 1 : 0);
}

BUILTIN(F_FileTextReadString)
{
    TextSlot* s = ReadSlot(args);
    if (!s) return;
    FOpenHandle* h = s->handle;
    std::string line;
    int32_t c = 0;
    for (;;) {
        c = LoadSaveFOpen_GetChar(h);
        // The end of the file also arrives as 0xFF, so this value is kept out of the line; an
        // empty file gives an empty string.
        if (c != 0xFF && c != 13 && c != 10) line += char(c);
        if (c == 13 || c == 10 || LoadSaveFOpen_Eof(h)) break;
    }
    // The line break stays for readln.
    if (c == 13 || c == 10) LoadSaveFOpen_Seek(h, -1, 1);
    SetText(result, line);
}

BUILTIN(F_FileTextReadReal)
{
    TextSlot* s = ReadSlot(args);
    if (!s) return;
    double d = 0;
    LoadSaveFOpen_ReadReal(s->handle, &d);
    // Text that holds no number gives 0 and does not move the position.
    Result_SetReal(result, d);
}

BUILTIN(F_FileTextReadln)
{
    TextSlot* s = ReadSlot(args);
    if (!s) return;
    std::string line;
    // Returns the rest of the line with its break; after a read_string that is usually just
    // "\r\n". Only LF or the end of the file stops it, so a lone CR is passed over.
    while (!LoadSaveFOpen_Eof(s->handle)) {
        const int32_t c = LoadSaveFOpen_GetChar(s->handle);
        line += char(c);
        if (c == 10) break;
    }
    SetText(result, line);
}

BUILTIN(F_FileTextWriteString)
{
    TextSlot* s = WriteSlot(args);
    // An undefined value writes nothing. Line feeds inside the string become CR LF on the way.
    if (s && Value_Kind(&args[1]) != KIND_UNDEFINED) LoadSaveFOpen_WriteText(s->handle, Arg_GetString(args, 1));
}

BUILTIN(F_FileTextWriteReal)
{
    if (TextSlot* s = WriteSlot(args)) LoadSaveFOpen_WriteText(s->handle, FormatG(Arg_GetReal(args, 1)).c_str());
}

BUILTIN(F_FileTextWriteln)
{
    if (TextSlot* s = WriteSlot(args)) LoadSaveFOpen_WriteText(s->handle, "\n");
}

// ---- binary files ----

BUILTIN(F_FileBinOpen)
{
    Result_SetReal(result, -1);
    int id = -1;
    for (int i = 1; i < kSlots && id < 0; ++i)
        if (!g_Bin[i].inUse) id = i;
    if (id < 0) {
        Error_Report("Cannot open another file (maximum exceeded).", false);
        return;
    }
    const char* name = Arg_GetString(args, 0);
    const int32_t mode = Arg_GetInt32(args, 1);
    std::string path = ExistingPath(name);
    if (path.empty()) path = LoadSave_ResolveWritePath(name);
    BinSlot& s = g_Bin[id];
    s.name = path;
    FOpenHandle* h = nullptr;
    if (!path.empty()) {
        if (mode == 0) {
            h = LoadSaveFOpen_Open(path.c_str(), "rb");
        } else {
            File_CreateFolders(LoadSave_ResolveWritePath(path.c_str()));
            // "rw" keeps the old bytes and starts at position 0, so writing overwrites from the
            // front.
            h = LoadSaveFOpen_Open(path.c_str(), mode == 1 ? "wb" : "rw");
        }
    }
    if (!h) {
        g_MainConsole->Output("Error opening binary file %s\n", name);
        return;
    }
    s.handle = h;
    s.mode = mode;
    s.inUse = true;
    Result_SetReal(result, id);
}

// The close writes back whatever the old handle still held, then "wb+" starts an empty one under
// the same name. The mode becomes 1, so reading bytes is refused from here on.
BUILTIN(F_FileBinRewrite)
{
    BinSlot* s = BinFor(args, "Trying to rewrite unopened file.");
    if (!s) return;
    LoadSaveFOpen_Close(s->handle);
    s->handle = LoadSaveFOpen_Open(s->name.c_str(), "wb+");
    s->mode = 1;
}

BUILTIN(F_FileBinClose)
{
    BinSlot* s = BinFor(args, "Trying to close unopened file.");
    if (!s) return;
    LoadSaveFOpen_Close(s->handle);
    *s = BinSlot{};
}

BUILTIN(F_FileBinSeek)
{
    // Negative positions count as 0. A position past the end is accepted, and the next write
    // extends the file to there.
    if (BinSlot* s = BinFor(args, "File is not opened.")) LoadSaveFOpen_Seek(s->handle, std::max(Arg_GetInt32(args, 1), 0), 0);
}

BUILTIN(F_FileBinSize)
{
    if (BinSlot* s = BinFor(args, "File is not opened.")) Result_SetReal(result, LoadSaveFOpen_Size(s->handle));
}

BUILTIN(F_FileBinPosition)
{
    if (BinSlot* s = BinFor(args, "File is not opened.")) Result_SetReal(result, LoadSaveFOpen_Tell(s->handle));
}

BUILTIN(F_FileBinReadByte)
{
    Result_SetReal(result, 0);
    BinSlot* s = BinFor(args, "File is not opened.");
    if (!s) return;
    uint8_t byte = 0;
    // Reading at the end of the file is an error here, not a silent 0; scripts compare position
    // and size first.
    if (s->mode == 1 || s->name.empty() || LoadSaveFOpen_Read(&byte, 1, 1, s->handle) != 1) {
        Error_Report("Error reading byte.", false);
        return;
    }
    Result_SetReal(result, byte);
}

BUILTIN(F_FileBinWriteByte)
{
    BinSlot* s = BinFor(args, "File is not opened.");
    if (!s || (s->mode != 1 && s->mode != 2)) return;
    // Only the low eight bits are written: 300 becomes 44 and -1 becomes 255.
    const uint8_t byte = uint8_t(Arg_GetInt32(args, 1) & 0xFF);
    LoadSaveFOpen_Write(&byte, 1, 1, s->handle);
}

// ---- the legacy file ----

namespace {
// One character as a text stream gives it: CR LF arrives as LF. -1 at the
// end, which also sets the end indicator.
int LegacyGet()
{
    FOpenHandle* h = g_Legacy.handle;
    // The indicator is set by the attempt to read past the last character, not by reading that
    // character.
    if (LoadSaveFOpen_Eof(h)) {
        g_Legacy.atEnd = true;
        return -1;
    }
    int c = LoadSaveFOpen_GetChar(h);
    // A CR is dropped only when an LF follows; a lone CR is returned as it is.
    if (c == '\r' && !LoadSaveFOpen_Eof(h) && h->buffer->data[h->buffer->position] == '\n') c = LoadSaveFOpen_GetChar(h);
    return c;
}

bool LegacyReading()
{
    if (g_Legacy.state == 1 && g_Legacy.handle) return true;
    Error_Report("File not opened for reading.", false);
    return false;
}

bool LegacyWriting()
{
    if (g_Legacy.state == 2 && g_Legacy.handle) return true;
    Error_Report("File not opened for writing.", false);
    return false;
}

// Writes back a file open for writing and resets the end indicator for the next one. It does
// nothing harmful when no file is open, so each open calls it first.
void LegacyClose()
{
    if (g_Legacy.handle) LoadSaveFOpen_Close(g_Legacy.handle);
    g_Legacy = LegacyFile{};
}

void LegacyOpenForWriting(const Value* args, bool append, const char* error)
{
    // The previous file is closed before the name is checked, so it is saved even when this open
    // then fails.
    LegacyClose();
    if (Value_Kind(&args[0]) != KIND_STRING) {
        Error_Report(error, false);
        return;
    }
    const char* name = Arg_GetString(args, 0);
    const std::string path = LoadSave_ResolveWritePath(name);
    if (path.empty()) return;
    g_Legacy.handle = LoadSaveFOpen_Open(path.c_str(), append ? "a+" : "w+");
    if (g_Legacy.handle) g_Legacy.state = 2;
}

// Reads up to 1024 characters; keepBreak keeps the line feed and stops only
// there (readln), else CR or LF ends the line unkept.
std::string LegacyLine(bool keepBreak)
{
    std::string line;
    // A longer line comes in parts: 1500 characters give 1024 now and 476 on the next call.
    while (line.size() < 1024) {
        const int c = LegacyGet();
        if (c < 0) break;
        if (keepBreak) {
            line += char(c);
            if (c == '\n') break;
        } else {
            // The break is consumed here, so the next read starts on the next line, unlike
            // F_FileTextReadString, which leaves it.
            if (c == '\n' || c == '\r') break;
            line += char(c);
        }
    }
    return line;
}
}  // namespace

BUILTIN(F_FileOpenRead)
{
    LegacyClose();
    const char* name = Arg_GetString(args, 0);
    const std::string path = ExistingPath(name);
    // A failed open reports nothing; the state stays 0 and the next read or end check reports the
    // error.
    if (path.empty() || !File_Exists(path)) return;
    g_Legacy.handle = LoadSaveFOpen_Open(path.c_str(), "r");
    if (g_Legacy.handle) g_Legacy.state = 1;
}

BUILTIN(F_FileOpenWrite) { LegacyOpenForWriting(args, false, "Error opening file for writing."); }
BUILTIN(F_FileOpenAppend) { LegacyOpenForWriting(args, true, "Error opening file for appending."); }

BUILTIN(F_FileClose) { LegacyClose(); }

BUILTIN(F_FileEof)
{
    if (g_Legacy.state != 1 || !g_Legacy.handle) {
        Error_Report("File is not opened for reading.", false);
        return;
    }
    // After the only line of "a\n" is read this is still 0; one more read finds nothing and sets
    // it.
    Result_SetReal(result, g_Legacy.atEnd ? 1 : 0);
}

BUILTIN(F_FileReadString)
{
    if (LegacyReading()) SetText(result, LegacyLine(false));
}

BUILTIN(F_FileReadln)
{
    if (LegacyReading()) SetText(result, LegacyLine(true));
}

BUILTIN(F_FileReadReal)
{
    if (!LegacyReading()) return;
    double d = 0;
    FOpenHandle* h = g_Legacy.handle;
    if (LoadSaveFOpen_ReadReal(h, &d) == 0) {
        // Nothing numeric: like the stream, the blanks are gone.
        while (!LoadSaveFOpen_Eof(h) && std::isspace(h->buffer->data[h->buffer->position])) ++h->buffer->position;
    }
    // A number that ends the file sets the indicator at once: reading "42" leaves no byte after
    // it.
    if (LoadSaveFOpen_Eof(h)) g_Legacy.atEnd = true;
    Result_SetReal(result, d);
}

namespace {
void LegacyWrite(const char* text)
{
    // The stream's text mode: every line feed goes out as CR LF.
    std::string out;
    for (const char* p = text; *p; ++p) {
        // The character before is not looked at, so a CR LF in the text goes out as CR CR LF,
        // unlike in LoadSaveFOpen_WriteText.
        if (*p == '\n') out += '\r';
        out += *p;
    }
    LoadSaveFOpen_Write(out.data(), 1, int32_t(out.size()), g_Legacy.handle);
}
}  // namespace

BUILTIN(F_FileWriteString)
{
    if (LegacyWriting() && Value_Kind(&args[0]) != KIND_UNDEFINED) LegacyWrite(Arg_GetString(args, 0));
}

BUILTIN(F_FileWriteReal)
{
    if (!LegacyWriting()) return;
    char buf[400];
    // Four decimals, at least ten characters wide, whatever the locale.
    char digits[380];
    // 3.14159 becomes "3.1416", padded below to ten characters with four leading spaces. The
    // largest double needs 309 digits, a dot, four decimals and perhaps a sign, which fits the
    // array.
    const auto r = std::to_chars(digits, digits + sizeof digits - 1, Arg_GetReal(args, 0), std::chars_format::fixed, 4);
    *r.ptr = 0;
    std::snprintf(buf, sizeof buf, "%10s", digits);
    LegacyWrite(buf);
}

BUILTIN(F_FileWriteln)
{
    if (LegacyWriting()) LegacyWrite("\n");
}
