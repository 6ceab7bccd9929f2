// Lit geometry on the GL device: directional and point lights with the
// ambient colour, per vertex, from the 36-byte layout's normals.
#include <cmath>

#include "runner/graphics/function_d3d.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/app/register_builtins.h"
#include "shader_fixture.h"

namespace {

int Channel(uint32_t argb, int shift) { return int((argb >> shift) & 0xFF); }

class LightingGlTest : public ShaderGlTest {
protected:
    void SetUp() override
    {
        ShaderGlTest::SetUp();
        D3D_RegisterFunctions();
        Lights_Reset();
    }
    void TearDown() override
    {
        Call("d3d_set_lighting", {Num(0)});
        Batch_Flush();
        Lights_Reset();
        ShaderGlTest::TearDown();
    }

    // A square [x0, x1) x [y0, y1) at depth z, all corners with one normal and colour.
    static void Square(float x0, float y0, float x1, float y1, float z, const float n[3], uint32_t argb)
    {
        auto* v = static_cast<V36*>(Batch_Alloc(kPrTriangleList, nullptr, 36, 6));
        ASSERT_NE(v, nullptr);
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 6; ++i) v[i] = {corners[i][0], corners[i][1], z, n[0], n[1], n[2], argb, 0, 0};
    }

    static void ExpectGrey(uint32_t pixel, double expected)
    {
        for (int shift : {16, 8, 0}) EXPECT_NEAR(Channel(pixel, shift), expected, 1.0) << std::hex << pixel;
    }
};

TEST_F(LightingGlTest, ADirectionalLightShadesEachFaceByItsAngle)
{
    Call("d3d_light_define_ambient", {Num(0x202020)});
    Call("d3d_light_define_direction", {Num(0), Num(0), Num(0), Num(1), Num(0xFFFFFF)});
    Call("d3d_light_enable", {Num(0), Num(1)});
    Call("d3d_set_lighting", {Num(1)});
    const float facing[3] = {0, 0, -1}, tilted[3] = {0.6f, 0, -0.8f}, away[3] = {0, 0, 1};
    Square(0, 0, 5, 12, 0, facing, 0xFF808080);
    Square(5, 0, 10, 12, 0, tilted, 0xFF808080);
    Square(10, 0, 16, 12, 0, away, 0xFF808080);
    const std::vector<uint32_t> px = Pixels();
    ExpectGrey(px[size_t(6) * kW + 2], 128 + 32);
    ExpectGrey(px[size_t(6) * kW + 7], 128 * 0.8 + 32);
    ExpectGrey(px[size_t(6) * kW + 13], 32);  // turned away: the ambient light only

    // A coloured light over a coloured vertex multiplies channel by channel.
    Call("d3d_light_define_direction", {Num(0), Num(0), Num(0), Num(1), Num(0x0080FF)});  // red 255, green 128
    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Square(0, 0, 16, 12, 0, facing, 0xFF40C0FF);  // red 64, green 192, blue 255
    const uint32_t p = Pixel(8, 6);
    EXPECT_NEAR(Channel(p, 16), 64 + 32, 1);
    EXPECT_NEAR(Channel(p, 8), 192 * 128 / 255.0 + 32, 1);
    EXPECT_NEAR(Channel(p, 0), 32, 1);
}

TEST_F(LightingGlTest, APointLightFallsOffWithDistanceAndEndsAtItsRange)
{
    Call("d3d_light_define_ambient", {Num(0)});
    // Above the middle of an 8-pixel square, 10 in front: every corner is at
    // the same distance, so per-vertex lighting gives one flat value.
    Call("d3d_light_define_point", {Num(2), Num(8), Num(6), Num(-10), Num(20), Num(0xFFFFFF)});
    Call("d3d_light_enable", {Num(2), Num(1)});
    Call("d3d_set_lighting", {Num(1)});
    const float facing[3] = {0, 0, -1};
    Square(4, 2, 12, 10, 0, facing, 0xFFFFFFFF);
    const double d = std::sqrt(4.0 * 4 * 2 + 100);
    ExpectGrey(Pixel(8, 6), 255 * (10 / d) / (1 + d / 20));

    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Call("d3d_light_define_point", {Num(2), Num(8), Num(6), Num(-10), Num(11), Num(0xFFFFFF)});
    Square(4, 2, 12, 10, 0, facing, 0xFFFFFFFF);
    ExpectGrey(Pixel(8, 6), 0);  // the corners lie beyond the range

    Graphics_ClearBuffers(0, 1.0f, 0, 7);
    Call("d3d_light_define_point", {Num(2), Num(8), Num(6), Num(-10), Num(20), Num(0xFFFFFF)});
    Call("d3d_light_enable", {Num(2), Num(0)});
    Square(4, 2, 12, 10, 0, facing, 0xFFFFFFFF);
    ExpectGrey(Pixel(8, 6), 0);  // a disabled light lights nothing
}

TEST_F(LightingGlTest, ABlockTurnedToTheLightShowsTwoFacesAtTheirAngles)
{
    // Looking along +z at a cube turned 30 degrees about y: its front face
    // meets the light at 30 degrees, the side face beside it at 60.
    float view[16], projection[16];
    Matrix_BuildIdentity(view);
    Matrix_BuildOrtho(projection, float(kW), float(kH), 1, 100);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
    Graphics_Set3DMode(true);
    Call("d3d_transform_set_rotation_y", {Num(30)});
    Call("d3d_transform_add_translation", {Num(0), Num(0), Num(50)});
    Call("d3d_light_define_ambient", {Num(0x202020)});
    Call("d3d_light_define_direction", {Num(0), Num(0), Num(0), Num(1), Num(0xFFFFFF)});
    Call("d3d_light_enable", {Num(0), Num(1)});
    Call("d3d_set_lighting", {Num(1)});
    Graphics_SetColour(0xFFFFFF);
    Call("d3d_draw_block", {Num(-4), Num(-4), Num(-4), Num(4), Num(4), Num(4), Num(-1), Num(1), Num(1)});
    const std::vector<uint32_t> px = Pixels();
    int left = Channel(px[size_t(6) * kW + 5], 8), right = Channel(px[size_t(6) * kW + 12], 8);
    if (left < right) std::swap(left, right);
    EXPECT_NEAR(left, 255 * std::cos(M_PI / 6) + 32, 1.0);
    EXPECT_NEAR(right, 255 * 0.5 + 32, 1.0);
    EXPECT_EQ(Channel(px[size_t(6) * kW + 0], 8), 0) << "outside the block";
    Call("d3d_transform_set_identity");
    Graphics_Set3DMode(false);
}

TEST_F(LightingGlTest, WithLightingOffVertexColoursAreKept)
{
    Call("d3d_light_define_ambient", {Num(0)});
    Call("d3d_light_define_direction", {Num(0), Num(0), Num(0), Num(-1), Num(0xFFFFFF)});
    Call("d3d_light_enable", {Num(0), Num(1)});
    const float facing[3] = {0, 0, -1};
    Square(0, 0, 16, 12, 0, facing, 0xFF336699);
    EXPECT_EQ(Pixel(8, 6) & 0xFFFFFF, 0x336699u);
    Call("d3d_set_lighting", {Num(1)});
    Square(0, 0, 16, 12, 0, facing, 0xFF336699);
    EXPECT_EQ(Pixel(8, 6) & 0xFFFFFF, 0u) << "lit from behind";
    Call("d3d_set_lighting", {Num(0)});
    Square(0, 0, 16, 12, 0, facing, 0xFF336699);
    EXPECT_EQ(Pixel(8, 6) & 0xFFFFFF, 0x336699u);
}

}  // namespace
