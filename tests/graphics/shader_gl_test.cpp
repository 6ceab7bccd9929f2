// Shaders on the GL device: the table read from a chunk, compile failures and
// their reports, uniform and sampler look-ups, each setter seen as a colour,
// and pass-through drawing that matches the fixed program pixel for pixel.
#include "runner/graphics/matrices.h"
#include "runner/graphics/texture_page.h"
#include "shader_fixture.h"

namespace {

// Shows a vec4 uniform as the colour of everything drawn.
const char* kColourVertex = R"(
void main()
{
    gl_Position = zk_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);
}
)";

// Builds a fragment shader whose single statement writes the given expression to zk_FragColour, so
// a uniform's value can be read back as a pixel. The expression has to be a vec4.
std::string ShowAs(const char* declaration, const char* colour)
{
    return std::string(declaration) + "\nvoid main()\n{\n    zk_FragColour = " + colour + ";\n}\n";
}

// Each part is made unsigned before its shift, since 255 << 24 would not fit a signed int. Nothing
// is masked, so each part has to be 0 to 255. Argb(255, 0, 102, 51) gives 0xFF006633.
constexpr uint32_t Argb(int a, int r, int g, int b) { return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

// Tests call Load, select a shader, set uniforms and then compare the result of Fill with an Argb
// value.
class ShaderTest : public ShaderGlTest {
protected:
    // Draws the whole target white with the current shader, returns pixel (1, 1).
    uint32_t Fill()
    {
        // Clearing first means the pixel read below can't be left over from an earlier Fill in the
        // same test.
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        Graphics_SetColour(0xFFFFFF);
        Graphics_DrawRectangle(0, 0, kW - 1, kH - 1, false);
        return Pixel(1, 1);
    }
};

TEST_F(ShaderTest, TheChunkKeepsEveryEntryInOrderAndSkipsEmptySlots)
{
    Load({{"sh_a", kPassVertex, kPassFragment}, {"sh_b", kPassVertex, kPassFragment}}, true);
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_STREQ(Shader_Get(0)->name, "sh_a");
    EXPECT_EQ(Shader_Get(1)->id, 1);
    EXPECT_EQ(Shader_Get(0)->type, 1);
    EXPECT_EQ(Shader_Get(0)->attributeCount, 3);
    EXPECT_STREQ(Shader_Get(0)->attributes[2], "in_TextureCoord");
    EXPECT_EQ(Shader_Find("sh_b"), 1);
    EXPECT_EQ(Shader_Find("sh_c"), -1);
    EXPECT_EQ(Real("shader_is_compiled", {Num(0)}), 1);
    // One past the last index gives null, not an out-of-range entry.
    EXPECT_EQ(Shader_Get(2), nullptr);
    // Reading again replaces the table, with nothing left selected.
    Shader_Set(1);
    // Entry 1 was selected on purpose: the new table has a single entry, so a selection that
    // survived the reload would name an entry that is gone.
    Load({{"sh_c", kPassVertex, kPassFragment}});
    EXPECT_EQ(Shader_Count(), 1);
    EXPECT_EQ(Shader_GetActive(), nullptr);
    EXPECT_EQ(Real("shader_current"), -1);
}

// A shader without sources still takes its place in the table, so the ones behind it keep their
// indices: sh_ok stays 1.
TEST_F(ShaderTest, EmptySourcesLeaveAnInvalidShaderAndOneConsoleLine)
{
    Load({{"sh_empty", "", ""}, {"sh_ok", kPassVertex, kPassFragment}});
    ASSERT_EQ(Shader_Count(), 2);
    EXPECT_STREQ(Shader_Get(0)->errorText, "Invalid shader");
    EXPECT_EQ(Real("shader_is_compiled", {Num(0)}), 0);
    EXPECT_EQ(Real("shader_is_compiled", {Num(1)}), 1);
    EXPECT_NE(console().find("Invalid shader (is it marked as incompatible type for this target?) \"sh_empty\":\n"),
              std::string::npos)
        << console();
}

// Loading records the compile log and writes a console line; the fatal report comes from
// Shader_Set. A game can therefore carry a broken shader as long as it doesn't select it.
TEST_F(ShaderTest, ABrokenFragmentShaderIsFatalOnlyWhenSelected)
{
    // The undeclared name makes the compile fail and also turns up in the driver's log, which is
    // how the test knows errorText holds the real log.
    Load({{"sh_broken", kPassVertex, "void main() { zk_FragColour = nonsense; }"}});
    const CShader* s = Shader_Get(0);
    ASSERT_NE(s->errorText, nullptr);
    // Stage 1 is the fragment shader; the vertex test below expects 0.
    EXPECT_EQ(s->failedStage, 1);
    EXPECT_NE(std::strstr(s->errorText, "nonsense"), nullptr) << s->errorText;
    // The fragment line has no colon after the quoted name, while the vertex line has one. Both
    // are matched exactly, so changing either message breaks its test.
    EXPECT_NE(console().find("Error in fragment shader \"sh_broken\"\n\n "), std::string::npos) << console();
    EXPECT_FALSE(Error_Aborted);
    Shader_Set(0);
    EXPECT_TRUE(Error_Aborted) << "a fatal report ends the run";
    const std::string head = "FATAL ERROR in Fragment Shader compilation\n\nShaderName: sh_broken\n\n\n";
    // The log has to follow the three line breaks of the heading directly, which is why both are
    // searched for as one string.
    EXPECT_NE(console().find(head + s->errorText), std::string::npos) << console();
}

TEST_F(ShaderTest, ABrokenVertexShaderNamesTheVertexStage)
{
    // The fragment source is good here, so the failure can come from the vertex stage alone.
    Load({{"sh_bad_vertex", "void main() { gl_Position = missing; }", kPassFragment}});
    EXPECT_EQ(Shader_Get(0)->failedStage, 0);
    EXPECT_NE(console().find("Error in vertex shader \"sh_bad_vertex\":\n\n "), std::string::npos) << console();
    Shader_Set(0);
    EXPECT_NE(console().find("FATAL ERROR in Vertex Shader compilation\n\nShaderName: sh_bad_vertex"),
              std::string::npos);
}

// Bad handles are treated in two ways: selecting and the two look-ups carry on, while
// shader_get_name raises a script error.
TEST_F(ShaderTest, IllegalHandlesAreReportedAndChangeNothing)
{
    Load({{"sh_a", kPassVertex, kPassFragment}});
    Shader_Set(0);
    // Emptied so that the search below can't match something printed while loading.
    console().clear();
    Shader_Set(5);
    EXPECT_NE(console().find("Illegal shader handle"), std::string::npos);
    // The refused call leaves shader 0 selected instead of falling back to none.
    EXPECT_EQ(Shader_GetActive(), Shader_Get(0));
    EXPECT_EQ(Real("shader_get_uniform", {Num(3), Text("x")}), -1);
    EXPECT_EQ(Real("shader_get_sampler_index", {Num(-2), Text("x")}), -1);
    // No exit so far shows that the look-ups answered -1 without raising; the next call adds the
    // first one.
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(Call("shader_get_name", {Num(7)}).kind, uint32_t(KIND_UNDEFINED));
    EXPECT_EQ(exits().size(), 1u);
    EXPECT_STREQ(VM_LastErrorText(), "Illegal shader index 7");
}

TEST_F(ShaderTest, SelectionNamesAndCurrent)
{
    Load({{"sh_a", kPassVertex, kPassFragment}, {"sh_b", kPassVertex, kPassFragment}});
    Value name = Call("shader_get_name", {Num(1)});
    ASSERT_EQ(name.kind, uint32_t(KIND_STRING));
    EXPECT_STREQ(name.str->text, "sh_b");
    // The returned value holds a string, which the caller has to release.
    Value_Free(&name);
    Call("shader_set", {Num(1)});
    EXPECT_EQ(Real("shader_current"), 1);
    // Unlike the 5 in the test above, -1 is a valid argument and means no shader.
    Call("shader_set", {Num(-1)});
    EXPECT_EQ(Real("shader_current"), -1);
    EXPECT_EQ(Shader_GetActive(), nullptr);
    Call("shader_set", {Num(0)});
    Call("shader_reset");
    EXPECT_EQ(Shader_GetActive(), nullptr);
    // Without a shader the base texture goes to stage 0 again. A shader with no base sampler sets
    // this to -1, as the sampler test shows.
    EXPECT_EQ(g_Batch.textureStage, 0);
    EXPECT_EQ(Real("shaders_are_supported"), 1);
}

// A look-up of "time" tries "_time" before the plain name, so a shader declaring both yields the
// underscore one.
TEST_F(ShaderTest, UniformsAreFoundWithTheUnderscoreFormFirst)
{
    // Both uniforms feed the colour because a GLSL compiler may drop one that is unused, and then
    // the look-up could not find it.
    const std::string both = ShowAs("uniform float _time;\nuniform float time;", "vec4(_time, time, 0.0, 1.0)");
    const std::string plain = ShowAs("uniform float time;", "vec4(time)");
    Load({{"sh_both", kColourVertex, both}, {"sh_plain", kColourVertex, plain}});
    const CShader* a = Shader_Get(0);
    const CShader* b = Shader_Get(1);
    const int found = ShaderM_FindUniform(a, "time");
    // This has to stop the test: the index is used below, and -1 turned into a size_t would read
    // far outside the list.
    ASSERT_GE(found, 0);
    EXPECT_EQ(a->program->uniforms[size_t(found)].name, "_time");
    EXPECT_EQ(ShaderM_FindUniform(a, "_time"), found);
    const int plainFound = ShaderM_FindUniform(b, "time");
    ASSERT_GE(plainFound, 0);
    EXPECT_EQ(b->program->uniforms[size_t(plainFound)].name, "time");
    EXPECT_EQ(ShaderM_FindUniform(b, "nothing"), -1);
    // The device's own uniforms are nobody's business.
    for (const ShaderUniform& u : a->program->uniforms) EXPECT_NE(u.name.rfind("zkdev_", 0), 0u) << u.name;
}

// The base texture takes unit 0 and the other samplers follow in name order. tex_grad is declared
// before b_second but gets unit 2, since "b_second" sorts first.
TEST_F(ShaderTest, SamplersTakeUnitsByNameAfterTheBaseTexture)
{
    const std::string withBase = ShowAs("uniform sampler2D tex_grad;\nuniform sampler2D b_second;",
                                        "texture(zk_BaseTexture, vec2(0.5)) + texture(tex_grad, vec2(0.5)) + "
                                        "texture(b_second, vec2(0.5))");
    // With no base sampler in the source, numbering starts at 0 with the shader's own samplers.
    const std::string withoutBase = ShowAs("uniform sampler2D tex_grad;", "texture(tex_grad, vec2(0.5))");
    Load({{"sh_with", kColourVertex, withBase}, {"sh_without", kColourVertex, withoutBase}});
    EXPECT_EQ(ShaderM_FindSampler(Shader_Get(0), "zk_BaseTexture"), 0);
    EXPECT_EQ(Real("shader_get_sampler_index", {Num(0), Text("b_second")}), 1);
    EXPECT_EQ(Real("shader_get_sampler_index", {Num(0), Text("tex_grad")}), 2);
    EXPECT_EQ(Real("shader_get_sampler_index", {Num(1), Text("tex_grad")}), 0);
    EXPECT_EQ(Shader_Get(1)->baseTextureSampler, -1);
    Shader_Set(1);
    // Selecting a shader copies its base sampler unit into the batch; -1 says there is no unit for
    // the drawn texture.
    EXPECT_EQ(g_Batch.textureStage, -1);
    Shader_Set(0);
    EXPECT_EQ(g_Batch.textureStage, 0);
}

// Each row compiles a small shader, sets its uniform through a script function and compares the
// pixel.
TEST_F(ShaderTest, EverySetterReachesItsUniform)
{
    struct Case {
        // Not just a label: a text containing "i on" selects the integer setter further down, so
        // rewording a row can change which function it tests.
        const char* what;
        std::string fragment;
        const char* uniform;
        // A function rather than a ready list, because the uniform's handle is known only once the
        // row's shader has been loaded. The lambdas capture nothing, so they convert to a plain
        // pointer.
        std::vector<Value> (*args)(double handle);
        uint32_t expected;
    };
    // Expected bytes are the value times 255, rounded: 0.5 gives 127.5 and reads back as 128. The
    // vec3 given two numbers has 0 as its third part. The integer setter cuts 10.9 down to 10. A
    // float uniform takes the first of four numbers, so 1, 0, 0, 0 gives white.
    const Case cases[] = {
        {"f, two numbers on a vec3", ShowAs("uniform vec3 u;", "vec4(u, 1.0)"), "u",
         [](double h) { return std::vector<Value>{Num(h), Num(1.0), Num(0.5)}; }, Argb(255, 255, 128, 0)},
        {"f, four numbers", ShowAs("uniform vec4 u;", "u"), "u",
         [](double h) { return std::vector<Value>{Num(h), Num(0), Num(0), Num(1), Num(1)}; }, Argb(255, 0, 0, 255)},
        {"i on an ivec4", ShowAs("uniform ivec4 u;", "vec4(u) / 255.0"), "u",
         [](double h) { return std::vector<Value>{Num(h), Num(10.9), Num(20), Num(30), Num(255)}; },
         Argb(255, 10, 20, 30)},
        {"f on a float", ShowAs("uniform float u;", "vec4(u)"), "u",
         [](double h) { return std::vector<Value>{Num(h), Num(1), Num(0), Num(0), Num(0)}; },
         Argb(255, 255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({{"sh", kColourVertex, c.fragment}});
        Shader_Set(0);
        const double h = Real("shader_get_uniform", {Num(0), Text(c.uniform)});
        ASSERT_GE(h, 0);
        // Works on the row's text, so "i on an ivec4" takes the integer setter and the other rows
        // the float one.
        const char* setter = std::strstr(c.what, "i on") ? "shader_set_uniform_i" : "shader_set_uniform_f";
        Call(setter, c.args(h));
        EXPECT_EQ(Fill(), c.expected);
        Shader_Reset();
    }
}

TEST_F(ShaderTest, ArraySettersFillRegistersAndStopAtTheUniformsEnd)
{
    // vec2 u[3] from 5 floats: (a, b), (c, d), (e, 0).
    Load({{"sh", kColourVertex,
           ShowAs("uniform vec2 u[3];", "vec4(u[0].y, u[1].x, u[2].x, u[2].y + 1.0)")}});
    Shader_Set(0);
    const double h = Real("shader_get_uniform", {Num(0), Text("u")});
    // The values land as u[0] = (9, 1.0), u[1] = (0.2, 9) and u[2] = (0.6, 0). The shader shows
    // 1.0, 0.2 and 0.6, which are 255, 51 and 153; a 9 in a wrong place would saturate a channel.
    // The fifth float leaves half a register, whose other half is filled with 0 and gives alpha 0
    // + 1.
    Call("shader_set_uniform_f_array", {Num(h), Numbers({9, 1.0, 0.2, 9, 0.6})});
    EXPECT_EQ(Fill(), Argb(255, 255, 51, 153));
    // More values than the uniform holds are dropped, never written past it.
    Call("shader_set_uniform_f_array", {Num(h), Numbers({0, 0, 0.4, 0, 0.2, 0, 1, 1, 1, 1})});
    // Three vec2 take six floats: u[0].y is 0, u[1].x is 0.4 (102) and u[2].x is 0.2 (51). The
    // four ones at the end have nowhere to go.
    EXPECT_EQ(Fill(), Argb(255, 0, 102, 51));
    // An integer array on an ivec4.
    Load({{"sh", kColourVertex, ShowAs("uniform ivec4 v;", "vec4(v) / 255.0")}});
    Shader_Set(0);
    const double iv = Real("shader_get_uniform", {Num(0), Text("v")});
    Call("shader_set_uniform_i_array", {Num(iv), Numbers({1, 2, 3, 255})});
    // Dividing by 255 in the shader makes each integer come back as the same byte.
    EXPECT_EQ(Fill(), Argb(255, 1, 2, 3));
    // Not an array, or an empty one: reported, nothing set.
    console().clear();
    Call("shader_set_uniform_i_array", {Num(iv), Num(4)});
    EXPECT_NE(console().find("Illegal argument type"), std::string::npos);
    Call("shader_set_uniform_f_array", {Num(iv), Numbers({})});
    EXPECT_NE(console().find("Illegal array count"), std::string::npos);
    // The colour set before the two refused calls is still there.
    EXPECT_EQ(Fill(), Argb(255, 1, 2, 3));
}

TEST_F(ShaderTest, MatrixSettersUploadRowOrderFloats)
{
    // Column 3 of the GL matrix is elements 12..15 of the runner's matrix:
    // the translation row.
    Load({{"sh", kColourVertex, ShowAs("uniform mat4 m[2];", "vec4(m[0][3].xyz, 1.0) + vec4(m[1][0].x)")}});
    Shader_Set(0);
    const double h = Real("shader_get_uniform", {Num(0), Text("m")});
    // The matrix setter takes a handle and no values: it uploads the current world matrix, so the
    // translation has to be set before the call.
    Transform_SetTranslation(0.2f, 0.4f, 1.0f);
    Call("shader_set_uniform_matrix", {Num(h)});
    // Put back before drawing, as the vertex shader applies the world matrix too and the rectangle
    // would move. The uniform keeps the copy already uploaded.
    Transform_SetIdentity();
    // The translation shows as 0.2, 0.4 and 1.0, that is 51, 102 and 255. The second matrix was
    // not set and adds 0.
    EXPECT_EQ(Fill(), Argb(255, 51, 102, 255));
    // 20 values make one matrix; the second keeps what it had (zeros).
    std::vector<double> values(20, 0.0);
    // Element 12 is the first of the translation row, which the shader shows as red.
    values[12] = 1.0;
    Call("shader_set_uniform_matrix_array", {Num(h), Numbers(values)});
    EXPECT_EQ(Fill(), Argb(255, 255, 0, 0));
    console().clear();
    // One value short of a whole matrix, so there is nothing to upload and the count is refused.
    Call("shader_set_uniform_matrix_array", {Num(h), Numbers(std::vector<double>(15, 1.0))});
    EXPECT_NE(console().find("Illegal array count"), std::string::npos);
}

TEST_F(ShaderTest, SettersWithoutAnActiveShaderDoNothingAndSayNothing)
{
    Load({{"sh", kColourVertex, ShowAs("uniform vec4 u;", "u")}});
    console().clear();
    // Four ones would show as white if the call were kept for the next shader, so the later
    // reading of 0 proves it was dropped.
    Call("shader_set_uniform_f", {Num(0), Num(1), Num(1), Num(1), Num(1)});
    EXPECT_TRUE(console().empty()) << console();
    EXPECT_TRUE(exits().empty());
    Shader_Set(0);
    EXPECT_EQ(Fill(), 0u) << "the uniform still holds its start value";
    // A handle beyond the shader's uniforms is ignored as well, even with a shader selected.
    Call("shader_set_uniform_f", {Num(99), Num(1)});
    EXPECT_EQ(Fill(), 0u);
}

// Calls the C++ entry point with a raw argument array, without going through the script function.
TEST_F(ShaderTest, CompiledCodeSetsAFloatUniformDirectly)
{
    Load({{"sh", kColourVertex, ShowAs("uniform vec4 u;", "u")}});
    Shader_Set(0);
    // The count of 5 passed below includes the handle. The third number is the text "1", which has
    // to be converted: it supplies the blue 255 in the expected colour.
    Value args[] = {Num(double(ShaderM_FindUniform(Shader_Get(0), "u"))), Num(0), Num(1), Text("1"), Num(1)};
    Shader_SetUniformF(5, args);
    // The array stays the caller's, and its text is the one element that needs releasing.
    Value_Free(&args[3]);
    EXPECT_EQ(Fill(), Argb(255, 0, 255, 255));
}

// Draws the same two quads with the fixed program and with the pass-through shader, then compares
// all the pixels.
TEST_F(ShaderTest, APassThroughShaderDrawsTheFixedProgramsPixels)
{
    Load({{"sh_pass", kPassVertex, kPassFragment}});
    std::vector<uint32_t> px(4 * 4);
    // Every texel gets its own colour, so a shifted or flipped look-up shows. The largest, 15 *
    // 0x0F1020 = 0xE1F1E0, stays within 24 bits and leaves the alpha byte alone.
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x0F1020u);
    const int tex = Texture(4, 4, px);
    PlatformTexture* t = Texture_GetPlatformTexture(tex);
    Graphics_SetInterpolation(false);
    for (bool translated : {false, true}) {
        SCOPED_TRACE(translated ? "under a world translation" : "plain");
        // Stays set for both draws of this pass, so the shader has to receive the same world
        // matrix as the fixed program.
        if (translated) Transform_SetTranslation(3, 2, 0);
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        TexturedQuad(t, 1, 1, 9, 7, 0xFFFFFFFFu);
        // Overlaps the first quad with a tint and an alpha of 0x80, so vertex colour and the
        // mixing of layers are compared too.
        TexturedQuad(t, 5, 3, 11, 10, 0x80FF8040u);
        const std::vector<uint32_t> fixed = Pixels();
        Shader_Set(0);
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        TexturedQuad(t, 1, 1, 9, 7, 0xFFFFFFFFu);
        TexturedQuad(t, 5, 3, 11, 10, 0x80FF8040u);
        const std::vector<uint32_t> shaded = Pixels();
        // Without this the next pass would draw its reference picture with the shader and compare
        // the shader with itself.
        Shader_Reset();
        EXPECT_EQ(shaded, fixed);
        // Two empty pictures would also be equal. The pixel looked at is (2, 2), or (5, 4) when
        // moved by (3, 2); both lie inside the first quad.
        EXPECT_NE(fixed[size_t(2 + translated * 2) * kW + 2 + translated * 3], 0u) << "something was drawn";
    }
    Transform_SetIdentity();
}

TEST_F(ShaderTest, TheAlphaTestAppliesToShaders)
{
    Load({{"sh_pass", kPassVertex, kPassFragment}});
    // The texel's alpha is 0x40, which is 64, and the white vertex colour leaves it unchanged.
    const int tex = Texture(1, 1, {0x40FFFFFFu});
    Shader_Set(0);
    Graphics_SetAlphaTest(true);
    Graphics_SetAlphaTestRef(100);
    TexturedQuad(Texture_GetPlatformTexture(tex), 0, 0, kW, kH, 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(3, 3), 0u) << "alpha 64 fails a test for more than 100";
    // The same quad now passes, as 64 is more than 10. That shows the first result came from the
    // reference value and not from the draw itself.
    Graphics_SetAlphaTestRef(10);
    TexturedQuad(Texture_GetPlatformTexture(tex), 0, 0, kW, kH, 0xFFFFFFFFu);
    EXPECT_NE(Pixel(3, 3), 0u);
    // The alpha test is global state and has to be off again for whatever draws next.
    Graphics_SetAlphaTest(false);
}

TEST_F(ShaderTest, TextureStagesAndTexelSizes)
{
    const int tex = Texture(8, 4, std::vector<uint32_t>(32, 0xFFFFFFFFu));
    EXPECT_DOUBLE_EQ(Real("texture_get_texel_width", {Num(tex)}), 1.0 / 8);
    EXPECT_DOUBLE_EQ(Real("texture_get_texel_height", {Num(tex)}), 1.0 / 4);
    // An id that names no texture gives 1, so a script that divides by the size gets a finite
    // number.
    EXPECT_EQ(Real("texture_get_texel_width", {Num(-1)}), 1);
    EXPECT_EQ(Real("texture_get_texel_width", {Num(1e9)}), 1) << "neither a texture nor an entry";
    // A sampler fed through texture_set_stage draws its texture.
    const int red = Texture(1, 1, {0xFFFF0000u});
    Load({{"sh", kColourVertex, ShowAs("uniform sampler2D tex_grad;", "texture(tex_grad, vec2(0.5))")}});
    Shader_Set(0);
    const double unit = Real("shader_get_sampler_index", {Num(0), Text("tex_grad")});
    Call("texture_set_stage", {Num(unit), Num(red)});
    EXPECT_EQ(Fill(), 0xFFFF0000u);
    // A page entry whose page texture is gone changes nothing.
    TPageEntry gone{};
    // Points past the end of the texture table, so the entry itself is known while its page can't
    // be found.
    gone.texture = int16_t(Texture_Count() + 5);
    // Registered so that the pointer passed to the script function is recognised as a page entry.
    // It is a local, so it has to be removed again before the function returns.
    TPage_AddKnownEntry(&gone);
    Value entry{};
    entry.ptr = &gone;
    entry.kind = KIND_PTR;
    Call("texture_set_stage", {Num(unit), entry});
    TPage_RemoveKnownEntry(&gone);
    EXPECT_EQ(Fill(), 0xFFFF0000u);
    Call("texture_set_stage", {Num(unit), Num(-1)});
    // GL gives (0, 0, 0, 1) for a texture unit with nothing complete bound, hence the full alpha.
    EXPECT_EQ(Fill(), 0xFF000000u) << "an unbound sampler reads black";
}

// With manual clears the clear is itself a draw, so it has to put the shader aside and bring it
// back.
TEST_F(ShaderTest, ManualClearsKeepTheShader)
{
    Load({{"sh", kColourVertex, ShowAs("uniform vec4 u;", "vec4(0.0, 1.0, 0.0, 1.0)")}});
    Shader_Set(0);
    g_Display.manualClears = true;
    Graphics_ClearBuffers(0x0000FF, 1.0f, 0, 7);
    // The clear colour has red in its low byte, so 0x0000FF arrives as red. Had the shader been
    // left on, this pixel would be green like the one below.
    EXPECT_EQ(Pixel(0, 0), 0x00FF0000u) << "the clear drew with the fixed program";
    EXPECT_EQ(Shader_GetActive(), Shader_Get(0));
    Graphics_SetColour(0xFFFFFF);
    Graphics_DrawRectangle(0, 0, 3, 3, false);
    EXPECT_EQ(Pixel(1, 1), 0xFF00FF00u);
    // A global switch; left on, it would change how later tests clear.
    g_Display.manualClears = false;
}

}  // namespace
