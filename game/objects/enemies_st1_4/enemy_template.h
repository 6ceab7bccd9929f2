// What the enemies of the later stages share: entering fast, braking to a
// stop (or a slow backward drift) and leaving, the kabos' pull away after
// their hover, a volley with its bullets' speed change, the sweep and the
// side a spawner works from, and the shot an enemy leaves where it dies.
#pragma once
#include <concepts>

#include "game/objects/enemies_st1_4/stage_enemy.h"

namespace enemy_template {

using namespace coderefs;

// Picks by the band of the rank: 1-5, 6-9, 10-15, 16.
Val D(Script& s, const Val& a, const Val& b, const Val& c, const Val& d);
// One of the values, spread evenly over ranks 1 to 16.
template <typename... Values>
Val G(Script& s, const Values&... values)
{
    return s.script(tsl_Script_get_g_rank, values...);
}

// Life, items with the window of their early-kill bonus, and the ground
// shadow 96 pixels below.
void SetBody(Script& s, double hp, double item_num, double item_rate, double item_margin_count);
// The damage it takes: from `rate`, growing by `add` a step after `start`.
void SetRamp(Script& s, double rate, double start, double add);

// A servant: its life and items, the share of its damage its owner takes,
// dying and moving with its owner, no ground shadow, and the stage's sky
// for its depth. Its damage ramp is the caller's.
struct Servant {
    double hp, item_num, item_rate, parent_rate;
};
void SetServant(Script& s, const Servant& v);

// How an enemy leaves after `move_frame`: `delay` steps later it speeds up
// by `add` a step until it first reaches `top`. It braked in `divisor` steps.
struct Leave {
    double add, top;
    double delay = 0;
    double divisor = 50;
};
// Braking, the backward drift that single precision leaves, the speed-up
// and the count of steps; the turn at `move_frame` is the caller's.
void BrakeIn(Script& s, double divisor = 50);
void GoOut(Script& s, const Leave& leave);

// The whole Step of most enemies: brake, turn at `move_frame`, leave.
template <std::invocable Turn>
void StopAndGo(Script& s, const Leave& leave, Turn turn)
{
    BrakeIn(s, leave.divisor);
    if (Val(s.my(var::count)) == Val(s.my(var::move_frame))) turn();
    GoOut(s, leave);
}
inline void StopAndGo(Script& s, const Leave& leave, double heading)
{
    StopAndGo(s, leave, [&] { s.set_direction(heading); });
}

// For 180 steps after `move_frame`, a pull of 0.05 toward `heading()` added
// to the motion, the speed held to 1.5.
template <typename Heading>
void Drift(Script& s, Heading heading)
{
    const Val count = s.my(var::count);
    if (!(count > Val(s.my(var::move_frame)) && count < Val(s.my(var::move_frame)) + 180)) return;
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_set_motion, heading(), 0.05);
    s.call(fn_action_set_relative, 0);
    if (Val(s.speed()) > Val(1.5)) s.set_speed(1.5);
}

// A volley: its sound, the speed its bullets gain over `frames` (and their
// glow), the shots, and the bullet set back to its defaults.
constexpr int32_t kSilent = -1;
struct Volley {
    int32_t sound;
    Val add_speed, frames;
    bool shine = false;
};
template <typename Shots>
void Fire(Script& s, const Volley& v, Shots shots)
{
    if (v.sound != kSilent) s.script(tsl_Script_play_se, v.sound);
    s.script(tsl_Script_bullet_set_add_speed, v.add_speed, v.frames);
    if (v.shine) s.script(tsl_Script_bullet_set_shine, 1);
    shots();
    s.script(tsl_Script_bullet_reset);
}

// The capped kabos' bursts of glowing aimed fans that start at rest
// `radius` pixels out; the burst's length is the Create's `shot_count`.
void AimedBurst(Script& s, double radius);

// -1 for a spawner (or servant) made right of the centre line, else 1.
Val SideOf(Script& s);

// The spawners' sweep along the top edge: `phase` pixels run from 16 to
// 464 and back every 896.
Val Sweep(const Val& phase);
// An enemy made at the top edge, then sent straight down at `speed()`,
// drawn once it is made.
template <typename Speed>
void SendDown(Script& s, int32_t object, const Val& x, Speed speed)
{
    const int32_t made = s.call(fn_instance_create, x, -16, object).i32();
    for ([[maybe_unused]] CInstance* it : s.with(made)) {
        s.set_direction(270);
        s.set_speed(speed());
    }
}

// A stream spawner's clock: `xp` runs on 2.2 a step along the sweep and
// `kabode_count` counts the steps; the first drop comes on the first alarm
// pass, the end `life` steps after the start.
void StartStream(Script& s, int life);
void RunStream(Script& s);
// A drop along the sweep while no boss is on stage, the sweep and the chain
// running on regardless; the drop that first finds `until` steps gone is
// the last.
template <typename Speed>
void StreamDrop(Script& s, int32_t object, Speed speed, double until, int interval)
{
    if (stage_enemy::NoBoss(s)) SendDown(s, object, Sweep(s.my(var::xp)), speed);
    if (Val(s.my(var::kabode_count)) < Val(until)) s.set_alarm(0, interval);
}

// Death: the enemy base's, then the shot that it leaves where it died.
void DieLeaving(Script& s, int32_t shot);
// A left shot's volley counts down its `count`; after the last it goes.
template <typename Shots>
void CountDownVolleys(Script& s, int interval, Shots volley)
{
    s.my(var::count) -= 1;
    volley();
    if (Val(s.my(var::count)) > Val(0)) s.set_alarm(0, interval);
    else s.call(fn_action_kill_object);
}

// The frame of the kabo's three-frame cap, by the number its children give,
// which wraps round: 106 shows frame 1 and 107 frame 2.
constexpr int kCapPlain = 106, kCapRed = 107;

}  // namespace enemy_template
