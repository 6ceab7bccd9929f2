// The current view, projection and world matrices (16 floats in row order,
// points as row vectors, translation in elements 12..14, depth 0..1), the
// matrix arithmetic, the projections, the world transforms with their stack
// and the 2-D view set-up.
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
    // Set by the 2-D orthographic projection; sprite culling runs only while
    // it is clear.
    bool ortho2d = false;
    // On except while a manual clear draws in clip space.
    bool halfPixelOffset = true;
};
extern ProjectionState g_Projection;

// Called with all five matrices after each change while a shader is current
// (null: no shader).
extern void (*Graphics_ShaderMatricesHook)(const float matrices[5][16]);

void Graphics_GetMatrix(int index, float out[16]);
// Only with a device; indices 0..2. Every set puts the local culling
// rectangle out of date.
void Graphics_SetMatrix(int index, const float m[16]);

// out must not be a or b.
void Matrix_Multiply(float out[16], const float a[16], const float b[16]);
// False (the matrix unchanged) when the determinant is 0.
bool Matrix_Invert(float m[16]);
void Matrix_BuildIdentity(float out[16]);
void Matrix_BuildLookAt(float out[16], const float from[3], const float to[3], const float up[3]);
// Angles in degrees.
void Matrix_BuildRotationX(float out[16], float angle);
void Matrix_BuildRotationY(float out[16], float angle);
void Matrix_BuildRotationZ(float out[16], float angle);
// The axis is normalised in place.
void Matrix_BuildRotationAxis(float out[16], float axis[3], float angle);
// Degenerate sizes or planes give the identity.
void Matrix_BuildPerspectiveFov(float out[16], float fovRadians, float aspect, float nearPlane, float farPlane);
void Matrix_BuildPerspective(float out[16], float width, float height, float nearPlane, float farPlane);
void Matrix_BuildOrtho(float out[16], float width, float height, float nearPlane, float farPlane);
void Vector3_Normalize(const float in[3], float out[3]);

void Graphics_SetProjection(float fromX, float fromY, float fromZ, float toX, float toY, float toZ, float upX,
                            float upY, float upZ);
// angle in degrees.
void Graphics_SetProjectionExt(const float from[3], const float to[3], const float up[3], float angle, float aspect,
                               float nearPlane, float farPlane);
void Graphics_SetProjectionOrtho(float x, float y, float width, float height, float angle);
void Graphics_SetProjectionPerspective(float x, float y, float width, float height, float angle);
void Graphics_SetViewArea(float x, float y, float width, float height, float angle);

// World transforms: Set replaces the world matrix, Add applies after it.
void Transform_SetIdentity();
void Transform_SetTranslation(float x, float y, float z);
void Transform_SetScaling(float x, float y, float z);
void Transform_SetRotationX(float angle);
void Transform_SetRotationY(float angle);
void Transform_SetRotationZ(float angle);
void Transform_SetRotationAxis(float x, float y, float z, float angle);
void Transform_AddTranslation(float x, float y, float z);
void Transform_AddScaling(float x, float y, float z);
void Transform_AddRotationX(float angle);
void Transform_AddRotationY(float angle);
void Transform_AddRotationZ(float angle);
void Transform_AddRotationAxis(float x, float y, float z, float angle);
// Through the world matrix.
void Transform_Vertex(float* x, float* y, float* z);

// The world-matrix stack of 51 entries.
void TransformStack_Clear();
bool TransformStack_Empty();
bool TransformStack_Push();
bool TransformStack_Pop();
bool TransformStack_Top();
bool TransformStack_Discard();
