// The physics instance variables: read and written straight on the body.
#include <cmath>

#include "runner/code/convert.h"
#include "runner/code/error_hooks.h"
#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/world.h"
#include "runner/physics/physics_object.h"
#include "runner/physics/physics_world.h"

namespace {

// The value slot may still own something from earlier use, so that is released before kind and
// payload are overwritten. Returning true lets a getter end with this call directly.
bool Number(Value* out, double d)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    out->real = d;
    out->flags = 0;
    out->kind = KIND_NUMBER;
    return true;
}

// Frees the old content like Number does. It also returns true, so a missing body or world reads
// as undefined and does not count as a failed read.
bool Undefined(Value* out)
{
    if (Value_NeedsFree(out)) Value_Free(out);
    Value_SetUndefined(out);
    return true;
}

// Narrowed to float because Box2D's positions, velocities and damping are floats.
float Num(const Value* v) { return float(VarConv_Number(v)); }

// A null instance gives null here, so getters and setters need only the one test on the result.
PhysicsObject* ObjectOf(const CInstance* i) { return i ? static_cast<PhysicsObject*>(i->physics_body) : nullptr; }

bool RefuseNoBody(CInstance* i)
{
    VM_Error("Can not set the physics property for object \"%s\", as physics have not been enabled for this object.",
             i && i->object ? Object_GetName(i->object_index) : "<undefined>");
    return false;
}

// The body, or the fatal error a setter gives without one.
PhysicsObject* BodyFor(CInstance* i, bool needWorld)
{
    // The world is tested first, so a room without physics gets this message even when the
    // instance has no body either.
    if (needWorld && !Physics_CurrentWorld()) {
        VM_Error("Can not set any physics properties as physics has not been in this room.");
        return nullptr;
    }
    PhysicsObject* o = ObjectOf(i);
    if (!o) RefuseNoBody(i);
    return o;
}

// The order carries meaning: Get treats everything from kCollisionX onwards as contact data, and
// within that everything up to kCollisionY as a point and the rest as a normal. A new entry placed
// inside or after that tail would be read as contact data.
enum Which : int32_t {
    kRotation, kPositionX, kPositionY, kAngularVelocity, kLinearVelocityX, kLinearVelocityY, kSpeedX, kSpeedY,
    kAngularDamping, kLinearDamping, kBullet, kFixedRotation, kActive, kMass, kInertia, kComX, kComY, kSpeed,
    kDynamic, kKinematic, kSleeping, kPreviousX, kPreviousY, kCollisionPoints, kCollisionX, kCollisionY,
    kNormalX, kNormalY,
};

// Variables whose getters need the room's world.
bool NeedsWorld(Which w)
{
    // These either divide by the world's scale or read the contact being reported. Rotation,
    // damping, mass and the flags come from the body alone and can be read without a current
    // world.
    switch (w) {
    case kPositionX: case kPositionY: case kLinearVelocityX: case kLinearVelocityY: case kSpeedX: case kSpeedY:
    case kComX: case kComY: case kSpeed: case kPreviousX: case kPreviousY: case kCollisionPoints:
    case kCollisionX: case kCollisionY: case kNormalX: case kNormalY:
        return true;
    default:
        return false;
    }
}

// One instantiation per variable, with the enum value fixed at compile time. The contact variables
// are answered first, since they come from the world's current contact record and not from the
// instance's own body; the index matters only to them. The rest need a body and read as undefined
// without one.
template <Which which>
bool Get(CInstance* i, int32_t index, Value* out)
{
    const PhysicsObject* o = ObjectOf(i);
    PhysicsWorld* w = Physics_CurrentWorld();
    if (NeedsWorld(which) && !w) return Undefined(out);
    if (which == kCollisionPoints) return Number(out, PhysicsWorld_GetCollisionPointCount(w, i));
    // Outside a collision event there is no current contact, so these lookups find nothing.
    if (which >= kCollisionX) {
        float x, y;
        const bool found = which <= kCollisionY ? PhysicsWorld_GetCollisionPoint(w, i, index, &x, &y)
                                                : PhysicsWorld_GetCollisionNormal(w, i, index, &x, &y);
        // Nothing found leaves the result as it was.
        if (found) Number(out, (which == kCollisionX || which == kNormalX) ? x : y);
        return true;
    }
    if (!o) return Undefined(out);
    const b2Body* b = o->body;
    // Turns world units back into room units: with a scale of 0.1, a body at 3.2 reads as 32. The
    // 0 used without a world is never multiplied in, because NeedsWorld has already turned those
    // variables away.
    const float inverse = w ? 1.0f / w->scale : 0;
    const float steps = float(Physics_StepsPerSecond());
    switch (which) {
    // Radians to degrees with the sign kept, whereas WriteBack negates the angle for the image. A
    // body at pi/2 reads 90 here while its image angle is -90.
    case kRotation: return Number(out, b->GetAngle() * 180.0f / kPhysicsPi);
    case kPositionX: return Number(out, b->GetPosition().x * inverse);
    case kPositionY: return Number(out, b->GetPosition().y * inverse);
    case kAngularVelocity: return Number(out, b->GetAngularVelocity() * 180.0f / kPhysicsPi);
    case kLinearVelocityX: return Number(out, b->GetLinearVelocity().x * inverse);
    case kLinearVelocityY: return Number(out, b->GetLinearVelocity().y * inverse);
    // The speed variables are per game step and the linear velocity ones per second: 60 units a
    // second at 30 steps a second reads as 2.
    case kSpeedX: return Number(out, b->GetLinearVelocity().x * inverse / steps);
    case kSpeedY: return Number(out, b->GetLinearVelocity().y * inverse / steps);
    case kAngularDamping: return Number(out, b->GetAngularDamping());
    case kLinearDamping: return Number(out, b->GetLinearDamping());
    case kBullet: return Number(out, b->IsBullet() ? 1 : 0);
    case kFixedRotation: return Number(out, b->IsFixedRotation() ? 1 : 0);
    case kActive: return Number(out, b->IsEnabled() ? 1 : 0);
    case kMass: return Number(out, b->GetMass());
    case kInertia: return Number(out, b->GetInertia());  // already about the origin
    case kComX: return Number(out, b->GetWorldCenter().x * inverse);
    case kComY: return Number(out, b->GetWorldCenter().y * inverse);
    case kSpeed: {
        const float sx = b->GetLinearVelocity().x * inverse / steps, sy = b->GetLinearVelocity().y * inverse / steps;
        return Number(out, std::sqrt(sx * sx + sy * sy));
    }
    case kDynamic: return Number(out, b->GetType() == b2_dynamicBody ? 1 : 0);
    case kKinematic: return Number(out, b->GetType() == b2_kinematicBody ? 1 : 0);
    case kSleeping: return Number(out, b->IsAwake() ? 0 : 1);
    // Holds the position from just before the latest unpaused world step, stored in world units by
    // SavePreviousPositions.
    case kPreviousX: return Number(out, o->previousX * inverse);
    case kPreviousY: return Number(out, o->previousY * inverse);
    default: return Undefined(out);
    }
}

// Without a body, or without a world where one is needed, BodyFor raises the error and this
// returns false. The index is ignored.
template <Which which>
bool Set(CInstance* i, int32_t, Value* v)
{
    // Only these convert by the scale, so only these insist on a current world; the others work on
    // the body alone.
    const bool world = which == kPositionX || which == kPositionY || which == kLinearVelocityX ||
                       which == kLinearVelocityY || which == kSpeedX || which == kSpeedY;
    PhysicsObject* o = BodyFor(i, world);
    if (!o) return false;
    b2Body* b = o->body;
    const float value = Num(v);
    const float k = world ? Physics_CurrentWorld()->scale : 0;
    switch (which) {
    case kRotation: PhysicsObject_SetRotation(o, value); break;
    // Setting one axis passes the other back unchanged. That one is already in world units and
    // must not be multiplied by k again.
    case kPositionX: PhysicsObject_SetPosition(o, value * k, b->GetPosition().y); break;
    case kPositionY: PhysicsObject_SetPosition(o, b->GetPosition().x, value * k); break;
    case kAngularVelocity: PhysicsObject_SetAngularVelocity(o, value); break;
    case kLinearVelocityX: PhysicsObject_SetLinearVelocity(o, value * k, b->GetLinearVelocity().y); break;
    case kLinearVelocityY: PhysicsObject_SetLinearVelocity(o, b->GetLinearVelocity().x, value * k); break;
    case kSpeedX:
        // Undoes the getter's division: 2 per step at 30 steps a second and a scale of 0.1 becomes
        // a velocity of 6 in world units.
        PhysicsObject_SetLinearVelocity(o, value * k * float(Physics_StepsPerSecond()), b->GetLinearVelocity().y);
        break;
    case kSpeedY:
        PhysicsObject_SetLinearVelocity(o, b->GetLinearVelocity().x, value * k * float(Physics_StepsPerSecond()));
        break;
    case kAngularDamping:
        // A negative value, or NaN, is reported and the old damping stays, yet the setter still
        // returns true.
        if (Physics_Check(value >= 0, "angularDamping >= 0.0f")) b->SetAngularDamping(value);
        break;
    case kLinearDamping:
        if (Physics_Check(value >= 0, "linearDamping >= 0.0f")) b->SetLinearDamping(value);
        break;
    // Flags count as set above one half, so 0.5 itself is false and 1 is true.
    case kBullet: b->SetBullet(value > 0.5f); break;
    case kFixedRotation: b->SetFixedRotation(value > 0.5f); break;
    case kActive: b->SetEnabled(value > 0.5f); break;
    default: break;
    }
    return true;
}

}  // namespace

// Each name is bound to its own Get and Set instantiation. RO passes a null setter, so the default
// case in Set is not reached through these entries.
void Physics_RegisterInstanceVariables()
{
#define RW(name, which) Variable_AddBuiltin(name, Get<which>, Set<which>)
#define RO(name, which) Variable_AddBuiltin(name, Get<which>, nullptr)
    RW("phy_rotation", kRotation);
    RW("phy_position_x", kPositionX);
    RW("phy_position_y", kPositionY);
    RW("phy_angular_velocity", kAngularVelocity);
    RW("phy_linear_velocity_x", kLinearVelocityX);
    RW("phy_linear_velocity_y", kLinearVelocityY);
    RW("phy_speed_x", kSpeedX);
    RW("phy_speed_y", kSpeedY);
    RW("phy_angular_damping", kAngularDamping);
    RW("phy_linear_damping", kLinearDamping);
    RW("phy_bullet", kBullet);
    RW("phy_fixed_rotation", kFixedRotation);
    RW("phy_active", kActive);
    RO("phy_mass", kMass);
    RO("phy_inertia", kInertia);
    RO("phy_com_x", kComX);
    RO("phy_com_y", kComY);
    RO("phy_speed", kSpeed);
    RO("phy_dynamic", kDynamic);
    RO("phy_kinematic", kKinematic);
    RO("phy_sleeping", kSleeping);
    RO("phy_position_xprevious", kPreviousX);
    RO("phy_position_yprevious", kPreviousY);
    RO("phy_collision_points", kCollisionPoints);
    RO("phy_collision_x", kCollisionX);
    RO("phy_collision_y", kCollisionY);
    RO("phy_col_normal_x", kNormalX);
    RO("phy_col_normal_y", kNormalY);
#undef RW
#undef RO
}
