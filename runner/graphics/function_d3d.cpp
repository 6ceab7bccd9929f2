// The 3-D switches and projections, the matrix builtins, the script matrix
// stack, sphere tests against the view frustum and the world transforms.
#include "runner/graphics/function_d3d.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "runner/code/array.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/model3d.h"
#include "runner/graphics/result_array.h"
#include "runner/code/builtin_result.h"
#include "runner/code/builtin_families.h"

namespace {

// The two instance parameters are unnamed because no handler here uses them. Handlers index args
// directly and so rely on the argument counts given in D3D_RegisterFunctions; those registered
// with -1 look at argc themselves.
#define BUILTIN(name) void name(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)

constexpr float kDegToRad = float(3.14159265358979323846 / 180.0);
// Slot 0 is the base matrix, so 51 slots leave room for 50 pushes.
constexpr int kMatrixStackSlots = 51;

float g_MatrixStack[kMatrixStackSlots][16];
// Index of the top slot, not a count of matrices: it runs from 0 to 50, and slot 0 is in use even
// when the stack counts as empty.
int g_MatrixStackDepth = 0;

#define UNBUILT_PLANE {-99999.0f, -99999.0f, -99999.0f, 0.0f}
constexpr float kUnbuiltPlane[4] = UNBUILT_PLANE;
// Each row is a plane a, b, c, d, and a point counts as outside when a*x + b*y + c*z + d is
// negative. With these start values a sphere at (1, 1, 1) with radius 10 gives -299997 + 10, which
// is below zero, so it fails the test.
float g_Frustum[6][4] = {UNBUILT_PLANE, UNBUILT_PLANE, UNBUILT_PLANE, UNBUILT_PLANE, UNBUILT_PLANE, UNBUILT_PLANE};
#undef UNBUILT_PLANE

void Fatal(const char* message) { Error_Report(message, true); }

// The first row of an array argument when it holds at least n values.
const ArrayRow* FirstRow(const Value* v, int n)
{
    if (Value_Kind(v) != KIND_ARRAY || !v->arr || v->arr->rowCount < 1) return nullptr;
    const ArrayRow* row = &v->arr->rows[0];
    // Longer rows pass as well; a caller that needs an exact length has to test row->length
    // itself, as ReadMatrix does.
    return row->length >= n ? row : nullptr;
}

// Does not look at the rows: an empty array passes here and is refused later by ReadMatrix, which
// is how callers give separate messages for a wrong type and a wrong size.
bool IsArray(const Value* v) { return Value_Kind(v) == KIND_ARRAY && v->arr; }

// A script matrix: an array whose first row holds exactly 16 values.
bool ReadMatrix(const Value* v, float out[16])
{
    const ArrayRow* row = FirstRow(v, 16);
    // FirstRow lets 17 or more values through, so this test narrows it to exactly 16. Nothing has
    // been written to out yet, so a refused matrix leaves it as it was.
    if (!row || row->length != 16) return false;
    for (int i = 0; i < 16; ++i) {
        Value item;
        Value_Copy(&item, &row->items[i]);
        out[i] = float(Value_Kind(&item) == KIND_NUMBER ? item.real : Value_ToReal(&item));
        if (Value_NeedsFree(&item)) Value_Free(&item);
    }
    return true;
}

void ResultMatrix(Value* result, const float m[16])
{
    // Widened because result arrays are built from doubles. The order matches what ReadMatrix
    // expects, so a returned matrix can be handed to another matrix builtin unchanged.
    double v[16];
    for (int i = 0; i < 16; ++i) v[i] = m[i];
    Graphics_NewResultArray(result, 16, v);
}

void ResultVector(Value* result, float x, float y, float z)
{
    const double v[3] = {x, y, z};
    Graphics_NewResultArray(result, 3, v);
}

// ---- switches and projections ----

BUILTIN(F_D3DStart)
{
    (void)argc, (void)args;
    Graphics_Set3DMode(true);
    Result_SetReal(result, 0);
}

BUILTIN(F_D3DEnd)
{
    (void)argc, (void)args;
    Graphics_Set3DMode(false);
    Result_SetReal(result, 0);
}

// Makes a handler that turns argument 0 into a bool and passes it to one setter. The result is not
// written, so it stays as the caller set it up.
#define BOOL_SWITCH(fn, call)          \
    BUILTIN(fn)                        \
    {                                  \
        (void)result, (void)argc;      \
        call(Arg_GetBool(args, 0));    \
    }

BOOL_SWITCH(F_D3DSetPerspective, Graphics_SetPerspective)
BOOL_SWITCH(F_D3DSetHidden, Graphics_SetHidden)
BOOL_SWITCH(F_D3DSetShading, Graphics_SetShading)
BOOL_SWITCH(F_D3DSetCulling, Graphics_SetCulling)
BOOL_SWITCH(F_D3DSetZWriteEnable, Graphics_SetZWriteEnable)

BUILTIN(F_D3DSetDepth)
{
    (void)result, (void)argc;
    Graphics_SetDepth(Arg_GetFloat(args, 0));
}

BUILTIN(F_D3DSetFog)
{
    (void)result, (void)argc;
    // The colour goes through a double and int64_t because an unsigned 32-bit value such as
    // 4294967295 does not fit in an int32_t. A negative number wraps: -1 becomes 0xFFFFFFFF.
    const double colour = Arg_GetReal(args, 1);
    Graphics_SetFog(Arg_GetBool(args, 0), uint32_t(int64_t(std::nearbyint(colour))), Arg_GetInt32(args, 2),
                    Arg_GetInt32(args, 3));
}

BUILTIN(F_D3DSetProjection)
{
    (void)result, (void)argc;
    float f[9];
    for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, i);
    Graphics_SetProjection(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]);
}

BUILTIN(F_D3DSetProjectionExt)
{
    (void)result, (void)argc;
    float f[13];
    for (int i = 0; i < 13; ++i) f[i] = Arg_GetFloat(args, i);
    Graphics_SetProjectionExt(f, f + 3, f + 6, f[9], f[10], f[11], f[12]);
}

BUILTIN(F_D3DSetProjectionOrtho)
{
    (void)result, (void)argc;
    Graphics_SetProjectionOrtho(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

BUILTIN(F_D3DSetProjectionPerspective)
{
    (void)result, (void)argc;
    Graphics_SetProjectionPerspective(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                                      Arg_GetFloat(args, 3), Arg_GetFloat(args, 4));
}

// ---- matrices ----

// The kind read unsigned: 0 view, 1 projection, 2 world.
bool MatrixKind(const Value* args, uint32_t* kind)
{
    *kind = Arg_GetUInt32(args, 0);
    if (*kind <= 2) return true;
    Fatal("Illegal matrix type");
    return false;
}

BUILTIN(F_MatrixGet)
{
    (void)argc;
    uint32_t kind;
    if (!MatrixKind(args, &kind)) return;
    float m[16];
    Graphics_GetMatrix(int(kind), m);
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixSet)
{
    (void)result, (void)argc;
    uint32_t kind;
    if (!MatrixKind(args, &kind)) return;
    float m[16];
    // The matrix is read into a local first, so a malformed array is reported before the current
    // matrix changes.
    if (!ReadMatrix(&args[1], m)) {
        Fatal("Illegal matrix");
        return;
    }
    // Only a new world matrix invalidates the cull rectangle here; a view or projection change
    // skips this call.
    if (kind == kMatrixWorld) Graphics_InvalidateCullRect();
    Graphics_SetMatrix(int(kind), m);
}

BUILTIN(F_MatrixBuildIdentity)
{
    (void)argc, (void)args;
    float m[16];
    Matrix_BuildIdentity(m);
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixBuild)
{
    if (argc != 9) {
        Fatal("Illegal argument count or type");
        return;
    }
    float f[9];
    for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, i);
    // Arguments 0 to 2 are the translation, 3 to 5 the angles in degrees and 6 to 8 the scale. The
    // angles are negated: with only z = 90 and unit scale, sz is -1 and cz 0, so the point (1, 0,
    // 0) ends at (0, -1, 0).
    const float ax = f[3] * -kDegToRad, ay = f[4] * -kDegToRad, az = f[5] * -kDegToRad;
    const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    const float xs = f[6], ys = f[7], zs = f[8];
    // Laid out for row vectors, with the translation in the last row. The terms are the product of
    // the y, x and z rotations in that order; xs, ys and zs then multiply whole columns, so
    // scaling acts along the output axes after the rotation, and the translation is not scaled.
    const float m[16] = {
        (cz * cy - sy * sx * sz) * xs, (sy * sx * cz + sz * cy) * ys, -sy * cx * zs, 0,
        -sz * cx * xs,                 cz * cx * ys,                  sx * zs,       0,
        (sx * sz * cy + cz * sy) * xs, (sz * sy - sx * cz * cy) * ys, cy * cx * zs,  0,
        f[0],                          f[1],                          f[2],          1,
    };
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixBuildLookAt)
{
    (void)argc;
    float f[9];
    for (int i = 0; i < 9; ++i) f[i] = Arg_GetFloat(args, i);
    float m[16];
    Matrix_BuildLookAt(m, f, f + 3, f + 6);
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixBuildProjectionOrtho)
{
    (void)argc;
    float m[16];
    Matrix_BuildOrtho(m, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspective)
{
    (void)argc;
    const float w = Arg_GetFloat(args, 0), h = Arg_GetFloat(args, 1);
    // A perspective projection divides by width and height, so zero is refused before the matrix
    // is built.
    if (w == 0 || h == 0) {
        Fatal("matrix_build_projection_perspective() - can't have width or height of zero");
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, w, h, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixBuildProjectionPerspectiveFov)
{
    (void)argc;
    const float fov = Arg_GetFloat(args, 0), aspect = Arg_GetFloat(args, 1);
    if (fov == 0 || aspect == 0) {
        Fatal("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
        return;
    }
    float m[16];
    // Only the field of view is an angle: 60 degrees goes in as about 1.047 radians, while the
    // aspect ratio and the two values after it pass through as given.
    Matrix_BuildPerspectiveFov(m, fov * kDegToRad, aspect, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3));
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixMultiply)
{
    if (argc != 2) {
        VM_Error("Illegal argument count expected 2 got %d", argc);
        return;
    }
    if (!IsArray(&args[0]) || !IsArray(&args[1])) {
        VM_Error("Illegal argument type expected array");
        return;
    }
    float a[16], b[16], m[16];
    if (!ReadMatrix(&args[0], a) || !ReadMatrix(&args[1], b)) {
        VM_Error("Illegal matrix expected array with 16 elements");
        return;
    }
    // As with view and projection in F_FrustumBuild, the first matrix is the one applied first to
    // a point.
    Matrix_Multiply(m, a, b);
    ResultMatrix(result, m);
}

BUILTIN(F_MatrixTransformVertex)
{
    (void)argc;
    // A row shorter than a matrix is refused like a non-array.
    const ArrayRow* row = FirstRow(&args[0], 16);
    if (!row) {
        Fatal("Illegal argument type");
        return;
    }
    float m[16];
    for (int i = 0; i < 16; ++i) {
        Value item;
        Value_Copy(&item, &row->items[i]);
        m[i] = float(Value_ToReal(&item));
        if (Value_NeedsFree(&item)) Value_Free(&item);
    }
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), z = Arg_GetFloat(args, 3);
    // Multiplies the row vector (x, y, z, 1) by the matrix. The fourth component is not computed,
    // so there is no perspective divide. With an identity matrix whose m[12] is 5, the point (1,
    // 2, 3) gives (6, 2, 3).
    ResultVector(result, x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                 x * m[2] + y * m[6] + z * m[10] + m[14]);
}

// ---- the script matrix stack ----

BUILTIN(F_MatrixStackPush)
{
    (void)result;
    // The push writes to slot depth + 1, so depth 49 may still fill slot 50, while depth 50 is
    // refused since slot 51 does not exist.
    if (g_MatrixStackDepth >= kMatrixStackSlots - 1) {
        Fatal("matrix_stack_push() - stack is full");
        return;
    }
    float* top = g_MatrixStack[g_MatrixStackDepth];
    // next is filled while the depth still points at top, so each early return below leaves the
    // stack as it was.
    float* next = g_MatrixStack[g_MatrixStackDepth + 1];
    if (argc == 0) {
        std::memcpy(next, top, sizeof(float) * 16);
    } else {
        if (!IsArray(&args[0])) {
            Error_Report("matrix_stack_push() - argument must be matrix", false);
            return;
        }
        float m[16];
        if (!ReadMatrix(&args[0], m)) {
            Fatal("matrix_stack_multiply() - matrix not valid");
            return;
        }
        // The new matrix goes on the left, so it acts on a point before the transforms already
        // stacked. With a move by 10 along x on top and a doubling pushed, x = 1 becomes 2 and
        // then 12.
        Matrix_Multiply(next, m, top);
    }
    ++g_MatrixStackDepth;
}

BUILTIN(F_MatrixStackPop)
{
    (void)result, (void)argc, (void)args;
    // Popping at depth 0 does not fail: it puts the base slot back to identity, dropping whatever
    // matrix_stack_set stored there. The depth thus never goes below 0.
    if (g_MatrixStackDepth > 0)
        --g_MatrixStackDepth;
    else
        Matrix_BuildIdentity(g_MatrixStack[0]);
}

BUILTIN(F_MatrixStackClear)
{
    (void)result, (void)argc, (void)args;
    MatrixStack_Reset();
}

BUILTIN(F_MatrixStackSet)
{
    (void)result;
    if (argc != 1 || !IsArray(&args[0])) {
        Error_Report("matrix_stack_set() - expects matrix", false);
        return;
    }
    float m[16];
    if (!ReadMatrix(&args[0], m)) {
        Fatal("matrix_stack_set() - Illegal matrix");
        return;
    }
    // Replaces the top in place without changing the depth. The copy comes last so that an invalid
    // matrix leaves the old top standing.
    std::memcpy(g_MatrixStack[g_MatrixStackDepth], m, sizeof m);
}

BUILTIN(F_MatrixStackTop)
{
    (void)argc, (void)args;
    ResultMatrix(result, g_MatrixStack[g_MatrixStackDepth]);
}

BUILTIN(F_MatrixStackIsEmpty)
{
    (void)argc, (void)args;
    Result_SetReal(result, g_MatrixStackDepth == 0 ? 1 : 0);
}

// ---- frustum ----

BUILTIN(F_FrustumBuild)
{
    (void)argc, (void)args;
    float view[16], projection[16], m[16];
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    // The world matrix is left out, so the planes come out in world space and spheres must be
    // given in world coordinates. They are a snapshot: after a view or projection change the
    // script has to build them again.
    Matrix_Multiply(m, view, projection);
    auto column = [&](int c, int row) { return m[row * 4 + c]; };
    for (int i = 0; i < 4; ++i) {
        const float c0 = column(0, i), c1 = column(1, i), c2 = column(2, i), c3 = column(3, i);
        // A point times column 0 gives its clip x and times column 3 its clip w. Inside means -w
        // <= x <= w, so w + x >= 0 gives the left plane and w - x >= 0 the right one; the next two
        // rows do the same for top and bottom.
        g_Frustum[0][i] = c3 + c0;
        g_Frustum[1][i] = c3 - c0;
        g_Frustum[2][i] = c3 - c1;
        g_Frustum[3][i] = c3 + c1;
        // Clip depth runs from 0 to w here, not from -w, so the near plane is column 2 by itself.
        g_Frustum[4][i] = c2;
        g_Frustum[5][i] = c3 - c2;
    }
    for (float* p : g_Frustum) {
        // All four values are divided by the length of the normal, so the plane stays where it is
        // and the test yields a true distance to compare with a radius: (0, 0, 2, -10) becomes (0,
        // 0, 1, -5).
        const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        for (int i = 0; i < 4; ++i) p[i] /= length;
    }
    Result_SetReal(result, 0);
}

BUILTIN(F_FrustumTestSphere)
{
    (void)argc;
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), z = Arg_GetFloat(args, 2);
    const float r = Arg_GetFloat(args, 3);
    // One plane with the whole sphere behind it is enough to reject. For the plane (0, 0, 1, -5)
    // and a centre at z = 3, radius 1 gives -1 and fails, while radius 2 gives 0 and passes. Near
    // a corner a sphere can pass although it lies outside, because the planes are tested one at a
    // time.
    for (const float* p : g_Frustum)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + r < 0) {
            Result_SetReal(result, 0);
            return;
        }
    Result_SetReal(result, 1);
}

// ---- world transforms ----

BUILTIN(F_TransformSetIdentity)
{
    (void)result, (void)argc, (void)args;
    Transform_SetIdentity();
}

// The three TRANSFORM macros differ in how many floats they forward. None of them writes result or
// converts units, so angles reach the Transform functions as the script gave them.
#define TRANSFORM3(fn, call)                                                      \
    BUILTIN(fn)                                                                   \
    {                                                                             \
        (void)result, (void)argc;                                                 \
        call(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2)); \
    }
#define TRANSFORM1(fn, call)            \
    BUILTIN(fn)                         \
    {                                   \
        (void)result, (void)argc;       \
        call(Arg_GetFloat(args, 0));    \
    }
#define TRANSFORM4(fn, call)                                                                              \
    BUILTIN(fn)                                                                                           \
    {                                                                                                     \
        (void)result, (void)argc;                                                                         \
        call(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetFloat(args, 3)); \
    }

TRANSFORM3(F_TransformSetTranslation, Transform_SetTranslation)
TRANSFORM3(F_TransformSetScaling, Transform_SetScaling)
TRANSFORM1(F_TransformSetRotationX, Transform_SetRotationX)
TRANSFORM1(F_TransformSetRotationY, Transform_SetRotationY)
TRANSFORM1(F_TransformSetRotationZ, Transform_SetRotationZ)
TRANSFORM4(F_TransformSetRotationAxis, Transform_SetRotationAxis)
TRANSFORM3(F_TransformAddTranslation, Transform_AddTranslation)
TRANSFORM3(F_TransformAddScaling, Transform_AddScaling)
TRANSFORM1(F_TransformAddRotationX, Transform_AddRotationX)
TRANSFORM1(F_TransformAddRotationY, Transform_AddRotationY)
TRANSFORM1(F_TransformAddRotationZ, Transform_AddRotationZ)
TRANSFORM4(F_TransformAddRotationAxis, Transform_AddRotationAxis)

BUILTIN(F_TransformVertex)
{
    (void)argc;
    float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), z = Arg_GetFloat(args, 2);
    Transform_Vertex(&x, &y, &z);
    ResultVector(result, x, y, z);
}

// For stack calls that report success or state as a bool, returned to the script as 1 or 0. They
// go through the TransformStack functions and do not touch g_MatrixStack directly.
#define STACK_OP(fn, call)                       \
    BUILTIN(fn)                                  \
    {                                            \
        (void)argc, (void)args;                  \
        Result_SetReal(result, call() ? 1 : 0);  \
    }

STACK_OP(F_TransformStackEmpty, TransformStack_Empty)
STACK_OP(F_TransformStackPush, TransformStack_Push)
STACK_OP(F_TransformStackPop, TransformStack_Pop)
STACK_OP(F_TransformStackTop, TransformStack_Top)
STACK_OP(F_TransformStackDiscard, TransformStack_Discard)

BUILTIN(F_TransformStackClear)
{
    (void)result, (void)argc, (void)args;
    TransformStack_Clear();
}

}  // namespace

void MatrixStack_Reset()
{
    g_MatrixStackDepth = 0;
    Matrix_BuildIdentity(g_MatrixStack[0]);
}

void Frustum_Reset()
{
    for (float* p : g_Frustum) std::memcpy(p, kUnbuiltPlane, sizeof kUnbuiltPlane);
}

void D3D_RegisterFunctions()
{
    GpuState_RegisterFunctions();
    Builtin_Register("d3d_start", F_D3DStart, 0, 1);
    Builtin_Register("d3d_end", F_D3DEnd, 0, 1);
    Builtin_Register("d3d_set_perspective", F_D3DSetPerspective, 1, 1);
    Builtin_Register("d3d_set_hidden", F_D3DSetHidden, 1, 1);
    Builtin_Register("d3d_set_depth", F_D3DSetDepth, 1, 1);
    Builtin_Register("d3d_set_shading", F_D3DSetShading, 1, 1);
    Builtin_Register("d3d_set_culling", F_D3DSetCulling, 1, 1);
    Builtin_Register("d3d_set_zwriteenable", F_D3DSetZWriteEnable, 1, 1);
    Builtin_Register("d3d_set_fog", F_D3DSetFog, 4, 1);
    Builtin_Register("d3d_set_projection", F_D3DSetProjection, 9, 1);
    Builtin_Register("d3d_set_projection_ext", F_D3DSetProjectionExt, 13, 1);
    Builtin_Register("d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, 1);
    Builtin_Register("d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, 1);
    Builtin_Register("matrix_get", F_MatrixGet, 1, 1);
    Builtin_Register("matrix_set", F_MatrixSet, 2, 1);
    Builtin_Register("matrix_build_identity", F_MatrixBuildIdentity, 0, 1);
    Builtin_Register("matrix_build", F_MatrixBuild, -1, 1);
    Builtin_Register("matrix_build_lookat", F_MatrixBuildLookAt, 9, 1);
    Builtin_Register("matrix_build_projection_ortho", F_MatrixBuildProjectionOrtho, 4, 1);
    Builtin_Register("matrix_build_projection_perspective", F_MatrixBuildProjectionPerspective, 4, 1);
    Builtin_Register("matrix_build_projection_perspective_fov", F_MatrixBuildProjectionPerspectiveFov, 4, 1);
    Builtin_Register("matrix_multiply", F_MatrixMultiply, -1, 1);
    Builtin_Register("matrix_transform_vertex", F_MatrixTransformVertex, 4, 1);
    Builtin_Register("matrix_stack_push", F_MatrixStackPush, -1, 1);
    Builtin_Register("matrix_stack_pop", F_MatrixStackPop, 0, 1);
    Builtin_Register("matrix_stack_clear", F_MatrixStackClear, 0, 1);
    Builtin_Register("matrix_stack_set", F_MatrixStackSet, -1, 1);
    Builtin_Register("matrix_stack_top", F_MatrixStackTop, 0, 1);
    Builtin_Register("matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, 1);
    Builtin_Register("frustum_build", F_FrustumBuild, 0, 1);
    Builtin_Register("frustum_test_sphere", F_FrustumTestSphere, 4, 1);
    Builtin_Register("d3d_transform_set_identity", F_TransformSetIdentity, 0, 1);
    Builtin_Register("d3d_transform_set_translation", F_TransformSetTranslation, 3, 1);
    Builtin_Register("d3d_transform_set_scaling", F_TransformSetScaling, 3, 1);
    Builtin_Register("d3d_transform_set_rotation_x", F_TransformSetRotationX, 1, 1);
    Builtin_Register("d3d_transform_set_rotation_y", F_TransformSetRotationY, 1, 1);
    Builtin_Register("d3d_transform_set_rotation_z", F_TransformSetRotationZ, 1, 1);
    Builtin_Register("d3d_transform_set_rotation_axis", F_TransformSetRotationAxis, 4, 1);
    Builtin_Register("d3d_transform_add_translation", F_TransformAddTranslation, 3, 1);
    Builtin_Register("d3d_transform_add_scaling", F_TransformAddScaling, 3, 1);
    Builtin_Register("d3d_transform_add_rotation_x", F_TransformAddRotationX, 1, 1);
    Builtin_Register("d3d_transform_add_rotation_y", F_TransformAddRotationY, 1, 1);
    Builtin_Register("d3d_transform_add_rotation_z", F_TransformAddRotationZ, 1, 1);
    Builtin_Register("d3d_transform_add_rotation_axis", F_TransformAddRotationAxis, 4, 1);
    Builtin_Register("d3d_transform_vertex", F_TransformVertex, 3, 1);
    Builtin_Register("d3d_transform_stack_clear", F_TransformStackClear, 0, 1);
    Builtin_Register("d3d_transform_stack_empty", F_TransformStackEmpty, 0, 1);
    Builtin_Register("d3d_transform_stack_push", F_TransformStackPush, 0, 1);
    Builtin_Register("d3d_transform_stack_pop", F_TransformStackPop, 0, 1);
    Builtin_Register("d3d_transform_stack_top", F_TransformStackTop, 0, 1);
    Builtin_Register("d3d_transform_stack_discard", F_TransformStackDiscard, 0, 1);
    Model3D_RegisterFunctions();
    Lights_RegisterFunctions();
    // Static storage starts slot 0 as all zeros, so without this reset matrix_stack_top and the
    // first push would work with a zero matrix. The frustum needs no such call because its
    // initialiser already holds the start planes.
    MatrixStack_Reset();
}
