// Command 18 against the recording device: surfaces and textures read back.
#include "graphics/recording_fixture.h"
#include "runner/debug/debugger.h"
#include "runner/graphics/screen_capture.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/texture.h"
#include "runner/io/buffer.h"
#include "tests/debugger/link_fixture.h"

namespace {

// Packs the words with PutLe32, the packing that the expected replies in this file are built from.
std::string W(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> p;
    for (uint32_t w : words) PutLe32(&p, w);
    return std::string(p.begin(), p.end());
}

// Runs command 18 directly, without a socket, and returns the reply bytes up to the buffer's
// position.
std::string Images(const std::vector<uint32_t>& words)
{
    const auto packet = DebugPacket(18, words);
    IBuffer reply(64, kBufferGrow, 1);
    IBuffer request(const_cast<uint8_t*>(packet.data()), int32_t(packet.size()), kBufferFixed, 1, false);
    // The arguments start after the packet's 16-byte header, and Debug_ReadCommand reads on from
    // the request's current position.
    request.Seek(kSeekStart, 16);
    Debug_ReadCommand(18, &reply, &request);
    return std::string(reinterpret_cast<const char*>(reply.data), size_t(reply.position));
}

class DebugImages : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        // The table is reset on both sides of each test, so surface ids do not carry over from one
        // to the next.
        Surface_ResetTable();
    }
    void TearDown() override
    {
        Surface_ResetTable();
        RecordingTest::TearDown();
    }
};

TEST_F(DebugImages, ASurfaceAndItsTextureReadBackWhole)
{
    const int surface = Surface_Create(4, 2, -1);
    ASSERT_GE(surface, 0);
    const int texture = Surface_GetTexture(surface);
    PlatformTexture* t = Texture_GetPlatformTexture(texture);
    ASSERT_NE(t, nullptr);
    uint32_t* pixels = Graphics_ReadSurfacePixels(t, 0, 0, t->width, t->height);
    ASSERT_NE(pixels, nullptr);
    // Four bytes a pixel: a texture of 4 by 2 gives 32. The pixels are copied into the expected
    // string before delete[] frees them.
    const uint32_t bytes = uint32_t(t->width * t->height * 4);
    const std::string body = W({uint32_t(t->width), uint32_t(t->height), bytes}) +
                             std::string(reinterpret_cast<const char*>(pixels), bytes);
    delete[] pixels;
    // After the count, each item is an id and a kind: 0 asks by surface, 1 by texture. The answer
    // starts with the texture id and the surface id, and the latter is -1 when the item named a
    // texture.
    EXPECT_EQ(Images({1, uint32_t(surface), 0}), W({uint32_t(texture), uint32_t(surface)}) + body);
    EXPECT_EQ(Images({1, uint32_t(texture), 1}), W({uint32_t(texture), 0xffffffffu}) + body);
    // No such surface or texture: -1 each, and the next item still answered.
    EXPECT_EQ(Images({3, 999, 0, 999, 1, uint32_t(surface), 0}),
              W({0xffffffffu, 0xffffffffu, uint32_t(texture), uint32_t(surface)}) + body);
    Surface_Free(surface, true);
}

}  // namespace
