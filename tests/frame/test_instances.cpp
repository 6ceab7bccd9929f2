// Creation and destruction in a running room, the removal of marked
// instances, and the pending changes a pass leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/error_fixture.h"
#include "runner/code/builtins.h"
#include "runner/core/memory.h"
#include "runner/object/events.h"
#include "runner/code/codetable.h"
#include "runner/app/game_data.h"
#include "runner/object/game_object.h"
#include "runner/object/instance.h"
#include "runner/object/instance_create.h"
#include "runner/object/pending.h"
#include "runner/object/world.h"
#include "runner/object/bare_world.h"
#include "runner/app/frame_step.h"
#include "runner/app/register_builtins.h"
#include "runner/object/object_table.h"
#include "runner/app/room_change.h"
#include "runner/run/rooms.h"
#include "runner/run/camera.h"
#include "runner/run/timelines.h"
#include "runner/sprite/sprite.h"

namespace {

// Creates, destroys, deactivates and moves instances in a hand-built room and checks what each
// call changes at once and what waits for the end of a pass. The fixture installs three objects
// and an empty current room, and the tests call the runner's functions directly in the order a
// frame would need. Marks, flags and depths are written first; Room_RemoveMarkedInstances and
// Run_ProcessPending then bring the room and object lists into line. Later fixtures build on this
// one, adding a timeline, or a code table whose functions count the events raised, so their SetUp
// runs the base first.
class InstancesInRoom : public ErrorFixture {
protected:
    void SetUp() override
    {
        ErrorFixture::SetUp();
        World_BareClear();
        // 2 is a child of 0; 1 stands alone.
        World_Bare().objects = {{"base"}, {"other"}, {"child", 0}};
        // The objects were assigned straight into the bare world, so the lists derived from them
        // are rebuilt here, before an instance is made.
        Object_RebuildLists();
        // This count and the id counter are globals that outlive a test. Creation steps the
        // counter before using it, so a reset to 100000 makes the first id 100001.
        PendingDestroyCount = 0;
        NextInstanceId = 100000;
        // The fixture owns this room and deletes it in TearDown. Pointer and index are set as a
        // pair, and go back to null and -1 together.
        Run_CurrentRoom = new CGameRoom;
        Run_CurrentRoomIndex = 0;
    }
    void TearDown() override
    {
        delete Run_CurrentRoom;
        Run_CurrentRoom = nullptr;
        Run_CurrentRoomIndex = -1;
        World_BareClear();
        ErrorFixture::TearDown();
    }
    // Follows the links from the head, so a comparison checks order as well as membership. Marked
    // instances still appear until they are unlinked.
    static std::vector<int32_t> ActiveIds()
    {
        std::vector<int32_t> ids;
        for (CInstance* i = Run_CurrentRoom->activeInstances.head; i; i = i->next) ids.push_back(i->id);
        return ids;
    }
};

TEST_F(InstancesInRoom, CreationTakesConsecutiveIdsAndJoinsEveryList)
{
    // Instance_CreateAt gives back an id and Instance_Create a pointer, yet both draw on the same
    // counter, hence 100001 and then 100002.
    const int32_t first = Instance_CreateAt(10, 20, 0);
    CInstance* second = Instance_Create(2, 5, 6);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first, 100001);
    EXPECT_EQ(second->id, 100002);
    EXPECT_EQ(Instance_Find(first)->x, 10.0f);
    EXPECT_EQ(second->created_at_run_time, 1);
    EXPECT_EQ(ActiveIds().size(), 2u);
    EXPECT_EQ(Command_InstanceExists(0), 2);  // the child counts for its parent
    EXPECT_EQ(Command_InstanceExists(2), 1);
    EXPECT_EQ(Command_InstanceExists(1), 0);
    // The argument may be an object index, an instance id or -3. With -3 the object does not
    // matter, so both instances count.
    EXPECT_EQ(Command_InstanceExists(-3), 2);
    EXPECT_EQ(Command_InstanceExists(first), 1);
    EXPECT_TRUE(Instance_ExistsAny(nullptr, nullptr, 2));
    EXPECT_FALSE(Instance_ExistsAny(nullptr, nullptr, 1));
}

TEST_F(InstancesInRoom, CreatingAMissingObjectReportsAndGivesMinusOne)
{
    EXPECT_EQ(Instance_CreateAt(0, 0, 7), -1);
    EXPECT_NE(LastKept().find("Creating instance for non-existing object: 7"), std::string::npos);
    EXPECT_TRUE(ActiveIds().empty());
    // The counter has not moved, so a failed creation uses up no id and the next instance would
    // still get 100001.
    EXPECT_EQ(NextInstanceId, 100000);
}

TEST_F(InstancesInRoom, DestroyMarksOnceAndTheRoomRemovesLater)
{
    CInstance* a = Instance_Create(0, 0, 0);
    // Copied while the instance is still listed, so the checks after the removal can look it up
    // without reading through the pointer.
    const int32_t id = a->id;
    Instance_Destroy(a);
    // The second call must change nothing: were it counted again, PendingDestroyCount would be 2
    // for a single instance.
    Instance_Destroy(a);
    EXPECT_EQ(a->destroy_done, 1);
    EXPECT_EQ(a->marked, 1);
    EXPECT_EQ(PendingDestroyCount, 1);
    // Still listed, but no longer counted.
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{id});
    EXPECT_EQ(Command_InstanceExists(0), 0);
    EXPECT_EQ(Command_InstanceExists(id), 0);
    // Removal has to clear every place that knows the instance: the room's list, the lookup by id
    // and the object's own list. The pending count then returns to 0.
    Room_RemoveMarkedInstances();
    EXPECT_TRUE(ActiveIds().empty());
    EXPECT_EQ(Instance_Find(id), nullptr);
    EXPECT_EQ(Object_Find(0)->instances.count, 0);
    EXPECT_EQ(PendingDestroyCount, 0);
}

TEST_F(InstancesInRoom, DestroyWithoutItsEventMarksAndALaterDestroyDoesNothing)
{
    CInstance* a = Instance_Create(1, 0, 0);
    Instance_Create(1, 0, 0);
    Value args[2];
    // Both values get a defined state first; kind and real are then written by hand to make plain
    // numbers.
    Value_SetUndefined(&args[0]);
    Value_SetUndefined(&args[1]);
    args[0].kind = KIND_NUMBER;
    args[0].real = a->id;
    args[1].kind = KIND_NUMBER;
    // The second argument, 0, asks for destruction without the destroy event. That is why marked
    // becomes 1 below while destroy_done stays 0.
    args[1].real = 0;
    Value* argv[2] = {&args[0], &args[1]};
    Instance_DestroyFromArgs(nullptr, nullptr, 2, argv);
    EXPECT_EQ(a->marked, 1);
    EXPECT_EQ(a->destroy_done, 0);
    // With a count of 1 the flag is not passed, which is the plain form of destroy. The instance
    // is already marked, so even this form does not run the event late or count it twice.
    Instance_DestroyFromArgs(nullptr, nullptr, 1, argv);
    EXPECT_EQ(a->destroy_done, 0);
    EXPECT_EQ(PendingDestroyCount, 1);
    // The other instance of object 1 is untouched, which shows that the id picked out one instance
    // and not its whole object.
    EXPECT_EQ(Command_InstanceExists(1), 1);
}

TEST_F(InstancesInRoom, DestroyingAnObjectTakesItsDescendantsToo)
{
    Instance_Create(0, 0, 0);
    Instance_Create(2, 0, 0);
    CInstance* keep = Instance_Create(1, 0, 0);
    // Object 0 matches its own instance and that of its child, object 2, so two are marked. Object
    // 1 is outside the family and its instance survives.
    Instance_DestroyMatching(nullptr, nullptr, 0, true);
    EXPECT_EQ(PendingDestroyCount, 2);
    Room_RemoveMarkedInstances();
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{keep->id});
}

TEST_F(InstancesInRoom, PendingDepthChangesResortTheRoomList)
{
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(1, 0, 0);
    CInstance* c = Instance_Create(1, 0, 0);
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{a->id, b->id, c->id}));
    // Writing the field does not move the instance in the list. The order follows only once the
    // instance is queued and the queue is processed.
    a->depth = 10;
    c->depth = -10;
    InstancePtrArray_AppendOnce(&PendingDepthSorts, a);
    InstancePtrArray_AppendOnce(&PendingDepthSorts, c);
    Run_ProcessPending();
    // Lower depths come first: c at -10 leads, a at 10 ends the list, and b, whose depth was not
    // changed, falls between them.
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{c->id, b->id, a->id}));
    EXPECT_EQ(PendingDepthSorts.count, 0);
}

TEST_F(InstancesInRoom, PendingActivationsMoveBetweenTheRoomLists)
{
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance_SetDeactivated(a, true);
    // The flag and the queue are separate steps. The flag hides the instance from counting at
    // once; the queue entry is what lets Run_ProcessPending move it to the other list.
    InstancePtrArray_Append(&PendingActivations, a);
    // Skipped at once, moved only when the pass ends.
    EXPECT_EQ(Command_InstanceExists(0), 1);
    EXPECT_EQ(ActiveIds().size(), 2u);
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{b->id});
    EXPECT_EQ(Run_CurrentRoom->deactivatedInstances.head, a);
    // The object's list shrinks along with the room's, so a walk over the object's instances does
    // not meet the sleeping one.
    EXPECT_EQ(Object_Find(0)->instances.count, 1);
    CInstance_SetDeactivated(a, false);
    // The same queue serves both directions. An entry is just the instance, and its flag at
    // processing time tells which list it belongs in.
    InstancePtrArray_Append(&PendingActivations, a);
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds().size(), 2u);
    EXPECT_EQ(Run_CurrentRoom->deactivatedInstances.head, nullptr);
    EXPECT_EQ(Object_Find(0)->instances.count, 2);
    EXPECT_EQ(PendingActivations.count, 0);
}

// Woken instances go back to their places: before instances of their depth
// made after them, and in the order they were made in their object's lists.
TEST_F(InstancesInRoom, WokenInstancesKeepTheirPlaces)
{
    CInstance* a = Instance_Create(0, 0, 0);
    CInstance* b = Instance_Create(0, 0, 0);
    CInstance* c = Instance_Create(0, 0, 0);
    CInstance* later = Instance_Create(1, 0, 0);
    // All four share depth 5, so among equals the order must come from creation: a, c, later.
    for (CInstance* i : {a, b, c, later}) {
        i->depth = 5;
        InstancePtrArray_AppendOnce(&PendingDepthSorts, i);
    }
    b->depth = -5;  // ahead of a in the room list, after it in its object's
    // b was queued while its depth was still 5 and changed afterwards. The queue holds pointers,
    // so the depth that counts is the one found now, -5.
    Run_ProcessPending();
    ASSERT_EQ(ActiveIds(), (std::vector<int32_t>{b->id, a->id, c->id, later->id}));

    for (CInstance* i : {a, b, c}) {
        CInstance_SetDeactivated(i, true);
        InstancePtrArray_Append(&PendingActivations, i);
    }
    Run_ProcessPending();
    // Made while a, b and c sleep, at the same depth as a and c. If waking simply appended to the
    // list, those two would land behind later and this one.
    CInstance* meanwhile = Instance_Create(1, 0, 0);
    meanwhile->depth = 5;
    InstancePtrArray_AppendOnce(&PendingDepthSorts, meanwhile);
    Run_ProcessPending();
    // No manual queueing is needed here: this call both clears the flags and queues the instances,
    // and the next processing puts them back.
    Instance_ActivateAll();
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{b->id, a->id, c->id, later->id, meanwhile->id}));
    // The object's list is checked apart from the room's because it ignores depth: the room has b,
    // a, c, while the object keeps a, b, c.
    std::vector<int32_t> objectOrder;
    for (InstanceNode* n = Object_Find(0)->instances.head; n; n = n->next) objectOrder.push_back(n->instance->id);
    EXPECT_EQ(objectOrder, (std::vector<int32_t>{a->id, b->id, c->id}));

    // A woken one among instances left running keeps its place there too.
    CInstance_SetDeactivated(a, true);
    InstancePtrArray_Append(&PendingActivations, a);
    Run_ProcessPending();
    // Given an instance id instead of an object index, this wakes a single instance. Its
    // neighbours b and c stayed active, so it must be slotted in between them.
    Instance_ActivateObject(nullptr, nullptr, a->id);
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds(), (std::vector<int32_t>{b->id, a->id, c->id, later->id, meanwhile->id}));
    objectOrder.clear();
    // The earlier check read the instances list and this one reads instances_all. Both have to
    // keep creation order when an instance is woken.
    for (InstanceNode* n = Object_Find(0)->instances_all.head; n; n = n->next) objectOrder.push_back(n->instance->id);
    EXPECT_EQ(objectOrder, (std::vector<int32_t>{a->id, b->id, c->id}));
}

TEST_F(InstancesInRoom, AlarmsWithoutAnEventDoNotCountDown)
{
    CInstance* a = Instance_Create(0, 0, 0);
    // Object 0 has no events in this fixture, so there is no alarm event to run, and the pass must
    // leave the value at 3 instead of taking it to 2.
    a->alarm[0] = 3;
    Event_AlarmPass();
    EXPECT_EQ(a->alarm[0], 3);
}

TEST_F(InstancesInRoom, MotionPassMovesEveryActiveInstanceInSinglePrecision)
{
    CInstance* a = Instance_Create(0, 0.1f, 0);
    CInstance* gone = Instance_Create(0, 0, 0);
    CInstance_SetHspeed(a, 0.2f);
    CInstance_SetVspeed(a, -1.5f);
    CInstance_SetHspeed(gone, 5);
    // Destroyed but not yet removed, so it is still linked in the room when the pass runs. With a
    // speed of 5 it would end at x 5 if marks were ignored.
    Instance_Destroy(gone);
    Motion_UpdateAll(false);
    // The expected sum is formed in double and rounded to float once. The comparison is exact, so
    // a different rounding in the pass could fail it.
    EXPECT_EQ(a->x, float(double(0.1f) + double(0.2f)));
    EXPECT_EQ(a->y, -1.5f);
    EXPECT_EQ(gone->x, 0.0f);
}

}  // namespace

namespace {

// Adds one timeline with moments at steps 0, 1 and 5, which makes 5 the last moment for the
// looping rules.
class TimelinePass : public InstancesInRoom {
protected:
    void SetUp() override
    {
        InstancesInRoom::SetUp();
        TimeLine_Init();
        timeline_ = TimeLine_Add();
        // Moments whose scripts do not exist run nothing: only the position
        // rules show here.
        for (int32_t step : {0, 1, 5}) CTimeLine_InsertMoment(TimeLine_Get(timeline_), step, -1);
    }
    void TearDown() override
    {
        TimeLine_Init();
        InstancesInRoom::TearDown();
    }
    // Sets every timeline field the pass depends on, so a test can start from a running instance
    // and spoil just one field.
    CInstance* Running(float position, float speed, bool loop)
    {
        CInstance* i = Instance_Create(0, 0, 0);
        i->timeline_index = timeline_;
        i->timeline_running = 1;
        i->timeline_position = position;
        i->timeline_speed = speed;
        i->timeline_loop = loop;
        return i;
    }
    int32_t timeline_ = -1;
};

TEST_F(TimelinePass, PositionAdvancesByTheSpeedAndLoopsPastTheLastMoment)
{
    struct Case {
        float position, speed;
        bool loop;
        float after;
    };
    // The new position is position plus speed. When looping, a result past the last moment goes to
    // 0 and drops the excess, so 5 + 0.5 gives 0, not 0.5; landing on it, 4 + 1, stays at 5. Below
    // zero the result goes to the last moment: 0.5 - 1 gives 5. Without looping the position just
    // runs on, 4.5 + 1 being 5.5.
    const Case cases[] = {
        {0, 1, false, 1},    {4.5f, 1, false, 5.5f}, {5, 1, true, 0},  {5, 0.5f, true, 0},
        {4, 1, true, 5},     {0.5f, -1, true, 5},    {3, -1, true, 2}, {2, 0, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position << " " << c.speed << " " << c.loop);
        CInstance* i = Running(c.position, c.speed, c.loop);
        Event_TimelinePass();
        EXPECT_EQ(i->timeline_position, c.after);
        // The position before the step is kept as well, even when the new one has wrapped.
        EXPECT_EQ(i->timeline_previous, c.position);
        Instance_Destroy(i);
        // Removed before the next case, so each pass has just the one instance to advance.
        Room_RemoveMarkedInstances();
    }
}

TEST_F(TimelinePass, StoppedOrMissingTimelinesAreLeftAlone)
{
    CInstance* stopped = Running(2, 1, false);
    stopped->timeline_running = 0;
    CInstance* missing = Running(2, 1, false);
    // One past the only timeline the fixture added, so the index refers to nothing although the
    // instance is marked as running.
    missing->timeline_index = timeline_ + 1;
    Event_TimelinePass();
    EXPECT_EQ(stopped->timeline_position, 2.0f);
    EXPECT_EQ(missing->timeline_position, 2.0f);
}

}  // namespace

namespace {

TEST_F(InstancesInRoom, AnimationWrapsAroundTheFrameCount)
{
    // Four frames make the valid range 0 up to, but not including, 4.
    BareWorld::Sprite sprite{};
    sprite.shape.frame_count = 4;
    World_Bare().sprites = {sprite};
    struct Case {
        int32_t sprite;
        float index, speed, after;
    };
    // The speed is added first and one frame count is then added or taken away: 3.5 + 1 = 4.5
    // becomes 0.5, and -0.5 becomes 3.5. Sprite -1 has no frame count, so -2 + 1 stays at -1. For
    // 1e30 a single subtraction is too small to change the float; a loop that subtracted until the
    // index was in range would never end.
    const Case cases[] = {
        {0, 2, 1, 3},       {0, 3.5f, 1, 0.5f}, {0, -0.5f, 0, 3.5f}, {0, 3, 1.5f, 0.5f},
        {-1, 0, 1, 1},      {-1, -2, 1, -1},    {0, 1e30f, 0, 1e30f - 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite << " " << c.index << " " << c.speed);
        CInstance* i = Instance_Create(0, 0, 0);
        CInstance_SetSprite(i, c.sprite);
        i->image_index = c.index;
        i->image_speed = c.speed;
        // Called directly on one instance, so no room pass is involved and instances left from
        // earlier cases do not matter.
        CInstance_PreStep(i);
        EXPECT_EQ(i->image_index, c.after);
    }
}

}  // namespace

namespace {

TEST_F(InstancesInRoom, FindSkipsMarkedInstancesAndNearestKeepsTheFirstOfATie)
{
    CInstance* a = Instance_Create(0, 10, 0);
    CInstance* b = Instance_Create(2, -10, 0);
    CInstance* c = Instance_Create(0, 30, 0);
    // The child's instance is part of its parent's sequence, so b is number 1 of object 0, between
    // a and c.
    EXPECT_EQ(Instance_FindNth(nullptr, nullptr, 0, 1), b);
    Instance_Destroy(a);
    // A marked instance no longer takes up a number although it is still listed: b moves up to 0,
    // c to 1, and 2 is past the end.
    EXPECT_EQ(Instance_FindNth(nullptr, nullptr, 0, 0), b);
    EXPECT_EQ(Instance_FindNth(nullptr, nullptr, 0, 2), nullptr);

    CInstance* d = Instance_Create(1, 10, 0);
    // b and d are both 10 away from (0, 0); b comes first in the object list.
    EXPECT_EQ(Instance_Nearest(0, 0, 0, false), b);
    // With -3 the search covers b and d, both at distance 10. A later instance has to be strictly
    // nearer to win, so b is kept.
    EXPECT_EQ(Instance_Nearest(0, 0, -3, false), b);
    // The last argument turns the search round to the farthest instance: c at 30 beats b at 10.
    EXPECT_EQ(Instance_Nearest(0, 0, 0, true), c);
    EXPECT_EQ(Instance_Nearest(0, 0, 1, true), d);
    // Unlike the existence check, this search takes no instance id: it finds nothing even for an
    // active instance. The missing object 7 also gives null and not an error value.
    EXPECT_EQ(Instance_Nearest(0, 0, d->id, false), nullptr);
    EXPECT_EQ(Instance_Nearest(0, 0, 7, false), nullptr);
}

TEST_F(InstancesInRoom, DeactivateAllButMeLeavesExactlyTheCaller)
{
    CInstance* me = Instance_Create(0, 0, 0);
    Instance_Create(1, 0, 0);
    Instance_Create(2, 0, 0);
    Instance_DeactivateAll(me, true);
    // Counting respects the flags straight away. The room's lists catch up only after
    // Run_ProcessPending below.
    EXPECT_EQ(Command_InstanceExists(-3), 1);
    EXPECT_TRUE(Instance_ExistsAny(nullptr, nullptr, me->id));
    EXPECT_FALSE(Instance_ExistsAny(nullptr, nullptr, 1));
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds(), std::vector<int32_t>{me->id});
    EXPECT_EQ(Run_CurrentRoom->deactivatedInstances.count, 2);

    Instance_ActivateObject(me, nullptr, 0);  // the child comes back with its parent
    Run_ProcessPending();
    // The caller and the instance of object 2 are awake; the one of object 1 is no descendant of 0
    // and sleeps until everything is activated.
    EXPECT_EQ(Command_InstanceExists(-3), 2);
    Instance_ActivateAll();
    Run_ProcessPending();
    EXPECT_EQ(ActiveIds().size(), 3u);
    EXPECT_EQ(Run_CurrentRoom->deactivatedInstances.count, 0);
}

TEST_F(InstancesInRoom, RegionActivationTestsSpritelessInstancesByPosition)
{
    CInstance* in = Instance_Create(1, 50, 50);
    CInstance* out = Instance_Create(1, 500, 50);
    // Only the flags are set and nothing is queued by hand, as this test reads the flags and never
    // looks at the room's lists.
    CInstance_SetDeactivated(in, true);
    CInstance_SetDeactivated(out, true);
    // The last argument picks the side: true wakes what lies in the 100 x 100 area, such as (50,
    // 50), and false wakes what lies outside it, such as (500, 50).
    Instance_ActivateRegion(0, 0, 100, 100, true);
    EXPECT_FALSE(in->deactivated);
    EXPECT_TRUE(out->deactivated);
    Instance_ActivateRegion(0, 0, 100, 100, false);
    EXPECT_FALSE(out->deactivated);
}

TEST_F(InstancesInRoom, CopyTakesTheCallersStateWithANewId)
{
    CInstance* a = Instance_Create(1, 3, 4);
    a->depth = 7;
    a->alarm[2] = 9;
    // The depth was changed directly, so the instance is taken out and inserted again by hand.
    // This keeps the list sorted before the copy is made.
    RoomList_Unlink(&Run_CurrentRoom->activeInstances, a);
    RoomList_InsertByDepth(&Run_CurrentRoom->activeInstances, a);
    Instance_Create(0, 0, 0);
    Value result;
    Value_SetUndefined(&result);
    Value arg;
    Value_SetUndefined(&arg);
    arg.kind = KIND_NUMBER;
    arg.real = 0;
    // The registry of a test program starts empty: enter the family once.
    static const bool registered = (Function_Game_Register(), true);
    (void)registered;
    int32_t index = -1;
    // The builtin is reached by name, then index, then entry, and called through the pointer found
    // there, so its registration is tested along with its work.
    ASSERT_TRUE(Code_FindFunction("instance_copy", &index));
    BuiltinFunction* entry = nullptr;
    BuiltinFn fn = nullptr;
    int32_t argc = 0, flag = 0;
    Builtin_GetEntry(index, &entry, &fn, &argc, &flag);
    ASSERT_NE(fn, nullptr);
    // The caller is passed as both of the instance arguments. The builtin copies that instance and
    // returns the new id as a number in result.
    fn(&result, a, a, 1, &arg);
    CInstance* copy = Instance_Find(int32_t(result.real));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->id, a->id);
    EXPECT_EQ(copy->x, 3.0f);
    EXPECT_EQ(copy->alarm[2], 9);
    EXPECT_EQ(copy->created_at_run_time, 0);  // no creation events asked for
    // Re-sorted to the caller's depth when the pass ends.
    Run_ProcessPending();
    // The copy shares depth 7 with its source and was made later, so it sorts behind it and ends
    // the list.
    EXPECT_EQ(Run_CurrentRoom->activeInstances.tail, copy);
}

}  // namespace

namespace {

// The table holds plain function pointers with no room for a test object, so the counts live in
// globals and SetUp sets them back to zero.
int g_OutsideEvents = 0;
int g_BoundaryEvents = 0;
void CountOutside(CInstance*, CInstance*) { ++g_OutsideEvents; }
void CountBoundary(CInstance*, CInstance*) { ++g_BoundaryEvents; }
// The position in this array is the code number given to the events below: 0 counts outside, 1
// counts boundary.
const CodeEntry kOutsideEntries[] = {{"outside", CountOutside}, {"boundary", CountBoundary}};
ScriptFrame* g_OutsideFrames = nullptr;

// Gives object 0 an outside and a boundary event backed by counting functions, in a room of 100 x
// 50.
class OutsidePass : public InstancesInRoom {
protected:
    void SetUp() override
    {
        InstancesInRoom::SetUp();
        table_.codeEntryCount = 2;
        table_.codeEntries = kOutsideEntries;
        table_.scriptFrameHead = &g_OutsideFrames;
        // Installed before the events are made, because CEvent_Load is handed an index into this
        // table.
        g_CodeTable = &table_;
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        GiveEvent(0, kEventOther, kOtherOutside, 0);
        GiveEvent(0, kEventOther, kOtherBoundary, 1);
        // The base fixture rebuilt the lists when the objects had no events yet, so they are
        // rebuilt now that object 0 has two.
        Object_RebuildLists();
        Run_CurrentRoom->width = 100;
        Run_CurrentRoom->height = 50;
        g_OutsideEvents = g_BoundaryEvents = 0;
    }
    void TearDown() override
    {
        // The base tears down room and world while the table is still in place. The global pointer
        // is then cleared because table_ goes away with the fixture.
        InstancesInRoom::TearDown();
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
    }
    static void GiveEvent(int32_t object, int32_t type, int32_t sub, int32_t code)
    {
        EventArray& a = Object_Find(object)->events[type];
        if (sub >= a.count) {
            // Grows the array just far enough to hold sub. Reallocated memory is not initialised,
            // so the new slots are set to null: with a count of 0 and sub 2, slots 0 and 1 stay
            // null, meaning no event.
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }
    CodeTable table_{};
    bool savedCompiled_ = false;
};

TEST_F(OutsidePass, OutsideIsRaisedOnceOnLeavingAndBoundaryEveryFrame)
{
    CInstance* i = Instance_Create(0, 50, 25);
    // Far outside the room, but its object has no events, so it must add nothing to either count.
    Instance_Create(1, 500, 25);  // no such events
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideEvents, 0);
    EXPECT_EQ(g_BoundaryEvents, 0);
    // Half a unit past the right edge at 100. Two passes follow: outside is raised on the first
    // alone, boundary on both.
    CInstance_SetPosition(i, 100.5f, 25);
    Event_OutsidePass();
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideEvents, 1);
    EXPECT_EQ(g_BoundaryEvents, 2);
    // Back on the edge: inside again, so leaving once more raises it again.
    CInstance_SetPosition(i, 100, 25);
    Event_OutsidePass();
    // This time the instance leaves over the top edge. Outside fires again only because the pass
    // before saw it inside.
    CInstance_SetPosition(i, 50, -1);
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideEvents, 2);
    EXPECT_EQ(g_BoundaryEvents, 3);
}

}  // namespace

namespace {

int g_OutsideViewEvents = 0;
void CountOutsideView(CInstance*, CInstance*) { ++g_OutsideViewEvents; }
const CodeEntry kViewEntries[] = {{"outside_view", CountOutsideView}};
ScriptFrame* g_ViewFrames = nullptr;

// Gives object 0 the event for leaving view 0, and sets up that view as 100 x 50 in a room of 400
// x 400.
class OutsideViewPass : public InstancesInRoom {
protected:
    void SetUp() override
    {
        InstancesInRoom::SetUp();
        table_.codeEntryCount = 1;
        table_.codeEntries = kViewEntries;
        table_.scriptFrameHead = &g_ViewFrames;
        g_CodeTable = &table_;
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        EventArray& a = Object_Find(0)->events[kEventOther];
        const int32_t sub = kOtherOutsideView0;
        // Grows without first checking the count, since the world was just cleared and this is the
        // first event of its type for object 0.
        a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
        for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
        a.count = sub + 1;
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], 0);
        Object_RebuildLists();
        CGameRoom* room = Run_CurrentRoom;
        // The room is much larger than the view, so a position such as (101, 25) leaves the view
        // while staying in the room.
        room->width = 400;
        room->height = 400;
        room->viewsEnabled = 1;
        room->views[0].visible = 1;
        room->views[0].x = 0;
        room->views[0].y = 0;
        room->views[0].width = 100;
        room->views[0].height = 50;
        g_OutsideViewEvents = 0;
    }
    void TearDown() override
    {
        InstancesInRoom::TearDown();
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
    }
    CodeTable table_{};
    bool savedCompiled_ = false;
};

TEST_F(OutsideViewPass, RaisedEveryFrameOutsideViewZeroAndNotBefore)
{
    CInstance* i = Instance_Create(0, 50, 25);
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 0);
    CInstance_SetPosition(i, 100, 25);  // on the edge: still inside
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 0);
    CInstance_SetPosition(i, 101, 25);
    Event_OutsidePass();
    // Both passes count. Unlike the event for leaving the room, this one is not held back after
    // its first raise.
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 2);
    Run_CurrentRoom->views[0].visible = 0;  // hidden views raise nothing
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 2);
}

TEST_F(OutsideViewPass, LayerFormatViewsTestWhatTheirCameraSees)
{
    Run_LayeredRooms = true;
    CCamera* c = Camera_Create();
    // The camera covers x from 200 to 300, while the view record still says 0 to 100. The two
    // areas do not overlap, so each position below shows which one was used.
    c->viewX = 200, c->viewWidth = 100, c->viewHeight = 50;
    Run_CurrentRoom->views[0].camera = c->id;
    CInstance* i = Instance_Create(0, 250, 25);
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 0) << "inside the camera's area, outside the view record's";
    CInstance_SetPosition(i, 50, 25);
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 1);
    // This flag and the camera list are global and the fixture's TearDown does not reset them, so
    // the test does.
    Run_LayeredRooms = false;
    Camera_Clear();
}

TEST_F(OutsideViewPass, RotatedViewTestsItsEdgesNotOnlyItsBox)
{
    Run_CurrentRoom->views[0].angle = 30;
    CInstance* i = Instance_Create(0, 50, 25);  // the centre
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 0);
    // Inside the unrotated rectangle and the rotated one's bounding box, but
    // beyond a rotated edge.
    CInstance_SetPosition(i, 1, 1);
    // From the centre (50, 25) the point is at (-49, -24). Measured along the height of the view
    // turned by 30 degrees that is about 45, well past the half height of 25.
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 1);
    // With the angle back at 0 the same point is inside the plain rectangle, so the count stays at
    // 1.
    Run_CurrentRoom->views[0].angle = 0;
    Event_OutsidePass();
    EXPECT_EQ(g_OutsideViewEvents, 1);
}

}  // namespace

namespace {

int g_BoxOutside = 0;
int g_BoxBoundary = 0;
void CountBoxOutside(CInstance*, CInstance*) { ++g_BoxOutside; }
void CountBoxBoundary(CInstance*, CInstance*) { ++g_BoxBoundary; }
// Code 0 counts outside the view and code 1 its boundary, matching the numbers passed to Give.
const CodeEntry kBoxEntries[] = {{"outside_view", CountBoxOutside}, {"boundary_view", CountBoxBoundary}};
ScriptFrame* g_BoxFrames = nullptr;

// Instances with a 10 x 10 sprite (origin at its centre) against view 0 of
// 100 x 50 at the room's origin.
class ViewBoxPass : public InstancesInRoom {
protected:
    void SetUp() override
    {
        InstancesInRoom::SetUp();
        table_.codeEntryCount = 2;
        table_.codeEntries = kBoxEntries;
        table_.scriptFrameHead = &g_BoxFrames;
        g_CodeTable = &table_;
        savedCompiled_ = Code_IsCompiled;
        Code_IsCompiled = true;
        Give(kOtherOutsideView0, 0);
        Give(kOtherBoundaryView0, 1);
        Object_RebuildLists();
        auto* s = new CSprite();
        s->width = s->height = 10;
        s->xorigin = s->yorigin = 5;
        s->frameCount = 1;
        // The box is inclusive, 0 to 9, with the origin at 5, so an instance at x covers x - 5 to
        // x + 4: at 94 that is 89 to 98.
        s->bboxLeft = s->bboxTop = 0;
        s->bboxRight = s->bboxBottom = 9;
        s->precise = false;
        sprite_ = Sprite_Append(s, "box");
        CGameRoom* room = Run_CurrentRoom;
        room->width = room->height = 400;
        room->viewsEnabled = 1;
        room->views[0].visible = 1;
        room->views[0].width = 100;
        room->views[0].height = 50;
        g_BoxOutside = g_BoxBoundary = 0;
    }
    void TearDown() override
    {
        InstancesInRoom::TearDown();
        // The sprites go after the room and the world, so nothing there still refers to them when
        // they are freed.
        Sprite_FreeAll();
        g_CodeTable = nullptr;
        Code_IsCompiled = savedCompiled_;
    }
    static void Give(int32_t sub, int32_t code)
    {
        EventArray& a = Object_Find(0)->events[kEventOther];
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], code);
    }
    CInstance* Box(float x, float y)
    {
        CInstance* i = Instance_Create(0, x, y);
        i->sprite_index = sprite_;
        // The sprite index is written directly, so the box has to be flagged as out of date by
        // hand for the pass to work it out from the sprite.
        i->bbox_dirty = 1;
        return i;
    }
    // Moves the instance and runs one outside pass; the two counts it raised.
    std::pair<int, int> At(CInstance* i, float x, float y)
    {
        CInstance_SetPosition(i, x, y);
        // The counters run on through a test. Taking them before the pass and subtracting gives
        // what this single pass raised.
        const int outside = g_BoxOutside, boundary = g_BoxBoundary;
        Event_OutsidePass();
        return {g_BoxOutside - outside, g_BoxBoundary - boundary};
    }
    CodeTable table_{};
    bool savedCompiled_ = false;
    int32_t sprite_ = -1;
};

TEST_F(ViewBoxPass, OutsideOnceWhollyOutsideAndBoundaryWhileCrossingAnEdge)
{
    CInstance* i = Box(50, 25);
    // The rows run in order on one instance. No row raises both events: boundary stops once the
    // box is wholly outside. In the last row the box spans y -9 to 0 and so still touches the top
    // edge.
    const struct {
        float x, y;
        int outside, boundary;
    } steps[] = {
        {50, 25, 0, 0},   // well inside
        {94, 25, 0, 0},   // box 89..98: still inside the right edge at 100
        {97, 25, 0, 1},   // box 92..101 crosses it
        {104, 25, 0, 1},  // box 99..108 still touches the view
        {106, 25, 1, 0},  // box 101..110: wholly outside
        {106, 25, 1, 0},  // and again every frame it stays there
        {50, -4, 0, 1},   // across the top edge
    };
    for (const auto& s : steps)
        EXPECT_EQ(At(i, s.x, s.y), std::make_pair(s.outside, s.boundary)) << s.x << ", " << s.y;
}

TEST_F(ViewBoxPass, ARotatedViewTestsTheBoxAgainstItsTurnedEdges)
{
    Run_CurrentRoom->views[0].angle = 30;
    CInstance* i = Box(50, 25);
    EXPECT_EQ(At(i, 50, 25), std::make_pair(0, 0)) << "the centre";
    // Inside the plain rectangle, but wholly beyond the turned top-left edge.
    EXPECT_EQ(At(i, 8, 8), std::make_pair(1, 0));
    // Across that edge.
    EXPECT_EQ(At(i, 20, 15), std::make_pair(0, 1));
    // The box spans x -7 to 2 and y -19 to -10. It overlaps the bounding box of the turned view,
    // about -6 across and -22 down at its corner, so only the turned edges show it to be outside.
    EXPECT_EQ(At(i, -2, -14), std::make_pair(1, 0));
    Run_CurrentRoom->views[0].angle = 0;
    // The same three positions again without rotation: (8, 8) and (20, 15) change their results,
    // which ties the earlier ones to the angle.
    EXPECT_EQ(At(i, -2, -14), std::make_pair(1, 0)) << "outside the plain view too";
    EXPECT_EQ(At(i, 20, 15), std::make_pair(0, 0)) << "wholly inside the plain view";
    EXPECT_EQ(At(i, 8, 8), std::make_pair(0, 0)) << "wholly inside the plain view";
}

}  // namespace

