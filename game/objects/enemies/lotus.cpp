// The lotus: a closed bud that scrolls in on the ground, cannot be shot
// above the screen nor hurt before it blooms, opens with a ring of sparks
// far enough down, and leaves a withered lotus on the ground when it dies.
#include "game/objects/enemies/enemy_kinds.h"
#include "game/objects/outside_view.h"

using namespace coderefs;

void tsl_Object_lotus_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::hit_flag) = 0;
    s.my(var::orig_sprite) = s.sprite_index();
    s.set_image_speed(0);
    s.my(var::wakeup_flag) = 0;
    s.my(var::wakeup_y) = 160;
    s.my(var::time_rate) = 0;
    s.my(var::time_rate_start) = 0;
    s.my(var::time_rate_add) = 0;
    s.set_sprite_index(spr::s_fairy_dummy);
    s.my(var::break_ef_obj) = obj::enemy_break_fairy;
    kinds::StandOnTheGround(s);
    s.my(var::count) = 0;
    s.my(var::shot_hit_flag) = 0;
}

// Shootable once on the screen; woken far enough down, it blooms once and
// its damage ramps up from nothing.
void tsl_Object_lotus_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    if (Val(s.y()) > Val(-32)) s.my(var::shot_hit_flag) = 1;
    if (Val(s.my(var::wakeup_y)) < Val(s.y())) s.my(var::wakeup_flag) = 1;
    if (Val(s.my(var::wakeup_flag)) == Val(1) && Val(s.image_index()) == Val(0)) {
        s.my(var::edir) = 0;
        for (int k = 0; k < 24; ++k) {
            s.call(fn_action_create_object_motion, obj::ef_diana_buster, s.x(), s.y(), 3, s.my(var::edir));
            s.my(var::edir) += 15;
        }
        s.script(tsl_Script_play_se, snd::se_flowering);
        s.my(var::time_rate_add) = 0.005;
        s.set_image_speed(0.075);
    }
}

// Waiting above the view is no reason to go: only a lotus scrolled past the
// bottom leaves.
void tsl_Object_lotus_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (!(Val(s.y()) > Val(540))) return;
    if (Outside_BeyondViewMargins(s)) s.call(fn_instance_destroy);
}

void tsl_Object_lotus_base_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_create, s.x(), s.y(), obj::map_lotus_leaf);
    s.event_inherited();
}

// Open: the flower stays on its last frame and the kind's attack starts.
void tsl_Object_lotus_base_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.set_image_speed(0);
    s.set_image_index(s.image_number() - 1);
    s.set_alarm(0, 30);
}

// At its rounded position: tinted when hit, never shaken.
void tsl_Object_lotus_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val sprite = Val(s.image_index()) == Val(0) ? Val(spr::s_lotus_tubo) : Val(s.my(var::orig_sprite));
    kinds::DrawPart(s, sprite, s.image_index(), s.call(fn_round, s.x()), s.call(fn_round, s.y()), s.image_xscale(),
                    s.image_yscale(), s.image_angle());
}
