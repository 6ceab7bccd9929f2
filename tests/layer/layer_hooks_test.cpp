// Instances and layers over a room's life: destruction, deactivation, depth
// changes, the layer variable, room start and end.
#include <vector>

#include <gtest/gtest.h>

#include "runner/code/value.h"
#include "runner/code/variables.h"
#include "runner/core/console.h"
#include "runner/layer/layer_draw.h"
#include "runner/layer/layers.h"
#include "runner/object/builtin_variables.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/world.h"
#include "runner/particle/particle.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"
#include "runner/app/run.h"

namespace {

// Gives each test an empty room that is also the current one, with layered rooms switched on, and
// puts the globals back afterwards.
class LayerHooks : public ::testing::Test {
protected:
    CGameRoom* room = nullptr;

    void SetUp() override
    {
        Console_BeginCapture();
        // The id counters are globals, so without this the ids issued in one test would depend on
        // the tests run before it.
        Layer_LargestLoadedId = Layer_LastIssuedId = Layer_NextElementId = 0;
        room = new CGameRoom();
        Run_CurrentRoom = room;
        Run_LayeredRooms = true;
    }
    void TearDown() override
    {
        // Cleared before the delete so that the global does not point at a freed room.
        Run_CurrentRoom = nullptr;
        delete room;
        Run_LayeredRooms = false;
        // The script instance hangs off a global and not off the room, so deleting the room is not
        // relied on to remove it.
        Layer_DeleteScriptInstance();
        Console_TakeCapture();
    }
    std::vector<int32_t> InstanceOrder(const CLayer* l) const
    {
        std::vector<int32_t> out;
        for (const CLayerElement* e = l->first; e; e = e->next) out.push_back(e->instanceId);
        return out;
    }
    // Reads through the variable's getter and not the field i->layer, as the two can differ: on a
    // dynamic layer the getter gives -1 while the field holds the layer's id.
    double LayerVariable(CInstance* i)
    {
        const int32_t id = Variable_FindBuiltin("layer");
        Value v;
        Value_SetUndefined(&v);
        EXPECT_TRUE(Variable_Get(i, id, 0, &v));
        return v.real;
    }
    void SetLayerVariable(CInstance* i, double n)
    {
        const int32_t id = Variable_FindBuiltin("layer");
        Value v;
        v.kind = KIND_NUMBER;
        v.flags = 0;
        v.real = n;
        Variable_Set(i, id, 0, &v);
    }
};

TEST_F(LayerHooks, DestroyedInstancesLeaveTheirLayer)
{
    CInstance* a = Room_CreateInstanceAtDepth(room, 0, 0, -1, 40);
    CInstance* b = Room_CreateInstanceAtDepth(room, 0, 0, -1, 40);
    CLayer* l = Layer_FindByDepth(room, 40, true);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->count, 2);
    // Kept apart from l because the second removal deletes the layer, after which l must not be
    // read.
    const int32_t layerId = l->id;
    // Marking does not unlink by itself: the mark and the pending count are set together, and
    // Room_RemoveMarkedInstances does the work.
    a->marked = 1;
    ++PendingDestroyCount;
    Room_RemoveMarkedInstances();
    ASSERT_EQ(Layer_FindInRoom(room, layerId), l);
    EXPECT_EQ(InstanceOrder(l), (std::vector<int32_t>{b->id}));
    // The last instance gone, the dynamic layer goes too.
    b->marked = 1;
    ++PendingDestroyCount;
    Room_RemoveMarkedInstances();
    EXPECT_EQ(Layer_FindInRoom(room, layerId), nullptr);
}

TEST_F(LayerHooks, DeactivatedInstancesMoveToTheEndOfTheirLayer)
{
    CLayer* l = Layer_Create(room, 10, "things");
    std::vector<CInstance*> made;
    for (int n = 0; n < 3; ++n) made.push_back(Room_CreateInstanceOnLayer(room, 0, 0, -1, l));
    // New elements go to the front: newest first.
    EXPECT_EQ(InstanceOrder(l), (std::vector<int32_t>{made[2]->id, made[1]->id, made[0]->id}));
    EXPECT_FLOAT_EQ(made[0]->depth, 10);
    // From 2, 1, 0 the deactivated instance 2 goes to the back, giving 1, 0, 2. Reactivating it
    // brings it to the front again.
    CInstance_SetDeactivated(made[2], true);
    EXPECT_EQ(InstanceOrder(l), (std::vector<int32_t>{made[1]->id, made[0]->id, made[2]->id}));
    CInstance_SetDeactivated(made[2], false);
    EXPECT_EQ(InstanceOrder(l).front(), made[2]->id);
}

TEST_F(LayerHooks, DepthChangesMoveToDynamicLayersOfTheTruncatedDepth)
{
    CInstance* i = Room_CreateInstanceAtDepth(room, 0, 0, -1, 0);
    // The fraction is cut towards zero, so -3.9 belongs to layer -3 and not -4. The cases run in
    // order on one instance: -3.2 finds it already on layer -3, so nothing moves and the exact
    // depth stays.
    const struct {
        double depth;
        int32_t layerDepth;
        float after;  // a move takes the layer's whole depth; staying keeps the value
    } kCases[] = {{12.7, 12, 12}, {-3.9, -3, -3}, {-3.2, -3, -3.2f}, {40, 40, 40}};
    for (const auto& c : kCases) {
        InstanceVar_SetDepth(i, c.depth);
        const CLayer* l = Layer_FindInRoom(room, i->layer);
        ASSERT_NE(l, nullptr) << c.depth;
        EXPECT_EQ(l->depth, c.layerDepth) << c.depth;
        EXPECT_TRUE(l->dynamic);
        EXPECT_FLOAT_EQ(i->depth, c.after) << c.depth;
    }
    // Only the layer at 40 is left: emptied dynamic layers go.
    ASSERT_EQ(room->layers->count, 1);
    EXPECT_EQ(room->layers->first->depth, 40);
}

TEST_F(LayerHooks, LayerVariableHidesDynamicLayersAndMovesInstances)
{
    // The helpers look "layer" up by name, so the builtins have to be registered before either is
    // used.
    Variable_RegisterInstanceBuiltins();
    CLayer* named = Layer_Create(room, 5, "named");
    CInstance* i = Room_CreateInstanceAtDepth(room, 0, 0, -1, 7);
    EXPECT_EQ(LayerVariable(i), -1);  // on a dynamic layer
    SetLayerVariable(i, named->id);
    EXPECT_EQ(LayerVariable(i), named->id);
    EXPECT_EQ(Layer_FindInstanceLayerId(room, i->id), named->id);
    // A layer that does not exist is kept as the id, off every layer.
    SetLayerVariable(i, 999);
    EXPECT_EQ(i->layer, 999);
    EXPECT_EQ(LayerVariable(i), -1);
    EXPECT_EQ(named->count, 0);
}

TEST_F(LayerHooks, RoomStartBindsElementsAndRoomEndReleasesThem)
{
    CLayer* l = Layer_Create(room, 3, "holders");
    l->endScript = 4;
    Layer_EnsureScriptInstance();
    // As a copied template leaves it: an element naming an instance id, unbound.
    CInstance* bound = Room_CreateInstanceAtDepth(room, 0, 0, -1, 3);
    // Creation at a depth puts the instance on a layer, so it is taken off again to leave one that
    // only the element's id refers to.
    Layer_RemoveInstance(room, bound);
    CLayerElement* e = LayerElement_New(kLayerInstance);
    e->instanceId = bound->id;
    Layer_AddNewElement(room, l, e, false);
    EXPECT_EQ(e->instance, nullptr);
    // No element names this instance, so room start has to find it a layer by its depth of 9.
    CInstance* loose = Room_CreateInstanceAtDepth(room, 0, 0, -1, 9);
    Layer_RemoveInstance(room, loose);

    Layer_RoomStart(room);
    EXPECT_EQ(e->instance, bound);
    EXPECT_EQ(bound->layer, l->id);
    EXPECT_TRUE(bound->on_layer);
    ASSERT_TRUE(loose->on_layer);
    EXPECT_EQ(Layer_FindInRoom(room, loose->layer)->depth, 9);

    Layer_RoomEnd(room);
    // Only the link is cut: the element keeps its instanceId, and the instance itself lives on
    // with layer -1.
    EXPECT_EQ(e->instance, nullptr);
    EXPECT_FALSE(bound->on_layer);
    EXPECT_EQ(bound->layer, -1);
    EXPECT_EQ(Layer_ScriptInstance, nullptr);
    // The element stays for the room's next start.
    EXPECT_EQ(l->count, 1);
}

}  // namespace

namespace {

// The systems' elements as a layer lists them.
std::vector<int32_t> Systems(const CLayer* l)
{
    std::vector<int32_t> out;
    // A null layer gives an empty list, so a failed depth lookup can be passed straight in.
    for (const CLayerElement* e = l ? l->first : nullptr; e; e = e->next)
        if (e->kind == kLayerParticleSystem) out.push_back(e->system);
    return out;
}

TEST_F(LayerHooks, ParticleSystemsLiveOnLayers)
{
    CLayer* fx = Layer_Create(room, 30, "fx");
    const int32_t onLayer = ParticleSystem_Create(fx->id, 0);
    // With layer -1 the system lands on the layer of depth 0. The second argument decides its fate
    // at room end: made with 1 it outlives ParticleSystem_DetachAll, while onLayer, made with 0,
    // does not.
    const int32_t kept = ParticleSystem_Create(-1, 1);
    ASSERT_GE(onLayer, 0);
    EXPECT_EQ(Systems(fx), (std::vector<int32_t>{onLayer}));
    EXPECT_EQ(ParticleSystem_GetLayer(onLayer), fx->id);
    EXPECT_EQ(Systems(Layer_FindByDepth(room, 0, false)), (std::vector<int32_t>{kept}));
    EXPECT_EQ(ParticleSystem_Create(fx->id + 100, 0), -1) << "a layer the room lacks";

    // A new depth takes the system to the layer of that whole depth.
    ParticleSystem_SetDepth(kept, -7.6f);
    // Cut towards zero as for instances: -7.6 gives layer -7.
    EXPECT_EQ(Systems(Layer_FindByDepth(room, -7, false)), (std::vector<int32_t>{kept}));
    // The emptied layer is still found here, with no elements, whereas a dynamic layer goes with
    // its last instance.
    EXPECT_EQ(Layer_FindByDepth(room, 0, false)->count, 0);
    ParticleSystem_SetLayer(kept, fx->id);
    EXPECT_EQ(Systems(fx), (std::vector<int32_t>{kept, onLayer}));

    // Room end: elements go, systems made for the room go with them.
    ParticleSystem_DetachAll();
    EXPECT_TRUE(Systems(fx).empty());
    EXPECT_FALSE(ParticleSystem_Exists(onLayer));
    ASSERT_TRUE(ParticleSystem_Exists(kept));
    ParticleSystem_AttachAll();
    // No element tied the system to fx between the two calls, so its layer has to be remembered by
    // the system side for it to return here.
    EXPECT_EQ(Systems(fx), (std::vector<int32_t>{kept}));
    ParticleSystem_Destroy(kept);
    EXPECT_TRUE(Systems(fx).empty());
}

}  // namespace
