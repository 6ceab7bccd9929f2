/*
 * Draws the current room layer by layer, from the end of the layer list to its start, and hands
 * each element to the drawer for its kind. Layer_DrawAll and Layer_EventPass share the same two
 * nested walks, which set a layer's shader, run its scripts and survive changes that scripts and
 * events make to the lists. Tiles take their texture coordinates from Tileset_GetTexCoords: a tile
 * set stored whole is written as quads straight into the batch, a trimmed one is drawn part by
 * part. The two script functions at the end use the same tile code with a position from the script
 * and the caller's depth.
 */
#include "runner/layer/layer_draw.h"

#include <cmath>
#include <cstring>

#include "runner/background/background.h"
#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/value.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/bitmap.h"
#include "runner/graphics/display.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/render_state.h"
#include "runner/graphics/shader.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/layer/layers.h"
#include "runner/layer/tile_functions.h"
#include "runner/object/action_services.h"
#include "runner/object/events.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/particle/particle.h"
#include "runner/object/object_table.h"
#include "runner/run/rooms.h"
#include "runner/code/scripts.h"
#include "runner/sprite/sprite.h"

// Stands in as self and other for layer scripts. While it is null Layer_RunScript does nothing and
// Layer_EventPass may take its shortcut.
CInstance* Layer_ScriptInstance = nullptr;

// Has to run before layer scripts can take effect; calling it again keeps the instance already
// made.
void Layer_EnsureScriptInstance()
{
    if (!Layer_ScriptInstance) Layer_ScriptInstance = new CInstance(0, 0, 0, -1, false);
}

void Layer_DeleteScriptInstance()
{
    // Clearing the pointer switches layer scripts off and lets Layer_EnsureScriptInstance make a
    // new instance later.
    delete Layer_ScriptInstance;
    Layer_ScriptInstance = nullptr;
}

// ---------------------------------------------------------------------------
// Tile sets

bool Tileset_GetTexCoords(const CBackground* set, TilesetCoords* out)
{
    *out = TilesetCoords{};
    // The result was reset above, so a failure found here leaves no values from an earlier call.
    // Positive tile sizes are also what the culling divisions in LayerElement_DrawTilemap rely on.
    if (!set || set->tileWidth <= 0 || set->tileHeight <= 0) return false;
    const float tw = float(set->tileWidth), th = float(set->tileHeight);
    const float bx = float(set->borderX), by = float(set->borderY);
    const TPageEntry* e = set->entry;
    // Without a page entry the set is a texture of its own, and coordinates are fractions of its
    // size. With a width of 256, tiles of 16 and a border of 2, the origin is 2/256 and the step
    // 20/256, since each tile has a border on both sides; column 3 then starts at pixel 62.
    if (!e) {
        if (!Texture_Exists(set->texture) || set->width <= 0 || set->height <= 0) return false;
        const float w = float(set->width), h = float(set->height);
        out->texture = Texture_GetPlatformTexture(set->texture);
        out->untrimmed = true;
        out->tileU = tw / w, out->tileV = th / h;
        out->originU = bx / w, out->originV = by / h;
        out->stepU = (2 * bx + tw) / w, out->stepV = (2 * by + th) / h;
        return out->texture != nullptr;
    }
    const TextureEntry* tex = Texture_GetEntry(e->texture);
    if (!tex || !tex->platformTexture) return false;
    out->texture = tex->platformTexture;
    // The entry covers the full image, with no margins cut off, so tile positions map to the page
    // by scale and offset alone.
    out->untrimmed =
        e->xOffset == 0 && e->yOffset == 0 && e->targetWidth == e->fullWidth && e->targetHeight == e->fullHeight;
    if (out->untrimmed) {
        if (e->fullWidth <= 0 || e->fullHeight <= 0) return false;
        // The page may hold the image at another size. A full width of 512 stored as 256 gives
        // 0.5, so a tile of 32 covers 16 page pixels; invWidth then turns page pixels into texture
        // coordinates.
        out->scaleX = float(e->width) / float(e->fullWidth);
        out->scaleY = float(e->height) / float(e->fullHeight);
        out->tileU = tw * out->scaleX * tex->invWidth;
        out->tileV = th * out->scaleY * tex->invHeight;
        out->originU = float(e->x) * tex->invWidth + bx * out->scaleX * tex->invWidth;
        out->originV = float(e->y) * tex->invHeight + by * out->scaleY * tex->invHeight;
        out->stepU = 2 * bx * out->scaleX * tex->invWidth + out->tileU;
        out->stepV = 2 * by * out->scaleY * tex->invHeight + out->tileV;
    } else {
        // For a trimmed entry just the texture and the scale are filled in; DrawTrimmedTile works
        // out the place of each tile.
        if (e->targetWidth <= 0 || e->targetHeight <= 0) return false;
        out->scaleX = float(e->width) / float(e->targetWidth);
        out->scaleY = float(e->height) / float(e->targetHeight);
    }
    return true;
}

// Returns 0 for an empty cell as well as for anything out of range, and callers take 0 as nothing
// to draw.
uint32_t Tileset_ImageOf(const CBackground* set, uint32_t index, int32_t frame)
{
    if (!set || index == 0 || !set->tileIds || set->framesPerTile <= 0) return 0;
    // Cells naming tiles past the set would read past its table.
    if (index >= uint32_t(set->tileCount)) return 0;
    // A frame out of range falls back to the first one. The table holds the frames of a tile side
    // by side: with 4 frames per tile, frame 2 of tile 5 is entry 22.
    if (frame < 0 || frame >= set->framesPerTile) frame = 0;
    return set->tileIds[size_t(set->framesPerTile) * index + size_t(frame)];
}

namespace {

struct Corners {
    float u[4], v[4];  // top-left, top-right, bottom-right, bottom-left
};

Corners CellCorners(const TilesetCoords& c, const CBackground* set, uint32_t image, uint32_t cell)
{
    // At least one column, or the divisions below would divide by zero. With 8 columns, image 13
    // lies in column 5 of row 1.
    const int32_t columns = set->columns > 0 ? set->columns : 1;
    const float uL = c.originU + float(int32_t(image) % columns) * c.stepU;
    const float vT = c.originV + float(int32_t(image) / columns) * c.stepV;
    const float uR = uL + c.tileU, vB = vT + c.tileV;
    Corners k{{uL, uR, uR, uL}, {vT, vT, vB, vB}};
    // Exchanging coordinates instead of moving vertices keeps the quad in place while the picture
    // in it turns over.
    if (cell & kTileMirror) std::swap(k.u[0], k.u[1]), std::swap(k.u[3], k.u[2]);
    if (cell & kTileFlip) std::swap(k.v[0], k.v[3]), std::swap(k.v[1], k.v[2]);
    // A quarter turn clockwise, done after mirror and flip. The order matters: turning first and
    // mirroring afterwards gives a different picture.
    if (cell & kTileRotate) {
        // Each corner takes the coordinates of the corner before it, clockwise.
        const Corners o = k;
        for (int n = 0; n < 4; ++n) k.u[n] = o.u[(n + 3) % 4], k.v[n] = o.v[(n + 3) % 4];
    }
    return k;
}

// Two triangles sharing the diagonal from top right to bottom left, six vertices in all. The
// vertex colour is opaque white, so it leaves the texture's colours alone.
void WriteQuad(BatchVertex* v, float left, float top, float right, float bottom, const Corners& k, float z)
{
    const BatchVertex tl{left, top, z, 0xFFFFFFFFu, k.u[0], k.v[0]};
    const BatchVertex tr{right, top, z, 0xFFFFFFFFu, k.u[1], k.v[1]};
    const BatchVertex br{right, bottom, z, 0xFFFFFFFFu, k.u[2], k.v[2]};
    const BatchVertex bl{left, bottom, z, 0xFFFFFFFFu, k.u[3], k.v[3]};
    v[0] = tl, v[1] = tr, v[2] = bl, v[3] = bl, v[4] = tr, v[5] = br;
}

// A tile of a trimmed page entry, drawn as a part of it.
void DrawTrimmedTile(CBackground* set, const TilesetCoords& c, uint32_t image, uint32_t cell, float x0, float y0)
{
    const int32_t columns = set->columns > 0 ? set->columns : 1;
    const float tw = float(set->tileWidth), th = float(set->tileHeight);
    const float bx = float(set->borderX), by = float(set->borderY);
    const float column = float(int32_t(image) % columns), row = float(int32_t(image) / columns);
    // The tile's place in the image, scaled to the size stored on the page. At scale 1 with border
    // 2 and tiles of 16, column 3 starts at 2 + 3 * 20 = 62.
    const float left = bx * c.scaleX + column * (2 * bx + tw) * c.scaleX;
    const float top = by * c.scaleY + row * (2 * by + th) * c.scaleY;
    const bool mirror = cell & kTileMirror, flip = cell & kTileFlip, rotate = cell & kTileRotate;
    // Dividing by the scale brings the stored part back to the full tile size. A negative scale
    // draws towards the left or upwards, so the start below moves to the opposite edge.
    const float xs = (mirror ? -1.0f : 1.0f) / c.scaleX, ys = (flip ? -1.0f : 1.0f) / c.scaleY;
    float x = x0 + (mirror ? tw : 0), y = y0 + (flip ? th : 0);
    // Turned clockwise, the part's width runs down and its height runs left, so the start is at x0
    // + th. Flip reverses the height, which puts it back at x0; mirror reverses the width, which
    // puts it at y0 + tw.
    if (rotate) x = x0 + (flip ? 0 : th), y = y0 + (mirror ? tw : 0);
    CBackground_DrawGeneral(set, left, top, tw * c.scaleX, th * c.scaleY, x, y, xs, ys, rotate ? -90.0f : 0.0f,
                            0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
}

// Draws with the given z by way of the draw depth, which the part draws read.
struct DepthScope {
    float saved;
    // The destructor puts the old depth back, so the change lasts exactly as long as the enclosing
    // block.
    explicit DepthScope(float depth) : saved(g_DrawState.depth) { g_DrawState.depth = depth; }
    ~DepthScope() { g_DrawState.depth = saved; }
};

}  // namespace

void LayerElement_DrawTilemap(const int32_t rect[4], CLayer* layer, CLayerElement* t, float x, float y, float depth)
{
    if (!t || !t->tiles) return;
    CBackground* set = Background_Data(t->tileset);
    TilesetCoords c;
    if (!Tileset_GetTexCoords(set, &c)) return;
    // With a layer, the position and depth passed in are replaced by the element's offset on the
    // layer and the current draw depth. A null layer means that the caller's values count.
    if (layer) {
        x = t->x + layer->x;
        y = t->y + layer->y;
        depth = g_DrawState.depth;
    }
    // Bits cleared in either mask drop out of the cell before its index and its mirror, flip and
    // rotate bits are read.
    const uint32_t mask = t->mask & Tile_GlobalMask;
    const int32_t tw = set->tileWidth, th = set->tileHeight;
    const int32_t frame = int32_t(std::trunc(t->frame));
    // The trimmed path visits the whole map without culling; its part draws read the depth from
    // the draw state.
    if (!c.untrimmed) {
        DepthScope scope(depth);
        for (int32_t row = 0; row < t->height; ++row)
            for (int32_t column = 0; column < t->width; ++column) {
                const uint32_t cell = t->tiles[size_t(row) * size_t(t->width) + size_t(column)] & mask;
                const uint32_t image = Tileset_ImageOf(set, cell & kTileIndexMask, frame);
                if (image)
                    DrawTrimmedTile(set, c, image, cell, float(column * tw) + x, float(row * th) + y);
            }
        return;
    }
    // Truncated for the culling alone; the quads keep the fractional position. With tiles of 16 at
    // x 0 and a rectangle from 100 to 420, the columns run from 100 / 16 = 6 up to, but not
    // including, 436 / 16 = 27. The clamps handle a map that starts or ends inside the rectangle.
    const int32_t x0 = int32_t(std::trunc(x)), y0 = int32_t(std::trunc(y));
    const int32_t firstColumn = std::max(0, (rect[0] - x0) / tw);
    const int32_t endColumn = std::min(t->width, (rect[2] - x0 + tw) / tw);
    const int32_t firstRow = std::max(0, (rect[1] - y0) / th);
    const int32_t endRow = std::min(t->height, (rect[3] - y0 + th) / th);
    if (firstRow >= endRow || firstColumn >= endColumn) return;
    const int32_t perBatch = Batch_MaxVertices() / 6;
    // Counts the cells not yet passed, the current one included, so a reservation asks for no more
    // than the rest of the map could fill.
    int64_t cellsLeft = int64_t(endRow - firstRow) * int64_t(endColumn - firstColumn);
    BatchVertex* v = nullptr;
    int32_t reserved = 0;
    for (int32_t row = firstRow; row < endRow; ++row) {
        const uint32_t* line = t->tiles + size_t(row) * size_t(t->width);
        for (int32_t column = firstColumn; column < endColumn; ++column, --cellsLeft) {
            const uint32_t cell = line[column] & mask;
            const uint32_t image = Tileset_ImageOf(set, cell & kTileIndexMask, frame);
            // The loop step still runs on continue, so empty cells are counted off in cellsLeft
            // without using up reserved space.
            if (!image) continue;
            if (reserved == 0) {
                reserved = int32_t(std::min<int64_t>(perBatch, cellsLeft));
                v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, c.texture, 24, reserved * 6));
                if (!v) return;
            }
            const float left = float(column * tw) + x, top = float(row * th) + y;
            WriteQuad(v, left, top, left + float(tw), top + float(th), CellCorners(c, set, image, cell), depth);
            v += 6;
            --reserved;
        }
    }
    // Empty cells leave reserved vertices unfilled, and these must go back or the batch would draw
    // stale ones. If 100 tiles were reserved and 30 cells were empty, 180 vertices are returned.
    if (reserved > 0) Batch_Unreserve(reserved * 6);
}

void Tile_DrawSingle(const int32_t*, int32_t tileset, uint32_t cell, float frame, float x, float y, float depth)
{
    CBackground* set = Background_Data(tileset);
    TilesetCoords c;
    if (!Tileset_GetTexCoords(set, &c)) return;
    cell &= Tile_GlobalMask;
    const int32_t frames = set->framesPerTile > 0 ? set->framesPerTile : 1;
    // Here the frame wraps: with 4 frames, 9.7 becomes 9 and then 1. A negative remainder is
    // caught by Tileset_ImageOf, which falls back to frame 0.
    const int32_t f = int32_t(std::fmod(double(std::trunc(frame)), double(frames)));
    const uint32_t image = Tileset_ImageOf(set, cell & kTileIndexMask, f);
    if (!image) return;
    if (!c.untrimmed) {
        DepthScope scope(depth);
        DrawTrimmedTile(set, c, image, cell, x, y);
        return;
    }
    auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleList, c.texture, 24, 6));
    if (v)
        WriteQuad(v, x, y, x + float(set->tileWidth), y + float(set->tileHeight), CellCorners(c, set, image, cell),
                  depth);
}

// ---------------------------------------------------------------------------
// Element drawers

namespace {

// The rectangle (x, y) to (x + w * xs, y + h * ys), normalised, against the
// culling rectangle; touching edges count.
bool Overlaps(const int32_t rect[4], float x, float y, float w, float h, float xs, float ys)
{
    // A negative scale puts the second edge before the first, which the swaps correct: x 100,
    // width 32 and scale -1 cover 68 to 100.
    float l = x, r = x + w * xs, t = y, b = y + h * ys;
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return r >= float(rect[0]) && l <= float(rect[2]) && b >= float(rect[1]) && t <= float(rect[3]);
}

// Covers the whole render target with one colour. With the three matrices set to identity, corners
// from -1 to 1 reach its edges whatever the view shows; matrices and render states are put back
// afterwards.
void FillTarget(uint32_t blend, float alpha)
{
    float world[16], view[16], projection[16], identity[16];
    Graphics_GetMatrix(kMatrixWorld, world);
    Graphics_GetMatrix(kMatrixView, view);
    Graphics_GetMatrix(kMatrixProjection, projection);
    Matrix_BuildIdentity(identity);
    Graphics_SetMatrix(kMatrixWorld, identity);
    Graphics_SetMatrix(kMatrixView, identity);
    Graphics_SetMatrix(kMatrixProjection, identity);
    g_RenderStateCache.PushState();
    g_RenderStateCache.SetRenderState(kRsCullMode, 0);
    const uint32_t colour = Colour_MakeARGB(blend, alpha);
    const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0}, {1, 1, 1, 1}};
    // A shader may read a texture and its coordinates, so it gets full vertices of 24 bytes with a
    // white texture. Without one, 16 bytes of position and colour are enough.
    if ((Shader_GetPending() || Shader_GetActive()) && g_Display.whitePlatformTexture) {
        auto* v = static_cast<BatchVertex*>(Batch_Alloc(kPrTriangleStrip, g_Display.whitePlatformTexture, 24, 4));
        if (v)
            for (int n = 0; n < 4; ++n) v[n] = {corners[n][0], corners[n][1], 1, colour, corners[n][2], corners[n][3]};
    } else {
        struct Plain {
            float x, y, z;
            uint32_t colour;
        };
        auto* v = static_cast<Plain*>(Batch_Alloc(kPrTriangleStrip, nullptr, 16, 4));
        if (v)
            for (int n = 0; n < 4; ++n) v[n] = {corners[n][0], corners[n][1], 1, colour};
    }
    // The quad has to leave the batch while the identity matrices and the cull state still hold.
    Batch_Flush();
    // The saved projection already carries its half-pixel offset.
    g_Projection.halfPixelOffset = false;
    Graphics_SetMatrix(kMatrixWorld, world);
    Graphics_SetMatrix(kMatrixView, view);
    Graphics_SetMatrix(kMatrixProjection, projection);
    g_Projection.halfPixelOffset = true;
    g_RenderStateCache.PopState();
}

}  // namespace

void LayerElement_DrawBackground(const int32_t rect[4], CLayer* layer, CLayerElement* element)
{
    const LayerBackgroundData* b = element->settings;
    if (!b || !b->visible) return;
    CSprite* s = Sprite_Data(b->sprite);
    // A background without a sprite is a plain colour: it fills the target and ignores the layer's
    // offset.
    if (!s) {
        FillTarget(b->blend, b->alpha);
        return;
    }
    float xs = b->xscale, ys = b->yscale;
    // Stretching replaces the element's own scale: a sprite 320 wide in a room 1280 wide is drawn
    // at 4.
    if (b->stretch && Run_CurrentRoom && s->width > 0 && s->height > 0) {
        xs = float(Run_CurrentRoom->width) / float(s->width);
        ys = float(Run_CurrentRoom->height) / float(s->height);
    }
    // The origin is zeroed so that tiling starts at the layer's corner. The sprite is shared with
    // other users, so the origin must be restored right after the draw.
    const int32_t ox = s->xorigin, oy = s->yorigin;
    s->xorigin = s->yorigin = 0;
    CSprite_DrawTiled(s, int32_t(std::trunc(b->imageIndex)), layer->x, layer->y, xs, ys, b->htiled, b->vtiled,
                      float(rect[0]), float(rect[1]), float(rect[2] - rect[0]), float(rect[3] - rect[1]), b->blend,
                      b->alpha);
    s->xorigin = ox, s->yorigin = oy;
}

void LayerElement_DrawSprite(const int32_t*, CLayer* layer, CLayerElement* e)
{
    if (!Sprite_Exists(e->sprite)) return;
    SpriteDraw(e->sprite, int32_t(std::trunc(e->imageIndex)), e->x + layer->x, e->y + layer->y, e->xscale, e->yscale,
               e->angle, e->blend, e->alpha);
}

void LayerElement_DrawOldTiles(const int32_t rect[4], CLayer* layer, CLayerElement* e)
{
    OldTiles_ForEach(e, [&](const RoomTile& t) {
        if (!t.visible) return;
        // The tile's background number is looked up among the sprites, and the part is cut from
        // sub-image 0.
        CSprite* s = Sprite_Data(t.background);
        if (!s || !Overlaps(rect, t.x, t.y, float(t.width), float(t.height), t.scaleX, t.scaleY)) return;
        CSprite_DrawPart(s, 0, float(t.left), float(t.top), float(t.width), float(t.height), t.x + layer->x,
                         t.y + layer->y, t.scaleX, t.scaleY, uint32_t(t.blend), t.alpha);
    });
}

void LayerElement_DrawTile(const int32_t rect[4], CLayer* layer, CLayerElement* e)
{
    if (!e->visible) return;
    CSprite* s = Sprite_Data(e->sprite);
    if (!s || !Overlaps(rect, e->x, e->y, float(e->width), float(e->height), e->xscale, e->yscale)) return;
    CSprite_DrawPart(s, 0, float(e->left), float(e->top), float(e->width), float(e->height), e->x + layer->x,
                     e->y + layer->y, e->xscale, e->yscale, e->blend, e->alpha);
}

// ---------------------------------------------------------------------------
// The room's layers

void Layer_RunScript(int32_t layerId, int32_t script, int32_t type, int32_t number)
{
    if (script == -1 || !Layer_ScriptInstance || !Script_Exists(script)) return;
    // A layer script can run inside another event, so the current event is saved and put back.
    // While the script runs, the layer's id stands where the object's number usually is.
    const int32_t object = Event_CurrentObject, savedType = Event_CurrentType, savedNumber = Event_CurrentNumber;
    Event_CurrentObject = layerId, Event_CurrentType = type, Event_CurrentNumber = number;
    Value result;
    Value_SetUndefined(&result);
    Script_Execute(script, Layer_ScriptInstance, Layer_ScriptInstance, 0, &result, nullptr);
    // The script's return value is not used, but it may hold memory and has to be released.
    Value_Free(&result);
    Event_CurrentObject = object, Event_CurrentType = savedType, Event_CurrentNumber = savedNumber;
}

bool Instance_Drawable(const CInstance* i) { return Instance_IsActive(i) && i->visible && i->object; }

bool DrawEvent_NoObjectHas(int32_t number)
{
    // A missing list gives false, meaning unknown, so the caller goes on to ask the object itself.
    const EventObjectList* l = Object_EventObjects(kEventDraw, number);
    return l && l->count == 0;
}

void LayerElement_DrawInstance(CInstance* i)
{
    if (!Instance_Drawable(i)) return;
    CInstance* before = Draw_CurrentInstance;
    // An instance with a draw event of its own draws just what that event draws; its sprite is not
    // added. When no object has the event, the first test spares the look-up per object.
    if (!DrawEvent_NoObjectHas(kDrawNormal) && Object_HasEvent(i->object, kEventDraw, kDrawNormal)) {
        Draw_CurrentInstance = i;
        PerformInstanceEvent(i, i, kEventDraw, kDrawNormal);
        Draw_CurrentInstance = before;
        return;
    }
    if (!Sprite_Exists(i->sprite_index)) return;
    Draw_CurrentInstance = i;
    // An instance without scaling, turning, tint or transparency takes the simpler sprite call.
    if (i->image_xscale == 1.0f && i->image_yscale == 1.0f && i->image_angle == 0.0f && i->image_blend == 0xFFFFFF &&
        i->image_alpha == 1.0f) {
        CSprite_DrawSimple(Sprite_Data(i->sprite_index), int32_t(std::floor(i->image_index)), i->x, i->y);
    } else {
        // The instance keeps its blend with red and blue exchanged.
        SpriteDraw(i->sprite_index, int32_t(std::trunc(i->image_index)), i->x, i->y, i->image_xscale,
                   i->image_yscale, i->image_angle, Colour_SwapRedBlue(i->image_blend) & 0xFFFFFF, i->image_alpha);
    }
    Draw_CurrentInstance = before;
}

namespace {

// Number of the current pass. A layer or element whose drawnPass equals it has been visited, so
// starting a new pass needs no clearing of old marks.
uint32_t g_DrawPass = 0;

void DrawElement(const int32_t rect[4], CLayer* layer, CLayerElement* e)
{
    switch (e->kind) {
    case kLayerBackground: LayerElement_DrawBackground(rect, layer, e); break;
    case kLayerInstance:
        if (e->instance) LayerElement_DrawInstance(e->instance);
        break;
    case kLayerOldTiles: LayerElement_DrawOldTiles(rect, layer, e); break;
    case kLayerSprite: LayerElement_DrawSprite(rect, layer, e); break;
    // The zeros are placeholders: with a layer given, the tilemap sets its own position and depth.
    case kLayerTilemap: LayerElement_DrawTilemap(rect, layer, e, 0, 0, 0); break;
    case kLayerParticleSystem: ParticleSystem_DrawIfAuto(e->system); break;
    case kLayerTile: LayerElement_DrawTile(rect, layer, e); break;
    default: break;
    }
}

// Scripts and draw events may add, move or remove layers and elements while
// the walks stand on them. After any change a walk starts over from its end
// and takes the first record this pass has not visited yet.
CLayerElement* FirstUnvisited(CLayer* layer)
{
    // Starts from the head again, so an element inserted before the current one is still visited
    // in this pass.
    CLayerElement* e = layer->first;
    while (e && e->drawnPass == g_DrawPass) e = e->next;
    return e;
}

CLayer* LastUnvisited(RoomLayers* r)
{
    // The counterpart for layers, searching from the end of the list where the walk began.
    CLayer* l = r->last;
    while (l && l->drawnPass == g_DrawPass) l = l->previous;
    return l;
}

// Looks the layer up by its id and compares pointers without touching the layer itself, which may
// have been freed. That is why callers must copy the id beforehand.
bool StillIn(CGameRoom* room, CLayer* layer, int32_t id) { return Layer_FindInRoom(room, id) == layer; }

// One layer under its shader, between its scripts (run with type and
// number), each element from the first up to the elements of deactivated
// instances given to `each`.
template <typename Each>
void WalkLayer(CGameRoom* room, CLayer* layer, int32_t type, int32_t number, Each each)
{
    // Copied before any script runs: the layer may be deleted on the way, yet its id is still
    // needed for the look-up and the shader still has to be reset.
    const int32_t id = layer->id;
    const int32_t shader = layer->shader;
    if (shader != -1) Shader_Set(shader);
    // Taken before the begin script, so that changes made by that script are noticed as well.
    uint32_t changes = Layer_ListChanges;
    Layer_RunScript(id, layer->beginScript, type, number);
    CLayerElement* e = nullptr;
    if (changes == Layer_ListChanges) e = layer->first;
    else if (StillIn(room, layer, id)) e = FirstUnvisited(layer);
    while (e) {
        // Deactivated instances are kept at the end of the list.
        if (e->kind == kLayerInstance && e->instance && e->instance->deactivated) break;
        // Marked before the call, or a restart caused by this very element would visit it a second
        // time.
        e->drawnPass = g_DrawPass;
        changes = Layer_ListChanges;
        each(e);
        // The next pointer is read when nothing changed; otherwise the element may be gone, and
        // the search starts again from the layer, if that still exists.
        if (changes == Layer_ListChanges) e = e->next;
        else e = StillIn(room, layer, id) ? FirstUnvisited(layer) : nullptr;
    }
    // The end script is skipped when the layer was removed meanwhile, but the shader is reset in
    // either case.
    if (StillIn(room, layer, id)) Layer_RunScript(id, layer->endScript, type, number);
    if (shader != -1) Shader_Reset();
}

// Every visible layer, deepest first, given to `each`; a fresh pass.
template <typename Each>
void WalkLayers(RoomLayers* r, Each each)
{
    ++g_DrawPass;
    for (CLayer* l = r->last; l;) {
        // Marked before the visibility test, so a hidden layer counts as visited and a restart
        // does not return to it.
        l->drawnPass = g_DrawPass;
        const uint32_t changes = Layer_ListChanges;
        if (l->visible) each(l);
        if (changes == Layer_ListChanges) l = l->previous;
        else l = LastUnvisited(r);
    }
}

}  // namespace

void Layer_DrawAll(const int32_t rect[4])
{
    CGameRoom* room = Run_CurrentRoom;
    if (!room) return;
    RoomLayers* r = room->layers;
    if (!r || !r->first) {
        // Even with no layers to draw, what was batched earlier is sent off.
        Batch_Flush();
        return;
    }
    WalkLayers(r, [&](CLayer* l) {
        // A forced depth overrides the layer's own, and it is set before the layer's begin script
        // and elements run.
        Graphics_SetDepth(float(Layer_ForceDepth ? Layer_ForcedDepth : l->depth));
        WalkLayer(room, l, 8, 0, [&](CLayerElement* e) { DrawElement(rect, l, e); });
    });
    Batch_Flush();
}

void Layer_EventPass(int32_t type, int32_t number, void (*run)(CInstance*, int32_t, int32_t), bool shortcut)
{
    CGameRoom* room = Run_CurrentRoom;
    RoomLayers* r = room ? room->layers : nullptr;
    if (!r || !r->first) return;
    if (shortcut && !Layer_ScriptInstance) {
        // Without layer scripts only the layers of instances that take the
        // event matter.
        const EventObjectList* objects = Object_EventObjects(type, number);
        // With no object taking the event, or none of them having an instance, the walk could do
        // nothing useful and is left out.
        if (!objects || objects->count == 0) return;
        const CGameObject* withInstance = nullptr;
        for (int32_t k = 0; k < objects->count && !withInstance; ++k) {
            const CGameObject* o = Object_Find(objects->items[k]);
            if (o && o->instances.count > 0) withInstance = o;
        }
        if (!withInstance) return;
        // One object with one instance needs no walk: its layer is found directly and gets the
        // same shader handling. Several objects take the full walk even if a single instance
        // exists among them.
        if (objects->count == 1 && withInstance->instances.count == 1) {
            CInstance* i = withInstance->instances.head->instance;
            CLayer* l = Layer_FindInRoom(room, i->layer);
            // An instance on a hidden or unknown layer gets no event, as in the full walk.
            if (!l || !l->visible) return;
            const int32_t shader = l->shader, id = l->id;
            if (shader != -1) Shader_Set(shader);
            Layer_RunScript(id, l->beginScript, type, number);
            if (!i->deactivated) run(i, type, number);
            if (StillIn(room, l, id)) Layer_RunScript(id, l->endScript, type, number);
            if (shader != -1) Shader_Reset();
            return;
        }
    }
    WalkLayers(r, [&](CLayer* l) {
        WalkLayer(room, l, type, number, [&](CLayerElement* e) {
            // Other element kinds are passed over. WalkLayer stops at the first deactivated
            // instance, so the callback is not given those behind it.
            if (e->kind == kLayerInstance && e->instance) run(e->instance, type, number);
        });
    });
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void SetNumber(Value* result, double v)
{
    // The old content is released first, since it may own memory that overwriting the kind would
    // lose.
    Value_Free(result);
    result->kind = KIND_NUMBER;
    result->real = v;
}

CLayerElement* FindTilemap(const Value* args, CLayer** layer)
{
    CGameRoom* room = Room_GetOrCurrent();
    CLayerElement* e = Room_FindLayerElement(room, Arg_GetInt32(args, 0), layer);
    // An id that belongs to another kind of element counts as not found.
    return e && e->kind == kLayerTilemap ? e : nullptr;
}

float CallerDepth(const CInstance* self) { return self ? self->depth : 0.0f; }

void F_DrawTilemap(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    // The result is set before the checks and stays -1 on every path, a successful draw included.
    SetNumber(result, -1);
    if (!Layer_CheckCount(argc, 3, "draw_tilemap() - wrong number of arguments")) return;
    CLayer* layer = nullptr;
    CLayerElement* t = FindTilemap(args, &layer);
    if (!t) {
        g_DebugConsole->Output("draw_tilemap() - couldn't find specified tilemap\n");
        return;
    }
    // LayerElement_DrawTilemap would return silently without tiles; here the script is told.
    if (!t->tiles) {
        Error_Show("draw_tilemap() - tilemap element corrupted", false);
        return;
    }
    // The null layer makes the drawer use the position from the script and the depth of the
    // calling instance, or 0 when there is none.
    LayerElement_DrawTilemap(g_DrawState.viewRect, nullptr, t, Arg_GetFloat(args, 1), Arg_GetFloat(args, 2),
                             CallerDepth(self));
}

void F_DrawTile(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    SetNumber(result, -1);
    if (!Layer_CheckCount(argc, 5, "draw_tile() - wrong number of arguments")) return;
    const CBackground* set = Background_Data(Arg_GetInt32(args, 0));
    if (!set) {
        g_DebugConsole->Output("draw_tile() - couldn't find specified tilemap\n");
        return;
    }
    const uint32_t cell = Arg_GetUInt32(args, 1);
    // The index is checked after the global mask, the same way Tile_DrawSingle reads it. In a set
    // of 64 tiles, index 63 is the last one accepted.
    if ((cell & Tile_GlobalMask & kTileIndexMask) >= uint32_t(set->tileCount)) {
        g_DebugConsole->Output("draw_tile() - tile index outside tile set count\n");
        return;
    }
    Tile_DrawSingle(g_DrawState.viewRect, Arg_GetInt32(args, 0), cell, Arg_GetFloat(args, 2), Arg_GetFloat(args, 3),
                    Arg_GetFloat(args, 4), CallerDepth(self));
}

}  // namespace

void LayerDraw_RegisterBuiltins()
{
    // The counts 3 and 5 match those the two functions check for themselves, so they have to be
    // changed together.
    Builtin_Register("draw_tilemap", F_DrawTilemap, 3, 1);
    Builtin_Register("draw_tile", F_DrawTile, 5, 1);
}
