// The matrices that display start, the 2-D view and manual clears need, until
// the matrix and transform operations are built in full.
#include <cmath>
#include <cstring>

#include "platform/gl/device.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"

ProjectionState g_Projection;

namespace {
// The view, projection and world, followed by the two products that Graphics_SetMatrix derives
// from them.
float g_Matrices[5][16] = {
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
};

// Works in place and needs a non-zero vector, as the length is a divisor.
void Normalise(float v[3])
{
    const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const float k = 1.0f / len;
    v[0] *= k;
    v[1] *= k;
    v[2] *= k;
}

void Cross(float out[3], const float a[3], const float b[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}
}  // namespace

// The effect of a comes before that of b. Since out is filled while both are still being read, it
// must be separate storage.
void Matrix_Multiply(float out[16], const float a[16], const float b[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += double(a[r * 4 + k]) * double(b[k * 4 + c]);
            out[r * 4 + c] = float(s);
        }
}

void Matrix_BuildOrtho(float out[16], float width, float height, float nearPlane, float farPlane)
{
    std::memset(out, 0, 16 * sizeof(float));
    // The array is already zero here, so writing the diagonal is enough to return an identity
    // instead of dividing by 0.
    if (width == 0 || height == 0 || farPlane - nearPlane == 0) {
        out[0] = out[5] = out[10] = out[15] = 1;
        return;
    }
    out[0] = 2 / width;
    out[5] = 2 / height;
    out[10] = 1 / (farPlane - nearPlane);
    out[14] = nearPlane / (nearPlane - farPlane);
    out[15] = 1;
}

// Works on local copies, so the caller's vectors stay unchanged. Up may lean towards the view
// direction but not run parallel to it, because the cross product would then be zero.
void Matrix_BuildLookAt(float out[16], const float from[3], const float to[3], const float up[3])
{
    float f[3] = {to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    Normalise(f);
    float u0[3] = {up[0], up[1], up[2]};
    Normalise(u0);
    float r[3];
    Cross(r, u0, f);
    Normalise(r);
    float u[3];
    Cross(u, f, r);
    Normalise(u);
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

void Graphics_GetMatrix(int index, float out[16])
{
    // Nothing is written to out for an index outside the five matrices.
    if (index < 0 || index > 4) return;
    std::memcpy(out, g_Matrices[index], 16 * sizeof(float));
}

void Graphics_SetMatrix(int index, const float m[16])
{
    GpuDevice* d = g_Display.device;
    if (!d || index < 0 || index > 2) return;
    // Sends out what was queued under the previous matrices before they change.
    Batch_Flush();
    float* dst = g_Matrices[index];
    std::memcpy(dst, m, 16 * sizeof(float));
    if (index == kMatrixProjection && g_Projection.halfPixelOffset) {
        // Half a pixel in clip space: a viewport 800 wide has pixels of 2/800, so the shift is
        // 1/800. The viewport size must be non-zero.
        dst[12] -= 1.0f / float(g_DrawState.viewport[2]);
        dst[13] += 1.0f / float(g_DrawState.viewport[3]);
    }
    // The second product reads this one, so the two lines cannot be swapped.
    Matrix_Multiply(g_Matrices[kMatrixWorldView], g_Matrices[kMatrixWorld], g_Matrices[kMatrixView]);
    Matrix_Multiply(g_Matrices[kMatrixWorldViewProjection], g_Matrices[kMatrixWorldView], g_Matrices[kMatrixProjection]);
    const GpuTransform which = index == kMatrixView ? GpuTransform::View
                               : index == kMatrixProjection ? GpuTransform::Projection
                                                            : GpuTransform::World;
    d->SetTransform(which, dst);
    if (index == kMatrixProjection) Graphics_UpdateFogRange();
}

void Graphics_SetViewArea(float x, float y, float width, float height, float angle)
{
    g_DrawState.viewArea[0] = x;
    g_DrawState.viewArea[1] = y;
    g_DrawState.viewArea[2] = width;
    g_DrawState.viewArea[3] = height;
    g_DrawState.viewArea[4] = angle;
    const float cx = x + width / 2, cy = y + height / 2;
    const float a = float(-angle * 0.01745329238474369);
    const float to[3] = {cx, cy, 0};
    const float up[3] = {std::sin(a), std::cos(a), 0};
    float view[16], projection[16];
    // Filled in before the projection is set, because that set updates the fog range.
    g_Projection.nearPlane = 1.0f;
    g_Projection.farPlane = 32000.0f;
    g_Projection.orthographic = true;
    // The eye is straight in front of the area's centre on the negative z side, which puts z = 0
    // at view depth 16000, between the planes at 1 and 32000.
    const float from[3] = {cx, cy, -16000};
    Matrix_BuildLookAt(view, from, to, up);
    // Outside 3-D mode the height is negated, so larger y values come out lower on the screen.
    Matrix_BuildOrtho(projection, width, g_DrawState.mode3d ? height : -height, 1.0f, 32000.0f);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
}
