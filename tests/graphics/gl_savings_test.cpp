// Each of the device's savings leaves the pixels as the device draws them
// without it: every scene is drawn with the saving off and on (the others on
// both times) and every target it touches reads back the same, alpha
// included, while the saving's own counter shows that it was taken.
#include <cmath>
#include <functional>
#include <string>

#include "gl_scene_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xffffffff;

// Every texel different; alphas full unless the picture is to have holes,
// when every third texel of its right half is transparent and others half.
std::vector<uint32_t> Picture(int w, int h, bool holes, uint32_t seed = 5)
{
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t p = seed | 0xff000000u;
            if (holes && x >= w / 2) p = (p & 0xffffff) | (((x + y) % 3 == 0) ? 0u : 0x80000000u);
            px[size_t(y) * size_t(w) + size_t(x)] = p;
        }
    return px;
}

// The six vertices, (a, b, c) (c, d, a), of a quad with corners in room
// pixels and texture coordinates, each corner turned by angle degrees about
// the quad's middle.
void Quad(V24 out[6], float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
          uint32_t colour = kWhite, float z = 0, float angle = 0)
{
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, c = std::cos(angle * 3.14159265f / 180),
                s = std::sin(angle * 3.14159265f / 180);
    auto at = [&](float x, float y, float u, float v) {
        return V24{cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c, z, colour, u, v};
    };
    const V24 a = at(x0, y0, u0, v0), b = at(x1, y0, u1, v0), d = at(x1, y1, u1, v1), e = at(x0, y1, u0, v1);
    const V24 v[6] = {a, b, d, d, e, a};
    std::memcpy(out, v, sizeof v);
}

class GlSavings : public GlSceneTest {
protected:
    void TearDown() override
    {
        dev_->SetDepthBuffer(dev_->BackBufferDepth());
        for (int i = 1; i < kGpuSamplerStages; ++i) dev_->SetTexture(i, nullptr);
        for (GpuDepthBuffer* d : depths_) dev_->ReleaseDepthBuffer(d);
        GlSceneTest::TearDown();
    }

    // What a scene leaves in each target it reads back.
    using Targets = std::vector<std::vector<uint32_t>>;
    using Scene = std::function<Targets()>;
    struct Run {
        std::vector<std::vector<uint32_t>> pixels;
        GpuCounters counters;
    };
    Run Draw(uint32_t savings, const Scene& scene)
    {
        g_GpuSavings = savings;
        g_GpuCounters = GpuCounters{};
        Run r;
        r.pixels = scene();
        r.counters = g_GpuCounters;
        g_GpuSavings = kGpuSaveAll;
        return r;
    }
    // The scene with the saving off, then on, the others of all as they are:
    // the same pixels. The counters of both runs, off first.
    std::pair<GpuCounters, GpuCounters> ExpectSame(uint32_t saving, const Scene& scene, const std::string& what,
                                                   uint32_t all = kGpuSaveAll)
    {
        const Run off = Draw(all & ~saving, scene);
        const Run on = Draw(all, scene);
        EXPECT_EQ(on.pixels.size(), off.pixels.size()) << what;
        for (size_t k = 0; k < on.pixels.size() && k < off.pixels.size(); ++k)
            EXPECT_EQ(on.pixels[k], off.pixels[k]) << what << ", target " << k;
        return {off.counters, on.counters};
    }

    void Draw24(const V24* v, int quads)
    {
        dev_->SetVertexFormat(0x142);
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, uint32_t(2 * quads), v, sizeof(V24)));
    }
    void Blend(uint32_t on, uint32_t src = 5, uint32_t dst = 6)
    {
        dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, on);
        dev_->SetRenderState(GpuRenderState::SrcBlend, src);
        dev_->SetRenderState(GpuRenderState::DestBlend, dst);
    }
    void Filter(uint32_t filter, uint32_t address = 3)
    {
        dev_->SetSamplerState(0, GpuSamplerState::MagFilter, filter);
        dev_->SetSamplerState(0, GpuSamplerState::MinFilter, filter);
        dev_->SetSamplerState(0, GpuSamplerState::AddressU, address);
        dev_->SetSamplerState(0, GpuSamplerState::AddressV, address);
    }
    // Something that is not one colour underneath, drawn into the target.
    void Backdrop(float w, float h)
    {
        dev_->SetTexture(0, nullptr);
        Blend(1);
        Rect16(0, 0, w / 2, h, 0x80ff4020);
        Rect16(w / 3, h / 4, w, h, 0x4020a0ff);
    }
    // Texels (3, 2) to (13, 10) of a texture of kCopyW x kCopyH to a 10 x 8
    // quad at (x, y), point sampled and unblended: a quad the device can copy.
    static constexpr int kCopyW = 16, kCopyH = 12;
    void CopyableQuad(GpuTexture* source, float x, float y)
    {
        dev_->SetTexture(0, source);
        Filter(1);
        Blend(0);
        V24 v[6];
        Quad(v, x, y, x + 10, y + 8, 3.0f / kCopyW, 2.0f / kCopyH, 13.0f / kCopyW, 10.0f / kCopyH);
        Draw24(v, 1);
    }

    // A quad from x to x + 6 across, written to buffer_ under one lock.
    void WriteQuad(uint32_t offset, uint32_t bytes, uint32_t flags, float x, uint32_t colour)
    {
        void* p = dev_->LockVertexBuffer(buffer_, offset, bytes, flags);
        EXPECT_NE(p, nullptr);
        if (!p) return;
        Quad(static_cast<V24*>(p), x, 2, x + 6, 20, 0, 0, 1, 1, colour);
        EXPECT_TRUE(dev_->UnlockVertexBuffer(buffer_));
    }
    void DrawQuads(uint32_t offset, uint32_t quads = 1)
    {
        dev_->SetVertexFormat(0x142);
        dev_->SetStreamSource(buffer_, offset, sizeof(V24));
        EXPECT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 2 * quads));
    }
    static constexpr uint32_t kBytes = 65536, kQuad = 6 * sizeof(V24);

    std::vector<GpuDepthBuffer*> depths_;
};

// A vertex buffer's locks reach GL where draws read them: the bytes drawn,
// not the whole of each lock, whether the lock discarded, promised not to
// overwrite, or took back bytes drawn before.
TEST_F(GlSavings, VertexBuffersSendWhatIsDrawn)
{
    buffer_ = dev_->CreateVertexBuffer(kBytes, kGpuBufferDynamic | kGpuBufferWriteOnly);
    ASSERT_NE(buffer_, nullptr);
    const auto [off, on] = ExpectSame(kGpuSaveLazyVertexCopy, [&] {
        dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
        Blend(0);
        WriteQuad(0, 0, kGpuLockDiscard, 1, 0xffff0000);  // all of the buffer
        DrawQuads(0);
        WriteQuad(kQuad, 0, kGpuLockNoOverwrite, 11, 0xff00ff00);
        DrawQuads(kQuad);
        // Bytes a draw has read, taken back: the draw keeps what it read.
        WriteQuad(0, kQuad, 0, 21, 0xff0000ff);
        DrawQuads(0);
        return Targets{Read()};
    }, "locks of every kind");
    EXPECT_EQ(on.vertexBytesSent, 3 * kQuad);
    EXPECT_EQ(off.vertexBytesSent, kBytes + (kBytes - kQuad) + kQuad);
}

// Bytes of a vertex buffer drawn for the first time since they were written
// are drawn from the stream ring; drawn again, or written again after a
// draw, they come from the buffer's own storage, which must then hold them.
// Additive blending shows every draw that lands twice.
TEST_F(GlSavings, NewVertexBufferBytesAreDrawnFromTheRing)
{
    buffer_ = dev_->CreateVertexBuffer(kBytes, kGpuBufferDynamic | kGpuBufferWriteOnly);
    ASSERT_NE(buffer_, nullptr);
    const auto [off, on] = ExpectSame(kGpuSaveRingDraws, [&] {
        dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
        dev_->SetTexture(0, nullptr);
        Blend(1, 2, 2);
        WriteQuad(0, 0, kGpuLockDiscard, 1, 0xff400000);  // all of the buffer: from the ring
        DrawQuads(0);
        WriteQuad(kQuad, 0, kGpuLockNoOverwrite, 5, 0xff004000);  // from the ring
        DrawQuads(kQuad);
        // Nothing was stored yet: a discard needs no fresh storage.
        WriteQuad(0, 0, kGpuLockDiscard, 9, 0xff000040);  // from the ring
        DrawQuads(0);
        DrawQuads(0);  // again: from the storage, which gets them now
        // Written again after a draw: from the storage.
        WriteQuad(0, kQuad, 0, 13, 0xff404000);
        DrawQuads(0);
        WriteQuad(kQuad, 0, kGpuLockNoOverwrite, 17, 0xff004040);  // from the ring
        DrawQuads(kQuad);
        // A draw over bytes drawn and bytes new: from the storage.
        WriteQuad(2 * kQuad, 0, kGpuLockNoOverwrite, 21, 0xff400040);
        DrawQuads(kQuad, 2);
        // Stored bytes may still be read: this discard takes fresh storage.
        WriteQuad(0, 0, kGpuLockDiscard, 25, 0xff404040);  // from the ring
        DrawQuads(0);
        return Targets{Read()};
    }, "locks of every kind");
    EXPECT_EQ(off.drawsFromRing, 0u);
    EXPECT_EQ(on.drawsFromRing, 5u);
    // Each draw's own bytes, and only those: five quads through the ring and
    // four to the storage.
    EXPECT_EQ(on.vertexBytesSent, 9 * kQuad);
}

// A frame that sends more than the ring keeps for it makes the ring grow at
// its end, under the frame's drawing still to be done: the frame after draws
// what it is given.
TEST_F(GlSavings, TheRingGrowsBetweenFramesUnderTheirDrawing)
{
    // Far more than a sixteenth of the ring as it starts.
    for (int k = 0; k < 1500; ++k) Rect16(1, 1, kW - 1, kH - 1, 0xff000000u | uint32_t(k));
    ASSERT_TRUE(dev_->Present());
    const std::vector<uint32_t> first = Read();
    for (int y = 1; y < kH - 1; ++y)
        for (int x = 1; x < kW - 1; ++x) ASSERT_EQ(first[size_t(y) * kW + x], 0xff000000u | 1499u) << x << ", " << y;
    dev_->Clear(kGpuClearTarget, 0xff000000, 1, 0);
    Rect16(8, 6, 24, 18, 0xffff0000);
    Rect16(2, 2, 4, 4, 0xff00ff00);
    const std::vector<uint32_t> px = Read();
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const uint32_t want = x >= 8 && x < 24 && y >= 6 && y < 18 ? 0xffff0000u
                                  : x >= 2 && x < 4 && y >= 2 && y < 4 ? 0xff00ff00u
                                                                       : 0xff000000u;
            ASSERT_EQ(px[size_t(y) * kW + x], want) << x << ", " << y;
        }
}

// Drawing without the depth and stencil tests leaves the depth-stencil
// surface off the target, and its clears wait for the next draw that tests:
// what that draw finds is what the clears left, whole or in part, in the
// back buffer's surface and in a target's own.
TEST_F(GlSavings, DepthAndStencilWaitUntilTested)
{
    GpuTexture* target = Texture(kW, kH, true);
    GpuDepthBuffer* depth = dev_->CreateDepthBuffer(kW, kH);
    ASSERT_NE(depth, nullptr);
    depths_.push_back(depth);
    // Depth as given: z 0..1 straight through.
    float proj[16];
    Projection2D(proj, kW, kH);
    proj[10] = 1, proj[14] = 0;
    dev_->SetTransform(GpuTransform::Projection, proj);
    auto tested = [&](float z, uint32_t colour, float x0, float x1) {
        dev_->SetRenderState(GpuRenderState::ZEnable, 1);
        dev_->SetRenderState(GpuRenderState::ZWriteEnable, 1);
        dev_->SetRenderState(GpuRenderState::ZFunc, 4);  // less-equal
        Rect16(x0, 0, x1, float(kH), colour, z);
        dev_->SetRenderState(GpuRenderState::ZEnable, 0);
    };
    auto stencilled = [&](uint32_t ref, uint32_t colour) {
        dev_->SetRenderState(GpuRenderState::StencilEnable, 1);
        dev_->SetRenderState(GpuRenderState::StencilFunc, 3);  // equal
        dev_->SetRenderState(GpuRenderState::StencilRef, ref);
        Rect16(0, 10, float(kW), 14, colour);
        dev_->SetRenderState(GpuRenderState::StencilEnable, 0);
    };
    const auto [off, on] = ExpectSame(kGpuSaveDepthOnlyWhenUsed, [&] {
        std::vector<std::vector<uint32_t>> out;
        for (GpuTexture* t : {dev_->BackBuffer(), target}) {
            dev_->SetRenderTarget(0, t);
            dev_->SetDepthBuffer(t == target ? depth : dev_->BackBufferDepth());
            Blend(0);
            dev_->Clear(kGpuClearTarget | kGpuClearZ | kGpuClearStencil, 0xff101010, 0.5f, 3);
            Rect16(2, 2, 30, 22, 0xff404040);  // no test
            tested(0.7f, 0xffff0000, 0, 16);   // behind what the clear left
            tested(0.3f, 0xff00ff00, 8, 24);   // in front, and written
            tested(0.4f, 0xff0000ff, 4, 28);   // behind that, in front of the clear
            stencilled(3, 0xffffff00);
            stencilled(2, 0xffff00ff);
            // A clear of part of the depth, the same clear again, and one of
            // a part inside it to another value.
            dev_->SetViewport({0, 0, 12, kH, 0, 1});
            dev_->Clear(kGpuClearZ, 0, 1.0f, 0);
            dev_->Clear(kGpuClearZ, 0, 1.0f, 0);
            dev_->SetViewport({0, 0, 6, kH, 0, 1});
            dev_->Clear(kGpuClearZ, 0, 0.2f, 0);
            dev_->SetViewport({0, 0, kW, kH, 0, 1});
            Rect16(20, 20, 24, 24, 0xff808080);  // no test
            tested(0.6f, 0xff00ffff, 0, float(kW));
            out.push_back(Read(t == target ? target : nullptr));
        }
        dev_->SetRenderTarget(0, dev_->BackBuffer());
        dev_->SetDepthBuffer(dev_->BackBufferDepth());
        return out;
    }, "depth and stencil tests after clears");
    EXPECT_GT(on.drawsWithoutDepth, 0u);
    EXPECT_GT(on.depthClearsDeferred, 0u);
    EXPECT_EQ(off.drawsWithoutDepth, 0u);
    EXPECT_EQ(off.depthClearsDeferred, 0u);
}

// Blending a source of full alpha gives the source: with the texels and
// vertex colours a draw reads all opaque, blending is left off, and the alpha
// a draw does not write is written where the target's is full already.
TEST_F(GlSavings, OpaqueDrawsAreNotBlended)
{
    constexpr int kTexW = 16, kTexH = 12;
    GpuTexture* opaque = Texture(kTexW, kTexH, false, Picture(kTexW, kTexH, false));
    GpuTexture* holes = Texture(kTexW, kTexH, false, Picture(kTexW, kTexH, true));
    GpuTexture* target = Texture(kW, kH, true);
    const float half = 0.5f / kTexW;
    const struct {
        const char* what;
        GpuTexture* texture;
        uint32_t filter, src, dst, mask, colour, clearAlpha;
        float u1;        // of the quad's right edge
        bool unblended;  // the saving is taken
        bool alphaWritten;
        GpuTextureOp alphaOp = GpuTextureOp::Modulate;
        float u1Scaled = 0;  // of the scaled quad's right edge, when not u1
    } cases[] = {
        {"normal blending, point filters", opaque, 1, 5, 6, 15, kWhite, 0xff, 1, true, false},
        {"linear filters, tinted", opaque, 2, 5, 6, 15, 0xff80c040, 0xff, 1, true, false},
        {"premultiplied", opaque, 2, 2, 6, 15, kWhite, 0xff, 1, true, false},
        {"both source alpha", opaque, 1, 12, 1, 15, kWhite, 0xff, 1, true, false},
        {"source over nothing", opaque, 1, 5, 1, 15, 0xff2080ff, 0xff, 1, true, false},
        {"alpha not written on full alpha", opaque, 1, 5, 6, 7, kWhite, 0xff, 1, true, true},
        {"alpha not written on half alpha", opaque, 1, 5, 6, 7, kWhite, 0x80, 1, true, false},
        {"the opaque half of a picture with holes", holes, 1, 5, 6, 7, kWhite, 0xff, 0.5f, true, true},
        {"linear filters reaching the holes", holes, 2, 5, 6, 15, kWhite, 0xff, 0.5f + half, false, false},
        {"holes", holes, 1, 5, 6, 15, kWhite, 0xff, 1, false, false},
        {"the opaque half, then the whole picture with holes", holes, 1, 5, 6, 15, kWhite, 0xff, 0.5f, false, false,
         GpuTextureOp::Modulate, 1},
        {"translucent vertices", opaque, 1, 5, 6, 15, 0xc0ffffff, 0xff, 1, false, false},
        // The vertices' alpha is not used: what is drawn is opaque.
        {"translucent vertices, alpha from the texture", opaque, 1, 5, 6, 15, 0xc0ffffff, 0xff, 1, true, false,
         GpuTextureOp::SelectTexture},
        {"adding", opaque, 1, 5, 2, 15, kWhite, 0xff, 1, false, false},
    };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveOpaqueUnblended, [&] {
            // As the game draws, the vertices' alpha counts, unless the case
            // takes the texture's alone.
            dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, c.alphaOp);
            Targets out;
            for (GpuTexture* t : {dev_->BackBuffer(), target}) {
                dev_->SetRenderTarget(0, t);
                dev_->Clear(kGpuClearTarget, c.clearAlpha << 24 | 0x203040, 1, 0);
                dev_->SetRenderState(GpuRenderState::ColorWriteEnable, c.mask);
                Backdrop(float(kW), float(kH));
                dev_->SetTexture(0, c.texture);
                Filter(c.filter);
                Blend(1, c.src, c.dst);
                V24 v[12];
                Quad(v, 3, 2, 3 + kTexW * c.u1, 2 + kTexH, 0, 0, c.u1, 1, c.colour);
                Quad(v + 6, 14, 8, 30, 23, 0, 0, c.u1Scaled > 0 ? c.u1Scaled : c.u1, 1, c.colour);  // scaled
                Draw24(v, 2);
                // And after it, with the mask as it was.
                Backdrop(float(kW), float(kH));
                out.push_back(Read(t == target ? target : nullptr));
            }
            dev_->SetRenderTarget(0, dev_->BackBuffer());
            dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
            return out;
        }, c.what);
        EXPECT_EQ(on.drawsUnblended > 0, c.unblended) << c.what;
        EXPECT_EQ(on.drawsAlphaWritten > 0, c.alphaWritten) << c.what;
        EXPECT_EQ(off.drawsUnblended + off.drawsAlphaWritten, 0u) << c.what;
    }
}

// A quad of one texel a pixel is copied also under linear filtering, with no
// culling given as an unknown mode, blended from an opaque source, with the
// alpha not written where both alphas are full, and from a vertex buffer.
TEST_F(GlSavings, MoreQuadsAreCopied)
{
    constexpr int kTexW = 16, kTexH = 12;
    GpuTexture* source = Texture(kTexW, kTexH, true, Picture(kTexW, kTexH, false, 9));
    GpuTexture* holes = Texture(kTexW, kTexH, true, Picture(kTexW, kTexH, true, 9));
    const struct {
        const char* what;
        GpuTexture* texture;
        uint32_t filter, cull, blend, mask, clearAlpha;
        bool fromBuffer, copied;
    } cases[] = {
        {"linear filters", source, 2, 1, 0, 15, 0xff, false, true},
        {"cull mode 0", source, 1, 0, 0, 15, 0xff, false, true},
        {"blended, opaque", source, 2, 1, 1, 15, 0xff, false, true},
        {"alpha not written on full alpha", source, 1, 1, 0, 7, 0xff, false, true},
        {"from a vertex buffer", source, 2, 1, 1, 7, 0xff, true, true},
        {"alpha not written on half alpha", source, 1, 1, 0, 7, 0x80, false, false},
        {"blended, with holes", holes, 1, 1, 1, 15, 0xff, false, false},
        {"culled", source, 1, 2, 0, 15, 0xff, false, false},
    };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveCopyMore, [&] {
            dev_->Clear(kGpuClearTarget, c.clearAlpha << 24 | 0x604020, 1, 0);
            dev_->SetRenderState(GpuRenderState::ColorWriteEnable, c.mask);
            Backdrop(float(kW), float(kH));
            dev_->SetRenderState(GpuRenderState::CullMode, c.cull);
            dev_->SetTexture(0, c.texture);
            Filter(c.filter);
            Blend(c.blend);
            V24 v[6];
            Quad(v, 5, 4, 5 + 10, 4 + 8, 3.0f / kTexW, 2.0f / kTexH, 13.0f / kTexW, 10.0f / kTexH);
            if (c.fromBuffer) {
                if (!buffer_) buffer_ = dev_->CreateVertexBuffer(4096, kGpuBufferDynamic | kGpuBufferWriteOnly);
                void* p = dev_->LockVertexBuffer(buffer_, 0, sizeof v, kGpuLockDiscard);
                EXPECT_NE(p, nullptr);
                if (p) std::memcpy(p, v, sizeof v);
                EXPECT_TRUE(dev_->UnlockVertexBuffer(buffer_));
                dev_->SetVertexFormat(0x142);
                dev_->SetStreamSource(buffer_, 0, sizeof(V24));
                EXPECT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 2));
            } else {
                Draw24(v, 1);
            }
            dev_->SetRenderState(GpuRenderState::CullMode, 1);
            dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
            return Targets{Read()};
        }, c.what, kGpuSaveAllCopying);
        EXPECT_EQ(on.drawsCopied > 0, c.copied) << c.what;
        EXPECT_EQ(off.drawsCopied, 0u) << c.what;
    }
}

// A render target is transparent black outside what was cleared to a colour,
// drawn, copied or written into it: a clear to transparent black of what is
// so already is left out, and a blended draw of the target's texels shades
// only what can reach its contents, or nothing when it has none.
TEST_F(GlSavings, EmptyAreasOfSurfacesAreNotShaded)
{
    constexpr int kSurface = 32;
    GpuTexture* surface = Texture(kSurface, kSurface, true);
    const std::vector<uint32_t> spot = Picture(6, 5, true, 3);
    const struct {
        const char* what;
        bool contents;  // a spot drawn and one written into the surface
        uint32_t filter, address, src, dst;
        float u1, angle, scale;
        bool skipped, scissored;
    } cases[] = {
        {"nothing in it", false, 2, 3, 5, 6, 1, 0, 1, true, false},
        {"a spot, one texel a pixel", true, 1, 3, 5, 6, 1, 0, 1, false, true},
        {"a spot, scaled and filtered", true, 2, 3, 2, 6, 1, 0, 0.6f, false, true},
        {"a spot, turned", true, 2, 3, 5, 2, 1, 30, 0.7f, false, true},
        {"a spot, repeated", true, 2, 1, 5, 6, 2, 0, 0.8f, false, false},
        {"a spot, its edge stretched", true, 2, 3, 5, 6, 1.5f, 0, 0.8f, false, true},
        {"a spot, the destination not kept", true, 2, 3, 5, 1, 1, 0, 0.8f, false, false},
    };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveEmptyAreas, [&] {
            dev_->SetRenderTarget(0, surface);
            dev_->Clear(kGpuClearTarget, 0, 1, 0);
            dev_->Clear(kGpuClearTarget, 0, 1, 0);  // black already
            if (c.contents) {
                Blend(0);
                dev_->SetTexture(0, nullptr);
                Rect16(20, 9, 26, 14, 0xc0ff8000);
                // Reaching the surface's right edge.
                EXPECT_TRUE(dev_->UpdateTexture(surface, kSurface - 6, 24, 6, 5, spot.data(), 6 * 4));
            }
            dev_->SetRenderTarget(0, dev_->BackBuffer());
            dev_->Clear(kGpuClearTarget, 0xff204060, 1, 0);
            Backdrop(float(kW), float(kH));
            dev_->SetTexture(0, surface);
            Filter(c.filter, c.address);
            Blend(1, c.src, c.dst);
            const float size = kSurface * c.scale;
            V24 v[6];
            Quad(v, 0, -4, size, size - 4, 0, 0, c.u1, c.u1, 0xffc0ffc0, 0, c.angle);
            Draw24(v, 1);
            return Targets{Read(surface), Read()};
        }, c.what);
        EXPECT_EQ(on.drawsSkipped > 0, c.skipped) << c.what;
        EXPECT_EQ(on.drawsScissored > 0, c.scissored) << c.what;
        EXPECT_GT(on.clearsSkipped, 0u) << c.what;
        EXPECT_EQ(off.drawsSkipped + off.drawsScissored + off.clearsSkipped, 0u) << c.what;
    }
}

// A quad copied over alphas not written that a clear left at zero: what
// reads, blends with, writes, clears or copies those pixels afterwards finds
// what the quad drawn would have left, zero alphas included.
TEST_F(GlSavings, ZeroAlphasUnderACopyAreOwed)
{
    constexpr int kTexW = kCopyW, kTexH = kCopyH, kSurface = 32;
    GpuTexture* source = Texture(kTexW, kTexH, true, Picture(kTexW, kTexH, false, 11));
    GpuTexture* surface = Texture(kSurface, kSurface, true);
    GpuTexture* other = Texture(kSurface, kSurface, true);
    enum After { kNothing, kAlphaDrawn, kBlendedByAlpha, kClearedWhole, kSampled, kCopiedOn, kCopyOver, kCopyAcross };
    const struct {
        const char* what;
        bool toSurface;
        After after;
        bool settled;  // the zeros had to be put back
    } cases[] = {
        {"read back", false, kNothing, true},
        {"read back from a surface", true, kNothing, true},
        {"an alpha drawn over part", false, kAlphaDrawn, true},
        {"blended by the alpha there", false, kBlendedByAlpha, true},
        {"cleared whole", false, kClearedWhole, false},
        {"the surface drawn by its alpha", true, kSampled, true},
        {"copied on to another surface", true, kCopiedOn, true},
        {"a second copy over the first", false, kCopyOver, true},
        {"a second copy across the first", false, kCopyAcross, true},
    };
    auto copyQuad = [&](float x, float y) { CopyableQuad(source, x, y); };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveOwedAlpha, [&] {
            GpuTexture* target = c.toSurface ? surface : dev_->BackBuffer();
            const int w = c.toSurface ? kSurface : kW, h = c.toSurface ? kSurface : kH;
            dev_->SetRenderTarget(0, target);
            Use2D(w, h);
            dev_->Clear(kGpuClearTarget, 0x00604020, 1, 0);
            dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 7);
            Backdrop(float(w), float(h));
            copyQuad(5, 4);
            dev_->SetTexture(0, nullptr);
            switch (c.after) {
            case kNothing: break;
            case kAlphaDrawn:
                dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
                Blend(1);
                Rect16(9, 7, 20, 20, 0x80ffffff);
                break;
            case kBlendedByAlpha:
                Blend(1, 7, 6);
                Rect16(2, 2, 12, 10, 0xff00ff00);
                break;
            case kClearedWhole: dev_->Clear(kGpuClearTarget, 0xff102030, 1, 0); break;
            case kSampled:
                dev_->SetRenderTarget(0, dev_->BackBuffer());
                Use2D(kW, kH);
                dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
                dev_->Clear(kGpuClearTarget, 0xff204060, 1, 0);
                dev_->SetTexture(0, surface);
                Filter(1);
                Blend(1);
                {
                    V24 v[6];
                    Quad(v, 0, 0, kSurface, kSurface, 0, 0, 1, 1);
                    Draw24(v, 1);
                }
                break;
            case kCopiedOn:
                EXPECT_TRUE(dev_->CopyRect(surface, 0, 0, kSurface, kSurface, other, 0, 0));
                break;
            case kCopyOver: copyQuad(5, 4); break;
            case kCopyAcross: copyQuad(9, 8); break;
            }
            dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
            dev_->SetRenderTarget(0, dev_->BackBuffer());
            Use2D(kW, kH);
            Targets read{Read()};
            if (c.toSurface) read.push_back(Read(surface));
            if (c.after == kCopiedOn) read.push_back(Read(other));
            return read;
        }, c.what, kGpuSaveAllCopying);
        EXPECT_GT(on.drawsCopied, off.drawsCopied) << c.what;
        EXPECT_EQ(on.alphaSettles > 0, c.settled) << c.what;
        EXPECT_EQ(off.alphaSettles, 0u) << c.what;
    }
}

// A quad that would be copied over drawing not yet finished, from a source
// whose drawing is finished, is drawn instead; where the target's drawing
// was waited for (read back or copied from) since, or the source's is
// unfinished too, it is copied.
TEST_F(GlSavings, CopiesOverUnfinishedDrawingAreDrawn)
{
    constexpr int kTexW = kCopyW, kTexH = kCopyH;
    GpuTexture* picture = Texture(kTexW, kTexH, true, Picture(kTexW, kTexH, false, 13));
    GpuTexture* surface = Texture(kTexW, kTexH, true);
    GpuTexture* spare = Texture(kW, kH, true);
    enum Before { kDrawn, kCleared, kReadBack, kCopiedFrom, kClearReadBack };
    const struct {
        const char* what;
        Before before;
        bool fromSurface;  // a surface drawn into just before, rather than the uploaded picture
        bool copied;
    } cases[] = {
        {"over drawing", kDrawn, false, false},
        {"over a clear", kCleared, false, false},
        {"over drawing read back", kReadBack, false, true},
        {"over drawing copied from", kCopiedFrom, false, true},
        {"from a surface drawn into", kDrawn, true, true},
        {"over a clear read back", kClearReadBack, false, true},
    };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveDrawRatherThanWait, [&] {
            Targets read;
            if (c.fromSurface) {
                dev_->SetRenderTarget(0, surface);
                Use2D(kTexW, kTexH);
                dev_->Clear(kGpuClearTarget, 0xff102030, 1, 0);
                Backdrop(float(kTexW), float(kTexH));
                dev_->SetRenderTarget(0, dev_->BackBuffer());
                Use2D(kW, kH);
            }
            dev_->Clear(kGpuClearTarget, 0xff604020, 1, 0);
            switch (c.before) {
            case kDrawn: Backdrop(float(kW), float(kH)); break;
            case kCleared: break;
            case kReadBack:
                Backdrop(float(kW), float(kH));
                read.push_back(Read());
                break;
            case kCopiedFrom:
                Backdrop(float(kW), float(kH));
                EXPECT_TRUE(dev_->CopyRect(nullptr, 0, 0, kW, kH, spare, 0, 0));
                read.push_back(Read(spare));
                break;
            case kClearReadBack: read.push_back(Read()); break;
            }
            CopyableQuad(c.fromSurface ? surface : picture, 5, 4);
            dev_->SetTexture(0, nullptr);
            read.push_back(Read());
            return read;
        }, c.what);
        EXPECT_EQ(off.drawsCopied, 1u) << c.what;
        EXPECT_EQ(on.drawsCopied, c.copied ? 1u : 0u) << c.what;
    }
}

// A draw of several quads each of which could be copied is copied quad by
// quad, in order; a quad that reaches past the viewport is copied where it
// lies within it, and one wholly outside not at all. A single quad that could
// not be copied keeps the whole draw drawn.
TEST_F(GlSavings, SeveralQuadsAreCopiedEachWithinTheViewport)
{
    constexpr int kTexW = 16, kTexH = 12;
    GpuTexture* source = Texture(kTexW, kTexH, false, Picture(kTexW, kTexH, false, 17));
    // At (x, y) in room pixels, texels (sx, sy) .. (sx + w, sy + h).
    struct Tile {
        float x, y;
        int sx, sy, w, h;
        uint32_t colour = kWhite;
    };
    enum Outcome { kCopied, kSkipped, kDrawn };
    const GpuViewport whole{0, 0, kW, kH, 0.0f, 1.0f};
    const struct {
        const char* what;
        GpuViewport viewport;
        uint32_t filter;
        std::vector<Tile> tiles;
        Outcome outcome;
    } cases[] = {
        {"a row of tiles", whole, 1, {{2, 3, 0, 0, 8, 6}, {10, 3, 0, 0, 8, 6}, {18, 3, 0, 0, 8, 6}}, kCopied},
        {"tiles past every edge, filtered",
         whole,
         2,
         {{-4, -3, 2, 2, 10, 8}, {26, -2, 0, 0, 10, 8}, {-5, 19, 3, 1, 10, 8}, {27, 18, 4, 2, 10, 8}},
         kCopied},
        {"one quad past an edge", whole, 1, {{-4, 5, 1, 1, 12, 9}}, kCopied},
        {"a tile wholly outside", whole, 1, {{-20, 2, 0, 0, 8, 6}, {4, 4, 0, 0, 8, 6}}, kCopied},
        {"overlapping tiles", whole, 1, {{4, 4, 0, 0, 12, 10}, {8, 6, 3, 1, 10, 8}}, kCopied},
        {"a viewport within the target", {8, 4, 16, 12, 0.0f, 1.0f}, 1, {{-3, -2, 0, 0, 10, 8}, {9, 7, 5, 3, 10, 8}},
         kCopied},
        {"every tile outside", whole, 1, {{-20, 2, 0, 0, 8, 6}, {40, 3, 0, 0, 8, 6}}, kSkipped},
        {"one tile tinted", whole, 1, {{2, 3, 0, 0, 8, 6}, {12, 3, 0, 0, 8, 6, 0xff80ffff}}, kDrawn},
        {"one tile's texels past the picture", whole, 1, {{2, 3, 0, 0, 8, 6}, {12, 3, 10, 6, 8, 8}}, kDrawn},
        {"one tile scaled", whole, 1, {{2, 3, 0, 0, 8, 6}, {12, 3, 0, 0, 4, 3}}, kDrawn},
    };
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveCopyQuads, [&] {
            dev_->Clear(kGpuClearTarget, 0xff604020, 1, 0);
            Backdrop(float(kW), float(kH));
            dev_->SetViewport(c.viewport);
            Use2D(c.viewport.width, c.viewport.height);
            dev_->SetTexture(0, source);
            Filter(c.filter);
            Blend(0);
            std::vector<V24> v(6 * c.tiles.size());
            for (size_t k = 0; k < c.tiles.size(); ++k) {
                const Tile& t = c.tiles[k];
                // A scaled tile shows its texels over twice their size.
                const float grow = t.w == 4 ? 2.0f : 1.0f;
                Quad(&v[6 * k], t.x, t.y, t.x + float(t.w) * grow, t.y + float(t.h) * grow, float(t.sx) / kTexW,
                     float(t.sy) / kTexH, float(t.sx + t.w) / kTexW, float(t.sy + t.h) / kTexH, t.colour);
            }
            Draw24(v.data(), int(c.tiles.size()));
            dev_->SetViewport(whole);
            Use2D(kW, kH);
            dev_->SetTexture(0, nullptr);
            return Targets{Read()};
        }, c.what, kGpuSaveAllCopying);
        EXPECT_EQ(off.drawsCopied, 0u) << c.what;
        EXPECT_EQ(on.drawsCopied, c.outcome == kCopied ? 1u : 0u) << c.what;
        EXPECT_EQ(on.drawsSkipped > 0, c.outcome == kSkipped) << c.what;
    }
}

// Shapes are drawn with a texture of one white texel, which gives white
// under any filter: such a draw reads no texture.
TEST_F(GlSavings, AWhiteTexelIsNotRead)
{
    const std::vector<uint32_t> white = {kWhite}, grey = {0xff808080};
    GpuTexture* one = Texture(1, 1, false, white);
    GpuTexture* other = Texture(1, 1, false, grey);
    const struct {
        const char* what;
        GpuTexture* texture;
        uint32_t filter;
        bool untextured;
    } cases[] = {{"point filters", one, 1, true}, {"linear filters", one, 2, true}, {"a grey texel", other, 2, false}};
    for (const auto& c : cases) {
        const auto [off, on] = ExpectSame(kGpuSaveWhiteTexel, [&] {
            dev_->Clear(kGpuClearTarget, 0xff102030, 1, 0);
            dev_->SetTexture(0, c.texture);
            Filter(c.filter, 1);
            Blend(1);
            V24 v[12];
            Quad(v, 2, 2, 20, 14, 0, 0, 3, 2, 0x80ff8040);
            Quad(v + 6, 8, 6, 30, 22, 0.2f, 0.7f, 0.9f, 0.1f, 0xffffffff, 0, 20);
            Draw24(v, 2);
            // A fan of shades.
            const V24 fan[4] = {{16, 12, 0, 0xff0000ff, 0, 0}, {30, 0, 0, 0x8000ff00, 1, 0},
                                {30, 23, 0, 0x40ff0000, 1, 1}, {2, 23, 0, 0xffffffff, 0, 1}};
            dev_->SetVertexFormat(0x142);
            EXPECT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleFan, 2, fan, sizeof(V24)));
            return Targets{Read()};
        }, c.what);
        EXPECT_EQ(on.drawsUntextured > 0, c.untextured) << c.what;
        EXPECT_EQ(off.drawsUntextured, 0u) << c.what;
    }
}

}  // namespace
