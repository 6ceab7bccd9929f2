// What rooms, the frame step and instances use of a room's physics world,
// without the physics library's headers.
#pragma once
#include <cstdint>

struct CInstance;
struct PhysicsWorld;

PhysicsWorld* PhysicsWorld_Create(float scale, int32_t updateSpeed);
PhysicsWorld* PhysicsWorld_Copy(const PhysicsWorld* other);
// Frees the world (null is allowed); bodies of the current room's instances
// in it go first.
void PhysicsWorld_Destroy(PhysicsWorld* world);
void PhysicsWorld_Step(PhysicsWorld* world, int32_t stepsPerSecond, bool movePaths);
void PhysicsWorld_SetGravity(PhysicsWorld* world, float x, float y);
// The frame rate velocities in pixels per step are measured against: the
// game speed for layer-format rooms, else the room speed.
int32_t Physics_StepsPerSecond();
// Binds the object's own physics settings to a new instance.
void Physics_BindObjectFixture(CInstance* instance);
// At exit, after the rooms (and so every world and joint) are gone: the
// fixture descriptions scripts left.
void Physics_Shutdown();
