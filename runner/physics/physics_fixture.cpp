/*
 * Keeps numbered fixture descriptions and turns them into Box2D fixtures on the bodies of
 * instances. A description is created, given one shape, filled point by point if it is a polygon
 * or chain, and then bound; binding only reads it, so one description can serve several instances.
 * The first bind to an instance also makes its body and the PhysicsObject that records it, and
 * later binds add to that body. Shapes defined on an object take the same path through a temporary
 * description that never enters the table.
 */
#include "runner/physics/physics_fixture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "runner/code/error_hooks.h"
#include "runner/code/errors.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/physics/physics_world.h"

namespace {

// Owns the descriptions made by PhysicsFixture_Create. As a function static it is built on first
// use, whatever the start-up order.
std::map<int32_t, PhysicsFixture*>& Table()
{
    static std::map<int32_t, PhysicsFixture*> table;
    return table;
}
// Incremented before use, so the first id is 1; a description that was never registered keeps 0.
int32_t NextId = 0;

// Run by every shape setter, so a description can change kind without inheriting the points of the
// former shape.
void ClearShape(PhysicsFixture* f)
{
    f->points.clear();
    f->points.shrink_to_fit();
    f->pointCapacity = 0;
}

// Gives messages a printable name even for a null instance or an object without a name, since %s
// must not get null.
const char* NameOf(const CInstance* i)
{
    const char* name = i ? Object_GetName(i->object_index) : nullptr;
    return name ? name : "<undefined>";
}

// Points Box2D would weld together count once.
bool Welded(b2Vec2 a, b2Vec2 b)
{
    // Compares squares to avoid a root. At Box2D's default slop of 0.005 m, points less than
    // 0.0025 m apart count as one.
    return b2DistanceSquared(a, b) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
}

// Tests ahead of b2PolygonShape::Set what that call would otherwise assert on.
bool PolygonIsSound(const std::vector<b2Vec2>& p)
{
    if (!Physics_Check(p.size() >= 3 && p.size() <= b2_maxPolygonVertices, "3 <= count && count <= 8")) return false;
    size_t distinct = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        bool unique = true;
        // Each point is compared with earlier ones only, so the first of a coinciding group still
        // counts as distinct.
        for (size_t j = 0; j < i; ++j) unique = unique && !Welded(p[i], p[j]);
        distinct += unique;
        if (!Physics_Check(std::isfinite(p[i].x) && std::isfinite(p[i].y), "b2IsValid(point)")) return false;
    }
    if (!Physics_Check(distinct >= 3, "n >= 3 (unwelded points)")) return false;
    // The cross products add up to twice the signed area: a unit square from the origin gives 0 +
    // 1 + 1 + 0 = 2, so 1. The absolute value accepts either winding, and points on one line sum
    // to about 0 and are refused.
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
    return Physics_Check(std::fabs(0.5f * area) > b2_epsilon * 16, "area > b2_epsilon");
}

bool ChainIsSound(const std::vector<b2Vec2>& p, bool loop)
{
    if (!Physics_Check(p.size() >= (loop ? 3u : 2u), loop ? "count >= 3" : "count >= 2")) return false;
    for (size_t i = 0; i < p.size(); ++i) {
        if (!Physics_Check(std::isfinite(p[i].x) && std::isfinite(p[i].y), "b2IsValid(point)")) return false;
        const size_t j = (i + 1) % p.size();
        // j wraps to 0 at the last point. That pair is the closing segment, which only a loop has.
        if (j == 0 && !loop) break;
        if (!Physics_Check(b2DistanceSquared(p[i], p[j]) > b2_linearSlop * b2_linearSlop,
                           "b2DistanceSquared(v1, v2) > b2_linearSlop * b2_linearSlop"))
            return false;
    }
    return true;
}

// Creates the described shape on the body as one or more fixtures sharing a
// filter; null when the shape cannot be built.
b2Fixture* CreateOn(b2Body* body, const PhysicsFixture* f, const PhysicsFilter& filter,
                    std::vector<b2Fixture*>* more)
{
    b2FixtureDef def;
    def.friction = f->friction;
    def.restitution = f->restitution;
    def.density = f->density;
    def.isSensor = f->sensor;
    // Each shape is a local that def points to, so the fixture has to be made before its case
    // ends.
    switch (f->kind) {
    case kShapeCircle: {
        b2CircleShape s;
        s.m_radius = f->radius;
        def.shape = &s;
        return PhysicsWorld_CreateFixture(body, def, filter);
    }
    case kShapeBox: {
        b2PolygonShape s;
        s.SetAsBox(f->halfWidth, f->halfHeight);
        def.shape = &s;
        return PhysicsWorld_CreateFixture(body, def, filter);
    }
    case kShapeEdge: {
        b2EdgeShape s;
        // Both indexes exist: the edge setter stores exactly two points and
        // PhysicsFixture_AddPoint refuses edges.
        s.SetTwoSided(f->points[0], f->points[1]);
        def.shape = &s;
        return PhysicsWorld_CreateFixture(body, def, filter);
    }
    case kShapePolygon: {
        if (!PolygonIsSound(f->points)) return nullptr;
        b2PolygonShape s;
        s.Set(f->points.data(), int32(f->points.size()));
        def.shape = &s;
        return PhysicsWorld_CreateFixture(body, def, filter);
    }
    case kShapeChain: {
        if (!ChainIsSound(f->points, f->loop)) return nullptr;
        // Two-sided edges, one per segment, all answering to one index.
        const size_t n = f->points.size();
        // Four points give 4 segments as a loop and 3 as an open chain. The % n below wraps only
        // for the closing segment of a loop.
        const size_t segments = f->loop ? n : n - 1;
        b2Fixture* first = nullptr;
        for (size_t k = 0; k < segments; ++k) {
            b2EdgeShape s;
            s.SetTwoSided(f->points[k], f->points[(k + 1) % n]);
            def.shape = &s;
            b2Fixture* made = PhysicsWorld_CreateFixture(body, def, filter);
            if (!first) first = made;
            else more->push_back(made);
        }
        return first;
    }
    default: return nullptr;
    }
}

}  // namespace

// The table keeps ownership of the returned pointer. The kind starts as kShapeNone, which binding
// refuses until a shape is set.
PhysicsFixture* PhysicsFixture_Create()
{
    auto* f = new PhysicsFixture();
    f->id = ++NextId;
    Table()[f->id] = f;
    return f;
}

PhysicsFixture* PhysicsFixture_Find(int32_t id)
{
    auto it = Table().find(id);
    return it == Table().end() ? nullptr : it->second;
}

// Frees the description alone and touches no body it was bound to. An unknown id gives false.
bool PhysicsFixture_Delete(int32_t id)
{
    auto it = Table().find(id);
    if (it == Table().end()) return false;
    delete it->second;
    Table().erase(it);
    return true;
}

void PhysicsFixture_DeleteAll()
{
    for (auto& [id, f] : Table()) delete f;
    Table().clear();
}

void Physics_Shutdown() { PhysicsFixture_DeleteAll(); }

void PhysicsFixture_SetCircleShape(PhysicsFixture* f, float radius)
{
    ClearShape(f);
    f->kind = kShapeCircle;
    f->radius = radius;
}

// Half sizes, as SetAsBox takes them: a box 2 m by 1 m is given as 1 and 0.5.
void PhysicsFixture_SetBoxShape(PhysicsFixture* f, float halfWidth, float halfHeight)
{
    ClearShape(f);
    f->kind = kShapeBox;
    f->halfWidth = halfWidth;
    f->halfHeight = halfHeight;
}

void PhysicsFixture_SetEdgeShape(PhysicsFixture* f, float x1, float y1, float x2, float y2)
{
    ClearShape(f);
    f->kind = kShapeEdge;
    f->points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
    f->pointCapacity = 2;
}

// Starts without points; they follow through PhysicsFixture_AddPoint, up to 8.
void PhysicsFixture_SetPolygonShape(PhysicsFixture* f)
{
    ClearShape(f);
    f->kind = kShapePolygon;
    f->pointCapacity = 8;
}

void PhysicsFixture_SetChainShape(PhysicsFixture* f, bool loop)
{
    ClearShape(f);
    f->kind = kShapeChain;
    f->loop = loop;
    f->pointCapacity = 8;
}

// Polygon points are tested as they arrive, against the outline closed so far. Kinds that take no
// further points return false.
bool PhysicsFixture_AddPoint(PhysicsFixture* f, float x, float y)
{
    if (f->kind == kShapePolygon) {
        if (f->points.size() >= 8) return false;
        f->points.emplace_back(x, y);
        return PhysicsFixture_CheckConvex(f);
    }
    if (f->kind == kShapeChain) {
        // Grows the recorded capacity by half when full: 8, 12, 18, 27. The vector manages its own
        // memory apart from this number.
        if (int32_t(f->points.size()) == f->pointCapacity) f->pointCapacity = f->pointCapacity * 3 / 2;
        f->points.emplace_back(x, y);
        return true;
    }
    return false;
}

// Takes each edge i to j and requires every other point to lie on its non-negative side. For
// (0,0), (1,0), (1,1) the first edge is (1,0) and the third point gives c = 1, which passes; in
// the order (0,0), (1,1), (1,0) it gives -1 and is reported.
bool PhysicsFixture_CheckConvex(const PhysicsFixture* f)
{
    const size_t n = f->points.size();
    if (n < 3) return true;
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const b2Vec2 e = f->points[j] - f->points[i];
        for (size_t k = 0; k < n; ++k) {
            if (k == i || k == j) continue;
            const float c = (f->points[k].y - f->points[i].y) * e.x - (f->points[k].x - f->points[i].x) * e.y;
            // The small margin lets points on a straight edge pass despite rounding.
            if (c <= -0.00001f) {
                VM_Error("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", f->id);
                return false;
            }
        }
    }
    return true;
}

int32_t PhysicsWorld_BindFixture(PhysicsWorld* w, PhysicsFixture* f, CInstance* instance, float offsetX,
                                 float offsetY)
{
    char text[512];
    if (f->kind == kShapePolygon && f->points.size() <= 2) {
        std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", NameOf(instance));
        Error_Report(text, true);
        return -1;
    }
    if (f->kind == kShapeNone) {
        std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", NameOf(instance));
        Error_Show(text, true);
        return -1;
    }
    // Refused before a body is made, so nothing has to be undone on this path.
    if (!Physics_Check(f->density >= 0 && std::isfinite(f->density), "def->density >= 0.0f") ||
        !Physics_Check(f->linearDamping >= 0 && f->angularDamping >= 0, "damping >= 0.0f"))
        return -1;
    // A negative slot cannot index the slots, so such a fixture gets zero category and mask bits.
    const int32_t slot = PhysicsWorld_GetCategoryForObject(w, instance->object_index);
    PhysicsFilter filter;
    filter.group = f->group;
    filter.category = slot < 0 ? 0 : w->slots[slot].category;
    filter.mask = slot < 0 ? 0 : w->slots[slot].mask;
    // Positive density wins over the kinematic flag; the flag counts only at density 0, and
    // without it the body is static.
    const b2BodyType type = f->density > 0 ? b2_dynamicBody : f->kinematic ? b2_kinematicBody : b2_staticBody;

    auto* object = static_cast<PhysicsObject*>(instance->physics_body);
    b2Body* body;
    if (object) {
        body = object->body;
        // A body that still has fixtures keeps its type, so adding a fixture of density 0 does not
        // turn a dynamic body static.
        if (!body->GetFixtureList()) body->SetType(type);
    } else {
        // image_angle is in degrees and turns the opposite way, so 90 becomes about -1.571
        // radians.
        const float angle = -instance->image_angle * kPhysicsPi / 180.0f;
        if (!Physics_Check(std::isfinite(angle) && std::isfinite(instance->x) && std::isfinite(instance->y),
                           "b2IsValid(position) && b2IsValid(angle)"))
            return -1;
        float rx, ry;
        Physics_RotateOffset(offsetX, offsetY, angle, &rx, &ry);
        b2BodyDef def;
        def.type = type;
        def.angle = angle;
        // The offset is in pixels and is taken off before scaling. With x = 100, a rotated offset
        // of -16 and a scale of 0.1, the body lies at 11.6.
        def.position.Set((instance->x - rx) * w->scale, (instance->y - ry) * w->scale);
        // Damping and the awake flag are read only when the body is made, so the first description
        // bound decides them.
        def.linearDamping = f->linearDamping;
        def.angularDamping = f->angularDamping;
        def.allowSleep = true;
        def.awake = f->awake;
        def.userData.pointer = reinterpret_cast<uintptr_t>(instance);
        body = w->world->CreateBody(&def);
    }
    std::vector<b2Fixture*> made;
    // CreateOn appends the later segments before its result is pushed, so a chain of three arrives
    // as 1, 2, 0 and the rotation below makes it 0, 1, 2. A refused shape appends nothing, which
    // leaves the null at made[0].
    made.push_back(CreateOn(body, f, filter, &made));
    if (!made[0]) {
        // Only a body made by this call is destroyed; an existing one belongs to its
        // PhysicsObject.
        if (!object) w->world->DestroyBody(body);
        return -1;
    }
    if (!object) {
        object = new PhysicsObject();
        object->world = w;
        object->body = body;
        object->offsetX = offsetX;
        object->offsetY = offsetY;
        object->previousX = body->GetPosition().x;
        object->previousY = body->GetPosition().y;
        object->slot = slot;
        instance->physics_body = object;
    }
    // Counts up without reuse, so the index of a removed fixture is not given to a later one on
    // the same object.
    const int32_t index = object->nextFixture++;
    // The first segment of a chain answers for all of them.
    std::rotate(made.begin(), made.end() - 1, made.end());
    object->fixtures[index] = std::move(made);
    PhysicsWorld_RefilterAll(w);
    return index;
}

// Returns quietly when there is no current world, physics is off for the object or the sprite has
// no shape.
void Physics_BindObjectFixture(CInstance* instance)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    const CGameObject* o = instance->object;
    SpriteShape sprite;
    if (!w || !o || !o->uses_physics || !Sprite_GetShape(instance->sprite_index, &sprite)) return;
    char text[512];
    const float k = w->scale;
    PhysicsFixture f;
    float offsetX = 0, offsetY = 0;
    if (o->shape == 0) {
        // A circle is stored as centre x, centre y and radius. With two floats to a vertex, that
        // takes at least two vertices.
        if (o->vertex_count < 2) {
            std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", NameOf(instance));
            Error_Show(text, false);
            return;
        }
        float scale = instance->image_xscale;
        if (std::fabs(instance->image_xscale - instance->image_yscale) >= 0.0001f) {
            std::snprintf(text, sizeof text,
                          "Image scale for physics object using circle collision should not vary across axes: %s\n",
                          NameOf(instance));
            Error_Show(text, false);
            // A circle cannot be stretched into an ellipse, so unequal scales are replaced by 1.
            scale = 1;
        }
        // The offset stays in pixels because binding scales it, while the radius is turned into
        // metres here. At image scale 2 and world scale 0.1, centre x 16 gives -32 and radius 8
        // gives 1.6.
        offsetX = -o->vertices[0] * scale;
        offsetY = -o->vertices[1] * scale;
        PhysicsFixture_SetCircleShape(&f, o->vertices[2] * k * scale);
    } else {
        PhysicsFixture_SetPolygonShape(&f);
        // Mirroring on one axis reverses the winding, which the convexity test would refuse;
        // reading the points backwards restores it. Mirroring on both axes is a half turn and
        // needs no reversal.
        const bool reverse = instance->image_xscale * instance->image_yscale < 0;
        for (int32_t n = 0; n < o->vertex_count; ++n) {
            const int32_t v = reverse ? o->vertex_count - 1 - n : n;
            // Past 8 points the list stays as it is, as for scripts.
            PhysicsFixture_AddPoint(&f, o->vertices[2 * v] * k * instance->image_xscale,
                                    o->vertices[2 * v + 1] * k * instance->image_yscale);
        }
    }
    f.linearDamping = o->linear_damping;
    f.angularDamping = o->angular_damping;
    f.sensor = o->sensor;
    // Keeps the low 16 bits, the width of the group field, so -1 stays -1.
    f.group = int16_t(o->group & 0xFFFF);
    f.density = o->density;
    f.restitution = o->restitution;
    f.friction = o->friction;
    f.awake = o->awake;
    if (o->kinematic) f.kinematic = 1;
    PhysicsWorld_BindFixture(w, &f, instance, offsetX, offsetY);
}
