// Debug drawing of the world and of one body, seen through the recording
// device.
#include "runner/graphics/draw_shapes.h"
#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/physics/physics_debug.h"
#include "runner/sprite/sprite.h"
#include "tests/physics/physics_fixture.h"
#include "tests/support/draw_recorder.h"

namespace {

// Every vertex drawn, in pixels.
std::vector<b2Vec2> Points(const std::vector<RecordedDraw>& draws)
{
    std::vector<b2Vec2> points;
    for (const RecordedDraw& d : draws)
        for (size_t v = 0; v < DrawRecorder::Count(d); ++v)
            points.emplace_back(DrawRecorder::Float(d, int(v), 0), DrawRecorder::Float(d, int(v), 1));
    return points;
}

class PhysicsDebugDraw : public PhysicsFixtureTest {};

TEST_F(PhysicsDebugDraw, WorldFlagsSelectWhatIsDrawnAndAreClearedAfter)
{
    DrawRecorder recorder;
    CInstance* i = Make(kBall, 30, 20);
    Bind(Box(1, 1, 1), i);
    PCall("physics_world_draw_debug", i, {Num(16)});  // oriented boxes: nothing in Box2D
    EXPECT_TRUE(Points(recorder.Take()).empty());
    PCall("physics_world_draw_debug", i, {Num(1)});
    const size_t shapes = Points(recorder.Take()).size();
    EXPECT_GT(shapes, 0u);
    PCall("physics_world_draw_debug", i, {Num(1 | 4)});
    const std::vector<b2Vec2> both = Points(recorder.Take());
    EXPECT_GT(both.size(), shapes);
    EXPECT_EQ(world->debug->GetFlags(), 0u);
    // The box spans 20 x 20 pixels around (30, 20) (the primitives may
    // shift by a pixel centre).
    for (const b2Vec2& p : both) {
        EXPECT_GE(p.x, 19);
        EXPECT_LE(p.x, 41.5f);
        EXPECT_GE(p.y, 9);
        EXPECT_LE(p.y, 31.5f);
    }
}

TEST_F(PhysicsDebugDraw, ColourComponentsBecomeBytesWithOneWrappingToZero)
{
    DrawRecorder recorder;
    world->debug->DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), b2Color(1, 0.5f, 0));
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, uint32_t(Colour_MakeRGBBytes(0, 128, 0)));
    world->debug->DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), b2Color(0.25f, 0, 0.999f));
    EXPECT_EQ(Graphics_GetColour() & 0xFFFFFF, uint32_t(Colour_MakeRGBBytes(64, 0, 255)));
    const std::vector<b2Vec2> line = Points(recorder.Take());
    ASSERT_FALSE(line.empty());
    EXPECT_NEAR(line.back().x, 10, 1);  // 1 m at 0.1 m a pixel
}

TEST_F(PhysicsDebugDraw, BodyCircleIsDrawnAroundTheBodyOrigin)
{
    DrawRecorder recorder;
    CInstance* i = Make(kBall, 40, 30);
    Bind(Circle(1, 1), i);
    // A second circle set off to the side of the body.
    b2CircleShape off;
    off.m_radius = 1;
    off.m_p.Set(3, 0);
    PhysicsWorld_CreateFixture(Body(i)->body, [&] {
        b2FixtureDef d;
        d.shape = &off;
        return d;
    }(), PhysicsFilter());
    PCall("physics_draw_debug", i, {});
    const std::vector<b2Vec2> points = Points(recorder.Take());
    ASSERT_FALSE(points.empty());
    b2Vec2 low(1e9f, 1e9f), high(-1e9f, -1e9f);
    for (const b2Vec2& p : points) {
        low = b2Min(low, p);
        high = b2Max(high, p);
    }
    // Both circles are 20 pixels across, centred on the body at (40, 30);
    // the second one's own offset of 30 pixels is not applied.
    EXPECT_NEAR(high.x - low.x, 20, 0.6);
    EXPECT_NEAR(high.y - low.y, 20, 0.6);
    EXPECT_NEAR((low.x + high.x) / 2, 40, 1.1);
    EXPECT_NEAR((low.y + high.y) / 2, 30, 1.1);
    // Without a body nothing is drawn.
    CInstance* bare = Make(kBall, 0, 0);
    PCall("physics_draw_debug", bare, {});
    EXPECT_TRUE(Points(recorder.Take()).empty());
}

TEST_F(PhysicsDebugDraw, JointsOfTheBody)
{
    DrawRecorder recorder;
    CInstance* a = Make(kWall, 100, 100);
    CInstance* b = Make(kBall, 200, 100);
    Bind(Box(1, 1, 0), a);
    Bind(Box(1, 1, 1), b);
    PCall("physics_joint_distance_create", a,
          {Num(a->id), Num(b->id), Num(100), Num(100), Num(200), Num(100), Num(0)});
    recorder.Take();
    PhysicsObject_DrawDebug(Body(a), 10);
    const std::vector<b2Vec2> points = Points(recorder.Take());
    float right = 0;
    for (const b2Vec2& p : points) right = std::max(right, p.x);
    EXPECT_NEAR(right, 200, 1);  // the joint's line reaches the other anchor
}

}  // namespace

namespace {

// Particles drawn with a sprite frame of 8 x 6 pixels whose origin is (2, 1).
class PhysicsParticleDraw : public PhysicsFixtureTest {
protected:
    int32_t MakeSprite()
    {
        std::vector<uint32_t> pixels(8 * 6, 0xFFFFFFFFu);
        const int texture = Texture_CreateFromData(8, 6, pixels.data(), int(pixels.size() * 4));
        EXPECT_GE(texture, 0);
        auto* s = new CSprite();
        s->frameCount = 1;
        s->width = 8;
        s->height = 6;
        s->xorigin = 2;
        s->yorigin = 1;
        s->ownPages.push_back(TPageEntry{0, 0, 8, 6, 0, 0, 8, 6, 8, 6, int16_t(texture)});
        s->pages.push_back(&s->ownPages[0]);
        return Sprite_Append(s, "spr_drop");
    }
    double P(const char* name, std::vector<Value> args) { return PCall(name, nullptr, std::move(args)).real; }
};

TEST_F(PhysicsParticleDraw, SelectedParticlesBecomeQuadsAtTheirPositions)
{
    DrawRecorder recorder;
    const int32_t sprite = MakeSprite();
    // Flags 0 always drawn; flags 4 only under a mask with bit 4; category 2 only.
    P("physics_particle_create", {Num(0), Num(100), Num(50), Num(0), Num(0), Num(0x0000FF), Num(1), Num(2)});
    P("physics_particle_create", {Num(4), Num(200), Num(50), Num(0), Num(0), Num(0x00FF00), Num(0.5), Num(2)});
    P("physics_particle_create", {Num(0), Num(300), Num(50), Num(0), Num(0), Num(0), Num(1), Num(3)});
    recorder.Take();
    struct Case {
        uint32_t mask;
        int32_t category;
        size_t quads;
    };
    for (const Case& c : {Case{1, 2, 1}, Case{4, 2, 2}, Case{4, 0, 3}, Case{1, 9, 0}}) {
        SCOPED_TRACE(testing::Message() << c.mask << " " << c.category);
        P("physics_particle_draw", {Num(c.mask), Num(c.category), Num(sprite), Num(0)});
        const std::vector<b2Vec2> points = Points(recorder.Take());
        ASSERT_EQ(points.size(), c.quads * 6);
        if (c.quads) {
            // The first quad: its top left at the particle less the origin.
            EXPECT_FLOAT_EQ(points[0].x, 98);
            EXPECT_FLOAT_EQ(points[0].y, 49);
            EXPECT_FLOAT_EQ(points[2].x, 106);
            EXPECT_FLOAT_EQ(points[2].y, 55);
        }
    }
    P("physics_particle_draw", {Num(4), Num(2), Num(sprite), Num(0)});
    const std::vector<RecordedDraw> draws = recorder.Take();
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(DrawRecorder::Colour(draws[0], 0), 0xFFFF0000u);   // red, whole alpha
    EXPECT_EQ(DrawRecorder::Colour(draws[0], 6), 0x7F00FF00u);   // green at half
    // A sprite that does not exist draws nothing.
    P("physics_particle_draw", {Num(4), Num(0), Num(sprite + 5), Num(0)});
    EXPECT_TRUE(Points(recorder.Take()).empty());
}

TEST_F(PhysicsParticleDraw, ExtScalesAndTurnsAroundTheParticle)
{
    DrawRecorder recorder;
    const int32_t sprite = MakeSprite();
    P("physics_particle_create", {Num(0), Num(100), Num(50), Num(0), Num(0), Num(0), Num(1), Num(0)});
    recorder.Take();
    P("physics_particle_draw_ext",
      {Num(1), Num(0), Num(sprite), Num(0), Num(2), Num(2), Num(0), Num(0x0000FF), Num(1)});
    std::vector<RecordedDraw> draws = recorder.Take();
    std::vector<b2Vec2> points = Points(draws);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_FLOAT_EQ(points[0].x, 96);  // origin (2, 1) at scale 2
    EXPECT_FLOAT_EQ(points[0].y, 48);
    EXPECT_FLOAT_EQ(points[2].x, 112);
    EXPECT_FLOAT_EQ(points[2].y, 60);
    EXPECT_EQ(DrawRecorder::Colour(draws[0], 0), 0xFFFF0000u);
    P("physics_particle_draw_ext",
      {Num(1), Num(0), Num(sprite), Num(0), Num(1), Num(1), Num(90), Num(0xFFFFFF), Num(1)});
    points = Points(recorder.Take());
    ASSERT_EQ(points.size(), 6u);
    // The corner (-2, -1) turned a quarter: (-1, 2) from the particle.
    EXPECT_NEAR(points[0].x, 99, 1e-4);
    EXPECT_NEAR(points[0].y, 52, 1e-4);
}

}  // namespace
