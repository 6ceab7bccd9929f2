// Between two phases of a boss the interlude holds its place: it cannot be
// hurt, clears the spell name under the gauge, and after its pause creates
// the next phase where it stands with the boss's picture.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {
constexpr int kLongPause = 120;  // after a spell card
constexpr int kShortPause = 30;  // after a normal attack
constexpr int kNoObject = kTargetNoone;

void Unhurtable(Script& s)
{
    s.my(var::default_rate) = 0;
    s.my(var::straight_rate) = 0;
    s.my(var::next_boss) = kNoObject;
    if (!s.call(fn_instance_exists, obj::boss_gauge)) return;
    for ([[maybe_unused]] CInstance* gauge : s.with(obj::boss_gauge)) s.my(var::boss_subname) = "";
}
}  // namespace

void Boss_InterludeCreate(Script& s, int steps)
{
    Unhurtable(s);
    s.set_alarm(0, steps);
}

void Boss_InterludeEnd(Script& s)
{
    const Val next = s.my(var::next_boss);
    if (next == Val(kNoObject)) return;
    const Val made = s.call(fn_instance_create, s.x(), s.y(), next);
    if (s.call(fn_instance_exists, made)) Boss_PassAnimation(s, made);
    s.call(fn_instance_destroy);
}

void tsl_Object_boss_wait_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kLongPause);
}

void tsl_Object_boss_wait_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    Boss_InterludeCreate(s, kShortPause);
}

void tsl_Object_boss_wait_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}

void tsl_Object_boss_wait_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Boss_InterludeEnd(s);
}
