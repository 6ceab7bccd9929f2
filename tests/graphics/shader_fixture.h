// The renderer on a real GL device (llvmpipe in tests) with shaders read from
// a SHDR chunk made here, builtins called by name, and pixels read back.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "support/shader_chunk.h"
#include "runner/code/builtins.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/result_array.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/vertex_buffer.h"
#include "runner/code/builtin_result.h"
#include "runner/core/datafile_format.h"
#include "runner/core/options.h"

// The project's pass-through pair: position through the world-view-projection
// matrix, colour times the base texture.
inline const char* kPassVertex = R"(
out vec4 v_colour;
out vec2 v_uv;
void main()
{
    gl_Position = zk_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
}
)";
// The inputs must keep the names and types of the vertex shader's outputs, or the pair will not
// link.
inline const char* kPassFragment = R"(
in vec4 v_colour;
in vec2 v_uv;
void main()
{
    zk_FragColour = v_colour * texture(zk_BaseTexture, v_uv);
}
)";

// The value starts zeroed, so the fields not set here hold no stray data.
inline Value Num(double d)
{
    Value v{};
    v.real = d;
    v.kind = KIND_NUMBER;
    return v;
}

// The text belongs to the value; Call frees it when it is passed as an argument.
inline Value Text(const char* s)
{
    Value v{};
    Result_SetText(&v, s);
    return v;
}

inline Value Numbers(const std::vector<double>& values)
{
    Value v{};
    Graphics_NewResultArray(&v, int(values.size()), values.data());
    return v;
}

// Opens a 16 x 12 display on the GL device for each test, with a frame started and the shader,
// vertex format and vertex buffer builtins registered. A test usually loads shaders, calls
// builtins, draws and compares pixels. Exits and console output go into static lists, so errors
// can be checked without ending the process.
class ShaderGlTest : public ::testing::Test {
protected:
    static constexpr int kW = 16, kH = 12;

    void SetUp() override
    {
        g_Display.manualClears = false;
        g_Display.fullscreen = false;
        g_Display.pendingWidth = g_Display.pendingHeight = -1;
        g_Display.screenWidth = g_Display.screenHeight = 0;
        g_DrawState = DrawState{};
        // Chosen before GR_D3D_Init, which creates the device through it.
        Display_CreateInterface = GpuInterface_CreateGL;
        Error_ClearAbort();
        // The hooks are in place before the display starts, so an error or message during start-up
        // is caught too.
        Error_ExitHook = RecordExit;
        g_Options.errorDialogs = false;
        Console_StdoutSink = Capture;
        // The lists are static and still hold what the test before left in them.
        exits().clear();
        console().clear();
        ASSERT_TRUE(GR_D3D_Init(nullptr, kW, kH, 0));
        ASSERT_NE(g_Display.device, nullptr);
        ASSERT_TRUE(Graphics_StartFrame());
        Graphics_ClearBuffers(0, 1.0f, 0, 7);
        Graphics_SetAlpha(1);
        // The table is emptied first so that the names Call searches come from the three
        // registrations below.
        Builtin_FreeAll();
        Shader_RegisterFunctions();
        VertexFormat_RegisterBuiltins();
        VertexBuffer_RegisterBuiltins();
    }

    // Shaders and vertex buffers are freed while the device still exists, then the frame is ended
    // and the display shut down. The hooks stay until after that, so messages from the shutdown
    // are still captured.
    void TearDown() override
    {
        Shader_FreeAll();
        VertexBuffers_FreeAll();
        Graphics_EndFrame(false);
        Graphics_Shutdown();
        Builtin_FreeAll();
        Error_ExitHook = nullptr;
        Console_StdoutSink = nullptr;
        Error_ClearAbort();
    }

    // The bytes stay in a member, so pointers into the chunk remain valid until the next Load or
    // the end of the test. The chunk is passed as its own base, which makes offsets count from its
    // first byte.
    void Load(const std::vector<ShaderText>& shaders, bool skipFirstSlot = false)
    {
        chunk_ = MakeShaderChunk(shaders, skipFirstSlot);
        ASSERT_TRUE(Shader_LoadChunk(chunk_.data(), uint32_t(chunk_.size()), chunk_.data()));
    }

    // Searches the table by name and frees the arguments after the call, so text and arrays should
    // be made afresh for each call. The result is the caller's. An unknown name fails the test and
    // yields a zeroed value.
    static Value Call(const char* name, std::vector<Value> args = {})
    {
        for (int32_t i = 0; i < Builtin_Count(); ++i) {
            BuiltinFunction* e = nullptr;
            BuiltinFn fn = nullptr;
            Builtin_GetEntry(i, &e, &fn, nullptr, nullptr);
            if (std::strcmp(e->name, name) != 0) continue;
            Value result{};
            result.kind = KIND_UNDEFINED;
            fn(&result, nullptr, nullptr, int32_t(args.size()), args.data());
            for (Value& a : args)
                if (Value_NeedsFree(&a)) Value_Free(&a);
            return result;
        }
        ADD_FAILURE() << name << " is not registered";
        return Value{};
    }
    // Reads the number field without looking at the kind, so it suits builtins that return a
    // number.
    static double Real(const char* name, std::vector<Value> args = {}) { return Call(name, std::move(args)).real; }

    std::vector<uint32_t> Pixels()
    {
        // Quads wait in the batch until a flush; without this the read would miss the latest ones.
        Batch_Flush();
        std::vector<uint32_t> px(size_t(kW) * kH);
        EXPECT_TRUE(g_Display.device->ReadPixels(nullptr, 0, 0, kW, kH, px.data(), kW * 4));
        return px;
    }
    // Reads the whole frame to pick one pixel, so Pixels is cheaper for several. Pixel (3, 2) is
    // entry 2 * 16 + 3 = 35; x and y must lie inside the frame.
    uint32_t Pixel(int x, int y) { return Pixels()[size_t(y) * kW + size_t(x)]; }

    // A textured quad over [x0, x1) x [y0, y1) of room pixels.
    static void TexturedQuad(PlatformTexture* t, float x0, float y0, float x1, float y1, uint32_t colour)
    {
        // Room for two triangles of 24-byte vertices, which must match the size of V24 since the
        // copy below fills it in one go.
        auto* v = static_cast<V24*>(Batch_Alloc(kPrTriangleList, t, 24, 6));
        ASSERT_NE(v, nullptr);
        // The triangles share the diagonal from top right to bottom left, and the texture spans
        // the quad once.
        const V24 q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x0, y1, 0, colour, 0, 1},
                          {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}};
        std::memcpy(v, q, sizeof q);
    }

    static int Texture(int w, int h, const std::vector<uint32_t>& px)
    {
        // The last argument is a size in bytes, four per pixel, so px must hold at least w * h
        // entries.
        return Texture_CreateFromData(w, h, px.data(), w * h * 4);
    }

    // A static reached through a function, because the hooks are plain function pointers and have
    // no fixture object to write to.
    static std::vector<int>& exits()
    {
        static std::vector<int> e;
        return e;
    }
    static std::string& console()
    {
        static std::string c;
        return c;
    }
    // Notes the code and returns, so the code that asked for the exit runs on.
    static void RecordExit(int code) { exits().push_back(code); }
    static void Capture(const char* text, size_t n) { console().append(text, n); }

    std::vector<uint8_t> chunk_;
};
