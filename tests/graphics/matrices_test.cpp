// Matrix arithmetic and builders against hand-computed elements, the current
// matrices on a recording device, projections, world transforms and the
// transform stack.
#include <cmath>
#include <cstring>

#include "recording_fixture.h"
#include "runner/graphics/matrices.h"

namespace {

// Tests the matrix code at two levels: builders and products on plain float arrays against
// elements worked out by hand, and the current matrices through a recording device. Vectors are
// rows multiplied from the left, so a translation sits in elements 12 to 14 and
// Matrix_Multiply(out, a, b) applies a first. The device tests set a matrix, projection or
// transform and then look at Get, the global projection and draw state, the render state cache or
// the recorded draws.
constexpr float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// Compares as many elements as the list holds, so a full check needs all sixteen.
void ExpectMatrix(const float* m, std::initializer_list<float> expected, float tolerance = 1e-6f)
{
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(m[i], e, tolerance) << "element " << i;
        ++i;
    }
}

// The transform stack, the 3-D mode and the shader hook are global, so TearDown puts them back
// before the next test.
class MatricesTest : public RecordingTest {
protected:
    void TearDown() override
    {
        TransformStack_Clear();
        Graphics_Set3DMode(false);
        Graphics_ShaderMatricesHook = nullptr;
        RecordingTest::TearDown();
    }
    // Returns a copy, so a result can be kept and compared after the current matrix has changed.
    static std::vector<float> Get(int index)
    {
        std::vector<float> m(16);
        Graphics_GetMatrix(index, m.data());
        return m;
    }
};

}  // namespace

TEST(MatrixMath, BuildersGiveTheHandComputedElements)
{
    float m[16];
    // The factor turns degrees into radians: 30 becomes about 0.5236, whose cosine is the
    // 0.8660254 checked below.
    const float c30 = std::cos(30 * 0.01745329238474369f), s30 = std::sin(30 * 0.01745329238474369f);
    Matrix_BuildRotationX(m, 30);
    ExpectMatrix(m, {1, 0, 0, 0, 0, c30, -s30, 0, 0, s30, c30, 0, 0, 0, 0, 1});
    Matrix_BuildRotationY(m, 30);
    ExpectMatrix(m, {c30, 0, s30, 0, 0, 1, 0, 0, -s30, 0, c30, 0, 0, 0, 0, 1});
    Matrix_BuildRotationZ(m, 30);
    // Row 0 is where +x goes: to (c30, -s30, 0), so a positive angle turns +x towards -y.
    ExpectMatrix(m, {c30, -s30, 0, 0, s30, c30, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    EXPECT_NEAR(c30, 0.8660254f, 1e-6f);

    // Axis (0, 0, 2) is normalised in place; the axis form turns the other
    // way round from the z rotation.
    float axis[3] = {0, 0, 2};
    Matrix_BuildRotationAxis(m, axis, 90);
    EXPECT_EQ(axis[2], 1.0f);
    // Here +x goes to +y, (0, 1, 0), where Matrix_BuildRotationZ with 90 would send it to (0, -1,
    // 0).
    ExpectMatrix(m, {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    float x[3] = {3, 0, 0};
    Matrix_BuildRotationAxis(m, x, 30);
    ExpectMatrix(m, {1, 0, 0, 0, 0, c30, s30, 0, 0, -s30, c30, 0, 0, 0, 0, 1});

    // A 90 degree view has the vertical scale 1 / tan(45) = 1, and the aspect of 2 halves the
    // horizontal one. Depth scales by 101 / (101 - 1) = 1.01, and the 1 in element 11 copies view
    // z into w for the perspective divide.
    Matrix_BuildPerspectiveFov(m, float(M_PI / 2), 2, 1, 101);
    ExpectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.01f, 1, 0, 0, -1.01f, 0});
    // This form takes the size of the near plane: 2 * 1 / 4 = 0.5 across, 2 * 1 / 2 = 1 down and
    // 11 / (11 - 1) = 1.1 in depth.
    Matrix_BuildPerspective(m, 4, 2, 1, 11);
    ExpectMatrix(m, {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0});
    // The scales are 2 / 200, 2 / 100 and 1 / (11 - 1), and the offset of -0.1 brings the near
    // plane at 1 to depth 0.
    Matrix_BuildOrtho(m, 200, 100, 1, 11);
    ExpectMatrix(m, {0.01f, 0, 0, 0, 0, 0.02f, 0, 0, 0, 0, 0.1f, 0, 0, 0, -0.1f, 1});

    const float from[3] = {0, 0, -10}, to[3] = {0, 0, 0}, up[3] = {0, 5, 0};
    // The up vector has length 5 and still gives unit axes, so callers need not normalise it.
    Matrix_BuildLookAt(m, from, to, up);
    ExpectMatrix(m, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1});
    const float side[3] = {10, 0, 0};
    Matrix_BuildLookAt(m, side, to, up);  // looking down -x: right is +z
    // The eye at x = 10 must land on the view origin: its view z is 10 * -1 + 10 = 0.
    ExpectMatrix(m, {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 10, 1});

    const float v[3] = {3, 0, 4};
    float n[3];
    Vector3_Normalize(v, n);
    EXPECT_FLOAT_EQ(n[0], 0.6f);
    EXPECT_FLOAT_EQ(n[2], 0.8f);
}

// A zero width, height, depth range, angle or aspect would mean a division by zero, so the
// builders must fall back to the identity.
TEST(MatrixMath, DegenerateProjectionsAreTheIdentity)
{
    float m[16];
    struct Case {
        const char* what;
        void (*build)(float*);
    };
    const Case cases[] = {
        {"ortho of width 0", [](float* o) { Matrix_BuildOrtho(o, 0, 100, 1, 10); }},
        {"ortho of height 0", [](float* o) { Matrix_BuildOrtho(o, 100, 0, 1, 10); }},
        {"ortho with near = far", [](float* o) { Matrix_BuildOrtho(o, 100, 100, 5, 5); }},
        {"perspective of width 0", [](float* o) { Matrix_BuildPerspective(o, 0, 1, 1, 10); }},
        {"perspective with near = far", [](float* o) { Matrix_BuildPerspective(o, 1, 1, 3, 3); }},
        {"field of view 0", [](float* o) { Matrix_BuildPerspectiveFov(o, 0, 1, 1, 10); }},
        {"aspect 0", [](float* o) { Matrix_BuildPerspectiveFov(o, 1, 0, 1, 10); }},
    };
    for (const Case& c : cases) {
        // Fills every element with a huge number, about 3.4e38, so a builder that returns without
        // writing cannot pass for the identity.
        std::memset(m, 0x7f, sizeof m);
        c.build(m);
        for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], kIdentity[i]) << c.what << " element " << i;
    }
}

TEST(MatrixMath, MultiplyAppliesTheLeftMatrixFirst)
{
    float t[16], s[16], out[16];
    Matrix_BuildIdentity(t);
    t[12] = 1, t[13] = 2, t[14] = 3;
    Matrix_BuildIdentity(s);
    s[0] = 2, s[5] = 3, s[10] = 4;
    Matrix_Multiply(out, t, s);  // translate, then scale the translation too
    // The scale acts on the offset as well: (1, 2, 3) times (2, 3, 4) is (2, 6, 12). In the other
    // order below the offset is added last and stays (1, 2, 3).
    ExpectMatrix(out, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 2, 6, 12, 1});
    Matrix_Multiply(out, s, t);
    ExpectMatrix(out, {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1});
}

TEST(MatrixMath, InvertGivesTheInverseOrLeavesASingularMatrix)
{
    float m[16], rz[16], a[16];
    Matrix_BuildRotationZ(rz, 30);
    Matrix_BuildIdentity(m);
    m[0] = 2, m[5] = 4, m[10] = 8, m[12] = 3, m[13] = -4, m[14] = 5;
    Matrix_Multiply(a, m, rz);
    float inv[16];
    // Matrix_Invert works in place, so it gets a copy and the original stays for the product
    // check.
    std::memcpy(inv, a, sizeof inv);
    ASSERT_TRUE(Matrix_Invert(inv));
    float product[16];
    Matrix_Multiply(product, a, inv);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[i], kIdentity[i], 1e-5f) << i;

    // The second row is twice the first, so the determinant is 0 and there is no inverse.
    float singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    float copy[16];
    std::memcpy(copy, singular, sizeof copy);
    EXPECT_FALSE(Matrix_Invert(singular));
    // A failed inversion must leave its input untouched, byte for byte.
    EXPECT_EQ(std::memcmp(copy, singular, sizeof copy), 0);
}

TEST_F(MatricesTest, ProjectionKeepsTheHalfPixelOffset)
{
    Graphics_SetViewport(0, 0, 960, 540);
    Graphics_SetMatrix(kMatrixProjection, kIdentity);
    const std::vector<float> p = Get(kMatrixProjection);
    // Clip space spans 2 units over 960 pixels, so half a pixel is 1 / 960. The y offset has the
    // opposite sign because clip y runs up.
    EXPECT_FLOAT_EQ(p[12], -1.0f / 960);
    EXPECT_FLOAT_EQ(p[13], 1.0f / 540);
    EXPECT_EQ(p[0], 1.0f);

    // The flag is global and this fixture's TearDown does not reset it, so it is put back right
    // after the one call that needs it off.
    g_Projection.halfPixelOffset = false;
    Graphics_SetMatrix(kMatrixProjection, kIdentity);
    g_Projection.halfPixelOffset = true;
    EXPECT_EQ(Get(kMatrixProjection)[12], 0.0f);

    // View and world take no offset.
    Graphics_SetMatrix(kMatrixView, kIdentity);
    EXPECT_EQ(Get(kMatrixView)[12], 0.0f);
}

TEST_F(MatricesTest, ViewAreaBuildsTheTwoDimensionalView)
{
    Graphics_SetViewport(0, 0, 960, 540);
    Graphics_SetViewArea(0, 0, 960, 540, 0);
    const std::vector<float> p = Get(kMatrixProjection);
    EXPECT_FLOAT_EQ(p[0], 2.0f / 960);
    // Negative because room y runs down while clip y runs up.
    EXPECT_FLOAT_EQ(p[5], -2.0f / 540);
    EXPECT_FLOAT_EQ(p[12], -1.0f / 960);
    EXPECT_FLOAT_EQ(p[13], 1.0f / 540);
    const std::vector<float> v = Get(kMatrixView);
    // The view moves the middle of the area, (480, 270), to the origin.
    EXPECT_FLOAT_EQ(v[12], -480);
    EXPECT_FLOAT_EQ(v[13], -270);
    EXPECT_FLOAT_EQ(v[14], 16000);
    EXPECT_TRUE(g_Projection.orthographic);
    EXPECT_EQ(g_DrawState.viewArea[2], 960.0f);
    EXPECT_EQ(g_DrawState.viewRect[2], 960) << "the view area also sets the culling rectangle";
    EXPECT_TRUE(g_DrawState.localRectStale);

    // The room point (960, 540) lands at clip (1, -1), less the half pixel.
    float wvp[16];
    Graphics_GetMatrix(kMatrixWorldViewProjection, wvp);
    // With z = 0 and w = 1 only these three elements count: 960 * 2 / 960 minus 480 * 2 / 960
    // gives 1, and the projection's offset takes off 1 / 960.
    EXPECT_NEAR(960 * wvp[0] + 540 * wvp[4] + wvp[12], 1 - 1.0f / 960, 1e-4f);
    EXPECT_NEAR(960 * wvp[1] + 540 * wvp[5] + wvp[13], -1 + 1.0f / 540, 1e-4f);

    // 3-D mode with perspective: a perspective projection instead.
    Graphics_Set3DMode(true);
    Graphics_SetViewArea(0, 0, 960, 540, 0);
    EXPECT_FALSE(g_Projection.orthographic);
    // Element 11 feeds view z into w, which marks a perspective matrix; the orthographic builder
    // leaves it 0.
    EXPECT_EQ(Get(kMatrixProjection)[11], 1.0f);
    EXPECT_FLOAT_EQ(Get(kMatrixView)[14], 960) << "the eye stands back by the width";
    // 3-D mode without perspective: orthographic with y up.
    Graphics_SetPerspective(false);
    Graphics_SetViewArea(0, 0, 960, 540, 0);
    EXPECT_TRUE(g_Projection.orthographic);
    EXPECT_FLOAT_EQ(Get(kMatrixProjection)[5], 2.0f / 540);
}

TEST_F(MatricesTest, ProductsFollowEverySetAndTheFogRangeEveryProjection)
{
    float view[16], world[16];
    Matrix_BuildRotationZ(view, 20);
    Matrix_BuildIdentity(world);
    world[12] = 7;
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixWorld, world);
    float expected[16];
    // World comes first, then view. Exact comparison is possible because the expected product uses
    // the same multiplication on the same inputs.
    Matrix_Multiply(expected, world, view);
    const std::vector<float> wv = Get(kMatrixWorldView);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(wv[i], expected[i]);
    float wvp[16], proj[16];
    // Read back rather than built here, since the stored projection carries the half-pixel offset.
    Graphics_GetMatrix(kMatrixProjection, proj);
    Matrix_Multiply(wvp, expected, proj);
    const std::vector<float> got = Get(kMatrixWorldViewProjection);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], wvp[i]);

    // With an orthographic projection the fog range is in depth units.
    Graphics_SetFog(true, 0, 100, 200);
    // The fog was set before this call, so the new value in the cache shows that a change of
    // projection works out the range again.
    Graphics_SetProjectionOrtho(0, 0, 100, 100, 0);
    uint32_t bits = g_RenderStateCache.GetRenderState(kRsFogStart);
    float start;
    // The cache holds the state as raw bits, so the float is copied out rather than converted.
    std::memcpy(&start, &bits, 4);
    // A start of 100 becomes its distance from the near plane at 1 over the depth range: (100 - 1)
    // / 31999.
    EXPECT_FLOAT_EQ(start, 99.0f / 31999.0f);
    const float from[3] = {0, 0, -10}, to[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Graphics_SetProjectionExt(from, to, up, 60, 1.5f, 2, 500);
    bits = g_RenderStateCache.GetRenderState(kRsFogStart);
    std::memcpy(&start, &bits, 4);
    EXPECT_EQ(start, 100.0f) << "perspective keeps the fog start in world units";
    EXPECT_EQ(g_Projection.nearPlane, 2.0f);
    EXPECT_EQ(g_Projection.farPlane, 500.0f);
    EXPECT_FALSE(g_Projection.ortho2d);
}

// Vertices wait in a batch, and the world matrix is applied when the batch is drawn. The setter
// must therefore flush first, or the first three vertices would move by 55 too.
TEST_F(MatricesTest, SettingAMatrixDrawsWhatWasBuiltUnderTheOldOne)
{
    Draw16(kPrTriangleList, 3);
    float world[16];
    Matrix_BuildIdentity(world);
    world[12] = 55;
    Graphics_SetMatrix(kMatrixWorld, world);
    // The draw is there before any explicit flush, so the setter itself caused it.
    ASSERT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].world[12], 0.0f);
    Draw16(kPrTriangleList, 3);
    Batch_Flush();
    ASSERT_EQ(dev_->draws.size(), 2u);
    EXPECT_EQ(dev_->draws[1].world[12], 55.0f);
}

TEST_F(MatricesTest, NothingIsSetWithoutADeviceOrOutsideTheThreeIndices)
{
    float m[16];
    Matrix_BuildIdentity(m);
    m[12] = 9;
    // The world-view matrix is a product of two others, so it can be read by index but not set; -1
    // names no matrix at all.
    Graphics_SetMatrix(kMatrixWorldView, m);
    Graphics_SetMatrix(-1, m);
    EXPECT_NE(Get(kMatrixWorldView)[12], 9.0f);
    GpuDevice* d = g_Display.device;
    // The device is taken away for this single call and put back before anything else needs it.
    g_Display.device = nullptr;
    Graphics_SetMatrix(kMatrixWorld, m);
    g_Display.device = d;
    EXPECT_EQ(Get(kMatrixWorld)[12], 0.0f);
}

TEST_F(MatricesTest, CurrentShaderReceivesAllFiveMatrices)
{
    // The lambda captures nothing, so it can write only to variables of static storage. They
    // outlive the test body, hence the explicit reset of the counter.
    static int calls;
    static float seenWorld12;
    calls = 0;
    Graphics_ShaderMatricesHook = [](const float m[5][16]) {
        ++calls;
        // Despite its name this keeps an element of the world-view-projection product, so the
        // check at the end shows that the product was already up to date when the hook ran.
        seenWorld12 = m[kMatrixWorldViewProjection][12];
    };
    Transform_SetTranslation(4, 0, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seenWorld12, Get(kMatrixWorldViewProjection)[12]);
}

// The point starts at the origin, moves to (10, 0, 0) and is then turned to (0, -10, 0). Were the
// rotation applied first, it would end at (10, 0, 0).
TEST_F(MatricesTest, AddedTransformsApplyAfterTheExistingOne)
{
    Transform_SetTranslation(10, 0, 0);
    Transform_AddRotationZ(90);
    float x = 0, y = 0, z = 0;
    Transform_Vertex(&x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-5f);
    EXPECT_NEAR(y, -10, 1e-5f);
    EXPECT_NEAR(z, 0, 1e-5f);

    Transform_SetScaling(2, 3, 4);
    Transform_AddTranslation(1, 1, 1);
    x = 1, y = 1, z = 1;
    Transform_Vertex(&x, &y, &z);
    // Scaled first, then moved: 1 * 2 + 1 = 3, and likewise 4 and 5.
    EXPECT_FLOAT_EQ(x, 3);
    EXPECT_FLOAT_EQ(y, 4);
    EXPECT_FLOAT_EQ(z, 5);

    // The axis form about z matches the z rotation.
    Transform_SetRotationAxis(0, 0, 1, 40);
    // Matrix_BuildRotationAxis turns the other way for the same numbers, so the transform setter
    // cannot simply pass them through.
    const std::vector<float> a = Get(kMatrixWorld);
    Transform_SetRotationZ(40);
    const std::vector<float> b = Get(kMatrixWorld);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-6f) << i;

    Transform_SetIdentity();
    EXPECT_TRUE(Get(kMatrixWorld) == std::vector<float>(kIdentity, kIdentity + 16));
}

TEST_F(MatricesTest, StackHoldsFiftyOneMatrices)
{
    EXPECT_TRUE(TransformStack_Empty());
    EXPECT_FALSE(TransformStack_Pop());
    EXPECT_FALSE(TransformStack_Top());
    EXPECT_FALSE(TransformStack_Discard());
    // Each entry carries its own index as the x offset, from 0 to 50, so the pops below can check
    // the order.
    for (int i = 0; i < 51; ++i) {
        Transform_SetTranslation(float(i), 0, 0);
        EXPECT_TRUE(TransformStack_Push()) << i;
    }
    // The 52nd push is refused and must not overwrite the top entry, which still reads 50 below.
    EXPECT_FALSE(TransformStack_Push());
    Transform_SetIdentity();
    g_DrawState.localRectStale = false;
    EXPECT_TRUE(TransformStack_Top());
    EXPECT_EQ(Get(kMatrixWorld)[12], 50.0f) << "top copies without popping";
    EXPECT_TRUE(g_DrawState.localRectStale);
    for (int i = 50; i >= 0; --i) {
        // Start from the identity with the flag cleared, so the offset and the stale mark can come
        // only from the pop.
        Transform_SetIdentity();
        g_DrawState.localRectStale = false;
        EXPECT_TRUE(TransformStack_Pop()) << i;
        EXPECT_EQ(Get(kMatrixWorld)[12], float(i));
        EXPECT_TRUE(g_DrawState.localRectStale);
    }
    EXPECT_FALSE(TransformStack_Pop());
    EXPECT_TRUE(TransformStack_Empty());

    TransformStack_Push();
    TransformStack_Push();
    // One of two entries goes, so the stack is not yet empty.
    EXPECT_TRUE(TransformStack_Discard());
    EXPECT_FALSE(TransformStack_Empty());
    TransformStack_Clear();
    EXPECT_TRUE(TransformStack_Empty());
}

TEST_F(MatricesTest, OrthoAndPerspectiveSettersSetTheirFlags)
{
    g_DrawState.localRectStale = false;
    Graphics_SetProjection(0, 0, -5, 0, 0, 0, 0, 1, 0);
    EXPECT_TRUE(g_DrawState.localRectStale) << "a new view puts the culling rectangle out of date";
    // The eye at z = -5 looks at the origin, which therefore lies 5 deep in the view.
    EXPECT_FLOAT_EQ(Get(kMatrixView)[14], 5);

    Graphics_SetProjectionOrtho(0, 0, 100, 50, 0);
    EXPECT_TRUE(g_Projection.orthographic);
    EXPECT_TRUE(g_Projection.ortho2d);
    EXPECT_FLOAT_EQ(Get(kMatrixView)[14], 16000);
    Graphics_SetProjectionPerspective(0, 0, 100, 50, 0);
    EXPECT_FALSE(g_Projection.orthographic);
    EXPECT_FALSE(g_Projection.ortho2d);
    EXPECT_FLOAT_EQ(Get(kMatrixView)[14], 100) << "the eye stands back by the width";
    // At the eye distance of 100, a vertical scale of 4 shows 2 * 100 / 4 = 50 units. That is the
    // height of the area, so the plane z = 0 fills the view as it does in 2-D.
    EXPECT_FLOAT_EQ(Get(kMatrixProjection)[5], 2.0f / 0.5f);
    Graphics_SetViewArea(0, 0, 100, 50, 0);
    EXPECT_FALSE(g_Projection.ortho2d) << "the view area leaves the 2-D flag alone";

    // A view turned by 90 degrees: room +x runs down the screen.
    Graphics_SetProjectionOrtho(0, 0, 100, 100, 90);
    float v[16];
    Graphics_GetMatrix(kMatrixView, v);
    EXPECT_NEAR(v[1], -1, 1e-5f);
    EXPECT_NEAR(v[0], 0, 1e-5f);
}
