// The resource builtins that make, change, save and page in sprites and
// backgrounds at run time, over the sprite and background tables' cores.
#include "runner/library/sprite_edit_functions.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "runner/background/background.h"
#include "runner/code/array.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/image_codecs.h"
#include "runner/graphics/surface_copy.h"
#include "runner/graphics/texture.h"
#include "runner/code/builtin_result.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/sprite_runtime.h"

namespace {

// The common way from a script argument to a sprite. Sprite_Data is asked only after the index is
// known to exist, and a null answer means no such sprite, which every caller has to test before
// using the pointer.
CSprite* SpriteAt(const Value* args, int n)
{
    const int32_t index = Arg_GetInt32(args, n);
    return Sprite_Exists(index) ? Sprite_Data(index) : nullptr;
}

bool IsVector(const CSprite* s) { return s->kind == kSpriteVector; }
bool IsSkeleton(const CSprite* s) { return s->kind == kSpriteSkeleton; }

// A grabbed picture as a plain 32-bit bitmap, alpha as read; null when the
// grab gave nothing.
std::unique_ptr<CBitmap32> TakeGrab(TBitmap* grab)
{
    // Takes over the grab: it is deleted here as soon as the conversion is done, so callers must
    // not touch or free it afterwards. The converted bitmap belongs to the returned pointer.
    if (!grab) return nullptr;
    std::unique_ptr<CBitmap32> b(CBitmap32_FromBitmap(grab, false, false, true));
    delete grab;
    // A conversion that yields an unusable bitmap is treated like a failed grab, which leaves
    // callers a single null test for both cases.
    if (!b->valid) return nullptr;
    return b;
}

struct SpriteFlags {
    bool precise, transparent, smooth, preload;
};

// The GEN8 forms take "remove background, smooth"; the older ones spell out
// precise, transparent, smooth and preload.
SpriteFlags ReadSpriteFlags(const Value* args, int at, bool older)
{
    // The members are filled in declaration order: precise, transparent, smooth, preload. The
    // older form reads four arguments from position at, and the shorter one reads two and leaves
    // precise and preload false, which F_SpriteReplace then overrides.
    if (older)
        return {Arg_GetBool(args, at), Arg_GetBool(args, at + 1), Arg_GetBool(args, at + 2), Arg_GetBool(args, at + 3)};
    return {false, Arg_GetBool(args, at), Arg_GetBool(args, at + 1), false};
}

// The shared body of the two create builtins. The grab function reads its own leading arguments,
// the flags begin at flagsAt, and the origin pair follows them. For the screen, flagsAt is 4, so
// the origin is at 6 and 7 in the short form and at 8 and 9 in the older one.
void CreateSpriteFromGrab(Value* result, TBitmap* (*grab)(const Value*), const Value* args, int flagsAt, bool older)
{
    // The slot is made and its index returned before the grab is tried. If the grab gives nothing,
    // the script still receives the index of a sprite that has stayed empty.
    const int32_t index = Sprite_AddEmpty();
    Result_SetReal(result, index);
    const SpriteFlags f = ReadSpriteFlags(args, flagsAt, older);
    const int originAt = flagsAt + (older ? 4 : 2);
    std::unique_ptr<CBitmap32> bitmap = TakeGrab(grab(args));
    if (!bitmap) return;
    // The last argument is the opposite of transparent. The bitmap stays owned by the local
    // pointer and is freed when this function returns.
    CSprite_CreateFromBitmap(Sprite_Data(index), bitmap.get(), f.precise, f.transparent, f.smooth, f.preload,
                             Arg_GetInt32(args, originAt), Arg_GetInt32(args, originAt + 1), !f.transparent);
    Sprite_StoreIndexAndName(index);
}

TBitmap* GrabScreen(const Value* a)
{
    return Graphics_GrabScreenToBitmap(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1), Arg_GetInt32(a, 2), Arg_GetInt32(a, 3));
}
TBitmap* GrabSurface(const Value* a)
{
    return Surface_GrabToBitmap(Arg_GetInt32(a, 0), Arg_GetInt32(a, 1), Arg_GetInt32(a, 2), Arg_GetInt32(a, 3),
                                Arg_GetInt32(a, 4));
}
// The appending forms carry the sprite first.
TBitmap* GrabScreenAfterIndex(const Value* a) { return GrabScreen(a + 1); }
// Moving the pointer on by one lets the plain grab functions read their usual positions 0 onwards,
// while the sprite index stays in front of them at argument 0.
TBitmap* GrabSurfaceAfterIndex(const Value* a) { return GrabSurface(a + 1); }

// Adds one grabbed frame to an existing sprite. The two flags after the grab's arguments are
// optional and count as false when missing. For the screen form flagsAt is 5, so a call with 5
// arguments uses neither and one with 6 sets only removeBack.
void AppendFrameFromGrab(TBitmap* (*grab)(const Value*), const Value* args, int32_t argc, int flagsAt)
{
    CSprite* s = SpriteAt(args, 0);
    if (!s) return;
    // The count is tested on the left of && so that an argument that was not passed is never read.
    const bool removeBack = argc > flagsAt && Arg_GetBool(args, flagsAt);
    const bool smooth = argc > flagsAt + 1 && Arg_GetBool(args, flagsAt + 1);
    std::unique_ptr<CBitmap32> bitmap = TakeGrab(grab(args));
    if (!bitmap) return;
    CSprite_AddFrameFromBitmap(s, bitmap.get(), removeBack, smooth, !removeBack);
    // Comes after the frame has been added, so that instances using this sprite get boxes that
    // take the changed sprite into account.
    Sprite_RefreshInstanceBBoxes(Arg_GetInt32(args, 0));
}

// The frame's own bitmap, else null (data-file frames live on texture pages).
const CBitmap32* FrameBitmap(const CSprite* s, int32_t frame)
{
    // The frame number can come straight from a script, so both ends are checked. The negative
    // test has to come first, because the cast to size_t would turn -1 into a very large number.
    if (frame < 0 || size_t(frame) >= s->bitmaps.size()) return nullptr;
    const CBitmap32* b = s->bitmaps[size_t(frame)];
    return b && b->valid ? b : nullptr;
}

// PNG rows take the bytes R, G, B, A.
void WriteArgbAsPng(const char* file, std::vector<uint32_t> pixels, int width, int height)
{
    // The vector is taken by value because the swap changes it in place; a caller that no longer
    // needs its pixels can move them in. On a little-endian machine the word 0xAARRGGBB lies in
    // memory as B, G, R, A, and exchanging red and blue gives the order PNG wants.
    Bitmap_SwapRedBlueInPlace(pixels.data(), width, height);
    Graphics_WritePNG(file, pixels.data(), width, height);
}

// A bitmap's pixels at width x height, clipped or padded with clear black.
std::vector<uint32_t> PixelsAtSize(const CBitmap32* b, int width, int height)
{
    // Neither side may be negative, since both are widened to size_t for the allocation. A 30 x 40
    // bitmap asked for at 32 x 32 loses its rows 32 to 39 and gets clear pixels in columns 30 and
    // 31.
    std::vector<uint32_t> out(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height && y < b->height; ++y)
        for (int x = 0; x < width && x < b->width; ++x)
            out[size_t(y) * size_t(width) + size_t(x)] = b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
    return out;
}

// ---- textures behind frames ----

// A page entry names its registry texture; a frame without one has its own.
PlatformTexture* ResolveTexture(const TPageEntry* entry, int32_t ownTexture)
{
    // The page entry takes precedence, and the frame's own texture id counts only when there is no
    // entry. An id without a registry entry gives null, which the two loops below skip.
    const int id = entry ? entry->texture : ownTexture;
    const TextureEntry* t = Texture_GetEntry(id);
    return t ? t->platformTexture : nullptr;
}

using TextureStep = void (*)(PlatformTexture*);

// Runs the step once per frame, not once per texture. Frames that share a texture page therefore
// pass the same texture several times, and a step has to tolerate that.
void ForEachSpriteTexture(const CSprite* s, TextureStep step)
{
    for (int32_t f = 0; f < s->frameCount; ++f) {
        // The texture list may be shorter than frameCount, so a frame beyond its end gets -1 in
        // place of an id.
        const int32_t own = size_t(f) < s->textures.size() ? s->textures[size_t(f)] : -1;
        if (PlatformTexture* t = ResolveTexture(CSprite_GetPage(s, f), own)) step(t);
    }
}

void ForEachBackgroundTexture(const CBackground* b, TextureStep step)
{
    if (PlatformTexture* t = ResolveTexture(b->entry, b->texture)) step(t);
}

// Describes one of the four paging builtins, so that PageSingle and PageMulti can serve sprites
// and backgrounds, loading and releasing, with the same code.
struct PagingKind {
    const char* name;  // the builtin's own name, which begins its console lines
    const char* thing;  // "Sprite" or "Background"
    bool sprites;
    bool flush;
};

constexpr PagingKind kSpritePrefetch{"sprite_prefetch", "Sprite", true, false};
constexpr PagingKind kSpriteFlush{"sprite_flush", "Sprite", true, true};
constexpr PagingKind kBackgroundPrefetch{"background_prefetch", "Background", false, false};
constexpr PagingKind kBackgroundFlush{"background_flush", "Background", false, true};

// Only kVector makes the whole call fail. A missing resource is reported on the console, but the
// callers carry on and still answer 0.
enum class Paged { kDone, kMissing, kVector };

// One resource made resident or released; the console line says why not.
Paged PageOne(const PagingKind& k, const char* name, int32_t index)
{
    // The name is handed in separately from k because PageMulti adds "_multi" to it for the
    // console lines.
    TextureStep step = k.flush ? Texture_FlushPlatform : Texture_Prefetch;
    if (k.sprites) {
        if (!Sprite_Exists(index)) {
            g_MainConsole->Output("%s: %s id %d not found\n", name, k.thing, index);
            return Paged::kMissing;
        }
        const CSprite* s = Sprite_Data(index);
        // A vector sprite is turned away before its frames are walked, so none of its textures is
        // loaded or released.
        if (IsVector(s)) {
            g_MainConsole->Output("%s: not supported for vector sprites (sprite id %d)\n", name, index);
            return Paged::kVector;
        }
        ForEachSpriteTexture(s, step);
        return Paged::kDone;
    }
    if (!Background_Exists(index)) {
        g_MainConsole->Output("%s: %s id %d not found\n", name, k.thing, index);
        return Paged::kMissing;
    }
    ForEachBackgroundTexture(Background_Data(index), step);
    return Paged::kDone;
}

void PageSingle(const PagingKind& k, Value* result, const Value* args)
{
    // The result starts at -1 and becomes 0 unless the sprite is a vector sprite. An index that
    // does not exist also ends in 0, after its console line.
    Result_SetReal(result, -1);
    const int32_t index = Arg_GetInt32(args, 0);
    const bool exists = k.sprites ? Sprite_Exists(index) : Background_Exists(index);
    // The batch is flushed before any texture is released, so that drawing already queued is not
    // left waiting on a texture that goes away. The condition leaves the batch alone when PageOne
    // is going to refuse the index anyway.
    if (exists && k.flush && !(k.sprites && IsVector(Sprite_Data(index)))) Batch_Flush();
    const Paged p = PageOne(k, k.name, index);
    if (p != Paged::kVector) Result_SetReal(result, 0);
}

// The kinds accepted as an index in an array. A text is refused even if it spells a number, so
// PageMulti reports that entry rather than converting it.
bool IsNumber(const Value* v)
{
    switch (Value_Kind(v)) {
    case KIND_NUMBER:
    case KIND_INT32:
    case KIND_INT64:
    case KIND_BOOL: return true;
    default: return false;
    }
}

void PageMulti(const PagingKind& k, Value* result, const Value* args)
{
    // The longest name, "background_prefetch_multi", needs 26 characters with its closing zero, so
    // 40 leaves room to spare.
    char name[40];
    std::snprintf(name, sizeof name, "%s_multi", k.name);
    Result_SetReal(result, -1);
    if (Value_Kind(&args[0]) != KIND_ARRAY) {
        g_MainConsole->Output("%s: parameter should be array of sprite indices\n", name);
        return;
    }
    const SharedArray* a = args[0].arr;
    // Only a one-dimensional array is accepted, meaning exactly one row. That row may be empty, in
    // which case the loop does nothing and the result is 0.
    if (!a || !a->rows || a->rowCount != 1) {
        g_MainConsole->Output("%s: array parameter invalid\n", name);
        return;
    }
    // Once before the loop is enough, because nothing in the loop draws. It happens even if every
    // entry later turns out to be unusable.
    if (k.flush) Batch_Flush();
    const ArrayRow& row = a->rows[0];
    for (int32_t i = 0; i < row.length; ++i) {
        Value* item = &row.items[i];
        if (!IsNumber(item)) {
            g_MainConsole->Output("%s: array entry %d has wrong type\n", name, i);
            // A wrong kind costs only this entry, and so does an index that does not exist. The
            // remaining entries are still handled.
            continue;
        }
        // A vector sprite ends the call at once with the result still -1. Entries before it have
        // already been loaded or released and stay that way, and entries after it are not looked
        // at.
        if (PageOne(k, name, Value_ToInt32(item)) == Paged::kVector) return;
    }
    Result_SetReal(result, 0);
}

}  // namespace

// ---- sprites ----

void F_SpriteCollisionMask(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = SpriteAt(args, 0);
    // A missing sprite or one without frames is passed over silently; only a vector sprite is
    // reported as an error.
    if (!s || s->frameCount < 1) return;
    if (IsVector(s)) {
        Error_Report("sprite_collision_mask: not supported for vector sprites", false);
        return;
    }
    // Arguments 3 to 6 form the box and keep the order in which the script gave them.
    const int32_t box[4] = {Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5),
                            Arg_GetInt32(args, 6)};
    s->precise = true;
    // The tolerance is an alpha level; the masks compare whole alpha words.
    const uint32_t tolerance = uint32_t(Arg_GetInt32(args, 8)) << 24;
    // The cast before the shift keeps levels of 128 and more out of the sign bit of a signed
    // number: 128 becomes 0x80000000. Only the low eight bits of the level survive the shift, so
    // 256 would act as 0.
    CSprite_CollisionMask(s, Arg_GetBool(args, 1), Arg_GetInt32(args, 2), box, Arg_GetInt32(args, 7), tolerance);
}

void F_SpriteSetAlphaFromSprite(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* destination = SpriteAt(args, 0);
    const CSprite* source = SpriteAt(args, 1);
    // Both pointers are tested before IsVector reads through them. A missing sprite ends the call
    // without a report, unlike sprite_assign and sprite_merge.
    if (!destination || !source) return;
    if (IsVector(destination))
        return Error_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change is a "
                            "vector sprite",
                            false);
    if (IsVector(source))
        return Error_Report("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                            "transparency from is a vector sprite",
                            false);
    CSprite_SetAlphaFromSprite(destination, source);
}

void F_SpriteAdd(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const char* file = Arg_GetString(args, 0);
    const int32_t frames = Arg_GetInt32(args, 1);
    // The count tells the two forms apart. With 8 or more arguments the four flags are at 2 to 5
    // and the origin at 6 and 7; with fewer, the two flags are at 2 and 3 and the origin at 4 and
    // 5.
    const bool older = argc >= 8;
    const SpriteFlags f = ReadSpriteFlags(args, 2, older);
    const int originAt = older ? 6 : 4;
    Result_SetReal(result, Sprite_AddFromFile(file, frames, f.precise, f.transparent, f.smooth, f.preload,
                                              Arg_GetInt32(args, originAt), Arg_GetInt32(args, originAt + 1)));
}

void F_SpriteReplace(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    // Checks the range of the table, not whether the slot holds a sprite. Only exactly 7 or 9
    // arguments are accepted, because the positions of the flags and the origin depend on the
    // form. All of these refusals give -1, while a replacement that was tried gives 1 or 0.
    if (index < 0 || index >= Sprite_Count() || (argc != 7 && argc != 9)) {
        Result_SetReal(result, -1);
        return;
    }
    const bool older = argc == 9;
    SpriteFlags f = ReadSpriteFlags(args, 3, older);
    // The short form cannot express these two and gets both as true, whereas F_SpriteAdd leaves
    // them false in its own short form.
    if (!older) f.precise = f.preload = true;
    const int originAt = older ? 7 : 5;
    const bool ok = Sprite_Replace(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2), f.precise, f.transparent,
                                   f.smooth, f.preload, Arg_GetInt32(args, originAt), Arg_GetInt32(args, originAt + 1));
    Result_SetReal(result, ok ? 1 : 0);
}

void F_SpriteCreateFromScreen(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Ten arguments make the older form: four for the rectangle, four flags and two for the
    // origin. The short form has two flags and so eight arguments.
    CreateSpriteFromGrab(result, GrabScreen, args, 4, argc >= 10);
}

void F_SpriteCreateFromSurface(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The surface comes before the rectangle, which moves every later position up by one compared
    // with the screen form: flags start at 5 and the older form has 11 arguments.
    CreateSpriteFromGrab(result, GrabSurface, args, 5, argc >= 11);
}

void F_SpriteAddFromScreen(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const CSprite* s = SpriteAt(args, 0);
    // Only the vector case is handled here. A missing sprite falls through to AppendFrameFromGrab,
    // which looks the index up again and returns without a change.
    if (s && IsVector(s)) return Error_Report("sprite_add_from_screen: not supported with vector sprites", false);
    AppendFrameFromGrab(GrabScreenAfterIndex, args, argc, 5);
}

void F_SpriteAddFromSurface(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const CSprite* s = SpriteAt(args, 0);
    if (!s) return;
    if (IsVector(s)) return Error_Report("sprite_add_from_surface: not supported with vector sprites", false);
    // A sprite without bitmaps of its own is refused, so a frame is appended here only where the
    // sprite already keeps pixel data. The screen form makes no such test.
    if (s->bitmaps.empty())
        return Error_Report("sprite_add_from_surface() requires the destination sprite to have been duplicated",
                            false);
    // Argument 0 is the sprite, 1 the surface and 2 to 5 the rectangle, which puts the optional
    // flags at 6 and 7.
    AppendFrameFromGrab(GrabSurfaceAfterIndex, args, argc, 6);
}

void F_SpriteAddAlpha(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Sprite_AddAlpha(Arg_GetString(args, 0), Arg_GetInt32(args, 1), Arg_GetBool(args, 2),
                                           Arg_GetBool(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

void F_SpriteReplaceAlpha(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, -1);
    const int32_t index = Arg_GetInt32(args, 0);
    if (index < 0 || index >= Sprite_Count()) return;
    Sprite_ReplaceAlpha(index, Arg_GetString(args, 1), Arg_GetInt32(args, 2), Arg_GetBool(args, 3),
                        Arg_GetBool(args, 4), Arg_GetInt32(args, 5), Arg_GetInt32(args, 6));
}

void F_SpriteDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    // Only the range is checked here; for an index inside it, the 1 or 0 of the result comes from
    // Sprite_Delete.
    if (index < 0 || index >= Sprite_Count()) {
        Result_SetReal(result, -1);
        return;
    }
    Result_SetReal(result, Sprite_Delete(index) ? 1 : 0);
}

void F_SpriteDuplicate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CSprite* s = SpriteAt(args, 0);
    if (!s) {
        Result_SetReal(result, -1);
        return;
    }
    // The two refusals report an error and leave the result unwritten, while a missing sprite
    // gives -1 without a report.
    if (IsVector(s)) return Error_Report("sprite_duplicate: not supported for vector sprites", false);
    if (IsSkeleton(s)) return Error_Report("sprite_duplicate: not supported for skeleton based sprites", false);
    Result_SetReal(result, Sprite_Duplicate(Arg_GetInt32(args, 0)));
}

namespace {

// The refusal messages of one builtin, one for each case that CombinablePair can turn down, so
// that the checks are shared but the wording names the right function and the sprite at fault.
struct PairTexts {
    const char* missing;
    const char* vectorDestination;
    const char* vectorSource;
    const char* skeletonDestination;
    const char* skeletonSource;
};

// Both sprites, when they exist and neither is of a kind that cannot be
// combined; else the refusal is reported.
bool CombinablePair(const Value* args, const PairTexts& t, CSprite** destination, const CSprite** source)
{
    *destination = SpriteAt(args, 0);
    *source = SpriteAt(args, 1);
    // The chain stops at the first reason, so at most one error is reported. The test for missing
    // sprites has to come first because the later ones read through both pointers. On refusal the
    // two outputs have been written all the same and may be null.
    const char* refusal = nullptr;
    if (!*destination || !*source)
        refusal = t.missing;
    else if (IsVector(*destination))
        refusal = t.vectorDestination;
    else if (IsVector(*source))
        refusal = t.vectorSource;
    else if (IsSkeleton(*destination))
        refusal = t.skeletonDestination;
    else if (IsSkeleton(*source))
        refusal = t.skeletonSource;
    if (refusal) Error_Report(refusal, false);
    return !refusal;
}

}  // namespace

void F_SpriteAssign(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    static const PairTexts kTexts{
        "Cannot assign to or from non-existing sprite",
        "sprite_assign: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_assign: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_assign: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_assign: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    CSprite* destination = nullptr;
    const CSprite* source = nullptr;
    if (!CombinablePair(args, kTexts, &destination, &source)) return;
    // The core works on table indices here, so the pointers from CombinablePair serve only for the
    // checks. A failure inside the core gets a report of its own.
    if (!Sprite_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) Error_Report("Error assigning a sprite.", false);
}

void F_SpriteMerge(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    static const PairTexts kTexts{
        "Cannot merge to or from non-existing sprite",
        "sprite_merge: not supported for vector sprites - destination sprite is a vector sprite",
        "sprite_merge: not supported for vector sprites - source sprite is a vector sprite",
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite",
        "sprite_merge: not supported for skeleton based sprites - source sprite is a skeleton sprite"};
    CSprite* destination = nullptr;
    const CSprite* source = nullptr;
    if (!CombinablePair(args, kTexts, &destination, &source)) return;
    CSprite_Merge(destination, source);
}

void F_SpriteSave(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const CSprite* s = SpriteAt(args, 0);
    if (!s) return;
    if (IsVector(s)) return Error_Report("sprite_save: not supported for vector sprites", false);
    const CBitmap32* b = FrameBitmap(s, Arg_GetInt32(args, 1));
    if (!b) {
        g_MainConsole->Output("sprite_save() failed - no bitmap data available\n");
        return;
    }
    // The picture takes the size of the sprite, not that of the frame's bitmap, so PixelsAtSize
    // cuts off or pads the difference.
    WriteArgbAsPng(Arg_GetString(args, 2), PixelsAtSize(b, s->width, s->height), s->width, s->height);
}

void F_SpriteSaveStrip(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const CSprite* s = SpriteAt(args, 0);
    const char* file = Arg_GetString(args, 1);
    if (!s || s->frameCount < 1 || !file || !*file) return;
    if (IsVector(s)) return Error_Report("sprite_save_strip: not supported for vector sprites", false);
    // The product is formed in 64 bits because many wide frames can exceed 32 bits before the
    // limit below is tested. For 100 frames of 64 x 64 the strip is 6400 wide and has 409600
    // pixels.
    const int64_t stripWidth = int64_t(s->frameCount) * s->width;
    const int64_t pixels = stripWidth * s->height;
    // A bitmap's sides and size are 32-bit; a strip beyond that cannot be made.
    if (s->width < 1 || s->height < 1 || stripWidth > INT32_MAX || pixels > INT32_MAX / 4) {
        g_MainConsole->Output("sprite_save_strip() failed - the strip of %d frames of %d x %d is too large\n",
                              s->frameCount, s->width, s->height);
        return;
    }
    // Starts as opaque black, so places that a smaller frame bitmap does not cover come out black,
    // not clear as they do in sprite_save.
    std::vector<uint32_t> strip(size_t(pixels), 0xFF000000u);
    for (int32_t f = 0; f < s->frameCount; ++f) {
        const CBitmap32* b = FrameBitmap(s, f);
        // One frame without a bitmap abandons the whole strip. The file is written only after the
        // loop, so no partial picture is left behind.
        if (!b) {
            g_MainConsole->Output("sprite_save_strip() failed - Missing bitmap data\n");
            return;
        }
        for (int y = 0; y < s->height && y < b->height; ++y)
            for (int x = 0; x < s->width && x < b->width; ++x)
                strip[size_t(y) * size_t(stripWidth) + size_t(f) * size_t(s->width) + size_t(x)] =
                    b->pixels[size_t(y) * size_t(b->width) + size_t(x)];
    }
    // The pixels are moved rather than copied, because a strip can be large and is not used again
    // here. The narrowing to int is covered by the limit tested above.
    WriteArgbAsPng(file, std::move(strip), int(stripWidth), s->height);
}

void F_SpritePrefetch(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageSingle(kSpritePrefetch, result, args);
}
void F_SpriteFlush(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageSingle(kSpriteFlush, result, args);
}
void F_SpritePrefetchMulti(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageMulti(kSpritePrefetch, result, args);
}
void F_SpriteFlushMulti(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageMulti(kSpriteFlush, result, args);
}

namespace {
// The lookup for the speed builtins. Unlike SpriteAt it writes a console line for an unknown
// index, so its callers need only handle the null.
CSprite* SpriteForSpeed(const Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (Sprite_Exists(index)) return Sprite_Data(index);
    g_MainConsole->Output("Sprite id %d not found\n", index);
    return nullptr;
}
}  // namespace

void F_SpriteSetSpeed(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CSprite* s = SpriteForSpeed(args)) {
        // Both values are stored as given, without a range check, and an unknown sprite changes
        // nothing.
        s->playbackSpeed = Arg_GetFloat(args, 1);
        s->speedType = Arg_GetInt32(args, 2);
    }
}

void F_SpriteGetSpeedType(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CSprite* s = SpriteForSpeed(args);
    // An unknown sprite gives -1 in addition to the console line.
    Result_SetReal(result, s ? s->speedType : -1);
}

void F_SpriteGetSpeed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CSprite* s = SpriteForSpeed(args);
    // The widening shows the rounding of the stored speed: if it is a float, 0.1 reads back as
    // about 0.10000000149. A speed that was set to -1 cannot be told from the answer for an
    // unknown sprite.
    Result_SetReal(result, s ? double(s->playbackSpeed) : -1);
}

// ---- backgrounds ----

namespace {
void CreateBackgroundFromGrab(Value* result, TBitmap* (*grab)(const Value*), const Value* args, int flagsAt,
                              bool older)
{
    // As with sprites, the slot and its index come first, so a failed grab leaves an empty
    // background whose index the script already has.
    const int32_t index = Background_AddEmpty();
    Result_SetReal(result, index);
    const bool transparent = Arg_GetBool(args, flagsAt), smooth = Arg_GetBool(args, flagsAt + 1);
    // Only the older form carries a preload argument. In the short form it is true, which differs
    // from the create builtins for sprites, where it is false.
    const bool preload = older ? Arg_GetBool(args, flagsAt + 2) : true;
    std::unique_ptr<CBitmap32> bitmap = TakeGrab(grab(args));
    if (!bitmap) return;
    // The background is built from the raw pixels, which stay owned by the local bitmap and are
    // freed on return.
    CBackground_CreateFromBitmap(Background_Data(index), bitmap->pixels, bitmap->width, bitmap->height, transparent,
                                 smooth, preload, !transparent);
}
}  // namespace

void F_BackgroundCreateFromScreen(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // Four arguments for the rectangle, then transparent, smooth and, in the older form, preload
    // make 7. Backgrounds have no origin, so fewer arguments are needed than for sprites.
    CreateBackgroundFromGrab(result, GrabScreen, args, 4, argc >= 7);
}

void F_BackgroundCreateFromSurface(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    // The surface in front moves the flags to 5 and the older form to 8 arguments.
    CreateBackgroundFromGrab(result, GrabSurface, args, 5, argc >= 8);
}

void F_BackgroundAddAlpha(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Background_AddAlpha(Arg_GetString(args, 0), true));
}

void F_BackgroundSave(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const char* file = Arg_GetString(args, 1);
    // A missing background and a missing or empty file name share this one report. The check comes
    // before Background_Data so that only an existing index is looked up.
    if (!Background_Exists(index) || !file || !*file)
        return Error_Report("Trying to save non-existing background bitmap.", false);
    const CBackground* b = Background_Data(index);
    // The sizes are tested along with the bitmap because PixelsAtSize allocates width times height
    // and must not be given a negative side.
    if (!b->bitmap || !b->bitmap->valid || b->width < 1 || b->height < 1) {
        g_MainConsole->Output("background_save() failed - no bitmap data available\n");
        return;
    }
    WriteArgbAsPng(file, PixelsAtSize(b->bitmap, b->width, b->height), b->width, b->height);
}

void F_BackgroundPrefetch(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageSingle(kBackgroundPrefetch, result, args);
}
void F_BackgroundFlush(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageSingle(kBackgroundFlush, result, args);
}
void F_BackgroundPrefetchMulti(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageMulti(kBackgroundPrefetch, result, args);
}
void F_BackgroundFlushMulti(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    PageMulti(kBackgroundFlush, result, args);
}
