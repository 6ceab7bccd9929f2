// Views and cameras: a camera holds a view area, its view and projection
// matrices with their inverses, what it follows and its scripts; the camera
// table hands out ids and knows the active camera. Rooms in layer-format
// data draw their views through cameras; older rooms follow their object in
// the view record itself. Main thread only.
#pragma once
#include <cstdint>

struct RoomView;

struct CCamera {
    CCamera();

    int32_t id = -1;
    // Row-major 4x4: the projection, view, their product (view then
    // projection) and the three inverses.
    float proj[16], view[16], viewProj[16], invProj[16], invView[16], invViewProj[16];
    float viewX = 0, viewY = 0, viewWidth = 0, viewHeight = 0;
    float speedX = 0, speedY = 0, borderX = 0, borderY = 0, angle = 0;
    int32_t target = -1, beginScript = -1, endScript = -1, updateScript = -1;
    uint8_t is2D = 1;
    uint8_t rebuild = 0;
};

void CCamera_SetViewMat(CCamera* c, const float m[16]);
void CCamera_SetProjMat(CCamera* c, const float m[16]);
void CCamera_BuildOrtho(CCamera* c, float cx, float cy);
void CCamera_BuildPerspective(CCamera* c, float cx, float cy);
// Rebuilds at the area's centre, keeping the kind of projection.
void CCamera_Rebuild(CCamera* c);
// Makes the camera the renderer's view, projection and culling rectangle.
void CCamera_Apply(CCamera* c);
// Runs the update script, else follows the target; rebuilds when needed.
void CCamera_Update(CCamera* c);
void CCamera_RunBeginScript(CCamera* c);
void CCamera_RunEndScript(CCamera* c);
// The six matrices, the view area and the angle.
void CCamera_CopyFrom(CCamera* c, const CCamera* other);

// ---- the camera table ----
CCamera* Camera_Create();
// A camera for a ROOM view entry, its area built orthographically.
CCamera* Camera_FromView(const RoomView& view);
CCamera* Camera_Get(int32_t id);
CCamera* Camera_Clone(int32_t id);
void Camera_Destroy(int32_t id);
void Camera_SetActive(int32_t id);
CCamera* Camera_GetActive();
void Camera_CreateDefault();
int32_t Camera_GetDefaultId();
void Camera_SetDefaultId(int32_t id);
// Frees every camera: next id 0, no active or default camera.
void Camera_Clear();
// The instance camera scripts run as; made at room start, gone at room end.
void Camera_RoomStart();
void Camera_RoomEnd();
// The default camera set to an area and made active.
void Camera_SetViewArea(float x, float y, float width, float height, float angle);

// The camera table in a saved game: the slot count, then per slot a present
// flag and the camera (id, the six matrices, the nine area fields, target and
// scripts, the two flags). Reading replaces every camera; false on a damaged
// record.
class IBuffer;
struct SaveReader;
void Camera_WriteAll(IBuffer* buffer);
bool Camera_ReadAll(SaveReader* in);

// The follow rule of views and cameras: the new position of a view area of
// the given size that keeps (x, y) inside its borders, clamped to the room
// and limited by the speed (negative: no limit).
float View_Follow(float viewPos, float viewSize, float target, float border, float speed, float roomSize);
// Finds what a view follows (an instance id from 100000, else an object
// index); false when nothing active matches.
bool View_TargetPosition(int32_t target, float* x, float* y);

// Per frame, before the views are drawn: cameras are updated or old-style
// views follow their objects, the views' ports are recorded for the mouse,
// and the view scale is set from the union of the visible ports over an
// application surface of the given size.
void Camera_UpdateAll(int32_t surfaceWidth, int32_t surfaceHeight, double* scaleX, double* scaleY);

void Camera_RegisterBuiltins();
