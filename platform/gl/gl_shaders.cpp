#include "platform/gl/gl_shaders.h"

// Both sources are compiled twice: once as they stand (smooth colours) and once
// with "#define FLAT_SHADING" put in front (one colour per primitive, taken
// from its first vertex).

const char* const kGlFixedVertexShader = R"(
#ifdef FLAT_SHADING
#define COLOUR_OUT flat out
#else
#define COLOUR_OUT out
#endif
layout(location = 0) in vec4 aPosition;
layout(location = 1) in vec4 aColour;
layout(location = 2) in vec2 aTexCoord;

uniform mat4 uWorldViewProj;
uniform mat4 uWorldView;
uniform vec4 uViewport;       // x, y, width, height of the viewport in pixels
uniform bool uPretransformed; // positions are x, y in target pixels, z, 1/w

COLOUR_OUT vec4 vColour;
out vec2 vTexCoord;
noperspective out float vDepth; // z / w in 0..1
out float vEyeDepth;            // w of the projection
out float vEyeZ;
out float vEyeRange;

void main()
{
    vec4 clip;
    if (uPretransformed) {
        float w = aPosition.w != 0.0 ? 1.0 / aPosition.w : 1.0;
        // The half pixel moves pixel centres from the corners to integers.
        vec2 ndc = (aPosition.xy + 0.5 - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
        clip = vec4(ndc * w, (2.0 * aPosition.z - 1.0) * w, w);
        vDepth = aPosition.z;
        vEyeDepth = w;
        vEyeZ = w;
        vEyeRange = w;
    } else {
        vec4 p = vec4(aPosition.xyz, 1.0);
        clip = uWorldViewProj * p;
        vec4 eye = uWorldView * p;
        vDepth = clip.w != 0.0 ? clip.z / clip.w : clip.z;
        vEyeDepth = clip.w;
        vEyeZ = eye.z;
        vEyeRange = length(eye.xyz);
        // Pixel centres on integers, row 0 at the top, depth 0..w.
        clip.x += clip.w / uViewport.z;
        clip.y = -clip.y + clip.w / uViewport.w;
        clip.z = 2.0 * clip.z - clip.w;
    }
    gl_Position = clip;
    gl_PointSize = 1.0;
    vColour = aColour;
    vTexCoord = aTexCoord;
}
)";

const char* const kGlFixedFragmentShader = R"(
#ifdef FLAT_SHADING
#define COLOUR_IN flat in
#else
#define COLOUR_IN in
#endif
COLOUR_IN vec4 vColour;
in vec2 vTexCoord;
noperspective in float vDepth;
in float vEyeDepth;
in float vEyeZ;
in float vEyeRange;

uniform sampler2D uTexture0;
uniform bool uHasTexture;
uniform bool uColourSelectTexture; // else modulate
uniform bool uAlphaSelectTexture;
uniform bool uAlphaTest;
uniform int uAlphaFunc;            // 1 never .. 8 always
uniform float uAlphaRef;           // 0..255
uniform int uFogMode;              // 0 off, 1 exp, 2 exp2, 3 linear
uniform int uFogSource;            // 0 depth, 1 w, 2 eye z, 3 eye distance
uniform vec3 uFogColour;
uniform float uFogStart;
uniform float uFogEnd;

out vec4 oColour;

bool Compare(int func, float a, float b)
{
    if (func == 1) return false;
    if (func == 2) return a < b;
    if (func == 3) return a == b;
    if (func == 4) return a <= b;
    if (func == 5) return a > b;
    if (func == 6) return a != b;
    if (func == 7) return a >= b;
    return true;
}

void main()
{
    vec4 t = uHasTexture ? texture(uTexture0, vTexCoord) : vec4(1.0);
    vec4 c;
    c.rgb = uColourSelectTexture ? t.rgb : t.rgb * vColour.rgb;
    c.a = uAlphaSelectTexture ? t.a : t.a * vColour.a;
    if (uAlphaTest && !Compare(uAlphaFunc, floor(c.a * 255.0 + 0.5), uAlphaRef)) discard;
    if (uFogMode != 0) {
        float d = uFogSource == 0 ? vDepth : uFogSource == 1 ? vEyeDepth : uFogSource == 2 ? vEyeZ : vEyeRange;
        float f;
        if (uFogMode == 3) f = uFogEnd != uFogStart ? (uFogEnd - d) / (uFogEnd - uFogStart) : 1.0;
        else if (uFogMode == 1) f = exp(-d);
        else f = exp(-d * d);
        f = clamp(f, 0.0, 1.0);
        c.rgb = mix(uFogColour, c.rgb, f);
    }
    oColour = c;
}
)";
