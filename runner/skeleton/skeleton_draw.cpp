// Drawing skeletons: the slots' region and mesh attachments as textured
// triangles, and the bounds as outlines.
#include <cmath>
#include <vector>

#include "runner/graphics/batch.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/texture.h"
#include "runner/object/instance.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"

namespace {

// Turns posed skeletons into batched textured triangles, and their bounds into outlines. Most
// entry points switch the runtime to y-down, choose an instance's own state or a temporary one,
// pose it, then emit slots or bounds. That order matters because the emitting functions read
// whatever the last pose left in the state and never pose anything themselves. Temporary states
// live for one call and are freed before it returns, while an instance's own state is changed in
// place and keeps the result.
uint8_t Channel(float v) { return uint8_t(uint32_t(int64_t(v * 255.0f)) & 0xFF); }

// The call names no skeleton, so the setting belongs to the runtime as a whole; each drawing entry
// point makes it again before posing.
void BeginDraw(const SkeletonRuntime* r) { r->setYDown(1); }

// A temporary state over the sprite's data, with the animation (or the first)
// and the skin (or the default) in their setup pose.
SkeletonInstance* Temporary(const SkeletonSprite* s, const char* animation, const char* skin)
{
    // The caller owns the returned state and must hand it to SkeletonInstance_Free.
    SkeletonInstance* si = SkeletonInstance_Create(s->data);
    SkeletonInstance_SetAnimation(si, animation);
    SkeletonInstance_SetSkin(si, skin);
    return si;
}

}  // namespace

void SkeletonInstance_DrawSlots(SkeletonInstance* si, uint32_t colour, float alpha)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    if (!r || !si || !si->skeleton) return;
    // The colour argument holds red in its low byte, while the vertex colour built below holds red
    // in bits 16 to 23. For example, colour 0x0000FF with white slot and skeleton tints and alpha
    // 1 becomes 0xFFFF0000.
    const float cr = float(colour & 0xFF) / 255.0f, cg = float((colour >> 8) & 0xFF) / 255.0f,
                cb = float((colour >> 16) & 0xFF) / 255.0f;
    float sk[4];
    r->skeletonColour(si->skeleton, sk);
    std::vector<float> world;
    const int32_t slots = r->slotCount(si->data);
    for (int32_t k = 0; k < slots; ++k) {
        // k is a position in the draw order, not a slot index. Going through it in order puts
        // later slots over earlier ones, since all the vertices take the same depth.
        const int32_t slot = r->drawOrder(si->skeleton, k);
        const SkrAttachment* a = slot >= 0 ? r->slotAttachment(si->skeleton, slot) : nullptr;
        if (!a) continue;
        const int32_t type = r->attachmentType(a);
        // Other attachment types, such as bounding boxes, have nothing to paint here.
        if (type != kSkrRegion && type != kSkrMesh) continue;
        float sc[4];
        r->slotColour(si->skeleton, slot, sc);
        // Slot tint, skeleton tint and the caller's colour multiply per channel; alpha multiplies
        // the same way.
        const uint32_t c = uint32_t(Channel(sc[3] * sk[3] * alpha)) << 24 |
                           uint32_t(Channel(sc[0] * sk[0] * cr)) << 16 | uint32_t(Channel(sc[1] * sk[1] * cg)) << 8 |
                           uint32_t(Channel(sc[2] * sk[2] * cb));
        // With a null buffer the call only reports how many floats it needs; the second call fills
        // a buffer of that size.
        const int32_t floats = r->worldVertices(si->skeleton, slot, a, nullptr, 0);
        if (floats <= 0) continue;
        world.assign(size_t(floats), 0.0f);
        r->worldVertices(si->skeleton, slot, a, world.data(), floats);
        int32_t uvCount = 0;
        const float* uv = r->attachmentUVs(a, &uvCount);
        // Positions and texture coordinates are read with the same index, so there must be at
        // least as many UV floats as position floats.
        if (!uv || uvCount < floats) continue;
        PlatformTexture* tex = Texture_GetPlatformTexture(r->attachmentTexture(a));
        const float z = g_DrawState.depth;
        if (type == kSkrRegion) {
            // Four corners of x and y take eight floats.
            if (floats < 8) continue;
            // Two triangles, 1-2-3 and 3-0-1, share the diagonal between corners 1 and 3. Corner
            // 3, for instance, reads world[6] and world[7].
            static constexpr int kCorners[6] = {1, 2, 3, 3, 0, 1};
            auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, tex, sizeof(BatchVertex), 6));
            for (int i = 0; i < 6; ++i) {
                const int n = kCorners[i];
                v[i] = BatchVertex{world[size_t(n * 2)], world[size_t(n * 2 + 1)], z, c, uv[n * 2], uv[n * 2 + 1]};
            }
        } else {
            int32_t count = 0;
            const uint16_t* tri = r->meshTriangles(a, &count);
            if (!tri || count <= 0) continue;
            // Indices are checked before Batch_Alloc so that no batch space is reserved and then
            // left unwritten. With 8 floats, index 3 passes because 7 < 8, and index 4 drops the
            // whole mesh because 9 is not.
            bool inRange = true;
            for (int32_t i = 0; i < count; ++i) inRange = inRange && int32_t(tri[i]) * 2 + 1 < floats;
            if (!inRange) continue;
            auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, tex, sizeof(BatchVertex), count));
            for (int32_t i = 0; i < count; ++i) {
                // The batch receives a plain triangle list, so shared mesh vertices are repeated
                // once per index.
                const size_t n = tri[i];
                v[i] = BatchVertex{world[n * 2], world[n * 2 + 1], z, c, uv[n * 2], uv[n * 2 + 1]};
            }
        }
    }
}

void SkeletonInstance_DrawBounds(SkeletonInstance* si)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    if (!r || !si || !si->bounds) return;
    float b[4];
    r->boundsBox(si->bounds, b);
    // b holds two opposite corners, x in b[0] and b[2], y in b[1] and b[3]; the four lines walk
    // round the box.
    Graphics_DrawLine(b[0], b[1], b[0], b[3]);
    Graphics_DrawLine(b[0], b[3], b[2], b[3]);
    Graphics_DrawLine(b[2], b[3], b[2], b[1]);
    Graphics_DrawLine(b[2], b[1], b[0], b[1]);
    const int32_t polygons = r->boundsCount(si->bounds);
    for (int32_t k = 0; k < polygons; ++k) {
        int32_t floats = 0;
        const float* p = r->boundsPolygon(si->bounds, k, &floats);
        const int32_t n = floats / 2;
        for (int32_t i = 0; i < n; ++i) {
            // The modulo closes the outline: with four points, i = 3 joins point 3 back to point
            // 0. An empty polygon never enters the loop, so n is not zero here.
            const int32_t j = (i + 1) % n;
            Graphics_DrawLine(p[i * 2], p[i * 2 + 1], p[j * 2], p[j * 2 + 1]);
        }
    }
}

void SkeletonSprite_DrawForInstance(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t colour, float alpha)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    if (!r || !Sprite_Skeleton(sprite)) return;
    BeginDraw(r);
    // The instance's own state serves only for its own sprite's skeleton: a
    // draw of another skeleton sprite from its draw event is a plain draw.
    SkeletonInstance* si = Skeleton_ForInstance(Skeleton_CurrentInstance);
    if (si && si->data != Sprite_Skeleton(sprite)->data) si = nullptr;
    if (!si) {
        // Null animation and skin select the defaults, and the null instance makes the callee use
        // a temporary state.
        SkeletonSprite_Draw(sprite, nullptr, nullptr, frame, x, y, xscale, yscale, angle, colour, alpha, nullptr);
        return;
    }
    if (si->skeleton) {
        // Poses the instance's own state in place, with whatever animation and skin it already
        // has.
        SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, Skeleton_CurrentInstance);
        SkeletonInstance_DrawSlots(si, colour, alpha);
    }
    // Drawn after the pose so that the outlines match the slots just drawn.
    if (si->drawCollision) SkeletonInstance_DrawBounds(si);
}

void SkeletonSprite_Draw(CSprite* sprite, const char* animation, const char* skin, int32_t frame, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha, CInstance* instance)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    const SkeletonSprite* s = Sprite_Skeleton(sprite);
    if (!r || !s) return;
    BeginDraw(r);
    SkeletonInstance* own = instance ? Skeleton_ForInstance(instance) : nullptr;
    if (own && own->data != s->data) own = nullptr;
    // When the instance's own state is used, the animation and skin chosen below stay on it after
    // the draw.
    SkeletonInstance* si = own ? own : SkeletonInstance_Create(s->data);
    if (animation && *animation) {
        // The name is compared first so that repeated draws with the same animation leave track 0
        // alone.
        if (SkeletonInstance_GetAnimationName(si, 0) != animation) SkeletonInstance_SetAnimation(si, animation);
    } else {
        SkeletonInstance_SetAnimation(si, nullptr);
    }
    if (skin && *skin) {
        if (SkeletonInstance_GetSkinName(si) != skin) SkeletonInstance_SetSkin(si, skin);
    } else {
        SkeletonInstance_SetSkin(si, nullptr);
    }
    SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr);
    SkeletonInstance_DrawSlots(si, colour, alpha);
    // Only the temporary state is freed; the other one still belongs to the instance.
    if (!own) SkeletonInstance_Free(si);
}

void SkeletonSprite_DrawTime(CSprite* sprite, const char* animation, const char* skin, float time, float x, float y,
                             float xscale, float yscale, float angle, uint32_t colour, float alpha)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    const SkeletonSprite* s = Sprite_Skeleton(sprite);
    if (!r || !s) return;
    BeginDraw(r);
    SkeletonInstance* si = Temporary(s, animation, skin);
    // track0Animation is -1 when no animation is set, and the zero duration then leads to frame 0.
    const float duration = si->track0Animation >= 0 ? r->animationDuration(s->data, si->track0Animation) : 0.0f;
    const int32_t frames = SkeletonInstance_GetTrackFrames(si, 0);
    // Converts seconds to the nearest frame. With a duration of 2 and 60 frames, time 0.5 gives
    // 15.5, cut to frame 15. The duration test also keeps the division away from zero.
    const int32_t frame = duration > 0 ? int32_t(double(time) / double(duration) * frames + 0.5) : 0;
    SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr);
    SkeletonInstance_DrawSlots(si, colour, alpha);
    SkeletonInstance_Free(si);
}

void SkeletonSprite_DrawCollision(CSprite* sprite, const char* animation, int32_t frame, float x, float y,
                                  float xscale, float yscale, float angle)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    const SkeletonSprite* s = Sprite_Skeleton(sprite);
    if (!r || !s) return;
    BeginDraw(r);
    SkeletonInstance* si = Temporary(s, animation, nullptr);
    SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr);
    SkeletonInstance_DrawBounds(si);
    SkeletonInstance_Free(si);
}

void SkeletonSprite_DrawInstanceCopy(const SkeletonInstance* source, const char* animation, const char* skin,
                                     int32_t frame, float x, float y, float xscale, float yscale, float angle,
                                     uint32_t colour, float alpha)
{
    const SkeletonRuntime* r = Skeleton_Runtime();
    if (!r || !source || !source->skeleton) return;
    BeginDraw(r);
    // Working on a copy leaves the source's animation, skin and pose untouched.
    SkeletonInstance* si = SkeletonInstance_Copy(source);
    SkeletonInstance_SetAnimation(si, animation);
    SkeletonInstance_SetSkin(si, skin);
    SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr);
    const int32_t slots = r->slotCount(source->data);
    // Carries over what the source's slots show, after the skin and pose are set so that these
    // choices come last before drawing. Here k is a slot index, used for both the attachment and
    // the slot name. Slots that are empty in the source are skipped, so the copy keeps its own
    // attachment there.
    for (int32_t k = 0; k < slots; ++k) {
        const SkrAttachment* shown = r->slotAttachment(source->skeleton, k);
        if (shown) SkeletonInstance_SetAttachment(si, r->slotName(source->data, k), r->attachmentName(shown), true);
    }
    SkeletonInstance_DrawSlots(si, colour, alpha);
    SkeletonInstance_Free(si);
}
