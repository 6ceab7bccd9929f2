// The physics particle builtins.
#include <cmath>
#include <string>

#include "runner/code/builtins.h"
#include "runner/code/convert.h"
#include "runner/code/errors.h"
#include "runner/ds/ds_list.h"
#include "runner/io/buffer.h"
#include "runner/io/buffer_table.h"
#include "runner/code/builtin_result.h"
#include "runner/physics/physics_world.h"

namespace {

// Gives scripts access to the particles of the current room's physics world. Each builtin first
// fetches that world, and a missing one is reported and ends the call without effect. Lengths and
// positions arrive in room units and are multiplied by the world's scale, then divided by it on
// the way out. Groups are built in steps: begin stores a definition in the world, a shape call
// stores the outline, and end creates the group and returns its slot in the particle system's
// table. The later group calls take that slot number.
PhysicsWorld* World(const char* name)
{
    PhysicsWorld* w = Physics_CurrentWorld();
    if (!w) Error_Report((std::string(name) + "() The current room does not have a physics world representation").c_str(), false);
    return w;
}

// Packs alpha into the top byte above the three colour bytes. Alpha 0.5 gives 127.5, cut to 127,
// so colour 0x0000FF becomes 0x7F0000FF. The mask wraps instead of clamping: alpha 2 gives 510,
// kept as 254.
uint32_t ParticleColour(uint32_t colour, float alpha)
{
    const uint32_t a = uint32_t(int32_t(alpha * 255.0f)) & 0xFF;
    return (colour & 0xFF) | (colour & 0xFF00) | (colour & 0xFF0000) | a << 24;
}

// Returns null both for a number outside the table and for a slot whose group was joined or
// deleted, so callers need one test only.
ParticleGroup* GroupAt(PhysicsWorld* w, int32_t slot)
{
    const auto& t = w->particles->table;
    return slot >= 0 && slot < int32_t(t.size()) ? t[size_t(slot)] : nullptr;
}

// The signature shared by the plain builtins; the template ones below spell it out.
#define PARTICLE_BUILTIN(fn) void fn(Value* result, CInstance*, CInstance*, int32_t, Value* args)

PARTICLE_BUILTIN(F_Create)
{
    // Set before anything can fail, so that an early return leaves -1 as the script's result.
    Result_SetReal(result, -1);
    PhysicsWorld* w = World("physics_particle_create");
    if (!w) return;
    const float k = w->scale;
    ParticleDef d;
    d.flags = Arg_GetUInt32(args, 0);
    // Positions and velocities are both scaled, since velocity is a length per time.
    d.position.Set(Arg_GetFloat(args, 1) * k, Arg_GetFloat(args, 2) * k);
    d.velocity.Set(Arg_GetFloat(args, 3) * k, Arg_GetFloat(args, 4) * k);
    d.colour = ParticleColour(Arg_GetUInt32(args, 5), Arg_GetFloat(args, 6));
    d.userData = Arg_GetInt32(args, 7);
    Result_SetReal(result, w->particles->Create(d));
}

PARTICLE_BUILTIN(F_Delete)
{
    if (PhysicsWorld* w = World("physics_particle_delete")) w->particles->Destroy(Arg_GetInt32(args, 0));
}

PARTICLE_BUILTIN(F_DeleteCircle)
{
    PhysicsWorld* w = World("physics_particle_delete_region_circle");
    if (!w) return;
    b2CircleShape c;
    // A negative radius counts as its positive size.
    c.m_radius = std::fabs(Arg_GetFloat(args, 2) * w->scale);
    const b2Vec2 at(Arg_GetFloat(args, 0) * w->scale, Arg_GetFloat(args, 1) * w->scale);
    // The circle keeps its own centre at the origin, and the transform moves it to the requested
    // point.
    w->particles->DestroyInShape(c, b2Transform(at, b2Rot(0)));
}

PARTICLE_BUILTIN(F_DeleteBox)
{
    PhysicsWorld* w = World("physics_particle_delete_region_box");
    if (!w) return;
    const float hw = std::fabs(Arg_GetFloat(args, 2) * w->scale), hh = std::fabs(Arg_GetFloat(args, 3) * w->scale);
    // SetAsBox takes half sizes. A box too thin for Box2D's tolerance is refused here, before it
    // becomes a shape, and nothing is deleted.
    if (!Physics_Check(hw > b2_linearSlop && hh > b2_linearSlop, "hx > b2_linearSlop && hy > b2_linearSlop")) return;
    b2PolygonShape box;
    box.SetAsBox(hw, hh);
    const b2Vec2 at(Arg_GetFloat(args, 0) * w->scale, Arg_GetFloat(args, 1) * w->scale);
    w->particles->DestroyInShape(box, b2Transform(at, b2Rot(0)));
}

// Points Box2D can build a polygon from: 3 to 8, unwelded, enclosing area.
bool SoundPolygon(const std::vector<b2Vec2>& p)
{
    // Only the lower limit is tested; both callers stop collecting at 8 points, which keeps the
    // upper one.
    if (!Physics_Check(p.size() >= 3, "3 <= count && count <= 8")) return false;
    float area = 0;
    // The cross products of neighbouring points, with the last joined to the first, add up to
    // twice the signed area. A unit square gives 2 or -2 depending on its winding, hence the fabs
    // in the final test.
    for (size_t i = 0; i < p.size(); ++i) area += b2Cross(p[i], p[(i + 1) % p.size()]);
    // Each pair is compared once. The limit is half of b2_linearSlop, squared to match the squared
    // distance; closer points would be welded by Box2D and could leave fewer than 3 corners.
    for (size_t i = 0; i < p.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (!Physics_Check(b2DistanceSquared(p[i], p[j]) >= 0.25f * b2_linearSlop * b2_linearSlop,
                               "n >= 3 (unwelded points)"))
                return false;
    return Physics_Check(std::fabs(area) > 16 * b2_epsilon, "area > b2_epsilon");
}

PARTICLE_BUILTIN(F_DeletePoly)
{
    PhysicsWorld* w = World("physics_particle_delete_region_poly");
    if (!w) return;
    CDS_List* list = DsList_GetByIndex(Arg_GetInt32(args, 0));
    if (!list) {
        Error_Report("Data structure with index does not exist.", false);
        return;
    }
    std::vector<b2Vec2> points;
    // The list holds x and y in turn. A last value without a partner is ignored and reading stops
    // after 8 points, so 7 values give 3 points.
    for (int32_t i = 0; i + 1 < list->count && points.size() < 8; i += 2)
        points.emplace_back(float(Arg_GetReal(list->items, i)) * w->scale, float(Arg_GetReal(list->items, i + 1)) * w->scale);
    if (!SoundPolygon(points)) return;
    b2PolygonShape poly;
    poly.Set(points.data(), int32(points.size()));
    // The points are already in world coordinates, so the transform neither moves nor turns them.
    w->particles->DestroyInShape(poly, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

PARTICLE_BUILTIN(F_SetFlags)
{
    PhysicsWorld* w = World("physics_particle_set_flags");
    const int32_t i = Arg_GetInt32(args, 0);
    // The new flags replace the old ones and are not merged with them. An index outside the
    // current particles is ignored.
    if (w && i >= 0 && i < w->particles->Count()) w->particles->flags[size_t(i)] = Arg_GetUInt32(args, 1);
}

PARTICLE_BUILTIN(F_SetCategoryFlags)
{
    PhysicsWorld* w = World("physics_particle_set_category_flags");
    if (!w) return;
    // The category is compared with the user data given when the particle was created; 0 selects
    // every particle, whatever its user data.
    const int32_t category = Arg_GetInt32(args, 0);
    const uint32_t flags = Arg_GetUInt32(args, 1);
    PhysicsParticleSystem& s = *w->particles;
    for (int32_t i = 0; i < s.Count(); ++i)
        if (category == 0 || s.userData[size_t(i)] == category) s.flags[size_t(i)] = flags;
}

PARTICLE_BUILTIN(F_SetGroupFlags)
{
    PhysicsWorld* w = World("physics_particle_set_group_flags");
    // An empty or unknown slot is ignored without a report.
    if (ParticleGroup* g = w ? GroupAt(w, Arg_GetInt32(args, 0)) : nullptr) g->groupFlags = Arg_GetUInt32(args, 1);
}

PARTICLE_BUILTIN(F_GetGroupFlags)
{
    Result_SetReal(result, -1);
    PhysicsWorld* w = World("physics_particle_get_group_flags");
    if (!w) return;
    ParticleGroup* g = GroupAt(w, Arg_GetInt32(args, 0));
    // A missing group reads as 0, while -1 is left for a missing world.
    Result_SetReal(result, g ? g->groupFlags : 0);
}

PARTICLE_BUILTIN(F_GroupBegin)
{
    PhysicsWorld* w = World("physics_particle_group_begin");
    if (!w) return;
    const float k = w->scale;
    // This only fills the definition kept in the world; no particle exists until the group end
    // call. Beginning again before then overwrites these values.
    ParticleGroupDef& d = w->pendingGroup;
    d.flags = Arg_GetUInt32(args, 0);
    d.groupFlags = Arg_GetUInt32(args, 1);
    d.position.Set(Arg_GetFloat(args, 2) * k, Arg_GetFloat(args, 3) * k);
    // Degrees become radians and the sign is turned: 90 gives about -1.571.
    d.angle = -Arg_GetFloat(args, 4) * kPhysicsPi / 180.0f;
    d.linearVelocity.Set(Arg_GetFloat(args, 5) * k, Arg_GetFloat(args, 6) * k);
    d.angularVelocity = Arg_GetFloat(args, 7) * kPhysicsPi / 180.0f;
    d.colour = ParticleColour(Arg_GetUInt32(args, 8), Arg_GetFloat(args, 9));
    d.strength = Arg_GetFloat(args, 10);
    // Fixed for every group begun here; scripts have no argument for it.
    d.destroyAutomatically = true;
    d.userData = Arg_GetInt32(args, 11);
}

PARTICLE_BUILTIN(F_GroupCircle)
{
    PhysicsWorld* w = World("physics_particle_group_circle");
    if (!w) return;
    // The latest shape call wins, since the world remembers a single pending shape.
    w->pendingShape = PhysicsWorld::kPendingCircle;
    w->pendingRadius = std::fabs(Arg_GetFloat(args, 0) * w->scale);
}

PARTICLE_BUILTIN(F_GroupBox)
{
    PhysicsWorld* w = World("physics_particle_group_box");
    if (!w) return;
    float hw = Arg_GetFloat(args, 0), hh = Arg_GetFloat(args, 1);
    // A zero half size is replaced by 1 room unit before scaling, so the box keeps some extent.
    // With a scale of 0.1 it becomes 0.1 in world units.
    if (hw == 0) hw = 1;
    if (hh == 0) hh = 1;
    w->pendingShape = PhysicsWorld::kPendingBox;
    // These are half sizes, as SetAsBox expects in the group end call.
    w->pendingHalf.Set(std::fabs(hw * w->scale), std::fabs(hh * w->scale));
}

PARTICLE_BUILTIN(F_GroupPolygon)
{
    PhysicsWorld* w = World("physics_particle_group_polygon");
    if (!w) return;
    w->pendingShape = PhysicsWorld::kPendingPolygon;
    // Drops the points of an earlier polygon, which would otherwise become corners of the new one.
    w->pendingPoints.clear();
}

PARTICLE_BUILTIN(F_GroupAddPoint)
{
    PhysicsWorld* w = World("physics_particle_group_add_point");
    // Points count only while a polygon is the pending shape, so the polygon call has to come
    // first. Points past the eighth are dropped, which keeps to the limit of SoundPolygon's
    // callers.
    if (w && w->pendingShape == PhysicsWorld::kPendingPolygon && w->pendingPoints.size() < 8)
        w->pendingPoints.emplace_back(Arg_GetFloat(args, 0) * w->scale, Arg_GetFloat(args, 1) * w->scale);
}

PARTICLE_BUILTIN(F_GroupEnd)
{
    // Stays -1 when there is no world, no pending shape or an unusable polygon; otherwise the slot
    // number replaces it.
    Result_SetReal(result, -1);
    PhysicsWorld* w = World("physics_particle_group_end");
    if (!w) return;
    ParticleGroup* g = nullptr;
    switch (w->pendingShape) {
    case PhysicsWorld::kPendingCircle: {
        b2CircleShape c;
        c.m_radius = w->pendingRadius;
        g = w->particles->CreateGroup(w->pendingGroup, c);
        break;
    }
    case PhysicsWorld::kPendingBox: {
        b2PolygonShape box;
        box.SetAsBox(w->pendingHalf.x, w->pendingHalf.y);
        g = w->particles->CreateGroup(w->pendingGroup, box);
        break;
    }
    case PhysicsWorld::kPendingPolygon: {
        // Tested only now, as the points arrive one call at a time and the outline is not complete
        // before this.
        if (!SoundPolygon(w->pendingPoints)) return;
        b2PolygonShape poly;
        poly.Set(w->pendingPoints.data(), int32(w->pendingPoints.size()));
        g = w->particles->CreateGroup(w->pendingGroup, poly);
        break;
    }
    // Reached when no shape call has been made, so there is nothing to fill with particles.
    default: Physics_Check(false, "shape != nullptr"); return;
    }
    auto& t = w->particles->table;
    // The first empty slot is taken, so the number of a joined or deleted group can come back for
    // a new one.
    size_t slot = 0;
    while (slot < t.size() && t[slot]) ++slot;
    // Grows by about half, from 0 to 1, 3, 6 and then 10 slots. The + 3 makes the size rise even
    // from 0, so the slot just past the old end is valid afterwards.
    if (slot == t.size()) t.resize((t.size() * 3 + 3) / 2, nullptr);
    t[slot] = g;
    Result_SetReal(result, double(slot));
}

PARTICLE_BUILTIN(F_GroupJoin)
{
    PhysicsWorld* w = World("physics_particle_group_join");
    if (!w) return;
    const int32_t toSlot = Arg_GetInt32(args, 0), fromSlot = Arg_GetInt32(args, 1);
    ParticleGroup* to = GroupAt(w, toSlot);
    ParticleGroup* from = GroupAt(w, fromSlot);
    // Joining a group to itself has to stop here, because the next step would empty the slot of a
    // group that still exists.
    if (!to || !from || to == from) return;
    // The slot of the absorbed group is emptied, so its number no longer leads to a group that has
    // been merged into the other.
    w->particles->table[size_t(fromSlot)] = nullptr;
    w->particles->JoinGroups(to, from);
}

PARTICLE_BUILTIN(F_GroupDelete)
{
    PhysicsWorld* w = World("physics_particle_group_delete");
    if (!w) return;
    const int32_t slot = Arg_GetInt32(args, 0);
    if (ParticleGroup* g = GroupAt(w, slot)) {
        w->particles->DestroyGroupParticles(g);
        // Emptied together with the particles, so later calls see no group and the slot can be
        // reused.
        w->particles->table[size_t(slot)] = nullptr;
    }
}

PARTICLE_BUILTIN(F_Count)
{
    Result_SetReal(result, -1);
    if (PhysicsWorld* w = World("physics_particle_count")) Result_SetReal(result, w->particles->Count());
}

// The chosen fields of particles first to end - 1, from the buffer's
// position, which is left where it was.
void WriteParticleData(PhysicsWorld* w, int32_t bufferIndex, uint32_t dataFlags, int32_t first, int32_t end)
{
    // The buffer is looked up before the range is tested, so a bad index is reported even when
    // there are no particles to write.
    IBuffer* buffer = Buffer_GetByIndex(bufferIndex);
    if (!buffer) {
        Error_Report("Illegal Buffer Index", false);
        return;
    }
    const PhysicsParticleSystem& s = *w->particles;
    // The range must lie inside the current particles. With none at all, first = 0 already fails,
    // and the buffer stays untouched.
    if (first < 0 || first >= s.Count() || end < first || end > s.Count()) return;
    // A relative seek by 0 moves nothing and returns the current position, to be restored at the
    // end.
    const int32_t at = buffer->Seek(kSeekRelative, 0);
    const float inverse = 1.0f / w->scale;
    // The buffer takes its input as a script value, so each number is wrapped as a double, which
    // holds 32-bit integers and floats exactly.
    auto put = [&](int32_t type, double d) {
        Value v;
        v.kind = KIND_NUMBER;
        v.real = d;
        buffer->Write(type, &v);
    };
    for (int32_t i = first; i < end; ++i) {
        const size_t k = size_t(i);
        // Each bit of dataFlags selects one field, and the fields are written in this fixed order
        // for each particle. A reader must use the same flags to find them: all five bits give
        // seven 4-byte values per particle.
        if (dataFlags & 1) put(kBufferU32, s.flags[k]);
        if (dataFlags & 2) {
            put(kBufferF32, s.position[k].x * inverse);
            put(kBufferF32, s.position[k].y * inverse);
        }
        if (dataFlags & 4) {
            put(kBufferF32, s.velocity[k].x * inverse);
            put(kBufferF32, s.velocity[k].y * inverse);
        }
        if (dataFlags & 8) {
            const uint32_t c = s.colour[k];
            const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
            // Stored colours have red in the lowest byte; the buffer gets blue there and red in
            // the third, so 0x7F0000FF is written as 0x7FFF0000.
            put(kBufferU32, a << 24 | r << 16 | g << 8 | b);
        }
        if (dataFlags & 16) put(kBufferS32, s.userData[k]);
    }
    // Going back lets the script read the data at once, and means that a second call writes over
    // the first.
    buffer->Seek(kSeekStart, at);
}

PARTICLE_BUILTIN(F_GetData)
{
    // The result is -1 even when the data was written; the data itself is returned through the
    // buffer.
    Result_SetReal(result, -1);
    if (PhysicsWorld* w = World("physics_particle_data"))
        WriteParticleData(w, Arg_GetInt32(args, 0), Arg_GetUInt32(args, 1), 0, w->particles->Count());
}

PARTICLE_BUILTIN(F_GetDataParticle)
{
    Result_SetReal(result, -1);
    const int32_t i = Arg_GetInt32(args, 0);
    // A single particle is a range of length one, so a bad index fails the range test there and
    // writes nothing.
    if (PhysicsWorld* w = World("physics_particle_get_data_particle"))
        WriteParticleData(w, Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2), i, i + 1);
}

PARTICLE_BUILTIN(F_GroupCount)
{
    Result_SetReal(result, -1);
    PhysicsWorld* w = World("physics_particle_group_count");
    if (!w) return;
    ParticleGroup* g = GroupAt(w, Arg_GetInt32(args, 0));
    // An empty slot counts as 0 particles, the same as a group with none left.
    Result_SetReal(result, g ? g->count : 0);
}

PARTICLE_BUILTIN(F_GroupGetData)
{
    Result_SetReal(result, -1);
    PhysicsWorld* w = World("physics_particle_group_get_data");
    if (!w) return;
    // A group's particles lie next to each other in the system's arrays, so a first index and a
    // count describe them.
    if (ParticleGroup* g = GroupAt(w, Arg_GetInt32(args, 0)))
        WriteParticleData(w, Arg_GetInt32(args, 1), Arg_GetUInt32(args, 2), g->first, g->first + g->count);
    else if (!Buffer_GetByIndex(Arg_GetInt32(args, 1)))
        Error_Report("Illegal Buffer Index", false);
}

// The order must match the name table in F_GroupGet, which is indexed by these values.
enum GroupValue { kMass, kInertia, kCentreX, kCentreY, kVelX, kVelY, kAngVel, kX, kY, kAngle };
// One body serves all the group getters. The template argument picks both the name used in the
// error and the case of the switch, so each instance can be registered as a separate builtin.
template <GroupValue which>
void F_GroupGet(Value* result, CInstance*, CInstance*, int32_t, Value* args)
{
    static const char* const names[] = {"physics_particle_group_get_mass", "physics_particle_group_get_inertia",
                                        "physics_particle_group_get_centre_x", "physics_particle_group_get_centre_y",
                                        "physics_particle_group_get_vel_x", "physics_particle_group_get_vel_y",
                                        "physics_particle_group_get_ang_vel", "physics_particle_group_get_x",
                                        "physics_particle_group_get_y", "physics_particle_group_get_angle"};
    Result_SetReal(result, -1);
    PhysicsWorld* w = World(names[which]);
    if (!w) return;
    const PhysicsParticleSystem& s = *w->particles;
    const ParticleGroup* g = GroupAt(w, Arg_GetInt32(args, 0));
    const float inverse = 1.0f / w->scale;
    // The value for an empty slot, as opposed to -1 for a missing world.
    float v = 0;
    if (g) {
        switch (which) {
        // Mass and inertia are returned in the physics world's own units, without the scale.
        case kMass: v = s.GroupMass(g); break;
        case kInertia: v = s.GroupInertia(g); break;
        case kCentreX: v = s.GroupCentre(g).x * inverse; break;
        case kCentreY: v = s.GroupCentre(g).y * inverse; break;
        case kVelX: v = s.GroupVelocity(g).x * inverse; break;
        case kVelY: v = s.GroupVelocity(g).y * inverse; break;
        // Angles are kept in radians and handed out in degrees, so about 1.571 becomes 90.
        case kAngVel: v = s.GroupAngularVelocity(g) * 180.0f / kPhysicsPi; break;
        case kX: v = g->position.x * inverse; break;
        case kY: v = g->position.y * inverse; break;
        case kAngle: v = g->angle * 180.0f / kPhysicsPi; break;
        }
    }
    Result_SetReal(result, v);
}

// Shared by the getter and the setter below, each with a name table that must follow this order.
enum SystemValue { kMaxCount, kRadius, kDensity, kDamping, kGravityScale };
template <SystemValue which>
void F_SystemGet(Value* result, CInstance*, CInstance*, int32_t, Value*)
{
    static const char* const names[] = {"physics_particle_max_count", "physics_particle_radius",
                                        "physics_particle_density", "physics_particle_damping",
                                        "physics_particle_gravity_scale"};
    Result_SetReal(result, -1);
    PhysicsWorld* w = World(names[which]);
    if (!w) return;
    const PhysicsParticleSystem& s = *w->particles;
    switch (which) {
    case kMaxCount: Result_SetReal(result, s.MaxCount()); break;
    // Only the radius is a length, so it alone is converted back to room units.
    case kRadius: Result_SetReal(result, s.radius / w->scale); break;
    case kDensity: Result_SetReal(result, s.density); break;
    case kDamping: Result_SetReal(result, s.damping); break;
    case kGravityScale: Result_SetReal(result, s.gravityScale); break;
    }
}

// The counterpart of F_SystemGet. A value that fails its check is dropped and the old setting
// stays in force.
template <SystemValue which>
void F_SystemSet(Value*, CInstance*, CInstance*, int32_t, Value* args)
{
    static const char* const names[] = {"physics_particle_set_max_count", "physics_particle_set_radius",
                                        "physics_particle_set_density", "physics_particle_set_damping",
                                        "physics_particle_set_gravity_scale"};
    PhysicsWorld* w = World(names[which]);
    if (!w) return;
    PhysicsParticleSystem& s = *w->particles;
    const float v = Arg_GetFloat(args, 0);
    switch (which) {
    case kMaxCount:
        // SetMaxCount itself decides whether the limit is acceptable, and the check only passes on
        // its answer.
        Physics_Check(s.SetMaxCount(Arg_GetInt32(args, 0)), "count >= m_count || count == 0");
        break;
    case kRadius:
        // The scaled value is tested, as that is the one stored.
        if (Physics_Check(v * w->scale > 0, "radius > 0.0f")) s.radius = v * w->scale;
        break;
    case kDensity:
        if (Physics_Check(v > 0, "density > 0.0f")) s.density = v;
        break;
    case kDamping:
        // Zero is allowed here, unlike for radius and density, and turns damping off.
        if (Physics_Check(v >= 0, "damping >= 0.0f")) s.damping = v;
        break;
    // Taken without a check, so zero and negative values are accepted too.
    case kGravityScale: s.gravityScale = v; break;
    }
}

#undef PARTICLE_BUILTIN

}  // namespace

// The draw builtins come from the particle drawing; the rest are here.
void PhysicsParticleDraw_Register(bool ext);

// Binds each script name to its function. The first number matches how many arguments the function
// reads, except for the four group shape calls (circle, box, polygon and add point), where it is
// one higher and the last argument goes unread.
void PhysicsParticles_Register()
{
    Builtin_Register("physics_particle_create", F_Create, 8, 1);
    Builtin_Register("physics_particle_delete", F_Delete, 1, 1);
    Builtin_Register("physics_particle_delete_region_circle", F_DeleteCircle, 3, 0);
    Builtin_Register("physics_particle_delete_region_box", F_DeleteBox, 4, 0);
    Builtin_Register("physics_particle_delete_region_poly", F_DeletePoly, 1, 0);
    Builtin_Register("physics_particle_set_flags", F_SetFlags, 2, 0);
    Builtin_Register("physics_particle_set_category_flags", F_SetCategoryFlags, 2, 0);
    PhysicsParticleDraw_Register(false);
    PhysicsParticleDraw_Register(true);
    Builtin_Register("physics_particle_count", F_Count, 0, 1);
    Builtin_Register("physics_particle_get_data", F_GetData, 2, 1);
    Builtin_Register("physics_particle_get_data_particle", F_GetDataParticle, 3, 1);
    Builtin_Register("physics_particle_group_begin", F_GroupBegin, 12, 1);
    Builtin_Register("physics_particle_group_circle", F_GroupCircle, 2, 1);
    Builtin_Register("physics_particle_group_box", F_GroupBox, 3, 1);
    Builtin_Register("physics_particle_group_polygon", F_GroupPolygon, 1, 1);
    Builtin_Register("physics_particle_group_add_point", F_GroupAddPoint, 3, 1);
    Builtin_Register("physics_particle_group_end", F_GroupEnd, 0, 1);
    Builtin_Register("physics_particle_group_join", F_GroupJoin, 2, 1);
    Builtin_Register("physics_particle_group_delete", F_GroupDelete, 1, 1);
    Builtin_Register("physics_particle_group_count", F_GroupCount, 1, 1);
    Builtin_Register("physics_particle_group_get_data", F_GroupGetData, 3, 1);
    // Each line makes its own instance of the template, so a new group value needs an enum entry,
    // a name, a case and a line here.
    Builtin_Register("physics_particle_group_get_mass", F_GroupGet<kMass>, 1, 0);
    Builtin_Register("physics_particle_group_get_inertia", F_GroupGet<kInertia>, 1, 0);
    Builtin_Register("physics_particle_group_get_centre_x", F_GroupGet<kCentreX>, 1, 0);
    Builtin_Register("physics_particle_group_get_centre_y", F_GroupGet<kCentreY>, 1, 0);
    Builtin_Register("physics_particle_group_get_vel_x", F_GroupGet<kVelX>, 1, 0);
    Builtin_Register("physics_particle_group_get_vel_y", F_GroupGet<kVelY>, 1, 0);
    Builtin_Register("physics_particle_group_get_ang_vel", F_GroupGet<kAngVel>, 1, 0);
    Builtin_Register("physics_particle_group_get_x", F_GroupGet<kX>, 1, 0);
    Builtin_Register("physics_particle_group_get_y", F_GroupGet<kY>, 1, 0);
    Builtin_Register("physics_particle_group_get_angle", F_GroupGet<kAngle>, 1, 0);
    Builtin_Register("physics_particle_set_group_flags", F_SetGroupFlags, 2, 0);
    Builtin_Register("physics_particle_get_group_flags", F_GetGroupFlags, 1, 0);
    Builtin_Register("physics_particle_get_max_count", F_SystemGet<kMaxCount>, 0, 0);
    Builtin_Register("physics_particle_get_radius", F_SystemGet<kRadius>, 0, 0);
    Builtin_Register("physics_particle_get_density", F_SystemGet<kDensity>, 0, 0);
    Builtin_Register("physics_particle_get_damping", F_SystemGet<kDamping>, 0, 0);
    Builtin_Register("physics_particle_get_gravity_scale", F_SystemGet<kGravityScale>, 0, 0);
    Builtin_Register("physics_particle_set_max_count", F_SystemSet<kMaxCount>, 1, 0);
    Builtin_Register("physics_particle_set_radius", F_SystemSet<kRadius>, 1, 0);
    Builtin_Register("physics_particle_set_density", F_SystemSet<kDensity>, 1, 0);
    Builtin_Register("physics_particle_set_damping", F_SystemSet<kDamping>, 1, 0);
    Builtin_Register("physics_particle_set_gravity_scale", F_SystemSet<kGravityScale>, 1, 0);
}
