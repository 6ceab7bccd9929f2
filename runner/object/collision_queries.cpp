/*
 * Answers the placement, collision and distance questions of game scripts. Candidates come either
 * from the spatial index tree or from a walk over instance lists, as Collision_QueryMode decides,
 * and each then faces the exact tests of collision.h. Placement tests move the calling instance to
 * the trial position, search, and move it back. The distance functions measure between bounding
 * boxes and leave sprite shapes aside. The builtins at the end unpack script arguments, run one of
 * these queries and turn the outcome into a number, an instance id or entries in a list.
 */
#include "runner/object/collision_queries.h"

#include <algorithm>
#include <cmath>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/variables.h"
#include "runner/ds/ds_list.h"
#include "runner/code/builtin_result.h"
#include "runner/object/collision.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_iterator.h"
#include "runner/object/spatial_index.h"
#include "runner/object/world.h"
#include "runner/object/object_table.h"

namespace {

// Both the answer when nothing is found and the cap on distances to an object: the search starts
// from it and only goes down.
constexpr float kFarAway = 1000000.0f;

// A target is everything, one instance id, or an object index. The index also matches instances of
// objects that descend from it.
bool Matches(const CInstance* i, int32_t target)
{
    if (target == kTargetAll) return true;
    if (target >= kFirstInstanceId) return i->id == target;
    return i->object_index == target || Object_IsDescendantOf(i->object_index, target);
}

// Calls visit on each candidate of a walk, in list order, until it returns false.
template <typename Visit>
void Walk(int32_t target, Visit visit)
{
    if (target == kTargetAll) {
        if (RoomList* list = Room_ActiveInstances())
            for (CInstance* i = list->head; i;) {
                // The link is read before the visit, so the walk does not depend on what the visit
                // does to the current entry.
                CInstance* next = i->next;
                if (!visit(i)) return;
                i = next;
            }
    } else if (target >= kFirstInstanceId) {
        // There is a single candidate here, so the visitor's return value does not matter.
        if (CInstance* i = Instance_Find(target)) visit(i);
    } else if (target >= 0) {
        if (CGameObject* o = Object_Find(target))
            for (InstanceNode* n = o->instances_all.head; n;) {
                InstanceNode* next = n->next;
                if (!visit(n->instance)) return;
                n = next;
            }
    }
}

RTree* FreshTree()
{
    // Pending changes are applied first, and the pointer is tested only afterwards; the tree is
    // built on first need. Each tree search calls this anew instead of keeping a tree.
    SpatialIndex_Update();
    if (!SpatialIndex) SpatialIndex_Rebuild();
    return SpatialIndex;
}

// What a tree query accepts and where the result goes.
struct TreeSearch {
    bool (*accept)(CInstance* candidate, const void* context);
    const void* context;
    // Null means that the search ends at the first accepted instance.
    std::vector<CInstance*>* found;
    // Set only when found is null. With a list it stays null, and callers must take the front of
    // the list instead.
    CInstance* first = nullptr;
};

// Copies the pointer and tests nothing; Accept does that once the tree has finished.
bool Gather(CInstance* i, void* context)
{
    static_cast<std::vector<CInstance*>*>(context)->push_back(i);
    return true;
}

// The tree's candidates are gathered first and tested after: a test may
// recompute a box, which moves its instance in the tree.
void Accept(const std::vector<CInstance*>& candidates, TreeSearch* s)
{
    for (CInstance* i : candidates) {
        // The cheap checks run first, so the accept function sees only active object instances.
        if (!Instance_IsActive(i) || i->kind != kObjectInstance || !s->accept(i, s->context)) continue;
        if (!s->found) {
            s->first = i;
            return;
        }
        s->found->push_back(i);
    }
}

void SearchRect(RTree* tree, const RTreeRect& r, TreeSearch* s)
{
    // The candidates are a private copy that outlives the tree search, so changes to the tree
    // during Accept do not disturb the loop.
    std::vector<CInstance*> candidates;
    tree->Search(r, Gather, &candidates);
    Accept(candidates, s);
}

// Collects into found or stops at the first.
struct Collector {
    std::vector<CInstance*>* found;
    CInstance* first = nullptr;
    // The return value steers Walk: false without a list, which ends at the first hit, and true
    // with one. Unlike TreeSearch, first is set in both cases.
    bool Take(CInstance* i)
    {
        if (!first) first = i;
        if (!found) return false;
        found->push_back(i);
        return true;
    }
};

bool ShapeTouches(const CollisionQuery& q, CInstance* i)
{
    switch (q.shape) {
    case CollisionShape::Point: return CInstance_CollisionPoint(i, q.x1, q.y1, q.precise);
    case CollisionShape::Rectangle: return CInstance_CollisionRectangle(i, q.x1, q.y1, q.x2, q.y2, q.precise);
    case CollisionShape::Ellipse: return CInstance_CollisionEllipse(i, q.x1, q.y1, q.x2, q.y2, q.precise);
    case CollisionShape::Line: return CInstance_CollisionLine(i, q.x1, q.y1, q.x2, q.y2, q.precise);
    }
    return false;
}

bool QueryAccepts(CInstance* i, const void* context)
{
    // The context must be a CollisionQuery. The target and the excluded instance are checked
    // before the shape test, which costs more.
    const auto* q = static_cast<const CollisionQuery*>(context);
    return Matches(i, q->target) && i != q->notMe && ShapeTouches(*q, i);
}

struct PlaceContext {
    CInstance* self;
    int32_t target;
    bool solidOnly;
};

bool PlaceAccepts(CInstance* i, const void* context)
{
    const auto* p = static_cast<const PlaceContext*>(context);
    // The moved instance lies inside its own search rectangle, so it has to be skipped.
    if (i->id == p->self->id || (p->solidOnly && !i->solid)) return false;
    if (p->target != kTargetAll && !Matches(i, p->target)) return false;
    return CInstance_CollisionInstance(i, p->self, true);
}

// Moves the instance for the test and back.
template <typename Test>
auto PlacedAt(CInstance* self, float x, float y, Test test)
{
    // The result is held by value until the instance is back at its old position, so a test can
    // return a pointer or a flag but nothing tied to the trial position.
    const float keptX = self->x, keptY = self->y;
    CInstance_SetPosition(self, x, y);
    auto result = test();
    CInstance_SetPosition(self, keptX, keptY);
    return result;
}

bool PlaceTest(CInstance* self, float x, float y, bool solidOnly)
{
    return PlacedAt(self, x, y, [&] {
        if (SpatialIndex_On()) {
            RTree* tree = FreshTree();
            // The box is recomputed while the instance stands at the trial position, before the
            // search rectangle is taken, so that the search covers the new place and not the old
            // one.
            CInstance_ComputeBoundingBox(self, true);
            const PlaceContext context{self, kTargetAll, solidOnly};
            TreeSearch search{PlaceAccepts, &context, nullptr};
            SearchRect(tree, CInstance_BoxRect(self), &search);
            // No accepted instance means that the place is free.
            return search.first == nullptr;
        }
        bool free = true;
        Walk(kTargetAll, [&](CInstance* i) {
            // Returning true moves on to the next instance. The instance itself needs no check
            // here, since CInstance_CollisionInstance is false for an instance against itself.
            if ((solidOnly && !i->solid) || !CInstance_CollisionInstance(i, self, true)) return true;
            free = false;
            return false;
        });
        return free;
    });
}

int32_t TruncInt(float v)
{
    const double t = std::trunc(double(v));
    // Converting a double that does not fit int32_t is undefined, so the value is clamped first:
    // 3.9 gives 3, -3.9 gives -3 and 1e12 gives INT32_MAX. The negated comparison also sends NaN
    // to INT32_MIN.
    if (!(t > -2147483648.0)) return INT32_MIN;
    return t >= 2147483647.0 ? INT32_MAX : int32_t(t);
}

}  // namespace

// Returns 1 to search the tree, 2 to walk the lists and -1 when the object does not exist, in
// which case callers report no hit. The object pointer is filled only when an object index was
// looked up.
int32_t Collision_QueryMode(int32_t target, CGameObject** object)
{
    *object = nullptr;
    // An instance id needs one lookup, which no tree search can better.
    if (target >= kFirstInstanceId || !SpatialIndex_On()) return 2;
    if (target == kTargetAll) return 1;
    *object = Object_Find(target);
    if (!*object) return -1;
    // An object with fewer instances than the tree has root levels is walked: at level 2 a single
    // instance is walked and two go to the tree. Before the tree exists the level is 0, so mode 1
    // is chosen and FreshTree builds it.
    const int32_t level = SpatialIndex ? SpatialIndex->RootLevel() : 0;
    return (*object)->instances_all.count < level ? 2 : 1;
}

// Here only solid instances block; Place_Empty lets the others block as well.
bool Place_Free(CInstance* self, float x, float y) { return PlaceTest(self, x, y, true); }

bool Place_Empty(CInstance* self, float x, float y) { return PlaceTest(self, x, y, false); }

// With found null the search stops at the first hit. With a list it gathers all hits and returns
// the first, and the list should come in empty, because the tree path returns its front.
CInstance* Instance_Place(CInstance* self, float x, float y, int32_t target, std::vector<CInstance*>* found)
{
    CGameObject* object;
    const int32_t mode = Collision_QueryMode(target, &object);
    // An unknown object is turned away before the instance is moved.
    if (mode == -1) return nullptr;
    return PlacedAt(self, x, y, [&]() -> CInstance* {
        if (mode == 1) {
            RTree* tree = FreshTree();
            CInstance_ComputeBoundingBox(self, true);
            const PlaceContext context{self, target, false};
            TreeSearch search{PlaceAccepts, &context, found};
            SearchRect(tree, CInstance_BoxRect(self), &search);
            return found ? (found->empty() ? nullptr : found->front()) : search.first;
        }
        Collector c{found};
        Walk(target, [&](CInstance* i) {
            // Activity is checked here because Walk passes on whatever the lists hold.
            if (!Instance_IsActive(i) || i == self || !CInstance_CollisionInstance(i, self, true)) return true;
            return c.Take(i);
        });
        return c.first;
    });
}

CInstance* Collision_Query(const CollisionQuery& q, std::vector<CInstance*>* found)
{
    CGameObject* object;
    // Points and ellipses always walk the lists here; only rectangles and lines may use the tree.
    const bool treeShape = q.shape == CollisionShape::Rectangle || q.shape == CollisionShape::Line;
    const int32_t mode = treeShape ? Collision_QueryMode(q.target, &object) : 2;
    if (mode == -1) return nullptr;
    if (mode == 1) {
        RTree* tree = FreshTree();
        TreeSearch search{QueryAccepts, &q, found};
        if (q.shape == CollisionShape::Rectangle) {
            // The tree works on whole numbers and wants the smaller corner first. This rectangle
            // only picks candidates; QueryAccepts tests them with the unrounded corners of the
            // query.
            const RTreeRect r{{TruncInt(std::min(q.x1, q.x2)), TruncInt(std::min(q.y1, q.y2))},
                              {TruncInt(std::max(q.x1, q.x2)), TruncInt(std::max(q.y1, q.y2))}};
            SearchRect(tree, r, &search);
        } else {
            std::vector<CInstance*> candidates;
            // The segment keeps its direction, since sorting x and y separately could turn it into
            // the other diagonal.
            tree->SearchSegment(TruncInt(q.x1), TruncInt(q.y1), TruncInt(q.x2), TruncInt(q.y2), Gather, &candidates);
            Accept(candidates, &search);
        }
        return found ? (found->empty() ? nullptr : found->front()) : search.first;
    }
    Collector c{found};
    // Asking for one instance while excluding that same instance can never hit, so the walk is
    // skipped.
    if (q.target >= kFirstInstanceId && q.notMe && q.notMe->id == q.target) return nullptr;
    Walk(q.target, [&](CInstance* i) {
        if (!Instance_IsActive(i) || i == q.notMe || !ShapeTouches(q, i)) return true;
        return c.Take(i);
    });
    return c.first;
}

void Collision_OrderByDistance(std::vector<CInstance*>* found, float x, float y)
{
    auto distance = [x, y](const CInstance* i) {
        // Distances run from the instance's position, not its box, and stay squared, which gives
        // the same order without a root: an offset of (3, 4) counts as 25.
        const float dx = float(double(i->x) - x), dy = float(double(i->y) - y);
        return float(double(dx) * dx + double(dy) * dy);
    };
    // A stable sort keeps instances at equal distance in the order the query found them.
    std::stable_sort(found->begin(), found->end(),
                     [&](const CInstance* a, const CInstance* b) { return distance(a) < distance(b); });
}

double Instance_DistanceToPoint(CInstance* i, double x, double y)
{
    CInstance_RefreshBoundingBox(i);
    // The gap to the nearest edge, or 0 within the box's span; its sign goes away in the square.
    // For a box from 10 to 20 both ways, the point (23, 6) gives 3 and -4, so the distance is 5.
    // The edges are used without the extra 1 of the collision tests, so x = 20.5 is 0.5 away.
    const double dx = x > i->bbox_right ? x - i->bbox_right : (x < i->bbox_left ? x - i->bbox_left : 0);
    const double dy = y > i->bbox_bottom ? y - i->bbox_bottom : (y < i->bbox_top ? y - i->bbox_top : 0);
    return std::sqrt(dx * dx + dy * dy);
}

namespace {

// In double: far boxes would overflow a 32-bit square.
float BoxDistance(CInstance* a, CInstance* b)
{
    // The instance itself and inactive ones count as far away, so they cannot become the nearest.
    if (!a || a == b || !Instance_IsActive(a)) return kFarAway;
    CInstance_RefreshBoundingBox(a);
    CInstance_RefreshBoundingBox(b);
    // Gap between facing edges: columns 30 to 40 against 10 to 20 give 10, and overlapping columns
    // give 0.
    const double dx = a->bbox_left > b->bbox_right    ? double(a->bbox_left) - b->bbox_right
                      : a->bbox_right < b->bbox_left  ? double(a->bbox_right) - b->bbox_left
                                                      : 0;
    const double dy = a->bbox_top > b->bbox_bottom    ? double(a->bbox_top) - b->bbox_bottom
                      : a->bbox_bottom < b->bbox_top  ? double(a->bbox_bottom) - b->bbox_top
                                                      : 0;
    return float(std::sqrt(dx * dx + dy * dy));
}

}  // namespace

float Instance_DistanceToObject(CInstance* self, CInstance* other, int32_t target)
{
    float best = kFarAway;
    InstanceIterator it;
    // The target goes in unresolved, with both instances beside it, so ResolveTarget is not called
    // on this path.
    InstanceIterator_Init(&it, target, self, other, false);
    for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) {
        if (!Instance_IsActive(i)) continue;
        const float d = BoxDistance(i, self);
        if (d <= best) best = d;
    }
    // Still kFarAway when no active instance other than self turned up.
    return best;
}

// ---------------------------------------------------------------------------
// Builtins

namespace {

void SetInstance(Value* result, const CInstance* i) { Result_SetReal(result, i ? double(i->id) : double(kTargetNoone)); }

void SetBool(Value* result, bool b)
{
    Result_SetReal(result, b ? 1.0 : 0.0);
    // The kind is written last so that it replaces the one that goes with a plain number.
    result->kind = KIND_BOOL;
}

// -1 and -2 name the caller and the other instance.
int32_t ResolveTarget(int32_t target, const CInstance* self, const CInstance* other)
{
    // When the named instance is missing the target becomes kTargetNoone, which place_meeting
    // turns into a plain miss.
    if (target == kTargetSelf) return self ? self->id : kTargetNoone;
    if (target == kTargetOther) return other ? other->id : kTargetNoone;
    return target;
}

CInstance* Query(CollisionShape shape, float x1, float y1, float x2, float y2, int32_t target, bool precise,
                 CInstance* notMe)
{
    // Passing no list makes the query stop at the first hit.
    return Collision_Query({shape, x1, y1, x2, y2, target, precise, notMe}, nullptr);
}

void F_PlaceFree(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    // Without a calling instance nothing can be in the way, so the answer is 1; place_empty does
    // the same.
    Result_SetReal(result, !self || Place_Free(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceEmpty(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    Result_SetReal(result, !self || Place_Empty(self, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1)) ? 1.0 : 0.0);
}

void F_PlaceMeeting(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    const int32_t target = ResolveTarget(Arg_GetInt32(args, 2), self, other);
    // A missing caller or an unresolved target gives 0 before any search starts.
    const bool met = self && target != kTargetNoone && Instance_Place(self, x, y, target, nullptr);
    Result_SetReal(result, met ? 1.0 : 0.0);
}

bool OffGrid(double v, double snap)
{
    // A zero or negative grid size puts no demand on this axis, and it also keeps the division
    // below from dividing by zero.
    if (snap <= 0) return false;
    const double n = std::nearbyint(v / snap);
    // The tolerance absorbs small float errors: with a grid of 16, 32.0005 counts as on the grid,
    // while 33 is 1 away from 32 and counts as off.
    return std::fabs(v - n * snap) >= 0.001;
}

void F_PlaceSnapped(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const double h = Arg_GetReal(args, 0), v = Arg_GetReal(args, 1);
    const bool off = self && (OffGrid(self->x, h) || OffGrid(self->y, v));
    Result_SetReal(result, off ? 0.0 : 1.0);
}

void F_PositionEmpty(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    const CInstance* i =
        Query(CollisionShape::Point, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), 0, 0, kTargetAll, true, nullptr);
    Result_SetReal(result, i ? 0.0 : 1.0);
}

bool PointAccepts(CInstance* i, const void* context)
{
    const auto* q = static_cast<const CollisionQuery*>(context);
    return Matches(i, q->target) && CInstance_CollisionPoint(i, q->x1, q->y1, true);
}

void F_PositionMeeting(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    // Set at the start because the exit for an unknown object leaves without writing a result.
    SetBool(result, false);
    const int32_t target = ResolveTarget(Arg_GetInt32(args, 2), self, other);
    CGameObject* object;
    const int32_t mode = Collision_QueryMode(target, &object);
    if (mode == -1) return;
    if (mode == 1) {
        // The tree path reads the coordinates as integers, and the exact test uses the same whole
        // values; the walk below keeps the fractions.
        const int32_t x = Arg_GetInt32(args, 0), y = Arg_GetInt32(args, 1);
        const CollisionQuery q{CollisionShape::Point, float(x), float(y), 0, 0, target, true, nullptr};
        TreeSearch search{PointAccepts, &q, nullptr};
        // A point is searched as a rectangle with equal corners.
        SearchRect(FreshTree(), {{x, y}, {x, y}}, &search);
        SetBool(result, search.first != nullptr);
        return;
    }
    SetBool(result, Query(CollisionShape::Point, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), 0, 0, target, true,
                          nullptr) != nullptr);
}

void F_InstancePosition(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    // Precise checking is fixed on and the caller can be found too, unlike collision_point, where
    // arguments decide both.
    SetInstance(result, Query(CollisionShape::Point, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), 0, 0,
                              Arg_GetInt32(args, 2), true, nullptr));
}

void F_InstancePlace(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const float x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1);
    // Without a caller the script gets kTargetNoone.
    SetInstance(result, self ? Instance_Place(self, x, y, Arg_GetInt32(args, 2), nullptr) : nullptr);
}

void F_CollisionPoint(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    // Argument 3 asks for precise checking, and argument 4 leaves the caller out of the search.
    SetInstance(result, Query(CollisionShape::Point, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1), 0, 0,
                              Arg_GetInt32(args, 2), Arg_GetBool(args, 3), Arg_GetBool(args, 4) ? self : nullptr));
}

void F_CollisionRectangle(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    SetInstance(result, Query(CollisionShape::Rectangle, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                              Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetBool(args, 5), Arg_GetBool(args, 6) ? self : nullptr));
}

void F_CollisionEllipse(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    SetInstance(result, Query(CollisionShape::Ellipse, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                              Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetBool(args, 5), Arg_GetBool(args, 6) ? self : nullptr));
}

void F_CollisionCircle(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const double x = Arg_GetFloat(args, 0), y = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
    // A circle is the ellipse in its bounding square: centre (50, 40) and radius 10 give corners
    // (40, 30) and (60, 50). The sums are made in double and narrowed once.
    SetInstance(result, Query(CollisionShape::Ellipse, float(x - r), float(y - r), float(x + r), float(y + r),
                              Arg_GetInt32(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5) ? self : nullptr));
}

void F_CollisionLine(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    SetInstance(result, Query(CollisionShape::Line, Arg_GetFloat(args, 0), Arg_GetFloat(args, 1),
                              Arg_GetFloat(args, 2), Arg_GetFloat(args, 3), Arg_GetInt32(args, 4),
                              Arg_GetBool(args, 5), Arg_GetBool(args, 6) ? self : nullptr));
}

// The _list forms: the list (argument listArg) is looked up before anything
// else; a missing one leaves the result undefined. The found instances go
// in as ids, nearest to (x, y) first when the flag after the list is set.
// A flag the caller did not pass reads as false.
template <typename Core>
void CollectInto(Value* result, int32_t argc, const Value* args, int listArg, Core core)
{
    CDS_List* list = DsList_GetByIndex(Arg_GetInt32(args, listArg));
    if (!list) return;
    std::vector<CInstance*> found;
    // Reference point for the ordering; core has to fill it along with the hits.
    float x = 0, y = 0;
    core(&found, &x, &y);
    // The argument count is checked first, so a flag that was not passed is never read.
    if (argc > listArg + 1 && Arg_GetBool(args, listArg + 1)) Collision_OrderByDistance(&found, x, y);
    for (const CInstance* i : found) {
        Value id;
        id.real = double(i->id);
        id.flags = 0;
        id.kind = KIND_NUMBER;
        CDS_List_Add(list, &id);
    }
    // Counts the hits of this call, not the length of the list, which is not emptied beforehand
    // and may hold older entries.
    Result_SetReal(result, double(found.size()));
}

// Shapes given by two corners (rectangle, ellipse, line): the centre is the
// reference point, or the first corner for a line.
void ShapeList(Value* result, CInstance* self, int32_t argc, const Value* args, CollisionShape shape)
{
    // The list is argument 7, after four coordinates, the target, the precise flag and the flag
    // that leaves out the caller; the ordering flag would be argument 8.
    CollectInto(result, argc, args, 7, [&](std::vector<CInstance*>* found, float* x, float* y) {
        const float x1 = Arg_GetFloat(args, 0), y1 = Arg_GetFloat(args, 1);
        const float x2 = Arg_GetFloat(args, 2), y2 = Arg_GetFloat(args, 3);
        // The returned instance is ignored, since the list already holds it.
        Collision_Query({shape, x1, y1, x2, y2, Arg_GetInt32(args, 4), Arg_GetBool(args, 5),
                         Arg_GetBool(args, 6) ? self : nullptr},
                        found);
        *x = shape == CollisionShape::Line ? x1 : (x1 + x2) / 2;
        *y = shape == CollisionShape::Line ? y1 : (y1 + y2) / 2;
    });
}

void F_InstancePositionList(Value* result, CInstance*, CInstance*, int32_t argc, Value* args)
{
    CollectInto(result, argc, args, 3, [&](std::vector<CInstance*>* found, float* x, float* y) {
        *x = Arg_GetFloat(args, 0);
        *y = Arg_GetFloat(args, 1);
        // Reads the point back through x and y, so both must be assigned before this call.
        Collision_Query({CollisionShape::Point, *x, *y, 0, 0, Arg_GetInt32(args, 2), true, nullptr}, found);
    });
}

void F_InstancePlaceList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    CollectInto(result, argc, args, 3, [&](std::vector<CInstance*>* found, float* x, float* y) {
        *x = Arg_GetFloat(args, 0);
        *y = Arg_GetFloat(args, 1);
        const int32_t target = Arg_GetInt32(args, 2);
        // Without a caller nothing is searched: the list stays as it was and the result is 0.
        if (self) Instance_Place(self, *x, *y, target, found);
    });
}

void F_CollisionPointList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    // The list index shifts with the arguments before it: 5 here, 3 for the instance forms, 6 for
    // circles and 7 for shapes with two corners.
    CollectInto(result, argc, args, 5, [&](std::vector<CInstance*>* found, float* x, float* y) {
        *x = Arg_GetFloat(args, 0);
        *y = Arg_GetFloat(args, 1);
        Collision_Query({CollisionShape::Point, *x, *y, 0, 0, Arg_GetInt32(args, 2), Arg_GetBool(args, 3),
                         Arg_GetBool(args, 4) ? self : nullptr},
                        found);
    });
}

void F_CollisionRectangleList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    ShapeList(result, self, argc, args, CollisionShape::Rectangle);
}

void F_CollisionEllipseList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    ShapeList(result, self, argc, args, CollisionShape::Ellipse);
}

void F_CollisionLineList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    ShapeList(result, self, argc, args, CollisionShape::Line);
}

void F_CollisionCircleList(Value* result, CInstance* self, CInstance*, int32_t argc, Value* args)
{
    CollectInto(result, argc, args, 6, [&](std::vector<CInstance*>* found, float* x, float* y) {
        // The centre is kept in double for the corner sums, and narrowed again below as the
        // reference point for ordering.
        const double cx = Arg_GetFloat(args, 0), cy = Arg_GetFloat(args, 1), r = Arg_GetFloat(args, 2);
        Collision_Query({CollisionShape::Ellipse, float(cx - r), float(cy - r), float(cx + r), float(cy + r),
                         Arg_GetInt32(args, 3), Arg_GetBool(args, 4), Arg_GetBool(args, 5) ? self : nullptr},
                        found);
        *x = float(cx);
        *y = float(cy);
    });
}

void F_DistanceToPoint(Value* result, CInstance* self, CInstance*, int32_t, Value* args)
{
    const double x = Arg_GetReal(args, 0), y = Arg_GetReal(args, 1);
    // The answer without a caller is 0, whereas distance_to_object reports kFarAway.
    Result_SetReal(result, self ? Instance_DistanceToPoint(self, x, y) : 0.0);
}

void F_DistanceToObject(Value* result, CInstance* self, CInstance* other, int32_t, Value* args)
{
    const int32_t target = Arg_GetInt32(args, 0);
    Result_SetReal(result, self ? double(Instance_DistanceToObject(self, other, target)) : double(kFarAway));
}

}  // namespace

const NamedBuiltin* Collision_Builtins(size_t* count)
{
    // Static storage keeps the table valid after the return, so the caller may hold on to the
    // pointer; the count follows the entries by itself.
    static const NamedBuiltin table[] = {
        {"place_free", F_PlaceFree},
        {"place_empty", F_PlaceEmpty},
        {"place_meeting", F_PlaceMeeting},
        {"place_snapped", F_PlaceSnapped},
        {"position_empty", F_PositionEmpty},
        {"position_meeting", F_PositionMeeting},
        {"instance_position", F_InstancePosition},
        {"instance_position_list", F_InstancePositionList},
        {"instance_place", F_InstancePlace},
        {"instance_place_list", F_InstancePlaceList},
        {"collision_point", F_CollisionPoint},
        {"collision_point_list", F_CollisionPointList},
        {"collision_rectangle", F_CollisionRectangle},
        {"collision_rectangle_list", F_CollisionRectangleList},
        {"collision_circle", F_CollisionCircle},
        {"collision_circle_list", F_CollisionCircleList},
        {"collision_ellipse", F_CollisionEllipse},
        {"collision_ellipse_list", F_CollisionEllipseList},
        {"collision_line", F_CollisionLine},
        {"collision_line_list", F_CollisionLineList},
        {"distance_to_point", F_DistanceToPoint},
        {"distance_to_object", F_DistanceToObject},
    };
    *count = sizeof table / sizeof table[0];
    return table;
}
