// The skeleton builtins: the calling instance's animation tracks, skin,
// attachments, bones and bounds, and drawing and listing by sprite.
#include <string>
#include <vector>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/ds/ds_list.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/result_array.h"
#include "runner/code/builtin_result.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"

namespace {

// The one signature shared by the builtins registered below; the outcome goes through result, and
// args counts from 0.
#define BUILTIN(name) void name(Value* result, CInstance* self, CInstance* other, int32_t argc, Value* args)
// A single expression, so the bone builtins can join it to their call with a comma.
#define UNUSED_ARGS (void)self, (void)other, (void)argc, (void)args

// Null when the instance has no skeleton data, so callers test it before touching the instance's
// animation state directly.
SkeletonInstance* State(CInstance* self) { return Skeleton_ForInstance(self); }

// 1 with a state, -1 without.
void Presence(Value* result, const SkeletonInstance* si) { Result_SetReal(result, si ? 1 : -1); }

// Gives 1 or 0, where most setters here give 1 or -1 through Presence.
BUILTIN(F_AnimationSet)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const char* name = Arg_GetString(args, 0);
    if (!si) return Result_SetReal(result, 0);
    SkeletonInstance_SetAnimation(si, name);
    // The frame position starts over, so the one reached in the previous animation does not carry
    // into the new one.
    self->image_index = 0;
    Result_SetReal(result, 1);
}

BUILTIN(F_AnimationSetExt)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    // Copied before the track is read, so the name does not depend on how long the pointer from
    // Arg_GetString stays good.
    const std::string name = Arg_GetString(args, 0);
    const int32_t track = Arg_GetInt32(args, 1);
    if (si) {
        SkeletonInstance_SetAnimationOnTrack(si, name.c_str(), track);
        // Only track 0 resets image_index; an animation set on another track leaves the instance's
        // frame position alone.
        if (track == 0) self->image_index = 0;
    }
    Presence(result, si);
}

// Serves two registered names: without arguments it reads track 0, with one argument the track
// given.
BUILTIN(F_AnimationGet)
{
    UNUSED_ARGS;
    const int32_t track = argc == 1 ? Arg_GetInt32(args, 0) : 0;
    Result_SetText(result, SkeletonInstance_GetAnimationName(State(self), track).c_str());
}

BUILTIN(F_AnimationMix)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    // The arguments are converted whether or not there is a skeleton; only the mix itself depends
    // on it.
    const std::string from = Arg_GetString(args, 0), to = Arg_GetString(args, 1);
    const float duration = Arg_GetFloat(args, 2);
    if (si) SkeletonInstance_SetMix(si, from.c_str(), to.c_str(), duration);
    Presence(result, si);
}

BUILTIN(F_AnimationClear)
{
    UNUSED_ARGS;
    SkeletonInstance_ClearTrack(State(self), Arg_GetInt32(args, 0));
    // The result is 0 in every case, so a script cannot learn from it whether there was a track to
    // clear.
    Result_SetReal(result, 0);
}

BUILTIN(F_AnimationGetDuration)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const char* name = Arg_GetString(args, 0);
    // Without a skeleton the duration is 0, not -1.
    Result_SetReal(result, si ? double(SkeletonInstance_GetAnimationDuration(si, name)) : 0.0);
}

BUILTIN(F_AnimationGetFrames)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const char* name = Arg_GetString(args, 0);
    Result_SetReal(result, si ? SkeletonInstance_GetAnimationFrames(si, name) : 0);
}

BUILTIN(F_AnimationGetFrame)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    int32_t frame = 0;
    const bool found = SkeletonInstance_GetTrackFrame(si, Arg_GetInt32(args, 0), &frame);
    // Frame 0 is a real answer, so -1 stands for a track that gives no frame.
    Result_SetReal(result, found ? frame : -1);
}

BUILTIN(F_AnimationSetFrame)
{
    UNUSED_ARGS;
    const int32_t track = Arg_GetInt32(args, 0), frame = Arg_GetInt32(args, 1);
    SkeletonInstance_SetTrackFrame(State(self), track, frame);
    // As with clearing a track, 0 is returned whatever happened.
    Result_SetReal(result, 0);
}

BUILTIN(F_SkinSet)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const char* name = Arg_GetString(args, 0);
    if (si) SkeletonInstance_SetSkin(si, name);
    Presence(result, si);
}

BUILTIN(F_SkinGet)
{
    UNUSED_ARGS;
    Result_SetText(result, SkeletonInstance_GetSkinName(State(self)).c_str());
}

BUILTIN(F_AttachmentGet)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const char* slot = Arg_GetString(args, 0);
    Result_SetText(result, SkeletonInstance_GetAttachmentName(si, slot).c_str());
}

BUILTIN(F_AttachmentSet)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const std::string slot = Arg_GetString(args, 0);
    // The second argument chooses the path: a string names an attachment that exists already,
    // anything else is read as a sprite index.
    if (args[1].kind == KIND_STRING) {
        const std::string name = Arg_GetString(args, 1);
        if (si) SkeletonInstance_SetAttachment(si, slot.c_str(), name.c_str(), false);
        return Presence(result, si);
    }
    const int32_t sprite = Arg_GetInt32(args, 1);
    if (si) {
        if (Sprite_Exists(sprite)) {
            const CSprite* s = Sprite_Data(sprite);
            // A null name becomes an empty string, because a std::string cannot be built from
            // null.
            const std::string name = Sprite_GetName(sprite) ? Sprite_GetName(sprite) : "";
            // The attachment is made once and found again by the sprite's name on later calls. It
            // uses the sprite's frame 0 and origin, scale 1 and no rotation.
            if (!SkeletonInstance_FindAttachment(si, slot.c_str(), name.c_str()))
                Skeleton_CreateAttachmentFromSprite(si, name.c_str(), sprite, 0, float(s->xorigin),
                                                    float(s->yorigin), 1, 1, 0);
            SkeletonInstance_SetAttachment(si, slot.c_str(), name.c_str(), false);
        } else {
            // An index without a sprite passes a null name for the slot. It is not reported, and
            // the result is still 1 when there is a skeleton.
            SkeletonInstance_SetAttachment(si, slot.c_str(), nullptr, false);
        }
    }
    Presence(result, si);
}

BUILTIN(F_AttachmentCreate)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const std::string name = Arg_GetString(args, 0);
    const int32_t sprite = Arg_GetInt32(args, 1), frame = Arg_GetInt32(args, 2);
    const float xo = Arg_GetFloat(args, 3), yo = Arg_GetFloat(args, 4), xs = Arg_GetFloat(args, 5),
                ys = Arg_GetFloat(args, 6), rot = Arg_GetFloat(args, 7);
    // The tests run from left to right, so the attachment is only built with a skeleton, an
    // existing sprite and a frame that is not negative. Each refusal gives the same -1.
    const bool made = si && Sprite_Exists(sprite) && frame >= 0 &&
                      Skeleton_CreateAttachmentFromSprite(si, name.c_str(), sprite, frame, xo, yo, xs, ys, rot);
    Result_SetReal(result, made ? 1 : -1);
}

BUILTIN(F_CollisionDrawSet)
{
    UNUSED_ARGS;
    SkeletonInstance* si = State(self);
    const bool flag = Arg_GetBool(args, 0);
    // The flag is kept in the instance's skeleton state, so it holds until it is set again.
    if (si) si->drawCollision = flag;
    Presence(result, si);
}

using BoneOp = bool (*)(SkeletonInstance*, const char*, int32_t);

// The shared body of the four bone builtins, which differ only in the operation passed in. The
// result has three values: -1 without a skeleton, 0 when the operation fails and 1 when it
// succeeds. The second argument is handed on as it is, so judging the map index is left to the
// operation.
void Bone(Value* result, CInstance* self, Value* args, BoneOp op)
{
    SkeletonInstance* si = State(self);
    const std::string bone = Arg_GetString(args, 0);
    const int32_t map = Arg_GetInt32(args, 1);
    if (!si) return Result_SetReal(result, -1);
    Result_SetReal(result, op(si, bone.c_str(), map) ? 1 : 0);
}

BUILTIN(F_BoneDataGet) { UNUSED_ARGS, Bone(result, self, args, SkeletonInstance_GetBoneData); }
BUILTIN(F_BoneDataSet) { UNUSED_ARGS, Bone(result, self, args, SkeletonInstance_SetBoneData); }
BUILTIN(F_BoneStateGet) { UNUSED_ARGS, Bone(result, self, args, SkeletonInstance_GetBoneState); }
BUILTIN(F_BoneStateSet) { UNUSED_ARGS, Bone(result, self, args, SkeletonInstance_SetBoneState); }

BUILTIN(F_GetNumBounds)
{
    UNUSED_ARGS;
    Result_SetReal(result, SkeletonInstance_GetBoundsCount(State(self)));
}

BUILTIN(F_GetMinMax)
{
    UNUSED_ARGS;
    float box[4] = {};
    // Four numbers are returned in every case; they stay 0 when there is no box to report.
    double values[4] = {};
    if (SkeletonInstance_GetMinMax(State(self), box))
        for (int k = 0; k < 4; ++k) values[k] = box[k];
    Graphics_NewResultArray(result, 4, values);
}

// Builds one flat array: the number of points, the name, then the coordinates in order.
BUILTIN(F_GetBounds)
{
    UNUSED_ARGS;
    std::string name;
    std::vector<float> points;
    if (!SkeletonInstance_GetBounds(State(self), Arg_GetInt32(args, 0), &name, &points)) {
        const double values[2] = {0, 0};
        // On failure the array still has its first two entries, a count of 0 and an empty name, so
        // a script can read the count without checking first.
        const char* texts[2] = {nullptr, ""};
        return Graphics_NewResultArrayMixed(result, 2, values, texts);
    }
    const int n = 2 + int(points.size());
    std::vector<double> values(size_t(n), 0.0);
    std::vector<const char*> texts(size_t(n), nullptr);
    // Coordinates come in pairs, so half their number is the point count: 8 floats give 4 points
    // and an array of 10 entries.
    values[0] = double(points.size() / 2);
    // Points into the local name, which must live until the array has been built. The other texts
    // stay null, and those entries carry numbers.
    texts[1] = name.c_str();
    for (size_t k = 0; k < points.size(); ++k) values[k + 2] = points[k];
    Graphics_NewResultArrayMixed(result, n, values.data(), texts.data());
}

// The sprite of the first argument when it is a skeleton sprite.
CSprite* SkeletonSpriteArg(Value* args)
{
    CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
    // An index without a sprite and a sprite of another kind both give null, so callers need only
    // one test.
    return s && s->kind == kSpriteSkeleton ? s : nullptr;
}

BUILTIN(F_DrawSkeleton)
{
    UNUSED_ARGS;
    // Set first so that an early return has its result. It is not changed after drawing either, so
    // -1 does not mean failure.
    Result_SetReal(result, -1);
    CSprite* s = SkeletonSpriteArg(args);
    if (!s) return;
    const std::string anim = Arg_GetString(args, 1), skin = Arg_GetString(args, 2);
    // Argument 3 is a whole number here, while draw_skeleton_time takes a fraction in that place.
    // The calling instance is passed along as well.
    SkeletonSprite_Draw(s, anim.c_str(), skin.c_str(), Arg_GetInt32(args, 3), Arg_GetFloat(args, 4),
                        Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7), Arg_GetFloat(args, 8),
                        uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10), self);
}

BUILTIN(F_DrawSkeletonTime)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CSprite* s = SkeletonSpriteArg(args);
    if (!s) return;
    const std::string anim = Arg_GetString(args, 1), skin = Arg_GetString(args, 2);
    // The cast to unsigned keeps the bits of argument 9, so -1 arrives as 0xFFFFFFFF.
    SkeletonSprite_DrawTime(s, anim.c_str(), skin.c_str(), Arg_GetFloat(args, 3), Arg_GetFloat(args, 4),
                            Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                            Arg_GetFloat(args, 8), uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

BUILTIN(F_DrawSkeletonCollision)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    CSprite* s = SkeletonSpriteArg(args);
    if (!s) return;
    // The animation name is copied first, then the numbers are read one by one; there is no skin
    // argument, so positions differ from the other draw calls by one.
    const std::string anim = Arg_GetString(args, 1);
    const int32_t frame = Arg_GetInt32(args, 2);
    const float x = Arg_GetFloat(args, 3), y = Arg_GetFloat(args, 4), xs = Arg_GetFloat(args, 5),
                ys = Arg_GetFloat(args, 6), rot = Arg_GetFloat(args, 7);
    (void)Arg_GetInt32(args, 8);  // the outline takes the draw colour
    SkeletonSprite_DrawCollision(s, anim.c_str(), frame, x, y, xs, ys, rot);
}

BUILTIN(F_DrawSkeletonInstance)
{
    UNUSED_ARGS;
    Result_SetReal(result, -1);
    const int32_t id = Arg_GetInt32(args, 0);
    CInstance* target = Instance_Find(id);
    // A missing instance, or one without skeleton data, is only noted on the debug console; the
    // script goes on with -1.
    if (!target) {
        g_DebugConsole->Output("skeleton_draw_instance: could not find specified instance %d\n", id);
        return;
    }
    SkeletonInstance* si = Skeleton_ForInstance(target);
    if (!si) {
        g_DebugConsole->Output("skeleton_draw_instance: specified instance %d does not have skeleton data\n", id);
        return;
    }
    const std::string anim = Arg_GetString(args, 1), skin = Arg_GetString(args, 2);
    // What is drawn comes from the state of the instance named in argument 0, not from the
    // caller's.
    SkeletonSprite_DrawInstanceCopy(si, anim.c_str(), skin.c_str(), Arg_GetInt32(args, 3), Arg_GetFloat(args, 4),
                                    Arg_GetFloat(args, 5), Arg_GetFloat(args, 6), Arg_GetFloat(args, 7),
                                    Arg_GetFloat(args, 8), uint32_t(Arg_GetInt32(args, 9)), Arg_GetFloat(args, 10));
}

using ListOp = void (*)(const SkeletonSprite*, int32_t);

// The shared body of the listing builtins: it checks the sprite, then the list, and only then lets
// the operation fill the list. The operation has no access to result, so -1 is returned even when
// the list was filled.
void List(Value* result, Value* args, ListOp op, const char* notSkeleton)
{
    Result_SetReal(result, -1);
    const SkeletonSprite* s = Sprite_Skeleton(SkeletonSpriteArg(args));
    const int32_t list = Arg_GetInt32(args, 1);
    if (!s) return Error_Report(notSkeleton, false);
    bool exists = false;
    {
        // The lock covers only the lookup and is released before the error report or the operation
        // runs. No list pointer is kept past it, as the operation is given the index.
        DsLock lock;
        exists = DsList_GetByIndex(list) != nullptr;
    }
    if (!exists) return Ds_ReportBadIndex();
    op(s, list);
}

BUILTIN(F_AnimationList)
{
    UNUSED_ARGS;
    List(result, args, SkeletonSprite_ListAnimations, "skeleton_animation_list: Sprite is not a Skeleton");
}
BUILTIN(F_SkinList)
{
    UNUSED_ARGS;
    List(result, args, SkeletonSprite_ListSkins, "skeleton_skin_list: Sprite is not a Skeleton");
}
BUILTIN(F_SlotData)
{
    UNUSED_ARGS;
    List(result, args, SkeletonSprite_ListSlots, "skeleton_slot_map: Sprite is not a Skeleton");
}

}  // namespace

// Ties script names to the functions above. The builtins index args without checking argc, apart
// from F_AnimationGet, so the count given here must cover the highest index read: draw_skeleton
// reads 0 to 10 and is registered with 11. Raise the count whenever a builtin starts to read a
// further argument.
void Skeleton_RegisterFunctions()
{
    Builtin_Register("skeleton_animation_set", F_AnimationSet, 1, 0);
    Builtin_Register("skeleton_animation_set_ext", F_AnimationSetExt, 2, 0);
    Builtin_Register("skeleton_animation_get", F_AnimationGet, 0, 0);
    Builtin_Register("skeleton_animation_get_ext", F_AnimationGet, 1, 0);
    Builtin_Register("skeleton_animation_mix", F_AnimationMix, 3, 0);
    Builtin_Register("skeleton_animation_clear", F_AnimationClear, 1, 0);
    Builtin_Register("skeleton_animation_get_duration", F_AnimationGetDuration, 1, 0);
    Builtin_Register("skeleton_animation_get_frames", F_AnimationGetFrames, 1, 0);
    Builtin_Register("skeleton_animation_get_frame", F_AnimationGetFrame, 1, 0);
    Builtin_Register("skeleton_animation_set_frame", F_AnimationSetFrame, 2, 0);
    Builtin_Register("skeleton_skin_set", F_SkinSet, 2, 0);
    Builtin_Register("skeleton_skin_get", F_SkinGet, 2, 0);
    Builtin_Register("skeleton_attachment_get", F_AttachmentGet, 2, 0);
    Builtin_Register("skeleton_attachment_set", F_AttachmentSet, 2, 0);
    Builtin_Register("skeleton_attachment_create", F_AttachmentCreate, 8, 0);
    Builtin_Register("skeleton_collision_draw_set", F_CollisionDrawSet, 1, 0);
    Builtin_Register("skeleton_bone_data_get", F_BoneDataGet, 2, 0);
    Builtin_Register("skeleton_bone_data_set", F_BoneDataSet, 2, 0);
    Builtin_Register("skeleton_bone_state_get", F_BoneStateGet, 2, 0);
    Builtin_Register("skeleton_bone_state_set", F_BoneStateSet, 2, 0);
    Builtin_Register("skeleton_get_num_bounds", F_GetNumBounds, 0, 0);
    Builtin_Register("skeleton_get_minmax", F_GetMinMax, 0, 0);
    Builtin_Register("skeleton_get_bounds", F_GetBounds, 1, 0);
    Builtin_Register("draw_skeleton", F_DrawSkeleton, 11, 0);
    Builtin_Register("draw_skeleton_time", F_DrawSkeletonTime, 11, 0);
    Builtin_Register("draw_skeleton_collision", F_DrawSkeletonCollision, 9, 0);
    Builtin_Register("draw_skeleton_instance", F_DrawSkeletonInstance, 11, 0);
    Builtin_Register("skeleton_animation_list", F_AnimationList, 2, 0);
    Builtin_Register("skeleton_skin_list", F_SkinList, 2, 0);
    Builtin_Register("skeleton_slot_data", F_SlotData, 2, 0);
}
