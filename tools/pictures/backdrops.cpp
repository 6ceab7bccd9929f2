// Backdrops: each kind paints what its panel shows. The spell backgrounds
// and the rock shaft are recoloured by a gradient map, so they are drawn in
// grey levels (without shaders they show as drawn); they keep to the lower
// half of the greys, so that what the map makes of them stays under the
// bullets. Pieces laid over others leave their middle clear.
#include "tools/pictures/looks.h"

#include <string>
#include <tuple>
#include <vector>

#include "tools/pictures/draw_kit.h"

namespace pictures {

namespace {

// What a painter is handed: the cairo context, the panel's size in pixels and one stream of random
// numbers. Each call of R takes the next number from that stream, so adding, dropping or moving a
// draw changes everything painted after it.
struct Panel {
    cairo_t* cr;
    double w, h;
    Random random;
    double R() { return random.Next(); }
    // Maps a draw onto a..b: 0 gives a and 1 gives b, so R(10, 40) turns a draw of 0.5 into 25.
    double R(double a, double b) { return a + (b - a) * random.Next(); }
};

// Covers the whole clip and ignores any path; painters with a background of their own call it
// first, since an opaque colour hides what is already there.
void Paint(cairo_t* cr, const Rgb& c, double alpha = 1)
{
    Source(cr, c, alpha);
    cairo_paint(cr);
}

// Strokes the current path and clears it, so a caller that wants a fill as well must fill with
// cairo_fill_preserve beforehand. The line width stays set on the context afterwards.
void Stroke(cairo_t* cr, const Rgb& c, double width, double alpha = 1)
{
    Source(cr, c, alpha);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fills the current path and clears it. A shape that also needs an outline is therefore either
// filled with cairo_fill_preserve or has its path built a second time.
void Fill(cairo_t* cr, const Rgb& c, double alpha = 1)
{
    Source(cr, c, alpha);
    cairo_fill(cr);
}

// A soft round light fading to nothing at r.
void Glow(cairo_t* cr, double x, double y, double r, const Rgb& c, double alpha)
{
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    Stop(g, 0, c, alpha);
    // The colour stays the same at the three stops while its alpha falls, so the rim does not turn
    // grey. With alpha 0.35 the light is about 0.19 at 35 hundredths of the radius and nothing at
    // r.
    Stop(g, 0.35, c, alpha * 0.55);
    Stop(g, 1, c, 0);
    cairo_set_source(cr, g);
    // cairo_arc draws a line from the current point if there is one, so the path must be empty on
    // entry; the fill below leaves it empty again for the next shape.
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Paints the whole clip and not just the band from top to bottom: cairo pads a gradient, so the
// end colours run on beyond both ends. The stops are fractions of the way from top to bottom.
void VerticalGradient(cairo_t* cr, double top, double bottom, std::vector<std::pair<double, Rgb>> stops, double alpha = 1)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    for (const auto& [at, c] : stops) Stop(g, at, c, alpha);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// Adds a closed four-pointed star to the path and leaves the colour and the fill to the caller.
// The waists lie 0.22 r out on both axes: with r = 10 the tips are 10 from the middle and the
// waists about 3.
void Star4(cairo_t* cr, double x, double y, double r)
{
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x + r * 0.22, y - r * 0.22);
    cairo_line_to(cr, x + r, y);
    cairo_line_to(cr, x + r * 0.22, y + r * 0.22);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x - r * 0.22, y + r * 0.22);
    cairo_line_to(cr, x - r, y);
    cairo_line_to(cr, x - r * 0.22, y - r * 0.22);
    cairo_close_path(cr);
}

// An irregular stone of n corners about (x, y).
void Stone(cairo_t* cr, Random& random, double x, double y, double r, int n)
{
    for (int i = 0; i < n; ++i) {
        // Each corner keeps to the first half of its own sector, so the angles rise with i and the
        // outline does not cross itself. With n = 6, corner 1 falls between 60 and 90 degrees, at
        // 0.7 to 1 times r. Two numbers are drawn per corner.
        const double a = 2 * kPi * (i + random.Next() * 0.5) / n, d = r * (0.7 + 0.3 * random.Next());
        if (i == 0) cairo_move_to(cr, x + std::cos(a) * d, y + std::sin(a) * d);
        else cairo_line_to(cr, x + std::cos(a) * d, y + std::sin(a) * d);
    }
    cairo_close_path(cr);
}

// Scatters round specks whose radius runs from 0.4 to 0.4 + maxR, whose grey lies between lo and
// hi, and whose strength is 0.4 to 1 times alpha.
void Dots(Panel& p, int count, double maxR, double lo, double hi, double alpha, bool wrap)
{
    for (int i = 0; i < count; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = 0.4 + p.R() * maxR, v = p.R(lo, hi), a = alpha * p.R(0.4, 1);
        // The lambda uses values drawn beforehand and takes none itself, so a dot that is repeated
        // across an edge has the same size and grey on both sides.
        auto dot = [&] {
            cairo_arc(p.cr, x, y, r, 0, 2 * kPi);
            Fill(p.cr, Grey(v), a);
        };
        if (wrap) Wrapped(p.cr, 0, 0, p.w, p.h, dot);
        else dot();
    }
}

// ---------------------------------------------------------- spell pieces --

// The band wrapped round the arrival and edge rings (added over the scene):
// black at both edges, a bright middle, marks along it in even steps.
void Band(Panel& p)
{
    cairo_t* cr = p.cr;
    // Black adds nothing when the band is added to the scene, so the two edges vanish without
    // needing any alpha.
    Paint(cr, Grey(0));
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
    Stop(g, 0, Grey(0), 1);
    Stop(g, 0.35, Grey(0.32), 1);
    Stop(g, 0.5, Grey(0.55), 1);
    Stop(g, 0.65, Grey(0.32), 1);
    Stop(g, 1, Grey(0), 1);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    const int marks = 16;
    for (int i = 0; i < marks; ++i) {
        // Half a step of margin at each end keeps the spacing even across the joint: at a width of
        // 256 the marks stand at 8, 24 and so on to 248, and the next copy begins 16 further on.
        // The count must stay even for large and small stars to go on alternating there.
        const double x = (i + 0.5) * p.w / marks, s = p.h * (i % 2 ? 0.07 : 0.12);
        Star4(cr, x, p.h / 2, s);
        Fill(cr, Grey(0.75), 0.9);
        // The thin dark divider stands on the left edge of the mark's cell, halfway between two
        // stars.
        cairo_rectangle(cr, x - p.w / marks * 0.5, p.h * 0.3, 1.5, p.h * 0.4);
        Fill(cr, Grey(0.05), 0.6);
    }
    for (double y : {0.38, 0.62}) {
        cairo_move_to(cr, 0, p.h * y);
        cairo_line_to(cr, p.w, p.h * y);
        Stroke(cr, Grey(0.6), 2, 0.7);
    }
}

// Rings spreading on still water.
void Ripples(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.36));
    for (int i = 0; i < 18; ++i) {  // long low waves
        const double y = p.R() * p.h, x = p.R() * p.w, l = p.R(40, 110);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_move_to(cr, x - l / 2, y);
            cairo_curve_to(cr, x - l / 4, y - 3, x + l / 4, y + 3, x + l / 2, y);
            Stroke(cr, Grey(p.R() < 0.5 ? 0.26 : 0.46), 2, 0.7);
        });
    }
    for (int i = 0; i < 7; ++i) {
        // Place and size are drawn outside the lambda, so the parts of a ring cut by an edge fit
        // together when the panel is repeated.
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(14, 40);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            for (int k = 0; k < 3; ++k) {
                // Three rings, one inside the other, at 1, 0.72 and 0.44 times r, flattened to
                // 0.42 of their width so that the water seems to lie at a slant. They get thinner
                // and a little darker inwards.
                Ellipse(cr, x, y, r * (1 - k * 0.28), r * 0.42 * (1 - k * 0.28));
                Stroke(cr, Grey(0.62 - k * 0.06), 2.2 - k * 0.5, 0.8);
                // The same ring again, 2 lower, dark and thin, gives the ripple a shaded side.
                Ellipse(cr, x, y + 2, r * (1 - k * 0.28), r * 0.42 * (1 - k * 0.28));
                Stroke(cr, Grey(0.22), 1.2, 0.5);
            }
        });
    }
}

// One reed: a bending stem, two blades and perhaps a seed head.
void Reed(cairo_t* cr, double x, double bottom, double height, double bend, bool head)
{
    // The tip is moved sideways by bend while the foot stays at x. The stem is one closed outline,
    // 5 wide at the foot and running to a point: up the left side and back down the right.
    const double tx = x + bend, ty = bottom - height;
    cairo_move_to(cr, x - 2.5, bottom);
    cairo_curve_to(cr, x - 2, bottom - height * 0.5, tx - 1, ty + height * 0.2, tx, ty);
    cairo_curve_to(cr, tx + 1, ty + height * 0.2, x + 2, bottom - height * 0.5, x + 2.5, bottom);
    cairo_close_path(cr);
    Fill(cr, Grey(0.14));
    for (double side : {-1.0, 1.0}) {
        // The left blade leaves the stem at 0.3 of the height and the right one at 0.45, so they
        // do not sprout as a pair. Both start at x + bend * 0.3 to stay near the bent stem.
        const double by = bottom - height * (side < 0 ? 0.3 : 0.45);
        cairo_move_to(cr, x + bend * 0.3, by);
        cairo_curve_to(cr, x + side * height * 0.12, by - height * 0.15, x + side * height * 0.2, by - height * 0.25,
                       x + side * height * 0.28, by - height * 0.22);
        cairo_curve_to(cr, x + side * height * 0.15, by - height * 0.12, x + side * 4, by - height * 0.05, x + bend * 0.3, by + 6);
        cairo_close_path(cr);
        Fill(cr, Grey(0.2));
    }
    if (head) {
        // The head hangs just under the tip: for a reed 100 high its middle is 8 below the tip and
        // it reaches 7 up and down.
        Ellipse(cr, tx, ty + height * 0.08, 5, height * 0.07);
        Fill(cr, Grey(0.3));
    }
}

// Reeds rising at the sides and along the bottom; the middle open.
void Reeds(Panel& p)
{
    for (int i = 0; i < 34; ++i) {
        // Sides alternate with i, and reach is the distance in from that side, from 0 at the edge
        // to 1 at 22 hundredths of the width. No background is painted, so the middle stays clear.
        const double side = i % 2 ? 1 : -1, reach = p.R();
        const double x = side < 0 ? reach * p.w * 0.22 : p.w - reach * p.w * 0.22;
        // Reeds are tallest at the edge and sink towards the middle: up to 0.7 of the panel's
        // height where reach is 0, and up to 0.25 where it is 1.
        const double height = p.h * (0.25 + 0.45 * (1 - reach)) * p.R(0.6, 1);
        // The minus sign makes reeds lean inwards: on the left side is -1 and the bend comes out
        // positive, to the right. The foot is put 4 below the panel so that its flat end is out of
        // sight.
        Reed(p.cr, x, p.h + 4, height, side * -p.R(5, 30), p.R() < 0.4);
    }
    for (int i = 0; i < 18; ++i) Reed(p.cr, p.R() * p.w, p.h + 4, p.h * p.R(0.06, 0.16), p.R(-8, 8), false);
}

// A quarter of a charm circle about the corner at the origin: four of them,
// turned, make the whole ring.
void Circle(Panel& p)
{
    cairo_t* cr = p.cr;
    // Every radius is a share of the width alone, so the panel has to be square for the rings to
    // meet both edges at the same distance from the corner.
    const double R = p.w;
    auto arc = [&](double r, double width, double v, double alpha) {
        // Drops any leftover point, from which cairo_arc would otherwise draw a straight line to
        // the start of the arc.
        cairo_new_path(cr);
        cairo_arc(cr, 0, 0, r, 0, kPi / 2);
        Stroke(cr, Grey(v), width, alpha);
    };
    arc(R * 0.97, 3, 0.52, 0.8);
    arc(R * 0.92, 1.5, 0.45, 0.7);
    arc(R * 0.66, 2.5, 0.52, 0.8);
    arc(R * 0.6, 1.2, 0.42, 0.7);
    arc(R * 0.32, 2, 0.45, 0.7);
    // Marks round the outer band, and spokes between the bands.
    for (int i = 0; i < 12; ++i) {
        // Twelve marks share the 90 degrees with half a step at each end: the first is at 3.75
        // degrees, the last at 86.25. The gap over the joint to the turned copy is then 7.5
        // degrees, like the others.
        const double a = (i + 0.5) * kPi / 2 / 12, r = R * 0.79;
        cairo_save(cr);
        cairo_translate(cr, std::cos(a) * r, std::sin(a) * r);
        cairo_rotate(cr, a);
        cairo_move_to(cr, -R * 0.07, 0);
        cairo_line_to(cr, R * 0.07, 0);
        cairo_move_to(cr, 0, -R * 0.03);
        // The tail of the mark leans one way, stands straight or leans the other way as i % 3 goes
        // round. Twelve is a multiple of three, so the cycle carries on in the next quarter.
        cairo_line_to(cr, (i % 3 - 1) * R * 0.03, R * 0.03);
        // The path keeps its place when the transform is restored, so it can be built in the
        // turned frame and stroked in the plain one.
        cairo_restore(cr);
        Stroke(cr, Grey(0.5), 2, 0.8);
    }
    // Seven spokes for six gaps: the first and last lie right on the panel's edges, where half of
    // their width is cut off and the neighbouring quarter supplies the other half.
    for (int i = 0; i <= 6; ++i) {
        const double a = i * kPi / 2 / 6;
        cairo_move_to(cr, std::cos(a) * R * 0.34, std::sin(a) * R * 0.34);
        cairo_line_to(cr, std::cos(a) * R * 0.6, std::sin(a) * R * 0.6);
        Stroke(cr, Grey(0.42), 1.2, 0.7);
    }
    // Chords of a star across the inner band.
    for (int i = 0; i < 3; ++i) {
        const double a = i * kPi / 6, b = a + kPi / 3;
        cairo_move_to(cr, std::cos(a) * R * 0.6, std::sin(a) * R * 0.6);
        cairo_line_to(cr, std::cos(b) * R * 0.6, std::sin(b) * R * 0.6);
        Stroke(cr, Grey(0.45), 1.5, 0.7);
    }
}

// Leaded glass: panes of many greys between dark lead.
void Glass(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.1));
    const int n = 8;
    // A grid of 9 by 9 corner points for 8 by 8 cells, stored row by row.
    std::vector<double> px((n + 1) * (n + 1)), py((n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            // Points on the rim are not moved, so the panes reach the edge exactly and meet the
            // same points on the opposite side of a copy. Inner points shift by at most 0.3 of a
            // cell, which leaves neighbours at least 0.4 of a cell apart.
            const bool edge = i == 0 || j == 0 || i == n || j == n;
            px[size_t(j * (n + 1) + i)] = p.w * i / n + (edge ? 0 : p.R(-0.3, 0.3) * p.w / n);
            py[size_t(j * (n + 1) + i)] = p.h * j / n + (edge ? 0 : p.R(-0.3, 0.3) * p.h / n);
        }
    auto at = [&](int i, int j) { return size_t(j * (n + 1) + i); };
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // The four corners of the cell, going round from the top left: a, b, c, d.
            const size_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
            // Each cell split corner to corner into two panes.
            const bool flip = p.R() < 0.5;
            for (int half = 0; half < 2; ++half) {
                // q cuts the cell along a-c, into a b c and a d c; r cuts it along b-d, into b c d
                // and b a d. In both, entries 0 and 2 are the ends of the cut.
                const size_t q[3] = {a, half == 0 ? b : d, c};
                const size_t r[3] = {b, half == 0 ? c : a, d};
                const size_t* t = flip ? r : q;
                cairo_move_to(cr, px[t[0]], py[t[0]]);
                cairo_line_to(cr, px[t[1]], py[t[1]]);
                cairo_line_to(cr, px[t[2]], py[t[2]]);
                cairo_close_path(cr);
                const double v = p.R(0.24, 0.48);
                // The shading runs from corner 0 to corner 2, along the cut, and goes from 0.08
                // lighter to 0.08 darker than the pane's own grey.
                cairo_pattern_t* g = cairo_pattern_create_linear(px[t[0]], py[t[0]], px[t[2]], py[t[2]]);
                Stop(g, 0, Grey(v + 0.08), 1);
                Stop(g, 1, Grey(v - 0.08), 1);
                cairo_set_source(cr, g);
                // The path is kept for the lead stroked below. A later pane covers the inner half
                // of the lead it shares with an earlier one, then strokes that edge again, so the
                // line ends up whole.
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                Stroke(cr, Grey(0.08), 4);
            }
        }
}

// Splinters and glints of glass drifting over the panes.
void Glints(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.3));
    for (int i = 0; i < 40; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, l = p.R(8, 30), a = p.R() * kPi, v = p.R(0.45, 0.7);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, a);
            // An uneven triangle about the origin, long to the left and short to the right; it is
            // turned while the path is built and filled after the restore.
            cairo_move_to(cr, -l, 0);
            cairo_line_to(cr, 0, -l * 0.2);
            cairo_line_to(cr, l * 0.6, l * 0.15);
            cairo_close_path(cr);
            cairo_restore(cr);
            Fill(cr, Grey(v), 0.9);
        });
    }
    for (int i = 0; i < 24; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(3, 9);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            Star4(cr, x, y, r);
            Fill(cr, Grey(0.8), 0.9);
        });
    }
}

// A paper lantern: a ribbed round body with a cap and a tassel.
void Lantern(cairo_t* cr, double x, double y, double r, double light)
{
    // The halo goes down first, so the body covers its bright middle and leaves just the light
    // around it.
    Glow(cr, x, y, r * 2.6, Grey(light), 0.35);
    Ellipse(cr, x, y, r, r * 1.15);
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r * 1.2);
    Stop(g, 0, Grey(light), 1);
    Stop(g, 1, Grey(light * 0.55), 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    for (double k : {-0.5, 0.0, 0.5}) {
        // The ribs are narrow ellipses sharing the lantern's middle. The added 0.5 keeps the one
        // for k = 0 from having no width at all.
        Ellipse(cr, x, y, r * std::abs(k) + 0.5, r * 1.12);
        Stroke(cr, Grey(light * 0.4), 1, 0.6);
    }
    // Cap and foot overlap the body slightly. With r = 10 the body reaches 11.5 up and down, the
    // cap covers 13.5 to 10.5 above the middle, and the tassel runs from 13.5 to 19 below.
    cairo_rectangle(cr, x - r * 0.45, y - r * 1.35, r * 0.9, r * 0.3);
    cairo_rectangle(cr, x - r * 0.45, y + r * 1.05, r * 0.9, r * 0.3);
    Fill(cr, Grey(0.12));
    cairo_move_to(cr, x, y + r * 1.35);
    cairo_line_to(cr, x, y + r * 1.9);
    Stroke(cr, Grey(0.3), 1.5);
}

// Night streets out of focus: lights in the dark.
void Lanterns(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.13));
    for (int i = 0; i < 26; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(10, 40), v = p.R(0.3, 0.6);
        // The blurred lights are painted before the lanterns, so the sharp shapes stand in front
        // of them.
        Wrapped(cr, 0, 0, p.w, p.h, [&] { Glow(cr, x, y, r, Grey(v), 0.55); });
    }
    for (int i = 0; i < 6; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(7, 12);
        Wrapped(cr, 0, 0, p.w, p.h, [&] { Lantern(cr, x, y, r, 0.62); });
    }
}

// Rooftops of the night streets along the bottom, and strings of lanterns
// hanging across the top corners.
void Eaves(Panel& p)
{
    cairo_t* cr = p.cr;
    // Houses are set side by side from a little left of the panel until one starts beyond the
    // right edge, so neither side shows a gap. Nothing is painted behind them, and the sky between
    // stays clear.
    for (double x = -10; x < p.w;) {
        const double bw = p.R(50, 90), bh = p.R(50, 110), top = p.h - bh;
        cairo_move_to(cr, x, p.h);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + bw / 2, top - bw * 0.35);
        cairo_line_to(cr, x + bw, top);
        cairo_line_to(cr, x + bw, p.h);
        cairo_close_path(cr);
        Fill(cr, Grey(0.07));
        for (int k = 0; k < 2; ++k) {
            cairo_rectangle(cr, x + bw * (0.2 + 0.4 * k), top + bh * 0.25, bw * 0.18, bh * 0.2);
            // About seven windows in ten are bright; the others still get a faint 0.2, so that
            // they read as dark windows.
            Fill(cr, Grey(0.5), p.R() < 0.7 ? 0.9 : 0.2);
        }
        x += bw + p.R(0, 6);
    }
    for (double side : {-1.0, 1.0}) {
        // Each string starts 10 outside its own side and ends at 0.42 or 0.58 of the width, which
        // keeps the middle clear.
        const double x0 = side < 0 ? -10 : p.w + 10, x1 = side < 0 ? p.w * 0.42 : p.w * 0.58, sag = p.h * 0.16;
        // A point on the string for t from 0 to 1: a straight slope plus a sag of 4t(1 - t), which
        // is nothing at both ends and full at the middle. On the left with a height of 400, t =
        // 0.5 gives 20 + 30 + 64 = 114.
        auto point = [&](double t, double* x, double* y) {
            *x = x0 + (x1 - x0) * t;
            *y = 20 + (side < 0 ? 60 : 40) * t + sag * 4 * t * (1 - t);
        };
        double x, y;
        point(0, &x, &y);
        cairo_move_to(cr, x, y);
        for (int i = 1; i <= 20; ++i) {
            point(i / 20.0, &x, &y);
            cairo_line_to(cr, x, y);
        }
        Stroke(cr, Grey(0.1), 2);
        // Sixths from 1 to 5, so no lantern hangs on either end of the string.
        for (int i = 1; i <= 5; ++i) {
            point(i / 6.0, &x, &y);
            // The 14 is matched to the radius of 9: the cap's top is 9 * 1.35, about 12, above the
            // lantern's middle, which puts it just under the string. Change the two together.
            Lantern(cr, x, y + 14, 9, 0.6);
        }
    }
}

// Lines of handwriting on a page.
void Script(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.4));
    Dots(p, 60, 2, 0.34, 0.46, 0.6, true);
    const int rows = 8;
    for (int row = 0; row < rows; ++row) {
        const double y = (row + 0.6) * p.h / rows;
        for (double x = p.R(0, 10); x < p.w;) {
            // A word is 10 to 26 long and a gap of 4 to 8 follows it. The row goes on until a word
            // would start past the right edge; one that overruns it comes in again on the left
            // through Wrapped.
            const double l = p.R(10, 26);
            const double x0 = x, seed = p.R();
            Wrapped(cr, 0, 0, p.w, p.h, [&] {
                cairo_move_to(cr, x0, y);
                // The pen moves in steps of 2 and rises up to 2.2 above the line for small
                // letters, with 3 more for a tall stroke where the whole number is a multiple of
                // 7. With a seed of 0 that happens at u = 0 and 14; the seed shifts it from word
                // to word.
                for (double u = 0; u <= l; u += 2)
                    cairo_line_to(cr, x0 + u, y - 2.2 * std::abs(std::sin(u * 0.9 + seed * 6)) - (int(u + seed * 9) % 7 == 0 ? 3 : 0));
                Stroke(cr, Grey(0.17), 1.3, 0.85);
            });
            x += l + p.R(4, 8);
        }
    }
}

// A ring of writing round a circle of lines.
void ScriptRing(Panel& p)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) / 2;
    for (double r : {0.5, 0.56, 0.86, 0.9}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * r, 0, 2 * kPi);
        // The two circles nearest the writing are thin and the outer pair thick. Comparing with ==
        // works because r holds exactly the constants listed in the loop.
        Stroke(cr, Grey(0.48), r == 0.86 || r == 0.56 ? 1.2 : 2.5, 0.7);
    }
    for (int ring = 0; ring < 3; ++ring) {
        // The three lines of writing lie at 0.62, 0.705 and 0.79 of R, inside the gap between the
        // circles at 0.56 and 0.86.
        const double r = R * (0.62 + ring * 0.085);
        for (double a = 0; a < 2 * kPi - 0.02;) {
            const double l = p.R(0.06, 0.14);
            cairo_new_path(cr);
            for (double u = 0; u <= l; u += 0.006) {
                // The radius dips inwards by up to 4 from r, so the letters hang on the inner side
                // of their line. The term in a gives each word a different start.
                const double rr = r - 4 * std::abs(std::sin(u * 140 + a * 13));
                const double x = cx + std::cos(a + u) * rr, y = cy + std::sin(a + u) * rr;
                if (u == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            Stroke(cr, Grey(0.46), 1.4, 0.8);
            a += l + p.R(0.02, 0.05);
        }
    }
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        Star4(cr, cx + std::cos(a) * R * 0.53, cy + std::sin(a) * R * 0.53, 8);
        Fill(cr, Grey(0.55), 0.9);
    }
}

// Shelves of books down both sides.
void Shelves(Panel& p)
{
    cairo_t* cr = p.cr;
    for (double side : {-1.0, 1.0}) {
        // The shelves are 72 wide on each side whatever the panel's width; the space between them
        // is left unpainted.
        const double x0 = side < 0 ? 0 : p.w - 72, x1 = x0 + 72;
        cairo_rectangle(cr, x0, 0, 72, p.h);
        Fill(cr, Grey(0.1));
        // Shelves repeat every 96. Books stand on the line at top + 86 and are 60 to 84 tall, so
        // the tallest ends 2 below the top of its row, and the board below them takes the next 8.
        for (double top = 6; top < p.h; top += 96) {
            for (double x = x0 + 4; x < x1 - 6;) {
                const double bw = p.R(6, 13), bh = p.R(60, 84);
                cairo_rectangle(cr, x, top + 86 - bh, bw, bh);
                Fill(cr, Grey(p.R(0.22, 0.45)));
                cairo_rectangle(cr, x, top + 86 - bh + bh * 0.15, bw, 3);
                Fill(cr, Grey(0.55), 0.7);
                x += bw + 1;
            }
            cairo_rectangle(cr, x0, top + 86, 72, 8);
            Fill(cr, Grey(0.3));
        }
        // The upright goes on the side that faces the middle. It is painted last, over the ends of
        // the boards and books.
        cairo_rectangle(cr, side < 0 ? x1 - 4 : x0, 0, 4, p.h);
        Fill(cr, Grey(0.32));
    }
}

// Thistledown drifting on the wind over a grey field.
void Seed(cairo_t* cr, double x, double y, double r, double v)
{
    for (int k = 0; k < 9; ++k) {
        // Nine hairs fan out about straight up, 0.28 radians apart, so the outermost lean about 64
        // degrees to each side.
        const double a = -kPi / 2 + (k - 4) * 0.28;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + std::cos(a) * r, y + std::sin(a) * r);
    }
    // The nine hairs are stroked as one path, so the colour does not build up where they meet at
    // the middle.
    Stroke(cr, Grey(v), 1, 0.85);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x, y + r * 0.5);
    Stroke(cr, Grey(v * 0.6), 1.2);
}

// Long soft strokes, darker or lighter than the ground, go down first and the thistledown over
// them. Each piece is drawn through Wrapped so that it carries over the edges of the repeating
// panel.
void Meadow(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.34));
    for (int i = 0; i < 22; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, l = p.R(60, 160), v = p.R() < 0.5 ? 0.26 : 0.44;
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_move_to(cr, x, y);
            cairo_curve_to(cr, x + l * 0.3, y - 8, x + l * 0.6, y + 8, x + l, y);
            Stroke(cr, Grey(v), 3, 0.6);
        });
    }
    for (int i = 0; i < 30; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(5, 11);
        Wrapped(cr, 0, 0, p.w, p.h, [&] { Seed(cr, x, y, r, 0.64); });
    }
}

// A seed head: filaments from the middle, each with its tuft.
void SeedHead(Panel& p)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) / 2;
    for (int i = 0; i < 72; ++i) {
        // One filament every 5 degrees, off by up to about 1, with uneven lengths. The longest
        // ends at 0.9 R and its tuft adds 0.08 R, so the head stays inside the panel.
        const double a = i * 2 * kPi / 72 + p.R(-0.02, 0.02), r = R * p.R(0.72, 0.9);
        cairo_move_to(cr, cx + std::cos(a) * R * 0.12, cy + std::sin(a) * R * 0.12);
        cairo_line_to(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        Stroke(cr, Grey(0.42), 1, 0.7);
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * r, cy + std::sin(a) * r);
        // Seed draws its hairs upwards, and the extra quarter turn points that direction straight
        // out from the middle: at a = 0 the tuft opens to the right.
        cairo_rotate(cr, a + kPi / 2);
        Seed(cr, 0, 0, R * 0.08, 0.5);
        cairo_restore(cr);
    }
    cairo_arc(cr, cx, cy, R * 0.12, 0, 2 * kPi);
    Fill(cr, Grey(0.3), 0.9);
}

// Salt crystals: cubes seen on a corner, grown over a dark harbour floor.
void Cube(cairo_t* cr, double x, double y, double s, double v)
{
    // The corners of the top, right and left face as x, y pairs in units of s, measured from the
    // near corner where the three meet. Neighbouring faces share their edge points exactly; change
    // those in both rows.
    const double faces[3][8] = {{0, -1, 0.87, -0.5, 0, 0, -0.87, -0.5},
                                {0, 0, 0.87, -0.5, 0.87, 0.5, 0, 1},
                                {0, 0, 0, 1, -0.87, 0.5, -0.87, -0.5}};
    // Light from above: a cube of grey 0.5 gets a top of 0.7, a right side of 0.45 and a left side
    // of 0.35. The sum is clamped below because v comes from the caller.
    const double shade[3] = {0.2, -0.05, -0.15};
    for (int f = 0; f < 3; ++f) {
        cairo_move_to(cr, x + faces[f][0] * s, y + faces[f][1] * s);
        for (int k = 1; k < 4; ++k) cairo_line_to(cr, x + faces[f][k * 2] * s, y + faces[f][k * 2 + 1] * s);
        cairo_close_path(cr);
        Source(cr, Grey(std::clamp(v + shade[f], 0.0, 1.0)), 1);
        cairo_fill_preserve(cr);
        Stroke(cr, Grey(0.12), 1, 0.7);
    }
}

// Each clump is a large cube with one of about half its size to the lower right. The small one is
// painted second, so it stands in front.
void Crystals(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.24));
    Dots(p, 90, 1.5, 0.3, 0.5, 0.6, true);
    for (int i = 0; i < 16; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, s = p.R(6, 18), v = p.R(0.35, 0.5);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            Cube(cr, x, y, s, v);
            Cube(cr, x + s * 1.1, y + s * 0.5, s * 0.55, v - 0.05);
        });
    }
}

// A ship's wheel crusted with salt.
void Wheel(Panel& p)
{
    cairo_t* cr = p.cr;
    // R is the wheel's rim; spokes and handles go on beyond it, up to 1.32 R plus 9 for the knob.
    // On a side of 500, R is 180 and a knob ends at about 247 of the 250 available.
    const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) * 0.36;
    for (int i = 0; i < 8; ++i) {
        const double a = i * kPi / 4;
        cairo_move_to(cr, cx + std::cos(a) * R * 0.2, cy + std::sin(a) * R * 0.2);
        cairo_line_to(cr, cx + std::cos(a) * R * 1.3, cy + std::sin(a) * R * 1.3);
        // Each spoke is stroked twice, dark at 12 and then lighter at 7, which leaves a dark
        // outline of 2.5 on both sides. The first stroke clears the path, so it is built again.
        Stroke(cr, Grey(0.18), 12);
        cairo_move_to(cr, cx + std::cos(a) * R * 0.2, cy + std::sin(a) * R * 0.2);
        cairo_line_to(cr, cx + std::cos(a) * R * 1.3, cy + std::sin(a) * R * 1.3);
        Stroke(cr, Grey(0.42), 7);
        Ellipse(cr, cx + std::cos(a) * R * 1.32, cy + std::sin(a) * R * 1.32, 9, 9);
        Fill(cr, Grey(0.46));
    }
    for (double r : {1.0, 0.88}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * r, 0, 2 * kPi);
        // The outer rim is the thicker one. Both get the same dark stroke under a lighter one,
        // leaving an outline of 3 on the outer rim and 2 on the inner.
        Stroke(cr, Grey(0.16), r == 1.0 ? 16 : 8);
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * r, 0, 2 * kPi);
        Stroke(cr, Grey(0.44), r == 1.0 ? 10 : 4);
    }
    cairo_arc(cr, cx, cy, R * 0.22, 0, 2 * kPi);
    Fill(cr, Grey(0.4));
    cairo_arc(cr, cx, cy, R * 0.1, 0, 2 * kPi);
    Fill(cr, Grey(0.2));
    for (int i = 0; i < 26; ++i) {
        // The salt is scattered from 0.9 to 1.08 of the rim's radius, so it crusts the rim and
        // leaves hub and handles bare.
        const double a = p.R() * 2 * kPi, d = R * p.R(0.9, 1.08);
        Cube(cr, cx + std::cos(a) * d, cy + std::sin(a) * d, p.R(4, 9), 0.55);
    }
}

// Bands of a clock's dial, wound round the disc and streaming outwards:
// hour and minute ticks along it; repeats on both axes.
void Dial(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.22));
    cairo_rectangle(cr, 0, p.h * 0.42, p.w, p.h * 0.16);
    Fill(cr, Grey(0.3));
    for (double y : {0.1, 0.42, 0.58, 0.9}) {
        cairo_move_to(cr, 0, p.h * y);
        cairo_line_to(cr, p.w, p.h * y);
        Stroke(cr, Grey(0.5), 2, 0.8);
    }
    for (int i = 0; i < 16; ++i) {
        // Ticks stand half a step in from the ends, and every fourth is an hour. The last hour, i
        // = 12, is four steps from the first one of the next copy, so the rhythm holds over the
        // joint.
        const double x = (i + 0.5) * p.w / 16;
        const bool hour = i % 4 == 0;
        cairo_move_to(cr, x, p.h * 0.12);
        cairo_line_to(cr, x, p.h * (hour ? 0.38 : 0.24));
        cairo_move_to(cr, x, p.h * 0.88);
        // The lower tick mirrors the upper about the middle: 0.12 to 0.38 above becomes 0.88 to
        // 0.62 below.
        cairo_line_to(cr, x, p.h * (hour ? 0.62 : 0.76));
        Stroke(cr, Grey(0.56), hour ? 6 : 2.5, 0.9);
        if (hour) {
            Star4(cr, x, p.h / 2, p.h * 0.06);
            Fill(cr, Grey(0.6));
        }
    }
}

// A clock face round the boss: rim, hour marks, hands at the last hour.
void Clock(Panel& p)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) / 2;
    // The first two entries share a radius, a dark stroke of 14 under a light one of 8, which
    // leaves an edge of 3 on each side. The first entry fixes the type for the rest, so its 14.0
    // must stay a double.
    for (const auto& [r, width, v] : {std::tuple{0.94, 14.0, 0.16}, {0.94, 8.0, 0.44}, {0.84, 3.0, 0.38}}) {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, R * r, 0, 2 * kPi);
        Stroke(cr, Grey(v), width);
    }
    for (int i = 0; i < 12; ++i) {
        const double a = i * kPi / 6;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * R * 0.76, cy + std::sin(a) * R * 0.76);
        cairo_rotate(cr, a);
        // The block is built about the origin with its long side along the turned x axis, so it
        // points at the middle. It covers 0.7 to 0.82 of R, just inside the ring at 0.84.
        RoundedRect(cr, -R * 0.06, -6, R * 0.12, 12, 3);
        cairo_restore(cr);
        Source(cr, Grey(0.48), 1);
        cairo_fill_preserve(cr);
        Stroke(cr, Grey(0.14), 2);
    }
    // Five to midnight: the hour hand near twelve, the minute hand closing on it.
    for (const auto& [a, l, width] : {std::tuple{-kPi / 2 - 0.05, 0.45, 12.0}, {-kPi / 2 - 0.52, 0.68, 7.0}}) {
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * R * l, cy + std::sin(a) * R * l);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        Stroke(cr, Grey(0.14), width + 5);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * R * l, cy + std::sin(a) * R * l);
        Stroke(cr, Grey(0.5), width);
        // The line cap stays on the context until it is changed, so the plain one is put back for
        // whatever is stroked next.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }
    cairo_arc(cr, cx, cy, 14, 0, 2 * kPi);
    Fill(cr, Grey(0.5));
}

// A streak of light, fading back from its head at the right end.
void Streak(Panel& p)
{
    cairo_t* cr = p.cr;
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, p.w, 0);
    Stop(g, 0, Grey(0.5), 0);
    Stop(g, 0.8, Grey(0.5), 0.7);
    Stop(g, 1, Grey(0.55), 1);
    cairo_set_source(cr, g);
    cairo_move_to(cr, 0, p.h / 2);
    cairo_line_to(cr, p.w - p.h * 0.3, p.h * 0.3);
    // The rounded head stops short of the panel's edge: with a height of 40 the curve starts and
    // ends 12 from the right and comes within 3 of it.
    cairo_curve_to(cr, p.w, p.h * 0.3, p.w, p.h * 0.7, p.w - p.h * 0.3, p.h * 0.7);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Clouds seen from beneath a sky turned over: their flat sides up.
void UpsideSky(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.26));
    Dots(p, 160, 1.2, 0.5, 0.75, 0.9, true);
    for (int i = 0; i < 9; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, s = p.R(30, 60);
        // The puffs are settled before Wrapped runs, so each copy of a cloud that crosses an edge
        // has the same shape.
        std::vector<std::tuple<double, double, double>> puffs;
        for (int k = 0; k < 6; ++k) puffs.emplace_back(p.R(-1.2, 1.2) * s, p.R(0.1, 0.5) * s, p.R(0.3, 0.55) * s);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            // The cloud is built in a group of its own. The clear below then cuts the cloud and
            // not the sky, and the 0.85 is applied once to the finished shape, so overlapping
            // puffs do not show.
            cairo_push_group(cr);
            for (const auto& [dx, dy, r] : puffs) {
                cairo_arc(cr, x + dx, y + dy, r, 0, 2 * kPi);
                Fill(cr, Grey(0.42));
            }
            // The cut takes away everything above y and leaves a flat upper side. Puffs reach at
            // most 1.75 s sideways and 0.45 s upwards, so a box of 2 s each way and s high covers
            // them.
            cairo_rectangle(cr, x - s * 2, y - s, s * 4, s);
            cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
            cairo_fill(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.85);
        });
    }
}

// Rays from the middle of the disc with stars between them; the gaps are
// clear, so the sky below shows through.
void Rays(Panel& p)
{
    cairo_t* cr = p.cr;
    for (int i = 0; i < 8; ++i) {
        // A ray fills 44 hundredths of its share of the width. At a width of 800 the first one
        // runs from 28 to 72, and the 56 up to the next is left clear.
        const double x = (i + 0.5) * p.w / 8, half = p.w / 8 * 0.22;
        cairo_pattern_t* g = cairo_pattern_create_linear(x - half, 0, x + half, 0);
        Stop(g, 0, Grey(0.5), 0);
        Stop(g, 0.5, Grey(0.5), 0.6);
        Stop(g, 1, Grey(0.5), 0);
        cairo_set_source(cr, g);
        cairo_rectangle(cr, x - half, 0, half * 2, p.h);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    for (int i = 0; i < 30; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(2, 6);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            Star4(cr, x, y, r);
            Fill(cr, Grey(0.7), 0.9);
        });
    }
}

// A town hanging from the top edge, roofs pointing down.
void HangingTown(Panel& p)
{
    cairo_t* cr = p.cr;
    for (double x = -6; x < p.w;) {
        const double bw = p.R(34, 70), bh = p.R(40, 120), roof = bw * p.R(0.3, 0.6);
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, bh);
        cairo_line_to(cr, x + bw / 2, bh + roof);
        cairo_line_to(cr, x + bw, bh);
        cairo_line_to(cr, x + bw, 0);
        cairo_close_path(cr);
        Fill(cr, Grey(0.09));
        // Windows are 10 high and start more than 10 above the eaves, so none reaches into the
        // roof.
        for (double wy = 14; wy < bh - 10; wy += 22)
            for (int k = 0; k < 2; ++k) {
                cairo_rectangle(cr, x + bw * (0.22 + 0.36 * k), wy, bw * 0.16, 10);
                Fill(cr, Grey(0.5), p.R() < 0.6 ? 0.9 : 0.15);
            }
        x += bw + p.R(2, 10);
    }
    for (int i = 0; i < 5; ++i) {  // lamps hanging below the roofs
        const double x = p.R(0.1, 0.9) * p.w, l = p.R(150, 200);
        cairo_move_to(cr, x, 100);
        cairo_line_to(cr, x, l);
        Stroke(cr, Grey(0.12), 1.5);
        // The lantern's middle is 10 below the end of the cord and its cap reaches 8 * 1.35, about
        // 11, upwards, so the cord ends at the cap.
        Lantern(cr, x, l + 10, 8, 0.55);
    }
}

// Rock strata of a shaft, repeating up and down and across.
void RockWall(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0.3));
    const int layers = 8;
    for (int i = 0; i < layers; ++i) {
        // Each layer reaches under the next, and the last wraps round under the first.
        const double y = i * p.h / layers, v = p.R(0.24, 0.42), wave = p.R(2, 7), phase = p.R() * 2 * kPi;
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_move_to(cr, 0, y + wave * std::sin(phase));
            // The wave makes one full turn over the width, so its height at the right edge equals
            // that at the left and the copies join.
            for (int k = 1; k <= 16; ++k) cairo_line_to(cr, p.w * k / 16, y + wave * std::sin(phase + 2 * kPi * k / 16));
            // The layer goes 8 further down than its share. The next one's wavy top dips by at
            // most 7, so no strip of the background opens between them.
            cairo_line_to(cr, p.w, y + p.h / layers + 8);
            cairo_line_to(cr, 0, y + p.h / layers + 8);
            cairo_close_path(cr);
            Fill(cr, Grey(v));
        });
    }
    for (int i = 0; i < 24; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h, r = p.R(5, 16);
        Random shape("stone" + std::to_string(i));
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            // Stone takes numbers from the generator it is given. Each run of the lambda starts
            // from a fresh copy, so a stone cut by an edge has the same outline on both sides.
            Random s = shape;
            Stone(cr, s, x, y, r, 7);
            Source(cr, Grey(0.2), 1);
            cairo_fill_preserve(cr);
            Stroke(cr, Grey(0.44), 1.2, 0.7);
        });
    }
    for (int i = 0; i < 10; ++i) {  // cracks
        const double x = p.R() * p.w, y = p.R() * p.h;
        std::vector<std::pair<double, double>> path{{x, y}};
        // The crack is walked out before it is drawn: four steps, each 6 to 16 down and up to 10
        // sideways, so it is 24 to 64 long.
        for (int k = 0; k < 4; ++k) path.emplace_back(path.back().first + p.R(-10, 10), path.back().second + p.R(6, 16));
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_move_to(cr, path[0].first, path[0].second);
            for (const auto& [px, py] : path) cairo_line_to(cr, px, py);
            Stroke(cr, Grey(0.12), 1.5, 0.8);
        });
    }
}

// Rocks tumbling along a band; the band runs on into the next copy.
void RockStream(Panel& p)
{
    cairo_t* cr = p.cr;
    for (int i = 0; i < 60; ++i) {
        // Rocks keep to the middle 64 hundredths of the height and shrink away from the centre
        // line: the largest is 18 there and about 12 at the rim of the band. Nothing is painted
        // behind them.
        const double x = p.R() * p.w, y = p.h / 2 + p.R(-0.32, 0.32) * p.h, r = p.R(4, 18) * (1 - std::abs(y - p.h / 2) / p.h);
        Random shape("rock" + std::to_string(i));
        const double v = p.R(0.3, 0.55);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            // As with the wall's stones, a copy of the generator keeps the outline the same in
            // each run.
            Random s = shape;
            Stone(cr, s, x, y, r, 6);
            Source(cr, Grey(v), 1);
            cairo_fill_preserve(cr);
            Stroke(cr, Grey(0.12), 1.5);
        });
    }
    for (int i = 0; i < 40; ++i) {  // dust trailing behind
        const double x = p.R() * p.w, y = p.h / 2 + p.R(-0.4, 0.4) * p.h, l = p.R(10, 40);
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            // The streak reaches back to the left from x, so the band looks as if it runs to the
            // right.
            cairo_move_to(cr, x - l, y);
            cairo_line_to(cr, x, y);
            Stroke(cr, Grey(0.4), 1.5, 0.5);
        });
    }
}

// ------------------------------------------------------ coloured panels --

// The score panel's cloth: a dark weave with small stitched diamonds,
// repeating without a seam.
void PanelCloth(Panel& p, const Rgb& colour)
{
    cairo_t* cr = p.cr;
    const Rgb base = Muted(colour, 0.55), dark = Mix(base, kInk, 0.45), light = Mix(base, kWhite, 0.18);
    Paint(cr, base);
    const int n = 5;
    const double pitch = p.w / n;
    Wrapped(cr, 0, 0, p.w, p.h, [&] {
        for (int i = -1; i <= n; ++i) {
            cairo_move_to(cr, i * pitch, 0);
            // The threads go at 45 degrees. They meet their copies above and below when the height
            // is a whole number of pitches: on a panel of 100 by 100 with a pitch of 20, the
            // thread from 20 at the top ends at 120, which is 20 in the next copy.
            cairo_line_to(cr, i * pitch + p.h, p.h);
            cairo_move_to(cr, i * pitch + pitch, 0);
            cairo_line_to(cr, i * pitch + pitch - p.h, p.h);
        }
        // The whole lattice is one path with one stroke, so crossings do not come out darker.
        Stroke(cr, dark, 2.5, 0.8);
    });
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            // Odd rows move over by half a pitch. Their last diamond then lies right on the edge,
            // at 90 + 10 = 100 for a width of 100, and Wrapped supplies its other half on the
            // left.
            const double x = (i + 0.5) * pitch + (j % 2 ? pitch / 2 : 0), y = (j + 0.5) * p.h / n;
            Wrapped(cr, 0, 0, p.w, p.h, [&] {
                Star4(cr, x, y, pitch * 0.13);
                Fill(cr, light, 0.7);
            });
        }
    for (int i = 0; i < 500; ++i) {
        const double x = p.R() * p.w, y = p.R() * p.h;
        const Rgb c = p.R() < 0.5 ? dark : light;
        const double a = 0.25 * p.R();
        Wrapped(cr, 0, 0, p.w, p.h, [&] {
            cairo_rectangle(cr, x, y, 1, 1);
            Fill(cr, c, a);
        });
    }
}

// The plate behind the logo: a dark cloud of the colour, fading out at
// every edge, with light streaming from behind the letters.
void Plate(Panel& p, const Rgb& colour)
{
    cairo_t* cr = p.cr;
    const double cx = p.w / 2, cy = p.h / 2;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // In these units the panel reaches from -1 to 1 both ways, so the round gradient becomes an
    // ellipse that touches all four sides, with its alpha at 0 there.
    cairo_scale(cr, p.w / 2, p.h / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    Stop(g, 0, Mix(colour, kInk, 0.3), 0.95);
    Stop(g, 0.7, Mix(colour, kInk, 0.5), 0.85);
    Stop(g, 1, Mix(colour, kInk, 0.7), 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
    for (int i = 0; i < 5; ++i) {  // wisps
        const double y = p.h * p.R(0.25, 0.75), x = p.w * p.R(0.15, 0.5), l = p.w * p.R(0.3, 0.5);
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + l * 0.3, y - 10, x + l * 0.7, y + 10, x + l, y);
        Stroke(cr, Mix(colour, kWhite, 0.3), 3, 0.18);
    }
    for (int i = 0; i < 30; ++i) {
        const double a = p.R() * 2 * kPi, d = p.R(0.3, 0.9);
        const double x = cx + std::cos(a) * d * p.w / 2, y = cy + std::sin(a) * d * p.h / 2;
        Star4(cr, x, y, p.R(1.5, 4));
        // Sparks fade with their distance from the middle: 0.42 at d = 0.3 and 0.06 at 0.9.
        Fill(cr, Mix(colour, kWhite, 0.6), 0.6 * (1 - d));
    }
}

// ------------------------------------------------------- ending scenes --

void Moon(cairo_t* cr, double x, double y, double r, double crescent, const Rgb& c)
{
    Glow(cr, x, y, r * 3, c, 0.18);
    // The disc is drawn in a group so that the clear below bites into the moon alone; done
    // straight on the panel it would punch a hole in the sky and the glow.
    cairo_push_group(cr);
    cairo_arc(cr, x, y, r, 0, 2 * kPi);
    Fill(cr, c);
    if (crescent > 0) {
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The bite is a circle of 0.9 r moved to the right and a little up, so the left side stays
        // lit. A crescent of 0 skips it and gives a full moon; smaller values above 0 leave a
        // thinner sickle.
        cairo_arc(cr, x + r * crescent, y - r * 0.2, r * 0.9, 0, 2 * kPi);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

// Scatters small dots of uneven strength from the top edge down to bottom. They are not wrapped,
// so this is for scenes that do not repeat.
void Stars(Panel& p, int count, double bottom, const Rgb& c)
{
    for (int i = 0; i < count; ++i) {
        const double x = p.R() * p.w, y = p.R() * bottom, r = p.R(0.5, 1.5);
        cairo_arc(p.cr, x, y, r, 0, 2 * kPi);
        Fill(p.cr, c, p.R(0.3, 0.9));
    }
}

// A row of houses along y = ground, windows lit with the given chance.
void Houses(Panel& p, double ground, double tall, const Rgb& wall, const Rgb& window, double lit)
{
    cairo_t* cr = p.cr;
    for (double x = -10; x < p.w;) {
        const double bw = p.R(40, 80), bh = tall * p.R(0.6, 1), roof = bw * p.R(0.3, 0.5);
        cairo_move_to(cr, x, ground);
        cairo_line_to(cr, x, ground - bh);
        cairo_line_to(cr, x + bw / 2, ground - bh - roof);
        cairo_line_to(cr, x + bw, ground - bh);
        cairo_line_to(cr, x + bw, ground);
        cairo_close_path(cr);
        Fill(cr, wall);
        if (p.R() < 0.4) {
            // The foot of the chimney is sunk into the roof. For a roof 20 high it reaches from 18
            // down to 6 above the eaves, while the slope there is at 14 to 10.
            cairo_rectangle(cr, x + bw * 0.65, ground - bh - roof * 0.9, bw * 0.1, roof * 0.6);
            Fill(cr, wall);
        }
        // Rows of windows follow the house's own height. For walls of 80 they start 16 and 44
        // below the eaves; the next would be at 72, too near the ground, and is left out.
        for (double wy = ground - bh + bh * 0.2; wy < ground - 10; wy += bh * 0.35)
            for (int k = 0; k < 2; ++k) {
                cairo_rectangle(cr, x + bw * (0.2 + 0.42 * k), wy, bw * 0.16, bh * 0.14);
                // The number is drawn whatever the chance is, so changing lit does not move the
                // houses that follow. With lit at 0 no window is bright.
                const bool on = p.R() < lit;
                Fill(cr, on ? window : Mix(wall, kInk, 0.3), on ? 0.95 : 1);
            }
        x += bw + p.R(0, 4);
    }
}

// Draws a tower standing on ground with its middle at x; width, roof and clock face all follow
// from h. The two angles are in radians clockwise from twelve: kPi / 6 is one o'clock for the hour
// hand.
void ClockTower(cairo_t* cr, double x, double ground, double h, const Rgb& wall, const Rgb& face, double hour, double minute)
{
    const double w = h * 0.22;
    cairo_rectangle(cr, x - w / 2, ground - h, w, h);
    Fill(cr, wall);
    cairo_move_to(cr, x - w * 0.65, ground - h);
    cairo_line_to(cr, x, ground - h - w * 1.1);
    cairo_line_to(cr, x + w * 0.65, ground - h);
    cairo_close_path(cr);
    Fill(cr, wall);
    const double cy = ground - h + w * 0.7, r = w * 0.38;
    Glow(cr, x, cy, r * 2.2, face, 0.25);
    cairo_arc(cr, x, cy, r, 0, 2 * kPi);
    Fill(cr, face);
    // The fill has cleared the path, so the circle is built again for its rim.
    cairo_arc(cr, x, cy, r, 0, 2 * kPi);
    Stroke(cr, Mix(wall, kInk, 0.4), 2);
    for (const auto& [a, l] : {std::pair{hour, 0.55}, {minute, 0.85}}) {
        cairo_move_to(cr, x, cy);
        // Sine for x and minus cosine for y make 0 point straight up and let the angle grow
        // clockwise.
        cairo_line_to(cr, x + std::sin(a) * r * l, cy - std::cos(a) * r * l);
        // The length tells the hands apart: the short hour hand gets the thicker stroke.
        Stroke(cr, kInk, l < 0.7 ? 3 : 2);
    }
}

// Fills a flat strip over the full width and lays short level glints on it. It divides by the
// strip's height, so bottom must lie below top.
void River(Panel& p, double top, double bottom, const Rgb& water, const Rgb& glint)
{
    cairo_t* cr = p.cr;
    cairo_rectangle(cr, 0, top, p.w, bottom - top);
    Fill(cr, water);
    for (int i = 0; i < 40; ++i) {
        // Glints grow with nearness to the viewer: one drawn as 20 long becomes 10 halfway down
        // the strip and stays near 20 at its lower edge.
        const double y = p.R(top + 4, bottom), x = p.R() * p.w, l = p.R(10, 40) * (y - top) / (bottom - top);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + l, y);
        Stroke(cr, glint, 1.5, 0.5);
    }
}

// Paints a ridge and everything below it down to the panel's bottom, so hills further off have to
// be drawn before nearer ones, and houses or water after them.
void Hills(Panel& p, double base, double height, const Rgb& c)
{
    cairo_t* cr = p.cr;
    cairo_move_to(cr, 0, p.h);
    const double phase = p.R() * 6;
    for (int k = 0; k <= 32; ++k) {
        const double x = p.w * k / 32;
        // The two sines add up to at most 0.5 either way, so the ridge stays between base and base
        // - height. One random phase sets the whole line.
        cairo_line_to(cr, x, base - height * (0.5 + 0.3 * std::sin(phase + k * 0.45) + 0.2 * std::sin(phase * 2 + k * 1.1)));
    }
    cairo_line_to(cr, p.w, p.h);
    cairo_close_path(cr);
    Fill(cr, c);
}

// The seven stills of the endings, one a frame.
void Still(Panel& p, int frame)
{
    cairo_t* cr = p.cr;
    const double w = p.w, h = p.h;
    const Rgb night{0.05, 0.07, 0.17}, navy{0.1, 0.14, 0.3}, lamp{1.0, 0.78, 0.35}, stone{0.12, 0.11, 0.16};
    switch (frame) {
    case 0: {  // mist lifting from the ford at dawn
        VerticalGradient(cr, 0, h, {{0, {0.33, 0.38, 0.52}}, {0.55, {0.62, 0.52, 0.5}}, {1, {0.3, 0.33, 0.4}}});
        Glow(cr, w * 0.7, h * 0.5, h * 0.5, {0.95, 0.75, 0.5}, 0.35);
        Hills(p, h * 0.55, h * 0.12, {0.26, 0.3, 0.36});
        River(p, h * 0.6, h, {0.25, 0.33, 0.42}, {0.7, 0.68, 0.62});
        for (int i = 0; i < 6; ++i) {  // stepping stones of the ford
            // The stones go up and to the right while shrinking from 16 to 8.5 wide, which makes
            // the row recede across the water.
            Ellipse(cr, w * (0.3 + i * 0.08), h * (0.92 - i * 0.05), 16 - i * 1.5, 6 - i * 0.5);
            Fill(cr, {0.22, 0.22, 0.24});
        }
        for (int i = 0; i < 4; ++i) {  // mist
            cairo_save(cr);
            cairo_translate(cr, w * p.R(0.2, 0.8), h * (0.45 + i * 0.08));
            // Glow draws a circle of radius 1 here; the uneven scale pulls it into a bank half the
            // width across to each side and very flat.
            cairo_scale(cr, w * 0.5, h * 0.04);
            Glow(cr, 0, 0, 1, {0.85, 0.85, 0.88}, 0.35);
            cairo_restore(cr);
        }
        for (int i = 0; i < 26; ++i) Reed(cr, i < 13 ? p.R(0, 0.2) * w : p.R(0.8, 1) * w, h + 4, h * p.R(0.2, 0.5), p.R(-10, 10), p.R() < 0.4);
        break;
    }
    case 1: {  // the lamps of the street lit again
        VerticalGradient(cr, 0, h, {{0, night}, {1, navy}});
        Stars(p, 60, h * 0.5, {0.8, 0.85, 1});
        Houses(p, h * 0.72, h * 0.45, stone, lamp, 0.75);
        cairo_rectangle(cr, 0, h * 0.72, w, h * 0.28);
        Fill(cr, {0.1, 0.1, 0.14});
        for (int i = 0; i < 5; ++i) {
            const double x = w * (0.1 + i * 0.2), top = h * 0.42;
            cairo_move_to(cr, x, h * 0.98);
            cairo_line_to(cr, x, top);
            Stroke(cr, {0.06, 0.06, 0.08}, 4);
            Glow(cr, x, top, 46, lamp, 0.5);
            cairo_arc(cr, x, top, 7, 0, 2 * kPi);
            Fill(cr, {1, 0.9, 0.6});
            // A second, weaker glow at the foot of the post stands for the light on the street.
            Glow(cr, x, h * 0.95, 40, lamp, 0.15);
        }
        break;
    }
    case 2:    // the clock tower striking one
    case 3: {  // ... and stopped at midnight
        // Both tower scenes share their layout; this flag switches sky, stars, moon or cloud,
        // windows, face colour and the time shown.
        const bool stopped = frame == 3;
        VerticalGradient(cr, 0, h, {{0, stopped ? Rgb{0.05, 0.05, 0.08} : night}, {1, stopped ? Rgb{0.14, 0.13, 0.16} : navy}});
        Stars(p, stopped ? 10 : 70, h * 0.6, {0.8, 0.85, 1});
        if (!stopped) Moon(cr, w * 0.22, h * 0.25, 20, 0, {0.95, 0.93, 0.8});
        else
            for (int i = 0; i < 5; ++i) {
                cairo_save(cr);
                cairo_translate(cr, w * p.R(0.1, 0.9), h * p.R(0.1, 0.4));
                cairo_scale(cr, w * 0.25, h * 0.06);
                Glow(cr, 0, 0, 1, {0.3, 0.3, 0.34}, 0.7);
                cairo_restore(cr);
            }
        Houses(p, h, h * 0.3, stone, lamp, stopped ? 0 : 0.3);
        // The tower comes after the houses, so it stands in front of them. At 0.85 of the height
        // its clock face lies near 0.28 h, close to the middle of the bell's arcs.
        ClockTower(cr, w * 0.58, h, h * 0.85, {0.1, 0.09, 0.14}, stopped ? Rgb{0.45, 0.44, 0.42} : Rgb{0.95, 0.85, 0.55},
                   stopped ? 0 : kPi / 6, 0);
        if (!stopped)
            for (int i = 1; i <= 3; ++i) {  // the stroke of the bell
                cairo_new_path(cr);
                // Arcs open to the right and, below, to the left, with radii of 62, 84 and 106.
                // Each is fainter than the one before.
                cairo_arc(cr, w * 0.58, h * 0.3, 40.0 + i * 22, -kPi * 0.35, kPi * 0.35);
                Stroke(cr, {0.95, 0.85, 0.55}, 2, 0.5 / i);
                cairo_new_path(cr);
                cairo_arc(cr, w * 0.58, h * 0.3, 40.0 + i * 22, kPi * 0.65, kPi * 1.35);
                Stroke(cr, {0.95, 0.85, 0.55}, 2, 0.5 / i);
            }
        break;
    }
    case 4: {  // the town asleep under the stars
        VerticalGradient(cr, 0, h, {{0, {0.03, 0.04, 0.1}}, {1, {0.08, 0.1, 0.2}}});
        Stars(p, 120, h * 0.7, {0.85, 0.88, 1});
        Moon(cr, w * 0.8, h * 0.2, 18, 0.6, {0.9, 0.9, 0.8});
        Hills(p, h * 0.7, h * 0.15, {0.05, 0.06, 0.1});
        // About three windows in a hundred are lit, and the houses are painted over the foot of
        // the hills.
        Houses(p, h, h * 0.32, {0.07, 0.07, 0.11}, lamp, 0.03);
        break;
    }
    case 5: {  // morning over the rooftops
        VerticalGradient(cr, 0, h, {{0, {0.25, 0.32, 0.55}}, {0.6, {0.75, 0.55, 0.45}}, {1, {0.55, 0.35, 0.3}}});
        Glow(cr, w * 0.45, h * 0.72, h * 0.7, {1.0, 0.8, 0.5}, 0.5);
        cairo_arc(cr, w * 0.45, h * 0.72, 30, 0, 2 * kPi);
        Fill(cr, {1.0, 0.88, 0.62});
        // The houses come last so that their roofs can cover the lower part of the sun and its
        // glow.
        Houses(p, h, h * 0.35, {0.18, 0.14, 0.18}, {1, 0.85, 0.6}, 0.2);
        break;
    }
    default: {  // three trails flying home over the hills at dusk
        VerticalGradient(cr, 0, h, {{0, {0.18, 0.16, 0.35}}, {0.7, {0.6, 0.4, 0.42}}, {1, {0.4, 0.28, 0.3}}});
        Hills(p, h * 0.85, h * 0.2, {0.16, 0.14, 0.2});
        Hills(p, h * 0.95, h * 0.12, {0.1, 0.09, 0.13});
        const Rgb trails[3] = {{0.85, 0.3, 0.32}, {0.3, 0.5, 0.9}, {0.3, 0.75, 0.4}};
        for (int i = 0; i < 3; ++i) {
            const double x = w * (0.55 + i * 0.1), y = h * (0.25 + i * 0.09);
            // Each trail begins low at the left and climbs to its head, where the light is. Each
            // next one ends further right and lower.
            cairo_move_to(cr, w * 0.05, y + h * 0.25);
            cairo_curve_to(cr, w * 0.3, y + h * 0.2, x - 60, y + 10, x, y);
            Stroke(cr, trails[i], 3, 0.6);
            Glow(cr, x, y, 14, trails[i], 0.8);
            cairo_arc(cr, x, y, 3, 0, 2 * kPi);
            Fill(cr, {1, 0.95, 0.9});
        }
        break;
    }
    }
    // A soft dark edge frames each still.
    cairo_pattern_t* g = cairo_pattern_create_radial(w / 2, h / 2, h * 0.4, w / 2, h / 2, w * 0.62);
    Stop(g, 0, kInk, 0);
    // Each case ends with a break and comes through here. On a panel of 640 by 360 the picture is
    // clear up to 144 from the middle and fully shaded at 397; the corners, 367 out, get about
    // 0.53.
    Stop(g, 1, kInk, 0.6);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

// The ending's room: a deep night going pale at the horizon.
void Night(Panel& p, const Rgb& colour)
{
    cairo_t* cr = p.cr;
    VerticalGradient(cr, 0, p.h, {{0, Mix(colour, kInk, 0.9)}, {0.75, Mix(colour, kInk, 0.6)}, {1, Mix(colour, kWhite, 0.05)}});
    Stars(p, 220, p.h * 0.8, {0.8, 0.85, 1});
    // The glow is centred below the bottom edge, so just its upper part shows, and the hills drawn
    // next cover the lowest of it.
    Glow(cr, p.w * 0.5, p.h * 1.05, p.h * 0.6, Mix(colour, kWhite, 0.4), 0.25);
    Hills(p, p.h * 0.95, p.h * 0.08, Mix(colour, kInk, 0.88));
}

// The staff roll's sky at sundown over the hills and the town.
void Dusk(Panel& p, const Rgb& colour)
{
    cairo_t* cr = p.cr;
    // The warm stop at 0.68 is level with the glow below; the two together mark where the sun went
    // down, so move them together.
    VerticalGradient(cr, 0, p.h, {{0, Mix(colour, kInk, 0.75)}, {0.45, Mix(colour, kInk, 0.35)},
                                  {0.68, Mix(colour, {1.0, 0.7, 0.45}, 0.45)}, {1, Mix(colour, kInk, 0.5)}});
    Glow(cr, p.w * 0.55, p.h * 0.68, p.h * 0.35, {1.0, 0.75, 0.45}, 0.45);
    for (int i = 0; i < 14; ++i) {  // long clouds lit from below
        const double y = p.h * p.R(0.08, 0.6), x = p.w * p.R(-0.1, 0.9), l = p.w * p.R(0.15, 0.4);
        cairo_save(cr);
        cairo_translate(cr, x + l / 2, y);
        cairo_scale(cr, l / 2, p.h * 0.015);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        // The unit circle is stretched while the path is built; the transform is undone before the
        // fill and the path keeps its stretched shape.
        cairo_restore(cr);
        Fill(cr, Mix(colour, kInk, 0.55), 0.7);
        cairo_save(cr);
        cairo_translate(cr, x + l / 2, y + p.h * 0.008);
        // The lit underside is narrower, thinner and a little lower than the cloud. On a height of
        // 500 the cloud reaches 7.5 below its middle and the light covers 1 to 7, so it stays
        // within.
        cairo_scale(cr, l / 2 * 0.9, p.h * 0.006);
        cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cr);
        Fill(cr, Mix(colour, {1.0, 0.75, 0.5}, 0.6), 0.5);
    }
    Hills(p, p.h * 0.74, p.h * 0.06, Mix(colour, kInk, 0.6));
    Hills(p, p.h * 0.8, p.h * 0.05, Mix(colour, kInk, 0.72));
    Houses(p, p.h * 0.86, p.h * 0.06, Mix(colour, kInk, 0.8), {1.0, 0.8, 0.5}, 0.4);
    // The dark strip starts at the ground line given to Houses, so the town stands on it without a
    // gap.
    cairo_rectangle(cr, 0, p.h * 0.86, p.w, p.h * 0.14);
    Fill(cr, Mix(colour, kInk, 0.82));
}

// Light added over the staff roll's sky: motes drifting and rays from above.
void Motes(Panel& p, const Rgb& colour)
{
    cairo_t* cr = p.cr;
    // Black is the neutral ground for a picture that is added: where no ray or mote falls, the sky
    // stays as it was.
    Paint(cr, {0, 0, 0});
    for (int i = 0; i < 6; ++i) {
        const double x = p.w * p.R(0.1, 0.9), spread = p.w * p.R(0.04, 0.1);
        // A ray widens downwards and slants to the right. On a width of 1000, with x = 300 and a
        // spread of 50, it runs from 290..310 at the top to 350..450 at the bottom.
        cairo_move_to(cr, x - spread * 0.2, 0);
        cairo_line_to(cr, x + spread * 0.2, 0);
        cairo_line_to(cr, x + spread + p.w * 0.1, p.h);
        cairo_line_to(cr, x - spread + p.w * 0.1, p.h);
        cairo_close_path(cr);
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, p.h);
        Stop(g, 0, Mix(colour, kWhite, 0.5), 0.35);
        Stop(g, 1, Mix(colour, kWhite, 0.5), 0);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
    }
    for (int i = 0; i < 70; ++i)
        Glow(cr, p.R() * p.w, p.R() * p.h, p.R(3, 14), Mix(colour, kWhite, 0.6), p.R(0.2, 0.6));
}

// What the staff roll takes away, turning: the shadow of a great wheel of
// petals, soft grey on black (black takes nothing).
void ShadowWheel(Panel& p)
{
    cairo_t* cr = p.cr;
    Paint(cr, Grey(0));
    const double cx = p.w / 2, cy = p.h / 2, R = std::min(p.w, p.h) / 2;
    for (int i = 0; i < 12; ++i) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, i * kPi / 6);
        // A petal is a closed lens along the x axis, from 0.35 to 0.97 of R; the turn by 30
        // degrees a step sets twelve of them round the middle.
        cairo_move_to(cr, R * 0.35, 0);
        cairo_curve_to(cr, R * 0.6, -R * 0.16, R * 0.85, -R * 0.1, R * 0.97, 0);
        cairo_curve_to(cr, R * 0.85, R * 0.1, R * 0.6, R * 0.16, R * 0.35, 0);
        cairo_restore(cr);
        Fill(cr, Grey(0.13));
    }
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, R * 0.3, 0, 2 * kPi);
    // The ring covers 0.28 to 0.32 of R, just inside the roots of the petals.
    Stroke(cr, Grey(0.1), R * 0.04);
}

}  // namespace

// Paints one picture by handing a fresh panel to the painter its kind names. The random stream is
// seeded with the picture's name and starts anew on each call, so the frames of the stills all
// begin from the same point. The frame matters to the stills alone, and a kind that matches no
// name leaves the surface as it was.
void PaintBackdrop(cairo_t* cr, const Picture& p, int frame)
{
    Panel panel{cr, double(p.width), double(p.height), Random(p.name)};
    // Set once for all kinds: outlines and zigzag lines get rounded corners instead of long spikes
    // at sharp angles.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const std::string& k = p.kind;
    if (k == "band") Band(panel);
    else if (k == "ripples") Ripples(panel);
    else if (k == "reeds") Reeds(panel);
    else if (k == "circle") Circle(panel);
    else if (k == "glass") Glass(panel);
    else if (k == "glints") Glints(panel);
    else if (k == "lanterns") Lanterns(panel);
    else if (k == "eaves") Eaves(panel);
    else if (k == "script") Script(panel);
    else if (k == "script_ring") ScriptRing(panel);
    else if (k == "shelves") Shelves(panel);
    else if (k == "meadow") Meadow(panel);
    else if (k == "seed_head") SeedHead(panel);
    else if (k == "crystals") Crystals(panel);
    else if (k == "wheel") Wheel(panel);
    else if (k == "dial") Dial(panel);
    else if (k == "clock") Clock(panel);
    else if (k == "streak") Streak(panel);
    else if (k == "upside_sky") UpsideSky(panel);
    else if (k == "rays") Rays(panel);
    else if (k == "hanging_town") HangingTown(panel);
    else if (k == "rock_wall") RockWall(panel);
    else if (k == "rock_stream") RockStream(panel);
    else if (k == "cloth") PanelCloth(panel, p.colour);
    else if (k == "plate") Plate(panel, p.colour);
    else if (k == "stills") Still(panel, frame);
    else if (k == "night") Night(panel, p.colour);
    else if (k == "dusk") Dusk(panel, p.colour);
    else if (k == "motes") Motes(panel, p.colour);
    else if (k == "shadow_wheel") ShadowWheel(panel);
}

}  // namespace pictures
