/*
 * Renders one frame of a picture into PNG bytes in memory, and can lay all the frames of a list on
 * one contact sheet. PaintFrame makes a surface of the picture's size, hands it to the painter of
 * its look and encodes the result through Append; ContactSheet calls PaintFrame again for each
 * frame and decodes those bytes. The painters of tiles split the picture into cells and seed a
 * generator for each, so the order in which they take random numbers is part of the result. Glyphs
 * come from faces that Faces opens and owns. A face's size and its loaded glyph are shared state,
 * so code sets the size before it measures and loads a glyph just before it draws.
 */
#include "tools/pictures/paint.h"

#include "tools/pictures/draw_kit.h"
#include "tools/pictures/looks.h"

#include <algorithm>
#include <cmath>

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

namespace pictures {

namespace {

// A pixel of the least alpha: no ink to the eye, but kept by the page
// packer's crop to the pixels it finds.
void MarkPixel(cairo_surface_t* surface, int x, int y)
{
    // Cairo must finish its pending drawing before the pixels are touched directly, and be told
    // afterwards that they changed.
    cairo_surface_flush(surface);
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    // A point outside the surface is ignored. One inside is replaced, not blended, so callers mark
    // pixels that hold no ink.
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t* data = cairo_image_surface_get_data(surface);
    *(reinterpret_cast<uint32_t*>(data + y * cairo_image_surface_get_stride(surface)) + x) = 0x01000000u;
    cairo_surface_mark_dirty(surface);
}

// Text straight into the surface's pixels from FreeType's coverage, so that
// glyphs come out exactly as the face rasterises them.
class TextPen {
public:
    // The size is set on the face itself, not kept in the pen: making a second pen on the same
    // face changes what the first one measures. A width of 0 takes the value of the height.
    TextPen(cairo_surface_t* surface, FT_Face face, int pixelHeight) : surface_(surface), face_(face)
    {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(std::max(1, pixelHeight)));
    }
    int Advance(char32_t c)
    {
        // A nonzero result means failure, and the glyph then counts as having no width. Advances
        // are in 64ths of a pixel, so 640 gives 10.
        if (FT_Load_Char(face_, c, FT_LOAD_DEFAULT)) return 0;
        return int(face_->glyph->advance.x >> 6);
    }
    int Width(const std::u32string& s)
    {
        // A plain sum of advances, without kerning.
        int w = 0;
        for (char32_t c : s) w += Advance(c);
        return w;
    }
    int Ascent() const { return int(face_->size->metrics.ascender >> 6); }
    // FreeType gives the descender as a negative number below the baseline, so it is negated to a
    // depth: -192 gives 3.
    int Descent() const { return int(-face_->size->metrics.descender >> 6); }
    // The left edge of the glyph's ink relative to its pen position.
    int InkLeft(char32_t c)
    {
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER)) return 0;
        return face_->glyph->bitmap_left;
    }
    bool Blank(char32_t c)
    {
        // A glyph that fails to load counts as blank too; Advance gives 0 for it, by which
        // PaintGlyph knows to leave it unmarked.
        return FT_Load_Char(face_, c, FT_LOAD_RENDER) || face_->glyph->bitmap.width == 0;
    }
    void Mark(int x, int y) { MarkPixel(surface_, x, y); }
    // Blends one glyph over what the surface holds and returns its advance in pixels, or 0 if it
    // cannot be loaded. The pen stands at (x, baseline).
    int Draw(char32_t c, int x, int baseline, const Rgb& colour, double alpha)
    {
        if (FT_Load_Char(face_, c, FT_LOAD_RENDER)) return 0;
        const FT_GlyphSlot g = face_->glyph;
        cairo_surface_flush(surface_);
        uint8_t* data = cairo_image_surface_get_data(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const int w = cairo_image_surface_get_width(surface_), h = cairo_image_surface_get_height(surface_);
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                // bitmap_left runs right from the pen and bitmap_top runs up from the baseline, so
                // the top is subtracted: with a baseline of 12 and a top of 9, row 0 lands on y 3.
                const int px = x + g->bitmap_left + int(col), py = baseline - g->bitmap_top + int(row);
                if (px < 0 || py < 0 || px >= w || py >= h) continue;
                // Rows are stepped by the bitmap's pitch, since a row may hold more bytes than its
                // width. Coverage is one byte: 128 at full alpha gives about 0.5.
                const double a = alpha * g->bitmap.buffer[row * unsigned(g->bitmap.pitch) + col] / 255.0;
                if (a <= 0) continue;
                auto* p = reinterpret_cast<uint32_t*>(data + py * stride) + px;
                // Premultiplied "over" in cairo's native ARGB word.
                const double da = ((*p >> 24) & 0xFF) / 255.0, dr = ((*p >> 16) & 0xFF) / 255.0,
                             dg = ((*p >> 8) & 0xFF) / 255.0, db = (*p & 0xFF) / 255.0;
                // Clamped and rounded so that a channel never spills into its neighbour's byte.
                // White at 0.5 over opaque black gives alpha 255 and channels of 128.
                auto q = [](double v) { return uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                *p = q(a + da * (1 - a)) << 24 | q(colour.r * a + dr * (1 - a)) << 16 |
                     q(colour.g * a + dg * (1 - a)) << 8 | q(colour.b * a + db * (1 - a));
            }
        cairo_surface_mark_dirty(surface_);
        return int(g->advance.x >> 6);
    }

private:
    cairo_surface_t* surface_;
    FT_Face face_;
};


// Drawn as a unit circle scaled to half the frame each way, so a frame that is not square gives an
// ellipse. The core's radius swings between 0.26 and 0.38, which keeps it outside the white
// plateau at 0.18 and the next stop, at most 0.63, inside the rim.
void PaintBullet(cairo_t* cr, const Picture& p, int frame)
{
    const double t = Phase(p, frame);
    cairo_save(cr);
    cairo_translate(cr, p.width / 2.0, p.height / 2.0);
    cairo_scale(cr, p.width / 2.0, p.height / 2.0);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    const double core = 0.32 + 0.06 * std::sin(2 * kPi * t);
    // A plateau of pure white, so that even a thin bullet's middle texels are white.
    Stop(g, 0, kWhite, 1);
    Stop(g, 0.18, kWhite, 1);
    Stop(g, core, Mix(kWhite, p.colour, 0.35), 1);
    Stop(g, core + 0.25, p.colour, 0.95);
    Stop(g, 1, p.colour, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// A ring whose brightest band lies at 0.8 of its radius. As the phase goes from 0 to 1, the radius
// grows from 0.45 of the half frame to all of it while the opacity falls to a quarter.
void PaintGlow(cairo_t* cr, const Picture& p, int frame)
{
    const double t = Phase(p, frame);
    const double grow = 0.45 + 0.55 * t, fade = 1 - 0.75 * t;
    cairo_save(cr);
    cairo_translate(cr, p.width / 2.0, p.height / 2.0);
    cairo_scale(cr, p.width / 2.0 * grow, p.height / 2.0 * grow);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    Stop(g, 0, kWhite, 0.5 * fade);
    Stop(g, 0.55, p.colour, 0.25 * fade);
    Stop(g, 0.8, Mix(p.colour, kWhite, 0.4), 0.9 * fade);
    Stop(g, 1, p.colour, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// The whole window drawn at three times a part's size; frames of nine are
// its parts in rows, top-left first.
void PaintFrame9(cairo_t* cr, const Picture& p, int frame)
{
    // With any other count of frames, the picture is itself the whole window and nothing is
    // shifted.
    const bool parts = p.frames == 9;
    const double W = parts ? 3.0 * p.width : p.width, H = parts ? 3.0 * p.height : p.height;
    // Moves the wanted part over the surface, which cuts off the rest. Frame 5 is column 2, row 1,
    // so the window shifts left by two widths and up by one height.
    if (parts) cairo_translate(cr, -(frame % 3) * double(p.width), -(frame / 3) * double(p.height));
    // Taken from one part's size, not the window's: parts of 16 by 16 give an edge of 4 in a
    // window of 48 by 48, with corners of radius 6.
    const double edge = std::max(1.0, std::min(p.width, p.height) / 4.0);
    RoundedRect(cr, 0.5, 0.5, W - 1, H - 1, edge * 1.5);
    Source(cr, Mix(p.colour, kInk, 0.8), 0.85);
    // The path is kept, because the stroke below runs along the same outline.
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, edge);
    Source(cr, p.colour, 1);
    cairo_stroke(cr);
    RoundedRect(cr, edge * 1.5, edge * 1.5, W - edge * 3, H - edge * 3, edge);
    cairo_set_line_width(cr, 1);
    Source(cr, Mix(p.colour, kWhite, 0.5), 0.6);
    cairo_stroke(cr);
}

// The same nine parts, opaque only outside the window's rounded outline.
void PaintClip(cairo_t* cr, const Picture& p, int frame)
{
    const bool parts = p.frames == 9;
    const double W = parts ? 3.0 * p.width : p.width, H = parts ? 3.0 * p.height : p.height;
    if (parts) cairo_translate(cr, -(frame % 3) * double(p.width), -(frame / 3) * double(p.height));
    // Both shapes must be on one path. Under the even-odd rule a point inside both is crossed
    // twice and stays empty, which leaves just the corners between them.
    cairo_rectangle(cr, 0, 0, W, H);
    // With nine parts the radius is a part's shorter side, so the curves stay within the four
    // corner parts and the other five come out empty.
    RoundedRect(cr, 0, 0, W, H, std::min(p.width, p.height));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    Source(cr, kWhite, 1);
    cairo_fill(cr);
}

// A strip runs along its longer side: a gradient map's row, or a fill that
// shades from its top row to its bottom one.
void PaintStrip(cairo_t* cr, const Picture& p, int frame)
{
    // Each frame has its own list of stops, so the frame must be below the count of lists.
    const std::vector<Rgb>& stops = p.stops[size_t(frame)];
    const bool down = p.height > p.width;
    const int length = down ? p.height : p.width;
    if (stops.size() == size_t(length)) {
        // One stop a texel: each texel is its stop exactly.
        for (int i = 0; i < length; ++i) {
            if (down)
                cairo_rectangle(cr, 0, i, p.width, 1);
            else
                cairo_rectangle(cr, i, 0, 1, p.height);
            Source(cr, stops[size_t(i)], 1);
            cairo_fill(cr);
        }
        return;
    }
    // The ends sit on the centres of the first and last texels, so that these get the first and
    // last stop unmixed: a strip 256 wide runs from 0.5 to 255.5.
    cairo_pattern_t* g = down ? cairo_pattern_create_linear(0, 0.5, 0, p.height - 0.5)
                              : cairo_pattern_create_linear(0.5, 0, p.width - 0.5, 0);
    // Spreads the stops evenly from 0 to 1: three of them lie at 0, 0.5 and 1. The divisor means
    // that a list which gets here needs at least two.
    for (size_t i = 0; i < stops.size(); ++i) Stop(g, double(i) / double(stops.size() - 1), stops[i], 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void PaintMask(cairo_t* cr, const Picture& p)
{
    cairo_rectangle(cr, 0, 0, p.width, p.height);
    Source(cr, kWhite, 0.2);
    cairo_fill(cr);
}

// Scenery is made of cells (a tile set's grid, or the whole picture). Each
// shape that may cross a cell's edge is drawn again one cell over in every
// direction and clipped to the cell, so that the cell repeats without a seam.
struct Cell {
    double x, y, w, h;
    // Counted from 0 along the rows. It seeds the cell's random numbers and, in some painters,
    // picks the variant drawn.
    int index;
};

// A cell size of 0 means the whole picture that way. A picture of 64 by 64 with cells of 32 gives
// indices 0 and 1 above 2 and 3.
std::vector<Cell> Cells(const Picture& p)
{
    const int cw = p.cellWidth ? p.cellWidth : p.width, ch = p.cellHeight ? p.cellHeight : p.height;
    std::vector<Cell> cells;
    for (int y = 0; y < p.height; y += ch)
        for (int x = 0; x < p.width; x += cw) cells.push_back({double(x), double(y), double(cw), double(ch), int(cells.size())});
    return cells;
}

// Since draw runs once for each copy, callers take their random numbers before the call: a number
// taken inside would differ between copies, and the shape would not meet itself across the edge.
// Coordinates in draw count from the cell's corner.
template <class Draw>
void Wrapped(cairo_t* cr, const Cell& c, Draw draw)
{
    pictures::Wrapped(cr, c.x, c.y, c.w, c.h, draw);
}

// Shapes kept inside the cell (drawn in its own coordinates).
template <class Draw>
void Inside(cairo_t* cr, const Cell& c, Draw draw)
{
    // The clip is set in the picture's coordinates, before the origin moves to the cell's corner.
    // The restore undoes both, with any transform or line width that draw sets.
    cairo_save(cr);
    cairo_rectangle(cr, c.x, c.y, c.w, c.h);
    cairo_clip(cr);
    cairo_translate(cr, c.x, c.y);
    draw();
    cairo_restore(cr);
}

// The frame has no part in the seed, while the name does, so renaming a picture changes its
// scatter.
Random CellRandom(const Picture& p, const Cell& c) { return Random(p.name + "#" + std::to_string(c.index)); }

void Fill(cairo_t* cr, const Cell& c, const Rgb& colour)
{
    cairo_rectangle(cr, c.x, c.y, c.w, c.h);
    Source(cr, colour, 1);
    cairo_fill(cr);
}

// Small dots scattered over the cell, repeating across its edges.
void Specks(cairo_t* cr, const Cell& c, Random& random, int count, double maxRadius, const Rgb& a, const Rgb& b,
            double alpha)
{
    for (int i = 0; i < count; ++i) {
        // Five numbers are taken for each dot, all outside the lambda. Taking more or fewer, or in
        // another order, changes everything drawn later from the same generator. The radius starts
        // at 0.4, and maxRadius scales what is added to that.
        const double x = random.Next() * c.w, y = random.Next() * c.h, r = 0.4 + random.Next() * maxRadius;
        const Rgb colour = Mix(a, b, random.Next());
        const double opacity = alpha * (0.4 + 0.6 * random.Next());
        Wrapped(cr, c, [&] {
            cairo_arc(cr, x, y, r, 0, 2 * kPi);
            Source(cr, colour, opacity);
            cairo_fill(cr);
        });
    }
}

// Ground: one base colour for every cell, so that any two cells meet
// cleanly; the cells differ in what lies on it.
void PaintGround(cairo_t* cr, const Picture& p)
{
    const Rgb dark = Mix(p.colour, kInk, 0.45), light = Mix(p.colour, kWhite, 0.35);
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        Fill(cr, c, p.colour);
        // One speck for every 24 square texels: a cell of 32 by 32 gets 42, with up to 0.8 added
        // to their radius.
        Specks(cr, c, random, int(c.w * c.h / 24), std::min(c.w, c.h) / 40, dark, light, 0.5);
        const double m = std::min(c.w, c.h);
        Inside(cr, c, [&] {
            // Every fourth cell, from index 0, falls to the default and keeps its specks alone.
            switch (c.index % 4) {
            case 1:  // stones
                // The count is drawn once, in the loop's first clause, so that the test does not
                // take a fresh number each time round.
                for (int i = 0, n = 2 + int(random.Next() * 3); i < n; ++i) {
                    // These shapes are not wrapped, so they must keep clear of the cell's edge.
                    // The margin of 0.2 m holds the largest stone: its radius reaches 0.13 m, and
                    // 1.3 times that across is 0.169 m.
                    const double x = m * 0.2 + random.Next() * (c.w - m * 0.4), y = m * 0.2 + random.Next() * (c.h - m * 0.4);
                    const double r = m * (0.05 + random.Next() * 0.08);
                    cairo_save(cr);
                    cairo_translate(cr, x, y);
                    cairo_scale(cr, 1.3, 1);
                    cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
                    // The path keeps its stretched shape after the restore, while the highlight
                    // below is drawn round, in plain cell coordinates.
                    cairo_restore(cr);
                    Source(cr, dark, 0.9);
                    cairo_fill(cr);
                    cairo_arc(cr, x - r * 0.3, y - r * 0.3, r * 0.4, 0, 2 * kPi);
                    Source(cr, light, 0.6);
                    cairo_fill(cr);
                }
                break;
            case 2:  // tufts
                cairo_set_line_width(cr, std::max(1.0, m / 32));
                for (int i = 0, n = 4 + int(random.Next() * 4); i < n; ++i) {
                    const double x = m * 0.15 + random.Next() * (c.w - m * 0.3), y = m * 0.25 + random.Next() * (c.h - m * 0.4);
                    for (int blade = -1; blade <= 1; ++blade) {
                        cairo_move_to(cr, x, y);
                        // The comparison counts as 1 for the middle blade, which rises 0.12 m
                        // against 0.08 m for the two beside it. Both fit above the lowest y of
                        // 0.25 m.
                        cairo_line_to(cr, x + blade * m * 0.05, y - m * (0.08 + 0.04 * (blade == 0)));
                    }
                    Source(cr, light, 0.9);
                    cairo_stroke(cr);
                }
                break;
            case 3: {  // a patch of darker ground
                // At most 0.35 m, so the patch stays inside the cell, and it fades to nothing at
                // its rim.
                const double r = m * (0.25 + random.Next() * 0.1);
                cairo_pattern_t* g = cairo_pattern_create_radial(c.w / 2, c.h / 2, 0, c.w / 2, c.h / 2, r);
                Stop(g, 0, dark, 0.55);
                Stop(g, 1, dark, 0);
                cairo_set_source(cr, g);
                cairo_arc(cr, c.w / 2, c.h / 2, r, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                break;
            }
            default: break;
            }
        });
    }
}

void PaintStars(cairo_t* cr, const Picture& p)
{
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        Fill(cr, c, Mix(p.colour, kInk, 0.85));
        for (int i = 0; i < 5; ++i) {  // faint clouds of colour
            const double x = random.Next() * c.w, y = random.Next() * c.h, r = std::min(c.w, c.h) * (0.15 + 0.2 * random.Next());
            // A cloud's centre may lie near an edge, so it is wrapped. Its gradient is made and
            // freed within each copy.
            Wrapped(cr, c, [&] {
                cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
                Stop(g, 0, p.colour, 0.22);
                Stop(g, 1, p.colour, 0);
                cairo_set_source(cr, g);
                cairo_arc(cr, x, y, r, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
            });
        }
        // One star for every 300 square texels: a cell of 256 by 256 gets 218.
        Specks(cr, c, random, int(c.w * c.h / 300), 1.2, kWhite, Mix(p.colour, kWhite, 0.6), 1.0);
        for (int i = 0; i < 4; ++i) {  // a few bright ones with a glint
            const double x = random.Next() * c.w, y = random.Next() * c.h, r = 3 + 3 * random.Next();
            Wrapped(cr, c, [&] {
                cairo_move_to(cr, x - r, y);
                cairo_line_to(cr, x + r, y);
                cairo_move_to(cr, x, y - r);
                cairo_line_to(cr, x, y + r);
                cairo_set_line_width(cr, 1);
                Source(cr, kWhite, 0.8);
                cairo_stroke(cr);
            });
        }
    }
}

// Clouds: clusters of discs, each cluster flattened before it is laid on,
// so that its discs do not show through one another.
void Clouds(cairo_t* cr, const Picture& p, const Cell& c, Random& random, double opacity, double light)
{
    const double m = std::min(c.w, c.h);
    for (int i = 0, n = 3 + int(random.Next() * 3); i < n; ++i) {
        const double x = random.Next() * c.w, y = random.Next() * c.h;
        struct Puff {
            double dx, dy, r;
        };
        // The puffs are all fixed before Wrapped runs, so each copy of the cluster is the same.
        // The brace list below takes its three numbers strictly from left to right.
        std::vector<Puff> puffs;
        for (int k = 0, count = 4 + int(random.Next() * 4); k < count; ++k)
            puffs.push_back({(random.Next() - 0.5) * m * 0.5, (random.Next() - 0.5) * m * 0.12, m * (0.06 + random.Next() * 0.08)});
        Wrapped(cr, c, [&] {
            // The discs are drawn opaque on a group of their own, and the opacity is applied once
            // to the whole. Laid on singly at 0.6, two discs would cover 0.84 where they overlap.
            cairo_push_group(cr);
            for (const Puff& f : puffs) {
                // The shaded discs sit 0.15 r lower than the light ones, which have 0.92 of their
                // radius. Shade reaches 1.15 r down against 0.92 r, so it shows as a rim
                // underneath, while at the top the light disc covers it.
                cairo_arc(cr, x + f.dx, y + f.dy + f.r * 0.15, f.r, 0, 2 * kPi);
                Source(cr, Mix(p.colour, kInk, 0.15), 1);
                cairo_fill(cr);
            }
            // A second loop, so that no disc's shade falls on a neighbour's lit face.
            for (const Puff& f : puffs) {
                cairo_arc(cr, x + f.dx, y + f.dy, f.r * 0.92, 0, 2 * kPi);
                Source(cr, Mix(p.colour, kWhite, light), 1);
                cairo_fill(cr);
            }
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, opacity);
        });
    }
}

void PaintSky(cairo_t* cr, const Picture& p)
{
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        // The fill must come first, as it is opaque and would cover the specks and clouds.
        Fill(cr, c, p.colour);
        Specks(cr, c, random, int(c.w * c.h / 400), 1.0, kWhite, p.colour, 0.3);
        Clouds(cr, p, c, random, 0.75, 0.45);
    }
}

void PaintClouds(cairo_t* cr, const Picture& p)
{
    // There is no fill here, so the picture stays transparent between the clouds.
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        // Clouds drift over the play field: kept dim under the bullets.
        Clouds(cr, p, c, random, 0.6, 0.1);
    }
}

// One structure a cell, seen from above and a little from the front.
void PaintStructures(cairo_t* cr, const Picture& p)
{
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        const Rgb body = Mix(p.colour, random.Next() < 0.5 ? kWhite : kInk, 0.15 * random.Next());
        const Rgb top = Mix(body, kWhite, 0.35), side = Mix(body, kInk, 0.4), edge = Mix(body, kInk, 0.7);
        // The margin is a tenth of the shorter side, but at least 2; w and h are what it leaves. A
        // cell of 40 by 40 has a margin of 4 and a structure of 32 by 32.
        const double m = std::max(2.0, std::min(c.w, c.h) / 10), w = c.w - 2 * m, h = c.h - 2 * m;
        Inside(cr, c, [&] {
            cairo_set_line_width(cr, std::max(1.0, m / 3));
            // From here the origin is the structure's own corner. The margin leaves room for the
            // outlines, whose strokes spread half their width outwards.
            cairo_translate(cr, m, m);
            switch (c.index % 4) {
            case 0: {  // a block with rows of windows
                cairo_rectangle(cr, 0, 0, w, h * 0.45);
                Source(cr, top, 1);
                cairo_fill(cr);
                cairo_rectangle(cr, 0, h * 0.45, w, h * 0.55);
                Source(cr, side, 1);
                cairo_fill(cr);
                // The steps have a floor of 3 texels, so that windows in a small cell do not run
                // together. With h at 32 and m at 4, rows start at 17.6, 22.4 and 27.2, and the
                // next would pass the limit of 28.
                for (double y = h * 0.55; y < h - m; y += std::max(3.0, h * 0.15))
                    for (double x = w * 0.1; x < w * 0.9; x += std::max(3.0, w * 0.2)) {
                        cairo_rectangle(cr, x, y, std::max(1.0, w * 0.08), std::max(1.0, h * 0.06));
                        Source(cr, Mix(p.colour, kWhite, 0.8), 0.9);
                        cairo_fill(cr);
                    }
                cairo_rectangle(cr, 0, 0, w, h);
                Source(cr, edge, 1);
                cairo_stroke(cr);
                break;
            }
            case 1: {  // a round pillar
                const double r = w * 0.3;
                cairo_rectangle(cr, w / 2 - r, h * 0.25, 2 * r, h * 0.65);
                Source(cr, side, 1);
                cairo_fill(cr);
                cairo_save(cr);
                cairo_translate(cr, w / 2, h * 0.25);
                cairo_scale(cr, 1, 0.5);
                cairo_arc(cr, 0, 0, r, 0, 2 * kPi);
                // Restored before the stroke: the disc stays flattened to half its height, but its
                // outline keeps an even width all round.
                cairo_restore(cr);
                Source(cr, top, 1);
                cairo_fill_preserve(cr);
                Source(cr, edge, 1);
                cairo_stroke(cr);
                break;
            }
            case 2: {  // a dome in a ring
                const double r = std::min(w, h) / 2;
                // The gradient starts up and to the left of the centre, which puts the highlight
                // there and the shade at the lower right.
                cairo_pattern_t* g = cairo_pattern_create_radial(w / 2 - r * 0.3, h / 2 - r * 0.3, 0, w / 2, h / 2, r);
                Stop(g, 0, Mix(top, kWhite, 0.4), 1);
                Stop(g, 1, side, 1);
                cairo_set_source(cr, g);
                cairo_arc(cr, w / 2, h / 2, r * 0.8, 0, 2 * kPi);
                cairo_fill(cr);
                cairo_pattern_destroy(g);
                cairo_arc(cr, w / 2, h / 2, r * 0.92, 0, 2 * kPi);
                Source(cr, edge, 1);
                cairo_stroke(cr);
                break;
            }
            default: {  // a platform with bolts at its corners
                RoundedRect(cr, 0, h * 0.15, w, h * 0.7, m);
                Source(cr, top, 1);
                cairo_fill_preserve(cr);
                Source(cr, edge, 1);
                cairo_stroke(cr);
                // Each bolt stands m in from both sides of its corner; the platform itself spans
                // 0.15 to 0.85 of the height.
                for (double bx : {m, w - m})
                    for (double by : {h * 0.15 + m, h * 0.85 - m}) {
                        cairo_arc(cr, bx, by, std::max(0.8, m / 3), 0, 2 * kPi);
                        Source(cr, side, 1);
                        cairo_fill(cr);
                    }
                break;
            }
            }
        });
    }
}

void PaintPattern(cairo_t* cr, const Picture& p)
{
    for (const Cell& c : Cells(p)) {
        Random random = CellRandom(p, c);
        Fill(cr, c, Mix(p.colour, kWhite, 0.55));
        // A lattice whose pitch divides the cell, so it repeats by itself.
        const double pitch = c.w / 4, rows = std::max(1.0, std::round(c.h / pitch)), pitchY = c.h / rows;
        Inside(cr, c, [&] {
            // Both ends are included, so diamonds lie on all four edges and are cut by the clip;
            // the halves join when the cell repeats. A cell of 64 by 40 has a pitch of 16 across,
            // and 2.5 rows round to 3, each 13.33 high.
            for (int j = 0; j <= int(rows); ++j)
                for (int i = 0; i <= 4; ++i) {
                    const double x = i * pitch, y = j * pitchY;
                    cairo_move_to(cr, x, y - pitchY * 0.35);
                    cairo_line_to(cr, x + pitch * 0.35, y);
                    cairo_line_to(cr, x, y + pitchY * 0.35);
                    cairo_line_to(cr, x - pitch * 0.35, y);
                    cairo_close_path(cr);
                }
            Source(cr, Mix(p.colour, kWhite, 0.3), 0.5);
            cairo_fill(cr);
        });
        Specks(cr, c, random, 30, std::min(c.w, c.h) / 60, kWhite, p.colour, 0.8);
    }
}

void PaintChecker(cairo_t* cr, const Picture& p)
{
    for (const Cell& c : Cells(p)) {
        // Eight squares along the shorter side. Being even in number, they keep alternating where
        // the cell repeats: squares 0 and 7 differ in colour.
        const double side = std::max(1.0, std::min(c.w, c.h) / 8);
        Inside(cr, c, [&] {
            for (int y = 0; y * side < c.h; ++y)
                for (int x = 0; x * side < c.w; ++x) {
                    cairo_rectangle(cr, x * side, y * side, side, side);
                    Source(cr, (x + y) % 2 ? Mix(p.colour, kInk, 0.5) : p.colour, 1);
                    cairo_fill(cr);
                }
        });
    }
}

// A glyph's outline at the face's current size as a cairo path, its pen at
// (x, baseline). Read from FreeType itself: cairo's own font cache would keep
// a face's size across the faces opened and closed at one address.
void GlyphPath(cairo_t* cr, FT_Face face, double x, double baseline)
{
    struct Pen {
        cairo_t* cr;
        // x and y are in texels, while lastX and lastY are in FreeType's units of a 64th, kept
        // because conic_to is not told where its curve starts.
        double x, y, lastX, lastY;
    } pen{cr, x, baseline, 0, 0};
    // Zeroed so that shift and delta are 0 and the callbacks get the outline's coordinates
    // unchanged.
    FT_Outline_Funcs funcs{};
    // The lambdas capture nothing, as FreeType takes plain function pointers; their state comes
    // through user. Returning anything but 0 would stop the walk.
    funcs.move_to = [](const FT_Vector* to, void* user) {
        auto* p = static_cast<Pen*>(user);
        // FreeType does not report the end of a contour, so each one is closed when the next
        // begins, and the last after the walk.
        cairo_close_path(p->cr);
        // FreeType's y grows upwards and cairo's downwards: with a baseline of 20, a point 640
        // units up lands on y 10.
        cairo_move_to(p->cr, p->x + to->x / 64.0, p->y - to->y / 64.0);
        p->lastX = to->x, p->lastY = to->y;
        return 0;
    };
    funcs.line_to = [](const FT_Vector* to, void* user) {
        auto* p = static_cast<Pen*>(user);
        cairo_line_to(p->cr, p->x + to->x / 64.0, p->y - to->y / 64.0);
        p->lastX = to->x, p->lastY = to->y;
        return 0;
    };
    funcs.conic_to = [](const FT_Vector* c, const FT_Vector* to, void* user) {
        auto* p = static_cast<Pen*>(user);
        // The quadratic as a cubic: control points two thirds of the way to c.
        const double x0 = p->lastX, y0 = p->lastY;
        // On one axis, a curve from 0 to 192 with c at 96 gets its control points at 64 and 128.
        const double c1x = x0 + 2.0 / 3 * (c->x - x0), c1y = y0 + 2.0 / 3 * (c->y - y0);
        const double c2x = to->x + 2.0 / 3 * (c->x - to->x), c2y = to->y + 2.0 / 3 * (c->y - to->y);
        cairo_curve_to(p->cr, p->x + c1x / 64, p->y - c1y / 64, p->x + c2x / 64, p->y - c2y / 64, p->x + to->x / 64.0,
                       p->y - to->y / 64.0);
        p->lastX = to->x, p->lastY = to->y;
        return 0;
    };
    funcs.cubic_to = [](const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* p = static_cast<Pen*>(user);
        cairo_curve_to(p->cr, p->x + c1->x / 64.0, p->y - c1->y / 64.0, p->x + c2->x / 64.0, p->y - c2->y / 64.0,
                       p->x + to->x / 64.0, p->y - to->y / 64.0);
        p->lastX = to->x, p->lastY = to->y;
        return 0;
    };
    cairo_new_path(cr);
    // Reads whatever glyph the face loaded last, so the caller must have loaded the wanted one, as
    // an outline. A space has no contours and leaves the path empty.
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &pen);
    cairo_close_path(cr);
}

// A letter of a heading: bolder than the face, in a dark rim, so that its
// thin strokes hold when it is drawn small and a gradient map gives the rim
// its darkest colour; it is spaced by its advance, not by its ink.
void PaintOutlinedGlyph(cairo_t* cr, cairo_surface_t* surface, FT_Face face, const Picture& p, int frame)
{
    // pad is the growth on both sides together, and serves as the width of the rim's stroke, since
    // half of a stroke falls outside the path. A rim of 1.5 gives a pad of 4, reaching 2 texels
    // out.
    const double rim = p.outline, bold = 0.5, pad = 2 * (rim + bold);
    struct Box {
        double left, right, advance;  // ink from the pen, and the advance
    };
    // Measured without hinting, so that the sizes match the outline drawn later; bitmaps are
    // refused because GlyphPath needs an outline. Each call also replaces the face's loaded glyph.
    auto box = [&](char32_t c) {
        if (FT_Load_Char(face, c, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP)) return Box{0, 0, 0};
        const FT_Glyph_Metrics& m = face->glyph->metrics;
        return Box{m.horiBearingX / 64.0, (m.horiBearingX + m.width) / 64.0, m.horiAdvance / 64.0};
    };
    // The largest size at which every letter of the strip, rim and all, fits the frame.
    double size = p.height, ascent = 0, descent = 0;
    for (; size > 2; size -= 0.5) {
        // At 72 dots to the inch a point is a pixel, and the size is given in 64ths: 12.5 becomes
        // 800.
        FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
        ascent = face->size->metrics.ascender / 64.0;
        descent = -face->size->metrics.descender / 64.0;
        double widest = 0;
        for (char32_t c : p.chars) {
            const Box b = box(c);
            // The room a letter needs is its ink left of the pen plus the larger of its advance
            // and its right-hand ink.
            widest = std::max(widest, std::max(0.0, -b.left) + std::max(b.advance, b.right));
        }
        // The 3 stands for the clear texel on each side and one more for rounding the right mark
        // up. Since the whole strip is tested, its letters share one size and one baseline.
        if (ascent + descent + pad <= p.height && widest + pad + 3 <= p.width) break;
    }
    const char32_t c = p.chars[size_t(frame)];
    // Needed for more than its numbers: the loop above leaves the strip's last letter loaded, and
    // this call loads the one that GlyphPath will read.
    const Box b = box(c);
    // A texel clear on either side of the ink, rim and all.
    const double x = 1 + rim + bold + std::max(0.0, -b.left);
    const double right = x + std::max(b.advance, b.right) + bold + rim + 1;
    // Centres the line in the spare height and rounds to a whole texel. A height of 32 with ascent
    // 20, descent 6 and pad 4 gives 2 + 20 + 1 = 23.
    const double baseline = std::round(rim + bold + ascent + (p.height - ascent - descent - pad) / 2);
    GlyphPath(cr, face, x, baseline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The widest stroke goes down first. The letter's own colour then covers its inner part, by a
    // stroke that thickens the letter by bold on each side and by the fill, which leaves a rim of
    // p.outline. The path is preserved through both strokes for this.
    Source(cr, p.palette.empty() ? kInk : p.palette[0], 1);
    cairo_set_line_width(cr, pad);
    cairo_stroke_preserve(cr);
    Source(cr, p.colour, 1);
    cairo_set_line_width(cr, 2 * bold);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    // Both ends of the advance are kept by the page packer's crop.
    MarkPixel(surface, 0, int(baseline));
    // Where ink and advance take 20 and pad is 4, right is 26, the last column of a frame 27 wide.
    // A narrower letter is marked sooner, so it keeps its own spacing.
    MarkPixel(surface, std::min(p.width - 1, int(std::ceil(right))), int(baseline));
}

bool PaintGlyph(cairo_t* cr, cairo_surface_t* surface, const Picture& p, int frame, Faces* faces, std::string* error)
{
    auto* face = static_cast<FT_Face>(faces->Get(p.face, error));
    // Get has already written the error.
    if (!face) return false;
    if (p.outline > 0) {
        PaintOutlinedGlyph(cr, surface, face, p, frame);
        return true;
    }
    // The largest size whose ascent and descent fit the frame's height.
    int size = p.height;
    // Making the probe sets the face's size, which is how each size is tried. Size 1 is taken
    // untested if nothing larger fits.
    for (; size > 1; --size) {
        TextPen probe(surface, face, size);
        if (probe.Ascent() + probe.Descent() <= p.height) break;
    }
    // Sets the size afresh, which matters when the loop ran out: the last probe left the face at
    // 2.
    TextPen pen(surface, face, size);
    const int baseline = pen.Ascent() + (p.height - pen.Ascent() - pen.Descent()) / 2;
    const char32_t c = p.chars[size_t(frame)];
    // A proportional glyph starts at column 1, moved right by any ink left of its pen: an InkLeft
    // of -2 gives x 3 and ink from column 1. Other glyphs are centred by their advance.
    int x = p.proportional ? -std::min(0, pen.InkLeft(c)) + 1 : (p.width - pen.Advance(c)) / 2;
    pen.Draw(c, x, baseline, p.colour, 1.0);
    // A proportional font spaces by each frame's cropped width: a blank
    // glyph (the space) keeps its advance by marking both its ends.
    if (p.proportional && pen.Blank(c) && pen.Advance(c) > 0) {
        // With x 1 and an advance of 5, columns 1 and 5 are marked, and a crop to them is 5 wide.
        pen.Mark(x, baseline);
        pen.Mark(x + pen.Advance(c) - 1, baseline);
    }
    return true;
}

// Cairo hands over the PNG in pieces, which are added at the end, so the vector must be empty
// before the first.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::vector<uint8_t>*>(closure)->insert(static_cast<std::vector<uint8_t>*>(closure)->end(), data,
                                                        data + length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Faces::Faces(std::string folder) : folder_(std::move(folder))
{
    FT_Library library = nullptr;
    // After a failure library_ is not set, and Get reports this as a face that cannot be opened.
    if (FT_Init_FreeType(&library) == 0) library_ = library;
}

Faces::~Faces()
{
    // The faces go before the library, because closing the library frees the faces still open in
    // it.
    for (auto& [name, face] : faces_) FT_Done_Face(static_cast<FT_Face>(face));
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

void* Faces::Get(const std::string& file, std::string* error)
{
    // The same face is handed out on every call and stays owned by this object, so callers must
    // not free it, nor use it once Faces is gone.
    if (auto it = faces_.find(file); it != faces_.end()) return it->second;
    FT_Face face = nullptr;
    const std::string path = folder_ + "/" + file;
    if (!library_ || FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &face) != 0) {
        *error = path + ": cannot open the face";
        return nullptr;
    }
    // Kept only on success, so a face that failed to open is tried again at the next call.
    faces_[file] = face;
    return face;
}

// Returns false with the reason in error. The frame must be within the picture's count, since some
// painters index their lists by it. If a painter or its face fails, png is left empty.
bool PaintFrame(const Picture& p, int frame, Faces* faces, std::vector<uint8_t>* png, std::string* error)
{
    // A new image surface starts fully transparent, so what a painter leaves alone stays clear.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    bool ok = true;
    FT_Face lettering = nullptr;
    if (p.look == Look::kLettering || p.look == Look::kIcon) {
        // Fetched before the switch, so that a missing face skips the drawing but still reaches
        // the clean-up below. Glyph strips fetch their own face.
        lettering = static_cast<FT_Face>(faces->Get(p.look == Look::kLettering ? p.face : kSymbolFace, error));
        ok = lettering != nullptr;
    }
    // There is no default: a look without a case here would give a blank frame and still report
    // success.
    if (ok) switch (p.look) {
        case Look::kBullet: PaintBullet(cr, p, frame); break;
        case Look::kGlow: PaintGlow(cr, p, frame); break;
        case Look::kCharacter: PaintCharacter(cr, p, frame); break;
        case Look::kFairy: PaintFairy(cr, p, frame); break;
        case Look::kCreature: PaintCreature(cr, p, frame); break;
        case Look::kScenery: PaintScenery(cr, p, frame); break;
        case Look::kLettering: PaintLettering(cr, lettering, p, frame); break;
        case Look::kIcon: PaintIcon(cr, lettering, p, frame); break;
        case Look::kItem: PaintItem(cr, p, frame); break;
        case Look::kSolid:
            Source(cr, p.colour, 1);
            cairo_paint(cr);
            break;
        case Look::kFrame: PaintFrame9(cr, p, frame); break;
        case Look::kClip: PaintClip(cr, p, frame); break;
        case Look::kStrip: PaintStrip(cr, p, frame); break;
        case Look::kGlyphs: ok = PaintGlyph(cr, surface, p, frame, faces, error); break;
        case Look::kMask: PaintMask(cr, p); break;
        case Look::kBackdrop: PaintBackdrop(cr, p, frame); break;
        case Look::kGround: PaintGround(cr, p); break;
        case Look::kStars: PaintStars(cr, p); break;
        case Look::kSky: PaintSky(cr, p); break;
        case Look::kClouds: PaintClouds(cr, p); break;
        case Look::kStructures: PaintStructures(cr, p); break;
        case Look::kPattern: PaintPattern(cr, p); break;
        case Look::kChecker: PaintChecker(cr, p); break;
        case Look::kVeil:
            Source(cr, p.colour, 0.5);
            cairo_paint(cr);
            break;
        }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    png->clear();
    if (ok && cairo_surface_write_to_png_stream(surface, Append, png) != CAIRO_STATUS_SUCCESS) {
        *error = p.name + ": the PNG could not be written";
        ok = false;
    }
    cairo_surface_destroy(surface);
    // Messages from Faces name just the font's path, so the picture's name is put in front unless
    // the text already holds it.
    if (!ok && error->find(p.name) == std::string::npos) *error = p.name + ": " + *error;
    return ok;
}

}  // namespace pictures

namespace pictures {

namespace {

// The counterpart of Append: cairo asks for a set number of bytes, and the pair moves on past
// those given. Asking for more than are left is a read error.
cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length)
{
    auto* source = static_cast<std::pair<const uint8_t*, size_t>*>(closure);
    if (source->second < length) return CAIRO_STATUS_READ_ERROR;
    std::copy(source->first, source->first + length, data);
    source->first += length;
    source->second -= length;
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

bool ContactSheet(const std::vector<Picture>& pictures, Faces* faces, std::vector<uint8_t>* png, std::string* error)
{
    constexpr double kWidth = 1024, kCell = 160, kGap = 6;
    // Where each frame goes: rows of frames, a picture starting a new row when
    // it would not fit the rest of the current one.
    struct Place {
        // Points into the caller's list, which must not change while the sheet is drawn.
        const Picture* picture;
        int frame;
        double x, y, scale;
    };
    std::vector<Place> places;
    double x = kGap, y = kGap, rowHeight = 0;
    for (const Picture& p : pictures) {
        const double big = std::max(p.width, p.height);
        // The longer side decides: 320 is shrunk by half to 160, 32 is doubled to 64, and anything
        // from above 40 up to 160 keeps its size.
        const double scale = big > kCell ? kCell / big : big <= 40 ? 2.0 : 1.0;
        const double w = p.width * scale, h = p.height * scale;
        // Tests room for at most four frames, so that a long strip does not force a new row by its
        // length. Four frames 64 wide need 280.
        if (x + std::min(double(p.frames), 4.0) * (w + kGap) > kWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        for (int f = 0; f < p.frames; ++f) {
            // Frames beyond those wrap one by one. A frame is at most 160 wide after scaling, so
            // it fits on a fresh row.
            if (x + w + kGap > kWidth) {
                x = kGap;
                y += rowHeight + kGap;
                rowHeight = 0;
            }
            places.push_back({&p, f, x, y, scale});
            x += w + kGap;
            rowHeight = std::max(rowHeight, h);
        }
        x += kGap * 2;
    }
    // All places are worked out before any drawing, because the surface needs its height when it
    // is made.
    const int height = int(y + rowHeight + kGap);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth), height);
    cairo_t* cr = cairo_create(sheet);
    // A dark checker shows what is transparent.
    for (int cy = 0; cy < height; cy += 16)
        for (int cx = 0; cx < int(kWidth); cx += 16) {
            cairo_rectangle(cr, cx, cy, 16, 16);
            const double v = ((cx + cy) / 16) % 2 ? 0.16 : 0.2;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_fill(cr);
        }
    bool ok = true;
    std::vector<uint8_t> frame;
    for (const Place& place : places) {
        // Each frame is painted anew and read back from its PNG, so the sheet shows what the
        // encoded image holds.
        if (!PaintFrame(*place.picture, place.frame, faces, &frame, error)) {
            ok = false;
            // Leaves the loop rather than the function, so that the context and the sheet are
            // still destroyed.
            break;
        }
        std::pair<const uint8_t*, size_t> source{frame.data(), frame.size()};
        cairo_surface_t* image = cairo_image_surface_create_from_png_stream(ReadBytes, &source);
        cairo_save(cr);
        cairo_translate(cr, place.x, place.y);
        cairo_scale(cr, place.scale, place.scale);
        cairo_set_source_surface(cr, image, 0, 0);
        // Set after the source, because the filter belongs to the pattern that the line above has
        // just made. Enlarged frames keep hard texels; the others are smoothed.
        cairo_pattern_set_filter(cairo_get_source(cr), place.scale > 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(image);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sheet);
    // Cleared on failure too, so the caller gets no bytes when a frame could not be painted.
    png->clear();
    if (ok && cairo_surface_write_to_png_stream(sheet, Append, png) != CAIRO_STATUS_SUCCESS) {
        *error = "the contact sheet could not be written";
        ok = false;
    }
    cairo_surface_destroy(sheet);
    return ok;
}

}  // namespace pictures
