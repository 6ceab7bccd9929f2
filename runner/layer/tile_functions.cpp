// Script builtins over tiles: the running room's tile array (placed tiles of
// old-style rooms, grouped into "tile layers" by exact depth) and the pure
// functions over tilemap cell words.
#include "runner/layer/tile_functions.h"

#include <vector>

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/result_array.h"
#include "runner/run/rooms.h"

// Implements script builtins in two families and registers them by name. The tile-array family
// looks an id up in the running room's tiles, then reads or changes the entry in place, or hands a
// whole depth to a room function. The cell family is pure arithmetic on a number passed by the
// script and touches no room. Handlers that answer with a number usually store their fallback
// first and overwrite it once the work succeeds, so an early return still leaves a valid value.
// The state shared across calls is the running room and this mask, which starts with every bit set
// but the top one.
uint32_t Tile_GlobalMask = 0x7FFFFFFF;

// Can be called repeatedly on one result, which is how handlers set a fallback and then the real
// answer. The slot must already hold a valid value, because its old content is examined first.
void Layer_SetNumber(Value* result, double v)
{
    // The old content has to be released before the kind is overwritten; afterwards nothing would
    // show that the slot held something to free.
    if (Value_NeedsFree(result)) Value_Free(result);
    result->real = v;
    result->flags = 0;
    result->kind = KIND_NUMBER;
}

// The count must match exactly, so extra arguments are refused as well as missing ones. Callers
// store their fallback result before calling, then return on false.
bool Layer_CheckCount(int32_t argc, int32_t wanted, const char* message)
{
    if (argc == wanted) return true;
    Error_Show(message, false);
    return false;
}

namespace {

void SetNumber(Value* result, double v) { Layer_SetNumber(result, v); }

// Narrows a script number to float, so whole numbers above 16777216 may be rounded: 16777217
// becomes 16777216. Depths pass through here both when stored and when searched for, which lets a
// value such as 0.1 match itself exactly.
float F(const Value* args, int n) { return float(Arg_GetReal(args, n)); }

// The tile an id names in the running room; reports a missing one.
RoomTile* FindTile(const Value* args)
{
    CGameRoom* room = Run_CurrentRoom;
    // Having no running room gives -1 just as an unknown id does, so both cases end in the same
    // report.
    const int32_t at = room ? Room_FindTile(room, Arg_GetInt32(args, 0)) : -1;
    if (at < 0) {
        Error_Report("Tile does not exist.", false);
        return nullptr;
    }
    // Points into the room's tile array, so it holds only until tiles are added or removed.
    // Callers use it at once and don't keep it.
    return &room->tiles[size_t(at)];
}

// ---- the running room's tiles ----

void F_TileAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // This -1 remains the answer when the background is missing or no room is running.
    SetNumber(result, -1);
    const int32_t background = Arg_GetInt32(args, 0);
    if (!Background_Exists(background)) {
        Error_Report("Background does not exist.", false);
        return;
    }
    if (!Run_CurrentRoom) return;
    // Only the fields given by the script are assigned; scale, blend, alpha and visibility keep
    // what a new RoomTile starts with.
    RoomTile t;
    t.background = background;
    t.left = Arg_GetInt32(args, 1);
    t.top = Arg_GetInt32(args, 2);
    t.width = Arg_GetInt32(args, 3);
    t.height = Arg_GetInt32(args, 4);
    t.x = F(args, 5);
    t.y = F(args, 6);
    t.depth = F(args, 7);
    // The call gives a place in the array, while scripts work with ids, so the stored tile is read
    // back for its id.
    const int32_t at = Room_AddRuntimeTile(Run_CurrentRoom, t);
    SetNumber(result, Run_CurrentRoom->tiles[size_t(at)].id);
}

void F_TileDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    SetNumber(result, 0);
    // Subtracting the start of the array turns the pointer back into an index: a tile at tiles[3]
    // gives 3. The pointer must not be used after the deletion.
    if (RoomTile* t = FindTile(args)) Room_DeleteTileAt(Run_CurrentRoom, int32_t(t - Run_CurrentRoom->tiles.data()));
}

void F_TileExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Searches directly instead of through FindTile, because a missing tile is a normal answer
    // here and must not raise an error.
    SetNumber(result, Run_CurrentRoom && Room_FindTile(Run_CurrentRoom, Arg_GetInt32(args, 0)) >= 0 ? 1 : 0);
}

void F_TileGetCount(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    SetNumber(result, Run_CurrentRoom ? double(Run_CurrentRoom->tiles.size()) : 0);
}

void F_TileGetId(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t i = Arg_GetInt32(args, 0);
    CGameRoom* room = Run_CurrentRoom;
    // Maps a position to an id, for looping from 0 to the count less one. With three tiles, 0 to 2
    // give ids, while 3 or -1 quietly gives -1.
    SetNumber(result, room && i >= 0 && size_t(i) < room->tiles.size() ? room->tiles[size_t(i)].id : -1);
}

// Collects ids in array order, as doubles because the result array is built from them. The depth
// is ignored unless atDepth is set. No room or no match gives a count of zero.
void IdsResult(Value* result, bool atDepth, float depth)
{
    std::vector<double> ids;
    // Depths are compared for exact equality, so asking for 10 doesn't pick up a tile at 10.5.
    if (Run_CurrentRoom)
        for (const RoomTile& t : Run_CurrentRoom->tiles)
            if (!atDepth || t.depth == depth) ids.push_back(t.id);
    Graphics_NewResultArray(result, int(ids.size()), ids.data());
}

void F_TileGetIds(Value* result, CInstance*, CInstance*, int32_t, Value*) { IdsResult(result, false, 0); }

void F_TileGetIdsAtDepth(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    IdsResult(result, true, F(args, 0));
}

// Getters: 0 when the tile is missing.
template <double (*Read)(const RoomTile&)>
void F_Get(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The reader is a template argument, so each instantiation is an ordinary function with the
    // builtin signature and can sit in the table below.
    const RoomTile* t = FindTile(args);
    SetNumber(result, t ? Read(*t) : 0);
}

double ReadX(const RoomTile& t) { return t.x; }
double ReadY(const RoomTile& t) { return t.y; }
double ReadLeft(const RoomTile& t) { return t.left; }
double ReadTop(const RoomTile& t) { return t.top; }
double ReadWidth(const RoomTile& t) { return t.width; }
double ReadHeight(const RoomTile& t) { return t.height; }
double ReadDepth(const RoomTile& t) { return t.depth; }
// Folds any nonzero stored flag to 1.
double ReadVisible(const RoomTile& t) { return t.visible ? 1 : 0; }
double ReadXScale(const RoomTile& t) { return t.scaleX; }
double ReadYScale(const RoomTile& t) { return t.scaleY; }
double ReadBlend(const RoomTile& t) { return t.blend; }
double ReadAlpha(const RoomTile& t) { return t.alpha; }
double ReadBackground(const RoomTile& t) { return t.background; }

// The result is 0 whether or not the tile was found; only the report from FindTile tells them
// apart. A body that assigns several fields must be wrapped in parentheses, or the preprocessor
// would take its commas as separate macro arguments.
#define TILE_SETTER(name, body)                                                \
    void name(Value* result, CInstance*, CInstance*, int32_t, Value* args)     \
    {                                                                          \
        SetNumber(result, 0);                                                  \
        RoomTile* t = FindTile(args);                                          \
        if (!t) return;                                                        \
        body;                                                                  \
    }

// New values start at argument 1 because argument 0 is the tile id. Blend keeps only its low 24
// bits, so 0xFF112233 is stored as 0x112233.
TILE_SETTER(F_TileSetPosition, (t->x = F(args, 1), t->y = F(args, 2)))
TILE_SETTER(F_TileSetVisible, t->visible = Arg_GetBool(args, 1) ? 1 : 0)
TILE_SETTER(F_TileSetBackground, t->background = Arg_GetInt32(args, 1))
TILE_SETTER(F_TileSetRegion, (t->left = Arg_GetInt32(args, 1), t->top = Arg_GetInt32(args, 2),
                              t->width = Arg_GetInt32(args, 3), t->height = Arg_GetInt32(args, 4)))
TILE_SETTER(F_TileSetDepth, t->depth = F(args, 1))
TILE_SETTER(F_TileSetScale, (t->scaleX = F(args, 1), t->scaleY = F(args, 2)))
TILE_SETTER(F_TileSetBlend, t->blend = int32_t(Arg_GetUInt32(args, 1) & 0xFFFFFF))
TILE_SETTER(F_TileSetAlpha, t->alpha = F(args, 1))

#undef TILE_SETTER

// ---- tile layers: the tiles of one exact depth ----

#define LAYER_CALL(name, call)                                             \
    void name(Value* result, CInstance*, CInstance*, int32_t, Value* args) \
    {                                                                      \
        SetNumber(result, 0);                                              \
        if (CGameRoom* room = Run_CurrentRoom) call;                       \
    }

LAYER_CALL(F_TileLayerHide, Room_HideTiles(room, F(args, 0)))
LAYER_CALL(F_TileLayerShow, Room_ShowTiles(room, F(args, 0)))
LAYER_CALL(F_TileLayerDelete, Room_DeleteTiles(room, F(args, 0)))
LAYER_CALL(F_TileLayerShift, Room_ShiftTiles(room, F(args, 0), F(args, 1), F(args, 2)))
LAYER_CALL(F_TileLayerDeleteAt, Room_DeleteTilesAt(room, F(args, 0), F(args, 1), F(args, 2)))
LAYER_CALL(F_TileLayerDepth, Room_SetTilesDepth(room, F(args, 0), F(args, 1)))

#undef LAYER_CALL

void F_TileLayerFind(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Stays -1 when there is no room or no tile is found.
    SetNumber(result, -1);
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    const int32_t at = Room_FindTileAt(room, F(args, 0), F(args, 1), F(args, 2));
    // Place 0 is a valid hit, hence the test against zero rather than for a nonzero value.
    if (at >= 0) SetNumber(result, room->tiles[size_t(at)].id);
}

// ---- cell words ----

bool CountIs(int32_t argc, int32_t wanted, const char* message) { return Layer_CheckCount(argc, wanted, message); }

// Read as unsigned so that a cell with its top bit set comes back to the script as a positive
// number.
uint32_t Cell(const Value* args) { return Arg_GetUInt32(args, 0); }

template <uint32_t Bit>
uint32_t WithBit(uint32_t cell, bool on)
{
    // Sets or clears the bit whatever its present state, so repeating a call changes nothing. With
    // Bit 4, cell 1 turned on gives 5, and 5 turned off gives 1.
    return on ? cell | Bit : cell & ~Bit;
}

// The expression is evaluated only after the count check, so argument 1 is not read when it was
// not passed. The text must be a string literal, since it is joined to the message at compile
// time.
#define CELL_SETTER(name, text, expr)                                     \
    void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args) \
    {                                                                      \
        SetNumber(result, -1);                                             \
        if (!CountIs(argc, 2, text "() - wrong number of arguments")) return; \
        SetNumber(result, double(expr));                                   \
    }

// The old index bits are cleared before the new ones are merged; otherwise index 5 over index 2
// would combine to 7. The remaining bits of the cell, flip, mirror and rotate among them, are
// carried over.
CELL_SETTER(F_TileSetIndex, "tile_set_index", (Cell(args) & ~kTileIndexMask) | Arg_GetUInt32(args, 1))
CELL_SETTER(F_TileSetFlip, "tile_set_flip", WithBit<kTileFlip>(Cell(args), Arg_GetBool(args, 1)))
CELL_SETTER(F_TileSetMirror, "tile_set_mirror", WithBit<kTileMirror>(Cell(args), Arg_GetBool(args, 1)))
CELL_SETTER(F_TileSetRotate, "tile_set_rotate", WithBit<kTileRotate>(Cell(args), Arg_GetBool(args, 1)))

#undef CELL_SETTER

#define CELL_GETTER(name, text, expr)                                     \
    void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args) \
    {                                                                      \
        SetNumber(result, -1);                                             \
        if (!CountIs(argc, 1, text "() - wrong number of arguments")) return; \
        SetNumber(result, double(expr));                                   \
    }

CELL_GETTER(F_TileSetEmpty, "tile_set_empty", Cell(args) & ~kTileIndexMask)
CELL_GETTER(F_TileGetEmpty, "tilemap_tile_get_empty", (Cell(args) & kTileIndexMask) == 0 ? 1 : 0)
CELL_GETTER(F_TileGetIndex, "tilemap_tile_get_index", Cell(args) & kTileIndexMask)
CELL_GETTER(F_TileGetFlip, "tilemap_tile_get_flip", (Cell(args) & kTileFlip) ? 1 : 0)
CELL_GETTER(F_TileGetMirror, "tilemap_tile_get_mirror", (Cell(args) & kTileMirror) ? 1 : 0)
CELL_GETTER(F_TileGetRotate, "tilemap_tile_get_rotate", (Cell(args) & kTileRotate) ? 1 : 0)

#undef CELL_GETTER

void F_TilemapSetGlobalMask(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The answer is -1 even though the mask is stored; scripts read the new value through the
    // getter.
    SetNumber(result, -1);
    Tile_GlobalMask = Arg_GetUInt32(args, 0);
}

void F_TilemapGetGlobalMask(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    // A double holds every 32-bit value exactly, so the mask comes back unchanged.
    SetNumber(result, double(Tile_GlobalMask));
}

}  // namespace

void Tile_RegisterBuiltins()
{
    // The count must agree with what the handler reads: tile_add uses arguments 0 to 7, hence 8.
    // The tile-array handlers index their arguments without checking argc, whereas the cell
    // handlers check it themselves.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"tile_set_empty", F_TileSetEmpty, 1},
        {"tile_set_index", F_TileSetIndex, 2},
        {"tile_set_flip", F_TileSetFlip, 2},
        {"tile_set_mirror", F_TileSetMirror, 2},
        {"tile_set_rotate", F_TileSetRotate, 2},
        {"tile_get_empty", F_TileGetEmpty, 1},
        {"tile_get_index", F_TileGetIndex, 1},
        {"tile_get_flip", F_TileGetFlip, 1},
        {"tile_get_mirror", F_TileGetMirror, 1},
        {"tile_get_rotate", F_TileGetRotate, 1},
        {"tilemap_set_global_mask", F_TilemapSetGlobalMask, 1},
        {"tilemap_get_global_mask", F_TilemapGetGlobalMask, 0},
        {"tile_add", F_TileAdd, 8},
        {"tile_delete", F_TileDelete, 1},
        {"tile_exists", F_TileExists, 1},
        {"tile_get_count", F_TileGetCount, 0},
        {"tile_get_id", F_TileGetId, 1},
        {"tile_get_ids", F_TileGetIds, 0},
        {"tile_get_ids_at_depth", F_TileGetIdsAtDepth, 1},
        {"tile_get_x", F_Get<ReadX>, 1},
        {"tile_get_y", F_Get<ReadY>, 1},
        {"tile_get_left", F_Get<ReadLeft>, 1},
        {"tile_get_top", F_Get<ReadTop>, 1},
        {"tile_get_width", F_Get<ReadWidth>, 1},
        {"tile_get_height", F_Get<ReadHeight>, 1},
        {"tile_get_depth", F_Get<ReadDepth>, 1},
        {"tile_get_visible", F_Get<ReadVisible>, 1},
        {"tile_get_xscale", F_Get<ReadXScale>, 1},
        {"tile_get_yscale", F_Get<ReadYScale>, 1},
        {"tile_get_blend", F_Get<ReadBlend>, 1},
        {"tile_get_alpha", F_Get<ReadAlpha>, 1},
        {"tile_get_background", F_Get<ReadBackground>, 1},
        {"tile_set_position", F_TileSetPosition, 3},
        {"tile_set_visible", F_TileSetVisible, 2},
        {"tile_set_background", F_TileSetBackground, 2},
        {"tile_set_region", F_TileSetRegion, 5},
        {"tile_set_depth", F_TileSetDepth, 2},
        {"tile_set_scale", F_TileSetScale, 3},
        {"tile_set_blend", F_TileSetBlend, 2},
        {"tile_set_alpha", F_TileSetAlpha, 2},
        {"tile_layer_hide", F_TileLayerHide, 1},
        {"tile_layer_show", F_TileLayerShow, 1},
        {"tile_layer_delete", F_TileLayerDelete, 1},
        {"tile_layer_shift", F_TileLayerShift, 3},
        {"tile_layer_delete_at", F_TileLayerDeleteAt, 3},
        {"tile_layer_find", F_TileLayerFind, 3},
        {"tile_layer_depth", F_TileLayerDepth, 2},
    };
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 1);
}

