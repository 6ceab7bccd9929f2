/*
 * Holds the game's rooms by index and does the work on a single room: reading its record, copying
 * it, creating instances and editing tiles. Room_LoadChunk turns records into CGameRoom objects
 * with entry lists, and Room_CopyFrom can later turn those entries into live instances and tiles.
 * g_Rooms and g_RoomNames run in parallel, so a slot is added, emptied or resized in both. A slot
 * may be null, which keeps the other indices stable. Play order is separate and comes from
 * Game_RoomOrder.
 */
#include "runner/run/rooms.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/run/camera.h"
#include "runner/layer/layers.h"
#include "runner/code/code_unit.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/object/spatial_index.h"
#include "runner/physics/physics.h"
#include "runner/code/codetable.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/run/room.h"
#include "runner/core/runstate.h"

// The last instance id handed out: a creator increments it and uses the result. Room_LoadChunk
// seeds it from the game header.
int32_t NextInstanceId = 0;
int32_t NextTileId = 0;
CGameRoom* Run_CurrentRoom = nullptr;
int32_t Run_CurrentRoomIndex = -1;
// While this names an existing room, Room_GetOrCurrent returns that one in place of the current
// room; -1 turns it off.
int32_t Room_TargetRoom = -1;

namespace {

// Never destroyed: what the tables hold stays reachable until the process
// ends, whichever way it ends.
std::vector<CGameRoom*>& g_Rooms = *new std::vector<CGameRoom*>();
// Own copies of the names, one per slot of g_Rooms. A room also holds its name itself.
std::vector<char*>& g_RoomNames = *new std::vector<char*>();


// Checks the range only; the slot may still be null, which Room_Exists tests.
bool Valid(int32_t index) { return index >= 0 && size_t(index) < g_Rooms.size(); }

// With compiled code a code index must name an entry of the code table.
bool CodeIndexKnown(int32_t index)
{
    // Without compiled code the table is not consulted and the index is passed on as it is.
    if (!Code_IsCompiled) return true;
    return g_CodeTable && index >= 0 && index < g_CodeTable->codeEntryCount;
}

// A code index of the record as a code-unit position; -1 for none or for an
// index the code table does not hold (said once, naming the room).
int32_t AddCode(int32_t index, uint32_t roomIndex, const char* what)
{
    if (index == -1) return -1;
    if (!CodeIndexKnown(index)) {
        g_MainConsole->Output("ROOM: room %u: %s code index %d is not in the code table; it runs nothing\n", roomIndex,
                              what, index);
        return -1;
    }
    return Code_Add(index, 0);
}

char* CopyText(const char* text) { return text ? String_Duplicate(text) : nullptr; }

void SetText(char** field, const char* text)
{
    // Copied before the free, so text may be the very string the field holds.
    char* copy = CopyText(text);
    MEM_FREE(*field);
    *field = copy;
}

// A float of the file as an integer, truncated; values no integer holds
// give the nearest end of the range, NaN gives 0.
int32_t TruncateToInt(float v)
{
    if (std::isnan(v)) return 0;
    // As a float this constant is 2147483648, the first value too large for int32_t, so what
    // passes both tests converts without overflow. 2.7 gives 2 and -2.7 gives -2.
    if (v >= 2147483647.0f) return INT32_MAX;
    if (v <= -2147483648.0f) return INT32_MIN;
    return int32_t(v);
}

// Empties the slot but keeps it in the table, so the indices of other rooms do not move.
void DeleteRoom(size_t i)
{
    delete g_Rooms[i];
    g_Rooms[i] = nullptr;
    MEM_FREE(g_RoomNames[i]);
    g_RoomNames[i] = nullptr;
}

void FreeTable()
{
    for (size_t i = 0; i < g_Rooms.size(); ++i) DeleteRoom(i);
    g_Rooms.clear();
    g_RoomNames.clear();
}

int32_t Append(CGameRoom* room, const char* name)
{
    g_Rooms.push_back(room);
    g_RoomNames.push_back(CopyText(name));
    Room_SetName(room, name);
    return int32_t(g_Rooms.size() - 1);
}

// One list of a room record: {count, count references}. Calls read(entry
// offset, position) for every entry whose size bytes lie inside the file.
// False when the list or an entry is damaged (the message names them).
template <typename Read>
bool ReadList(const datafile::Reader& file, uint32_t list, size_t entrySize, size_t maxCount, const char* what,
              uint32_t roomIndex, Read read)
{
    // A zero reference means the record has no such list, which is not damage.
    if (list == 0) return true;
    uint32_t count = 0;
    if (!file.U32(list, &count) || !file.Contains(size_t(list) + 4, size_t(count) * 4)) {
        g_MainConsole->Output("ROOM: room %u: its %s list runs past the end of the data file; it is left empty\n",
                              roomIndex, what);
        return false;
    }
    bool ok = true;
    // Too many entries still fill the room up to the limit, but the result is false.
    if (count > maxCount) {
        g_MainConsole->Output("ROOM: room %u: %u %s entries, of which only the first %zu are read\n", roomIndex, count,
                              what, maxCount);
        count = uint32_t(maxCount);
        ok = false;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0;
        file.U32(size_t(list) + 4 + size_t(i) * 4, &entry);
        // A bad entry is skipped alone and the rest are still read. For backgrounds and views the
        // position i names the slot, so the skipped one keeps its cleared value and later ones do
        // not shift.
        if (entry == 0 || !file.Contains(entry, entrySize)) {
            g_MainConsole->Output("ROOM: room %u: %s entry %u lies outside the data file; it is left out\n", roomIndex,
                                  what, i);
            ok = false;
            continue;
        }
        read(size_t(entry), i);
    }
    return ok;
}

RoomTile TileFromEntry(const RoomTileEntry& e)
{
    RoomTile t;
    t.x = float(e.x);
    t.y = float(e.y);
    t.background = e.background;
    t.left = e.left;
    t.top = e.top;
    t.width = e.width;
    t.height = e.height;
    t.depth = float(e.depth);
    t.id = e.id;
    t.scaleX = e.scaleX;
    t.scaleY = e.scaleY;
    // The top byte of the colour is the alpha: 0x80FFFFFF gives blend 0xFFFFFF and alpha 128 /
    // 255, about 0.5.
    t.blend = int32_t(e.colour & 0xFFFFFF);
    t.alpha = float(e.colour >> 24) / 255.0f;
    t.visible = 1;
    return t;
}

// The interval a tile covers along one axis: [start, start + size * scale),
// the smaller end first.
void Span(float start, int32_t size, float scale, float* low, float* high)
{
    // A negative scale runs backwards: start 100, size 32, scale -1 covers 68 to 100.
    const float end = start + float(size) * scale;
    *low = std::fmin(start, end);
    *high = std::fmax(start, end);
}

bool Covers(const RoomTile& t, float x, float y)
{
    float left, right, top, bottom;
    Span(t.x, t.width, t.scaleX, &left, &right);
    Span(t.y, t.height, t.scaleY, &top, &bottom);
    // The far edges are excluded, so two tiles side by side do not both cover the shared edge.
    return x >= left && x < right && y >= top && y < bottom;
}

}  // namespace

// ---------------------------------------------------------------------------
// One room

CGameRoom::CGameRoom() : self(this) { Room_Clear(this); }

CGameRoom::~CGameRoom()
{
    Room_Clear(this);
    // Room_Clear leaves the name alone, so it is freed here.
    MEM_FREE(name);
}

// Returns the room to defaults and releases what it holds at run time: texts, physics world,
// layers, instances and tiles. The name, the record entries, the record flags and the view
// switches are not touched, so callers that reuse a room must reset or overwrite those.
void Room_Clear(CGameRoom* room)
{
    room->lastTile = -1;
    MEM_FREE(room->caption);
    room->caption = nullptr;
    room->width = 640;
    room->height = 480;
    room->speed = 30;
    room->persistent = 0;
    room->colour = 0xC0C0C0;
    room->showColour = 1;
    MEM_FREE(room->creationCodeText);
    room->creationCodeText = nullptr;
    room->creationCode = nullptr;
    room->physicsWorld = 0;
    PhysicsWorld_Destroy(room->world);
    room->world = nullptr;
    for (RoomBackground& b : room->backgrounds) b = RoomBackground();
    for (RoomView& v : room->views) v = RoomView();
    // Before the instances go, so no element is left naming one.
    Layer_ClearRoom(room);
    // Takes the head again each round, because removing it moves the list on.
    for (RoomList* list : {&room->activeInstances, &room->deactivatedInstances})
        while (list->head) RoomList_Remove(list, list->head, 1);
    room->createdIds.clear();
    room->createdIds.shrink_to_fit();
    room->tiles.clear();
    room->tiles.shrink_to_fit();
}

void Room_SetName(CGameRoom* room, const char* name) { SetText(&room->name, name); }

// Refills the room from its record. False reports damage, but only a record outside the file stops
// the load; a damaged list or entry is logged and the remaining data is still read. A damaged text
// is logged and left empty without affecting the result. Live instances and tiles are not made
// here, only the entries Room_CopyFrom builds them from.
bool Room_LoadFromRecord(CGameRoom* room, const uint8_t* data, size_t dataSize, uint32_t record, uint32_t index)
{
    namespace r = datafile::room;
    const datafile::Reader file(data, dataSize);
    Room_Clear(room);
    room->instanceEntries.clear();
    room->tileEntries.clear();
    if (!file.Contains(record, r::kRecordSize)) {
        g_MainConsole->Output("ROOM: room %u: its record lies outside the data file\n", index);
        return false;
    }
    const size_t at = record;
    auto word = [&](size_t offset) {
        int32_t v = 0;
        file.I32(at + offset, &v);
        return v;
    };
    auto text = [&](size_t offset, const char* what) -> std::string {
        uint32_t ref = 0;
        std::string_view t;
        file.U32(at + offset, &ref);
        if (ref == 0) return std::string();
        if (!file.Text(ref, &t)) {
            g_MainConsole->Output("ROOM: room %u: its %s lies outside the data file; it is left empty\n", index, what);
            return std::string();
        }
        return std::string(t);
    };
    // Rooms made by Room_Add and Room_Duplicate set ownsRecord instead, and Room_CopyFrom treats
    // those differently.
    room->hasRecord = 1;
    room->ownsRecord = 0;
    Room_SetName(room, text(r::kName, "name").c_str());
    SetText(&room->caption, text(r::kCaption, "caption").c_str());
    room->width = word(r::kWidth);
    room->height = word(r::kHeight);
    room->speed = word(r::kSpeed);
    room->persistent = word(r::kPersistent) != 0;
    room->colour = uint32_t(word(r::kColour));
    room->showColour = word(r::kShowColour) != 0;

    SetText(&room->creationCodeText, "");
    const int32_t code = word(r::kCreationCode);
    // AddCode turns the file's code index into a code-unit position; a missing or unknown index
    // arrives as -1.
    room->creationCode = Code_GetByIndex(AddCode(code, index, "the room's creation"));

    const uint32_t flags = uint32_t(word(r::kFlags));
    room->viewsEnabled = (flags & r::kFlagViewsEnabled) != 0;
    room->clearViewBackground = (flags & r::kFlagClearViewBackground) != 0;
    // The file's bit says not to clear, so the meaning is turned round here.
    room->clearDisplay = (flags & r::kFlagDoNotClearDisplay) == 0;
    room->layerFormat = r::LayerFormat(flags);

    if (Game_Header.formatVersion >= 6) {
        // The world itself belongs to the physics subsystem; the room keeps
        // what it would be made from.
        room->physicsWorld = word(r::kPhysicsWorld) != 0;
        float gx = 0, gy = 0, ptm = 0;
        file.F32(at + r::kGravityX, &gx);
        file.F32(at + r::kGravityY, &gy);
        file.F32(at + r::kPixelsToMetres, &ptm);
        // Gravity is cut to whole numbers before the world gets it: 9.8 becomes 9.
        room->gravityX = TruncateToInt(gx);
        room->gravityY = TruncateToInt(gy);
        room->pixelsToMetres = ptm;
        if (room->physicsWorld) {
            // Rooms with layers take the speed of the whole game rather than their own.
            const int32_t speed = room->layerFormat ? int32_t(Game_Header.gameSpeed) : room->speed;
            room->world = PhysicsWorld_Create(ptm, speed);
            PhysicsWorld_SetGravity(room->world, float(room->gravityX), float(room->gravityY));
        }
    }

    bool ok = true;
    // &= does not short-circuit, so each list is read even after an earlier one was damaged.
    ok &= ReadList(file, uint32_t(word(r::kBackgrounds)), r::kBackgroundWords * 4, kRoomBackgroundCount, "background",
                   index, [&](size_t e, uint32_t i) {
                       int32_t w[r::kBackgroundWords] = {};
                       for (size_t k = 0; k < r::kBackgroundWords; ++k) file.I32(e + 4 * k, &w[k]);
                       RoomBackground& b = room->backgrounds[i];
                       b.visible = w[0] != 0;
                       b.foreground = w[1] != 0;
                       b.index = w[2];
                       b.x = float(w[3]);
                       b.y = float(w[4]);
                       b.tileX = w[5] != 0;
                       b.tileY = w[6] != 0;
                       b.speedX = float(w[7]);
                       b.speedY = float(w[8]);
                       b.blend = 0xFFFFFF;
                       b.alpha = 1;
                       const CBackground* image = Background_Data(b.index);
                       // Stretches the image to the room: a 320-wide image in a 640-wide room gets
                       // scaleX 2. This needs the backgrounds loaded before the rooms; otherwise
                       // the scale keeps its default.
                       if (w[9] != 0 && image) {
                           if (image->width > 0) b.scaleX = float(room->width) / float(image->width);
                           if (image->height > 0) b.scaleY = float(room->height) / float(image->height);
                       }
                   });
    ok &= ReadList(file, uint32_t(word(r::kViews)), r::kViewWords * 4, kRoomViewCount, "view", index,
                   [&](size_t e, uint32_t i) {
                       int32_t w[r::kViewWords] = {};
                       for (size_t k = 0; k < r::kViewWords; ++k) file.I32(e + 4 * k, &w[k]);
                       RoomView& v = room->views[i];
                       v.visible = w[0] != 0;
                       v.x = float(w[1]);
                       v.y = float(w[2]);
                       v.width = float(w[3]);
                       v.height = float(w[4]);
                       v.portX = w[5];
                       v.portY = w[6];
                       v.portWidth = w[7];
                       v.portHeight = w[8];
                       v.angle = 0;
                       v.borderX = w[9];
                       v.borderY = w[10];
                       v.speedX = w[11];
                       v.speedY = w[12];
                       v.object = w[13];
                       // Comes last because the camera is made from the view's fields set above.
                       v.camera = Run_LayeredRooms ? Camera_FromView(v)->id : -1;
                   });
    // Each entry takes at least its own size in the file: a count above what
    // the file could hold is damage, not a reason to reserve memory.
    ok &= ReadList(file, uint32_t(word(r::kInstances)), r::instance::kSize, dataSize / r::instance::kSize, "instance",
                   index, [&](size_t e, uint32_t) {
                       namespace n = r::instance;
                       RoomInstanceEntry entry;
                       file.I32(e + n::kX, &entry.x);
                       file.I32(e + n::kY, &entry.y);
                       file.I32(e + n::kObject, &entry.object);
                       file.I32(e + n::kId, &entry.id);
                       file.F32(e + n::kScaleX, &entry.scaleX);
                       file.F32(e + n::kScaleY, &entry.scaleY);
                       file.U32(e + n::kColour, &entry.colour);
                       file.F32(e + n::kRotation, &entry.rotation);
                       // -1 means no code, so a failed read runs nothing.
                       int32_t creation = -1, preCreation = -1;
                       file.I32(e + n::kCreationCode, &creation);
                       file.I32(e + n::kPreCreationCode, &preCreation);
                       // From here on the entry names code units, not code indices.
                       entry.creationCode = AddCode(creation, index, "an instance's creation");
                       entry.preCreationCode = AddCode(preCreation, index, "an instance's pre-creation");
                       room->instanceEntries.push_back(entry);
                   });
    ok &= ReadList(file, uint32_t(word(r::kTiles)), r::kTileSize, dataSize / r::kTileSize, "tile", index,
                   [&](size_t e, uint32_t) {
                       RoomTileEntry t;
                       int32_t w[9] = {};
                       for (size_t k = 0; k < 9; ++k) file.I32(e + 4 * k, &w[k]);
                       t.x = w[0];
                       t.y = w[1];
                       t.background = w[2];
                       t.left = w[3];
                       t.top = w[4];
                       t.width = w[5];
                       t.height = w[6];
                       t.depth = w[7];
                       t.id = w[8];
                       file.F32(e + 36, &t.scaleX);
                       file.F32(e + 40, &t.scaleY);
                       file.U32(e + 44, &t.colour);
                       room->tileEntries.push_back(t);
                   });
    if (room->layerFormat >= 2) {
        uint32_t list = 0;
        file.U32(at + r::kLayerList, &list);
        ok &= Layer_LoadRoomLayers(room, data, dataSize, list, index);
    }
    return ok;
}

// Makes room a copy of src. With fromRecord and a source record, new instances and tiles are built
// from the entries; in either case the source's live instances are copied too, under the same ids.
// clearFirst may be false for a newly made room, whose lists are already empty.
void Room_CopyFrom(CGameRoom* room, const CGameRoom* src, bool clearFirst, bool fromRecord)
{
    if (room == src) return;
    if (clearFirst) Room_Clear(room);
    SetText(&room->caption, src->caption);
    room->width = src->width;
    room->height = src->height;
    room->speed = src->speed;
    room->persistent = src->persistent;
    room->colour = src->colour;
    room->showColour = src->showColour;
    SetText(&room->creationCodeText, src->creationCodeText);
    room->creationCode = src->creationCode;
    room->physicsWorld = src->physicsWorld;
    room->gravityX = src->gravityX;
    room->gravityY = src->gravityY;
    room->pixelsToMetres = src->pixelsToMetres;
    PhysicsWorld_Destroy(room->world);
    room->world = src->world ? PhysicsWorld_Copy(src->world) : nullptr;
    for (int i = 0; i < kRoomBackgroundCount; ++i) room->backgrounds[i] = src->backgrounds[i];
    room->viewsEnabled = src->viewsEnabled;
    room->clearViewBackground = src->clearViewBackground;
    room->clearDisplay = src->clearDisplay;
    for (int i = 0; i < kRoomViewCount; ++i) {
        room->views[i] = src->views[i];
        // Each live room draws through cameras of its own.
        if (Run_LayeredRooms) {
            // The assignment above copied the source's camera id; this puts the id of a clone in
            // its place.
            const CCamera* c = Camera_Clone(src->views[i].camera);
            room->views[i].camera = c ? c->id : -1;
        }
    }
    room->layerFormat = src->layerFormat;

    room->instanceEntries = src->instanceEntries;
    room->tileEntries = src->tileEntries;
    room->hasRecord = room->ownsRecord ? 1 : src->hasRecord;
    Layer_CopyRoomLayers(room, src);

    if (fromRecord && src->hasRecord) {
        room->createdIds.clear();
        const int32_t savedObject = Event_CurrentObject;
        for (const RoomInstanceEntry& e : room->instanceEntries) {
            // A negative object index marks an entry with nothing to create.
            if (e.object < 0) continue;
            // Keeps the id stored in the entry, unlike the Room_Create functions, so
            // NextInstanceId does not move.
            auto* i = new CInstance(float(e.x), float(e.y), e.id, e.object, true);
            i->creation_code = Code_GetByIndex(e.creationCode);
            i->precreation_code = Code_GetByIndex(e.preCreationCode);
            CInstance_SetImageXScale(i, e.scaleX);
            CInstance_SetImageYScale(i, e.scaleY);
            i->image_blend = uint32_t(RoomEntry_Blend(e.colour));
            i->image_alpha = RoomEntry_Alpha(e.colour);
            CInstance_SetImageAngle(i, e.rotation);
            // Set while the instance is inserted, and restored to the saved value after the loop.
            Event_CurrentObject = e.object;
            RoomList_InsertByDepth(&room->activeInstances, i);
            InstanceMap_Insert(&g_InstanceMap, i->id, i);
            SpatialIndex_AddInstance(i);
            // Ids are kept in entry order, which the depth-ordered list does not preserve.
            room->createdIds.push_back(i->id);
        }
        Event_CurrentObject = savedObject;
        room->tiles.clear();
        room->tiles.reserve(room->tileEntries.size());
        for (const RoomTileEntry& e : room->tileEntries) room->tiles.push_back(TileFromEntry(e));
    } else if (!room->ownsRecord) {
        // Without the record, live tiles are copied as they stand; a room that owns its record
        // gets only the tile entries.
        room->tiles = src->tiles;
    }
    room->lastTile = -1;

    for (const CInstance* i = src->activeInstances.head; i; i = i->next) {
        auto* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
        CInstance_Assign(copy, i, true);
        RoomList_InsertByDepth(&room->activeInstances, copy);
        InstanceMap_Insert(&g_InstanceMap, copy->id, copy);
    }
    for (const CInstance* i = src->deactivatedInstances.head; i; i = i->next) {
        auto* copy = new CInstance(i->x, i->y, i->id, i->object_index, false);
        CInstance_Assign(copy, i, true);
        // Deactivated instances are appended in the source's order, not sorted by depth.
        RoomList_Append(&room->deactivatedInstances, copy);
        InstanceMap_Insert(&g_InstanceMap, copy->id, copy);
    }
}

// The new instance is entered in the depth list, the id map and the spatial index before
// Layer_PlaceInstance is given it.
CInstance* Room_CreateInstance(CGameRoom* room, float x, float y, int32_t object)
{
    auto* i = new CInstance(x, y, ++NextInstanceId, object, true);
    Physics_BindObjectFixture(i);
    RoomList_InsertByDepth(&room->activeInstances, i);
    InstanceMap_Insert(&g_InstanceMap, i->id, i);
    SpatialIndex_AddInstance(i);
    Layer_PlaceInstance(room, i);
    return i;
}

CInstance* Room_CreateInstanceAtDepth(CGameRoom* room, float x, float y, int32_t object, float depth)
{
    auto* i = new CInstance(x, y, ++NextInstanceId, object, true);
    // Set before RoomList_InsertByDepth, which places the instance by its depth.
    i->depth = depth;
    Physics_BindObjectFixture(i);
    RoomList_InsertByDepth(&room->activeInstances, i);
    InstanceMap_Insert(&g_InstanceMap, i->id, i);
    SpatialIndex_AddInstance(i);
    Layer_PlaceInstance(room, i);
    return i;
}

// Uses layer without a check, so it must not be null. The instance joins exactly this layer, where
// the two functions above leave the choice to Layer_PlaceInstance.
CInstance* Room_CreateInstanceOnLayer(CGameRoom* room, float x, float y, int32_t object, CLayer* layer)
{
    auto* i = new CInstance(x, y, ++NextInstanceId, object, true);
    i->depth = float(layer->depth);
    Physics_BindObjectFixture(i);
    RoomList_InsertByDepth(&room->activeInstances, i);
    InstanceMap_Insert(&g_InstanceMap, i->id, i);
    SpatialIndex_AddInstance(i);
    Layer_AddInstance(room, layer, i);
    return i;
}

// Adds only an entry: a live instance appears when Room_CopyFrom builds a room from these entries.
// The id returned is the one that instance will have.
int32_t Room_AddInstanceEntry(CGameRoom* room, int32_t x, int32_t y, int32_t object)
{
    RoomInstanceEntry e;
    e.x = x;
    e.y = y;
    e.object = object;
    e.id = ++NextInstanceId;
    room->instanceEntries.push_back(e);
    return e.id;
}

// Adds a tile entry, not a live tile; Room_CopyFrom turns entries into tiles. Its id comes from
// the same counter as those of runtime tiles.
int32_t Room_AddTile(CGameRoom* room, int32_t background, int32_t left, int32_t top, int32_t width, int32_t height,
                     int32_t x, int32_t y, int32_t depth, float scaleX, float scaleY, uint32_t colour)
{
    RoomTileEntry t;
    t.x = x;
    t.y = y;
    t.background = background;
    t.left = left;
    t.top = top;
    t.width = width;
    t.height = height;
    t.depth = depth;
    t.id = ++NextTileId;
    t.scaleX = scaleX;
    t.scaleY = scaleY;
    t.colour = colour;
    room->tileEntries.push_back(t);
    return t.id;
}

void Room_ClearTiles(CGameRoom* room) { room->tileEntries.clear(); }

void Room_ScrollBackgrounds(CGameRoom* room)
{
    for (RoomBackground& b : room->backgrounds) {
        b.x = float(double(b.x) + double(b.speedX));
        b.y = float(double(b.y) + double(b.speedY));
    }
}

// ---------------------------------------------------------------------------
// Runtime tiles

int32_t Room_FindTile(CGameRoom* room, int32_t id)
{
    const int32_t n = int32_t(room->tiles.size());
    // The position found last is tried first. It may be out of date after a deletion, so both its
    // range and the id are checked.
    if (room->lastTile >= 0 && room->lastTile < n && room->tiles[size_t(room->lastTile)].id == id)
        return room->lastTile;
    for (int32_t i = 0; i < n; ++i)
        if (room->tiles[size_t(i)].id == id) {
            room->lastTile = i;
            return i;
        }
    return -1;
}

int32_t Room_AddRuntimeTile(CGameRoom* room, const RoomTile& tile)
{
    // Grows ten places at a time instead of leaving the step to the vector.
    if (room->tiles.size() == room->tiles.capacity()) room->tiles.reserve(room->tiles.capacity() + 10);
    room->tiles.push_back(tile);
    // The id in the given tile is replaced by a new one.
    room->tiles.back().id = ++NextTileId;
    room->lastTile = int32_t(room->tiles.size() - 1);
    return room->lastTile;
}

// Tiles after the deleted one move down by one position, so positions a caller still holds may no
// longer match.
void Room_DeleteTileAt(CGameRoom* room, int32_t position)
{
    if (position < 0 || size_t(position) >= room->tiles.size()) return;
    room->tiles.erase(room->tiles.begin() + position);
    if (room->tiles.empty()) room->tiles.shrink_to_fit();
}

// Insertion sort, highest depth first, that keeps tiles of equal depth in their order: depths 10,
// 30, 20 become 30, 10, 20 and then 30, 20, 10.
void Room_SortTiles(CGameRoom* room)
{
    std::vector<RoomTile>& t = room->tiles;
    bool ordered = true;
    // A list already in order is left untouched, and the cached position with it.
    for (size_t i = 1; i < t.size() && ordered; ++i) ordered = !(t[i - 1].depth < t[i].depth);
    if (ordered) return;
    for (size_t i = 1; i < t.size(); ++i) {
        RoomTile moving = t[i];
        size_t j = i;
        for (; j > 0 && t[j - 1].depth < moving.depth; --j) t[j] = t[j - 1];
        t[j] = moving;
    }
    room->lastTile = -1;
}

void Room_HideTiles(CGameRoom* room, float depth)
{
    // Depths are compared exactly, so the caller must pass the very value the tiles have. The
    // functions below match the same way.
    for (RoomTile& t : room->tiles)
        if (t.depth == depth) t.visible = 0;
}

void Room_ShowTiles(CGameRoom* room, float depth)
{
    for (RoomTile& t : room->tiles)
        if (t.depth == depth) t.visible = 1;
}

void Room_ShiftTiles(CGameRoom* room, float depth, float dx, float dy)
{
    for (RoomTile& t : room->tiles)
        if (t.depth == depth) {
            t.x += dx;
            t.y += dy;
        }
}

void Room_SetTilesDepth(CGameRoom* room, float depth, float newDepth)
{
    // Changes no positions; ordering by the new depth is left to Room_SortTiles.
    for (RoomTile& t : room->tiles)
        if (t.depth == depth) t.depth = newDepth;
}

void Room_DeleteTiles(CGameRoom* room, float depth)
{
    std::erase_if(room->tiles, [depth](const RoomTile& t) { return t.depth == depth; });
    if (room->tiles.empty()) room->tiles.shrink_to_fit();
}

void Room_DeleteTilesAt(CGameRoom* room, float depth, float x, float y)
{
    std::erase_if(room->tiles, [&](const RoomTile& t) { return t.depth == depth && Covers(t, x, y); });
    if (room->tiles.empty()) room->tiles.shrink_to_fit();
}

// Of the tiles at this depth that cover the point, returns the position of the one whose centre is
// nearest, or -1 for none. On a tie the earlier tile stays.
int32_t Room_FindTileAt(CGameRoom* room, float depth, float x, float y)
{
    int32_t best = -1;
    float bestDistance = FLT_MAX;
    for (size_t i = 0; i < room->tiles.size(); ++i) {
        const RoomTile& t = room->tiles[i];
        if (t.depth != depth || !Covers(t, x, y)) continue;
        const float cx = t.x + float(t.width) * t.scaleX * 0.5f;
        const float cy = t.y + float(t.height) * t.scaleY * 0.5f;
        // The squared distance orders the tiles the same way as the distance, without a root.
        const float d = (cx - x) * (cx - x) + (cy - y) * (cy - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = int32_t(i);
        }
    }
    return best;
}

// ---------------------------------------------------------------------------
// The room table and the room order

bool Room_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    const size_t base = size_t(body - data);
    const size_t dataSize = GameData_FileSize(body, length, data);
    const datafile::Reader file(data, dataSize);
    const datafile::Reader chunk(data, base + length);
    NextInstanceId = int32_t(Game_Header.lastInstanceId);
    NextTileId = int32_t(Game_Header.lastTileId);
    uint32_t count = 0;
    // The first 4 bytes hold the count, the rest one reference per room: a length of 24 allows up
    // to 5 rooms.
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > length - 4) {
        g_MainConsole->Output("ROOM: the room list runs past its chunk; no rooms are read\n");
        return false;
    }
    // Rooms beyond the new count are deleted before resize drops their pointers.
    for (size_t i = count; i < g_Rooms.size(); ++i) DeleteRoom(i);
    g_Rooms.resize(count, nullptr);
    g_RoomNames.resize(count, nullptr);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        DeleteRoom(i);
        uint32_t record = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &record);
        // A zero reference is an empty slot, not an error.
        if (record == 0) continue;
        if (!file.Contains(record, datafile::room::kRecordSize)) {
            g_MainConsole->Output("ROOM: room %u: its record lies outside the data file; the slot stays empty\n", i);
            ok = false;
            continue;
        }
        auto* room = new CGameRoom();
        // A room with damaged parts still gets its slot, but the chunk as a whole then reports
        // false.
        ok &= Room_LoadFromRecord(room, data, dataSize, record, i);
        g_Rooms[i] = room;
        g_RoomNames[i] = CopyText(room->name);
    }
    return ok;
}

void Room_Init()
{
    // Cleared first, so they do not name a room that FreeTable deletes.
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    Room_TargetRoom = -1;
    FreeTable();
    Game_RoomOrder.clear();
    NextInstanceId = 0;
    NextTileId = 0;
}

// Unlike Room_Init, this leaves the id counters and Room_TargetRoom as they are.
void Room_FreeAll()
{
    Run_CurrentRoom = nullptr;
    Run_CurrentRoomIndex = -1;
    FreeTable();
    Game_RoomOrder.clear();
}

int32_t Room_Count() { return int32_t(g_Rooms.size()); }

bool Room_Exists(int32_t index) { return Valid(index) && g_Rooms[size_t(index)]; }

const char* Room_GetName(int32_t index)
{
    if (!Room_Exists(index) || !g_RoomNames[size_t(index)]) return "<undefined>";
    return g_RoomNames[size_t(index)];
}

int32_t Room_FindByName(const char* name)
{
    if (!name) return -1;
    // The comparison is case-sensitive, and the lowest matching index wins.
    for (size_t i = 0; i < g_Rooms.size(); ++i)
        if (g_Rooms[i] && g_RoomNames[i] && std::strcmp(g_RoomNames[i], name) == 0) return int32_t(i);
    return -1;
}

CGameRoom* Room_Get(int32_t index) { return Valid(index) ? g_Rooms[size_t(index)] : nullptr; }

CGameRoom* Room_GetOrCurrent()
{
    if (Room_TargetRoom != -1 && Room_Exists(Room_TargetRoom)) return g_Rooms[size_t(Room_TargetRoom)];
    return Run_CurrentRoom;
}

int32_t Room_First() { return Game_RoomOrder.empty() ? -1 : Game_RoomOrder.front(); }

int32_t Room_Last() { return Game_RoomOrder.empty() ? -1 : Game_RoomOrder.back(); }

// Goes by the first place the room has in the play order, not by index: with order 4, 0, 2 the
// room before 0 is 4, and 4 has none. A room outside the order also gives -1.
int32_t Room_Previous(int32_t room)
{
    for (size_t i = 0; i < Game_RoomOrder.size(); ++i)
        if (Game_RoomOrder[i] == room) return i == 0 ? -1 : Game_RoomOrder[i - 1];
    return -1;
}

int32_t Room_Next(int32_t room)
{
    for (size_t i = 0; i < Game_RoomOrder.size(); ++i)
        if (Game_RoomOrder[i] == room) return i + 1 < Game_RoomOrder.size() ? Game_RoomOrder[i + 1] : -1;
    return -1;
}

int32_t Room_Add()
{
    char name[32];
    // The number is the index the room is about to get: with 5 slots it is __newroom5 at index 5.
    // Room_Add does not put the room in Game_RoomOrder.
    std::snprintf(name, sizeof name, "__newroom%d", int(g_RoomNames.size()));
    auto* room = new CGameRoom();
    room->hasRecord = 1;
    room->ownsRecord = 1;
    return Append(room, name);
}

int32_t Room_Duplicate(int32_t index)
{
    if (!Room_Exists(index)) return -1;
    char name[32];
    std::snprintf(name, sizeof name, "__newroom%d", int(g_Rooms.size()));
    auto* room = new CGameRoom();
    room->ownsRecord = 1;
    // fromRecord is false, so the entries are copied but no instances are built from them.
    Room_CopyFrom(room, g_Rooms[size_t(index)], false, false);
    return Append(room, name);
}

bool Room_Assign(int32_t dst, int32_t src)
{
    if (!Room_Exists(dst) || !Room_Exists(src)) return false;
    // The copy is finished before the old room is deleted, so dst and src may be the same index.
    // dst keeps its own name, while pointers to its old room become invalid.
    auto* room = new CGameRoom();
    Room_CopyFrom(room, g_Rooms[size_t(src)], false, true);
    Room_SetName(room, g_RoomNames[size_t(dst)]);
    delete g_Rooms[size_t(dst)];
    g_Rooms[size_t(dst)] = room;
    return true;
}

// ---------------------------------------------------------------------------
// What the main loop reads

int Room_GetSpeed() { return Run_CurrentRoom ? Run_CurrentRoom->speed : 0; }
bool Room_HasCurrent() { return Run_CurrentRoom != nullptr; }
