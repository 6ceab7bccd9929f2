/*
 * Runs the buffer functions the way script code does, by name and with script values, against the
 * global table of buffers. A creating call returns a table index, and later calls pass that index
 * back, so what is tested here is mostly argument checks, index handling and error messages on top
 * of the buffer classes. Failures arrive by two routes: errors read with VmError, and messages
 * collected by Reported that do not stop the script. Vertex buffers are replaced by hooks over a
 * small array. The last test pins the registration order, argument counts and flags of the
 * functions.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "runner/code/array.h"
#include "runner/io/json.h"
#include "tests/io/buffer_builtins_fixture.h"

using ::testing::HasSubstr;

namespace {

using BufferBuiltins = BufferBuiltinTest;

TEST_F(BufferBuiltins, IndicesAreReusedAndTheTableDoubles)
{
    EXPECT_EQ(NewBuffer(8, kBufferFixed), 0);
    Call("buffer_delete", {Num(0)});
    EXPECT_FALSE(Buffer_GetByIndex(0));
    EXPECT_EQ(NewBuffer(8, kBufferGrow), 0) << "the freed slot comes back first";
    // Index 0 is taken again, so these calls fill slots 1 to 31 and use up the 32 entries. The
    // next creation finds none free and doubles the table to 64.
    for (int32_t i = 1; i < 32; ++i) EXPECT_EQ(NewBuffer(4, kBufferFixed), i);
    EXPECT_EQ(Buffer_TableCount(), 32);
    EXPECT_EQ(NewBuffer(4, kBufferFixed), 32);
    EXPECT_EQ(Buffer_TableCount(), 64);
    Call("buffer_delete", {Num(5)});
    // Growing does not change the search order: the hole at 5 is filled before the untouched slots
    // above 32.
    EXPECT_EQ(NewBuffer(4, kBufferWrap), 5);
    EXPECT_EQ(CallReal("buffer_get_type", {Num(5)}), kBufferWrap);
}

// The script call is stricter than the class, which rounds an alignment of 0 to 1 and caps large
// ones. Here 0 and 1025 are both refused, 1025 being the first value over the limit.
TEST_F(BufferBuiltins, CreateChecksItsArguments)
{
    const struct {
        int32_t size, kind, alignment;
        const char* error;
    } cases[] = {
        {0, kBufferGrow, 1, "buffer_create: Illegal size 0"},
        {16, kBufferFixed, 1025, "buffer_create: Illegal alignment size 1025"},
        {16, kBufferFixed, 0, "buffer_create: Illegal alignment size 0"},
        {16, kBufferNetwork, 1,
         "Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, buffer_fast, buffer_vbuffer"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewBuffer(c.size, c.kind, c.alignment), -1) << c.error;
        EXPECT_EQ(VmError(), c.error);
    }
    // Creation has to give its slot back when the kind turns out to be unknown, or each failed
    // call would use up an index.
    EXPECT_FALSE(Buffer_GetByIndex(0)) << "the unknown kind left its slot free";
    EXPECT_EQ(NewBuffer(16, kBufferFixed), 0);
}

TEST_F(BufferBuiltins, WriteReadSeekThroughTheTable)
{
    const int32_t b = NewBuffer(4, kBufferGrow, 2);
    EXPECT_EQ(CallReal("buffer_write", {Num(b), Num(kBufferU8), Num(7)}), 0);
    // The byte leaves the position at 1 and alignment 2 moves it to 2. The string takes 4 bytes
    // with its terminator, so the position is 6 and the buffer has doubled from 4 to 8.
    EXPECT_EQ(CallReal("buffer_write", {Num(b), Num(kBufferString), Str("hey")}), 0);
    EXPECT_EQ(CallReal("buffer_tell", {Num(b)}), 6);
    EXPECT_EQ(CallReal("buffer_get_size", {Num(b)}), 8);
    EXPECT_EQ(CallReal("buffer_get_alignment", {Num(b)}), 2);
    EXPECT_EQ(CallReal("buffer_seek", {Num(b), Num(kSeekStart), Num(0)}), 0);
    const Value& u8 = Call("buffer_read", {Num(b), Num(kBufferU8)});
    EXPECT_EQ(u8.kind, uint32_t(KIND_INT32));
    EXPECT_EQ(u8.i32, 7);
    EXPECT_EQ(TextOfResult(Call("buffer_read", {Num(b), Num(kBufferString)})), "hey");
    EXPECT_EQ(CallReal("buffer_sizeof", {Num(kBufferF64)}), 8);
    // A string has no fixed width, so its size is given as 0.
    EXPECT_EQ(CallReal("buffer_sizeof", {Num(kBufferString)}), 0);
    const Value& address = Call("buffer_get_address", {Num(b)});
    EXPECT_EQ(address.kind, uint32_t(KIND_PTR));
    // The builtin exposes the buffer's own data pointer, not a copy of the bytes.
    EXPECT_EQ(address.ptr, Buffer_GetByIndex(b)->data);
    Call("buffer_resize", {Num(b), Num(3)});
    EXPECT_EQ(CallReal("buffer_get_size", {Num(b)}), 3);
    Call("buffer_resize", {Num(b), Num(-4)});
    EXPECT_EQ(CallReal("buffer_get_size", {Num(b)}), 3) << "a negative size does nothing";
    EXPECT_EQ(VmError(), "");
}

TEST_F(BufferBuiltins, ReadPastTheEndIsReported)
{
    const int32_t b = NewBuffer(2, kBufferFixed);
    // Position 2 is the end of a 2-byte buffer. The class marks such a read with a special number,
    // which the builtin turns into an error message and a plain 0.
    Call("buffer_seek", {Num(b), Num(kSeekStart), Num(2)});
    const Value& r = Call("buffer_read", {Num(b), Num(kBufferU8)});
    EXPECT_EQ(VmError(), "Attempting to read from outside the buffer, returning 0");
    EXPECT_EQ(r.kind, uint32_t(KIND_NUMBER));
    EXPECT_EQ(r.real, 0);
    Call("buffer_seek", {Num(b), Num(kSeekStart), Num(0)});
    const Value& half = Call("buffer_read", {Num(b), Num(kBufferF16)});
    EXPECT_EQ(VmError(), "") << "an unread type has no message";
    EXPECT_EQ(half.real, 0);
    // Peeking past the end raises no error and gives an undefined value, which sets it apart from
    // a stored zero.
    EXPECT_TRUE(IsUndefined(Call("buffer_peek", {Num(b), Num(2), Num(kBufferU8)})));
    EXPECT_EQ(Call("buffer_peek", {Num(b), Num(1), Num(kBufferU8)}).kind, uint32_t(KIND_INT32));
}

// The last two rows expect -1 with no message, unlike the other functions given a bad index. In
// buffer_copy the source, the destination and the identity of the two each have their own message.
TEST_F(BufferBuiltins, BadIndicesAndTheirMessages)
{
    const int32_t b = NewBuffer(4, kBufferFixed);
    const struct {
        const char* name;
        std::vector<Value> args;
        const char* error;
        double result;  // NaN: not a number result
    } cases[] = {
        {"buffer_write", {Num(9), Num(1), Num(1)}, "Illegal Buffer Index 9", -1},
        {"buffer_seek", {Num(-1), Num(0), Num(0)}, "Illegal Buffer Index -1", -1},
        {"buffer_tell", {Num(40)}, "Illegal Buffer Index 40", -1},
        {"buffer_get_size", {Num(3)}, "Illegal Buffer Index 3", -1},
        {"buffer_copy", {Num(7), Num(0), Num(1), Num(b), Num(0)}, "Illegal Source Buffer Index 7", 0},
        {"buffer_copy", {Num(b), Num(0), Num(1), Num(7), Num(0)}, "Illegal Destination Buffer Index 7", 0},
        {"buffer_copy", {Num(b), Num(0), Num(1), Num(b), Num(0)}, "Source and Destination buffers can't be the same", 0},
        {"buffer_get_type", {Num(3)}, "", -1},
        {"buffer_get_alignment", {Num(3)}, "", -1},
    };
    for (const auto& c : cases) {
        // Reading the error also clears it, so this call discards anything left by an earlier row
        // before the next message is compared.
        VmError();
        ClearReport();
        Value args[5];
        for (size_t i = 0; i < c.args.size(); ++i) args[i] = c.args[i];
        const int32_t index = IndexOf(c.name);
        Value result;
        Value_SetUndefined(&result);
        // All five pointers are filled in, but the count passed on is the row's own, so the spare
        // arguments are not part of the call.
        Value* pointers[5] = {&args[0], &args[1], &args[2], &args[3], &args[4]};
        VM_CallBuiltinById(nullptr, nullptr, &result, int32_t(c.args.size()), index, pointers);
        EXPECT_EQ(VmError(), c.error) << c.name;
        EXPECT_EQ(result.real, c.result) << c.name;
    }
    Call("buffer_delete", {Num(30)});
    EXPECT_EQ(VmError(), "") << "deleting a missing buffer is silent";
    // The use count is set by hand to imitate other holders. Deletion is refused while it is above
    // zero, and it is put back to 0 at the end so that the buffer can be deleted again.
    Buffer_GetByIndex(b)->inUse = 2;
    Call("buffer_delete", {Num(b)});
    EXPECT_EQ(VmError(), "Cannot delete buffer, it's in use by 2 others");
    EXPECT_TRUE(Buffer_GetByIndex(b));
    Buffer_GetByIndex(b)->inUse = 0;
}

TEST_F(BufferBuiltins, ExistsTakesNumbersAndStrings)
{
    const int32_t b = NewBuffer(4, kBufferFixed);
    EXPECT_EQ(Call("buffer_exists", {Num(b)}).real, 1);
    EXPECT_EQ(Call("buffer_exists", {Num(b)}).kind, uint32_t(KIND_BOOL));
    // The text "0" matches because b is the first buffer of the test and so has index 0.
    EXPECT_EQ(Call("buffer_exists", {Str("0")}).real, 1) << "a string holding the index";
    EXPECT_EQ(Call("buffer_exists", {I64(b)}).real, 1);
    EXPECT_EQ(Call("buffer_exists", {Num(b + 1)}).real, 0);
    Value array = MakeKind(KIND_UNDEFINED);
    Value zero = Num(b);
    // Writing an element turns the undefined value into an array. Its content is a valid index,
    // which shows that the array itself is not unpacked.
    Value_WriteIndexed(&array, &zero, 0);
    ASSERT_EQ(Value_Kind(&array), uint32_t(KIND_ARRAY));
    EXPECT_EQ(Call("buffer_exists", {array}).real, 0) << "an array names nothing";
    EXPECT_EQ(CallReal("buffer_get_type", {Str("0")}), kBufferFixed);
}

TEST_F(BufferBuiltins, FillCopyAndDigestsThroughTheTable)
{
    const int32_t a = NewBuffer(10, kBufferFixed, 4);
    // The script order is buffer, offset, type, value, size. With alignment 4 the bytes 0, 4 and 8
    // receive 255 and the gaps are cleared.
    Call("buffer_fill", {Num(a), Num(0), Num(kBufferU8), Num(255), Num(10)});
    EXPECT_EQ(std::vector<uint8_t>(Buffer_GetByIndex(a)->data, Buffer_GetByIndex(a)->data + 10),
              (std::vector<uint8_t>{0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff, 0}));
    const int32_t g = NewBuffer(1, kBufferGrow);
    // Size -1 takes the six bytes from offset 4 to the end of a. Placed at offset 2 they end at 8,
    // which becomes the size of g.
    EXPECT_EQ(CallReal("buffer_copy", {Num(a), Num(4), Num(-1), Num(g), Num(2)}), 0);
    EXPECT_EQ(CallReal("buffer_get_size", {Num(g)}), 8) << "a grow target takes the six bytes at offset 2";
    const int32_t t = NewBuffer(3, kBufferFixed);
    Call("buffer_write", {Num(t), Num(kBufferText), Str("abc")});
    EXPECT_EQ(TextOfResult(Call("buffer_md5", {Num(t), Num(0), Num(-1)})), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(TextOfResult(Call("buffer_sha1", {Num(t), Num(0), Num(3)})),
              "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(TextOfResult(Call("buffer_base64_encode", {Num(t), Num(0), Num(-1)})), "YWJj");
}

TEST_F(BufferBuiltins, Base64DecodeMakesANewBuffer)
{
    const int32_t b = int32_t(CallReal("buffer_base64_decode", {Str("YWJj")}));
    ASSERT_GE(b, 0);
    // The new buffer has four zero bytes after the three decoded ones. The string read below stops
    // at the first of them.
    EXPECT_EQ(CallReal("buffer_get_size", {Num(b)}), 7);
    EXPECT_EQ(CallReal("buffer_get_type", {Num(b)}), kBufferGrow);
    EXPECT_EQ(TextOfResult(Call("buffer_read", {Num(b), Num(kBufferString)})), "abc");
    // The text decodes to "xy" and again arrives as a 7-byte block. Written at offset 5 it ends at
    // 5 + 7 = 12, so the buffer grows from 7.
    Call("buffer_base64_decode_ext", {Num(b), Str("eHk="), Num(5)});
    EXPECT_EQ(CallReal("buffer_get_size", {Num(b)}), 12) << "xy and the zero bytes of the 7-byte block at 5";
    EXPECT_EQ(Buffer_GetByIndex(b)->data[5], 'x');
}

TEST_F(BufferBuiltins, CompressedBuffersComeBack)
{
    const int32_t b = NewBuffer(64, kBufferFixed);
    Call("buffer_fill", {Num(b), Num(0), Num(kBufferU8), Num(42), Num(64)});
    // The packed data goes into a new fixed buffer with its own index, and b keeps its plain
    // bytes. That is why b can serve below as input that is not a zlib stream.
    const int32_t z = int32_t(CallReal("buffer_compress", {Num(b), Num(0), Num(-1)}));
    ASSERT_GE(z, 0);
    EXPECT_EQ(CallReal("buffer_get_type", {Num(z)}), kBufferFixed);
    const int32_t back = int32_t(CallReal("buffer_decompress", {Num(z)}));
    ASSERT_GE(back, 0);
    EXPECT_EQ(CallReal("buffer_get_size", {Num(back)}), 64);
    EXPECT_EQ(Buffer_GetByIndex(back)->data[63], 42);
    EXPECT_EQ(CallReal("buffer_decompress", {Num(b)}), -1) << "not a zlib stream";
    EXPECT_EQ(CallReal("buffer_compress", {Num(50), Num(0), Num(-1)}), -1);
    EXPECT_THAT(Reported(), HasSubstr("Error in buffer_compress(): Illegal Buffer Index"));
}

TEST_F(BufferBuiltins, CompressReportsABadIndexWithoutStopping)
{
    // A bad index takes the reporting route here: the message is collected, no exit is requested
    // and the VM error stays empty.
    CallReal("buffer_decompress", {Num(50)});
    EXPECT_THAT(Reported(), HasSubstr("Error in buffer_compress(): Illegal Buffer Index"));
    EXPECT_TRUE(exits().empty()) << "not fatal";
    EXPECT_EQ(VmError(), "");
}

TEST_F(BufferBuiltins, SaveAndLoadFiles)
{
    const int32_t b = NewBuffer(4, kBufferFixed);
    // As a signed 32-bit value, -2 is stored as fe ff ff ff. The two bytes saved from offset 1 are
    // therefore both ff.
    Call("buffer_write", {Num(b), Num(kBufferS32), Num(-2)});
    const std::string whole = SavePath("whole.bin");
    const std::string part = SavePath("part.bin");
    EXPECT_EQ(CallReal("buffer_save", {Num(b), Str("whole.bin")}), 0);
    Call("buffer_save_ext", {Num(b), Str("part.bin"), Num(1), Num(2)});
    EXPECT_EQ(ReadWhole(whole), std::string("\xfe\xff\xff\xff", 4));
    EXPECT_EQ(ReadWhole(part), std::string("\xff\xff", 2));

    const int32_t loaded = int32_t(CallReal("buffer_load", {Str("whole.bin")}));
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(CallReal("buffer_get_type", {Num(loaded)}), kBufferGrow);
    EXPECT_EQ(Call("buffer_read", {Num(loaded), Num(kBufferS32)}).i32, -2);
    // Reads one byte at file offset 1 into buffer offset 0, so the first byte changes from 0xfe to
    // 0xff.
    Call("buffer_load_partial", {Num(loaded), Str("part.bin"), Num(1), Num(1), Num(0)});
    EXPECT_EQ(Buffer_GetByIndex(loaded)->data[0], 0xff);
    // Two bytes loaded at offset 4, the old end, grow the buffer to 6.
    Call("buffer_load_ext", {Num(loaded), Str("part.bin"), Num(4)});
    EXPECT_EQ(CallReal("buffer_get_size", {Num(loaded)}), 6);

    EXPECT_EQ(CallReal("buffer_load", {Str("missing.bin")}), -1);
    EXPECT_EQ(VmError(), "Cannot load buffer file missing.bin");
    EXPECT_FALSE(Buffer_GetByIndex(loaded + 1)) << "the failed load took no index";
}

TEST_F(BufferBuiltins, SurfacesMustExist)
{
    // No surface hooks are installed in this test, so neither index can name an existing surface,
    // and the message quotes the index that was passed.
    const int32_t b = NewBuffer(16, kBufferFixed);
    Call("buffer_get_surface", {Num(b), Num(3), Num(0), Num(0), Num(0)});
    EXPECT_EQ(VmError(), "surface does not exist 3");
    Call("buffer_set_surface", {Num(b), Num(4), Num(0), Num(0), Num(0)});
    EXPECT_EQ(VmError(), "surface does not exist 4");
}

// A vertex buffer of three 8-byte vertices at index 2, format 6.
uint8_t g_Vertices[24];
// The get hook reads the flag on every call, so a test can freeze the vertices without installing
// the hooks again.
bool g_Frozen = false;

// Each byte holds its own offset. Vertex 1 therefore begins with 8 and vertex 2 with 16, and a
// copied byte shows where it came from. Other indices and other formats are turned down by the
// hooks.
void InstallVertices()
{
    for (int i = 0; i < 24; ++i) g_Vertices[i] = uint8_t(i);
    g_BufferVertices.get = [](int32_t index, BufferVertexData* out) {
        if (index != 2) return false;
        *out = {g_Vertices, 3, 6, g_Frozen};
        return true;
    };
    g_BufferVertices.formatBytes = [](int32_t format) { return format == 6 ? 8 : -1; };
}

TEST_F(BufferBuiltins, VertexBufferCopies)
{
    // Called before the hooks are in place, so index 2 does not exist yet and the call reports
    // that and returns -1.
    EXPECT_EQ(CallReal("buffer_create_from_vertex_buffer", {Num(2), Num(kBufferFixed), Num(1)}), -1);
    EXPECT_THAT(Reported(), HasSubstr("buffer_create_from_vertex_buffer: Specified vertex buffer doesn't exist."));
    InstallVertices();
    // Three vertices of 8 bytes give a buffer of 24, and the last byte holds 23.
    const int32_t whole = int32_t(CallReal("buffer_create_from_vertex_buffer", {Num(2), Num(kBufferGrow), Num(4)}));
    ASSERT_GE(whole, 0);
    EXPECT_EQ(CallReal("buffer_get_size", {Num(whole)}), 24);
    EXPECT_EQ(Buffer_GetByIndex(whole)->data[23], 23);
    // The last two arguments are start vertex 2 and count 5. One vertex is left from there, so 8
    // bytes are copied, beginning with the value 16.
    const int32_t tail =
        int32_t(CallReal("buffer_create_from_vertex_buffer_ext", {Num(2), Num(kBufferFixed), Num(1), Num(2), Num(5)}));
    ASSERT_GE(tail, 0);
    EXPECT_EQ(CallReal("buffer_get_size", {Num(tail)}), 8) << "the count is cut to the vertices left";
    EXPECT_EQ(Buffer_GetByIndex(tail)->data[0], 16);

    const int32_t target = NewBuffer(4, kBufferGrow);
    // Copies one vertex, starting at vertex 1, to target offset 2. The target grows to 2 + 8 = 10
    // bytes, and offset 2 receives the value 8.
    Call("buffer_copy_from_vertex_buffer", {Num(2), Num(1), Num(1), Num(target), Num(2)});
    EXPECT_EQ(CallReal("buffer_get_size", {Num(target)}), 10);
    EXPECT_EQ(Buffer_GetByIndex(target)->data[2], 8);

    // Each row spoils a single argument: an alignment over the limit, a count of 0, a start just
    // past the last vertex, an unknown vertex buffer and an unknown destination.
    const struct {
        const char* name;
        std::initializer_list<Value> args;
        const char* message;
    } failures[] = {
        {"buffer_create_from_vertex_buffer", {Num(2), Num(0), Num(2000)},
         "buffer_create_from_vertex_buffer: Illegal alignment size"},
        {"buffer_create_from_vertex_buffer_ext", {Num(2), Num(0), Num(1), Num(0), Num(0)},
         "buffer_create_from_vertex_buffer_ext: Specified number of verts invalid."},
        {"buffer_create_from_vertex_buffer_ext", {Num(2), Num(0), Num(1), Num(3), Num(1)},
         "buffer_create_from_vertex_buffer_ext: Specified start vertex out of range."},
        {"buffer_copy_from_vertex_buffer", {Num(9), Num(0), Num(1), Num(target), Num(0)},
         "buffer_copy_from_vertex_buffer: Illegal Vertex Buffer Index"},
        {"buffer_copy_from_vertex_buffer", {Num(2), Num(0), Num(1), Num(33), Num(0)},
         "buffer_copy_from_vertex_buffer: Illegal Destination Buffer Index"},
    };
    for (const auto& f : failures) {
        Call(f.name, f.args);
        EXPECT_THAT(Reported(), HasSubstr(f.message)) << f.name;
    }
    // Freezing comes last because the rows above expect other messages. The flag is global, so it
    // is set back before the test ends.
    g_Frozen = true;
    Call("buffer_copy_from_vertex_buffer", {Num(2), Num(0), Num(1), Num(target), Num(0)});
    EXPECT_THAT(Reported(), HasSubstr("buffer_copy_from_vertex_buffer: Can't copy from frozen vertex buffer."));
    g_Frozen = false;
}

}  // namespace

namespace {

// The order fixes every builtin's registry index, which compiled code binds by.
const std::pair<const char*, int32_t> kBufferFamily[] = {
    {"buffer_create", 3}, {"buffer_delete", 1}, {"buffer_write", 3}, {"buffer_read", 2}, {"buffer_peek", 3},
    {"buffer_poke", 4}, {"buffer_seek", 3}, {"buffer_tell", 1}, {"buffer_get_size", 1}, {"buffer_get_type", 1},
    {"buffer_get_alignment", 1}, {"buffer_exists", 1}, {"buffer_get_address", 1}, {"buffer_sizeof", 1},
    {"buffer_resize", 2}, {"buffer_fill", 5}, {"buffer_copy", 5}, {"buffer_save", 2}, {"buffer_save_ext", 4},
    {"buffer_load", 1}, {"buffer_load_ext", 3}, {"buffer_load_partial", 5}, {"buffer_md5", 3}, {"buffer_sha1", 3},
    {"buffer_base64_encode", 3}, {"buffer_base64_decode", 1}, {"buffer_base64_decode_ext", 3},
    {"buffer_compress", 3}, {"buffer_decompress", 1}, {"buffer_get_surface", 5}, {"buffer_set_surface", 5},
    {"buffer_create_from_vertex_buffer", 3}, {"buffer_create_from_vertex_buffer_ext", 5},
    {"buffer_copy_from_vertex_buffer", 5}, {"buffer_async_group_begin", 1}, {"buffer_async_group_option", 2},
    {"buffer_async_group_end", 0}, {"buffer_save_async", 4}, {"buffer_load_async", 4},
};

TEST_F(BufferBuiltins, TheFamiliesRegisterInOrderWithFlag0)
{
    // The table is emptied first, because entries already registered would shift each index
    // compared below.
    Builtin_FreeAll();
    Buffer_RegisterBuiltins();
    ASSERT_EQ(Builtin_Count(), 39);
    for (int32_t i = 0; i < Builtin_Count(); ++i) {
        BuiltinFunction* e = nullptr;
        BuiltinFn fn = nullptr;
        // The starting value -9 is not expected for any entry, so an output that was left unset
        // fails the comparison.
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(i, &e, &fn, &count, &flag);
        EXPECT_STREQ(e->name, kBufferFamily[i].first) << "index " << i;
        EXPECT_EQ(count, kBufferFamily[i].second) << e->name;
        EXPECT_EQ(flag, 0) << e->name;
        EXPECT_NE(fn, nullptr);
    }
    Builtin_FreeAll();
    Function_File_Register();
    // The JSON pair stands just before zip_unzip.
    const char* json[] = {"json_encode", "json_decode", "zip_unzip"};
    int32_t at = -1;
    // The position of json_encode is searched for instead of written down, so functions registered
    // ahead of it may change. What is fixed is that the three names follow one another.
    for (int32_t i = 0; i < Builtin_Count() && at < 0; ++i) {
        BuiltinFunction* e = nullptr;
        Builtin_GetEntry(i, &e, nullptr, nullptr, nullptr);
        if (std::string(e->name) == "json_encode") at = i;
    }
    // The test stops here if the name was not found, since the loop below would otherwise start
    // from index -1.
    ASSERT_GE(at, 0);
    for (int32_t i = 0; i < 3; ++i) {
        BuiltinFunction* e = nullptr;
        int32_t count = -9, flag = -9;
        Builtin_GetEntry(at + i, &e, nullptr, &count, &flag);
        EXPECT_STREQ(e->name, json[i]);
        // The two JSON functions take one argument each and zip_unzip takes two.
        EXPECT_EQ(count, i < 2 ? 1 : 2);
        EXPECT_EQ(flag, 0);
    }
}

}  // namespace
