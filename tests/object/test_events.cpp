// Performing events: the parent chain, the collision rule, the event globals,
// the nesting bound and the gate of a pending room change.
#include "runner/code/code_unit.h"
#include "runner/app/run.h"
#include "tests/object/game_fixture.h"

namespace {

class EventTest : public GameFixture {
protected:
    // Gives an object its own (type, sub) event running the code entry
    // (positions as in the test game's code table).
    static void AddEvent(int32_t object, int32_t type, int32_t sub, int32_t codeIndex)
    {
        // The array is indexed by sub-event number and grows only when sub lies beyond it. With a
        // count of 1 and sub 3, slots 1 to 3 are added and the count becomes 4.
        EventArray& a = Object_Find(object)->events[type];
        if (sub >= a.count) {
            a.items = static_cast<CEvent**>(MEM_REALLOC(a.items, sizeof(CEvent*) * size_t(sub + 1)));
            // The grown part is uninitialised memory; a null slot means the object has no such
            // event.
            for (int32_t k = a.count; k <= sub; ++k) a.items[k] = nullptr;
            a.count = sub + 1;
        }
        // An event already in the slot is reused and loaded with the new code.
        if (!a.items[sub]) a.items[sub] = CEvent_Construct();
        CEvent_Load(a.items[sub], codeIndex);
    }
    // An index into the code table, so it must follow if the table's order changes.
    static constexpr int32_t kBaseAlarmCode = 5;  // tsl_Object_obj_base_Alarm_0
};

TEST_F(EventTest, ADescendantPerformsTheNearestAncestorsEvent)
{
    CInstance* child = Make(obj::obj_child);
    CInstance* grandchild = Make(obj::obj_grandchild);
    PerformInstanceEvent(child, child, kEventStep, kStepNormal);
    // The child has no step of its own, so the base's runs on it, and event_object gives 0, the
    // base's index, not the child's 1.
    EXPECT_EQ(g_GameNotes, std::vector<std::string>{"base step 0"}) << "event_object names the owner, obj_base";
    EXPECT_EQ(Global(var::score), 1) << "the step called scr_add_score(1)";

    // Create: the grandchild takes the child's create, which inherits the
    // base's; each sees its own owner as event_object, and the child's sees
    // its own again after the inherited call returns.
    g_GameNotes.clear();
    PerformInstanceEvent(grandchild, grandchild, kEventCreate, 0);
    EXPECT_EQ(g_GameNotes, (std::vector<std::string>{"base create 0", "child create 1"}));
    // The base's create sets hp to 10 and the child's adds 5 after the inherited call. In the
    // other order the result would be 10.
    EXPECT_EQ(Number(grandchild, var::hp), 15);

    int32_t owner = -1;
    // The lookup also reports which object supplied the event: one level up for create, two for
    // alarm 0. Alarm 1 is defined nowhere in the chain.
    EXPECT_NE(Event_Find(obj::obj_grandchild, kEventCreate, 0, &owner), nullptr);
    EXPECT_EQ(owner, obj::obj_child);
    EXPECT_NE(Event_Find(obj::obj_grandchild, kEventAlarm, 0, &owner), nullptr);
    EXPECT_EQ(owner, obj::obj_base);
    EXPECT_EQ(Event_Find(obj::obj_grandchild, kEventAlarm, 1, &owner), nullptr);
    EXPECT_TRUE(Object_HasEvent(Object_Find(obj::obj_grandchild), kEventOther, kOtherUser0));
    EXPECT_FALSE(Object_HasEvent(Object_Find(obj::obj_wall), kEventOther, kOtherUser0));
}

TEST_F(EventTest, ACollisionEventAgainstAParentFiresForItsChildren)
{
    CInstance* wall = Make(obj::obj_wall);
    CInstance* grandchild = Make(obj::obj_grandchild);
    int32_t owner = -1;
    // The wall's event is stored under obj_base only. For the child and the grandchild the lookup
    // climbs the other object's parents and must come to this same event.
    const CEvent* direct = Event_Find(obj::obj_wall, kEventCollision, obj::obj_base, &owner);
    ASSERT_NE(direct, nullptr);
    for (int32_t other : {obj::obj_child, obj::obj_grandchild}) {
        EXPECT_EQ(Event_Find(obj::obj_wall, kEventCollision, other, &owner), direct) << other;
        EXPECT_EQ(owner, obj::obj_wall);
    }
    // Neither an unrelated object nor the reverse pairing matches: the base gains no event from
    // the wall having one.
    EXPECT_EQ(Event_Find(obj::obj_wall, kEventCollision, obj::obj_probe, &owner), nullptr);
    EXPECT_EQ(Event_Find(obj::obj_base, kEventCollision, obj::obj_wall, &owner), nullptr);
    // Object_HasEvent follows only the object's own parents and takes the sub number literally,
    // unlike Event_Find, so the grandchild's number is not found.
    EXPECT_FALSE(Object_HasEvent(Object_Find(obj::obj_wall), kEventCollision, obj::obj_grandchild)) << "no collision rule";
    EXPECT_TRUE(Object_HasEvent(Object_Find(obj::obj_wall), kEventCollision, obj::obj_base));

    // Asks for the grandchild's number, which the wall has no slot for, so the note also shows
    // that performing uses the collision lookup.
    PerformEvent(wall, grandchild, obj::obj_wall, kEventCollision, obj::obj_grandchild);
    EXPECT_EQ(g_GameNotes, std::vector<std::string>{Note("wall hits", grandchild->id)});
}

TEST_F(EventTest, AnEventPerformedInsideAnotherSeesItsOwnGlobals)
{
    CInstance* probe = Make(obj::obj_probe);
    // Values no real event here would set, so that their return at the end proves a restore and
    // not a chance match.
    Event_CurrentType = 99;
    Event_CurrentNumber = 98;
    Event_CurrentObject = 97;
    // The probe's step performs user event 0 on itself. The inner event records the globals in
    // seen_ variables, and the step reads them again afterwards into after_ variables.
    PerformInstanceEvent(probe, probe, kEventStep, kStepNormal);
    EXPECT_EQ(Number(probe, var::seen_type), kEventOther);
    EXPECT_EQ(Number(probe, var::seen_number), kOtherUser0);
    EXPECT_EQ(Number(probe, var::seen_object), obj::obj_probe);
    EXPECT_EQ(Number(probe, var::after_type), kEventStep) << "the step's own globals are back";
    EXPECT_EQ(Number(probe, var::after_number), kStepNormal);
    EXPECT_EQ(Event_CurrentType, 99);
    EXPECT_EQ(Event_CurrentNumber, 98);
    EXPECT_EQ(Event_CurrentObject, 97);
    EXPECT_EQ(Event_Depth(), 0);
}

TEST_F(EventTest, NestingIsBoundedAt32)
{
    errorsExpected_ = true;
    struct Case {
        int target;
        int ran;
        // The step counts itself and performs itself again until target is reached. Target 32 just
        // fits; with 33 the 33rd perform is refused before its code runs, so the count stays at
        // 32.
        bool failed;
    } cases[] = {{32, 32, false}, {33, 32, true}, {100, 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // A fatal error leaves its exit code, abort flag, pending room and error text behind, and
        // each would spoil the next case.
        exits().clear();
        Error_Aborted = false;  // a fatal error also asked for the end of the run
        Run_PendingRoom = kPendingNone;
        VM_ClearLastError();
        CInstance* probe = Make(obj::obj_probe);
        SetGlobal(var::target_depth, c.target);
        SetGlobal(var::depth_seen, 0);
        PerformInstanceEvent(probe, probe, kEventStep, kStepBegin);
        EXPECT_EQ(Global(var::depth_seen), c.ran);
        // The depth must be back at 0 after a refusal too, or later events would have fewer levels
        // left.
        EXPECT_EQ(Event_Depth(), 0);
        if (c.failed) {
            EXPECT_STREQ(VM_LastErrorText(),
                         "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
            // Exactly one exit with code 1: the levels above the refused one must not report it
            // again as they unwind.
            EXPECT_EQ(exits(), std::vector<int>{1}) << "a fatal error";
        } else {
            EXPECT_TRUE(exits().empty());
        }
    }
}

TEST_F(EventTest, AnInvalidEventArgumentIsAFatalErrorAndFindsNothing)
{
    errorsExpected_ = true;
    struct Case {
        int32_t type, sub;
    } cases[] = {{-1, 0}, {15, 0}, {3, -1}};
    for (const Case& c : cases) {
        // Emptied for each case, because the check below expects this case's exit alone.
        exits().clear();
        Error_Aborted = false;
        EXPECT_EQ(Event_Find(obj::obj_base, c.type, c.sub, nullptr), nullptr);
        EXPECT_STREQ(VM_LastErrorText(), "Invalid event argument");
        EXPECT_EQ(exits(), std::vector<int>{1});
    }
}

TEST_F(EventTest, WhileARoomChangeIsPendingOnlyPersistentCasesRun)
{
    CInstance* base = Make(obj::obj_base);    // not persistent
    CInstance* child = Make(obj::obj_child);  // persistent
    // The base has no clean-up event of its own, so it borrows the alarm's code, whose note shows
    // that it ran.
    AddEvent(obj::obj_base, kEventCleanUp, 0, kBaseAlarmCode);
    struct Case {
        const char* what;
        CInstance* self;
        int32_t type, sub;
        bool roomPersistent;
        bool errorFlag;
        // The expected outcome. The table shows that a persistent instance or room lets alarms,
        // user events and destroys through, that a step is held back even for a persistent
        // instance, and that clean-up runs regardless unless the code error flag is set.
        bool runs;
    } cases[] = {
        {"alarm, nothing persistent", base, kEventAlarm, 0, false, false, false},
        {"destroy, nothing persistent", base, kEventDestroy, 0, false, false, false},
        {"alarm of a persistent instance", child, kEventAlarm, 0, false, false, true},
        {"step of a persistent instance", child, kEventStep, kStepNormal, false, false, false},
        {"user event in a persistent room", base, kEventOther, kOtherUser0, true, false, true},
        {"destroy in a persistent room", base, kEventDestroy, 0, true, false, true},
        {"clean-up", base, kEventCleanUp, 0, false, false, true},
        {"clean-up after a code error", base, kEventCleanUp, 0, false, true, false},
    };
    // Stays pending through the whole table; only the room's persistence and the error flag change
    // from case to case.
    Run_PendingRoom = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_GameNotes.clear();
        World_Bare().roomPersistent = c.roomPersistent;
        Code_ErrorFlag = c.errorFlag;
        PerformEventOnObject(c.self, c.self, c.self->object_index, c.type, c.sub);
        // The codes used here all leave a note, so an empty list means the event was held back.
        EXPECT_EQ(!g_GameNotes.empty(), c.runs);
    }
    // These globals outlive the test, and a change left pending would hold back events in later
    // ones.
    Code_ErrorFlag = false;
    Run_PendingRoom = kPendingNone;
    g_GameNotes.clear();
    // A step of a non-persistent instance, which would be refused during a pending change, now
    // runs.
    PerformEventOnObject(base, base, obj::obj_base, kEventStep, kStepNormal);
    EXPECT_EQ(g_GameNotes.size(), 1u) << "no change pending: everything runs";
}

TEST_F(EventTest, PerformEventAllSkipsMarkedAndDeactivatedInstances)
{
    CInstance* a = Make(obj::obj_grandchild);
    CInstance* marked = Make(obj::obj_grandchild);
    CInstance* off = Make(obj::obj_grandchild);
    CInstance* b = Make(obj::obj_grandchild);
    // Only the flags are set and both instances stay in the active list, so the skipping has to
    // come from the flags.
    marked->marked = 1;
    off->deactivated = 1;
    PerformEventAll(kEventStep, kStepEnd);
    // The order counts as well: a was made before b and must run first.
    EXPECT_EQ(g_GameNotes, (std::vector<std::string>{Note("grandchild end step", a->id),
                                                      Note("grandchild end step", b->id)}));
    g_GameNotes.clear();
    // Two conditions stop the whole pass, a pending room change and having no room. Each is set
    // alone and undone before the next step.
    Run_PendingRoom = 1;
    PerformEventAll(kEventStep, kStepEnd);
    Run_PendingRoom = kPendingNone;
    World_Bare().hasRoom = false;
    PerformEventAll(kEventStep, kStepEnd);
    World_Bare().hasRoom = true;
    EXPECT_TRUE(g_GameNotes.empty());
    // A null instance must be ignored without a crash; there is nothing else to compare.
    PerformInstanceEvent(nullptr, nullptr, kEventStep, kStepEnd);
    // The instance never left the active list, so the flag is cleared again; otherwise DropAll
    // would try to unlink it from the deactivated list.
    off->deactivated = 0;
}

TEST_F(EventTest, AnEventRunsWithTheRelativeFlagClearedAndPutBack)
{
    CInstance* base = Make(obj::obj_base);
    // Set before the run, because a flag that was already false could not show that it was put
    // back.
    Action_Relative = true;
    // Fetches the base's own event directly, so CEvent_Execute is tested without the parent lookup
    // or the pending-room gate.
    CEvent* e = Object_GetOwnEvent(Object_Find(obj::obj_base), kEventAlarm, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(CEvent_Execute(e, base, base));
    EXPECT_TRUE(Action_Relative);
    // Reset by hand, as the fixture does not restore this global.
    Action_Relative = false;
    EXPECT_EQ(g_GameNotes, std::vector<std::string>{Note("base alarm", base->id)});
}

}  // namespace
