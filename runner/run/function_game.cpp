// The game builtins: instances, collisions and placement, motion, paths and
// motion planning, the instance and room commands, game end and restart,
// saving and loading, and geometry, entered in one fixed order (a builtin's
// registry index is its place in that order).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/core/runstate.h"
#include "runner/core/thread.h"
#include "runner/code/builtin_result.h"
#include "runner/object/action_services.h"
#include "runner/object/collision_queries.h"
#include "runner/object/commands.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/motion.h"
#include "runner/object/motion_planning.h"
#include "runner/object/path.h"
#include "runner/object/world.h"
#include "runner/run/function_game.h"
#include "runner/library/game_variables.h"
#include "runner/code/builtin_families.h"
#include "runner/run/rooms.h"
#include "runner/app/saved_game.h"

namespace {

// Like the other command builtins, this leaves the result slot untouched, so the script gets
// whatever the caller placed there.
void F_InstanceChange(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    Command_InstanceChange(self, Arg_GetInt32(args, 0), Arg_GetBool(args, 1) ? 1 : 0);
}

void F_InstanceSprite(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    Command_InstanceSetSprite(self, Arg_GetInt32(args, 0));
}

void F_PositionDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    Command_PositionDestroy(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1));
}

void F_PositionChange(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    Command_PositionChange(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetInt32(args, 2),
                           Arg_GetBool(args, 3) ? 1 : 0);
}

void F_InstanceIdGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, Room_InstanceIdAt(Arg_GetInt32(args, 0)));
}

void F_RoomGoto(Value*, CInstance*, CInstance*, int32_t, Value* args) { Command_RoomGoto(Arg_GetInt32(args, 0)); }
void F_RoomGotoPrevious(Value*, CInstance*, CInstance*, int32_t, Value*) { Command_RoomGotoPrevious(); }
void F_RoomGotoNext(Value*, CInstance*, CInstance*, int32_t, Value*) { Command_RoomGotoNext(); }
void F_RoomRestart(Value*, CInstance*, CInstance*, int32_t, Value*) { Command_RoomRestart(); }

// Gives -1 for a room that does not exist or is the first. The existence test comes first and cuts
// the rest short, so Room_Previous is asked only about an existing room other than the first.
void F_RoomPrevious(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t room = Arg_GetInt32(args, 0);
    Result_SetReal(result, Room_Exists(room) && room != Room_First() ? Room_Previous(room) : -1);
}

void F_RoomNext(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const int32_t room = Arg_GetInt32(args, 0);
    Result_SetReal(result, Room_Exists(room) && room != Room_Last() ? Room_Next(room) : -1);
}

void F_GameEnd(Value*, CInstance*, CInstance*, int32_t, Value*) { Command_GameEnd(); }
void F_GameRestart(Value*, CInstance*, CInstance*, int32_t, Value*) { Command_GameRestart(); }
void F_GameSave(Value*, CInstance*, CInstance*, int32_t, Value* args) { Run_SaveGame(Arg_GetString(args, 0)); }
void F_GameLoad(Value*, CInstance*, CInstance*, int32_t, Value* args) { Run_RequestLoadGame(Arg_GetString(args, 0)); }
void F_GameSaveBuffer(Value*, CInstance*, CInstance*, int32_t, Value* args) { Run_SaveGameBuffer(Arg_GetInt32(args, 0)); }
void F_GameLoadBuffer(Value*, CInstance*, CInstance*, int32_t, Value* args) { Run_LoadGameBuffer(Arg_GetInt32(args, 0)); }

// Serves both transition_define and transition_exists, with -1 whatever the arguments are.
void F_Transition(Value* result, CInstance*, CInstance*, int32_t, Value*) { Result_SetReal(result, -1); }

void F_Sleep(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    // Converts milliseconds to microseconds. Widening before the multiplication matters: 3000000
    // ms becomes 3000000000, beyond the 32-bit limit of 2147483647.
    Clock_WaitMicroseconds(int64_t(Arg_GetInt32(args, 0)) * 1000);
}

// ---- geometry, single precision throughout ----

float A(const Value* args, int n) { return Arg_GetFloat(args, n); }

// Edges count as inside. The corners must come in ascending order: with x1 at 10 and x2 at 0 no px
// can pass, and the result is false.
bool InRectangle(float px, float py, float x1, float y1, float x2, float y2)
{
    return x1 <= px && px <= x2 && y1 <= py && py <= y2;
}

// Writes the point as corner 1 plus b times the edge to corner 2 plus a times the edge to corner
// 3, and solves for both weights with dot products. The point is inside when neither weight is
// negative and their sum is below 1, so the edges leaving corner 1 belong to the triangle up to
// their far ends, and the edge opposite does not.
bool InTriangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3)
{
    const float e1x = x2 - x1, e1y = y2 - y1, e2x = x3 - x1, e2y = y3 - y1, wx = px - x1, wy = py - y1;
    const float d11 = e1x * e1x + e1y * e1y, d22 = e2x * e2x + e2y * e2y, d12 = e1x * e2x + e1y * e2y;
    const float w1 = wx * e1x + wy * e1y, w2 = wx * e2x + wy * e2y;
    // If the corners lie on one line and the divisor comes out as 0, inv is infinite; the weights
    // are then infinite or not numbers, and the final test gives false.
    const float inv = 1.0f / (d11 * d22 - d12 * d12);
    const float a = (d11 * w2 - w1 * d12) * inv;
    const float b = (w1 * d22 - w2 * d12) * inv;
    // For corners (0,0), (4,0) and (0,4), the point (1,1) gives a and b of 0.25 and passes, while
    // (2,2) gives 0.5 each, a sum of 1, and fails.
    return a >= 0 && b >= 0 && a + b < 1;
}

void F_PointInRectangle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, InRectangle(A(args, 0), A(args, 1), A(args, 2), A(args, 3), A(args, 4), A(args, 5)));
}

void F_PointInTriangle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, InTriangle(A(args, 0), A(args, 1), A(args, 2), A(args, 3), A(args, 4), A(args, 5),
                                      A(args, 6), A(args, 7)));
}

void F_PointInCircle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const float dx = A(args, 0) - A(args, 2), dy = A(args, 1) - A(args, 3);
    // A point on the rim counts: offsets of 3 and 4 give a distance of 5, which passes with radius
    // 5. A negative radius never passes.
    Result_SetReal(result, A(args, 4) >= std::sqrt(dx * dx + dy * dy));
}

void Ordered(float* a, float* b)
{
    if (*a > *b) std::swap(*a, *b);
}

// Gives 1 when the first rectangle lies wholly within the second, 2 when they otherwise overlap or
// touch, and 0 when they are apart. Ordering the coordinates first lets the corners come in any
// order.
void F_RectangleInRectangle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    float sx1 = A(args, 0), sy1 = A(args, 1), sx2 = A(args, 2), sy2 = A(args, 3);
    float dx1 = A(args, 4), dy1 = A(args, 5), dx2 = A(args, 6), dy2 = A(args, 7);
    Ordered(&sx1, &sx2);
    Ordered(&sy1, &sy2);
    Ordered(&dx1, &dx2);
    Ordered(&dy1, &dy2);
    double r = 0;
    // Containment is tested first because a contained rectangle also passes the overlap test. The
    // reverse case counts as overlap: 0 to 100 around 40 to 60 on both axes gives 2.
    if (sx1 >= dx1 && sx2 <= dx2 && sy1 >= dy1 && sy2 <= dy2) r = 1;
    else if (sx1 <= dx2 && sx2 >= dx1 && sy1 <= dy2 && sy2 >= dy1) r = 2;
    Result_SetReal(result, r);
}

void F_RectangleInTriangle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const float sx1 = A(args, 0), sy1 = A(args, 1), sx2 = A(args, 2), sy2 = A(args, 3);
    const float t[6] = {A(args, 4), A(args, 5), A(args, 6), A(args, 7), A(args, 8), A(args, 9)};
    int inside = 0;
    const float corners[4][2] = {{sx1, sy1}, {sx2, sy1}, {sx2, sy2}, {sx1, sy2}};
    // Since InTriangle leaves out the edge from corner 2 to corner 3, the rectangle (0,0) to (2,2)
    // in the triangle (0,0), (4,0), (0,4) scores 3, as (2,2) lies on that edge, and the result is
    // 2 rather than 1.
    for (const auto& c : corners) inside += InTriangle(c[0], c[1], t[0], t[1], t[2], t[3], t[4], t[5]);
    Result_SetReal(result, inside == 4 ? 1 : inside > 0 ? 2 : 0);
}

void F_RectangleInCircle(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const float sx1 = A(args, 0), sy1 = A(args, 1), sx2 = A(args, 2), sy2 = A(args, 3);
    const float cx = A(args, 4), cy = A(args, 5), r = A(args, 6);
    const float rr = r * r;
    // Clamping the centre to the rectangle finds the rectangle's nearest point; this needs sx1 <=
    // sx2 and sy1 <= sy2. For a rectangle from 0 to 10 on both axes and centre (13,14) that point
    // is (10,10), at a squared distance of 9 + 16 = 25, so a circle of radius 5 just touches and
    // goes on to the corner test.
    const float nx = std::min(std::max(sx1, cx), sx2) - cx, ny = std::min(std::max(sy1, cy), sy2) - cy;
    if (nx * nx + ny * ny > rr) {
        Result_SetReal(result, 0);
        return;
    }
    // A circle is convex, so four corners within it mean that the whole rectangle is.
    bool all = true;
    for (float x : {sx1, sx2})
        for (float y : {sy1, sy2}) all = all && (x - cx) * (x - cx) + (y - cy) * (y - cy) <= rr;
    Result_SetReal(result, all ? 1 : 2);
}

// Searched by name, so the order here is free. A new entry also needs a row in Game_BuiltinTable,
// or Function_Game_Register will not register it.
const NamedBuiltin kGameBuiltins[] = {
    {"instance_change", F_InstanceChange},
    {"instance_sprite", F_InstanceSprite},
    {"position_destroy", F_PositionDestroy},
    {"position_change", F_PositionChange},
    {"instance_id_get", F_InstanceIdGet},
    {"room_goto", F_RoomGoto},
    {"room_goto_previous", F_RoomGotoPrevious},
    {"room_goto_next", F_RoomGotoNext},
    {"room_previous", F_RoomPrevious},
    {"room_next", F_RoomNext},
    {"room_restart", F_RoomRestart},
    {"game_end", F_GameEnd},
    {"game_restart", F_GameRestart},
    {"game_load", F_GameLoad},
    {"game_save", F_GameSave},
    {"game_save_buffer", F_GameSaveBuffer},
    {"game_load_buffer", F_GameLoadBuffer},
    {"transition_define", F_Transition},
    {"transition_exists", F_Transition},
    {"sleep", F_Sleep},
    {"point_in_rectangle", F_PointInRectangle},
    {"point_in_triangle", F_PointInTriangle},
    {"point_in_circle", F_PointInCircle},
    {"rectangle_in_rectangle", F_RectangleInRectangle},
    {"rectangle_in_triangle", F_RectangleInTriangle},
    {"rectangle_in_circle", F_RectangleInCircle},
};

}  // namespace

// Rows are registered in this order, so inserting or removing one shifts the index of each builtin
// after it. The two numbers in a row go unchanged to Builtin_Register. The array is static, so the
// returned pointer stays valid after the call.
const GameBuiltinEntry* Game_BuiltinTable(size_t* count)
{
    static const GameBuiltinEntry table[] = {
        {"move_random", 2, 0}, {"place_free", 2, 0}, {"place_empty", 2, 0}, {"place_meeting", 3, 0},
        {"place_snapped", 2, 0}, {"move_snap", 2, 0}, {"move_towards_point", 3, 0}, {"move_contact", 1, 0},
        {"move_contact_solid", 2, 0}, {"move_contact_all", 2, 0}, {"move_outside_solid", 2, 0},
        {"move_outside_all", 2, 0}, {"move_bounce", 1, 0}, {"move_bounce_solid", 1, 0}, {"move_bounce_all", 1, 0},
        {"move_wrap", 3, 0}, {"motion_set", 2, 0}, {"motion_add", 2, 0}, {"distance_to_point", 2, 0},
        {"distance_to_object", 1, 0}, {"path_start", 4, 0}, {"path_end", 0, 0}, {"mp_linear_step", 4, 0},
        {"mp_linear_path", 5, 1}, {"mp_linear_step_object", 4, 0}, {"mp_linear_path_object", 5, 1},
        {"mp_potential_settings", 4, 0}, {"mp_potential_step", 4, 0}, {"mp_potential_path", 6, 1},
        {"mp_potential_step_object", 4, 0}, {"mp_potential_path_object", 6, 1}, {"mp_grid_create", 6, 1},
        {"mp_grid_destroy", 1, 1}, {"mp_grid_clear_all", 1, 1}, {"mp_grid_clear_cell", 3, 1},
        {"mp_grid_clear_rectangle", 5, 1}, {"mp_grid_add_cell", 3, 1}, {"mp_grid_get_cell", 3, 1},
        {"mp_grid_add_rectangle", 5, 1}, {"mp_grid_add_instances", 3, 1}, {"mp_grid_path", 7, 1},
        {"mp_grid_draw", 1, 1}, {"mp_grid_to_ds_grid", 1, 1}, {"collision_point", 5, 0},
        {"collision_point_list", 7, 0}, {"collision_rectangle", 7, 0}, {"collision_rectangle_list", 9, 0},
        {"collision_circle", 6, 0}, {"collision_circle_list", 8, 0}, {"collision_ellipse", 7, 0},
        {"collision_ellipse_list", 9, 0}, {"collision_line", 7, 0}, {"collision_line_list", 9, 0},
        {"instance_find", 2, 0}, {"instance_exists", 1, 0}, {"instance_number", 1, 0},
        {"instance_position", 3, 0}, {"instance_position_list", 4, 0}, {"instance_nearest", 3, 0},
        {"instance_furthest", 3, 0}, {"instance_place", 3, 0}, {"instance_place_list", 5, 0},
        {"instance_create", 3, 0}, {"instance_create_depth", 4, 0}, {"instance_create_layer", 4, 0},
        {"instance_copy", 1, 0}, {"instance_change", 2, 0}, {"instance_destroy", -1, 0},
        {"instance_sprite", 1, 0}, {"position_empty", 2, 0}, {"position_meeting", 3, 0},
        {"position_destroy", 2, 0}, {"position_change", 4, 0}, {"instance_id_get", 1, 0},
        {"instance_deactivate_all", 1, 0}, {"instance_deactivate_object", 1, 0},
        {"instance_deactivate_region", 6, 0}, {"instance_activate_all", 0, 0}, {"instance_activate_object", 1, 0},
        {"instance_activate_region", 5, 0}, {"instance_deactivate_region_special", 5, 0}, {"room_goto", 1, 0},
        {"room_goto_previous", 0, 0}, {"room_goto_next", 0, 0}, {"room_previous", 1, 0}, {"room_next", 1, 0},
        {"room_restart", 0, 0}, {"game_end", 0, 0}, {"game_restart", 0, 0}, {"game_load", 1, 0},
        {"game_save", 1, 0}, {"game_save_buffer", 1, 0}, {"game_load_buffer", 1, 0},
        {"transition_define", 2, 1}, {"transition_exists", 1, 1}, {"sleep", 1, 0},
        {"point_in_rectangle", 6, 1}, {"point_in_triangle", 8, 1}, {"point_in_circle", 5, 1},
        {"rectangle_in_rectangle", 8, 1}, {"rectangle_in_triangle", 10, 1}, {"rectangle_in_circle", 7, 1},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}

// Looks through the family tables first and kGameBuiltins last. The first exact match wins, so a
// name in a family table hides the same name in kGameBuiltins. Returns null when nothing matches.
BuiltinFn Game_FindBuiltin(const char* name)
{
    using Source = const NamedBuiltin* (*)(size_t*);
    static const Source sources[] = {Instance_Builtins, Collision_Builtins, Motion_Builtins, Path_Builtins,
                                     MotionPlanning_Builtins};
    for (Source source : sources) {
        size_t n = 0;
        const NamedBuiltin* table = source(&n);
        for (size_t i = 0; i < n; ++i)
            if (std::strcmp(table[i].name, name) == 0) return table[i].function;
    }
    for (const NamedBuiltin& b : kGameBuiltins)
        if (std::strcmp(b.name, name) == 0) return b.function;
    return nullptr;
}

// Game_NewFormat has to be settled before this call, because it is read here and decides whether
// instance_create takes an index.
void Function_Game_Register()
{
    size_t count = 0;
    const GameBuiltinEntry* table = Game_BuiltinTable(&count);
    for (size_t i = 0; i < count; ++i) {
        // Layer-format games have no instance_create, so every later index is one lower.
        if (Game_NewFormat && std::strcmp(table[i].name, "instance_create") == 0) continue;
        BuiltinFn function = Game_FindBuiltin(table[i].name);
        // Stops the program rather than skipping the row, since a skip would silently lower the
        // index of each later builtin.
        if (!function) {
            std::fprintf(stderr, "game builtin %s has no function\n", table[i].name);
            std::abort();
        }
        Builtin_Register(table[i].name, function, table[i].args, table[i].flag);
    }
}

// This and Instance_Change can be called from other C++ files, unlike the F_ functions above, and
// go to the same commands as game_end and instance_change, so both routes act alike.
void Game_End() { Command_GameEnd(); }
void Instance_Change(CInstance* instance, int32_t object, uint8_t performEvents)
{
    Command_InstanceChange(instance, object, performEvents);
}
