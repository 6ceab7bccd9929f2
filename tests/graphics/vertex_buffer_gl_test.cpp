// Script vertex formats and vertex buffers: the format builder's rules, the
// checked and fast writers, growth, submission in whole primitives, frozen
// buffers, and the pixels they draw on the GL device.
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "shader_fixture.h"

namespace {

// Drives the vertex builtins by name, as a script would. Format and buffer ids travel as doubles,
// so tests cast them back to uint32_t or int before looking the objects up in C++.
class VertexTest : public ShaderGlTest {
protected:
    void TearDown() override
    {
        // The checked flag outlives a test. Restoring it here keeps the fast writers from leaking
        // into the next test, even when a test returns before its own restore.
        VertexBuilder_SetChecked(true);
        ShaderGlTest::TearDown();
    }

    // position, colour, texture coordinate: 20 bytes.
    static double Format2d()
    {
        // Elements are laid out in the order they are added: two floats at 0, a four-byte colour
        // at 8, two floats at 12, which makes 20 bytes. vertex_format_end hands back the id of the
        // finished format.
        Call("vertex_format_begin");
        Call("vertex_format_add_position");
        Call("vertex_format_add_colour");
        Call("vertex_format_add_texcoord");
        return Real("vertex_format_end");
    }

    // Writes one whole vertex for a Format2d buffer. The 1 passed to vertex_colour is the alpha,
    // so corners are opaque.
    static void Corner(double vb, float x, float y, uint32_t colour, float u, float v)
    {
        Call("vertex_position", {Num(vb), Num(x), Num(y)});
        Call("vertex_colour", {Num(vb), Num(colour), Num(1)});
        Call("vertex_texcoord", {Num(vb), Num(u), Num(v)});
    }

    // Two triangles over [x0, x1) x [y0, y1).
    static void Quad(double vb, float x0, float y0, float x1, float y1, uint32_t colour)
    {
        // The triangles share the diagonal from (x1, y0) to (x0, y1), and the texture spans the
        // quad exactly once.
        Corner(vb, x0, y0, colour, 0, 0);
        Corner(vb, x1, y0, colour, 1, 0);
        Corner(vb, x0, y1, colour, 0, 1);
        Corner(vb, x1, y0, colour, 1, 0);
        Corner(vb, x1, y1, colour, 1, 1);
        Corner(vb, x0, y1, colour, 0, 1);
    }

    // Searches the whole text gathered so far. Clear the console first when an earlier call could
    // have left the same message.
    bool Reported(const char* text) { return console().find(text) != std::string::npos; }
};

TEST_F(VertexTest, FormatIdsStartAtBit24AndCountUp)
{
    const double first = Format2d();
    // Earlier tests in the same process may have made formats, so only the floor of 1 << 24 is
    // fixed here. The second format has the same layout and still gets an id of its own.
    EXPECT_GE(first, 16777216.0);
    const double second = Format2d();
    EXPECT_EQ(second, first + 1);
    const VertexFormat* f = VertexFormat_Find(uint32_t(first));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->stride, 20u);
    // Three elements give the low three bits, 1 + 2 + 4 = 7. Their usages set bits 1, 2 and 4 of
    // the other mask, 2 + 4 + 16 = 22.
    EXPECT_EQ(f->elementMask, 7u);
    EXPECT_EQ(f->usageMask, (1u << 1) | (1u << 2) | (1u << 4));
    EXPECT_EQ(f->elements[2].offset, 12u);
    EXPECT_NE(f->nativeDeclaration, nullptr);
    EXPECT_EQ(VertexSize_FromFormat(uint32_t(first)), 20);
}

TEST_F(VertexTest, TheBuilderRefusesWhatItCannotDo)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // Messages are matched as literal text, and a call may report under another spelling: the
    // color builtin reports as colour.
    const Case withoutBegin[] = {
        {"vertex_format_add_position", "vertex_format_add_position(): haven't started a new format."},
        {"vertex_format_add_position_3d", "vertex_format_add_position_3d(): haven't started a new format."},
        {"vertex_format_add_normal", "vertex_format_add_normal(): haven't started a new format."},
        {"vertex_format_add_color", "vertex_format_add_colour(): haven't started a new format."},
        {"vertex_format_add_texcoord", "vertex_format_add_textcoord(): haven't started a new format."},
        {"vertex_format_end", "vertex_format_end(): Can't end format, you haven't started one yet."},
    };
    for (const Case& c : withoutBegin) {
        // Without this a message from the previous case could satisfy the check.
        console().clear();
        Call(c.call);
        EXPECT_TRUE(Reported(c.message)) << c.call << ": " << console();
    }
    Call("vertex_format_begin");
    console().clear();
    // The refused second begin leaves the first format open, and the calls below go on adding to
    // it.
    Call("vertex_format_begin");
    EXPECT_TRUE(Reported("vertex_format_begin(): Can't start a new format, still creating another one."));
    // Type 7 comes with a usage that is accepted elsewhere, then usage 15 with an accepted type,
    // so each argument is seen to be tested by itself.
    Call("vertex_format_add_custom", {Num(7), Num(1)});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal types"));
    Call("vertex_format_add_custom", {Num(1), Num(15)});
    EXPECT_TRUE(Reported("vertex_format_add_custom(): illegal usage"));
    EXPECT_FALSE(Error_Aborted) << "the builder's errors are not fatal";
    // Brings the format to its limit of 32 elements, so the position added next is one too many.
    for (int i = 0; i < 32; ++i) Call("vertex_format_add_custom", {Num(1), Num(12)});
    console().clear();
    Call("vertex_format_add_position");
    EXPECT_TRUE(Reported("vertex_format_add_position(): Too many elements"));
    // The format can still be ended after these refusals. It is registered and can be found
    // although no native declaration could be made, so a caller must test nativeDeclaration
    // separately.
    const VertexFormat* f = VertexFormat_Find(uint32_t(Real("vertex_format_end")));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->elements.size(), 32u);
    EXPECT_EQ(f->nativeDeclaration, nullptr) << "fog has no attribute here";
    EXPECT_TRUE(Reported("Could not create native vertex format\n"));
}

// With the same type and usage twice in a format, a second vertex_texcoord goes to the next
// unwritten element instead of counting as written twice. Here the pairs land at offsets 0 and 16,
// with the position at 8.
TEST_F(VertexTest, TwoTextureCoordinatesFillInFormatOrder)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_texcoord");
    Call("vertex_format_add_position");
    Call("vertex_format_add_texcoord");
    const double fmt = Real("vertex_format_end");
    const double vb = Real("vertex_create_buffer");
    Call("vertex_begin", {Num(vb), Num(fmt)});
    Call("vertex_texcoord", {Num(vb), Num(1), Num(2)});
    Call("vertex_position", {Num(vb), Num(5), Num(6)});
    Call("vertex_texcoord", {Num(vb), Num(3), Num(4)});
    Call("vertex_end", {Num(vb)});
    const VertexBuffer* b = VertexBuffer_Get(int(vb));
    float f[6];
    // The data is a byte array, so the floats are copied out instead of being read through a cast
    // pointer.
    std::memcpy(f, b->data, sizeof f);
    EXPECT_EQ(std::vector<float>(f, f + 6), (std::vector<float>{1, 2, 5, 6, 3, 4}));
    EXPECT_EQ(Real("vertex_get_number", {Num(vb)}), 1);
}

TEST_F(VertexTest, CheckedWritersReportMisuseFatally)
{
    const double fmt = Format2d();
    const double vb = Real("vertex_create_buffer");
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas cannot capture and get the buffer id as an
        // argument.
        void (*act)(double vb);
        const char* message;
    };
    // The order matters: "no builder" has to run first, because the later cases call vertex_begin
    // on the shared buffer and never end it.
    const Case cases[] = {
        {"no builder", [](double v) { Call("vertex_position", {Num(v), Num(1), Num(2)}); },
         "VERTEX BUILDER: Must use vertex_begin() before writing to buffer"},
        {"argument count", [](double v) { Call("vertex_position", {Num(v), Num(1)}); },
         "VERTEX BUILDER: Illegal argument count"},
        {"no buffer", [](double) { Call("vertex_position", {Num(77), Num(1), Num(2)}); },
         "VERTEX BUILDER: Illegal vertex buffer specified."},
        {"no such element", [](double v) { Call("vertex_normal", {Num(v), Num(1), Num(2), Num(3)}); },
         "VERTEX BUILDER: Vertex format does not contain selected type.\n\n"},
        {"twice", [](double v) {
             // The first write is legal. The second hits the same element while colour and texture
             // coordinate are still missing, so the vertex is not complete and cannot advance.
             Call("vertex_position", {Num(v), Num(1), Num(2)});
             Call("vertex_position", {Num(v), Num(1), Num(2)});
         },
         "VERTEX BUILDER: element already written, must write the whole vertex first\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The abort flag stays set until cleared. Clearing it here makes the check at the end of
        // the loop speak for this case alone.
        Error_ClearAbort();
        console().clear();
        if (std::strcmp(c.what, "no builder") != 0) Call("vertex_begin", {Num(vb), Num(fmt)});
        c.act(vb);
        EXPECT_TRUE(Reported(c.message)) << console();
        EXPECT_TRUE(Error_Aborted);
    }
}

TEST_F(VertexTest, ADeletedFormatIsInvalidNeverFreedMemory)
{
    const double fmt = Format2d();
    const double vb = Real("vertex_create_buffer");
    Call("vertex_begin", {Num(vb), Num(fmt)});
    Corner(vb, 1, 2, 0xFFFFFF, 0, 0);
    Call("vertex_end", {Num(vb)});
    Call("vertex_format_delete", {Num(fmt)});
    EXPECT_EQ(VertexFormat_Find(uint32_t(fmt)), nullptr);
    // The buffer was filled while its format existed, so submit has to notice by itself that the
    // format is gone. A point list makes the single vertex a whole primitive, leaving the format
    // as the reason for the refusal.
    Call("vertex_submit", {Num(vb), Num(kPrPointList), Num(-1)});
    EXPECT_TRUE(Reported("vertex_submit: vertex format invalid"));
    Error_ClearAbort();
    console().clear();
    Call("vertex_begin", {Num(vb), Num(fmt)});
    // vertex_begin reports through the VM's last error, not through the console text that
    // vertex_submit uses.
    EXPECT_STREQ(VM_LastErrorText(), "Illegal vertex format specified");
}

TEST_F(VertexTest, BuffersGrowByHalfPlusOneVertex)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_position_3d");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_texcoord");
    const double fmt = Real("vertex_format_end");  // 24 bytes
    // Asking for 10 bytes still gives 256, the smallest size this builtin hands out here.
    const double vb = Real("vertex_create_buffer_ext", {Num(10)});
    EXPECT_EQ(Real("vertex_get_buffer_size", {Num(vb)}), 256);
    Call("vertex_begin", {Num(vb), Num(fmt)});
    // The size is read before each vertex is written. At i = 10 there are 240 bytes in use and the
    // buffer is still 256, so the growth comes with that vertex's first write, not at the end of
    // the tenth.
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(Real("vertex_get_buffer_size", {Num(vb)}), 256) << "vertex " << i;
        Call("vertex_position_3d", {Num(vb), Num(i), Num(0), Num(0)});
        Call("vertex_argb", {Num(vb), Num(0xFF00FF00u)});
        Call("vertex_texcoord", {Num(vb), Num(0), Num(0)});
    }
    // The eleventh vertex started at 240, past 256 - 24.
    EXPECT_EQ(Real("vertex_get_buffer_size", {Num(vb)}), 408);
    // Growth adds half the old size plus one stride: 256 + 128 + 24 = 408. The count shows that no
    // vertex was lost on the way.
    EXPECT_EQ(Real("vertex_get_number", {Num(vb)}), 11);
    EXPECT_EQ(Real("vertex_get_buffer_size", {Num(999)}), -1);
    EXPECT_STREQ(VM_LastErrorText(), "Vertex Buffer index is out of range");
}

TEST_F(VertexTest, SubmittingDrawsWholePrimitivesOnly)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_position");
    const double fmt = Real("vertex_format_end");  // 8 bytes
    const double vb = Real("vertex_create_buffer");
    Call("vertex_begin", {Num(vb), Num(fmt)});
    for (int i = 0; i < 70000; ++i) Call("vertex_position", {Num(vb), Num(i % 7), Num(i % 5)});
    Call("vertex_end", {Num(vb)});
    // Draws are counted against this value, and the flush after each submit pushes out batched
    // vertices so that none is still waiting when the counter is read. A fan cannot be cut into
    // pieces like a list, as its triangles share the first vertex.
    const int before = g_Batch.drawCalls;
    Call("vertex_submit", {Num(vb), Num(kPrTriangleFan), Num(-1)});
    Batch_Flush();
    EXPECT_EQ(g_Batch.drawCalls, before) << "a fan too large for one batch is not drawn";
    // A list goes in chunks of whole triangles.
    Call("vertex_submit", {Num(vb), Num(kPrTriangleList), Num(-1)});
    Batch_Flush();
    // 70000 is 3 x 23333 + 1, so the last vertex belongs to no whole triangle. How many draws the
    // list takes is left open.
    EXPECT_GT(g_Batch.drawCalls, before);
    console().clear();
    Call("vertex_submit", {Num(vb), Num(7), Num(-1)});
    EXPECT_TRUE(Reported("vertex_submit: Primitive type error."));
}

TEST_F(VertexTest, FrozenAndUnfrozenBuffersDrawTheSamePixels)
{
    const double fmt = Format2d();
    const int tex = Texture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu});
    // Without filtering each texel fills a flat 4 x 4 block of the 8 x 8 quad, so single pixels
    // can be compared exactly.
    Graphics_SetInterpolation(false);
    double buffers[2];
    for (double& vb : buffers) {
        vb = Real("vertex_create_buffer");
        Call("vertex_begin", {Num(vb), Num(fmt)});
        Quad(vb, 2, 1, 10, 9, 0x80FFFF);
        Call("vertex_end", {Num(vb)});
    }
    Call("vertex_freeze", {Num(buffers[1])});
    ASSERT_TRUE(VertexBuffer_Get(int(buffers[1]))->frozen);
    // Freezing gives up the CPU copy, so code that reads data must check frozen or null first.
    EXPECT_EQ(VertexBuffer_Get(int(buffers[1]))->data, nullptr);
    std::vector<uint32_t> seen[2];
    for (int i = 0; i < 2; ++i) {
        // Both passes start from a cleared target. Otherwise the second image could match merely
        // because the first was still there.
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        Call("vertex_submit", {Num(buffers[i]), Num(kPrTriangleList), Num(tex)});
        seen[i] = Pixels();
    }
    EXPECT_EQ(seen[0], seen[1]);
    // Texel (0, 0) is red, texel (1, 1) white times the vertex colour.
    EXPECT_EQ(seen[0][size_t(2) * kW + 3], 0xFFFF0000u);
    // Script colours keep red in the low byte: 0x80FFFF is red 255, green 255, blue 128, which
    // reads back as ARGB 0xFFFFFF80. Pixel (9, 8) is the last one inside the quad.
    EXPECT_EQ(seen[0][size_t(8) * kW + 9], 0xFFFFFF80u);
    EXPECT_EQ(seen[0][0], 0u);
    // A frozen buffer is written no more, and takes no fan.
    console().clear();
    Call("vertex_submit", {Num(buffers[1]), Num(kPrTriangleFan), Num(tex)});
    EXPECT_TRUE(Reported("vertex_submit: Primitive type error."));
    Call("vertex_begin", {Num(buffers[1]), Num(fmt)});
    EXPECT_STREQ(VM_LastErrorText(), "Illegal vertex buffer specified");
}

TEST_F(VertexTest, FastWritersFollowTheFormatAndIgnoreWhatTheyCannotWrite)
{
    const double fmt = Format2d();
    const double vb = Real("vertex_create_buffer_ext", {Num(0)});
    // From here on the writers neither report nor abort. Bad calls must simply have no effect,
    // which the final check of Error_Aborted covers.
    VertexBuilder_SetChecked(false);
    Call("vertex_position", {Num(vb), Num(1), Num(2)});  // no builder yet: ignored
    Call("vertex_position", {Num(500), Num(1), Num(2)});  // no buffer: ignored
    Call("vertex_begin", {Num(vb), Num(fmt)});
    // Twenty vertices of 20 bytes need 400, so the fast writers must grow a buffer that was
    // requested with size 0.
    for (int i = 0; i < 20; ++i) {
        Call("vertex_position", {Num(vb), Num(i), Num(2)});
        Call("vertex_argb", {Num(vb), Num(0xFF102030u)});
        Call("vertex_texcoord", {Num(vb), Num(0.5), Num(0.25)});
    }
    Call("vertex_end", {Num(vb)});
    EXPECT_EQ(Real("vertex_get_number", {Num(vb)}), 20);
    const VertexBuffer* b = VertexBuffer_Get(int(vb));
    float x;
    uint32_t c;
    // The last vertex starts at 19 x 20 = 380 and its colour 8 bytes later.
    std::memcpy(&x, b->data + 19 * 20, 4);
    std::memcpy(&c, b->data + 19 * 20 + 8, 4);
    EXPECT_EQ(x, 19.0f);
    EXPECT_EQ(c, 0xFF102030u);
    EXPECT_GE(b->capacity, 400u);
    Call("vertex_submit", {Num(999), Num(4), Num(-1)});
    EXPECT_FALSE(Error_Aborted);
    VertexBuilder_SetChecked(true);
}

TEST_F(VertexTest, ColoursAndBytesAreStoredAsGiven)
{
    Call("vertex_format_begin");
    Call("vertex_format_add_colour");
    Call("vertex_format_add_custom", {Num(6), Num(5)});
    const double fmt = Real("vertex_format_end");
    const double vb = Real("vertex_create_buffer");
    Call("vertex_begin", {Num(vb), Num(fmt)});
    // Written before the colour although it comes second in the format: the writer looks for its
    // element, not for a position in the call order. 258 keeps its low byte, 2.
    Call("vertex_ubyte4", {Num(vb), Num(1), Num(258), Num(3), Num(255)});
    Call("vertex_colour", {Num(vb), Num(0x112233), Num(0.5)});
    Call("vertex_end", {Num(vb)});
    const uint8_t* d = VertexBuffer_Get(int(vb))->data;
    uint32_t colour;
    std::memcpy(&colour, d, 4);
    // Alpha 0.5 x 255 = 127.5 is cut to 0x7F. Red, the low byte 0x33 of the script colour, moves
    // to bits 16 to 23.
    EXPECT_EQ(colour, 0x7F332211u);
    EXPECT_EQ(std::vector<uint8_t>(d + 4, d + 8), (std::vector<uint8_t>{1, 2, 3, 255}));
}

TEST_F(VertexTest, BuffersComeFromBinaryBuffers)
{
    const double fmt = Format2d();
    IBuffer* src = nullptr;
    const int32_t bin = Buffer_Create(64, kBufferGrow, 1);
    src = Buffer_GetByIndex(bin);
    for (int i = 0; i < 50; ++i) src->data[i] = uint8_t(i);
    // The bytes were stored directly, past the buffer's own writers, so the used size has to be
    // set by hand.
    src->usedSize = 50;
    const double vb = Real("vertex_create_buffer_from_buffer", {Num(bin), Num(fmt)});
    const VertexBuffer* b = VertexBuffer_Get(int(vb));
    ASSERT_NE(b, nullptr);
    // 50 bytes hold two whole vertices of 20. The remaining 10 bytes are copied too, as data[49]
    // shows, but do not count as a vertex.
    EXPECT_EQ(b->vertexCount, 2u);
    EXPECT_EQ(b->capacity, 256u);
    EXPECT_EQ(b->data[49], 49);
    const double ext = Real("vertex_create_buffer_from_buffer_ext", {Num(bin), Num(fmt), Num(4), Num(2)});
    const VertexBuffer* e = VertexBuffer_Get(int(ext));
    ASSERT_NE(e, nullptr);
    // The _ext form takes a byte offset and a vertex count and allocates just 2 x 20 = 40 bytes,
    // with no minimum of 256. Byte 0 is the source's byte 4.
    EXPECT_EQ(e->capacity, 40u);
    EXPECT_EQ(e->data[0], 4);
    console().clear();
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer_ext", {Num(bin), Num(fmt), Num(0), Num(-1)}), -1);
    EXPECT_TRUE(Reported("vertex_create_buffer_from_buffer_ext: could not create vertex buffer"));
    Error_ClearAbort();
    // 200000000 x 20 is 4,000,000,000 bytes, more than a signed 32-bit size can hold and far
    // beyond the source. It must fail like the negative count.
    EXPECT_EQ(Real("vertex_create_buffer_from_buffer_ext", {Num(bin), Num(fmt), Num(0), Num(200000000)}), -1);
    Buffer_DeleteByIndex(bin);
}

TEST_F(VertexTest, DeletedBuffersLeaveTheirSlotToTheNext)
{
    const double a = Real("vertex_create_buffer");
    const double b = Real("vertex_create_buffer");
    Call("vertex_delete_buffer", {Num(a)});
    EXPECT_EQ(VertexBuffer_Get(int(a)), nullptr);
    // The freed slot is used before a new one past b. A script that keeps a deleted id may
    // therefore find another buffer under it.
    EXPECT_EQ(Real("vertex_create_buffer"), a);
    console().clear();
    Call("vertex_delete_buffer", {Num(b + 40)});
    EXPECT_TRUE(Reported("vertex_delete_buffer: Invalid vertex buffer specified"));
}

}  // namespace
