// Fixture descriptions: a shape and its material, bound to instances as
// fixtures of their bodies.
#pragma once
#include <cstdint>
#include <vector>

#include <box2d/box2d.h>

#include "runner/physics/physics.h"

struct CInstance;
struct PhysicsWorld;

enum PhysicsShapeKind : uint8_t { kShapeNone, kShapeCircle, kShapeBox, kShapeEdge, kShapePolygon, kShapeChain };

struct PhysicsFixture {
    float linearDamping = 0;
    float angularDamping = 0;
    uint8_t awake = 1;
    std::vector<b2Vec2> points;  // metres; capacity tracked apart as the list grows by half
    int32_t pointCapacity = 0;
    uint8_t kinematic = 0;
    uint8_t loop = 0;
    int32_t id = 0;
    PhysicsShapeKind kind = kShapeNone;
    float radius = 0;
    float halfWidth = 0, halfHeight = 0;
    float friction = 0.2f, restitution = 0, density = 0;
    uint8_t sensor = 0;
    int16_t group = 0;
};

PhysicsFixture* PhysicsFixture_Create();
PhysicsFixture* PhysicsFixture_Find(int32_t id);
bool PhysicsFixture_Delete(int32_t id);
// Every description left, at exit.
void PhysicsFixture_DeleteAll();

void PhysicsFixture_SetCircleShape(PhysicsFixture* f, float radius);
void PhysicsFixture_SetBoxShape(PhysicsFixture* f, float halfWidth, float halfHeight);
void PhysicsFixture_SetEdgeShape(PhysicsFixture* f, float x1, float y1, float x2, float y2);
void PhysicsFixture_SetPolygonShape(PhysicsFixture* f);
void PhysicsFixture_SetChainShape(PhysicsFixture* f, bool loop);
bool PhysicsFixture_AddPoint(PhysicsFixture* f, float x, float y);
// True for fewer than 3 points; a point on the wrong side is a fatal error.
bool PhysicsFixture_CheckConvex(const PhysicsFixture* f);

// The new fixture's index on the instance's body, or -1.
int32_t PhysicsWorld_BindFixture(PhysicsWorld* world, PhysicsFixture* f, CInstance* instance, float offsetX,
                                 float offsetY);
