// Cameras, the camera table and the per-frame update of the views.
#include "runner/run/camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "runner/code/errors.h"
#include "runner/code/value_serialise.h"
#include "runner/io/buffer.h"
#include "runner/code/value.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/core/frame_timer.h"
#include "runner/graphics/renderer_services.h"
#include "runner/graphics/surface.h"
#include "runner/graphics/window.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/code/scripts.h"

namespace {

constexpr int32_t kFirstInstanceId = 100000;

// The default camera is kept as an id and looked up on use, while active is a raw pointer, so code
// that frees a camera must also clear active when it points there.
struct CameraTable {
    std::vector<CCamera*> cameras;  // ascending ids
    int32_t nextId = 0;
    int32_t defaultId = -1;
    CCamera* active = nullptr;
    CInstance* scriptSelf = nullptr;
    ~CameraTable()
    {
        for (CCamera* c : cameras) delete c;
    }
};
CameraTable g_Cameras;

void Identity(float m[16]) { Matrix_BuildIdentity(m); }

// The two products and their inverses, and whether the camera is flat: no
// perspective term, no shear and no tilt of the z axis.
void Recompute(CCamera* c)
{
    Matrix_Multiply(c->viewProj, c->view, c->proj);
    std::memcpy(c->invViewProj, c->viewProj, sizeof c->viewProj);
    Matrix_Invert(c->invViewProj);
    const float* p = c->proj;
    const float* v = c->view;
    // v[2] and v[6] are what x and y add to view depth. Turning the camera about the z axis leaves
    // both 0, so a rotated view still counts as flat.
    c->is2D = p[1] == 0 && p[2] == 0 && p[4] == 0 && p[6] == 0 && p[8] == 0 && p[9] == 0 && p[11] == 0 &&
              v[2] == 0 && v[6] == 0;
}

// Looks straight along z at the plane z = 0 from (cx, cy, z). The angle is in degrees and negated:
// 0 gives up = (0, 1, 0), and 90 gives sin(-90°) = -1, so up = (-1, 0, 0).
void LookAt(float out[16], float cx, float cy, float z, float angle)
{
    const float a = -angle * 0.01745329238474369f;
    const float from[3] = {cx, cy, z}, to[3] = {cx, cy, 0}, up[3] = {std::sin(a), std::cos(a), 0};
    Matrix_BuildLookAt(out, from, to, up);
}

// Takes (x, y, 0, 1) as a row vector, which is why the third matrix row is absent. A w of 0 is
// replaced by 1 so the division stays finite.
void Transform(const float m[16], float x, float y, float out[3])
{
    const float w = x * m[3] + y * m[7] + m[15];
    const float d = w != 0 ? w : 1;
    out[0] = (x * m[0] + y * m[4] + m[12]) / d;
    out[1] = (x * m[1] + y * m[5] + m[13]) / d;
    out[2] = (x * m[2] + y * m[6] + m[14]) / d;
}

float Distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// While the script runs, Event_CurrentObject holds the camera's id; the old value comes back
// afterwards, so a camera script may run in the middle of another event. Nothing runs without
// scriptSelf, which Camera_RoomStart makes for layered rooms.
void RunScript(CCamera* c, int32_t script)
{
    if (script < 0 || !Script_Exists(script) || !g_Cameras.scriptSelf) return;
    const int32_t saved = Event_CurrentObject;
    Event_CurrentObject = c->id;
    Value result;
    Value_SetUndefined(&result);
    Script_Execute(script, g_Cameras.scriptSelf, g_Cameras.scriptSelf, 0, &result, nullptr);
    Value_Free(&result);
    Event_CurrentObject = saved;
}

// Ids rise with each call, so adding at the end keeps the vector in the ascending order that
// Camera_Get's binary search needs.
CCamera* Append(CCamera* c)
{
    c->id = g_Cameras.nextId++;
    g_Cameras.cameras.push_back(c);
    return c;
}

}  // namespace

// The products stay zero until a view or projection matrix is set, because Recompute first runs
// from those two setters.
CCamera::CCamera()
{
    std::memset(viewProj, 0, sizeof viewProj);
    std::memset(invViewProj, 0, sizeof invViewProj);
    Identity(proj);
    Identity(view);
    Identity(invProj);
    Identity(invView);
}

void CCamera_SetViewMat(CCamera* c, const float m[16])
{
    std::memcpy(c->view, m, sizeof c->view);
    std::memcpy(c->invView, m, sizeof c->invView);
    Matrix_Invert(c->invView);
    Recompute(c);
}

void CCamera_SetProjMat(CCamera* c, const float m[16])
{
    std::memcpy(c->proj, m, sizeof c->proj);
    std::memcpy(c->invProj, m, sizeof c->invProj);
    Matrix_Invert(c->invProj);
    Recompute(c);
}

// The eye sits at z = -16000 with near 1 and far 32000, so the visible depths run from z = -15999
// to z = 16000.
void CCamera_BuildOrtho(CCamera* c, float cx, float cy)
{
    float view[16], proj[16];
    LookAt(view, cx, cy, -16000.0f, c->angle);
    Matrix_BuildOrtho(proj, c->viewWidth, c->viewHeight, 1.0f, 32000.0f);
    // The first call pairs the new view with the old projection; the products and is2D are right
    // only after the second.
    CCamera_SetViewMat(c, view);
    CCamera_SetProjMat(c, proj);
    c->rebuild = 0;
}

// The eye stands viewWidth away from z = 0, so a frustum 1 wide at near distance 1 is viewWidth
// wide there: at 640 away it spans 640. The height has the opposite sign to BuildOrtho's, and a
// zero width gives height 0 in place of a division by zero.
void CCamera_BuildPerspective(CCamera* c, float cx, float cy)
{
    float view[16], proj[16];
    LookAt(view, cx, cy, -c->viewWidth, c->angle);
    Matrix_BuildPerspective(proj, 1.0f, c->viewWidth != 0 ? -c->viewHeight / c->viewWidth : 0, 1.0f, 32000.0f);
    CCamera_SetViewMat(c, view);
    CCamera_SetProjMat(c, proj);
    c->rebuild = 0;
}

// An area at x 100 with width 640 is centred on 100 + 320 = 420. Both matrices are replaced, so
// one set by hand lasts only until the next rebuild; of the old projection just proj[11], zero for
// orthographic, has a say.
void CCamera_Rebuild(CCamera* c)
{
    const float cx = c->viewX + c->viewWidth / 2, cy = c->viewY + c->viewHeight / 2;
    if (c->proj[11] == 0) CCamera_BuildOrtho(c, cx, cy);
    else CCamera_BuildPerspective(c, cx, cy);
}

void CCamera_Apply(CCamera* c)
{
    // Setters that change the area only raise the flag, so the matrices have to be brought up to
    // date before they are read below.
    if (c->rebuild) CCamera_Rebuild(c);
    if (c->proj[11] == 0) {
        float left[3], right[3], top[3], bottom[3];
        // Carries the midpoints of the four clip-space edges back into the world. Their distances
        // give the area's size at any rotation: a 640 by 480 view yields w = 640 and h = 480.
        Transform(c->invViewProj, -1, 0, left);
        Transform(c->invViewProj, 1, 0, right);
        Transform(c->invViewProj, 0, -1, top);
        Transform(c->invViewProj, 0, 1, bottom);
        const float w = Distance(left, right), h = Distance(top, bottom);
        // The last row of the inverse view matrix is the eye's position, whose x and y are the
        // centre of the view.
        const float cx = c->invView[12], cy = c->invView[13];
        float up[3] = {bottom[0] - top[0], bottom[1] - top[1], bottom[2] - top[2]};
        const float length = std::sqrt(up[0] * up[0] + up[1] * up[1] + up[2] * up[2]);
        double angle = 0;
        // A collapsed area has no direction; the angle stays 0 and the division is skipped.
        if (length > 0) {
            // Rounding can push the ratio just past 1, where acos gives NaN, hence the clamp. acos
            // covers half a turn, and the sign of up[0] picks the other half: (0, 1) gives 0
            // degrees, (1, 0) gives 90 and (-1, 0) gives 360 - 90 = 270.
            angle = std::acos(std::clamp(double(up[1]) / length, -1.0, 1.0));
            if (up[0] < 0) angle = 2 * M_PI - angle;
        }
        Graphics_SetCullRect(cx - w / 2, cy - h / 2, w, h, float(angle * 180.0 / M_PI));
    } else {
        // A perspective view has no single rectangle in the world, so the whole room is used, or
        // an empty rectangle without a room.
        const CGameRoom* room = Run_CurrentRoom;
        Graphics_SetCullRect(0, 0, room ? float(room->width) : 0, room ? float(room->height) : 0, 0);
    }
    float flip[16], proj[16];
    Identity(flip);
    flip[5] = -1;
    // Negates y in a local copy. The camera's own projection and inverses stay unflipped, and
    // scripts read them that way.
    Matrix_Multiply(proj, c->proj, flip);
    Graphics_SetMatrix(kMatrixView, c->view);
    Graphics_SetMatrix(kMatrixProjection, proj);
    Graphics_InvalidateCullRect();
}

// Worked through: position 0, size 640, target 600, border 100, speed 8, room 2000. 600 + 100
// passes the right edge at 640, so p = 700 - 640 = 60; the room clamp leaves it, and the speed
// limit cuts the step to 8.
float View_Follow(float viewPos, float viewSize, float target, float border, float speed, float roomSize)
{
    float p;
    // Borders that meet or overlap leave no free zone between them, so the target is centred.
    if (2 * border >= viewSize) p = target - viewSize / 2;
    else if (viewPos > target - border) p = target - border;
    else if (target + border > viewPos + viewSize) p = target + border - viewSize;
    else p = viewPos;
    if (p < 0) p = 0;
    // Tested after the lower bound, so it wins when the view is larger than the room: 400 - 640
    // puts the view at -240.
    if (p + viewSize > roomSize) p = roomSize - viewSize;
    // Applied after the room clamp, so a view far outside the room comes back step by step and can
    // still be outside it. A speed of 0 holds the view still.
    if (speed >= 0) {
        if (viewPos - p > speed) p = viewPos - speed;
        else if (p - viewPos > speed) p = viewPos + speed;
    }
    return p;
}

bool View_TargetPosition(int32_t target, float* x, float* y)
{
    if (target < 0) return false;
    CInstance* found = nullptr;
    if (target >= kFirstInstanceId) {
        CInstance* i = Instance_Find(target);
        if (i && Instance_IsActive(i)) found = i;
    } else if (CGameObject* o = Object_Find(target)) {
        // An object index follows the first active instance in that object's list.
        for (InstanceNode* n = o->instances.head; n && !found; n = n->next)
            if (n->instance && Instance_IsActive(n->instance)) found = n->instance;
    }
    if (!found) return false;
    if (found->bbox_dirty) CInstance_RefreshBoundingBox(found);
    *x = std::floor(found->x);
    *y = std::floor(found->y);
    // x and y are written only on success, rounded down to whole pixels: 10.7 gives 10 and -0.5
    // gives -1.
    return true;
}

void CCamera_Update(CCamera* c)
{
    float x = 0, y = 0;
    // Any script number from 0 up turns following off, even when that script does not exist.
    if (c->updateScript >= 0) {
        RunScript(c, c->updateScript);
    } else if (View_TargetPosition(c->target, &x, &y)) {
        const CGameRoom* room = Run_CurrentRoom;
        const float rw = room ? float(room->width) : 0, rh = room ? float(room->height) : 0;
        c->viewX = View_Follow(c->viewX, c->viewWidth, x, c->borderX, c->speedX, rw);
        c->viewY = View_Follow(c->viewY, c->viewHeight, y, c->borderY, c->speedY, rh);
        CCamera_Rebuild(c);
    }
    // Catches changes made by the update script or by setters on a camera without a target; after
    // a follow step the flag is already clear.
    if (c->rebuild) CCamera_Rebuild(c);
}

void CCamera_RunBeginScript(CCamera* c) { RunScript(c, c->beginScript); }
void CCamera_RunEndScript(CCamera* c) { RunScript(c, c->endScript); }

// Leaves the id, target, scripts, speeds, borders and rebuild flag of c alone, so the default
// camera can take on a cached area without losing its identity.
void CCamera_CopyFrom(CCamera* c, const CCamera* o)
{
    std::memcpy(c->proj, o->proj, sizeof c->proj);
    std::memcpy(c->view, o->view, sizeof c->view);
    std::memcpy(c->viewProj, o->viewProj, sizeof c->viewProj);
    std::memcpy(c->invProj, o->invProj, sizeof c->invProj);
    std::memcpy(c->invView, o->invView, sizeof c->invView);
    std::memcpy(c->invViewProj, o->invViewProj, sizeof c->invViewProj);
    c->viewX = o->viewX, c->viewY = o->viewY, c->viewWidth = o->viewWidth, c->viewHeight = o->viewHeight;
    c->angle = o->angle;
    c->is2D = o->is2D;
}

// ---------------------------------------------------------------------------
// The table

CCamera* Camera_Create() { return Append(new CCamera()); }

// The camera starts from a copy of the view's values; later changes to the record do not reach it.
// Its scripts stay at -1.
CCamera* Camera_FromView(const RoomView& v)
{
    CCamera* c = Camera_Create();
    c->viewX = v.x, c->viewY = v.y, c->viewWidth = v.width, c->viewHeight = v.height;
    c->speedX = float(v.speedX), c->speedY = float(v.speedY);
    c->borderX = float(v.borderX), c->borderY = float(v.borderY);
    c->angle = 0;
    c->target = v.object;
    CCamera_BuildOrtho(c, v.x + v.width / 2, v.y + v.height / 2);
    return c;
}

// Depends on the table being sorted by id. The pointer is good until that camera is destroyed or
// the table is cleared or reloaded.
CCamera* Camera_Get(int32_t id)
{
    if (id < 0) return nullptr;
    auto& t = g_Cameras.cameras;
    const auto it = std::lower_bound(t.begin(), t.end(), id, [](const CCamera* c, int32_t v) { return c->id < v; });
    return it != t.end() && (*it)->id == id ? *it : nullptr;
}

CCamera* Camera_Clone(int32_t id)
{
    const CCamera* source = Camera_Get(id);
    if (!source) return nullptr;
    CCamera* c = Camera_Create();
    c->viewX = source->viewX, c->viewY = source->viewY;
    c->viewWidth = source->viewWidth, c->viewHeight = source->viewHeight;
    c->speedX = source->speedX, c->speedY = source->speedY;
    c->borderX = source->borderX, c->borderY = source->borderY;
    c->angle = source->angle;
    c->target = source->target;
    c->beginScript = source->beginScript, c->endScript = source->endScript;
    c->updateScript = source->updateScript;
    // Copies the matrices instead of rebuilding them from the area, so ones set by hand survive;
    // the setters work out the inverses, products and is2D again.
    CCamera_SetViewMat(c, source->view);
    CCamera_SetProjMat(c, source->proj);
    // Carries over a change still waiting for its rebuild.
    c->rebuild = source->rebuild;
    return c;
}

void Camera_Destroy(int32_t id)
{
    auto& t = g_Cameras.cameras;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k]->id != id) continue;
        // Only the active pointer is cleared. If this was the default camera, defaultId keeps its
        // number and looking it up gives null.
        if (g_Cameras.active == t[k]) g_Cameras.active = nullptr;
        delete t[k];
        t.erase(t.begin() + std::ptrdiff_t(k));
        return;
    }
}

// An unknown id leaves no camera active, whereas Camera_SetDefaultId ignores one and keeps the old
// default.
void Camera_SetActive(int32_t id) { g_Cameras.active = Camera_Get(id); }
CCamera* Camera_GetActive() { return g_Cameras.active; }

void Camera_CreateDefault() { g_Cameras.defaultId = Camera_Create()->id; }
int32_t Camera_GetDefaultId() { return g_Cameras.defaultId; }
void Camera_SetDefaultId(int32_t id)
{
    if (Camera_Get(id)) g_Cameras.defaultId = id;
}

// Ids start from 0 again, so a number kept from before may name a different camera afterwards.
void Camera_Clear()
{
    for (CCamera* c : g_Cameras.cameras) delete c;
    g_Cameras.cameras.clear();
    g_Cameras.nextId = 0;
    g_Cameras.defaultId = -1;
    g_Cameras.active = nullptr;
    Camera_RoomEnd();
}

// The test for an existing instance lets this be called again without making a second one.
void Camera_RoomStart()
{
    // Only layer-format rooms draw through cameras.
    if (Run_LayeredRooms && !g_Cameras.scriptSelf) g_Cameras.scriptSelf = new CInstance(0, 0, 0, -1, false);
}

// Camera scripts are skipped from here until the next room start. Calling it twice is harmless, as
// deleting null does nothing.
void Camera_RoomEnd()
{
    delete g_Cameras.scriptSelf;
    g_Cameras.scriptSelf = nullptr;
}

namespace {

// The fields of a camera in saved order.
template <typename Camera, typename IntFn, typename FloatFn>
void EachField(Camera* c, IntFn onInt, FloatFn onFloat)
{
    // Saving and loading both walk this one list, so their order cannot drift apart. Adding or
    // moving a field changes the saved format and the record size that Camera_ReadAll checks
    // against.
    onInt(c->id);
    for (auto* m : {c->proj, c->view, c->viewProj, c->invProj, c->invView, c->invViewProj})
        for (int k = 0; k < 16; ++k) onFloat(m[k]);
    for (auto* f : {&c->viewX, &c->viewY, &c->viewWidth, &c->viewHeight, &c->speedX, &c->speedY, &c->borderX,
                    &c->borderY, &c->angle})
        onFloat(*f);
    for (auto* i : {&c->target, &c->beginScript, &c->endScript, &c->updateScript}) onInt(*i);
}

}  // namespace

void Camera_WriteAll(IBuffer* b)
{
    IBuffer_WriteS32(b, int32_t(g_Cameras.cameras.size()));
    for (CCamera* c : g_Cameras.cameras) {
        // The table has no gaps, so the present flag is always written as 1; the reader accepts 0
        // as well.
        IBuffer_WriteS32(b, 1);
        EachField(c, [b](int32_t v) { IBuffer_WriteS32(b, v); },
                  [b](float v) { IBuffer_WriteNumber(b, kBufferF32, v); });
        IBuffer_WriteS32(b, c->is2D);
        IBuffer_WriteS32(b, c->rebuild);
    }
}

bool Camera_ReadAll(SaveReader* in)
{
    // One present flag and the smallest camera record: 1 + 1 + 96 + 9 + 4 + 2 words.
    const int32_t count = in->Count(4 * 113, "cameras");
    // Leaves before the old cameras are freed, so a bad count keeps the table as it was.
    if (!in->ok) return false;
    for (CCamera* c : g_Cameras.cameras) delete c;
    g_Cameras.cameras.clear();
    g_Cameras.active = nullptr;
    for (int32_t k = 0; k < count && in->ok; ++k) {
        // An empty slot is the flag alone, with no record behind it.
        if (in->S32() == 0) continue;
        auto* c = new CCamera();
        EachField(c, [in](int32_t& v) { v = in->S32(); }, [in](float& v) { v = in->F32(); });
        c->is2D = in->S32() != 0;
        c->rebuild = in->S32() != 0;
        // A record cut short is dropped, but the cameras read before it stay in the table although
        // the result is false.
        if (!in->ok) {
            delete c;
            break;
        }
        // A negative id could never be looked up, so it gets the next free number.
        if (c->id < 0) c->id = g_Cameras.nextId;
        // Keeps new ids above the loaded ones: loading id 7 makes the next at least 8.
        g_Cameras.nextId = std::max(g_Cameras.nextId, c->id + 1);
        // Kept in ascending id order for the lookup.
        auto& t = g_Cameras.cameras;
        t.insert(std::lower_bound(t.begin(), t.end(), c, [](const CCamera* a, const CCamera* b) { return a->id < b->id; }),
                 c);
    }
    return in->ok;
}

namespace {

// Areas set again and again (surfaces every frame, the whole window around
// the room) reuse their matrices instead of building and inverting them.
struct CachedArea {
    CCamera camera;
    int64_t stamp = -1;  // the frame that last used it; -1 free
};
CachedArea g_AreaCache[16];

// The tolerance is far below the spacing of floats at pixel sizes, about 1e-7 near 1, so in
// practice the values must be equal.
bool Near(float a, float b) { return std::fabs(double(a) - double(b)) <= 1e-10; }

}  // namespace

// Works on the default camera and does nothing when there is none. A flat camera goes through the
// cache; one with a perspective or tilted matrix is built anew each time.
void Camera_SetViewArea(float x, float y, float w, float h, float angle)
{
    CCamera* c = Camera_Get(g_Cameras.defaultId);
    if (!c) return;
    const int64_t frame = int64_t(DebugOverlay_FrameCounter);
    if (c->is2D) {
        CachedArea* hit = nullptr;
        for (CachedArea& e : g_AreaCache) {
            const CCamera& k = e.camera;
            if (e.stamp >= 0 && Near(k.viewX, x) && Near(k.viewY, y) && Near(k.viewWidth, w) &&
                Near(k.viewHeight, h) && Near(k.angle, angle)) {
                hit = &e;
                break;
            }
        }
        if (hit) {
            // Renewing the stamp keeps an area in steady use from being the oldest, and so from
            // being replaced.
            hit->stamp = frame;
            CCamera_CopyFrom(c, &hit->camera);
        } else {
            c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h, c->angle = angle;
            CCamera_BuildOrtho(c, x + w / 2, y + h / 2);
            CCamera_Apply(c);
            // Takes the first free entry, else the one unused for longest: with stamps 12, 9 and
            // 15 the entry stamped 9 is overwritten.
            CachedArea* slot = &g_AreaCache[0];
            for (CachedArea& e : g_AreaCache) {
                if (e.stamp < 0) {
                    slot = &e;
                    break;
                }
                if (e.stamp < slot->stamp) slot = &e;
            }
            slot->stamp = frame;
            CCamera_CopyFrom(&slot->camera, c);
        }
    } else {
        c->viewX = x, c->viewY = y, c->viewWidth = w, c->viewHeight = h, c->angle = angle;
        float view[16], proj[16];
        LookAt(view, x + w / 2, y + h / 2, -w, angle);
        Matrix_BuildPerspective(proj, 1.0f, w != 0 ? -h / w : 0, 1.0f, 32000.0f);
        CCamera_SetViewMat(c, view);
        CCamera_SetProjMat(c, proj);
    }
    g_Cameras.active = c;
    CCamera_Apply(c);
    // Has to follow CCamera_Apply, which sets a culling rectangle of its own, the whole room for a
    // perspective camera.
    if (!c->is2D) Graphics_SetCullRect(x, y, w, h, angle);
}

void Camera_UpdateAll(int32_t surfaceWidth, int32_t surfaceHeight, double* scaleX, double* scaleY)
{
    *scaleX = *scaleY = 1.0;
    CGameRoom* room = Run_CurrentRoom;
    if (!room || !room->viewsEnabled) {
        // Old ports would otherwise go on mapping the mouse through views that are no longer
        // drawn.
        for (int n = 0; n < kRoomViewCount; ++n) ViewPortTable_Clear(n);
        return;
    }
    const int32_t current = Run_ViewCurrent;
    for (int n = 0; n < kRoomViewCount; ++n) {
        RoomView& v = room->views[n];
        if (!v.visible) continue;
        if (Run_LayeredRooms) {
            // Set for the length of the update, so the camera's script sees which view it runs
            // for; the value from before the loop is put back afterwards.
            Run_ViewCurrent = n;
            if (CCamera* c = Camera_Get(v.camera)) CCamera_Update(c);
            continue;
        }
        float x = 0, y = 0;
        if (!View_TargetPosition(v.object, &x, &y)) continue;
        v.x = View_Follow(v.x, v.width, x, float(v.borderX), float(v.speedX), float(room->width));
        v.y = View_Follow(v.y, v.height, y, float(v.borderY), float(v.speedY), float(room->height));
    }
    Run_ViewCurrent = current;
    // Start values turned inside out, so the first visible port replaces them. With no visible
    // view, right stays below left and both scales remain 1.
    float left = 999999, top = 999999, right = -999999, bottom = -999999;
    for (const RoomView& v : room->views) {
        if (!v.visible) continue;
        left = std::min(left, float(v.portX));
        top = std::min(top, float(v.portY));
        right = std::max(right, float(v.portX + v.portWidth));
        bottom = std::max(bottom, float(v.portY + v.portHeight));
    }
    // Two 640-wide ports side by side span 1280; on a 1920-wide surface the scale is 1.5, and the
    // second port is recorded at 960.
    if (right > left) *scaleX = double(surfaceWidth) / double(right - left);
    if (bottom > top) *scaleY = double(surfaceHeight) / double(bottom - top);
    for (int n = 0; n < kRoomViewCount; ++n) {
        const RoomView& v = room->views[n];
        // The mouse maps through the views drawn to the screen.
        const CCamera* c = Run_LayeredRooms ? Camera_Get(v.camera) : nullptr;
        // A view drawn to an existing surface is not on the screen and has its entry cleared; if
        // that surface is gone, the view counts as on screen again. A layered view without a
        // camera falls back to the record's own area.
        if (v.visible && !(v.surface != -1 && Surface_Exists(v.surface)))
            ViewPortTable_Set(n, c ? c->viewX : v.x, c ? c->viewY : v.y, c ? c->viewWidth : v.width,
                              c ? c->viewHeight : v.height, float(v.portX * *scaleX), float(v.portY * *scaleY),
                              float(v.portWidth * *scaleX), float(v.portHeight * *scaleY), c ? c->angle : v.angle,
                              v.camera);
        else
            ViewPortTable_Clear(n);
    }
}
