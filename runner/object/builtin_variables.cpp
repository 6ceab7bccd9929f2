/*
 * Connects script variable names to instance fields through small getters and setters that share
 * one signature. A typical setter turns the script value into a double with VarConv_Number,
 * narrows or rounds it by the field's own rule, then stores it or hands it to a routine that has
 * more to update. A getter writes a number into the result slot. Registration order matters,
 * because Variable_InitBuiltinTable takes the count after the instance block as the start of the
 * game-wide block. Depth and layer access also work on Run_CurrentRoom.
 */
#include "runner/object/builtin_variables.h"

#include <cmath>

#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/saturate.h"
#include "runner/layer/layers.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/path.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/physics/physics_variables.h"
#include "runner/core/runstate.h"
#include "runner/library/game_variables.h"
#include "runner/run/rooms.h"

double VarConv_Number(const Value* value)
{
    // Plain numbers skip the conversion call. Value_ToReal takes a non-const pointer, hence the
    // cast below.
    if (Value_Kind(value) == KIND_NUMBER) return value->real;
    return Value_ToReal(const_cast<Value*>(value));
}

int32_t VarConv_Rounded(double number) { return Saturate_RoundToInt32(number); }

// The narrowing can change the result: 0.50000000001 rounds to 1 directly, but as a float it is
// exactly 0.5 and goes to 0. Likewise 16777217 becomes 16777216.
int32_t VarConv_SingleRounded(double number) { return Saturate_RoundToInt32(double(float(number))); }

// Negative numbers count as off here, while VarConv_FlagFromNonZero takes -1 as on. The two are
// not interchangeable: the timeline flags use this one, and solid, visible and persistent use the
// other.
uint8_t VarConv_FlagFromRounded(double number) { return VarConv_Rounded(number) >= 1 ? 1 : 0; }

uint8_t VarConv_FlagFromNonZero(double number) { return VarConv_SingleRounded(number) != 0 ? 1 : 0; }

// Redirecting instead of failing keeps reads and writes inside the alarm array, so setting alarm
// 12 changes alarm 0.
int32_t InstanceVar_AlarmIndex(int32_t index) { return (index >= 0 && index < kAlarmCount) ? index : 0; }

void InstanceVar_SetAlarm(CInstance* instance, int32_t index, double number)
{
    instance->alarm[InstanceVar_AlarmIndex(index)] = VarConv_SingleRounded(number);
}

namespace {

// Swaps the lowest and third bytes and keeps the other two: 0x00112233 becomes 0x00332211.
// Applying it twice gives the input back, so the getter and the setter can both use it.
uint32_t SwapRedBlue(uint32_t c) { return (c & 0xFF00FF00u) | ((c & 0xFFu) << 16) | ((c >> 16) & 0xFFu); }

}  // namespace

double InstanceVar_GetImageBlend(const CInstance* instance) { return double(SwapRedBlue(instance->image_blend)); }

void InstanceVar_SetImageBlend(CInstance* instance, double number)
{
    // Truncated to 64 bits first, so negative colours keep their low bits.
    int64_t whole = 0;
    // Converting a NaN, an infinity or a number beyond the 64-bit range to an integer is undefined
    // in C++, so those leave the colour at 0. The limit lies just under 2 to the power 63.
    if (std::isfinite(number) && std::fabs(number) < 9.2e18) whole = int64_t(number);
    // Only the low 32 bits are kept: -1 sets all of them and reads back as 4294967295.
    instance->image_blend = SwapRedBlue(uint32_t(uint64_t(whole)));
}

void InstanceVar_SetDepth(CInstance* instance, double number)
{
    // Comparing after the narrowing means that a change too small for a float counts as none and
    // causes no layer update or sort.
    const float depth = float(number);
    if (depth == instance->depth) return;
    // The new depth must be stored before the layer update, which is given only the instance and
    // no depth of its own.
    instance->depth = depth;
    Layer_UpdateInstanceDepth(Run_CurrentRoom, instance);
    // Several depth changes before the pending list is handled still leave a single entry for the
    // instance.
    InstancePtrArray_AppendOnce(&PendingDepthSorts, instance);
}

void InstanceVar_SetImageSingle(CInstance* instance, double number)
{
    // A negative number restarts the animation at speed 1 and leaves image_index where it was. Any
    // other number freezes that frame: writing 3 sets image_index to 3 and the speed to 0.
    if (number < 0) {
        instance->image_speed = 1;
        return;
    }
    instance->image_index = float(number);
    instance->image_speed = 0;
}

double InstanceVar_GetImageSingle(const CInstance* instance)
{
    // The answer is derived from the speed, so setting image_speed to 0 by itself also makes this
    // report the current frame instead of -1.
    return instance->image_speed == 0 ? double(instance->image_index) : -1.0;
}

namespace {

bool Number(Value* out, double d)
{
    // The slot may still hold a value that owns something. It has to be released before the new
    // payload overwrites it, or the reference would be lost.
    if (Value_NeedsFree(out)) Value_Free(out);
    out->real = d;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

bool Undefined(Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    return true;
}

double Num(const Value* v) { return VarConv_Number(v); }

// A field read as a number, a float field stored in single precision.
#define FIELD_GET(name, expr) \
    bool Get_##name(CInstance* i, int32_t, Value* out) { return Number(out, double(expr)); }
// For fields where a bare store is enough. A field whose change affects other state needs a
// written setter, like those for position and speed below.
#define FLOAT_SET(name, field) \
    bool Set_##name(CInstance* i, int32_t, Value* v) { i->field = float(Num(v)); return true; }

FIELD_GET(x, i->x)
FIELD_GET(y, i->y)
FIELD_GET(xprevious, i->xprevious)
FIELD_GET(yprevious, i->yprevious)
FIELD_GET(xstart, i->xstart)
FIELD_GET(ystart, i->ystart)
FIELD_GET(hspeed, i->hspeed)
FIELD_GET(vspeed, i->vspeed)
FIELD_GET(direction, i->direction)
FIELD_GET(speed, i->speed)
FIELD_GET(friction, i->friction)
FIELD_GET(gravity, i->gravity)
FIELD_GET(gravity_direction, i->gravity_direction)
FIELD_GET(object_index, i->object_index)
FIELD_GET(id, i->id)
FIELD_GET(solid, i->solid ? 1 : 0)
FIELD_GET(visible, i->visible ? 1 : 0)
FIELD_GET(persistent, i->persistent ? 1 : 0)
FIELD_GET(depth, i->depth)
FIELD_GET(sprite_index, i->sprite_index)
FIELD_GET(image_index, i->image_index)
FIELD_GET(image_number, CInstance_GetImageNumber(i))
FIELD_GET(image_xscale, i->image_xscale)
FIELD_GET(image_yscale, i->image_yscale)
FIELD_GET(image_angle, i->image_angle)
FIELD_GET(image_alpha, i->image_alpha)
FIELD_GET(image_blend, InstanceVar_GetImageBlend(i))
FIELD_GET(image_single, InstanceVar_GetImageSingle(i))
FIELD_GET(image_speed, i->image_speed)
FIELD_GET(mask_index, i->mask_index)
FIELD_GET(path_index, i->path_index)
FIELD_GET(path_position, i->path_position)
FIELD_GET(path_positionprevious, i->path_positionprevious)
FIELD_GET(path_speed, i->path_speed)
FIELD_GET(path_scale, i->path_scale)
FIELD_GET(path_orientation, i->path_orientation)
FIELD_GET(path_endaction, i->path_endaction)
FIELD_GET(timeline_index, i->timeline_index)
FIELD_GET(timeline_position, i->timeline_position)
FIELD_GET(timeline_speed, i->timeline_speed)
FIELD_GET(timeline_running, i->timeline_running ? 1 : 0)
FIELD_GET(timeline_loop, i->timeline_loop ? 1 : 0)

FLOAT_SET(xprevious, xprevious)
FLOAT_SET(yprevious, yprevious)
FLOAT_SET(xstart, xstart)
FLOAT_SET(ystart, ystart)
FLOAT_SET(friction, friction)
FLOAT_SET(gravity, gravity)
FLOAT_SET(gravity_direction, gravity_direction)
FLOAT_SET(image_index, image_index)
FLOAT_SET(image_alpha, image_alpha)
FLOAT_SET(image_speed, image_speed)
FLOAT_SET(path_scale, path_scale)
FLOAT_SET(path_orientation, path_orientation)
FLOAT_SET(timeline_position, timeline_position)
FLOAT_SET(timeline_speed, timeline_speed)

bool Set_x(CInstance* i, int32_t, Value* v) { CInstance_SetPosition(i, float(Num(v)), i->y); return true; }
// The other coordinate is passed back unchanged, so a script that sets x and then y makes two
// separate position updates.
bool Set_y(CInstance* i, int32_t, Value* v) { CInstance_SetPosition(i, i->x, float(Num(v))); return true; }
// Horizontal and vertical speed describe the same motion as direction and speed, so these four
// setters go through CInstance routines and not a plain store.
bool Set_hspeed(CInstance* i, int32_t, Value* v) { CInstance_SetHspeed(i, float(Num(v))); return true; }
bool Set_vspeed(CInstance* i, int32_t, Value* v) { CInstance_SetVspeed(i, float(Num(v))); return true; }
bool Set_direction(CInstance* i, int32_t, Value* v) { CInstance_SetDirection(i, float(Num(v))); return true; }
bool Set_speed(CInstance* i, int32_t, Value* v) { CInstance_SetSpeed(i, float(Num(v))); return true; }
bool Set_solid(CInstance* i, int32_t, Value* v) { i->solid = VarConv_FlagFromNonZero(Num(v)); return true; }
bool Set_visible(CInstance* i, int32_t, Value* v) { i->visible = VarConv_FlagFromNonZero(Num(v)); return true; }
bool Set_persistent(CInstance* i, int32_t, Value* v)
{
    i->persistent = VarConv_FlagFromNonZero(Num(v));
    return true;
}
bool Set_depth(CInstance* i, int32_t, Value* v) { InstanceVar_SetDepth(i, Num(v)); return true; }
// Converts the value straight to an integer with Value_ToInt32, without the single-precision
// rounding that mask_index gets.
bool Set_sprite_index(CInstance* i, int32_t, Value* v) { CInstance_SetSprite(i, Value_ToInt32(v)); return true; }
bool Set_image_single(CInstance* i, int32_t, Value* v) { InstanceVar_SetImageSingle(i, Num(v)); return true; }
bool Set_image_xscale(CInstance* i, int32_t, Value* v) { CInstance_SetImageXScale(i, float(Num(v))); return true; }
bool Set_image_yscale(CInstance* i, int32_t, Value* v) { CInstance_SetImageYScale(i, float(Num(v))); return true; }
bool Set_image_angle(CInstance* i, int32_t, Value* v) { CInstance_SetImageAngle(i, float(Num(v))); return true; }
bool Set_image_blend(CInstance* i, int32_t, Value* v) { InstanceVar_SetImageBlend(i, Num(v)); return true; }
bool Set_mask_index(CInstance* i, int32_t, Value* v)
{
    CInstance_SetMaskIndex(i, VarConv_SingleRounded(Num(v)));
    return true;
}
bool Set_path_position(CInstance* i, int32_t, Value* v) { CInstance_SetPathPosition(i, float(Num(v))); return true; }
bool Set_path_positionprevious(CInstance* i, int32_t, Value* v)
{
    CInstance_SetPathPositionPrevious(i, float(Num(v)));
    return true;
}
bool Set_path_speed(CInstance* i, int32_t, Value* v) { CInstance_SetPathSpeed(i, float(Num(v))); return true; }
bool Set_path_endaction(CInstance* i, int32_t, Value* v)
{
    i->path_endaction = VarConv_SingleRounded(Num(v));
    return true;
}
bool Set_timeline_index(CInstance* i, int32_t, Value* v)
{
    // Only the index changes; position, speed and the running flag stay as they were.
    i->timeline_index = VarConv_SingleRounded(Num(v));
    return true;
}
bool Set_timeline_running(CInstance* i, int32_t, Value* v)
{
    // With this flag rule, writing -1 or 0.5 gives 0 and 0.6 gives 1.
    i->timeline_running = VarConv_FlagFromRounded(Num(v));
    return true;
}
bool Set_timeline_loop(CInstance* i, int32_t, Value* v)
{
    i->timeline_loop = VarConv_FlagFromRounded(Num(v));
    return true;
}

bool Get_alarm(CInstance* i, int32_t index, Value* out) { return Number(out, i->alarm[InstanceVar_AlarmIndex(index)]); }
bool Set_alarm(CInstance* i, int32_t index, Value* v) { InstanceVar_SetAlarm(i, index, Num(v)); return true; }

// Takes the edge as a member pointer so that the four bounding box getters share one refresh. The
// refresh must come before the read, since the stored edges may be older than the instance's
// latest move or scaling.
bool GetEdge(CInstance* i, Value* out, const int32_t CInstance::*edge)
{
    CInstance_RefreshBoundingBox(i);
    return Number(out, i->*edge);
}
bool Get_bbox_left(CInstance* i, int32_t, Value* out) { return GetEdge(i, out, &CInstance::bbox_left); }
bool Get_bbox_right(CInstance* i, int32_t, Value* out) { return GetEdge(i, out, &CInstance::bbox_right); }
bool Get_bbox_top(CInstance* i, int32_t, Value* out) { return GetEdge(i, out, &CInstance::bbox_top); }
bool Get_bbox_bottom(CInstance* i, int32_t, Value* out) { return GetEdge(i, out, &CInstance::bbox_bottom); }

// Sprite size and origin scaled by the instance; 0 without a sprite.
bool SpriteMeasure(CInstance* i, Value* out, int which)
{
    SpriteShape s;
    // Without a sprite the shape is not read at all.
    if (!Sprite_GetShape(i->sprite_index, &s)) return Number(out, 0);
    switch (which) {
    // The scale's sign is kept, so a sprite 32 wide at image_xscale -2 measures -64. Rotation
    // plays no part in these sizes.
    case 0: return Number(out, double(s.width) * i->image_xscale);
    case 1: return Number(out, double(s.height) * i->image_yscale);
    case 2: return Number(out, double(s.xorigin) * i->image_xscale);
    default: return Number(out, double(s.yorigin) * i->image_yscale);
    }
}
bool Get_sprite_width(CInstance* i, int32_t, Value* out) { return SpriteMeasure(i, out, 0); }
bool Get_sprite_height(CInstance* i, int32_t, Value* out) { return SpriteMeasure(i, out, 1); }
bool Get_sprite_xoffset(CInstance* i, int32_t, Value* out) { return SpriteMeasure(i, out, 2); }
bool Get_sprite_yoffset(CInstance* i, int32_t, Value* out) { return SpriteMeasure(i, out, 3); }

// This getter and the four after it ignore the instance, so they answer the same whichever
// instance a script asks.
bool Get_async_load(CInstance*, int32_t, Value* out) { return Number(out, g_AsyncLoadMap); }
bool Get_event_data(CInstance*, int32_t, Value* out) { return Number(out, Run_EventData); }
bool Get_display_aa(CInstance*, int32_t, Value* out) { return Number(out, Run_DisplayAA); }
bool Get_delta_time(CInstance*, int32_t, Value* out) { return Number(out, double(Run_DeltaTime)); }
bool Get_webgl_enabled(CInstance*, int32_t, Value* out) { return Number(out, 1); }

// Dynamic layers are the runner's own: scripts never see their ids.
bool Get_layer(CInstance* i, int32_t, Value* out)
{
    // An instance on no layer, an id the room does not know and a dynamic layer all read as -1.
    const CLayer* l = i->on_layer ? Layer_FindInRoom(Run_CurrentRoom, i->layer) : nullptr;
    return Number(out, l && !l->dynamic ? double(l->id) : -1.0);
}
bool Set_layer(CInstance* i, int32_t, Value* v)
{
    // The instance leaves its old layer while i->layer still holds that id; once the next line
    // overwrites it, the instance no longer tells where it was.
    Layer_RemoveInstance(Run_CurrentRoom, i);
    i->layer = Saturate_ToInt32(Num(v));
    // An id that matches no layer adds the instance to none. The field keeps the number, but
    // Get_layer finds no such layer and answers -1.
    if (CLayer* l = Layer_FindInRoom(Run_CurrentRoom, i->layer)) Layer_AddInstance(Run_CurrentRoom, l, i);
    return true;
}

#undef FIELD_GET
#undef FLOAT_SET

}  // namespace

void Variable_RegisterInstanceBuiltins()
{
// The script name is the macro argument itself, so a variable needs functions named Get_ and Set_
// plus exactly that name.
#define RW(n) Variable_AddBuiltin(#n, Get_##n, Set_##n)
// A null setter marks the variable as read-only.
#define RO(n) Variable_AddBuiltin(#n, Get_##n, nullptr)
    RW(x); RW(y); RW(xprevious); RW(yprevious); RW(xstart); RW(ystart);
    RW(hspeed); RW(vspeed); RW(direction); RW(speed); RW(friction); RW(gravity); RW(gravity_direction);
    RO(object_index); RO(id); RW(alarm); RW(solid); RW(visible); RW(persistent); RW(depth);
    RO(bbox_left); RO(bbox_right); RO(bbox_top); RO(bbox_bottom);
    RW(sprite_index); RW(image_index); RW(image_single); RO(image_number);
    RO(sprite_width); RO(sprite_height); RO(sprite_xoffset); RO(sprite_yoffset);
    RW(image_xscale); RW(image_yscale); RW(image_angle); RW(image_alpha); RW(image_blend); RW(image_speed);
    RW(mask_index); RO(path_index); RW(path_position); RW(path_positionprevious); RW(path_speed);
    RW(path_scale); RW(path_orientation); RW(path_endaction);
    RW(timeline_index); RW(timeline_position); RW(timeline_speed); RW(timeline_running); RW(timeline_loop);
    RO(async_load); RO(event_data);
    // Physics adds its variables at this point inside the block, so their number shifts the
    // position of each entry registered below.
    Physics_RegisterInstanceVariables();
    RO(display_aa); RO(delta_time); RO(webgl_enabled);
    RW(layer);
#undef RW
#undef RO
}

void Variable_InitBuiltinTable()
{
    // Emptying the table first lets this run again without registering names twice.
    Variable_FreeBuiltins();
    Variable_RegisterInstanceBuiltins();
    // The count has to be taken between the two registrations: with N instance entries at 0 to
    // N-1, the game-wide block starts at N.
    Variable_GameBlockStart = Variable_BuiltinCount();
    Variable_RegisterGameBuiltins();
}
