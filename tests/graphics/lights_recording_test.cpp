// What the light builtins hand the device and a shader applied afterwards,
// seen through the recording device.
#include "recording_fixture.h"
#include "runner/code/builtins.h"
#include "runner/code/value.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/shader.h"
#include "runner/app/register_builtins.h"
#include "support/builtin_index.h"
#include "support/shader_chunk.h"

namespace {

// Runs the light builtins by name and checks what they leave behind: the light, material and
// render state calls kept by a recording device, and the uniform values uploaded once a shader is
// selected. Call turns plain numbers into script values and runs the builtin, and LastUpload picks
// the newest upload of one uniform. The builtin table, the lights and the shaders are global, so
// the fixture clears them around each test.
const char* kVertex = "uniform mat4 zk_Matrices[5];\nvoid main() {}\n";
// Each light array holds eight vec4s, so the values of light n start at float 4 * n of an upload:
// light 4 at 16.
const char* kFragment = "uniform vec4 zk_AmbientColour;\nuniform bool zk_LightingEnabled;\n"
                        "uniform vec4 zk_Lights_Direction[8];\nuniform vec4 zk_Lights_PosRange[8];\n"
                        "uniform vec4 zk_Lights_Colour[8];\nvoid main() {}\n";

class LightsRecordingTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        Builtin_FreeAll();
        D3D_RegisterFunctions();
        Lights_Reset();
    }
    void TearDown() override
    {
        Shader_FreeAll();
        Builtin_FreeAll();
        Lights_Reset();
        RecordingTest::TearDown();
    }
    // Numbers are the only arguments it can pass. The two null arguments stand between the result
    // and the argument count.
    static void Call(const char* name, std::vector<double> numbers)
    {
        BuiltinFunction* entry = nullptr;
        BuiltinFn fn = nullptr;
        Builtin_GetEntry(Test_BuiltinIndex(name), &entry, &fn, nullptr, nullptr);
        // One element more than needed, so args.data() points at a real Value even for an empty
        // list.
        std::vector<Value> args(numbers.size() + 1);
        for (size_t i = 0; i < numbers.size(); ++i) {
            args[i].kind = KIND_NUMBER;
            args[i].real = numbers[i];
        }
        Value result{};
        // A builtin that writes no result leaves this kind in place for the Value_NeedsFree check.
        result.kind = KIND_UNDEFINED;
        fn(&result, nullptr, nullptr, int32_t(numbers.size()), args.data());
        if (Value_NeedsFree(&result)) Value_Free(&result);
    }
    // The same uniform can be uploaded more than once, so the scan runs to the end and keeps the
    // last match. It gives null when there is none, and the pointer leads into uniformCalls, so
    // use it before more uploads are recorded.
    const RecordedUniformCall* LastUpload(GpuProgram* p, int index) const
    {
        const RecordedUniformCall* last = nullptr;
        for (const RecordedUniformCall& c : dev_->uniformCalls)
            if (c.program == p && c.index == index) last = &c;
        return last;
    }
};

TEST_F(LightsRecordingTest, TheDeviceGetsEachLightAsItIsDefined)
{
    // Red is the low byte of a script colour: 0x0000FF arrives as diffuse {1, 0, 0, 0}. A range of
    // 0 gives attenuation 0, not a division by zero.
    Call("d3d_light_define_point", {3, 10, 20, 30, 0, 0x0000FF});
    ASSERT_EQ(dev_->lightCalls, std::vector<int>{3});
    const GpuLight& p = dev_->lights[3];
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.attenuation0, 1.0f);
    EXPECT_EQ(p.attenuation1, 0.0f) << "range 0";
    EXPECT_EQ(std::vector<float>(p.position, p.position + 3), (std::vector<float>{10, 20, 30}));
    EXPECT_EQ(std::vector<float>(p.diffuse, p.diffuse + 4), (std::vector<float>{1, 0, 0, 0}));

    Call("d3d_light_define_point", {3, 0, 0, 0, 50, 0xFFFFFF});
    EXPECT_EQ(dev_->lights[3].attenuation1, 1.0f / 50);

    // The direction (0, 3, 4) has length 5, so the device gets it as (0, 0.6, 0.8).
    Call("draw_light_define_direction", {1, 0, 3, 4, 0x00FF00});
    const GpuLight& d = dev_->lights[1];
    EXPECT_EQ(d.type, 3);
    EXPECT_EQ(std::vector<float>(d.direction, d.direction + 3), (std::vector<float>{0, 0.6f, 0.8f})) << "not negated";

    Call("d3d_light_enable", {1, 1});
    // Index 9 lies beyond the eight lights and must not reach the device, which is why one enable
    // call is expected below.
    Call("d3d_light_enable", {9, 1});
    ASSERT_EQ(dev_->lightEnableCalls.size(), 1u);
    EXPECT_TRUE(dev_->lightEnabled[1]);

    Call("d3d_light_define_ambient", {0x112233});
    EXPECT_EQ(dev_->materialCalls, 1);
    EXPECT_EQ(std::vector<float>(dev_->material.ambient, dev_->material.ambient + 4), std::vector<float>(4, 1.0f));
    bool ambientSent = false;
    // Each ambient call overwrites the result, so only the last one decides.
    for (const RecordedStateCall& c : dev_->renderStateCalls)
        if (c.state == GpuRenderState::Ambient) ambientSent = c.value == 0x00332211u;
    EXPECT_TRUE(ambientSent) << "red and blue swapped";
}

TEST_F(LightsRecordingTest, AShaderSelectedAfterwardsReceivesTheLightsWithDisabledOnesBlack)
{
    std::vector<uint8_t> chunk = MakeShaderChunk({{"sh", kVertex, kFragment}});
    ASSERT_TRUE(Shader_LoadChunk(chunk.data(), uint32_t(chunk.size()), chunk.data()));
    Call("d3d_light_define_ambient", {0x0000FF});
    Call("d3d_light_define_direction", {0, 1, 0, 0, 0xFFFFFF});
    Call("d3d_light_define_point", {4, 1, 2, 3, 40, 0x00FF00});
    Call("d3d_light_enable", {4, 1});
    Call("d3d_set_lighting", {1});
    // Selected only after the light calls, so the uploads below must come from the stored light
    // state.
    Shader_Set(0);
    const CShader* s = Shader_Get(0);
    ASSERT_NE(s->program, nullptr);
    GpuProgram* p = s->program->program;
    const RecordedUniformCall* colour = LastUpload(p, s->builtinUniforms[kShaderLightsColour]);
    ASSERT_NE(colour, nullptr);
    ASSERT_EQ(colour->values.size(), 32u);
    EXPECT_EQ(std::vector<float>(colour->values.begin(), colour->values.begin() + 4), std::vector<float>(4, 0.0f))
        << "light 0 is defined but off";
    EXPECT_EQ(std::vector<float>(colour->values.begin() + 16, colour->values.begin() + 20),
              (std::vector<float>{0, 1, 0, 1}));
    const RecordedUniformCall* direction = LastUpload(p, s->builtinUniforms[kShaderLightsDirection]);
    ASSERT_NE(direction, nullptr);
    // The shader gets the direction negated, unlike the device. It is uploaded although light 0 is
    // off: only the colour goes black.
    EXPECT_EQ(std::vector<float>(direction->values.begin(), direction->values.begin() + 4),
              (std::vector<float>{-1, 0, 0, 1}));
    const RecordedUniformCall* posRange = LastUpload(p, s->builtinUniforms[kShaderLightsPosRange]);
    ASSERT_NE(posRange, nullptr);
    EXPECT_EQ(std::vector<float>(posRange->values.begin() + 16, posRange->values.begin() + 20),
              (std::vector<float>{1, 2, 3, 40}));
    const RecordedUniformCall* ambient = LastUpload(p, s->builtinUniforms[kShaderAmbientColour]);
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->values, (std::vector<float>{1, 0, 0, 0}));
    const RecordedUniformCall* lighting = LastUpload(p, s->builtinUniforms[kShaderLightingEnabled]);
    ASSERT_NE(lighting, nullptr);
    EXPECT_EQ(lighting->values, std::vector<float>{1});
}

}  // namespace
