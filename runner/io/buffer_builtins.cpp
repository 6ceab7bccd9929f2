// The "Buffers.." builtin family: scripts reach buffers by index.
#include <algorithm>
#include <climits>
#include <cstdio>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"
#include "runner/code/builtin_result.h"
#include "runner/io/buffer_table.h"
#include "runner/code/builtin_families.h"

namespace {
// Stands in while no vertex buffers are installed: every lookup fails, so the copies report an
// error instead of calling through a null pointer.
bool NoVertexBuffer(int32_t, BufferVertexData*) { return false; }
int32_t NoVertexFormat(int32_t) { return -1; }
constexpr BufferVertexServices kNoVertices = {NoVertexBuffer, NoVertexFormat};
}  // namespace

BufferVertexServices g_BufferVertices = kNoVertices;

void BufferVertices_Reset() { g_BufferVertices = kNoVertices; }

namespace {


// The buffer an argument names, or null after "Illegal Buffer Index %d".
IBuffer* BufferArg(const Value* args, int n)
{
    const int32_t index = Arg_GetInt32(args, n);
    IBuffer* b = Buffer_GetByIndex(index);
    // Control comes back here after the error is raised, so callers must test for null and leave
    // their default result in place.
    if (!b) VM_Error("Illegal Buffer Index %d", index);
    return b;
}

// The quiet lookups: an argument of a kind that names no index gives null.
IBuffer* QuietBufferArg(const Value* args)
{
    // Only kinds that convert to an index are converted; anything else, such as undefined, is
    // answered without raising a conversion error.
    switch (Value_Kind(&args[0])) {
    case KIND_NUMBER:
    case KIND_STRING:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL: return Buffer_GetByIndex(Arg_GetInt32(args, 0));
    default: return nullptr;
    }
}

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

BUILTIN(F_BufferCreate)
{
    // The failure value is set first, so each early return below leaves -1 for the script.
    Result_SetReal(result, -1);
    const int32_t size = Arg_GetInt32(args, 0);
    const int32_t kind = Arg_GetInt32(args, 1);
    const int32_t alignment = Arg_GetInt32(args, 2);
    if (size < 1) {
        VM_Error("buffer_create: Illegal size %d", size);
        return;
    }
    // Both ends are allowed: 1 and 1024 pass, 0 and 1025 do not. The kind is checked later, by
    // Buffer_Create.
    if (alignment < 1 || alignment > 1024) {
        VM_Error("buffer_create: Illegal alignment size %d", alignment);
        return;
    }
    Result_SetReal(result, Buffer_Create(size, kind, alignment));
}

BUILTIN(F_BufferDelete)
{
    const int32_t index = Arg_GetInt32(args, 0);
    IBuffer* b = Buffer_GetByIndex(index);
    // Deleting an index that names no buffer does nothing and raises no error.
    if (!b) return;
    // Other holders count themselves in inUse; deleting now would leave them with a dangling
    // pointer.
    if (b->inUse > 0) {
        VM_Error("Cannot delete buffer, it's in use by %d others", b->inUse);
        return;
    }
    Buffer_DeleteByIndex(index);
}

BUILTIN(F_BufferWrite)
{
    Result_SetReal(result, -1);
    // The value is passed as it came, since how to convert it depends on the type in argument 1.
    // The result is the code Write gives.
    if (IBuffer* b = BufferArg(args, 0)) Result_SetReal(result, b->Write(Arg_GetInt32(args, 1), &args[2]));
}

BUILTIN(F_BufferRead)
{
    Result_SetReal(result, 0);
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    // Read puts the value straight into result. On failure the result may hold an error number
    // instead, which the lines below replace with 0.
    const int32_t code = b->Read(Arg_GetInt32(args, 1), result);
    // Running past the end is the one failure that also raises a script error; it is known by the
    // number left in result. The result is set to 0 before the error is raised.
    if (code != kBufferOk && Value_Kind(result) == KIND_NUMBER && result->real == kBufferReadPastEnd) {
        Result_SetReal(result, 0);
        VM_Error("Attempting to read from outside the buffer, returning 0");
    }
    if (code != kBufferOk) Result_SetReal(result, 0);
}

BUILTIN(F_BufferPeek)
{
    // Frees what the old result held before it is overwritten. Undefined is then the answer for an
    // illegal index.
    if (Value_NeedsFree(result)) Value_Free(result);
    Value_SetUndefined(result);
    if (IBuffer* b = BufferArg(args, 0)) b->Peek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), result);
}

BUILTIN(F_BufferPoke)
{
    if (IBuffer* b = BufferArg(args, 0)) b->Poke(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), &args[3]);
}

BUILTIN(F_BufferSeek)
{
    Result_SetReal(result, -1);
    if (IBuffer* b = BufferArg(args, 0)) Result_SetReal(result, b->Seek(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2)));
}

BUILTIN(F_BufferTell)
{
    Result_SetReal(result, -1);
    if (IBuffer* b = BufferArg(args, 0)) Result_SetReal(result, b->position);
}

BUILTIN(F_BufferGetSize)
{
    Result_SetReal(result, -1);
    if (IBuffer* b = BufferArg(args, 0)) Result_SetReal(result, b->size);
}

BUILTIN(F_BufferGetType)
{
    // A bad index or argument kind gives -1 here without an error, unlike buffer_get_size, which
    // reports it.
    const IBuffer* b = QuietBufferArg(args);
    Result_SetReal(result, b ? b->kind : -1);
}

BUILTIN(F_BufferGetAlignment)
{
    const IBuffer* b = QuietBufferArg(args);
    Result_SetReal(result, b ? b->alignment : -1);
}

BUILTIN(F_BufferExists)
{
    // The fields are set by hand so that the script gets a real bool; Result_SetReal would give a
    // number.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->real = QuietBufferArg(args) ? 1.0 : 0.0;
    result->flags = 0;
    result->kind = KIND_BOOL;
}

BUILTIN(F_BufferGetAddress)
{
    IBuffer* b = BufferArg(args, 0);
    // On an illegal index the result is left as it was.
    if (!b) return;
    if (Value_NeedsFree(result)) Value_Free(result);
    // This is the buffer's own memory, not a copy, and it does not keep the buffer alive. The
    // script must not use it after deleting the buffer.
    result->ptr = b->data;
    result->flags = 0;
    result->kind = KIND_PTR;
}

BUILTIN(F_BufferSizeof) { Result_SetReal(result, Buffer_SizeOfType(Arg_GetInt32(args, 0))); }

BUILTIN(F_BufferResize)
{
    if (IBuffer* b = BufferArg(args, 0)) b->Resize(Arg_GetInt32(args, 1));
}

BUILTIN(F_BufferFill)
{
    if (IBuffer* b = BufferArg(args, 0))
        b->Fill(Arg_GetInt32(args, 1), Arg_GetInt32(args, 4), Arg_GetInt32(args, 2), &args[3], -1, true);
}

BUILTIN(F_BufferCopy)
{
    Result_SetReal(result, 0);
    const int32_t from = Arg_GetInt32(args, 0);
    const int32_t to = Arg_GetInt32(args, 3);
    // The source is checked before the destination, so with two bad indices only the source is
    // reported.
    IBuffer* source = Buffer_GetByIndex(from);
    if (!source) {
        VM_Error("Illegal Source Buffer Index %d", from);
        return;
    }
    IBuffer* target = Buffer_GetByIndex(to);
    if (!target) {
        VM_Error("Illegal Destination Buffer Index %d", to);
        return;
    }
    // Compared after the lookups, so a pair of equal but illegal indices is reported as illegal,
    // not as the same buffer.
    if (source == target) {
        VM_Error("Source and Destination buffers can't be the same");
        return;
    }
    source->Copy(Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), target, Arg_GetInt32(args, 4));
}

BUILTIN(F_BufferSave)
{
    Result_SetReal(result, 0);
    // Passes a fixed 0 and -1 where buffer_save_ext takes its third and fourth arguments from the
    // script.
    if (IBuffer* b = BufferArg(args, 0)) b->Save(Arg_GetString(args, 1), 0, -1);
}

BUILTIN(F_BufferSaveExt)
{
    if (IBuffer* b = BufferArg(args, 0)) b->Save(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3));
}

// A new empty grow buffer filled by load; destroyed with the message when
// that fails.
template <typename Fill>
void NewFilledBuffer(Value* result, const char* text, Fill fill)
{
    Result_SetReal(result, -1);
    // Stays outside the table until it is filled, so a failed load uses up no index and no script
    // can see a half-filled buffer.
    auto* b = new Buffer_Standard();
    if (!fill(b)) {
        // Nobody else knows the buffer yet, so it must be deleted here. It goes before the error
        // is raised.
        delete b;
        VM_Error("Cannot load buffer file %s", text ? text : "");
        return;
    }
    // The table takes over ownership; from here the buffer is removed through its index.
    Result_SetReal(result, Buffer_Adopt(b));
}

BUILTIN(F_BufferLoad)
{
    const char* name = Arg_GetString(args, 0);
    // Load returns 0 on failure, which makes NewFilledBuffer drop the new buffer.
    NewFilledBuffer(result, name, [name](IBuffer* b) { return b->Load(name, 0, -1, 0) != 0; });
}

BUILTIN(F_BufferLoadExt)
{
    // Loads into an existing buffer, so no index is made and the code Load returns is not passed
    // on.
    if (IBuffer* b = BufferArg(args, 0)) b->Load(Arg_GetString(args, 1), 0, -1, Arg_GetInt32(args, 2));
}

BUILTIN(F_BufferLoadPartial)
{
    if (IBuffer* b = BufferArg(args, 0))
        b->Load(Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

BUILTIN(F_BufferMd5)
{
    if (IBuffer* b = BufferArg(args, 0)) b->MD5(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

BUILTIN(F_BufferSha1)
{
    if (IBuffer* b = BufferArg(args, 0)) b->SHA1(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

BUILTIN(F_BufferBase64Encode)
{
    if (IBuffer* b = BufferArg(args, 0)) b->Base64Encode(result, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2));
}

BUILTIN(F_BufferBase64Decode)
{
    const char* text = Arg_GetString(args, 0);
    // Shares the path of buffer_load: decode into a new buffer, then adopt it, or delete it when
    // the decoding returns 0.
    NewFilledBuffer(result, text, [text](IBuffer* b) { return b->Base64Decode(text, 0, -1) != 0; });
}

BUILTIN(F_BufferBase64DecodeExt)
{
    if (IBuffer* b = BufferArg(args, 0)) b->Base64Decode(Arg_GetString(args, 1), Arg_GetInt32(args, 2), -1);
}

// buffer_compress and buffer_decompress: a non-empty block becomes a new buffer.
template <typename Make>
void FromBlock(Value* result, const Value* args, Make make)
{
    Result_SetReal(result, -1);
    IBuffer* b = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!b) {
        Error_Report("Error in buffer_compress(): Illegal Buffer Index", false);
        return;
    }
    // Starts at 0, so a block whose length was never set counts as empty.
    int32_t n = 0;
    uint8_t* block = make(b, &n);
    if (!block) return;
    // An empty block gets no buffer, and since nothing takes it over it has to be freed here. The
    // result stays -1.
    if (n <= 0) {
        MEM_FREE(block);
        return;
    }
    // Passing true hands the block to the new buffer, which frees it later; it must not be freed
    // here as well. The new buffer is fixed, with alignment 1.
    Result_SetReal(result, Buffer_CreateFromMemory(block, n, true));
}

BUILTIN(F_BufferCompress)
{
    const int32_t offset = Arg_GetInt32(args, 1);
    const int32_t size = Arg_GetInt32(args, 2);
    // Offset and size are read beforehand and captured, so that FromBlock needs to know only the
    // buffer and the length.
    FromBlock(result, args, [offset, size](IBuffer* b, int32_t* n) { return b->Compress(offset, size, n); });
}

BUILTIN(F_BufferDecompress)
{
    FromBlock(result, args, [](IBuffer* b, int32_t* n) { return b->Decompress(n); });
}

BUILTIN(F_BufferGetSurface)
{
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const int32_t surface = Arg_GetInt32(args, 1);
    // Tested before the buffer is touched, so a missing surface leaves its contents unchanged.
    if (!g_BufferSurfaces.exists(surface)) {
        VM_Error("surface does not exist %d", surface);
        return;
    }
    b->GetSurface(surface, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

BUILTIN(F_BufferSetSurface)
{
    IBuffer* b = BufferArg(args, 0);
    if (!b) return;
    const int32_t surface = Arg_GetInt32(args, 1);
    if (!g_BufferSurfaces.exists(surface)) {
        VM_Error("surface does not exist %d", surface);
        return;
    }
    b->SetSurface(surface, Arg_GetInt32(args, 3), Arg_GetInt32(args, 4));
}

// The checks of the vertex-buffer copies, in their order; the first failed
// one reports "<name>: <text>" and stops.
struct VertexCopy {
    const char* name;
    bool create;  // the create forms check the alignment
    bool ranged;  // first vertex and count given
    // Filled by Check. Bytes and From use it, so they may be called only after Check has returned
    // true.
    BufferVertexData vb;
    int32_t bytesPerVertex = 0;
    int32_t first = 0;
    int32_t count = 0;

    bool Fail(const char* text) const
    {
        // A longer message is cut to 159 characters and still ends in a zero.
        char message[160];
        std::snprintf(message, sizeof message, "%s: %s", name, text);
        Error_Report(message, false);
        // Returning false lets Check report and stop in one statement.
        return false;
    }

    bool Check(int32_t vertexBuffer, int32_t alignment, int32_t firstVertex, int32_t vertexCount)
    {
        // Fills vb, which all later checks read, so it has to come first.
        if (!g_BufferVertices.get(vertexBuffer, &vb))
            return Fail(create ? "Specified vertex buffer doesn't exist." : "Illegal Vertex Buffer Index");
        if (vb.frozen)
            return Fail(create ? "Can't create buffer from frozen vertex buffer."
                               : "Can't copy from frozen vertex buffer.");
        // Also catches a vertex buffer with no format or no memory, so From never starts from a
        // null pointer.
        if (vb.vertexCount <= 0 || vb.formatId == -1 || !vb.data)
            return Fail(create ? "Can't create buffer from empty vertex buffer."
                               : "Can't copy from empty vertex buffer.");
        if (create && (alignment < 1 || alignment > 1024)) return Fail("Illegal alignment size");
        // The forms without a range ignore the two arguments and take the whole vertex buffer from
        // vertex 0.
        first = ranged ? firstVertex : 0;
        count = ranged ? vertexCount : vb.vertexCount;
        if (ranged && count < 1) return Fail("Specified number of verts invalid.");
        // The start must be an existing vertex: with 100 vertices, 99 passes and 100 fails.
        if (ranged && (first < 0 || first >= vb.vertexCount)) return Fail("Specified start vertex out of range.");
        // Vertex formats are asked for only after formatId is known not to be -1.
        bytesPerVertex = g_BufferVertices.formatBytes(vb.formatId);
        if (bytesPerVertex <= 0) {
            if (ranged) return Fail("vertex format is invalid.");
            bytesPerVertex = 0;
        }
        // A count running past the end is shortened, not refused: with 100 vertices, first 90 and
        // count 20 give 10. The start check above keeps the result at 1 or more, and subtracting
        // avoids the overflow that first + count could have.
        if (count > vb.vertexCount - first) count = vb.vertexCount - first;
        return true;
    }
    // Multiplied in 64 bits and capped: 36 bytes times 100000000 vertices is 3600000000, which
    // does not fit in int32_t and becomes 2147483647.
    int32_t Bytes() const { return int32_t(std::min<int64_t>(int64_t(bytesPerVertex) * count, INT32_MAX)); }
    // The start in bytes: first 90 at 24 bytes per vertex is 2160 bytes into the data.
    const uint8_t* From() const { return vb.data + int64_t(bytesPerVertex) * first; }
};

void CreateFromVertices(Value* result, VertexCopy copy, int32_t vertexBuffer, int32_t kind, int32_t alignment,
                        int32_t first, int32_t count)
{
    Result_SetReal(result, -1);
    // Runs before the buffer is made, so a refused copy leaves no stray buffer in the table.
    if (!copy.Check(vertexBuffer, alignment, first, count)) return;
    const int32_t index = Buffer_Create(copy.Bytes(), kind, alignment);
    // An unknown kind makes Buffer_Create return -1, for which this lookup gives null, so the one
    // test below covers that case too.
    IBuffer* b = Buffer_GetByIndex(index);
    if (!b) {
        Error_Report("buffer_create_from_vertex_buffer: Error occurred created buffer", false);
        return;
    }
    Result_SetReal(result, index);
    // The new buffer was made with just this many bytes, so the copy starts at 0 and needs neither
    // growing nor wrapping.
    IBuffer_CopyMemory(b, copy.From(), copy.Bytes(), 0, copy.Bytes(), 0, false, false, false);
}

BUILTIN(F_BufferCreateFromVertexBuffer)
{
    // The second flag is false, so the two zeros passed for first and count are ignored.
    CreateFromVertices(result, VertexCopy{"buffer_create_from_vertex_buffer", true, false, {}},
                       Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), 0, 0);
}

BUILTIN(F_BufferCreateFromVertexBufferExt)
{
    CreateFromVertices(result, VertexCopy{"buffer_create_from_vertex_buffer_ext", true, true, {}},
                       Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                       Arg_GetInt32(args, 4));
}

BUILTIN(F_BufferCopyFromVertexBuffer)
{
    VertexCopy copy{"buffer_copy_from_vertex_buffer", false, true, {}};
    // The 1 only fills the alignment place, which is not checked when create is false. The vertex
    // buffer is checked before the target, so its error is the one reported when both are wrong.
    if (!copy.Check(Arg_GetInt32(args, 0), 1, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) return;
    IBuffer* target = Buffer_GetByIndex(Arg_GetInt32(args, 3));
    if (!target) {
        copy.Fail("Illegal Destination Buffer Index");
        return;
    }
    // The two flags follow the target's kind: the first is set for a grow buffer or one of size 0,
    // the second for a wrap buffer.
    IBuffer_CopyMemory(target, copy.From(), copy.Bytes(), 0, copy.Bytes(), Arg_GetInt32(args, 4),
                       target->kind == kBufferGrow || target->size == 0, target->kind == kBufferWrap, false);
}

#undef BUILTIN

struct Entry {
    const char* name;
    BuiltinFn function;
    int32_t argumentCount;
};

// The count has to cover the highest argument the function reads, because the bodies do not check
// argc: buffer_fill reads args[4], so it needs 5. The last five functions are defined in
// buffer_async.cpp.
const Entry kBuffers[] = {
    {"buffer_create", F_BufferCreate, 3},
    {"buffer_delete", F_BufferDelete, 1},
    {"buffer_write", F_BufferWrite, 3},
    {"buffer_read", F_BufferRead, 2},
    {"buffer_peek", F_BufferPeek, 3},
    {"buffer_poke", F_BufferPoke, 4},
    {"buffer_seek", F_BufferSeek, 3},
    {"buffer_tell", F_BufferTell, 1},
    {"buffer_get_size", F_BufferGetSize, 1},
    {"buffer_get_type", F_BufferGetType, 1},
    {"buffer_get_alignment", F_BufferGetAlignment, 1},
    {"buffer_exists", F_BufferExists, 1},
    {"buffer_get_address", F_BufferGetAddress, 1},
    {"buffer_sizeof", F_BufferSizeof, 1},
    {"buffer_resize", F_BufferResize, 2},
    {"buffer_fill", F_BufferFill, 5},
    {"buffer_copy", F_BufferCopy, 5},
    {"buffer_save", F_BufferSave, 2},
    {"buffer_save_ext", F_BufferSaveExt, 4},
    {"buffer_load", F_BufferLoad, 1},
    {"buffer_load_ext", F_BufferLoadExt, 3},
    {"buffer_load_partial", F_BufferLoadPartial, 5},
    {"buffer_md5", F_BufferMd5, 3},
    {"buffer_sha1", F_BufferSha1, 3},
    {"buffer_base64_encode", F_BufferBase64Encode, 3},
    {"buffer_base64_decode", F_BufferBase64Decode, 1},
    {"buffer_base64_decode_ext", F_BufferBase64DecodeExt, 3},
    {"buffer_compress", F_BufferCompress, 3},
    {"buffer_decompress", F_BufferDecompress, 1},
    {"buffer_get_surface", F_BufferGetSurface, 5},
    {"buffer_set_surface", F_BufferSetSurface, 5},
    {"buffer_create_from_vertex_buffer", F_BufferCreateFromVertexBuffer, 3},
    {"buffer_create_from_vertex_buffer_ext", F_BufferCreateFromVertexBufferExt, 5},
    {"buffer_copy_from_vertex_buffer", F_BufferCopyFromVertexBuffer, 5},
    {"buffer_async_group_begin", F_BufferAsyncGroupBegin, 1},
    {"buffer_async_group_option", F_BufferAsyncGroupOption, 2},
    {"buffer_async_group_end", F_BufferAsyncGroupEnd, 0},
    {"buffer_save_async", F_BufferSaveAsync, 4},
    {"buffer_load_async", F_BufferLoadAsync, 4},
};

}  // namespace

void Buffer_RegisterBuiltins()
{
    // Made here so that the first allocation finds the lock ready; creating it on demand is itself
    // not guarded by a lock.
    Buffer_CreateAllocLock();
    for (const Entry& e : kBuffers) Builtin_Register(e.name, e.function, e.argumentCount, 0);
}
