// A small skeletal-animation runtime for the tests, loaded through the same
// dlopen path as a real one. Whatever skeleton text it is given (as long as
// it mentions "skeleton"), it holds one fixed skeleton:
//   bones   root; arm (child of root, x 5, length 10)
//   slots   body (root, shows "body"), hand (arm, empty), hitbox (root, shows "box")
//   skins   default: body = region "body", hitbox = bounding box "box" (20 x 20
//           square about the root); red: body = region "body_red" (under the
//           key "body"), hand = mesh "glove"
//   anims   walk (1 s, turns the arm 90 degrees, event "step" at 0.5 s),
//           jump (0.5 s, moves the arm 10 along x)
// Atlas texts are a page file name on the first line, then lines
// "name x y width height" of regions.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/skeleton_runtime.h"

namespace {

// The host's callbacks. AtlasRead and a disposing AtlasFree call theirs without a check, so
// SetHooks has to come first; only reportError may be null.
SkrHooks g_Hooks{};
// Read during UpdateWorldTransform, so a change shows from the next update on and leaves computed
// poses as they are.
int32_t g_YDown = 0;

// A named rectangle of the page, in pixels and as fractions of the page. The default fractions
// cover the whole page and stay in force when the page's size is not known.
struct Region {
    std::string name;
    int32_t x = 0, y = 0, w = 0, h = 0;
    float u = 0, v = 0, u2 = 1, v2 = 1;
};

}  // namespace

struct SkrAtlas {
    std::string pageName;
    // A texture of -1 means that there is no page; AtlasFree disposes only of numbers from 0 up.
    int32_t texture = -1, width = 0, height = 0;
    std::vector<Region> regions;
};

// Something a slot can show. A region keeps a placement, from which its corners are computed when
// needed; bounding boxes and meshes keep their points in local.
struct SkrAttachment {
    std::string name;
    int32_t type = kSkrRegion;
    int32_t texture = -1;
    SkrPlacement placement{0, 0, 1, 1, 0, 0, 0};
    std::vector<float> local;  // bounding box and mesh vertices in bone space
    std::vector<float> uvs;
    std::vector<uint16_t> triangles;
};

// A reader tied to one atlas, which it borrows: JsonFree leaves the atlas alone. The error text
// stays until another failure replaces it.
struct SkrJson {
    SkrAtlas* atlas;
    std::string error;
};

namespace {

struct BoneData {
    std::string name;
    // Index into SkrData::bones, or -1 for the root. A parent has to stand before its children, as
    // UpdateWorldTransform goes through the list once and uses the parent's finished result.
    int32_t parent;
    SkrBoneLocal setup;
};

struct SlotData {
    std::string name;
    int32_t bone;
    // The key to look up in a skin, or null for a slot that starts empty. The pointer is borrowed;
    // the values set in JsonRead are string literals.
    const char* setupAttachment;
    float colour[4];
};

// An attachment is found in a skin by its slot and the key it has there,
// which need not be its own name.
struct SkinEntry {
    int32_t slot;
    std::string key;
    // The skin owns the attachment, while skeletons hold plain pointers to it, so the data must
    // outlive the use of those pointers.
    std::unique_ptr<SkrAttachment> attachment;
};

struct Skin {
    std::string name;
    std::vector<SkinEntry> entries;
};

struct EventKey {
    // Seconds from the start of one loop of the animation.
    float time;
    SkrEvent event;
};

struct Animation {
    std::string name;
    float duration;
    std::vector<EventKey> events;
};

}  // namespace

// The shared, mostly fixed part of a skeleton. Positions in these vectors are the bone, slot, skin
// and animation numbers that callers pass in, so their order matters.
struct SkrData {
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
};

// One posed copy of the data, which it borrows. The bones hold the local pose that callers and
// StateApply change; world and m are results and stay out of date until UpdateWorldTransform runs.
struct SkrSkeleton {
    SkrData* data;
    std::vector<SkrBoneLocal> bones;
    std::vector<SkrBoneWorld> world;
    // A point (x, y) of the bone lands at a*x + b*y + worldX and c*x + d*y + worldY.
    std::vector<float> m;  // a, b, c, d per bone
    std::vector<SkrAttachment*> slots;
    // With -1 no skin is chosen, and SetSlotsToSetupPose finds its attachments in the default skin
    // alone.
    int32_t skin = -1;
    float x = 0, y = 0;
    int32_t flipX = 0, flipY = 0;
};

// Blend times for changes between animations. StateApply does not blend, so they are only kept to
// be read back.
struct SkrStateData {
    SkrData* data;
    struct Mix {
        int32_t from, to;
        float duration;
    };
    std::vector<Mix> mixes;
};

// Playback on numbered tracks. A track's time keeps growing past the animation's length;
// StateApply folds it back into one loop, and StateUpdate needs the full value to find the events
// passed.
struct SkrState {
    SkrStateData* stateData;
    SkrListener listener;
    void* user;
    struct Track {
        // -1 marks an empty track, which updating and applying skip.
        int32_t animation = -1;
        float time = 0;
    };
    std::vector<Track> tracks;
};

// The result of the last BoundsUpdate: names and polygons match by index, and box holds the
// smallest x and y, then the largest.
struct SkrBounds {
    std::vector<std::string> names;
    std::vector<std::vector<float>> polygons;
    float box[4] = {0, 0, 0, 0};
};

namespace {

constexpr float kDegrees = 3.14159265358979f / 180.0f;

// Makes a new attachment from the first region of that name. A miss returns null and leaves a
// message in the reader, but does not call the reportError hook.
std::unique_ptr<SkrAttachment> RegionFrom(const SkrAtlas* atlas, const char* name, SkrJson* json)
{
    for (const Region& r : atlas->regions)
        if (r.name == name) {
            auto a = std::make_unique<SkrAttachment>();
            a->name = name;
            a->type = kSkrRegion;
            a->texture = atlas->texture;
            // Centred on the bone, unscaled and unturned, at the region's size in pixels.
            a->placement = {0, 0, 1, 1, 0, float(r.w), float(r.h)};
            // One pair per corner in RegionLocal's order, starting at the bottom left. The bottom
            // corners take v2, because v grows down the page.
            a->uvs = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
            return a;
        }
    json->error = std::string("Region not found: ") + name;
    return nullptr;
}

// Corners in bone space: 0 bottom left, 1 top left, 2 top right, 3 bottom right.
std::vector<float> RegionLocal(const SkrAttachment* a)
{
    const SkrPlacement& p = a->placement;
    // Scaling comes before turning, and the corners lie half a size away from the placement's
    // centre.
    const float hw = p.width * p.scaleX / 2, hh = p.height * p.scaleY / 2;
    const float c = std::cos(p.rotation * kDegrees), s = std::sin(p.rotation * kDegrees);
    const float lx[4] = {-hw, -hw, hw, hw}, ly[4] = {-hh, hh, hh, -hh};
    std::vector<float> out(8);
    for (int k = 0; k < 4; ++k) {
        // Turns the corner, then shifts it. For a 20 x 10 region turned 90 degrees about (0, 0),
        // corner 0 goes from (-10, -5) to (5, -10).
        out[size_t(k * 2)] = p.x + lx[k] * c - ly[k] * s;
        out[size_t(k * 2 + 1)] = p.y + lx[k] * s + ly[k] * c;
    }
    return out;
}

// Takes x, y pairs in the bone's space through its matrix and position. A new skeleton's matrices
// are all zero, so before the first UpdateWorldTransform all points fall on one spot.
std::vector<float> ToWorld(const SkrSkeleton* sk, int32_t bone, const std::vector<float>& local)
{
    const float* m = &sk->m[size_t(bone) * 4];
    const SkrBoneWorld& w = sk->world[size_t(bone)];
    std::vector<float> out(local.size());
    for (size_t k = 0; k + 1 < local.size(); k += 2) {
        out[k] = m[0] * local[k] + m[1] * local[k + 1] + w.worldX;
        out[k + 1] = m[2] * local[k] + m[3] * local[k + 1] + w.worldY;
    }
    return out;
}

// Compares the key, not the attachment's own name: "body" in the red skin gives "body_red". A skin
// number out of range or a null name is an ordinary miss, which lets callers pass -1 or an empty
// slot's key.
SkrAttachment* SkinFind(const SkrData* data, int32_t skin, int32_t slot, const char* name)
{
    if (skin < 0 || skin >= int32_t(data->skins.size()) || !name) return nullptr;
    for (const SkinEntry& e : data->skins[size_t(skin)].entries)
        if (e.slot == slot && e.key == name) return e.attachment.get();
    return nullptr;
}

// The segments cross when the ends of each lie on different sides of the other, which the signs of
// the cross products tell. For (0,0)-(2,2) and (0,2)-(2,0) the products are -4, 4 and 4, -4, so
// they cross. Segments on one common line give only zeros and do not count.
bool SegmentsCross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
    auto cross = [](float ox, float oy, float px, float py, float qx, float qy) {
        return (px - ox) * (qy - oy) - (py - oy) * (qx - ox);
    };
    const float d1 = cross(cx, cy, dx, dy, ax, ay), d2 = cross(cx, cy, dx, dy, bx, by);
    const float d3 = cross(ax, ay, bx, by, cx, cy), d4 = cross(ax, ay, bx, by, dx, dy);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// ---- the table ----

void SetHooks(const SkrHooks* hooks) { g_Hooks = *hooks; }
void SetYDown(int32_t down) { g_YDown = down; }

SkrAtlas* AtlasRead(const char* text, int32_t length, const char* directory)
{
    std::istringstream in(std::string(text, size_t(length)));
    auto atlas = std::make_unique<SkrAtlas>();
    // Checked before a page is created, so a refused text leaves nothing to dispose of.
    if (!std::getline(in, atlas->pageName) || atlas->pageName.find(".png") == std::string::npos) return nullptr;
    // The directory is put straight in front of the name, so it has to end in its own separator;
    // null adds nothing.
    const std::string path = std::string(directory ? directory : "") + atlas->pageName;
    // The hook returns the texture's number and writes the page's size into the atlas.
    atlas->texture = g_Hooks.createPage(path.c_str(), &atlas->width, &atlas->height);
    std::string line;
    while (std::getline(in, line)) {
        Region r;
        char name[128] = {};
        // A line without a name and four numbers is skipped without an error. The width of 127
        // leaves room for the closing zero, and a name cannot hold spaces.
        if (std::sscanf(line.c_str(), "%127s %d %d %d %d", name, &r.x, &r.y, &r.w, &r.h) != 5) continue;
        r.name = name;
        // Guards the divisions. On a page 64 wide, a region at x 16 with width 32 gets u = 0.25
        // and u2 = 0.75.
        if (atlas->width > 0 && atlas->height > 0) {
            r.u = float(r.x) / float(atlas->width);
            r.v = float(r.y) / float(atlas->height);
            r.u2 = float(r.x + r.w) / float(atlas->width);
            r.v2 = float(r.y + r.h) / float(atlas->height);
        }
        atlas->regions.push_back(r);
    }
    // The caller owns the atlas from here and gives it back through AtlasFree.
    return atlas.release();
}

// Wraps a texture that already exists, so no page is created through the hooks. The fractions are
// taken as given, and the region's x and y stay 0.
SkrAtlas* AtlasMakeSingle(const SkrRegionDesc* d)
{
    auto* atlas = new SkrAtlas;
    atlas->pageName = d->pageName;
    atlas->texture = d->texture;
    atlas->width = d->pageWidth;
    atlas->height = d->pageHeight;
    Region r;
    r.name = d->regionName;
    r.w = d->width;
    r.h = d->height;
    r.u = d->u, r.v = d->v, r.u2 = d->u2, r.v2 = d->v2;
    atlas->regions.push_back(r);
    return atlas;
}

// With dispose at 0 the texture lives on for whoever else uses it. A null atlas is allowed.
void AtlasFree(SkrAtlas* atlas, int32_t dispose)
{
    if (atlas && dispose && atlas->texture >= 0) g_Hooks.disposePage(atlas->texture);
    delete atlas;
}

// Returns 0 and leaves the outputs untouched when there is no region. The name points into the
// atlas and is good only while that lives.
int32_t AtlasFirstRegion(const SkrAtlas* a, const char** name, int32_t* x, int32_t* y)
{
    if (a->regions.empty()) return 0;
    *name = a->regions[0].name.c_str();
    *x = a->regions[0].x;
    *y = a->regions[0].y;
    return 1;
}

int32_t AtlasFirstPage(const SkrAtlas* a, const char** name, int32_t* w, int32_t* h)
{
    *name = a->pageName.c_str();
    *w = a->width;
    *h = a->height;
    return 1;
}

SkrJson* JsonNew(SkrAtlas* atlas) { return new SkrJson{atlas, {}}; }
void JsonFree(SkrJson* json) { delete json; }
const char* JsonError(const SkrJson* json) { return json->error.c_str(); }

// Builds the fixed skeleton anew on each call. The text is only searched for one word, but the
// atlas must hold the regions "body" and "body_red", or the result is null.
SkrData* JsonRead(SkrJson* json, const char* text, int32_t length)
{
    // Copied by length, so the text need not end in a zero.
    const std::string t(text, size_t(length));
    if (t.find("skeleton") == std::string::npos) {
        json->error = "No skeleton in the data";
        if (g_Hooks.reportError) g_Hooks.reportError(json->error.c_str());
        return nullptr;
    }
    auto d = std::make_unique<SkrData>();
    // The values begin with the length, then x. The root comes first, as the arm refers to it by
    // index 0.
    d->bones = {{"root", -1, {0, 0, 0, 0, 1, 1}}, {"arm", 0, {10, 5, 0, 0, 1, 1}}};
    d->slots = {{"body", 0, "body", {1, 0.5f, 1, 1}}, {"hand", 1, nullptr, {1, 1, 1, 1}},
                {"hitbox", 0, "box", {1, 1, 1, 1}}};
    Skin def{"default", {}}, red{"red", {}};
    auto body = RegionFrom(json->atlas, "body", json);
    auto bodyRed = RegionFrom(json->atlas, "body_red", json);
    // Both lookups have run by now, so if both regions are missing the error names the second,
    // "body_red".
    if (!body || !bodyRed) return nullptr;
    auto box = std::make_unique<SkrAttachment>();
    box->name = "box";
    box->type = kSkrBoundingBox;
    box->local = {-10, -10, 10, -10, 10, 10, -10, 10};
    auto glove = std::make_unique<SkrAttachment>();
    glove->name = "glove";
    glove->type = kSkrMesh;
    glove->texture = json->atlas->texture;
    glove->local = {0, 0, 4, 0, 0, 4};
    glove->uvs = {0, 0, 1, 0, 0, 1};
    glove->triangles = {0, 1, 2};
    // The number is the slot's position in the list above: 0 body, 1 hand, 2 hitbox.
    def.entries.push_back({0, "body", std::move(body)});
    def.entries.push_back({2, "box", std::move(box)});
    red.entries.push_back({0, "body", std::move(bodyRed)});
    // The hand has no setup attachment, so the glove shows only after a caller fetches it with
    // SkinAttachment and puts it in the slot.
    red.entries.push_back({1, "glove", std::move(glove)});
    // The default skin must go in first: DefaultSkin answers 0, and SetSlotsToSetupPose falls back
    // to index 0.
    d->skins.push_back(std::move(def));
    d->skins.push_back(std::move(red));
    // StateApply picks its movement by these names, so an animation renamed here would still run
    // and send its events but move nothing.
    d->animations = {{"walk", 1.0f, {{0.5f, {"step", 3, 1.5f, nullptr, "thud"}}}}, {"jump", 0.5f, {}}};
    return d.release();
}

// Also deletes the skins' attachments, so skeletons and states made from this data must not be
// used afterwards.
void DataFree(SkrData* d) { delete d; }

int32_t BoneCount(const SkrData* d) { return int32_t(d->bones.size()); }
// Indices are not checked here or in the similar getters, so they must lie between 0 and the count
// less one. The text belongs to the data.
const char* BoneName(const SkrData* d, int32_t b) { return d->bones[size_t(b)].name.c_str(); }
int32_t BoneParent(const SkrData* d, int32_t b) { return d->bones[size_t(b)].parent; }
// Returns -1 for an unknown or null name, as the other Find functions do.
int32_t FindBone(const SkrData* d, const char* n)
{
    for (size_t k = 0; k < d->bones.size(); ++k)
        if (n && d->bones[k].name == n) return int32_t(k);
    return -1;
}
void BoneGetSetup(const SkrData* d, int32_t b, SkrBoneLocal* out) { *out = d->bones[size_t(b)].setup; }
// Existing skeletons keep the pose they copied in SkeletonNew, but StateApply reads the arm's
// setup values afresh and so follows the change.
void BoneSetSetup(SkrData* d, int32_t b, const SkrBoneLocal* v) { d->bones[size_t(b)].setup = *v; }

int32_t SlotCount(const SkrData* d) { return int32_t(d->slots.size()); }
const char* SlotName(const SkrData* d, int32_t s) { return d->slots[size_t(s)].name.c_str(); }
int32_t SlotBone(const SkrData* d, int32_t s) { return d->slots[size_t(s)].bone; }
const char* SlotSetupAttachment(const SkrData* d, int32_t s) { return d->slots[size_t(s)].setupAttachment; }
int32_t FindSlot(const SkrData* d, const char* n)
{
    for (size_t k = 0; k < d->slots.size(); ++k)
        if (n && d->slots[k].name == n) return int32_t(k);
    return -1;
}

int32_t SkinCount(const SkrData* d) { return int32_t(d->skins.size()); }
const char* SkinName(const SkrData* d, int32_t s) { return d->skins[size_t(s)].name.c_str(); }
int32_t DefaultSkin(const SkrData*) { return 0; }
int32_t FindSkin(const SkrData* d, const char* n)
{
    for (size_t k = 0; k < d->skins.size(); ++k)
        if (n && d->skins[k].name == n) return int32_t(k);
    return -1;
}
// The result still belongs to the skin and must not go to AttachmentFree, or it would be deleted
// again along with the data.
SkrAttachment* SkinAttachment(const SkrData* d, int32_t skin, int32_t slot, const char* name)
{
    return SkinFind(d, skin, slot, name);
}

int32_t AnimationCount(const SkrData* d) { return int32_t(d->animations.size()); }
const char* AnimationName(const SkrData* d, int32_t a) { return d->animations[size_t(a)].name.c_str(); }
float AnimationDuration(const SkrData* d, int32_t a) { return d->animations[size_t(a)].duration; }
int32_t FindAnimation(const SkrData* d, const char* n)
{
    for (size_t k = 0; k < d->animations.size(); ++k)
        if (n && d->animations[k].name == n) return int32_t(k);
    return -1;
}

const char* AttachmentName(const SkrAttachment* a) { return a->name.c_str(); }
int32_t AttachmentType(const SkrAttachment* a) { return a->type; }
int32_t AttachmentTexture(const SkrAttachment* a) { return a->texture; }

// Uses the atlas's first region whatever the name says; the name only labels the attachment. The
// caller owns the result and ends it with AttachmentFree, after taking it out of the slots that
// show it.
SkrAttachment* RegionAttachmentNew(const SkrData*, SkrAtlas* atlas, const char* name, const SkrPlacement* p)
{
    if (atlas->regions.empty()) return nullptr;
    const Region& r = atlas->regions[0];
    auto* a = new SkrAttachment;
    a->name = name;
    a->texture = atlas->texture;
    a->placement = *p;
    // The region's own size replaces the one given in the placement.
    a->placement.width = float(r.w);
    a->placement.height = float(r.h);
    a->uvs = {r.u, r.v2, r.u, r.v, r.u2, r.v, r.u2, r.v2};
    return a;
}

void AttachmentFree(SkrAttachment* a) { delete a; }
void RegionPlacement(const SkrAttachment* a, SkrPlacement* out) { *out = a->placement; }

// Returns the number of floats there are, even if fewer fit, so a call with capacity 0 measures
// without writing. A region or the box gives 8, the glove 6.
int32_t WorldVertices(const SkrSkeleton* sk, int32_t slot, const SkrAttachment* a, float* out, int32_t capacity)
{
    const std::vector<float> local = a->type == kSkrRegion ? RegionLocal(a) : a->local;
    // The slot only supplies the bone, so the attachment need not be the one the slot shows.
    const std::vector<float> world = ToWorld(sk, sk->data->slots[size_t(slot)].bone, local);
    for (int32_t k = 0; k < capacity && k < int32_t(world.size()); ++k) out[k] = world[size_t(k)];
    return int32_t(world.size());
}

// The count is in floats, two per point. A bounding box has none and gives null.
const float* AttachmentUVs(const SkrAttachment* a, int32_t* n)
{
    *n = int32_t(a->uvs.size());
    return a->uvs.empty() ? nullptr : a->uvs.data();
}

const uint16_t* MeshTriangles(const SkrAttachment* a, int32_t* n)
{
    *n = int32_t(a->triangles.size());
    // Null for other kinds, whose triangle count is 0.
    return a->type == kSkrMesh ? a->triangles.data() : nullptr;
}

void SetSlotsToSetupPose(SkrSkeleton* sk);

// Copies the bones' setup pose but leaves the slots empty and the matrices zero.
// SetSlotsToSetupPose and UpdateWorldTransform have to follow before there is anything to draw.
SkrSkeleton* SkeletonNew(SkrData* d)
{
    auto* sk = new SkrSkeleton;
    sk->data = d;
    for (const BoneData& b : d->bones) sk->bones.push_back(b.setup);
    sk->world.assign(d->bones.size(), SkrBoneWorld{});
    sk->m.assign(d->bones.size() * 4, 0.0f);
    sk->slots.assign(d->slots.size(), nullptr);
    return sk;
}

void SkeletonFree(SkrSkeleton* sk) { delete sk; }
// Only notes the choice; the slots keep their attachments until SetSlotsToSetupPose runs.
void SetSkin(SkrSkeleton* sk, int32_t skin) { sk->skin = skin; }
int32_t GetSkin(const SkrSkeleton* sk) { return sk->skin; }

// Looks in the chosen skin first and then in the default one. With red chosen, body gets
// "body_red", the hand has no key and becomes empty, and the hitbox finds "box" in the default
// skin.
void SetSlotsToSetupPose(SkrSkeleton* sk)
{
    for (size_t k = 0; k < sk->slots.size(); ++k) {
        const char* name = sk->data->slots[k].setupAttachment;
        SkrAttachment* a = SkinFind(sk->data, sk->skin, int32_t(k), name);
        if (!a) a = SkinFind(sk->data, 0, int32_t(k), name);
        sk->slots[k] = a;
    }
}

SkrAttachment* SlotAttachment(const SkrSkeleton* sk, int32_t s) { return sk->slots[size_t(s)]; }
// Null empties the slot. The skeleton does not take ownership of the attachment.
void SetSlotAttachment(SkrSkeleton* sk, int32_t s, SkrAttachment* a) { sk->slots[size_t(s)] = a; }
void SlotColour(const SkrSkeleton* sk, int32_t s, float rgba[4])
{
    // Read from the shared data, so skeletons made from the same data have the same slot colours.
    std::memcpy(rgba, sk->data->slots[size_t(s)].colour, sizeof(float) * 4);
}
void SkeletonColour(const SkrSkeleton*, float rgba[4])
{
    for (int k = 0; k < 4; ++k) rgba[k] = 1;
}
int32_t DrawOrder(const SkrSkeleton*, int32_t index) { return index; }
void GetPosition(const SkrSkeleton* sk, float* x, float* y) { *x = sk->x, *y = sk->y; }
void SetPosition(SkrSkeleton* sk, float x, float y) { sk->x = x, sk->y = y; }
// Like SetPosition, this takes effect at the next UpdateWorldTransform.
void SetFlip(SkrSkeleton* sk, int32_t fx, int32_t fy) { sk->flipX = fx, sk->flipY = fy; }
void BoneGetLocal(const SkrSkeleton* sk, int32_t b, SkrBoneLocal* out) { *out = sk->bones[size_t(b)]; }
void BoneSetLocal(SkrSkeleton* sk, int32_t b, const SkrBoneLocal* v) { sk->bones[size_t(b)] = *v; }
void BoneGetWorld(const SkrSkeleton* sk, int32_t b, SkrBoneWorld* out) { *out = sk->world[size_t(b)]; }

// Turns the local pose into matrices and world positions in one pass, parents first. Call it after
// changing the pose, position or flips and before asking for world bones, vertices or bounds.
void UpdateWorldTransform(SkrSkeleton* sk)
{
    for (size_t k = 0; k < sk->bones.size(); ++k) {
        const SkrBoneLocal& l = sk->bones[k];
        const float c = std::cos(l.rotation * kDegrees), s = std::sin(l.rotation * kDegrees);
        // The bone's own matrix: scale first, then rotation, so a scale follows the bone's turned
        // axes.
        const float la = c * l.scaleX, lb = -s * l.scaleY, lc = s * l.scaleX, ld = c * l.scaleY;
        float* m = &sk->m[k * 4];
        SkrBoneWorld& w = sk->world[k];
        const int32_t parent = sk->data->bones[k].parent;
        if (parent < 0) {
            m[0] = la, m[1] = lb, m[2] = lc, m[3] = ld;
            if (sk->flipX) m[0] = -m[0], m[1] = -m[1];
            // A y flip and the y-down setting each mirror the y axis, so both together cancel out.
            if ((sk->flipY != 0) != (g_YDown != 0)) m[2] = -m[2], m[3] = -m[3];
            // The root's own offset is added as it is; flips act on its children through the
            // matrix.
            w.worldX = sk->x + l.x;
            w.worldY = sk->y + l.y;
        } else {
            const float* p = &sk->m[size_t(parent) * 4];
            const SkrBoneWorld& pw = sk->world[size_t(parent)];
            // The parent's matrix carries the offset. With the root at (100, 50) the arm's x of 5
            // puts it at (105, 50), or at (95, 50) when flipX is set.
            w.worldX = p[0] * l.x + p[1] * l.y + pw.worldX;
            w.worldY = p[2] * l.x + p[3] * l.y + pw.worldY;
            // Parent matrix times local matrix. In the other order the parent's turn would be
            // applied before the bone's own.
            m[0] = p[0] * la + p[1] * lc;
            m[1] = p[0] * lb + p[1] * ld;
            m[2] = p[2] * la + p[3] * lc;
            m[3] = p[2] * lb + p[3] * ld;
        }
        // The direction of the bone's x axis, taken from the first column. The next line does the
        // same for the y axis, which reads 90 degrees on a bone neither turned nor flipped.
        w.worldAngleX = std::atan2(m[2], m[0]) / kDegrees;
        w.worldAngleY = std::atan2(m[3], m[1]) / kDegrees;
        // Lengths of the axes, so they carry no sign; mirroring by the skeleton's flips is told by
        // the two sign fields.
        w.worldScaleX = std::sqrt(m[0] * m[0] + m[2] * m[2]);
        w.worldScaleY = std::sqrt(m[1] * m[1] + m[3] * m[3]);
        w.appliedRotation = l.rotation;
        w.worldSignX = sk->flipX ? -1.0f : 1.0f;
        w.worldSignY = sk->flipY ? -1.0f : 1.0f;
    }
}

SkrStateData* StateDataNew(SkrData* d) { return new SkrStateData{d, {}}; }
void StateDataFree(SkrStateData* sd) { delete sd; }
// Keeps one entry per ordered pair: a second call replaces the duration, while the way back from
// "to" to "from" is an entry of its own.
void SetMix(SkrStateData* sd, int32_t from, int32_t to, float duration)
{
    for (auto& m : sd->mixes)
        if (m.from == from && m.to == to) {
            m.duration = duration;
            return;
        }
    sd->mixes.push_back({from, to, duration});
}
int32_t MixCount(const SkrStateData* sd) { return int32_t(sd->mixes.size()); }
void GetMix(const SkrStateData* sd, int32_t i, int32_t* from, int32_t* to, float* duration)
{
    *from = sd->mixes[size_t(i)].from, *to = sd->mixes[size_t(i)].to, *duration = sd->mixes[size_t(i)].duration;
}
float GetMixDuration(const SkrStateData* sd, int32_t from, int32_t to)
{
    for (const auto& m : sd->mixes)
        if (m.from == from && m.to == to) return m.duration;
    // A pair that was not set changes without a blend time.
    return 0;
}

SkrState* StateNew(SkrStateData* sd, SkrListener listener, void* user) { return new SkrState{sd, listener, user, {}}; }
void StateFree(SkrState* st) { delete st; }
// Starts the animation at time 0 and ignores the last argument, as StateApply loops whatever
// plays. Using track 2 on a new state also makes tracks 0 and 1, both empty.
void SetAnimation(SkrState* st, int32_t track, int32_t animation, int32_t)
{
    if (track >= int32_t(st->tracks.size())) st->tracks.resize(size_t(track) + 1);
    st->tracks[size_t(track)] = {animation, 0};
}
void ClearTrack(SkrState* st, int32_t track)
{
    // The track is emptied but not removed, so TrackCount stays the same.
    if (track >= 0 && track < int32_t(st->tracks.size())) st->tracks[size_t(track)] = {};
}
int32_t TrackCount(const SkrState* st) { return int32_t(st->tracks.size()); }
int32_t TrackAnimation(const SkrState* st, int32_t track)
{
    // A track that does not exist answers just like an empty one.
    return track >= 0 && track < int32_t(st->tracks.size()) ? st->tracks[size_t(track)].animation : -1;
}
float TrackTime(const SkrState* st, int32_t track)
{
    return track >= 0 && track < int32_t(st->tracks.size()) ? st->tracks[size_t(track)].time : 0;
}
// Moves the time without sending the events in between.
void SetTrackTime(SkrState* st, int32_t track, float time)
{
    if (track >= 0 && track < int32_t(st->tracks.size())) st->tracks[size_t(track)].time = time;
}

// Advances the tracks and tells the listener about the events passed. The pose does not change
// until StateApply.
void StateUpdate(SkrState* st, float seconds)
{
    for (size_t t = 0; t < st->tracks.size(); ++t) {
        SkrState::Track& track = st->tracks[t];
        if (track.animation < 0) continue;
        const float before = track.time;
        track.time += seconds;
        // Standing still or going back changes the time but sends no events.
        if (seconds <= 0) continue;
        const Animation& a = st->stateData->data->animations[size_t(track.animation)];
        // Starts in the loop that holds the old time. Going from 0.4 to 1.6 in "walk" (1 s, event
        // at 0.5) sends it at 0.5 and 1.5 and stops at 2.5.
        for (const EventKey& e : a.events) {
            // Every loop's instant of the event inside (before, after].
            for (float at = std::floor(before / a.duration) * a.duration + e.time; at <= track.time;
                 at += a.duration)
                if (at > before && st->listener) st->listener(st->user, st, kSkrEvent, int32_t(t), &e.event);
        }
    }
}

// Writes the pose of the playing tracks into the local bones; UpdateWorldTransform must follow for
// it to show. Where two tracks move the same value, the higher one wins.
void StateApply(SkrState* st, SkrSkeleton* sk)
{
    for (const SkrState::Track& track : st->tracks) {
        if (track.animation < 0) continue;
        const Animation& a = sk->data->animations[size_t(track.animation)];
        // fmod keeps the sign of the time, so -0.25 in a 1 s animation stays -0.25, and the next
        // line makes it 0.75.
        float local = std::fmod(track.time, a.duration);
        if (local < 0) local += a.duration;
        const float f = local / a.duration;
        // Counted from the setup pose, so applying twice does not add up. At 0.5 s the arm has
        // turned 45 degrees; at a full second it is back at its start, as f stays below 1.
        if (a.name == "walk") sk->bones[1].rotation = sk->data->bones[1].setup.rotation + 90 * f;
        if (a.name == "jump") sk->bones[1].x = sk->data->bones[1].setup.x + 10 * f;
    }
}

SkrBounds* BoundsNew() { return new SkrBounds; }
void BoundsFree(SkrBounds* b) { delete b; }

// Collects the polygons of the slots that show a bounding box. It reads the matrices, so
// UpdateWorldTransform must have run for the current pose.
void BoundsUpdate(SkrBounds* b, const SkrSkeleton* sk, int32_t updateBox)
{
    b->names.clear();
    b->polygons.clear();
    // Starts inside out, so the first point replaces all four limits.
    float box[4] = {1e30f, 1e30f, -1e30f, -1e30f};
    for (size_t k = 0; k < sk->slots.size(); ++k) {
        const SkrAttachment* a = sk->slots[k];
        if (!a || a->type != kSkrBoundingBox) continue;
        b->names.push_back(a->name);
        b->polygons.push_back(ToWorld(sk, sk->data->slots[k].bone, a->local));
        const std::vector<float>& p = b->polygons.back();
        for (size_t i = 0; i + 1 < p.size(); i += 2) {
            box[0] = std::fmin(box[0], p[i]), box[1] = std::fmin(box[1], p[i + 1]);
            box[2] = std::fmax(box[2], p[i]), box[3] = std::fmax(box[3], p[i + 1]);
        }
    }
    // Without updateBox the old box stays, even though the polygons are new.
    if (updateBox) {
        // With no polygon the inside-out start values would remain, so the box becomes zero
        // instead.
        if (b->polygons.empty())
            for (float& v : box) v = 0;
        std::memcpy(b->box, box, sizeof box);
    }
}

int32_t BoundsCount(const SkrBounds* b) { return int32_t(b->polygons.size()); }
// The count is in floats, and the pointer is good only until the next BoundsUpdate.
const float* BoundsPolygon(const SkrBounds* b, int32_t i, int32_t* n)
{
    *n = int32_t(b->polygons[size_t(i)].size());
    return b->polygons[size_t(i)].data();
}
const char* BoundsName(const SkrBounds* b, int32_t i) { return b->names[size_t(i)].c_str(); }
void BoundsBox(const SkrBounds* b, float box[4]) { std::memcpy(box, b->box, sizeof b->box); }

// Counts the edges to the right of the point; an odd number means inside. For (0, 0) in a square
// from -10 to 10 only the edge at x = 10 counts, so the answer is 1.
int32_t BoundsContainsPoint(const SkrBounds* b, float x, float y)
{
    for (const std::vector<float>& p : b->polygons) {
        bool inside = false;
        const size_t n = p.size() / 2;
        // j follows one corner behind i and starts at the last, which brings in the closing edge.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const float xi = p[i * 2], yi = p[i * 2 + 1], xj = p[j * 2], yj = p[j * 2 + 1];
            // The first test lets only edges through whose ends have different y values, so the
            // division cannot be by zero.
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
        }
        if (inside) return 1;
    }
    return 0;
}

// Tests the edges only, so a segment that lies wholly inside a polygon gives 0.
int32_t BoundsIntersectsSegment(const SkrBounds* b, float x1, float y1, float x2, float y2)
{
    for (const std::vector<float>& p : b->polygons) {
        const size_t n = p.size() / 2;
        for (size_t i = 0, j = n - 1; i < n; j = i++)
            if (SegmentsCross(x1, y1, x2, y2, p[j * 2], p[j * 2 + 1], p[i * 2], p[i * 2 + 1])) return 1;
    }
    return 0;
}

// Filled by position, so the order must match the members of SkeletonRuntime. Two entries of the
// same type, such as BoneCount and SlotCount, could change places without a compile error.
const SkeletonRuntime kTable = {
    kSkeletonRuntimeVersion,
    SetHooks, SetYDown,
    AtlasRead, AtlasMakeSingle, AtlasFree, AtlasFirstRegion, AtlasFirstPage,
    JsonNew, JsonFree, JsonError, JsonRead, DataFree,
    BoneCount, BoneName, BoneParent, FindBone, BoneGetSetup, BoneSetSetup,
    SlotCount, SlotName, SlotBone, SlotSetupAttachment, FindSlot,
    SkinCount, SkinName, DefaultSkin, FindSkin, SkinAttachment,
    AnimationCount, AnimationName, AnimationDuration, FindAnimation,
    AttachmentName, AttachmentType, AttachmentTexture, RegionAttachmentNew, AttachmentFree, RegionPlacement,
    WorldVertices, AttachmentUVs, MeshTriangles,
    SkeletonNew, SkeletonFree, SetSkin, GetSkin, SetSlotsToSetupPose, SlotAttachment, SetSlotAttachment,
    SlotColour, SkeletonColour, DrawOrder, GetPosition, SetPosition, SetFlip, BoneGetLocal, BoneSetLocal,
    BoneGetWorld, UpdateWorldTransform,
    StateDataNew, StateDataFree, SetMix, MixCount, GetMix, GetMixDuration, StateNew, StateFree, SetAnimation,
    ClearTrack, TrackCount, TrackAnimation, TrackTime, SetTrackTime, StateUpdate, StateApply,
    BoundsNew, BoundsFree, BoundsUpdate, BoundsCount, BoundsPolygon, BoundsName, BoundsBox, BoundsContainsPoint,
    BoundsIntersectsSegment,
};

}  // namespace

// The library's entry point. C linkage keeps the name plain for a lookup by name, and the
// visibility attribute exports it even in a build that hides symbols by default. A caller with
// another version gets null, since it might expect a different table.
extern "C" __attribute__((visibility("default"))) const SkeletonRuntime* SkeletonRuntime_Get(int32_t version)
{
    return version == kSkeletonRuntimeVersion ? &kTable : nullptr;
}
