// Room layers: order by depth, depth changes, ids, elements and their
// lookups, instances bound to layers, and tilemap resizing and pixel lookups.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runner/background/background.h"
#include "runner/core/console.h"
#include "runner/core/thread.h"
#include "runner/layer/layers.h"
#include "runner/object/instance.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Gives each test an empty room and id counters at zero, so ids can be written as plain numbers.
// Instances from NewInstance start on no layer, and the test binds them through the call it wants
// to check.
class Layers : public ::testing::Test {
protected:
    CGameRoom* room = nullptr;

    void SetUp() override
    {
        Console_BeginCapture();
        // With these three at zero the first layer made at run time gets id 1 and the first
        // element gets id 0.
        Layer_LargestLoadedId = 0;
        Layer_LastIssuedId = 0;
        Layer_NextElementId = 0;
        room = new CGameRoom();
        Run_LayeredRooms = true;
    }
    void TearDown() override
    {
        // The room goes before the backgrounds, since its tilemaps refer to them by number.
        delete room;
        Run_LayeredRooms = false;
        Background_FreeAll();
        Console_TakeCapture();
    }

    // An instance on no layer yet.
    CInstance* NewInstance()
    {
        // In a layered room creation would place the instance on a layer at once. The flag is off
        // for this one call and must be back on before the test goes on.
        Run_LayeredRooms = false;
        CInstance* i = Room_CreateInstance(room, 0, 0, -1);
        Run_LayeredRooms = true;
        return i;
    }

    // Layer ids in list order, which is shallowest first. A room that has no layer list yet gives
    // an empty result.
    std::vector<int32_t> Ids() const
    {
        std::vector<int32_t> out;
        if (room->layers)
            for (CLayer* l = room->layers->first; l; l = l->next) out.push_back(l->id);
        return out;
    }
    static std::vector<int32_t> ElementIds(const CLayer* l)
    {
        std::vector<int32_t> out;
        for (CLayerElement* e = l->first; e; e = e->next) out.push_back(e->id);
        return out;
    }
    // The links agree both ways and with the count.
    void ExpectListSound() const
    {
        if (!room->layers) return;
        int32_t n = 0;
        CLayer* previous = nullptr;
        for (CLayer* l = room->layers->first; l; l = l->next, ++n) {
            EXPECT_EQ(l->previous, previous);
            // Equal depths are allowed, so the check is less or equal rather than strictly less.
            if (previous) EXPECT_LE(previous->depth, l->depth);
            previous = l;
        }
        // After the loop this is the final layer, or null when the list is empty, and last must
        // agree in both cases.
        EXPECT_EQ(room->layers->last, previous);
        EXPECT_EQ(room->layers->count, n);
    }
};

TEST_F(Layers, OrderedByDepthWithTheNewestLastAmongEquals)
{
    CLayer* older = Layer_Create(room, 100, "Older");
    CLayer* newer = Layer_Create(room, 100, nullptr);
    CLayer* front = Layer_Create(room, 50, "front");
    EXPECT_EQ(older->id, 1);
    EXPECT_EQ(newer->id, 2);
    // Depth 50 comes ahead of the two at 100, and those two keep the order in which they were
    // made.
    EXPECT_EQ(Ids(), (std::vector<int32_t>{front->id, older->id, newer->id}));
    ExpectListSound();
    EXPECT_EQ(Layer_FindInRoom(room, 2), newer);
    EXPECT_EQ(Layer_FindInRoom(room, 9), nullptr);
    // Names are compared without regard to case but must match in full, so "Olde" finds nothing. A
    // null name finds nothing either, even though the second layer was made without a name.
    EXPECT_EQ(Layer_FindByName(room, "OLDER"), older);
    EXPECT_EQ(Layer_FindByName(room, "Olde"), nullptr);
    EXPECT_EQ(Layer_FindByName(room, nullptr), nullptr);
    // Of two layers at the same depth the first in the list is returned. Passing true limits the
    // search to dynamic layers, and neither of these is one. The depth must match exactly, so 75
    // finds nothing.
    EXPECT_EQ(Layer_FindByDepth(room, 100, false), older);
    EXPECT_EQ(Layer_FindByDepth(room, 100, true), nullptr);
    EXPECT_EQ(Layer_FindByDepth(room, 75, false), nullptr);
}

TEST_F(Layers, RunTimeIdsFollowTheLargestLoadedId)
{
    Layer_LargestLoadedId = 57;
    // One above the largest loaded id, 57 + 1. Ordinary and dynamic layers draw on the same
    // counter, so the dynamic one gets 59.
    EXPECT_EQ(Layer_Create(room, 0, nullptr)->id, 58);
    EXPECT_EQ(Layer_CreateDynamic(room, 0)->id, 59);
}

TEST_F(Layers, SetDepthMovesBeforeOrAfterTheLayersOfTheNewDepth)
{
    CLayer* a = Layer_Create(room, 10, nullptr);
    CLayer* b = Layer_Create(room, 20, nullptr);
    CLayer* c = Layer_Create(room, 30, nullptr);
    CLayer* d = Layer_Create(room, 40, nullptr);
    // The steps build on each other: every order listed is the state the next step starts from.
    const struct {
        CLayer* layer;
        int32_t depth;
        std::vector<CLayer*> order;
    } kSteps[] = {
        {d, 20, {a, d, b, c}},  // shallower: before the layers of its new depth
        {a, 30, {d, b, c, a}},  // deeper: after them
        {c, 5, {c, d, b, a}},   // to the front
        {c, 99, {d, b, a, c}},  // to the end
        {b, 20, {d, b, a, c}},  // unchanged
        {d, 25, {b, d, a, c}},
    };
    // The last step shows the rule with no layer at the new depth: d goes from 20 to 25 and lands
    // after b at 20 and before a at 30.
    for (const auto& s : kSteps) {
        Layer_SetDepth(room, s.layer, s.depth);
        std::vector<int32_t> want;
        for (CLayer* l : s.order) want.push_back(l->id);
        EXPECT_EQ(Ids(), want) << "layer " << s.layer->id << " to " << s.depth;
        ExpectListSound();
    }
}

TEST_F(Layers, ElementsGoToTheFrontAndAreFoundById)
{
    CLayer* l = Layer_Create(room, 0, nullptr);
    const int32_t s = Layer_AddNewElement(room, l, LayerElement_New(kLayerSprite), true);
    const int32_t t = Layer_AddNewElement(room, l, LayerElement_New(kLayerTilemap), true);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(t, 1);
    // A new element goes to the front of the list, so the one added second is listed first.
    EXPECT_EQ(ElementIds(l), (std::vector<int32_t>{t, s}));
    CLayer* holder = nullptr;
    // The third argument receives the layer that holds the element. It may be null when only the
    // element is wanted.
    CLayerElement* e = Room_FindLayerElement(room, s, &holder);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, kLayerSprite);
    EXPECT_EQ(holder, l);
    EXPECT_TRUE(e->ready);

    // At a depth without a layer: a dynamic one is made only when asked.
    CLayerElement* refused = LayerElement_New(kLayerParticleSystem);
    // Without permission to make a layer the call returns -1 and leaves the element with the
    // caller, who has to dispose of it.
    EXPECT_EQ(Layer_AddNewElementAtDepth(room, 7, refused, true, false), -1);
    LayerElement_Dispose(refused);
    const int32_t p = Layer_AddNewElementAtDepth(room, 7, LayerElement_New(kLayerParticleSystem), true, true);
    CLayer* dynamic = nullptr;
    ASSERT_NE(Room_FindLayerElement(room, p, &dynamic), nullptr);
    EXPECT_TRUE(dynamic->dynamic);
    EXPECT_EQ(dynamic->depth, 7);

    // Moving keeps the lookup entry.
    Layer_MoveElement(room, e, dynamic);
    // A moved element goes to the front of its new layer, like a newly added one, so it is listed
    // ahead of p.
    EXPECT_EQ(ElementIds(dynamic), (std::vector<int32_t>{s, p}));
    EXPECT_EQ(ElementIds(l), (std::vector<int32_t>{t}));
    // The id still leads to the same record, and the holder reported is now the layer it moved to.
    ASSERT_EQ(Room_FindLayerElement(room, s, &holder), e);
    EXPECT_EQ(holder, dynamic);

    // The last element of a dynamic layer takes the layer with it.
    const int32_t dynamicId = dynamic->id;
    Layer_DestroyElement(room, s, true, false);
    // One element, p, is still on the layer, so the layer has to stay.
    EXPECT_NE(Layer_FindInRoom(room, dynamicId), nullptr);
    Layer_DestroyElement(room, p, true, false);
    // Looked up by the saved id, since the layer's record may no longer be read once its last
    // element is gone.
    EXPECT_EQ(Layer_FindInRoom(room, dynamicId), nullptr);
    EXPECT_EQ(Room_FindLayerElement(room, p, nullptr), nullptr);
    ExpectListSound();
}

TEST_F(Layers, AnInstancePlacedByDepthMovesWithItsDepth)
{
    CInstance* i = NewInstance();
    ASSERT_NE(i, nullptr);
    // Neither bound nor given a layer id, so the depth alone decides where the instance goes.
    i->on_layer = 0;
    i->layer = -1;
    i->depth = 12.7f;
    Layer_PlaceInstance(room, i);
    CLayer* at12 = Layer_FindByDepth(room, 12, true);
    ASSERT_NE(at12, nullptr);
    EXPECT_EQ(i->layer, at12->id);
    EXPECT_TRUE(i->on_layer);
    // The fraction is cut off for the layer's depth, 12.7 to 12, and the instance takes over that
    // whole number.
    EXPECT_EQ(i->depth, 12.0f);
    EXPECT_EQ(Layer_FindInstanceLayerId(room, i->id), at12->id);

    const int32_t at12Id = at12->id;
    // Truncation goes towards zero, so -3.9 belongs to depth -3. Rounding down would give -4.
    i->depth = -3.9f;
    Layer_UpdateInstanceDepth(room, i);
    EXPECT_EQ(Layer_FindInRoom(room, at12Id), nullptr) << "the emptied dynamic layer goes";
    CLayer* atMinus3 = Layer_FindByDepth(room, -3, true);
    ASSERT_NE(atMinus3, nullptr);
    EXPECT_EQ(i->layer, atMinus3->id);
    EXPECT_EQ(atMinus3->count, 1);
    ExpectListSound();
}

TEST_F(Layers, InstancesMadeInALayeredRoomGoOnTheLayerOfTheirDepth)
{
    CInstance* i = Room_CreateInstanceAtDepth(room, 0, 0, -1, 40.5f);
    // 40.5 is cut to 40, and the layer found there is a dynamic one made for this instance.
    CLayer* l = Layer_FindByDepth(room, 40, true);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(i->layer, l->id);
    Run_LayeredRooms = false;
    CInstance* j = Room_CreateInstanceAtDepth(room, 0, 0, -1, 40.5f);
    EXPECT_FALSE(j->on_layer) << "old-style rooms have no layers";
    // The second instance has the same depth, but the existing layer must not take it in while
    // layered rooms are off.
    EXPECT_EQ(l->count, 1);
}

TEST_F(Layers, AnInstanceWithALayerIdJoinsThatLayerAndTakesItsDepth)
{
    CLayer* named = Layer_Create(room, 300, "things");
    CInstance* i = NewInstance();
    i->on_layer = 0;
    i->layer = named->id;
    // Differs from the layer's 300 on purpose: when a layer id is given, the layer's depth wins
    // and the instance's own is overwritten.
    i->depth = 5;
    Layer_PlaceInstance(room, i);
    EXPECT_EQ(i->layer, named->id);
    EXPECT_EQ(i->depth, 300.0f);
    EXPECT_EQ(named->count, 1);
    EXPECT_EQ(room->layers->count, 1) << "no dynamic layer is made";
}

TEST_F(Layers, AddingAnInstanceTwiceChangesNothing)
{
    CLayer* l = Layer_Create(room, 0, nullptr);
    CInstance* i = NewInstance();
    i->on_layer = 0;
    i->layer = -1;
    Layer_AddInstance(room, l, i);
    // The first call set on_layer, so the second has nothing to do.
    Layer_AddInstance(room, l, i);
    EXPECT_EQ(l->count, 1);
    // A bound element for the instance: a second add is refused with a line.
    i->on_layer = 0;
    // Throws away what was captured so far, so that the search below sees only the line printed by
    // the next add.
    Console_TakeCapture();
    Console_BeginCapture();
    // on_layer was cleared by hand, but the layer still holds an element for this instance. The
    // add must notice that, refuse, and print the message.
    Layer_AddInstance(room, l, i);
    EXPECT_EQ(l->count, 1);
    EXPECT_NE(Console_TakeCapture().find("Attempting to add instance " + std::to_string(i->id) +
                                         " multiple times to a layer"),
              std::string::npos);
    // The check above ended the capture, so a new one is started for TearDown to take.
    Console_BeginCapture();
}

TEST_F(Layers, DeactivatedInstancesLieAtTheEnd)
{
    CLayer* l = Layer_Create(room, 0, nullptr);
    std::vector<CInstance*> in;
    for (int n = 0; n < 3; ++n) {
        CInstance* i = NewInstance();
        i->on_layer = 0;
        i->layer = -1;
        Layer_AddInstance(room, l, i);
        in.push_back(i);
    }
    auto order = [&] {
        std::vector<int32_t> out;
        for (CLayerElement* e = l->first; e; e = e->next) out.push_back(e->instanceId);
        return out;
    };
    EXPECT_EQ(order(), (std::vector<int32_t>{in[2]->id, in[1]->id, in[0]->id}));
    in[2]->deactivated = 1;
    Layer_UpdateInstanceOrder(room, in[2]);
    // The deactivated instance moves behind the active ones, whose order among themselves is
    // unchanged.
    EXPECT_EQ(order(), (std::vector<int32_t>{in[1]->id, in[0]->id, in[2]->id}));
    in[2]->deactivated = 0;
    Layer_UpdateInstanceOrder(room, in[2]);
    // Once active again, the instance goes back to the front.
    EXPECT_EQ(order(), (std::vector<int32_t>{in[2]->id, in[1]->id, in[0]->id}));

    in[2]->deactivated = 1;
    in[1]->deactivated = 1;
    Layer_MoveDeactivatedToEnd(l);
    // The call works on the flags of the whole layer. The two deactivated instances end up in
    // reverse: 2 lay before 1, and now 1 lies before 2.
    EXPECT_EQ(order(), (std::vector<int32_t>{in[0]->id, in[1]->id, in[2]->id}));
}

TEST_F(Layers, DestroyingALayerDestroysItsInstances)
{
    CLayer* l = Layer_Create(room, 0, nullptr);
    CInstance* a = NewInstance();
    CInstance* b = NewInstance();
    for (CInstance* i : {a, b}) {
        i->on_layer = 0;
        i->layer = -1;
        Layer_AddInstance(room, l, i);
    }
    // A sprite among the instances, so the layer is destroyed with elements of more than one kind
    // on it.
    Layer_AddNewElement(room, l, LayerElement_New(kLayerSprite), true);
    const int32_t id = l->id;
    Layer_Destroy(room, id);
    EXPECT_EQ(Layer_FindInRoom(room, id), nullptr);
    // The instances are marked and unbound but can still be read, which the checks on on_layer and
    // layer rely on.
    EXPECT_TRUE(a->marked);
    EXPECT_TRUE(b->marked);
    EXPECT_FALSE(a->on_layer);
    EXPECT_EQ(a->layer, -1);
    EXPECT_EQ(Layer_FindInstanceLayerId(room, a->id), -1);
    // The list itself stays, with no layers in it. Clearing the whole room is different and
    // removes the list too.
    EXPECT_EQ(room->layers->count, 0);
    Layer_Destroy(room, id);  // gone already: nothing
}

TEST_F(Layers, ClearingTheRoomUnbindsWithoutDestroying)
{
    CLayer* l = Layer_Create(room, 0, "x");
    CInstance* a = NewInstance();
    a->on_layer = 0;
    a->layer = -1;
    Layer_AddInstance(room, l, a);
    Layer_ClearRoom(room);
    EXPECT_EQ(room->layers, nullptr);
    // Here is the difference from Layer_Destroy, which marks the instances of the layer. Clearing
    // only takes them off it.
    EXPECT_FALSE(a->marked);
    EXPECT_FALSE(a->on_layer);
    // A lookup in a room without a layer list gives null.
    EXPECT_EQ(Layer_FindInRoom(room, 1), nullptr);
}

TEST_F(Layers, EveryFrameLayersMoveAndTilemapsAnimate)
{
    const int32_t set = Background_AddEmpty();
    Background_Data(set)->frameTime = 1000000 / 15;  // 15 frames a second
    Background_Data(set)->framesPerTile = 4;
    // At 60 steps a second and 15 tile frames a second each update moves the animation on by 15 /
    // 60, a quarter of a frame.
    TimingSource_SetRate(&g_GlobalTiming, 60);
    CLayer* l = Layer_Create(room, 0, nullptr);
    l->hspeed = 1.5f;
    l->vspeed = -2;
    CLayerElement* t = LayerElement_New(kLayerTilemap);
    t->tileset = set;
    Layer_AddNewElement(room, l, t, true);
    // Behind the element of a deactivated instance: the walk never gets here.
    CInstance* sleeper = NewInstance();
    Layer_AddInstance(room, l, sleeper);
    sleeper->deactivated = 1;
    Layer_MoveDeactivatedToEnd(l);
    CLayerElement* hidden = LayerElement_New(kLayerSprite);
    // The id is taken from the counter by hand because Layer_AddElement is used here.
    // Layer_AddNewElement would put the element at the front, ahead of the sleeper.
    hidden->id = Layer_NextElementId++;
    hidden->speedType = 1;
    Layer_AddElement(room, l, hidden, true);

    // Seventeen updates move the layer by 17 * 1.5 = 25.5 and 17 * -2 = -34, and carry the
    // animation to 4.25 frames, just past one full cycle of 4.
    for (int n = 0; n < 17; ++n) Room_UpdateLayers(room);
    EXPECT_FLOAT_EQ(l->x, 25.5f);
    EXPECT_FLOAT_EQ(l->y, -34);
    // The frame time was an integer division that drops a fraction, so the result is compared with
    // a tolerance.
    EXPECT_NEAR(t->frame, 0.25f, 1e-4) << "17 quarter frames wrap at 4";
    EXPECT_EQ(hidden->imageIndex, 0);

    Run_LayeredRooms = false;
    Room_UpdateLayers(room);
    EXPECT_FLOAT_EQ(l->x, 25.5f) << "old-style data moves no layers";
}

TEST_F(Layers, TilemapResizeKeepsCellsAndRefusesHugeSizes)
{
    CLayerElement* t = LayerElement_New(kLayerTilemap);
    ASSERT_TRUE(Tilemap_Resize(t, 3, 2));
    // Cells are stored row by row, so the first row is 1, 2, 3 and the second is 4, 5, 6.
    for (int32_t i = 0; i < 6; ++i) t->tiles[i] = uint32_t(i + 1);
    ASSERT_TRUE(Tilemap_Resize(t, 4, 3));
    const std::vector<uint32_t> grown(t->tiles, t->tiles + 12);
    // Each cell keeps its column and row, not its index: 4 moves from index 3 to index 4 because
    // rows are now four wide. The new column and the new row are filled with 0.
    EXPECT_EQ(grown, (std::vector<uint32_t>{1, 2, 3, 0, 4, 5, 6, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(Tilemap_Resize(t, 0, 3));
    // A width of 0 is raised to 1, so the first column remains: 1 and 4 from the old rows and 0
    // from the added one.
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(std::vector<uint32_t>(t->tiles, t->tiles + 3), (std::vector<uint32_t>{1, 4, 0}));

    // The cell count would be 10,000,000,000, more than 32 bits can hold. A refused resize must
    // leave the size and the cells exactly as they were.
    EXPECT_FALSE(Tilemap_Resize(t, 100000, 100000));
    EXPECT_FALSE(Tilemap_Resize(t, 2147483647, 2147483647));
    EXPECT_EQ(t->width, 1);
    EXPECT_EQ(t->height, 3);
    EXPECT_EQ(t->tiles[1], 4u);

    CLayer* l = Layer_Create(room, 0, nullptr);
    // From here on the element belongs to the layer, so the test does not dispose of it itself.
    Layer_AddNewElement(room, l, t, true);
    Layer_ClearRoom(room);  // frees the cells (the sanitizer checks)
}

TEST_F(Layers, CellAtPixel)
{
    const int32_t set = Background_AddEmpty();
    Background_Data(set)->tileWidth = 16;
    Background_Data(set)->tileHeight = 8;
    CLayerElement* t = LayerElement_New(kLayerTilemap);
    t->tileset = set;
    t->x = 10;
    ASSERT_TRUE(Tilemap_Resize(t, 4, 2));
    CLayer* l = Layer_Create(room, 0, nullptr);
    l->x = 5;
    Layer_AddNewElement(room, l, t, true);
    // The map starts at x = 5 + 10 = 15, layer plus element, and measures 4 * 16 by 2 * 8 pixels.
    // It therefore covers x from 15 up to but not including 79, and y from 0 up to but not
    // including 16. For 30.9 the column is 15.9 / 16, so 0, and at 31 it becomes 1.
    const struct {
        float x, y;
        bool found;
        int32_t column, row;
    } kCases[] = {
        {15, 0, true, 0, 0},   {30.9f, 7.9f, true, 0, 0}, {31, 8, true, 1, 1}, {78.9f, 15.9f, true, 3, 1},
        {79, 0, false, 0, 0},  // the right edge
        {14.9f, 0, false, 0, 0}, {20, 16, false, 0, 0}, {20, -0.1f, false, 0, 0},
    };
    // The points just left of and above the map matter most: an offset of -0.1 divided by the tile
    // size would truncate to cell 0, so negative offsets have to be refused.
    for (const auto& c : kCases) {
        int32_t column = -1, row = -1;
        EXPECT_EQ(Tilemap_CellAtPixel(t, l, c.x, c.y, &column, &row), c.found) << c.x << "," << c.y;
        if (c.found) {
            EXPECT_EQ(column, c.column) << c.x;
            EXPECT_EQ(row, c.row) << c.y;
        }
    }
    // A tile set of zero tile width has no cells.
    Background_Data(set)->tileWidth = 0;
    int32_t column = 0, row = 0;
    // The point lay in cell 0, 0 a moment ago. With a tile width of 0 the column would need a
    // division by zero, so the call must report no cell.
    EXPECT_FALSE(Tilemap_CellAtPixel(t, l, 15, 0, &column, &row));
}

}  // namespace
