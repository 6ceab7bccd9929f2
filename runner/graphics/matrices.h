// The current view, projection and world matrices (16 floats in row order,
// points as row vectors, depth 0..1) and the 2-D view set-up.
#pragma once

enum MatrixIndex : int {
    kMatrixView = 0,
    kMatrixProjection = 1,
    kMatrixWorld = 2,
    kMatrixWorldView = 3,
    kMatrixWorldViewProjection = 4,
};

struct ProjectionState {
    bool orthographic = false;
    float nearPlane = 1.0f;
    float farPlane = 32000.0f;
    // On except while a manual clear draws in clip space.
    bool halfPixelOffset = true;
};
extern ProjectionState g_Projection;

void Graphics_GetMatrix(int index, float out[16]);
void Graphics_SetMatrix(int index, const float m[16]);
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);

void Matrix_Multiply(float out[16], const float a[16], const float b[16]);
void Matrix_BuildOrtho(float out[16], float width, float height, float nearPlane, float farPlane);
void Matrix_BuildLookAt(float out[16], const float from[3], const float to[3], const float up[3]);
