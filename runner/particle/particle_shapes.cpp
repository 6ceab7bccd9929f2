// The fourteen built-in particle shapes: device textures made from the
// runner's built-in images, or the data file's own images named after them.
#include "runner/graphics/display.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/particle/particle.h"
#include "runner/run/splash.h"

namespace {

// Holds two tables indexed by shape number, one of device textures built from the runner's images
// and one of images found in the data file, with this name list as the key for the second. Both
// are filled by separate calls, and the getters return null for a shape out of range or not
// filled.
const char* const kShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel",  "pt_shape_disk",  "pt_shape_square", "pt_shape_line",      "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring",  "pt_shape_sphere", "pt_shape_flare",     "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow",
};

PlatformTexture* g_Textures[kParticleShapeCount] = {};
TPageEntry* g_Images[kParticleShapeCount] = {};

bool InRange(int32_t shape) { return shape >= 0 && shape < kParticleShapeCount; }

}  // namespace

const char* Particle_ShapeName(int32_t shape) { return InRange(shape) ? kShapeNames[shape] : nullptr; }

void Particle_InitShapes()
{
    const uint8_t* bytes = nullptr;
    uint32_t size = 0;
    // Entry 1 is probed to tell whether the built-in images are registered yet.
    if (!EmbeddedImages_Get(1, &bytes, &size)) BuiltinImages_Register();
    // Shape s comes from image s + 1. Textures already present are kept, so a repeated call loads
    // only the missing ones.
    for (int32_t s = 0; s < kParticleShapeCount; ++s)
        if (!g_Textures[s]) g_Textures[s] = Graphics_LoadEmbeddedTexture(s + 1);
}

void Particle_FindShapeImages()
{
    for (int32_t s = 0; s < kParticleShapeCount; ++s) {
        const EmbeddedImagePair* found = Image_FindEMBI(kShapeNames[s], true);
        // A shape without a matching image is set to null, which also clears a result from an
        // earlier search.
        g_Images[s] = found ? found->entry : nullptr;
    }
}

PlatformTexture* Particle_ShapeTexture(int32_t shape) { return InRange(shape) ? g_Textures[shape] : nullptr; }

TPageEntry* Particle_ShapeImage(int32_t shape) { return InRange(shape) ? g_Images[shape] : nullptr; }

void Particle_Shutdown()
{
    Particle_FreeAll();
    for (PlatformTexture*& t : g_Textures) {
        if (t) Texture_FreePlatform(t);
        t = nullptr;
    }
    // The image entries are only forgotten here, while the textures above are freed.
    for (TPageEntry*& e : g_Images) e = nullptr;
}
