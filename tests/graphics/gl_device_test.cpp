// The OpenGL device keeps the conventions the renderer was written for; every
// test reads back pixels at exact positions.
#include "gl_fixture.h"

// Drives the device through its public calls and judges it by the pixels read back: a typical test
// sets states, draws a small shape in a solid colour and compares a text mask of the matching
// pixels with that of the expected rectangle. Vertices arrive as plain arrays or through a vertex
// buffer that is locked, filled, unlocked and bound. States stay on the device from one draw to
// the next, so the order of calls matters. Tests that switch targets or reset the device set the
// projection again before drawing rectangles. The fixture's static interface pointer needs one
// definition, which is this one.
GpuInterface* GlDeviceTest::gpu_ = nullptr;

namespace {
constexpr uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kWhite = 0xffffffff;
// All four bytes are zero, alpha included, so it differs from opaque black, 0xff000000. A new back
// buffer has to read as this value.
constexpr uint32_t kBlack0 = 0x00000000;
}  // namespace

TEST_F(GlDeviceTest, NewBackBufferIsClearAndMatchesTheParameters)
{
    int w = 0, h = 0;
    dev_->GetTextureSize(dev_->BackBuffer(), &w, &h);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    const GpuViewport vp = dev_->GetViewport();
    EXPECT_EQ(vp.width, kW);
    EXPECT_EQ(vp.height, kH);
    // ASSERT leaves the test at the first wrong pixel; EXPECT would report a failure for each one.
    for (uint32_t p : Read()) ASSERT_EQ(p, kBlack0);
    EXPECT_GE(dev_->Caps().simultaneousRenderTargets, 1);
    EXPECT_LE(dev_->Caps().simultaneousRenderTargets, 4);
}

TEST_F(GlDeviceTest, ClearTouchesOnlyTheViewport)
{
    // Fills the whole target first, so that the pixels outside the smaller viewport have a known
    // colour to keep.
    dev_->Clear(kGpuClearTarget, 0x80112233, 1.0f, 0);
    // The viewport is x, y, width, height while RectMask takes corners: 4 + 5 = 9 and 3 + 6 = 9
    // give the rectangle (4, 3) to (9, 9).
    dev_->SetViewport({4, 3, 5, 6, 0.0f, 1.0f});
    dev_->Clear(kGpuClearTarget | kGpuClearZ, kRed, 1.0f, 0);
    const auto px = Read();
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 4, 3, 9, 9));
    EXPECT_EQ(px[0], 0x80112233u) << "the colour goes in as 0xAARRGGBB and comes back the same";
}

TEST_F(GlDeviceTest, ClearIgnoresTheColourWriteMask)
{
    // With no channel writable a drawn shape would leave the target as it was, so green after the
    // clear shows that the mask was not applied to it.
    dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 0);
    dev_->Clear(kGpuClearTarget, kGreen, 1.0f, 0);
    EXPECT_EQ(Read()[5], kGreen);
}

// The renderer's 2-D projection carries a half-pixel offset; the device
// cancels it, so a rectangle on whole room coordinates covers exactly its
// pixels, row 0 at the top.
TEST_F(GlDeviceTest, RectangleOnWholeCoordinatesCoversExactlyItsPixels)
{
    // Right and bottom are exclusive: columns 2 to 6 and rows 3 to 4 light up, ten pixels.
    Rect16(2, 3, 7, 5, kRed);
    EXPECT_EQ(Mask(Read(), kW, kH, kRed), RectMask(kW, kH, 2, 3, 7, 5));
}

TEST_F(GlDeviceTest, ProjectionWithoutTheOffsetPutsPixelCentresOnIntegers)
{
    // A full-target quad in clip space covers every pixel once (no row or
    // column is lost or doubled at either edge).
    dev_->SetTransform(GpuTransform::View, kIdentity);
    // With view and projection both identity, vertex positions are clip coordinates already and
    // the 2-D projection's half-pixel offset is gone.
    dev_->SetTransform(GpuTransform::Projection, kIdentity);
    // A strip takes its corners in zigzag order: vertices 0, 1, 2 make one triangle and 1, 2, 3
    // the other, which together fill the rectangle.
    const V16 v[4] = {{-1, -1, 0, kBlue}, {-1, 1, 0, kBlue}, {1, -1, 0, kBlue}, {1, 1, 0, kBlue}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    EXPECT_EQ(Mask(Read(), kW, kH, kBlue), RectMask(kW, kH, 0, 0, kW, kH));
}

TEST_F(GlDeviceTest, HalfCoveringQuadInClipSpaceLightsTheTopRowsFirst)
{
    // y = +1 is the top: a quad over clip y 0..1 lights rows 0..h/2-1.
    dev_->SetTransform(GpuTransform::View, kIdentity);
    dev_->SetTransform(GpuTransform::Projection, kIdentity);
    const V16 v[4] = {{-1, 0, 0, kGreen}, {-1, 1, 0, kGreen}, {1, 0, 0, kGreen}, {1, 1, 0, kGreen}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    EXPECT_EQ(Mask(Read(), kW, kH, kGreen), RectMask(kW, kH, 0, 0, kW, kH / 2));
}

// One primitive type with its vertices and the pixels it must light. The count is of primitives,
// not vertices: the line strip has three points but two primitives. The expected rectangle is
// half-open, so a point on pixel (3, 4) is written 3, 4, 4, 5.
struct PrimitiveCase {
    const char* name;
    GpuPrimitive type;
    uint32_t primitives;
    std::vector<std::pair<float, float>> points;
    int x0, y0, x1, y1;  // the pixels expected lit
};

// The second parameter is the vertex size in bytes, which also picks the layout.
class GlPrimitiveTest : public GlDeviceTest, public ::testing::WithParamInterface<std::tuple<PrimitiveCase, int>> {};

// Every primitive type in every built-in layout (16, 24 and 36 bytes), with
// the 1 x 1 white texture bound for the textured layouts.
TEST_P(GlPrimitiveTest, DrawsAtExactPixels)
{
    const PrimitiveCase& c = std::get<0>(GetParam());
    const int size = std::get<1>(GetParam());
    GpuTexture* white = dev_->CreateTexture(1, 1, false);
    // Where the stage multiplies texture and vertex colour, white leaves the vertex's red
    // unchanged, so one expected mask serves the layouts with and without a texture.
    ASSERT_TRUE(dev_->UpdateTexture(white, 0, 0, 1, 1, &kWhite, 4));
    // Vertices are packed as raw bytes because the layout is chosen at run time; each append must
    // add exactly the stride given to SetStreamSource.
    std::vector<uint8_t> bytes;
    for (auto [x, y] : c.points) {
        if (size == 16) {
            const V16 v{x, y, 0, kRed};
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 16);
        } else if (size == 24) {
            const V24 v{x, y, 0, kRed, 0.5f, 0.5f};
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 24);
        } else {
            // Six floats, the colour word and two texture coordinates: 24 + 4 + 8 = 36 bytes.
            const V36 v{x, y, 0, 0, 0, -1, kRed, 0.5f, 0.5f};
            bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&v), reinterpret_cast<const uint8_t*>(&v) + 36);
        }
    }
    // The 16-byte layout has no texture coordinates, so nothing is bound for it.
    dev_->SetTexture(0, size == 16 ? nullptr : white);
    dev_->SetVertexFormat(size == 16 ? 0x42 : size == 24 ? 0x142 : 0x152);
    // From a vertex buffer, at an offset, as the batcher draws.
    GpuVertexBuffer* vb = dev_->CreateVertexBuffer(4096, kGpuBufferDynamic);
    ASSERT_NE(vb, nullptr);
    // The offset is in bytes and need not be a multiple of the stride: 96 is four vertices of 24
    // bytes but not a whole number of 36-byte ones. The largest case, six vertices of 36 bytes,
    // ends at 96 + 216 = 312, well inside the buffer.
    void* p = dev_->LockVertexBuffer(vb, 96, uint32_t(bytes.size()), kGpuLockNoOverwrite);
    ASSERT_NE(p, nullptr);
    std::memcpy(p, bytes.data(), bytes.size());
    // The unlock has to come before the draw, since the device refuses to draw from a locked
    // buffer.
    ASSERT_TRUE(dev_->UnlockVertexBuffer(vb));
    // Carries the same 96 as the lock, so the draw's first vertex, 0, is the first one written
    // above.
    dev_->SetStreamSource(vb, 96, uint32_t(size));
    ASSERT_TRUE(dev_->DrawPrimitive(c.type, 0, c.primitives));
    EXPECT_EQ(Mask(Read(), kW, kH, kRed), RectMask(kW, kH, c.x0, c.y0, c.x1, c.y1)) << c.name << " " << size;
    dev_->ReleaseVertexBuffer(vb);
    dev_->ReleaseTexture(white);
}

// Points and lines sit on pixel centres, hence the .5: y = 7.5 runs through the middle of row 7. A
// line from x = 1 to x = 6 lights columns 1 to 5, its end excluded. Filled shapes use whole
// coordinates, which are pixel edges. To add a case, keep the shape an exact rectangle, as that is
// all the mask can describe.
const PrimitiveCase kPrimitiveCases[] = {
    {"points", GpuPrimitive::PointList, 1, {{3.5f, 4.5f}}, 3, 4, 4, 5},
    {"line list", GpuPrimitive::LineList, 1, {{1, 7.5f}, {6, 7.5f}}, 1, 7, 6, 8},
    {"line strip", GpuPrimitive::LineStrip, 2, {{1, 7.5f}, {4, 7.5f}, {9, 7.5f}}, 1, 7, 9, 8},
    {"triangle list", GpuPrimitive::TriangleList, 2, {{2, 3}, {7, 3}, {2, 5}, {7, 3}, {7, 5}, {2, 5}}, 2, 3, 7, 5},
    {"triangle strip", GpuPrimitive::TriangleStrip, 2, {{10, 3}, {10, 9}, {14, 3}, {14, 9}}, 10, 3, 14, 9},
    {"triangle fan", GpuPrimitive::TriangleFan, 2, {{5, 10}, {12, 10}, {12, 20}, {5, 20}}, 5, 10, 12, 20},
};

// Six primitive cases times three layouts make 18 tests.
INSTANTIATE_TEST_SUITE_P(AllTypesAndLayouts, GlPrimitiveTest,
                         ::testing::Combine(::testing::ValuesIn(kPrimitiveCases), ::testing::Values(16, 24, 36)));

TEST_F(GlDeviceTest, TexturePixelsAreArgbWordsWithRowZeroOnTop)
{
    // A 2 x 2 texture drawn over 4 x 4 pixels with point sampling.
    const uint32_t tex[4] = {kRed, kGreen, kBlue, kWhite};
    GpuTexture* t = dev_->CreateTexture(2, 2, false);
    ASSERT_TRUE(dev_->UpdateTexture(t, 0, 0, 2, 2, tex, 8));
    uint32_t back[4] = {};
    ASSERT_TRUE(dev_->ReadPixels(t, 0, 0, 2, 2, back, 8));
    EXPECT_EQ(std::vector<uint32_t>(back, back + 4), std::vector<uint32_t>(tex, tex + 4));

    dev_->SetTexture(0, t);
    // Two texels spread over four pixels each way, so each texel fills a 2 x 2 block: red, texel
    // (0, 0), covers (4, 2) to (6, 4). Four different colours reveal a flip, a transposition or
    // swapped channels.
    const V24 v[4] = {{4, 2, 0, kWhite, 0, 0}, {8, 2, 0, kWhite, 1, 0}, {4, 6, 0, kWhite, 0, 1}, {8, 6, 0, kWhite, 1, 1}};
    dev_->SetVertexFormat(0x142);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V24)));
    const auto px = Read();
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 4, 2, 6, 4));
    EXPECT_EQ(Mask(px, kW, kH, kGreen), RectMask(kW, kH, 6, 2, 8, 4));
    EXPECT_EQ(Mask(px, kW, kH, kBlue), RectMask(kW, kH, 4, 4, 6, 6));
    EXPECT_EQ(Mask(px, kW, kH, kWhite), RectMask(kW, kH, 6, 4, 8, 6));
    dev_->ReleaseTexture(t);
}

TEST_F(GlDeviceTest, UploadsAndReadsBackSubRectanglesWithAPitch)
{
    GpuTexture* t = dev_->CreateTexture(4, 3, false);
    // Rows are three words long but only two are uploaded, so the third word of each must be
    // skipped. A device that ignored the 12-byte pitch would put 0x090a0b0c at the start of the
    // second row.
    const uint32_t rows[2][3] = {{0x01020304, 0x05060708, 0x090a0b0c}, {0x11121314, 0x15161718, 0x191a1b1c}};
    ASSERT_TRUE(dev_->UpdateTexture(t, 1, 1, 2, 2, rows, 12));
    uint32_t all[12];
    ASSERT_TRUE(dev_->ReadPixels(t, 0, 0, 4, 3, all, 16));
    // The texels around the uploaded block are expected to be zero, as nothing was written to them
    // after creation.
    const uint32_t want[12] = {0, 0, 0, 0, 0, 0x01020304, 0x05060708, 0, 0, 0x11121314, 0x15161718, 0};
    EXPECT_EQ(std::vector<uint32_t>(all, all + 12), std::vector<uint32_t>(want, want + 12));
    // Columns 3 and 4 are asked for, but the last one is 3; the call must fail rather than cut the
    // rectangle down.
    EXPECT_FALSE(dev_->UpdateTexture(t, 3, 0, 2, 1, rows, 12)) << "a rectangle leaving the texture";
    // Rows 2 and 3 are asked for of a texture whose last row is 2.
    EXPECT_FALSE(dev_->ReadPixels(t, 0, 2, 4, 2, all, 16));
    dev_->ReleaseTexture(t);
}

TEST_F(GlDeviceTest, CopiesRectanglesBetweenTexturesAndFromTheBackBuffer)
{
    GpuTexture* a = dev_->CreateTexture(4, 3, true);
    GpuTexture* b = dev_->CreateTexture(5, 5, true);
    // Each texel holds its own number, so a value found in the target tells which source texel it
    // came from.
    const uint32_t rows[3][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}};
    ASSERT_TRUE(dev_->UpdateTexture(a, 0, 0, 4, 3, rows, 16));
    ASSERT_TRUE(dev_->CopyRect(a, 1, 1, 2, 2, b, 3, 0));
    uint32_t got[25];
    ASSERT_TRUE(dev_->ReadPixels(b, 0, 0, 5, 5, got, 20));
    // The block at (1, 1) holds 6, 7 over 10, 11 and lands at (3, 0). In a target five texels wide
    // these are indices 3, 4, 8 and 9.
    EXPECT_EQ(got[3], 6u);
    EXPECT_EQ(got[4], 7u);
    EXPECT_EQ(got[5 + 3], 10u);
    EXPECT_EQ(got[5 + 4], 11u);
    // The texel left of the copied block, and on the next line the one below it, must stay
    // untouched.
    EXPECT_EQ(got[2], 0u);
    EXPECT_EQ(got[2 * 5 + 3], 0u);
    EXPECT_FALSE(dev_->CopyRect(a, 3, 0, 2, 1, b, 0, 0)) << "leaves the source";
    EXPECT_FALSE(dev_->CopyRect(a, 0, 0, 2, 2, b, 4, 0)) << "leaves the target";
    // Copying within one texture is refused even here, where the two single texels do not overlap.
    EXPECT_FALSE(dev_->CopyRect(a, 0, 0, 1, 1, a, 1, 1)) << "onto itself";

    // From the back buffer, whose rows are on top the same way.
    dev_->Clear(kGpuClearTarget, kGreen, 1.0f, 0);
    // A null source stands for the back buffer.
    ASSERT_TRUE(dev_->CopyRect(nullptr, 0, 0, 2, 1, b, 0, 4));
    ASSERT_TRUE(dev_->ReadPixels(b, 0, 4, 2, 1, got, 8));
    EXPECT_EQ(got[0], kGreen);
    EXPECT_EQ(got[1], kGreen);
    dev_->ReleaseTexture(a);
    dev_->ReleaseTexture(b);
}

TEST_F(GlDeviceTest, RenderTargetHasRowZeroOnTopAndSamplesTheSameWay)
{
    GpuTexture* rt = dev_->CreateTexture(8, 8, true);
    ASSERT_NE(rt, nullptr);
    ASSERT_TRUE(dev_->SetRenderTarget(0, rt));
    Use2D(8, 8);
    dev_->Clear(kGpuClearTarget, kBlue, 1.0f, 0);
    // Red takes three rows of eight and blue the rest; the uneven split is what would show an
    // upside-down target.
    Rect16(0, 0, 8, 3, kRed);
    const auto target = Read(rt);
    EXPECT_EQ(Mask(target, 8, 8, kRed), RectMask(8, 8, 0, 0, 8, 3));
    EXPECT_EQ(Mask(target, 8, 8, kBlue), RectMask(8, 8, 0, 3, 8, 8));

    // Drawn onto the back buffer with v = 0 at the top, it keeps its way up.
    ASSERT_TRUE(dev_->SetRenderTarget(0, dev_->BackBuffer()));
    // The projection depends on the target's size, so it is set again after each switch.
    Use2D(kW, kH);
    dev_->SetTexture(0, rt);
    // The 8 x 8 texture covers 8 x 8 pixels, so its three red rows land on rows 4 to 6 and its
    // five blue ones on 7 to 11.
    const V24 v[4] = {{10, 4, 0, kWhite, 0, 0}, {18, 4, 0, kWhite, 1, 0}, {10, 12, 0, kWhite, 0, 1}, {18, 12, 0, kWhite, 1, 1}};
    dev_->SetVertexFormat(0x142);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V24)));
    const auto px = Read();
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 10, 4, 18, 7));
    EXPECT_EQ(Mask(px, kW, kH, kBlue), RectMask(kW, kH, 10, 7, 18, 12));
    dev_->ReleaseTexture(rt);
}

TEST_F(GlDeviceTest, SettingRenderTargetZeroResetsTheViewport)
{
    GpuTexture* rt = dev_->CreateTexture(10, 6, true);
    // A small viewport that must not survive the change of target.
    dev_->SetViewport({1, 1, 2, 2, 0.0f, 1.0f});
    ASSERT_TRUE(dev_->SetRenderTarget(0, rt));
    GpuViewport vp = dev_->GetViewport();
    EXPECT_EQ(vp.x, 0);
    EXPECT_EQ(vp.y, 0);
    EXPECT_EQ(vp.width, 10);
    EXPECT_EQ(vp.height, 6);
    // A clear reaches only the viewport, so a fully green target proves that the new viewport is
    // in force and not merely reported.
    dev_->Clear(kGpuClearTarget, kGreen, 1.0f, 0);
    EXPECT_EQ(Mask(Read(rt), 10, 6, kGreen), RectMask(10, 6, 0, 0, 10, 6));

    dev_->SetViewport({1, 1, 2, 2, 0.0f, 1.0f});
    ASSERT_TRUE(dev_->SetRenderTarget(0, dev_->BackBuffer()));
    vp = dev_->GetViewport();
    EXPECT_EQ(vp.width, kW);
    EXPECT_EQ(vp.height, kH);
    // Target 0 cannot be left empty: null is refused, and going back to the screen means passing
    // the back buffer itself.
    EXPECT_FALSE(dev_->SetRenderTarget(0, nullptr));
    GpuTexture* plain = dev_->CreateTexture(4, 4, false);
    EXPECT_FALSE(dev_->SetRenderTarget(0, plain)) << "a texture not made as a target";
    dev_->ReleaseTexture(plain);
    dev_->ReleaseTexture(rt);
}

TEST_F(GlDeviceTest, ViewportMovesAndScalesTheDrawing)
{
    // A viewport at (8, 4) of 16 x 12: room coordinates of that size land there.
    dev_->SetViewport({8, 4, 16, 12, 0.0f, 1.0f});
    // The projection matches the viewport's size, so one unit stays one pixel and only the
    // viewport's corner is added: (0, 0) to (2, 3) becomes (8, 4) to (10, 7).
    Use2D(16, 12);
    Rect16(0, 0, 2, 3, kRed);
    EXPECT_EQ(Mask(Read(), kW, kH, kRed), RectMask(kW, kH, 8, 4, 10, 7));
}

// Clip-space depth runs 0..w: z = 0.4 lies in front of a buffer cleared to
// 0.5, z = 0.6 behind it, and z below 0 is clipped away.
TEST_F(GlDeviceTest, DepthRunsFromZeroToOne)
{
    dev_->SetTransform(GpuTransform::View, kIdentity);
    dev_->SetTransform(GpuTransform::Projection, kIdentity);
    dev_->SetRenderState(GpuRenderState::ZEnable, 1);
    // With depth writes off every quad is compared with the cleared 0.5, not with what an earlier
    // quad left.
    dev_->SetRenderState(GpuRenderState::ZWriteEnable, 0);
    dev_->SetRenderState(GpuRenderState::ZFunc, 2);  // less
    dev_->Clear(kGpuClearTarget | kGpuClearZ, kBlack0, 0.5f, 0);
    // Clip x maps to columns by (x + 1) / 2 * 32, so x = -0.5 is column 8. The ASSERT inside
    // leaves only the lambda, not the test.
    auto quad = [&](float x0, float x1, float z, uint32_t c) {
        const V16 v[4] = {{x0, -1, z, c}, {x0, 1, z, c}, {x1, -1, z, c}, {x1, 1, z, c}};
        dev_->SetVertexFormat(0x42);
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    };
    quad(-1, -0.5f, 0.4f, kRed);    // columns 0..7
    quad(-0.5f, 0, 0.6f, kGreen);   // columns 8..15: behind
    // Now the comparison cannot reject anything, so a missing blue quad can only have been
    // clipped.
    dev_->SetRenderState(GpuRenderState::ZFunc, 8);  // always
    quad(0, 0.5f, -0.25f, kBlue);   // columns 16..23: before the near plane
    quad(0.5f, 1, 0.999f, kWhite);  // columns 24..31: inside
    const auto px = Read();
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 0, 0, 8, kH));
    EXPECT_EQ(Mask(px, kW, kH, kGreen), RectMask(kW, kH, 0, 0, 0, 0));
    EXPECT_EQ(Mask(px, kW, kH, kBlue), RectMask(kW, kH, 0, 0, 0, 0));
    EXPECT_EQ(Mask(px, kW, kH, kWhite), RectMask(kW, kH, 24, 0, 32, kH));
}

TEST_F(GlDeviceTest, DepthWritesKeepTheNearest)
{
    dev_->SetRenderState(GpuRenderState::ZEnable, 1);
    dev_->SetRenderState(GpuRenderState::ZFunc, 4);  // less-equal
    dev_->Clear(kGpuClearTarget | kGpuClearZ, kBlack0, 1.0f, 0);
    float proj[16];
    Projection2D(proj, kW, kH);
    // These two entries are the scale and the offset of z. With 1 and 0 the z given to Rect16
    // becomes the depth.
    proj[10] = 1.0f;  // z passes straight through
    proj[14] = 0.0f;
    dev_->SetTransform(GpuTransform::Projection, proj);
    Rect16(0, 0, 10, 10, kRed, 0.3f);
    Rect16(5, 5, 15, 15, kGreen, 0.6f);  // behind the red where they overlap
    const auto px = Read();
    // Pixel (7, 7) lies in both squares. Green comes later, but 0.6 is not less than or equal to
    // the 0.3 that red stored, so red stays. At (12, 12) green meets only the cleared 1.0 and
    // passes.
    EXPECT_EQ(px[7 * kW + 7], kRed);
    EXPECT_EQ(px[12 * kW + 12], kGreen);
}

// Culling follows the winding as seen on the target with y down: the
// renderer's "cull counter-clockwise" keeps sprites drawn clockwise.
TEST_F(GlDeviceTest, CullingWindingIsAsSeenOnTheTarget)
{
    // With y down, going from the corner right and then to the lower left turns clockwise; the
    // second triangle goes down first and so turns the other way.
    const V16 clockwise[3] = {{0, 0, 0, kRed}, {10, 0, 0, kRed}, {0, 10, 0, kRed}};
    const V16 counter[3] = {{20, 0, 0, kGreen}, {20, 10, 0, kGreen}, {30, 0, 0, kGreen}};
    // Mode 1 culls nothing, 3 drops the counter-clockwise triangle and 2 the clockwise one.
    struct Case {
        uint32_t cull;
        bool redDrawn, greenDrawn;
    } cases[] = {{1, true, true}, {3, true, false}, {2, false, true}};
    for (const Case& c : cases) {
        // Without this clear a triangle from the previous mode would still be there and hide that
        // it was culled.
        dev_->Clear(kGpuClearTarget, kBlack0, 1.0f, 0);
        dev_->SetRenderState(GpuRenderState::CullMode, c.cull);
        dev_->SetVertexFormat(0x42);
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, clockwise, sizeof(V16)));
        ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, counter, sizeof(V16)));
        const auto px = Read();
        EXPECT_EQ(px[2 * kW + 2] == kRed, c.redDrawn) << "cull mode " << c.cull;
        EXPECT_EQ(px[2 * kW + 22] == kGreen, c.greenDrawn) << "cull mode " << c.cull;
    }
}

TEST_F(GlDeviceTest, PretransformedVerticesAddressPixelCentres)
{
    // Target pixels with centres on integers: [1.5, 5.5) covers 2..5.
    const float r = 1.0f;
    // Positions are already in target pixels, and an rhw of 1 means no perspective. Rows work like
    // the columns: 2.5 to 6.5 takes in the centres 3 to 6.
    struct VRhw {
        float x, y, z, rhw;
        uint32_t colour;
    } v[4] = {{1.5f, 2.5f, 0, r, kRed}, {5.5f, 2.5f, 0, r, kRed}, {1.5f, 6.5f, 0, r, kRed}, {5.5f, 6.5f, 0, r, kRed}};
    dev_->SetVertexFormat(0x44);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(VRhw)));
    EXPECT_EQ(Mask(Read(), kW, kH, kRed), RectMask(kW, kH, 2, 3, 6, 7));
}

TEST_F(GlDeviceTest, AlphaTestComparesAlphaBytesWithTheReference)
{
    dev_->SetRenderState(GpuRenderState::AlphaTestEnable, 1);
    dev_->SetRenderState(GpuRenderState::AlphaRef, 0x80);
    dev_->SetRenderState(GpuRenderState::AlphaFunc, 5);  // greater
    // Alpha has to be modulated as well, so that the vertex's alpha is the one being tested.
    dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
    // 0x80 is not greater than the reference 0x80 and fails; 0x81 beside it is the smallest alpha
    // that passes.
    Rect16(0, 0, 4, 4, 0x80ff0000);
    Rect16(4, 0, 8, 4, 0x81ff0000);
    const auto px = Read();
    EXPECT_EQ(px[1 * kW + 1], kBlack0);
    EXPECT_EQ(px[1 * kW + 5], 0x81ff0000u);
}

TEST_F(GlDeviceTest, BlendsWithSourceAlpha)
{
    dev_->Clear(kGpuClearTarget, kBlue, 1.0f, 0);
    dev_->SetRenderState(GpuRenderState::AlphaBlendEnable, 1);
    // Factors 5 and 6 weigh the source by its alpha and the target by one minus it. With alpha
    // 0x40, or 64 / 255, red becomes 64 and blue 255 - 64 = 191; the tolerance of 1 allows for
    // rounding.
    dev_->SetRenderState(GpuRenderState::SrcBlend, 5);
    dev_->SetRenderState(GpuRenderState::DestBlend, 6);
    dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
    Rect16(0, 0, 4, 4, 0x40ff0000);  // a quarter red over blue
    const uint32_t p = Read()[0];
    EXPECT_NEAR(int((p >> 16) & 0xff), 64, 1);
    EXPECT_EQ((p >> 8) & 0xff, 0u);
    EXPECT_NEAR(int(p & 0xff), 191, 1);
}

TEST_F(GlDeviceTest, TextureStageModulatesOrSelectsTheTexture)
{
    const uint32_t grey = 0x80808080;
    GpuTexture* t = dev_->CreateTexture(1, 1, false);
    dev_->UpdateTexture(t, 0, 0, 1, 1, &grey, 4);
    dev_->SetTexture(0, t);
    const V24 v[4] = {{0, 0, 0, kRed, 0, 0}, {4, 0, 0, kRed, 1, 0}, {0, 4, 0, kRed, 0, 1}, {4, 4, 0, kRed, 1, 1}};
    dev_->SetVertexFormat(0x142);
    dev_->SetTextureStageOp(0, GpuTextureOp::Modulate, GpuTextureOp::Modulate);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V24)));
    const uint32_t modulated = Read()[kW + 1];
    dev_->SetTextureStageOp(0, GpuTextureOp::SelectTexture, GpuTextureOp::SelectTexture);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V24)));
    const uint32_t selected = Read()[kW + 1];
    // Each channel is the product of both: alpha and red are 0xff times 0x80, giving 0x80, while
    // green and blue are zero in the vertex colour. Selecting the texture ignores the vertex.
    EXPECT_EQ(modulated, 0x80800000u);
    EXPECT_EQ(selected, grey);
    dev_->ReleaseTexture(t);
}

TEST_F(GlDeviceTest, FlatShadingTakesTheFirstVertexColour)
{
    dev_->SetRenderState(GpuRenderState::ShadeMode, 1);
    // OpenGL by default takes a flat colour from the last vertex, which would be blue here. The
    // pixels looked at lie near each of the three corners, where smooth shading would show three
    // different mixes.
    const V16 v[3] = {{0, 0, 0, kRed}, {12, 0, 0, kGreen}, {0, 12, 0, kBlue}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, v, sizeof(V16)));
    const auto px = Read();
    EXPECT_EQ(px[1 * kW + 1], kRed);
    EXPECT_EQ(px[1 * kW + 9], kRed);
    EXPECT_EQ(px[9 * kW + 1], kRed);
}

TEST_F(GlDeviceTest, ColourWriteMaskKeepsMaskedChannels)
{
    dev_->Clear(kGpuClearTarget, kBlue, 1.0f, 0);
    dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 1 | 8);  // red and alpha
    Rect16(0, 0, 4, 4, kWhite);
    // Red comes from the white rectangle; green stays 0 and blue stays 0xff from the clear.
    EXPECT_EQ(Read()[0], 0xffff00ffu);
}

TEST_F(GlDeviceTest, StencilMasksLaterDrawing)
{
    dev_->Clear(kGpuClearTarget | kGpuClearStencil, kBlack0, 1.0f, 0);
    dev_->SetRenderState(GpuRenderState::StencilEnable, 1);
    // The first pass always succeeds and writes the reference 1 into the stencil; with the colour
    // mask at 0 the red square itself never shows.
    dev_->SetRenderState(GpuRenderState::StencilFunc, 8);
    dev_->SetRenderState(GpuRenderState::StencilPass, 3);  // replace
    dev_->SetRenderState(GpuRenderState::StencilRef, 1);
    dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 0);
    Rect16(2, 2, 6, 6, kRed);
    dev_->SetRenderState(GpuRenderState::ColorWriteEnable, 15);
    // The second pass draws only where the stencil equals 1, so of the 10 x 10 green square just
    // the part from (2, 2) to (6, 6) appears.
    dev_->SetRenderState(GpuRenderState::StencilFunc, 3);  // equal
    dev_->SetRenderState(GpuRenderState::StencilPass, 1);
    Rect16(0, 0, 10, 10, kGreen);
    EXPECT_EQ(Mask(Read(), kW, kH, kGreen), RectMask(kW, kH, 2, 2, 6, 6));
}

TEST_F(GlDeviceTest, LinearTableFogUnderAnOrthographicProjectionFollowsDepth)
{
    dev_->SetTransform(GpuTransform::View, kIdentity);
    dev_->SetTransform(GpuTransform::Projection, kIdentity);
    dev_->SetRenderState(GpuRenderState::FogEnable, 1);
    dev_->SetRenderState(GpuRenderState::FogTableMode, 3);
    dev_->SetRenderState(GpuRenderState::FogColor, kGreen);
    const float start = 0.0f, end = 1.0f;
    // Render states are 32-bit words, so the fog distances are passed as the bit patterns of their
    // floats; a numeric conversion would give a different value.
    uint32_t bits;
    std::memcpy(&bits, &start, 4);
    dev_->SetRenderState(GpuRenderState::FogStart, bits);
    std::memcpy(&bits, &end, 4);
    dev_->SetRenderState(GpuRenderState::FogEnd, bits);
    const V16 v[4] = {{-1, -1, 0.75f, kRed}, {-1, 1, 0.75f, kRed}, {1, -1, 0.75f, kRed}, {1, 1, 0.75f, kRed}};
    dev_->SetVertexFormat(0x42);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V16)));
    const uint32_t p = Read()[0];
    // The share kept is (end - z) / (end - start) = (1 - 0.75) / 1 = 0.25: red is about 64 and the
    // fog's green about 191.
    EXPECT_NEAR(int((p >> 16) & 0xff), 64, 1);  // a quarter of the vertex colour is left
    EXPECT_NEAR(int((p >> 8) & 0xff), 191, 1);
}

TEST_F(GlDeviceTest, MultisampledBackBufferResolvesForReadingAndPresenting)
{
    if (!gpu_->CheckMultisample(4)) GTEST_SKIP() << "no 4-sample buffers here";
    GpuPresentParams p{};
    p.width = kW;
    p.height = kH;
    p.multisample = 4;
    ASSERT_TRUE(dev_->Reset(p));
    // A reset puts the states back to their defaults, so the projection, depth test and culling
    // are set again before drawing.
    Use2D(kW, kH);
    dev_->SetRenderState(GpuRenderState::ZEnable, 0);
    dev_->SetRenderState(GpuRenderState::CullMode, 1);
    Rect16(2, 3, 7, 5, kRed);
    // The edges lie on pixel borders, so all samples of a pixel agree and the resolved colours are
    // exact, with no blended rim.
    EXPECT_EQ(Mask(Read(), kW, kH, kRed), RectMask(kW, kH, 2, 3, 7, 5));
    EXPECT_TRUE(dev_->Present());
}

TEST_F(GlDeviceTest, RenderTargetsOfAMultisampledDeviceResolveBeforeTheyAreSampledOrRead)
{
    if (!gpu_->CheckMultisample(4)) GTEST_SKIP() << "no 4-sample buffers here";
    GpuPresentParams p{};
    p.width = kW;
    p.height = kH;
    p.multisample = 4;
    ASSERT_TRUE(dev_->Reset(p));
    dev_->SetRenderState(GpuRenderState::ZEnable, 0);
    dev_->SetRenderState(GpuRenderState::CullMode, 1);
    GpuTexture* rt = dev_->CreateTexture(8, 8, true);
    ASSERT_NE(rt, nullptr);
    // Has the target's size and is made after the reset, like the target it is used with.
    GpuDepthBuffer* depth = dev_->CreateDepthBuffer(8, 8);
    ASSERT_NE(depth, nullptr);
    ASSERT_TRUE(dev_->SetRenderTarget(0, rt));
    dev_->SetDepthBuffer(depth);
    Use2D(8, 8);
    dev_->Clear(kGpuClearTarget, kBlue, 1.0f, 0);
    Rect16(0, 0, 8, 3, kRed);
    const auto target = Read(rt);
    EXPECT_EQ(Mask(target, 8, 8, kRed), RectMask(8, 8, 0, 0, 8, 3));
    EXPECT_EQ(Mask(target, 8, 8, kBlue), RectMask(8, 8, 0, 3, 8, 8));

    // Sampled onto the back buffer it shows what was drawn into it.
    ASSERT_TRUE(dev_->SetRenderTarget(0, dev_->BackBuffer()));
    // The depth buffer does not belong to the target, so it is switched back by hand along with
    // it.
    dev_->SetDepthBuffer(dev_->BackBufferDepth());
    Use2D(kW, kH);
    dev_->SetTexture(0, rt);
    const V24 v[4] = {{10, 4, 0, kWhite, 0, 0}, {18, 4, 0, kWhite, 1, 0}, {10, 12, 0, kWhite, 0, 1}, {18, 12, 0, kWhite, 1, 1}};
    dev_->SetVertexFormat(0x142);
    ASSERT_TRUE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleStrip, 2, v, sizeof(V24)));
    dev_->SetTexture(0, nullptr);
    const auto px = Read();
    EXPECT_EQ(Mask(px, kW, kH, kRed), RectMask(kW, kH, 10, 4, 18, 7));
    EXPECT_EQ(Mask(px, kW, kH, kBlue), RectMask(kW, kH, 10, 7, 18, 12));

    // Written pixels reach the samples, and copies between targets work.
    const uint32_t green[4] = {kGreen, kGreen, kGreen, kGreen};
    // Writes texels 6 and 7 of both axes directly. The copy below starts at (4, 4), so they arrive
    // at (2, 2) to (4, 4) and show that the copy sees the written pixels.
    ASSERT_TRUE(dev_->UpdateTexture(rt, 6, 6, 2, 2, green, 8));
    GpuTexture* other = dev_->CreateTexture(8, 8, true);
    ASSERT_TRUE(dev_->CopyRect(rt, 4, 4, 4, 4, other, 0, 0));
    const auto copied = Read(other);
    EXPECT_EQ(Mask(copied, 8, 8, kGreen), RectMask(8, 8, 2, 2, 4, 4));
    // Nine characters are one row of eight and its line break. The copy's four columns come from a
    // blue row of the source, and the other four were never written.
    EXPECT_EQ(Mask(copied, 8, 8, kBlue).substr(0, 9), "####....\n") << "the copy's top row";
    dev_->ReleaseTexture(other);
    dev_->ReleaseTexture(rt);
    dev_->ReleaseDepthBuffer(depth);
}

TEST_F(GlDeviceTest, ResetResizesTheBackBufferAndRestoresDefaultStates)
{
    dev_->SetRenderState(GpuRenderState::CullMode, 2);
    GpuPresentParams p{};
    p.width = 20;
    p.height = 10;
    ASSERT_TRUE(dev_->Reset(p));
    int w = 0, h = 0;
    dev_->GetTextureSize(dev_->BackBuffer(), &w, &h);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(dev_->GetViewport().width, 20);
    EXPECT_EQ(dev_->GetRenderTarget(0), dev_->BackBuffer());
    // A width of 1073741824 pixels, chosen to make the reset fail.
    p.width = 1 << 30;
    EXPECT_FALSE(dev_->Reset(p)) << "a size the device cannot make";
    dev_->GetTextureSize(dev_->BackBuffer(), &w, &h);
    EXPECT_EQ(w, 20) << "a failed reset keeps the old back buffer";
}

TEST_F(GlDeviceTest, DrawsThatCannotBeMadeAreRefused)
{
    // The primitive count and stride are valid, which leaves the format as the reason for the
    // refusal.
    dev_->SetVertexFormat(0x40);  // no position
    const V16 v[3] = {};
    EXPECT_FALSE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 1, v, sizeof(V16)));
    dev_->SetVertexFormat(0x42);
    EXPECT_FALSE(dev_->DrawPrimitiveUP(GpuPrimitive::TriangleList, 0, v, sizeof(V16)));
    // 48 bytes hold three vertices of 16 bytes, exactly one triangle; two would need 96.
    GpuVertexBuffer* vb = dev_->CreateVertexBuffer(48, kGpuBufferDynamic);
    dev_->SetStreamSource(vb, 0, 16);
    EXPECT_FALSE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 2)) << "more vertices than the buffer holds";
    ASSERT_NE(dev_->LockVertexBuffer(vb, 0, 48, kGpuLockDiscard), nullptr);
    // One triangle does fit, so only the lock can be the cause; the same call succeeds after the
    // unlock.
    EXPECT_FALSE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 1)) << "a locked buffer";
    EXPECT_EQ(dev_->LockVertexBuffer(vb, 0, 48, 0), nullptr) << "locked twice";
    EXPECT_TRUE(dev_->UnlockVertexBuffer(vb));
    EXPECT_TRUE(dev_->DrawPrimitive(GpuPrimitive::TriangleList, 0, 1));
    dev_->ReleaseVertexBuffer(vb);
}

#include "runner/run/adapter_memory.h"

TEST_F(GlDeviceTest, AdapterIsNamedAndItsMemoryIsReportedOrZero)
{
    char16_t id[512];
    ASSERT_EQ(Adapter_GetDeviceIdForMonitor(0, id, 512), 0);
    EXPECT_NE(id[0], 0) << "the renderer names itself";
    // Starts with all bits set, so a call that returned 0 without storing a size would fail the
    // limit below.
    uint64_t bytes = ~uint64_t(0);
    EXPECT_EQ(Adapter_GetVideoMemory(0, &bytes), 0);
    // The limit is 2^40 bytes, one tebibyte; 0 passes as well.
    EXPECT_LT(bytes, uint64_t(1) << 40) << "a driver that does not tell gives 0";
}
