// `with` and the instance iterator: which instances a target names, in which
// order, and what self and other are meanwhile.
#include "runner/code/script_calls.h"
#include "runner/object/instance_iterator.h"
#include "tests/object/game_fixture.h"

namespace {

// Serves both ways of walking a target: With drives the calls behind a `with` statement, Iterate
// drives the plain iterator. Each returns the instances in the order visited, so a test compares
// order, duplicates and omissions in one go.
class IterationTest : public GameFixture {
protected:
    // Runs a `with` the way compiled code does; returns the selves it ran
    // with and checks other on each pass.
    std::vector<CInstance*> With(CInstance* self, CInstance* other, int32_t target, int32_t* passes = nullptr,
                                 CInstance* expectedOther = nullptr)
    {
        std::vector<CInstance*> seen;
        CInstance* s = self;
        CInstance* o = other;
        WithIterator it;
        // With_Begin already puts the first instance into s, which is why the loop below runs its
        // body before asking With_Next. A count of 0 or -1 means there is no pass to run.
        const int32_t n = With_Begin(&it, &s, &o, target);
        if (passes) *passes = n;
        if (n > 0) {
            do {
                seen.push_back(s);
                // A null expectedOther turns this check off, for callers that only care about the
                // order.
                if (expectedOther) {
                    EXPECT_EQ(o, expectedOther);
                }
            } while (With_Next(&it, &s, &o));
        }
        // Called even when no pass ran; self and other must be back at their old values for each
        // target, including those that name nothing.
        With_End(&it, &s, &o);
        EXPECT_EQ(s, self);
        EXPECT_EQ(o, other);
        return seen;
    }
    std::vector<CInstance*> Iterate(int32_t target, CInstance* self, CInstance* other, bool deactivated)
    {
        std::vector<CInstance*> seen;
        InstanceIterator it;
        InstanceIterator_Init(&it, target, self, other, deactivated);
        for (CInstance* i; (i = InstanceIterator_Current(&it)); InstanceIterator_Next(&it)) {
            seen.push_back(i);
            // Turns an iterator that goes round in circles into a failed comparison instead of a
            // hang.
            if (seen.size() > 100) break;
        }
        return seen;
    }
    // Does the whole move: from the room's active list to the deactivated one, flag set, and off
    // the object's list. Tests that only set the flag leave the instance on its lists, to check
    // that the flag alone is enough to skip it.
    void Deactivate(CInstance* i)
    {
        RoomList_Unlink(&World_Bare().active, i);
        RoomList_Append(&World_Bare().deactivated, i);
        CInstance_SetDeactivated(i, true);
        Object_RemoveInstance(i->object, i);
    }
};

using List = std::vector<CInstance*>;

TEST_F(IterationTest, WithAllRunsFromTheLastActiveInstanceToTheFirst)
{
    CInstance* a = Make(obj::obj_base);    // depth 10
    CInstance* b = Make(obj::obj_walker);  // depth 0
    CInstance* c = Make(obj::obj_child);   // depth -5
    CInstance* d = Make(obj::obj_probe);   // depth 0, after b
    // The room keeps its instances by rising depth, and equal depths in the order made: c (-5), b
    // (0), d (0), a (10). A `with` starts from the tail, hence a, d, b, c below.
    ASSERT_EQ(World_Bare().active.head, c);
    int32_t passes = 0;
    EXPECT_EQ(With(a, b, kTargetAll, &passes, a), (List{a, d, b, c}));
    EXPECT_EQ(passes, 4);
    // Both stay on the room's list with only their flags changed, so With_Begin has to leave them
    // out itself and count 2 passes, not 4.
    d->marked = 1;
    b->deactivated = 1;
    EXPECT_EQ(With(a, b, kTargetAll, &passes, a), (List{a, c}));
    EXPECT_EQ(passes, 2);
    b->deactivated = 0;
}

TEST_F(IterationTest, SelfOtherIdsAndTargetsThatNameNothing)
{
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_wall);
    // In each case that has a pass, other is a, the self from before the statement. For the other
    // target the two swap: self becomes b while other becomes a.
    struct Case {
        const char* what;
        int32_t target;
        int32_t passes;
        List selves;
        CInstance* other;
    } cases[] = {
        {"self", kTargetSelf, 1, {a}, a},
        {"builtin", kTargetBuiltin, 1, {a}, a},
        {"other", kTargetOther, 1, {b}, a},
        {"an id", b->id, 1, {b}, a},
        {"a missing id", 100999, 0, {}, nullptr},
        {"noone", kTargetNoone, -1, {}, nullptr},
        {"global", kTargetGlobal, -1, {}, nullptr},
        {"local", kTargetLocal, -1, {}, nullptr},
        {"another negative", -8, 0, {}, nullptr},
        {"an object without instances", obj::obj_probe, 0, {}, nullptr},
        {"an object index without an object", 5, 0, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value With_Begin does not return in these cases, so a count left unwritten would show.
        int32_t passes = 99;
        EXPECT_EQ(With(a, b, c.target, &passes, c.other), c.selves);
        EXPECT_EQ(passes, c.passes);
    }
    // A marked or deactivated instance id gives no pass.
    b->marked = 1;
    // The id still belongs to an existing instance; the mark alone leaves it without a pass.
    EXPECT_TRUE(With(a, a, b->id).empty());
    b->marked = 0;
    b->deactivated = 1;
    EXPECT_TRUE(With(a, a, b->id).empty());
    b->deactivated = 0;
}

TEST_F(IterationTest, WithOnAnObjectAllocatesNothingWhenThereIsNothing)
{
    CInstance* self = Make(obj::obj_wall);
    CInstance* other = nullptr;
    WithIterator it;
    EXPECT_EQ(With_Begin(&it, &self, &other, obj::obj_probe), 0);
    // With no list made, With_Next and With_End must still cope with the iterator, since compiled
    // code may reach With_End without a pass.
    EXPECT_EQ(it.list, nullptr);
    EXPECT_FALSE(With_Next(&it, &self, &other));
    With_End(&it, &self, &other);
}

TEST_F(IterationTest, WithOnAnObjectTakesDescendantsAndInstancesInTransit)
{
    CInstance* self = Make(obj::obj_wall);
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_grandchild);
    CInstance* c = Make(obj::obj_child);
    CInstance* off = Make(obj::obj_base);
    CInstance* dead = Make(obj::obj_child);
    // off and dead are on the lists like the others, so they are missing from the results only
    // because of their flags.
    off->deactivated = 1;
    dead->marked = 1;
    EXPECT_EQ(With(self, nullptr, obj::obj_base, nullptr, self), (List{c, b, a}));
    EXPECT_EQ(With(self, nullptr, obj::obj_child, nullptr, self), (List{c, b}));

    // Changed into obj_base during this pass: found after the lists.
    CInstance* changed = Make(obj::obj_probe);
    // Changing the object does not move the instance between object lists at once; until then it
    // is found through a pending list.
    CInstance_ChangeObject(changed, obj::obj_base);
    EXPECT_EQ(With(self, nullptr, obj::obj_base), (List{changed, c, b, a}));
    // Reactivated during this pass and already in the list: once, at its last place.
    InstancePtrArray_Append(&PendingActivations, a);
    // Gathered forwards the list is a, b, c, changed, a. Keeping the last place of a leaves b, c,
    // changed, a, and the passes run backwards through that: a, changed, c, b.
    EXPECT_EQ(With(self, nullptr, obj::obj_base), (List{a, changed, c, b}));
    // The pending lists match exactly the object's index.
    EXPECT_EQ(With(self, nullptr, obj::obj_child), (List{c, b}));
    // The pending list is global, so an entry left here would reach into later tests.
    InstancePtrArray_Clear(&PendingActivations);
    off->deactivated = 0;
}

// The instances are gathered once in With_Begin and their flags are not looked at again. The first
// pass is b, the last one made, and although it marks a, the second pass still goes to a.
TEST_F(IterationTest, AnInstanceDestroyedByAnEarlierPassStillGetsItsPass)
{
    CInstance* self = Make(obj::obj_wall);
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_base);
    CInstance* s = self;
    CInstance* o = nullptr;
    WithIterator it;
    List seen;
    ASSERT_EQ(With_Begin(&it, &s, &o, obj::obj_base), 2);
    do {
        seen.push_back(s);
        a->marked = 1;  // destroyed in the first pass
    } while (With_Next(&it, &s, &o));
    With_End(&it, &s, &o);
    EXPECT_EQ(seen, (List{b, a}));
}

TEST_F(IterationTest, NestedWithStatementsEachPutBackTheirOwnSelf)
{
    CInstance* outer = Make(obj::obj_wall);
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_probe);
    CInstance* s = outer;
    CInstance* o = nullptr;
    WithIterator first;
    List pairs;
    ASSERT_EQ(With_Begin(&first, &s, &o, obj::obj_base), 1);
    do {
        // Each statement needs its own iterator, because s and o are shared and the iterator is
        // where the values to put back are kept. Ending the inner one must bring back a and outer,
        // not the null other the outer statement began with.
        WithIterator second;
        if (With_Begin(&second, &s, &o, kTargetAll) > 0) {
            do {
                pairs.push_back(s);
                EXPECT_EQ(o, a) << "other is the self the inner statement began with";
            } while (With_Next(&second, &s, &o));
        }
        With_End(&second, &s, &o);
        EXPECT_EQ(s, a);
        EXPECT_EQ(o, outer);
    } while (With_Next(&first, &s, &o));
    With_End(&first, &s, &o);
    EXPECT_EQ(s, outer);
    EXPECT_EQ(o, nullptr);
    // The inner walk covers the whole room, including a, which is already self of the outer
    // statement.
    EXPECT_EQ(pairs, (List{a, b, outer}));
}

TEST_F(IterationTest, GameCodeWithVisitsTheFamilyAndRestoresSelf)
{
    CInstance* walker = Make(obj::obj_walker);
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_grandchild);
    Make(obj::obj_probe);
    // Starts the counters at zero, because the event code adds to them.
    for (CInstance* i : {walker, a, b}) SetNumber(i, var::visits, 0);
    // Runs the walker's step event, whose `with` covers obj_base and its descendants. The
    // grandchild was made last and goes first; the probe is outside the family and leaves no note.
    PerformInstanceEvent(walker, walker, kEventStep, kStepNormal);
    EXPECT_TRUE(exits().empty());
    EXPECT_EQ(g_GameNotes, (std::vector<std::string>{Note("with", b->id), Note("with", a->id),
                                                      Note("walker after with", walker->id)}));
    EXPECT_EQ(Number(a, var::visits), 1);
    EXPECT_EQ(Number(b, var::visits), 1);
    // One visit was added through other in each of the two passes, 0 + 1 + 1.
    EXPECT_EQ(Number(walker, var::visits), 2) << "other was the walker on each pass";
}

// ---- the instance iterator ----

TEST_F(IterationTest, IteratorOverTheRoomAndSingleTargets)
{
    // Base lies at depth 10 and child at -5, so the room's head is b although a was made first.
    // This iterator goes from the head, the opposite way to a `with`.
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_child);
    b->marked = 1;
    EXPECT_EQ(Iterate(kTargetAll, a, b, false), (List{b, a})) << "head to tail; marked ones are the users' to skip";
    EXPECT_EQ(Iterate(kTargetSelf, a, b, false), (List{a}));
    EXPECT_EQ(Iterate(kTargetOther, a, b, false), (List{b}));
    // Looking up an id also returns a marked instance, where a `with` on the same id gives no
    // pass.
    EXPECT_EQ(Iterate(b->id, nullptr, nullptr, false), (List{b}));
    EXPECT_TRUE(Iterate(100999, a, b, false).empty());
    EXPECT_TRUE(Iterate(kTargetNoone, a, b, false).empty());
    // Without a room there is no active list to walk, even though the instances still exist.
    World_Bare().hasRoom = false;
    EXPECT_TRUE(Iterate(kTargetAll, a, b, false).empty());
    World_Bare().hasRoom = true;
    b->marked = 0;
}

TEST_F(IterationTest, IteratorOverAnObjectThenItsInstancesInTransit)
{
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_grandchild);
    CInstance* c = Make(obj::obj_child);
    CInstance* sleeper = Make(obj::obj_grandchild);
    Deactivate(sleeper);
    CInstance* changed = Make(obj::obj_probe);
    CInstance_ChangeObject(changed, obj::obj_base);
    CInstance* intoChild = Make(obj::obj_probe);
    // The child descends from obj_base, yet this instance is missing from the obj_base results
    // below: descendants are found through the object lists, while a pending entry must have
    // exactly the index asked for.
    CInstance_ChangeObject(intoChild, obj::obj_child);
    CInstance* woken = Make(obj::obj_wall);
    // Overwriting the index by hand leaves the instance off the obj_base list, so only its pending
    // entry can produce it. The index is put back at the end to agree with the wall's list again.
    woken->object_index = obj::obj_base;
    InstancePtrArray_Append(&PendingActivations, woken);

    EXPECT_EQ(Iterate(obj::obj_base, nullptr, nullptr, false), (List{a, b, c, changed, woken}))
        << "the lists in insertion order, then exact matches of the pending lists";
    EXPECT_EQ(Iterate(obj::obj_base, nullptr, nullptr, true), (List{a, b, c, changed, woken, sleeper}))
        << "a deactivated descendant only on request";
    EXPECT_EQ(Iterate(obj::obj_child, nullptr, nullptr, true), (List{b, c, intoChild, sleeper}));
    EXPECT_EQ(Iterate(obj::obj_probe, nullptr, nullptr, false), (List{changed, intoChild}))
        << "until the lists are refreshed the old object's list still holds them";
    InstancePtrArray_Clear(&PendingActivations);
    woken->object_index = obj::obj_wall;
}

TEST_F(IterationTest, AnObjectWithoutInstancesStillFindsExactPendingMatches)
{
    CInstance* changed = Make(obj::obj_base);
    // The walker's own list is empty, so this result can only come from the pending changes; an
    // empty list must not end the search early.
    CInstance_ChangeObject(changed, obj::obj_walker);
    EXPECT_EQ(Iterate(obj::obj_walker, nullptr, nullptr, false), (List{changed}));
    EXPECT_TRUE(Iterate(obj::obj_wall, nullptr, nullptr, true).empty());
}

}  // namespace
