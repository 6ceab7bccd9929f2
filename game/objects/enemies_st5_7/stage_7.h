// What the extra stage's enemies share beyond the template: the big kabos'
// slow rise, and the owners that bring a straight row of servants, the
// servants' numbers and the way they ride with their owner.
#pragma once
#include "game/objects/enemies_st1_4/enemy_template.h"
#include "game/objects/stage/sky_height.h"

namespace stage_7 {

using namespace coderefs;

// The big kabo's cap, by the number its children give.
constexpr int kCapBig = 111;

// Brakes until `move_frame`, then from that very step turns up and gathers
// speed by 0.01 a step until it first reaches `top`.
inline void BrakeThenRise(Script& s, double top)
{
    enemy_template::BrakeIn(s);
    if (Val(s.my(var::count)) >= Val(s.my(var::move_frame)) && Val(s.speed()) < Val(top)) {
        s.set_direction(90);
        s.set_speed(Val(s.speed()) + 0.01);
    }
    s.my(var::count) += 1;
}

// `pairs` servants on each side of the owner's creation point, the first
// 32 pixels out and each next `step` further, right before left.
inline void Row(Script& s, int32_t servant, const Val& pairs, double step)
{
    s.script(tsl_Script_parent_set);
    for (int i = 0; Val(i) < pairs; ++i) {
        const double out = 32 + i * step;
        s.call(fn_instance_create, Val(s.x()) + out, s.y(), servant);
        s.call(fn_instance_create, Val(s.x()) - out, s.y(), servant);
    }
}

// A servant of a row: it rides with its owner, dies with it, passes it
// `parent_rate` of its damage, casts no shadow and may stray 200 pixels
// past the sides.
struct Servant {
    double hp, item_num, item_rate;
    double rate, start, parent_rate;
};
inline void ServantBody(Script& s, const Servant& v)
{
    s.event_inherited();
    s.my(var::hp) = v.hp;
    s.my(var::max_hp) = s.my(var::hp);
    s.my(var::item_num) = v.item_num;
    s.my(var::item_rate) = v.item_rate;
    s.my(var::item_margin_count) = 30;
    enemy_template::SetRamp(s, v.rate, v.start, 0.01);
    s.my(var::parent_rate) = v.parent_rate;
    s.my(var::depend_flag) = 1;
    s.my(var::parent_move_flag) = 1;
    s.my(var::outside_width) = 200;
    s.my(var::shadow_type) = 0;
    s.my(var::shadow_size) = 32;
    s.my(var::depth_gap_y) = Stage_SkyHeight(s);
}

}  // namespace stage_7
