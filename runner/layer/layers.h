// Room layers: ordered, depth-sorted containers of drawable elements
// (backgrounds, instances, sprites, tilemaps, particle systems, tiles), the
// room's lookups of layers and elements, and the binding of instances to
// layers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runner/core/hashmap.h"

struct CGameRoom;
struct CInstance;
struct CLayerElement;
struct RoomTile;
struct RoomTileEntry;

enum LayerElementKind : int32_t {
    kLayerBackground = 1,
    kLayerInstance = 2,
    kLayerOldTiles = 3,
    kLayerSprite = 4,
    kLayerTilemap = 5,
    kLayerParticleSystem = 6,
    kLayerTile = 7,
};

struct LayerBackgroundData {
    uint8_t visible = 1, foreground = 0;
    int32_t sprite = -1;
    uint8_t htiled = 0, vtiled = 0;
    float xscale = 1, yscale = 1;
    uint8_t stretch = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float imageIndex = 0, imageSpeed = 1;
    int32_t speedType = 0;
};

struct CLayer {
    int32_t id = -1;
    int32_t depth = 0;
    float x = 0, y = 0;
    float hspeed = 0, vspeed = 0;
    uint8_t visible = 1;
    uint8_t destroying = 0;
    uint8_t dynamic = 0;
    const char* name = nullptr;  // owned unless it lies in the loaded data file
    int32_t beginScript = -1, endScript = -1;
    int32_t shader = -1;
    CLayerElement* first = nullptr;
    CLayerElement* last = nullptr;
    int32_t count = 0;
    CLayer* next = nullptr;
    CLayer* previous = nullptr;
    uint32_t drawnPass = 0;  // the draw pass that last visited it
};

// The records an old-tiles element was made from, in the data file's tile
// record layout; owned by the element.
struct OldTileSource {
    int32_t count = 0;
    RoomTileEntry* records = nullptr;
};

// Prepared old tiles, 32 to a block.
constexpr int32_t kOldTilesPerBlock = 32;
struct OldTileBlock;

// One record serves every kind; the fields a kind does not use keep their
// defaults.
struct CLayerElement {
    int32_t kind = 0;
    int32_t id = -1;
    uint8_t ready = 0;
    const char* name = nullptr;
    CLayer* layer = nullptr;
    CLayerElement* next = nullptr;
    CLayerElement* previous = nullptr;

    // background
    LayerBackgroundData* settings = nullptr;
    // old tiles: the source and, while ready, the prepared blocks
    OldTileSource* source = nullptr;
    int32_t tileCount = 0;
    OldTileBlock* firstBlock = nullptr;
    OldTileBlock* lastBlock = nullptr;
    int32_t blockCount = 0;
    // instance
    int32_t instanceId = -1;
    CInstance* instance = nullptr;
    // sprite and tile
    int32_t sprite = -1;
    float imageIndex = 0, imageSpeed = 1;
    int32_t speedType = 0;
    float xscale = 1, yscale = 1, angle = 0;
    uint32_t blend = 0xFFFFFFFF;
    float alpha = 1;
    float x = 0, y = 0;
    // tile
    uint8_t visible = 0;
    int32_t left = 0, top = 0;
    // tilemap: width and height in cells, then the tile set's own frame
    int32_t tileset = -1;
    int32_t width = 0, height = 0;
    float frame = 0;
    uint32_t* tiles = nullptr;
    uint32_t mask = 0x7FFFFFFF;
    // particle system
    int32_t system = -1;
    uint32_t drawnPass = 0;
};

using LayerIdMap = RobinHoodMap<int32_t, CLayer*, RobinHoodIntKey>;
using ElementIdMap = RobinHoodMap<int32_t, CLayerElement*, RobinHoodIntKey>;

// A room's layers: the list runs from the smallest depth to the greatest,
// and among equal depths the newest comes last.
struct RoomLayers {
    CLayer* first = nullptr;
    CLayer* last = nullptr;
    int32_t count = 0;
    LayerIdMap byId{};
    ElementIdMap elements{};
    ElementIdMap instanceElements{};
    CLayerElement* cache = nullptr;
};

// Counters and global state of the layer system.
extern int32_t Layer_LargestLoadedId;
extern int32_t Layer_LastIssuedId;
extern int32_t Layer_NextElementId;
// While set, every layer draws at the forced depth instead of its own.
extern uint8_t Layer_ForceDepth;
extern int32_t Layer_ForcedDepth;
// Counts every link and unlink of layers and elements, so a walk can tell
// that what it stands on may have gone.
extern uint32_t Layer_ListChanges;

// The room's layers, made on first use.
RoomLayers* Room_Layers(CGameRoom* room);
// Removes every layer and element of a room (instances are not destroyed)
// and frees its lookups.
void Layer_ClearRoom(CGameRoom* room);

CLayer* Layer_FindInRoom(CGameRoom* room, int32_t id);
CLayer* Layer_FindByName(CGameRoom* room, const char* name);
CLayer* Layer_FindByDepth(CGameRoom* room, int32_t depth, bool dynamicOnly);
CLayerElement* LayerElement_FindById(CLayer* layer, int32_t id);
CLayerElement* Room_FindLayerElement(CGameRoom* room, int32_t id, CLayer** layer);
int32_t Layer_FindInstanceLayerId(CGameRoom* room, int32_t instanceId);

CLayer* Layer_Create(CGameRoom* room, int32_t depth, const char* name);
CLayer* Layer_CreateDynamic(CGameRoom* room, int32_t depth);
void Layer_InsertInRoom(CGameRoom* room, CLayer* layer);
void Layer_SetDepth(CGameRoom* room, CLayer* layer, int32_t depth);
void Layer_Destroy(CGameRoom* room, int32_t layerId);

// A fresh element of a kind, not yet in a room.
CLayerElement* LayerElement_New(int32_t kind);
// Gives back an element that no room took.
void LayerElement_Dispose(CLayerElement* element);
void Layer_AddElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool atEnd);
int32_t Layer_AddNewElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool prepare);
int32_t Layer_AddNewElementAtDepth(CGameRoom* room, int32_t depth, CLayerElement* element, bool prepare,
                                   bool makeDynamic);
void Layer_MoveElement(CGameRoom* room, CLayerElement* element, CLayer* layer);
void Layer_RemoveElement(CGameRoom* room, CLayer* layer, CLayerElement* element, bool destroyInstance);
void Layer_DestroyElement(CGameRoom* room, int32_t elementId, bool dropEmptyDynamic, bool destroyInstance);
void LayerElement_InitRuntime(CGameRoom* room, CLayer* layer, CLayerElement* element);
void LayerElement_ReleaseRuntime(CLayerElement* element);

void Layer_AddInstance(CGameRoom* room, CLayer* layer, CInstance* instance);
void Layer_PlaceInstance(CGameRoom* room, CInstance* instance);
void Layer_RemoveInstance(CGameRoom* room, CInstance* instance);
void Layer_DetachInstance(CGameRoom* room, CLayer* layer, CInstance* instance);
// The same for an instance id, leaving the instance itself alone (for a
// room that is not running).
void Layer_DetachInstanceId(CGameRoom* room, CLayer* layer, int32_t instanceId);
void Layer_UpdateInstanceDepth(CGameRoom* room, CInstance* instance);
void Layer_UpdateInstanceOrder(CGameRoom* room, CInstance* instance);
void Layer_MoveDeactivatedToEnd(CLayer* layer);

// Room start binds the room's instance elements and places every other
// instance; room end unbinds them (the layers stay for a persistent room).
void Layer_RoomStart(CGameRoom* room);
void Layer_RoomEnd(CGameRoom* room);

// Once per frame in layer-format data: layers move by their speeds, sprite
// and background elements animate, tilemaps step through their frames.
void Room_UpdateLayers(CGameRoom* room);

// A bare layer record from the pool (no id, not in a room), and its return.
CLayer* Layer_TakeRecord();
void Layer_GiveRecord(CLayer* layer);

// Sets the record pools up (once): their first batch sizes, no layer-script
// instance, the global tile mask back to 0x7FFFFFFF. Taking a record does
// it when it has not run yet.
void Layer_InitPools();
extern uint8_t Layer_PoolsReady;
// What a pool holds now: records waiting to be taken and the size of the
// batch it makes next. Kinds 1 to 7 name the element pools, 0 the layer
// pool and -1 the old-tile block pool.
struct LayerPoolStats {
    int32_t free = 0;
    int32_t nextBatch = 0;
};
LayerPoolStats Layer_PoolStats(int32_t pool);

// A new old-tiles element (not in a room) holding a copy of the records.
CLayerElement* LayerElement_NewOldTiles(const RoomTileEntry* records, int32_t count);
// A copy of an old-tiles element (same id and name, not in a room): the
// source records and the prepared blocks; null when it has neither.
CLayerElement* LayerElement_CopyOldTiles(const CLayerElement* element);
// Calls visit(tile) for each prepared tile of an old-tiles element, in order.
template <typename Visit>
void OldTiles_ForEach(const CLayerElement* element, Visit visit);

// Reads the layer list at `list` of room `roomIndex`'s record into the room
// (the names and cells stay inside the data file). Damaged records are left
// out with a "ROOM: room N: ..." line; false when any was.
bool Layer_LoadRoomLayers(CGameRoom* room, const uint8_t* data, size_t dataSize, uint32_t list, uint32_t roomIndex);
// The live room's layers from its template: elements keep their ids but come
// in reverse order; tilemaps get their own cells and a fresh mask.
void Layer_CopyRoomLayers(CGameRoom* target, const CGameRoom* source);
class IBuffer;
// One layer of a saved room, in the saved form.
void Layer_WriteSaved(const CLayer* layer, IBuffer* buffer);
// Reads one saved layer into the room; false (with a console line, the room
// unchanged) when the buffer is damaged or ends early.
bool Layer_ReadSaved(CGameRoom* room, IBuffer* buffer);

// Tilemaps. Sizes whose cell count passes this are refused.
constexpr int64_t kTilemapMaxCells = int64_t(1) << 24;
// False (with a console line, the map unchanged) for a size past the cap.
bool Tilemap_Resize(CLayerElement* tilemap, int32_t width, int32_t height);
// The cell under a room pixel: false when the point is off the map or the
// tile size is 0. Column and row are as computed (not clamped).
bool Tilemap_CellAtPixel(const CLayerElement* tilemap, const CLayer* layer, float x, float y, int32_t* column,
                         int32_t* row);

struct OldTileBlock;
// The used count of a block, its next block, and its tile at a place.
int32_t OldTileBlock_Used(const OldTileBlock* block, OldTileBlock** next);
const RoomTile* OldTileBlock_Tile(const OldTileBlock* block, int32_t place);

template <typename Visit>
void OldTiles_ForEach(const CLayerElement* element, Visit visit)
{
    OldTileBlock* next = nullptr;
    for (OldTileBlock* b = element ? element->firstBlock : nullptr; b; b = next) {
        const int32_t used = OldTileBlock_Used(b, &next);
        for (int32_t n = 0; n < used; ++n) visit(*OldTileBlock_Tile(b, n));
    }
}
