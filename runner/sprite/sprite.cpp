// The sprite table, the SPRT reader and the frames of a sprite.
#include "runner/sprite/sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "runner/core/console.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/core/chunk_readers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/vector_sprite.h"

namespace {

// Slot i of both vectors describes sprite i, so they grow and shrink together. The table owns the
// sprites (delete) and the name texts (delete[]); a sprite's own name pointer refers to the text
// held here. The map gives a name's index, and for duplicates the slot entered last.
struct SpriteTable {
    std::vector<CSprite*> sprites;
    std::vector<char*> names;
    std::unordered_map<std::string, int32_t> lookup;
};
SpriteTable g_Sprites;

// The result comes from new char[], so it has to be released with delete[].
char* CopyText(const char* text)
{
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

using namespace datafile::sprt;

bool LayerFormat() { return Game_Header.majorVersion >= 2; }

// A version word, from version 8 page entries of the vector's bitmaps, then
// the vector block, which runs to the end of the file at most.
bool LoadVectorTail(CSprite* s, const datafile::Reader& r, const uint8_t* data, size_t size, size_t at)
{
    uint32_t version = 0;
    if (!r.U32(at, &version)) return false;
    at += 4;
    std::vector<TPageEntry*> pages;
    if (version >= 8) {
        uint32_t count = 0;
        // Once the whole offset table is known to lie in the file, the reads in the loop need no
        // check of their own.
        if (!r.U32(at, &count) || !r.Contains(at + 4, size_t(count) * 4)) return false;
        for (uint32_t k = 0; k < count; ++k) {
            uint32_t offset = 0;
            r.U32(at + 4 + size_t(k) * 4, &offset);
            if (offset != 0 && !r.Contains(offset, sizeof(TPageEntry))) return false;
            pages.push_back(offset ? reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(data) + offset) : nullptr);
        }
        // Steps over the count word and the offsets: 3 entries move the position by 4 + 3 * 4 = 16
        // bytes, to the start of the vector block.
        at += 4 + size_t(count) * 4;
    }
    if (at >= size) return false;
    s->vectorFromData = true;
    // The page entries are in place before the vector is loaded, and are dropped again if that
    // load fails.
    s->pages = std::move(pages);
    if (CSprite_LoadVector(s, data + at, size - at, s->xorigin, s->yorigin)) return true;
    s->pages.clear();
    return false;
}

// A skipped word, the five lengths and sizes, then the JSON text, the atlas
// text and the page image. An invalid skeleton still loads the sprite: it
// draws nothing, as without the runtime.
bool LoadSkeletonTail(CSprite* s, const datafile::Reader& r, const uint8_t* data, size_t at)
{
    int32_t w[5] = {};
    for (int k = 0; k < 5; ++k)
        if (!r.I32(at + 4 + size_t(k) * 4, &w[k])) return false;
    // Negative lengths are refused here because the cast to size_t below would turn them into huge
    // values.
    if (w[0] < 0 || w[1] < 0 || w[2] < 0) return false;
    // The skipped word and five 4-byte values: 4 + 5 * 4 = 24 bytes.
    const size_t block = at + 24;
    if (!r.Contains(block, size_t(w[0]) + size_t(w[1]) + size_t(w[2]))) return false;
    // Owned by the sprite; CSprite_Clear releases and deletes it.
    s->skeleton = new SkeletonSprite;
    SkeletonSprite_LoadFromData(s->skeleton, data + block, w[0], w[1], w[2], w[3], w[4]);
    // With the largest int32_t as the count, CSprite_WrapFrame returns frames 0 to 2147483646
    // unchanged.
    s->frameCount = 2147483647;
    return true;
}

}  // namespace

CSprite::CSprite() { CSprite_Clear(this); }

CSprite::~CSprite()
{
    CSprite_Clear(this);
}

// Frees what the sprite owns and puts it back into an empty bitmap form. It serves the
// constructor, the destructor and a reload, so it must cope with a sprite that holds nothing. Page
// entries and packed masks inside the data file are just forgotten, and the name text is left to
// the table.
void CSprite_Clear(CSprite* s)
{
    CSprite_FreeTextures(s);
    // Known entries are registered by address, so they have to be withdrawn before the vector that
    // holds them is cleared.
    for (TPageEntry& e : s->ownPages) TPage_RemoveKnownEntry(&e);
    s->ownPages.clear();
    s->ownsPageEntries = false;
    for (CBitmap32* b : s->bitmaps) delete b;
    s->bitmaps.clear();
    s->textures.clear();
    s->pages.clear();
    CSprite_FreeMasks(s);
    CSprite_FreeVector(s);
    if (s->skeleton) {
        SkeletonSprite_Release(s->skeleton);
        delete s->skeleton;
        s->skeleton = nullptr;
    }
    s->packedMasks = nullptr;
    s->packedMaskCount = 0;
    s->frameCount = 0;
    s->width = s->height = 1;
    s->xorigin = s->yorigin = 0;
    s->bboxLeft = s->bboxTop = s->bboxRight = s->bboxBottom = 0;
    s->bboxMode = 0;
    s->precise = true;
    s->transparent = true;
    s->smooth = false;
    s->preload = true;
    s->kind = kSpriteBitmap;
    s->vectorFromData = false;
    s->name = nullptr;
    s->index = 0;
}

int32_t Sprite_CullRadiusOf(float distance)
{
    // Written as a negated "less than" so that NaN, which fails every comparison, is caught too.
    // It also keeps the cast below within int32_t.
    if (!(distance < 2147483648.0f)) return kSpriteNeverCulled;
    return distance > 0 ? int32_t(distance) : 0;
}

int32_t Sprite_CullRadius(int32_t width, int32_t height, int32_t xorigin, int32_t yorigin)
{
    // 64-bit corners, so that subtracting an origin of the opposite sign cannot overflow. For a 32
    // x 48 sprite with origin (16, 24) every corner gives 16 * 16 + 24 * 24 = 832, whose root 28.8
    // rounds up to 29.
    const int64_t xs[2] = {0, width}, ys[2] = {0, height};
    float d = 0;
    for (int64_t cx : xs)
        for (int64_t cy : ys) {
            // Each square is below 2^64; a sum past that is far beyond any radius.
            const uint64_t dx = uint64_t(std::abs(cx - xorigin)), dy = uint64_t(std::abs(cy - yorigin));
            const uint64_t xx = dx * dx, yy = dy * dy;
            if (xx > UINT64_MAX - yy) return kSpriteNeverCulled;
            d = std::max(d, std::ceil(std::sqrt(float(xx + yy))));
        }
    return Sprite_CullRadiusOf(d);
}

// Reads the fixed fields, then the tail that the sprite's kind calls for. Damage is gathered in
// one flag rather than ending the load at once, so the sprite keeps whatever fields could be read.
// Page entries and packed masks stay pointers into `data`, which therefore has to outlive their
// use.
bool CSprite_LoadFromChunk(CSprite* s, const uint8_t* data, size_t size, uint32_t entry)
{
    CSprite_Clear(s);
    const datafile::Reader r(data, size);
    // A read past the end yields 0, so the fields of a cut entry get a defined value.
    auto i32 = [&](size_t at) {
        int32_t v = 0;
        r.I32(size_t(entry) + at, &v);
        return v;
    };
    bool sound = r.Contains(entry, kOldTail);
    s->width = i32(kWidth);
    s->height = i32(kHeight);
    // Sizes are clamped to zero because the mask size and the cull radius are computed from them.
    if (s->width < 0 || s->height < 0) {
        sound = false;
        s->width = std::max(s->width, 0);
        s->height = std::max(s->height, 0);
    }
    s->bboxLeft = i32(kBBoxLeft);
    s->bboxRight = i32(kBBoxRight);
    s->bboxBottom = i32(kBBoxBottom);
    s->bboxTop = i32(kBBoxTop);
    s->transparent = i32(kTransparent) != 0;
    s->smooth = i32(kSmooth) != 0;
    s->preload = i32(kPreload) != 0;
    s->bboxMode = i32(kBBoxMode);
    const int32_t collision = i32(kCollisionKind);
    s->precise = collision == 1;
    s->rotatedRect = collision == 2;
    s->xorigin = i32(kXOrigin);
    s->yorigin = i32(kYOrigin);
    const int32_t frameWord = i32(kFrameCount);
    size_t at = size_t(entry) + kOldTail;
    int32_t frames = frameWord;
    // -1 in the frame count's place marks the newer layout: the kind is stored explicitly and the
    // tail starts at kNewTail. Otherwise the word is the frame count itself.
    if (frameWord == -1) {
        s->kind = i32(kKind);
        at = size_t(entry) + kNewTail;
        frames = 0;
        // From major version 2 the newer layout has two more words here, the playback speed and
        // its type, before the kind's own data.
        if (LayerFormat()) {
            r.F32(at, &s->playbackSpeed);
            uint32_t type = 0;
            r.U32(at + 4, &type);
            s->speedType = int32_t(type);
            at += 8;
        }
    } else if (frameWord < 0) {
        sound = false;
        frames = 0;
    }
    if (sound && s->kind == kSpriteBitmap) {
        // In these files a count still at zero is stored in front of the offset table, so it is
        // read here and stepped over.
        if (LayerFormat() && frames == 0) {
            if (!r.I32(at, &frames) || frames < 0) sound = false, frames = 0;
            at += 4;
        }
        // The offset table must lie in the file before anything is sized by it.
        if (!r.Contains(at, size_t(frames) * 4)) {
            sound = false;
            frames = 0;
        }
        s->frameCount = frames;
        s->pages.assign(size_t(frames), nullptr);
        for (int32_t f = 0; f < frames; ++f) {
            uint32_t offset = 0;
            r.U32(at + size_t(f) * 4, &offset);
            if (offset == 0) continue;
            // A bad offset does not stop the loop, but it marks the entry as damaged, and the
            // cleanup further down then nulls all the frames.
            if (!r.Contains(offset, sizeof(TPageEntry))) {
                sound = false;
                continue;
            }
            s->pages[size_t(f)] = reinterpret_cast<TPageEntry*>(const_cast<uint8_t*>(data) + offset);
        }
        at += size_t(frames) * 4;
        int32_t maskCount = 0;
        if (sound && r.I32(at, &maskCount) && maskCount > 0) {
            // Packed masks hold one bit per pixel in rows of whole bytes: a width of 17 takes (17
            // + 7) / 8 = 3 bytes.
            const size_t rowBytes = (size_t(s->width) + 7) / 8;
            // A block too large to count cannot lie in the file either.
            size_t block = 0;
            // Count, height and row size come from the file, so their product may overflow; a
            // wrapped product could slip through the Contains check below.
            const bool counted = !__builtin_mul_overflow(size_t(maskCount), size_t(s->height), &block) &&
                                 !__builtin_mul_overflow(block, rowBytes, &block);
            if (counted && r.Contains(at + 4, block)) {
                s->packedMaskCount = maskCount;
                s->packedMasks = data + at + 4;
                s->masksPerFrame = maskCount == frames;
            } else {
                sound = false;
            }
        }
        // The frame count stays while every frame becomes null, so frame numbers still wrap and
        // CSprite_GetPage returns null for them.
        if (!sound) {
            s->pages.assign(size_t(frames), nullptr);
            s->packedMaskCount = 0;
            s->packedMasks = nullptr;
        }
        s->cullRadius = Sprite_CullRadius(s->width, s->height, s->xorigin, s->yorigin);
    }
    if (sound && s->kind == kSpriteVector) sound = LoadVectorTail(s, r, data, size, at);
    if (sound && s->kind == kSpriteSkeleton) sound = LoadSkeletonTail(s, r, data, at);
    return sound;
}

void CSprite_FreeTextures(CSprite* s)
{
    // Freed ids become -1, so a second call, such as the one in the destructor after
    // Sprite_FreeAll, frees nothing twice.
    for (int32_t& id : s->textures)
        if (id >= 0) {
            Texture_Free(id);
            id = -1;
        }
}

void CSprite_CreateTextures(CSprite* s)
{
    CSprite_FreeTextures(s);
    // Pages that the sprite does not own mean the data-file form, whose frames lie on texture
    // pages and need no textures of their own. The same test tells the two forms apart in the
    // functions below.
    if (!s->pages.empty() && !s->ownsPageEntries) return;
    // Every frame starts at -1, and those without a bitmap or past the end of the bitmaps keep it.
    s->textures.assign(size_t(std::max(s->frameCount, 0)), -1);
    for (size_t f = 0; f < s->textures.size() && f < s->bitmaps.size(); ++f) {
        if (!s->bitmaps[f]) continue;
        s->textures[f] = Texture_CreateFromBitmap(s->bitmaps[f]);
        if (s->preload && s->textures[f] >= 0) Texture_Preload(s->textures[f]);
    }
}

// Gives a sprite made of bitmaps one page entry per frame, so that drawing code can treat both
// forms alike. It copies the texture ids, so CSprite_CreateTextures has to run first, and this has
// to run again when the textures change.
void CSprite_BuildPageEntries(CSprite* s)
{
    if (!s->pages.empty() && !s->ownsPageEntries) return;
    // The old entries are withdrawn first, since the assignment below overwrites or moves them.
    for (TPageEntry& e : s->ownPages) TPage_RemoveKnownEntry(&e);
    // Sized once before the loop: the addresses stored in `pages` and registered as known entries
    // hold as long as this vector is not resized.
    s->ownPages.assign(s->bitmaps.size(), TPageEntry{});
    s->pages.assign(s->bitmaps.size(), nullptr);
    for (size_t f = 0; f < s->bitmaps.size(); ++f) {
        TPageEntry& e = s->ownPages[f];
        const CBitmap32* b = s->bitmaps[f];
        const int16_t w = int16_t(b ? b->GetWidth() : 0), h = int16_t(b ? b->GetHeight() : 0);
        e.width = e.targetWidth = e.fullWidth = w;
        e.height = e.targetHeight = e.fullHeight = h;
        e.texture = int16_t(f < s->textures.size() ? s->textures[f] : -1);
        s->pages[f] = &e;
        TPage_AddKnownEntry(&e);
    }
    s->ownsPageEntries = true;
}

int32_t CSprite_WrapFrame(const CSprite* s, int64_t frame)
{
    if (s->frameCount <= 0) return 0;
    // C++ gives the remainder the sign of the dividend, so negative frames need one more step.
    // With 4 frames, 9 becomes 1, and -1 leaves -1, which becomes 3.
    int64_t f = frame % s->frameCount;
    if (f < 0) f += s->frameCount;
    return int32_t(f);
}

TPageEntry* CSprite_GetPage(const CSprite* s, int32_t frame)
{
    const size_t f = size_t(CSprite_WrapFrame(s, frame));
    return f < s->pages.size() ? s->pages[f] : nullptr;
}

// The handle has two meanings: the address of a page entry in the data-file form, a registry id
// otherwise. Either way -1 stands for no texture.
intptr_t CSprite_GetTexture(const CSprite* s, int32_t frame)
{
    if (s->kind == kSpriteVector || s->frameCount <= 0) return -1;
    const size_t f = size_t(CSprite_WrapFrame(s, frame));
    if (!s->pages.empty() && !s->ownsPageEntries)
        return f < s->pages.size() ? reinterpret_cast<intptr_t>(s->pages[f]) : -1;
    return f < s->textures.size() ? s->textures[f] : -1;
}

void CSprite_GetFrameBox(const CSprite* s, int32_t frame, int32_t box[4])
{
    box[0] = box[1] = box[2] = box[3] = 0;
    // Unlike the page and texture lookups, this one does not wrap the frame number.
    if (frame < 0 || frame >= s->frameCount) return;
    const size_t f = size_t(frame);
    if (!s->pages.empty() && !s->ownsPageEntries) {
        const TPageEntry* e = f < s->pages.size() ? s->pages[f] : nullptr;
        if (!e) return;
        box[0] = e->xOffset, box[1] = e->yOffset;
        // Right and bottom lie one past the last pixel: an offset of 8 and a width of 16 give 24.
        box[2] = e->xOffset + e->width, box[3] = e->yOffset + e->height;
    } else if (f < s->bitmaps.size() && s->bitmaps[f]) {
        s->bitmaps[f]->GetOpaqueBounds(box);
    }
}

TBitmap* CSprite_GetFrameTBitmap(const CSprite* s, int32_t frame)
{
    if (s->kind != kSpriteBitmap || frame < 0 || size_t(frame) >= s->bitmaps.size() || !s->bitmaps[size_t(frame)])
        return nullptr;
    return s->bitmaps[size_t(frame)]->ToTBitmap();
}

void CSprite_SetBBoxMode(CSprite* s, int32_t mode)
{
    // Modes from 3 up are ignored, and an unchanged mode skips recomputing the bounds.
    if (mode >= 3 || mode == s->bboxMode) return;
    s->bboxMode = mode;
    Sprite_ComputeBounds(s);
}

void CSprite_SetPrecise(CSprite* s, bool precise)
{
    if (precise == s->precise) return;
    s->precise = precise;
    // Masks are rebuilt for bitmap sprites alone; for the other kinds just the flag changes.
    if (s->kind == kSpriteBitmap) CSprite_BuildMasks(s);
}

// ---- the table ----

void Sprite_FreeAll()
{
    for (char* n : g_Sprites.names) delete[] n;
    // All textures are released before the first sprite is deleted. The destructors then find the
    // ids at -1.
    for (CSprite* s : g_Sprites.sprites)
        if (s) CSprite_FreeTextures(s);
    for (CSprite* s : g_Sprites.sprites) delete s;
    g_Sprites.sprites.clear();
    g_Sprites.names.clear();
    g_Sprites.lookup.clear();
}

void Sprite_Init() { Sprite_FreeAll(); }

// Replaces the whole table with the sprites of the chunk. The offset table is held to the chunk's
// bounds, while entries and names may lie anywhere in the file, hence the two readers. A damaged
// sprite is reported and still takes its slot, so the indexes match the file.
bool Sprite_LoadSPRT(const uint8_t* body, uint32_t length, const uint8_t* data, size_t dataSize)
{
    const datafile::Reader file(data, dataSize);
    const size_t base = size_t(body - data);
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    chunk.U32(base, &count);
    // The offset table must lie in the chunk before the table is sized.
    if (!chunk.Contains(base + 4, size_t(count) * 4)) {
        g_DebugConsole->Output("SPRT: %u entries do not fit the chunk\n", count);
        // The load goes on with an empty table and still returns true.
        count = 0;
    }
    Sprite_FreeAll();
    g_Sprites.sprites.assign(count, nullptr);
    g_Sprites.names.assign(count, nullptr);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t offset = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &offset);
        // A zero offset leaves a null sprite and a null name in the slot.
        if (offset == 0) continue;
        CSprite* s = new CSprite();
        const bool sound = CSprite_LoadFromChunk(s, data, dataSize, offset);
        uint32_t nameRef = 0;
        std::string_view text;
        std::string name;
        if (file.U32(size_t(offset) + kName, &nameRef) && file.Text(nameRef, &text)) name.assign(text);
        if (!sound) g_DebugConsole->Output("Sprite %u (%s) is damaged: loaded without frames or masks\n", i, name.c_str());
        // When a name occurs twice, the later index replaces the earlier one in the map.
        g_Sprites.lookup[name] = int32_t(i);
        g_Sprites.names[i] = CopyText(name.c_str());
        g_Sprites.sprites[i] = s;
        s->index = int32_t(i);
        s->name = g_Sprites.names[i];
    }
    return true;
}

bool Sprite_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    return Sprite_LoadSPRT(body, length, data, GameData_FileSize(body, length, data));
}

void Sprite_InitTextures()
{
    for (CSprite* s : g_Sprites.sprites)
        if (s) {
            // Textures come first because the page entries copy their ids. Sprites in the
            // data-file form pass through both calls without getting either.
            CSprite_CreateTextures(s);
            CSprite_BuildPageEntries(s);
        }
}

int32_t Sprite_Count() { return int32_t(g_Sprites.sprites.size()); }

bool Sprite_Exists(int32_t index) { return Sprite_Data(index) != nullptr; }

// The bounds check that the other lookups rely on. Null means either an index out of range or an
// empty slot.
CSprite* Sprite_Data(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Sprites.sprites.size()) return nullptr;
    return g_Sprites.sprites[size_t(index)];
}

const char* Sprite_GetName(int32_t index)
{
    static const char kUndefined[] = "<undefined>";
    const CSprite* s = Sprite_Data(index);
    return s && s->name ? s->name : kUndefined;
}

int32_t Sprite_Find(const char* name)
{
    if (!name) return -1;
    const auto it = g_Sprites.lookup.find(name);
    return it == g_Sprites.lookup.end() ? -1 : it->second;
}

// A null name is stored and mapped as an empty string, whereas a null sprite gets a slot with no
// name and no map entry.
int32_t Sprite_Append(CSprite* sprite, const char* name)
{
    const int32_t index = Sprite_Count();
    g_Sprites.sprites.push_back(sprite);
    g_Sprites.names.push_back(sprite ? CopyText(name ? name : "") : nullptr);
    if (!sprite) return index;
    g_Sprites.lookup[g_Sprites.names.back()] = index;
    sprite->index = index;
    sprite->name = g_Sprites.names.back();
    return index;
}

int32_t Sprite_GrowTable()
{
    g_Sprites.sprites.push_back(nullptr);
    g_Sprites.names.push_back(nullptr);
    return Sprite_Count() - 1;
}

void Sprite_ShrinkTable()
{
    if (g_Sprites.sprites.empty()) return;
    const int32_t last = Sprite_Count() - 1;
    // The sprite goes first and its name second, while the slot still exists; both helpers check
    // the index against the table's size, so the pops come last.
    Sprite_SetSlot(last, nullptr);
    Sprite_ClearSlotName(last);
    g_Sprites.sprites.pop_back();
    g_Sprites.names.pop_back();
}

void Sprite_SetSlot(int32_t index, CSprite* sprite)
{
    if (index < 0 || index >= Sprite_Count()) return;
    CSprite*& slot = g_Sprites.sprites[size_t(index)];
    // Storing the sprite that is already there must not delete it.
    if (slot != sprite) delete slot;
    slot = sprite;
    // The new sprite takes over the slot's index and name text; the slot's name itself is not
    // changed here.
    if (sprite) Sprite_StoreIndexAndName(index);
}

void Sprite_StoreIndexAndName(int32_t index)
{
    CSprite* s = Sprite_Data(index);
    if (!s) return;
    s->index = index;
    s->name = g_Sprites.names[size_t(index)];
}

void Sprite_SetSlotName(int32_t index, const char* name, bool addToMap)
{
    if (index < 0 || index >= Sprite_Count() || !name) return;
    char*& slot = g_Sprites.names[size_t(index)];
    // If the caller passes the slot's own text there is nothing to copy, and freeing it would
    // leave `name` dangling.
    if (slot != name) {
        // Copied before the old text is freed, since `name` might point into that text.
        char* copy = CopyText(name);
        Sprite_ClearSlotName(index);
        slot = copy;
    }
    if (addToMap) g_Sprites.lookup[slot] = index;
    // The sprite's name pointer was cleared along with the old text, so it is linked to the new
    // one here.
    Sprite_StoreIndexAndName(index);
}

void Sprite_ClearSlotName(int32_t index)
{
    if (index < 0 || index >= Sprite_Count()) return;
    char*& slot = g_Sprites.names[size_t(index)];
    if (!slot) return;
    // Another slot may have taken the same name since; its entry stays.
    const auto it = g_Sprites.lookup.find(slot);
    // The map is searched by the slot's text, so this has to happen before that text is freed.
    if (it != g_Sprites.lookup.end() && it->second == index) g_Sprites.lookup.erase(it);
    // The sprite shares this text, so its pointer is cleared before the delete below.
    if (CSprite* s = g_Sprites.sprites[size_t(index)]; s && s->name == slot) s->name = nullptr;
    delete[] slot;
    slot = nullptr;
}

// Returns null for an unnamed slot, where Sprite_GetName gives "<undefined>".
const char* Sprite_SlotName(int32_t index)
{
    if (index < 0 || index >= Sprite_Count()) return nullptr;
    return g_Sprites.names[size_t(index)];
}

// What the instance code reads of a sprite.
bool Sprite_GetShape(int32_t index, SpriteShape* out)
{
    // The last field is the collision shape: 1 for precise, 2 for a rotated rectangle, 0
    // otherwise. Precise wins when both flags are set, which can happen after CSprite_SetPrecise.
    const CSprite* s = Sprite_Data(index);
    if (!s) return false;
    *out = SpriteShape{s->width,     s->height,      s->xorigin,  s->yorigin,    s->bboxLeft,
                       s->bboxTop,   s->bboxRight,   s->bboxBottom, s->frameCount, s->precise,
                       s->precise ? 1 : s->rotatedRect ? 2 : 0};
    return true;
}
