/*
 * Decides whether an instance touches a point, rectangle, ellipse, segment or another instance,
 * going from the cheapest test to the dearest. A test refreshes the integer bounding box, rejects
 * on it, and lets a skeleton, if the instance has one, give the final answer. Without a skeleton
 * the sprite's shape decides, with a pixel mask test last when precise checking applies. Segments
 * and instance pairs also pass a separating-axis test on rotated corners before the mask. Skeleton
 * calls share the global Skeleton_CurrentInstance, which is set for the length of the call and
 * then put back.
 */
#include "runner/object/collision.h"

#include <algorithm>
#include <cmath>

#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/core/game_options.h"
#include "runner/skeleton/skeleton.h"
#include "runner/sprite/sprite.h"

namespace {

// Pi rounded to float and widened again, about 3.14159274. A full-precision constant could tip a
// corner that lies close to a rounding boundary to the other side.
constexpr double kPi = double(3.1415927f);

// The box is up to date before any test reads it.
void Prelude(CInstance* i)
{
    if (i->bbox_dirty) CInstance_ComputeBoundingBox(i, true);
}

struct Shape {
    bool exists = false;
    SpriteShape s{};
};

Shape CollisionShape(const CInstance* i)
{
    Shape shape;
    // A sprite without frames counts as no shape, so callers stop before they pick a mask frame.
    shape.exists = Sprite_GetShape(CInstance_CollisionSprite(i), &shape.s) && shape.s.frame_count > 0;
    return shape;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t Round(double v) { return int32_t(std::nearbyint(v)); }
int32_t Frame(const CInstance* i) { return int32_t(std::trunc(double(i->image_index))); }

// The skeleton state that answers for the instance's shape (its own sprite's,
// not a mask's), and the pose of its image fields.
SkeletonInstance* Skeleton(CInstance* i)
{
    // Mask index 0 is a real mask. An instance with any mask set gets null here and takes the
    // sprite path, even if it has a skeleton.
    return i->mask_index < 0 ? static_cast<SkeletonInstance*>(CInstance_GetSkeleton(i)) : nullptr;
}

SkeletonPlacement Pose(const CInstance* i)
{
    return {Frame(i), i->x, i->y, i->image_xscale, i->image_yscale, i->image_angle};
}

// Events the pose raises go to the instance tested.
struct TestedInstance {
    // The earlier value is kept and restored by the destructor, so nested tests and early returns
    // leave the global as they found it.
    explicit TestedInstance(CInstance* i) : before(Skeleton_CurrentInstance) { Skeleton_CurrentInstance = i; }
    ~TestedInstance() { Skeleton_CurrentInstance = before; }
    CInstance* before;
};
IntRect Box(const CInstance* i) { return {i->bbox_left, i->bbox_top, i->bbox_right, i->bbox_bottom}; }

// Outside the box horizontally or vertically, or marked.
bool RejectRect(const CInstance* i, float minx, float miny, float maxx, float maxy)
{
    // The box holds whole pixels, so its right and bottom edges reach one unit further: with
    // bbox_right 10, x = 10.9 still hits and x = 11 misses. Double keeps the added 1 from
    // overflowing an integer or getting lost in float.
    return double(minx) >= double(i->bbox_right) + 1 || double(i->bbox_left) > double(maxx) ||
           double(miny) >= double(i->bbox_bottom) + 1 || double(i->bbox_top) > double(maxy) || i->marked;
}

bool Rotated(const SpriteShape& s) { return s.collision_kind == 1 || s.collision_kind == 2; }

// Positions handed to the mask test: truncated when boxes truncate.
int32_t MaskPosition(float v)
{
    // For 2.7 this gives 2 when truncating and 3 when rounding.
    const bool truncating = g_GameOptions.spatialIndex && !g_GameOptions.boundingBoxMode;
    return truncating ? int32_t(std::trunc(double(v))) : Round(v);
}

// Copies the box as it stands, so Prelude must have run on the instance before.
PlacedSprite Placed(const CInstance* i)
{
    return {CInstance_CollisionSprite(i), Frame(i), Box(i), MaskPosition(i->x), MaskPosition(i->y), i->image_xscale,
            i->image_yscale, i->image_angle};
}

// The projection of n points on an axis.
void Project(const double* xs, const double* ys, int n, float ax, float ay, float* lo, float* hi)
{
    *lo = HUGE_VALF;
    *hi = -HUGE_VALF;
    for (int k = 0; k < n; ++k) {
        // Each product sum is narrowed to float before it is compared, so both shapes' intervals
        // have the same precision.
        const float d = float(xs[k] * double(ax) + ys[k] * double(ay));
        *lo = std::min(*lo, d);
        *hi = std::max(*hi, d);
    }
}

bool SeparatedOn(float ax, float ay, const double* axs, const double* ays, int an, const double* bxs,
                 const double* bys, int bn)
{
    float aMin, aMax, bMin, bMax;
    Project(axs, ays, an, ax, ay, &aMin, &aMax);
    Project(bxs, bys, bn, ax, ay, &bMin, &bMax);
    // Equal ends count as separated: intervals 0 to 10 and 10 to 20 do not overlap.
    return bMin >= aMax || aMin >= bMax;
}

// The unit normal of (dx, dy); false for a zero-length edge.
bool Normal(double dx, double dy, float* ax, float* ay)
{
    // The edge (3, 4) has length 5 and gives the normal (-0.8, 0.6).
    const float length = float(std::sqrt(double(float(dx * dx + dy * dy))));
    if (length == 0) return false;
    *ax = float(-dy / double(length));
    *ay = float(dx / double(length));
    return true;
}

}  // namespace

int32_t CInstance_CollisionSprite(const CInstance* i) { return i->mask_index >= 0 ? i->mask_index : i->sprite_index; }

bool CInstance_CollisionPoint(CInstance* i, float px, float py, bool precise)
{
    Prelude(i);
    // A point is passed as a rectangle whose corners coincide.
    if (RejectRect(i, px, py, px, py)) return false;
    if (SkeletonInstance* si = Skeleton(i)) {
        TestedInstance tested(i);
        return SkeletonInstance_CollisionPoint(si, Pose(i), px, py);
    }
    const Shape shape = CollisionShape(i);
    if (!shape.exists) return false;
    // For kinds other than 1 the box hit above is already the answer; kind 1 goes on to the pixels
    // when the caller asks.
    if (!precise || shape.s.collision_kind != 1) return true;
    return Sprite_PrecisePoint(CInstance_CollisionSprite(i), Frame(i), Box(i), Round(i->x), Round(i->y),
                               i->image_xscale, i->image_yscale, i->image_angle, Round(px), Round(py));
}

bool CInstance_CollisionRectangle(CInstance* i, float x1, float y1, float x2, float y2, bool precise)
{
    Prelude(i);
    // The corners may come in any order; they are sorted for the box and mask tests, while the
    // skeleton gets them as passed.
    const float minx = std::min(x1, x2), maxx = std::max(x1, x2);
    const float miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (RejectRect(i, minx, miny, maxx, maxy)) return false;
    if (SkeletonInstance* si = Skeleton(i)) {
        TestedInstance tested(i);
        return SkeletonInstance_CollisionRectangle(si, Pose(i), x1, y1, x2, y2);
    }
    // This exit comes before the shape lookup, so here an overlap with the box is enough even
    // without a usable sprite.
    if (!precise || !i->precise_mask) return true;
    const Shape shape = CollisionShape(i);
    if (!shape.exists) return false;
    const IntRect r{Round(minx), Round(miny), Round(maxx), Round(maxy)};
    return Sprite_PreciseRectangle(CInstance_CollisionSprite(i), Frame(i), Box(i), Round(i->x), Round(i->y),
                                   i->image_xscale, i->image_yscale, i->image_angle, r);
}

bool Ellipse_ContainsPoint(const int32_t* r, float px, float py)
{
    // Integer division drops halves: edges 0 and 5 give centre 2 and half-width 2, so the ellipse
    // spans 0 to 4.
    const int32_t cx = (r[0] + r[2]) / 2, rx = (r[2] - r[0]) / 2;
    const int32_t cy = (r[1] + r[3]) / 2, ry = (r[3] - r[1]) / 2;
    // Corners one apart give a half of 0: the ellipse is its rectangle.
    if (rx == 0 || ry == 0) return px >= float(r[0]) && px <= float(r[2]) && py >= float(r[1]) && py <= float(r[3]);
    // Scales the ellipse to a unit circle. For the rectangle 0, 0, 10, 20 the point (8, 14) gives
    // 0.6 and 0.4, and 0.36 + 0.16 is within 1. The rim counts as inside.
    const double dx = (double(px) - cx) / rx, dy = (double(py) - cy) / ry;
    return dx * dx + dy * dy <= 1;
}

bool CInstance_CollisionEllipse(CInstance* i, float x1, float y1, float x2, float y2, bool precise)
{
    Prelude(i);
    const float minx = std::min(x1, x2), maxx = std::max(x1, x2);
    const float miny = std::min(y1, y2), maxy = std::max(y1, y2);
    if (RejectRect(i, minx, miny, maxx, maxy)) return false;
    // An ellipse that is flat after rounding has no usable half-axis, so the rectangle test
    // answers for it.
    if (Round(x1) == Round(x2) || Round(y1) == Round(y2)) return CInstance_CollisionRectangle(i, x1, y1, x2, y2, precise);
    const int32_t r[4] = {Round(minx), Round(miny), Round(maxx), Round(maxy)};
    const double cx = (double(x1) + double(x2)) / 2, cy = (double(y1) + double(y2)) / 2;
    // The rectangles overlap already. If the centre lies in the box's column or row range, the
    // ellipse reaches the box; otherwise the nearest part of the box is a corner, which must lie
    // inside. Ellipse 0 to 10 both ways against a box starting at (9, 9) gives 0.64 + 0.64, so it
    // misses.
    const bool touches = (cx >= i->bbox_left && cx <= i->bbox_right) || (cy >= i->bbox_top && cy <= i->bbox_bottom) ||
                         Ellipse_ContainsPoint(r, float(i->bbox_left), float(i->bbox_top)) ||
                         Ellipse_ContainsPoint(r, float(i->bbox_left), float(i->bbox_bottom)) ||
                         Ellipse_ContainsPoint(r, float(i->bbox_right), float(i->bbox_top)) ||
                         Ellipse_ContainsPoint(r, float(i->bbox_right), float(i->bbox_bottom));
    if (!touches) return false;
    if (SkeletonInstance* si = Skeleton(i)) {
        TestedInstance tested(i);
        return SkeletonInstance_CollisionEllipse(si, Pose(i), r);
    }
    if (!precise || !i->precise_mask) return true;
    const Shape shape = CollisionShape(i);
    if (!shape.exists) return false;
    return Sprite_PreciseEllipse(CInstance_CollisionSprite(i), Frame(i), Box(i), Round(i->x), Round(i->y),
                                 i->image_xscale, i->image_yscale, i->image_angle, {r[0], r[1], r[2], r[3]});
}

bool CInstance_CollisionLine(CInstance* i, float x1, float y1, float x2, float y2, bool precise)
{
    Prelude(i);
    if (RejectRect(i, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2))) return false;
    // Ordering the ends left to right lets the left edge clip only the first end and the right
    // edge only the second. The y values must swap along.
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const double left = i->bbox_left, right1 = double(i->bbox_right) + 1;
    if (left > x1) {
        // The added 1 keeps the divisor at 1 or more, so vertical segments work. From (0, 0) to
        // (9, 19) with left = 4 the slope is 20 / 10 = 2, and the start moves to (4, 8).
        const float s = float((double(y2) - y1 + 1) / (double(x2) - x1 + 1));
        y1 = float(double(s) * (left - x1) + y1);
        x1 = float(left);
    }
    if (double(x2) > right1) {
        // The slope is taken again from the clipped start. Going on with (4, 8) to (9, 19) and
        // right1 = 7, it is 12 / 6 = 2, and the end moves to (7, 15).
        const float s = float((double(y2) - y1 + 1) / (double(x2) - x1 + 1));
        y2 = float(double(s) * (right1 - x2) + y2);
        x2 = float(right1);
    }
    // Within the box's columns, the segment misses if both ends lie above the box or both below
    // it. The skeleton, corner and mask tests after this receive the clipped ends.
    if (i->bbox_top > y1 && i->bbox_top > y2) return false;
    const double bottom1 = double(i->bbox_bottom) + 1;
    if (y1 >= bottom1 && y2 >= bottom1) return false;
    if (SkeletonInstance* si = Skeleton(i)) {
        TestedInstance tested(i);
        return SkeletonInstance_CollisionLine(si, Pose(i), x1, y1, x2, y2);
    }
    const Shape shape = CollisionShape(i);
    if (!shape.exists) return false;
    if (Rotated(shape.s) && !CInstance_ObbOverlapSegment(i, x1, y1, x2, y2)) return false;
    if (!precise || !i->precise_mask) return true;
    return Sprite_PreciseLine(CInstance_CollisionSprite(i), Frame(i), Box(i), Round(i->x), Round(i->y),
                              i->image_xscale, i->image_yscale, i->image_angle, Round(x1), Round(y1), Round(x2),
                              Round(y2));
}

bool CInstance_CollisionInstance(CInstance* i, CInstance* other, bool precise)
{
    // The profiler is not built; its section around this test is left out.
    if (i == other || i->marked || other->marked) return false;
    // The arguments are swapped when only the other instance has a skeleton, because the callee
    // needs it on its first argument.
    if (Skeleton(i)) return CInstance_CollisionSkeleton(i, other, precise);
    if (Skeleton(other)) return CInstance_CollisionSkeleton(other, i, precise);
    Prelude(other);
    Prelude(i);
    // Widening to 64 bits keeps the added 1 from overflowing. Boxes 0 to 9 and 10 to 19 are apart,
    // since 10 < 9 + 1 is false; sharing column 9 would be a hit.
    if (!(other->bbox_left < int64_t(i->bbox_right) + 1 && int64_t(other->bbox_right) + 1 > i->bbox_left &&
          other->bbox_top < int64_t(i->bbox_bottom) + 1 && int64_t(other->bbox_bottom) + 1 > i->bbox_top))
        return false;
    const Shape a = CollisionShape(i), b = CollisionShape(other);
    if (!a.exists || !b.exists) return false;
    if ((Rotated(a.s) || Rotated(b.s)) && !CInstance_ObbOverlap(i, other)) return false;
    if (!precise) return true;
    // One sprite of kind 1 is enough to need the pixel test; with none, the overlap found so far
    // stands.
    if (a.s.collision_kind != 1 && b.s.collision_kind != 1) return true;
    return PreciseCollision(Placed(i), Placed(other));
}

// The first instance must have a skeleton, as its state is passed on without a null check. The
// precise flag has no effect, and marks are left to CInstance_CollisionInstance.
bool CInstance_CollisionSkeleton(CInstance* i, CInstance* other, bool /*precise*/)
{
    Prelude(i);
    Prelude(other);
    if (!(other->bbox_left < int64_t(i->bbox_right) + 1 && int64_t(other->bbox_right) + 1 > i->bbox_left &&
          other->bbox_top < int64_t(i->bbox_bottom) + 1 && int64_t(other->bbox_bottom) + 1 > i->bbox_top))
        return false;
    if (SkeletonInstance* b = Skeleton(other)) {
        TestedInstance tested(i);
        return SkeletonInstance_CollisionSkeleton(Skeleton(i), Pose(i), b, Pose(other));
    }
    const Shape shape = CollisionShape(other);
    if (!shape.exists) return false;
    TestedInstance tested(i);
    const int32_t box[4] = {other->bbox_left, other->bbox_top, other->bbox_right, other->bbox_bottom};
    return SkeletonInstance_CollisionSprite(Skeleton(i), Pose(i), Sprite_Data(CInstance_CollisionSprite(other)),
                                            Frame(other), box, float(MaskPosition(other->x)),
                                            float(MaskPosition(other->y)), other->image_xscale, other->image_yscale,
                                            other->image_angle);
}

void CInstance_GetCorners(CInstance* i, ObbCorners* out)
{
    SpriteShape s{};
    // Without a shape the four corners collapse onto the rounded position. The edges then have
    // zero length, so this box contributes no separating axis.
    if (!Sprite_GetShape(CInstance_CollisionSprite(i), &s)) {
        for (int k = 0; k < 4; ++k) {
            out->x[k] = std::nearbyint(double(i->x));
            out->y[k] = std::nearbyint(double(i->y));
        }
        return;
    }
    const double xs = i->image_xscale, ys = i->image_yscale;
    // The 1 is added before scaling so that the last pixel is covered at its scaled size: columns
    // 0 to 15, origin 8 and scale 2 give -16 to 16.
    const float x1 = float((double(std::min(s.bbox_left, s.bbox_right)) - s.xorigin) * xs);
    const float x2 = float((double(std::max(s.bbox_left, s.bbox_right)) - s.xorigin + 1) * xs);
    const float y1 = float((double(std::min(s.bbox_top, s.bbox_bottom)) - s.yorigin) * ys);
    const float y2 = float((double(std::max(s.bbox_top, s.bbox_bottom)) - s.yorigin + 1) * ys);
    // The angle is negated because y grows downwards. At 90 degrees the offset (10, 0) lands at
    // (0, -10), above the position.
    const float a = float(-double(i->image_angle) * kPi / 180.0);
    const float c = float(std::cos(double(a))), sn = float(std::sin(double(a)));
    auto mul = [](float p, float q) { return double(float(double(p) * double(q))); };
    const double x = i->x, y = i->y;
    // The corners go round the box in order; Obb_EdgeAxes relies on neighbours in the array
    // sharing an edge.
    const float xs4[4] = {x1, x2, x2, x1}, ys4[4] = {y1, y1, y2, y2};
    for (int k = 0; k < 4; ++k) {
        // Corners snap to whole units, so slight turns can vanish: a 10-long edge turned by 1
        // degree rises 0.17, which rounds to 0.
        out->x[k] = std::nearbyint(x + mul(c, xs4[k]) - mul(sn, ys4[k]));
        out->y[k] = std::nearbyint(y + mul(c, ys4[k]) + mul(sn, xs4[k]));
    }
}

void Obb_EdgeAxes(const ObbCorners& c, ObbAxes* axes)
{
    // Two adjacent edges are enough, since opposite sides of the box are parallel.
    for (int e = 0; e < 2; ++e)
        axes->valid[e] = Normal(c.x[e + 1] - c.x[e], c.y[e + 1] - c.y[e], &axes->x[e], &axes->y[e]);
}

// Two convex shapes are apart exactly when a normal of one of their edges separates them, so one
// separating axis ends the test. With no valid axis at all the result is true.
bool Obb_Overlap(const ObbCorners& a, const ObbCorners& b)
{
    ObbAxes axes[2];
    Obb_EdgeAxes(a, &axes[0]);
    Obb_EdgeAxes(b, &axes[1]);
    for (const ObbAxes& set : axes)
        for (int e = 0; e < 2; ++e)
            if (set.valid[e] && SeparatedOn(set.x[e], set.y[e], a.x, a.y, 4, b.x, b.y, 4)) return false;
    return true;
}

bool Obb_OverlapSegment(const ObbCorners& a, const Segment& seg)
{
    const double sx[2] = {seg.x1, seg.x2}, sy[2] = {seg.y1, seg.y2};
    ObbAxes axes;
    Obb_EdgeAxes(a, &axes);
    for (int e = 0; e < 2; ++e)
        if (axes.valid[e] && SeparatedOn(axes.x[e], axes.y[e], a.x, a.y, 4, sx, sy, 2)) return false;
    float nx, ny;
    // The segment's own normal catches a box lying wholly to one side of it. Normal must run
    // first: it fills nx and ny, and returns false for a zero-length segment, which skips this
    // axis.
    if (Normal(double(seg.x2) - seg.x1, double(seg.y2) - seg.y1, &nx, &ny) &&
        SeparatedOn(nx, ny, a.x, a.y, 4, sx, sy, 2))
        return false;
    return true;
}

bool CInstance_ObbOverlap(CInstance* a, CInstance* b)
{
    ObbCorners ca, cb;
    CInstance_GetCorners(a, &ca);
    CInstance_GetCorners(b, &cb);
    return Obb_Overlap(ca, cb);
}

bool CInstance_ObbOverlapSegment(CInstance* i, float x1, float y1, float x2, float y2)
{
    ObbCorners c;
    CInstance_GetCorners(i, &c);
    return Obb_OverlapSegment(c, {x1, y1, x2, y2});
}
