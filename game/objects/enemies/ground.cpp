// The enemies that sit on the scrolling ground, which the stage carries
// with it, and the caterpillar that crawls over it firing lasers.
#include "game/objects/enemies/enemy_kinds.h"

using namespace coderefs;
using kinds::DrawPart;

// Only a mark: the stage finds its ground enemies by this parent.
void tsl_Object_ground_enemy_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
}

void tsl_Object_bug_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.sprite_index()) == Val(spr::s_imo_s_ao)) {
        s.my(var::sprite_front) = spr::s_imo_f_ao;
        s.my(var::sprite_back) = spr::s_imo_b_ao;
        s.my(var::sprite_side) = spr::s_imo_s_ao;
    }
    s.my(var::hit_flag) = 0;
    s.set_sprite_index(spr::s_fairy_dummy);
    s.my(var::break_ef_obj) = obj::enemy_break_bug;
    s.my(var::mc) = 0;
    kinds::StandOnTheGround(s);
    s.my(var::count) = 0;
}

// Each laser at least half a turn on from the last.
void tsl_Object_bug_base_Alarm_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.script(tsl_Script_bullet_laser_setting, obj::laser_mid, 80, 4);
    s.my(var::count) += s.call(fn_random, 180) + 180;
    const Val d = s.my(var::count);
    s.call(fn_action_create_object_motion, obj::laser_de, Val(s.x()) + s.call(fn_lengthdir_x, 32, d),
           Val(s.y()) + s.call(fn_lengthdir_y, 32, d), 0, d);
    s.set_alarm(0, 8);
}

// The body ripples only while it crawls.
void tsl_Object_bug_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::mc) += Val(s.speed()) * 16;
}

// Six segments laid over each other, each rippling a pixel along the way
// it crawls, the head (frame 0) on top.
void tsl_Object_bug_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val side = s.my(var::sprite_side);
    const Val front = s.my(var::sprite_front);
    const Val back = s.my(var::sprite_back);
    const Val dir = s.direction();
    const auto off = [&](double toward) { return s.call(fn_abs, s.call(fn_angle_difference, dir, toward)); };
    // The view: sprite, x scale, the ripple's scale and its axis (x, y).
    Val sprite, xscale, k;
    int ax = 0, ay = 0;
    if (off(0) < Val(30)) {
        sprite = side, xscale = -Val(s.image_xscale()), k = s.image_xscale(), ax = 1;
    } else if (off(180) < Val(30)) {
        sprite = side, xscale = s.image_xscale(), k = s.image_xscale(), ax = -1;
    } else if (off(270) < Val(90)) {
        sprite = front, xscale = s.image_xscale(), k = s.image_yscale(), ay = -1;
    } else if (off(90) < Val(90)) {
        sprite = back, xscale = s.image_xscale(), k = s.image_yscale(), ay = 1;
    } else {
        return;
    }
    const Val x = s.call(fn_round, s.my(var::draw_x));
    const Val y = s.call(fn_round, s.my(var::draw_y));
    for (int i = 0; i <= 5; ++i) {
        const Val r = s.call(fn_round, s.call(fn_lengthdir_y, Val(1) * k, Val(s.my(var::mc)) + 60 * i));
        DrawPart(s, sprite, 5 - i, x + r * ax, y + r * ay, xscale, s.image_yscale(), 0);
    }
}
