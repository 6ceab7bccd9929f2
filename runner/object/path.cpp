/*
 * Turns control points into a polyline measured by distance, keeps the game's paths in a table
 * indexed by path number, and moves instances along them. Edits change the control points or
 * settings and then rebuild the computed points, because position lookups read those alone.
 * Loading fills the table from the data file, and an empty slot keeps its number so that later
 * paths keep theirs. An instance stores a path index and a position from 0 to 1; starting a path
 * sets these, and each step looks the path up again, advances the position and places the
 * instance.
 */
#include "runner/object/path.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/core/console.h"
#include "runner/graphics/batch.h"
#include "runner/graphics/draw_state.h"
#include "runner/object/instance.h"
#include "runner/core/datafile_format.h"
#include "runner/core/game_file.h"
#include "runner/core/game_options.h"

namespace {

constexpr double kPi = double(3.1415927f);
// Each level can double the points: one curve yields at most 2^8 - 1 = 255 of them at this depth.
constexpr int32_t kMaxPrecision = 8;

// The slot has no destructor, so the vector may move slots about freely; Path_Delete and
// Path_FreeAll delete the path. A null path marks an empty slot.
struct PathSlot {
    CGamePath* path = nullptr;
    std::string name;
};
std::vector<PathSlot> g_Paths;

// The distance stays 0 until CGamePath_ComputeLength fills it in.
PathComputedPoint Computed(const PathPoint& p) { return {p.x, p.y, p.speed, 0}; }

PathPoint Mid(const PathPoint& a, const PathPoint& b)
{
    return {float((double(a.x) + b.x) / 2), float((double(a.y) + b.y) / 2), float((double(a.speed) + b.speed) / 2)};
}

double Distance2(const PathPoint& a, const PathPoint& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
    return dx * dx + dy * dy;
}

// Halves the quadratic curve from a to c with control point b, adding points in path order: the
// left half by recursion, then the middle, then the right half by looping. The ends a and c are
// not added, and depth 0 adds nothing.
void Subdivide(CGamePath* p, int32_t depth, PathPoint a, PathPoint b, PathPoint c)
{
    while (depth > 0) {
        // The curve's point at its half. For a (0, 0), b (10, 0) and c (10, 10) it is (7.5, 2.5).
        // The speed is blended with the same weights.
        const PathPoint m{float((double(a.x) + 2.0 * b.x + c.x) / 4), float((double(a.y) + 2.0 * b.y + c.y) / 4),
                          float((double(a.speed) + 2.0 * b.speed + c.speed) / 4)};
        // A half is split further only while its control point lies more than 4 units (squared,
        // 16) from its end, so short curves stay cheap at a high precision.
        if (Distance2(b, a) > 16) Subdivide(p, depth - 1, a, Mid(a, b), m);
        p->computed.push_back(Computed(m));
        if (Distance2(b, c) <= 16) return;
        --depth;
        a = m;
        b = Mid(b, c);
    }
}

// Each inner control point bends a curve that runs between the midpoints of its two neighbouring
// lines, so the path passes near that point rather than through it. Appends to computed, which
// must have been cleared.
void ComputeSmooth(CGamePath* p)
{
    const auto& pts = p->points;
    const int32_t n = int32_t(pts.size());
    if (n == 0) return;
    // An open path does begin and end exactly on its first and last control points. With two
    // points the loop below does not run, which leaves a straight line.
    if (!p->closed) p->computed.push_back(Computed(pts[0]));
    // A closed path gives every point a curve. With n = 4, i runs from 1 to 4 and the last round
    // uses points 3, 0 and 1 through the modulo; an open path of 4 stops at i = 2.
    const int32_t last = p->closed ? n : n - 2;
    for (int32_t i = 1; i <= last; ++i) {
        const PathPoint& prev = pts[size_t((i - 1) % n)];
        const PathPoint& cur = pts[size_t(i % n)];
        const PathPoint& next = pts[size_t((i + 1) % n)];
        Subdivide(p, p->precision, Mid(prev, cur), cur, Mid(cur, next));
    }
    if (p->closed) {
        // The first computed point is repeated to close the loop. At precision 0 the curves add
        // nothing, so there may be no point to repeat.
        if (!p->computed.empty()) p->computed.push_back(p->computed.front());
    } else {
        p->computed.push_back(Computed(pts[size_t(n - 1)]));
    }
}

// The centre of the bounding box, not the mean of the points. Without points the opposite start
// values cancel out and give (0, 0).
void Centre(const CGamePath* p, double* cx, double* cy)
{
    double minx = 1e8, maxx = -1e8, miny = 1e8, maxy = -1e8;
    for (const PathPoint& q : p->points) {
        minx = std::min(minx, double(q.x));
        maxx = std::max(maxx, double(q.x));
        miny = std::min(miny, double(q.y));
        maxy = std::max(maxy, double(q.y));
    }
    *cx = (minx + maxx) / 2;
    *cy = (miny + maxy) / 2;
}

// Applies f to every point relative to the centre.
template <typename F>
void AboutCentre(CGamePath* p, F f)
{
    // The centre is taken once, before any point moves; taking it again inside the loop would make
    // it drift with the edits.
    double cx, cy;
    Centre(p, &cx, &cy);
    for (PathPoint& q : p->points) {
        double x = double(q.x) - cx, y = double(q.y) - cy;
        f(&x, &y);
        q.x = float(x + cx);
        q.y = float(y + cy);
    }
    CGamePath_Recompute(p);
}

float Radians(float degrees) { return float(double(degrees) * kPi / 180.0); }

// Tells whether an instance can follow the path. The length must be above 0 because
// CInstance_StepPath divides by it. When the result is false, out may be null or an existing path
// without length.
bool Usable(int32_t index, CGamePath** out)
{
    *out = Path_Get(index);
    return *out && (*out)->length > 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// The path record

void CGamePath_Recompute(CGamePath* p)
{
    // Both branches append, so the old points must go first. CGamePath_ComputeLength comes last,
    // as it measures the finished list.
    p->computed.clear();
    if (p->kind == 1) {
        ComputeSmooth(p);
    } else {
        for (const PathPoint& q : p->points) p->computed.push_back(Computed(q));
        // Repeating the first point makes the closing line an ordinary segment for length and
        // position.
        if (p->closed && !p->points.empty()) p->computed.push_back(Computed(p->points.front()));
    }
    CGamePath_ComputeLength(p);
}

// Walks the computed points once, giving each the running length up to it. These distances never
// decrease, which the search in CGamePath_GetPosition relies on.
void CGamePath_ComputeLength(CGamePath* p)
{
    p->length = 0;
    p->time = 0;
    if (p->computed.empty()) return;
    p->computed[0].distance = 0;
    for (size_t i = 1; i < p->computed.size(); ++i) {
        const PathComputedPoint& a = p->computed[i - 1];
        PathComputedPoint& b = p->computed[i];
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y;
        const float d = float(std::sqrt(dx * dx + dy * dy));
        p->length = float(double(p->length) + d);
        b.distance = p->length;
        // The segment's length divided by its mean speed factor: 100 units between speeds 100 and
        // 50 have a mean of 75, so they add 100 / 0.75, about 133.3.
        p->time = float(double(p->time) + double(d) / ((double(a.speed) + b.speed) / 2 / 100));
    }
}

bool CGamePath_LoadEntry(CGamePath* p, const datafile::Reader& file, uint32_t entry)
{
    namespace f = datafile::path;
    int32_t kind = 0, closed = 0, precision = 0, count = 0;
    if (!file.I32(size_t(entry) + f::kKind, &kind) || !file.I32(size_t(entry) + f::kClosed, &closed) ||
        !file.I32(size_t(entry) + f::kPrecision, &precision) || !file.I32(size_t(entry) + f::kPointCount, &count))
        return false;
    // The whole point block is checked before the resize, so a damaged count cannot ask for a huge
    // allocation, and the point reads below need no checks of their own. A failure up to here
    // leaves p as it was.
    if (count < 0 || !file.Contains(size_t(entry) + f::kPoints, size_t(count) * f::kPointSize)) return false;
    p->points.resize(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        const size_t at = size_t(entry) + f::kPoints + size_t(k) * f::kPointSize;
        file.F32(at, &p->points[size_t(k)].x);
        file.F32(at + 4, &p->points[size_t(k)].y);
        file.F32(at + 8, &p->points[size_t(k)].speed);
    }
    p->kind = kind;
    p->closed = closed != 0;
    // The subdivision doubles its work per level: a damaged depth would never end.
    p->precision = std::clamp(precision, 0, kMaxPrecision);
    CGamePath_Recompute(p);
    return true;
}

// Copies the settings and control points and rebuilds the rest from them. The name belongs to the
// table slot and is not copied.
void CGamePath_Assign(CGamePath* p, const CGamePath* src)
{
    if (p == src) return;
    p->kind = src->kind;
    p->closed = src->closed;
    p->precision = src->precision;
    p->points = src->points;
    CGamePath_Recompute(p);
}

// Drops the points and their memory but keeps kind, closed and precision. With no computed points
// left, CGamePath_ComputeLength just sets length and time to 0.
void CGamePath_Clear(CGamePath* p)
{
    p->points.clear();
    p->points.shrink_to_fit();
    p->computed.clear();
    p->computed.shrink_to_fit();
    CGamePath_ComputeLength(p);
}

// Returns the new point's index. The whole path is rebuilt at each call, so the cost of adding
// many points grows with the path.
int32_t CGamePath_AddPoint(CGamePath* p, float x, float y, float speed)
{
    p->points.push_back({x, y, speed});
    CGamePath_Recompute(p);
    return int32_t(p->points.size()) - 1;
}

void CGamePath_InsertPoint(CGamePath* p, int32_t index, float x, float y, float speed)
{
    // An index equal to the number of points is allowed and appends; changing and deleting need an
    // existing point.
    if (index < 0 || size_t(index) > p->points.size()) return;
    p->points.insert(p->points.begin() + index, {x, y, speed});
    CGamePath_Recompute(p);
}

void CGamePath_ChangePoint(CGamePath* p, int32_t index, float x, float y, float speed)
{
    if (index < 0 || size_t(index) >= p->points.size()) return;
    p->points[size_t(index)] = {x, y, speed};
    CGamePath_Recompute(p);
}

void CGamePath_DeletePoint(CGamePath* p, int32_t index)
{
    if (index < 0 || size_t(index) >= p->points.size()) return;
    p->points.erase(p->points.begin() + index);
    CGamePath_Recompute(p);
}

PathPoint CGamePath_GetPoint(const CGamePath* p, int32_t index)
{
    if (index < 0 || size_t(index) >= p->points.size()) return {0, 0, 1};
    return p->points[size_t(index)];
}

void CGamePath_SetKind(CGamePath* p, int32_t kind)
{
    // Anything other than 0 or 1 becomes 0, straight lines.
    p->kind = (kind == 0 || kind == 1) ? kind : 0;
    CGamePath_Recompute(p);
}

void CGamePath_SetClosed(CGamePath* p, bool closed)
{
    p->closed = closed;
    CGamePath_Recompute(p);
}

void CGamePath_SetPrecision(CGamePath* p, int32_t precision)
{
    p->precision = std::clamp(precision, 0, kMaxPrecision);
    CGamePath_Recompute(p);
}

// Finds the segment holding the distance t * length and blends its two ends, speed included. t
// outside 0 to 1 gives the first or last computed point, and a path without points gives (0, 0) at
// speed 100.
PathPoint CGamePath_GetPosition(const CGamePath* p, float t)
{
    const auto& c = p->computed;
    if (c.empty()) return {0, 0, 100};
    if (c.size() == 1 || p->length == 0 || t <= 0) return {c.front().x, c.front().y, c.front().speed};
    if (t >= 1) return {c.back().x, c.back().y, c.back().speed};
    const double d = double(p->length) * t;
    // Stops at the last segment at the latest, so c[i + 1] exists. With distances 0, 40 and 100
    // and t = 0.5, d is 50: i becomes 1 and the blend below is (50 - 40) / 60, a sixth of the way.
    size_t i = 0;
    while (i + 2 < c.size() && !(d < c[i + 1].distance)) ++i;
    const double span = double(c[i + 1].distance) - c[i].distance;
    // Points in the same place would otherwise divide by zero.
    if (span == 0) return {c[i].x, c[i].y, c[i].speed};
    const double f = (d - c[i].distance) / span;
    return {float(c[i].x + (double(c[i + 1].x) - c[i].x) * f), float(c[i].y + (double(c[i + 1].y) - c[i].y) * f),
            float(c[i].speed + (double(c[i + 1].speed) - c[i].speed) * f)};
}

// These three repeat the whole search at each call; code that needs several values should call
// CGamePath_GetPosition once.
float CGamePath_GetX(const CGamePath* p, float t) { return CGamePath_GetPosition(p, t).x; }
float CGamePath_GetY(const CGamePath* p, float t) { return CGamePath_GetPosition(p, t).y; }
float CGamePath_GetSpeed(const CGamePath* p, float t) { return CGamePath_GetPosition(p, t).speed; }

void CGamePath_Reverse(CGamePath* p)
{
    if (p->points.size() < 2) return;
    std::reverse(p->points.begin(), p->points.end());
    CGamePath_Recompute(p);
}

void CGamePath_Shift(CGamePath* p, float dx, float dy)
{
    for (PathPoint& q : p->points) {
        q.x = float(double(q.x) + dx);
        q.y = float(double(q.y) + dy);
    }
    CGamePath_Recompute(p);
}

void CGamePath_Mirror(CGamePath* p)
{
    AboutCentre(p, [](double* x, double*) { *x = -*x; });
}

void CGamePath_Flip(CGamePath* p)
{
    AboutCentre(p, [](double*, double* y) { *y = -*y; });
}

// The angle is in degrees. By 90 the offset (1, 0) becomes about (0, -1), which is upward where y
// grows downward. CInstance_StepPath turns its offsets the same way.
void CGamePath_Rotate(CGamePath* p, float angle)
{
    const float a = Radians(angle);
    const double c = float(std::cos(double(a))), s = float(std::sin(double(a)));
    AboutCentre(p, [c, s](double* x, double* y) {
        // Both results are worked out before either is stored, since each needs the old x and y.
        const double nx = c * *x + s * *y, ny = c * *y - s * *x;
        *x = nx;
        *y = ny;
    });
}

void CGamePath_Rescale(CGamePath* p, float sx, float sy)
{
    AboutCentre(p, [sx, sy](double* x, double* y) {
        *x *= sx;
        *y *= sy;
    });
}

// p keeps its own kind, closed and precision; only the control points are taken over.
void CGamePath_Append(CGamePath* p, const CGamePath* other)
{
    if (!other || other->points.empty()) return;
    const std::vector<PathPoint> copy = other->points;  // other may be p
    p->points.insert(p->points.end(), copy.begin(), copy.end());
    CGamePath_Recompute(p);
}

void CGamePath_Draw(const CGamePath* p, float x, float y, bool absolute)
{
    const PathPoint start = CGamePath_GetPosition(p, 0);
    // Absolute adds x and y to the path's own coordinates; otherwise the path is shifted so that
    // its start lands on (x, y).
    const double ox = absolute ? x : double(x) - start.x, oy = absolute ? y : double(y) - start.y;
    // About one vertex for every 4 units: a length of 100 gives 25, or 26 when closed. A length
    // below 2 rounds to 0 and draws nothing.
    int32_t n = int32_t(std::nearbyint(double(p->length) / 4));
    if (n <= 0) return;
    if (p->closed) ++n;
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    // The batch is given this size as its vertex stride, so the layout must not gain padding or
    // fields unnoticed.
    static_assert(sizeof(Vertex) == 16);
    auto* v = static_cast<Vertex*>(Batch_Alloc(kPrLineStrip, nullptr, sizeof(Vertex), n));
    if (!v) return;
    const float step = float(1.0 / n);
    float t = 0;
    for (int32_t k = 0; k < n; ++k) {
        const PathPoint q = CGamePath_GetPosition(p, t);
        v[k] = {float(q.x + ox), float(q.y + oy), g_DrawState.depth, Draw_Colour};
        t = float(double(t) + step);
    }
}

// ---------------------------------------------------------------------------
// The table

bool Path_LoadChunk(const uint8_t* body, uint32_t length, const uint8_t* data)
{
    Path_FreeAll();
    const size_t base = size_t(body - data);
    // Two bounds over the same base address: the path list must lie within the chunk, while the
    // records and names it points to may lie elsewhere in the file. Offsets in both count from
    // data.
    const datafile::Reader file(data, GameData_FileSize(body, length, data));
    const datafile::Reader chunk(data, base + length);
    uint32_t count = 0;
    // The product is taken in 64 bits; in 32 bits a count of 1073741824 times 4 would wrap to 0
    // and pass.
    if (!chunk.U32(base, &count) || uint64_t(count) * 4 > uint64_t(length) - 4) {
        g_MainConsole->Output("PATH: the path list runs past its chunk; no paths are read\n");
        return false;
    }
    // All slots are made first, so a path's index is its place in the file's list even when
    // earlier entries are empty or rejected.
    g_Paths.resize(count);
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t entry = 0;
        chunk.U32(base + 4 + size_t(i) * 4, &entry);
        // A zero offset marks an unused entry; its slot stays empty and this is no error.
        if (entry == 0) continue;
        uint32_t nameRef = 0;
        std::string_view name;
        const char* problem = nullptr;
        auto* path = new CGamePath;
        // The fixed fields are checked first, then the name, then the points; the first failure
        // names the problem. One bad record does not stop the rest from loading, but makes the
        // result false.
        if (!file.U32(entry + datafile::path::kName, &nameRef) || !file.Contains(entry, datafile::path::kPoints))
            problem = "its record lies outside the data file";
        else if (!file.Text(nameRef, &name))
            problem = "its name lies outside the data file";
        else if (!CGamePath_LoadEntry(path, file, entry))
            problem = "its points lie outside the data file";
        if (problem) {
            g_MainConsole->Output("PATH: path %u: %s; the slot stays empty\n", i, problem);
            delete path;
            ok = false;
            continue;
        }
        g_Paths[i].path = path;
        // The name is a view into the file data until this copy, so the table does not depend on
        // that memory after loading.
        g_Paths[i].name.assign(name);
    }
    return ok;
}

// Pointers obtained from Path_Get are dead after this, and the next path added gets index 0.
void Path_FreeAll()
{
    for (PathSlot& s : g_Paths) delete s.path;
    g_Paths.clear();
}

void Path_InitTable() { Path_FreeAll(); }

// Counts slots, empty ones included, so a loop up to it must still check Path_Get for null.
int32_t Path_Count() { return int32_t(g_Paths.size()); }

bool Path_Exists(int32_t index) { return Path_Get(index) != nullptr; }

// Null for an index outside the table and for an empty slot. The pointer survives growth of the
// table, since paths are allocated apart from the slots, but not deletion of the path.
CGamePath* Path_Get(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Paths.size()) return nullptr;
    return g_Paths[size_t(index)].path;
}

// The text belongs to the slot: use it before the table changes, as growth can move the string.
const char* Path_GetName(int32_t index)
{
    if (!Path_Exists(index)) return "<undefined>";
    return g_Paths[size_t(index)].name.c_str();
}

// A linear search; of several paths with the same name the lowest index wins.
int32_t Path_FindByName(const char* name)
{
    if (!name) return -1;
    for (size_t i = 0; i < g_Paths.size(); ++i)
        if (g_Paths[i].path && g_Paths[i].name == name) return int32_t(i);
    return -1;
}

// Appends and never reuses an empty slot. In a table of 5 slots the new path is index 5, named
// "__newpath5".
int32_t Path_Add()
{
    const int32_t index = int32_t(g_Paths.size());
    PathSlot slot;
    slot.path = new CGamePath;
    CGamePath_Recompute(slot.path);
    slot.name = "__newpath" + std::to_string(index);
    g_Paths.push_back(std::move(slot));
    return index;
}

// The copy gets the generated name from Path_Add, not the name of its source.
int32_t Path_Duplicate(int32_t index)
{
    const CGamePath* src = Path_Get(index);
    if (!src) return -1;
    const int32_t copy = Path_Add();
    CGamePath_Assign(g_Paths[size_t(copy)].path, Path_Get(index));
    return copy;
}

// The target must be a slot within the table but may be empty, in which case it gets a new path.
// Its name is left alone.
bool Path_Assign(int32_t target, int32_t source)
{
    const CGamePath* src = Path_Get(source);
    if (!src || target < 0 || size_t(target) >= g_Paths.size()) return false;
    if (target == source) {
        Error_Report("ERROR: Can not assign a path to itself!", false);
        return false;
    }
    PathSlot& slot = g_Paths[size_t(target)];
    if (!slot.path) slot.path = new CGamePath;
    CGamePath_Assign(slot.path, src);
    return true;
}

// The slot stays in the table so that other indices keep their meaning. An instance still holding
// this index is simply not moved: CInstance_StepPath finds no usable path.
bool Path_Delete(int32_t index)
{
    if (!Path_Exists(index)) return false;
    PathSlot& slot = g_Paths[size_t(index)];
    delete slot.path;
    slot.path = nullptr;
    slot.name.clear();
    return true;
}

// ---------------------------------------------------------------------------
// An instance on a path

void CInstance_SetPathPosition(CInstance* i, float value) { i->path_position = std::clamp(value, 0.0f, 1.0f); }

void CInstance_SetPathPositionPrevious(CInstance* i, float value)
{
    i->path_positionprevious = std::clamp(value, 0.0f, 1.0f);
}

// The sign gives the direction: a negative speed runs the path from its end to its start.
void CInstance_SetPathSpeed(CInstance* i, float value) { i->path_speed = value; }

// Negative or unusable paths leave the instance on no path. A negative scale does too, but only
// after speed, position and scale have been stored.
void CInstance_StartPath(CInstance* i, int32_t path, float speed, float scale, float orientation, bool relative,
                         int32_t endAction)
{
    i->path_index = path;
    if (path < 0) return;
    CGamePath* p;
    if (!Usable(path, &p)) {
        i->path_index = -1;
        return;
    }
    i->path_speed = speed;
    i->path_position = speed >= 0 ? 0.0f : 1.0f;
    i->path_positionprevious = i->path_position;
    i->path_scale = scale;
    if (scale < 0) {
        i->path_index = -1;
        return;
    }
    i->path_orientation = orientation;
    i->path_endaction = endAction;
    if (relative) {
        // path_xstart and path_ystart say where the path's start point falls in the room. Here
        // that is the instance's place, so the path is laid out from it.
        i->path_xstart = i->x;
        i->path_ystart = i->y;
        return;
    }
    // The instance jumps to the end it will set out from, but the anchor is the path's start in
    // either direction, because CInstance_StepPath measures offsets from position 0.
    const PathPoint at = CGamePath_GetPosition(p, speed >= 0 ? 0.0f : 1.0f);
    CInstance_SetPosition(i, at.x, at.y);
    const PathPoint first = CGamePath_GetPosition(p, 0);
    i->path_xstart = first.x;
    i->path_ystart = first.y;
}

// Advances the position, applies the end action if an end was reached, then turns the position
// into a place in the room.
bool CInstance_StepPath(CInstance* i)
{
    CGamePath* p;
    if (i->path_index < 0 || !Usable(i->path_index, &p)) return false;
    const float a = Radians(i->path_orientation);
    const double c = float(std::cos(double(a))), s = float(std::sin(double(a)));
    const float f = CGamePath_GetPosition(p, i->path_position).speed;
    // Dividing by the scale keeps the distance covered per step the same on an enlarged path. With
    // length 200, scale 1, path speed 4 and point speed 50, k is 0.5 and the position grows by 4 *
    // 0.5 / 200 = 0.01.
    const float k = float(double(f) / (double(i->path_scale) * 100));
    const float pos = float(double(i->path_position) + double(i->path_speed) * k / p->length);
    i->path_position = pos;
    bool ended = false;
    if (pos >= 1 || pos <= 0) {
        ended = i->path_speed != 0;
        switch (i->path_endaction) {
        // Stops at the end reached. p stays valid after path_index is cleared, so the code below
        // still places the instance exactly on that end.
        case 0:
            if (i->path_speed < 0) {
                i->path_position = 0;
                i->path_index = -1;
            } else if (i->path_speed > 0) {
                i->path_position = 1;
                i->path_index = -1;
            }
            break;
        // Starts over from the other end, keeping the overshoot: 1.02 becomes 0.02 and -0.02
        // becomes 0.98.
        case 1:
            i->path_position = pos < 0 ? float(double(pos) + 1) : float(double(pos) - 1);
            break;
        // Carries on from where the path ended: the anchor moves by the turned and scaled offset
        // from start to end. A path from (0, 0) to (100, 0), unturned at scale 1, shifts by 100
        // per lap. Where both ends coincide, this equals action 1.
        case 2: {
            const PathPoint p0 = CGamePath_GetPosition(p, 0), p1 = CGamePath_GetPosition(p, 1);
            const double dx = double(p1.x) - p0.x, dy = double(p1.y) - p0.y;
            const double ox = (s * dy + c * dx) * i->path_scale, oy = (c * dy - s * dx) * i->path_scale;
            if (pos < 0) {
                i->path_xstart = float(i->path_xstart - ox);
                i->path_ystart = float(i->path_ystart - oy);
                i->path_position = float(double(pos) + 1);
            } else {
                i->path_xstart = float(i->path_xstart + ox);
                i->path_ystart = float(i->path_ystart + oy);
                i->path_position = float(double(pos) - 1);
            }
            break;
        }
        // Turns back, reflecting the overshoot: 1.03 becomes 0.97 with a negative speed, and -0.03
        // becomes 0.03 with a positive one.
        case 3:
            if (pos < 0) {
                i->path_position = -pos;
                i->path_speed = std::fabs(i->path_speed);
            } else {
                i->path_position = float(2.0 - pos);
                i->path_speed = -std::fabs(i->path_speed);
            }
            break;
        default:
            i->path_position = 1;
            i->path_index = -1;
            break;
        }
    }
    // The place is the offset from the path's start, turned and scaled about that start and added
    // to the anchor.
    const PathPoint at = CGamePath_GetPosition(p, i->path_position);
    const PathPoint p0 = CGamePath_GetPosition(p, 0);
    const double dx = double(at.x) - p0.x, dy = double(at.y) - p0.y;
    const float tx = float((s * dy + c * dx) * i->path_scale + i->path_xstart);
    const float ty = float((c * dy - s * dx) * i->path_scale + i->path_ystart);
    // The step's displacement goes into hspeed and vspeed first, so that the direction can be
    // worked out from the movement.
    const float hs = float(double(tx) - i->x), vs = float(double(ty) - i->y);
    if (hs != i->hspeed) {
        i->hspeed = hs;
        CInstance_ComputeDirectionSpeed(i);
    }
    if (vs != i->vspeed) {
        i->vspeed = vs;
        CInstance_ComputeDirectionSpeed(i);
    }
    // The speed is then set to 0, since CInstance_SetPosition below already makes the whole move.
    if (i->speed != 0) {
        i->speed = 0;
        CInstance_ComputeHVSpeed(i);
    }
    CInstance_SetPosition(i, tx, ty);
    return ended;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

// The script's order is path, speed, end action, absolute. The last is inverted because
// CInstance_StartPath takes relative; scale 1 and orientation 0 are fixed here.
void F_PathStart(Value*, CInstance* self, CInstance*, int32_t, Value* args)
{
    if (!self) return;
    CInstance_StartPath(self, Arg_GetInt32(args, 0), Arg_GetFloat(args, 1), 1, 0, !Arg_GetBool(args, 3),
                        Arg_GetInt32(args, 2));
}

void F_PathEnd(Value*, CInstance* self, CInstance*, int32_t, Value*)
{
    // With path -1 CInstance_StartPath returns right after storing the index, so the other
    // arguments have no effect and the path speed and position keep their values.
    if (self) CInstance_StartPath(self, -1, 0, 1, 0, false, 0);
}

}  // namespace

const NamedBuiltin* Path_Builtins(size_t* count)
{
    // Static, so the returned pointer stays valid; the count follows the array when a row is
    // added.
    static const NamedBuiltin table[] = {
        {"path_start", F_PathStart},
        {"path_end", F_PathEnd},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
