// The fixed-function stand-in: programs that transform, colour with texture
// stage 0, alpha-test and fog as the device's states say, one variant for
// each combination of the states that change what a program computes.
#pragma once
#include <cstdint>
#include <string>

extern const char* const kGlFixedVertexShader;
// GLSL functions both kinds of program use; they go between the defines and
// the fixed sources.
extern const char* const kGlDeviceClipFunction;
extern const char* const kGlAlphaTestFunction;
extern const char* const kGlFixedFragmentShader;

// A variant key: these bits, the fog mode (0 off, 1 exp, 2 exp2, 3 linear) in
// bits 6-7 and the fog source (0 depth, 1 w, 2 eye z, 3 eye distance) in bits
// 8-9. Keys with the fog off carry source 0.
enum : uint32_t {
    kGlVariantFlat = 1,
    kGlVariantPretransformed = 2,
    kGlVariantTexture = 4,
    kGlVariantColourSelect = 8,
    kGlVariantAlphaSelect = 16,
    kGlVariantAlphaTest = 32,
    kGlVariantLighting = 1024,
    // Every vertex colour is opaque white: the texture is taken as it is.
    kGlVariantWhiteVertices = 2048,
    // Every vertex's clip w is exactly 1.
    kGlVariantAffine = 4096,
};
constexpr int kGlVariantFogModeShift = 6;
constexpr int kGlVariantFogSourceShift = 8;
constexpr uint32_t kGlVariantCount = 1u << 13;

constexpr uint32_t GlVariant_Key(uint32_t flags, int fogMode, int fogSource)
{
    return flags | uint32_t(fogMode) << kGlVariantFogModeShift |
           (fogMode ? uint32_t(fogSource) << kGlVariantFogSourceShift : 0u);
}
constexpr int GlVariant_FogMode(uint32_t key) { return int(key >> kGlVariantFogModeShift) & 3; }
constexpr int GlVariant_FogSource(uint32_t key) { return int(key >> kGlVariantFogSourceShift) & 3; }

// The lines put in front of both sources for a variant: the version and its
// #defines.
std::string GlShaderDefines(uint32_t key);

// A game's vertex or fragment source made whole: the version, the names the
// runner provides (attributes at the device's locations, zk_Matrices with
// MATRIX_* indices, the light uniforms, zk_BaseTexture, zk_FragColour), then
// the source from line 1, then a main of the device's own around the
// source's. Uniforms of the device's own begin with this prefix.
constexpr const char* kGlDeviceUniformPrefix = "zkdev_";
std::string GlGameVertexSource(const char* source);
std::string GlGameFragmentSource(const char* source);
