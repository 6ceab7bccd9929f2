// The builtins that reach into the running game (events, variables by name,
// alarms) and script_execute, over the test game's objects and scripts.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "runner/code/array.h"
#include "runner/library/misc_functions.h"
#include "runner/app/register_builtins.h"
#include "runner/code/scripts.h"
#include "tests/object/game_fixture.h"
#include "tests/support/builtin_index.h"

namespace {

// Backs the room_speed variable the fixture registers. It outlives a single test, so SetUp puts it
// back to 60.
float g_RoomSpeed = 60;

// A number holds no reference, so one can be reused across calls without being released, as the
// instance ids below are.
Value N(double d)
{
    Value v;
    v.real = d;
    v.flags = 0;
    v.kind = KIND_NUMBER;
    return v;
}

// The caller owns the reference to the new text and must release it, or pass the value to Call,
// which does so.
Value S(const char* text)
{
    Value v;
    Value_InitString(&v, text);
    return v;
}

// Leaves the value undefined, so releasing it a second time frees nothing.
void Release(Value* v)
{
    if (Value_NeedsFree(v)) Value_Free(v);
    Value_SetUndefined(v);
}

// The pointer belongs to the value's text and lasts only as long as that text. The kind is not
// checked here; the value must be a string.
const char* TextOf(const Value& v) { return v.str ? v.str->text : nullptr; }

// Moves on by one character after a match, so overlapping ones count: "aa" is found twice in
// "aaa".
size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// Runs builtins by name over the test game. SetUp registers them, prepares the scripts and adds
// one builtin variable on each side of the game-wide boundary; Call then makes the call and keeps
// its result.
class MiscBuiltins : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        Function_Misc_Register();
        Resource_Functions_Register();
        ASSERT_TRUE(Script_Prepare());
        // One variable that exists only on instances, one of the whole game.
        Variable_AddBuiltin(
            "x", [](CInstance* self, int32_t, Value* out) { return GetEventNumberVar(int32_t(self->x), out); },
            [](CInstance* self, int32_t, Value* v) {
                // The setter keeps fractions but the getter above passes a whole number, so 12.5
                // would read back as 12. The tests therefore use whole coordinates.
                self->x = float(Value_ToReal(v));
                return true;
            });
        savedBlockStart_ = Variable_GameBlockStart;
        // The boundary is moved between the two registrations: x falls before it and counts as an
        // instance variable, room_speed after it and counts as game-wide. Swapping the two calls
        // would swap those roles.
        Variable_GameBlockStart = Variable_BuiltinCount();
        Variable_AddBuiltin(
            "room_speed", [](CInstance*, int32_t, Value* out) { return GetEventNumberVar(int32_t(g_RoomSpeed), out); },
            [](CInstance*, int32_t, Value* v) {
                g_RoomSpeed = float(Value_ToReal(v));
                return true;
            });
        g_RoomSpeed = 60;
    }
    void TearDown() override
    {
        // Results may hold references to texts and arrays; they are given back while the game
        // fixture is still up.
        for (Value& v : results_) Release(&v);
        results_.clear();
        Variable_GameBlockStart = savedBlockStart_;
        Script_Free();
        GameFixture::TearDown();
    }

    static int32_t IndexOf(const char* name) { return Test_BuiltinIndex(name); }
    // The arguments are the call's; the result lives to the end of the test.
    const Value& Call(CInstance* self, const char* name, std::vector<Value> args = {})
    {
        // Filled only once args is complete. Growing args afterwards would leave these pointers
        // dangling.
        std::vector<Value*> pointers;
        for (Value& v : args) pointers.push_back(&v);
        Value& result = results_.emplace_back();
        // Lets a test tell whether the builtin wrote a result: one that writes none leaves
        // KIND_UNDEFINED behind.
        Value_SetUndefined(&result);
        // The same instance serves as self and other. Tests of purely global builtins pass null
        // for both.
        VM_CallBuiltinById(self, self, &result, int32_t(pointers.size()), IndexOf(name), pointers.data());
        // Releases the references that came with the arguments. A caller that wants to keep a text
        // or array must pass a Value_Copy, as the reference test does.
        for (Value& v : args) Release(&v);
        return result;
    }
    // A boolean keeps its truth in the number field. The kind is checked as well, so a plain 1
    // does not pass for true.
    static bool IsTrue(const Value& v)
    {
        EXPECT_EQ(Value_Kind(&v), uint32_t(KIND_BOOL));
        return v.real != 0;
    }

    // A deque, because Call hands out references to its elements: adding at the end leaves earlier
    // ones valid, which a vector would not when it grows.
    std::deque<Value> results_;
    int32_t savedBlockStart_ = 0;
};

// ---- events ----

TEST_F(MiscBuiltins, UserEventsGoThroughTheParentChain)
{
    CInstance* grandchild = Make(obj::obj_grandchild);
    Call(grandchild, "event_user", {N(0)});
    ASSERT_EQ(g_GameNotes.size(), 1u) << "the base's user event 0, two parents up";
    EXPECT_EQ(g_GameNotes[0], Note("base user0", grandchild->id));

    // The direct call takes the user event's own number, 0, and must reach the same code as the
    // builtin did.
    Event_PerformUser(grandchild, grandchild, 0);
    EXPECT_EQ(g_GameNotes.size(), 2u);
    Call(grandchild, "event_user", {N(3)});
    EXPECT_EQ(g_GameNotes.size(), 2u) << "no object in the chain has user event 3";

    // event_user(n) is the other event 10 + n.
    CInstance* probe = Make(obj::obj_probe);
    Call(probe, "event_user", {N(0)});
    // The probe's event stores the current event type and number in its instance, which shows what
    // event_user(0) turned into: 10 + 0.
    EXPECT_EQ(Number(probe, var::seen_type), kEventOther);
    EXPECT_EQ(Number(probe, var::seen_number), 10);
}

TEST_F(MiscBuiltins, EventPerformAndPerformObject)
{
    CInstance* grandchild = Make(obj::obj_grandchild);
    // Other event 10 is user event 0 spelled out, so it must take the same path up the parents.
    Call(grandchild, "event_perform", {N(kEventOther), N(10)});
    ASSERT_EQ(g_GameNotes.size(), 1u);
    EXPECT_EQ(g_GameNotes[0], Note("base user0", grandchild->id));

    // The probe's own user event run on a base instance.
    CInstance* base = Make(obj::obj_base);
    // The object argument only chooses whose code runs. Self stays the base instance, so the
    // probe's code writes its seen_ variables there, and seen_object names the probe.
    Call(base, "event_perform_object", {N(obj::obj_probe), N(kEventOther), N(10)});
    EXPECT_EQ(Number(base, var::seen_number), 10);
    EXPECT_EQ(Number(base, var::seen_object), obj::obj_probe);
    EXPECT_EQ(g_GameNotes.size(), 1u) << "not the base's own";
}

TEST_F(MiscBuiltins, EventInheritedRunsTheParentsVersion)
{
    CInstance* child = Make(obj::obj_child);
    // Stands in for a running event, since event_inherited takes the type, number and object from
    // these globals. The search starts at the parent of Event_CurrentObject, not of the instance's
    // own object: with obj_base set, the child instance finds nothing although its own parent has
    // the event.
    Event_CurrentType = kEventOther;
    Event_CurrentNumber = 10;
    Event_CurrentObject = obj::obj_base;
    Call(child, "event_inherited");
    EXPECT_TRUE(g_GameNotes.empty()) << "the base has no parent";

    Event_CurrentObject = obj::obj_child;
    Call(child, "event_inherited");
    ASSERT_EQ(g_GameNotes.size(), 1u);
    EXPECT_EQ(g_GameNotes[0], Note("base user0", child->id));

    // An index that names no object must end quietly, with no further note.
    Event_CurrentObject = 999;
    Call(child, "event_inherited");
    EXPECT_EQ(g_GameNotes.size(), 1u) << "no such object";
}

// ---- variables by name ----

TEST_F(MiscBuiltins, GlobalVariablesByName)
{
    EXPECT_FALSE(IsTrue(Call(nullptr, "variable_global_exists", {S("never_set")})));
    EXPECT_EQ(Value_Kind(&Call(nullptr, "variable_global_get", {S("never_set")})), uint32_t(KIND_UNDEFINED));
    // Writing an unknown name creates the global, so the same name that was missing two calls
    // earlier now exists and can be read.
    Call(nullptr, "variable_global_set", {S("never_set"), S("now set")});
    EXPECT_TRUE(IsTrue(Call(nullptr, "variable_global_exists", {S("never_set")})));
    const Value& got = Call(nullptr, "variable_global_get", {S("never_set")});
    ASSERT_EQ(Value_Kind(&got), uint32_t(KIND_STRING));
    EXPECT_STREQ(TextOf(got), "now set");

    // A global the game declares: false until it holds a value.
    SetGlobal(var::target_depth, 4);
    EXPECT_TRUE(IsTrue(Call(nullptr, "variable_global_exists", {S("target_depth")})));
    EXPECT_EQ(Call(nullptr, "variable_global_get", {S("target_depth")}).real, 4);
    Call(nullptr, "variable_global_set", {S("target_depth"), N(9)});
    // Reads the slot directly, to show that the write by name reached the game's declared variable
    // and not a second one of the same name.
    EXPECT_EQ(Global(var::target_depth), 9);
    EXPECT_FALSE(IsTrue(Call(nullptr, "variable_global_exists", {S("depth_seen")}))) << "declared, never set";

    // Builtin variables: every name exists; only the game-wide ones are read
    // and written through the global object.
    EXPECT_TRUE(IsTrue(Call(nullptr, "variable_global_exists", {S("room_speed")})));
    EXPECT_TRUE(IsTrue(Call(nullptr, "variable_global_exists", {S("x")})));
    EXPECT_EQ(Call(nullptr, "variable_global_get", {S("room_speed")}).real, 60);
    // Passes through the registered setter, so the new value shows up in g_RoomSpeed itself.
    Call(nullptr, "variable_global_set", {S("room_speed"), N(30)});
    EXPECT_EQ(g_RoomSpeed, 30);
    EXPECT_EQ(Value_Kind(&Call(nullptr, "variable_global_get", {S("x")})), uint32_t(KIND_UNDEFINED));
    Call(nullptr, "variable_global_set", {S("x"), N(5)});
    // The write of 5 must be dropped completely: x is not game-wide, and a global slot of that
    // name would hide the mistake.
    EXPECT_EQ(Variable_FindSlot(g_GlobalObject, "x"), -1) << "no global named x was made";
}

TEST_F(MiscBuiltins, InstanceVariablesByName)
{
    CInstance* a = Make(obj::obj_wall, 12, 34);
    const Value id = N(a->id);
    // The self keyword finds no instance here.
    EXPECT_EQ(Value_Kind(&Call(a, "variable_instance_get", {N(-1), S("x")})), uint32_t(KIND_UNDEFINED));
    // By id the builtin's getter runs on the instance found, giving the 12 it was made with.
    EXPECT_EQ(Call(a, "variable_instance_get", {id, S("x")}).real, 12);
    Call(a, "variable_instance_set", {id, S("x"), N(50)});
    EXPECT_EQ(a->x, 50);

    EXPECT_EQ(Value_Kind(&Call(a, "variable_instance_get", {id, S("hp")})), uint32_t(KIND_UNDEFINED));
    EXPECT_FALSE(IsTrue(Call(a, "variable_instance_exists", {id, S("hp")})));
    // The game declares hp, but this instance has no value for it until now, which is why get and
    // exists came up empty just before.
    Call(a, "variable_instance_set", {id, S("hp"), N(7)});
    EXPECT_EQ(Number(a, var::hp), 7);
    EXPECT_EQ(Call(a, "variable_instance_get", {id, S("hp")}).real, 7);
    EXPECT_TRUE(Variable_InstanceHas(a, "hp"));
    EXPECT_TRUE(Variable_InstanceHas(a, "room_speed")) << "any builtin variable's name";

    // Through targets: self, the object and all; deactivated ones are skipped.
    EXPECT_TRUE(IsTrue(Call(a, "variable_instance_exists", {N(-1), S("hp")})));
    // Unlike variable_instance_get, which found nothing for -1, the exists check resolves targets:
    // -1 is self, -3 is all, and an object index covers its instances.
    EXPECT_TRUE(IsTrue(Call(a, "variable_instance_exists", {N(obj::obj_wall), S("hp")})));
    EXPECT_TRUE(IsTrue(Call(a, "variable_instance_exists", {N(-3), S("hp")})));
    EXPECT_FALSE(IsTrue(Call(a, "variable_instance_exists", {N(obj::obj_base), S("hp")})));
    // The instance stays on the wall's list, so the lookup itself must pass over it because of the
    // flag.
    a->deactivated = 1;
    EXPECT_FALSE(IsTrue(Call(a, "variable_instance_exists", {N(obj::obj_wall), S("hp")})));
    a->deactivated = 0;

    Call(a, "variable_instance_set", {N(999999), S("hp"), N(1)});
    EXPECT_EQ(Number(a, var::hp), 7) << "a missing instance changes nothing";
}

TEST_F(MiscBuiltins, InstanceVariableNames)
{
    CInstance* a = Make(obj::obj_wall);
    Call(a, "variable_instance_set", {N(a->id), S("alpha"), N(1)});
    Call(a, "variable_instance_set", {N(a->id), S("beta"), S("two")});
    const Value& names = Call(a, "variable_instance_get_names", {N(a->id)});
    ASSERT_EQ(Value_Kind(&names), uint32_t(KIND_ARRAY));
    // The names come as one row with a column for each variable.
    ASSERT_EQ(names.arr->rowCount, 1);
    ASSERT_EQ(names.arr->rows[0].length, 2);
    std::vector<std::string> got;
    for (int32_t i = 0; i < 2; ++i) got.push_back(TextOf(names.arr->rows[0].items[i]));
    // In the order of the instance's variable map.
    std::vector<std::string> mapOrder;
    // Repeats the walk over the map's slots to work out the expected order, which depends on the
    // hashes and not on which variable was set first.
    for (int32_t s = 0; s < a->variables->capacity; ++s) {
        const auto& e = a->variables->slots[s];
        // Passes over empty slots (hash 0), removed entries, which keep a hash with the deleted
        // bit, and entries whose value is unset.
        if (e.hash && !(e.hash & kRobinHoodDeleted) && Value_Kind(e.value) != KIND_UNSET)
            mapOrder.push_back(Variable_GetName(nullptr, kTargetSelf, e.key + kVariableSlotBase));
    }
    EXPECT_EQ(got, mapOrder);
    // Checks the names themselves: the comparison above alone would also hold if both walks
    // yielded the same wrong names.
    EXPECT_TRUE((got == std::vector<std::string>{"alpha", "beta"}) || (got == std::vector<std::string>{"beta", "alpha"}));

    const Value& none = Call(a, "variable_instance_get_names", {N(12345)});
    ASSERT_EQ(Value_Kind(&none), uint32_t(KIND_ARRAY));
    // A missing instance gives an array without rows, not an undefined value, so game code can
    // still ask for its size.
    EXPECT_EQ(none.arr->rowCount, 0);
}

// ---- alarms ----

TEST_F(MiscBuiltins, AlarmsZeroToEleven)
{
    CInstance* a = Make(obj::obj_wall);
    // Alarm i gets 100 + i, so a write that lands on a neighbour would be noticed.
    for (int32_t i = 0; i < 12; ++i) Call(a, "alarm_set", {N(i), N(100 + i)});
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(a->alarm[i], 100 + i);
        EXPECT_EQ(Call(a, "alarm_get", {N(i)}).real, 100 + i);
    }
    Call(a, "alarm_set", {N(12), N(5)});
    Call(a, "alarm_set", {N(-1), N(5)});
    // Outside 0 to 11 a write is ignored and a read gives -1.
    EXPECT_EQ(Call(a, "alarm_get", {N(12)}).real, -1);
    EXPECT_EQ(Call(a, "alarm_get", {N(-1)}).real, -1);
    for (int32_t i = 0; i < 12; ++i) EXPECT_EQ(a->alarm[i], 100 + i) << "untouched";
}

// ---- script_execute ----

class ScriptExecute : public MiscBuiltins {};

TEST_F(ScriptExecute, NoArgumentsOneAndTwenty)
{
    // The first argument is the script's index and is not counted: the index alone gives 0, the
    // index and "a" give 1.
    const Value& none = Call(nullptr, "script_execute", {N(scr::scr_count_args)});
    EXPECT_EQ(Value_Kind(&none), uint32_t(KIND_NUMBER));
    EXPECT_EQ(none.real, 0);
    EXPECT_EQ(Call(nullptr, "script_execute", {N(scr::scr_count_args), S("a")}).real, 1);
    // With no arguments there is no last one, and the script answers -1.
    EXPECT_EQ(Call(nullptr, "script_execute", {N(scr::scr_last_arg)}).real, -1);

    std::vector<Value> twenty{N(scr::scr_count_args)};
    for (int i = 1; i <= 20; ++i) twenty.push_back(N(i));
    EXPECT_EQ(Call(nullptr, "script_execute", twenty).real, 15) << "at most 15 reach the script";
    std::vector<Value> last{N(scr::scr_last_arg)};
    // The values run from 10 to 200. Getting 150 back shows that the first 15 are kept and the
    // surplus is cut from the end.
    for (int i = 1; i <= 20; ++i) last.push_back(N(i * 10));
    EXPECT_EQ(Call(nullptr, "script_execute", last).real, 150) << "a1 to a15";

    SetGlobal(var::score, 5);
    EXPECT_EQ(Call(nullptr, "script_execute", {N(scr::scr_add_score), N(2), N(3)}).real, 11);
    // The script's result and the global it changed must agree.
    EXPECT_EQ(Global(var::score), 11);
}

TEST_F(ScriptExecute, ArgumentCountRestoredAndReferencesBack)
{
    // The count is one global for all scripts, so script_execute has to put the caller's value
    // back after the script has run.
    Script_ArgumentCount = 2;  // as inside a caller with two arguments
    Value text = S("kept text");
    Value array;
    Value_SetUndefined(&array);
    Value one = N(1);
    // Writing an element to an undefined value turns it into an array, with one reference held
    // here.
    Value_WriteIndexed(&array, &one, 0);
    Value textArg, arrayArg;
    // Each copy takes a reference of its own for Call to give up. The text goes from 1 to 2, back
    // to 1 when its argument is released, and stays at 2 because the result also refers to it. The
    // array ends at 1.
    Value_Copy(&textArg, &text);
    Value_Copy(&arrayArg, &array);
    ASSERT_EQ(text.str->count, 2);
    const Value& r = Call(nullptr, "script_execute", {N(scr::scr_last_arg), arrayArg, textArg});
    ASSERT_EQ(Value_Kind(&r), uint32_t(KIND_STRING));
    EXPECT_EQ(r.str, text.str) << "the script's result shares the text";
    EXPECT_EQ(text.str->count, 2) << "the caller's and the result's";
    EXPECT_EQ(array.arr->count, 1) << "back to the caller's own";
    EXPECT_STREQ(TextOf(text), "kept text");
    EXPECT_EQ(Script_ArgumentCount, 2);
    // Gives up only this test's references; the result kept by the fixture still holds the text
    // until TearDown.
    Release(&text);
    Release(&array);
    Script_ArgumentCount = 0;
}

TEST_F(ScriptExecute, ScriptNamesAndExistence)
{
    const struct {
        double index;
        double exists;
        const char* name;
    } cases[] = {{scr::scr_add_score, 1, "scr_add_score"}, {scr::scr_last_arg, 1, "scr_last_arg"},
                 {4, 0, "<undefined>"}, {-1, 0, "<undefined>"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Call(nullptr, "script_exists", {N(c.index)}).real, c.exists) << c.index;
        // An index without a script still yields a value of string kind, the text "<undefined>",
        // rather than an undefined value.
        const Value& name = Call(nullptr, "script_get_name", {N(c.index)});
        ASSERT_EQ(Value_Kind(&name), uint32_t(KIND_STRING));
        EXPECT_STREQ(TextOf(name), c.name);
        const Value& text = Call(nullptr, "script_get_text", {N(c.index)});
        ASSERT_EQ(Value_Kind(&text), uint32_t(KIND_STRING)) << "compiled scripts keep no text";
        EXPECT_STREQ(TextOf(text), "");
    }
}

TEST_F(ScriptExecute, NonExistingScriptsAreReported)
{
    errorsExpected_ = true;
    for (double index : {-1.0, 4.0, 1000.0}) {
        // Cleared in each round, so the flag checked below must come from this very call.
        Error_Occurred = false;
        const Value& r = Call(nullptr, "script_execute", {N(index)});
        EXPECT_EQ(Value_Kind(&r), uint32_t(KIND_UNDEFINED)) << "the result is left as the caller made it";
        EXPECT_NE(LastKept().find("Trying to execute non-existing script."), std::string::npos) << index;
        EXPECT_TRUE(Error_Occurred);
    }
    Error_Occurred = false;
    // Without arguments there is no index to read, and the call must end in the same report
    // instead of reading past its arguments.
    Call(nullptr, "script_execute");
    EXPECT_NE(LastKept().find("Trying to execute non-existing script."), std::string::npos) << "no argument at all";
    EXPECT_TRUE(exits().empty()) << "not fatal";
}

// An error an earlier script left set is not raised again by a later call;
// one reported during the call is.
TEST_F(ScriptExecute, OnlyThisCallsErrorIsRaisedAgain)
{
    errorsExpected_ = true;
    Call(nullptr, "script_execute", {N(scr::scr_report), S("first trouble")});
    // A copy, because the captured output is cleared before the second call.
    const std::string first = stdoutText();
    EXPECT_EQ(Count(first, "ERROR!!! ::"), 2u) << "reported inside, then raised again:\n" << first;
    EXPECT_TRUE(Error_Occurred);
    const std::string raised = LastKept();
    EXPECT_NE(raised.find("first trouble"), std::string::npos);

    // From here on output can only come from the second call. Its script succeeds while
    // Error_Occurred is still set from the first, so looking at the flag alone would raise the old
    // error again.
    stdoutText().clear();
    const Value& r = Call(nullptr, "script_execute", {N(scr::scr_count_args), N(1)});
    EXPECT_EQ(r.real, 1);
    EXPECT_EQ(stdoutText(), "") << "the old error is not this call's";
    EXPECT_TRUE(Error_Occurred) << "the flag stays as scripts left it";
    // The last kept message is unchanged as well, so nothing was reported silently in between.
    EXPECT_EQ(LastKept(), raised);
}

}  // namespace
