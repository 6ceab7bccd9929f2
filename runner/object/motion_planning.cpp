/*
 * Moves an instance toward a goal one step at a time, and plans whole routes either by repeating
 * such steps or by a breadth-first flood over a grid of cells. The path planners run the step
 * functions on the real instance, record each position in a path and then put the instance back.
 * Grids sit in a table and are addressed by index; here a cell holds 0 when free, -1 when blocked,
 * and a positive distance only while a search is running. The steering settings, the grid table
 * and the search queue are shared by all callers rather than kept per instance. The handlers near
 * the end read script arguments, look up paths and grids, and pass the work to these functions.
 */
#include "runner/object/motion_planning.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/code/variables.h"
#include "runner/ds/ds_grid.h"
#include "runner/ds/ds_pool.h"
#include "runner/graphics/draw_shapes.h"
#include "runner/code/builtin_result.h"
#include "runner/object/collision.h"
#include "runner/object/collision_queries.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/object/path.h"

// One set of steering settings for all instances: a change made for one affects the next potential
// step of any other.
PotentialSettings MP_Potential;

namespace {

// Pi rounded to single precision, so it differs from the double value from the eighth digit on.
// Both angle conversions here use it, and a more exact constant could shift results in the last
// bits.
constexpr double kPi = 3.1415927410125732;
// How many additions in a row may leave the path length unchanged before MP_PotentialPath gives
// up.
constexpr int kMaxStalls = 100;
constexpr uint32_t kFree = 0x008000, kBlocked = 0x0000FF;

// The position in this table is the grid's index. A destroyed grid leaves a null slot, so the
// indices of the others stay valid.
std::vector<CGrid*> g_Grids;

// The search queue: a ring of cell indices whose capacity is a power of two.
class CellQueue {
public:
    // Keeps the storage, so later searches reuse the capacity that earlier ones grew.
    void Clear() { head_ = tail_ = 0; }
    bool Empty() const { return head_ == tail_; }
    void Push(int32_t cell)
    {
        if (items_.empty()) items_.resize(4096);
        // One slot always stays unused. If the ring could fill up completely, head_ would equal
        // tail_ and a full queue would look empty.
        if (((tail_ + 1) & Mask()) == head_) Grow();
        items_[tail_] = cell;
        tail_ = (tail_ + 1) & Mask();
    }
    // The queue must not be empty; Grid_Path checks Empty before each call.
    int32_t Pop()
    {
        const int32_t cell = items_[head_];
        head_ = (head_ + 1) & Mask();
        return cell;
    }

private:
    // Works as a wrap-around mask only because the size is a power of two: 4096 gives 4095, so
    // position 4095 + 1 becomes 0. Any new starting size must keep to that.
    size_t Mask() const { return items_.size() - 1; }
    void Grow()
    {
        std::vector<int32_t> bigger(items_.size() * 2);
        size_t n = 0;
        // Unrolls the ring in queue order to the front of the larger buffer. Mask must still
        // reflect the old size here, so items_ is replaced only after the loop.
        for (size_t k = head_; k != tail_; k = (k + 1) & Mask()) bigger[n++] = items_[k];
        items_ = std::move(bigger);
        head_ = 0;
        tail_ = n;
    }
    std::vector<int32_t> items_;
    size_t head_ = 0, tail_ = 0;
};
CellQueue g_Queue;

float Distance(float x1, float y1, float x2, float y2)
{
    const double dx = double(x2) - x1, dy = double(y2) - y1;
    return float(std::sqrt(dx * dx + dy * dy));
}

// Brings an angle into one turn. fmod keeps the sign of its input, hence the correction: -30
// becomes 330, and 725 becomes 5.
float Normalise(float a)
{
    double v = std::fmod(double(a), 360.0);
    if (v < 0) v += 360;
    return float(v);
}

// Takes one step along heading a if the turn is small enough and both the look-ahead point and the
// landing point are free. The instance is changed only on success, so the caller can try one
// heading after another.
bool TryDirection(CInstance* i, float a, float step, int32_t target, bool checkAll)
{
    float turn = std::fabs(Normalise(i->direction) - Normalise(a));
    // Takes the shorter way round: from 350 to 10 the difference is 340, which becomes a turn of
    // 20.
    if (turn > 180) turn = 360 - turn;
    if (turn > MP_Potential.maxRotation) return false;
    const float r = float(double(a) * kPi / 180.0);
    const double c = float(std::cos(double(r))), s = float(std::sin(double(r)));
    // The look-ahead is counted in steps: with ahead 3 and step 4 the first test lies 12 units
    // away. Only that point and the landing point are tested, not the stretch between them.
    const double ahead = double(MP_Potential.ahead) * step;
    // The sine is subtracted because y grows downward while angles grow counter-clockwise.
    if (!MP_FreeAt(i, float(i->x + c * ahead), float(i->y - s * ahead), target, checkAll)) return false;
    const float nx = float(i->x + c * step), ny = float(i->y - s * step);
    if (!MP_FreeAt(i, nx, ny, target, checkAll)) return false;
    CInstance_SetDirection(i, a);
    CInstance_SetPosition(i, nx, ny);
    return true;
}

// Position and direction come back whatever the planner did.
struct KeptPlace {
    explicit KeptPlace(CInstance* i) : i_(i), x_(i->x), y_(i->y), direction_(i->direction) {}
    ~KeptPlace()
    {
        CInstance_SetPosition(i_, x_, y_);
        CInstance_SetDirection(i_, direction_);
    }
    CInstance* i_;
    float x_, y_, direction_;
};

// Discards whatever the path held and makes the instance's current position the first point. The
// planners call it after their argument checks, so a call rejected there leaves the path as it
// was.
void StartRoute(CGamePath* path, const CInstance* i)
{
    CGamePath_Clear(path);
    path->kind = 0;
    path->closed = false;
    CGamePath_AddPoint(path, i->x, i->y, 100);
}

}  // namespace

// The one obstacle test behind all steps. checkAll counts only with kTargetAll, where it chooses
// between Place_Empty and Place_Free; kTargetNoone makes every place free, and any other target is
// tested by itself.
bool MP_FreeAt(CInstance* i, float x, float y, int32_t target, bool checkAll)
{
    if (target == kTargetAll) return checkAll ? Place_Empty(i, x, y) : Place_Free(i, x, y);
    return target == kTargetNoone || !Instance_Place(i, x, y, target, nullptr);
}

// Heading from the first point to the second, in degrees, with 0 to the right and 90 up. The
// vertical case is answered exactly, and two equal points give 0.
float MP_Direction(float x1, float y1, float x2, float y2)
{
    const float dx = float(double(x2) - x1), dy = float(double(y2) - y1);
    if (dx == 0) return dy > 0 ? 270.0f : (dy < 0 ? 90.0f : 0.0f);
    const float a = float(std::atan2(double(dy), double(dx)) * 180.0 / kPi);
    // atan2 sees y growing downward, so its sign is flipped: an offset of (1, 1) gives 45 and
    // becomes 315, while (1, -1) gives -45 and becomes 45.
    return a <= 0 ? -a : float(360.0 - a);
}

void MP_PotentialSettings(float maxRotation, float rotationStep, float ahead, bool onTheSpot)
{
    MP_Potential.maxRotation = std::max(maxRotation, 1.0f);
    // The lower bound of 1 keeps the search loop in MP_PotentialStep finite: its offset grows with
    // each pass, and at most 180 passes are made.
    MP_Potential.rotationStep = std::max(rotationStep, 1.0f);
    MP_Potential.ahead = std::max(ahead, 1.0f);
    MP_Potential.onTheSpot = onTheSpot;
}

// Moves straight at the goal, or stays put if the next place is taken. The result tells whether
// the goal lay within one step, not whether the instance moved: a blocked goal within reach still
// returns true.
bool MP_LinearStep(CInstance* i, float x, float y, float step, int32_t target, bool checkAll)
{
    if (i->x == x && i->y == y) return true;
    const float d = Distance(i->x, i->y, x, y);
    const bool reached = step >= d;
    // A step that covers the remaining distance lands exactly on the goal, which prevents
    // overshoot. Otherwise the offset is scaled: from (0, 0) to (30, 40) with step 10 the distance
    // is 50 and the next place is (6, 8).
    float nx = x, ny = y;
    if (!reached) {
        nx = float(i->x + (double(x) - i->x) * step / d);
        ny = float(i->y + (double(y) - i->y) * step / d);
    }
    if (!MP_FreeAt(i, nx, ny, target, checkAll)) return reached;
    // The heading must be set before the position, since it is computed from the place being left.
    CInstance_SetDirection(i, MP_Direction(i->x, i->y, nx, ny));
    CInstance_SetPosition(i, nx, ny);
    return reached;
}

// Tries the heading to the goal first and then headings ever further to both sides, taking the
// first that TryDirection accepts. As in MP_LinearStep, true means the goal was within one step,
// even if it was occupied and the instance stayed.
bool MP_PotentialStep(CInstance* i, float x, float y, float step, int32_t target, bool checkAll)
{
    if (i->x == x && i->y == y) return true;
    // Within reach of the goal the rotation limit and the look-ahead are skipped; only the goal
    // itself has to be free.
    if (step >= Distance(i->x, i->y, x, y)) {
        if (MP_FreeAt(i, x, y, target, checkAll)) {
            CInstance_SetDirection(i, MP_Direction(i->x, i->y, x, y));
            CInstance_SetPosition(i, x, y);
        }
        return true;
    }
    const float g = MP_Direction(i->x, i->y, x, y);
    const double rs = MP_Potential.rotationStep;
    // With a rotation step of 10 the order is g, g - 10, g + 10, g - 20 and so on up to 170 either
    // way. The minus side comes first and so wins when both sides are free.
    for (int k = 0; k * rs < 180; ++k) {
        if (TryDirection(i, float(g - k * rs), step, target, checkAll)) return false;
        if (TryDirection(i, float(g + k * rs), step, target, checkAll)) return false;
    }
    // No heading was usable. Turning by the full limit brings other headings within maxRotation on
    // the next call, so an instance facing an obstacle can work its way round.
    if (MP_Potential.onTheSpot) CInstance_SetDirection(i, float(double(i->direction) + MP_Potential.maxRotation));
    return false;
}

// Repeats MP_LinearStep from the instance's place and records each stop. On failure the path keeps
// the part walked so far.
bool MP_LinearPath(CInstance* i, CGamePath* path, float x, float y, float step, int32_t target, bool checkAll)
{
    // A negative step would carry the instance away from the goal, and the loop would have no
    // proper end.
    if (step <= 0 || !path) return false;
    KeptPlace kept(i);
    StartRoute(path, i);
    while (!MP_LinearStep(i, x, y, step, target, checkAll)) {
        const PathPoint last = CGamePath_GetPoint(path, CGamePath_GetNumber(path) - 1);
        // An unchanged position means the step was blocked. Repeating it would give the same
        // answer for ever, so this is what ends the loop on an obstacle.
        if (last.x == i->x && last.y == i->y) return false;
        CGamePath_AddPoint(path, i->x, i->y, 100);
    }
    CGamePath_AddPoint(path, x, y, 100);
    return true;
}

// Repeats MP_PotentialStep and records each position. Since the steering may circle or turn on the
// spot, two limits end it: the route length and the number of additions without progress. On
// failure the path keeps what was recorded.
bool MP_PotentialPath(CInstance* i, CGamePath* path, float x, float y, float step, float factor, int32_t target,
                      bool checkAll)
{
    if (factor < 1 || step <= 0 || !path) return false;
    // The longest route allowed, as a multiple of the straight distance: factor 4 and distance 100
    // give up once the path is longer than 400. It has to be measured before the first step moves
    // the instance.
    const double limit = double(factor) * Distance(i->x, i->y, x, y);
    KeptPlace kept(i);
    StartRoute(path, i);
    if (MP_PotentialStep(i, x, y, step, target, checkAll)) {
        CGamePath_AddPoint(path, x, y, 100);
        return true;
    }
    // No real length is negative, so the first pass cannot count as a stall.
    float previous = -1;
    int stalls = 0;
    for (;;) {
        CGamePath_AddPoint(path, i->x, i->y, 100);
        if (path->length > limit) return false;
        // An instance that only turns adds the same point again and leaves the length as it was.
        // Up to 100 such passes in a row are allowed, which gives it time to turn to a free
        // heading; any progress resets the count.
        if (path->length == previous) {
            if (++stalls > kMaxStalls) return false;
        } else {
            stalls = 0;
        }
        previous = path->length;
        if (MP_PotentialStep(i, x, y, step, target, checkAll)) {
            CGamePath_AddPoint(path, x, y, 100);
            return true;
        }
    }
}

// ---------------------------------------------------------------------------
// Grids

int32_t MotionGrid_Create(int32_t left, int32_t top, int32_t columns, int32_t rows, int32_t cellWidth,
                          int32_t cellHeight)
{
    // Zero or negative sizes would divide by zero or allocate wrongly.
    constexpr int64_t kMostCells = int64_t(1) << 26;
    // The product is taken in 64 bits so that two large counts cannot wrap past the test. The cap
    // also keeps every cell index within int32_t, which the search queue stores.
    if (cellWidth <= 0 || cellHeight <= 0 || columns <= 0 || rows <= 0 ||
        int64_t(columns) * rows > kMostCells) {
        Error_Report("mp_grid_create: the cell size and the cell counts must be positive", false);
        return -1;
    }
    auto* g = new CGrid;
    g->left = left;
    g->top = top;
    g->columns = columns;
    g->rows = rows;
    g->cellWidth = cellWidth;
    g->cellHeight = cellHeight;
    g->cells.assign(size_t(columns) * size_t(rows), 0);
    // The first empty slot is used again: with grids 0, 1 and 2, destroying 1 makes the next grid
    // number 1. An old index kept by a script may therefore come to mean a newer grid.
    auto slot = std::find(g_Grids.begin(), g_Grids.end(), nullptr);
    if (slot != g_Grids.end()) {
        *slot = g;
        return int32_t(slot - g_Grids.begin());
    }
    g_Grids.push_back(g);
    return int32_t(g_Grids.size()) - 1;
}

// Returns null for an index out of range as well as for a destroyed grid, so one null check covers
// both. The table keeps ownership.
CGrid* MotionGrid_Get(int32_t index)
{
    if (index < 0 || size_t(index) >= g_Grids.size()) return nullptr;
    return g_Grids[size_t(index)];
}

void MotionGrid_Destroy(int32_t index)
{
    if (!MotionGrid_Get(index)) return;
    delete g_Grids[size_t(index)];
    // The slot is emptied rather than erased, because erasing would shift the index of every later
    // grid.
    g_Grids[size_t(index)] = nullptr;
}

void MotionGrid_FreeAll()
{
    for (CGrid* g : g_Grids) delete g;
    g_Grids.clear();
}

namespace {

// Column and row bounds, both ends included. When a lower bound exceeds its upper one, loops over
// the range do not run.
struct CellRange {
    int32_t i1, i2, j1, j2;
    bool Empty() const { return i1 > i2 || j1 > j2; }
};

// Cells touched by a rectangle whose corners may come in any order, cut to the grid. With left 0
// and cells 32 wide, x from 100 to 40 covers columns 1 to 3. The 64-bit parameters keep the
// subtraction from overflowing.
CellRange RangeOf(const CGrid* g, int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    const int64_t minx = std::min(x1, x2), maxx = std::max(x1, x2);
    const int64_t miny = std::min(y1, y2), maxy = std::max(y1, y2);
    return {int32_t(std::max<int64_t>(0, (minx - g->left) / g->cellWidth)),
            int32_t(std::min<int64_t>(g->columns - 1, (maxx - g->left) / g->cellWidth)),
            int32_t(std::max<int64_t>(0, (miny - g->top) / g->cellHeight)),
            int32_t(std::min<int64_t>(g->rows - 1, (maxy - g->top) / g->cellHeight))};
}

// Cells are stored column by column, so with 10 rows cell (2, 3) is element 23. Grid_Path splits
// its queue entries by the same rule, and this function does no bounds check.
int32_t& Cell(CGrid* g, int32_t i, int32_t j) { return g->cells[size_t(i) * size_t(g->rows) + size_t(j)]; }
bool Inside(const CGrid* g, int32_t i, int32_t j) { return i >= 0 && i < g->columns && j >= 0 && j < g->rows; }
// Free means neither blocked nor already numbered, which is how the flood avoids visiting a cell
// twice.
bool FreeCell(CGrid* g, int32_t i, int32_t j) { return Inside(g, i, j) && Cell(g, i, j) == 0; }

bool CellOf(const CGrid* g, int32_t x, int32_t y, int32_t* i, int32_t* j)
{
    // Negative offsets must be refused before dividing: integer division rounds toward zero and
    // would place a point just left of the grid in column 0.
    const int64_t dx = int64_t(x) - g->left, dy = int64_t(y) - g->top;
    if (dx < 0 || dy < 0 || dx >= int64_t(g->columns) * g->cellWidth || dy >= int64_t(g->rows) * g->cellHeight)
        return false;
    *i = int32_t(dx / g->cellWidth);
    *j = int32_t(dy / g->cellHeight);
    return true;
}

// Grid_Path relies on this order: entries 0 and 1 step in i, entries 2 and 3 in j, the negative
// step first in each pair.
constexpr int kOrthogonal[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
constexpr int kDiagonalFlood[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
// Holds the same steps as kDiagonalFlood in another order. The order decides which of several
// equally short routes is traced back.
constexpr int kDiagonalBack[4][2] = {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}};

}  // namespace

void Grid_SetRectangle(CGrid* g, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value)
{
    const CellRange r = RangeOf(g, x1, y1, x2, y2);
    for (int32_t i = r.i1; i <= r.i2; ++i)
        for (int32_t j = r.j1; j <= r.j2; ++j) Cell(g, i, j) = value;
}

void Grid_AddInstances(CGrid* g, CInstance* self, CInstance* other, int32_t target, bool precise)
{
    InstanceIterator it;
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* inst; (inst = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) {
        if (!Instance_IsActive(inst)) continue;
        // The bounding box is brought up to date first, because the range of cells is taken from
        // it.
        CInstance_RefreshBoundingBox(inst);
        const CellRange r = RangeOf(g, inst->bbox_left, inst->bbox_top, inst->bbox_right, inst->bbox_bottom);
        for (int32_t i = r.i1; i <= r.i2; ++i)
            for (int32_t j = r.j1; j <= r.j2; ++j) {
                if (precise) {
                    // A cell blocked earlier, perhaps by another instance, needs no further
                    // collision test.
                    if (Cell(g, i, j) == -1) continue;
                    const float cx = float(int64_t(g->left) + int64_t(i) * g->cellWidth);
                    const float cy = float(int64_t(g->top) + int64_t(j) * g->cellHeight);
                    // The tested rectangle stops one unit short of the next cell: a cell 32 wide
                    // at x 64 is tested from 64 to 95.
                    if (!CInstance_CollisionRectangle(inst, cx, cy, float(cx + g->cellWidth - 1.0),
                                                      float(cy + g->cellHeight - 1.0), true))
                        continue;
                }
                Cell(g, i, j) = -1;
            }
    }
}

// Floods outward from the start, numbering each cell one higher than the one it was reached from,
// then walks the falling numbers back from the goal. Returns false and leaves the path untouched
// if either point is outside the grid or in a blocked cell, or if the goal is not reached.
bool Grid_Path(CGrid* g, CGamePath* path, int32_t xstart, int32_t ystart, int32_t xgoal, int32_t ygoal,
               bool allowDiagonal)
{
    int32_t si, sj, gi, gj;
    if (!CellOf(g, xstart, ystart, &si, &sj) || !CellOf(g, xgoal, ygoal, &gi, &gj)) return false;
    if (Cell(g, si, sj) != 0 || Cell(g, gi, gj) != 0) return false;
    g_Queue.Clear();
    // Numbering starts at 1 because 0 means free; a start left at 0 would be entered again by the
    // flood.
    Cell(g, si, sj) = 1;
    g_Queue.Push(si * g->rows + sj);
    bool found = false;
    while (!g_Queue.Empty()) {
        const int32_t cell = g_Queue.Pop();
        const int32_t i = cell / g->rows, j = cell % g->rows;
        if (i == gi && j == gj) {
            found = true;
            break;
        }
        const int32_t v = Cell(g, i, j);
        bool free[4];
        for (int k = 0; k < 4; ++k) free[k] = FreeCell(g, i + kOrthogonal[k][0], j + kOrthogonal[k][1]);
        // Diagonals are judged before any neighbour is numbered below, since numbering the side
        // cells would make them look taken. Both sides must be free at this moment, so the route
        // does not squeeze past a blocked corner.
        bool diagonalFree[4] = {};
        if (allowDiagonal)
            for (int k = 0; k < 4; ++k) {
                const int di = kDiagonalFlood[k][0], dj = kDiagonalFlood[k][1];
                // The two side cells: (i + di, j) is orthogonal 0 or 1, (i, j + dj) is 2 or 3.
                const bool sides = free[di < 0 ? 0 : 1] && free[dj < 0 ? 2 : 3];
                diagonalFree[k] = sides && FreeCell(g, i + di, j + dj);
            }
        for (int k = 0; k < 4; ++k) {
            if (!free[k]) continue;
            const int32_t ni = i + kOrthogonal[k][0], nj = j + kOrthogonal[k][1];
            Cell(g, ni, nj) = v + 1;
            g_Queue.Push(ni * g->rows + nj);
        }
        for (int k = 0; k < 4; ++k) {
            if (!diagonalFree[k]) continue;
            const int32_t ni = i + kDiagonalFlood[k][0], nj = j + kDiagonalFlood[k][1];
            Cell(g, ni, nj) = v + 1;
            g_Queue.Push(ni * g->rows + nj);
        }
    }
    if (found) {
        CGamePath_Clear(path);
        path->kind = 0;
        path->closed = false;
        // The route is built from goal to start and reversed at the end. The exact goal and start
        // points stand in for the centres of their cells: a corridor numbered 1, 2, 3 yields the
        // start point, the centre of the middle cell and the goal point.
        CGamePath_AddPoint(path, float(xgoal), float(ygoal), 100);
        int32_t i = gi, j = gj;
        while (!(i == si && j == sj)) {
            const int32_t v = Cell(g, i, j);
            bool stepped = false;
            // Moves i and j to the first neighbour numbered one lower. The stepped flag makes a
            // second call do nothing after a success, so straight steps are preferred to diagonal
            // ones.
            auto tryStep = [&](const int (*dirs)[2]) {
                for (int k = 0; k < 4 && !stepped; ++k) {
                    const int32_t ni = i + dirs[k][0], nj = j + dirs[k][1];
                    if (Inside(g, ni, nj) && Cell(g, ni, nj) == v - 1) {
                        i = ni;
                        j = nj;
                        stepped = true;
                    }
                }
            };
            tryStep(kOrthogonal);
            if (allowDiagonal) tryStep(kDiagonalBack);
            if (!stepped) break;  // cannot happen on a flood's numbering
            if (i == si && j == sj) break;
            CGamePath_AddPoint(path, float(int64_t(g->left) + int64_t(i) * g->cellWidth + g->cellWidth / 2),
                               float(int64_t(g->top) + int64_t(j) * g->cellHeight + g->cellHeight / 2), 100);
        }
        CGamePath_AddPoint(path, float(xstart), float(ystart), 100);
        CGamePath_Reverse(path);
    }
    // Wipes the flood's numbers after success and failure alike, while blocked cells keep their
    // -1. Left in place, the numbers would read as taken cells in the next search.
    for (int32_t& c : g->cells)
        if (c > 0) c = 0;
    return found;
}

void Grid_Draw(const CGrid* g)
{
    for (int32_t i = 0; i < g->columns; ++i)
        for (int32_t j = 0; j < g->rows; ++j) {
            const float x1 = float(int64_t(g->left) + int64_t(i) * g->cellWidth);
            const float y1 = float(int64_t(g->top) + int64_t(j) * g->cellHeight);
            const uint32_t c = g->cells[size_t(i) * size_t(g->rows) + size_t(j)] == -1 ? kBlocked : kFree;
            Graphics_DrawRectangleColour(x1, y1, float(x1 + double(g->cellWidth)), float(y1 + double(g->cellHeight)),
                                         c, c, c, c, false);
        }
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

// Looks up a script's path argument. On failure it reports the error, and the handlers then return
// without writing a result.
bool PathArgument(Value* args, int n, CGamePath** path)
{
    *path = Path_Get(Arg_GetInt32(args, n));
    if (*path) return true;
    Error_Report("Trying to assign to a non-existing path.", false);
    return false;
}

void SetFlag(Value* result, bool b) { Result_SetReal(result, b ? 1.0 : 0.0); }

void F_LinearStep(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), step = Arg_GetFloat(args, 2);
    const bool all = Arg_GetBool(args, 3);
    // Without a calling instance nothing is moved and the script gets 0.
    SetFlag(result, self && MP_LinearStep(self, x, y, step, kTargetAll, all));
}

void F_LinearStepObject(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), step = Arg_GetFloat(args, 2);
    const int32_t object = Arg_GetInt32(args, 3);
    // The false matters only if the script passes kTargetAll as the object; MP_FreeAt then asks
    // Place_Free.
    SetFlag(result, self && MP_LinearStep(self, x, y, step, object, false));
}

void F_PotentialStep(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), step = Arg_GetFloat(args, 2);
    const bool all = Arg_GetBool(args, 3);
    SetFlag(result, self && MP_PotentialStep(self, x, y, step, kTargetAll, all));
}

void F_PotentialStepObject(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), step = Arg_GetFloat(args, 2);
    const int32_t object = Arg_GetInt32(args, 3);
    SetFlag(result, self && MP_PotentialStep(self, x, y, step, object, false));
}

void F_PotentialSettings(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    MP_PotentialSettings(Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), Arg_GetFloat(args, 2), Arg_GetBool(args, 3));
}

// Shared by both linear path handlers. Argument 4 is an object in one form and the flag for
// testing all instances in the other, so it is read according to the form.
void LinearPath(Value* result, CInstance* self, Value* args, bool object)
{
    CGamePath* path;
    if (!PathArgument(args, 0, &path)) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
    const int32_t target = object ? Arg_GetInt32(args, 4) : kTargetAll;
    const bool all = object ? false : Arg_GetBool(args, 4);
    SetFlag(result, self && MP_LinearPath(self, path, x, y, step, target, all));
}

void F_LinearPath(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    LinearPath(result, self, args, false);
}

void F_LinearPathObject(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    LinearPath(result, self, args, true);
}

void PotentialPath(Value* result, CInstance* self, Value* args, bool object)
{
    CGamePath* path;
    if (!PathArgument(args, 0, &path)) return;
    const float x = Arg_GetFloat(args, 1), y = Arg_GetFloat(args, 2), step = Arg_GetFloat(args, 3);
    const float factor = Arg_GetFloat(args, 4);
    // One place later than in LinearPath, because the length factor takes argument 4.
    const int32_t target = object ? Arg_GetInt32(args, 5) : kTargetAll;
    const bool all = object ? false : Arg_GetBool(args, 5);
    SetFlag(result, self && MP_PotentialPath(self, path, x, y, step, factor, target, all));
}

void F_PotentialPath(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    PotentialPath(result, self, args, false);
}

void F_PotentialPathObject(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    PotentialPath(result, self, args, true);
}

void F_GridCreate(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, MotionGrid_Create(Arg_GetInt32(args, 0), Arg_GetInt32(args, 1), Arg_GetInt32(args, 2),
                                             Arg_GetInt32(args, 3), Arg_GetInt32(args, 4), Arg_GetInt32(args, 5)));
}

void F_GridDestroy(Value*, CInstance*, CInstance*, int32_t, Value* args) { MotionGrid_Destroy(Arg_GetInt32(args, 0)); }

void F_GridClearAll(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0))) std::fill(g->cells.begin(), g->cells.end(), 0);
}

// Writes a single cell; an unknown grid or a cell outside it is silently ignored.
void SetOneCell(Value* args, int32_t value)
{
    CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0));
    const int32_t i = Arg_GetInt32(args, 1), j = Arg_GetInt32(args, 2);
    if (g && Inside(g, i, j)) Cell(g, i, j) = value;
}

void F_GridClearCell(Value*, CInstance*, CInstance*, int32_t, Value* args) { SetOneCell(args, 0); }
void F_GridAddCell(Value*, CInstance*, CInstance*, int32_t, Value* args) { SetOneCell(args, -1); }

void F_GridGetCell(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0));
    const int32_t i = Arg_GetInt32(args, 1), j = Arg_GetInt32(args, 2);
    // An unknown grid or a cell outside it reads as -1, the same as a blocked cell.
    Result_SetReal(result, g && Inside(g, i, j) ? double(Cell(g, i, j)) : -1.0);
}

void SetRectangle(Value* args, int32_t value)
{
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0)))
        Grid_SetRectangle(g, Arg_GetInt32(args, 1), Arg_GetInt32(args, 2), Arg_GetInt32(args, 3),
                          Arg_GetInt32(args, 4), value);
}

void F_GridAddRectangle(Value*, CInstance*, CInstance*, int32_t, Value* args) { SetRectangle(args, -1); }
void F_GridClearRectangle(Value*, CInstance*, CInstance*, int32_t, Value* args) { SetRectangle(args, 0); }

void F_GridAddInstances(Value*, CInstance* self, CInstance* other, int32_t, Value* args)
{
    if (CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0)))
        Grid_AddInstances(g, self, other, Arg_GetInt32(args, 1), Arg_GetBool(args, 2));
}

void F_GridPath(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0));
    // An unknown grid quietly gives 0, whereas an unknown path reports an error.
    if (!g) {
        Result_SetReal(result, 0);
        return;
    }
    CGamePath* path;
    if (!PathArgument(args, 1, &path)) return;
    SetFlag(result, Grid_Path(g, path, Arg_GetInt32(args, 2), Arg_GetInt32(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetInt32(args, 5), Arg_GetBool(args, 6)));
}

void F_GridDraw(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    if (const CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0))) Grid_Draw(g);
}

// Registered with one argument but reads two: a caller that passes one names
// no destination.
void F_GridToDsGrid(Value*, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CGrid* g = MotionGrid_Get(Arg_GetInt32(args, 0));
    const int32_t index = argc > 1 ? Arg_GetInt32(args, 1) : -1;
    int32_t count = 0;
    void** grids = DsGrid_Pool(&count);
    // An index out of range and an empty pool slot both end up null, so the single check below
    // handles either.
    auto* ds = index >= 0 && index < count ? static_cast<CDS_Grid*>(grids[index]) : nullptr;
    if (!g || !ds) {
        Error_Report("Invalid source or destination grid", false);
        return;
    }
    // Cells are copied one to one without scaling, so both dimensions must match exactly.
    if (ds->width != g->columns || ds->height != g->rows) {
        Error_Report("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
        return;
    }
    for (int32_t i = 0; i < g->columns; ++i)
        for (int32_t j = 0; j < g->rows; ++j) {
            Value v;
            v.real = double(Cell(g, i, j));
            v.flags = 0;
            v.kind = KIND_NUMBER;
            DsGrid_SetCell(ds, i, j, &v);
        }
}

}  // namespace

const NamedBuiltin* MotionPlanning_Builtins(size_t* count)
{
    // Static, because the caller receives a pointer to the table that has to outlive this call.
    // The count is derived from the table, so a new entry needs no other change here.
    static const NamedBuiltin table[] = {
        {"mp_linear_step", F_LinearStep},
        {"mp_linear_step_object", F_LinearStepObject},
        {"mp_potential_step", F_PotentialStep},
        {"mp_potential_step_object", F_PotentialStepObject},
        {"mp_potential_settings", F_PotentialSettings},
        {"mp_linear_path", F_LinearPath},
        {"mp_linear_path_object", F_LinearPathObject},
        {"mp_potential_path", F_PotentialPath},
        {"mp_potential_path_object", F_PotentialPathObject},
        {"mp_grid_create", F_GridCreate},
        {"mp_grid_destroy", F_GridDestroy},
        {"mp_grid_clear_all", F_GridClearAll},
        {"mp_grid_clear_cell", F_GridClearCell},
        {"mp_grid_clear_rectangle", F_GridClearRectangle},
        {"mp_grid_add_cell", F_GridAddCell},
        {"mp_grid_get_cell", F_GridGetCell},
        {"mp_grid_add_rectangle", F_GridAddRectangle},
        {"mp_grid_add_instances", F_GridAddInstances},
        {"mp_grid_path", F_GridPath},
        {"mp_grid_draw", F_GridDraw},
        {"mp_grid_to_ds_grid", F_GridToDsGrid},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
