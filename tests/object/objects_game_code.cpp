// The test game's compiled events and scripts, written as game code is: with
// the helper header only.
#include "tests/object/objects_game.h"

using namespace var;
using namespace coderefs;

// ---- scripts ----

// scr_add_score(amount [, times]): adds to the score, returns the new score.
void tsl_Script_scr_add_score(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.global(score) += s.argument(0) * s.argument_or(1, 1);
    s.ret(s.global(score));
}

// scr_report(text): reports text as a script error (the report names the
// call stack).
void tsl_Script_scr_report(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.call(fn_test_report, s.argument(0));
}

void tsl_Script_scr_count_args(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(s.argument_count());
}

// scr_last_arg(...): its last argument, or -1 without any.
void tsl_Script_scr_last_arg(CInstance* self_, CInstance* other_, Value* result_, int argc_, Value** args_)
{
    Script s(self_, other_, __func__, result_, argc_, args_);
    s.ret(s.argument_or(s.argument_count() - 1, -1));
}

// ---- obj_base: the family's base ----

void tsl_Object_obj_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(hp) = 10;
    s.call(fn_test_note, "base create", s.builtin(var_event_object));
}

void tsl_Object_obj_base_Destroy_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "base destroy", s.id());
}

void tsl_Object_obj_base_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "base alarm", s.id());
}

void tsl_Object_obj_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_scr_add_score, 1);
    s.call(fn_test_note, "base step", s.builtin(var_event_object));
}

void tsl_Object_obj_base_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "base user0", s.id());
}

// ---- obj_child: runs the base's create first ----

void tsl_Object_obj_child_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(hp) += 5;
    s.call(fn_test_note, "child create", s.builtin(var_event_object));
}

void tsl_Object_obj_grandchild_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "grandchild end step", s.id());
}

void tsl_Object_obj_wall_Collision_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "wall hits", s.on(s.other).id());
}

// ---- obj_probe: what an event sees of the event globals ----

// Performs user event 0 on itself, then looks at the globals again.
void tsl_Object_obj_probe_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    PerformInstanceEvent(s.self, s.other, kEventOther, kOtherUser0);
    s.my(after_type) = s.builtin(var_event_type);
    s.my(after_number) = s.builtin(var_event_number);
}

// Performs itself again until depth_seen reaches target_depth.
void tsl_Object_obj_probe_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(depth_seen) += 1;
    if (s.global(depth_seen) < s.global(target_depth)) PerformInstanceEvent(s.self, s.other, kEventStep, kStepBegin);
}

void tsl_Object_obj_probe_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(seen_type) = s.builtin(var_event_type);
    s.my(seen_number) = s.builtin(var_event_number);
    s.my(seen_object) = s.builtin(var_event_object);
}

// ---- obj_walker: with over the base family ----

void tsl_Object_obj_walker_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    for (CInstance* it : s.with(obj::obj_base)) {
        s.my(visits) += 1;
        s.on(s.other).my(visits) += 1;
        s.call(fn_test_note, "with", s.on(it).id());
    }
    s.call(fn_test_note, "walker after with", s.id());
}

void tsl_Object_obj_walker_Collision_3(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_test_note, "walker hits wall", s.on(s.other).id());
}

std::vector<std::string> g_GameNotes;
