/*
 * Keeps the view, projection and world matrices with two products derived from them, and builds
 * the matrices that go into them. Every change passes through Graphics_SetMatrix, which flushes
 * the batch, stores the matrix, rebuilds the products and tells the device; with no device it does
 * nothing. The 2-D and perspective set-ups build a view and a projection and record the plane
 * distances in g_Projection before the projection is set. The world transforms replace the world
 * matrix or multiply onto it, and the stack saves and restores copies of it. In a product a * b, a
 * acts on a point first.
 */
#include "runner/graphics/matrices.h"

#include <cmath>
#include <cstring>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"

// The projection set-ups write this even when there is no device, although Graphics_SetMatrix then
// leaves the matrices as they were.
ProjectionState g_Projection;
// Runs as the last step of Graphics_SetMatrix, when both products are already rebuilt, so the five
// matrices it receives agree with each other.
void (*Graphics_ShaderMatricesHook)(const float matrices[5][16]) = nullptr;

namespace {

constexpr double kDegToRad = 0.01745329238474369;
constexpr int kStackSize = 51;

// Only Graphics_SetMatrix writes here. Slots 0 to 2 are set from outside; slots 3 and 4 are its
// products and have no setter of their own. Until the first set with a device, all five stay
// identities.
float g_Matrices[5][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};

// Saved world matrices. Entries 0 to g_StackTop are in use, so a top of -1 means empty and 50
// means full.
float g_Stack[kStackSize][16];
int g_StackTop = -1;

// Multiplies in double and rounds once, at the return.
float Radians(float degrees) { return float(double(degrees) * kDegToRad); }

void Cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

void SetWorld(const float m[16]) { Graphics_SetMatrix(kMatrixWorld, m); }

// Multiplies m on the right, so it acts after what the world matrix already does. With a
// translation of 10 in x and then a scaling by 2, x = 1 becomes (1 + 10) * 2 = 22. The product
// goes to a separate array because Matrix_Multiply must not write over its inputs.
void AddWorld(const float m[16])
{
    float world[16], out[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Matrix_Multiply(out, world, m);
    SetWorld(out);
}

void BuildTranslation(float out[16], float x, float y, float z)
{
    Matrix_BuildIdentity(out);
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

void BuildScaling(float out[16], float x, float y, float z)
{
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = x;
    out[5] = y;
    out[10] = z;
    out[15] = 1;
}

// Matrix_BuildRotationAxis turns the opposite way to the X, Y and Z builders, so the angle is
// negated. Axis (0, 0, 1) then gives the same matrix as Matrix_BuildRotationZ. The local axis
// array takes the in-place normalising.
void BuildAxis(float out[16], float x, float y, float z, float angle)
{
    float axis[3] = {x, y, z};
    Matrix_BuildRotationAxis(out, axis, -angle);
}

// The view of the 2-D projections: looking down +z at the area's centre,
// rotated by the angle.
void BuildAreaView(float out[16], float x, float y, float width, float height, float angle, float distance)
{
    const float cx = x + width / 2, cy = y + height / 2;
    // Negated, so the up vector leans against the angle: at 0 degrees up is (0, 1, 0), and at 90
    // degrees it is (-1, 0, 0).
    const float a = Radians(-angle);
    // The distance is the eye's z coordinate, not a length. It has to be negative to look along
    // +z, and at 0 the eye would coincide with the target and leave no direction to normalise.
    const float from[3] = {cx, cy, distance};
    const float to[3] = {cx, cy, 0};
    const float up[3] = {std::sin(a), std::cos(a), 0};
    Matrix_BuildLookAt(out, from, to, up);
}

// These are two full sets, so the products and the hook run twice. After the first, the combined
// matrix still pairs the new view with the old projection.
void SetViewAndProjection(const float view[16], const float projection[16])
{
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
}

}  // namespace

// ---- arithmetic ----

void Matrix_Multiply(float out[16], const float a[16], const float b[16])
{
    // Elements of a and b are still read after the first elements of out are written, which is why
    // out needs its own storage.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The sum is held in double and rounded to float once per element.
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a[r * 4 + k]) * double(b[k * 4 + c]);
            out[r * 4 + c] = float(s);
        }
}

// Forms the adjugate from cofactors in double, then divides it by the determinant. Because m is
// written only in the last loop, the early return leaves it as it was.
bool Matrix_Invert(float m[16])
{
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // Row 0 of the matrix times column 0 of the adjugate, so the cofactors already computed give
    // the determinant.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // Tested after rounding to float, so a tiny determinant counts as 0 too: a uniform scaling by
    // 1e-16 has about 1e-48, which rounds to 0.
    if (float(det) == 0.0f) return false;
    for (int i = 0; i < 16; ++i) m[i] = float(inv[i] / det);
    return true;
}

void Matrix_BuildIdentity(float out[16])
{
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = out[5] = out[10] = out[15] = 1;
}

// The factor is computed before anything is written, so in and out may be the same array. A zero
// vector has no direction: the division gives infinity and the results are NaN.
void Vector3_Normalize(const float in[3], float out[3])
{
    const float k = 1.0f / std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2]);
    out[0] = in[0] * k;
    out[1] = in[1] * k;
    out[2] = in[2] * k;
}

// Makes three perpendicular unit axes: forward from the eye to the target, right from up x
// forward, and the true up from forward x right. So up need not be perpendicular to the view
// direction, but it must not be parallel to it, and from must differ from to; either case
// normalises a zero vector.
void Matrix_BuildLookAt(float out[16], const float from[3], const float to[3], const float up[3])
{
    const float d[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    float f[3], u0[3], rc[3], r[3], uc[3], u[3];
    Vector3_Normalize(d, f);
    Vector3_Normalize(up, u0);
    Cross(rc, u0, f);
    Vector3_Normalize(rc, r);
    Cross(uc, f, r);
    Vector3_Normalize(uc, u);
    // The axes stand in the columns, and the last row moves the eye to the origin. A point 5 units
    // straight ahead of the eye becomes (0, 0, 5).
    const float m[16] = {
        r[0], u[0], f[0], 0,
        r[1], u[1], f[1], 0,
        r[2], u[2], f[2], 0,
        -(r[0] * from[0] + r[1] * from[1] + r[2] * from[2]),
        -(u[0] * from[0] + u[1] * from[1] + u[2] * from[2]),
        -(f[0] * from[0] + f[1] * from[1] + f[2] * from[2]),
        1,
    };
    std::memcpy(out, m, sizeof m);
}

// The sine signs here and in the Y and Z builders set one common turning sense. At 90 degrees this
// takes (0, 1, 0) to (0, 0, -1).
void Matrix_BuildRotationX(float out[16], float angle)
{
    const float a = Radians(angle), c = std::cos(a), s = std::sin(a);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = 1;
    out[5] = c;
    out[6] = -s;
    out[9] = s;
    out[10] = c;
    out[15] = 1;
}

void Matrix_BuildRotationY(float out[16], float angle)
{
    const float a = Radians(angle), c = std::cos(a), s = std::sin(a);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = c;
    out[2] = s;
    out[5] = 1;
    out[8] = -s;
    out[10] = c;
    out[15] = 1;
}

// At 90 degrees (1, 0, 0) becomes (0, -1, 0). Changing the sign here would also break the match
// with BuildAxis.
void Matrix_BuildRotationZ(float out[16], float angle)
{
    const float a = Radians(angle), c = std::cos(a), s = std::sin(a);
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = c;
    out[1] = -s;
    out[4] = s;
    out[5] = c;
    out[10] = 1;
    out[15] = 1;
}

// Uses the sense opposite to the single-axis builders: 90 degrees about (0, 0, 1) takes (1, 0, 0)
// to (0, 1, 0). The formula needs a unit axis, hence the normalising first; a zero axis gives NaN.
void Matrix_BuildRotationAxis(float out[16], float axis[3], float angle)
{
    Vector3_Normalize(axis, axis);
    const float x = axis[0], y = axis[1], z = axis[2];
    const float a = Radians(angle), c = std::cos(a), s = std::sin(a), t = 1 - c;
    std::memset(out, 0, 16 * sizeof(float));
    out[0] = t * x * x + c;
    out[1] = t * x * y + s * z;
    out[2] = t * x * z - s * y;
    out[4] = t * x * y - s * z;
    out[5] = t * y * y + c;
    out[6] = t * y * z + s * x;
    out[8] = t * x * z + s * y;
    out[9] = t * y * z - s * x;
    out[10] = t * z * z + c;
    out[15] = 1;
}

void Matrix_BuildPerspectiveFov(float out[16], float fovRadians, float aspect, float nearPlane, float farPlane)
{
    Matrix_BuildIdentity(out);
    // Returns with the identity already written, before any of these values can become a divisor.
    if (fovRadians == 0 || aspect == 0 || farPlane - nearPlane == 0) return;
    // Cotangent of half the angle: a field of view of 90 degrees gives 1, so a point as far above
    // the axis as it is deep lands on the top edge.
    const float h = 1.0f / std::tan(fovRadians / 2);
    out[0] = h / aspect;
    out[5] = h;
    out[10] = farPlane / (farPlane - nearPlane);
    // Puts the view depth into w, and the later divide by w makes distant things smaller.
    out[11] = 1;
    out[14] = -nearPlane * farPlane / (farPlane - nearPlane);
    // Clears the 1 left by the identity, which would otherwise be added to w.
    out[15] = 0;
}

// Here width and height are the size of the visible window at the near plane. The depth row is the
// one of the field-of-view version: z = near gives 0, and z = far gives 1 after the divide by w.
void Matrix_BuildPerspective(float out[16], float width, float height, float nearPlane, float farPlane)
{
    Matrix_BuildIdentity(out);
    if (width == 0 || height == 0 || farPlane - nearPlane == 0) return;
    out[0] = 2 * nearPlane / width;
    out[5] = 2 * nearPlane / height;
    out[10] = farPlane / (farPlane - nearPlane);
    out[11] = 1;
    out[14] = -nearPlane * farPlane / (farPlane - nearPlane);
    out[15] = 0;
}

// No perspective, so w stays 1. A width of 640 maps x from -320..320 to -1..1, depth goes linearly
// from 0 at near to 1 at far, and a negative height turns y over.
void Matrix_BuildOrtho(float out[16], float width, float height, float nearPlane, float farPlane)
{
    Matrix_BuildIdentity(out);
    if (width == 0 || height == 0 || farPlane - nearPlane == 0) return;
    out[0] = 2 / width;
    out[5] = 2 / height;
    out[10] = 1 / (farPlane - nearPlane);
    out[14] = nearPlane / (nearPlane - farPlane);
}

// ---- the current matrices ----

void Graphics_GetMatrix(int index, float out[16])
{
    // A bad index leaves out untouched, so a caller that can pass one must fill out beforehand.
    if (index < 0 || index > 4) return;
    std::memcpy(out, g_Matrices[index], 16 * sizeof(float));
}

// The one place where the matrices change. The order matters: flush, store, shift, rebuild the
// products, then notify the device and the others.
void Graphics_SetMatrix(int index, const float m[16])
{
    GpuDevice* d = g_Display.device;
    if (!d || index < 0 || index > 2) return;
    // Vertices already queued belong to the old matrices, so they have to go out before anything
    // is overwritten.
    Batch_Flush();
    float* dst = g_Matrices[index];
    std::memcpy(dst, m, 16 * sizeof(float));
    // The shift is part of the stored copy, so for the projection Graphics_GetMatrix does not
    // return exactly what was passed in here.
    if (index == kMatrixProjection && g_Projection.halfPixelOffset) {
        // Clip space is 2 wide, so on a viewport 640 wide one pixel is 2/640 and 1/640 is half of
        // one. The viewport must already have its size when a projection is set, as it is a
        // divisor here.
        dst[12] -= 1.0f / float(g_DrawState.viewport[2]);
        dst[13] += 1.0f / float(g_DrawState.viewport[3]);
    }
    // World-view comes first because the next product is built from it.
    Matrix_Multiply(g_Matrices[kMatrixWorldView], g_Matrices[kMatrixWorld], g_Matrices[kMatrixView]);
    Matrix_Multiply(g_Matrices[kMatrixWorldViewProjection], g_Matrices[kMatrixWorldView], g_Matrices[kMatrixProjection]);
    const GpuTransform which = index == kMatrixView ? GpuTransform::View
                               : index == kMatrixProjection ? GpuTransform::Projection
                                                            : GpuTransform::World;
    d->SetTransform(which, dst);
    // Runs after the new projection is stored. Callers fill in g_Projection before the set for the
    // same reason, so its planes are current by now.
    if (index == kMatrixProjection) Graphics_UpdateFogRange();
    Graphics_InvalidateCullRect();
    if (Graphics_ShaderMatricesHook) Graphics_ShaderMatricesHook(g_Matrices);
}

// ---- projections ----

void Graphics_SetProjection(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                            float upY, float upZ)
{
    const float from[3] = {fromX, fromY, fromZ}, to[3] = {toX, toY, toZ}, up[3] = {upX, upY, upZ};
    float view[16];
    // Changes the view only; the projection matrix and g_Projection stay as they are.
    Matrix_BuildLookAt(view, from, to, up);
    Graphics_SetMatrix(kMatrixView, view);
}

// Sets a free camera with a perspective projection. Only angle is converted to radians here;
// aspect is width over height.
void Graphics_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                               float nearPlane, float farPlane)
{
    float view[16], projection[16];
    Matrix_BuildLookAt(view, from, to, up);
    Graphics_SetMatrix(kMatrixView, view);
    // Stored ahead of the projection set below, which triggers the fog range update.
    g_Projection.nearPlane = nearPlane;
    g_Projection.farPlane = farPlane;
    g_Projection.orthographic = false;
    Matrix_BuildPerspectiveFov(projection, Radians(angle), aspect, nearPlane, farPlane);
    Graphics_SetMatrix(kMatrixProjection, projection);
    g_Projection.ortho2d = false;
}

void Graphics_SetProjectionOrtho(float x, float y, float width, float height, float angle)
{
    float view[16], projection[16];
    // From z = -16000 with planes at 1 and 32000, world depths from -15999 to 16000 are visible,
    // and z = 0 lies almost in the middle.
    BuildAreaView(view, x, y, width, height, angle, -16000);
    Graphics_SetMatrix(kMatrixView, view);
    g_Projection.nearPlane = 1.0f;
    g_Projection.farPlane = 32000.0f;
    g_Projection.orthographic = true;
    // The negative height makes y grow downwards. For an area 480 high, the bottom edge is 240
    // below the centre and gives 240 * -2/480 = -1, the lower edge of clip space.
    Matrix_BuildOrtho(projection, width, -height, 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixProjection, projection);
    g_Projection.ortho2d = true;
}

void Graphics_SetProjectionPerspective(float x, float y, float width, float height, float angle)
{
    float view[16], projection[16];
    // The eye stands one area width away, to suit the window of width 1 at near distance 1 below.
    // At z = 0 the area's edge at width/2 becomes 2 * width/2 over a depth of width, which is 1,
    // so the area fills the view exactly. Width must not be 0.
    BuildAreaView(view, x, y, width, height, angle, -width);
    Graphics_SetMatrix(kMatrixView, view);
    g_Projection.nearPlane = 1.0f;
    g_Projection.farPlane = 32000.0f;
    g_Projection.orthographic = false;
    Matrix_BuildPerspective(projection, 1, height / width, 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixProjection, projection);
    g_Projection.ortho2d = false;
}

// Chooses between the two 2-D projections from the draw state, and keeps the area there. Unlike
// Graphics_SetProjectionOrtho and Graphics_SetProjectionPerspective, it does not touch ortho2d.
void Graphics_SetViewArea(float x, float y, float width, float height, float angle)
{
    Graphics_SetCullRect(x, y, width, height, angle);
    g_DrawState.viewArea[0] = x;
    g_DrawState.viewArea[1] = y;
    g_DrawState.viewArea[2] = width;
    g_DrawState.viewArea[3] = height;
    g_DrawState.viewArea[4] = angle;
    float view[16], projection[16];
    g_Projection.nearPlane = 1.0f;
    g_Projection.farPlane = 32000.0f;
    if (g_DrawState.mode3d && g_DrawState.perspective) {
        BuildAreaView(view, x, y, width, height, angle, -width);
        Matrix_BuildPerspective(projection, 1, height / width, 1.0f, 32000.0f);
        g_Projection.orthographic = false;
    } else {
        BuildAreaView(view, x, y, width, height, angle, -16000);
        // In 3-D mode y is left pointing up; otherwise the negative height turns it downwards.
        Matrix_BuildOrtho(projection, width, g_DrawState.mode3d ? height : -height, 1.0f, 32000.0f);
        g_Projection.orthographic = true;
    }
    SetViewAndProjection(view, projection);
    // Needed on its own account when there is no device, since Graphics_SetMatrix then returns
    // before it invalidates anything.
    Graphics_InvalidateCullRect();
}

// ---- world transforms ----

void Transform_SetIdentity()
{
    float m[16];
    Matrix_BuildIdentity(m);
    SetWorld(m);
}

void Transform_SetTranslation(float x, float y, float z)
{
    float m[16];
    BuildTranslation(m, x, y, z);
    SetWorld(m);
}

void Transform_SetScaling(float x, float y, float z)
{
    float m[16];
    BuildScaling(m, x, y, z);
    SetWorld(m);
}

void Transform_SetRotationX(float angle)
{
    float m[16];
    Matrix_BuildRotationX(m, angle);
    SetWorld(m);
}

void Transform_SetRotationY(float angle)
{
    float m[16];
    Matrix_BuildRotationY(m, angle);
    SetWorld(m);
}

void Transform_SetRotationZ(float angle)
{
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    SetWorld(m);
}

void Transform_SetRotationAxis(float x, float y, float z, float angle)
{
    float m[16];
    BuildAxis(m, x, y, z, angle);
    SetWorld(m);
}

void Transform_AddTranslation(float x, float y, float z)
{
    float m[16];
    BuildTranslation(m, x, y, z);
    AddWorld(m);
}

void Transform_AddScaling(float x, float y, float z)
{
    float m[16];
    BuildScaling(m, x, y, z);
    AddWorld(m);
}

void Transform_AddRotationX(float angle)
{
    float m[16];
    Matrix_BuildRotationX(m, angle);
    AddWorld(m);
}

void Transform_AddRotationY(float angle)
{
    float m[16];
    Matrix_BuildRotationY(m, angle);
    AddWorld(m);
}

void Transform_AddRotationZ(float angle)
{
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    AddWorld(m);
}

void Transform_AddRotationAxis(float x, float y, float z, float angle)
{
    float m[16];
    BuildAxis(m, x, y, z, angle);
    AddWorld(m);
}

// Applies the world matrix alone, without view or projection, and never divides by w.
void Transform_Vertex(float* x, float* y, float* z)
{
    const float* m = g_Matrices[kMatrixWorld];
    // All three inputs are copied first, because each result needs the untransformed values.
    const float px = *x, py = *y, pz = *z;
    *x = px * m[0] + py * m[4] + pz * m[8] + m[12];
    *y = px * m[1] + py * m[5] + pz * m[9] + m[13];
    *z = px * m[2] + py * m[6] + pz * m[10] + m[14];
}

// ---- the transform stack ----

void TransformStack_Clear() { g_StackTop = -1; }

bool TransformStack_Empty() { return g_StackTop < 0; }

// Fails without changing anything once 51 matrices are saved. A caller that ignores the result
// would later pop a matrix saved by someone else.
bool TransformStack_Push()
{
    if (g_StackTop >= kStackSize - 1) return false;
    ++g_StackTop;
    Graphics_GetMatrix(kMatrixWorld, g_Stack[g_StackTop]);
    return true;
}

// Restores and removes the newest entry. The entry goes even when there is no device and the
// restore has no effect.
bool TransformStack_Pop()
{
    if (g_StackTop < 0) return false;
    Graphics_SetMatrix(kMatrixWorld, g_Stack[g_StackTop]);
    --g_StackTop;
    return true;
}

// Restores the newest entry but keeps it, so several drawings can start from the same saved
// matrix.
bool TransformStack_Top()
{
    if (g_StackTop < 0) return false;
    Graphics_SetMatrix(kMatrixWorld, g_Stack[g_StackTop]);
    return true;
}

// Drops the newest entry and leaves the current world matrix alone.
bool TransformStack_Discard()
{
    if (g_StackTop < 0) return false;
    --g_StackTop;
    return true;
}
