/*
 * Writes one instance to a buffer as a flat run of fields and reads it back. The fixed fields
 * carry no names or tags, so SaveState and LoadState must list them in the same order and width; a
 * change to one needs the same change in the other. The instance variables come last, after their
 * count. LoadState fills the caller's instance and stops at a failed check, leaving the fields
 * read so far in place.
 */
#include "runner/object/instance_save.h"

#include "runner/code/value_serialise.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/io/buffer.h"
#include "runner/object/instance.h"
#include "runner/object/object_table.h"

namespace {

// Flags and other small fields widen to 32 bits here, which is why LoadState reads them through
// S32 as well.
void S32(IBuffer* b, int32_t v) { IBuffer_WriteS32(b, v); }
void F32(IBuffer* b, float v) { IBuffer_WriteNumber(b, kBufferF32, v); }

// The smallest record after the instance-variable count: its kind words.
constexpr int32_t kMinVariableBytes = 4;

}  // namespace

void CInstance_SaveState(CInstance* i, IBuffer* b)
{
    // The edges are brought up to date first, since the record holds the box itself and not the
    // dirty mark.
    if (i->bbox_dirty) CInstance_ComputeBoundingBox(i, true);
    S32(b, i->id);
    S32(b, i->deactivated);
    S32(b, i->object_index);
    S32(b, i->sprite_index);
    for (float f : {i->image_index, i->image_speed, i->image_xscale, i->image_yscale, i->image_angle, i->image_alpha})
        F32(b, f);
    IBuffer_WriteNumber(b, kBufferU32, i->image_blend);
    S32(b, i->mask_index);
    F32(b, i->depth);
    S32(b, i->precise_mask);
    for (float f : {i->x, i->y, i->xstart, i->ystart, i->xprevious, i->yprevious, i->direction, i->speed, i->friction,
                    i->gravity_direction, i->gravity, i->hspeed, i->vspeed})
        F32(b, f);
    for (int32_t v : {i->bbox_left, i->bbox_right, i->bbox_top, i->bbox_bottom}) S32(b, v);
    S32(b, i->visible);
    S32(b, i->solid);
    S32(b, i->persistent);
    for (int32_t a : i->alarm) S32(b, a);
    S32(b, i->marked);
    S32(b, i->path_index);
    for (float f : {i->path_position, i->path_positionprevious, i->path_speed, i->path_scale, i->path_orientation})
        F32(b, f);
    S32(b, i->path_endaction);
    F32(b, i->path_xstart);
    F32(b, i->path_ystart);
    S32(b, i->timeline_index);
    F32(b, i->timeline_previous);
    F32(b, i->timeline_position);
    F32(b, i->timeline_speed);
    S32(b, i->timeline_running);
    S32(b, i->timeline_loop);
    S32(b, i->outside_room);
    S32(b, i->layer);
    if (i->slot_count > 0) {
        // The count is written only when the instance has slots; LoadState decides by its own
        // slot_count whether to expect one.
        S32(b, g_InstanceSlotCount);
        for (int32_t slot = 0; slot < g_InstanceSlotCount; ++slot) Value_Serialise(i->GetVarSlot(slot), b);
    }
}

bool CInstance_LoadState(CInstance* i, SaveReader* in, bool addToObjectLists)
{
    // Any positive number reads as 1; zero and negative numbers read as 0.
    auto flag = [in] { return uint8_t(in->S32() > 0 ? 1 : 0); };
    i->id = in->S32();
    i->deactivated = flag();
    const int32_t object = in->S32();
    // Checked before the lookup, so a failed read is not reported as an unknown object.
    if (!in->ok) return false;
    // Everything keyed by object index trusts it: an unknown one is damage.
    if (!Object_Find(object)) return in->Fail("an instance of no object");
    // Needs deactivated to be read already: a deactivated instance stays off the object lists even
    // when the caller asks for them.
    CInstance_SetObjectIndex(i, object, addToObjectLists && !i->deactivated);
    i->sprite_index = in->S32();
    for (float* f : {&i->image_index, &i->image_speed, &i->image_xscale, &i->image_yscale, &i->image_angle,
                     &i->image_alpha})
        *f = in->F32();
    i->image_blend = in->U32();
    i->mask_index = in->S32();
    i->depth = in->F32();
    i->precise_mask = flag();
    for (float* f : {&i->x, &i->y, &i->xstart, &i->ystart, &i->xprevious, &i->yprevious, &i->direction, &i->speed,
                     &i->friction, &i->gravity_direction, &i->gravity, &i->hspeed, &i->vspeed})
        *f = in->F32();
    for (int32_t* v : {&i->bbox_left, &i->bbox_right, &i->bbox_top, &i->bbox_bottom}) *v = in->S32();
    i->visible = flag();
    i->solid = flag();
    i->persistent = flag();
    for (int32_t& a : i->alarm) a = in->S32();
    i->marked = flag();
    i->path_index = in->S32();
    for (float* f : {&i->path_position, &i->path_positionprevious, &i->path_speed, &i->path_scale,
                     &i->path_orientation})
        *f = in->F32();
    i->path_endaction = in->S32();
    i->path_xstart = in->F32();
    i->path_ystart = in->F32();
    i->timeline_index = in->S32();
    i->timeline_previous = in->F32();
    i->timeline_position = in->F32();
    i->timeline_speed = in->F32();
    i->timeline_running = flag();
    i->timeline_loop = flag();
    i->outside_room = flag();
    i->layer = in->S32();
    if (!in->ok) return false;
    if (i->slot_count > 0) {
        const int32_t n = in->Count(kMinVariableBytes, "instance variable count");
        if (!in->ok) return false;
        if (n != g_InstanceSlotCount) g_MainConsole->Output("WARNING! game_load variable mismatch - unpredictable results!\n");
        // The stored count drives the loop: with 5 stored and 7 slots in use now, five values are
        // read and the last two slots are left alone.
        for (int32_t slot = 0; slot < n; ++slot) {
            Value* cell = i->GetVarSlot(slot);
            if (Value_NeedsFree(cell)) Value_Free(cell);
            // The flags are taken after the free and put back after the reset, so making the cell
            // undefined does not lose them.
            const uint32_t flags = cell->flags;
            Value_SetUndefined(cell);
            cell->flags = flags;
            if (!Value_Deserialise(cell, in)) return false;
        }
    }
    return in->ok;
}
