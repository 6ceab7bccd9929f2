// The camera and view builtins. Every camera builtin checks its argument
// count, answers -1 unless it returns a value, and does nothing for an
// unknown camera.
#include <cmath>
#include <cstdio>
#include <string>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/run/camera.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/result_array.h"
#include "runner/code/builtin_result.h"
#include "runner/run/rooms.h"

namespace {

// Callers put -1 in the result before this test, so on false they can return at once.
bool CountIs(const char* name, int32_t argc, int32_t wanted)
{
    if (argc == wanted) return true;
    const std::string text = std::string(name) + "() - wrong number of arguments";
    Error_Show(text.c_str(), false);
    return false;
}

// A number out of range means view 0 and is not an error, so asking for view -1 reads view 0. Null
// comes back only when there is no room.
RoomView* View(Value* args)
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return nullptr;
    int32_t n = Arg_GetInt32(args, 0);
    if (n < 0 || n >= kRoomViewCount) n = 0;
    return &room->views[n];
}

float F(Value* args, int n) { return float(Arg_GetReal(args, n)); }

// ---- creation and the table ----

void F_CameraCreate(Value* result, CInstance*, CInstance*, int32_t argc, Value*)
{
    Result_SetReal(result, -1);
    if (argc != 0) {
        Error_Show("camera_create() - doesn't take any arguments", false);
        return;
    }
    // The camera starts with a zero-sized area and identity matrices until a script sets them.
    Result_SetReal(result, Camera_Create()->id);
}

void F_CameraCreateView(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    Result_SetReal(result, -1);
    if (argc < 4) {
        Error_Show("camera_create_view() - must have at least 4 arguments", false);
        return;
    }
    CCamera* c = Camera_Create();
    c->viewX = F(args, 0), c->viewY = F(args, 1), c->viewWidth = F(args, 2), c->viewHeight = F(args, 3);
    // Arguments left out get values that switch the feature off: no rotation, no target, and a
    // speed of -1, which View_Follow takes as no limit. Borders of 0 let the target reach the
    // view's edge before the view moves.
    c->angle = argc > 4 ? F(args, 4) : 0;
    c->target = argc > 5 ? Arg_GetInt32(args, 5) : -1;
    c->speedX = argc > 6 ? F(args, 6) : -1;
    c->speedY = argc > 7 ? F(args, 7) : -1;
    c->borderX = argc > 8 ? F(args, 8) : 0;
    c->borderY = argc > 9 ? F(args, 9) : 0;
    // Reads the size and angle stored above, so it must come after them.
    CCamera_BuildOrtho(c, c->viewX + c->viewWidth / 2, c->viewY + c->viewHeight / 2);
    Result_SetReal(result, c->id);
}

// Opens a builtin: it stores the -1 answer, returns from the calling function on a wrong count,
// and declares c there. It is therefore several statements, not one, and cannot stand as the body
// of an if. c is null for an unknown id, so each user tests it before following it.
#define CAMERA_CALL(name, count)                           \
    Result_SetReal(result, -1);                            \
    if (!CountIs(name, argc, count)) return;               \
    CCamera* c = Camera_Get(Arg_GetInt32(args, 0));        \
    (void)c;

// The camera found by the macro is not needed here, since Camera_Destroy searches by id and passes
// over an unknown one.
void F_CameraDestroy(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_destroy", 1)
    Camera_Destroy(Arg_GetInt32(args, 0));
}

// Hands the matrices to the renderer but does not make the camera active, so camera_get_active
// still answers with the earlier one.
void F_CameraApply(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_apply", 1)
    if (c) CCamera_Apply(c);
}

void F_CameraGetActive(Value* result, CInstance*, CInstance*, int32_t argc, Value*)
{
    Result_SetReal(result, -1);
    if (!CountIs("camera_get_active", argc, 0)) return;
    if (const CCamera* c = Camera_GetActive()) Result_SetReal(result, c->id);
}

// Answers the stored number without looking it up, so it can be the id of a camera destroyed
// since.
void F_CameraGetDefault(Value* result, CInstance*, CInstance*, int32_t argc, Value*)
{
    Result_SetReal(result, -1);
    if (!CountIs("camera_get_default", argc, 0)) return;
    Result_SetReal(result, Camera_GetDefaultId());
}

void F_CameraSetDefault(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_default", 1)
    if (c) Camera_SetDefaultId(c->id);
}

// A 16-number row of an array argument; false after the script error.
bool MatrixArg(const char* name, Value* v, float out[16])
{
    // The kind is tested before the array pointer is followed.
    if (Value_Kind(v) != KIND_ARRAY || !v->arr || v->arr->rowCount < 1) {
        Error_Report((std::string(name) + "() - array invalid (has it been created properly?)").c_str(), false);
        return false;
    }
    // Just row 0 is read; further rows are ignored.
    const ArrayRow& row = v->arr->rows[0];
    if (row.length != 16) {
        Error_Report((std::string(name) + "() - must be 16 entries in array").c_str(), false);
        return false;
    }
    for (int k = 0; k < 16; ++k) out[k] = float(Value_ToReal(&row.items[k]));
    return true;
}

// The camera is tested first, so an unknown id gives no array error, and a bad array leaves the
// matrix as it was. A later change of position, size or angle rebuilds the view and replaces the
// matrix set here.
void F_CameraSetViewMat(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_mat", 2)
    float m[16];
    if (c && MatrixArg("camera_set_view_mat", &args[1], m)) CCamera_SetViewMat(c, m);
}

// A projection with a nonzero entry 11 switches the camera to perspective, and later rebuilds keep
// that kind while replacing the other values.
void F_CameraSetProjMat(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_proj_mat", 2)
    float m[16];
    if (c && MatrixArg("camera_set_proj_mat", &args[1], m)) CCamera_SetProjMat(c, m);
}

// Entries come out in stored order, row by row, so the array can be passed back to the matrix
// setters unchanged.
void Matrix(Value* result, const float m[16])
{
    double values[16];
    for (int k = 0; k < 16; ++k) values[k] = m[k];
    Graphics_NewResultArray(result, 16, values);
}

// Gives the matrix as last built: after camera_set_view_pos it is still the old one until the
// camera is updated or applied.
void F_CameraGetViewMat(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_get_view_mat", 1)
    if (c) Matrix(result, c->view);
}

// The y flip that CCamera_Apply adds for the renderer is not part of this matrix.
void F_CameraGetProjMat(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_get_proj_mat", 1)
    if (c) Matrix(result, c->proj);
}

// ---- the stored fields ----

void F_CameraSetViewPos(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_pos", 3)
    if (!c) return;
    c->viewX = F(args, 1), c->viewY = F(args, 2);
    // Puts off the work, so several setters in a row cost one rebuild, done by the next update or
    // apply.
    c->rebuild = 1;
}

void F_CameraSetViewSize(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_size", 3)
    if (!c) return;
    // The top-left corner stays, so the centre moves: at x 100, going from width 640 to 320 shifts
    // it from 420 to 260.
    c->viewWidth = F(args, 1), c->viewHeight = F(args, 2);
    c->rebuild = 1;
}

void F_CameraSetViewAngle(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_angle", 2)
    if (!c) return;
    // In degrees; the rebuild turns the view about the centre of its area.
    c->angle = F(args, 1);
    c->rebuild = 1;
}

// No rebuild is needed, because speeds are read only when the camera follows its target. A
// negative speed removes the limit and 0 stops the view on that axis.
void F_CameraSetViewSpeed(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_speed", 3)
    if (c) c->speedX = F(args, 1), c->speedY = F(args, 2);
}

// Takes effect at the next follow step. A border of half the view size or more keeps the target
// centred.
void F_CameraSetViewBorder(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CAMERA_CALL("camera_set_view_border", 3)
    if (c) c->borderX = F(args, 1), c->borderY = F(args, 2);
}

// One-value fields: the setter stores, the getter answers.
struct Field {
    // Null for fields that have no one-value setter.
    const char* set;
    const char* get;
    // Each row fills either i or f and leaves the other null; GetField tests i to choose between
    // them.
    int32_t CCamera::*i;
    float CCamera::*f;
};
// The row order must match FieldIndex, since the templates pick their row by number.
const Field kFields[] = {
    {"camera_set_view_target", "camera_get_view_target", &CCamera::target, nullptr},
    {"camera_set_update_script", "camera_get_update_script", &CCamera::updateScript, nullptr},
    {"camera_set_begin_script", "camera_get_begin_script", &CCamera::beginScript, nullptr},
    {"camera_set_end_script", "camera_get_end_script", &CCamera::endScript, nullptr},
    {nullptr, "camera_get_view_x", nullptr, &CCamera::viewX},
    {nullptr, "camera_get_view_y", nullptr, &CCamera::viewY},
    {nullptr, "camera_get_view_width", nullptr, &CCamera::viewWidth},
    {nullptr, "camera_get_view_height", nullptr, &CCamera::viewHeight},
    {nullptr, "camera_get_view_speed_x", nullptr, &CCamera::speedX},
    {nullptr, "camera_get_view_speed_y", nullptr, &CCamera::speedY},
    {nullptr, "camera_get_view_border_x", nullptr, &CCamera::borderX},
    {nullptr, "camera_get_view_border_y", nullptr, &CCamera::borderY},
    {nullptr, "camera_get_view_angle", nullptr, &CCamera::angle},
};
// Row numbers into kFields: kTarget is 0, and kX is 4, the first float row. Insert or move entries
// in both places together.
enum FieldIndex {
    kTarget, kUpdate, kBegin, kEnd, kX, kY, kWidth, kHeight, kSpeedX, kSpeedY, kBorderX, kBorderY, kAngle,
};

// Valid just for rows with a setter name and an integer member, the first four. No rebuild is
// flagged, as a target or script does not alter the matrices by itself.
template <int N>
void SetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const Field& f = kFields[N];
    CAMERA_CALL(f.set, 2)
    if (c) c->*f.i = Arg_GetInt32(args, 1);
}

// Reads the field and not the matrices, so a position just set is answered at once, before any
// rebuild.
template <int N>
void GetField(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    const Field& f = kFields[N];
    CAMERA_CALL(f.get, 1)
    if (c) Result_SetReal(result, f.i ? double(c->*f.i) : double(c->*f.f));
}

// ---- views ----

template <typename Get>
void ViewGet(Value* result, const char* name, int32_t argc, Value* args, Get get)
{
    Result_SetReal(result, -1);
    if (!CountIs(name, argc, 1)) return;
    // Without a room the answer stays -1, which a script cannot tell from a stored -1.
    if (const RoomView* v = View(args)) Result_SetReal(result, get(*v));
}

template <typename Set>
void ViewSet(Value* result, const char* name, int32_t argc, Value* args, Set set)
{
    Result_SetReal(result, -1);
    if (!CountIs(name, argc, 2)) return;
    // Rounds to the nearest whole number with halves away from zero: 2.5 becomes 3 and -0.5
    // becomes -1. The result stays -1 on success too.
    if (RoomView* v = View(args)) set(*v, int32_t(std::lround(Arg_GetReal(args, 1))));
}

// expr is written in terms of v, the view record the lambda receives.
#define VIEW_GETTER(fn, name, expr)                                               \
    void fn(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)     \
    {                                                                             \
        ViewGet(result, name, argc, args, [](const RoomView& v) { return double(expr); }); \
    }
// stmt sees the view as v and the rounded argument as n, and may hold several statements separated
// by semicolons.
#define VIEW_SETTER(fn, name, stmt)                                               \
    void fn(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)     \
    {                                                                             \
        ViewSet(result, name, argc, args, [](RoomView& v, int32_t n) { stmt; });  \
    }

VIEW_GETTER(F_ViewGetCamera, "view_get_camera", v.camera)
VIEW_GETTER(F_ViewGetVisible, "view_get_visible", v.visible)
VIEW_GETTER(F_ViewGetXPort, "view_get_xport", v.portX)
VIEW_GETTER(F_ViewGetYPort, "view_get_yport", v.portY)
VIEW_GETTER(F_ViewGetWPort, "view_get_wport", v.portWidth)
VIEW_GETTER(F_ViewGetHPort, "view_get_hport", v.portHeight)
VIEW_GETTER(F_ViewGetSurfaceId, "view_get_surface_id", v.surface)
VIEW_SETTER(F_ViewSetCamera, "view_set_camera", v.camera = n)
VIEW_SETTER(F_ViewSetVisible, "view_set_visible", v.visible = n >= 1 ? 1 : 0)
VIEW_SETTER(F_ViewSetXPort, "view_set_xport", v.portX = n; Graphics_InvalidateCullRect())
VIEW_SETTER(F_ViewSetYPort, "view_set_yport", v.portY = n; Graphics_InvalidateCullRect())
VIEW_SETTER(F_ViewSetWPort, "view_set_wport", v.portWidth = n; Graphics_InvalidateCullRect())
VIEW_SETTER(F_ViewSetHPort, "view_set_hport", v.portHeight = n; Graphics_InvalidateCullRect())
VIEW_SETTER(F_ViewSetSurfaceId, "view_set_surface_id", v.surface = n)
#undef VIEW_GETTER
#undef VIEW_SETTER

}  // namespace

void Camera_RegisterBuiltins()
{
    // The counts repeat those the functions check for themselves, so change both together. For
    // camera_create_view the 4 is a minimum, as the function takes up to ten arguments.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"camera_create", F_CameraCreate, 0},
        {"camera_create_view", F_CameraCreateView, 4},
        {"camera_destroy", F_CameraDestroy, 1},
        {"camera_apply", F_CameraApply, 1},
        {"camera_get_active", F_CameraGetActive, 0},
        {"camera_get_default", F_CameraGetDefault, 0},
        {"camera_set_default", F_CameraSetDefault, 1},
        {"camera_set_view_mat", F_CameraSetViewMat, 2},
        {"camera_set_proj_mat", F_CameraSetProjMat, 2},
        {"camera_set_update_script", SetField<kUpdate>, 2},
        {"camera_set_begin_script", SetField<kBegin>, 2},
        {"camera_set_end_script", SetField<kEnd>, 2},
        {"camera_set_view_pos", F_CameraSetViewPos, 3},
        {"camera_set_view_size", F_CameraSetViewSize, 3},
        {"camera_set_view_speed", F_CameraSetViewSpeed, 3},
        {"camera_set_view_border", F_CameraSetViewBorder, 3},
        {"camera_set_view_angle", F_CameraSetViewAngle, 2},
        {"camera_set_view_target", SetField<kTarget>, 2},
        {"camera_get_view_mat", F_CameraGetViewMat, 1},
        {"camera_get_proj_mat", F_CameraGetProjMat, 1},
        {"camera_get_update_script", GetField<kUpdate>, 1},
        {"camera_get_begin_script", GetField<kBegin>, 1},
        {"camera_get_end_script", GetField<kEnd>, 1},
        {"camera_get_view_x", GetField<kX>, 1},
        {"camera_get_view_y", GetField<kY>, 1},
        {"camera_get_view_width", GetField<kWidth>, 1},
        {"camera_get_view_height", GetField<kHeight>, 1},
        {"camera_get_view_speed_x", GetField<kSpeedX>, 1},
        {"camera_get_view_speed_y", GetField<kSpeedY>, 1},
        {"camera_get_view_border_x", GetField<kBorderX>, 1},
        {"camera_get_view_border_y", GetField<kBorderY>, 1},
        {"camera_get_view_angle", GetField<kAngle>, 1},
        {"camera_get_view_target", GetField<kTarget>, 1},
        {"view_get_camera", F_ViewGetCamera, 1},
        {"view_get_visible", F_ViewGetVisible, 1},
        {"view_get_xport", F_ViewGetXPort, 1},
        {"view_get_yport", F_ViewGetYPort, 1},
        {"view_get_wport", F_ViewGetWPort, 1},
        {"view_get_hport", F_ViewGetHPort, 1},
        {"view_get_surface_id", F_ViewGetSurfaceId, 1},
        {"view_set_camera", F_ViewSetCamera, 2},
        {"view_set_visible", F_ViewSetVisible, 2},
        {"view_set_xport", F_ViewSetXPort, 2},
        {"view_set_yport", F_ViewSetYPort, 2},
        {"view_set_wport", F_ViewSetWPort, 2},
        {"view_set_hport", F_ViewSetHPort, 2},
        {"view_set_surface_id", F_ViewSetSurfaceId, 2},
    };
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
}
