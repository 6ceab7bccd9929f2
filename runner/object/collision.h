// The five collision tests of one instance (a point, a rectangle, an
// ellipse, a segment or another instance), each deciding on the integer
// bounding box first, then on the rotated box for sprites that ask for it,
// and last on per-pixel masks when the caller asks for precise checking.
#pragma once
#include <cstdint>

struct CInstance;

// A rotated box: four corners in order around the box.
struct ObbCorners {
    double x[4], y[4];
};
// Two unit axes.
struct ObbAxes {
    float x[2], y[2];
    bool valid[2];  // false for a zero-length edge: it separates nothing
};
struct Segment {
    float x1, y1, x2, y2;
};

bool CInstance_CollisionPoint(CInstance* instance, float px, float py, bool precise);
bool CInstance_CollisionRectangle(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool CInstance_CollisionEllipse(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool CInstance_CollisionLine(CInstance* instance, float x1, float y1, float x2, float y2, bool precise);
bool CInstance_CollisionInstance(CInstance* instance, CInstance* other, bool precise);
bool CInstance_CollisionSkeleton(CInstance* instance, CInstance* other, bool precise);

void CInstance_GetCorners(CInstance* instance, ObbCorners* corners);
void Obb_EdgeAxes(const ObbCorners& corners, ObbAxes* axes);
// Touching counts as apart.
bool Obb_Overlap(const ObbCorners& a, const ObbCorners& b);
bool Obb_OverlapSegment(const ObbCorners& a, const Segment& segment);
bool CInstance_ObbOverlap(CInstance* a, CInstance* b);
bool CInstance_ObbOverlapSegment(CInstance* instance, float x1, float y1, float x2, float y2);

// R is {left, top, right, bottom}.
bool Ellipse_ContainsPoint(const int32_t* rect, float px, float py);

// The sprite an instance collides with: its mask, else its sprite.
int32_t CInstance_CollisionSprite(const CInstance* instance);
