// Rooms: the room records of the ROOM chunk as templates in the room table,
// the room order, and one room's data (size, speed, backgrounds, views,
// creation code, the instances and tiles its record places, its instance
// lists and runtime tiles). Room start makes the running room as a copy of
// its template, which makes the record's instances.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "runner/object/instance.h"

struct CCode;
struct CLayer;
struct RoomLayers;

constexpr int kRoomBackgroundCount = 8;
constexpr int kRoomViewCount = 8;

struct RoomBackground {
    uint8_t visible = 0;
    uint8_t foreground = 0;
    int32_t index = -1;
    float x = 0, y = 0;
    uint8_t tileX = 1, tileY = 1;
    float speedX = 0, speedY = 0;
    float scaleX = 1, scaleY = 1;
    int32_t blend = 0xFFFFFF;
    float alpha = 1;
};

struct RoomView {
    uint8_t visible = 0;
    float x = 0, y = 0, width = 640, height = 480;
    int32_t portX = 0, portY = 0, portWidth = 640, portHeight = 480;
    float angle = 0;
    int32_t borderX = 32, borderY = 32;
    int32_t speedX = -1, speedY = -1;
    int32_t object = -1;
    int32_t surface = -1;
    int32_t camera = -1;
};

// A tile of the running room.
struct RoomTile {
    float x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    float depth = 0;
    int32_t id = 0;
    float scaleX = 1, scaleY = 1;
    int32_t blend = 0xFFFFFF;  // 0xBBGGRR
    float alpha = 1;
    uint8_t visible = 1;
};

// An instance the room's record places. creationCode and preCreationCode are
// positions in the code-unit table (Code_GetByIndex), -1 for none.
struct RoomInstanceEntry {
    int32_t x = 0, y = 0;
    int32_t object = -1;
    int32_t id = 0;
    int32_t creationCode = -1;
    float scaleX = 1, scaleY = 1;
    uint32_t colour = 0xFFFFFFFF;  // 0xAARRGGBB
    float rotation = 0;
    int32_t preCreationCode = -1;
};

// A tile the room's record places.
struct RoomTileEntry {
    int32_t x = 0, y = 0;
    int32_t background = -1;
    int32_t left = 0, top = 0, width = 0, height = 0;
    int32_t depth = 0;
    int32_t id = 0;
    float scaleX = 1, scaleY = 1;
    uint32_t colour = 0xFFFFFFFF;  // blend colour in the low 24 bits, alpha on top
};

// An instance entry's colour as an instance's image_blend and image_alpha.
// image_blend is kept with red and blue exchanged (0xRRGGBB), which is the
// entry's own layout.
inline int32_t RoomEntry_Blend(uint32_t colour) { return int32_t(colour & 0xFFFFFF); }
inline float RoomEntry_Alpha(uint32_t colour) { return float(colour >> 24) / 255.0f; }

struct CGameRoom {
    CGameRoom();
    ~CGameRoom();
    CGameRoom(const CGameRoom&) = delete;
    CGameRoom& operator=(const CGameRoom&) = delete;

    int32_t lastTile = -1;  // where the last tile lookup found its tile
    CGameRoom* self;
    char* caption = nullptr;
    int32_t speed = 30;
    int32_t width = 640;
    int32_t height = 480;
    uint8_t persistent = 0;
    uint32_t colour = 0xC0C0C0;
    uint8_t showColour = 1;
    RoomBackground backgrounds[kRoomBackgroundCount];
    uint8_t viewsEnabled = 0;
    uint8_t clearViewBackground = 0;
    uint8_t clearDisplay = 1;
    RoomView views[kRoomViewCount];
    char* creationCodeText = nullptr;
    CCode* creationCode = nullptr;  // shared with the room's copies
    uint8_t physicsWorld = 0;
    // Made from the fields here when the room starts, or by scripts.
    struct PhysicsWorld* world = nullptr;
    int32_t gravityX = 0, gravityY = 0;
    float pixelsToMetres = 0;
    // Every instance of the room is in one of these; clearing or destroying
    // the room deletes them.
    RoomList activeInstances = {};
    RoomList deactivatedInstances = {};
    // The ids of the instances that the last copy from the record made, in
    // record order (filled by whoever creates those instances).
    std::vector<int32_t> createdIds;
    // Whether the room has a record (read from the file, or its own), and
    // whether that record is its own (added and duplicated rooms).
    uint8_t hasRecord = 0;
    uint8_t ownsRecord = 0;
    int32_t layerFormat = 0;
    std::vector<RoomTile> tiles;
    std::vector<RoomTileEntry> tileEntries;
    std::vector<RoomInstanceEntry> instanceEntries;
    char* name = nullptr;
    // Layers and their lookups, made when the first layer is.
    RoomLayers* layers = nullptr;
};

// Counters of instance and tile ids: each new one takes the counter plus one.
// Seeded from the game header when the rooms are read.
extern int32_t NextInstanceId;
extern int32_t NextTileId;

// The running room and its index (-1: none); set by room start and end.
extern CGameRoom* Run_CurrentRoom;
extern int32_t Run_CurrentRoomIndex;
// The room the layer functions work on when not -1 and it exists.
extern int32_t Room_TargetRoom;

// ---- the room table and the room order ----
bool Room_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data);
void Room_Init();
void Room_FreeAll();
int32_t Room_Count();
bool Room_Exists(int32_t index);
// "<undefined>" when the room does not exist.
const char* Room_GetName(int32_t index);
// The first used slot with that name; -1 when none.
int32_t Room_FindByName(const char* name);
CGameRoom* Room_Get(int32_t index);
CGameRoom* Room_GetOrCurrent();
// -1 when the room order is empty.
int32_t Room_First();
int32_t Room_Last();
// -1 when the room is not in the order or has no neighbour there.
int32_t Room_Previous(int32_t room);
int32_t Room_Next(int32_t room);
// Appends an empty room named "__newroom<n>" with a record of its own.
int32_t Room_Add();
// Appends a copy that owns its record; -1 for a missing room.
int32_t Room_Duplicate(int32_t index);
// Replaces dst by a copy of src; false when either is missing.
bool Room_Assign(int32_t dst, int32_t src);

// ---- one room ----
// Reads the record at the given offset of the data file. False, with a
// message, when the record is damaged; what could be read is kept.
bool Room_LoadFromRecord(CGameRoom* room, const uint8_t* data, size_t dataSize, uint32_t record, uint32_t index);
// Copies src into room: its data, its record (shared, or copied when room
// owns its record), and with fromRecord the instances and tiles that src's
// record places (their ids listed in createdIds), else src's runtime tiles;
// then copies of the instances of src's own lists.
void Room_CopyFrom(CGameRoom* room, const CGameRoom* src, bool clearFirst, bool fromRecord);
// A new instance of the object with the next instance id, in the room's
// active list by depth and in the instance-id map. Its events are the
// caller's to run.
CInstance* Room_CreateInstance(CGameRoom* room, float x, float y, int32_t object);
// The same with the depth given instead of the object's.
CInstance* Room_CreateInstanceAtDepth(CGameRoom* room, float x, float y, int32_t object, float depth);
// At the layer's depth, as an element of that layer.
CInstance* Room_CreateInstanceOnLayer(CGameRoom* room, float x, float y, int32_t object, CLayer* layer);
void Room_Clear(CGameRoom* room);
void Room_SetName(CGameRoom* room, const char* name);
int32_t Room_AddInstanceEntry(CGameRoom* room, int32_t x, int32_t y, int32_t object);
int32_t Room_AddTile(CGameRoom* room, int32_t background, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t x, int32_t y, int32_t depth, float scaleX, float scaleY, uint32_t colour);
void Room_ClearTiles(CGameRoom* room);
void Room_ScrollBackgrounds(CGameRoom* room);

// ---- runtime tiles ----
int32_t Room_FindTile(CGameRoom* room, int32_t id);
// Adds a copy of the tile with the next tile id; its position.
int32_t Room_AddRuntimeTile(CGameRoom* room, const RoomTile& tile);
void Room_DeleteTileAt(CGameRoom* room, int32_t position);
// Descending depth; equal depths keep their order.
void Room_SortTiles(CGameRoom* room);
void Room_HideTiles(CGameRoom* room, float depth);
void Room_ShowTiles(CGameRoom* room, float depth);
void Room_ShiftTiles(CGameRoom* room, float depth, float dx, float dy);
void Room_SetTilesDepth(CGameRoom* room, float depth, float newDepth);
void Room_DeleteTiles(CGameRoom* room, float depth);
void Room_DeleteTilesAt(CGameRoom* room, float depth, float x, float y);
// The covering tile at that depth whose centre is nearest; -1 when none.
int32_t Room_FindTileAt(CGameRoom* room, float depth, float x, float y);
