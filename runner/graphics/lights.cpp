// The ambient colour and the eight lights: what the light builtins define,
// what they report back, and what applied shaders receive.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/function_d3d.h"
#include "runner/graphics/light_state.h"
#include "runner/graphics/result_array.h"
#include "runner/library/builtin_result.h"

namespace {

#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

constexpr int kLights = 8;
constexpr float kByteScale = float(1.0 / 255.0);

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

void SetColour(int i, uint32_t colour)
{
    float* c = &g_Lights.colour[i * 4];
    c[0] = float(colour & 0xFF) * kByteScale;
    c[1] = float((colour >> 8) & 0xFF) * kByteScale;
    c[2] = float((colour >> 16) & 0xFF) * kByteScale;
    c[3] = 1.0f;
}

void ReportIndex() { Error_Report("Light index out of range - must be between 0 and 7 (inclusive)", false); }

BUILTIN(F_LightDefineAmbient)
{
    (void)result, (void)argc;
    g_Lights.ambientColour = uint32_t(Arg_GetInt64(args, 0));
}

BUILTIN(F_LightDefineDirection)
{
    (void)result, (void)argc;
    const uint32_t index = Arg_GetUInt32(args, 0);
    if (index >= uint32_t(kLights)) {
        ReportIndex();
        return;
    }
    const int i = int(index);
    const float dx = Arg_GetFloat(args, 1), dy = Arg_GetFloat(args, 2), dz = Arg_GetFloat(args, 3);
    const float length = std::sqrt(float(dx * dx + dy * dy + dz * dz));
    float* d = &g_Lights.direction[i * 4];
    if (length > 0) {
        const float inverse = 1.0f / length;
        d[0] = -dx * inverse;
        d[1] = -dy * inverse;
        d[2] = -dz * inverse;
    } else {
        // No direction lights nothing, rather than filling the state with NaN.
        d[0] = d[1] = d[2] = 0.0f;
    }
    d[3] = 1.0f;
    std::memset(&g_Lights.posRange[i * 4], 0, sizeof(float) * 4);
    g_Lights.kind[i] = 0;
    SetColour(i, uint32_t(Arg_GetInt64(args, 4)));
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
    for (int k = 0; k < 4; ++k) p[k] = Arg_GetFloat(args, 1 + k);
    std::memset(&g_Lights.direction[i * 4], 0, sizeof(float) * 4);
    g_Lights.kind[i] = 1;
    SetColour(i, uint32_t(Arg_GetInt64(args, 5)));
}

BUILTIN(F_LightEnable)
{
    (void)result, (void)argc;
    const uint32_t index = Arg_GetUInt32(args, 0);
    if (index >= uint32_t(kLights)) {
        ReportIndex();
        return;
    }
    g_Lights.enable[index] = Arg_GetBool(args, 1) ? 1.0f : 0.0f;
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
    const float* place = g_Lights.kind[i] == 0 ? &g_Lights.direction[i * 4] : &g_Lights.posRange[i * 4];
    const float* c = &g_Lights.colour[i * 4];
    uint32_t packed = 0;
    for (int k = 0; k < 4; ++k) packed += uint32_t(c[k] * 255.0f) << (8 * k);
    const double v[7] = {g_Lights.enable[i], double(g_Lights.kind[i]), place[0], place[1], place[2], place[3],
                         double(packed)};
    Graphics_NewResultArray(result, 7, v);
}

}  // namespace

void Lights_Reset() { g_Lights = LightState{}; }

void Lights_OnViewChanged() {}

void Lights_GetShaderState(ShaderLightState* out)
{
    const uint32_t a = g_Lights.ambientColour;
    out->ambient[0] = float(a & 0xFF) * kByteScale;
    out->ambient[1] = float((a >> 8) & 0xFF) * kByteScale;
    out->ambient[2] = float((a >> 16) & 0xFF) * kByteScale;
    out->ambient[3] = float((a >> 24) & 0xFF) * kByteScale;
    std::memcpy(out->direction, g_Lights.direction, sizeof out->direction);
    std::memcpy(out->posRange, g_Lights.posRange, sizeof out->posRange);
    for (int i = 0; i < kLights; ++i)
        for (int k = 0; k < 4; ++k) out->colour[i * 4 + k] = g_Lights.colour[i * 4 + k] * g_Lights.enable[i];
    out->lightingEnabled = g_Lights.lightingEnabled;
}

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
