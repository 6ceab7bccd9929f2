// The test room's own objects: a cutter that touches the laser segments as
// the player and the cancellers do, a probe that notes what it collides
// with and how many segments take part in the collision pass, and a plain
// owner for options that jumps when asked.
#include "fixture_names.h"

using namespace coderefs;

namespace {
// What the cutter is asked to do in its step or end step.
enum Order { kNothing = 0, kDeleteAll = 1, kDeleteAllModeOne = 2, kDeleteCircle = 3, kDeleteInEndStep = 4 };
}  // namespace

void tsl_Object_laser_cutter_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const int order = s.my(var::order).i32();
    if (order == kDeleteAll) s.script(tsl_Script_tama_delete, 0);
    if (order == kDeleteAllModeOne) s.script(tsl_Script_tama_delete, 0, 1);
    if (order == kDeleteCircle) s.script(tsl_Script_tama_delete_circle, s.x(), s.y(), s.my(var::cut_radius));
    if (order != kDeleteInEndStep) s.my(var::order) = kNothing;
}

void tsl_Object_laser_cutter_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::order).i32() != kDeleteInEndStep) return;
    s.script(tsl_Script_tama_delete, 0);
    s.my(var::order) = kNothing;
}

// Touches the one segment lying at y = cut_pos, once, the way the player
// (user event 12) or a cancelling area (11) does.
void tsl_Object_laser_cutter_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const int event = s.my(var::cut_event).i32();
    if (event == 0) return;
    const Inst segment(s.other);
    if (!(segment.my(var::enable_flag) > Val(0.5)) || segment.my(var::no_delete_flag) > Val(0.5)) return;
    if (std::fabs(segment.y() - s.my(var::cut_pos).real()) > 0.01) return;
    s.my(var::cut_event) = 0;
    Event_PerformUser(s.other, s.self, event);
}

void tsl_Object_laser_probe_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    int n = 0;
    for ([[maybe_unused]] CInstance* it : s.with(obj::laser_hit)) ++n;
    s.my(var::seen_segments) = n;
}

void tsl_Object_laser_probe_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::probe_hit) = s.other->id;
}

// Jumps to (300, 40) in its step when its order is 1.
void tsl_Object_option_owner_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(s.my(var::order) == Val(1))) return;
    s.set_position(300, 40);
    s.my(var::order) = 0;
}
