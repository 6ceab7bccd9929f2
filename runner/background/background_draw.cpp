// Drawing backgrounds and the draw_background builtins. A background with a
// texture-page entry draws through it; one without falls back to its
// runtime texture.
#include "runner/background/background.h"

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/graphics/draw_colour.h"
#include "runner/graphics/texture_page.h"
#include "runner/run/rooms.h"
#include "runner/core/runstate.h"
#include "runner/sprite/sprite.h"

namespace {

// Single precision, to match the float angles it converts.
constexpr float kPi = 3.1415927f;

// The texture-page and texture draw calls below are handed radians, while scripts and the
// CBackground functions use degrees: 90 becomes about 1.5708.
float Radians(float degrees) { return degrees * kPi / 180.0f; }

}  // namespace

void CBackground_Draw(CBackground* b, float x, float y)
{
    // A null background draws nothing, and each draw function here makes the same test before it
    // touches b.
    if (!b) return;
    if (b->entry) TPage_Draw(b->entry, x, y);
    else Texture_Draw(b->texture, x, y);
}

// The angle is in degrees and is converted here, so callers must not convert it first. The entry
// is preferred over the runtime texture, as in the other draw functions.
void CBackground_DrawExt(CBackground* b, float x, float y, float xscale, float yscale, float angle, uint32_t colour,
                         float alpha)
{
    if (!b) return;
    if (b->entry) TPage_DrawExt(b->entry, 0, 0, x, y, xscale, yscale, Radians(angle), colour, alpha);
    else Texture_DrawExt(b->texture, 0, 0, x, y, xscale, yscale, Radians(angle), colour, alpha);
}

void CBackground_DrawStretched(CBackground* b, float x, float y, float width, float height, uint32_t colour,
                               float alpha)
{
    // The negated comparisons also turn away NaN sizes. A zero or negative target size draws
    // nothing, so stretching cannot mirror, and the checks on b's own size keep the divisions
    // below from dividing by zero.
    if (!b || !(width > 0) || !(height > 0) || b->width <= 0 || b->height <= 0) return;
    // The stretch becomes a scale: a 64 pixel wide background drawn 160 wide gets an xscale of
    // 2.5.
    CBackground_DrawExt(b, x, y, width / float(b->width), height / float(b->height), 0, colour, alpha);
}

// The rectangle is in the background's own pixels and the scale applies to that part. Rotation is
// fixed at 0; CBackground_DrawGeneral is the form that takes an angle.
void CBackground_DrawPart(CBackground* b, float left, float top, float width, float height, float x, float y,
                          float xscale, float yscale, uint32_t colour, float alpha)
{
    if (!b) return;
    if (b->entry) TPage_DrawPartExt(b->entry, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
    else Texture_DrawPartExt(b->texture, left, top, width, height, x, y, xscale, yscale, 0, colour, alpha);
}

void CBackground_DrawGeneral(CBackground* b, float left, float top, float width, float height, float x, float y,
                             float xscale, float yscale, float angle, uint32_t c1, uint32_t c2, uint32_t c3,
                             uint32_t c4, float alpha)
{
    if (!b) return;
    // Converted once, ahead of the branch, so both paths draw with the same angle.
    const float a = Radians(angle);
    if (b->entry)
        TPage_DrawGeneral(b->entry, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
    else Texture_DrawGeneral(b->texture, left, top, width, height, x, y, xscale, yscale, a, c1, c2, c3, c4, alpha);
}

void CBackground_DrawTiled(CBackground* b, float x, float y, float xscale, float yscale, bool htiled, bool vtiled,
                           float left, float top, float width, float height, uint32_t colour, float alpha)
{
    if (!b) return;
    if (b->entry)
        TPage_DrawTiled(b->entry, 0, 0, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour, alpha);
    else
        Texture_DrawTiled(b->texture, 0, 0, x, y, xscale, yscale, htiled, vtiled, left, top, width, height, colour,
                          alpha);
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

// Fetches argument n, counted from 0 with the background index as argument 0, and narrows it to
// float for the draw calls.
float F(Value* args, int n) { return float(Arg_GetReal(args, n)); }
// Turns the stored alpha into the 0 to 1 form that the draw calls take: 255 gives 1.0 and 128
// gives about 0.502. The float divisor matters, as a whole-number division would drop the
// fraction.
float DrawAlpha() { return float(Draw_Alpha) / 255.0f; }

// Layer-format data keeps its backgrounds as sprites.
struct Target {
    // After a successful Find exactly one of the two pointers is set, so the builtins test sprite
    // and otherwise use background without another null check.
    CBackground* background = nullptr;
    CSprite* sprite = nullptr;
};

// Resolves argument 0 to a drawable. The same script index is looked up among the sprites when
// Run_LayeredRooms is set and among the backgrounds otherwise; one table never stands in for the
// other.
bool Find(Value* args, Target* t)
{
    const int32_t index = Arg_GetInt32(args, 0);
    if (Run_LayeredRooms) t->sprite = Sprite_Data(index);
    else t->background = Background_Data(index);
    if (t->background || t->sprite) return true;
    // Reached when the chosen table has nothing at that index. The builtin then returns without
    // drawing and leaves its result untouched.
    Error_Report("Trying to draw non-existing background.", false);
    return false;
}

// Declares t and returns from the enclosing function when nothing was found. It therefore needs a
// void function with a parameter named args, and it is written without a semicolon, since it ends
// in a complete statement.
#define TARGET   \
    Target t;    \
    if (!Find(args, &t)) return;

void F_DrawBackground(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    if (t.sprite) CSprite_DrawSimple(t.sprite, 0, F(args, 1), F(args, 2));
    else CBackground_Draw(t.background, F(args, 1), F(args, 2));
}

// Arguments 1 and 2 are the position, 3 and 4 the scale, 5 the angle, 6 the colour and 7 the
// alpha. The sprite call gets the angle in degrees as given; only the background path converts to
// radians. Sprites draw their image 0 throughout.
void F_DrawBackgroundExt(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    if (t.sprite)
        CSprite_Draw(t.sprite, 0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), Arg_GetUInt32(args, 6),
                     F(args, 7));
    else
        CBackground_DrawExt(t.background, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                            Arg_GetUInt32(args, 6), F(args, 7));
}

// Arguments 1 to 4 are the source rectangle and 5 and 6 the position, in both part builtins.
// Scale, colour and alpha come from the caller because the plain form has just seven arguments,
// and reading further would run past its array.
void Part(const Target& t, Value* args, float xs, float ys, uint32_t colour, float alpha)
{
    if (t.sprite)
        CSprite_DrawPart(t.sprite, 0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6), xs, ys,
                         colour, alpha);
    else
        CBackground_DrawPart(t.background, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                             xs, ys, colour, alpha);
}

// Unscaled and white, which leaves the colours untinted, at the current drawing alpha.
void F_DrawBackgroundPart(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Part(t, args, 1, 1, 0xFFFFFF, DrawAlpha());
}

void F_DrawBackgroundPartExt(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Part(t, args, F(args, 7), F(args, 8), Arg_GetUInt32(args, 9), F(args, 10));
}

// Takes the part's six arguments, then scale in 7 and 8, angle in 9, a colour for each corner in
// 10 to 13 and alpha in 14.
void F_DrawBackgroundGeneral(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    const uint32_t c1 = Arg_GetUInt32(args, 10), c2 = Arg_GetUInt32(args, 11), c3 = Arg_GetUInt32(args, 12),
                   c4 = Arg_GetUInt32(args, 13);
    if (t.sprite)
        CSprite_DrawGeneral(t.sprite, 0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6),
                            F(args, 7), F(args, 8), F(args, 9), c1, c2, c3, c4, F(args, 14));
    else
        CBackground_DrawGeneral(t.background, F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5),
                                F(args, 6), F(args, 7), F(args, 8), F(args, 9), c1, c2, c3, c4, F(args, 14));
}

// Arguments 1 and 2 are the position, 3 and 4 the target size in pixels rather than a scale.
void Stretched(const Target& t, Value* args, uint32_t colour, float alpha)
{
    if (t.sprite) CSprite_DrawStretched(t.sprite, 0, F(args, 1), F(args, 2), F(args, 3), F(args, 4), colour, alpha);
    else CBackground_DrawStretched(t.background, F(args, 1), F(args, 2), F(args, 3), F(args, 4), colour, alpha);
}

void F_DrawBackgroundStretched(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Stretched(t, args, 0xFFFFFF, DrawAlpha());
}

void F_DrawBackgroundStretchedExt(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Stretched(t, args, Arg_GetUInt32(args, 5), F(args, 6));
}

// Tiles in both directions over a region that starts at 0, 0 and has the current room's size. The
// position shifts the pattern, not the region.
void Tiled(const Target& t, float x, float y, float xs, float ys, uint32_t colour, float alpha)
{
    // Before any room is current the region is 0 by 0, which avoids reading through a null room.
    const float w = Run_CurrentRoom ? float(Run_CurrentRoom->width) : 0;
    const float h = Run_CurrentRoom ? float(Run_CurrentRoom->height) : 0;
    if (t.sprite) CSprite_DrawTiled(t.sprite, 0, x, y, xs, ys, true, true, 0, 0, w, h, colour, alpha);
    else CBackground_DrawTiled(t.background, x, y, xs, ys, true, true, 0, 0, w, h, colour, alpha);
}

void F_DrawBackgroundTiled(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Tiled(t, F(args, 1), F(args, 2), 1, 1, 0xFFFFFF, DrawAlpha());
}

// Arguments 3 and 4 are the scale of one tile, 5 the colour and 6 the alpha.
void F_DrawBackgroundTiledExt(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    TARGET
    Tiled(t, F(args, 1), F(args, 2), F(args, 3), F(args, 4), Arg_GetUInt32(args, 5), F(args, 6));
}

}  // namespace

void Background_RegisterDrawFunctions()
{
    // Each count includes the background index, so the highest argument a function may read is its
    // count minus one: draw_background_general has 15 and reads up to 14. Raise the count together
    // with any new argument.
    static const struct {
        const char* name;
        BuiltinFn function;
        int32_t count;
    } kEntries[] = {
        {"draw_background", F_DrawBackground, 3},
        {"draw_background_ext", F_DrawBackgroundExt, 8},
        {"draw_background_part", F_DrawBackgroundPart, 7},
        {"draw_background_part_ext", F_DrawBackgroundPartExt, 11},
        {"draw_background_general", F_DrawBackgroundGeneral, 15},
        {"draw_background_stretched", F_DrawBackgroundStretched, 5},
        {"draw_background_stretched_ext", F_DrawBackgroundStretchedExt, 7},
        {"draw_background_tiled", F_DrawBackgroundTiled, 3},
        {"draw_background_tiled_ext", F_DrawBackgroundTiledExt, 7},
    };
    // Registers in table order, so inserting or moving a row changes the order in which the
    // builtins enter the registry.
    for (const auto& e : kEntries) Builtin_Register(e.name, e.function, e.count, 0);
}
