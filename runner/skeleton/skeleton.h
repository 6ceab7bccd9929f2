// Skeleton sprites: sprites of kind 2 whose frames are poses of a skeletal
// animation evaluated by the runtime of platform/skeleton_runtime.h. This
// side loads them, keeps each instance's pose, tracks, skin and attachments,
// poses from an instance's image fields, draws the slots through the batcher
// and answers bounds and collisions from the bounding-box attachments.
// Without the runtime every reader fails and every operation does nothing.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/skeleton_runtime.h"

struct CInstance;
struct CSprite;

// The runtime in use, found once on first need (null when absent).
const SkeletonRuntime* Skeleton_Runtime();
// Replaces the runtime (tests); null makes every skeleton path take its
// absent form.
void Skeleton_UseRuntime(const SkeletonRuntime* runtime);
// The next Skeleton_Runtime searches again.
void Skeleton_ForgetRuntime();

struct SkeletonSprite {
    SkrJson* json = nullptr;
    SkrData* data = nullptr;
    SkrAtlas* atlas = nullptr;
};

// A region attachment made from a sprite frame, with what a copy needs to
// make it again.
struct SkeletonCreatedAttachment {
    SkrAttachment* attachment = nullptr;
    SkrAtlas* atlas = nullptr;
    std::string name;
    SkrRegionDesc region{};
    std::string pageName, regionName;
    SkrPlacement placement{};
};

struct SkeletonInstance {
    int32_t frame = 0;
    bool drawCollision = false;
    bool dirty = false;
    // The mirroring of the last pose: a change of sign alone changes the pose.
    bool flipX = false, flipY = false;
    float baseXScale = 1, baseYScale = 1;
    std::vector<SkeletonCreatedAttachment> created;
    SkrSkeleton* skeleton = nullptr;
    SkrBounds* bounds = nullptr;
    int32_t track0Animation = -1;
    SkrState* state = nullptr;
    SkrStateData* stateData = nullptr;
    SkrData* data = nullptr;  // the sprite's, not owned
};

// ---- skeleton sprites ----
bool SkeletonSprite_LoadFromData(SkeletonSprite* s, const uint8_t* data, int32_t jsonLength, int32_t atlasLength,
                                 int32_t textureLength, int32_t textureWidth, int32_t textureHeight);
bool SkeletonSprite_LoadFromFile(SkeletonSprite* s, const char* path);
void SkeletonSprite_Release(SkeletonSprite* s);
bool SkeletonSprite_IsValid(const SkeletonSprite* s);
// The sprite's skeleton record, null unless it is a valid skeleton sprite.
SkeletonSprite* Sprite_Skeleton(const CSprite* sprite);

// ---- instance states ----
SkeletonInstance* SkeletonInstance_Create(SkrData* data);
void SkeletonInstance_Free(SkeletonInstance* si);
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* source);
// Frames per second of animation time.
double Skeleton_FrameRate();

void SkeletonInstance_SetAnimation(SkeletonInstance* si, const char* name);
void SkeletonInstance_SetAnimationOnTrack(SkeletonInstance* si, const char* name, int32_t track);
std::string SkeletonInstance_GetAnimationName(const SkeletonInstance* si, int32_t track);
void SkeletonInstance_SetMix(SkeletonInstance* si, const char* from, const char* to, float duration);
void SkeletonInstance_ClearTrack(SkeletonInstance* si, int32_t track);
int32_t SkeletonInstance_GetTrackFrames(const SkeletonInstance* si, int32_t track);
// False when the track or its entry is missing.
bool SkeletonInstance_GetTrackFrame(const SkeletonInstance* si, int32_t track, int32_t* frame);
void SkeletonInstance_SetTrackFrame(SkeletonInstance* si, int32_t track, int32_t frame);
float SkeletonInstance_GetAnimationDuration(const SkeletonInstance* si, const char* name);
int32_t SkeletonInstance_GetAnimationFrames(const SkeletonInstance* si, const char* name);

void SkeletonInstance_SetSkin(SkeletonInstance* si, const char* name);
std::string SkeletonInstance_GetSkinName(const SkeletonInstance* si);
void SkeletonInstance_SetAttachment(SkeletonInstance* si, const char* slot, const char* attachment,
                                    bool createdOnly);
std::string SkeletonInstance_GetAttachmentName(const SkeletonInstance* si, const char* slot);
bool SkeletonInstance_FindAttachment(const SkeletonInstance* si, const char* slot, const char* attachment);
bool Skeleton_CreateAttachmentFromSprite(SkeletonInstance* si, const char* name, int32_t sprite, int32_t frame,
                                         float xorigin, float yorigin, float xscale, float yscale, float rotation);

bool SkeletonInstance_GetBoneData(SkeletonInstance* si, const char* bone, int32_t map);
bool SkeletonInstance_SetBoneData(SkeletonInstance* si, const char* bone, int32_t map);
bool SkeletonInstance_GetBoneState(SkeletonInstance* si, const char* bone, int32_t map);
bool SkeletonInstance_SetBoneState(SkeletonInstance* si, const char* bone, int32_t map);

void SkeletonSprite_ListAnimations(const SkeletonSprite* s, int32_t list);
void SkeletonSprite_ListSkins(const SkeletonSprite* s, int32_t list);
void SkeletonSprite_ListSlots(const SkeletonSprite* s, int32_t list);

// ---- pose, bounds, collisions ----
void SkeletonInstance_Pose(SkeletonInstance* si, int32_t frame, float x, float y, float xscale, float yscale,
                           float angle, CInstance* instance);
bool Skeleton_GetBoundingBox(SkeletonInstance* si, int32_t box[4], int32_t frame, float x, float y, float xscale,
                             float yscale, float angle);
bool SkeletonInstance_GetMinMax(SkeletonInstance* si, float box[4]);
int32_t SkeletonInstance_GetBoundsCount(SkeletonInstance* si);
// False for an index outside the polygons.
bool SkeletonInstance_GetBounds(SkeletonInstance* si, int32_t index, std::string* name, std::vector<float>* points);

// The pose of the instance's image fields.
struct SkeletonPlacement {
    int32_t frame;
    float x, y, xscale, yscale, angle;
};
bool SkeletonInstance_CollisionPoint(SkeletonInstance* si, const SkeletonPlacement& p, float x, float y);
bool SkeletonInstance_CollisionLine(SkeletonInstance* si, const SkeletonPlacement& p, float x1, float y1, float x2,
                                    float y2);
bool SkeletonInstance_CollisionRectangle(SkeletonInstance* si, const SkeletonPlacement& p, float x1, float y1,
                                         float x2, float y2);
// Against another sprite's frame placed at (x, y) with its box, over the
// pixels both boxes share.
bool SkeletonInstance_CollisionSprite(SkeletonInstance* si, const SkeletonPlacement& p, CSprite* sprite,
                                      int32_t frame, const int32_t box[4], float x, float y, float xscale,
                                      float yscale, float angle);
// Against the ellipse inscribed in box {left, top, right, bottom}.
bool SkeletonInstance_CollisionEllipse(SkeletonInstance* si, const SkeletonPlacement& p, const int32_t box[4]);
bool SkeletonInstance_CollisionSkeleton(SkeletonInstance* si, const SkeletonPlacement& p, SkeletonInstance* other,
                                        const SkeletonPlacement& op);

// ---- drawing ----
// The instance whose sprite is being drawn or tested; events go to it.
extern CInstance* Skeleton_CurrentInstance;
void SkeletonInstance_DrawSlots(SkeletonInstance* si, uint32_t colour, float alpha);
void SkeletonInstance_DrawBounds(SkeletonInstance* si);
void SkeletonSprite_DrawForInstance(CSprite* sprite, int32_t frame, float x, float y, float xscale, float yscale,
                                    float angle, uint32_t colour, float alpha);
void SkeletonSprite_Draw(CSprite* sprite, const char* animation, const char* skin, int32_t frame, float x, float y,
                         float xscale, float yscale, float angle, uint32_t colour, float alpha, CInstance* instance);
void SkeletonSprite_DrawTime(CSprite* sprite, const char* animation, const char* skin, float time, float x, float y,
                             float xscale, float yscale, float angle, uint32_t colour, float alpha);
void SkeletonSprite_DrawCollision(CSprite* sprite, const char* animation, int32_t frame, float x, float y,
                                  float xscale, float yscale, float angle);
void SkeletonSprite_DrawInstanceCopy(const SkeletonInstance* source, const char* animation, const char* skin,
                                     int32_t frame, float x, float y, float xscale, float yscale, float angle,
                                     uint32_t colour, float alpha);

// The instance's state, made on first use when its sprite is a skeleton
// sprite; null otherwise.
SkeletonInstance* Skeleton_ForInstance(CInstance* instance);

// The thirty skeleton builtins, in registration order.
void Skeleton_RegisterFunctions();
