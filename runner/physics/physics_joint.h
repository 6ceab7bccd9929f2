// Joints between the bodies of two instances, numbered for scripts.
#pragma once
#include <cstdint>

#include <box2d/box2d.h>

struct PhysicsWorld;

enum PhysicsJointKind : int32_t {
    kJointRevolute = 1,
    kJointPrismatic = 2,
    kJointDistance = 3,
    kJointPulley = 4,
    kJointGear = 6,
    kJointWheel = 7,
    kJointWeld = 8,
    kJointFriction = 9,
    kJointRope = 10,
};

struct PhysicsJoint {
    PhysicsWorld* world;
    b2Joint* joint;
    int32_t id;
    // The box2d kinds differ (a rope is a distance joint), and springs are
    // set by stiffness there: the script's view is kept here.
    int32_t kind;
    float frequency;
    float dampingRatio;
};

// Creates the joint; null when a refused value kept it from being made.
PhysicsJoint* PhysicsJoint_Register(PhysicsWorld* world, const b2JointDef& def, int32_t kind, float frequency = 0,
                                    float dampingRatio = 0);
PhysicsJoint* PhysicsJoint_Find(int32_t id);
PhysicsJoint* PhysicsJoint_FindByJoint(const b2Joint* joint);
// Gear joints over the joint go first, so none is left coupled to nothing.
bool PhysicsJoint_Delete(PhysicsWorld* world, int32_t id);
// Every joint of the world, before the world itself goes.
void PhysicsWorld_DeleteAllJoints(PhysicsWorld* world);
// The joints on a body, before the body goes.
void PhysicsWorld_DeleteBodyJoints(PhysicsWorld* world, b2Body* body);
void PhysicsJoint_EnableMotor(PhysicsJoint* j, bool on);
float PhysicsJoint_GetValue(const PhysicsJoint* j, int32_t index);
void PhysicsJoint_SetValue(PhysicsJoint* j, int32_t index, float value);
// Sets the spring of a distance, wheel or weld joint from its frequency
// (0: rigid) and damping ratio.
void PhysicsJoint_ApplySpring(PhysicsJoint* j);
