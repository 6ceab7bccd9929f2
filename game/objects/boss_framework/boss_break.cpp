// A boss's end: the break stands where the last phase ended, throws a
// spiral of blue flames and bursts of large ones, explodes, and creates the
// object that follows the boss; the quiet break only ends with a sigh. The
// emitter deleter keeps the field clear of bullet emitters for three steps.
#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {
constexpr int kFirstBurst = 30, kBurstEvery = 15, kExplosion = 90;
// The full break leaves 60 steps between the explosion and the next object; the quiet one ends on
// the step its alarm 1 runs out.
constexpr int kEnd = 150, kQuietEnd = 90;
constexpr double kSpiralTurn = 4;
// At 4 degrees a step, a flame every 3 steps puts neighbours 12 degrees apart, and the 90 steps of
// alarm 1 make one full turn.
constexpr int kSpiralEvery = 3;
constexpr double kSpiralSpeed = 3.5, kSpiralSpread = 1.5;
constexpr int kBurstFlames = 3;
constexpr double kBurstScale = 3, kBurstSpeed = 1, kBurstSpread = 3, kBurstAngle = 120;
constexpr int kDeleterSteps = 3;

// Alarm 0 drives the bursts, alarm 1 limits both spiral and bursts, and alarm 2 ends the break.
// The next_boss set here is a placeholder: the phase's HandOver writes the real one after Create
// has run, and Finish reads it.
void Start(Script& s, int end)
{
    s.set_alarm(0, kFirstBurst);
    s.set_alarm(1, kExplosion);
    s.set_alarm(2, end);
    s.my(var::dir) = 0;
    s.my(var::next_boss) = kTargetNoone;
}

void Spiral(Script& s)
{
    s.my(var::dir) += kSpiralTurn;
    const int left = s.alarm(1);
    // Alarm 1 doubles as the spiral's clock. Once it has run out it reads zero or less, and no
    // more flames come, though dir keeps turning.
    if (left <= 0 || Val(left) % Val(kSpiralEvery) != Val(0)) return;
    const Val flame = s.call(fn_instance_create, s.x(), s.y(), obj::ef_enemy_break_b);
    const Val speed = Val(kSpiralSpeed) + s.call(fn_random, kSpiralSpread);
    // Read before the loop, because inside it s stands for the flame and s.my would look up the
    // flame's own dir.
    const Val direction = s.my(var::dir);
    for ([[maybe_unused]] CInstance* it : s.with(flame.i32())) {
        s.set_speed(speed);
        s.set_direction(direction);
    }
}

// Three large flames a third of a turn apart, every 15 steps until the
// explosion is near.
void Burst(Script& s)
{
    s.script(tsl_Script_play_se, snd::se_break_fairy);
    for (int i = 0; i < kBurstFlames; ++i) {
        const Val flame = s.call(fn_instance_create, s.x(), s.y(), obj::ef_enemy_break_b);
        // With dir at 100 the three flames leave at 100, 220 and 340 degrees.
        const Val direction = Val(s.my(var::dir)) + Val(kBurstAngle * i);
        for ([[maybe_unused]] CInstance* it : s.with(flame.i32())) {
            s.set_image_xscale(kBurstScale);
            s.set_image_yscale(kBurstScale);
            s.set_image_speed(s.image_speed() / 2);
            // Drawn inside the loop, so each flame gets its own speed between 1 and 4 and the
            // three spread unevenly.
            const Val speed = Val(kBurstSpeed) + s.call(fn_random, kBurstSpread);
            s.set_speed(speed);
            s.set_direction(direction);
        }
    }
    // Past the loop s is the break again. Bursts come at steps 30, 45, 60 and 75; when 15 steps or
    // fewer remain on alarm 1, alarm 0 is left unset and the chain stops.
    if (s.alarm(1) > kBurstEvery) s.set_alarm(0, kBurstEvery);
}

void Finish(Script& s)
{
    // Created before the break is destroyed, at the break's own place, so the position carries on
    // along the chain.
    s.call(fn_instance_create, s.x(), s.y(), s.my(var::next_boss));
    s.call(fn_instance_destroy);
}

void ClearEmitters(Script& s)
{
    for ([[maybe_unused]] CInstance* emitter : s.with(obj::tamade_base)) s.event_user(10);
}
}  // namespace

void tsl_Object_boss_break_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Start(s, kEnd);
}

void tsl_Object_boss_break_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spiral(s);
}

void tsl_Object_boss_break_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

void tsl_Object_boss_break_Alarm_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_create, s.x(), s.y(), obj::enemy_break_boss_big);
}

void tsl_Object_boss_break_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Finish(s);
}

void tsl_Object_boss_break_s_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Start(s, kQuietEnd);
}

void tsl_Object_boss_break_s_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Spiral(s);
}

void tsl_Object_boss_break_s_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Burst(s);
}

// No explosion; the event keeps alarm 1 counting, which paces the spiral.
void tsl_Object_boss_break_s_Alarm_1(CInstance*, CInstance*) {}

void tsl_Object_boss_break_s_Alarm_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_play_se, snd::se_ng);
    Finish(s);
}

// The first sweep happens during creation, so emitters already present are handled within the
// caller's event. The begin, normal and end step events then repeat it, to catch emitters that
// appear between them.
void tsl_Object_tamade_deleater_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
    s.set_alarm(0, kDeleterSteps);
}

void tsl_Object_tamade_deleater_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

void tsl_Object_tamade_deleater_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

void tsl_Object_tamade_deleater_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

// One last sweep comes before the deleter goes.
void tsl_Object_tamade_deleater_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
    s.call(fn_instance_destroy);
}

void tsl_Object_tamade_deleater_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    ClearEmitters(s);
}
