// Filling rooms with layers: from the data file's room records, from a room's
// template when the live room is made, and from a saved room.
#include <cstring>
#include <string>
#include <vector>

#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/io/buffer.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/run/rooms.h"

namespace {

// ---- the data file's layer records ----

enum RoomLayerType : int32_t {
    // These numbers are the file's own layer types and pick the branch in ReadLayerRecord; the
    // elements made there carry separate kinds. A type outside 1 to 4 still loads, as a layer with
    // its header fields and no elements.
    kRoomLayerBackground = 1,
    kRoomLayerInstances = 2,
    kRoomLayerAssets = 3,
    kRoomLayerTiles = 4,
};

// Byte sizes to check before fields are read, at four bytes a field: 36 covers nine header fields,
// from the name reference at 0 to the visible flag at 32.
constexpr size_t kLayerHeader = 36;
constexpr size_t kBackgroundPart = 40;
constexpr size_t kAssetTileSize = 48;
constexpr size_t kAssetSpriteSize = 44;

// Red and blue exchanged: the file keeps background colours as 0xRRGGBB.
uint32_t ScriptColour(uint32_t c) { return ((c & 0xFFFFFF) >> 16) | ((c & 0xFF) << 16) | (c & 0xFF00); }
float AlphaOf(uint32_t c) { return float(c >> 24) / 255.0f; }

// Reads records by absolute offset in the data file. I32, U32 and F32 drop the result of the read
// and start from 0, so a caller must prove the range with Contains or List before it believes a
// value.
class LayerRecordReader {
public:
    LayerRecordReader(const uint8_t* data, size_t size, uint32_t roomIndex)
        : file_(data, size), room_(roomIndex)
    {
    }

    // The list {count, offsets} at `at`: its entries, each of at least
    // `minimum` bytes; false (with a message) when the list is damaged.
    bool List(uint32_t at, size_t minimum, const char* what, std::vector<uint32_t>* out) const
    {
        out->clear();
        if (at == 0) return true;
        int32_t count = 0;
        // The whole offset table is proved here: a list at 100 with a count of 3 needs bytes 104
        // to 115. The negative test comes before the cast to size_t, which would turn -1 into a
        // huge count.
        if (!file_.I32(at, &count) || count < 0 || !file_.Contains(size_t(at) + 4, size_t(count) * 4)) {
            Fault("its %s list runs past the end of the data file", what);
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            uint32_t entry = 0;
            file_.U32(size_t(at) + 4 + size_t(i) * 4, &entry);
            if (entry == 0 || !file_.Contains(entry, minimum)) {
                Fault("%s record %d lies outside the data file", what, int(i));
                return false;
            }
            out->push_back(entry);
        }
        return true;
    }

    // The text at a reference, inside the file; null for 0 or damage.
    const char* Name(uint32_t at, bool* ok) const
    {
        // Null has two meanings here, so callers look at ok: a reference of 0 is a layer without a
        // name and leaves ok alone, while a bad reference clears it.
        uint32_t ref = 0;
        file_.U32(at, &ref);
        if (ref == 0) return nullptr;
        std::string_view text;
        if (!file_.Text(ref, &text)) {
            Fault("a layer name lies outside the data file");
            *ok = false;
            return nullptr;
        }
        // The pointer leads into the data file's bytes and is not a copy, so whoever stores it
        // must not free it.
        return text.data();
    }

    int32_t I32(size_t at) const
    {
        int32_t v = 0;
        file_.I32(at, &v);
        return v;
    }
    uint32_t U32(size_t at) const
    {
        uint32_t v = 0;
        file_.U32(at, &v);
        return v;
    }
    float F32(size_t at) const
    {
        float v = 0;
        file_.F32(at, &v);
        return v;
    }
    bool Contains(size_t at, size_t n) const { return file_.Contains(at, n); }
    const uint8_t* At(size_t at) const { return file_.Data() + at; }

    template <typename... A>
    void Fault(const char* format, A... args) const
    {
        // The room number goes in front of the caller's arguments to match the leading %u, so the
        // caller's format starts counting after it.
        const std::string line = std::string("ROOM: room %u: ") + format + "; the layer is left out\n";
        g_MainConsole->Output(line.c_str(), room_, args...);
    }

private:
    datafile::Reader file_;
    uint32_t room_;
};

// Takes apart a layer that was never adopted by a room, so no lookup map has to forget its
// elements. The list head moves on before each element is disposed of, because disposal resets the
// record and its next link.
void DisposeLayer(CLayer* layer)
{
    while (CLayerElement* e = layer->first) {
        layer->first = e->next;
        LayerElement_Dispose(e);
    }
    layer->last = nullptr;
    layer->count = 0;
    Layer_GiveRecord(layer);
}

// Links an element at the front of a layer that is not in a room yet; the
// room's lookups learn of it when the layer goes in.
void Prepend(CLayer* layer, CLayerElement* e)
{
    e->layer = layer;
    e->previous = nullptr;
    e->next = layer->first;
    (layer->first ? layer->first->previous : layer->last) = e;
    layer->first = e;
    ++layer->count;
}

// Puts a layer built aside into the room with its elements, in their order.
void Adopt(CGameRoom* room, CLayer* layer, bool prepare)
{
    CLayerElement* e = layer->first;
    layer->first = layer->last = nullptr;
    layer->count = 0;
    Layer_InsertInRoom(room, layer);
    // Adding overwrites the next links, so the elements are gathered beforehand. They are then
    // added at the front from last to first: A, B, C goes in as C, B, A and ends up as A, B, C.
    std::vector<CLayerElement*> elements;
    for (; e; e = e->next) elements.push_back(e);
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        Layer_AddElement(room, layer, *it, false);
        if (prepare) LayerElement_InitRuntime(room, layer, *it);
    }
}

// The copy is made even when the source cells lie in the data file, so the new element owns its
// cells and changes to them do not reach the source. LayerElement_Dispose and Layer_RemoveElement
// free it.
uint32_t* CopyCells(const uint32_t* cells, int64_t count)
{
    auto* out = static_cast<uint32_t*>(MEM_ALLOC(size_t(count) * sizeof(uint32_t)));
    if (count > 0) std::memcpy(out, cells, size_t(count) * sizeof(uint32_t));
    return out;
}

// Fills a blank layer from one record. On false the layer may already hold elements, and the
// caller has to dispose of it with them.
bool ReadLayerRecord(const LayerRecordReader& f, uint32_t at, CLayer* layer)
{
    if (!f.Contains(at, kLayerHeader)) {
        f.Fault("a layer record lies outside the data file");
        return false;
    }
    bool ok = true;
    layer->name = f.Name(at, &ok);
    if (!ok) return false;
    layer->id = f.I32(at + 4);
    const int32_t type = f.I32(at + 8);
    layer->depth = f.I32(at + 12);
    layer->x = f.F32(at + 16);
    layer->y = f.F32(at + 20);
    layer->hspeed = f.F32(at + 24);
    layer->vspeed = f.F32(at + 28);
    layer->visible = f.U32(at + 32) != 0;
    const size_t part = size_t(at) + kLayerHeader;
    switch (type) {
    case kRoomLayerBackground: {
        if (!f.Contains(part, kBackgroundPart)) {
            f.Fault("background layer %d runs past the end of the data file", int(layer->id));
            return false;
        }
        CLayerElement* e = LayerElement_New(kLayerBackground);
        auto* b = e->settings = new LayerBackgroundData();
        b->visible = f.U32(part) != 0;
        b->foreground = f.U32(part + 4) != 0;
        b->sprite = f.I32(part + 8);
        b->htiled = f.U32(part + 12) != 0;
        b->vtiled = f.U32(part + 16) != 0;
        b->stretch = f.U32(part + 20) != 0;
        const uint32_t c = f.U32(part + 24);
        // Of the colours read here, just the background's has red and blue exchanged: 0xFF112233
        // becomes blend 0x332211 with alpha 1. Tiles and sprites keep the low 24 bits as stored.
        b->blend = ScriptColour(c);
        b->alpha = AlphaOf(c);
        b->imageIndex = f.F32(part + 28);
        b->imageSpeed = f.F32(part + 32);
        b->speedType = f.I32(part + 36);
        e->name = layer->name;
        e->id = Layer_NextElementId++;
        Prepend(layer, e);
        break;
    }
    case kRoomLayerInstances: {
        const int32_t count = f.Contains(part, 4) ? f.I32(part) : -1;
        if (count < 0 || !f.Contains(part + 4, size_t(count) * 4)) {
            f.Fault("instance layer %d runs past the end of the data file", int(layer->id));
            return false;
        }
        for (int32_t i = 0; i < count; ++i) {
            CLayerElement* e = LayerElement_New(kLayerInstance);
            // Just the instance id is stored; the live instance is looked up later by
            // LayerElement_InitRuntime. Prepending reverses the file's order, so ids 10, 11, 12
            // stand as 12, 11, 10 until Layer_CopyRoomLayers reverses them again.
            e->instanceId = f.I32(part + 4 + size_t(i) * 4);
            e->id = Layer_NextElementId++;
            Prepend(layer, e);
        }
        break;
    }
    case kRoomLayerAssets: {
        std::vector<uint32_t> tiles, sprites;
        if (!f.Contains(part, 8) || !f.List(f.U32(part), kAssetTileSize, "tile", &tiles) ||
            !f.List(f.U32(part + 4), kAssetSpriteSize, "sprite", &sprites))
            return false;
        for (uint32_t t : tiles) {
            CLayerElement* e = LayerElement_New(kLayerTile);
            e->x = float(f.I32(t));
            e->y = float(f.I32(t + 4));
            e->sprite = f.I32(t + 8);
            e->left = f.I32(t + 12);
            e->top = f.I32(t + 16);
            e->width = f.I32(t + 20);
            e->height = f.I32(t + 24);
            e->xscale = f.F32(t + 36);
            e->yscale = f.F32(t + 40);
            const uint32_t c = f.U32(t + 44);
            e->blend = c & 0xFFFFFF;
            e->alpha = AlphaOf(c);
            e->visible = 1;
            e->id = Layer_NextElementId++;
            Prepend(layer, e);
        }
        for (uint32_t s : sprites) {
            CLayerElement* e = LayerElement_New(kLayerSprite);
            e->name = f.Name(s, &ok);
            // This element is not linked yet, so the caller's DisposeLayer would not find it; it
            // must be disposed of here.
            if (!ok) {
                LayerElement_Dispose(e);
                return false;
            }
            e->sprite = f.I32(s + 4);
            e->x = float(f.I32(s + 8));
            e->y = float(f.I32(s + 12));
            e->xscale = f.F32(s + 16);
            e->yscale = f.F32(s + 20);
            const uint32_t c = f.U32(s + 24);
            e->blend = c & 0xFFFFFF;
            e->alpha = AlphaOf(c);
            e->imageSpeed = f.F32(s + 28);
            e->speedType = f.I32(s + 32);
            e->imageIndex = f.F32(s + 36);
            e->angle = f.F32(s + 40);
            e->id = Layer_NextElementId++;
            Prepend(layer, e);
        }
        break;
    }
    case kRoomLayerTiles: {
        if (!f.Contains(part, 12)) {
            f.Fault("tile layer %d runs past the end of the data file", int(layer->id));
            return false;
        }
        const int32_t width = f.I32(part + 4), height = f.I32(part + 8);
        // The product is taken in 64 bits, since 70000 by 70000 is 4900000000 and does not fit 32.
        // The signs are tested on their own because -2 by -3 would pass as 6 cells.
        const int64_t cells = int64_t(width) * int64_t(height);
        if (width < 0 || height < 0 || cells > kTilemapMaxCells || !f.Contains(part + 12, size_t(cells) * 4)) {
            f.Fault("tile layer %d of %d by %d cells runs past the end of the data file", int(layer->id), int(width),
                    int(height));
            return false;
        }
        CLayerElement* e = LayerElement_New(kLayerTilemap);
        e->tileset = f.I32(part);
        e->width = width;
        e->height = height;
        const uint8_t* cellBytes = f.At(part + 12);
        // Cells are used in place when they are aligned for it.
        if (reinterpret_cast<uintptr_t>(cellBytes) % alignof(uint32_t) == 0)
            e->tiles = const_cast<uint32_t*>(reinterpret_cast<const uint32_t*>(cellBytes));
        else {
            // The element's tiles may thus point into the file or at memory of its own; whoever
            // releases them asks Memory_IsStatic to tell which. A map of no cells still gets room
            // for one.
            e->tiles = static_cast<uint32_t*>(MEM_ALLOC(size_t(cells > 0 ? cells : 1) * sizeof(uint32_t)));
            if (cells > 0) std::memcpy(e->tiles, cellBytes, size_t(cells) * 4);
        }
        e->name = layer->name;
        e->id = Layer_NextElementId++;
        Prepend(layer, e);
        break;
    }
    default:
        break;
    }
    return true;
}

}  // namespace

// Puts each readable layer record into the room and returns false if the list or a record was
// damaged. A bad record costs just its own layer, while a bad list loads nothing.
bool Layer_LoadRoomLayers(CGameRoom* room, const uint8_t* data, size_t dataSize, uint32_t list, uint32_t roomIndex)
{
    if (!room || !data || list == 0) return true;
    Layer_InitPools();
    const LayerRecordReader f(data, dataSize, roomIndex);
    std::vector<uint32_t> records;
    if (!f.List(list, kLayerHeader, "layer", &records)) return false;
    bool ok = true;
    for (uint32_t at : records) {
        CLayer* layer = Layer_TakeRecord();
        if (!ReadLayerRecord(f, at, layer)) {
            // The name points into the file: it is not the layer's to free.
            layer->name = nullptr;
            DisposeLayer(layer);
            ok = false;
            continue;
        }
        Adopt(room, layer, false);
        // Ids made later start above the largest one loaded: after 3, 17 and 9 this holds at least
        // 17, and NextLayerId gives 18 or more.
        if (layer->id > Layer_LargestLoadedId) Layer_LargestLoadedId = layer->id;
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Copies

void Layer_CopyRoomLayers(CGameRoom* target, const CGameRoom* source)
{
    if (!target || !source) return;
    Layer_ClearRoom(target);
    if (!source->layers) return;
    Room_Layers(target);
    for (const CLayer* s = source->layers->first; s; s = s->next) {
        CLayer* l = Layer_TakeRecord();
        l->id = s->id;
        l->depth = s->depth;
        l->x = s->x, l->y = s->y;
        l->hspeed = s->hspeed, l->vspeed = s->vspeed;
        l->visible = s->visible;
        l->beginScript = s->beginScript, l->endScript = s->endScript;
        l->shader = s->shader;
        if (l->beginScript != -1 || l->endScript != -1) Layer_EnsureScriptInstance();
        // A name outside the data file is owned by its layer and freed with it, so the copy needs
        // its own; a name inside the file can be shared.
        if (s->name) {
            if (Memory_IsStatic(s->name)) l->name = s->name;
            else l->name = String_Concat(s->name, nullptr);
        }
        for (const CLayerElement* e = s->first; e; e = e->next) {
            // Old tiles own a source array and a chain of blocks, which a plain record copy would
            // share between two elements. An element with neither yields null and is dropped.
            if (e->kind == kLayerOldTiles) {
                if (CLayerElement* c = LayerElement_CopyOldTiles(e)) Prepend(l, c);
                continue;
            }
            if (e->kind < kLayerBackground || e->kind > kLayerTile) continue;
            if (e->kind == kLayerBackground && !e->settings) continue;
            CLayerElement* c = LayerElement_New(e->kind);
            *c = *e;
            // The record was copied whole, so what ties it to the source is now replaced,
            // including the pointers that two elements would otherwise both own. ready goes back
            // to 0 so that LayerElement_InitRuntime does its work in the new room.
            c->next = c->previous = nullptr;
            c->layer = nullptr;
            c->drawnPass = 0;
            c->ready = 0;
            switch (e->kind) {
            case kLayerBackground: c->settings = new LayerBackgroundData(*e->settings); break;
            case kLayerInstance: c->instance = nullptr; break;
            case kLayerTilemap:
                c->tiles = e->tiles ? CopyCells(e->tiles, int64_t(e->width) * int64_t(e->height)) : nullptr;
                c->mask = 0x7FFFFFFF;
                break;
            default: break;
            }
            // This second reversal restores the file's order: A, B, C was loaded as C, B, A and is
            // copied as A, B, C.
            Prepend(l, c);
        }
        // Prepend reversed them once; Adopt keeps that order.
        Adopt(target, l, false);
    }
}

// ---------------------------------------------------------------------------
// Saved layers

namespace {

// Numbers travel as a double, which holds any 32-bit integer or float value exactly; the type
// given to Write decides the stored form.
class SavedWriter {
public:
    explicit SavedWriter(IBuffer* b) : b_(b) {}
    void S32(int32_t v) { Number(kBufferS32, double(v)); }
    void U32(uint32_t v) { Number(kBufferU32, double(v)); }
    void F32(float v) { Number(kBufferF32, double(v)); }
    void Flag(bool v) { S32(v ? 1 : 0); }
    void Text(const char* t) { b_->WriteString(t ? t : ""); }

private:
    void Number(int32_t type, double v)
    {
        Value value;
        value.kind = KIND_NUMBER;
        value.flags = 0;
        value.real = v;
        b_->Write(type, &value);
    }
    IBuffer* b_;
};

// Reading stops for good at the first failure: ok turns false, and later reads give 0 or null
// without touching the buffer. Callers can therefore read a run of fields and test ok once, before
// using counts or sizes.
class SavedReader {
public:
    explicit SavedReader(IBuffer* b) : b_(b) {}
    bool ok = true;

    int32_t S32() { return int32_t(Number(kBufferS32)); }
    // Going through int64 keeps the conversion defined for a negative number: -1 becomes
    // 0xFFFFFFFF.
    uint32_t U32() { return uint32_t(int64_t(Number(kBufferU32))); }
    float F32() { return float(Number(kBufferF32)); }
    bool Flag() { return Number(kBufferS32) > 0.5; }
    // A new copy of the text, or null for an empty one.
    char* Text()
    {
        if (!ok) return nullptr;
        if (b_->position >= b_->usedSize) {
            ok = false;
            return nullptr;
        }
        char* t = b_->ReadString();
        if (!t) ok = false;
        else if (!*t) {
            MEM_FREE(t);
            t = nullptr;
        }
        return t;
    }
    // A count of records of at least `bytes` each that the rest can hold.
    int32_t Count(int32_t bytes)
    {
        const int32_t n = S32();
        // Stops a damaged count before it drives a loop: 1000 backgrounds of 52 bytes need 52000
        // bytes, so with 40000 left the read fails and 0 is returned.
        if (ok && (n < 0 || int64_t(n) * bytes > Left())) ok = false;
        return ok ? n : 0;
    }
    int64_t Left() const { return int64_t(b_->usedSize) - int64_t(b_->position); }

private:
    double Number(int32_t type)
    {
        if (!ok) return 0;
        Value v;
        Value_SetUndefined(&v);
        if (b_->Read(type, &v) != kBufferOk) ok = false;
        double d = 0;
        if (Value_Kind(&v) == KIND_NUMBER) d = v.real;
        else if (Value_Kind(&v) == KIND_INT32) d = v.i32;
        else if (Value_Kind(&v) == KIND_INT64) d = double(v.i64);
        if (Value_NeedsFree(&v)) Value_Free(&v);
        return d;
    }
    IBuffer* b_;
};

// Writing calls this twice for a kind, once to count and once to store. Both passes use the same
// test, so the count in the buffer matches the records after it, with backgrounds lacking settings
// left out of both.
template <typename Visit>
int32_t CountKind(const CLayer* layer, int32_t kind, Visit visit)
{
    int32_t n = 0;
    for (const CLayerElement* e = layer->first; e; e = e->next)
        if (e->kind == kind && (kind != kLayerBackground || e->settings)) {
            ++n;
            visit(e);
        }
    return n;
}

}  // namespace

// Stores the layer's fields, then backgrounds, tilemaps, sprites and tiles, each group after its
// count. Instance elements, old tiles and element ids are not stored. Layer_ReadSaved reads the
// same sequence, so a change to one must be made in the other.
void Layer_WriteSaved(const CLayer* layer, IBuffer* buffer)
{
    if (!layer || !buffer) return;
    SavedWriter w(buffer);
    w.S32(layer->id);
    w.Text(layer->name);
    w.S32(layer->depth);
    w.F32(layer->x), w.F32(layer->y), w.F32(layer->hspeed), w.F32(layer->vspeed);
    w.Flag(layer->visible), w.Flag(layer->dynamic);
    w.S32(layer->beginScript), w.S32(layer->endScript), w.S32(layer->shader);

    w.S32(CountKind(layer, kLayerBackground, [](const CLayerElement*) {}));
    CountKind(layer, kLayerBackground, [&](const CLayerElement* e) {
        const LayerBackgroundData* b = e->settings;
        w.Flag(b->visible), w.Flag(b->foreground), w.S32(b->sprite), w.Flag(b->htiled), w.Flag(b->vtiled);
        w.F32(b->xscale), w.F32(b->yscale), w.Flag(b->stretch), w.S32(int32_t(b->blend));
        w.F32(b->alpha), w.F32(b->imageIndex), w.F32(b->imageSpeed), w.S32(b->speedType);
    });
    w.S32(CountKind(layer, kLayerTilemap, [](const CLayerElement*) {}));
    CountKind(layer, kLayerTilemap, [&](const CLayerElement* e) {
        w.S32(e->tileset), w.Text(e->name), w.F32(e->x), w.F32(e->y), w.S32(e->width), w.S32(e->height);
        w.F32(e->frame);
        const int64_t cells = e->tiles ? int64_t(e->width) * int64_t(e->height) : 0;
        // A tilemap without cells still writes zeros for its width times height, because the
        // reader expects that many.
        for (int64_t n = 0; n < int64_t(e->width) * int64_t(e->height); ++n) w.U32(n < cells ? e->tiles[n] : 0);
        w.U32(e->mask);
    });
    w.S32(CountKind(layer, kLayerSprite, [](const CLayerElement*) {}));
    CountKind(layer, kLayerSprite, [&](const CLayerElement* e) {
        w.S32(e->sprite), w.F32(e->imageSpeed), w.S32(e->speedType), w.F32(e->xscale), w.F32(e->yscale);
        w.F32(e->angle), w.U32(e->blend), w.F32(e->alpha), w.F32(e->x), w.F32(e->y);
    });
    w.S32(CountKind(layer, kLayerTile, [](const CLayerElement*) {}));
    CountKind(layer, kLayerTile, [&](const CLayerElement* e) {
        w.Flag(e->visible), w.S32(e->sprite), w.F32(e->x), w.F32(e->y), w.S32(e->width), w.S32(e->height);
        w.F32(e->xscale), w.F32(e->yscale), w.F32(0), w.U32(e->blend), w.F32(e->alpha), w.S32(e->left),
            w.S32(e->top);
    });
}

// Builds the layer aside and lets the room see it once all of it has been read, so damaged data
// leaves the room unchanged.
bool Layer_ReadSaved(CGameRoom* room, IBuffer* buffer)
{
    if (!room || !buffer) return false;
    SavedReader r(buffer);
    CLayer* layer = Layer_TakeRecord();
    layer->id = r.S32();
    layer->name = r.Text();
    layer->depth = r.S32();
    layer->x = r.F32(), layer->y = r.F32(), layer->hspeed = r.F32(), layer->vspeed = r.F32();
    layer->visible = r.Flag(), layer->dynamic = r.Flag();
    layer->beginScript = r.S32(), layer->endScript = r.S32(), layer->shader = r.S32();

    // Every kind's records take at least this many bytes each.
    const int32_t backgrounds = r.Count(13 * 4);
    for (int32_t i = 0; r.ok && i < backgrounds; ++i) {
        CLayerElement* e = LayerElement_New(kLayerBackground);
        auto* b = e->settings = new LayerBackgroundData();
        b->visible = r.Flag(), b->foreground = r.Flag(), b->sprite = r.S32(), b->htiled = r.Flag();
        b->vtiled = r.Flag(), b->xscale = r.F32(), b->yscale = r.F32(), b->stretch = r.Flag();
        b->blend = uint32_t(r.S32()), b->alpha = r.F32(), b->imageIndex = r.F32(), b->imageSpeed = r.F32();
        b->speedType = r.S32();
        Prepend(layer, e);
    }
    const int32_t tilemaps = r.ok ? r.Count(8 * 4) : 0;
    for (int32_t i = 0; r.ok && i < tilemaps; ++i) {
        CLayerElement* e = LayerElement_New(kLayerTilemap);
        // Linked before its cells are read, so that DisposeLayer frees it if the loop breaks off.
        Prepend(layer, e);
        e->tileset = r.S32();
        // Element names of a restored room are not kept: only names inside
        // the data file outlive their elements.
        if (char* name = r.Text()) MEM_FREE(name);
        e->x = r.F32(), e->y = r.F32(), e->width = r.S32(), e->height = r.S32(), e->frame = r.F32();
        const int64_t cells = int64_t(e->width) * int64_t(e->height);
        // A size is believed only if its cells can still be in the buffer: 100 by 50 cells need
        // 20000 bytes. This comes before the allocation, so a damaged size cannot ask for memory
        // it has no data for.
        if (!r.ok || e->width < 0 || e->height < 0 || cells > kTilemapMaxCells || cells * 4 > r.Left()) {
            r.ok = false;
            break;
        }
        e->tiles = static_cast<uint32_t*>(MEM_ALLOC(size_t(cells > 0 ? cells : 1) * sizeof(uint32_t)));
        for (int64_t n = 0; n < cells; ++n) e->tiles[n] = r.U32();
        e->mask = r.U32();
    }
    const int32_t sprites = r.ok ? r.Count(10 * 4) : 0;
    for (int32_t i = 0; r.ok && i < sprites; ++i) {
        CLayerElement* e = LayerElement_New(kLayerSprite);
        e->sprite = r.S32(), e->imageSpeed = r.F32(), e->speedType = r.S32(), e->xscale = r.F32();
        e->yscale = r.F32(), e->angle = r.F32(), e->blend = uint32_t(r.S32()), e->alpha = r.F32();
        e->x = r.F32(), e->y = r.F32();
        Prepend(layer, e);
    }
    const int32_t tiles = r.ok ? r.Count(13 * 4) : 0;
    for (int32_t i = 0; r.ok && i < tiles; ++i) {
        CLayerElement* e = LayerElement_New(kLayerTile);
        e->visible = r.Flag(), e->sprite = r.S32(), e->x = r.F32(), e->y = r.F32(), e->width = r.S32();
        e->height = r.S32(), e->xscale = r.F32(), e->yscale = r.F32();
        // This field is written as a constant 0; it is read and dropped to stay in step with the
        // record.
        r.F32();
        e->blend = r.U32(), e->alpha = r.F32(), e->left = r.S32(), e->top = r.S32();
        Prepend(layer, e);
    }
    if (!r.ok) {
        DisposeLayer(layer);
        g_DebugConsole->Output("A saved room layer is damaged; the room is not restored from it\n");
        return false;
    }
    if (layer->beginScript != -1 || layer->endScript != -1) Layer_EnsureScriptInstance();
    // Elements take fresh ids, in the order they were read.
    std::vector<CLayerElement*> read;
    // Prepend left the first element read at the end of the list, so walking backward gives
    // reading order. The ids must be set before Adopt, since Layer_AddElement uses them as map
    // keys.
    for (CLayerElement* e = layer->last; e; e = e->previous) read.push_back(e);
    for (CLayerElement* e : read) e->id = Layer_NextElementId++;
    // The running room needs its elements prepared at once; another room gets this from
    // Layer_RoomStart.
    Adopt(room, layer, room == Run_CurrentRoom);
    return true;
}
