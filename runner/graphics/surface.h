// Surfaces: off-screen pictures scripts draw into and then draw, addressed by
// small integer ids, with the script-visible target stack over the device's
// render-target stack. Main thread only.
#pragma once
#include <cstdint>

struct PlatformTexture;

struct SurfaceEntry {
    int32_t id;
    int32_t texture;  // registry id, -1 while being remade
    int32_t width, height;
};

constexpr int32_t kNoAppSurface = int32_t(0xFEEEDEADu);
// The room drawing's application surface id (kNoAppSurface when none) and
// the resize it asked for, applied at its next frame.
extern int32_t Surface_AppSurfaceId;
struct SurfaceDeferredResize {
    int32_t width = 0, height = 0;
    bool pending = false;
};
extern SurfaceDeferredResize Surface_AppResize;
// Layer-format games set a target's areas through the default camera: the
// cameras, above the renderer, put theirs here at start-up. Null: the plain
// view area.
extern void (*Surface_CameraViewArea)(float x, float y, float width, float height, float angle);
// Whether surfaces ask for depth buffers (only passed along).
extern bool Surface_DepthWanted;

// id < 0 makes a new surface with the next free id; id >= 0 remakes that
// record's texture (-1 when there is no record). -1 when no texture came.
int Surface_Create(int width, int height, int id);
int Surface_CreateSpecial(int width, int height, int id, int kind);
bool Surface_Exists(int id);
// The first surface id above after in ascending order; -1 when none.
int32_t Surface_NextId(int32_t after);
SurfaceEntry* Surface_Get(int id);
int Surface_GetWidth(int id);
int Surface_GetHeight(int id);
int Surface_GetTexture(int id);
PlatformTexture* Surface_GetPlatformTexture(int id);
// The application surface is kept unless force.
void Surface_Free(int id, bool force);
bool Surface_Resize(int id, int width, int height);
bool Surface_SetTarget(int stage, int id);
bool Surface_ResetTarget();
bool Graphics_SurfaceSetTarget(int id);
// The surface set as target of a stage (0..3), -1 for none (the back buffer).
int Surface_CurrentTarget(int stage);
// 32-bit words on the surface stack (14 per entry).
int Surface_StackWords();
// Device loss and shutdown: every surface goes, ids are not reused.
void Surface_ReleaseAll();
void Surface_FreeAll();
// Forgets the records and the id counter (a new game).
void Surface_ResetTable();

// Draws by id: nothing when the surface has no record. Angles in degrees.
bool Surface_Draw(int id, float x, float y);
bool Surface_DrawExt(int id, float x, float y, float xs, float ys, float angle, uint32_t colour, float alpha);
bool Surface_DrawStretched(int id, float x, float y, float w, float h, uint32_t colour, float alpha);
bool Surface_DrawPart(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                      uint32_t colour, float alpha);
bool Surface_DrawGeneral(int id, float left, float top, float w, float h, float x, float y, float xs, float ys,
                         float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float alpha);
bool Surface_DrawTiled(int id, float x, float y, float xs, float ys, bool htiled, bool vtiled, float areaLeft,
                       float areaTop, float areaWidth, float areaHeight, uint32_t colour, float alpha);

// The device render-target stack (8 entries).
bool RenderTarget_Push();
bool RenderTarget_Pop();
void RenderTarget_PopAll();
bool RenderTarget_Set(int stage, PlatformTexture* texture);
int RenderTarget_Depth();
// Forgets the saved sets without restoring them.
void RenderTarget_ClearStack();
// The platform texture set as target of a stage, null for the back buffer.
PlatformTexture* RenderTarget_Current(int stage);

void Surface_RegisterFunctions();
