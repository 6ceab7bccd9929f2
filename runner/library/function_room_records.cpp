// The resource builtins over room records: size, caption, backgrounds, views
// and cameras, the instances and tiles a room will place, and whole rooms
// added, copied and assigned. A room index without a record does nothing.
#include <algorithm>

#include "runner/background/background.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/core/memory.h"
#include "runner/graphics/result_array.h"
#include "runner/code/builtin_result.h"
#include "runner/library/resource_functions.h"
#include "runner/library/resource_table.h"
#include "runner/run/rooms.h"

namespace {

// Gives the room record for argument 0, or null when there is none; the builtins below test it
// before touching a field.
CGameRoom* RoomArg(const Value* args) { return Room_Get(Arg_GetInt32(args, 0)); }

// The slot (background or view) named by argument 1, when the room has one.
template <typename Slot, int N>
Slot* SlotArg(Slot (&slots)[N], const Value* args)
{
    // N is deduced from the array itself, so the bound follows any change to its size. For an
    // array of 8, numbers 0 to 7 give a slot, while -1 and 8 give null.
    const int32_t n = Arg_GetInt32(args, 1);
    return n >= 0 && n < N ? &slots[n] : nullptr;
}

RoomView* ViewArg(const Value* args)
{
    // A missing room and a view number out of range both end as null, so callers need just one
    // test. The room is tested first because room->views cannot be reached through null.
    CGameRoom* room = RoomArg(args);
    return room ? SlotArg(room->views, args) : nullptr;
}

void F_RoomExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Room_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_RoomGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, Room_GetName(Arg_GetInt32(args, 0)));
}

void F_RoomSetWidth(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Changes the stored record only; nothing in this function resizes anything already running.
    if (CGameRoom* room = RoomArg(args)) room->width = Arg_GetInt32(args, 1);
}

void F_RoomSetHeight(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGameRoom* room = RoomArg(args)) room->height = Arg_GetInt32(args, 1);
}

void ReplaceText(char** field, const char* text)
{
    // The field owns its text, so the old buffer is released before a fresh copy takes its place.
    // The text passed in must not be that old buffer, since it is gone by the time of the copy.
    // Null is stored as an empty string.
    MEM_FREE(*field);
    *field = String_Duplicate(text ? text : "");
}

void F_RoomSetCaption(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The address of the field is passed, not its value, because ReplaceText has to store a new
    // pointer there.
    if (CGameRoom* room = RoomArg(args)) ReplaceText(&room->caption, Arg_GetString(args, 1));
}

void F_RoomSetCode(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGameRoom* room = RoomArg(args)) ReplaceText(&room->creationCodeText, Arg_GetString(args, 1));
}

void F_RoomSetPersistent(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGameRoom* room = RoomArg(args)) room->persistent = Arg_GetBool(args, 1);
}

void F_RoomSetBackgroundColour(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CGameRoom* room = RoomArg(args);
    if (!room) return;
    // The colour is stored even when argument 2 turns its display off, so the two values stay
    // independent in the record.
    room->colour = Arg_GetUInt32(args, 1);
    room->showColour = Arg_GetBool(args, 2);
}

void F_RoomSetBackground(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CGameRoom* room = RoomArg(args);
    // The conditional keeps the slot lookup from running on a null room; a bad slot number then
    // gives null as well, and the single test below handles both.
    RoomBackground* b = room ? SlotArg(room->backgrounds, args) : nullptr;
    if (!b) return;
    b->visible = Arg_GetBool(args, 2);
    b->foreground = Arg_GetBool(args, 3);
    b->index = Arg_GetInt32(args, 4);
    b->x = Arg_GetFloat(args, 5);
    b->y = Arg_GetFloat(args, 6);
    b->tileX = Arg_GetBool(args, 7);
    b->tileY = Arg_GetBool(args, 8);
    b->speedX = Arg_GetFloat(args, 9);
    b->speedY = Arg_GetFloat(args, 10);
    b->alpha = Arg_GetFloat(args, 11);
    // The builtin has no scale arguments, so both factors return to 1 and a scale left in the slot
    // does not carry over to the new background.
    b->scaleX = b->scaleY = 1.0f;
}

void F_RoomSetView(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    RoomView* v = ViewArg(args);
    if (!v) return;
    // Arguments 0 and 1 chose the room and view, so the fields start at 2 and run to 15. The view
    // rectangle is read as floats, the port, border and speed values as integers. The camera is
    // left untouched.
    v->visible = Arg_GetBool(args, 2);
    v->x = Arg_GetFloat(args, 3);
    v->y = Arg_GetFloat(args, 4);
    v->width = Arg_GetFloat(args, 5);
    v->height = Arg_GetFloat(args, 6);
    v->portX = Arg_GetInt32(args, 7);
    v->portY = Arg_GetInt32(args, 8);
    v->portWidth = Arg_GetInt32(args, 9);
    v->portHeight = Arg_GetInt32(args, 10);
    v->borderX = Arg_GetInt32(args, 11);
    v->borderY = Arg_GetInt32(args, 12);
    v->speedX = Arg_GetInt32(args, 13);
    v->speedY = Arg_GetInt32(args, 14);
    v->object = Arg_GetInt32(args, 15);
}

void F_RoomSetViewport(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    RoomView* v = ViewArg(args);
    if (!v) return;
    v->visible = Arg_GetBool(args, 2);
    // The port values begin at argument 3 here, not at 7 as in F_RoomSetView, because this form
    // takes no view rectangle.
    v->portX = Arg_GetInt32(args, 3);
    v->portY = Arg_GetInt32(args, 4);
    v->portWidth = Arg_GetInt32(args, 5);
    v->portHeight = Arg_GetInt32(args, 6);
}

void F_RoomGetViewport(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Starts as zeros so that a missing room or view still returns an array of five numbers. The
    // order matches arguments 2 to 6 of F_RoomSetViewport, so a script can pass the values back
    // unchanged.
    double values[5] = {0, 0, 0, 0, 0};
    if (const RoomView* v = ViewArg(args)) {
        values[0] = v->visible ? 1 : 0;
        values[1] = v->portX;
        values[2] = v->portY;
        values[3] = v->portWidth;
        values[4] = v->portHeight;
    }
    Graphics_NewResultArray(result, 5, values);
}

void F_RoomSetViewEnabled(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGameRoom* room = RoomArg(args)) room->viewsEnabled = Arg_GetBool(args, 1);
}

void F_RoomGetCamera(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const RoomView* v = ViewArg(args);
    // The -1 stands for a missing room or view; otherwise the stored camera number is returned as
    // it is.
    Result_SetReal(result, v ? v->camera : -1);
}

void F_RoomSetCamera(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The camera number is argument 2, after the room and the view, and is stored without looking
    // the camera up.
    if (RoomView* v = ViewArg(args)) v->camera = Arg_GetInt32(args, 2);
}

void F_RoomAdd(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, Room_Add()); }

void F_RoomDuplicate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Room_Duplicate(Arg_GetInt32(args, 0)));
}

void F_RoomAssign(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The room indices are passed in script order, and a false return of any cause gives the same
    // message.
    if (!Room_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) Error_Report("Error assigning a room.", false);
}

void F_RoomInstanceAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGameRoom* room = RoomArg(args);
    // Arguments 1 to 3 are passed on in script order and the answer is whatever
    // Room_AddInstanceEntry returns. Without a room they are not even read and the result is -1.
    Result_SetReal(result, room ? Room_AddInstanceEntry(room, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                                        Arg_GetInt32(args, 3))
                                : -1);
}

void F_RoomInstanceClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Empties the list in the room record, which is what the room will place later; this line
    // touches no live instance.
    if (CGameRoom* room = RoomArg(args)) room->instanceEntries.clear();
}

// The tile's place and part; -1 without a room or with a missing background.
int32_t AddTile(const Value* args, float xscale, float yscale, uint32_t blend)
{
    CGameRoom* room = RoomArg(args);
    if (!room) return -1;
    const int32_t background = Arg_GetInt32(args, 1);
    // Checked before anything is added, so a bad background leaves the room's tiles as they were.
    if (!Background_Exists(background)) {
        Error_Report("Background does not exist.", false);
        return -1;
    }
    // Arguments 2 to 8 have the same meaning in both tile builtins, which is why they are read
    // here. Scale and blend differ between the two and arrive as parameters.
    return Room_AddTile(room, background, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                        Arg_GetInt32(args, 5), Arg_GetInt32(args, 6), Arg_GetInt32(args, 7), Arg_GetInt32(args, 8),
                        xscale, yscale, blend);
}

void F_RoomTileAdd(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The plain form is the extended one with scale 1 and a blend of full white and full alpha,
    // the same value that F_RoomTileAddExt computes for an alpha of 1.
    Result_SetReal(result, AddTile(args, 1.0f, 1.0f, 0xFFFFFFFFu));
}

void F_RoomTileAddExt(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Clamping keeps the alpha within one byte. An alpha of 2 would give 510, whose top bit is
    // lost in the shift, and converting a negative float to unsigned is undefined.
    const float alpha = std::clamp(Arg_GetFloat(args, 11), 0.0f, 1.0f);
    // Alpha fills the top byte over a white colour. The cast drops the fraction: 0.5 gives 127.5,
    // then 127 or 0x7F, and a blend of 0x7FFFFFFF.
    const uint32_t blend = uint32_t(alpha * 255.0f) << 24 | 0x00FFFFFFu;
    Result_SetReal(result, AddTile(args, Arg_GetFloat(args, 9), Arg_GetFloat(args, 10), blend));
}

void F_RoomTileClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGameRoom* room = RoomArg(args)) Room_ClearTiles(room);
}

// The argument counts must match the highest index read: room_set_background reads up to 11 and
// states 12. Rows marked for one format divide the view functions, with room_set_view in the old
// one and the viewport and camera calls in the new one. Both spellings of colour share a function.
const ResourceEntry kRooms[] = {
    {"room_exists", F_RoomExists, 1, 0},
    {"room_get_name", F_RoomGetName, 1, 0},
    {"room_name", F_RoomGetName, 1, 0},
    {"room_set_width", F_RoomSetWidth, 2, 1},
    {"room_set_height", F_RoomSetHeight, 2, 1},
    {"room_set_caption", F_RoomSetCaption, 2, 1},
    {"room_set_code", F_RoomSetCode, 2, 1},
    {"room_set_persistent", F_RoomSetPersistent, 2, 1},
    {"room_set_background_color", F_RoomSetBackgroundColour, 3, 1},
    {"room_set_background_colour", F_RoomSetBackgroundColour, 3, 1},
    {"room_set_background", F_RoomSetBackground, 12, 1},
    {"room_set_view", F_RoomSetView, 16, 1, kSameCount, Only::kOldFormat},
    {"room_set_viewport", F_RoomSetViewport, 7, 1, kSameCount, Only::kNewFormat},
    {"room_get_viewport", F_RoomGetViewport, 2, 1, kSameCount, Only::kNewFormat},
    {"room_set_view_enabled", F_RoomSetViewEnabled, 2, 1},
    {"room_get_camera", F_RoomGetCamera, 2, 1, kSameCount, Only::kNewFormat},
    {"room_set_camera", F_RoomSetCamera, 3, 1, kSameCount, Only::kNewFormat},
    {"room_add", F_RoomAdd, 0, 1},
    {"room_duplicate", F_RoomDuplicate, 1, 1},
    {"room_assign", F_RoomAssign, 2, 1},
    {"room_instance_add", F_RoomInstanceAdd, 4, 1},
    {"room_instance_clear", F_RoomInstanceClear, 1, 1},
    {"room_tile_add", F_RoomTileAdd, 9, 1},
    {"room_tile_add_ext", F_RoomTileAddExt, 12, 1},
    {"room_tile_clear", F_RoomTileClear, 1, 1},
};

}  // namespace

// The table has internal linkage, so this function is the way in for
// Resource_RegisterWorldBuiltins, which calls it between the object and asset tables.
void Resource_RegisterRoomBuiltins() { Resource_RegisterTable(kRooms); }
