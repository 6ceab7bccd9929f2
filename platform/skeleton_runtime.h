// The skeletal-animation runtime: a shared library found at run time with
// dlopen, reached through one versioned table of plain C functions. The
// runtime reads atlas and skeleton texts it is handed (it opens no files),
// evaluates poses, skins, animation tracks with mixing and events, and bounds.
// Bones, slots, skins and animations are addressed by index within their
// skeleton data; -1 is "none" everywhere an index is returned.
#pragma once
#include <cstdint>

extern "C" {

struct SkrAtlas;
struct SkrJson;
struct SkrData;
struct SkrSkeleton;
struct SkrAttachment;
struct SkrStateData;
struct SkrState;
struct SkrBounds;

// What the runtime calls back into the program with.
struct SkrHooks {
    // Makes the texture of an atlas page; -1 when it cannot. The page's size
    // comes back through width and height.
    int32_t (*createPage)(const char* path, int32_t* width, int32_t* height);
    void (*disposePage)(int32_t texture);
    void (*reportError)(const char* message);
};

enum SkrAttachmentType : int32_t { kSkrRegion = 0, kSkrBoundingBox = 1, kSkrMesh = 2, kSkrOther = 3 };
enum SkrStateEventType : int32_t { kSkrStart = 0, kSkrEnd = 1, kSkrComplete = 2, kSkrEvent = 3 };

// Local values of a bone (its setup data or its current state).
struct SkrBoneLocal {
    float length, x, y, rotation, scaleX, scaleY;
};

// The world transform of a posed bone.
struct SkrBoneWorld {
    float worldX, worldY, worldAngleX, worldAngleY, worldScaleX, worldScaleY, appliedRotation, worldSignX,
        worldSignY;
};

struct SkrEvent {
    const char* name;
    int32_t intValue;
    float floatValue;
    const char* stringValue;         // null when the event has none of its own
    const char* defaultStringValue;  // its data's, null when none
};

typedef void (*SkrListener)(void* user, SkrState* state, int32_t type, int32_t track, const SkrEvent* event);

struct SkrRegionDesc {
    const char* pageName;
    int32_t texture, pageWidth, pageHeight;
    const char* regionName;
    int32_t width, height;
    float u, v, u2, v2;
};

struct SkrPlacement {
    float x, y, scaleX, scaleY, rotation, width, height;
};

constexpr int32_t kSkeletonRuntimeVersion = 1;

struct SkeletonRuntime {
    int32_t version;
    void (*setHooks)(const SkrHooks* hooks);
    void (*setYDown)(int32_t down);

    // Atlases.
    SkrAtlas* (*atlasRead)(const char* text, int32_t length, const char* directory);
    // A one-page, one-region atlas over an existing texture.
    SkrAtlas* (*atlasMakeSingle)(const SkrRegionDesc* desc);
    // Disposing pages calls the disposal hook only when asked.
    void (*atlasFree)(SkrAtlas* atlas, int32_t disposePages);
    int32_t (*atlasFirstRegion)(const SkrAtlas* atlas, const char** name, int32_t* x, int32_t* y);
    int32_t (*atlasFirstPage)(const SkrAtlas* atlas, const char** name, int32_t* width, int32_t* height);

    // Skeleton data.
    SkrJson* (*jsonNew)(SkrAtlas* atlas);
    void (*jsonFree)(SkrJson* json);
    const char* (*jsonError)(const SkrJson* json);
    SkrData* (*jsonRead)(SkrJson* json, const char* text, int32_t length);
    void (*dataFree)(SkrData* data);

    int32_t (*boneCount)(const SkrData* data);
    const char* (*boneName)(const SkrData* data, int32_t bone);
    int32_t (*boneParent)(const SkrData* data, int32_t bone);
    int32_t (*findBone)(const SkrData* data, const char* name);
    void (*boneGetSetup)(const SkrData* data, int32_t bone, SkrBoneLocal* out);
    void (*boneSetSetup)(SkrData* data, int32_t bone, const SkrBoneLocal* values);

    int32_t (*slotCount)(const SkrData* data);
    const char* (*slotName)(const SkrData* data, int32_t slot);
    int32_t (*slotBone)(const SkrData* data, int32_t slot);
    const char* (*slotSetupAttachment)(const SkrData* data, int32_t slot);  // null when none
    int32_t (*findSlot)(const SkrData* data, const char* name);

    int32_t (*skinCount)(const SkrData* data);
    const char* (*skinName)(const SkrData* data, int32_t skin);
    int32_t (*defaultSkin)(const SkrData* data);
    int32_t (*findSkin)(const SkrData* data, const char* name);
    // The skin's attachment of that name for a slot, owned by the data.
    SkrAttachment* (*skinAttachment)(const SkrData* data, int32_t skin, int32_t slot, const char* name);

    int32_t (*animationCount)(const SkrData* data);
    const char* (*animationName)(const SkrData* data, int32_t animation);
    float (*animationDuration)(const SkrData* data, int32_t animation);
    int32_t (*findAnimation)(const SkrData* data, const char* name);

    // Attachments.
    const char* (*attachmentName)(const SkrAttachment* attachment);
    int32_t (*attachmentType)(const SkrAttachment* attachment);
    int32_t (*attachmentTexture)(const SkrAttachment* attachment);
    // A region attachment over the atlas's first region, owned by the caller.
    SkrAttachment* (*regionAttachmentNew)(const SkrData* data, SkrAtlas* atlas, const char* name,
                                          const SkrPlacement* placement);
    void (*attachmentFree)(SkrAttachment* attachment);
    void (*regionPlacement)(const SkrAttachment* attachment, SkrPlacement* out);
    // World positions (pairs) of the attachment's vertices on that slot, at
    // most capacity floats; the count of floats the attachment has.
    int32_t (*worldVertices)(const SkrSkeleton* skeleton, int32_t slot, const SkrAttachment* attachment,
                             float* out, int32_t capacity);
    // Texture coordinates, pairs in the order of the world vertices.
    const float* (*attachmentUVs)(const SkrAttachment* attachment, int32_t* floatCount);
    // Triangle indices of a mesh into its vertices; null for other kinds.
    const uint16_t* (*meshTriangles)(const SkrAttachment* attachment, int32_t* count);

    // Skeletons.
    SkrSkeleton* (*skeletonNew)(SkrData* data);
    void (*skeletonFree)(SkrSkeleton* skeleton);
    void (*setSkin)(SkrSkeleton* skeleton, int32_t skin);
    int32_t (*getSkin)(const SkrSkeleton* skeleton);
    void (*setSlotsToSetupPose)(SkrSkeleton* skeleton);
    SkrAttachment* (*slotAttachment)(const SkrSkeleton* skeleton, int32_t slot);
    void (*setSlotAttachment)(SkrSkeleton* skeleton, int32_t slot, SkrAttachment* attachment);
    // Colours as r, g, b, a fractions.
    void (*slotColour)(const SkrSkeleton* skeleton, int32_t slot, float rgba[4]);
    void (*skeletonColour)(const SkrSkeleton* skeleton, float rgba[4]);
    int32_t (*drawOrder)(const SkrSkeleton* skeleton, int32_t index);  // slot at that place
    void (*getPosition)(const SkrSkeleton* skeleton, float* x, float* y);
    void (*setPosition)(SkrSkeleton* skeleton, float x, float y);
    void (*setFlip)(SkrSkeleton* skeleton, int32_t flipX, int32_t flipY);
    void (*boneGetLocal)(const SkrSkeleton* skeleton, int32_t bone, SkrBoneLocal* out);
    void (*boneSetLocal)(SkrSkeleton* skeleton, int32_t bone, const SkrBoneLocal* values);
    void (*boneGetWorld)(const SkrSkeleton* skeleton, int32_t bone, SkrBoneWorld* out);
    void (*updateWorldTransform)(SkrSkeleton* skeleton);

    // Animation state.
    SkrStateData* (*stateDataNew)(SkrData* data);
    void (*stateDataFree)(SkrStateData* stateData);
    void (*setMix)(SkrStateData* stateData, int32_t from, int32_t to, float duration);
    int32_t (*mixCount)(const SkrStateData* stateData);
    void (*getMix)(const SkrStateData* stateData, int32_t index, int32_t* from, int32_t* to, float* duration);
    float (*getMixDuration)(const SkrStateData* stateData, int32_t from, int32_t to);
    SkrState* (*stateNew)(SkrStateData* stateData, SkrListener listener, void* user);
    void (*stateFree)(SkrState* state);
    void (*setAnimation)(SkrState* state, int32_t track, int32_t animation, int32_t loop);
    void (*clearTrack)(SkrState* state, int32_t track);
    int32_t (*trackCount)(const SkrState* state);
    // The track's animation; -1 for no track, no entry or no animation.
    int32_t (*trackAnimation)(const SkrState* state, int32_t track);
    float (*trackTime)(const SkrState* state, int32_t track);
    void (*setTrackTime)(SkrState* state, int32_t track, float time);
    void (*stateUpdate)(SkrState* state, float seconds);
    void (*stateApply)(SkrState* state, SkrSkeleton* skeleton);

    // Bounds: the bounding-box attachments of the posed skeleton.
    SkrBounds* (*boundsNew)();
    void (*boundsFree)(SkrBounds* bounds);
    void (*boundsUpdate)(SkrBounds* bounds, const SkrSkeleton* skeleton, int32_t updateBox);
    int32_t (*boundsCount)(const SkrBounds* bounds);
    const float* (*boundsPolygon)(const SkrBounds* bounds, int32_t index, int32_t* floatCount);
    const char* (*boundsName)(const SkrBounds* bounds, int32_t index);
    void (*boundsBox)(const SkrBounds* bounds, float box[4]);  // min x, min y, max x, max y
    int32_t (*boundsContainsPoint)(const SkrBounds* bounds, float x, float y);
    int32_t (*boundsIntersectsSegment)(const SkrBounds* bounds, float x1, float y1, float x2, float y2);
};

// The library's one entry point: its table for the version asked, else null.
typedef const SkeletonRuntime* (*SkeletonRuntimeEntry)(int32_t version);
}

constexpr const char* kSkeletonRuntimeLibrary = "libskeletonruntime.so";
constexpr const char* kSkeletonRuntimeEntry = "SkeletonRuntime_Get";

// Opens the runtime library: at path when given, else beside the program and
// then on the loader's path. Null when absent, when the entry point is
// missing or when it offers no table of this version.
const SkeletonRuntime* SkeletonRuntime_Open(const char* path);
