// What every look is drawn with: colours, a seeded generator of our own and
// a few shapes. Nothing here reads the clock or a library's random numbers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include <cairo.h>

#include "tools/pictures/picture_list.h"

namespace pictures {

inline constexpr double kPi = 3.14159265358979323846;

class Random {
public:
    explicit Random(const std::string& seed)
    {
        for (unsigned char c : seed) state_ = (state_ ^ c) * 1099511628211ull;
    }
    double Next()  // 0 <= value < 1
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return double(state_ >> 11) / double(1ull << 53);
    }

private:
    uint64_t state_ = 14695981039346656037ull;
};

inline Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
inline const Rgb kWhite{1, 1, 1};
inline const Rgb kInk{0.08, 0.06, 0.12};

// A colour brought down in saturation and brightness: scenery sits under play.
inline Rgb Muted(const Rgb& c, double amount)
{
    const double grey = (c.r + c.g + c.b) / 3;
    return Mix(Mix(c, {grey, grey, grey}, amount), kInk, amount * 0.6);
}

inline void Source(cairo_t* cr, const Rgb& c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }
inline void Stop(cairo_pattern_t* p, double at, const Rgb& c, double alpha)
{
    cairo_pattern_add_color_stop_rgba(p, at, c.r, c.g, c.b, alpha);
}

inline void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({r, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

inline void Ellipse(cairo_t* cr, double x, double y, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * kPi);
    cairo_restore(cr);
}

// Fills the current path with a colour and strokes it with its dark edge.
inline void FillEdged(cairo_t* cr, const Rgb& c, double edge, double alpha = 1)
{
    Source(cr, c, alpha);
    cairo_fill_preserve(cr);
    Source(cr, Mix(c, kInk, 0.65), alpha);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

// A vertical gradient fill of the current path, light above and dark below.
inline void FillShaded(cairo_t* cr, const Rgb& c, double top, double bottom, double edge, double alpha = 1)
{
    cairo_pattern_t* g = cairo_pattern_create_linear(0, top, 0, bottom);
    Stop(g, 0, Mix(c, kWhite, 0.3), alpha);
    Stop(g, 1, Mix(c, kInk, 0.25), alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    Source(cr, Mix(c, kInk, 0.65), alpha);
    cairo_set_line_width(cr, edge);
    cairo_stroke(cr);
}

// A shape drawn nine times, one w by h tile over in every direction, and cut
// to the tile at (x, y): a picture that repeats shows no seam.
template <class Draw>
void Wrapped(cairo_t* cr, double x, double y, double w, double h, Draw draw)
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            cairo_save(cr);
            cairo_translate(cr, x + dx * w, y + dy * h);
            draw();
            cairo_restore(cr);
        }
    cairo_restore(cr);
}

inline Rgb Grey(double v) { return {v, v, v}; }

// The phase of an animated frame, 0 <= t < 1.
inline double Phase(const Picture& p, int frame) { return p.frames > 1 ? double(frame) / p.frames : 0; }

}  // namespace pictures
