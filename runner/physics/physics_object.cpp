/*
 * Works on the Box2D body behind an instance: its fixtures by index, its motion, forces and mass,
 * and its overlap with another. Material setters act on each fixture stored under an index, since
 * a chain has one per segment, while getters read the first. Motion, force and mass values are
 * checked to be finite before they reach the body, and a refused value changes nothing.
 */
#include "runner/physics/physics_object.h"

#include <cmath>

#include "runner/object/instance.h"
#include "runner/physics/physics_world.h"

namespace {

// The fixtures under one index share their material, so the first speaks for all. Binding stores
// at least one, so front() has something to return.
b2Fixture* Primary(const PhysicsObject* o, int32_t index)
{
    auto it = o->fixtures.find(index);
    return it == o->fixtures.end() ? nullptr : it->second.front();
}

// Forces and impulses move dynamic bodies only; for other types the calls below return before any
// value is checked.
bool Dynamic(const PhysicsObject* o) { return o->body->GetType() == b2_dynamicBody; }

bool Finite(float a, float b) { return std::isfinite(a) && std::isfinite(b); }

}  // namespace

// Accepts null. The caller has to clear its own pointer to the record, as Physics_ForgetInstance
// does.
void PhysicsObject_Destroy(PhysicsObject* o)
{
    if (!o) return;
    // The body goes with its record whichever room holds its world, so no
    // body outlives the instance its user data names.
    if (o->world && o->body) PhysicsWorld_DestroyBody(o->world, o->body);
    delete o;
}

void Physics_ForgetInstance(CInstance* instance)
{
    PhysicsObject_Destroy(static_cast<PhysicsObject*>(instance->physics_body));
    // Cleared so that a second call finds null and does nothing.
    instance->physics_body = nullptr;
}

bool PhysicsObject_RemoveFixture(PhysicsObject* o, int32_t index)
{
    auto it = o->fixtures.find(index);
    if (it == o->fixtures.end()) return false;
    for (b2Fixture* f : it->second) {
        // Has to come before the fixture is destroyed, while the pointer is still valid.
        PhysicsContactStack_ForgetFixture(o->world, f);
        PhysicsWorld_DestroyFixture(o->body, f);
    }
    o->fixtures.erase(it);
    return true;
}

float PhysicsObject_GetFriction(const PhysicsObject* o, int32_t index)
{
    const b2Fixture* f = Primary(o, index);
    return f ? f->GetFriction() : 0;
}

float PhysicsObject_GetDensity(const PhysicsObject* o, int32_t index)
{
    const b2Fixture* f = Primary(o, index);
    return f ? f->GetDensity() : 0;
}

float PhysicsObject_GetRestitution(const PhysicsObject* o, int32_t index)
{
    const b2Fixture* f = Primary(o, index);
    return f ? f->GetRestitution() : 0;
}

// Contacts that already exist keep the friction they were made with.
void PhysicsObject_SetFriction(PhysicsObject* o, int32_t index, float value)
{
    auto it = o->fixtures.find(index);
    if (it != o->fixtures.end())
        for (b2Fixture* f : it->second) f->SetFriction(value);
}

void PhysicsObject_SetDensity(PhysicsObject* o, int32_t index, float value)
{
    auto it = o->fixtures.find(index);
    if (it == o->fixtures.end() || !Physics_Check(value >= 0 && std::isfinite(value), "density >= 0.0f")) return;
    for (b2Fixture* f : it->second) f->SetDensity(value);
    // SetDensity leaves the mass as it is, so it is recomputed once all segments have the new
    // density. This also replaces values given through PhysicsObject_SetMassProperties.
    o->body->ResetMassData();
}

void PhysicsObject_SetRestitution(PhysicsObject* o, int32_t index, float value)
{
    auto it = o->fixtures.find(index);
    if (it != o->fixtures.end())
        for (b2Fixture* f : it->second) f->SetRestitution(value);
}

void PhysicsObject_SetPosition(PhysicsObject* o, float x, float y)
{
    if (!Physics_Check(Finite(x, y), "b2IsValid(position)")) return;
    o->body->SetTransform(b2Vec2(x, y), o->body->GetAngle());
    // SetTransform does not wake the body, so a sleeping one would stay asleep in its new place.
    o->body->SetAwake(true);
}

void PhysicsObject_SetRotation(PhysicsObject* o, float degrees)
{
    const float angle = degrees * kPhysicsPi / 180.0f;
    if (!Physics_Check(std::isfinite(angle), "b2IsValid(angle)")) return;
    o->body->SetTransform(o->body->GetPosition(), angle);
    o->body->SetAwake(true);
}

void PhysicsObject_SetLinearVelocity(PhysicsObject* o, float vx, float vy)
{
    if (!Physics_Check(Finite(vx, vy), "b2IsValid(v)")) return;
    const bool moving = vx * vx + vy * vy > 0.0f;
    // Box2D ignores velocity on a static body, so a non-zero one makes it kinematic first. A zero
    // velocity leaves it static.
    if (moving && o->body->GetType() == b2_staticBody) o->body->SetType(b2_kinematicBody);
    if (o->body->GetType() != b2_staticBody) o->body->SetLinearVelocity(b2Vec2(vx, vy));
    o->body->SetAwake(true);
}

void PhysicsObject_SetAngularVelocity(PhysicsObject* o, float degreesPerSecond)
{
    const float w = degreesPerSecond * kPhysicsPi / 180.0f;
    if (!Physics_Check(std::isfinite(w), "b2IsValid(w)")) return;
    // Unlike linear velocity, a spin does not change the type, so a static body stays still.
    if (o->body->GetType() != b2_staticBody) o->body->SetAngularVelocity(w);
    o->body->SetAwake(true);
}

void PhysicsObject_ApplyForce(PhysicsObject* o, float px, float py, float fx, float fy)
{
    if (!Dynamic(o) || !Physics_Check(Finite(px, py) && Finite(fx, fy), "b2IsValid(force)")) return;
    o->body->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

// Changes the velocity at once, while a force is gathered and takes effect over the next step.
void PhysicsObject_ApplyImpulse(PhysicsObject* o, float px, float py, float ix, float iy)
{
    if (!Dynamic(o) || !Physics_Check(Finite(px, py) && Finite(ix, iy), "b2IsValid(impulse)")) return;
    o->body->ApplyLinearImpulse(b2Vec2(ix, iy), b2Vec2(px, py), true);
}

void PhysicsObject_ApplyLocalForce(PhysicsObject* o, float px, float py, float fx, float fy)
{
    if (!Dynamic(o)) return;
    // The point is turned and moved, the force only turned. For a body at (5,0) turned by 90
    // degrees, point (1,0) becomes (5,1) and force (1,0) becomes (0,1).
    const b2Vec2 p = o->body->GetWorldPoint(b2Vec2(px, py));
    const b2Vec2 f = o->body->GetWorldVector(b2Vec2(fx, fy));
    PhysicsObject_ApplyForce(o, p.x, p.y, f.x, f.y);
}

void PhysicsObject_ApplyLocalImpulse(PhysicsObject* o, float px, float py, float ix, float iy)
{
    if (!Dynamic(o)) return;
    const b2Vec2 p = o->body->GetWorldPoint(b2Vec2(px, py));
    const b2Vec2 i = o->body->GetWorldVector(b2Vec2(ix, iy));
    PhysicsObject_ApplyImpulse(o, p.x, p.y, i.x, i.y);
}

void PhysicsObject_ApplyTorque(PhysicsObject* o, float torque)
{
    if (!Dynamic(o) || !Physics_Check(std::isfinite(torque), "b2IsValid(torque)")) return;
    o->body->ApplyTorque(torque, true);
}

void PhysicsObject_ApplyAngularImpulse(PhysicsObject* o, float impulse)
{
    if (!Dynamic(o) || !Physics_Check(std::isfinite(impulse), "b2IsValid(impulse)")) return;
    o->body->ApplyAngularImpulse(impulse, true);
}

void PhysicsObject_SetMassProperties(PhysicsObject* o, float mass, float cx, float cy, float inertia)
{
    if (!Physics_Check(std::isfinite(mass) && Finite(cx, cy) && std::isfinite(inertia), "b2IsValid(massData)"))
        return;
    // Box2D asserts that the inertia about the centre stays positive.
    if (o->body->GetType() == b2_dynamicBody && !o->body->IsFixedRotation() && inertia > 0) {
        // Box2D also takes a mass of 0 or less as 1 on a dynamic body. Mass 2 with its centre at
        // (1,0) takes 2 off the inertia, so 3 passes and 2 is refused.
        const float m = mass > 0 ? mass : 1.0f;
        if (!Physics_Check(inertia - m * (cx * cx + cy * cy) > 0, "m_I > 0.0f")) return;
    }
    b2MassData data;
    data.mass = mass;
    data.center.Set(cx, cy);
    data.I = inertia;
    o->body->SetMassData(&data);
}

// Tests the instance as if it stood at x, y and angle, in Box2D units and radians, without moving
// its body. The other is tested where it is; if either has no body, the result is false.
bool PhysicsWorld_TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle)
{
    auto* a = static_cast<PhysicsObject*>(instance->physics_body);
    auto* b = static_cast<PhysicsObject*>(other->physics_body);
    if (!a || !b) return false;
    const b2Transform test(b2Vec2(x, y), b2Rot(angle));
    // Tries each pair of fixtures until one overlaps. Child index 0 is enough because chains are
    // built from separate edges, so each shape has a single child.
    for (b2Fixture* fa = a->body->GetFixtureList(); fa; fa = fa->GetNext())
        for (b2Fixture* fb = b->body->GetFixtureList(); fb; fb = fb->GetNext())
            if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, test, b->body->GetTransform())) return true;
    return false;
}
