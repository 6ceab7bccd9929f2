// The game's own shaders, read from their source files, drawn on the GL
// device: what each does to a texel, a vertex colour and a gradient strip.
#include <fstream>
#include <sstream>

#include "shader_fixture.h"

namespace {

std::string Source(const std::string& file)
{
    std::ifstream in(std::string(SHMUP_SOURCE_DIR) + "/game/assets/shaders/" + file);
    std::ostringstream s;
    s << in.rdbuf();
    EXPECT_FALSE(s.str().empty()) << file;
    return s.str();
}

// Strip entry k: red 20k, green 255 - 20k, blue 10k.
constexpr uint32_t Entry(int k) { return 0xFF000000u | uint32_t(20 * k) << 16 | uint32_t(255 - 20 * k) << 8 | uint32_t(10 * k); }

class GameShaderTest : public ShaderGlTest {
protected:
    void SetUp() override
    {
        ShaderGlTest::SetUp();
        const char* names[] = {"sh_gmap", "sh_gmap_pos", "sh_gmap_pos_pre", "sh_gmap_pos_poly",
                               "sh_gmap_pos_pre_dither", "sh_blur_512", "sh_unused_6", "sh_bright_to_alpha",
                               "sh_binary_alpha"};
        std::vector<ShaderText> all;
        for (const char* n : names)
            all.push_back({n, Source("pass_through.vert.glsl"), Source(std::string(n) + ".frag.glsl")});
        Load(all);
        for (int i = 0; i < 9; ++i) ASSERT_EQ(Real("shader_is_compiled", {Num(i)}), 1) << names[i];
        std::vector<uint32_t> strip;
        for (int k = 0; k < 9; ++k) strip.push_back(Entry(k));
        strip_ = Texture(9, 1, strip);
        Graphics_SetInterpolation(false);
        Graphics_SetBlendFactors(2, 1);  // the shader's output as it is, alpha included
    }

    // The gradient-map set-up of the game's scripts, the strip being a whole texture.
    void GradientMap(int shader)
    {
        Shader_Set(shader);
        const double sampler = Real("shader_get_sampler_index", {Num(shader), Text("tex_grad")});
        Call("texture_set_stage", {Num(sampler), Num(strip_)});
        const double uvs = Real("shader_get_uniform", {Num(shader), Text("uni_uvs")});
        // The strip's texture is padded to a power of two.
        const double right = Texture_GetUVWidth(strip_), bottom = Texture_GetUVHeight(strip_);
        Call("shader_set_uniform_f_array", {Num(uvs), Numbers({0, 0, right, bottom, 0, 0, 9, 1})});
    }

    uint32_t Draw(uint32_t texel, uint32_t colour, int x = 1, int y = 1)
    {
        const int t = Texture(1, 1, {texel});
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        TexturedQuad(Texture_GetPlatformTexture(t), 0, 0, kW, kH, colour);
        return Pixel(x, y);
    }

    int strip_ = -1;
};

TEST_F(GameShaderTest, TextWhiteAndGreyReachStripEntriesEightAndTwo)
{
    GradientMap(2);
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0xFFFFFFFFu), Entry(8));
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0xFF404040u), Entry(2)) << "grey 64 has brightness 0.25";
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0xFF000000u), Entry(0)) << "the black rim";
}

TEST_F(GameShaderTest, AlphaComesInStepsOfAFifth)
{
    GradientMap(2);
    struct Case {
        int alpha, expected;
    };
    // floor(a * 5 + 0.25) * 0.2
    for (const Case& c : {Case{255, 255}, Case{200, 204}, Case{128, 102}, Case{35, 0}, Case{45, 51}})
        EXPECT_EQ(Draw(uint32_t(c.alpha) << 24 | 0xFFFFFFu, 0xFFFFFFFFu) >> 24, uint32_t(c.expected)) << c.alpha;
}

TEST_F(GameShaderTest, TheVariantsMapWhatTheirDescriptionsSay)
{
    // Plain map: a continuous step between entries 4 and 5 for grey 0x90.
    GradientMap(0);
    Graphics_SetInterpolation(true);
    const uint32_t between = Draw(0xFF909090u, 0xFFFFFFFFu);
    Graphics_SetInterpolation(false);
    EXPECT_GT((between >> 16) & 0xff, 20u * 4);
    EXPECT_LT((between >> 16) & 0xff, 20u * 5);
    // Nearest entry, then tinted by the vertex colour (red only).
    GradientMap(1);
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0xFFFF0000u), Entry(8) & 0xFFFF0000u);
    // Untextured: the vertex colour alone is mapped, the texel ignored.
    GradientMap(3);
    EXPECT_EQ(Real("shader_get_sampler_index", {Num(3), Text("tex_grad")}), 0);
    EXPECT_EQ(Draw(0xFF000000u, 0xFFFFFFFFu), Entry(8));
    // Dither: a checkerboard of two neighbouring entries for brightness 2.25.
    GradientMap(4);
    const uint32_t grey = 0xFF000000u | 0x484848u;  // 72: 8 x 0.282 = 2.26
    Draw(0xFFFFFFFFu, grey);
    const std::vector<uint32_t> px = Pixels();
    const uint32_t here = px[size_t(2) * kW + 2], right = px[size_t(2) * kW + 3];
    EXPECT_TRUE((here == Entry(2) && right == Entry(3)) || (here == Entry(3) && right == Entry(2)));
    EXPECT_EQ(px[size_t(3) * kW + 2], right);
    EXPECT_EQ(px[size_t(3) * kW + 3], here);
}

TEST_F(GameShaderTest, BinaryAlphaRoundsToNothingOrEverything)
{
    Shader_Set(8);
    EXPECT_EQ(Draw(0x66FF8040u, 0xFFFFFFFFu), 0x00FF8040u) << "alpha 0.4";
    EXPECT_EQ(Draw(0x99FF8040u, 0xFFFFFFFFu), 0xFFFF8040u) << "alpha 0.6";
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0x800000FFu), 0xFF0000FFu) << "the vertex colour and alpha count";
}

TEST_F(GameShaderTest, BrightnessBecomesTransparency)
{
    Shader_Set(7);
    EXPECT_EQ(Draw(0xFFFFFFFFu, 0xFFFFFFFFu), 0x00000000u) << "white vanishes";
    EXPECT_EQ(Draw(0xFF000000u, 0xFFFFFFFFu), 0xFF000000u) << "black stays";
    const uint32_t half = Draw(0xFFFFFFFFu, 0x73000000u | 0x808080u);  // grey, draw alpha 0.45
    EXPECT_EQ(half & 0xFFFFFFu, 0u);
    EXPECT_NEAR(double(half >> 24), (3.0 - 3 * 128 / 255.0) / 3.0 * 0x73, 1.0);
}

TEST_F(GameShaderTest, BlurAveragesNeighbouringTexels)
{
    // Black left half, white right half of a 512-texel texture; the quad
    // shows texels 248..263 one per pixel.
    std::vector<uint32_t> px(512 * 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 512; ++x) px[size_t(y) * 512 + size_t(x)] = x < 256 ? 0xFF000000u : 0xFFFFFFFFu;
    const int tex = Texture(512, 2, px);
    auto row = [&](double size) {
        Shader_Set(5);
        Call("shader_set_uniform_f", {Num(Real("shader_get_uniform", {Num(5), Text("blur_size")})), Num(size)});
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        auto* v = static_cast<V24*>(Batch_Alloc(kPrTriangleList, Texture_GetPlatformTexture(tex), 24, 6));
        const float u0 = 248.0f / 512, u1 = 264.0f / 512;
        const V24 q[6] = {{0, 0, 0, ~0u, u0, 0.25f}, {kW, 0, 0, ~0u, u1, 0.25f}, {0, kH, 0, ~0u, u0, 0.25f},
                          {kW, 0, 0, ~0u, u1, 0.25f}, {kW, kH, 0, ~0u, u1, 0.25f}, {0, kH, 0, ~0u, u0, 0.25f}};
        std::memcpy(v, q, sizeof q);
        const std::vector<uint32_t> all = Pixels();
        return std::vector<uint32_t>(all.begin() + kW * 5, all.begin() + kW * 6);
    };
    const std::vector<uint32_t> sharp = row(0);
    EXPECT_EQ(sharp[7], 0xFF000000u);
    EXPECT_EQ(sharp[8], 0xFFFFFFFFu);
    EXPECT_EQ(row(-3), sharp) << "a negative size does not blur";
    const std::vector<uint32_t> blurred = row(4);
    const uint32_t edge = blurred[8] & 0xff;
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u) << "the edge mixes black and white";
    EXPECT_EQ(blurred[0], 0xFF000000u) << "far from the edge nothing changes";
}

TEST_F(GameShaderTest, TheUnusedShaderDrawsAsTheFixedProgram)
{
    const uint32_t fixed = Draw(0xC0804020u, 0xFF80FFFFu);
    Shader_Set(6);
    EXPECT_EQ(Draw(0xC0804020u, 0xFF80FFFFu), fixed);
}

}  // namespace
