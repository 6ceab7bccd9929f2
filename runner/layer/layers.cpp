/*
 * Keeps a room's layers as a linked list sorted by depth, where a layer holds its own linked list
 * of elements and three hash maps find layers by id, elements by id and instance elements by
 * instance id. Records come from shared pools and go back to them reset. Layer_RoomStart binds
 * elements to live instances and places the instances left over, Room_UpdateLayers moves and
 * animates, and Layer_RoomEnd unbinds. Code that changes membership must keep the links, maps,
 * lookup cache and the instance's layer fields in step.
 */
#include "runner/layer/layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "runner/background/background.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/core/memory.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/tile_functions.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/core/game_file.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/sprite/sprite.h"

int32_t Layer_LargestLoadedId = 0;
int32_t Layer_LastIssuedId = 0;
int32_t Layer_NextElementId = 0;
// Counted up by the four helpers that link and unlink layers and elements, so comparing it with a
// remembered value shows whether a list has changed.
uint32_t Layer_ListChanges = 0;

namespace {

// Records come back here instead of being freed, so making and dropping
// elements during play stops allocating once the pool is warm. An empty pool
// makes a batch of records at once, and the next batch twice as large.
template <typename T>
struct Pool {
    // free only points at idle records; batches owns the memory and keeps it, so a record's
    // address stays valid for the life of the pool.
    std::vector<T*> free;
    std::vector<std::unique_ptr<T[]>> batches;
    int32_t batch = 1;
    T* Take()
    {
        if (!Layer_PoolsReady) Layer_InitPools();
        if (free.empty()) {
            auto records = std::make_unique<T[]>(size_t(batch));
            // Taken from the back: the first record of the batch goes first.
            for (int32_t n = batch - 1; n >= 0; --n) free.push_back(&records[size_t(n)]);
            batches.push_back(std::move(records));
            batch *= 2;
        }
        T* r = free.back();
        free.pop_back();
        return r;
    }
    // Resetting the record does not free what it points to: names, settings, cells and tile blocks
    // must be released before this. Afterwards the id and links read as defaults, so a caller must
    // use them first.
    void Give(T* r)
    {
        *r = T();
        free.push_back(r);
    }
};

}  // namespace

struct OldTileBlock {
    RoomTile tiles[kOldTilesPerBlock];
    int32_t used = 0;
    OldTileBlock* next = nullptr;
    OldTileBlock* previous = nullptr;
};

uint8_t Layer_PoolsReady = 0;

namespace {

Pool<CLayer> g_Layers;
// One pool per element kind; slot 0 takes kinds outside 1 to 7.
Pool<CLayerElement> g_Elements[8];
Pool<OldTileBlock> g_Blocks;

Pool<CLayerElement>& ElementPool(int32_t kind) { return g_Elements[kind >= 1 && kind <= 7 ? kind : 0]; }

// The kind still in the record picks the pool, so it must be the one it was taken with.
void GiveElement(CLayerElement* e) { ElementPool(e->kind).Give(e); }

template <typename M>
void InitMap(M* map)
{
    map->capacity = 128;
    RobinHoodMap_Init(map);
}

template <typename V>
V Lookup(RobinHoodMap<int32_t, V, RobinHoodIntKey>* map, int32_t key)
{
    if (!map->slots) return nullptr;
    V* v = RobinHoodMap_FindValue(map, key);
    return v ? *v : nullptr;
}

template <typename V>
void Forget(RobinHoodMap<int32_t, V, RobinHoodIntKey>* map, int32_t key)
{
    if (!map->slots) return;
    const int32_t slot = RobinHoodMap_Find(map, key);
    if (slot >= 0) RobinHoodMap_Remove(map, slot);
}

// Ignores case for the letters A to Z. The loop ends with the shorter name, and the last
// comparison then tells "wall" from "walls". A null name equals nothing, not even another null.
bool NameEquals(const char* a, const char* b)
{
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
        char ca = *a, cb = *b;
        if (ca >= 'A' && ca <= 'Z') ca = char(ca - 'A' + 'a');
        if (cb >= 'A' && cb <= 'Z') cb = char(cb - 'A' + 'a');
        if (ca != cb) return false;
    }
    return *a == *b;
}

// ---- intrusive list links ----

void UnlinkLayer(RoomLayers* r, CLayer* l)
{
    // Changes links and count and leaves byId alone, which is what lets Layer_SetDepth take a
    // layer out and put it back without touching the map.
    ++Layer_ListChanges;
    (l->previous ? l->previous->next : r->first) = l->next;
    (l->next ? l->next->previous : r->last) = l->previous;
    l->next = l->previous = nullptr;
    --r->count;
}

void LinkLayerBefore(RoomLayers* r, CLayer* l, CLayer* before)
{
    ++Layer_ListChanges;
    l->next = before;
    l->previous = before ? before->previous : r->last;
    (l->previous ? l->previous->next : r->first) = l;
    (before ? before->previous : r->last) = l;
    ++r->count;
}

// The element keeps its layer pointer and its map entries; a caller that removes it for good must
// forget those as well.
void UnlinkElement(CLayer* layer, CLayerElement* e)
{
    ++Layer_ListChanges;
    (e->previous ? e->previous->next : layer->first) = e->next;
    (e->next ? e->next->previous : layer->last) = e->previous;
    e->next = e->previous = nullptr;
    --layer->count;
}

void LinkElement(CLayer* layer, CLayerElement* e, bool atEnd)
{
    ++Layer_ListChanges;
    if (atEnd) {
        e->previous = layer->last;
        e->next = nullptr;
        (layer->last ? layer->last->next : layer->first) = e;
        layer->last = e;
    } else {
        e->next = layer->first;
        e->previous = nullptr;
        (layer->first ? layer->first->previous : layer->last) = e;
        layer->first = e;
    }
    ++layer->count;
}

void FreeName(CLayer* layer)
{
    if (layer->name && !Memory_IsStatic(layer->name)) MEM_FREE(const_cast<char*>(layer->name));
    layer->name = nullptr;
}

// Takes the larger of two marks plus one: with 5 issued and 17 loaded it gives 18, then 19.
int32_t NextLayerId()
{
    const int32_t base = Layer_LastIssuedId > Layer_LargestLoadedId ? Layer_LastIssuedId : Layer_LargestLoadedId;
    Layer_LastIssuedId = base + 1;
    return Layer_LastIssuedId;
}

CLayer* NewLayer(CGameRoom* room, int32_t depth, const char* name, bool dynamic)
{
    if (!room) return nullptr;
    CLayer* l = g_Layers.Take();
    l->id = NextLayerId();
    l->depth = depth;
    l->dynamic = dynamic ? 1 : 0;
    if (name) {
        const size_t n = std::strlen(name) + 1;
        char* copy = static_cast<char*>(MEM_ALLOC(n));
        std::memcpy(copy, name, n);
        l->name = copy;
    }
    Layer_InsertInRoom(room, l);
    return l;
}

// A layer made by Layer_CreateDynamic goes once it holds nothing. The layer pointer may be dead
// after this call.
void DropIfEmptyDynamic(CGameRoom* room, CLayer* layer)
{
    if (layer && layer->dynamic && layer->count == 0) Layer_Destroy(room, layer->id);
}

}  // namespace

void Layer_InitPools()
{
    if (Layer_PoolsReady) return;
    Layer_PoolsReady = 1;
    g_Layers.batch = 32;
    constexpr int32_t kElementBatches[8] = {32, 32, 256, 32, 64, 32, 32, 1024};
    for (int32_t kind = 0; kind < 8; ++kind) g_Elements[kind].batch = kElementBatches[kind];
    g_Blocks.batch = 32;
    Layer_DeleteScriptInstance();
    Tile_GlobalMask = 0x7FFFFFFF;
}

LayerPoolStats Layer_PoolStats(int32_t pool)
{
    // Reports how many records are idle and how many the next batch will make. Pool 0 is the
    // layers and -1 the old-tile blocks; other numbers are element kinds.
    auto stats = [](const auto& p) { return LayerPoolStats{int32_t(p.free.size()), p.batch}; };
    if (pool == 0) return stats(g_Layers);
    if (pool == -1) return stats(g_Blocks);
    return stats(ElementPool(pool));
}

int32_t OldTileBlock_Used(const OldTileBlock* block, OldTileBlock** next)
{
    *next = block->next;
    return block->used;
}

const RoomTile* OldTileBlock_Tile(const OldTileBlock* block, int32_t place) { return &block->tiles[place]; }

CLayer* Layer_TakeRecord() { return g_Layers.Take(); }

void Layer_GiveRecord(CLayer* layer)
{
    if (!layer) return;
    FreeName(layer);
    g_Layers.Give(layer);
}

// Makes the lists and maps on first request, so a room without layers has a null layers field that
// readers must allow for.
RoomLayers* Room_Layers(CGameRoom* room)
{
    if (!room) return nullptr;
    if (!room->layers) {
        room->layers = new RoomLayers();
        InitMap(&room->layers->byId);
        InitMap(&room->layers->elements);
        InitMap(&room->layers->instanceElements);
    }
    return room->layers;
}

void Layer_ClearRoom(CGameRoom* room)
{
    RoomLayers* r = room ? room->layers : nullptr;
    if (!r) return;
    // Instances outlive their layers here, as false is passed for destroying them. The id map is
    // not updated layer by layer, since the three maps are freed whole afterwards.
    while (CLayer* l = r->first) {
        while (l->first) Layer_RemoveElement(room, l, l->first, false);
        UnlinkLayer(r, l);
        FreeName(l);
        g_Layers.Give(l);
    }
    RobinHoodMap_Free(&r->byId);
    RobinHoodMap_Free(&r->elements);
    RobinHoodMap_Free(&r->instanceElements);
    delete r;
    room->layers = nullptr;
}

// ---- lookups ----

CLayer* Layer_FindInRoom(CGameRoom* room, int32_t id)
{
    return room && room->layers ? Lookup(&room->layers->byId, id) : nullptr;
}

CLayer* Layer_FindByName(CGameRoom* room, const char* name)
{
    if (!room || !room->layers || !name) return nullptr;
    for (CLayer* l = room->layers->first; l; l = l->next)
        if (NameEquals(l->name, name)) return l;
    return nullptr;
}

CLayer* Layer_FindByDepth(CGameRoom* room, int32_t depth, bool dynamicOnly)
{
    if (!room || !room->layers) return nullptr;
    // The list is sorted by depth, so the walk can stop at the first deeper layer: looking for 50
    // among 0, 100 and 200, it stops at 100.
    for (CLayer* l = room->layers->first; l && l->depth <= depth; l = l->next)
        if (l->depth == depth && (!dynamicOnly || l->dynamic)) return l;
    return nullptr;
}

CLayerElement* LayerElement_FindById(CLayer* layer, int32_t id)
{
    if (!layer) return nullptr;
    for (CLayerElement* e = layer->first; e; e = e->next)
        if (e->id == id) return e;
    return nullptr;
}

CLayerElement* Room_FindLayerElement(CGameRoom* room, int32_t id, CLayer** layer)
{
    if (!room || !room->layers) return nullptr;
    RoomLayers* r = room->layers;
    // The last element found is tried before the map. Code that gives an element back has to clear
    // this cache, or it would point at a record that is idle or in use elsewhere.
    CLayerElement* e = r->cache && r->cache->id == id ? r->cache : Lookup(&r->elements, id);
    if (e) r->cache = e;
    if (layer) *layer = e ? e->layer : nullptr;
    return e;
}

int32_t Layer_FindInstanceLayerId(CGameRoom* room, int32_t instanceId)
{
    if (!room || !room->layers) return -1;
    CLayerElement* e = Lookup(&room->layers->instanceElements, instanceId);
    return e && e->layer ? e->layer->id : -1;
}

// ---- layers ----

CLayer* Layer_Create(CGameRoom* room, int32_t depth, const char* name) { return NewLayer(room, depth, name, false); }

CLayer* Layer_CreateDynamic(CGameRoom* room, int32_t depth) { return NewLayer(room, depth, nullptr, true); }

void Layer_InsertInRoom(CGameRoom* room, CLayer* layer)
{
    RoomLayers* r = Room_Layers(room);
    if (!r || !layer) return;
    // A layer goes after those of the same depth, so layers inserted at equal depth keep their
    // order. The id must be set by now, as it becomes the map key.
    CLayer* before = r->first;
    while (before && before->depth <= layer->depth) before = before->next;
    LinkLayerBefore(r, layer, before);
    RobinHoodMap_Insert(&r->byId, layer->id, layer);
}

void Layer_SetDepth(CGameRoom* room, CLayer* layer, int32_t depth)
{
    if (!room || !room->layers || !layer || layer->depth == depth) return;
    RoomLayers* r = room->layers;
    const int32_t old = layer->depth;
    layer->depth = depth;
    // Moving to a greater depth searches forward and ends after layers of the same depth. With
    // layers at 0, 50 and 100, taking the first to 20 changes no links, while 60 puts it between
    // the other two.
    if (depth > old) {
        CLayer* at = layer->next;
        while (at && at->depth <= depth) at = at->next;
        if (at && at->previous == layer) return;
        UnlinkLayer(r, layer);
        LinkLayerBefore(r, layer, at);
    } else {
        // Moving to a smaller depth searches backward and ends in front of layers of the same
        // depth.
        CLayer* at = layer->previous;
        while (at && at->depth >= depth) at = at->previous;
        if (at && at->next == layer) return;
        if (!at && r->first == layer) return;
        UnlinkLayer(r, layer);
        // r->first is read after the unlinking, when it can no longer be the layer itself.
        LinkLayerBefore(r, layer, at ? at->next : r->first);
    }
}

void Layer_Destroy(CGameRoom* room, int32_t layerId)
{
    CLayer* layer = Layer_FindInRoom(room, layerId);
    // The flag stops a second destruction of the same layer from a destroy event run below.
    if (!layer || layer->destroying) return;
    layer->destroying = 1;
    // Destroy events may remove elements of this layer: always take the
    // first one that is still linked.
    while (layer->first) Layer_RemoveElement(room, layer, layer->first, true);
    UnlinkLayer(room->layers, layer);
    Forget(&room->layers->byId, layer->id);
    FreeName(layer);
    g_Layers.Give(layer);
}

// ---- elements ----

CLayerElement* LayerElement_New(int32_t kind)
{
    // The other fields hold their defaults, so the element has no id of its own and no layer yet;
    // Layer_AddElement needs the id set first.
    CLayerElement* e = ElementPool(kind).Take();
    e->kind = kind;
    return e;
}

namespace {

void FreeOldTileSource(CLayerElement* e)
{
    if (!e->source) return;
    delete[] e->source->records;
    delete e->source;
    e->source = nullptr;
}

void ReleaseOldTileBlocks(CLayerElement* e)
{
    // firstBlock moves on before Give, which would wipe next. The source records stay, so the
    // blocks can be built again at the next room start.
    while (OldTileBlock* b = e->firstBlock) {
        e->firstBlock = b->next;
        g_Blocks.Give(b);
    }
    e->lastBlock = nullptr;
    e->blockCount = 0;
}

OldTileBlock* AppendOldTileBlock(CLayerElement* e)
{
    OldTileBlock* b = g_Blocks.Take();
    b->previous = e->lastBlock;
    (e->lastBlock ? e->lastBlock->next : e->firstBlock) = b;
    e->lastBlock = b;
    ++e->blockCount;
    return b;
}

// The prepared form of the element's source records.
void BuildOldTiles(CLayerElement* e)
{
    const int32_t count = e->source ? e->source->count : 0;
    e->tileCount = count;
    OldTileBlock* block = nullptr;
    for (int32_t n = 0; n < count; ++n) {
        // A new block starts at each multiple of kOldTilesPerBlock, so tile n lands at place n %
        // kOldTilesPerBlock of the newest block.
        if (n % kOldTilesPerBlock == 0) block = AppendOldTileBlock(e);
        const RoomTileEntry& s = e->source->records[n];
        RoomTile& t = block->tiles[n % kOldTilesPerBlock];
        t = RoomTile{};
        t.x = float(s.x), t.y = float(s.y);
        t.background = s.background;
        t.left = s.left, t.top = s.top, t.width = s.width, t.height = s.height;
        t.depth = float(s.depth);
        t.id = s.id;
        t.scaleX = s.scaleX, t.scaleY = s.scaleY;
        // The colour is split into 24 bits of blend and an alpha byte: 0x80FFFFFF gives blend
        // 0xFFFFFF and alpha 128 / 255, about 0.5.
        t.blend = int32_t(s.colour & 0xFFFFFF);
        t.alpha = float(s.colour >> 24) / 255.0f;
        t.visible = 1;
        ++block->used;
    }
}

}  // namespace

CLayerElement* LayerElement_NewOldTiles(const RoomTileEntry* records, int32_t count)
{
    CLayerElement* e = LayerElement_New(kLayerOldTiles);
    e->source = new OldTileSource();
    if (count > 0 && records) {
        e->source->count = count;
        e->source->records = new RoomTileEntry[size_t(count)];
        std::copy(records, records + count, e->source->records);
    }
    return e;
}

CLayerElement* LayerElement_CopyOldTiles(const CLayerElement* from)
{
    if (!from || (!from->source && !from->firstBlock)) return nullptr;
    CLayerElement* e = from->source ? LayerElement_NewOldTiles(from->source->records, from->source->count)
                                    : LayerElement_New(kLayerOldTiles);
    e->id = from->id;
    e->name = from->name;
    e->tileCount = from->tileCount;
    for (const OldTileBlock* b = from->firstBlock; b; b = b->next) {
        OldTileBlock* c = AppendOldTileBlock(e);
        std::copy(b->tiles, b->tiles + kOldTilesPerBlock, c->tiles);
        c->used = b->used;
    }
    // Blocks that were copied count as built, or LayerElement_InitRuntime would append the same
    // tiles a second time.
    e->ready = e->firstBlock ? 1 : 0;
    return e;
}

// For an element that is in no room: links, maps and a bound instance are not touched.
// Layer_RemoveElement is the way out for one that is.
void LayerElement_Dispose(CLayerElement* element)
{
    if (!element) return;
    delete element->settings;
    if (element->tiles && !Memory_IsStatic(element->tiles)) MEM_FREE(element->tiles);
    FreeOldTileSource(element);
    ReleaseOldTileBlocks(element);
    GiveElement(element);
}

void Layer_AddElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool atEnd)
{
    RoomLayers* r = Room_Layers(room);
    if (!r || !layer || !element) return;
    LinkElement(layer, element, atEnd);
    element->layer = layer;
    // The id has to be final here, being the map key. Only instance elements go into the second
    // map.
    RobinHoodMap_Insert(&r->elements, element->id, element);
    if (element->kind == kLayerInstance) RobinHoodMap_Insert(&r->instanceElements, element->instanceId, element);
}

int32_t Layer_AddNewElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool prepare)
{
    if (!room || !layer || !element) return -1;
    element->id = Layer_NextElementId++;
    Layer_AddElement(room, layer, element, false);
    if (prepare) LayerElement_InitRuntime(room, layer, element);
    return element->id;
}

int32_t Layer_AddNewElementAtDepth(CGameRoom* room, int32_t depth, CLayerElement* element, bool prepare,
                                   bool makeDynamic)
{
    if (!room || !element) return -1;
    // With makeDynamic a fixed layer at the same depth is passed over, and a dynamic one is made
    // if needed. Without it, a missing layer gives -1 and the element still belongs to the caller.
    CLayer* layer = Layer_FindByDepth(room, depth, makeDynamic);
    if (!layer && makeDynamic) layer = Layer_CreateDynamic(room, depth);
    if (!layer) return -1;
    return Layer_AddNewElement(room, layer, element, prepare);
}

void Layer_MoveElement(CGameRoom* room, CLayerElement* element, CLayer* layer)
{
    if (!room || !element || !layer || element->layer == layer) return;
    // The maps are keyed by ids, which do not change, so a move just relinks. A deactivated
    // instance put at the front is sent to the end by the last call.
    if (element->layer) UnlinkElement(element->layer, element);
    if (element->kind == kLayerInstance && element->instance) {
        element->instance->layer = layer->id;
        element->instance->on_layer = 1;
    }
    LinkElement(layer, element, false);
    element->layer = layer;
    if (element->kind == kLayerInstance) Layer_UpdateInstanceOrder(room, element->instance);
}

void LayerElement_InitRuntime(CGameRoom* room, CLayer* layer, CLayerElement* element)
{
    if (!room || !layer || !element || element->ready) return;
    if (element->kind == kLayerOldTiles) BuildOldTiles(element);
    if (element->kind != kLayerInstance) {
        element->ready = 1;
        return;
    }
    CInstance* instance = element->instanceId >= 0 ? Instance_Find(element->instanceId) : nullptr;
    // The element stays unready, so a later call can bind it once the instance exists.
    if (!instance) return;
    // The instance may already have another element, for instance one made by Layer_AddInstance.
    // That one is dropped so that the instance is not held twice. Its instanceElements entry
    // stays, because the key is the instance id that this element shares.
    if (instance->layer != -1 && instance->on_layer && room->layers) {
        for (CLayer* l = room->layers->first; l; l = l->next) {
            if (l->id != instance->layer) continue;
            for (CLayerElement* e = l->first; e; e = e->next)
                if (e != element && e->kind == kLayerInstance && e->instance == instance) {
                    UnlinkElement(l, e);
                    Forget(&room->layers->elements, e->id);
                    if (room->layers->cache == e) room->layers->cache = nullptr;
                    // The element being prepared stays linked, so callers walking the list can go
                    // on from it.
                    GiveElement(e);
                    break;
                }
            break;
        }
    }
    element->instance = instance;
    instance->layer = layer->id;
    instance->on_layer = 1;
    element->ready = 1;
}

// Undoes LayerElement_InitRuntime while the element stays in its layer, so the room can be started
// again.
void LayerElement_ReleaseRuntime(CLayerElement* element)
{
    if (!element) return;
    if (element->kind == kLayerInstance) {
        // Only the instance this element holds: another room's element of
        // the same id names an instance it never bound.
        CInstance* i = element->instance ? Instance_Find(element->instanceId) : nullptr;
        if (i && i == element->instance) {
            i->on_layer = 0;
            i->layer = -1;
        }
        element->instance = nullptr;
    }
    if (element->kind == kLayerOldTiles) ReleaseOldTileBlocks(element);
    element->ready = 0;
}

void Layer_RemoveElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance)
{
    if (!room || !room->layers || !layer || !element) return;
    RoomLayers* r = room->layers;
    // The maps and cache let go while the ids are still in the record. Then the runtime part is
    // released, so a bound instance already reads as on no layer when its destroy event runs.
    Forget(&r->elements, element->id);
    if (r->cache == element) r->cache = nullptr;
    LayerElement_ReleaseRuntime(element);
    switch (element->kind) {
    case kLayerBackground:
        delete element->settings;
        element->settings = nullptr;
        break;
    case kLayerInstance:
        Forget(&r->instanceElements, element->instanceId);
        if (destroyInstance)
            if (CInstance* i = Instance_Find(element->instanceId)) {
                // Unlinked first: the destroy event may look at this layer.
                UnlinkElement(layer, element);
                GiveElement(element);
                // An instance already marked is not destroyed again. The return skips the shared
                // ending, which would unlink and give back the element twice.
                if (!i->marked) Instance_Destroy(i);
                return;
            }
        break;
    case kLayerOldTiles: FreeOldTileSource(element); break;
    case kLayerTilemap:
        if (element->tiles && !Memory_IsStatic(element->tiles)) MEM_FREE(element->tiles);
        element->tiles = nullptr;
        break;
    default:
        break;
    }
    UnlinkElement(layer, element);
    GiveElement(element);
}

void Layer_DestroyElement(CGameRoom* room, int32_t elementId, bool dropEmptyDynamic, bool destroyInstance)
{
    CLayer* layer = nullptr;
    CLayerElement* e = Room_FindLayerElement(room, elementId, &layer);
    if (!e) return;
    Layer_RemoveElement(room, layer, e, destroyInstance);
    if (dropEmptyDynamic) DropIfEmptyDynamic(room, layer);
}

// ---- instances ----

void Layer_AddInstance(CGameRoom* room, CLayer* layer, CInstance* instance)
{
    if (!room || !layer || !instance || instance->on_layer) return;
    RoomLayers* r = Room_Layers(room);
    // An element for this id may be waiting unbound, for example from the room's loaded records;
    // it is taken over rather than doubled.
    CLayerElement* e = Lookup(&r->instanceElements, instance->id);
    if (e && e->instance) {
        g_DebugConsole->Output("Attempting to add instance %d multiple times to a layer", instance->id);
        return;
    }
    const bool reused = e != nullptr;
    if (!e) {
        e = LayerElement_New(kLayerInstance);
        e->id = Layer_NextElementId++;
        e->instanceId = instance->id;
    }
    e->instance = instance;
    instance->layer = layer->id;
    instance->on_layer = 1;
    instance->depth = float(layer->depth);
    e->ready = 1;
    if (!reused) Layer_AddElement(room, layer, e, instance->deactivated != 0);
    else if (instance->deactivated) Layer_UpdateInstanceOrder(room, instance);
}

void Layer_PlaceInstance(CGameRoom* room, CInstance* instance)
{
    if (!Run_LayeredRooms || !room || !instance || instance->on_layer) return;
    if (instance->layer != -1)
        if (CLayer* l = Layer_FindInRoom(room, instance->layer)) {
            Layer_AddInstance(room, l, instance);
            return;
        }
    // The fraction is cut toward zero, so -3.7 looks for a dynamic layer at -3 and makes one if
    // there is none. A layer id that is not in the room also ends up here.
    const int32_t d = int32_t(std::trunc(instance->depth));
    CLayer* l = Layer_FindByDepth(room, d, true);
    if (!l) l = Layer_CreateDynamic(room, d);
    Layer_AddInstance(room, l, instance);
}

void Layer_RemoveInstance(CGameRoom* room, CInstance* instance)
{
    if (!room || !instance || !instance->on_layer) return;
    CLayer* l = Layer_FindInRoom(room, instance->layer);
    if (!l) {
        instance->on_layer = 0;
        instance->layer = -1;
        return;
    }
    Layer_DetachInstance(room, l, instance);
}

namespace {

// Takes the instance element of that id off the layer; false when the layer
// does not hold it.
bool DetachElement(CGameRoom* room, CLayer* layer, int32_t instanceId)
{
    RoomLayers* r = room->layers;
    CLayerElement* e = Lookup(&r->instanceElements, instanceId);
    if (!e || !e->layer) return false;
    if (e->layer != layer) {
        g_DebugConsole->Output("Layer system integrity compromised, instance %d not on layer %d\n", instanceId,
                               layer->id);
        return false;
    }
    Forget(&r->elements, e->id);
    Forget(&r->instanceElements, instanceId);
    if (r->cache == e) r->cache = nullptr;
    UnlinkElement(layer, e);
    GiveElement(e);
    return true;
}

}  // namespace

void Layer_DetachInstance(CGameRoom* room, CLayer* layer, CInstance* instance)
{
    if (!room || !room->layers || !layer || !instance || !instance->on_layer) return;
    if (!DetachElement(room, layer, instance->id)) return;
    instance->on_layer = 0;
    instance->layer = -1;
    DropIfEmptyDynamic(room, layer);
}

void Layer_DetachInstanceId(CGameRoom* room, CLayer* layer, int32_t instanceId)
{
    if (!room || !room->layers || !layer || instanceId == -1) return;
    if (DetachElement(room, layer, instanceId)) DropIfEmptyDynamic(room, layer);
}

void Layer_UpdateInstanceDepth(CGameRoom* room, CInstance* instance)
{
    if (!room || !instance || !instance->on_layer) return;
    CLayer* l = Layer_FindInRoom(room, instance->layer);
    // A change within the same whole number keeps the layer: 100.6 stays on layer 100. At 250.5
    // the instance moves to a dynamic layer at 250, and Layer_AddInstance sets its depth to 250.
    if (!l || l->depth == int32_t(std::trunc(instance->depth))) return;
    const float depth = instance->depth;
    Layer_RemoveInstance(room, instance);
    // Without -1, Layer_PlaceInstance would look for a layer by the old id before trying the
    // depth.
    instance->layer = -1;
    instance->depth = depth;
    Layer_PlaceInstance(room, instance);
}

void Layer_UpdateInstanceOrder(CGameRoom* room, CInstance* instance)
{
    if (!Run_LayeredRooms || !room || !room->layers || !instance || !instance->on_layer) return;
    CLayer* l = Layer_FindInRoom(room, instance->layer);
    CLayerElement* e = Lookup(&room->layers->instanceElements, instance->id);
    if (!l || !e || !e->layer) return;
    // Active instances go to the front and deactivated ones to the end, in the layer that really
    // holds the element. Room_UpdateLayers depends on this order.
    CLayer* holder = e->layer;
    UnlinkElement(holder, e);
    LinkElement(holder, e, instance->deactivated != 0);
}

void Layer_MoveDeactivatedToEnd(CLayer* layer)
{
    if (!layer) return;
    // Backward over the links as they were, so each element is seen once.
    for (CLayerElement* e = layer->last; e;) {
        CLayerElement* previous = e->previous;
        if (e->kind == kLayerInstance && e->instance && e->instance->deactivated) {
            UnlinkElement(layer, e);
            LinkElement(layer, e, true);
        }
        e = previous;
    }
}

// ---- room start and end ----

void Layer_RoomStart(CGameRoom* room)
{
    if (!Run_LayeredRooms || !room) return;
    // Elements are bound first, so that the instances they hold are already on a layer and
    // Layer_PlaceInstance skips them. What is left over gets a layer by id or depth, and the
    // deactivated ones go last once the rest are in place.
    if (room->layers)
        for (CLayer* l = room->layers->first; l; l = l->next)
            for (CLayerElement* e = l->first; e; e = e->next) LayerElement_InitRuntime(room, l, e);
    for (RoomList* list : {&room->activeInstances, &room->deactivatedInstances})
        for (CInstance* i = list->head; i; i = i->next)
            if (!i->marked) Layer_PlaceInstance(room, i);
    if (room->layers)
        for (CLayer* l = room->layers->first; l; l = l->next) Layer_MoveDeactivatedToEnd(l);
}

void Layer_RoomEnd(CGameRoom* room)
{
    if (room && room->layers)
        for (CLayer* l = room->layers->first; l; l = l->next)
            for (CLayerElement* e = l->first; e; e = e->next) LayerElement_ReleaseRuntime(e);
    Layer_DeleteScriptInstance();
}

// ---- every frame ----

namespace {

// Advances an image index and wraps it once into the sprite's frames.
float Animate(float index, float speed, int32_t speedType, int32_t sprite, double rate)
{
    // Type 1 adds the speed per frame; the other case treats it as a per-second amount, so 15 at a
    // rate of 60 adds 0.25.
    if (speedType == 1) index += speed;
    else if (rate != 0) index = float(double(index) + double(speed) / rate);
    const CSprite* s = Sprite_Data(sprite);
    // Without a sprite the frame count is 0 and the wrap changes nothing. With 6 frames, 7.5
    // becomes 1.5 and -0.5 becomes 5.5.
    const float n = s ? float(s->frameCount) : 0.0f;
    if (index >= n) index -= n;
    else if (index < 0) index += n;
    return index;
}

}  // namespace

void Room_UpdateLayers(CGameRoom* room)
{
    if (!Run_LayeredRooms || !room || !room->layers) return;
    const double rate = TimingSource_GetRate(&g_GlobalTiming);
    for (CLayer* l = room->layers->first; l; l = l->next) {
        l->x += l->hspeed;
        l->y += l->vspeed;
        for (CLayerElement* e = l->first; e; e = e->next) {
            // Deactivated instances stand at the end, so the rest of the layer can be skipped at
            // the first one.
            if (e->kind == kLayerInstance && e->instance && e->instance->deactivated) break;
            if (e->kind == kLayerBackground && e->settings) {
                LayerBackgroundData* b = e->settings;
                b->imageIndex = Animate(b->imageIndex, b->imageSpeed, b->speedType, b->sprite, rate);
            } else if (e->kind == kLayerSprite) {
                e->imageIndex = Animate(e->imageIndex, e->imageSpeed, e->speedType, e->sprite, rate);
            } else if (e->kind == kLayerTilemap) {
                const CBackground* set = Background_Data(e->tileset);
                if (!set || set->frameTime == 0 || rate == 0 || set->framesPerTile <= 0) continue;
                // frameTime is in millionths of a second: 100000 at a rate of 60 gives 10 frames a
                // second, or about 0.167 a step. The guards above keep both divisors from being 0.
                const double advance = (1000000.0 / double(set->frameTime)) / rate;
                e->frame = float(std::fmod(double(e->frame) + advance, double(set->framesPerTile)));
            }
        }
    }
}

// ---- tilemaps ----

bool Tilemap_Resize(CLayerElement* t, int32_t width, int32_t height)
{
    if (!t) return false;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (width == t->width && height == t->height && t->tiles) return true;
    const int64_t cells = int64_t(width) * int64_t(height);
    // Checked before the old cells are touched, so a refusal leaves the map as it was.
    if (cells > kTilemapMaxCells) {
        g_DebugConsole->Output("tilemap of %d by %d cells is too large\n", width, height);
        return false;
    }
    uint32_t* cellsNew = static_cast<uint32_t*>(MEM_ALLOC(size_t(cells) * sizeof(uint32_t)));
    std::memset(cellsNew, 0, size_t(cells) * sizeof(uint32_t));
    if (t->tiles) {
        // Rows are copied one at a time because the two widths may differ: from 4 by 3 to 6 by 2,
        // two rows of four cells survive and the last two columns stay 0.
        const int32_t w = t->width < width ? t->width : width;
        const int32_t h = t->height < height ? t->height : height;
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(cellsNew + size_t(row) * size_t(width), t->tiles + size_t(row) * size_t(t->width),
                        size_t(w) * sizeof(uint32_t));
        if (!Memory_IsStatic(t->tiles)) MEM_FREE(t->tiles);
    }
    t->tiles = cellsNew;
    t->width = width;
    t->height = height;
    return true;
}

// column and row are written on success only.
bool Tilemap_CellAtPixel(const CLayerElement* t, const CLayer* layer, float x, float y, int32_t* column,
                         int32_t* row)
{
    const CBackground* set = t ? Background_Data(t->tileset) : nullptr;
    if (!set || set->tileWidth <= 0 || set->tileHeight <= 0) return false;
    // The map's place is its own offset plus the layer's. With 16-pixel tiles, a map at 32 and a
    // layer at 8, an x of 75 gives 35 and so column 2.
    const float lx = x - (t->x + (layer ? layer->x : 0.0f));
    const float ly = y - (t->y + (layer ? layer->y : 0.0f));
    if (lx < 0 || ly < 0 || lx >= float(t->width) * float(set->tileWidth) ||
        ly >= float(t->height) * float(set->tileHeight))
        return false;
    const float rw = 1.0f / float(set->tileWidth);
    const float rh = 1.0f / float(set->tileHeight);
    *column = int32_t(std::floor(lx * rw));
    *row = int32_t(std::floor(ly * rh));
    return true;
}
