// Particle systems drawn among the instances of a room without layers.
#include <vector>

#include "runner/graphics/texture.h"
#include "runner/graphics/texture_page.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/spatial_index.h"
#include "runner/object/bare_world.h"
#include "runner/object/object_table.h"
#include "runner/run/room.h"
#include "runner/app/room_draw.h"
#include "runner/sprite/sprite.h"
#include "tests/particle/particle_fixture.h"
#include "tests/support/draw_recorder.h"

namespace {

// Builds a room with an 8 by 8 sprite and a still particle type, then checks where particle
// systems land among the room's instances when it is drawn. The tests add instances and systems at
// chosen depths, empty the recorder, draw the room and compare the left edges of the recorded
// quads. Each x therefore serves as the name of the thing drawn.
class ParticleRoom : public ParticleTest {
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        recorder_ = std::make_unique<DrawRecorder>();
        World_BareClear();
        World_Bare().objects = {{"thing"}};
        Object_RebuildLists();
        pixels_.assign(16 * 16, 0xFFFFFFFFu);
        const int page = Texture_CreateFromData(16, 16, pixels_.data(), int(pixels_.size() * 4));
        entry_ = TPageEntry{0, 0, 8, 8, 0, 0, 8, 8, 8, 8, int16_t(page)};
        auto* s = new CSprite();
        s->width = s->height = 8;
        s->frameCount = 1;
        // The sprite keeps the address of entry_, so entry_ is a member and outlives the sprite,
        // which TearDown frees.
        s->pages = {&entry_};
        s->cullRadius = Sprite_CullRadius(8, 8, 0, 0);
        sprite_ = Sprite_Append(s, "thing");
        room_.showColour = 0;
        type_ = StillType(10);
    }
    void TearDown() override
    {
        for (CInstance* i = room_.activeInstances.head; i;) {
            // The next pointer is read first because i is unlinked and deleted before the loop
            // moves on.
            CInstance* next = i->next;
            RoomList_Unlink(&room_.activeInstances, i);
            InstanceMap_Remove(&g_InstanceMap, i->id);
            delete i;
            i = next;
        }
        SpatialIndex_Delete();
        World_BareClear();
        Sprite_FreeAll();
        Texture_FreeAll();
        recorder_.reset();
        ParticleTest::TearDown();
    }
    void Instance(float x, float depth)
    {
        CInstance* i = Room_CreateInstanceAtDepth(&room_, x, 0, 0, depth);
        // A failed ASSERT here returns from this helper, not from the test that called it.
        ASSERT_NE(i, nullptr);
        i->sprite_index = sprite_;
        i->visible = 1;
    }
    void System(float x, float depth)
    {
        const int32_t ps = ParticleSystem_Create(-1, 1);
        ParticleSystem_SetDepth(ps, depth);
        // The particle is placed 32 to the right of x so that its quad's left edge falls on x,
        // which is what Order reports.
        ParticleSystem_CreateParticles(ps, x + 32, 32, type_, 1);
    }
    // The left edge of every quad in drawing order.
    std::vector<float> Order()
    {
        std::vector<float> xs;
        for (const RecordedDraw& d : recorder_->Take())
            for (size_t v = 0; v < DrawRecorder::Count(d); v += 6) xs.push_back(DrawRecorder::Float(d, int(v), 0));
        return xs;
    }

    std::unique_ptr<DrawRecorder> recorder_;
    std::vector<uint32_t> pixels_;
    TPageEntry entry_{};
    int32_t sprite_ = -1;
    int32_t type_ = -1;
};

// Larger depths are drawn first: 20, 10, 0, 0, -5, -10, -50. At depth 0 the instance at 20 comes
// before system 2.
TEST_F(ParticleRoom, SystemsGoBetweenInstancesByDepthAfterEqualOnes)
{
    Instance(10, 10);
    Instance(20, 0);
    Instance(30, -10);
    System(1, 20);
    System(2, 0);
    System(3, -5);
    System(4, -50);
    // Discards whatever was recorded during the setup, so Order sees the room's draw alone.
    recorder_->Take();
    DrawTheRoom();
    EXPECT_EQ(Order(), (std::vector<float>{1, 10, 20, 2, 3, 30, 4}));
}

}  // namespace

namespace {

// The first three depths differ by 0.005 and 0.002. A system drawn twice would repeat its x in the
// list, and one skipped would be missing from it.
TEST_F(ParticleRoom, SystemsOfNearlyOneDepthAreDrawnOnce)
{
    System(1, 10.005f);
    System(2, 10);
    System(3, 9.998f);
    System(4, 9);
    recorder_->Take();
    DrawTheRoom();
    EXPECT_EQ(Order(), (std::vector<float>{1, 2, 3, 4}));
}

}  // namespace
