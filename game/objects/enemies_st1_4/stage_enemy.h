// What the stage enemies share: the entry braking that comes to rest and
// stays at rest, the set of numbers every one of them starts with, and the
// spawners' way of letting their enemies in.
#pragma once
#include "game_names.h"

namespace stage_enemy {

using namespace coderefs;

// The entry speed, taken in the first step, is shed in `divisor` equal
// steps until `move_frame`. Single-precision steps leave a small remainder
// either side of nought; in the first three stages a step that would go below
// nought stops the enemy there, while the later stages' enemies take that
// step and drift slowly backwards (`rest_at_nought` false).
inline void Brake(Script& s, double divisor = 50, bool rest_at_nought = true)
{
    if (Val(s.my(var::count)) == Val(0)) s.my(var::minus_speed) = s.speed();
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)) && Val(s.speed()) > Val(0)) {
        const Val next = Val(s.speed()) + Val(s.my(var::minus_speed)) / Val(-divisor);
        s.set_speed(rest_at_nought && next.real() < 0 ? Val(0) : next);
    }
}

// Life, items and the ground shadow 96 pixels below.
struct Numbers {
    double hp, item_num, item_rate;
};
inline void SetNumbers(Script& s, const Numbers& n)
{
    s.my(var::hp) = n.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = n.item_num;
    s.my(var::item_rate) = n.item_rate;
    s.my(var::item_margin_count) = 30;
    s.my(var::shadow_type) = 1;
    s.my(var::shadow_size) = 32;
    s.my(var::depth_gap_y) = 96;
}

inline Val Rank(Script& s) { return s.global(gvar::rank); }
inline Val Aim(Script& s) { return s.script(tsl_Script_target_player, s.x(), s.y()); }

// 720/7: the seven corners of a heptagon, taken two apart.
constexpr double kHeptagonStep = 102.857142857143;

// A creation relative to the spawner, the relative flag on around it only.
inline void LaunchBeside(Script& s, int32_t object, const Val& dx, const Val& dy, const Val& speed,
                         const Val& direction)
{
    s.call(fn_action_set_relative, 1);
    s.call(fn_action_create_object_motion, object, dx, dy, speed, direction);
    s.call(fn_action_set_relative, 0);
}

inline bool NoBoss(Script& s) { return bool(s.call(fn_action_if_number, obj::boss_base, 0, 0)); }

// A spawner ends in the alarm that makes its last.
inline void CountAndRearm(Script& s, int steps, int last)
{
    s.set_alarm(0, steps);
    if (Val(s.my(var::count)) >= Val(last)) s.call(fn_action_kill_object);
}

inline void Spawner(Script& s, double dir)
{
    s.event_inherited();
    s.my(var::floor_flag) = 0;
    s.my(var::dir) = dir;
    s.my(var::count) = 0;
    s.set_alarm(0, 1);
}

// Seven enemies a fifth of a second apart from the corners of a heptagon,
// slanting toward the other half of the field, while no boss is on stage;
// they enter 2 either side of `speed` by the corner's height.
inline void HeptagonSlant(Script& s, int32_t object, double speed = 8)
{
    const Val dir = s.my(var::dir);
    if (NoBoss(s))
        LaunchBeside(s, object, s.call(fn_lengthdir_x, 80, dir), 0, s.call(fn_lengthdir_y, 2, dir) + speed,
                     Val(s.x()) > Val(240) ? 240 : 300);
    s.my(var::count) += 1;
    s.my(var::dir) += kHeptagonStep;
    CountAndRearm(s, 12, 7);
}

// A lotus on the floor: it opens past 80, takes its time to die and gives
// no bonus for speed.
inline void LotusNumbers(Script& s)
{
    s.my(var::wakeup_y) = 80;
    s.my(var::hp) = 120;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = 6;
    s.my(var::item_rate) = 0;
    s.my(var::item_margin_count) = 30;
}

// `delay` steps after `move_frame` the enemy gathers speed, `add` a step,
// until it first reaches `top`.
inline void SpeedUp(Script& s, double top, double add = 0.03, double delay = 0)
{
    if (Val(s.my(var::count)) > Val(s.my(var::move_frame)) + Val(delay) && Val(s.speed()) < Val(top))
        s.set_speed(Val(s.speed()) + add);
}

// A servant's turn of `add_dir` a step, halved once it has turned half a
// circle; `halved` notes that it has been.
inline void TurnThenWiden(Script& s, Var halved)
{
    if (Val(s.my(halved)) == Val(0) && Val(s.my(var::add_count)) >= Val(180)) {
        s.my(halved) = 1;
        s.my(var::add_dir) = Val(s.my(var::add_dir)) / 2;
    }
    s.set_direction(Val(s.direction()) + s.my(var::add_dir));
    s.my(var::add_count) += s.call(fn_abs, s.my(var::add_dir));
}

}  // namespace stage_enemy
