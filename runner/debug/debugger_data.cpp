// What the debugger's read commands send: the field encodings, the pages of
// data structures and buffers, the update with its speed samples, tags and
// captured console output.
#include <malloc.h>

#include <cstdarg>
#include <cstdio>
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "runner/code/array.h"
#include "runner/code/value.h"
#include "runner/code/value_serialise.h"
#include "runner/core/console.h"
#include "runner/debug/debugger.h"
#include "runner/debug/profiler.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/ds/ds_priority.h"
#include "runner/ds/ds_stack.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/io/socket.h"
#include "runner/core/runstate.h"

namespace {

// Elements in one page of a list, map, stack, queue or priority queue. It doubles as the limit
// below which a request with a negative start gets the whole structure.
constexpr int32_t kPageMost = 50;
// Page numbers in a buffer request count in this unit, so page 2 begins at byte 2048.
constexpr int32_t kBufferPageBytes = 1024;
// Samples kept between two updates; once this many are waiting, later ones are dropped and the
// earliest stay.
constexpr int32_t kSampleRoom = 128;

// One mark for the debugger. The kind is held in 32 bits here, but Debug_CmdUpdate sends its low
// 16 bits.
struct Tag {
    uint32_t kind;
    std::string text;
};
std::vector<Tag> g_Tags;
// Limits the overflow message to one for each filling of g_Tags. It has to be reset wherever the
// tags are cleared, or the next overflow would pass silently.
bool g_TagOverflowReported = false;
std::vector<char> g_Capture;  // empty until the first captured text
// Characters captured so far, not counting the terminator: once the block exists,
// g_Capture[g_CaptureUsed] is zero.
int32_t g_CaptureUsed = 0;
std::string g_LastError;
bool g_HasLastError = false;
// Speed values one by one, used when Run_LayeredRooms is set; otherwise the sum and frame count
// below are used and a single average goes out.
std::vector<float> g_Samples;
float g_SpeedSum = 0;
int32_t g_SpeedFrames = 0;

// Handles: slot + 1 of the table, so that 0 stays "none"; each remembers
// the kind of value that named it.
struct HandleEntry {
    // Null once the object has been forgotten. The slot stays in place, so an old handle finds
    // null instead of some newer object.
    const void* thing;
    uint32_t kind;
};
// Kept to the very end: objects freed during exit still ask.
struct HandleTable {
    // The vector goes from handle to object and the map from object to handle. For each pair in
    // the map, entries[handle - 1].thing is that same pointer; both sides must change together.
    std::vector<HandleEntry> entries;
    std::unordered_map<const void*, uint64_t> of;
};
HandleTable& Handles()
{
    // Allocated and not deleted, so no static destructor takes the table away while other
    // destructors still call Debug_ForgetHandle.
    static HandleTable* table = new HandleTable;
    return *table;
}

// Replies are built from many small fields: their buffer grows by doubling
// (a growable buffer on its own grows only to the size asked for).
void Raw(IBuffer* reply, const void* bytes, int32_t n)
{
    // Computed in 64 bits, because position + n could overflow an int32_t.
    const int64_t need = int64_t(reply->position) + n;
    if (reply->kind == kBufferGrow && need > reply->size && reply->position >= 0) {
        // With size 1024, position 1020 and n 8, need is 1028 and the buffer grows to 2048. Growth
        // stops at INT32_MAX / 2; when need lies beyond that, the resize is skipped and WriteBytes
        // meets the buffer as it is.
        const int64_t grown = std::min<int64_t>(std::max<int64_t>(need, int64_t(reply->size) * 2), INT32_MAX / 2);
        if (grown >= need) reply->Resize(int32_t(grown));
    }
    reply->WriteBytes(bytes, 1, n);
}

}  // namespace

// These three copy the value as it lies in memory, so the little-endian order of the reply is that
// of a little-endian host.
void Debug_WriteU32(IBuffer* reply, uint32_t v) { Raw(reply, &v, 4); }
void Debug_WriteU64(IBuffer* reply, uint64_t v) { Raw(reply, &v, 8); }
void Debug_WriteF64(IBuffer* reply, double v) { Raw(reply, &v, 8); }

void Debug_WriteString(IBuffer* reply, const char* text)
{
    if (!text) text = "<null>";
    const uint32_t n = uint32_t(std::strlen(text));
    // The length counts the terminator: "ab" is sent as 3 followed by three bytes, and an empty
    // text as 1 followed by a single zero.
    Debug_WriteU32(reply, n + 1);
    Raw(reply, text, int32_t(n + 1));
}

void Debug_WriteBytes(IBuffer* reply, const uint8_t* data, uint32_t n)
{
    Debug_WriteU32(reply, n);
    if (n) Raw(reply, data, int32_t(n));
    static const uint8_t zeros[3] = {0, 0, 0};
    // The count sent before the data excludes this padding. For n = 5 the field takes 4 + 5 + 3 =
    // 12 bytes, and for n = 8 nothing is added.
    if (n % 4) Raw(reply, zeros, int32_t(4 - n % 4));
}

uint8_t* Debug_ReadBytes(IBuffer* request, uint32_t* n)
{
    *n = 0;
    if (request->position + 4 > request->size) {
        // A request too short for its length word is moved to its end, so that later reads do not
        // take the leftover bytes for a new field.
        request->Seek(kSeekStart, request->size);
        return nullptr;
    }
    uint32_t count = 0;
    std::memcpy(&count, request->data + request->position, 4);
    request->Seek(kSeekRelative, 4);
    // An empty block uses up its length word and leaves the request in step for the next field. As
    // with the failures, the caller sees null and n = 0.
    if (count == 0) return nullptr;
    // Compared in 64 bits: a count such as 0xffffffff would turn into -1 as an int32_t and pass
    // the test.
    if (int64_t(count) > int64_t(request->size) - request->position) {
        request->Seek(kSeekStart, request->size);
        return nullptr;
    }
    auto* block = new uint8_t[count];
    std::memcpy(block, request->data + request->position, count);
    request->Seek(kSeekRelative, int32_t(count));
    *n = count;
    return block;
}

// Gives an object the same handle each time until it is forgotten, so the debugger can recognise
// it across replies. Null gets 0 and takes no slot.
uint64_t Debug_HandleOf(const void* thing, uint32_t kind)
{
    if (!thing) return 0;
    HandleTable& t = Handles();
    const auto it = t.of.find(thing);
    if (it != t.of.end()) {
        // The latest naming decides the kind. A lookup under an earlier, different kind then
        // returns null even though the handle is unchanged.
        t.entries[size_t(it->second - 1)].kind = kind;
        return it->second;
    }
    t.entries.push_back(HandleEntry{thing, kind});
    // Taken after the push, so the size is the new slot + 1: the first object gets handle 1 in
    // entries[0].
    const uint64_t handle = t.entries.size();
    t.of.emplace(thing, handle);
    return handle;
}

// Handles come back from the debugger as plain numbers, so one that is out of range, forgotten or
// of another kind must give null before a caller casts the result.
const void* Debug_Lookup(uint64_t handle, uint32_t kind)
{
    const HandleTable& t = Handles();
    if (handle == 0 || handle > t.entries.size()) return nullptr;
    const HandleEntry& e = t.entries[size_t(handle - 1)];
    return e.kind == kind ? e.thing : nullptr;
}

// Must run when an object dies and before its address can be used again; otherwise a new object at
// that address would inherit the old handle.
void Debug_ForgetHandle(const void* thing)
{
    HandleTable& t = Handles();
    if (t.of.empty()) return;
    const auto it = t.of.find(thing);
    if (it == t.of.end()) return;
    // Blanked rather than erased, since erasing would shift later slots and make their handles
    // name other objects.
    t.entries[size_t(it->second - 1)] = HandleEntry{nullptr, 0};
    t.of.erase(it);
}

void Debug_WriteValue(const Value* value, IBuffer* reply)
{
    // The kind word goes out whole, top four bits included, while the payload is chosen with those
    // bits masked off.
    Debug_WriteU32(reply, value->kind);
    switch (value->kind & 0x0fffffffu) {
    case KIND_NUMBER:
    case KIND_BOOL:
        // A boolean has the same eight-byte double payload as a number; the kind word alone tells
        // them apart.
        Debug_WriteF64(reply, value->real);
        break;
    case KIND_STRING:
        Debug_WriteString(reply, Value_StringText(value));
        break;
    case KIND_ARRAY:
    case KIND_PTR:
    case KIND_OBJECT:
        // The masked kind is stored with the handle, so a later Debug_Lookup has to ask with the
        // masked kind too.
        Debug_WriteU64(reply, Debug_HandleOf(value->ptr, value->kind & 0x0fffffffu));
        break;
    case KIND_INT32:
        Debug_WriteU32(reply, uint32_t(value->i32));
        break;
    case KIND_INT64:
        Debug_WriteU64(reply, uint64_t(value->i64));
        break;
    default:
        // Other kinds have no payload: the next field follows the kind word directly.
        break;
    }
}

// Writes the full size and the number of elements that follow, and returns that number as the
// caller's loop count. A negative start is replaced by 0, so callers can index with start
// afterwards.
int32_t Debug_WritePageHeader(IBuffer* reply, int32_t size, int32_t* start)
{
    Debug_WriteU32(reply, uint32_t(size));
    int32_t n;
    if (*start >= 0) {
        // With size 120, start 0 gives 50 elements and start 100 gives the last 20.
        n = int32_t(int64_t(size) - *start < kPageMost ? int64_t(size) - *start : kPageMost);
    } else {
        *start = 0;
        // A negative start asks for everything if it fits one page: size 30 gives 30 elements,
        // while size 51 gives none and tells the debugger to ask page by page.
        n = size <= kPageMost ? size : 0;
    }
    Debug_WriteU32(reply, uint32_t(n));
    return n;
}

namespace {

// Kind numbers of the debugger, not of ds_exists.
enum : int32_t { kPageList = 0, kPageMap = 1, kPageStack = 2, kPageQueue = 3, kPagePriority = 4, kPageGrid = 5 };

// Null for an unknown kind, on which Debug_WriteDsPage writes nothing at all.
const DsPool* PoolOf(int32_t kind)
{
    switch (kind) {
    case kPageList: return &DsList_PoolRecord;
    case kPageMap: return &DsMap_PoolRecord;
    case kPageStack: return &DsStack_PoolRecord;
    case kPageQueue: return &DsQueue_PoolRecord;
    case kPagePriority: return &DsPriority_PoolRecord;
    case kPageGrid: return &DsGrid_PoolRecord;
    default: return nullptr;
    }
}

void WriteMapPage(IBuffer* reply, const CDS_Map* map, int32_t start)
{
    const int32_t size = map->table ? map->table->count : 0;
    const int32_t n = Debug_WritePageHeader(reply, size, &start);
    const DsMapNode* node = DsMap_FirstNode(map);
    // A map has no access by position, so the page is reached by walking: start 200 steps over 200
    // nodes first. The caller holds the map lock throughout.
    for (int32_t skipped = 0; node && skipped < start; ++skipped) node = DsMap_NextNode(map, node);
    for (int32_t i = 0; i < n; ++i) {
        if (!node) {
            g_DebugConsole->Output("GetDSMap ERROR: mapSize=%d startIndex=%d count=%d\n", size, start, n);
            continue;
        }
        Debug_WriteValue(&node->key, reply);
        Debug_WriteValue(&node->value, reply);
        node = DsMap_NextNode(map, node);
    }
}

// Sends the dimensions, the number of columns that follow, and then those columns. A grid without
// cells is sent as 0 by 0.
void WriteGrid(IBuffer* reply, const CDS_Grid* grid, int32_t column)
{
    const int32_t width = grid->cells ? grid->width : 0, height = grid->cells ? grid->height : 0;
    Debug_WriteU32(reply, uint32_t(width));
    Debug_WriteU32(reply, uint32_t(height));
    int32_t first = 0, count = 0;
    if (column >= 0) {
        first = column;
        // One requested column, or none when it lies beyond the width.
        count = column < width ? 1 : 0;
    } else if (int64_t(width) * height <= 400) {
        // A negative column asks for the whole grid, granted up to 400 cells: 20 by 20 is sent in
        // full, while 21 by 20 sends its dimensions and a column count of 0.
        count = width;
    }
    Debug_WriteU32(reply, uint32_t(count));
    // Cells are stored row by row but sent column by column. In a grid 3 wide, the cell at x = 1,
    // y = 2 is cells[2 * 3 + 1], which is cells[7].
    for (int32_t x = first; x < first + count; ++x)
        for (int32_t y = 0; y < height; ++y) Debug_WriteValue(&grid->cells[int64_t(y) * width + x], reply);
}

}  // namespace

void Debug_WriteDsPage(IBuffer* reply, int32_t kind, int32_t index, int32_t start)
{
    const DsPool* pool = PoolOf(kind);
    if (!pool) return;
    // The lock is taken before the lookup so that the map found is still there during the walk.
    // Each way out for a map has to release it.
    if (kind == kPageMap) DsMutex_Lock();
    void* structure = DsPool_Get(pool, index);
    if (!structure) {
        // Stands where the size would be, so the debugger can tell a missing structure from an
        // empty one.
        Debug_WriteU32(reply, 0xffffffffu);
        if (kind == kPageMap) DsMutex_Unlock();
        return;
    }
    switch (kind) {
    case kPageList: {
        const auto* list = static_cast<const CDS_List*>(structure);
        const int32_t n = Debug_WritePageHeader(reply, list->count, &start);
        for (int32_t i = 0; i < n; ++i) Debug_WriteValue(&list->items[start + i], reply);
        break;
    }
    case kPageStack: {
        const auto* stack = static_cast<const CDS_Stack*>(structure);
        const int32_t n = Debug_WritePageHeader(reply, stack->count, &start);
        // Position 0 is the top of the stack: with five items, the first one sent is items[4].
        // Debug_SetDsStackItem counts the same way.
        for (int32_t i = 0; i < n; ++i) Debug_WriteValue(&stack->items[stack->count - 1 - start - i], reply);
        break;
    }
    case kPageQueue: {
        const auto* queue = static_cast<const CDS_Queue*>(structure);
        // The live elements lie between head and tail, so positions count from head and the size
        // is their difference.
        const int32_t n = Debug_WritePageHeader(reply, queue->tail - queue->head, &start);
        for (int32_t i = 0; i < n; ++i) Debug_WriteValue(&queue->items[queue->head + start + i], reply);
        break;
    }
    case kPagePriority: {
        const auto* priority = static_cast<const CDS_Priority*>(structure);
        const int32_t n = Debug_WritePageHeader(reply, priority->count, &start);
        for (int32_t i = 0; i < n; ++i) {
            Debug_WriteValue(&priority->values[start + i], reply);
            // Each element is a full value followed by its priority as a bare double, without a
            // kind word.
            Debug_WriteF64(reply, priority->priorities[start + i].real);
        }
        break;
    }
    case kPageMap:
        WriteMapPage(reply, static_cast<const CDS_Map*>(structure), start);
        DsMutex_Unlock();
        break;
    case kPageGrid:
        // For a grid the start field is a column number, not an element offset.
        WriteGrid(reply, static_cast<const CDS_Grid*>(structure), start);
        break;
    default:
        break;
    }
}

void Debug_CmdBufferPage(IBuffer* reply, IBuffer* request)
{
    const int32_t left = request->size - request->position;
    int32_t n = 0;
    if (left >= 4) std::memcpy(&n, request->data + request->position, 4);
    request->Seek(kSeekRelative, 4);
    if (n < 0) n = 0;
    // The count is cut to the 8-byte index and page pairs that really follow it, so the loop
    // cannot read past the request. With 20 bytes left, (20 - 4) / 8 allows two pairs, whatever
    // the request claims.
    if (n > (left - 4) / 8) n = (left - 4) / 8 > 0 ? (left - 4) / 8 : 0;
    Debug_WriteU32(reply, uint32_t(n));
    for (int32_t i = 0; i < n; ++i) {
        int32_t index = 0;
        uint32_t page = 0;
        std::memcpy(&index, request->data + request->position, 4);
        std::memcpy(&page, request->data + request->position + 4, 4);
        request->Seek(kSeekRelative, 8);
        Debug_WriteU32(reply, uint32_t(index));
        IBuffer* buffer = Buffer_GetByIndex(index);
        // The reply cannot be its own source, since Raw may resize it in the middle of the copy.
        // It and the request are answered like a missing buffer.
        if (!buffer || buffer == request || buffer == reply) {
            Debug_WriteU32(reply, 0xffffffffu);
            continue;
        }
        const int32_t size = buffer->size;
        Debug_WriteU32(reply, uint32_t(size));
        Debug_WriteU32(reply, uint32_t(buffer->kind));
        Debug_WriteU32(reply, uint32_t(buffer->alignment));
        Debug_WriteU32(reply, uint32_t(buffer->position));
        int64_t start = int64_t(page) * kBufferPageBytes;
        // A page past the end becomes the last page. For size 2500 and page 7, start 7168 turns
        // into 2499 / 1024 * 1024 = 2048, leaving 452 bytes. Using size - 1 keeps a buffer of
        // exactly 2048 bytes from yielding an empty third page.
        if (start >= size) start = size > 0 ? int64_t((size - 1) / kBufferPageBytes) * kBufferPageBytes : 0;
        int64_t length = size - start;
        if (length > kBufferPageBytes) length = kBufferPageBytes;
        if (length < 0) length = 0;
        // The start actually used is sent, because it can differ from the page requested.
        Debug_WriteU32(reply, uint32_t(start));
        Debug_WriteU32(reply, uint32_t(length));
        if (length > 0) Raw(reply, buffer->data + start, int32_t(length));
    }
}

// ---- tags, capture and speed ----

void Debug_AddTag(uint32_t kind, const char* format, ...)
{
    // Only games of the layer format mark their frames for the debugger.
    if (!g_DebugLink.server || !Run_LayeredRooms) return;
    // The cap bounds memory while no debugger collects the tags: an open server is enough for tags
    // to gather, connected or not.
    if (int32_t(g_Tags.size()) >= kDebugMaxTags) {
        if (!g_TagOverflowReported) {
            g_MainConsole->Output(
                "Tag name array exceeds max length of %i per frame (reduce calls to debug_event)\n", kDebugMaxTags);
            g_TagOverflowReported = true;
        }
        return;
    }
    char text[512];
    va_list ap;
    va_start(ap, format);
    // Longer text is cut to 511 characters and still terminated.
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    g_Tags.push_back(Tag{kind, text});
}

int32_t Debug_TagCount() { return int32_t(g_Tags.size()); }

void Debug_CaptureOutput(const char* text)
{
    if (!text) return;
    if (g_Capture.empty()) {
        // Allocated on first use. The block then stays, so a non-empty vector means that something
        // was captured at some time, not that text is waiting.
        g_Capture.assign(size_t(kDebugCaptureSize), '\0');
        g_CaptureUsed = 0;
    }
    const size_t n = std::strlen(text);
    // Text that does not fit is dropped whole, though a shorter one may still fit later. From
    // empty, 32766 characters are accepted and 32767 are not, which leaves room for the
    // terminator.
    if (int64_t(g_CaptureUsed) + int64_t(n) >= kDebugCaptureSize - 1) return;
    std::memcpy(&g_Capture[size_t(g_CaptureUsed)], text, n);
    g_CaptureUsed += int32_t(n);
    g_Capture[size_t(g_CaptureUsed)] = '\0';
}

void Debug_WriteCapturedOutput(IBuffer* reply)
{
    if (g_Capture.empty()) {
        Debug_WriteString(reply, "");
        return;
    }
    // The same layout as Debug_WriteString, with the length already known. Sending also empties
    // the capture, so each text goes out once.
    Debug_WriteU32(reply, uint32_t(g_CaptureUsed + 1));
    Raw(reply, g_Capture.data(), g_CaptureUsed + 1);
    g_CaptureUsed = 0;
    g_Capture[0] = '\0';
}

// Blocks the calling script inside Debug_PausedLoop. Whether the debugger then steps or resumes,
// the result is true: the error counts as handled.
bool Debug_TakeError(const char* text)
{
    if (!Debug_IsConnected()) return false;
    // Stored before the loop starts, because Debug_WriteLastError can pick it up only while the
    // loop is running.
    g_LastError = text ? text : "";
    g_HasLastError = true;
    Debug_PausedLoop();
    // Forgotten here as well, in case the debugger resumed without fetching it.
    g_LastError.clear();
    g_HasLastError = false;
    return true;
}

void Debug_WriteLastError(IBuffer* reply)
{
    Debug_WriteString(reply, g_HasLastError ? g_LastError.c_str() : "");
    // Cleared after the write, which reads straight from this string.
    g_LastError.clear();
    g_HasLastError = false;
}

void Debug_ResetUpdateState()
{
    g_Tags.clear();
    g_TagOverflowReported = false;
    g_CaptureUsed = 0;
    // The block is kept for reuse; cutting the text to nothing is enough.
    if (!g_Capture.empty()) g_Capture[0] = '\0';
    g_Samples.clear();
    g_SpeedSum = 0;
    g_SpeedFrames = 0;
}

void Debug_RecordSpeedSample(float value)
{
    if (Run_LayeredRooms) {
        // Kept singly so that the debugger can see each frame rather than an average.
        if (int32_t(g_Samples.size()) < kSampleRoom) g_Samples.push_back(value);
        return;
    }
    g_SpeedSum += value;
    ++g_SpeedFrames;
}

uint64_t Debug_HeapBytesInUse()
{
    const struct mallinfo2 info = mallinfo2();
    // The first figure covers allocations inside malloc's arenas, the second the large blocks it
    // maps separately; neither includes the other.
    return uint64_t(info.uordblks) + uint64_t(info.hblkhd);
}

void Debug_WriteMemoryFigure(IBuffer* reply)
{
    const uint64_t heap = Debug_HeapBytesInUse();
    // The subtracted part is the link's fixed buffer size, the reply at its present size and the
    // capture block if it exists.
    const uint64_t own = uint64_t(kDebuggerBufferSize) + uint64_t(reply->size) +
                         (g_Capture.empty() ? 0 : uint64_t(kDebugCaptureSize));
    // Clamped to 0, since an unsigned difference below zero would show as a huge figure.
    Debug_WriteU32(reply, uint32_t(heap > own ? heap - own : 0));
    Debug_WriteU64(reply, 0);
}

// Answers the debugger's regular poll and empties what it sends: samples or the speed sum, tags
// and captured text start afresh for the next one. The field order depends on Run_LayeredRooms, so
// both ends must agree on that setting.
void Debug_CmdUpdate(IBuffer* reply, IBuffer* request)
{
    uint32_t echo = 0;
    int32_t flags = 0;
    const int32_t left = request->size - request->position;
    if (left >= 4) std::memcpy(&echo, request->data + request->position, 4);
    if (left >= 8) std::memcpy(&flags, request->data + request->position + 4, 4);
    // Takes the two words, or whatever is left of a shorter request. With 4 to 7 bytes left the
    // echo is read and the flags stay 0.
    request->Seek(kSeekRelative, left >= 8 ? 8 : left > 0 ? left : 0);
    Debug_WriteU32(reply, Run_Paused ? 1 : 0);
    Debug_WriteU32(reply, echo);
    if (!Run_LayeredRooms) {
        // No frame since the last update averages to 0.
        const int32_t average = g_SpeedFrames > 0 ? int32_t(g_SpeedSum / float(g_SpeedFrames)) : 0;
        Debug_WriteU32(reply, uint32_t(average));
        g_SpeedSum = 0;
        g_SpeedFrames = 0;
    } else {
        Debug_WriteU32(reply, uint32_t(g_Samples.size()));
        for (float f : g_Samples) Raw(reply, &f, 4);
        Debug_WriteU32(reply, uint32_t(Run_Fps));
        g_Samples.clear();
    }
    Debug_WriteMemoryFigure(reply);
    if (Run_LayeredRooms) {
        // Sixteen bits are enough because Debug_AddTag stops at kDebugMaxTags, 4096.
        const uint16_t count = uint16_t(g_Tags.size());
        Raw(reply, &count, 2);
        for (const Tag& t : g_Tags) {
            const uint16_t kind = uint16_t(t.kind);
            Raw(reply, &kind, 2);
            Debug_WriteString(reply, t.text.c_str());
        }
        g_Tags.clear();
        g_TagOverflowReported = false;
    }
    Debug_WriteCapturedOutput(reply);
    // Both switches are set from each request, so the debugger has to repeat the flags it wants.
    // Flags 3 turn the profiler on and frame pacing off; flags 0, or none sent, do the reverse.
    Profiler_SetEnabled((flags & 1) != 0);
    FramePacing_Enabled = (flags & 2) ? 0 : 1;
    std::vector<uint8_t> block;
    Profiler_WriteToDebugger(&block);
    // The profiler's data goes last and without a length from here; an empty block adds nothing to
    // the reply.
    if (!block.empty()) Raw(reply, block.data(), int32_t(block.size()));
}

// ---- element edits ----

namespace {

// Overwrites one element in place. The value must not be the element itself, as its contents are
// released before the copy.
void Replace(Value* element, const Value* value)
{
    Value_Free(element);
    // Leaves a plain undefined value for Value_Copy to fill instead of the released contents.
    Value_SetUndefined(element);
    element->flags = 0;
    Value_Copy(element, value);
}

// The cast is unchecked, so T has to match the pool. Callers test for null before using the
// result.
template <class T>
T* Structure(const DsPool* pool, int32_t index)
{
    return static_cast<T*>(DsPool_Get(pool, index));
}

}  // namespace

bool Debug_SetDsListItem(int32_t index, int32_t position, const Value* value)
{
    auto* list = Structure<CDS_List>(&DsList_PoolRecord, index);
    if (!list || position < 0 || position >= list->count) return false;
    Replace(&list->items[position], value);
    return true;
}

bool Debug_SetDsStackItem(int32_t index, int32_t position, const Value* value)
{
    auto* stack = Structure<CDS_Stack>(&DsStack_PoolRecord, index);
    if (!stack || position < 0 || position >= stack->count) return false;
    // Counted from the top like the pages, so the position shown by the debugger can be sent back
    // unchanged.
    Replace(&stack->items[stack->count - 1 - position], value);
    return true;
}

bool Debug_SetDsQueueItem(int32_t index, int32_t position, const Value* value)
{
    auto* queue = Structure<CDS_Queue>(&DsQueue_PoolRecord, index);
    // With head 3 and tail 7, positions 0 to 3 are accepted and name items[3] to items[6].
    if (!queue || position < 0 || position >= queue->tail - queue->head) return false;
    Replace(&queue->items[queue->head + position], value);
    return true;
}

bool Debug_SetDsPriorityItem(int32_t index, int32_t position, const Value* value)
{
    auto* priority = Structure<CDS_Priority>(&DsPriority_PoolRecord, index);
    if (!priority || position < 0 || position >= priority->count) return false;
    // Changes the value alone; its priority stays as it was.
    Replace(&priority->values[position], value);
    return true;
}

bool Debug_SetDsMapItem(int32_t index, int32_t position, const Value* value)
{
    if (index < 0 || index >= DsMap_PoolRecord.count) return false;
    // Held over the lookup, the walk and the edit. The result is collected in done so that one
    // unlock serves every outcome after this point.
    DsMutex_Lock();
    bool done = false;
    auto* map = Structure<CDS_Map>(&DsMap_PoolRecord, index);
    if (map && map->table && position >= 0 && position < map->table->count) {
        DsMapNode* node = DsMap_FirstNode(map);
        // Walks in the same order as WriteMapPage, so a position names the entry shown there as
        // long as the map has not changed in between.
        for (int32_t i = 0; node && i < position; ++i) node = DsMap_NextNode(map, node);
        if (node) {
            // The key is left alone, so the entry keeps its place in the table.
            Replace(&node->value, value);
            done = true;
        }
    }
    DsMutex_Unlock();
    return done;
}

bool Debug_SetDsGridCell(int32_t index, int32_t x, int32_t y, const Value* value)
{
    auto* grid = Structure<CDS_Grid>(&DsGrid_PoolRecord, index);
    if (!grid || !grid->cells || x < 0 || y < 0 || x >= grid->width || y >= grid->height) return false;
    DsGrid_SetCell(grid, x, y, value);
    return true;
}

void Debug_CmdSetDsElement(IBuffer* reply, IBuffer* request)
{
    // The fixed part of the request: structure kind, index, position, second coordinate (read for
    // grids alone) and value type. The value follows.
    uint32_t fields[5] = {};
    const int32_t left = request->size - request->position;
    bool ok = left >= 20;
    if (ok) {
        std::memcpy(fields, request->data + request->position, 20);
        request->Seek(kSeekRelative, 20);
    }
    Value value{};
    Value_SetUndefined(&value);
    // Type 1 is a string block; any other type is read as a double.
    if (ok && fields[4] == 1) {
        uint32_t n = 0;
        uint8_t* bytes = Debug_ReadBytes(request, &n);
        // The text must end inside its block.
        ok = bytes && std::memchr(bytes, 0, n) != nullptr;
        if (ok) Value_InitString(&value, reinterpret_cast<const char*>(bytes));
        delete[] bytes;
    } else if (ok) {
        ok = request->size - request->position >= 8;
        double d = 0;
        if (ok) {
            std::memcpy(&d, request->data + request->position, 8);
            request->Seek(kSeekRelative, 8);
        }
        value = Value{};
        value.kind = KIND_NUMBER;
        value.real = d;
    }
    bool done = false;
    if (ok) {
        const int32_t index = int32_t(fields[1]), position = int32_t(fields[2]);
        // These numbers match the page kinds kPageList to kPageGrid. An unknown one leaves done
        // false.
        switch (fields[0]) {
        case 0: done = Debug_SetDsListItem(index, position, &value); break;
        case 1: done = Debug_SetDsMapItem(index, position, &value); break;
        case 2: done = Debug_SetDsStackItem(index, position, &value); break;
        case 3: done = Debug_SetDsQueueItem(index, position, &value); break;
        case 4: done = Debug_SetDsPriorityItem(index, position, &value); break;
        // For a grid, position is the column and the fourth field the row.
        case 5: done = Debug_SetDsGridCell(index, position, int32_t(fields[3]), &value); break;
        default: break;
        }
    }
    // Reached on success and failure alike, so the temporary value is released once.
    Value_Free(&value);
    // One word answers every case: a short request, an unknown kind and a position out of range
    // all give 0.
    Debug_WriteU32(reply, done ? 1 : 0);
}

void Debug_WriteDsCounts(IBuffer* reply)
{
    // The order here is list, stack, map, queue, priority queue, grid. It differs from the page
    // kinds, where map comes before stack, so those numbers cannot index this reply.
    for (const DsPool* pool : {&DsList_PoolRecord, &DsStack_PoolRecord, &DsMap_PoolRecord, &DsQueue_PoolRecord,
                               &DsPriority_PoolRecord, &DsGrid_PoolRecord})
        Debug_WriteU32(reply, uint32_t(pool->count));
}
