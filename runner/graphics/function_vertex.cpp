// The vertex format and vertex buffer builtins.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/code/builtin_result.h"

namespace {

// Here the argument count is named, because many of these builtins check it themselves before they
// read args.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

// ---- the format builder ----

VertexFormat* g_Building = nullptr;
// The bit the next element will get. It is 1 after begin and moves up by one place per element; it
// is 0 when no format is open, and also once 32 elements have been added and the bit has been
// shifted out.
uint32_t g_NextBit = 0;

// Passes false where Fatal passes true. Both return void, so a builtin can report and leave in one
// return statement.
void Fail(const char* message) { Error_Report(message, false); }

BUILTIN(F_VertexFormatBegin)
{
    // Begin answers -1 on success as well as on failure; the id of the format comes from
    // F_VertexFormatEnd.
    Result_SetReal(result, -1);
    if (argc != 0) return Fail("vertex_format_begin(): Illegal argument count");
    // There is one builder for the whole program, so an open format has to be ended before another
    // can start.
    if (g_Building) return Fail("vertex_format_begin(): Can't start a new format, still creating another one.");
    g_Building = new VertexFormat;
    g_NextBit = 1;
}

// Shared by the adders whose type and usage are fixed. name serves only for the error text.
void AddFixed(const char* name, uint32_t type, uint32_t usage)
{
    char message[96];
    if (!g_Building) {
        std::snprintf(message, sizeof message, "%s(): haven't started a new format.", name);
        return Fail(message);
    }
    // With a format open, 0 can only mean that the bits have run out: the 32nd element takes the
    // top bit and the shift after it leaves nothing.
    if (g_NextBit == 0) {
        std::snprintf(message, sizeof message, "%s(): Too many elements", name);
        return Fail(message);
    }
    // The element keeps this bit, and CheckedWrite later uses it to mark the element as written,
    // so no two elements of a format may share one.
    VertexFormat_AddElement(g_Building, type, usage, g_NextBit);
    g_NextBit <<= 1;
}

BUILTIN(F_AddPosition) { AddFixed("vertex_format_add_position", kVertexFloat2, kUsagePosition); }
BUILTIN(F_AddPosition3d) { AddFixed("vertex_format_add_position_3d", kVertexFloat3, kUsagePosition); }
BUILTIN(F_AddNormal) { AddFixed("vertex_format_add_normal", kVertexFloat3, kUsageNormal); }
BUILTIN(F_AddColour) { AddFixed("vertex_format_add_colour", kVertexColour, kUsageColour); }
BUILTIN(F_AddTexcoord) { AddFixed("vertex_format_add_textcoord", kVertexFloat2, kUsageTexCoord); }

BUILTIN(F_AddCustom)
{
    const int32_t type = Arg_GetInt32(args, 0), usage = Arg_GetInt32(args, 1);
    // Both numbers are tested while still signed, so a negative one is refused before the casts
    // below could make it a large unsigned value.
    if (type < 1 || type > 6) return Fail("vertex_format_add_custom(): illegal types");
    if (usage < 1 || usage > int32_t(kUsageLast)) return Fail("vertex_format_add_custom(): illegal usage");
    // With no open format or no bit left this returns without a message, unlike AddFixed.
    if (!g_Building || g_NextBit == 0) return;
    VertexFormat_AddElement(g_Building, uint32_t(type), uint32_t(usage), g_NextBit);
    g_NextBit <<= 1;
}

BUILTIN(F_VertexFormatEnd)
{
    Result_SetReal(result, -1);
    if (!g_Building) return Fail("vertex_format_end(): Can't end format, you haven't started one yet.");
    // The finished format is handed over to VertexFormat_Register. The builder only forgets its
    // pointer and must not delete it; clearing it is also what lets the next begin succeed.
    Result_SetReal(result, double(VertexFormat_Register(g_Building)));
    g_Building = nullptr;
    g_NextBit = 0;
}

BUILTIN(F_VertexFormatDelete) { VertexFormat_Delete(Arg_GetUInt32(args, 0)); }

// ---- buffers ----

void Fatal(const char* message) { Error_Report(message, true); }

BUILTIN(F_VertexCreateBuffer)
{
    if (argc != 0) return Fatal("vertex_create_buffer: Illegal argument count");
    // The size is only a start: Reserve enlarges the buffer when the writers need more.
    Result_SetReal(result, VertexBuffer_Create(32768));
}

BUILTIN(F_VertexCreateBufferExt)
{
    const int32_t size = Arg_GetInt32(args, 0);
    // At least 256 bytes are asked for, so 100 becomes 256. The comparison is made on the signed
    // value, so a negative size also becomes 256 and not a huge unsigned one.
    Result_SetReal(result, VertexBuffer_Create(uint32_t(std::max(size, 256))));
}

BUILTIN(F_VertexDeleteBuffer)
{
    Result_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_delete_buffer: Illegal argument count");
    const int index = Arg_GetInt32(args, 0);
    if (!VertexBuffer_Get(index)) return Fatal("vertex_delete_buffer: Invalid vertex buffer specified");
    VertexBuffer_Destroy(index);
}

// An existing buffer that can still be written, else null.
VertexBuffer* Writable(const Value* args)
{
    VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    return b && !b->frozen ? b : nullptr;
}

BUILTIN(F_VertexBegin)
{
    VertexBuffer* b = Writable(args);
    if (!b) return VM_Error("Illegal vertex buffer specified");
    const VertexFormat* f = VertexFormat_Find(Arg_GetUInt32(args, 1));
    if (!f) return VM_Error("Illegal vertex format specified");
    // Writing restarts at the front, so vertices from an earlier begin are overwritten. The
    // capacity stays as it was.
    b->writeOffset = b->elementIndex = b->writtenMask = b->vertexCount = 0;
    // Any value but -1 marks the buffer as open for writing. The writers refuse or ignore calls
    // while it is -1, and freezing is possible only then.
    b->writingFormat = int32_t(f->id);
    // Kept for FastWrite, which counts calls to find the end of a vertex; the checked writers
    // compare masks instead.
    b->formatElementCount = uint32_t(f->elements.size());
}

BUILTIN(F_VertexEnd)
{
    VertexBuffer* b = Writable(args);
    if (!b) return VM_Error("Illegal vertex buffer specified.");
    // A mask that is not 0 means the checked writers have filled only some elements of the current
    // vertex.
    if (b->writtenMask != 0) return VM_Error("Must finish writing vertex before end.");
    // The format moves from writing to content. CheckedSubmit asks for the content format, so a
    // buffer filled by the writers has to pass through here before it is submitted.
    b->contentFormat = b->writingFormat;
    b->writingFormat = -1;
}

// Room for need more bytes at the write offset: capacity + capacity / 2 +
// stride until it fits.
bool Reserve(VertexBuffer* b, uint64_t need, uint32_t stride)
{
    // The sums are made in 64 bits, since the offset plus need could wrap in 32 and seem to fit.
    if (uint64_t(b->capacity) >= uint64_t(b->writeOffset) + need) return true;
    // With capacity 256, stride 20, offset 250 and need 20, the buffer must hold 270 bytes, and
    // one step gives 256 + 128 + 20 = 404. The stride counts as at least 1, so the loop also ends
    // when capacity and stride are both 0.
    uint64_t capacity = b->capacity;
    while (capacity < uint64_t(b->writeOffset) + need) capacity += capacity / 2 + std::max(stride, 1u);
    // Growth stops at the largest signed 32-bit size. Up to here nothing in the buffer has
    // changed, so a false answer leaves it usable as it was.
    if (capacity > 0x7fffffffu) return false;
    // The new block is held apart until it is known to exist: when realloc fails the old block is
    // still valid and still belongs to the buffer. On success the old pointer is dead, so pointers
    // into the data must not be kept across a call.
    auto* grown = static_cast<uint8_t*>(std::realloc(b->data, size_t(capacity)));
    if (!grown) return false;
    // realloc leaves the added part unset, so it is cleared from the old capacity on. This has to
    // come before capacity is updated below.
    std::memset(grown + b->capacity, 0, size_t(capacity - b->capacity));
    b->data = grown;
    b->capacity = uint32_t(capacity);
    return true;
}

// The element a writer fills: one whose usage (0: any) and type match and
// which this vertex has not had yet.
void CheckedWrite(const Value* args, uint32_t usage, uint32_t type, const void* value)
{
    VertexBuffer* b = Writable(args);
    if (!b) return Fatal("VERTEX BUILDER: Illegal vertex buffer specified.");
    if (b->writingFormat == -1) return Fatal("VERTEX BUILDER: Must use vertex_begin() before writing to buffer");
    const VertexFormat* f = VertexFormat_Find(uint32_t(b->writingFormat));
    if (!f) return Fatal("VERTEX BUILDER: vertex format invalid\n\n");
    // Room for the whole vertex is made at its first element. The offset stays put until the
    // vertex is complete, so the later elements already fit.
    if (b->writtenMask == 0 && !Reserve(b, f->stride, f->stride)) return;
    // Tells the two failures apart: no element of this kind in the format at all, or all of them
    // already filled for this vertex.
    bool present = false;
    const VertexElement* target = nullptr;
    // In a format with two float2 texcoords, the first vertex_texcoord call finds the first one
    // free and takes it; the second call finds that bit set and goes on to the next. A third call
    // before the vertex is complete ends in the error for an element already written.
    for (const VertexElement& e : f->elements) {
        if (e.type != type || (usage != 0 && e.usage != usage)) continue;
        present = true;
        if (!(b->writtenMask & e.bit)) {
            target = &e;
            break;
        }
    }
    if (!present) return Fatal("VERTEX BUILDER: Vertex format does not contain selected type.\n\n");
    if (!target) return Fatal("VERTEX BUILDER: element already written, must write the whole vertex first\n\n");
    // The value lands at the element's own offset, so a script may give the elements of different
    // kinds in any order within a vertex.
    std::memcpy(b->data + b->writeOffset + target->offset, value, VertexElement_Size(type));
    b->writtenMask |= target->bit;
    // The vertex is complete once every bit of the format is set. Only then do the count and the
    // offset move on, and the mask starts empty for the next vertex.
    if (b->writtenMask == f->elementMask) {
        b->writtenMask = 0;
        ++b->vertexCount;
        b->writeOffset += f->stride;
    }
}

// The fast writers trust the order of the format; a call they cannot honour
// (no buffer, a frozen one, no open builder) is ignored.
void FastWrite(const Value* args, uint32_t type, const void* value)
{
    VertexBuffer* b = Writable(args);
    if (!b || b->writingFormat == -1) return;
    const VertexFormat* f = VertexFormat_Find(uint32_t(b->writingFormat));
    if (!f) return;
    const uint32_t size = VertexElement_Size(type);
    // Called for each element, because the offset moves with each one. The larger of the two sizes
    // is asked for, as nothing here ties the written type to the format, and its size could exceed
    // the stride.
    if (!Reserve(b, std::max(size, f->stride), f->stride)) return;
    std::memcpy(b->data + b->writeOffset, value, size);
    // The offset moves by the element just written, not by a whole vertex, so values must arrive
    // in format order and with the sizes the format has. One call of another size shifts
    // everything after it.
    b->writeOffset += size;
    // A vertex is counted by the number of calls: with three elements in the format, every third
    // call adds one, whatever its type was.
    if (++b->elementIndex >= b->formatElementCount) {
        ++b->vertexCount;
        b->elementIndex = 0;
    }
}

// Each writer's value, from its arguments after the buffer.
struct Element {
    uint32_t type;
    // Sixteen bytes hold the largest value a writer makes, four floats. How many of them count
    // follows from type through VertexElement_Size.
    uint8_t bytes[16];
};

Element Floats(const Value* args, int n)
{
    // The number of floats doubles as the vertex type, so the float type constants must equal
    // their float counts: the two floats of a position have to match an element added as
    // kVertexFloat2.
    Element e{uint32_t(n), {}};
    for (int i = 0; i < n; ++i) {
        // Argument 0 is the buffer, so the values start at 1.
        const float f = Arg_GetFloat(args, i + 1);
        std::memcpy(e.bytes + i * 4, &f, 4);
    }
    return e;
}

Element Word(uint32_t type, uint32_t v)
{
    Element e{type, {}};
    std::memcpy(e.bytes, &v, 4);
    return e;
}

// Colour and alpha arrive as two arguments and are packed into one word; Argb below takes a word
// that is already packed.
Element Colour(const Value* args) { return Word(kVertexColour, Colour_MakeARGB(Arg_GetUInt32(args, 1), Arg_GetFloat(args, 2))); }
Element Argb(const Value* args) { return Word(kVertexColour, Arg_GetUInt32(args, 1)); }

Element UByte4(const Value* args)
{
    Element e{kVertexUByte4, {}};
    // Only the low eight bits of each argument are kept, so 300 is stored as 44.
    for (int i = 0; i < 4; ++i) e.bytes[i] = uint8_t(Arg_GetUInt32(args, i + 1) & 0xff);
    return e;
}

// Makes the checked and the fast builtin of one writer from the same value expression, so both
// store the same bytes. make is pasted into each body and reads that body's args. The count
// includes the buffer and, like usage, matters only to the checked one.
#define WRITER(name, args_, usage, make)                                                       \
    BUILTIN(F_Checked##name)                                                                    \
    {                                                                                           \
        if (argc != args_) return Fatal("VERTEX BUILDER: Illegal argument count");              \
        const Element e = make;                                                                 \
        CheckedWrite(args, usage, e.type, e.bytes);                                             \
    }                                                                                           \
    BUILTIN(F_Fast##name)                                                                       \
    {                                                                                           \
        (void)argc;                                                                             \
        const Element e = make;                                                                 \
        FastWrite(args, e.type, e.bytes);                                                       \
    }

// Position has 3 arguments: the buffer, x and y. The rows with usage 0 fill the first free element
// of their type whatever its usage, so vertex_float2 can fill a position or a texcoord.
WRITER(Position, 3, kUsagePosition, Floats(args, 2))
WRITER(Position3d, 4, kUsagePosition, Floats(args, 3))
WRITER(Colour, 3, kUsageColour, Colour(args))
WRITER(Argb, 2, kUsageColour, Argb(args))
WRITER(Texcoord, 3, kUsageTexCoord, Floats(args, 2))
WRITER(Normal, 4, kUsageNormal, Floats(args, 3))
WRITER(Float1, 2, 0, Floats(args, 1))
WRITER(Float2, 3, 0, Floats(args, 2))
WRITER(Float3, 4, 0, Floats(args, 3))
WRITER(Float4, 5, 0, Floats(args, 4))
WRITER(UByte4, 5, 0, UByte4(args))
#undef WRITER

void Submit(Value* args)
{
    // The last step of both submit builtins. A refused format is therefore reported as fatal even
    // on the fast path.
    if (!VertexBuffer_Submit(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetPtrOrInt(args, 2)))
        Fatal("vertex_submit: vertex format invalid");
}

BUILTIN(F_CheckedSubmit)
{
    Result_SetReal(result, -1);
    if (argc != 3) return Fatal("vertex_submit: Illegal argument count");
    const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b) return Fatal("vertex_submit: Illegal vertex buffer specified.");
    // The content format is -1 until vertex_end, or one of the builtins that copy a binary buffer,
    // has set it.
    if (b->contentFormat == -1) return Fatal("vertex_submit: Must finish with vertex_end() before submitting.");
    const int32_t primitive = Arg_GetInt32(args, 1);
    // The accepted range depends on the buffer: a frozen one stops at kPrTriangleStrip, any other
    // goes on to kPrTriangleFan. This relies on the numeric order of the primitive constants.
    if (primitive < kPrPointList || primitive > (b->frozen ? kPrTriangleStrip : kPrTriangleFan))
        return Fatal("vertex_submit: Primitive type error.");
    Submit(args);
}

BUILTIN(F_FastSubmit)
{
    Result_SetReal(result, -1);
    const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    const int32_t primitive = Arg_GetInt32(args, 1);
    // The buffer and primitive tests of the checked form, but a bad call is dropped without a
    // message. The content format is not looked at before Submit.
    if (!b || primitive < kPrPointList || primitive > (b->frozen ? kPrTriangleStrip : kPrTriangleFan)) return;
    Submit(args);
}

BUILTIN(F_CheckedFreeze)
{
    Result_SetReal(result, -1);
    if (argc != 1) return Fatal("vertex_freeze: Illegal argument count");
    // A buffer that is already frozen is not writable, so freezing twice gives the same error as a
    // buffer that does not exist.
    VertexBuffer* b = Writable(args);
    if (!b) return Fatal("vertex_freeze: Illegal vertex buffer specified.");
    if (b->writingFormat != -1) return Fatal("vertex_freeze: must end the vertex builder first");
    VertexBuffer_Freeze(b);
}

BUILTIN(F_FastFreeze)
{
    Result_SetReal(result, -1);
    // Does nothing for a missing or frozen buffer or one still between begin and end, where the
    // checked form reports an error.
    if (VertexBuffer* b = Writable(args); b && b->writingFormat == -1) VertexBuffer_Freeze(b);
}

BUILTIN(F_VertexGetNumber)
{
    if (argc != 1) return Fatal("vertex_get_number: Illegal argument count");
    const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b) return Fatal("vertex_get_number: specified vertex buffer doesn't exists");
    // Only complete vertices are counted; one still being written is not included.
    Result_SetReal(result, b->vertexCount);
}

BUILTIN(F_VertexGetBufferSize)
{
    const VertexBuffer* b = VertexBuffer_Get(Arg_GetInt32(args, 0));
    if (!b) {
        Result_SetReal(result, -1);
        return VM_Error("Vertex Buffer index is out of range");
    }
    // This is the allocated size in bytes, not the amount written.
    Result_SetReal(result, b->capacity);
}

// A new vertex buffer of exactly bytes, its contents finished in a format.
int FinishedBuffer(uint64_t bytes, uint32_t capacity, const VertexFormat* f, uint32_t vertices)
{
    // The caller copies the bytes in afterwards, so the capacity passed must be at least as large
    // as bytes.
    const int index = VertexBuffer_Create(capacity);
    VertexBuffer* b = VertexBuffer_Get(index);
    b->vertexCount = vertices;
    b->writeOffset = uint32_t(bytes);
    // Setting the content format directly does the work of begin and end, so the new buffer can be
    // submitted or frozen at once.
    b->contentFormat = int32_t(f->id);
    return index;
}

BUILTIN(F_VertexCreateBufferFromBuffer)
{
    Result_SetReal(result, -1);
    if (argc != 2) return Fatal("vertex_create_buffer_from_buffer: Illegal argument count");
    const IBuffer* source = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!source) return Fatal("vertex_create_buffer_from_buffer: specified buffer doesn't exists");
    const VertexFormat* f = VertexFormat_Find(Arg_GetUInt32(args, 1));
    if (!f) return Fatal("vertex_create_buffer_from_buffer: specified vertex format doesn't exist");
    const auto used = uint32_t(std::max(source->usedSize, 0));
    // Vertices are counted by whole strides: 100 bytes with a stride of 24 give 4, and the last 4
    // bytes are copied but belong to no vertex. A stride of 0 gives 0 vertices instead of a
    // division by zero.
    const int index = FinishedBuffer(used, std::max(used, 256u), f, f->stride ? used / f->stride : 0);
    if (used) std::memcpy(VertexBuffer_Get(index)->data, source->data, used);
    Result_SetReal(result, index);
}

BUILTIN(F_VertexCreateBufferFromBufferExt)
{
    Result_SetReal(result, -1);
    if (argc != 4) return Fatal("vertex_create_buffer_from_buffer_ext: Illegal argument count");
    const IBuffer* source = Buffer_GetByIndex(Arg_GetInt32(args, 0));
    if (!source) return Fatal("vertex_create_buffer_from_buffer_ext: specified buffer doesn't exists");
    const VertexFormat* f = VertexFormat_Find(Arg_GetUInt32(args, 1));
    if (!f) return Fatal("vertex_create_buffer_from_buffer_ext: specified vertex format doesn't exist");
    const int32_t offset = Arg_GetInt32(args, 2);
    const int64_t count = Arg_GetInt32(args, 3);
    // Multiplied in 64 bits so that the limit below sees the true size: 100000000 vertices of 24
    // bytes make 2400000000, which is over the signed 32-bit limit and is refused.
    const int64_t bytes = count * int64_t(f->stride);
    if (count < 0 || bytes > int64_t(INT32_MAX))
        return Fatal("vertex_create_buffer_from_buffer_ext: could not create vertex buffer");
    const int index = FinishedBuffer(uint64_t(bytes), uint32_t(bytes), f, uint32_t(count));
    // offset is where reading starts in the source. The copy is given the source's full size, not
    // its used size as in the builtin above, and is told whether the source is a wrapping buffer.
    Buffer_CopyBlock(VertexBuffer_Get(index)->data, int32_t(bytes), source->data, source->size, offset,
                     int32_t(bytes), 0, false, source->kind == kBufferWrap);
    Result_SetReal(result, index);
}

// What the binary buffers' copies read of vertex buffers.
bool VertexData(int32_t index, BufferVertexData* out)
{
    // Hands out the buffer's own data pointer, not a copy. It holds only until the buffer is grown
    // or destroyed, so it must be used at once.
    VertexBuffer* b = VertexBuffer_Get(index);
    if (!b) return false;
    *out = {b->data, int32_t(b->vertexCount), b->contentFormat, b->frozen};
    return true;
}

int32_t FormatBytes(int32_t id)
{
    const VertexFormat* f = VertexFormat_Find(uint32_t(id));
    // -1 stands for an unknown format, which keeps it apart from a real stride of 0.
    return f ? int32_t(f->stride) : -1;
}

// One script name with the two functions it can be bound to.
struct Writer {
    const char* name;
    BuiltinFn checked, fast;
};

// Submit and freeze stand here with the writers, so they switch between checked and fast together
// with them. Both spellings of colour need a row, since the switch goes by name.
const Writer kWriters[] = {
    {"vertex_position", F_CheckedPosition, F_FastPosition},
    {"vertex_position_3d", F_CheckedPosition3d, F_FastPosition3d},
    {"vertex_colour", F_CheckedColour, F_FastColour},
    {"vertex_color", F_CheckedColour, F_FastColour},
    {"vertex_argb", F_CheckedArgb, F_FastArgb},
    {"vertex_texcoord", F_CheckedTexcoord, F_FastTexcoord},
    {"vertex_normal", F_CheckedNormal, F_FastNormal},
    {"vertex_float1", F_CheckedFloat1, F_FastFloat1},
    {"vertex_float2", F_CheckedFloat2, F_FastFloat2},
    {"vertex_float3", F_CheckedFloat3, F_FastFloat3},
    {"vertex_float4", F_CheckedFloat4, F_FastFloat4},
    {"vertex_ubyte4", F_CheckedUByte4, F_FastUByte4},
    {"vertex_submit", F_CheckedSubmit, F_FastSubmit},
    {"vertex_freeze", F_CheckedFreeze, F_FastFreeze},
};

BuiltinFn CheckedOf(const char* name)
{
    // A name without a row gives null, so every name that VertexBuffer_RegisterBuiltins looks up
    // here must also be in kWriters.
    for (const Writer& w : kWriters)
        if (std::strcmp(w.name, name) == 0) return w.checked;
    return nullptr;
}

}  // namespace

void VertexBuilder_SetChecked(bool checked)
{
    // Rebinds names only; open buffers keep their state. The two kinds track a half-written vertex
    // differently, by mask with a fixed offset or by count with a moving one, so a switch belongs
    // between vertices.
    for (const Writer& w : kWriters) Builtin_SetFunction(w.name, checked ? w.checked : w.fast);
}

void VertexFormat_RegisterBuiltins()
{
    Builtin_Register("vertex_format_begin", F_VertexFormatBegin, 0, 0);
    Builtin_Register("vertex_format_end", F_VertexFormatEnd, 0, 0);
    Builtin_Register("vertex_format_delete", F_VertexFormatDelete, 1, 0);
    Builtin_Register("vertex_format_add_position", F_AddPosition, 0, 0);
    Builtin_Register("vertex_format_add_position_3d", F_AddPosition3d, 0, 0);
    Builtin_Register("vertex_format_add_colour", F_AddColour, 0, 0);
    // The second spellings of colour and texcoord lead to the same functions as the first.
    Builtin_Register("vertex_format_add_color", F_AddColour, 0, 0);
    Builtin_Register("vertex_format_add_normal", F_AddNormal, 0, 0);
    Builtin_Register("vertex_format_add_textcoord", F_AddTexcoord, 0, 0);
    Builtin_Register("vertex_format_add_texcoord", F_AddTexcoord, 0, 0);
    Builtin_Register("vertex_format_add_custom", F_AddCustom, 2, 0);
}

void VertexBuffer_RegisterBuiltins()
{
    // Gives the binary buffer code its way to read vertex data and format strides through these
    // two functions.
    g_BufferVertices = {VertexData, FormatBytes};
    struct Entry {
        const char* name;
        BuiltinFn fn;
        int32_t args;
    };
    const Entry kEntries[] = {
        {"vertex_create_buffer", F_VertexCreateBuffer, 0},
        {"vertex_create_buffer_ext", F_VertexCreateBufferExt, 1},
        {"vertex_delete_buffer", F_VertexDeleteBuffer, 1},
        {"vertex_begin", F_VertexBegin, 2},
        {"vertex_end", F_VertexEnd, 1},
        {"vertex_position", CheckedOf("vertex_position"), 3},
        {"vertex_position_3d", CheckedOf("vertex_position_3d"), 4},
        {"vertex_colour", CheckedOf("vertex_colour"), 3},
        {"vertex_color", CheckedOf("vertex_color"), 3},
        {"vertex_argb", CheckedOf("vertex_argb"), 2},
        {"vertex_texcoord", CheckedOf("vertex_texcoord"), 3},
        {"vertex_normal", CheckedOf("vertex_normal"), 4},
        {"vertex_float1", CheckedOf("vertex_float1"), 2},
        {"vertex_float2", CheckedOf("vertex_float2"), 3},
        {"vertex_float3", CheckedOf("vertex_float3"), 4},
        {"vertex_float4", CheckedOf("vertex_float4"), 5},
        {"vertex_ubyte4", CheckedOf("vertex_ubyte4"), 5},
        {"vertex_submit", CheckedOf("vertex_submit"), 3},
        {"vertex_freeze", CheckedOf("vertex_freeze"), 1},
        {"vertex_get_number", F_VertexGetNumber, 1},
        {"vertex_get_buffer_size", F_VertexGetBufferSize, 1},
        {"vertex_create_buffer_from_buffer", F_VertexCreateBufferFromBuffer, 2},
        {"vertex_create_buffer_from_buffer_ext", F_VertexCreateBufferFromBufferExt, 4},
    };
    for (const Entry& e : kEntries) Builtin_Register(e.name, e.fn, e.args, 0);
}
