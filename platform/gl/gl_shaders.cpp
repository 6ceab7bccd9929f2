/*
 * Holds the GLSL text for the renderer's programs and joins it into sources ready to compile. For
 * the fixed programs, GlShaderDefines turns a variant key into a block of defines, and the two
 * fixed sources use it to choose their inputs, outputs and arithmetic. For a game's programs, the
 * two GlGame functions put shared declarations before the game's text and a new main after it. The
 * device clip and alpha test functions are kept as separate strings because both kinds of program
 * call them, so they must stand ahead of the code that does.
 */
#include "platform/gl/gl_shaders.h"

// Each program is compiled from these sources with a block of #defines in
// front that fixes the fixed-function states it serves (GlShaderDefines). On
// a software rasteriser every output, uniform branch and unused computation
// costs per vertex and per pixel, so nothing a variant does not need is left
// in it; the arithmetic of what remains is the same in every variant.

// Shared by the fixed program and the game's programs, so that both put a
// vertex on the same pixel and test alpha alike.
const char* const kGlDeviceClipFunction = R"(
// Pixel centres on integers, row 0 at the top, depth 0..w.
vec4 zkdev_DeviceClip(vec4 clip, vec4 viewport)
{
    clip.x += clip.w / viewport.z;
    clip.y = -clip.y + clip.w / viewport.w;
    clip.z = 2.0 * clip.z - clip.w;
    return clip;
}
)";

// Alpha is rounded to a whole step of 0..255 before the comparison, so that equal and not-equal
// work against a whole-numbered ref. Alpha 0.5 gives floor(127.5 + 0.5) = 128, which passes func 7
// with ref 128 and fails func 5. A func outside 1..7 passes.
const char* const kGlAlphaTestFunction = R"(
// func: 1 never .. 8 always; ref 0..255.
bool zkdev_AlphaPasses(int func, float alpha, float ref)
{
    float a = floor(alpha * 255.0 + 0.5);
    if (func == 1) return false;
    if (func == 2) return a < ref;
    if (func == 3) return a == ref;
    if (func == 4) return a <= ref;
    if (func == 5) return a > ref;
    if (func == 6) return a != ref;
    if (func == 7) return a >= ref;
    return true;
}
)";

// Both position paths end in the same convention, with y growing downwards in the target, so a
// pretransformed vertex skips zkdev_DeviceClip. It is scaled by w so that the hardware divide
// gives the screen position back while varyings still interpolate in perspective; a stored 1/w of
// 0 counts as w = 1. With a viewport 640 wide at x = 0, pixel 0 maps to 0.5 / 640 * 2 - 1, the
// centre of the first column. Lighting on untransformed vertices writes vColour, so that key must
// not also carry white vertices.
const char* const kGlFixedVertexShader = R"(
#ifdef FLAT_SHADING
#define COLOUR_OUT flat out
#else
#define COLOUR_OUT SCREEN_LINEAR out
#endif
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
#ifdef HAS_TEXTURE
layout(location = 2) in vec2 aTexCoord;
#endif

#ifdef LIGHTING
// Per-vertex diffuse lighting in world space, no specular. A light's
// direction w is 0 off, 1 directional (xyz towards the light), 2 point.
layout(location = 3) in vec3 aNormal;
uniform mat4 uWorld;
uniform vec4 uLightColour[8];
uniform vec4 uLightDirection[8];
uniform vec4 uLightPosRange[8];
uniform vec2 uLightAttenuation[8];
uniform vec3 uAmbientLight;

vec4 zkdev_Light(vec4 diffuse, vec3 position, vec3 normal)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) {
        float kind = uLightDirection[i].w;
        if (kind == 1.0) {
            sum += uLightColour[i].rgb * max(dot(normal, uLightDirection[i].xyz), 0.0);
        } else if (kind == 2.0) {
            vec3 toLight = uLightPosRange[i].xyz - position;
            float d = length(toLight);
            if (d > 0.0 && d <= uLightPosRange[i].w) {
                float attenuation = 1.0 / (uLightAttenuation[i].x + uLightAttenuation[i].y * d);
                sum += uLightColour[i].rgb * max(dot(normal, toLight / d), 0.0) * attenuation;
            }
        }
    }
    return vec4(clamp(diffuse.rgb * sum + uAmbientLight, 0.0, 1.0), diffuse.a);
}
#endif

#ifndef PRETRANSFORMED
uniform mat4 uWorldViewProj;
#if FOG_MODE != 0 && FOG_SOURCE >= 2
uniform mat4 uWorldView;
#endif
#endif
uniform vec4 uViewport;       // x, y, width, height of the viewport in pixels

#ifndef WHITE_VERTICES
COLOUR_OUT vec4 vColour;
#endif
#ifdef HAS_TEXTURE
SCREEN_LINEAR out vec2 vTexCoord;
#endif
// What fog is computed from: z / w in 0..1 (source 0), the w of the
// projection (1), eye z (2) or the distance from the eye (3).
#if FOG_MODE != 0
#if FOG_SOURCE == 0
noperspective out float vFogDepth;
#else
out float vFogDepth;
#endif
#endif

void main()
{
    vec4 clip;
#ifdef PRETRANSFORMED
    // Positions are x, y in target pixels, z, 1/w.
    float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
    // The half pixel moves pixel centres from the corners to integers.
    vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
    clip = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
#if FOG_MODE != 0
#if FOG_SOURCE == 0
    vFogDepth = aPosition.z;
#else
    vFogDepth = w;
#endif
#endif
#else
    vec4 p = vec4(aPosition.xyz, 1.0);
    clip = uWorldViewProj * p;
#if FOG_MODE != 0
#if FOG_SOURCE == 0
    vFogDepth = clip.w != 0.0 ? clip.z / clip.w : clip.z;
#elif FOG_SOURCE == 1
    vFogDepth = clip.w;
#elif FOG_SOURCE == 2
    vFogDepth = (uWorldView * p).z;
#else
    vFogDepth = length((uWorldView * p).xyz);
#endif
#endif
    clip = zkdev_DeviceClip(clip, uViewport);
#endif
    gl_Position = clip;
#if defined(LIGHTING) && !defined(PRETRANSFORMED)
    vec3 n = (uWorld * vec4(aNormal, 0.0)).xyz;
    float nl = length(n);
    vColour = zkdev_Light(aColour, (uWorld * p).xyz, nl > 0.0 ? n / nl : vec3(0.0));
#elif !defined(WHITE_VERTICES)
    vColour = aColour;
#endif
#ifdef HAS_TEXTURE
    vTexCoord = aTexCoord;
#endif
}
)";

// The input qualifiers must match the vertex shader's outputs, so both stages need the same
// defines. The alpha test comes before fog, which changes only rgb, so a discarded pixel skips the
// fog arithmetic. The factor f is the share of the pixel's own colour that is kept: linear fog
// from 10 to 20 gives 0.5 at distance 15 and pure fog colour from 20 on. Equal start and end give
// 1, no fog.
const char* const kGlFixedFragmentShader = R"(
#ifdef FLAT_SHADING
#define COLOUR_IN flat in
#else
#define COLOUR_IN SCREEN_LINEAR in
#endif
#ifndef WHITE_VERTICES
COLOUR_IN vec4 vColour;
#endif
#ifdef HAS_TEXTURE
SCREEN_LINEAR in vec2 vTexCoord;
uniform sampler2D uTexture0;
#endif
#if FOG_MODE != 0
#if FOG_SOURCE == 0
noperspective in float vFogDepth;
#else
in float vFogDepth;
#endif
uniform vec3 uFogColour;
uniform float uFogStart;
uniform float uFogEnd;
#endif
#ifdef ALPHA_TEST
uniform int uAlphaFunc;            // 1 never .. 8 always
uniform float uAlphaRef;           // 0..255
#endif

out vec4 oColour;

void main()
{
#ifdef HAS_TEXTURE
    vec4 t = texture(uTexture0, vTexCoord);
#else
    vec4 t = vec4(1.0);
#endif
    vec4 c;
#ifdef COLOUR_SELECT_TEXTURE
    c.rgb = t.rgb;
#else
    c.rgb = t.rgb * vColour.rgb;
#endif
#ifdef ALPHA_SELECT_TEXTURE
    c.a = t.a;
#else
    c.a = t.a * vColour.a;
#endif
#ifdef ALPHA_TEST
    if (!zkdev_AlphaPasses(uAlphaFunc, c.a, uAlphaRef)) discard;
#endif
#if FOG_MODE != 0
    float d = vFogDepth;
#if FOG_MODE == 3
    float f = uFogEnd != uFogStart ? (uFogEnd - d) / (uFogEnd - uFogStart) : 1.0;
#elif FOG_MODE == 1
    float f = exp(-d);
#else
    float f = exp(-d * d);
#endif
    f = clamp(f, 0.0, 1.0);
    c.rgb = mix(uFogColour, c.rgb, f);
#endif
    oColour = c;
}
)";

// Key 228 is 4 + 32 + (3 << 6), so it yields HAS_TEXTURE, ALPHA_TEST, an empty SCREEN_LINEAR,
// FOG_MODE 3 and FOG_SOURCE 0.
std::string GlShaderDefines(uint32_t key)
{
    // GLSL requires the version ahead of all other code, so this block has to be the first string
    // of either stage.
    std::string s = "#version 330 core\n";
    if (key & kGlVariantFlat) s += "#define FLAT_SHADING\n";
    if (key & kGlVariantPretransformed) s += "#define PRETRANSFORMED\n";
    if (key & kGlVariantTexture) s += "#define HAS_TEXTURE\n";
    // A colour of ones leaves each channel of the texel as it is.
    if (key & kGlVariantWhiteVertices) s += "#define WHITE_VERTICES\n";
    // White vertices must force both select defines, because the fragment shader then has no
    // vColour to multiply by.
    if (key & (kGlVariantColourSelect | kGlVariantWhiteVertices)) s += "#define COLOUR_SELECT_TEXTURE\n";
    if (key & (kGlVariantAlphaSelect | kGlVariantWhiteVertices)) s += "#define ALPHA_SELECT_TEXTURE\n";
    if (key & kGlVariantAlphaTest) s += "#define ALPHA_TEST\n";
    // Has no effect on the colour of pretransformed vertices, which keep the one they came with.
    if (key & kGlVariantLighting) s += "#define LIGHTING\n";
    // Every clip w is 1: screen-space interpolation gives the same values
    // without a divide per pixel.
    s += key & kGlVariantAffine ? "#define SCREEN_LINEAR noperspective\n" : "#define SCREEN_LINEAR\n";
    // The fog numbers are written even when they are 0, since the sources compare them in #if and
    // GLSL does not take an undefined name there as 0.
    s += "#define FOG_MODE " + std::to_string(GlVariant_FogMode(key)) + "\n";
    s += "#define FOG_SOURCE " + std::to_string(GlVariant_FogSource(key)) + "\n";
    return s;
}

namespace {

// What both stages of a game's program see: the attribute and matrix names,
// the light uniforms and the base texture.
const char* const kGameCommon = R"(
#define MATRIX_VIEW 0
#define MATRIX_PROJECTION 1
#define MATRIX_WORLD 2
#define MATRIX_WORLD_VIEW 3
#define MATRIX_WORLD_VIEW_PROJECTION 4
#define MATRICES_MAX 5
#define MAX_LIGHTS 8
uniform mat4 zk_Matrices[MATRICES_MAX];
uniform bool zk_LightingEnabled;
uniform vec4 zk_AmbientColour;
uniform vec4 zk_Lights_Direction[MAX_LIGHTS];
uniform vec4 zk_Lights_PosRange[MAX_LIGHTS];
uniform vec4 zk_Lights_Colour[MAX_LIGHTS];
uniform sampler2D zk_BaseTexture;
)";

// The locations are the same as in the fixed vertex shader. The viewport is for the main that
// GlGameVertexSource appends, not for the game's source.
const char* const kGameVertexInputs = R"(
layout(location = 0) in vec3 in_Position;
layout(location = 1) in vec4 in_Colour;
layout(location = 2) in vec2 in_TextureCoord;
layout(location = 3) in vec3 in_Normal;
uniform vec4 zkdev_Viewport;
)";

// The game's source has to write zk_FragColour, because the appended main reads its alpha for the
// test.
const char* const kGameFragmentOutputs = R"(
out vec4 zk_FragColour;
uniform int zkdev_AlphaFunc;
uniform float zkdev_AlphaRef;
)";

}  // namespace

// The source must be a null-terminated string without a #version of its own, as one is already
// written in front.
std::string GlGameVertexSource(const char* source)
{
    std::string s = "#version 330 core\n";
    s += kGameCommon;
    s += kGameVertexInputs;
    s += kGlDeviceClipFunction;
    // Renaming the source's main lets the device's main call it as a plain function. The line
    // reset makes compile errors count from the source's own first line.
    s += "#define main zk_SourceMain\n#line 1\n";
    s += source;
    // The leading newline keeps #undef on its own line when the source ends without one. The clip
    // step runs after the call, so an early return in the source cannot skip it. It takes depth
    // 0..w to -w..w: z = 0 becomes -w and z = w stays w.
    s += "\n#undef main\n"
         "void main()\n{\n    zk_SourceMain();\n    gl_Position = zkdev_DeviceClip(gl_Position, zkdev_Viewport);\n}\n";
    return s;
}

// Wraps the source in the same way as GlGameVertexSource, with the alpha test in place of the clip
// step.
std::string GlGameFragmentSource(const char* source)
{
    std::string s = "#version 330 core\n";
    s += kGameCommon;
    s += kGameFragmentOutputs;
    s += kGlAlphaTestFunction;
    s += "#define main zk_SourceMain\n#line 1\n";
    s += source;
    // The test needs the final alpha, so it follows the source's code; func 8 lets each pixel
    // through.
    s += "\n#undef main\n"
         "void main()\n{\n    zk_SourceMain();\n"
         "    if (!zkdev_AlphaPasses(zkdev_AlphaFunc, zk_FragColour.a, zkdev_AlphaRef)) discard;\n}\n";
    return s;
}
