// The batcher on a recording device: what becomes one draw, what splits, how
// buffers are handed out and reused.
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include <vector>

#include "recording_fixture.h"

namespace {

// Reserves vertices, flushes, and then inspects what the recording device received: draws, buffer
// locks and state calls. Reservations gather in g_Batch while type, texture, vertex size and
// render state stay the same, and reach the device at Batch_Flush or when one of these changes.
// State changes wait in g_RenderStateCache until then. The first group of tests runs once for each
// of the three buffer methods; later ones choose a method before they draw. The small readers pick
// x and colour out of the recorded vertex bytes.
float XOf(const RecordedDraw& d, int vertex)
{
    float x;
    std::memcpy(&x, d.vertices.data() + size_t(vertex) * d.stride, 4);
    return x;
}

// The colour lies 12 bytes into a vertex. It is copied out because a byte vector promises no
// alignment for a 32-bit read.
uint32_t ColourOf(const RecordedDraw& d, int vertex)
{
    uint32_t c;
    std::memcpy(&c, d.vertices.data() + size_t(vertex) * d.stride + 12, 4);
    return c;
}

class BatchMethodTest : public RecordingTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // Chosen after the base SetUp, so nothing done there can replace the method under test.
        Batch_SetMethod(GetParam());
    }
};

}  // namespace

TEST_P(BatchMethodTest, TwoTriangleListsOfTheSameStateAreOneDraw)
{
    Draw16(kPrTriangleList, 6, 0xff0000ff, nullptr, 0);
    Draw16(kPrTriangleList, 6, 0xff00ff00, nullptr, 100);
    EXPECT_TRUE(dev_->draws.empty()) << "nothing is drawn before the flush";
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    // The 12 vertices make 4 triangles. The second list starts at x = 100, so vertex 6 shows that
    // its data follows directly behind the first list.
    const RecordedDraw& d = dev_->draws[0];
    EXPECT_EQ(d.type, GpuPrimitive::TriangleList);
    EXPECT_EQ(d.primitiveCount, 4u);
    EXPECT_EQ(d.fvf, 0x42u);
    EXPECT_EQ(d.stride, 16u);
    EXPECT_EQ(d.fromBuffer, GetParam() != kBatchMemory);
    EXPECT_EQ(XOf(d, 5), 5.0f);
    EXPECT_EQ(XOf(d, 6), 100.0f);
    EXPECT_EQ(ColourOf(d, 0), 0xff0000ffu);
    EXPECT_EQ(ColourOf(d, 11), 0xff00ff00u);
}

TEST_P(BatchMethodTest, StripsAndFansNeverMerge)
{
    // A strip or fan builds each primitive on earlier vertices, so joining two would draw extra
    // primitives between them. Lists have no such link and can be joined.
    for (int type : {kPrTriangleStrip, kPrTriangleFan, kPrLineStrip}) {
        dev_->ClearRecords();
        Draw16(type, 4);
        Draw16(type, 4);
        Batch_Flush();
        EXPECT_EQ(dev_->draws.size(), 2u) << "type " << type;
    }
}

TEST_P(BatchMethodTest, UnreserveGivesVerticesBack)
{
    Draw16(kPrTriangleList, 6, 0xffff0000);
    Draw16(kPrTriangleList, 6, 0xff00ff00);
    // Vertices are given back from the end: 6 + 6 - 6 + 3 leaves 9, which is 3 triangles, and
    // vertex 6 now belongs to the last reservation.
    Batch_Unreserve(6);
    Draw16(kPrTriangleList, 3, 0xff0000ff);
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    const RecordedDraw& d = dev_->draws[0];
    EXPECT_EQ(d.primitiveCount, 3u);
    EXPECT_EQ(ColourOf(d, 5), 0xffff0000u);
    EXPECT_EQ(ColourOf(d, 6), 0xff0000ffu) << "the next reservation takes the given-back place";
}

TEST_P(BatchMethodTest, ManyQuadsWithOneTextureAreOneDrawCall)
{
    const uint32_t white = 0xffffffff;
    const int id = Texture_CreateFromData(1, 1, &white, 4);
    PlatformTexture* t = Texture_GetPlatformTexture(id);
    // drawCalls is a running total, so only the difference belongs to this test.
    const int before = g_Batch.drawCalls;
    // 3000 vertices of 16 bytes are 48000 bytes, which fit into the starting buffer of every
    // method, so no change of buffer splits the batch.
    for (int i = 0; i < 500; ++i) Draw16(kPrTriangleList, 6, 0xffffffff, t, float(i));
    Batch_Flush();
    EXPECT_EQ(g_Batch.drawCalls - before, 1);
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].primitiveCount, 1000u);
    EXPECT_EQ(dev_->draws[0].texture0, t->texture);
    Texture_Free(id);
}

INSTANTIATE_TEST_SUITE_P(Methods, BatchMethodTest,
                         ::testing::Values(kBatchSharedBuffer, kBatchPooledBuffers, kBatchMemory));

TEST_F(RecordingTest, RenderStateChangeSplitsAndTheFirstPartKeepsTheOldState)
{
    Draw16(kPrTriangleList, 3);
    // The vertices already waiting must be drawn with the value they were reserved under, so the
    // new one may reach the device only after they are drawn.
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 2);
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 2u);
    EXPECT_EQ(dev_->draws[0].State(GpuRenderState::SrcBlend), 5u);
    EXPECT_EQ(dev_->draws[1].State(GpuRenderState::SrcBlend), 2u);
}

TEST_F(RecordingTest, StateSetAndSetBackDoesNotBreakTheBatch)
{
    Draw16(kPrTriangleList, 3);
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 2);
    g_RenderStateCache.SetRenderState(kRsDestBlend, 2);
    // 5 and 6 are the values the device already has. Dirty means different from the device, not
    // merely set, so going back to them clears the mark and the batch can go on.
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 5);
    g_RenderStateCache.SetRenderState(kRsDestBlend, 6);
    EXPECT_FALSE(g_RenderStateCache.AnyDirty());
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    EXPECT_EQ(dev_->draws.size(), 1u);
    EXPECT_TRUE(dev_->renderStateCalls.empty());
}

TEST_F(RecordingTest, TextureTypeOrLayoutChangeSplits)
{
    const uint32_t px = 0xffffffff;
    const int a = Texture_CreateFromData(1, 1, &px, 4), b = Texture_CreateFromData(1, 1, &px, 4);
    PlatformTexture* ta = Texture_GetPlatformTexture(a);
    PlatformTexture* tb = Texture_GetPlatformTexture(b);
    Draw16(kPrTriangleList, 3, 0xffffffff, ta);
    Draw16(kPrTriangleList, 3, 0xffffffff, tb);
    Draw16(kPrLineList, 2, 0xffffffff, tb);
    // Type and texture match the line before, so the vertex size alone splits here. Each round
    // reserves 2 vertices of 24 bytes, and the two rounds together give 2 lines.
    for (int i = 0; i < 2; ++i) {
        void* v = Batch_Alloc(kPrLineList, tb, 24, 2);
        ASSERT_NE(v, nullptr);
        std::memset(v, 0, 48);
    }
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 4u);
    EXPECT_EQ(dev_->draws[0].texture0, ta->texture);
    EXPECT_EQ(dev_->draws[1].texture0, tb->texture);
    EXPECT_EQ(dev_->draws[2].type, GpuPrimitive::LineList);
    EXPECT_EQ(dev_->draws[3].fvf, 0x142u);
    EXPECT_EQ(dev_->draws[3].primitiveCount, 2u) << "the two 24-byte reservations are one batch";
    Texture_Free(a);
    Texture_Free(b);
}

TEST_F(RecordingTest, FlushWithNothingPendingStillSendsDirtyStates)
{
    g_RenderStateCache.SetRenderState(kRsSrcBlend, 2);
    // A flush is also the moment when waiting states are sent, whether or not there are vertices.
    Batch_Flush();
    EXPECT_TRUE(dev_->draws.empty());
    ASSERT_EQ(dev_->renderStateCalls.size(), 1u);
    EXPECT_EQ(dev_->renderStateCalls[0].state, GpuRenderState::SrcBlend);
    EXPECT_EQ(dev_->renderStateCalls[0].value, 2u);
    EXPECT_FALSE(g_RenderStateCache.AnyDirty());
}

TEST_F(RecordingTest, PrimitiveCountsFollowTheType)
{
    Batch_SetMethod(kBatchMemory);
    // For n vertices the counts are n points, n / 2 lines, n - 1 strip lines, n / 3 triangles and
    // n - 2 for triangle strips and fans. The unknown type 9 is drawn as points. A strip of 2 has
    // no triangle, so the device gets no call at all.
    struct Case {
        int type, vertices;
        GpuPrimitive drawn;
        uint32_t count;
    } cases[] = {
        {kPrPointList, 5, GpuPrimitive::PointList, 5},      {kPrLineList, 6, GpuPrimitive::LineList, 3},
        {kPrLineStrip, 4, GpuPrimitive::LineStrip, 3},      {kPrTriangleList, 9, GpuPrimitive::TriangleList, 3},
        {kPrTriangleStrip, 5, GpuPrimitive::TriangleStrip, 3}, {kPrTriangleFan, 5, GpuPrimitive::TriangleFan, 3},
        {9, 4, GpuPrimitive::PointList, 4},                 {kPrTriangleStrip, 2, GpuPrimitive::TriangleStrip, 0},
    };
    for (const Case& c : cases) {
        // Without this the draws of the previous case would be counted too.
        dev_->ClearRecords();
        Draw16(c.type, c.vertices);
        Batch_Flush();
        if (c.count == 0) {
            EXPECT_TRUE(dev_->draws.empty()) << "type " << c.type;
            continue;
        }
        ASSERT_EQ(dev_->draws.size(), 1u) << "type " << c.type;
        EXPECT_EQ(dev_->draws[0].type, c.drawn) << "type " << c.type;
        EXPECT_EQ(dev_->draws[0].primitiveCount, c.count) << "type " << c.type;
    }
}

TEST_F(RecordingTest, MemoryBatchGrowsByDoublingUntilAReservationFits)
{
    Batch_SetMethod(kBatchMemory);
    // 0x48000 / 24 is 12288, so n is 12291 and needs 294984 bytes, 72 more than the 294912 at the
    // start. One doubling to 589824 is enough.
    const int n = 0x48000 / 24 + 3;  // one triangle more than fits
    auto* v = static_cast<uint8_t*>(Batch_Alloc(kPrTriangleList, nullptr, 24, n));
    ASSERT_NE(v, nullptr);
    std::memset(v, 0, size_t(n) * 24);
    EXPECT_EQ(g_Batch.memoryCapacity, 589824);
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].primitiveCount, uint32_t(n / 3));
}

TEST_F(RecordingTest, SharedBufferGrowsByDoublingAndIsMadeAnew)
{
    // The first draw makes the shared buffer, so the two counts taken next already include it.
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    const int live = dev_->LiveVertexBuffers();
    const int made = dev_->vertexBuffersCreated;
    // 55296 vertices need 884736 bytes. Doubling once gives 589824, still too small, and twice
    // gives 1179648. The final size is found first, so only one new buffer is made.
    const int n = 0x48000 / 16 * 3;  // three times the start capacity
    auto* v = static_cast<uint8_t*>(Batch_Alloc(kPrTriangleList, nullptr, 16, n));
    ASSERT_NE(v, nullptr);
    std::memset(v, 0, size_t(n) * 16);
    EXPECT_EQ(g_Batch.sharedCapacity, 0x48000 * 4);
    EXPECT_EQ(dev_->vertexBuffersCreated, made + 1);
    EXPECT_EQ(dev_->LiveVertexBuffers(), live) << "the old shared buffer is released";
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 2u);
    EXPECT_EQ(dev_->draws[1].primitiveCount, uint32_t(n / 3));
}

TEST_F(RecordingTest, SharedBufferIsWrittenAsARing)
{
    // Batches of 112000 bytes: the third no longer fits behind the second.
    for (int i = 0; i < 3; ++i) {
        // Two batches end at byte 224000, and a third would reach 336000, past the 294912 of the
        // buffer. It goes back to offset 0 with a discard lock, which gives fresh memory instead
        // of overwriting data the device may still be reading. Appending uses no-overwrite, the
        // promise to leave earlier bytes alone.
        Draw16(kPrTriangleList, 7000);
        Batch_Flush();
    }
    ASSERT_EQ(dev_->locks.size(), 3u);
    EXPECT_EQ(dev_->locks[0].offset, 0u);
    EXPECT_EQ(dev_->locks[0].flags, uint32_t(kGpuLockDiscard));
    EXPECT_EQ(dev_->locks[1].offset, 112000u);
    EXPECT_EQ(dev_->locks[1].flags, uint32_t(kGpuLockNoOverwrite));
    EXPECT_EQ(dev_->locks[2].offset, 0u);
    EXPECT_EQ(dev_->locks[2].flags, uint32_t(kGpuLockDiscard));
    ASSERT_EQ(dev_->draws.size(), 3u);
    // 7000 is not a multiple of 3: 2333 triangles use 6999 vertices and the last one is not drawn.
    EXPECT_EQ(dev_->draws[2].primitiveCount, 7000u / 3);
}

TEST_F(RecordingTest, PooledBufferRestsFourFramesAfterUse)
{
    Batch_SetMethod(kBatchPooledBuffers);
    g_Batch.frame = 20;
    Draw16(kPrTriangleList, 3);
    // Taken while the batch is open, to compare with the buffers handed out in later frames.
    CPlatformVertexBuffer* first = g_Batch.current;
    ASSERT_NE(first, nullptr);
    Batch_Flush();
    Batch_EndFrame();
    // The buffer was used in frame 20 and must rest through 21 to 24, because the device may lag
    // some frames behind and still read it. Frame 25 is the first that may have it again.
    for (int frame = 21; frame <= 24; ++frame) {
        ASSERT_EQ(g_Batch.frame, frame);
        Draw16(kPrTriangleList, 3);
        EXPECT_NE(g_Batch.current, first) << "frame " << frame;
        Batch_Flush();
        Batch_EndFrame();
    }
    Draw16(kPrTriangleList, 3);
    EXPECT_EQ(g_Batch.current, first) << "frame 25";
    Batch_Flush();
}

TEST_F(RecordingTest, PooledBufferTakesSeveralBatchesInOneFrame)
{
    Batch_SetMethod(kBatchPooledBuffers);
    Draw16(kPrTriangleList, 3);
    CPlatformVertexBuffer* first = g_Batch.current;
    Batch_Flush();
    // The new type needs its own draw but not its own buffer, since the vertex size is the same.
    Draw16(kPrTriangleStrip, 4);
    EXPECT_EQ(g_Batch.current, first) << "same format, room left";
    Batch_Flush();
    ASSERT_EQ(dev_->locks.size(), 2u);
    EXPECT_EQ(dev_->locks[0].flags, uint32_t(kGpuLockDiscard));
    // The second batch is written behind the 3 vertices of the first, at byte 48. Its draw still
    // starts at vertex 0, so that position is not carried by startVertex.
    EXPECT_EQ(dev_->locks[1].offset, 3u * 16);
    EXPECT_EQ(dev_->locks[1].flags, uint32_t(kGpuLockNoOverwrite));
    ASSERT_EQ(dev_->draws.size(), 2u);
    EXPECT_EQ(dev_->draws[1].type, GpuPrimitive::TriangleStrip);
    EXPECT_EQ(dev_->draws[1].startVertex, 0u);
}

TEST_F(RecordingTest, SmallPooledBuffersTakeNothingMoreAfterAFlush)
{
    Batch_SetMethod(kBatchPooledBuffers);
    Batch_SetSmallBuffers(true);
    Draw16(kPrTriangleList, 3);
    CPlatformVertexBuffer* first = g_Batch.current;
    EXPECT_EQ(first->capacity, 4096);
    Batch_Flush();
    // Only 48 bytes were used, but moving the write position to the end marks the buffer as full,
    // and the next reservation has to take another.
    EXPECT_EQ(first->writePos, first->capacity);
    Draw16(kPrTriangleList, 3);
    EXPECT_NE(g_Batch.current, first);
    Batch_Flush();
}

TEST_F(RecordingTest, FailedVertexBufferIsAFatalErrorButTheVerticesStillDraw)
{
    Batch_SetMethod(kBatchPooledBuffers);
    // Both usages fail, so the write-only fallback is refused as well as the dynamic buffer.
    dev_->failBufferUsage = kGpuBufferDynamic | kGpuBufferWriteOnly;
    // A fatal script error ends the process unless errors are caught.
    Error_Catching = true;
    // Drops any older error, so the text checked below comes from this draw.
    VM_ClearLastError();
    Draw16(kPrTriangleList, 3, 0xff123456);
    Batch_Flush();
    // Reset before the assertions, because a failed one leaves the test at once and would keep
    // catching switched on for the tests after it.
    Error_Catching = false;
    ASSERT_NE(VM_LastErrorText(), nullptr);
    EXPECT_NE(std::string(VM_LastErrorText()).find("Fatal Error: Can not create vertex buffer of size 262144 bytes"),
              std::string::npos);
    ASSERT_EQ(dev_->draws.size(), 1u);
    // The vertices were kept in memory instead and are drawn from there.
    EXPECT_FALSE(dev_->draws[0].fromBuffer);
    EXPECT_EQ(ColourOf(dev_->draws[0], 2), 0xff123456u);
}

TEST_F(RecordingTest, DynamicBufferFallsBackToAWriteOnlyOne)
{
    Batch_SetMethod(kBatchPooledBuffers);
    dev_->failBufferUsage = kGpuBufferDynamic;
    Draw16(kPrTriangleList, 3);
    // The flag has to go with the fallback: discard and no-overwrite locks are meant for dynamic
    // buffers only.
    EXPECT_EQ(g_Batch.current->flags & kVbDynamic, 0u);
    Batch_Flush();
    ASSERT_EQ(dev_->locks.size(), 1u);
    EXPECT_EQ(dev_->locks[0].flags, 0u) << "a buffer that is not dynamic is locked plainly";
    EXPECT_FALSE(Logged("Fatal Error"));
}

TEST_F(RecordingTest, WithoutADeviceReservationsStillGiveMemory)
{
    Graphics_Shutdown();
    // Each round takes 72000 bytes. Four rounds fit into 0x48000, so if a flush without a device
    // kept its vertices, the fifth would force the memory to grow.
    for (int i = 0; i < 100; ++i) {
        auto* v = static_cast<uint8_t*>(Batch_Alloc(kPrTriangleList, nullptr, 24, 3000));
        ASSERT_NE(v, nullptr);
        std::memset(v, 0, 3000 * 24);
        Batch_Flush();
    }
    EXPECT_EQ(g_Batch.memoryCapacity, 0x48000) << "dropped batches do not pile up";
}

TEST_F(RecordingTest, SubmittedBufferIsDrawnFromItsOwnDeviceBuffer)
{
    CPlatformVertexBuffer vb;
    ASSERT_TRUE(vb.Init(0x42, 6, kVbDynamic));
    uint8_t data[7 * 16] = {};
    // Byte 12 of each vertex carries its number plus one, so vertex 5 can be recognised by the
    // value 6 in the recorded draw.
    for (int i = 0; i < 7; ++i) data[i * 16 + 12] = uint8_t(i + 1);
    vb.Update(data, sizeof data);  // one vertex more than it holds: cut
    // Left pending on purpose: a submitted buffer is drawn at once, so whatever waits has to go
    // first to keep the drawing order.
    Draw16(kPrTriangleList, 3);
    Batch_SubmitBuffer(kPrTriangleList, 6, 0, 0x42, nullptr, &vb);
    ASSERT_EQ(dev_->draws.size(), 2u) << "the pending batch is drawn first";
    const RecordedDraw& d = dev_->draws[1];
    EXPECT_TRUE(d.fromBuffer);
    EXPECT_EQ(d.primitiveCount, 2u);
    EXPECT_EQ(d.vertices[5 * 16 + 12], 6);
    vb.Release();
}

TEST_F(RecordingTest, EndFrameAdvancesTheFrameAndEndsTheBatch)
{
    const int64_t frame = g_Batch.frame;
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    Batch_EndFrame();
    EXPECT_EQ(g_Batch.frame, frame + 1);
    // Type -1 means no batch is open, and noAppend makes the next reservation start a new one even
    // if its state matches.
    EXPECT_EQ(g_Batch.type, -1);
    EXPECT_TRUE(g_Batch.noAppend);
}

TEST(BatchLayouts, SizesAndFormatCodes)
{
    EXPECT_EQ(VertexFormat_FromSize(16), 0x42u);
    EXPECT_EQ(VertexFormat_FromSize(24), 0x142u);
    EXPECT_EQ(VertexFormat_FromSize(36), 0x152u);
    // A size that is none of the three layouts is returned unchanged as a format code; read as a
    // format, 0x44 has vertices of 20 bytes.
    EXPECT_EQ(VertexFormat_FromSize(0x44), 0x44u);
    EXPECT_EQ(VertexSize_FromFormat(0x42), 16);
    EXPECT_EQ(VertexSize_FromFormat(0x142), 24);
    EXPECT_EQ(VertexSize_FromFormat(0x152), 36);
    EXPECT_EQ(VertexSize_FromFormat(0x44), 20);
    EXPECT_EQ(Batch_MaxVertices(), 65536);
    // This is the largest of the three layouts at the vertex limit: 65536 * 36 = 0x240000.
    EXPECT_EQ(Batch_MaxSubmitBytes(), 0x240000);
}
