// The shader table and the vertex buffers against a recording device: what
// reaches the device when, what is freed, and what happens with no device.
#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "support/builtin_index.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/vertex_buffer.h"
#include "support/shader_chunk.h"

namespace {

// Five matrices of 16 floats make the 80 values the upload test expects. The bodies can stay empty
// because the tests look at declarations and recorded calls, not at pixels.
const char* kVertex = "uniform mat4 zk_Matrices[5];\nvoid main() {}\n";
const char* kFragment = "uniform vec4 zk_AmbientColour;\nuniform bool zk_LightingEnabled;\nuniform vec4 u;\n"
                        "void main() {}\n";

class ShaderRecordingTest : public RecordingTest {
protected:
    // Shaders and vertex buffers go first, while the device that made their programs and
    // declarations is still there.
    void TearDown() override
    {
        Shader_FreeAll();
        VertexBuffers_FreeAll();
        RecordingTest::TearDown();
    }

    // A failed check ends this helper but not the calling test, which then goes on with whatever
    // table was left.
    void Load(const std::vector<ShaderText>& shaders)
    {
        chunk_ = MakeShaderChunk(shaders);
        ASSERT_TRUE(Shader_LoadChunk(chunk_.data(), uint32_t(chunk_.size()), chunk_.data()));
    }

    // The last upload of a uniform of a program.
    const RecordedUniformCall* LastUpload(GpuProgram* p, int index) const
    {
        // Goes through all the calls and keeps overwriting its pick, so the newest match wins and
        // null means there was no upload. The pointer leads into the device's list and should not
        // be used after another uniform call is recorded.
        const RecordedUniformCall* last = nullptr;
        for (const RecordedUniformCall& c : dev_->uniformCalls)
            if (c.program == p && c.index == index) last = &c;
        return last;
    }

    // A member, so the bytes outlast the load and stay in place until the next one.
    std::vector<uint8_t> chunk_;
};

TEST_F(ShaderRecordingTest, ApplyingUploadsMatricesAndTheLightStartValues)
{
    Load({{"sh", kVertex, kFragment}});
    const CShader* s = Shader_Get(0);
    ASSERT_NE(s->program, nullptr);
    // Set before the shader is selected, so the matrix has to be sent by the selection itself.
    Transform_SetTranslation(5, 6, 7);
    Shader_Set(0);
    EXPECT_EQ(dev_->Program(), s->program->program);
    const RecordedUniformCall* m = LastUpload(s->program->program, s->builtinUniforms[kShaderMatrices]);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->values.size(), 80u);
    float world[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    // The world matrix is the third of the five, floats 32 to 47. Its element 12, the x
    // translation, is therefore float 44.
    EXPECT_EQ(std::vector<float>(m->values.begin() + 32, m->values.begin() + 48), std::vector<float>(world, world + 16));
    EXPECT_EQ(m->values[32 + 12], 5.0f) << "row order, unchanged";
    const RecordedUniformCall* ambient = LastUpload(s->program->program, s->builtinUniforms[kShaderAmbientColour]);
    ASSERT_NE(ambient, nullptr);
    // Before any light is set, the ambient colour starts as opaque white and lighting starts
    // switched off.
    EXPECT_EQ(ambient->values, (std::vector<float>{1, 1, 1, 1}));
    const RecordedUniformCall* lighting = LastUpload(s->program->program, s->builtinUniforms[kShaderLightingEnabled]);
    ASSERT_NE(lighting, nullptr);
    // A bool uniform goes up through the integer call, unlike the float colour above.
    EXPECT_TRUE(lighting->integers);
    EXPECT_EQ(lighting->values, std::vector<float>{0});
    // A matrix change while the shader is active goes to it at once.
    const size_t before = dev_->uniformCalls.size();
    Transform_SetTranslation(1, 2, 3);
    // Has to hold before the last call is looked at; otherwise the check below could read an
    // upload from the selection.
    ASSERT_GT(dev_->uniformCalls.size(), before);
    EXPECT_EQ(dev_->uniformCalls.back().values[32 + 12], 1.0f);
    Transform_SetIdentity();
}

TEST_F(ShaderRecordingTest, SelectingTheActiveShaderAgainDoesNothing)
{
    Load({{"sh", kVertex, kFragment}});
    Shader_Set(0);
    // Leaves a triangle waiting in the batch, which would show up as a recorded draw if the second
    // Shader_Set flushed.
    Draw16(kPrTriangleList, 3);
    const size_t uploads = dev_->uniformCalls.size(), binds = dev_->programCalls.size();
    Shader_Set(0);
    EXPECT_EQ(dev_->uniformCalls.size(), uploads);
    EXPECT_EQ(dev_->programCalls.size(), binds);
    EXPECT_TRUE(dev_->draws.empty()) << "no flush either";
    Shader_Reset();
    ASSERT_EQ(dev_->draws.size(), 1u) << "leaving the shader draws what it was given";
    // The waiting triangle is drawn before the program is taken off, so it still belongs to the
    // shader it was issued under.
    EXPECT_EQ(dev_->draws[0].program, Shader_Get(0)->program->program);
    EXPECT_EQ(dev_->Program(), nullptr);
}

// A reset can't skip its work just because no shader is set: geometry from the fixed program may
// be waiting, and it is recorded with a null program.
TEST_F(ShaderRecordingTest, ResettingWithNothingActiveStillFlushes)
{
    Draw16(kPrTriangleList, 3);
    Shader_Reset();
    EXPECT_EQ(dev_->draws.size(), 1u);
    EXPECT_EQ(dev_->draws[0].program, nullptr);
}

TEST_F(ShaderRecordingTest, ReadingTheChunkAgainFreesEveryProgram)
{
    Load({{"a", kVertex, kFragment}, {"b", kVertex, kFragment}});
    EXPECT_EQ(dev_->programsLive, 2);
    // The selected program is one of those about to be freed, so the reload also has to take it
    // off the device.
    Shader_Set(1);
    Load({{"c", kVertex, kFragment}});
    EXPECT_EQ(dev_->programsLive, 1);
    EXPECT_EQ(Shader_GetActive(), nullptr);
    // A program left bound here would be a freed one.
    EXPECT_EQ(dev_->Program(), nullptr);
    Shader_FreeAll();
    EXPECT_EQ(dev_->programsLive, 0);
}

// The texts are no valid GLSL. The recording device stores them as they come, so an exact match
// shows they arrive unaltered.
TEST_F(ShaderRecordingTest, TheGlslPairIsWhatIsCompiled)
{
    Load({{"sh", "vertex text", "fragment text"}});
    ASSERT_EQ(dev_->programSources.size(), 1u);
    EXPECT_EQ(dev_->programSources[0].first, "vertex text");
    EXPECT_EQ(dev_->programSources[0].second, "fragment text");
}

TEST_F(ShaderRecordingTest, ACompileFailureKeepsTheLogAsItsErrorText)
{
    // This text makes the recording device report a failure with a fixed log, so the copy into
    // errorText can be checked without a real compiler.
    Load({{"sh", kVertex, "#error"}});
    EXPECT_EQ(Shader_Get(0)->failedStage, 1);
    EXPECT_STREQ(Shader_Get(0)->errorText, "recorded failure");
}

TEST_F(ShaderRecordingTest, ScriptFormatsReachTheDeviceAsDeclarations)
{
    // Not deleted here: after registration the format is dropped by its id at the end of the test.
    auto* f = new VertexFormat;
    VertexFormat_AddElement(f, kVertexFloat2, kUsagePosition, 1);
    VertexFormat_AddElement(f, kVertexFloat2, kUsageTexCoord, 2);
    VertexFormat_AddElement(f, kVertexFloat2, kUsageTexCoord, 4);
    const uint32_t id = VertexFormat_Register(f);
    ASSERT_NE(f->nativeDeclaration, nullptr);
    EXPECT_EQ(dev_->declarationsLive, 1);
    const std::vector<GpuVertexElement>* elements = dev_->DeclarationElements(f->nativeDeclaration);
    ASSERT_NE(elements, nullptr);
    ASSERT_EQ(elements->size(), 3u);
    EXPECT_EQ((*elements)[1].usage, kUsageTexCoord);
    // Indices count per usage, not per element. The first texture coordinate is 0 although it is
    // the second element.
    EXPECT_EQ((*elements)[1].index, 0);
    EXPECT_EQ((*elements)[2].index, 1) << "the second texture coordinate";
    // Two elements of two floats come before it, 8 bytes each. The third brings the stride to 24.
    EXPECT_EQ((*elements)[2].offset, 16u);
    // 70,000 vertices of a list: whole triangles only, in chunks.
    const int index = VertexBuffer_Create(70000 * 24);
    VertexBuffer* b = VertexBuffer_Get(index);
    // The fields are filled in by hand to stand for a finished buffer, so 70,000 vertices need not
    // be written one by one. Count, offset and format have to agree, since submitting reads them.
    b->vertexCount = 70000;
    b->writeOffset = 70000 * 24;
    b->contentFormat = int32_t(id);
    VertexBuffer_Submit(index, kPrTriangleList, -1);
    Batch_Flush();
    uint32_t triangles = 0;
    for (const RecordedDraw& d : dev_->draws) {
        EXPECT_EQ(d.declaration, f->nativeDeclaration);
        EXPECT_EQ(d.stride, 24u);
        triangles += d.primitiveCount;
    }
    // 70,000 / 3 leaves one vertex over, so 23,333 triangles use 69,999 vertices. The sum covers
    // all chunks: a triangle lost or drawn twice at a border would change it.
    EXPECT_EQ(triangles, 23333u);
    // The list's draws have to go, or the check for no draws at all would see them.
    dev_->ClearRecords();
    VertexBuffer_Submit(index, kPrTriangleStrip, -1);
    Batch_Flush();
    // A strip shares vertices between neighbouring triangles. One of this length is not cut up
    // like the list but left out entirely.
    EXPECT_TRUE(dev_->draws.empty());
    VertexFormat_Delete(id);
    EXPECT_EQ(dev_->declarationsLive, 0);
}

TEST_F(ShaderRecordingTest, WithoutADeviceNoShaderCompiles)
{
    // Loading has to survive this: the entry is kept with an error text and no program, the same
    // text an empty source gets.
    Graphics_Shutdown();
    ASSERT_EQ(g_Display.device, nullptr);
    Load({{"sh", kVertex, kFragment}});
    EXPECT_STREQ(Shader_Get(0)->errorText, "Invalid shader");
    EXPECT_EQ(Shader_Get(0)->program, nullptr);
    EXPECT_EQ(Shader_Get(0)->baseTextureSampler, -1);
    // A frozen buffer needs a device: the buffer stays as it was.
    auto* f = new VertexFormat;
    VertexFormat_AddElement(f, kVertexFloat2, kUsagePosition, 1);
    const uint32_t id = VertexFormat_Register(f);
    const int index = VertexBuffer_Create(256);
    VertexBuffer* b = VertexBuffer_Get(index);
    b->vertexCount = 3;
    b->writeOffset = 24;
    b->contentFormat = int32_t(id);
    EXPECT_FALSE(VertexBuffer_Freeze(b));
    // Refusing must not leave the buffer marked as frozen, or it would count as living on a device
    // that doesn't exist.
    EXPECT_FALSE(b->frozen);
    // Brings a device back for the clean-up in TearDown. The old one went with the shutdown, so
    // dev_ has to be pointed at the new one.
    ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
    dev_ = made->last;
}

}  // namespace

namespace {

TEST(ShaderRegistration, FamiliesInTheirOrderWithTheirCounts)
{
    // The order of registration is what is tested, so the table has to start empty and the three
    // families have to be added in the order of the list below.
    Builtin_FreeAll();
    Shader_RegisterFunctions();
    VertexFormat_RegisterBuiltins();
    VertexBuffer_RegisterBuiltins();
    // The two setters with -1 accept a varying number of arguments: the GL tests pass them two to
    // five.
    static const ExpectedBuiltin kExpected[] = {
        {"shader_set", 1, 0}, {"shader_reset", 1, 0}, {"shader_current", 0, 0}, {"shader_get_name", 1, 0},
        {"shader_is_compiled", 1, 0}, {"shader_get_uniform", 2, 0}, {"shader_get_sampler_index", 2, 0},
        {"shader_set_uniform_i", -1, 0}, {"shader_set_uniform_f", -1, 0}, {"shader_set_uniform_i_array", 2, 0},
        {"shader_set_uniform_f_array", 2, 0}, {"shader_set_uniform_matrix", 1, 0},
        {"shader_set_uniform_matrix_array", 2, 0}, {"shaders_are_supported", 0, 0}, {"texture_set_stage", 2, 0},
        {"texture_get_texel_width", 1, 0}, {"texture_get_texel_height", 1, 0},
        // vertex formats
        {"vertex_format_begin", 0, 0}, {"vertex_format_end", 0, 0}, {"vertex_format_delete", 1, 0},
        {"vertex_format_add_position", 0, 0}, {"vertex_format_add_position_3d", 0, 0},
        {"vertex_format_add_colour", 0, 0}, {"vertex_format_add_color", 0, 0}, {"vertex_format_add_normal", 0, 0},
        {"vertex_format_add_textcoord", 0, 0}, {"vertex_format_add_texcoord", 0, 0},
        {"vertex_format_add_custom", 2, 0},
        // vertex buffers
        {"vertex_create_buffer", 0, 0}, {"vertex_create_buffer_ext", 1, 0}, {"vertex_delete_buffer", 1, 0},
        {"vertex_begin", 2, 0}, {"vertex_end", 1, 0}, {"vertex_position", 3, 0}, {"vertex_position_3d", 4, 0},
        {"vertex_colour", 3, 0}, {"vertex_color", 3, 0}, {"vertex_argb", 2, 0}, {"vertex_texcoord", 3, 0},
        {"vertex_normal", 4, 0}, {"vertex_float1", 2, 0}, {"vertex_float2", 3, 0}, {"vertex_float3", 4, 0},
        {"vertex_float4", 5, 0}, {"vertex_ubyte4", 5, 0}, {"vertex_submit", 3, 0}, {"vertex_freeze", 1, 0},
        {"vertex_get_number", 1, 0}, {"vertex_get_buffer_size", 1, 0}, {"vertex_create_buffer_from_buffer", 2, 0},
        {"vertex_create_buffer_from_buffer_ext", 4, 0},
    };
    Test_ExpectRegistry(kExpected);
    // The two spellings share one function; the release switch swaps both.
    BuiltinFn colour = nullptr, color = nullptr;
    Builtin_GetEntry(Test_BuiltinIndex("vertex_colour"), nullptr, &colour, nullptr, nullptr);
    Builtin_GetEntry(Test_BuiltinIndex("vertex_color"), nullptr, &color, nullptr, nullptr);
    EXPECT_EQ(colour, color);
    // Replaces the functions behind the existing names, so looking up the same name again now
    // gives another pointer.
    VertexBuilder_SetChecked(false);
    BuiltinFn fast = nullptr;
    Builtin_GetEntry(Test_BuiltinIndex("vertex_color"), nullptr, &fast, nullptr, nullptr);
    EXPECT_NE(fast, color);
    // The setting is global and other tests expect the checked functions. Going back has to
    // restore the very same pointer.
    VertexBuilder_SetChecked(true);
    Builtin_GetEntry(Test_BuiltinIndex("vertex_color"), nullptr, &fast, nullptr, nullptr);
    EXPECT_EQ(fast, color);
    Builtin_FreeAll();
}

}  // namespace
