// What scripts do to one instance's body.
#pragma once
#include <cstdint>

struct CInstance;
struct PhysicsObject;

// Removes the body (and the joints on it) from the current room's world
// when there is one, then frees the record.
void PhysicsObject_Destroy(PhysicsObject* o);
// The instance record's own end: its body goes with it.
void Physics_ForgetInstance(CInstance* instance);

bool PhysicsObject_RemoveFixture(PhysicsObject* o, int32_t index);
float PhysicsObject_GetFriction(const PhysicsObject* o, int32_t index);
float PhysicsObject_GetDensity(const PhysicsObject* o, int32_t index);
float PhysicsObject_GetRestitution(const PhysicsObject* o, int32_t index);
void PhysicsObject_SetFriction(PhysicsObject* o, int32_t index, float value);
void PhysicsObject_SetDensity(PhysicsObject* o, int32_t index, float value);
void PhysicsObject_SetRestitution(PhysicsObject* o, int32_t index, float value);

void PhysicsObject_SetPosition(PhysicsObject* o, float x, float y);
void PhysicsObject_SetRotation(PhysicsObject* o, float degrees);
void PhysicsObject_SetLinearVelocity(PhysicsObject* o, float vx, float vy);
void PhysicsObject_SetAngularVelocity(PhysicsObject* o, float degreesPerSecond);
void PhysicsObject_ApplyForce(PhysicsObject* o, float px, float py, float fx, float fy);
void PhysicsObject_ApplyImpulse(PhysicsObject* o, float px, float py, float ix, float iy);
void PhysicsObject_ApplyLocalForce(PhysicsObject* o, float px, float py, float fx, float fy);
void PhysicsObject_ApplyLocalImpulse(PhysicsObject* o, float px, float py, float ix, float iy);
void PhysicsObject_ApplyTorque(PhysicsObject* o, float torque);
void PhysicsObject_ApplyAngularImpulse(PhysicsObject* o, float impulse);
void PhysicsObject_SetMassProperties(PhysicsObject* o, float mass, float cx, float cy, float inertia);

bool PhysicsWorld_TestOverlap(CInstance* instance, CInstance* other, float x, float y, float angle);
