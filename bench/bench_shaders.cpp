// Shaders and script vertex buffers on the OpenGL device, into an off-screen
// target: 1,000 cycles per frame of a shader switch, a uniform write and one
// quad; and one frame's submission of a 10,000- or 65,536-vertex buffer,
// frozen or not. Each frame ends with a read-back, so the time includes the
// device finishing its work.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/graphics.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/vertex_buffer.h"
#include "tests/support/shader_chunk.h"

namespace {

// Both benchmarks open the device with Start, draw into a render target of their own and close
// each frame with EndFrame. The first builds its quads through the batch while alternating two
// shaders; the second fills a vertex buffer once, before timing, and submits it whole. Both use
// Vertex as the memory layout. What they create on the device is released before
// Graphics_Shutdown.
constexpr int kWidth = 960, kHeight = 540;
constexpr int kCycles = 1000;

struct Headless {
    Headless() { setenv("SDL_VIDEODRIVER", "offscreen", 0); }
} g_Headless;

// in_Position, in_Colour and zk_Matrices are not declared in this source, so their declarations
// must be put before it when it is compiled.
const char* kVertex = R"(
out vec4 v_colour;
void main()
{
    gl_Position = zk_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
}
)";
// tint has to affect the output: GL may drop a uniform that does not, and the lookup by name would
// then find nothing.
const char* kFragment = R"(
in vec4 v_colour;
uniform vec4 tint;
void main()
{
    zk_FragColour = v_colour * tint;
}
)";

// 12 bytes of position and 4 of colour, 16 in all. Batch_Alloc is given that stride as a literal,
// so the two must change together.
struct Vertex {
    float x, y, z;
    uint32_t colour;
};

bool Start(benchmark::State& state)
{
    if (!GR_D3D_Init(nullptr, kWidth, kHeight, 0) || !g_Display.device) {
        state.SkipWithError("no OpenGL device");
        return false;
    }
    return true;
}

// The flush comes first so that quads still in the batch reach the target before the pixel is
// read. The read-back makes the CPU wait for the drawing, and the back buffer is bound again
// before the frame ends.
void EndFrame(GpuTexture* target, uint32_t* probe)
{
    Batch_Flush();
    g_Display.device->ReadPixels(target, kWidth / 2, kHeight / 2, 1, 1, probe, 4);
    g_Display.device->SetRenderTarget(0, g_Display.device->BackBuffer());
    Graphics_EndFrame(false);
}

void BM_ShaderSwitchUniformQuad(benchmark::State& state)
{
    if (!Start(state)) return;
    // Two shaders from the same source: switching between them changes the program but not the
    // work done per pixel.
    std::vector<uint8_t> chunk = MakeShaderChunk({{"a", kVertex, kFragment}, {"b", kVertex, kFragment}});
    Shader_LoadChunk(chunk.data(), uint32_t(chunk.size()), chunk.data());
    // Each program has its own handle for tint, looked up here so that the search by name stays
    // out of the timing.
    const int tint[2] = {ShaderM_FindUniform(Shader_Get(0), "tint"), ShaderM_FindUniform(Shader_Get(1), "tint")};
    GpuDevice* device = g_Display.device;
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);
    uint32_t probe = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        for (int i = 0; i < kCycles; ++i) {
            Shader_Set(i & 1);
            // The third component changes with each write to a shader, so no write repeats the
            // value already there: shader 0 gets 0, 2/255, 4/255 and so on, and the count wraps
            // after 254. The values are doubles, as variadic arguments are.
            ShaderM_SetUniformF(tint[i & 1], 4, 1.0, 0.5, float(i % 255) / 255.0, 1.0);
            auto* v = static_cast<Vertex*>(Batch_Alloc(kPrTriangleStrip, nullptr, 16, 4));
            const float x = float(i % 900), y = float(i % 500);
            v[0] = {x, y, 0, 0xffffffffu};
            v[1] = {x + 16, y, 0, 0xffffffffu};
            v[2] = {x, y + 16, 0, 0xffffffffu};
            v[3] = {x + 16, y + 16, 0, 0xffffffffu};
        }
        Shader_Reset();
        EndFrame(target, &probe);
    }
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * kCycles);
    device->ReleaseTexture(target);
    Shader_FreeAll();
    Graphics_Shutdown();
}

void BM_VertexBufferSubmit(benchmark::State& state)
{
    if (!Start(state)) return;
    const int vertices = int(state.range(0));
    const bool frozen = state.range(1) != 0;
    auto* format = new VertexFormat;
    VertexFormat_AddElement(format, kVertexFloat3, kUsagePosition, 1);
    // Elements are added in the order of Vertex's fields, as the buffer is filled by copying whole
    // Vertex structs.
    VertexFormat_AddElement(format, kVertexColour, kUsageColour, 2);
    const uint32_t formatId = VertexFormat_Register(format);
    const int index = VertexBuffer_Create(uint32_t(vertices) * format->stride);
    VertexBuffer* b = VertexBuffer_Get(index);
    // Small triangles over the target, from a fixed sequence.
    uint32_t seed = 12345;
    for (int i = 0; i < vertices; ++i) {
        // The seed moves on every third vertex, so three in a row share a corner (x, y) and become
        // (x, y), (x + 8, y), (x, y + 8). Taking the remainder by the size less 8 keeps all three
        // inside the target.
        if (i % 3 == 0) seed = seed * 1664525u + 1013904223u;
        const float x = float(seed % (kWidth - 8)) + float(i % 3 == 1) * 8;
        const float y = float((seed >> 12) % (kHeight - 8)) + float(i % 3 == 2) * 8;
        const Vertex v = {x, y, 0, 0xff80c0ffu};
        std::memcpy(b->data + size_t(i) * format->stride, &v, sizeof v);
    }
    // The vertices were copied straight into data, so the count, the write offset and the format
    // have to be set by hand before the buffer is frozen or submitted.
    b->vertexCount = uint32_t(vertices);
    b->writeOffset = uint32_t(vertices) * format->stride;
    b->contentFormat = int32_t(formatId);
    if (frozen && !VertexBuffer_Freeze(b)) {
        state.SkipWithError("the buffer could not be frozen");
        Graphics_Shutdown();
        return;
    }
    GpuDevice* device = g_Display.device;
    GpuTexture* target = device->CreateTexture(kWidth, kHeight, true);
    uint32_t probe = 0;
    for (auto _ : state) {
        Graphics_StartFrame();
        device->SetRenderTarget(0, target);
        device->Clear(kGpuClearTarget, 0xff000000, 1.0f, 0);
        VertexBuffer_Submit(index, kPrTriangleList, -1);
        EndFrame(target, &probe);
    }
    benchmark::DoNotOptimize(probe);
    state.SetItemsProcessed(state.iterations() * vertices);
    device->ReleaseTexture(target);
    VertexBuffers_FreeAll();
    VertexFormats_FreeAll();
    Graphics_Shutdown();
}

}  // namespace

// A benchmark measures speed: in sanitizer builds the GL driver's own
// allocations, left behind when it is unloaded, are not reported as leaks.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

BENCHMARK(BM_ShaderSwitchUniformQuad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VertexBufferSubmit)
    ->ArgNames({"vertices", "frozen"})
    ->Args({10000, 0})
    ->Args({10000, 1})
    ->Args({65536, 0})
    ->Args({65536, 1})
    ->Unit(benchmark::kMillisecond);
