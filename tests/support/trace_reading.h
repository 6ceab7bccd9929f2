// Reading a play-harness trace the way the boss tests do: values by rank
// band, headings and turns between traced positions, the instances made in
// a frame, where one stood, the sounds started and the first move.
#pragma once
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/play_trace.h"

// The value from the first index whose rank band holds `rank`: {2, 4} with
// {a, b, c} gives a for ranks to 2, b to 4, c above.
inline double ByRank(int rank, const std::vector<int>& upto, const std::vector<double>& values)
{
    for (size_t k = 0; k < upto.size(); ++k)
        if (rank <= upto[k]) return values[k];
    return values.back();
}

inline double Wrap360(double d) { return std::fmod(std::fmod(d, 360.0) + 360.0, 360.0); }
// The turn from one heading to another, in (-180, 180].
inline double TurnOf(double from, double to)
{
    double d = Wrap360(to - from);
    return d > 180 ? d - 360 : d;
}
// The angle between two headings, 0 to 180.
inline double Apart(double a, double b)
{
    const double d = Wrap360(a - b);
    return std::min(d, 360 - d);
}
// The heading from one point to another, y downward.
inline double HeadingOf(double x1, double y1, double x2, double y2)
{
    return Wrap360(std::atan2(-(y2 - y1), x2 - x1) * 180 / M_PI);
}

// The trace's own readers, as free functions for the boss tests' tables.
inline std::vector<Made> MadeIn(const HarnessTrace& t, const std::string& object, long frame)
{
    return t.MadeIn(object, frame);
}
inline std::vector<long> FramesMaking(const HarnessTrace& t, const std::string& object)
{
    return t.FramesMaking(object);
}
inline bool StoodAt(const HarnessTrace& t, long frame, int id, double* x, double* y)
{
    return t.StoodAt(frame, id, x, y);
}
inline int SoundsIn(const HarnessTrace& t, long frame, const std::string& name) { return t.SoundsIn(frame, name); }
inline std::vector<long> FramesSounding(const HarnessTrace& t, const std::string& name)
{
    return t.FramesSounding(name);
}
// The first frame from `from` on in which an instance stands elsewhere than
// at the end of the frame before; -1 when it never moves before `to`.
inline long FirstMove(const HarnessTrace& t, int id, long from, long to)
{
    for (long f = from; f <= to; ++f) {
        double x0, y0, x1, y1;
        if (!StoodAt(t, f - 1, id, &x0, &y0) || !StoodAt(t, f, id, &x1, &y1)) continue;
        if (std::hypot(x1 - x0, y1 - y0) > 1e-3) return f;
    }
    return -1;
}
