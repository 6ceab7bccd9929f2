// The ambient colour and the eight lights: what the light builtins define,
// what they report back, and what applied shaders receive.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/function_d3d.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/result_array.h"
#include "runner/code/builtin_result.h"

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

constexpr int kLights = 8;
constexpr float kByteScale = float(1.0 / 255.0);

// Vectors are packed four floats to a light, so light i starts at i * 4. kind is 0 for directional
// and 1 for point, and posRange holds x, y, z and the range. The default values are the start
// state that Lights_Reset restores.
struct LightState {
    uint32_t ambientColour = 0xFFFFFFFFu;
    bool lightingEnabled = false;
    float enable[kLights] = {};
    uint32_t kind[kLights] = {};
    float direction[kLights * 4] = {};
    float posRange[kLights * 4] = {};
    float colour[kLights * 4] = {};
};
LightState g_Lights;

// Script colours keep red in the low byte: 0x000000FF becomes 1, 0, 0 with alpha 1. The top byte
// is ignored.
void SetColour(int i, uint32_t colour)
{
    float* c = &g_Lights.colour[i * 4];
    c[0] = float(colour & 0xFF) * kByteScale;
    c[1] = float((colour >> 8) & 0xFF) * kByteScale;
    c[2] = float((colour >> 16) & 0xFF) * kByteScale;
    c[3] = 1.0f;
}

// The device is told at once; what is already batched keeps the lights it
// was drawn under.
GpuDevice* Device()
{
    // Tested before the flush. The builtins store their values in g_Lights themselves, so without
    // a device scripts and shaders still see the definitions.
    if (!g_Display.device) return nullptr;
    Batch_Flush();
    return g_Display.device;
}

void DiffuseOf(uint32_t colour, float out[4])
{
    out[0] = float(colour & 0xFF) / 255.0f;
    out[1] = float((colour >> 8) & 0xFF) / 255.0f;
    out[2] = float((colour >> 16) & 0xFF) / 255.0f;
    out[3] = 0.0f;
}

}  // namespace

void Light_SetAmbient(uint32_t colour)
{
    GpuDevice* d = Device();
    if (!d) return;
    d->SetMaterial(GpuMaterial{});
    // Exchanges red and blue and leaves green and the top byte in place: 0x00102030 becomes
    // 0x00302010.
    d->SetRenderState(GpuRenderState::Ambient,
                      (colour & 0xFF00FF00u) | ((colour & 0xFF) << 16) | ((colour >> 16) & 0xFF));
}

void Light_SetDirectional(int index, float x, float y, float z, uint32_t colour)
{
    GpuDevice* d = Device();
    if (!d) return;
    GpuLight l;
    l.type = 3;
    DiffuseOf(colour, l.diffuse);
    l.direction[0] = x;
    l.direction[1] = y;
    l.direction[2] = z;
    d->SetLight(index & 7, l);
}

void Light_SetPoint(int index, float x, float y, float z, float range, uint32_t colour)
{
    GpuDevice* d = Device();
    if (!d) return;
    GpuLight l;
    l.type = 1;
    DiffuseOf(colour, l.diffuse);
    l.position[0] = x;
    l.position[1] = y;
    l.position[2] = z;
    l.range = range;
    l.attenuation0 = 1;
    // The linear term is the reciprocal of the range: at range 200 it is 0.005, so attenuation0 +
    // attenuation1 * distance grows from 1 at the light to 2 at the range. A range of zero or less
    // gets 0 instead of a division.
    l.attenuation1 = range > 0 ? 1.0f / range : 0.0f;
    d->SetLight(index & 7, l);
}

void Light_Enable(int index, bool enable)
{
    if (GpuDevice* d = Device()) d->LightEnable(index & 7, enable);
}

namespace {

// Only reports; each caller must return afterwards, before the index reaches the arrays.
void ReportIndex() { Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false); }

BUILTIN(F_LightDefineAmbient)
{
    (void)result, (void)argc;
    g_Lights.ambientColour = uint32_t(Arg_GetInt64(args, 0));
    Light_SetAmbient(g_Lights.ambientColour);
}

BUILTIN(F_LightDefineDirection)
{
    (void)result, (void)argc;
    const uint32_t index = Arg_GetUInt32(args, 0);
    // The index is unsigned, so this one comparison covers both ends of the range.
    if (index >= uint32_t(kLights)) {
        ReportIndex();
        return;
    }
    const int i = int(index);
    const float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2), dz = Arg_GetFloat(args, 3);
    const float length = std::sqrt(float(dx * dx + dy * dy + dz * dz));
    // No direction lights nothing, rather than filling the state with NaN.
    const float inverse = length > 0 ? 1.0f / length : 0.0f;
    const float nx = dx * inverse, ny = dy * inverse, nz = dz * inverse;
    float* d = &g_Lights.direction[i * 4];
    // Shaders get the reversed unit vector, pointing towards the light, while the device call
    // below gets it unreversed. A direction of 0, 0, -10 is normalised to 0, 0, -1 and stored as
    // 0, 0, 1 with 1 in the fourth place.
    d[0] = -nx;
    d[1] = -ny;
    d[2] = -nz;
    d[3] = 1.0f;
    // Clears what an earlier point definition of this index left behind, so that shaders do not
    // see both a position and a direction. F_LightDefinePoint does the reverse.
    std::memset(&g_Lights.posRange[i * 4], 0, sizeof(float) * 4);
    g_Lights.kind[i] = 0;
    const uint32_t colour = uint32_t(Arg_GetInt64(args, 4));
    SetColour(i, colour);
    Light_SetDirectional(i, nx, ny, nz, colour | 0xFF000000u);
}

BUILTIN(F_LightDefinePoint)
{
    (void)result, (void)argc;
    const uint32_t index = Arg_GetUInt32(args, 0);
    if (index >= uint32_t(kLights)) {
        ReportIndex();
        return;
    }
    const int i = int(index);
    float* p = &g_Lights.posRange[i * 4];
    // Arguments 1 to 4 are x, y, z and range, in the order posRange stores them.
    for (int k = 0; k < 4; ++k) p[k] = Arg_GetFloat(args, 1 + k);
    std::memset(&g_Lights.direction[i * 4], 0, sizeof(float) * 4);
    g_Lights.kind[i] = 1;
    const uint32_t colour = uint32_t(Arg_GetInt64(args, 5));
    SetColour(i, colour);
    Light_SetPoint(i, p[0], p[1], p[2], p[3], colour | 0xFF000000u);
}

BUILTIN(F_LightEnable)
{
    (void)result, (void)argc;
    const uint32_t index = Arg_GetUInt32(args, 0);
    if (index >= uint32_t(kLights)) {
        ReportIndex();
        return;
    }
    const bool on = Arg_GetBool(args, 1);
    // Kept apart from the definition: redefining a light leaves it on or off as it was, and
    // switching it off does not lose its colour.
    g_Lights.enable[index] = on ? 1.0f : 0.0f;
    Light_Enable(int(index), on);
}

BUILTIN(F_SetLighting)
{
    (void)result, (void)argc;
    g_Lights.lightingEnabled = Arg_GetBool(args, 0);
    Graphics_SetLighting(g_Lights.lightingEnabled);
}

BUILTIN(F_GetLighting)
{
    (void)argc, (void)args;
    Result_SetReal(result, g_Lights.lightingEnabled ? 1 : 0);
}

BUILTIN(F_LightGetAmbient)
{
    (void)argc, (void)args;
    // All 32 bits are returned as given, so before any definition the result is 4294967295.
    Result_SetReal(result, double(g_Lights.ambientColour));
}

BUILTIN(F_LightGet)
{
    if (argc != 1) {
        Error_Report("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const uint32_t index = Arg_GetUInt32(args, 0);
    if (index >= uint32_t(kLights)) {
        Error_Report("draw_light_get() - light index out of range", false);
        return;
    }
    const int i = int(index);
    // For a directional light this is the stored, reversed unit vector, not the numbers the script
    // passed. A light that was never defined has kind 0 and reports zeros.
    const float* place = g_Lights.kind[i] == 0 ? &g_Lights.direction[i * 4] : &g_Lights.posRange[i * 4];
    const float* c = &g_Lights.colour[i * 4];
    uint32_t packed = 0;
    // Puts red back in the low byte and alpha in the top one: a defined pure red light gives
    // 0xFF0000FF, so the result has alpha 255 even if the script's colour had none.
    for (int k = 0; k < 4; ++k) packed += uint32_t(c[k] * 255.0f) << (8 * k);
    const double v[7] = {g_Lights.enable[i], double(g_Lights.kind[i]), place[0], place[1], place[2], place[3],
                         double(packed)};
    Graphics_NewResultArray(result, 7, v);
}

}  // namespace

// Resets only the stored state; nothing is sent to the device here.
void Lights_Reset() { g_Lights = LightState{}; }

void Lights_OnViewChanged() {}

void Lights_GetShaderState(ShaderLightState* out)
{
    // Unlike the light colours, the ambient alpha comes from the colour's top byte, so a script
    // colour of 0x00FFFFFF gives alpha 0.
    const uint32_t a = g_Lights.ambientColour;
    out->ambient[0] = float(a & 0xFF) * kByteScale;
    out->ambient[1] = float((a >> 8) & 0xFF) * kByteScale;
    out->ambient[2] = float((a >> 16) & 0xFF) * kByteScale;
    out->ambient[3] = float((a >> 24) & 0xFF) * kByteScale;
    std::memcpy(out->direction, g_Lights.direction, sizeof out->direction);
    std::memcpy(out->posRange, g_Lights.posRange, sizeof out->posRange);
    // A disabled light reaches the shader with colour 0, 0, 0, 0, while its direction and position
    // are still passed on.
    for (int i = 0; i < kLights; ++i)
        for (int k = 0; k < 4; ++k) out->colour[i * 4 + k] = g_Lights.colour[i * 4 + k] * g_Lights.enable[i];
    out->lightingEnabled = g_Lights.lightingEnabled;
}

// The d3d_ and draw_ spellings share one handler and thus the same state. The first number matches
// the arguments the handler reads: 5 for a direction is index, three components and colour, and a
// point light adds its range.
void Lights_RegisterFunctions()
{
    Builtin_Register("d3d_light_define_ambient", F_LightDefineAmbient, 1, 1);
    Builtin_Register("draw_light_define_ambient", F_LightDefineAmbient, 1, 1);
    Builtin_Register("d3d_light_define_direction", F_LightDefineDirection, 5, 1);
    Builtin_Register("draw_light_define_direction", F_LightDefineDirection, 5, 1);
    Builtin_Register("d3d_light_define_point", F_LightDefinePoint, 6, 1);
    Builtin_Register("draw_light_define_point", F_LightDefinePoint, 6, 1);
    Builtin_Register("d3d_light_enable", F_LightEnable, 2, 1);
    Builtin_Register("draw_light_enable", F_LightEnable, 2, 1);
    Builtin_Register("d3d_set_lighting", F_SetLighting, 1, 1);
    Builtin_Register("draw_set_lighting", F_SetLighting, 1, 1);
    Builtin_Register("draw_light_get_ambient", F_LightGetAmbient, 0, 1);
    Builtin_Register("draw_light_get", F_LightGet, 1, 1);
    Builtin_Register("draw_get_lighting", F_GetLighting, 0, 1);
}
