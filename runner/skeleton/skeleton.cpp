/*
 * Gives sprites and instances skeletal animation through a table of runtime functions that R()
 * returns, opened on first use. A SkeletonSprite holds the loaded atlas, JSON reader and skeleton
 * data; a SkeletonInstance holds one instance's skeleton, animation state, bounds and attachments
 * made from sprites, and borrows the sprite's data. Skeleton_ForInstance ties the two together and
 * rebuilds the instance state when the sprite's data changes. SkeletonInstance_Pose is the centre:
 * it advances track 0, applies placement, raises the instance event and refreshes world transforms
 * and bounds. The bounding box and collision tests pose first and then query those bounds. Without
 * a runtime the functions do nothing or return empty results.
 */
#include "runner/skeleton/skeleton.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "runner/code/convert.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/ds/ds_builders.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_map.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/texture.h"
#include "runner/io/loadsave.h"
#include "runner/object/events.h"
#include "runner/object/instance.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/runstate.h"
#include "runner/run/rooms.h"
#include "runner/sprite/sprite.h"

// The instance that receives animation events. It must be set before a state is updated if its
// events are to reach anyone, because Listener drops them while this is null.
CInstance* Skeleton_CurrentInstance = nullptr;

namespace {

constexpr float kPi = 3.1415927f;
const SkeletonRuntime* g_Runtime = nullptr;
// True once a runtime has been looked for or supplied. Together with a null g_Runtime it means
// that the search failed, which keeps every later R() call from searching again.
bool g_RuntimeLooked = false;

// The texture the next atlas page takes, set while a data-file atlas is read.
struct PendingTexture {
    // Borrowed from the caller's data, never freed here. A non-null pointer is what makes
    // CreatePage take the image from memory instead of from a path.
    const uint8_t* png = nullptr;
    int32_t length = 0, width = 0, height = 0;
};
PendingTexture g_Pending;
// Page textures are freed only while a sprite's atlas is released.
bool g_ReleaseTextures = false;

// Decodes an image and uploads it at four bytes per pixel, so 256 by 128 pixels pass a size of
// 131072. On a failed decode it returns -1 and leaves width and height untouched.
int32_t TextureFromImage(const uint8_t* bytes, size_t length, int32_t* width, int32_t* height)
{
    int w = 0, h = 0;
    uint32_t* pixels = Image_Decode(bytes, length, &w, &h);
    if (!pixels) return -1;
    const int id = Texture_CreateFromData(w, h, pixels, w * h * 4);
    Image_Free(pixels);
    *width = w;
    *height = h;
    return id;
}

// Runtime hook that supplies the texture for an atlas page. While g_Pending is set the path is
// ignored and the image comes from the data file's entry; otherwise the path is read as a save or
// game file. A result of -1 means no texture.
int32_t CreatePage(const char* path, int32_t* width, int32_t* height)
{
    if (g_Pending.png) {
        int32_t w = 0, h = 0;
        const int32_t id = TextureFromImage(g_Pending.png, size_t(g_Pending.length), &w, &h);
        // The size reported to the runtime is the one stored with the data-file entry, not the
        // decoded w and h, so the two may differ without upsetting the atlas's own coordinates.
        if (id < 0) return -1;
        *width = g_Pending.width;
        *height = g_Pending.height;
        return id;
    }
    size_t size = 0;
    unsigned char* bytes = path ? LoadSave_ReadSaveOrGameFile(path, &size) : nullptr;
    if (!bytes) return -1;
    const int32_t id = TextureFromImage(bytes, size, width, height);
    MEM_FREE(bytes);
    return id;
}

// Runtime hook for a page that goes away. Attachments made from sprites wrap a texture that
// belongs to the sprite's page, so freeing their small atlases must leave it alone; the flag is
// raised only in SkeletonSprite_Release.
void DisposePage(int32_t texture)
{
    if (g_ReleaseTextures && texture >= 0) Texture_Free(texture);
}

void ReportError(const char* message) { g_DebugConsole->Output("Spine Error:%s\n", message ? message : ""); }

const SkrHooks kHooks = {CreatePage, DisposePage, ReportError};

const SkeletonRuntime* R() { return Skeleton_Runtime(); }

// Positive remainder of a by n (n above 0).
double Wrap(double a, double n)
{
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by n:
    // Wrap(-3, 30) gives -3 and then 27.
    double r = std::fmod(a, n);
    if (r < 0) r += n;
    return r;
}

// Length of an animation in whole game frames, rounded to nearest: 1.5 seconds at 30 frames per
// second gives 45, and 0.99 seconds gives 29.7, which becomes 30. A negative index, meaning no
// animation, gives 0 so callers can pass a lookup result straight in.
int32_t AnimationFrames(const SkrData* data, int32_t animation)
{
    if (animation < 0) return 0;
    return int32_t(double(R()->animationDuration(data, animation)) * Skeleton_FrameRate() + 0.5);
}

std::string Text(const char* s) { return s ? s : ""; }

// Callback given to stateNew for each instance state. It turns an animation event into a map,
// publishes the map through Run_EventData and runs the instance's event. The map lives only for
// that event, so a handler must copy whatever it wants to keep.
void Listener(void* user, SkrState*, int32_t type, int32_t track, const SkrEvent* event)
{
    (void)user;
    if (type != kSkrEvent || !event || !Skeleton_CurrentInstance) return;
    // The event's own string wins, then the default string, then an empty one, so the "string" key
    // is present in every case.
    const char* text = event->stringValue ? event->stringValue
                                          : (event->defaultStringValue ? event->defaultStringValue : "");
    const int32_t map = DsMap_CreateFromPairs({{"name", 0, event->name ? event->name : ""},
                                               {"track", double(track), nullptr},
                                               {"integer", double(event->intValue), nullptr},
                                               {"float", double(event->floatValue), nullptr},
                                               {"string", 0, text}});
    // Kept in a local because the handler may run code that changes Skeleton_CurrentInstance.
    CInstance* self = Skeleton_CurrentInstance;
    Run_EventData = map;
    PerformInstanceEvent(self, self, kEventOther, 59);
    DsMap_DestroyByIndex(map);
    Run_EventData = -1;
}

CDS_Map* LockedMap(int32_t index) { return DsMap_GetByIndex(index); }

// Reads a number from the map into out. A missing key leaves out untouched, which is what lets the
// bone setters accept a partly filled map and keep the other values.
bool MapGet(const CDS_Map* map, const char* key, float* out)
{
    Value k;
    Value_InitString(&k, key);
    const DsMapNode* node = DsMap_FindValue(map, &k);
    // The key is needed only for the lookup, so it is freed before the early return and neither
    // path leaks it.
    Value_Free(&k);
    if (!node) return false;
    *out = float(Value_ToReal(const_cast<Value*>(&node->value)));
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The runtime

const SkeletonRuntime* Skeleton_Runtime()
{
    if (!g_RuntimeLooked) {
        // Set before the search so that a failure is remembered too: the message is printed once
        // and later calls return null at once.
        g_RuntimeLooked = true;
        const SkeletonRuntime* found = SkeletonRuntime_Open(nullptr);
        if (!found)
            g_DebugConsole->Output("Skeletal animation runtime %s not found: skeleton sprites are unavailable\n",
                                   kSkeletonRuntimeLibrary);
        Skeleton_UseRuntime(found);
    }
    return g_Runtime;
}

// Drops the pointer without closing the runtime. The next R() call searches again; handles made
// through the old table should be gone by then, because they would be passed to the new one.
void Skeleton_ForgetRuntime()
{
    g_Runtime = nullptr;
    g_RuntimeLooked = false;
}

// Makes a runtime current, whether found or supplied by a caller. Passing null counts as a
// finished search and turns skeleton support off until Skeleton_ForgetRuntime is called.
void Skeleton_UseRuntime(const SkeletonRuntime* runtime)
{
    g_RuntimeLooked = true;
    g_Runtime = runtime;
    if (runtime) {
        // Installed here so that every runtime that becomes current has them before an atlas is
        // read through it; without CreatePage its pages would get no textures.
        runtime->setHooks(&kHooks);
        runtime->setYDown(1);
    }
}

// Frames per second used to convert between animation time and frame numbers. From major version 2
// on it is the game's speed cut to a whole number; before that it is the current room's speed, or
// 30 when there is no room.
double Skeleton_FrameRate()
{
    if (Game_Header.majorVersion >= 2) return double(int32_t(Game_Header.gameSpeed));
    return Run_CurrentRoom ? double(Run_CurrentRoom->speed) : 30.0;
}

// ---------------------------------------------------------------------------
// Skeleton sprites

bool SkeletonSprite_LoadFromData(SkeletonSprite* s, const uint8_t* data, int32_t jsonLength, int32_t atlasLength,
                                 int32_t textureLength, int32_t textureWidth, int32_t textureHeight)
{
    // The lengths are used as pointer offsets below, so negative ones are refused first. The three
    // blocks lie back to back: with 1000 bytes of JSON and 200 of atlas, the texture starts at
    // offset 1200.
    if (!R() || jsonLength < 0 || atlasLength < 0 || textureLength < 0) return false;
    // Unscrambled copies: the data file's bytes stay as written, so a second
    // load of the same entry reads them right.
    std::vector<uint8_t> json(data, data + jsonLength), atlas(data + jsonLength, data + jsonLength + atlasLength);
    datafile::sprt::SkeletonScramble(json.data(), json.size(), true);
    datafile::sprt::SkeletonScramble(atlas.data(), atlas.size(), true);
    // CreatePage is called back from inside atlasRead and finds the image here. It is cleared
    // straight afterwards, or a later atlas read from disk would be given this image.
    g_Pending = {data + jsonLength + atlasLength, textureLength, textureWidth, textureHeight};
    s->atlas = R()->atlasRead(reinterpret_cast<const char*>(atlas.data()), atlasLength, "");
    g_Pending = {};
    if (!s->atlas) return false;
    // The order is fixed by dependency: the reader is built on the atlas, and the data comes out
    // of the reader. A failure part way leaves the earlier handles in s for
    // SkeletonSprite_Release, which checks each one separately.
    s->json = R()->jsonNew(s->atlas);
    if (!s->json) return false;
    s->data = R()->jsonRead(s->json, reinterpret_cast<const char*>(json.data()), jsonLength);
    return s->data != nullptr;
}

// Loads a skeleton from an .atlas and a .json file that share the path's directory and base name,
// whatever extension the path carries. As in the data-file loader, a failure can leave some
// handles set in s.
bool SkeletonSprite_LoadFromFile(SkeletonSprite* s, const char* path)
{
    // Makes sure CreatePage reads the page images from files.
    g_Pending = {};
    if (!R() || !path) return false;
    const std::string p = path;
    const size_t cut = p.find_last_of("/\\");
    const std::string dir = cut == std::string::npos ? std::string() : p.substr(0, cut + 1);
    std::string base = cut == std::string::npos ? p : p.substr(cut + 1);
    // The dot is looked for in the base name alone, so one in a directory name is not taken for an
    // extension: "packs.v2/hero.json" splits into "packs.v2/" and "hero".
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos) base.resize(dot);
    char atlasPath[2048], jsonPath[2048];
    std::snprintf(atlasPath, sizeof atlasPath, "%s%s.atlas", dir.c_str(), base.c_str());
    std::snprintf(jsonPath, sizeof jsonPath, "%s%s.json", dir.c_str(), base.c_str());
    size_t atlasSize = 0, jsonSize = 0;
    unsigned char* atlasText = LoadSave_ReadSaveOrGameFile(atlasPath, &atlasSize);
    unsigned char* jsonText = LoadSave_ReadSaveOrGameFile(jsonPath, &jsonSize);
    bool ok = false;
    if (atlasText && jsonText) {
        s->atlas = R()->atlasRead(reinterpret_cast<const char*>(atlasText), int32_t(atlasSize), dir.c_str());
        if (s->atlas) {
            const char* name = nullptr;
            int32_t a = 0, b = 0;
            if (R()->atlasFirstRegion(s->atlas, &name, &a, &b))
                g_DebugConsole->Output("First region name: %s, x: %d, y: %d\n", Text(name).c_str(), a, b);
            if (R()->atlasFirstPage(s->atlas, &name, &a, &b))
                g_DebugConsole->Output("First page name: %s, size: %d, %d\n", Text(name).c_str(), a, b);
            s->json = R()->jsonNew(s->atlas);
        }
        if (s->json) {
            s->data = R()->jsonRead(s->json, reinterpret_cast<const char*>(jsonText), int32_t(jsonSize));
            if (s->data) {
                const int32_t skin = R()->defaultSkin(s->data);
                g_DebugConsole->Output("Default skin name: %s\n",
                                       skin >= 0 ? Text(R()->skinName(s->data, skin)).c_str() : "");
                ok = true;
            } else {
                g_DebugConsole->Output("Error: %s\n", Text(R()->jsonError(s->json)).c_str());
            }
        }
    }
    // Both buffers are released on every path, including when just one of the files could be read.
    MEM_FREE(atlasText);
    MEM_FREE(jsonText);
    return ok;
}

// Frees a sprite's handles in the reverse order of loading. It copes with a half-loaded sprite,
// and the final reset makes a second call harmless. Instance states borrow s->data, so they have
// to be freed before this runs.
void SkeletonSprite_Release(SkeletonSprite* s)
{
    if (!s) return;
    if (R()) {
        if (s->data) R()->dataFree(s->data);
        if (s->json) R()->jsonFree(s->json);
        if (s->atlas) {
            // Raised just around this call so that DisposePage frees the sprite's own page
            // textures and no others.
            g_ReleaseTextures = true;
            R()->atlasFree(s->atlas, 1);
            g_ReleaseTextures = false;
        }
    }
    *s = SkeletonSprite{};
}

bool SkeletonSprite_IsValid(const SkeletonSprite* s) { return s && s->json && s->data && s->atlas; }

// Gate for treating a sprite as a skeleton: it must be of the skeleton kind and have all three
// handles. Null covers a missing sprite, another kind and a failed load alike.
SkeletonSprite* Sprite_Skeleton(const CSprite* sprite)
{
    if (!sprite || sprite->kind != kSpriteSkeleton || !SkeletonSprite_IsValid(sprite->skeleton)) return nullptr;
    return sprite->skeleton;
}

// ---------------------------------------------------------------------------
// Instance states

SkeletonInstance* SkeletonInstance_Create(SkrData* data)
{
    // The result is never null, but building stops at the first handle that can't be made and
    // leaves the later ones null. This is why the other functions test skeleton, state or bounds
    // before using them.
    auto* si = new SkeletonInstance;
    si->data = data;
    if (!R() || !data) return si;
    si->skeleton = R()->skeletonNew(data);
    if (!si->skeleton) return si;
    SkrBoneLocal root{};
    R()->boneGetSetup(data, 0, &root);
    // The root bone's setup scale is remembered because Pose overwrites the root's scale. Pose
    // multiplies the requested scale by these: a base of 0.5 and an xscale of 2 give 1.
    si->baseXScale = root.scaleX;
    si->baseYScale = root.scaleY;
    si->stateData = R()->stateDataNew(data);
    if (!si->stateData) return si;
    si->state = R()->stateNew(si->stateData, Listener, si);
    if (!si->state) return si;
    // Starts with the first animation on track 0. The index and frame are recorded as well, since
    // Pose measures its time step from them.
    if (R()->animationCount(data) > 0) {
        R()->setAnimation(si->state, 0, 0, 1);
        si->track0Animation = 0;
        si->frame = 0;
    }
    // The skin goes on before the slots are reset, so that the setup attachments are looked up in
    // it.
    const int32_t skin = R()->defaultSkin(data);
    if (skin >= 0) R()->setSkin(si->skeleton, skin);
    R()->setSlotsToSetupPose(si->skeleton);
    si->bounds = R()->boundsNew();
    return si;
}

// Accepts null and half-built states. The animation state goes before its stateData, and the
// skeleton before the created attachments, because its slots may still point at them. The skeleton
// data stays with the sprite.
void SkeletonInstance_Free(SkeletonInstance* si)
{
    if (!si) return;
    if (R()) {
        if (si->state) R()->stateFree(si->state);
        if (si->stateData) R()->stateDataFree(si->stateData);
        if (si->bounds) R()->boundsFree(si->bounds);
        if (si->skeleton) R()->skeletonFree(si->skeleton);
        for (SkeletonCreatedAttachment& c : si->created) {
            // DisposePage keeps the texture here, because it belongs to the sprite the attachment
            // was made from.
            if (c.atlas) R()->atlasFree(c.atlas, 0);
            if (c.attachment) R()->attachmentFree(c.attachment);
        }
    }
    delete si;
}

namespace {

// Appends a region attachment over a one-page atlas of its own.
bool MakeCreated(SkeletonInstance* si, SkeletonCreatedAttachment c)
{
    // When the record was copied from another instance, these pointers still aim at that
    // instance's strings, so they are set to this record's own before use. The copied atlas and
    // attachment handles are replaced below, so two instances never own the same one.
    c.region.pageName = c.pageName.c_str();
    c.region.regionName = c.regionName.c_str();
    c.atlas = R()->atlasMakeSingle(&c.region);
    if (!c.atlas) return false;
    c.attachment = R()->regionAttachmentNew(si->data, c.atlas, c.name.c_str(), &c.placement);
    if (!c.attachment) {
        R()->atlasFree(c.atlas, 0);
        return false;
    }
    si->created.push_back(std::move(c));
    // The strings moved with the record: point the description at its own.
    SkeletonCreatedAttachment& placed = si->created.back();
    placed.region.pageName = placed.pageName.c_str();
    placed.region.regionName = placed.regionName.c_str();
    return true;
}

}  // namespace

// Builds a new state over the same data and then carries over the source's track 0 animation,
// skin, created attachments, shown attachments, mixes and placement. Other tracks are not copied.
// The source must not be null.
SkeletonInstance* SkeletonInstance_Copy(const SkeletonInstance* src)
{
    SkeletonInstance* si = SkeletonInstance_Create(src->data);
    if (!si->skeleton || !si->state) return si;
    const SkeletonRuntime* r = R();
    if (src->state && r->trackCount(src->state) > 0) {
        const int32_t a = r->trackAnimation(src->state, 0);
        if (a >= 0) {
            r->setAnimation(si->state, 0, a, 1);
            si->track0Animation = a;
            si->frame = 0;
        }
    }
    const int32_t skin = src->skeleton ? r->getSkin(src->skeleton) : -1;
    if (skin >= 0) r->setSkin(si->skeleton, skin);
    r->setSlotsToSetupPose(si->skeleton);
    // Rebuilt before the slots are filled, since SetAttachment finds them by name in si->created.
    // Both steps come after the reset to the setup pose, which would undo them.
    for (const SkeletonCreatedAttachment& c : src->created) MakeCreated(si, c);
    if (src->skeleton) {
        const int32_t slots = r->slotCount(si->data);
        for (int32_t k = 0; k < slots; ++k) {
            const SkrAttachment* shown = r->slotAttachment(src->skeleton, k);
            if (shown)
                SkeletonInstance_SetAttachment(si, r->slotName(si->data, k), r->attachmentName(shown), false);
        }
    }
    if (src->stateData) {
        const int32_t mixes = r->mixCount(src->stateData);
        for (int32_t k = 0; k < mixes; ++k) {
            int32_t from = -1, to = -1;
            float duration = 0;
            r->getMix(src->stateData, k, &from, &to, &duration);
            r->setMix(si->stateData, from, to, duration);
        }
    }
    si->drawCollision = src->drawCollision;
    if (src->skeleton) {
        float x = 0, y = 0;
        r->getPosition(src->skeleton, &x, &y);
        SkrBoneLocal root{};
        r->boneGetLocal(src->skeleton, 0, &root);
        // The position and the dirty flag differ from what Pose is about to receive, so it can't
        // take its early exit. The new state starts at frame 0 and is advanced to the source's
        // frame; the null instance keeps the event from being raised.
        r->setPosition(si->skeleton, -x, y);
        si->dirty = true;
        SkeletonInstance_Pose(si, src->frame, x, y, root.scaleX, root.scaleY, root.rotation, nullptr);
    }
    si->dirty = false;
    return si;
}

// ---------------------------------------------------------------------------
// Animation tracks

void SkeletonInstance_SetAnimationOnTrack(SkeletonInstance* si, const char* name, int32_t track)
{
    if (!si || !si->data || !si->state || !R() || track < 0) return;
    int32_t a = -1;
    // An empty name means the first animation, but on track 0 only; on other tracks it does
    // nothing. An unknown name leaves the track as it was.
    if (!name || !*name) {
        if (track != 0 || R()->animationCount(si->data) == 0) return;
        a = 0;
    } else {
        a = R()->findAnimation(si->data, name);
    }
    if (a < 0) return;
    R()->setAnimation(si->state, track, a, 1);
    // Pose works from track 0 alone, so its records are reset along with the track. Otherwise the
    // next step would be measured from the old animation's frame.
    if (track == 0) {
        si->track0Animation = a;
        si->frame = 0;
    }
}

void SkeletonInstance_SetAnimation(SkeletonInstance* si, const char* name)
{
    SkeletonInstance_SetAnimationOnTrack(si, name, 0);
}

std::string SkeletonInstance_GetAnimationName(const SkeletonInstance* si, int32_t track)
{
    if (!si || !si->state || !R()) return {};
    const int32_t a = R()->trackAnimation(si->state, track);
    return a < 0 ? std::string() : Text(R()->animationName(si->data, a));
}

void SkeletonInstance_SetMix(SkeletonInstance* si, const char* from, const char* to, float duration)
{
    if (!si || !si->stateData || !R()) return;
    // Both names must resolve; a misspelt one leaves the mix table unchanged without a message.
    const int32_t a = R()->findAnimation(si->data, from), b = R()->findAnimation(si->data, to);
    if (a >= 0 && b >= 0) R()->setMix(si->stateData, a, b, duration);
}

void SkeletonInstance_ClearTrack(SkeletonInstance* si, int32_t track)
{
    if (!si || !si->state || !R() || track < 0 || track >= R()->trackCount(si->state)) return;
    R()->clearTrack(si->state, track);
}

int32_t SkeletonInstance_GetTrackFrames(const SkeletonInstance* si, int32_t track)
{
    if (!si || !si->state || !R()) return 0;
    return AnimationFrames(si->data, R()->trackAnimation(si->state, track));
}

// Current frame of a track, wrapped into the animation's length. At 30 frames per second, a track
// time of 2.5 seconds is frame 75, which in a 45-frame animation becomes 30. False means the track
// has no animation, and frame is then 0.
bool SkeletonInstance_GetTrackFrame(const SkeletonInstance* si, int32_t track, int32_t* frame)
{
    *frame = 0;
    if (!si || !si->state || !R() || R()->trackAnimation(si->state, track) < 0) return false;
    const int32_t n = SkeletonInstance_GetTrackFrames(si, track);
    const double f = double(R()->trackTime(si->state, track)) * Skeleton_FrameRate();
    *frame = n > 0 ? int32_t(Wrap(f, n)) : 0;
    return true;
}

void SkeletonInstance_SetTrackFrame(SkeletonInstance* si, int32_t track, int32_t frame)
{
    const double rate = Skeleton_FrameRate();
    if (!si || !si->state || !R() || rate <= 0) return;
    const int32_t a = R()->trackAnimation(si->state, track);
    if (a < 0) return;
    const double span = double(R()->animationDuration(si->data, a)) * rate;
    // Wraps against the unrounded length, so frames before the start count back from the end: -1
    // in a 45-frame animation becomes 44, or about 1.467 seconds at 30 frames per second.
    const double f = span > 0 ? Wrap(frame, span) : 0;
    R()->setTrackTime(si->state, track, float(f / rate));
    // The new time shows only after the state is applied again. Without this flag, Pose could see
    // the same frame and placement and return early.
    si->dirty = true;
}

float SkeletonInstance_GetAnimationDuration(const SkeletonInstance* si, const char* name)
{
    const int32_t a = si && si->data && R() ? R()->findAnimation(si->data, name) : -1;
    // A missing state, runtime or animation ends here as well, so the warning does not always mean
    // that the name is wrong.
    if (a < 0) {
        g_DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return R()->animationDuration(si->data, a);
}

int32_t SkeletonInstance_GetAnimationFrames(const SkeletonInstance* si, const char* name)
{
    const int32_t a = si && si->data && R() ? R()->findAnimation(si->data, name) : -1;
    if (a < 0) {
        g_DebugConsole->Output("WARNING: Could not find animation \"%s\"\n", name ? name : "");
        return 0;
    }
    return AnimationFrames(si->data, a);
}

// ---------------------------------------------------------------------------
// Skins and attachments

void SkeletonInstance_SetSkin(SkeletonInstance* si, const char* name)
{
    if (!si || !si->skeleton || !R()) return;
    const int32_t skin = name && *name ? R()->findSkin(si->data, name) : R()->defaultSkin(si->data);
    if (skin >= 0) R()->setSkin(si->skeleton, skin);
    // Runs even when the name is unknown and the skin stays the same. It also drops attachments
    // set earlier through SetAttachment, so those have to be set again afterwards.
    R()->setSlotsToSetupPose(si->skeleton);
}

std::string SkeletonInstance_GetSkinName(const SkeletonInstance* si)
{
    if (!si || !si->skeleton || !R()) return {};
    const int32_t skin = R()->getSkin(si->skeleton);
    return skin < 0 ? std::string() : Text(R()->skinName(si->data, skin));
}

namespace {

// Looks for an attachment in the current skin first and then in the others by index, so the
// current skin wins when several define the same name for a slot.
SkrAttachment* FindInSkins(const SkeletonInstance* si, int32_t slot, const char* name)
{
    const int32_t current = R()->getSkin(si->skeleton);
    if (current >= 0)
        if (SkrAttachment* a = R()->skinAttachment(si->data, current, slot, name)) return a;
    const int32_t skins = R()->skinCount(si->data);
    for (int32_t k = 0; k < skins; ++k) {
        if (k == current) continue;
        if (SkrAttachment* a = R()->skinAttachment(si->data, k, slot, name)) return a;
    }
    return nullptr;
}

// Returns the oldest match. Created attachments are appended, so a second one with the same name
// stays hidden behind the first.
SkrAttachment* FindCreated(const SkeletonInstance* si, const char* name)
{
    for (const SkeletonCreatedAttachment& c : si->created)
        if (c.name == name) return c.attachment;
    return nullptr;
}

}  // namespace

// Shows an attachment in a slot. An empty name clears the slot, while an unknown name leaves it as
// it is. Skins are searched before created attachments unless createdOnly is set, so a skin's
// attachment hides a created one of the same name.
void SkeletonInstance_SetAttachment(SkeletonInstance* si, const char* slotName, const char* name, bool createdOnly)
{
    if (!si || !si->skeleton || !R() || !slotName) return;
    const int32_t slot = R()->findSlot(si->data, slotName);
    if (slot < 0) return;
    if (!name || !*name) {
        R()->setSlotAttachment(si->skeleton, slot, nullptr);
        return;
    }
    SkrAttachment* found = createdOnly ? nullptr : FindInSkins(si, slot, name);
    if (!found) found = FindCreated(si, name);
    if (found) R()->setSlotAttachment(si->skeleton, slot, found);
}

std::string SkeletonInstance_GetAttachmentName(const SkeletonInstance* si, const char* slotName)
{
    if (!si || !si->skeleton || !R() || !slotName) return {};
    const int32_t slot = R()->findSlot(si->data, slotName);
    const SkrAttachment* a = slot >= 0 ? R()->slotAttachment(si->skeleton, slot) : nullptr;
    return a ? Text(R()->attachmentName(a)) : std::string();
}

bool SkeletonInstance_FindAttachment(const SkeletonInstance* si, const char* slotName, const char* name)
{
    if (!si || !si->skeleton || !R() || !slotName || !name) return false;
    const int32_t slot = R()->findSlot(si->data, slotName);
    if (slot >= 0) {
        const int32_t skins = R()->skinCount(si->data);
        for (int32_t k = 0; k < skins; ++k)
            if (R()->skinAttachment(si->data, k, slot, name)) return true;
    }
    // Created attachments are not tied to a slot, so they are searched even when the slot name is
    // unknown.
    return FindCreated(si, name) != nullptr;
}

// Makes an attachment that draws one frame of a sprite, using the part of the texture page where
// the frame lies. The texture is shared, not copied. The attachment is only registered here;
// SetAttachment shows it by name.
bool Skeleton_CreateAttachmentFromSprite(SkeletonInstance* si, const char* name, int32_t sprite, int32_t frame,
                                         float xorigin, float yorigin, float xscale, float yscale, float rotation)
{
    if (!si || !si->data || !R() || !name) return false;
    CSprite* s = Sprite_Data(sprite);
    if (!s) return false;
    const int32_t f = CSprite_WrapFrame(s, frame);
    TPageEntry* e = s->frameCount > 0 ? CSprite_GetPage(s, f) : nullptr;
    TextureEntry* t = e ? Texture_GetEntry(e->texture) : nullptr;
    if (!e || !t) {
        g_DebugConsole->Output("ERROR: Sprite '%s' is not valid for use as an attachment\n",
                               Sprite_GetName(sprite) ? Sprite_GetName(sprite) : "");
        return false;
    }
    SkeletonCreatedAttachment c;
    c.name = name;
    c.pageName = Text(Sprite_GetName(sprite));
    c.regionName = name;
    c.region.texture = e->texture;
    c.region.pageWidth = t->width;
    c.region.pageHeight = t->height;
    c.region.width = e->width;
    c.region.height = e->height;
    // Pixel positions become fractions of the page: with an invWidth of 1/1024, a region at x 256
    // that is 128 wide runs from 0.25 to 0.375.
    c.region.u = float(e->x) * t->invWidth;
    c.region.v = float(e->y) * t->invHeight;
    c.region.u2 = float(e->x + e->width) * t->invWidth;
    c.region.v2 = float(e->y + e->height) * t->invHeight;
    // The origin is given relative to the whole sprite, while the page entry starts at its own
    // offset, so the offset is taken off: an xorigin of 16 and an xOffset of 4 give 12.
    c.placement = {xorigin - float(e->xOffset), yorigin - float(e->yOffset), xscale, yscale, rotation,
                   float(e->width), float(e->height)};
    return MakeCreated(si, std::move(c));
}

// ---------------------------------------------------------------------------
// Bones

namespace {

// The order must match the fields in LocalField, since the bone functions walk both with the same
// index. Length has to stay first, because the state functions skip it by starting at 1.
constexpr const char* kLocalKeys[] = {"length", "x", "y", "angle", "xscale", "yscale"};

float* LocalField(SkrBoneLocal& b, int k)
{
    float* fields[] = {&b.length, &b.x, &b.y, &b.rotation, &b.scaleX, &b.scaleY};
    return fields[k];
}

// Returns -1 for a missing state, skeleton, runtime, name or bone, so the four bone functions need
// just one check before they use si.
int32_t FindBone(const SkeletonInstance* si, const char* name)
{
    if (!si || !si->skeleton || !R() || !name) return -1;
    return R()->findBone(si->data, name);
}

void AddParent(const SkeletonInstance* si, CDS_Map* map, int32_t bone)
{
    const int32_t parent = R()->boneParent(si->data, bone);
    if (parent >= 0) DsMap_AddKeyValue(map, "parent", 0, Text(R()->boneName(si->data, parent)).c_str());
}

}  // namespace

// Fills a map with the bone's setup values, replacing whatever the map held. An unknown bone
// returns before the map is cleared.
bool SkeletonInstance_GetBoneData(SkeletonInstance* si, const char* name, int32_t index)
{
    const int32_t bone = FindBone(si, name);
    if (bone < 0) return false;
    DsLock lock;
    CDS_Map* map = LockedMap(index);
    if (!map) return false;
    CDS_Map_Clear(map);
    SkrBoneLocal b{};
    R()->boneGetSetup(si->data, bone, &b);
    for (int k = 0; k < 6; ++k) DsMap_AddKeyValue(map, kLocalKeys[k], double(*LocalField(b, k)), nullptr);
    AddParent(si, map, bone);
    return true;
}

// Changes a bone's setup values from a map. They live in the sprite's skeleton data, so the change
// reaches every instance that uses the same data.
bool SkeletonInstance_SetBoneData(SkeletonInstance* si, const char* name, int32_t index)
{
    const int32_t bone = FindBone(si, name);
    if (bone < 0) return false;
    DsLock lock;
    CDS_Map* map = LockedMap(index);
    if (!map) return false;
    SkrBoneLocal b{};
    // Read first so that keys missing from the map keep their present values when the whole record
    // is written back.
    R()->boneGetSetup(si->data, bone, &b);
    for (int k = 0; k < 6; ++k) MapGet(map, kLocalKeys[k], LocalField(b, k));
    R()->boneSetSetup(si->data, bone, &b);
    return true;
}

// Like GetBoneData, but for this instance's current pose: local values without the length, then
// the world values.
bool SkeletonInstance_GetBoneState(SkeletonInstance* si, const char* name, int32_t index)
{
    const int32_t bone = FindBone(si, name);
    if (bone < 0) return false;
    DsLock lock;
    CDS_Map* map = LockedMap(index);
    if (!map) return false;
    CDS_Map_Clear(map);
    SkrBoneLocal b{};
    R()->boneGetLocal(si->skeleton, bone, &b);
    SkrBoneWorld w{};
    R()->boneGetWorld(si->skeleton, bone, &w);
    for (int k = 1; k < 6; ++k) DsMap_AddKeyValue(map, kLocalKeys[k], double(*LocalField(b, k)), nullptr);
    const std::pair<const char*, float> world[] = {
        {"worldX", w.worldX},           {"worldY", w.worldY},           {"worldAngleX", w.worldAngleX},
        {"worldAngleY", w.worldAngleY}, {"worldScaleX", w.worldScaleX}, {"worldScaleY", w.worldScaleY},
        {"appliedAngle", w.appliedRotation}, {"worldSignX", w.worldSignX}, {"worldSignY", w.worldSignY}};
    for (const auto& [key, v] : world) DsMap_AddKeyValue(map, key, double(v), nullptr);
    AddParent(si, map, bone);
    return true;
}

// Changes this instance's local bone values; missing keys keep theirs. The world transform is not
// updated here. Called from the event that Pose raises, the change is picked up by the update that
// follows. On the root bone, the next full Pose overwrites scale and angle.
bool SkeletonInstance_SetBoneState(SkeletonInstance* si, const char* name, int32_t index)
{
    const int32_t bone = FindBone(si, name);
    if (bone < 0) return false;
    DsLock lock;
    CDS_Map* map = LockedMap(index);
    if (!map) return false;
    SkrBoneLocal b{};
    R()->boneGetLocal(si->skeleton, bone, &b);
    for (int k = 1; k < 6; ++k) MapGet(map, kLocalKeys[k], LocalField(b, k));
    R()->boneSetLocal(si->skeleton, bone, &b);
    return true;
}

// ---------------------------------------------------------------------------
// Lists

namespace {

void AddText(CDS_List* list, const char* text)
{
    Value v;
    Value_InitString(&v, text ? text : "");
    CDS_List_Add(list, &v);
    Value_Free(&v);
}

}  // namespace

void SkeletonSprite_ListAnimations(const SkeletonSprite* s, int32_t index)
{
    if (!SkeletonSprite_IsValid(s) || !R()) return;
    DsLock lock;
    CDS_List* list = DsList_GetByIndex(index);
    if (!list) return;
    for (int32_t k = 0; k < R()->animationCount(s->data); ++k) AddText(list, R()->animationName(s->data, k));
}

void SkeletonSprite_ListSkins(const SkeletonSprite* s, int32_t index)
{
    if (!SkeletonSprite_IsValid(s) || !R()) return;
    DsLock lock;
    CDS_List* list = DsList_GetByIndex(index);
    if (!list) return;
    for (int32_t k = 0; k < R()->skinCount(s->data); ++k) AddText(list, R()->skinName(s->data, k));
}

void SkeletonSprite_ListSlots(const SkeletonSprite* s, int32_t index)
{
    if (!SkeletonSprite_IsValid(s) || !R()) return;
    // Checked before the loop so that no maps are created without a list to put them in.
    if (!DsList_GetByIndex(index)) return;
    for (int32_t k = 0; k < R()->slotCount(s->data); ++k) {
        const char* setup = R()->slotSetupAttachment(s->data, k);
        // The temporary strings last until this call returns, which is long enough for their
        // c_str() pointers.
        const int32_t map = DsMap_CreateFromPairs(
            {{"name", 0, Text(R()->slotName(s->data, k)).c_str()},
             {"bone", 0, Text(R()->boneName(s->data, R()->slotBone(s->data, k))).c_str()},
             {"attachment", 0, setup ? setup : "(none)"}});
        DsList_AddMap(index, map);
    }
}

// ---------------------------------------------------------------------------
// Pose and bounds

void SkeletonInstance_Pose(SkeletonInstance* si, int32_t frame, float x, float y, float xscale, float yscale,
                           float angle, CInstance* instance)
{
    if (!si || !si->skeleton || !R()) return;
    const SkeletonRuntime* r = R();
    // The size and the sign of the scale travel separately: the root bone gets the absolute value
    // and the skeleton a flip. An xscale of -2 with a base of 1 becomes scale 2 and flipX.
    const float sx = std::fabs(xscale * si->baseXScale), sy = std::fabs(yscale * si->baseYScale);
    float px = 0, py = 0;
    r->getPosition(si->skeleton, &px, &py);
    SkrBoneLocal root{};
    r->boneGetLocal(si->skeleton, 0, &root);
    const bool flipX = xscale * si->baseXScale < 0, flipY = yscale * si->baseYScale < 0;
    // Asking again with the same values, as several collision tests in one step do, must not
    // advance the animation. The stored values are compared exactly, and dirty forces the full
    // path.
    const bool unchanged = !si->dirty && frame == si->frame && px == x && py == y && root.scaleX == sx &&
                           root.scaleY == sy && root.rotation == angle && flipX == si->flipX &&
                           flipY == si->flipY;
    // With an instance the call goes on even when nothing changed, because its event has to run
    // and may move bones.
    if (unchanged && !instance) return;
    if (!unchanged) {
        const int32_t n = SkeletonInstance_GetTrackFrames(si, 0);
        if (n > 0 && si->state) {
            int32_t f1 = frame % n;
            const int32_t f0 = si->frame % n;
            // Applies when the frame wraps from the last to the first, so that time moves forward:
            // with n 30, going from frame 29 to 30 gives f0 29 and f1 0, which becomes 30, a step
            // of 1/30 of the duration. Other backward jumps give a negative step, such as -6/30
            // from 10 to 4.
            if (f0 - f1 >= n - 1) f1 += n;
            const double duration = si->track0Animation >= 0
                                        ? double(r->animationDuration(si->data, si->track0Animation))
                                        : 0.0;
            r->stateUpdate(si->state, float(double(f1 - f0) / double(n) * duration));
            r->stateApply(si->state, si->skeleton);
        }
        si->frame = frame;
        r->setPosition(si->skeleton, x, y);
        r->setFlip(si->skeleton, flipX, flipY);
        si->flipX = flipX;
        si->flipY = flipY;
        // Read again because stateApply may have changed the root. Only its scale and rotation are
        // then replaced, after the animation, so the placement wins.
        r->boneGetLocal(si->skeleton, 0, &root);
        root.scaleX = sx;
        root.scaleY = sy;
        root.rotation = angle;
        r->boneSetLocal(si->skeleton, 0, &root);
        si->dirty = false;
    }
    // Raised between the local pose and the world transform, so that bone changes made by the
    // handler take effect in this pose. Since dirty is already cleared, a handler that sets it
    // forces a full pose next time.
    if (instance) PerformInstanceEvent(instance, instance, kEventOther, 58);
    r->updateWorldTransform(si->skeleton);
    // Comes last, because the bounds polygons follow the world transforms of the bones.
    if (si->bounds) r->boundsUpdate(si->bounds, si->skeleton, 1);
}

// Poses the skeleton and returns the box around its bounds polygons in whole pixels. False, with
// box untouched, means that no polygon is active.
bool Skeleton_GetBoundingBox(SkeletonInstance* si, int32_t box[4], int32_t frame, float x, float y, float xscale,
                             float yscale, float angle)
{
    if (!si || !si->bounds || !R()) return false;
    SkeletonInstance_Pose(si, frame, x, y, xscale, yscale, angle, nullptr);
    if (R()->boundsCount(si->bounds) <= 0) return false;
    float b[4];
    R()->boundsBox(si->bounds, b);
    // The half added before the cast rounds to nearest for positive coordinates: 10.6 becomes 11.
    for (int k = 0; k < 4; ++k) box[k] = int32_t(b[k] + 0.5f);
    return true;
}

// The unrounded box for the pose the skeleton already has; no frame or placement is applied. The
// count tested first is the one left by the last bounds update.
bool SkeletonInstance_GetMinMax(SkeletonInstance* si, float box[4])
{
    if (!si || !si->bounds || !R() || R()->boundsCount(si->bounds) <= 0) return false;
    R()->updateWorldTransform(si->skeleton);
    R()->boundsUpdate(si->bounds, si->skeleton, 1);
    R()->boundsBox(si->bounds, box);
    return true;
}

int32_t SkeletonInstance_GetBoundsCount(SkeletonInstance* si)
{
    if (!si || !si->bounds || !R()) return 0;
    R()->boundsUpdate(si->bounds, si->skeleton, 1);
    return R()->boundsCount(si->bounds);
}

bool SkeletonInstance_GetBounds(SkeletonInstance* si, int32_t index, std::string* name, std::vector<float>* points)
{
    if (!si || !si->bounds || !R() || index < 0 || index >= R()->boundsCount(si->bounds)) return false;
    *name = Text(R()->boundsName(si->bounds, index));
    R()->updateWorldTransform(si->skeleton);
    R()->boundsUpdate(si->bounds, si->skeleton, 1);
    // Tested again because the update can change the number of polygons, which would leave the
    // index out of range.
    if (index >= R()->boundsCount(si->bounds)) return false;
    int32_t floats = 0;
    const float* p = R()->boundsPolygon(si->bounds, index, &floats);
    // Points are x and y pairs, so an odd trailing value is dropped: 7 floats give 6.
    points->assign(p, p + (floats / 2) * 2);
    return true;
}

// ---------------------------------------------------------------------------
// Collisions

namespace {

// Common entry of the collision tests. It checks the handles and poses at the given placement, so
// the queries that follow can use si->bounds directly. It raises no event, since a collision test
// must not run instance code through Pose.
bool Posed(SkeletonInstance* si, const SkeletonPlacement& p)
{
    if (!si || !si->skeleton || !si->bounds || !R()) return false;
    SkeletonInstance_Pose(si, p.frame, p.x, p.y, p.xscale, p.yscale, p.angle, nullptr);
    return true;
}

bool Segment(SkeletonInstance* si, float x1, float y1, float x2, float y2)
{
    return R()->boundsIntersectsSegment(si->bounds, x1, y1, x2, y2) != 0;
}

}  // namespace

bool SkeletonInstance_CollisionPoint(SkeletonInstance* si, const SkeletonPlacement& p, float x, float y)
{
    return Posed(si, p) && R()->boundsContainsPoint(si->bounds, x, y) != 0;
}

bool SkeletonInstance_CollisionLine(SkeletonInstance* si, const SkeletonPlacement& p, float x1, float y1, float x2,
                                    float y2)
{
    return Posed(si, p) && Segment(si, x1, y1, x2, y2);
}

bool SkeletonInstance_CollisionRectangle(SkeletonInstance* si, const SkeletonPlacement& p, float x1, float y1,
                                         float x2, float y2)
{
    if (!Posed(si, p)) return false;
    // The diagonal is tested along with the four edges because it can meet a polygon that lies
    // inside the rectangle and touches no edge.
    return Segment(si, x1, y1, x2, y2) || Segment(si, x1, y1, x2, y1) || Segment(si, x2, y1, x2, y2) ||
           Segment(si, x2, y2, x1, y2) || Segment(si, x1, y2, x1, y1);
}

// Tests each whole pixel where the sprite's box overlaps the skeleton's. A hit needs a pixel that
// is set in the sprite's mask and also lies inside a bounds polygon.
bool SkeletonInstance_CollisionSprite(SkeletonInstance* si, const SkeletonPlacement& p, CSprite* sprite,
                                      int32_t frame, const int32_t box[4], float x, float y, float xscale,
                                      float yscale, float angle)
{
    if (!sprite || sprite->frameCount <= 0 || !Posed(si, p)) return false;
    CSprite_UnpackMasks(sprite);
    const std::vector<uint8_t>* mask = nullptr;
    // Without masks the pointer stays null and the whole width by height rectangle counts as
    // solid. Negative frames wrap upwards: with 4 masks, frame -1 uses mask 3.
    if (!sprite->masks.empty()) {
        const int32_t n = int32_t(sprite->masks.size());
        int32_t f = frame % n;
        if (f < 0) f += n;
        mask = &sprite->masks[size_t(f)];
    }
    float b[4];
    R()->boundsBox(si->bounds, b);
    const int32_t left = std::max(box[0], int32_t(b[0])), top = std::max(box[1], int32_t(b[1]));
    const int32_t right = std::min(box[2], int32_t(b[2])), bottom = std::min(box[3], int32_t(b[3]));
    const float a = -angle * kPi / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    const int32_t w = sprite->width, h = sprite->height;
    for (int32_t px = left; px <= right; ++px)
        for (int32_t py = top; py <= bottom; ++py) {
            // Turns the room pixel back into the sprite's own pixel by undoing rotation, then
            // scale, then origin. At 90 degrees sn is -1 and cs is 0, so a pixel 10 above the
            // origin has dy -10 and lands 10 columns to the right of it.
            const float dx = float(px) - x, dy = float(py) - y;
            const int32_t u = int32_t((sn * dy + cs * dx) / xscale + float(sprite->xorigin));
            const int32_t v = int32_t((cs * dy - sn * dx) / yscale + float(sprite->yorigin));
            if (u < 0 || u >= w || v < 0 || v >= h) continue;
            const size_t at = size_t(v) * size_t(w) + size_t(u);
            // The mask has one byte per pixel, row by row. The cheap mask lookup comes before the
            // polygon test, which runs only for pixels that are set.
            if (mask && (at >= mask->size() || !(*mask)[at])) continue;
            if (R()->boundsContainsPoint(si->bounds, float(px), float(py))) return true;
        }
    return false;
}

// Tests the ellipse inscribed in box against the skeleton, pixel by pixel over the overlap of the
// two boxes.
bool SkeletonInstance_CollisionEllipse(SkeletonInstance* si, const SkeletonPlacement& p, const int32_t box[4])
{
    if (!Posed(si, p)) return false;
    float b[4];
    R()->boundsBox(si->bounds, b);
    float sx = 0, sy = 0;
    R()->getPosition(si->skeleton, &sx, &sy);
    const int32_t left = std::max(box[0], int32_t(b[0])), top = std::max(box[1], int32_t(b[1]));
    const int32_t right = std::min(box[2], int32_t(b[2])), bottom = std::min(box[3], int32_t(b[3]));
    const int32_t cx = (box[0] + box[2]) / 2, cy = (box[1] + box[3]) / 2;
    const int32_t hw = (box[2] - box[0]) / 2, hh = (box[3] - box[1]) / 2;
    const float boxW = b[2] - b[0], boxH = b[3] - b[1];
    const float fromX = sx - b[0], fromY = sy - b[1];
    const bool plain = p.xscale == 1 && p.yscale == 1 && std::fabs(p.angle) < 0.0001f;
    const float a = -p.angle * kPi / 180.0f;
    const float sn = std::sin(a), cs = std::cos(a);
    // A half extent of 0 leaves only the centre line on that axis.
    auto along = [](int32_t d, int32_t half) { return half == 0 ? (d == 0 ? 0.0 : 2.0) : double(d) / half; };
    for (int32_t i = left; i <= right; ++i)
        for (int32_t j = top; j <= bottom; ++j) {
            // Distances are scaled so that the ellipse becomes a unit circle. For a box from 0,0
            // to 10,4 the centre is 5,2 with half extents 5 and 2: pixel 8,3 gives 0.36 + 0.25 and
            // is inside, while 9,4 gives 0.64 + 1 and is skipped.
            const double ex = along(i - cx, hw), ey = along(j - cy, hh);
            if (ex * ex + ey * ey > 1) continue;
            if (plain) {
                const int32_t ox = i - int32_t(p.x - fromX - 0.5f), oy = j - int32_t(p.y - fromY - 0.5f);
                if (float(ox) < 0 || float(ox) > boxW || float(oy) < 0 || float(oy) > boxH) continue;
            } else {
                // A scaled or rotated placement is undone first, so the pixel is compared with the
                // box in unrotated, unscaled terms.
                const float dx = float(i) - p.x, dy = float(j) - p.y;
                const float u = std::floor((sn * dy + cs * dx) / p.xscale + fromX);
                const float v = std::floor((cs * dy - sn * dx) / p.yscale + fromY);
                if (u < 0 || u > boxW || v < 0 || v > boxH) continue;
            }
            if (R()->boundsContainsPoint(si->bounds, float(i), float(j))) return true;
        }
    return false;
}

// Poses both skeletons and tests every edge of the other's polygons against the bounds of si,
// stopping at the first hit.
bool SkeletonInstance_CollisionSkeleton(SkeletonInstance* si, const SkeletonPlacement& p, SkeletonInstance* other,
                                        const SkeletonPlacement& op)
{
    if (!Posed(si, p) || !Posed(other, op)) return false;
    const int32_t polygons = R()->boundsCount(other->bounds);
    for (int32_t k = 0; k < polygons; ++k) {
        int32_t floats = 0;
        const float* v = R()->boundsPolygon(other->bounds, k, &floats);
        const int32_t points = floats / 2;
        for (int32_t i = 0; i < points; ++i) {
            // Wraps round so that the last point joins the first: with 4 points the final edge
            // runs from 3 to 0. An empty polygon never enters the loop, so there is no remainder
            // by zero.
            const int32_t j = (i + 1) % points;
            if (Segment(si, v[i * 2], v[i * 2 + 1], v[j * 2], v[j * 2 + 1])) return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// Instances

SkeletonInstance* Skeleton_ForInstance(CInstance* instance)
{
    if (!instance) return nullptr;
    auto* si = static_cast<SkeletonInstance*>(instance->skeleton);
    const SkeletonSprite* s = Sprite_Skeleton(Sprite_Data(instance->sprite_index));
    if (!s) {
        // The sprite is no skeleton (any more): its old state goes. Most
        // instances never had one, and their records stay unwritten.
        if (si) {
            SkeletonInstance_Free(si);
            instance->skeleton = nullptr;
        }
        return nullptr;
    }
    // States are matched by skeleton data, not by sprite index, so a switch back to the same data
    // keeps the animation going. Any other data means a new state, and tracks, skin and created
    // attachments start afresh.
    if (si && si->data == s->data) return si;
    SkeletonInstance_Free(si);
    si = SkeletonInstance_Create(s->data);
    instance->skeleton = si;
    return si;
}
