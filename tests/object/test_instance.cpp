// The instance record: defaults from its object, the setters that keep it
// consistent, the bounding box, motion, the room list, the id map, changing
// object and copying.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "runner/code/array.h"
#include "runner/object/spatial_index.h"
#include "runner/core/game_options.h"
#include "tests/object/game_fixture.h"

namespace {

// The four numbers after the origin are an inclusive rectangle over the whole image: a width of 32
// gives 0 to 31. Expected boxes below therefore end one short of position plus size.
SpriteShape Shape(int32_t w, int32_t h, int32_t ox, int32_t oy, int32_t frames, bool precise = false)
{
    return {w, h, ox, oy, 0, 0, w - 1, h - 1, frames, precise};
}

class InstanceTest : public GameFixture {
protected:
    // The base fixture goes first, since the sprites are put into the world it prepares. The two
    // options are global and are saved here because the tests change them.
    void SetUp() override
    {
        GameFixture::SetUp();
        // 0: 32x32 with its origin in the middle, 4 frames; 1: 40x20 with its
        // origin at the top left, precise; 2: two frames; 3: eight frames.
        World_Bare().sprites = {{Shape(32, 32, 16, 16, 4)}, {Shape(40, 20, 0, 0, 1, true)}, {Shape(8, 8, 0, 0, 2)},
                                   {Shape(8, 8, 0, 0, 8)}};
        spatial_ = g_GameOptions.spatialIndex;
        boxMode_ = g_GameOptions.boundingBoxMode;
    }
    void TearDown() override
    {
        // Instances go before the spatial index is deleted, and the base fixture is torn down
        // last.
        DropAll();
        SpatialIndex_Delete();
        g_GameOptions.spatialIndex = spatial_;
        g_GameOptions.boundingBoxMode = boxMode_;
        GameFixture::TearDown();
    }
    // Brings an instance to a known start: the refresh clears bbox_dirty, and the two unlinks take
    // it off the dirty lists, so whatever is marked afterwards comes from the call under test.
    static void ClearDirt(CInstance* i)
    {
        CInstance_RefreshBoundingBox(i);
        InstanceLink_Unlink(&i->spatial_link);
        InstanceLink_Unlink(&i->collision_link);
    }
    // True when the instance is on both lists at once; being on one of them is not enough.
    static bool OnDirtyLists(const CInstance* i)
    {
        return i->spatial_link.list == &SpatialDirtyList && i->collision_link.list == &CollisionDirtyList;
    }
    bool spatial_ = false, boxMode_ = false;
};

TEST_F(InstanceTest, ANewInstanceTakesItsObjectsDefaults)
{
    // A new instance copies the current event stamp, so 41 has to reappear as its creation stamp.
    EventStamp = 41;
    CInstance* base = Make(obj::obj_base, 12.5f, -3.25f);
    EXPECT_EQ(base->creation_stamp, 41u);
    EXPECT_EQ(base->object, Object_Find(obj::obj_base));
    EXPECT_EQ(base->object_index, obj::obj_base);
    EXPECT_FLOAT_EQ(base->depth, 10);
    EXPECT_EQ(base->solid, 1);
    EXPECT_EQ(base->visible, 1);
    EXPECT_EQ(base->persistent, 0);
    EXPECT_EQ(base->sprite_index, -1);
    EXPECT_EQ(base->mask_index, -1);
    EXPECT_EQ(base->x, 12.5f);
    EXPECT_EQ(base->xstart, 12.5f);
    EXPECT_EQ(base->xprevious, 12.5f);
    EXPECT_EQ(base->ystart, -3.25f);
    EXPECT_EQ(base->image_index, 0);
    EXPECT_EQ(base->image_speed, 1);
    EXPECT_EQ(base->image_blend, 0xFFFFFFu);
    EXPECT_EQ(base->gravity_direction, 270);
    EXPECT_EQ(base->path_index, -1);
    EXPECT_EQ(base->timeline_index, -1);
    EXPECT_EQ(base->mouse_over_state, 2u);
    EXPECT_EQ(base->layer, -1);
    EXPECT_EQ(base->collision_mark, -1);
    EXPECT_EQ(base->kind, kObjectInstance);
    EXPECT_GE(base->slot_index, 0);
    for (int a = 0; a < kAlarmCount; ++a) EXPECT_EQ(base->alarm[a], -1);

    CInstance* child = Make(obj::obj_child);
    EXPECT_EQ(child->visible, 0);
    EXPECT_EQ(child->persistent, 1);
    EXPECT_EQ(child->solid, 0);
    EXPECT_FLOAT_EQ(child->depth, -5);
    EXPECT_EQ(Object_Find(obj::obj_child)->instances.count, 1);
    // An instance is counted in the instances list of its own object, and in instances_all of that
    // object and its ancestors. With one base and one child, the base has 1 and 2.
    EXPECT_EQ(Object_Find(obj::obj_base)->instances.count, 1) << "its own instances only";
    EXPECT_EQ(Object_Find(obj::obj_base)->instances_all.count, 2) << "and its descendants'";

    // No object: no defaults, no lists; -1 is kept as 0.
    for (int32_t index : {-1, 5, 1000}) {
        // Destroyed at the end of each pass. The count checked after the loop is still 2, so these
        // instances neither joined a list nor disturbed one.
        CInstance orphan(0, 0, 100900, index, true);
        EXPECT_EQ(orphan.object, nullptr);
        EXPECT_EQ(orphan.object_index, index == -1 ? 0 : index);
        EXPECT_EQ(orphan.visible + orphan.solid + orphan.persistent, 0);
    }
    EXPECT_EQ(Object_Find(obj::obj_base)->instances_all.count, 2);
}

TEST_F(InstanceTest, BoundingBoxes)
{
    // Position, scale and angle go in, and an inclusive box comes out. For the centred 32x32
    // sprite at 100, the left edge is 100 - 16 = 84 and the right edge 100 + 16 - 1 = 115. Doubled
    // in x, the offsets become -32 and +32, which gives 68 and 131. Mirrored, the two edges swap
    // places and the box stays 84 to 115.
    struct Case {
        const char* what;
        int32_t sprite, mask;
        // Angles turn counter-clockwise on a y axis that points down. The 40x20 sprite turned by
        // 90 degrees reaches 20 to the right and 40 upwards from 100, 100, so its box is 100 to
        // 119 by 60 to 99.
        float x, y, xscale, yscale, angle;
        // Switches the spatial index on, which makes the edges truncate instead of round. At 100.6
        // the left edge is 84.6, giving 84 truncated and 85 rounded.
        bool truncating;
        // The right and bottom edges are rounded first and then reduced by one. At x = 100.5 the
        // edges 84.5 and 116.5 go to the even 84 and 116, so right is 115; at y = 101.5, 85.5 and
        // 117.5 go to 86 and 118, so bottom is 117. Without a sprite the box is the position cut
        // towards zero (20.7 gives 20, -20.7 gives -20), and values beyond the int range stop at
        // its ends.
        int32_t left, top, right, bottom;
        // Follows the sprite that supplies the box. Sprite 1 is the precise one, so using it as
        // the mask over sprite 0 gives 1 as well.
        uint8_t precise;
    } cases[] = {
        {"no sprite", -1, -1, 10.5f, 20.7f, 1, 1, 0, false, 10, 20, 10, 20, 0},
        {"no sprite, negative", -1, -1, -10.5f, -20.7f, 1, 1, 0, false, -10, -20, -10, -20, 0},
        {"centred origin", 0, -1, 100, 100, 1, 1, 0, false, 84, 84, 115, 115, 0},
        {"mirrored", 0, -1, 100, 100, -1, 1, 0, false, 84, 84, 115, 115, 0},
        {"doubled", 0, -1, 100, 100, 2, 1, 0, false, 68, 84, 131, 115, 0},
        {"the mask wins over the sprite", 0, 1, 100, 100, 1, 1, 0, false, 100, 100, 139, 119, 1},
        {"turned a quarter", 1, -1, 100, 100, 1, 1, 90, false, 100, 60, 119, 99, 1},
        {"rounded to nearest", 0, -1, 100.6f, 100.6f, 1, 1, 0, false, 85, 85, 116, 116, 0},
        {"truncated with the spatial index", 0, -1, 100.6f, 100.6f, 1, 1, 0, true, 84, 84, 115, 115, 0},
        {"ties to even", 0, -1, 100.5f, 101.5f, 1, 1, 0, false, 84, 86, 115, 117, 0},
        {"far outside the int range", -1, -1, 1e30f, -1e30f, 1, 1, 0, false, INT32_MAX, INT32_MIN, INT32_MAX,
         INT32_MIN, 0},
    };
    // One instance runs through the whole table, so each case sets every input again and inherits
    // nothing from the case before.
    CInstance* i = Make(obj::obj_wall);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameOptions.spatialIndex = c.truncating;
        g_GameOptions.boundingBoxMode = false;
        CInstance_SetSprite(i, c.sprite);
        CInstance_SetMaskIndex(i, c.mask);
        CInstance_SetPosition(i, c.x, c.y);
        CInstance_SetImageXScale(i, c.xscale);
        CInstance_SetImageYScale(i, c.yscale);
        CInstance_SetImageAngle(i, c.angle);
        // Holds even when a case repeats the scale and angle of the one before, because setting
        // the sprite marks the box dirty whether or not the sprite changed.
        EXPECT_EQ(i->bbox_dirty, 1);
        CInstance_RefreshBoundingBox(i);
        EXPECT_EQ(i->bbox_dirty, 0);
        EXPECT_EQ(i->bbox_left, c.left);
        EXPECT_EQ(i->bbox_top, c.top);
        EXPECT_EQ(i->bbox_right, c.right);
        EXPECT_EQ(i->bbox_bottom, c.bottom);
        EXPECT_EQ(i->precise_mask, c.precise);
    }
}

TEST_F(InstanceTest, SettersStoreOnlyChangesAndMarkTheBoxDirty)
{
    // The cases run in order on one instance made at 5, 5, so "same" means the default or what an
    // earlier case stored. The NaN case dirties because NaN compares unequal to whatever the field
    // holds; the same comparison would make a second NaN count as a change too.
    struct Case {
        const char* what;
        void (*set)(CInstance*);
        bool dirties;
    } cases[] = {
        {"same x scale", [](CInstance* i) { CInstance_SetImageXScale(i, 1); }, false},
        {"new x scale", [](CInstance* i) { CInstance_SetImageXScale(i, 1.5f); }, true},
        {"NaN y scale", [](CInstance* i) { CInstance_SetImageYScale(i, std::numeric_limits<float>::quiet_NaN()); }, true},
        {"same angle", [](CInstance* i) { CInstance_SetImageAngle(i, 0); }, false},
        {"new angle", [](CInstance* i) { CInstance_SetImageAngle(i, 45); }, true},
        {"same mask", [](CInstance* i) { CInstance_SetMaskIndex(i, -1); }, false},
        {"new mask", [](CInstance* i) { CInstance_SetMaskIndex(i, 2); }, true},
        {"same position", [](CInstance* i) { CInstance_SetPosition(i, 5, 5); }, false},
        {"new y", [](CInstance* i) { CInstance_SetPosition(i, 5, 6); }, true},
        {"a sprite, even the same", [](CInstance* i) { CInstance_SetSprite(i, i->sprite_index); }, true},
        {"speed", [](CInstance* i) { CInstance_SetSpeed(i, 3); }, true},
    };
    // The dirty lists serve the spatial index: only while it is on.
    for (const bool index : {true, false}) {
        g_GameOptions.spatialIndex = index;
        CInstance* i = Make(obj::obj_wall, 5, 5);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (index ? ", index on" : ", index off"));
            ClearDirt(i);
            ASSERT_EQ(i->bbox_dirty, 0);
            c.set(i);
            EXPECT_EQ(i->bbox_dirty, c.dirties);
            // Without the spatial index the box still becomes dirty, but the instance is put on
            // neither list.
            EXPECT_EQ(OnDirtyLists(i), c.dirties && index);
        }
        EXPECT_TRUE(std::isnan(i->image_yscale));
    }
}

TEST_F(InstanceTest, DirtyMarkingMovesTheInstanceToTheHeadOfBothLists)
{
    g_GameOptions.spatialIndex = true;
    CInstance* a = Make(obj::obj_wall, 5, 5);
    CInstance* b = Make(obj::obj_wall, 50, 5);
    ClearDirt(a);
    ClearDirt(b);
    CInstance_SetPosition(a, 6, 5);
    CInstance_SetPosition(b, 51, 5);
    // The instance marked last comes first, so b leads although a was marked before it.
    EXPECT_EQ(InstanceLinkList_First(&SpatialDirtyList), b);
    EXPECT_EQ(InstanceLinkList_First(&CollisionDirtyList), b);
    CInstance_SetPosition(a, 7, 5);  // already listed: moves to the head
    EXPECT_EQ(InstanceLinkList_First(&SpatialDirtyList), a);
    EXPECT_EQ(InstanceLinkList_First(&CollisionDirtyList), a);
    // Three position changes were made, yet two entries exist: a was moved, not linked a second
    // time.
    EXPECT_EQ(SpatialDirtyList.count, 2);
    ClearDirt(a);
    ClearDirt(b);
}

TEST_F(InstanceTest, ChangingTheSpriteResetsAFrameBeyondItsFrames)
{
    CInstance* i = Make(obj::obj_wall);
    CInstance_SetSprite(i, 0);
    // The frame is kept while it is below the new sprite's frame count and goes back to 0
    // otherwise. 3.5 is reset by two frames but kept by eight, 1.9 still fits two, and -0.5 stays
    // because there is no lower limit. No sprite counts as zero frames, so 0.5 is reset there.
    struct Case {
        float index;
        int32_t sprite;
        float after;
    } cases[] = {{3.5f, 2, 0}, {1.9f, 2, 1.9f}, {3.5f, 3, 3.5f}, {57, 0, 0}, {0.5f, -1, 0}, {-0.5f, 2, -0.5f}};
    for (const Case& c : cases) {
        // Written directly to the field, so that the sprite change is what decides whether it is
        // reset.
        i->image_index = c.index;
        CInstance_SetSprite(i, c.sprite);
        EXPECT_EQ(i->image_index, c.after) << c.index << " to sprite " << c.sprite;
        EXPECT_EQ(CInstance_GetImageNumber(i), c.sprite < 0 ? 0 : World_Bare().sprites[size_t(c.sprite)].shape.frame_count);
    }
}

TEST_F(InstanceTest, AlarmsOutsideTwelveAreNeitherReadNorWritten)
{
    CInstance* i = Make(obj::obj_wall);
    CInstance_SetAlarm(i, 12, 5);
    CInstance_SetAlarm(i, -1, 5);
    CInstance_SetAlarm(i, 11, 3);
    // The two writes out of range must not spill into a neighbouring alarm: 0 to 10 still hold -1.
    for (int a = 0; a < 11; ++a) EXPECT_EQ(i->alarm[a], -1);
    EXPECT_EQ(CInstance_GetAlarm(i, 11), 3);
    // Reading out of range gives -1, the same value as an alarm that is not set.
    EXPECT_EQ(CInstance_GetAlarm(i, 12), -1);
    EXPECT_EQ(CInstance_GetAlarm(i, -1), -1);
}

TEST_F(InstanceTest, MotionPairsStayConsistent)
{
    CInstance* i = Make(obj::obj_wall);
    CInstance_SetHspeed(i, 3);
    CInstance_SetVspeed(i, 4);
    // The y axis points down, so moving 3 right and 4 down is a direction below the horizontal:
    // 360 - 53.1301 = 306.8699, at speed 5.
    EXPECT_NEAR(i->direction, 306.8699, 1e-4);
    EXPECT_EQ(i->speed, 5);

    CInstance_SetSpeed(i, 2);
    CInstance_SetDirection(i, 90);
    // The cosine of 90 degrees in floating point is a tiny remainder rather than zero; without the
    // snapping, hspeed would not compare equal to 0. Upwards is negative, hence -2 for vspeed.
    EXPECT_EQ(i->hspeed, 0) << "snapped";
    EXPECT_EQ(i->vspeed, -2);

    // Directions wrap into 0 up to but not including 360: 725 - 720 = 5, and -725 + 1080 = 355.
    struct Angle {
        float in, out;
    } angles[] = {{-90, 270}, {720, 0}, {360, 0}, {725, 5}, {-360, 0}, {-725, 355}, {359.5f, 359.5f}};
    for (const Angle& a : angles) {
        CInstance_SetDirection(i, a.in);
        EXPECT_EQ(i->direction, a.out) << a.in;
        // An equality check cannot tell -0 from 0, so the sign is tested separately; -360 is an
        // input where a remainder would come out as -0.
        EXPECT_FALSE(std::signbit(i->direction)) << a.in;
    }
    // Infinity stays infinite however many turns are taken off, so wrapping by repeated
    // subtraction would never finish. The result is NaN instead.
    CInstance_SetDirection(i, std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(i->direction)) << "an infinite angle ends";

    // Writing the value a field holds changes nothing, even when the pairs
    // were made inconsistent by hand.
    CInstance_SetSpeed(i, 0);
    // Bypasses the setter, so hspeed is 7 while speed is still 0. Recomputing the pair in either
    // call below would overwrite one of the two, which shows that the setters return early on an
    // equal value.
    i->hspeed = 7;
    CInstance_SetSpeed(i, 0);
    EXPECT_EQ(i->hspeed, 7);
    CInstance_SetHspeed(i, 7);
    EXPECT_EQ(i->speed, 0);

    // Friction stops, it never reverses.
    i = Make(obj::obj_wall);
    // A speed of 0.3 with a friction of 0.5 would become -0.2 by plain subtraction; it has to stop
    // at 0, and hspeed with it.
    CInstance_SetHspeed(i, 0.3f);
    i->friction = 0.5f;
    CInstance_ApplyFrictionGravity(i);
    EXPECT_EQ(i->speed, 0);
    EXPECT_EQ(i->hspeed, 0);
    i->friction = 0.25f;
    // 1 - 0.25 = 0.75 is exact in binary, so the comparison can be an equality.
    CInstance_SetSpeed(i, 1);
    CInstance_ApplyFrictionGravity(i);
    EXPECT_EQ(i->speed, 0.75f);
    i->friction = 0;
    // Starts from rest, so one step of gravity is the whole motion: strength 1 at 270 degrees
    // gives a vspeed of +1, which is downwards.
    CInstance_SetSpeed(i, 0);
    i->gravity = 1;
    i->gravity_direction = 270;
    CInstance_ApplyFrictionGravity(i);
    EXPECT_EQ(i->vspeed, 1);
    EXPECT_EQ(i->direction, 270);
    EXPECT_EQ(i->speed, 1);
}

TEST_F(InstanceTest, TheRoomListRunsByDepthAndKeepsInsertionOrderOnTies)
{
    RoomList list = {};
    CInstance a(0, 0, 100801, obj::obj_wall, false), b(0, 0, 100802, obj::obj_wall, false), c(0, 0, 100803, obj::obj_wall, false),
        d(0, 0, 100804, obj::obj_wall, false);
    // Set before the insertion, which places an instance by its depth at that moment and records
    // it in list_depth.
    a.depth = 5;
    b.depth = 5;
    c.depth = -1;
    d.depth = 9;
    for (CInstance* i : {&a, &b, &c, &d}) RoomList_InsertByDepth(&list, i);
    std::vector<CInstance*> order;
    for (CInstance* i = list.head; i; i = i->next) order.push_back(i);
    // The lowest depth comes first. The two at depth 5 stay in the order they were inserted, a
    // before b.
    EXPECT_EQ(order, (std::vector<CInstance*>{&c, &a, &b, &d}));
    EXPECT_EQ(list.tail, &d);
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(b.list_depth, 5);
    RoomList_Unlink(&list, &a);
    RoomList_Unlink(&list, &a);
    EXPECT_EQ(list.count, 3) << "unlinking twice changes nothing";
    // Takes away the head and then the tail, which leaves b as both ends of the list.
    RoomList_Unlink(&list, &c);
    RoomList_Unlink(&list, &d);
    EXPECT_EQ(list.head, &b);
    EXPECT_EQ(list.tail, &b);
    RoomList_Unlink(&list, &b);
    EXPECT_EQ(list.head, nullptr);
    EXPECT_EQ(list.count, 0);
}

// The list against a model of its rule, over a long run of inserts by depth
// (volleys at one depth, single ones, depths that do not order), appends
// (in and out of order) and unlinks (the last inserted among them).
TEST_F(InstanceTest, TheRoomListKeepsItsRuleThroughInsertsAppendsAndUnlinks)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        bool appends;
        bool nans;
    };
    for (const Case& c : {Case{"inserts and unlinks", false, false}, Case{"with appends", true, false},
                          Case{"with NaN depths", false, true}, Case{"with both", true, true}}) {
        RoomList list = {};
        // Owns the instances for the whole case, so one that is unlinked stays valid and its id,
        // derived from the pool size, is not used again.
        std::vector<std::unique_ptr<CInstance>> pool;
        std::vector<CInstance*> model;
        // A fixed seed for each case, so that a failing step number can be reached again by
        // running the same case.
        uint32_t seed = 99;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1664525u + 1013904223u;
            // The lowest bits of a generator like this repeat after short periods; dropping eight
            // of them keeps the small remainders taken here from following a simple pattern.
            return (seed >> 8) % n;
        };
        auto make = [&](float depth) {
            pool.push_back(std::make_unique<CInstance>(0, 0, 200000 + int32_t(pool.size()), obj::obj_wall, false));
            pool.back()->depth = depth;
            return pool.back().get();
        };
        for (int step = 0; step < 3000; ++step) {
            // Of ten values, 0 to 4 insert, 5 appends when the case allows it, and the rest
            // unlink. In a case without appends, 5 unlinks as well.
            const uint32_t op = next(10);
            if (op < 5) {
                // A volley at one depth, or a single instance.
                const float depth = c.nans && next(20) == 0 ? nan : float(int(next(7)) - 3);
                const uint32_t volley = next(3) == 0 ? 1 + next(6) : 1;
                for (uint32_t k = 0; k < volley; ++k) {
                    CInstance* i = make(depth);
                    // The rule being modelled: walk back from the tail past entries that are
                    // strictly deeper, then insert. With depths -1, 5, 5, 9, a new 5 passes the 9
                    // and lands at index 3, behind its equals. Comparisons with NaN are false, so
                    // a NaN depth goes to the tail, and a NaN already in the list stops the walk.
                    size_t at = model.size();
                    while (at > 0 && model[at - 1]->list_depth > depth) --at;
                    model.insert(model.begin() + std::ptrdiff_t(at), i);
                    RoomList_InsertByDepth(&list, i);
                }
            } else if (op < 6 && c.appends) {
                CInstance* i = make(0);
                // An append goes to the tail whatever its depth, so the recorded depth is set by
                // hand to a value that may be out of order. Later inserts have to cope with a list
                // that is not sorted.
                i->list_depth = float(int(next(7)) - 3);
                model.push_back(i);
                RoomList_Append(&list, i);
            } else if (!model.empty()) {
                // The last inserted half the time, else any.
                size_t at = next(uint32_t(model.size()));
                if (next(2) == 0 && list.lastInserted)
                    at = size_t(std::find(model.begin(), model.end(), list.lastInserted) - model.begin());
                // Also checks the lastInserted pointer: if it named an instance that was already
                // unlinked, the search would end at the model's size and fail here.
                ASSERT_LT(at, model.size()) << c.name;
                RoomList_Unlink(&list, model[at]);
                model.erase(model.begin() + std::ptrdiff_t(at));
            }
            // Compares the whole forward walk after each step, so a wrong link is reported at the
            // operation that caused it.
            std::vector<CInstance*> order;
            for (CInstance* i = list.head; i; i = i->next) order.push_back(i);
            ASSERT_EQ(order, model) << c.name << ", step " << step;
            ASSERT_EQ(list.count, int32_t(model.size())) << c.name;
            ASSERT_EQ(list.tail, model.empty() ? nullptr : model.back()) << c.name;
        }
        // Empties the list while the instances still exist, because the pool is destroyed at the
        // end of this pass.
        for (CInstance* i : model) RoomList_Unlink(&list, i);
    }
}

// What the walks prefetch (three lines from the block's start) covers the
// whole block wherever it starts.
TEST_F(InstanceTest, TheBlockEveryFrameReadsIsUnderTwoLinesLong)
{
    CInstance i(0, 0, 100990, obj::obj_wall, false);
    // The block starts at bbox_dirty and runs to the end of previous. With 64-byte lines, a block
    // of at most 128 bytes that starts at offset 63 of a line ends within 191 bytes, which is
    // inside three lines. Adding a field in between, or moving one out, can break what the
    // prefetch relies on.
    const auto* first = reinterpret_cast<const char*>(&i.bbox_dirty);
    for (const char* field : {reinterpret_cast<const char*>(&i.next), reinterpret_cast<const char*>(&i.x),
                              reinterpret_cast<const char*>(&i.mask_index), reinterpret_cast<const char*>(&i.object),
                              reinterpret_cast<const char*>(&i.skeleton)})
        EXPECT_GT(field, first);
    const auto* last = reinterpret_cast<const char*>(&i.previous) + sizeof(i.previous);
    EXPECT_LE(last - first, 128);
}

TEST_F(InstanceTest, AWalkAheadKeepsTheOrderOfItsLastWalk)
{
    std::vector<std::unique_ptr<CInstance>> made;
    for (int k = 0; k < 12; ++k) made.push_back(std::make_unique<CInstance>(0, 0, 101000 + k, obj::obj_wall, false));
    // The recorded order holds the start of each instance's block, not the instance pointer, so
    // the comparisons convert first.
    auto block = [](const CInstance* i) { return reinterpret_cast<const char*>(&i->bbox_dirty); };
    std::vector<const char*> order;
    {
        // Scoped so that the walker is gone before the order is read.
        InstanceWalkAhead ahead(&order);
        for (const auto& i : made) ahead.Visit(i.get());
    }
    ASSERT_EQ(order.size(), made.size());
    for (size_t k = 0; k < made.size(); ++k) EXPECT_EQ(order[k], block(made[k].get())) << k;
    {
        // A shorter walk in another order replaces it.
        InstanceWalkAhead ahead(&order);
        // Visits 11, 10, 9, 8 and 7. Five entries must remain, so the longer order of the first
        // walk is cut down and not just overwritten at its front.
        for (size_t k = made.size(); k-- > 7;) ahead.Visit(made[k].get());
    }
    ASSERT_EQ(order.size(), 5u);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(order[k], block(made[11 - k].get())) << k;
}

TEST_F(InstanceTest, TheIdMapFindsAndForgets)
{
    CInstance* a = Make(obj::obj_wall);
    EXPECT_EQ(Instance_Find(a->id), a);
    EXPECT_EQ(Instance_Find(-5), nullptr);
    EXPECT_EQ(Instance_Find(123), nullptr);
    auto* copy = new CInstance(0, 0, 100950, obj::obj_wall, true);
    // Gives the copy the id of a, so that the insertion below puts two instances into the map
    // under one id.
    CInstance_Assign(copy, a, true);
    InstanceMap_Insert(&g_InstanceMap, copy->id, copy);
    const int32_t count = g_InstanceMap.count;
    delete copy;  // left in the map by mistake: it takes only its own entry
    // Exactly one entry goes, and the lookup still finds a. Removing by id alone could have taken
    // the wrong one.
    EXPECT_EQ(g_InstanceMap.count, count - 1);
    EXPECT_EQ(Instance_Find(a->id), a);

    auto* doomed = new CInstance(0, 0, 100960, obj::obj_wall, true);
    InstanceMap_Insert(&g_InstanceMap, 100960, doomed);
    EXPECT_TRUE(InstanceMap_Delete(&g_InstanceMap, 100960, 1));
    // The entry is gone after the first call, so a repeated delete reports false, and so does the
    // remove below.
    EXPECT_FALSE(InstanceMap_Delete(&g_InstanceMap, 100960, 1));
    EXPECT_EQ(Instance_Find(100960), nullptr);
    EXPECT_FALSE(InstanceMap_Remove(&g_InstanceMap, 100960));
}

TEST_F(InstanceTest, ChangingObjectTakesEffectInTwoHalves)
{
    CInstance* before = Make(obj::obj_wall);
    CInstance* i = Make(obj::obj_base);
    EXPECT_EQ(World_Bare().active.tail, i);
    // The first half acts at once: the object pointer, index, depth and solid flag change. The
    // object lists are left for CInstance_RefreshLists, and the instance is queued for that and
    // for a depth sort.
    CInstance_ChangeObject(i, obj::obj_probe);
    EXPECT_EQ(i->object_index, obj::obj_probe);
    EXPECT_EQ(i->object, Object_Find(obj::obj_probe));
    EXPECT_EQ(i->previous_object, Object_Find(obj::obj_base));
    EXPECT_FLOAT_EQ(i->depth, 0);
    EXPECT_EQ(i->solid, 0);
    EXPECT_TRUE(InstancePtrArray_Contains(&PendingObjectChanges, i));
    EXPECT_TRUE(InstancePtrArray_Contains(&PendingDepthSorts, i));
    EXPECT_EQ(Object_Find(obj::obj_base)->instances.count, 1) << "still on the old lists";
    EXPECT_EQ(Object_Find(obj::obj_probe)->instances.count, 0);

    CInstance_ChangeObject(i, obj::obj_walker);  // twice in one pass
    EXPECT_EQ(PendingObjectChanges.count, 1);
    // The previous object must stay the one whose lists still hold the instance. Were it replaced
    // by obj_probe, the refresh would look for the instance in the wrong lists and leave it in
    // those of obj_base.
    EXPECT_EQ(i->previous_object, Object_Find(obj::obj_base));
    CInstance_RefreshLists(i);
    EXPECT_EQ(i->previous_object, nullptr);
    EXPECT_EQ(Object_Find(obj::obj_base)->instances.count, 0);
    // The object passed through in between never received the instance.
    EXPECT_EQ(Object_Find(obj::obj_probe)->instances.count, 0);
    EXPECT_EQ(Object_Find(obj::obj_walker)->instances.count, 1);
    EXPECT_EQ(World_Bare().active.tail, i) << "re-inserted by its depth";
    EXPECT_EQ(World_Bare().active.head, before);

    // A change still pending when the instance dies leaves nothing behind.
    CInstance_ChangeObject(before, obj::obj_base);
    InstancePtrArray_Clear(&PendingObjectChanges);
    InstancePtrArray_Clear(&PendingDepthSorts);
    // Queued again by hand after the clearing, so the array holds this one entry and a count of 0
    // afterwards proves that destruction removed it.
    InstancePtrArray_Append(&PendingObjectChanges, before);
    DropAll();
    for (int32_t o : {obj::obj_wall, obj::obj_base, obj::obj_walker}) EXPECT_EQ(Object_Find(o)->instances_all.count, 0) << o;
    EXPECT_EQ(PendingObjectChanges.count, 0);
}

TEST_F(InstanceTest, AssignCopiesTheStateAndTheVariables)
{
    CInstance* src = Make(obj::obj_base, 7, 8);
    src->image_angle = 30;
    src->alarm[3] = 9;
    src->path_xstart = 99;
    src->mouse_over_state = 1;
    src->carried_over = 1;
    Value text;
    Value_SetUndefined(&text);
    Value_SetString(&text, "copied");
    Value_Assign(QXObjectBase_GetVarSlot(src, var::hp.slot), &text);
    // Drops the local hold on the string; the variable cell keeps its own.
    Value_Free(&text);

    CInstance* dst = Make(obj::obj_wall);
    // Set on both sides, so the 0 expected afterwards can be neither copied from the source nor
    // left over in the target.
    dst->carried_over = 1;
    // Done while dst still has its old id. After the assignment the entry could no longer be found
    // through dst->id.
    InstanceMap_Remove(&g_InstanceMap, dst->id);  // it takes the source's id
    CInstance_Assign(dst, src, true);
    EXPECT_EQ(dst->id, src->id);
    EXPECT_EQ(dst->object, src->object);
    EXPECT_EQ(dst->x, 7);
    EXPECT_EQ(dst->image_angle, 30);
    EXPECT_EQ(dst->alarm[3], 9);
    EXPECT_FLOAT_EQ(dst->depth, 10);
    EXPECT_EQ(dst->carried_over, 0);
    EXPECT_EQ(dst->path_xstart, 0) << "not copied";
    EXPECT_EQ(dst->mouse_over_state, 2u) << "not copied";
    Value* cell = QXObjectBase_GetVarSlot(dst, var::hp.slot);
    ASSERT_EQ(Value_Kind(cell), KIND_STRING);
    EXPECT_STREQ(cell->str->text, "copied");
    EXPECT_EQ(cell->str, QXObjectBase_GetVarSlot(src, var::hp.slot)->str) << "shared by count";
    // Taking over the source's object moves the target between lists: obj_wall loses its one
    // instance and obj_base now has two.
    EXPECT_EQ(Object_Find(obj::obj_wall)->instances.count, 0);
    EXPECT_EQ(Object_Find(obj::obj_base)->instances.count, 2);
}

TEST_F(InstanceTest, InstancesMadeLaterFindTheirObjectsVariablesInTheirBlock)
{
    CInstance* first = Make(obj::obj_walker);
    // Setting the variable on the first instance comes before the layout is read, so that the slot
    // has a place in it for instances made later.
    SetNumber(first, var::hp, 3);
    const VariableLayout* layout = VariableLayout_ForObject(obj::obj_walker);
    ASSERT_LT(var::hp.slot, layout->size);
    // Translates a variable slot into an index in an instance's block of cells. A negative value
    // would mean the variable has no cell there.
    const int32_t place = layout->place[var::hp.slot];
    ASSERT_GE(place, 0);

    CInstance* later = Make(obj::obj_walker);
    EXPECT_EQ(later->layout, layout);
    ASSERT_GT(later->layout_cell_count, place);
    EXPECT_EQ(Number(later, var::hp), -12345) << "its own cell, not yet set";
    // The general slot lookup must return the address inside the block, so both ways of reaching
    // the variable see the same cell.
    EXPECT_EQ(QXObjectBase_GetVarSlot(later, var::hp.slot), &later->layout_cells[place]);
    SetNumber(later, var::hp, 8);
    EXPECT_EQ(Number(later, var::hp), 8);
    // The layout is shared between the two instances but the cells are not: writing 8 to the later
    // one leaves 3 in the first.
    EXPECT_EQ(Number(first, var::hp), 3);
    CInstance* other = Make(obj::obj_wall);
    EXPECT_NE(other->layout, layout) << "a layout per object";
    CInstance orphan(0, 0, 100991, -7, false);
    EXPECT_EQ(orphan.layout, nullptr) << "no object, no layout";
}

TEST_F(InstanceTest, ReactivationWithTheSpatialIndexQueuesTheInstance)
{
    CInstance* i = Make(obj::obj_wall);
    g_GameOptions.spatialIndex = true;
    ClearDirt(i);
    // Deactivating does not queue the instance, whereas reactivating puts it on both dirty lists
    // without its position having changed.
    CInstance_SetDeactivated(i, true);
    EXPECT_FALSE(OnDirtyLists(i));
    CInstance_SetDeactivated(i, false);
    EXPECT_TRUE(OnDirtyLists(i));
    EXPECT_EQ(i->deactivated, 0);
}

TEST_F(InstanceTest, DestructionLeavesNoListHoldingTheInstance)
{
    // A grandchild is counted in instances_all of three objects, so destruction has to climb the
    // whole chain of parents to clear them.
    auto* i = new CInstance(0, 0, 100970, obj::obj_grandchild, true);
    InstancePtrArray_Append(&PendingActivations, i);
    InstancePtrArray_AppendOnce(&PendingDepthSorts, i);
    CInstance_MarkSpatialDirty(i);
    // Taken just before the delete, so the check below does not depend on how many other objects
    // hold slots.
    const int32_t slots = g_ObjectSlotTable.count;
    delete i;
    EXPECT_EQ(PendingActivations.count, 0);
    EXPECT_EQ(PendingDepthSorts.count, 0);
    EXPECT_EQ(SpatialDirtyList.count, 0);
    EXPECT_EQ(CollisionDirtyList.count, 0);
    EXPECT_EQ(g_ObjectSlotTable.count, slots - 1);
    for (int32_t o : {obj::obj_base, obj::obj_child, obj::obj_grandchild}) EXPECT_EQ(Object_Find(o)->instances_all.count, 0);
}

}  // namespace
