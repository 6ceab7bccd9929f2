// Drawing sprite frames: culling, the texture-page draws, the entry points of
// compiled code and the sprite-drawing builtins.
#include <algorithm>
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/draw_state.h"
#include "runner/graphics/matrices.h"
#include "runner/graphics/saturate.h"
#include "runner/graphics/texture_page.h"
#include "runner/object/instance.h"
#include "runner/run/rooms.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"
#include "runner/sprite/vector_sprite.h"

// Draws sprite frames for compiled code, for the drawing builtins and for callers that hold a
// sprite index. The entry points turn the index into a CSprite and settle the frame number, then
// call one of the CSprite_Draw functions, which ignore null or empty sprites and branch on the
// sprite's kind. Bitmap frames go to the TPage functions when the sprite has page entries and to
// the Texture functions otherwise, and a false result is logged. The variable below is the
// instance being drawn: Graphics_DrawSelf sets it around its draw, and DrawSkeleton reads it.
CInstance* Draw_CurrentInstance = nullptr;

namespace {

constexpr float kPi = 3.1415927410125732f;

// Turns the global alpha, held on a scale of 255, into the fraction the draw functions take: 255
// gives 1.0 and 51 gives 0.2. It serves calls without an alpha argument, such as the plain part,
// stretched and tiled draws.
float DrawAlpha() { return float(Draw_Alpha) / 255.0f; }

// Chooses between the two storage forms of a bitmap sprite. Page entries win: a sprite that has
// them is drawn through them even if its texture list is filled too.
bool DataForm(const CSprite* s) { return !s->pages.empty(); }

int32_t TextureOf(const CSprite* s, int32_t frame)
{
    // The frame is wrapped before the lookup. The size test covers a sprite with fewer textures
    // than frames, for which -1 is passed on in place of a texture.
    const size_t f = size_t(CSprite_WrapFrame(s, frame));
    return f < s->textures.size() ? s->textures[f] : -1;
}

// A sprite may have no name, and a null pointer must not reach the %s.
void Failed(const CSprite* s) { g_MainConsole->Output("Error attempting to draw sprite %s\n", s->name ? s->name : ""); }

// The reach of a whole-frame draw at that scale; infinite, so never outside,
// for a sprite too large to cull.
float Reach(const CSprite* s, float xscale, float yscale)
{
    // The marker is a sentinel and not a length, so it has to be caught before it is multiplied by
    // a scale.
    if (s->cullRadius == kSpriteNeverCulled) return INFINITY;
    const float r = float(s->cullRadius);
    // Mirrored draws have negative scales, hence the absolute values. A radius of 20 at scales -2
    // and 1 reaches 40, the larger of the two axes.
    return std::max(std::fabs(r * xscale), std::fabs(r * yscale));
}

}  // namespace

// Treats a draw as a circle of radius r around (cx, cy) and returns true when it lies wholly
// beyond one side of the cull rectangle. The comparisons are strict, so a circle that just touches
// an edge is kept: with the left edge at 0 and r = 10, cx = -10 is drawn and cx = -11 is culled.
// An infinite r is less than nothing and therefore never culls.
bool Sprite_Culled(float cx, float cy, float r)
{
    if (g_Projection.ortho2d) return false;
    // Must run before localRect is read below, since the rectangle follows the current drawing
    // state. Its elements are used as left, top, right and bottom.
    Graphics_UpdateCullRect();
    const int32_t* c = g_DrawState.localRect;
    return r < float(c[1]) - cy || r < cy - float(c[3]) || r < float(c[0]) - cx || r < cx - float(c[2]);
}

namespace {

// The instance being drawn is the one whose skeleton state poses and hears
// the animation's events.
void DrawSkeleton(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                  uint32_t colour, float alpha)
{
    // The previous instance is saved and put back after the draw, so a skeleton drawn in the
    // middle of another one leaves the outer pose's instance in place.
    CInstance* before = Skeleton_CurrentInstance;
    Skeleton_CurrentInstance = Draw_CurrentInstance;
    SkeletonSprite_DrawForInstance(s, frame, x, y, xscale, yscale, angle, colour, alpha);
    Skeleton_CurrentInstance = before;
}

}  // namespace

// The full draw with scale, rotation, blend and alpha. The position is where the sprite's origin
// lands, and the angle is in degrees.
void CSprite_Draw(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                  uint32_t colour, float alpha)
{
    if (!s || s->frameCount <= 0) return;
    // Skeleton sprites skip the cull test, as does everything in 3D mode, where a flat rectangle
    // does not describe what is visible.
    if (!g_DrawState.mode3d && s->kind != kSpriteSkeleton && Sprite_Culled(x, y, Reach(s, xscale, yscale))) return;
    if (s->kind == kSpriteVector)
        return CSprite_DrawVector(s, frame, float(s->xorigin), float(s->yorigin), x, y, xscale, yscale, angle, colour,
                                  alpha);
    // Vector and skeleton draws receive the angle as it came in; the conversion to radians below
    // applies to the bitmap calls.
    if (s->kind == kSpriteSkeleton) return DrawSkeleton(s, frame, x, y, xscale, yscale, angle, colour, alpha);
    // From here on the sprite is known to hold bitmap frames, which DataForm and TextureOf rely
    // on. Other kinds draw nothing and log nothing.
    if (s->kind != kSpriteBitmap) return;
    const bool ok = DataForm(s) ? TPage_DrawExt(CSprite_GetPage(s, frame), float(s->xorigin), float(s->yorigin), x, y,
                                                xscale, yscale, angle * kPi / 180.0f, colour, alpha)
                                : Texture_DrawExt(TextureOf(s, frame), float(s->xorigin), float(s->yorigin), x, y,
                                                  xscale, yscale, angle * kPi / 180.0f, colour, alpha);
    if (!ok) Failed(s);
}

// The draw without scale, rotation or blend. Vector and skeleton sprites get the neutral values
// spelled out: scale 1, angle 0, white and alpha 1.
void CSprite_DrawSimple(CSprite* s, int32_t frame, float x, float y)
{
    if (!s || s->frameCount <= 0) return;
    if (s->kind != kSpriteSkeleton && Sprite_Culled(x, y, Reach(s, 1, 1))) return;
    if (s->kind == kSpriteVector)
        return CSprite_DrawVector(s, frame, float(s->xorigin), float(s->yorigin), x, y, 1, 1, 0, 0xFFFFFF, 1);
    if (s->kind == kSpriteSkeleton) return DrawSkeleton(s, frame, x, y, 1, 1, 0, 0xFFFFFF, 1);
    if (s->kind != kSpriteBitmap) return;
    // The simple calls take no origin, so it is subtracted here: x = 100 with an origin of 16 puts
    // the left edge of the frame at 84.
    const float dx = x - float(s->xorigin), dy = y - float(s->yorigin);
    const bool ok = DataForm(s) ? TPage_Draw(CSprite_GetPage(s, frame), dx, dy) : Texture_Draw(TextureOf(s, frame), dx, dy);
    if (!ok) Failed(s);
}

// Draws a rectangle cut from a bitmap frame. The sprite's origin plays no part, so x and y place
// the cut piece itself and not the point the whole sprite would hang from. No cull test is made
// here.
void CSprite_DrawPart(CSprite* s, int32_t frame, float left, float top, float width, float height, float x, float y,
                      float xscale, float yscale, uint32_t colour, float alpha)
{
    if (!s || s->frameCount <= 0 || s->kind != kSpriteBitmap) return;
    const bool ok = DataForm(s) ? TPage_DrawPartExt(CSprite_GetPage(s, frame), left, top, width, height, x, y, xscale,
                                                    yscale, 0, colour, alpha)
                                : Texture_DrawPartExt(TextureOf(s, frame), left, top, width, height, x, y, xscale,
                                                      yscale, 0, colour, alpha);
    if (!ok) Failed(s);
}

// Draws a cut rectangle with scale, rotation and a colour for each corner. Culling cannot use
// Reach, because the piece is neither the whole frame nor placed by the origin; a circle around
// the rotated rectangle is worked out instead.
void CSprite_DrawGeneral(CSprite* s, int32_t frame, float left, float top, float width, float height, float x,
                         float y, float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                         uint32_t c4, float alpha)
{
    if (!s || s->frameCount <= 0 || s->kind != kSpriteBitmap) return;
    const float a = angle * kPi / 180.0f;
    const float scale = std::max(xscale, yscale);
    // The centre is half the width along the rotated x axis plus half the height along the rotated
    // y axis. Screen y grows downwards, which is why the sine is subtracted for cy. For a 40 by 20
    // piece at scale 1, angle 0 gives (x + 20, y + 10) and angle 90 gives (x + 10, y - 20).
    const float cx = x + (std::cos(a) * width / 2 + std::sin(a) * height / 2) * scale;
    const float cy = y - (std::sin(a) * width / 2 - std::cos(a) * height / 2) * scale;
    // Half the diagonal reaches the corners at any angle; for 40 by 20 at scale 1 that is about
    // 22.4.
    const float r = std::sqrt(width * width + height * height) * scale / 2;
    if (Sprite_Culled(cx, cy, r)) return;
    const bool ok = DataForm(s) ? TPage_DrawGeneral(CSprite_GetPage(s, frame), left, top, width, height, x, y, xscale,
                                                    yscale, a, c1, c2, c3, c4, alpha)
                                : Texture_DrawGeneral(TextureOf(s, frame), left, top, width, height, x, y, xscale,
                                                      yscale, a, c1, c2, c3, c4, alpha);
    if (!ok) Failed(s);
}

// Fits the whole frame into a w by h box whose top left corner is (x, y). It works by turning the
// wanted size into scales and passing an origin of 0, so the sprite's own origin is ignored.
// Skeleton sprites draw nothing.
void CSprite_DrawStretched(CSprite* s, int32_t frame, float x, float y, float w, float h, uint32_t colour, float alpha)
{
    // The negated comparisons also turn away NaN sizes, and the checks on the sprite's own size
    // keep the divisions below from dividing by zero.
    if (!s || s->frameCount <= 0 || !(w > 0) || !(h > 0) || s->width <= 0 || s->height <= 0) return;
    // A sprite 32 wide stretched to w = 64 gets xs = 2.
    const float xs = w / float(s->width), ys = h / float(s->height);
    if (s->kind == kSpriteVector) return CSprite_DrawVector(s, frame, 0, 0, x, y, xs, ys, 0, colour, alpha);
    if (s->kind != kSpriteBitmap) return;
    const bool ok = DataForm(s) ? TPage_DrawExt(CSprite_GetPage(s, frame), 0, 0, x, y, xs, ys, 0, colour, alpha)
                                : Texture_DrawExt(TextureOf(s, frame), 0, 0, x, y, xs, ys, 0, colour, alpha);
    if (!ok) Failed(s);
}

// Repeats a frame over the given area, along x when htiled is set and along y when vtiled is set.
// The repetition is left to the vector, page or texture routine; what is decided here is which of
// them runs.
void CSprite_DrawTiled(CSprite* s, int32_t frame, float x, float y, float xscale, float yscale, bool htiled,
                       bool vtiled, float areaLeft, float areaTop, float areaWidth, float areaHeight, uint32_t colour,
                       float alpha)
{
    if (s && s->frameCount > 0 && s->kind == kSpriteVector)
        return CSprite_DrawVectorTiled(s, frame, x, y, xscale, yscale, htiled, vtiled, areaLeft, areaTop, areaWidth,
                                       areaHeight, colour, alpha);
    if (!s || s->frameCount <= 0 || s->kind != kSpriteBitmap) return;
    // Unlike in the vector call above, the origin is handed over explicitly to the bitmap
    // routines.
    const float xo = float(s->xorigin), yo = float(s->yorigin);
    const bool ok = DataForm(s) ? TPage_DrawTiled(CSprite_GetPage(s, frame), xo, yo, x, y, xscale, yscale, htiled,
                                                  vtiled, areaLeft, areaTop, areaWidth, areaHeight, colour, alpha)
                                : Texture_DrawTiled(TextureOf(s, frame), xo, yo, x, y, xscale, yscale, htiled, vtiled,
                                                    areaLeft, areaTop, areaWidth, areaHeight, colour, alpha);
    if (!ok) Failed(s);
}

// Draws a frame onto four freely placed corners. It needs page entries: a sprite in the texture
// form is passed over without a message.
void CSprite_DrawPos(CSprite* s, int32_t frame, float x1, float y1, float x2, float y2, float x3, float y3, float x4,
                     float y4, uint32_t colour, float alpha)
{
    if (!s || s->frameCount <= 0 || s->kind != kSpriteBitmap || !DataForm(s)) return;
    if (!TPage_DrawPos(CSprite_GetPage(s, frame), x1, y1, x2, y2, x3, y3, x4, y4, colour, alpha)) Failed(s);
}

void SpriteDraw(int32_t sprite, int32_t frame, float x, float y, float xscale, float yscale, float angle,
                uint32_t colour, float alpha)
{
    // An index without a sprite gives a null pointer here, which CSprite_Draw ignores.
    CSprite_Draw(Sprite_Data(sprite), frame, x, y, xscale, yscale, angle, colour, alpha);
}

// ---- compiled code ----

namespace {

// A negative subimage means the instance's current image_index. Without an instance there is
// nothing to replace it with, so the negative number goes on unchanged.
int32_t Subimage(const CInstance* self, int32_t subimage)
{
    return subimage >= 0 || !self ? subimage : Saturate_ToInt32(self->image_index);
}

}  // namespace

void Graphics_DrawSprite(CInstance* self, int32_t sprite, int32_t subimage, float x, float y)
{
    CSprite_DrawSimple(Sprite_Data(sprite), Subimage(self, subimage), x, y);
}

void Graphics_DrawSpriteExt(CInstance* self, int32_t sprite, int32_t subimage, float x, float y, float xscale,
                            float yscale, float angle, uint32_t colour, float alpha)
{
    CSprite_Draw(Sprite_Data(sprite), Subimage(self, subimage), x, y, xscale, yscale, angle, colour, alpha);
}

// Compiled code passes neither scale, colour nor alpha here, so the part is drawn at scale 1, in
// white and with the global alpha.
void Graphics_DrawSpritePart(CInstance* self, int32_t sprite, int32_t subimage, float left, float top, float width,
                             float height, float x, float y)
{
    CSprite_DrawPart(Sprite_Data(sprite), Subimage(self, subimage), left, top, width, height, x, y, 1, 1, 0xFFFFFF,
                     DrawAlpha());
}

// Draws an instance from its own position, scale, angle, blend and alpha. While it runs,
// Draw_CurrentInstance is this instance, so a skeleton sprite picks up the right animation state.
void Graphics_DrawSelf(CInstance* self)
{
    // A null self and an instance without a valid sprite end in the same error below.
    CSprite* s = self ? Sprite_Data(self->sprite_index) : nullptr;
    if (!s) {
        Error_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    CInstance* before = Draw_CurrentInstance;
    Draw_CurrentInstance = self;
    // The instance keeps its blend with red and blue exchanged.
    const uint32_t b = self->image_blend;
    // The top byte and green stay where they are while the outer two colour bytes trade places:
    // 0x00112233 becomes 0x00332211.
    const uint32_t blend = (b & 0xFF00FF00u) | (b >> 16 & 0xFF) | (b & 0xFF) << 16;
    // The index is floored before the conversion: 2.7 shows frame 2, and -0.5 becomes -1 where
    // plain truncation would give 0.
    CSprite_Draw(s, Saturate_ToInt32(std::floor(self->image_index)), self->x, self->y, self->image_xscale,
                 self->image_yscale, self->image_angle, blend, self->image_alpha);
    // Restored rather than cleared, because this draw may run inside that of another instance.
    Draw_CurrentInstance = before;
}

// ---- builtins ----

bool Graphics_GetSpriteArgs(CInstance* self, Value* args, CSprite** sprite, int32_t* subimage)
{
    *subimage = Arg_GetInt32(args, 1);
    // The subimage is settled before the sprite is looked up, so it has been written even when the
    // function returns false.
    if (*subimage < 0 && self) *subimage = Saturate_ToInt32(std::floor(self->image_index));
    *sprite = Sprite_Data(Arg_GetInt32(args, 0));
    if (*sprite) return true;
    Error_Report("Trying to draw non-existing sprite.", false);
    return false;
}

namespace {

// Reads a numeric argument and narrows it to the float the draw functions take.
float F(Value* args, int n) { return float(Arg_GetReal(args, n)); }

// The builtins that only bitmap sprites support.
bool Refuses(const CSprite* s, const char* name)
{
    // The sprite must not be null here, so callers check that first. Without this test the draw
    // function would return silently for other kinds, and the script would get no error.
    if (s->kind == kSpriteBitmap) return false;
    char text[128];
    std::snprintf(text, sizeof text, "%s: not supported for %s", name,
                  s->kind == kSpriteVector ? "vector sprites" : "skeleton based sprites");
    Error_Report(text, false);
    return true;
}

// Declares s and frame in the calling builtin and leaves that builtin when the sprite does not
// exist. It expects parameters named self and args, and fits functions that return void.
#define SPRITE_ARGS                                      \
    CSprite* s;                                          \
    int32_t frame;                                       \
    if (!Graphics_GetSpriteArgs(self, args, &s, &frame)) \
        return;

void F_DrawSprite(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    CSprite_DrawSimple(s, frame, F(args, 2), F(args, 3));
}

void F_DrawSpriteExt(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    CSprite_Draw(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), Arg_GetUInt32(args, 7),
                 F(args, 8));
}

// Looks the sprite up itself instead of using SPRITE_ARGS, so a negative subimage is not replaced
// by the instance's image_index. Arguments 2 to 9 are the four corners as x, y pairs, and 10 is
// the alpha.
void F_DrawSpritePos(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    CSprite* s = Sprite_Data(Arg_GetInt32(args, 0));
    if (!s) {
        Error_Report("Trying to draw non-existing sprite.", false);
        return;
    }
    if (Refuses(s, "draw_sprite_pos")) return;
    CSprite_DrawPos(s, Arg_GetInt32(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7),
                    F(args, 8), F(args, 9), 0xFFFFFFFF, F(args, 10));
}

void F_DrawSpritePart(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    if (Refuses(s, "draw_sprite_part")) return;
    CSprite_DrawPart(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), 1, 1, 0xFFFFFF,
                     DrawAlpha());
}

void F_DrawSpritePartExt(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    if (Refuses(s, "draw_sprite_part_ext")) return;
    CSprite_DrawPart(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                     F(args, 9), Arg_GetUInt32(args, 10), F(args, 11));
}

void F_DrawSpriteGeneral(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    if (Refuses(s, "draw_sprite_general")) return;
    CSprite_DrawGeneral(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), F(args, 7), F(args, 8),
                        F(args, 9), F(args, 10), Arg_GetUInt32(args, 11), Arg_GetUInt32(args, 12),
                        Arg_GetUInt32(args, 13), Arg_GetUInt32(args, 14), F(args, 15));
}

void F_DrawSpriteStretched(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    CSprite_DrawStretched(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), 0xFFFFFF, DrawAlpha());
}

void F_DrawSpriteStretchedExt(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    CSprite_DrawStretched(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetUInt32(args, 6),
                          F(args, 7));
}

// Tiles in both directions over the area of the current room, starting at (0, 0). Without a
// current room the area has no size.
void Tiled(CSprite* s, int32_t frame, float x, float y, float xs, float ys, uint32_t colour, float alpha)
{
    const float w = Run_CurrentRoom ? float(Run_CurrentRoom->width) : 0;
    const float h = Run_CurrentRoom ? float(Run_CurrentRoom->height) : 0;
    CSprite_DrawTiled(s, frame, x, y, xs, ys, true, true, 0, 0, w, h, colour, alpha);
}

void F_DrawSpriteTiled(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    Tiled(s, frame, F(args, 2), F(args, 3), 1, 1, 0xFFFFFF, DrawAlpha());
}

void F_DrawSpriteTiledExt(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    SPRITE_ARGS
    Tiled(s, frame, F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetUInt32(args, 6), F(args, 7));
}

void F_DrawSelf(Value*, CInstance* self, CInstance*, int32_t, Value*) { Graphics_DrawSelf(self); }

}  // namespace

void Sprite_RegisterDrawFunctions()
{
    static const struct {
        // The count has to cover the highest argument the function reads: draw_sprite_general
        // reads up to args[15] and so registers 16.
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"draw_sprite", F_DrawSprite, 4},
        {"draw_sprite_ext", F_DrawSpriteExt, 9},
        {"draw_sprite_pos", F_DrawSpritePos, 11},
        {"draw_sprite_part", F_DrawSpritePart, 8},
        {"draw_sprite_part_ext", F_DrawSpritePartExt, 12},
        {"draw_sprite_general", F_DrawSpriteGeneral, 16},
        {"draw_sprite_stretched", F_DrawSpriteStretched, 6},
        {"draw_sprite_stretched_ext", F_DrawSpriteStretchedExt, 8},
        {"draw_sprite_tiled", F_DrawSpriteTiled, 4},
        {"draw_sprite_tiled_ext", F_DrawSpriteTiledExt, 8},
        {"draw_self", F_DrawSelf, 0},
    };
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
    VectorSprite_RegisterFunctions();
}
