// Circular shapes from triangle strips of inner and outer vertex pairs: a
// sprite frame wrapped round a ring, a disc of concentric bands that can
// flow outward, and a flat ring with its own inner and outer colours. And
// the plain text of a line with tags, for measuring.
#include <cmath>

#include "game/scripts/markup_tags.h"

using namespace coderefs;

namespace {
constexpr int32_t kTriangleStrip = 5;  // pr_trianglestrip
constexpr double kWhite = 16777215;

// One textured strip round the centre from direction `start`, `segments`
// steps of `step` degrees towards decreasing angles, u running 0 to 1.
void TexturedStrip(const Script& s, const Val& texture, const Val& x, const Val& y, const Val& start, double step,
                   double segments, const Val& innerRadius, const Val& innerV, const Val& outerRadius,
                   const Val& outerV, const Val& colour, const Val& alpha)
{
    s.call(fn_draw_primitive_begin_texture, kTriangleStrip, texture);
    // The callers make sure segments is a whole number of at least 1, so this division holds and
    // the last step lands on u = 1. The loop below includes both ends: 32 segments give 33 pairs,
    // 66 vertices.
    const double du = 1 / segments;
    for (double k = 0; k <= segments; ++k) {
        // Directions grow counterclockwise in GameMaker, so subtracting walks the strip clockwise
        // on screen.
        const Val d = start - k * step;
        // Inner before outer at each step: a triangle strip joins each new vertex to the two
        // before it, so the alternation fills the band between the radii with no holes.
        s.call(fn_draw_vertex_texture_colour, x + s.call(fn_lengthdir_x, innerRadius, d),
               y + s.call(fn_lengthdir_y, innerRadius, d), k * du, innerV, colour, alpha);
        s.call(fn_draw_vertex_texture_colour, x + s.call(fn_lengthdir_x, outerRadius, d),
               y + s.call(fn_lengthdir_y, outerRadius, d), k * du, outerV, colour, alpha);
    }
    s.call(fn_draw_primitive_end);
}
}  // namespace

// The ring is centred on radius r and reaches half to either side. The segment total is shared
// among the repeats and rounded up: 32 segments over 3 repeats give 11 each, 33 in all, with a
// span of 120 degrees per repeat.
void tsl_Script_draw_tex_ring(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val sprite = s.argument(0), frame = s.argument(1), x = s.argument(2), y = s.argument(3);
    const Val r = s.argument(4);
    const Val start = s.argument_or(5, 0);
    const Val total = s.argument_or(6, 32);
    // A half thickness that is missing, zero or negative falls back to half the sprite's height,
    // which shows the image at its own height across the ring.
    const Val half = s.argument_count() > 7 && Val(s.argument(7)) > 0 ? Val(s.argument(7))
                                                                         : s.call(fn_sprite_get_height, sprite) / 2;
    const Val repeats = s.argument_or(8, 1);
    const Val colour = s.argument_or(9, kWhite);
    const Val alpha = s.argument_or(10, 1);

    const double n = std::trunc(repeats.real());
    const double m = s.call(fn_ceil, total / repeats).real();
    // Comes before the early return, so a call that draws nothing still switches texture repeat
    // on.
    s.call(fn_texture_set_repeat, true);
    // Without a segment there is no direction to step to.
    if (!(n >= 1) || !(m >= 1) || !std::isfinite(m)) return;
    // Past the guard n is at least 1, hence repeats too, and m is finite and at least 1, so
    // neither division can meet a zero.
    const double span = 360 / repeats.real();
    const double step = span / m;
    // Each repeat is a strip of its own because u has to start again at 0. With v at 1 on the
    // inner rim and 0 on the outer, the top of the image faces outwards.
    for (double j = 0; j < n; ++j)
        TexturedStrip(s, s.call(fn_sprite_get_texture, sprite, frame), x, y, start - j * span, step, m, r - half, 1,
                      r + half, 0, colour, alpha);
}

void tsl_Script_draw_tex_radial(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val sprite = s.argument(0), frame = s.argument(1), x = s.argument(2), y = s.argument(3);
    const Val radius = s.argument(4);
    const Val start = s.argument_or(5, 0);
    // Unlike draw_tex_ring, the count is halved and then applies to each repeat: the default 32
    // gives 16 segments, and 4 repeats give 64 round the disc.
    const double segments = s.call(fn_floor, s.argument_or(6, 32) / 2).real();
    const double bands = s.call(fn_floor, s.argument_or(7, 1)).real();
    const double repeats = s.call(fn_floor, s.argument_or(8, 1)).real();
    // fmod keeps the sign of its input, so a phase of -0.25 stays -0.25 here and becomes 0.75 on
    // the next line.
    double f = std::fmod(s.argument_or(9, 0).real(), 1.0);
    if (f < 0) f += 1;
    if (!(f < 1)) f = 0;  // not a number, or a remainder that rounded up to 1
    const Val colour = s.argument_or(10, kWhite);
    const Val alpha = s.argument_or(11, 1);

    const Val texture = s.call(fn_sprite_get_texture, sprite, frame);
    s.call(fn_texture_set_repeat, true);
    // Fewer than one band or two segments leaves no shape to draw.
    if (!(bands >= 1) || !(segments >= 1) || !std::isfinite(bands) || !std::isfinite(segments)) return;
    const double span = 360 / repeats;
    const double step = span / segments;
    const Val w = radius / bands;
    // A shifted pattern splits one band between the centre and the rim, leaving one whole band
    // fewer.
    const double full = f != 0 ? bands - 1 : bands;

    // Draws one band all the way round. With repeats below 1 the loop never runs, so the infinite
    // span from a zero count is not used.
    auto band = [&](const Val& inner, const Val& innerV, const Val& outer, const Val& outerV) {
        for (double i = 0; i < repeats; ++i)
            TexturedStrip(s, texture, x, y, start - i * span, step, segments, inner, innerV, outer, outerV, colour,
                          alpha);
    };
    // With radius 100, 4 bands and f 0.25, w is 25: this centre piece covers 0 to 6.25, three
    // whole bands reach 81.25, and the rim piece fills the rest to 100. The two pieces show v from
    // 0.25 to 0 and from 1 to 0.25, together one full image, so raising f moves the pattern
    // outward and the wrap from 1 to 0 does not show.
    if (f != 0) band(0, f, w * f, 0);
    for (double b = 0; b < full; ++b) band(w * (b + f), 1, w * (b + f + 1), 0);
    if (f != 0) band(radius - w * (1 - f), 1, radius, f);
}

// The width is measured inwards from r, so the outer edge stays put when it changes. The scales
// stretch the offsets from the centre only, giving an ellipse when they differ.
void tsl_Script_draw_ring_color(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(0);
    const Val x = s.call(fn_round, Val(s.argument(0)));
    const Val y = s.call(fn_round, Val(s.argument(1)));
    const Val r = s.argument(2);
    Val width = s.argument(3);
    const Val outer = s.argument(4);
    const Val inner = s.argument_or(5, outer);
    const Val sx = s.argument_or(6, 1), sy = s.argument_or(7, 1);
    if (!(r > 0)) return;
    if (width < 0) width = 0;
    // A width beyond the radius gives inner radius 0, a filled disc; r 50 with width 8 gives 42.
    // The result lives in the calling instance's inr, which this call overwrites.
    s.my(var::inr) = width > r ? Val(0) : r - width;
    s.call(fn_draw_primitive_begin, kTriangleStrip);
    // 36 steps of 10 degrees need 37 pairs: the last, at 360 degrees, repeats the first and closes
    // the ring.
    for (int i = 0; i <= 36; ++i) {
        const Val inr = s.my(var::inr);
        s.call(fn_draw_vertex_colour, x + s.call(fn_lengthdir_x, inr, 10 * i) * sx,
               y + s.call(fn_lengthdir_y, inr, 10 * i) * sy, inner, 1);
        s.call(fn_draw_vertex_colour, x + s.call(fn_lengthdir_x, r, 10 * i) * sx,
               y + s.call(fn_lengthdir_y, r, 10 * i) * sy, outer, 1);
    }
    s.call(fn_draw_primitive_end);
}

void tsl_Script_get_base_string(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    Val text = s.argument(0);
    // Each search runs on the text the last collapse returned, and the loop stops when no tag is
    // found. It therefore ends only if Markup_Collapse does away with the tag it is given.
    for (MarkupTag tag; Markup_FirstTag(s, text, &tag);) text = Markup_Collapse(s, text, tag);
    s.ret(text);
}
