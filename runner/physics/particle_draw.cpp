// Drawing physics particles with a sprite frame, straight into the batch.
#include <algorithm>
#include <cmath>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/physics/physics_world.h"
#include "runner/sprite/sprite.h"

namespace {

// Everything about one subimage that stays the same for all particles of a draw call, so FrameOf
// fills it once before the particle loops start.
struct Frame {
    const CSprite* sprite;
    TPageEntry* entry;
    PlatformTexture* texture;
    float uL, vT, uR, vB;
};

// Returns false when the sprite, its page entry or its platform texture is missing. The callers
// then draw nothing and report no error, and the later fields of f may be unset.
bool FrameOf(int32_t spriteIndex, int32_t subimage, Frame* f)
{
    if (!Sprite_Exists(spriteIndex)) return false;
    f->sprite = Sprite_Data(spriteIndex);
    f->entry = CSprite_GetPage(f->sprite, CSprite_WrapFrame(f->sprite, subimage));
    if (!f->entry) return false;
    TextureEntry* t = Texture_GetEntry(f->entry->texture);
    if (!t || !t->platformTexture) return false;
    f->texture = t->platformTexture;
    // A zero target size is raised to 1 in the page entry itself, so the change outlasts this
    // call.
    if (f->entry->targetWidth == 0) f->entry->targetWidth = 1;
    if (f->entry->targetHeight == 0) f->entry->targetHeight = 1;
    // Page pixels times the inverse texture size: x 64 and width 32 on a texture 256 wide give uL
    // 0.25 and uR 0.375.
    f->uL = float(f->entry->x) * t->invWidth;
    f->vT = float(f->entry->y) * t->invHeight;
    f->uR = float(f->entry->x + f->entry->width) * t->invWidth;
    f->vB = float(f->entry->y + f->entry->height) * t->invHeight;
    return true;
}

bool Selected(const PhysicsParticleSystem& s, int32_t i, uint32_t typeMask, int32_t category)
{
    const uint32_t flags = s.flags[size_t(i)];
    // Particles without flags pass whatever the mask, and category 0 accepts any userData. With
    // mask 4, flags 0 and 6 pass but flags 2 does not.
    return (flags == 0 || (flags & typeMask) != 0) && (category == 0 || s.userData[size_t(i)] == category);
}

// Particle colours keep red in the low byte while the vertices want blue there, so the two swap:
// 0x80FF0000 becomes 0x800000FF.
uint32_t Argb(uint32_t c) { return (c >> 24) << 24 | (c & 0xFF) << 16 | ((c >> 8) & 0xFF) << 8 | ((c >> 16) & 0xFF); }

// Six vertices of one quad from its four corners (TL, TR, BR, BL).
void Emit(BatchVertex* v, const b2Vec2 (&c)[4], const Frame& f, uint32_t colour)
{
    const float u[4] = {f.uL, f.uR, f.uR, f.uL}, t[4] = {f.vT, f.vT, f.vB, f.vB};
    // Triangles TL, TR, BR and BR, BL, TL share the diagonal from TL to BR.
    const int order[6] = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) v[k] = {c[order[k]].x, c[order[k]].y, 0, colour, u[order[k]], t[order[k]]};
}

void Draw(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Error_Report("physics_particles_draw() The current room does not have a physics world representation", false);
        return;
    }
    Frame f;
    if (!FrameOf(Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), &f)) return;
    const PhysicsParticleSystem& s = *w->particles;
    const uint32_t mask = Arg_GetUInt32(args, 0);
    const int32_t category = Arg_GetInt32(args, 1);
    std::vector<int32_t> chosen;
    // Chosen first, so the number of quads is known before batch space is asked for.
    for (int32_t i = 0; i < s.Count(); ++i)
        if (Selected(s, i, mask, category)) chosen.push_back(i);
    if (chosen.empty()) return;
    const float inverse = 1.0f / w->scale;
    // Puts the sprite's origin on the particle: origin 16 and page offset 2 start the quad 14
    // pixels left of it.
    const float dx = float(f.entry->xOffset - f.sprite->xorigin), dy = float(f.entry->yOffset - f.sprite->yorigin);
    // Whole quads only: a limit of 1000 vertices gives 166 quads, or 996 vertices, per allocation.
    const int perBatch = std::max(1, Batch_MaxVertices() / 6);
    for (size_t at = 0; at < chosen.size();) {
        const int n = int(std::min<size_t>(size_t(perBatch), chosen.size() - at));
        auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, f.texture, 24, n * 6));
        for (int k = 0; k < n; ++k, ++at) {
            const size_t i = size_t(chosen[at]);
            const float left = s.position[i].x * inverse + dx, top = s.position[i].y * inverse + dy;
            const float right = left + float(f.entry->targetWidth), bottom = top + float(f.entry->targetHeight);
            const b2Vec2 c[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
            // Without batch space the quads are skipped, but the index still advances and the loop
            // ends.
            if (v) Emit(v + k * 6, c, f, Argb(s.colour[i]));
        }
    }
}

void DrawExt(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) {
        Error_Report("physics_particles_draw() The current room does not have a physics world representation", false);
        return;
    }
    Frame f;
    if (!FrameOf(Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), &f)) return;
    const PhysicsParticleSystem& s = *w->particles;
    const uint32_t mask = Arg_GetUInt32(args, 0);
    const int32_t category = Arg_GetInt32(args, 1);
    const float xs = Arg_GetFloat(args, 4), ys = Arg_GetFloat(args, 5);
    const float angle = Arg_GetFloat(args, 6) * kPhysicsPi / 180.0f;
    const uint32_t scriptColour = Arg_GetUInt32(args, 7);
    // Truncated, then clamped: alpha 0.5 gives 127, and 2 gives 255. One colour serves all
    // particles here; their own colours are not read.
    const int32_t alpha = std::clamp(int32_t(Arg_GetFloat(args, 8) * 255.0f), 0, 255);
    const uint32_t colour = uint32_t(alpha) << 24 | (scriptColour & 0xFF) << 16 | (scriptColour & 0xFF00) |
                            ((scriptColour >> 16) & 0xFF);
    const float x0 = -float(f.sprite->xorigin - f.entry->xOffset) * xs;
    const float x1 = x0 + float(f.entry->targetWidth) * xs;
    const float y0 = -float(f.sprite->yorigin - f.entry->yOffset) * ys;
    const float y1 = y0 + float(f.entry->targetHeight) * ys;
    const float cs = std::cos(angle), sn = std::sin(angle);
    const bool turned = std::fabs(angle) >= 0.001f;
    const float inverse = 1.0f / w->scale;
    for (int32_t i = 0; i < s.Count(); ++i) {
        if (!Selected(s, i, mask, category)) continue;
        const b2Vec2 p = inverse * s.position[size_t(i)];
        b2Vec2 c[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // Corners turn about the particle, since x0 to y1 are relative to the origin. With y
        // pointing down, 90 degrees takes (1, 0) to (0, -1), which is counter-clockwise on screen.
        for (b2Vec2& q : c)
            q = turned ? p + b2Vec2(q.x * cs + q.y * sn, -q.x * sn + q.y * cs) : p + q;
        if (auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, f.texture, 24, 6))) Emit(v, c, f, colour);
    }
}

}  // namespace

// Each call registers one of the two functions, so having both takes a call with true and one with
// false.
void PhysicsParticleDraw_Register(bool ext)
{
    if (ext) Builtin_Register("physics_particle_draw_ext", DrawExt, 9, 1);
    else Builtin_Register("physics_particle_draw", Draw, 4, 1);
}
