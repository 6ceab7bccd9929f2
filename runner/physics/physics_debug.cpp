/*
 * Draws physics shapes and joints as lines, ellipses and triangles, turning world units into
 * pixels by the inverse of the world's scale. There are two ways in. PhysicsWorld_DrawDebug
 * switches on the wanted kinds and lets Box2D call back into CPhysicsDebugRender, whose shape
 * methods set the colour Box2D hands them. PhysicsObject_DrawDebug walks one body's fixtures and
 * joints itself and draws in whatever colour is current.
 */
#include "runner/physics/physics_debug.h"

#include "runner/graphics/draw_shapes.h"
#include "runner/physics/physics_joint.h"
#include "runner/physics/physics_world.h"

namespace {

// 1.0 wraps to 0, as the byte of component × 256.
uint8_t Byte(float c) { return uint8_t(int32_t(c * 256.0f) & 0xFF); }

// The colour's alpha is not passed on.
void SetColour(const b2Color& c) { Graphics_SetColour(uint32_t(Colour_MakeRGBBytes(Byte(c.r), Byte(c.g), Byte(c.b)))); }

// The drawing call takes the corners of the bounding box, so centre and radius are converted
// together.
void Ellipse(const b2Vec2& centre, float radius, float inverse, bool outline)
{
    Graphics_DrawEllipse((centre.x - radius) * inverse, (centre.y - radius) * inverse, (centre.x + radius) * inverse,
                         (centre.y + radius) * inverse, outline);
}

void Line(const b2Vec2& a, const b2Vec2& b, float inverse)
{
    Graphics_DrawLine(a.x * inverse, a.y * inverse, b.x * inverse, b.y * inverse);
}

}  // namespace

// Read from the world at each use; a scale of 0.1 makes one world unit 10 pixels.
float CPhysicsDebugRender::Inverse() const { return 1.0f / world_->scale; }

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    SetColour(colour);
    // The modulo joins the last vertex back to the first.
    for (int32 i = 0; i < count; ++i) Line(v[i], v[(i + 1) % count], Inverse());
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 count, const b2Color& colour)
{
    if (count < 3) return;
    SetColour(colour);
    const float k = Inverse();
    // A fan around v[0], which suits Box2D's convex polygons: five vertices give triangles 0-1-2,
    // 0-2-3 and 0-3-4.
    for (int32 i = 1; i + 1 < count; ++i)
        Graphics_DrawTriangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour)
{
    SetColour(colour);
    Ellipse(centre, radius, Inverse(), true);
}

// The axis is ignored, so the circle's rotation does not show.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&, const b2Color& colour)
{
    SetColour(colour);
    Ellipse(centre, radius, Inverse(), false);
}

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const uint32_t* colours, int32 count)
{
    for (int32 i = 0; i < count; ++i) {
        // Without a colour array, particles are drawn opaque white.
        const uint32_t c = colours ? colours[i] : 0xFFFFFFFFu;
        const uint32_t r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF, a = c >> 24;
        Graphics_SetColour(a << 24 | b << 16 | g << 8 | r);
        Ellipse(centres[i], radius, Inverse(), true);
    }
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour)
{
    SetColour(colour);
    Line(p1, p2, Inverse());
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf)
{
    const float k = Inverse();
    const b2Vec2 p = xf.p;
    // Red marks the local x axis and blue the y axis, each 0.4 world units long.
    Graphics_SetColour(255);
    Line(p, p + 0.4f * b2Vec2(xf.q.c, xf.q.s), k);
    Graphics_SetColour(0xFF0000);
    Line(p, p + 0.4f * b2Vec2(-xf.q.s, xf.q.c), k);
}

void PhysicsWorld_DrawDebug(PhysicsWorld* w, uint32_t flags)
{
    // Translates the caller's bits into Box2D's and ignores others: 5 shows shapes and centres of
    // mass, while 16 shows nothing.
    uint32 mapped = 0;
    if (flags & 1) mapped |= b2Draw::e_shapeBit;
    if (flags & 2) mapped |= b2Draw::e_jointBit;
    if (flags & 4) mapped |= b2Draw::e_centerOfMassBit;
    if (flags & 8) mapped |= b2Draw::e_aabbBit;
    if (flags & 64) mapped |= b2Draw::e_pairBit;
    w->debug->SetFlags(mapped);
    w->world->DebugDraw();
    // Cleared again, so the flags hold for this one call only.
    w->debug->SetFlags(0);
}

// The factor k is pixels per world unit, already inverted by the caller. A missing object or body
// draws nothing.
void PhysicsObject_DrawDebug(const PhysicsObject* o, float k)
{
    if (!o || !o->body) return;
    const b2Body* body = o->body;
    const b2Transform& xf = body->GetTransform();
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            // Around the body origin: the circle's own position is left out.
            Ellipse(body->GetPosition(), shape->m_radius, k, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            const auto* poly = static_cast<const b2PolygonShape*>(shape);
            for (int32 i = 0; i < poly->m_count; ++i)
                Line(b2Mul(xf, poly->m_vertices[i]), b2Mul(xf, poly->m_vertices[(i + 1) % poly->m_count]), k);
        }
    }
    // A joint is listed by both its bodies, so drawing both objects visits it twice.
    for (const b2JointEdge* e = body->GetJointList(); e; e = e->next) {
        b2Joint* j = e->joint;
        // The kind comes from the runner's own record of the joint, and the pulley cast below
        // relies on it matching the real joint type.
        const PhysicsJoint* record = PhysicsJoint_FindByJoint(j);
        const int32_t kind = record ? record->kind : 0;
        const b2Vec2 a = j->GetAnchorA();
        switch (kind) {
        case kJointRevolute: {
            // Scaled before the offsets are added, so the cross keeps its 4-pixel size at any
            // scale.
            const float ax = a.x * k, ay = a.y * k;
            Graphics_DrawLine(ax - 2, ay - 2, ax + 2, ay + 2);
            Graphics_DrawLine(ax - 2, ay + 2, ax + 2, ay - 2);
            break;
        }
        case kJointPrismatic: Line(a, body->GetPosition(), k); break;
        case kJointDistance: Line(a, j->GetAnchorB(), k); break;
        case kJointPulley: {
            const auto* p = static_cast<const b2PulleyJoint*>(j);
            // Draws only this body's rope, plus the line between the ground anchors; the other
            // body adds the other rope.
            if (j->GetBodyA() == body) Line(a, p->GetGroundAnchorA(), k);
            else Line(j->GetAnchorB(), p->GetGroundAnchorB(), k);
            Line(p->GetGroundAnchorA(), p->GetGroundAnchorB(), k);
            break;
        }
        default: break;
        }
    }
}
