// What the stage enemies share: the entry braking that comes to rest and
// stays at rest, and the set of numbers every one of them starts with.
#pragma once
#include "game_names.h"

namespace stage_enemy {

using namespace coderefs;

// The entry speed, taken in the first step, is shed in fifty equal steps
// until `move_frame`. Single-precision steps leave a small remainder either
// side of nought; a step that would go below nought stops the enemy there
// instead of sending it backwards.
inline void Brake(Script& s)
{
    if (Val(s.my(var::count)) == Val(0)) s.my(var::minus_speed) = s.speed();
    if (Val(s.my(var::count)) < Val(s.my(var::move_frame)) && Val(s.speed()) > Val(0)) {
        const Val next = Val(s.speed()) + Val(s.my(var::minus_speed)) / Val(-50);
        s.set_speed(next.real() < 0 ? Val(0) : next);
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

}  // namespace stage_enemy
