// The resource builtins after the script ones: object definitions read and
// changed at run time, and any resource found by its name.
#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/shader.h"
#include "runner/code/builtin_result.h"
#include "runner/library/constants.h"
#include "runner/library/resource_functions.h"
#include "runner/library/resource_table.h"
#include "runner/object/game_object.h"
#include "runner/object/path.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/run/timelines.h"
#include "runner/sound/audio.h"
#include "runner/sound/legacy_sound.h"
#include "runner/sprite/sprite.h"
#include "runner/text/font.h"

namespace {

// The boolean becomes 1 or 0 because scripts receive the answer as a real number. The lookup is by
// index alone, so no path record is fetched here.
void F_PathExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Path_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_PathGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, Path_GetName(Arg_GetInt32(args, 0)));
}

void F_PathAdd(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, Path_Add()); }

void F_PathDuplicate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // The index is read once and used for both the check and the copy, so a script value is
    // converted a single time and both calls see the same number.
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        Error_Report("Trying to duplicate non-existing path.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Path_Duplicate(index));
}

void F_PathDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Existence is tested before Path_Delete so that a bad index produces a message. A failure
    // inside Path_Delete itself is not reported here and shows only as a 0 result.
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Path_Exists(index)) {
        Error_Report("Trying to delete non-existing path.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Path_Delete(index) ? 1 : 0);
}

// Turns argument 0 into a path record for the builtins below. It gives null when Path_Get finds
// nothing, so callers must test the pointer before using it.
CGamePath* PathArg(const Value* args) { return Path_Get(Arg_GetInt32(args, 0)); }

// Getters answer -1 (or their neutral value) for a missing path.
template <double (*Field)(const CGamePath*)>
void F_PathGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Field is a template argument, so each table entry gets its own plain function pointer and
    // the null test is written once. A getter added through this template must accept a non-null
    // path and return double.
    const CGamePath* p = PathArg(args);
    Result_SetReal(result, p ? Field(p) : -1);
}

// These four wrappers give the path getters one signature, double from a const path pointer.
// F_PathGet needs that exact type as its template argument, whatever number type the wrapped call
// returns.
double PathLength(const CGamePath* p) { return CGamePath_GetLength(p); }
double PathKind(const CGamePath* p) { return CGamePath_GetKind(p); }
double PathPrecision(const CGamePath* p) { return CGamePath_GetPrecision(p); }
double PathNumber(const CGamePath* p) { return CGamePath_GetNumber(p); }

void F_PathGetTime(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGamePath* p = PathArg(args);
    // Argument 1 scales the value from CGamePath_GetTime: a time of 40 with an argument of 0.5
    // answers 20. The cast to double gives both branches of the conditional one type.
    Result_SetReal(result, p ? double(CGamePath_GetTime(p) * Arg_GetFloat(args, 1)) : -1);
}

void F_PathGetClosed(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGamePath* p = PathArg(args);
    // The && binds tighter than the conditional, so a missing path short-circuits to 0 and
    // CGamePath_GetClosed is not called on null. Unlike the numeric getters, this one cannot tell
    // a script that the path is missing.
    Result_SetReal(result, p && CGamePath_GetClosed(p) ? 1 : 0);
}

template <float PathPoint::*Field>
void F_PathGetPoint(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Field picks x, y or speed out of the point, so one body serves three builtins. Argument 1 is
    // a whole point number here and is handed on as given; any range handling belongs to
    // CGamePath_GetPoint.
    const CGamePath* p = PathArg(args);
    Result_SetReal(result, p ? double(CGamePath_GetPoint(p, Arg_GetInt32(args, 1)).*Field) : -1);
}

template <float PathPoint::*Field>
void F_PathGetAlong(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Differs from F_PathGetPoint in how argument 1 is read: it is a float position along the path
    // rather than a point number, so the fraction must not be lost to an integer conversion.
    const CGamePath* p = PathArg(args);
    Result_SetReal(result, p ? double(CGamePath_GetPosition(p, Arg_GetFloat(args, 1)).*Field) : -1);
}

void F_PathSetKind(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // This setter and the ones below quietly skip a missing path: they write no result and report
    // no error.
    if (CGamePath* p = PathArg(args)) CGamePath_SetKind(p, Arg_GetInt32(args, 1));
}

void F_PathSetClosed(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_SetClosed(p, Arg_GetBool(args, 1));
}

void F_PathSetPrecision(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_SetPrecision(p, Arg_GetInt32(args, 1));
}

void F_PathAssign(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Both indices go straight to Path_Assign, destination first. Its false return is the only
    // sign of failure, so one message covers every cause.
    if (!Path_Assign(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1))) Error_Report("Error assigning a path.", false);
}

void F_PathAppend(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The destination is checked before the source, so when both are missing only the destination
    // message appears. Returning the Error_Report call is legal because both it and this function
    // return void.
    CGamePath* destination = PathArg(args);
    if (!destination) return Error_Report("Appending to non-existing path.", false);
    const CGamePath* source = Path_Get(Arg_GetInt32(args, 1));
    if (!source) return Error_Report("Appending a non-existing path.", false);
    CGamePath_Append(destination, source);
}

void F_PathAddPoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The three floats follow the path index in the order x, y, speed expected by the callee; the
    // table's count of 4 covers arguments 0 to 3.
    if (CGamePath* p = PathArg(args))
        CGamePath_AddPoint(p, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
}

void F_PathInsertPoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The point number takes argument 1, which pushes the floats one place along compared with
    // F_PathAddPoint. Insert and change read the same layout, so alter both together.
    if (CGamePath* p = PathArg(args))
        CGamePath_InsertPoint(p, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                              Arg_GetFloat(args, 4));
}

void F_PathChangePoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args))
        CGamePath_ChangePoint(p, Arg_GetInt32(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                              Arg_GetFloat(args, 4));
}

void F_PathDeletePoint(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_DeletePoint(p, Arg_GetInt32(args, 1));
}

template <void (*Edit)(CGamePath*)>
void F_PathEdit(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Edit is one of the whole-path operations that need nothing but the path, such as clear or
    // reverse. Operations with further arguments need their own function, as rotate, rescale and
    // shift have.
    if (CGamePath* p = PathArg(args)) Edit(p);
}

void F_PathRotate(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_Rotate(p, Arg_GetFloat(args, 1));
}

void F_PathRescale(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_Rescale(p, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

void F_PathShift(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGamePath* p = PathArg(args)) CGamePath_Shift(p, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2));
}

// The timeline counterpart of PathArg: null means that no timeline has this index, and each caller
// decides what to answer then.
CTimeLine* TimeLineArg(const Value* args) { return TimeLine_Get(Arg_GetInt32(args, 0)); }

void F_TimeLineExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, TimeLine_Exists(Arg_GetInt32(args, 0)) ? 1 : 0);
}

void F_TimeLineGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetText(result, TimeLine_GetName(Arg_GetInt32(args, 0)));
}

void F_TimeLineAdd(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    Result_SetReal(result, TimeLine_Add());
}

void F_TimeLineDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Follows the same pattern as F_PathDelete: a missing index is reported and answers 0, while
    // an existing one answers whether TimeLine_Delete succeeded.
    const int32_t index = Arg_GetInt32(args, 0);
    if (!TimeLine_Exists(index)) {
        Error_Report("Trying to delete non-existing timeline.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, TimeLine_Delete(index) ? 1 : 0);
}

void F_TimeLineMomentClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CTimeLine* t = TimeLineArg(args)) CTimeLine_DeleteMoment(t, Arg_GetInt32(args, 1));
}

void F_TimeLineClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CTimeLine* t = TimeLineArg(args)) CTimeLine_Clear(t);
}

void F_TimeLineSize(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CTimeLine* t = TimeLineArg(args);
    // An existing timeline without moments answers 0 and a missing one answers -1, so scripts can
    // tell the two apart.
    Result_SetReal(result, t ? CTimeLine_GetMomentCount(t) : -1);
}

void F_TimeLineMaxMoment(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CTimeLine* t = TimeLineArg(args);
    if (!t) {
        Result_SetReal(result, -1);
        return;
    }
    const int32_t count = CTimeLine_GetMomentCount(t);
    // Reads the time of the last stored moment, which is the greatest only while moments are kept
    // in rising time order. With moments at 0, 10 and 45 the count is 3, index 2 is read and the
    // answer is 45. The count test keeps an empty timeline from reading index -1.
    Result_SetReal(result, count > 0 ? CTimeLine_GetMomentTime(t, count - 1) : 0);
}

void F_TimeLineMomentAdd(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    // The name stays registered so that a script calling it still resolves; the call only writes
    // this console line and changes no timeline.
    g_MainConsole->Output("timeline_moment_add :: deprecated function\n");
}

void F_TimeLineMomentAddScript(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CTimeLine* t = TimeLineArg(args);
    if (!t) return;
    const int32_t step = Arg_GetInt32(args, 1), script = Arg_GetInt32(args, 2);
    // A negative search result means the step has no moment yet. Inserting only then keeps one
    // moment per step: adding script 4 and then script 7 at step 30 leaves a single moment, which
    // runs 7.
    if (CTimeLine_FindMoment(t, step) < 0)
        CTimeLine_InsertMoment(t, step, script);
    else
        CTimeLine_SetMomentScript(t, step, script);
}

CGameObject* ObjectArg(const Value* args, int n = 0) { return Object_Find(Arg_GetInt32(args, n)); }

void F_ObjectExists(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Existence is simply whether the lookup finds a record, so this agrees with the null tests in
    // the other object builtins.
    Result_SetReal(result, ObjectArg(args) ? 1 : 0);
}

void F_ObjectGetName(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGameObject* o = ObjectArg(args);
    // Covers both a missing object and an object whose name pointer is null, so Result_SetText is
    // not handed a null pointer from here.
    Result_SetText(result, o && o->name ? o->name : "<undefined>");
}

void F_ObjectAdd(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, Object_Add()); }

void F_ObjectDelete(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (!Object_Find(index)) {
        Error_Report("Trying to delete non-existing object.", false);
        Result_SetReal(result, 0);
        return;
    }
    Result_SetReal(result, Object_Delete(index) ? 1 : 0);
}

void F_ObjectEventAdd(Value*, CInstance*, CInstance*, int32_t, Value*)
{
    g_MainConsole->Output("object_event_add :: deprecated function\n");
}

void F_ObjectEventClear(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The lists are rebuilt only when Object_ClearEvent says it changed something, which spares
    // the rebuild for an event that was not there.
    if (Object_ClearEvent(ObjectArg(args), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2))) Object_RebuildLists();
}

template <int32_t CGameObject::*Field>
void F_ObjectGetIndex(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGameObject* o = ObjectArg(args);
    // Answers -1 for a missing object. The same number can be a real stored value, for instance a
    // parent_index of -1 for no parent, so a script needing certainty should call object_exists
    // first.
    Result_SetReal(result, o ? o->*Field : -1);
}

template <uint32_t Bit>
void F_ObjectGetFlag(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGameObject* o = ObjectArg(args);
    // The mask test is turned into 1 or 0, so the script does not see the raw bit value. A missing
    // object answers 0, the same as a cleared flag.
    Result_SetReal(result, o && (o->flags & Bit) ? 1 : 0);
}

template <uint32_t Bit>
void F_ObjectSetFlag(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CGameObject* o = ObjectArg(args);
    if (!o) return;
    // Only the chosen bit changes. With flags 0b101 and Bit 0b100, a false argument gives 0b101 &
    // ~0b100 = 0b001, and a true one restores 0b101.
    if (Arg_GetBool(args, 1))
        o->flags |= Bit;
    else
        o->flags &= ~Bit;
}

template <int32_t CGameObject::*Field>
void F_ObjectSetIndex(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // The number is stored as given, without checking that it names an existing resource. Parent
    // changes must not use this template, because they also have a pointer to keep in step;
    // F_ObjectSetParent does that.
    if (CGameObject* o = ObjectArg(args)) o->*Field = Arg_GetInt32(args, 1);
}

void F_ObjectGetPhysics(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CGameObject* o = ObjectArg(args);
    Result_SetReal(result, o ? o->uses_physics : 0);
}

void F_ObjectIsAncestor(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Argument order matters: the object comes first and the supposed ancestor second.
    Result_SetReal(result, Object_IsAncestor(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1)) ? 1 : 0);
}

void F_ObjectSetParent(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t index = Arg_GetInt32(args, 0);
    const int32_t parent = Arg_GetInt32(args, 1);
    CGameObject* o = Object_Find(index);
    // An object cannot be its own parent. This case and a missing object return without a message,
    // unlike the two errors below.
    if (index == parent || !o) return;
    // Any negative number means no parent and is stored as -1. This must come before the lookup of
    // the parent, which would otherwise report a non-existing one.
    if (parent < 0) {
        o->parent_index = -1;
        o->parent = nullptr;
        return;
    }
    CGameObject* p = Object_Find(parent);
    if (!p) {
        Error_Report("Setting a non-existing parent.", false);
        return;
    }
    // The new parent must not already descend from this object. If 5 has parent 3, giving 3 the
    // parent 5 finds that 5 descends from 3 and is refused, since the chain would otherwise loop
    // for good.
    if (Object_IsDescendantOf(p, index)) {
        Error_Report("Creating a cycle in the parent relation.", false);
        return;
    }
    // The index and the pointer describe the same parent and must be set together. Both are in
    // place before the rebuild, so the lists are made from the new relation.
    o->parent_index = parent;
    o->parent = p;
    Object_RebuildLists();
}

void F_AssetGetIndex(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    // A null string becomes an empty one, so the finders can compare it without a null test of
    // their own.
    Asset_GetIndex(name ? name : "", result);
}

void F_AssetGetType(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const char* name = Arg_GetString(args, 0);
    Result_SetReal(result, Asset_GetType(name ? name : ""));
}

// The third column is the argument count and must cover the highest argument the function reads:
// path_insert_point reads arguments 0 to 4 and so states 5. Two names may share a function, as
// path_get_name and path_name do.
const ResourceEntry kPaths[] = {
    {"path_exists", F_PathExists, 1, 0},
    {"path_get_name", F_PathGetName, 1, 0},
    {"path_name", F_PathGetName, 1, 0},
    {"path_get_length", F_PathGet<PathLength>, 1, 0},
    {"path_get_time", F_PathGetTime, 2, 0},
    {"path_get_kind", F_PathGet<PathKind>, 1, 0},
    {"path_get_precision", F_PathGet<PathPrecision>, 1, 0},
    {"path_get_number", F_PathGet<PathNumber>, 1, 0},
    {"path_get_closed", F_PathGetClosed, 1, 0},
    {"path_get_point_x", F_PathGetPoint<&PathPoint::x>, 2, 0},
    {"path_get_point_y", F_PathGetPoint<&PathPoint::y>, 2, 0},
    {"path_get_point_speed", F_PathGetPoint<&PathPoint::speed>, 2, 0},
    {"path_get_x", F_PathGetAlong<&PathPoint::x>, 2, 0},
    {"path_get_y", F_PathGetAlong<&PathPoint::y>, 2, 0},
    {"path_get_speed", F_PathGetAlong<&PathPoint::speed>, 2, 0},
    {"path_set_kind", F_PathSetKind, 2, 1},
    {"path_set_closed", F_PathSetClosed, 2, 1},
    {"path_set_precision", F_PathSetPrecision, 2, 1},
    {"path_add", F_PathAdd, 0, 1},
    {"path_duplicate", F_PathDuplicate, 1, 1},
    {"path_assign", F_PathAssign, 2, 1},
    {"path_append", F_PathAppend, 2, 1},
    {"path_delete", F_PathDelete, 1, 1},
    {"path_add_point", F_PathAddPoint, 4, 1},
    {"path_insert_point", F_PathInsertPoint, 5, 1},
    {"path_change_point", F_PathChangePoint, 5, 1},
    {"path_delete_point", F_PathDeletePoint, 2, 1},
    {"path_clear_points", F_PathEdit<CGamePath_Clear>, 1, 1},
    {"path_reverse", F_PathEdit<CGamePath_Reverse>, 1, 1},
    {"path_mirror", F_PathEdit<CGamePath_Mirror>, 1, 1},
    {"path_flip", F_PathEdit<CGamePath_Flip>, 1, 1},
    {"path_rotate", F_PathRotate, 2, 1},
    {"path_rescale", F_PathRescale, 3, 1},
    {"path_shift", F_PathShift, 3, 1},
};

// Both the get_name and the shorter name spelling lead to one function. The deprecated
// timeline_moment_add keeps its count of 3 although its function reads none of the arguments.
const ResourceEntry kTimeLines[] = {
    {"timeline_exists", F_TimeLineExists, 1, 0},
    {"timeline_get_name", F_TimeLineGetName, 1, 0},
    {"timeline_name", F_TimeLineGetName, 1, 0},
    {"timeline_add", F_TimeLineAdd, 0, 1},
    {"timeline_delete", F_TimeLineDelete, 1, 1},
    {"timeline_moment_clear", F_TimeLineMomentClear, 2, 1},
    {"timeline_clear", F_TimeLineClear, 1, 1},
    {"timeline_size", F_TimeLineSize, 1, 1},
    {"timeline_max_moment", F_TimeLineMaxMoment, 1, 1},
    {"timeline_moment_add", F_TimeLineMomentAdd, 3, 1},
    {"timeline_moment_add_script", F_TimeLineMomentAddScript, 3, 1},
};

// Member pointers and flag bits are fixed here at compile time, so adding a plain index field or
// flag needs only a new row. The two depth rows are limited to the old format.
const ResourceEntry kObjects[] = {
    {"object_exists", F_ObjectExists, 1, 0},
    {"object_get_name", F_ObjectGetName, 1, 0},
    {"object_name", F_ObjectGetName, 1, 0},
    {"object_add", F_ObjectAdd, 0, 1},
    {"object_delete", F_ObjectDelete, 1, 1},
    {"object_event_add", F_ObjectEventAdd, 4, 1},
    {"object_event_clear", F_ObjectEventClear, 3, 1},
    {"object_get_sprite", F_ObjectGetIndex<&CGameObject::sprite_index>, 1, 0},
    {"object_get_mask", F_ObjectGetIndex<&CGameObject::mask_index>, 1, 0},
    {"object_get_parent", F_ObjectGetIndex<&CGameObject::parent_index>, 1, 0},
    {"object_get_depth", F_ObjectGetIndex<&CGameObject::depth>, 1, 0, kSameCount, Only::kOldFormat},
    {"object_get_solid", F_ObjectGetFlag<kObjectSolid>, 1, 0},
    {"object_get_visible", F_ObjectGetFlag<kObjectVisible>, 1, 0},
    {"object_get_persistent", F_ObjectGetFlag<kObjectPersistent>, 1, 0},
    {"object_get_physics", F_ObjectGetPhysics, 1, 0},
    {"object_is_ancestor", F_ObjectIsAncestor, 2, 0},
    {"object_set_sprite", F_ObjectSetIndex<&CGameObject::sprite_index>, 2, 1},
    {"object_set_mask", F_ObjectSetIndex<&CGameObject::mask_index>, 2, 1},
    {"object_set_depth", F_ObjectSetIndex<&CGameObject::depth>, 2, 1, kSameCount, Only::kOldFormat},
    {"object_set_solid", F_ObjectSetFlag<kObjectSolid>, 2, 1},
    {"object_set_visible", F_ObjectSetFlag<kObjectVisible>, 2, 1},
    {"object_set_persistent", F_ObjectSetFlag<kObjectPersistent>, 2, 1},
    {"object_set_collisions", F_ObjectSetFlag<kObjectCollisionsEnabled>, 2, 1},
    {"object_set_parent", F_ObjectSetParent, 2, 1},
};

const ResourceEntry kAssets[] = {
    {"asset_get_index", F_AssetGetIndex, 1, 1},
    {"asset_get_type", F_AssetGetType, 1, 1},
};

}  // namespace

bool Object_IsAncestor(int32_t object, int32_t ancestor)
{
    const CGameObject* o = Object_Find(object);
    // A walk no longer than the table: a parent cycle cannot hold it.
    for (int32_t steps = 0; o && steps <= Object_Count(); ++steps) {
        // The comparison comes before the next lookup, so an ancestor matches by index alone. For
        // a chain 7 to 4 to 2, asking about 7 and 2 compares 4, moves to object 4, then compares 2
        // and answers true. A missing start object skips the loop and answers false.
        if (o->parent_index == ancestor) return true;
        o = Object_Find(o->parent_index);
    }
    return false;
}

bool Asset_GetIndex(const char* name, Value* result)
{
    // Set before the search so that the result holds a value whichever way the function ends; a
    // hit overwrites it.
    Result_SetReal(result, -1);
    // Order is priority: a script and a room sharing a name give the script's index. The shader
    // lambda captures nothing, so it converts to the same function pointer type as the others, and
    // its cast supplies the int32_t return.
    int32_t (*const finders[])(const char*) = {Sprite_Find,      Sound_Find,        Object_FindByName,
                                               Audio_FindSound,  Background_Find,   Path_FindByName,
                                               Font_Find,        TimeLine_FindByName, Script_FindByName,
                                               Room_FindByName,  [](const char* n) { return int32_t(Shader_Find(n)); }};
    for (auto find : finders) {
        const int32_t index = find(name);
        if (index >= 0) {
            Result_SetReal(result, index);
            return true;
        }
    }
    // Constants come last, so a resource hides a constant of the same name. This call writes the
    // result itself, and its return value becomes this function's.
    return Constant_FindExact(name, result);
}

int32_t Asset_GetType(const char* name)
{
    // Pairs each finder with the number scripts receive. The kinds do not follow the row order, so
    // keep each number beside its finder when moving rows. Both sound finders share kind 2.
    const struct {
        int32_t (*find)(const char*);
        int32_t kind;
    } tables[] = {{Object_FindByName, 0},   {Sprite_Find, 1},         {Sound_Find, 2},
                  {Audio_FindSound, 2},     {Background_Find, 4},     {Path_FindByName, 5},
                  {Font_Find, 7},           {TimeLine_FindByName, 8}, {Script_FindByName, 6},
                  {Room_FindByName, 3},     {[](const char* n) { return int32_t(Shader_Find(n)); }, 10}};
    // The first table that knows the name decides, and index 0 counts as found. Constants are not
    // searched here, so a name that only Asset_GetIndex finds as a constant answers -1.
    for (const auto& t : tables)
        if (t.find(name) >= 0) return t.kind;
    return -1;
}

void Resource_RegisterWorldBuiltins()
{
    Resource_RegisterTable(kPaths);
    Resource_RegisterTable(kTimeLines);
    Resource_RegisterTable(kObjects);
    // Room entries live in a table private to another source file, so they are registered through
    // this function instead of by naming the table.
    Resource_RegisterRoomBuiltins();
    Resource_RegisterTable(kAssets);
}
