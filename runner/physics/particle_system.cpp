/*
 * Simulates a world's particles as equal discs held in parallel arrays, where one index means the
 * same particle in all of them. Creation appends and destruction only sets a flag, so indices hold
 * until Compact drops the flagged ones and rebuilds the group ranges. Step runs Compact first,
 * then changes velocities, moves the particles and finally pushes them out of Box2D bodies. Both
 * the pair and the body collisions find candidates through a sorted grid built from the positions
 * at that moment. Group functions walk first and count, so they rely on those ranges being
 * current.
 */
#include "runner/physics/particle_system.h"

#include <algorithm>
#include <cmath>

namespace {

// Cells one diameter wide, keyed so that sorting walks rows of cells.
struct Cell {
    int64_t key;
    int32_t index;
    // Ties go by index, which fixes the visiting order within a cell and so keeps the simulation
    // repeatable.
    bool operator<(const Cell& o) const { return key < o.key || (key == o.key && index < o.index); }
};

// The column goes through uint32_t so that a negative one does not sign-extend over the row:
// column -1 in row 0 gives 0x00000000FFFFFFFF.
int64_t Key(int32_t x, int32_t y) { return (int64_t(y) << 32) | uint32_t(x); }

int32_t CellOf(float v, float size) { return int32_t(std::floor(v / size)); }

// The grid is a snapshot. Moving particles does not update it, and reordering them makes its
// indices stale.
std::vector<Cell> BuildGrid(const std::vector<b2Vec2>& position, float size)
{
    std::vector<Cell> grid(position.size());
    for (size_t i = 0; i < position.size(); ++i)
        grid[i] = {Key(CellOf(position[i].x, size), CellOf(position[i].y, size)), int32_t(i)};
    std::sort(grid.begin(), grid.end());
    return grid;
}

template <typename F>
void ForCell(const std::vector<Cell>& grid, int64_t key, F&& fn)
{
    // INT32_MIN sorts before any real index, so the search lands on the first particle of the
    // cell, or on a later cell when this one is empty.
    auto it = std::lower_bound(grid.begin(), grid.end(), Cell{key, INT32_MIN});
    for (; it != grid.end() && it->key == key; ++it) fn(it->index);
}

b2Vec2 ClosestOnSegment(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b)
{
    const b2Vec2 e = b - a;
    const float l = b2Dot(e, e);
    // The projection is clamped to the segment's ends: from (0, 0) to (4, 0), point (3, 2) gives
    // 12 / 16 = 0.75. A zero-length segment yields a instead of dividing by zero.
    const float t = l > 0 ? b2Clamp(b2Dot(p - a, e) / l, 0.0f, 1.0f) : 0.0f;
    return a + t * e;
}

// How far a disc of radius r at local point p is inside the shape's child,
// and the local outward normal; false when it does not touch.
bool Penetration(const b2Shape* shape, int32 child, const b2Vec2& p, float r, b2Vec2* normal, float* depth)
{
    const float reach = shape->m_radius + r;
    // Treats the obstacle as a disc around q. The fallback normal serves when p lies on q and
    // there is no direction to normalise.
    auto fromPoint = [&](const b2Vec2& q, const b2Vec2& fallback) {
        const b2Vec2 d = p - q;
        const float len = d.Length();
        if (len >= reach) return false;
        *normal = len > b2_epsilon ? (1.0f / len) * d : fallback;
        *depth = reach - len;
        return true;
    };
    switch (shape->GetType()) {
    case b2Shape::e_circle: return fromPoint(static_cast<const b2CircleShape*>(shape)->m_p, b2Vec2(0, -1));
    case b2Shape::e_edge: {
        const auto* e = static_cast<const b2EdgeShape*>(shape);
        // This normal matters only when the particle's centre lies on the edge. Otherwise it is
        // pushed to the side it is already on, so edges block from both sides.
        b2Vec2 n = b2Cross(e->m_vertex2 - e->m_vertex1, 1.0f);
        n.Normalize();
        return fromPoint(ClosestOnSegment(p, e->m_vertex1, e->m_vertex2), n);
    }
    case b2Shape::e_polygon: {
        const auto* poly = static_cast<const b2PolygonShape*>(shape);
        // Finds the face plane with the greatest signed distance. A value of zero or less means
        // the centre is inside, and that face is the shortest way out.
        float best = -b2_maxFloat;
        int32 face = 0;
        for (int32 i = 0; i < poly->m_count; ++i) {
            const float s = b2Dot(poly->m_normals[i], p - poly->m_vertices[i]);
            if (s > best) {
                best = s;
                face = i;
            }
        }
        if (best > reach) return false;
        // Depth includes the way to the face plus the reach: 0.2 inside with a reach of 0.5 gives
        // 0.7.
        if (best <= 0) {
            *normal = poly->m_normals[face];
            *depth = reach - best;
            return true;
        }
        // Outside, the plane distance falls short near corners: 0.3 past a square's corner on both
        // axes, best is 0.3 but the real distance is about 0.42. So the nearest point of the
        // outline decides.
        b2Vec2 closest = poly->m_vertices[0];
        float nearest = b2_maxFloat;
        for (int32 i = 0; i < poly->m_count; ++i) {
            const b2Vec2 q = ClosestOnSegment(p, poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count]);
            const float d = b2DistanceSquared(p, q);
            if (d < nearest) {
                nearest = d;
                closest = q;
            }
        }
        return fromPoint(closest, poly->m_normals[face]);
    }
    default: return false;
    }
}

}  // namespace

// Groups are owned through this list alone; the pointers in groupOf and table are merely
// references.
PhysicsParticleSystem::~PhysicsParticleSystem()
{
    for (ParticleGroup* g : groups) delete g;
}

int32_t PhysicsParticleSystem::Create(const ParticleDef& def)
{
    // A maximum of 0 means no limit.
    if (maxCount_ > 0 && Count() >= maxCount_) return -1;
    // Every per-particle array must grow here together, and Permute must reorder the same set, or
    // the indices stop matching.
    flags.push_back(def.flags);
    position.push_back(def.position);
    velocity.push_back(def.velocity);
    colour.push_back(def.colour);
    userData.push_back(def.userData);
    groupOf.push_back(nullptr);
    return Count() - 1;
}

void PhysicsParticleSystem::Destroy(int32_t index)
{
    // Only marks, so other indices stay valid until Compact. An index out of range is ignored.
    if (index >= 0 && index < Count()) flags[size_t(index)] |= kParticleZombie;
}

void PhysicsParticleSystem::DestroyInShape(const b2Shape& shape, const b2Transform& xf)
{
    for (int32_t i = 0; i < Count(); ++i)
        if (shape.TestPoint(xf, position[size_t(i)])) flags[size_t(i)] |= kParticleZombie;
}

ParticleGroup* PhysicsParticleSystem::CreateGroup(const ParticleGroupDef& def, const b2Shape& shape)
{
    auto* g = new ParticleGroup();
    g->groupFlags = def.groupFlags;
    g->strength = def.strength;
    g->position = def.position;
    g->angle = def.angle;
    // New particles are appended, so the group's range starts at the current count and stays
    // contiguous while the loop below runs.
    g->first = Count();
    groups.push_back(g);
    // Three quarters of a diameter, so neighbours start out overlapping: radius 0.5 puts them 0.75
    // apart.
    const float spacing = 0.75f * 2 * radius;
    const b2Transform identity(b2Vec2(0, 0), b2Rot(0));
    const b2Transform xf(def.position, b2Rot(def.angle));
    for (int32 child = 0; child < shape.GetChildCount(); ++child) {
        b2AABB box;
        shape.ComputeAABB(&box, identity, child);
        // The lattice is snapped to multiples of the spacing in the shape's own space, so the
        // angle does not change which points are filled. A lower bound of -1 with spacing 0.75
        // starts at -1.5.
        for (float y = std::floor(box.lowerBound.y / spacing) * spacing; y < box.upperBound.y; y += spacing)
            for (float x = std::floor(box.lowerBound.x / spacing) * spacing; x < box.upperBound.x; x += spacing) {
                if (!shape.TestPoint(identity, b2Vec2(x, y))) continue;
                ParticleDef p;
                p.flags = def.flags;
                p.position = b2Mul(xf, b2Vec2(x, y));
                // Spin is taken about def.position, so particles farther out start faster.
                p.velocity = def.linearVelocity + b2Cross(def.angularVelocity, p.position - def.position);
                p.colour = def.colour;
                p.userData = def.userData;
                const int32_t index = Create(p);
                // At the maximum the group keeps the particles it already has.
                if (index < 0) break;
                groupOf[size_t(index)] = g;
                ++g->count;
            }
    }
    return g;
}

bool PhysicsParticleSystem::OwnsGroup(const ParticleGroup* group) const
{
    // Compares addresses without reading through the pointer.
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

// The order lists old indices by new place, and an index left out is dropped: {2, 0} on three
// particles puts the third first and removes the second.
void PhysicsParticleSystem::Permute(const std::vector<int32_t>& order)
{
    auto apply = [&](auto& v) {
        std::remove_reference_t<decltype(v)> out;
        out.reserve(order.size());
        for (int32_t i : order) out.push_back(v[size_t(i)]);
        v.swap(out);
    };
    apply(flags);
    apply(position);
    apply(velocity);
    apply(colour);
    apply(userData);
    apply(groupOf);
}

void PhysicsParticleSystem::RefreshGroupRanges()
{
    for (ParticleGroup* g : groups) {
        // Count() is a starting value above any index, so min finds the lowest one. An empty group
        // keeps it with count 0, and loops over its range do nothing.
        g->first = Count();
        g->count = 0;
    }
    for (int32_t i = 0; i < Count(); ++i)
        if (ParticleGroup* g = groupOf[size_t(i)]) {
            g->first = std::min(g->first, i);
            ++g->count;
        }
}

void PhysicsParticleSystem::JoinGroups(ParticleGroup* to, ParticleGroup* from)
{
    // Joining a group to itself would otherwise delete it while its particles still point to it.
    if (to == from) return;
    std::vector<int32_t> order;
    order.reserve(size_t(Count()));
    for (int32_t i = 0; i < Count(); ++i) {
        // These are inserted behind `to` instead. With `to` at 0-1 and `from` at 4-5 of six
        // particles, the order becomes 0, 1, 4, 5, 2, 3.
        if (groupOf[size_t(i)] == from) continue;
        order.push_back(i);
        // After the last of `to` come the particles of `from`.
        if (groupOf[size_t(i)] == to && (i + 1 == Count() || groupOf[size_t(i) + 1] != to))
            for (int32_t k = from->first; k < from->first + from->count; ++k) order.push_back(k);
    }
    // An empty `to` has no last particle to follow, so the moved ones go to the end.
    if (to->count == 0)
        for (int32_t k = from->first; k < from->first + from->count; ++k) order.push_back(k);
    Permute(order);
    for (ParticleGroup*& g : groupOf)
        if (g == from) g = to;
    // The group must be in the list, as the result of find is erased unchecked.
    groups.erase(std::find(groups.begin(), groups.end(), from));
    delete from;
    RefreshGroupRanges();
}

void PhysicsParticleSystem::DestroyGroupParticles(ParticleGroup* group)
{
    for (int32_t i = group->first; i < group->first + group->count; ++i) flags[size_t(i)] |= kParticleZombie;
}

bool PhysicsParticleSystem::SetMaxCount(int32_t n)
{
    if (n != 0 && n < Count()) return false;
    maxCount_ = n < 0 ? 0 : n;
    return true;
}

float PhysicsParticleSystem::ParticleMass() const
{
    // The same stride as CreateGroup's lattice, so a filled group weighs about its area times
    // density. Radius 0.5 and density 1 give 0.5625 per particle.
    const float stride = 0.75f * 2 * radius;
    return density * stride * stride;
}

float PhysicsParticleSystem::GroupMass(const ParticleGroup* g) const { return ParticleMass() * float(g->count); }

// A plain mean is enough because all particles weigh the same. An empty group gives (0, 0).
b2Vec2 PhysicsParticleSystem::GroupCentre(const ParticleGroup* g) const
{
    b2Vec2 c(0, 0);
    for (int32_t i = g->first; i < g->first + g->count; ++i) c += position[size_t(i)];
    return g->count ? (1.0f / float(g->count)) * c : c;
}

b2Vec2 PhysicsParticleSystem::GroupVelocity(const ParticleGroup* g) const
{
    b2Vec2 v(0, 0);
    for (int32_t i = g->first; i < g->first + g->count; ++i) v += velocity[size_t(i)];
    return g->count ? (1.0f / float(g->count)) * v : v;
}

// Counts particles as points about the group's centre.
float PhysicsParticleSystem::GroupInertia(const ParticleGroup* g) const
{
    const b2Vec2 c = GroupCentre(g);
    float sum = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) sum += b2DistanceSquared(position[size_t(i)], c);
    return ParticleMass() * sum;
}

// Angular momentum over inertia, with the common mass cancelled. Particles at (1, 0) and (-1, 0)
// with velocities (0, 2) and (0, -2) give 4 / 2 = 2 radians per second. A lone particle has no
// spread and gives 0.
float PhysicsParticleSystem::GroupAngularVelocity(const ParticleGroup* g) const
{
    const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
    float moment = 0, spread = 0;
    for (int32_t i = g->first; i < g->first + g->count; ++i) {
        const b2Vec2 r = position[size_t(i)] - c;
        moment += b2Cross(r, velocity[size_t(i)] - v);
        spread += b2Dot(r, r);
    }
    return spread > 0 ? moment / spread : 0;
}

void PhysicsParticleSystem::Compact()
{
    std::vector<int32_t> order;
    order.reserve(flags.size());
    for (int32_t i = 0; i < Count(); ++i)
        if (!(flags[size_t(i)] & kParticleZombie)) order.push_back(i);
    if (int32_t(order.size()) != Count()) Permute(order);
    // Must come before the loop below, which decides by the fresh counts.
    RefreshGroupRanges();
    for (size_t k = 0; k < groups.size();) {
        ParticleGroup* g = groups[k];
        if (g->count == 0 && !(g->groupFlags & kGroupCanBeEmpty)) {
            // Script slots are cleared before the group is freed, so none is left pointing at it.
            for (ParticleGroup*& slot : table)
                if (slot == g) slot = nullptr;
            groups.erase(groups.begin() + ptrdiff_t(k));
            delete g;
        } else {
            ++k;
        }
    }
}

void PhysicsParticleSystem::PushPairs(float dt)
{
    const float diameter = 2 * radius;
    // Cells are a diameter wide, so overlapping discs lie at most one cell apart and the 3 by 3
    // block around a cell is enough.
    const std::vector<Cell> grid = BuildGrid(position, diameter);
    const float damp = b2Clamp(damping, 0.0f, 1.0f);
    auto pair = [&](int32_t a, int32_t b) {
        // The search meets each pair from both sides; this keeps one visit and also drops a
        // particle paired with itself.
        if (b <= a) return;
        b2Vec2 d = position[size_t(b)] - position[size_t(a)];
        const float dist = d.Length();
        if (dist >= diameter) return;
        // A wall weighs 0, so its partner takes the whole push; two free particles take half each.
        const float wa = (flags[size_t(a)] & kParticleWall) ? 0.0f : 1.0f;
        const float wb = (flags[size_t(b)] & kParticleWall) ? 0.0f : 1.0f;
        if (wa + wb == 0) return;
        // Coincident centres have no direction, so a fixed one is used, which keeps the result
        // repeatable.
        const b2Vec2 n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(1, 0);
        const float share_a = wa / (wa + wb), share_b = wb / (wa + wb);
        // Closes half the overlap per step: with diameter 1 and distance 0.6, the gap grows by
        // 0.2.
        const float push = 0.5f * (diameter - dist);
        position[size_t(a)] -= push * share_a * n;
        position[size_t(b)] += push * share_b * n;
        const float approach = b2Dot(velocity[size_t(b)] - velocity[size_t(a)], n);
        if (approach < 0) {
            // The shares add up to 1, so damping 1 cancels the closing speed and 0 leaves it
            // alone.
            const float impulse = -approach * damp;
            velocity[size_t(a)] -= impulse * share_a * n;
            velocity[size_t(b)] += impulse * share_b * n;
        }
    };
    for (const Cell& c : grid) {
        const int32_t cx = int32_t(uint32_t(c.key & 0xFFFFFFFF)), cy = int32_t(c.key >> 32);
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) ForCell(grid, Key(cx + dx, cy + dy), [&](int32_t o) { pair(c.index, o); });
    }
    (void)dt;
}

void PhysicsParticleSystem::MoveRigidGroups(float dt)
{
    for (ParticleGroup* g : groups) {
        if (!(g->groupFlags & kGroupRigid) || g->count == 0) continue;
        // All three means are taken before the loop below overwrites the velocities they come
        // from.
        const b2Vec2 c = GroupCentre(g), v = GroupVelocity(g);
        const float w = GroupAngularVelocity(g);
        for (int32_t i = g->first; i < g->first + g->count; ++i)
            velocity[size_t(i)] = v + b2Cross(w, position[size_t(i)] - c);
        const b2Rot turn(w * dt);
        // The group's transform turns about the centre of its particles, not its own position. The
        // particles themselves move later in Step, from the velocities set here.
        g->position = c + dt * v + b2Mul(turn, g->position - c);
        g->angle += w * dt;
    }
}

void PhysicsParticleSystem::CollideBodies(b2World* world)
{
    if (Count() == 0) return;
    const float cell = 2 * radius;
    // Built anew, since the particles have moved since PushPairs made its grid.
    const std::vector<Cell> grid = BuildGrid(position, cell);
    const float mass = ParticleMass();
    for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
        const b2Transform& xf = body->GetTransform();
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            if (f->IsSensor()) continue;
            const b2Shape* shape = f->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                b2AABB box;
                shape->ComputeAABB(&box, xf, child);
                // Widened by the radius to catch discs that touch the box while their centres lie
                // outside it.
                const int32_t x0 = CellOf(box.lowerBound.x - radius, cell), x1 = CellOf(box.upperBound.x + radius, cell);
                const int32_t y0 = CellOf(box.lowerBound.y - radius, cell), y1 = CellOf(box.upperBound.y + radius, cell);
                auto touch = [&](int32_t i) {
                    if (flags[size_t(i)] & kParticleWall) return;
                    b2Vec2 normal;
                    float depth;
                    if (!Penetration(shape, child, b2MulT(xf, position[size_t(i)]), radius, &normal, &depth)) return;
                    const b2Vec2 n = b2Mul(xf.q, normal);
                    b2Vec2& p = position[size_t(i)];
                    p += depth * n;
                    // Measured against the body's velocity at the contact, so its spin counts too.
                    const float vn = b2Dot(velocity[size_t(i)] - body->GetLinearVelocityFromWorldPoint(p), n);
                    if (vn < 0) {
                        // Only the inward speed is removed: no bounce, and sliding is kept. A
                        // dynamic body receives the same momentum, as vn is negative and the
                        // impulse points into it.
                        velocity[size_t(i)] -= vn * n;
                        if (body->GetType() == b2_dynamicBody) body->ApplyLinearImpulse(mass * vn * n, p, true);
                    }
                };
                // A shape wider than the particles' cells are many: walk the particles instead.
                if (int64_t(x1 - x0 + 1) * int64_t(y1 - y0 + 1) > int64_t(grid.size())) {
                    // Bounds the work by the particle count: a box of 100 by 100 cells would cost
                    // 10000 lookups even for 50 particles.
                    for (int32_t i = 0; i < Count(); ++i)
                        if (b2TestOverlap(box, b2AABB{position[size_t(i)] - b2Vec2(radius, radius),
                                                      position[size_t(i)] + b2Vec2(radius, radius)}))
                            touch(i);
                    continue;
                }
                for (int32_t cy = y0; cy <= y1; ++cy)
                    for (int32_t cx = x0; cx <= x1; ++cx) ForCell(grid, Key(cx, cy), touch);
            }
        }
    }
}

void PhysicsParticleSystem::Step(float dt, b2World* world)
{
    Compact();
    if (Count() == 0) return;
    const b2Vec2 g = dt * gravityScale * world->GetGravity();
    for (int32_t i = 0; i < Count(); ++i) {
        // Zeroed each step, so walls enter the pair pushes with no velocity of their own.
        if (flags[size_t(i)] & kParticleWall) velocity[size_t(i)].SetZero();
        else velocity[size_t(i)] += g;
    }
    PushPairs(dt);
    // After the pair pushes, so their impulses are averaged into the group's common motion instead
    // of pulling it apart.
    MoveRigidGroups(dt);
    for (int32_t i = 0; i < Count(); ++i)
        if (!(flags[size_t(i)] & kParticleWall)) position[size_t(i)] += dt * velocity[size_t(i)];
    // Last, so that overlaps caused by this step's movement are handled in the same step.
    CollideBodies(world);
}
