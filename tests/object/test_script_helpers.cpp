// The helper header game code is written with: values, variables by slot,
// builtin records, script calls with their arguments, `with` loops, the
// typed instance accessors and the call stack in error reports.
#include "runner/extension/extension.h"
#include "runner/library/math_functions.h"
#include "tests/object/game_fixture.h"
#include "tests/support/extn_chunk.h"

namespace {

using namespace var;
using namespace coderefs;

// Adds nothing to GameFixture; it only gives these tests a suite name of their own. Tests that
// need instances use it, while tests of plain values use TEST without a fixture.
class ScriptHelperTest : public GameFixture {};

// Puts every pair through all six operators. Inequality has no column because it must be the exact
// opposite of eq, even for kinds that do not meet.
TEST(ScriptValues, ComparisonsFollowTheScriptRules)
{
    const Val undefined;
    const Val truth(true);
    struct Case {
        const char* what;
        Val a, b;
        // The orderings need columns of their own because they do not follow from each other. For
        // 1 against "1" all five are false, so a <= b may not be computed as !(a > b).
        bool eq, lt, le, gt, ge;
    } cases[] = {
        {"equal numbers", 2, 2.0, true, false, true, false, true},
        {"within the epsilon", 1.0, 1.0 + 1e-11, true, false, true, false, true},
        {"beyond the epsilon", 1.0, 1.0 + 1e-9, false, true, true, false, false},
        {"texts", "abc", "abd", false, true, true, false, false},
        {"equal texts", "same", "same", true, false, true, false, true},
        // Kinds that do not meet are only unequal, on either side.
        {"a number and a text", 1, "1", false, false, false, false, false},
        {"a text and a number", "1", 1, false, false, false, false, false},
        {"bool against number", truth, 1, true, false, true, false, true},
        {"bool against a text", truth, "x", true, false, true, false, true},
        {"undefined against undefined", undefined, undefined, true, false, true, false, true},
        {"undefined and a number", undefined, 0, false, false, false, false, false},
        {"a number and undefined", 0, undefined, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.a == c.b, c.eq);
        EXPECT_EQ(c.a != c.b, !c.eq);
        EXPECT_EQ(c.a < c.b, c.lt);
        EXPECT_EQ(c.a <= c.b, c.le);
        EXPECT_EQ(c.a > c.b, c.gt);
        EXPECT_EQ(c.a >= c.b, c.ge);
    }
    // The tolerance is a global shared with the runner, so it is saved here and put back before
    // the last check. With 0.5 the distance of 0.4 between 1 and 1.4 counts as equal; with the old
    // value it does not.
    const double epsilon = MathEpsilon;
    MathEpsilon = 0.5;
    EXPECT_TRUE(Val(1) == Val(1.4)) << "the epsilon is the runner's";
    MathEpsilon = epsilon;
    EXPECT_FALSE(Val(1) == Val(1.4));
}

TEST(ScriptValues, ArithmeticAndTruth)
{
    EXPECT_TRUE(Val(2) + 3 == 5);
    EXPECT_TRUE(Val(7) % 4 == 3);
    EXPECT_TRUE(Val(9) / 2 == 4.5);
    EXPECT_TRUE(-Val(2) == -2);
    EXPECT_STREQ((Val("ab") + "cd").text(), "abcd");
    Val v = 10;
    // Compound operators change v in place: 10 - 4 = 6, then 6 * 2 = 12.
    v -= 4;
    v *= 2;
    EXPECT_TRUE(v == 12);
    // Truth is not "different from zero": 0.5 is still false and 0.6 is true. Undefined is false
    // as well and raises nothing.
    EXPECT_FALSE(bool(Val(0.5)));
    EXPECT_TRUE(bool(Val(0.6)));
    EXPECT_FALSE(bool(Val()));
    Val shared = "text";
    // Copying a text value shares the string and counts the holder, so two values leave a count of
    // 2 on one string.
    Val copy = shared;
    EXPECT_EQ(copy.get()->str, shared.get()->str);
    EXPECT_EQ(shared.get()->str->count, 2);
}

TEST_F(ScriptHelperTest, VariablesBySlotOnSelfOtherGlobalAndTargets)
{
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_child);
    // Here a is self and b is other; kTargetSelf and kTargetOther below resolve against this pair.
    Script s(a, b, "tsl_Object_test_Step_0");
    // 3 + 2 gives 5 on self, and the line after writes 5 * 10 = 50 through other, so a mixed-up
    // instance would show at once.
    s.my(hp) = 3;
    s.my(hp) += 2;
    s.on(s.other).my(hp) = s.my(hp) * 10;
    EXPECT_EQ(Number(a, hp), 5);
    EXPECT_EQ(Number(b, hp), 50);
    s.global(score) = 7;
    EXPECT_EQ(Global(score), 7);
    EXPECT_TRUE(s.global(score) == 7);

    // Reading through an object takes a single instance, here a with 5, although b with 50 belongs
    // to the same family. The assignment further down reaches them all.
    EXPECT_TRUE(s.of(obj::obj_base, hp) == 5) << "the first instance of the object";
    EXPECT_TRUE(s.of(obj::obj_child, hp) == 50);
    EXPECT_TRUE(s.of(kTargetOther, hp) == 50);
    EXPECT_TRUE(s.of(b->id, hp) == 50);
    s.of(obj::obj_base, hp) = 1;  // every instance of the family
    EXPECT_EQ(Number(a, hp), 1);
    EXPECT_EQ(Number(b, hp), 1);
    // A compound assignment through self touches one instance: 1 + 4 = 5 on a.
    s.of(kTargetSelf, hp) += 4;
    EXPECT_EQ(Number(a, hp), 5);
    // The mark is set by hand to tell two routes apart: self needs no lookup and still reads 5,
    // while the lookup by id skips a marked instance and gives undefined.
    a->marked = 1;
    EXPECT_TRUE(s.of(kTargetSelf, hp) == 5) << "self is read directly, destroyed or not";
    EXPECT_TRUE(s.of(a->id, hp) == Val()) << "an id names only live instances";
    a->marked = 0;

    // Arrays: elements by index, two dimensions packed.
    s.my(visits)[2] = 8;
    // Writing cell (1, 3) must not disturb element 2 written just before, since both address the
    // same array variable.
    s.my(visits).at(1, 3) = 9;
    EXPECT_TRUE(s.my(visits)[2] == 8);
    EXPECT_TRUE(s.my(visits).at(1, 3) == 9);
    EXPECT_TRUE(s.my(visits)[0] == 0) << "cells made by growth are 0";
}

TEST_F(ScriptHelperTest, BuiltinRecordsAreBoundByName)
{
    errorsExpected_ = true;
    CInstance* a = Make(obj::obj_probe);
    Script s(a, a, "tsl_Object_test_Step_0");
    // The record's id must be the index the runner finds under the same name; otherwise game code
    // would read another variable.
    EXPECT_EQ(var_event_type.id, Variable_FindBuiltin("event_type"));
    // Set straight in the runner's state, so the read through the record proves it sees the live
    // value and not a copy made at binding.
    Event_CurrentType = kEventDraw;
    EXPECT_TRUE(s.builtin(var_event_type) == kEventDraw);
    EXPECT_EQ(fn_test_note.id, 0);
    s.call(fn_test_note, "called", 4.5);
    EXPECT_EQ(g_GameNotes, std::vector<std::string>{"called 4.5"});

    // A record the runner could not bind is refused, not called.
    FunctionRef unknown{"no_such_builtin", -1};
    // An id of -1 marks an unbound record. The call returns undefined and the error takes its name
    // from the record, which is why records carry both.
    EXPECT_TRUE(s.call(unknown, 1).is_undefined());
    EXPECT_STREQ(VM_LastErrorText(), "no_such_builtin is not a builtin function this runner has");
}

// Ids from 500000 on are extension functions, called through their library.
TEST_F(ScriptHelperTest, ExtensionFunctionsAreCalledByTheirIds)
{
    errorsExpected_ = true;
    // Two functions of the C math library get ids 0 and 2. Leaving out id 1 is deliberate: the end
    // of the test calls that hole.
    const std::vector<uint8_t> extn =
        Test_ExtnChunk("libm.so.6", {{"ext_hypot", "hypot", 0, {0, 0}}, {"ext_pow", "pow", 2, {0, 0}}});
    // Loading comes first, then Prepare; the lookups by name below rely on both having succeeded.
    ASSERT_TRUE(Extension_LoadChunk(extn.data(), uint32_t(extn.size()), extn.data()));
    ASSERT_TRUE(Extension_Prepare());
    CInstance* a = Make(obj::obj_probe);
    Script s(a, a, "tsl_Object_test_Step_0");
    int32_t hypot = -1, power = -1;
    ASSERT_TRUE(Code_FindFunction("ext_hypot", &hypot));
    ASSERT_TRUE(Code_FindFunction("ext_pow", &power));
    EXPECT_TRUE(s.call(FunctionRef{"ext_hypot", hypot}, 3, 4) == 5.0);
    // The operands are unequal on purpose: 2 to the power 10 is 1024, while swapped arguments
    // would give 100.
    EXPECT_TRUE(s.call(FunctionRef{"ext_pow", power}, 2, 10) == 1024.0);
    // One argument for a function of two yields the number 0, not undefined. An id with nothing
    // bound to it, tested below, yields undefined and an error.
    const Val wrongCount = s.call(FunctionRef{"ext_pow", power}, 2);
    EXPECT_EQ(wrongCount.kind(), uint32_t(KIND_NUMBER));
    EXPECT_TRUE(wrongCount == 0.0) << "a wrong count calls nothing";

    // Id 1 lies inside the table but nothing is bound to it.
    FunctionRef gap{"ext_gap", kFunctionIdExtensionBase + 1};
    EXPECT_TRUE(s.call(gap).is_undefined());
    EXPECT_STREQ(VM_LastErrorText(), "ext_gap is not an extension function this game has");
    Extension_Reset();
}

TEST_F(ScriptHelperTest, ScriptsTakeTheirArgumentsAndGiveTheirResult)
{
    errorsExpected_ = true;
    CInstance* a = Make(obj::obj_base);
    Script s(a, a, "tsl_Object_test_Step_0");
    // The score starts at 0 and becomes 5. The next call carries on from there: 2 with the
    // optional 3 adds 6, which makes 11.
    EXPECT_TRUE(s.script(tsl_Script_scr_add_score, 5) == 5);
    EXPECT_TRUE(s.script(tsl_Script_scr_add_score, 2, 3) == 11) << "an optional argument given";
    EXPECT_EQ(Global(score), 11);
    EXPECT_TRUE(s.script(tsl_Script_scr_count_args) == 0);
    // Arguments of different kinds, among them a variable reference, each count as one.
    EXPECT_TRUE(s.script(tsl_Script_scr_count_args, "a", 2, s.my(hp)) == 3);
    // Checked here so that the exit recorded further down can only come from the missing argument.
    EXPECT_TRUE(exits().empty());

    // Reading an argument that was not given is a fatal error.
    Value result;
    Value_SetUndefined(&result);
    // A frame built by hand with an argument count of 0 and no argument array, so that index 1 is
    // surely not provided.
    Script inner(a, a, "tsl_Script_inner", &result, 0, nullptr);
    EXPECT_TRUE(inner.argument(1) == Val());
    EXPECT_STREQ(VM_LastErrorText(), "illegal access of argument, argument is not provided to script");
    // The fatal error is recorded as one exit with code 1 and control comes back here, so
    // argument() still has to return a value, undefined.
    EXPECT_EQ(exits(), std::vector<int>{1});
    EXPECT_TRUE(inner.argument_or(1, "fallback") == "fallback");
}

TEST_F(ScriptHelperTest, AnErrorReportShowsOneLinePerLinkedFrameInnermostFirst)
{
    errorsExpected_ = true;
    CInstance* a = Make(obj::obj_base);
    {
        // The block ends the event's frame before the report and the frame list are examined. The
        // script's own frame is pushed inside the call and is gone by then too.
        Script s(a, a, "tsl_Object_obj_base_Step_0");
        s.script(tsl_Script_scr_report, "broken");
    }
    const std::string kept = LastKept();
    EXPECT_NE(kept.find("broken"), std::string::npos) << kept;
    // The two lines are searched as one string, so their order counts: the script that failed
    // first, then the event that called it.
    EXPECT_NE(kept.find("called from - tsl_Script_scr_report (line 0)\n"
                        "called from - tsl_Object_obj_base_Step_0 (line 0)\n"),
              std::string::npos)
        << kept;
    EXPECT_EQ(g_ScriptFrameHead, nullptr);
}

TEST_F(ScriptHelperTest, WithLoopsSwitchSelfAndOtherAndPutThemBack)
{
    CInstance* walker = Make(obj::obj_walker);
    CInstance* a = Make(obj::obj_base);
    CInstance* b = Make(obj::obj_child);
    // Other starts as null, which lets the end of the loop show that null is put back like any
    // other value.
    Script s(walker, nullptr, "tsl_Object_test_Step_0");
    std::vector<CInstance*> seen;
    // Iterating obj_base also visits b, an obj_child, and the order is b before a although a was
    // made first.
    for (CInstance* it : s.with(obj::obj_base)) {
        EXPECT_EQ(s.self, it);
        EXPECT_EQ(s.other, walker);
        seen.push_back(it);
        // Other is walker at this point, so the nested loop visits walker once and the outer
        // instance becomes its other. When it ends, self must be the outer instance again, not
        // walker.
        for (CInstance* inner : s.with(kTargetOther)) {
            EXPECT_EQ(inner, walker);
            EXPECT_EQ(s.other, it);
        }
        EXPECT_EQ(s.self, it);
    }
    EXPECT_EQ(seen, (std::vector<CInstance*>{b, a}));
    EXPECT_EQ(s.self, walker);
    EXPECT_EQ(s.other, nullptr);

    // Leaving early skips the loop's normal end, so self has to be restored when the range object
    // is destroyed.
    for (CInstance* it : s.with(kTargetAll)) {
        if (it == a) break;
    }
    EXPECT_EQ(s.self, walker) << "a break puts self back";
    // No instance matches, so the body may not run once; reaching it is the failure.
    for (CInstance* it : s.with(kTargetNoone)) ADD_FAILURE() << it;
    EXPECT_EQ(s.self, walker);
}

TEST_F(ScriptHelperTest, TypedAccessorsGoThroughTheInstanceSetters)
{
    // One 32 by 32 sprite with its origin at (16, 16) and a box from 0 to 31. The bounding box
    // numbers below derive from it.
    World_Bare().sprites = {{SpriteShape{32, 32, 16, 16, 0, 0, 31, 31, 1, false}}};
    CInstance* a = Make(obj::obj_wall, 100, 100);
    Script s(a, a, "tsl_Object_test_Step_0");
    s.my(hp) = 4;
    s.set_hspeed(3);
    s.set_vspeed(s.my(hp));
    // Speeds of 3 and 4 give a length of 5. Y grows downwards while angles turn counterclockwise,
    // so the direction is 360 - 53.1301 = 306.8699.
    EXPECT_NEAR(s.direction(), 306.8699, 1e-4);
    EXPECT_EQ(s.speed(), 5);
    // Leaves 0 and 4 - 8 = -4: straight up, hence 90 degrees at speed 4.
    s.add_hspeed(-3);
    s.add_vspeed(-8);
    EXPECT_EQ(s.direction(), 90);
    EXPECT_EQ(s.speed(), 4);

    s.set_alarm(12, 5.4);
    EXPECT_EQ(a->alarm[0], 5) << "alarm[i] outside 0..11 addresses alarm 0";
    s.set_alarm(3, 2.5);
    EXPECT_EQ(s.alarm(3), 2) << "single, rounded to even";
    s.set_solid(-1);
    EXPECT_TRUE(s.solid());
    s.set_visible(0.4);
    EXPECT_FALSE(s.visible());
    // Stored with red and blue swapped; the getter swaps them back, so game code reads what it
    // wrote.
    s.set_image_blend(0x0000FF);
    EXPECT_EQ(a->image_blend, 0xFF0000u);
    EXPECT_EQ(s.image_blend(), 0x0000FF);

    s.set_sprite_index(0);
    s.set_x(50);
    // 50 minus the origin 16 plus the box's left edge 0 gives 34. A box kept from x = 100 would
    // give 84.
    EXPECT_EQ(s.bbox_left(), 34) << "read right after the move";
    // Writing the value already held must not mark the box for recomputation; the change to 2
    // below must.
    s.set_image_xscale(s.image_xscale());
    EXPECT_EQ(a->bbox_dirty, 0);
    s.set_image_xscale(2);
    EXPECT_EQ(a->bbox_dirty, 1);

    // Counted relative to the entries already queued, so creating the instance does not affect the
    // checks.
    const int32_t sorts = PendingDepthSorts.count;
    s.set_depth(0);
    EXPECT_EQ(PendingDepthSorts.count, sorts) << "same depth: nothing";
    s.set_depth(5);
    EXPECT_EQ(PendingDepthSorts.count, sorts + 1);
    // Near 5 neighbouring floats lie about 4.8e-7 apart, so adding 1e-7 rounds back to 5.
    s.set_depth(5.0000001);
    EXPECT_EQ(s.depth(), 5) << "equal in single precision";
    // The depth changes at once, but the instance is already waiting for its sort and gets no
    // second entry.
    s.set_depth(-3);
    EXPECT_EQ(PendingDepthSorts.count, sorts + 1) << "queued once";
    EXPECT_EQ(s.depth(), -3);
}

TEST_F(ScriptHelperTest, InheritedEventsFromGameCode)
{
    CInstance* c = Make(obj::obj_child);
    Script s(c, c, "tsl_Object_test_Step_0");
    PerformInstanceEvent(c, c, kEventCreate, 0);
    EXPECT_EQ(Number(c, hp), 15);
    // Outside any event of an object with a parent, nothing is inherited.
    Event_CurrentObject = obj::obj_wall;
    s.event_inherited();
    Event_CurrentObject = -1;
    s.event_inherited();
    EXPECT_EQ(g_GameNotes.size(), 2u);
}

}  // namespace

namespace {

TEST_F(ScriptHelperTest, RunnerFramesComeOffAlsoWhenAnExceptionPasses)
{
    // The throw leaves the scope without a normal exit, so only the destructor can take the frame
    // off. A frame left behind would keep pointing at a finished scope.
    try {
        ScriptFrameScope frame("runner_frame");
        ASSERT_NE(g_ScriptFrameHead, nullptr);
        EXPECT_STREQ(g_ScriptFrameHead->name, "runner_frame");
        // Error reports walk the list from this function, so it must see the same head that scopes
        // push to.
        EXPECT_EQ(Error_ScriptFrameHead(), g_ScriptFrameHead) << "the head the code table handed over";
        throw 1;
    } catch (int) {
    }
    EXPECT_EQ(g_ScriptFrameHead, nullptr);
}

TEST(ContextStack, PushesOnlyWhenObjectsAreValues)
{
    QXObjectBase* a = VM_NewLocals(4);
    QXObjectBase* b = VM_NewLocals(0);
    EXPECT_STREQ(a->class_name, "Locals");
    EXPECT_EQ(a->slot_count, 4);
    EXPECT_EQ(a->fresh_kind, uint32_t(KIND_UNSET));
    {
        // With ObjectsAsValues off the scope pushes nothing, and its end must then pop nothing.
        ContextScope scope(a);
        EXPECT_EQ(VM_CurrentContext(), nullptr) << "this game does not treat objects as values";
    }
    ObjectsAsValues = true;
    {
        ContextScope outer(a);
        // Five pushes of the same object count as five entries, so five pops are needed before a
        // is on top again.
        for (int k = 0; k < 5; ++k) VM_PushContext(b);
        EXPECT_EQ(VM_CurrentContext(), b);
        for (int k = 0; k < 5; ++k) VM_PopContext();
        EXPECT_EQ(VM_CurrentContext(), a);
    }
    EXPECT_EQ(VM_CurrentContext(), nullptr);
    // Popping an empty stack leaves it empty; the current context stays null.
    VM_PopContext();
    EXPECT_EQ(VM_CurrentContext(), nullptr);
    // The switch is global and goes back first; then the stack is freed, the two objects are
    // released and the pool goes last.
    ObjectsAsValues = false;
    VM_FreeContextStack();
    QXObjectBase_Release(a);
    QXObjectBase_Release(b);
    QXObjectBase_FreePool();
}

}  // namespace

namespace {

TEST_F(ScriptHelperTest, ActionsAndCommandsAreCalledDirectly)
{
    CInstance* a = Make(obj::obj_wall, 10, 20);
    a->alarm[1] = 10;
    // Relative mode adds to the present value: 10 + 5 = 15. It stays on until switched off, so it
    // is reset right after the action.
    Action_SetRelative(1);
    Action_SetAlarm(a, 5, 1);
    Action_SetRelative(0);
    EXPECT_EQ(a->alarm[1], 15);
    Instance_Change(a, obj::obj_probe, 0);
    EXPECT_EQ(a->object_index, obj::obj_probe);
    // Ending the game only leaves a request in Run_PendingRoom. The test clears it, since nothing
    // here acts on it.
    Game_End();
    EXPECT_EQ(Run_PendingRoom, kPendingEndGame);
    Run_PendingRoom = kPendingNone;
}

}  // namespace
