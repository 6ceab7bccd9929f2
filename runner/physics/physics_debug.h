// Drawing the physics state in pixels for debugging, with the primitives.
#pragma once
#include <cstdint>

#include <box2d/box2d.h>

struct PhysicsWorld;
struct PhysicsObject;

class CPhysicsDebugRender : public b2Draw {
public:
    explicit CPhysicsDebugRender(PhysicsWorld* world) : world_(world) {}
    void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) override;
    void DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) override;
    void DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2& axis, const b2Color& colour) override;
    // Colours as the particle layer keeps them: r, g, b, a bytes.
    void DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count);
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2&, float, const b2Color&) override {}

private:
    float Inverse() const;
    PhysicsWorld* world_;
};

// The script's debug flags mapped to Box2D's for one draw of the world.
void PhysicsWorld_DrawDebug(PhysicsWorld* world, uint32_t flags);
// The body's fixtures and joints, in the current draw colour.
void PhysicsObject_DrawDebug(const PhysicsObject* object, float inverseScale);
