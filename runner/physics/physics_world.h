// A room's physics world: Box2D in metres beside the room in pixels, the
// contacts gathered during a frame's steps, the collision categories of the
// room's objects, and the per-instance body record.
#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <box2d/box2d.h>

#include "runner/physics/particle_system.h"
#include "runner/physics/physics.h"

struct CInstance;

constexpr float kPhysicsPi = 3.1415927410125732f;
constexpr int kPhysicsCategorySlots = 32;
constexpr int kPhysicsManifoldsPerRecord = 8;

// Each fixture's collision filter: Box2D's own holds 16-bit bits, too few for
// 32 categories, so the world's contact filter decides from these.
struct PhysicsFilter {
    uint32_t category = 1;
    uint32_t mask = 0xFFFF;
    int16_t group = 0;
};

struct PhysicsWorldManifold {
    float normalX, normalY;
    float point0X, point0Y;
    float point1X, point1Y;
};

struct PhysicsContactRecord {
    int32_t count;
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    b2Manifold manifolds[kPhysicsManifoldsPerRecord];
    PhysicsWorldManifold world[kPhysicsManifoldsPerRecord];
};

struct PhysicsContactStack {
    PhysicsContactRecord* records = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
};

struct PhysicsCategorySlot {
    int32_t object = -1;
    uint32_t category = 0;
    uint32_t mask = 0;
};

struct PhysicsWorld;
class CPhysicsDebugRender;

class CRunnerContactListener : public b2ContactListener {
public:
    explicit CRunnerContactListener(PhysicsWorld* world) : world_(world) {}
    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact*) override {}
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact* contact, const b2ContactImpulse*) override;

private:
    PhysicsWorld* world_;
};

class CRunnerContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
};

struct PhysicsWorld {
    PhysicsContactStack contacts;
    PhysicsContactRecord* currentContact = nullptr;
    b2World* world = nullptr;
    CRunnerContactListener* listener = nullptr;
    CRunnerContactFilter* filter = nullptr;
    CPhysicsDebugRender* debug = nullptr;
    int32_t updateSpeed = 60;
    int32_t iterations = 10;
    float scale = 0.1f;
    uint8_t paused = 0;
    PhysicsCategorySlot slots[kPhysicsCategorySlots];
    PhysicsParticleSystem* particles = nullptr;
    // The group the particle group builtins are describing, and its shape.
    ParticleGroupDef pendingGroup;
    enum : uint8_t { kPendingNone, kPendingCircle, kPendingBox, kPendingPolygon } pendingShape = kPendingNone;
    float pendingRadius = 0;
    b2Vec2 pendingHalf{0, 0};
    std::vector<b2Vec2> pendingPoints;
};

// The body record an instance holds in its physics_body.
struct PhysicsObject {
    PhysicsWorld* world = nullptr;  // the one the body lives in
    b2Body* body = nullptr;
    float offsetX = 0, offsetY = 0;  // pixels
    float previousX = 0, previousY = 0;  // metres
    int32_t slot = -1;
    int32_t nextFixture = 0;
    // index -> the Box2D fixtures made by one binding (a chain makes several)
    std::unordered_map<int32_t, std::vector<b2Fixture*>> fixtures;
};



void PhysicsContactStack_Push(PhysicsWorld* world, b2Contact* contact);
// The last record pushed, or null when empty.
PhysicsContactRecord* PhysicsContactStack_Pop(PhysicsWorld* world);
void PhysicsContactStack_ForgetFixture(PhysicsWorld* world, b2Fixture* fixture);

int32_t PhysicsWorld_GetCollisionPointCount(const PhysicsWorld* world, const CInstance* instance);
bool PhysicsWorld_GetCollisionPoint(const PhysicsWorld* world, const CInstance* instance, int32_t index, float* x,
                                    float* y);
bool PhysicsWorld_GetCollisionNormal(const PhysicsWorld* world, const CInstance* instance, int32_t index, float* x,
                                     float* y);

// Collision categories of objects.
int32_t PhysicsWorld_AssignCategory(PhysicsWorld* world, int32_t object);
int32_t PhysicsWorld_GetCategoryForObject(PhysicsWorld* world, int32_t object);
void PhysicsWorld_RefilterAll(PhysicsWorld* world);

// Frees the filter records of a body's fixtures, then the body.
void PhysicsWorld_DestroyBody(PhysicsWorld* world, b2Body* body);
b2Fixture* PhysicsWorld_CreateFixture(b2Body* body, const b2FixtureDef& def, const PhysicsFilter& filter);
void PhysicsWorld_DestroyFixture(b2Body* body, b2Fixture* fixture);
inline PhysicsFilter* Physics_FilterOf(b2Fixture* fixture)
{
    return reinterpret_cast<PhysicsFilter*>(fixture->GetUserData().pointer);
}
inline CInstance* Physics_InstanceOf(const b2Body* body)
{
    return reinterpret_cast<CInstance*>(const_cast<b2Body*>(body)->GetUserData().pointer);
}

// (ox cos θ − oy sin θ, oy cos θ + ox sin θ), (0, 0) untouched.
void Physics_RotateOffset(float ox, float oy, float angle, float* rx, float* ry);

// The current room's world, null without one.
PhysicsWorld* Physics_CurrentWorld();

// A refused value: reported as a script error naming the failed condition;
// false then, and the caller skips the call.
bool Physics_Check(bool condition, const char* text);
