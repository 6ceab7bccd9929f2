// The enemy bullets' common parent: each bullet copies the bullet parameter
// set when it is made and runs it as a small program of its own (speed
// changes, a turn, a deletion frame), after a spawn flash or a hidden wait.
#include "game/objects/bullets/bullet_program.h"
#include "game/objects/outside_view.h"
#include "game_names.h"
#include "runner/object/world.h"

using namespace coderefs;

namespace {

// Each bullet takes its own copy of the spawn parameters on creation, so later changes to those
// globals leave its program alone. From then on mf_mode steers it: at 0 the program runs and the
// sprite is drawn, from 1 to 3 the flash plays, and from 4 up the bullet is held still and
// undrawn. Step_0 advances the program, Step_2 prepares the fields that Draw_0 reads, and alarms
// 10 and 11 end the hiding and the flash. The speed changes, the turn, the deletion and the
// outside check all share the clock bullet_count, which stands still until mf_mode is back at 0.
constexpr int kNoone = -4;
constexpr int kWhite = 0xFFFFFF;
constexpr int kBlendNormal = 0;
constexpr int kBlendAdd = 1;

// One of the two timed speed changes: the parameter globals it copies and
// the fields it keeps.
struct SpeedChange {
    // This row names globals and the next names instance fields, and kChanges fills both by
    // position. Every member has the same type, so two swapped entries would still compile and
    // quietly mix up the parameters.
    Var bl_add, bl_frame, bl_start, bl_dir_flag, bl_dir, bl_sound;
    Var add, frame, start, dir_flag, dir, sound, end, rate;
};
// The two changes are independent: where their windows overlap, both rates are applied in the same
// step.
constexpr SpeedChange kChanges[] = {
    {gvar::bl_add_speed, gvar::bl_speed_frame, gvar::bl_speed_start, gvar::bl_speed_dir_flag, gvar::bl_speed_dir,
     gvar::bl_speed_sound, var::bullet_add_speed, var::bullet_speed_frame, var::bullet_speed_start,
     var::bullet_speed_dir_flag, var::bullet_speed_dir, var::bullet_speed_sound, var::cache_speed_end,
     var::cache_speed_add},
    {gvar::bl_add_speed2, gvar::bl_speed_frame2, gvar::bl_speed_start2, gvar::bl_speed_dir_flag2,
     gvar::bl_speed_dir2, gvar::bl_speed_sound2, var::bullet_add_speed2, var::bullet_speed_frame2,
     var::bullet_speed_start2, var::bullet_speed_dir_flag2, var::bullet_speed_dir2, var::bullet_speed_sound2,
     var::cache_speed_end2, var::cache_speed_add2},
};

// Turns a total change spread over some frames into a rate per step and a window of counts. With
// add 3, frame 30 and start 10, the rate is 0.1 and the end is 40, so counts 10 to 39 add up to 3.
void CopySpeedChange(const Script& s, const SpeedChange& c)
{
    s.my(c.add) = s.global(c.bl_add);
    // Floored because bullet_count moves in whole steps and the sound test needs an exact match
    // with the start; a start of 10.5 would never be met.
    s.my(c.frame) = s.call(fn_floor, s.global(c.bl_frame));
    s.my(c.start) = s.call(fn_floor, s.global(c.bl_start));
    s.my(c.dir_flag) = s.global(c.bl_dir_flag);
    s.my(c.dir) = s.global(c.bl_dir);
    s.my(c.sound) = s.global(c.bl_sound);
    s.my(c.end) = Val(s.my(c.frame)) + s.my(c.start);
    // A plain floating-point division: 0 frames gives a rate that the empty
    // window never applies.
    s.my(c.rate) = Val(s.my(c.add).real() / s.my(c.frame).real());
}

// Applies one step's share of a change while the count is inside the window, start included and
// end excluded.
void RunSpeedChange(const Script& s, const SpeedChange& c)
{
    const Val count = s.my(var::bullet_count);
    if (!(count < Val(s.my(c.end)) && count >= Val(s.my(c.start)))) return;
    // With the flag set the rate is a push along a fixed direction, which can bend the path;
    // without it only the speed along the present heading changes.
    if (s.my(c.dir_flag) > Val(0.5)) s.motion_add(s.my(c.dir), s.my(c.rate));
    else s.set_speed(Val(s.speed()) + s.my(c.rate));
    // The count passes the start once, so the sound plays once. A change of 0 frames has already
    // returned above and stays silent.
    if (count == Val(s.my(c.start)) && !(Val(s.my(c.sound)) == Val(kNoone)))
        s.script(tsl_Script_play_se, s.my(c.sound));
}

}  // namespace

// Derives the window ends and rates once, so that Bullet_RunProgram only has to compare and add.
// It does not touch bullet_count; Create zeroes that itself.
void Bullet_CopyProgram(const Script& s)
{
    for (const SpeedChange& c : kChanges) CopySpeedChange(s, c);

    s.my(var::bullet_add_dir) = s.global(gvar::bl_add_dir);
    s.my(var::bullet_dir_frame) = s.call(fn_floor, s.global(gvar::bl_dir_frame));
    s.my(var::bullet_dir_start) = s.call(fn_floor, s.global(gvar::bl_dir_start));
    s.my(var::bullet_min_dir_frame) = s.call(fn_floor, s.global(gvar::bl_min_dir_frame));
    // Stays 0 when there are no slowing frames, which avoids a division by zero; the turn then
    // stops at full rate.
    s.my(var::bullet_min_a_dir) = 0;
    if (s.my(var::bullet_min_dir_frame) > Val(0))
        s.my(var::bullet_min_a_dir) = Val(s.my(var::bullet_add_dir)) / s.my(var::bullet_min_dir_frame);
    // The turn has a full part and a slowing part. With start 0, dir_frame 10 and min_dir_frame 4,
    // slowing begins at count 10 and the last turning step is count 13.
    s.my(var::cache_dir_end) =
        Val(s.my(var::bullet_dir_frame)) + s.my(var::bullet_min_dir_frame) + s.my(var::bullet_dir_start);
    s.my(var::cache_dir_dec_start) = Val(s.my(var::bullet_dir_frame)) + s.my(var::bullet_dir_start);

    s.my(var::bullet_delete_frame) = s.call(fn_floor, s.global(gvar::bl_delete_frame));
    s.my(var::bullet_delete_frame_rand) = s.call(fn_floor, s.global(gvar::bl_delete_frame_rand));
    if (s.my(var::bullet_delete_frame_rand) > Val(0)) {
        const Val offset = s.script(tsl_Script_rand_pm, s.my(var::bullet_delete_frame_rand));
        s.my(var::bullet_delete_frame) += s.call(fn_floor, offset);
        // Holds a jittered frame at 0 or later, since the counter starts at 0 and would never
        // equal a negative one. Without jitter a negative frame is left as it is, and the bullet
        // is not deleted by count.
        if (s.my(var::bullet_delete_frame) < Val(0)) s.my(var::bullet_delete_frame) = 0;
    }
    s.my(var::shine_flag) = s.global(gvar::bl_shine_flag);
}

// All parts read the same count, and it goes up last, so a part that starts at 0 acts on the first
// step after the flash or hiding.
void Bullet_RunProgram(const Script& s)
{
    if (s.my(var::mf_mode) > Val(0.5)) return;
    for (const SpeedChange& c : kChanges) RunSpeedChange(s, c);

    const Val count = s.my(var::bullet_count);
    if (count < Val(s.my(var::cache_dir_end)) && count >= Val(s.my(var::bullet_dir_start))) {
        // Unlike the speed, add_dir is already an amount per step. It is applied before it is
        // reduced: with add_dir 4 and 4 slowing frames, the slowing steps turn by 4, 3, 2 and 1.
        s.set_direction(Val(s.direction()) + s.my(var::bullet_add_dir));
        if (count >= Val(s.my(var::cache_dir_dec_start))) s.my(var::bullet_add_dir) -= s.my(var::bullet_min_a_dir);
    }
    // User event 11 is Other_21 below, so a bullet that reaches its deletion frame breaks up just
    // as a cancelled one does.
    if (count == Val(s.my(var::bullet_delete_frame))) s.event_user(11);
    s.my(var::bullet_count) += 1;
}

void tsl_Object_tama_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mf_change_frame) = 8;
    s.my(var::mf_set_speed_rate) = 0.5;
    s.my(var::outside_width) = s.global(gvar::bl_outside_width);
    s.my(var::outside_height) = s.global(gvar::bl_outside_height);
    s.my(var::draw_type) = 0;
    s.my(var::anime_count) = 0;
    // A speed assigned after creation is not known yet and reads as 0 here; Step_2 makes up for
    // that.
    s.my(var::mf_orig_speed) = s.speed();
    s.my(var::mf_speed) = 0;
    s.my(var::mf_count) = 0;
    s.my(var::bullet_hide_frame) = s.global(gvar::bl_hide_frame);
    // Fields assigned below this call replace whatever it may have stored in them, so moving it
    // changes which value wins.
    s.script(tsl_Script_bullet_setting);
    s.my(var::graze_gap) = 0;
    s.my(var::draw_x) = 0;
    s.my(var::draw_y) = 0;
    s.my(var::draw_angle) = 0;
    s.my(var::laser_flag) = 0;
    s.my(var::hit_flag) = 1;
    s.my(var::no_delete_flag) = 0;
    s.my(var::bullet_count) = 0;
    s.my(var::bullet_unhide_sound) = s.global(gvar::bl_unhide_sound);
    s.my(var::bullet_parent) = s.global(gvar::bl_parent);
    s.my(var::bullet_parent_flag) = s.global(gvar::bl_parent_flag);
    s.my(var::bullet_outside_count) = s.global(gvar::bl_outside_count);
    Bullet_CopyProgram(s);
    s.my(var::graze) = 0;
}

// The bullet's program; nothing runs while it flashes or hides.
void tsl_Object_tama_base_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    Bullet_RunProgram(s);
}

// Plays the flash, holds a hidden bullet on its owner, and keeps the drawing
// fields current for this object and the glow drawer.
void tsl_Object_tama_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::mf_mode) <= Val(0)) {
        s.my(var::anime_count) += 1;
    } else {
        // Catches a speed that was set after Create. It has to come before the speed is
        // overwritten further down, or the bullet would leave its flash standing still.
        if (s.my(var::mf_orig_speed) == Val(0) && s.my(var::mf_count) == Val(0)) {
            s.my(var::mf_orig_speed) = s.speed();
            if (s.my(var::laser_flag) > Val(0.5)) s.script(tsl_Script_bullet_setting, 8, 0);
        }
        if (s.my(var::mf_mode) >= Val(4)) {
            s.set_speed(0);
            const Val parent = s.my(var::bullet_parent);
            if (s.my(var::bullet_parent_flag) > Val(0.5) && bool(s.call(fn_instance_exists, parent))) {
                CInstance* owner = Instance_Find(parent.i32());
                if (owner) {
                    // Adds the owner's movement of this step instead of copying its position,
                    // which keeps the bullet's offset: an owner going from 100 to 103 takes a
                    // bullet at 140 to 143.
                    s.set_x(Val(s.x()) + (Val(owner->x) - Val(owner->xprevious)));
                    s.set_y(Val(s.y()) + (Val(owner->y) - Val(owner->yprevious)));
                }
            }
        } else {
            const Val w = s.script(tsl_Script_weight_f, 6, s.my(var::mf_rate));
            // A weight of 0 gives mf_size and a weight of 1 gives mf_size times mf_scale_max; with
            // size 1, maximum 3 and weight 0.5 the scale is 2.
            s.my(var::mf_scale) = Val(s.my(var::mf_size)) * (Val(1) + (Val(s.my(var::mf_scale_max)) - 1) * w);
            s.my(var::mf_alpha) += s.my(var::alpha_add);
            s.my(var::mf_rate) -= s.my(var::mf_min);
            s.set_speed(s.my(var::mf_speed));
            s.my(var::mf_count) += 1;
        }
    }

    const Val type = s.my(var::draw_type);
    // Type 0 stays upright and type 2 spins 16 degrees a step, a full turn in 22.5 steps; other
    // types point along the direction.
    if (type <= Val(1)) s.my(var::draw_angle) = type == Val(0) ? Val(0) : Val(s.direction());
    else s.my(var::draw_angle) = type == Val(2) ? Val(s.my(var::anime_count)) * 16 : Val(s.direction());

    // Lasers keep their fractional position and turn the instance's own image angle; other bullets
    // are drawn on whole pixels.
    if (s.my(var::laser_flag) > Val(0.5)) {
        s.set_image_angle(s.direction());
        s.my(var::draw_x) = s.x();
        s.my(var::draw_y) = s.y();
    } else if (s.my(var::graze_gap) <= Val(0)) {
        s.my(var::draw_x) = s.call(fn_round, s.x());
        s.my(var::draw_y) = s.call(fn_round, s.y());
    } else {
        // x and y draw separate angles, so the shake fills a square and not just a circle. Only
        // the drawing fields move, and a gap of 3 dies out in about 15 steps.
        const Val a = s.call(fn_random, 360);
        s.my(var::draw_x) = s.call(fn_round, Val(s.x()) + s.call(fn_lengthdir_x, s.my(var::graze_gap), a));
        const Val b = s.call(fn_random, 360);
        s.my(var::draw_y) = s.call(fn_round, Val(s.y()) + s.call(fn_lengthdir_y, s.my(var::graze_gap), b));
        s.my(var::graze_gap) -= 0.2;
    }
}

// End of hiding.
void tsl_Object_tama_base_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // With flash frames to play, the bullet goes on to the flash at mf_speed; otherwise it is live
    // at once with its stored speed.
    if (s.my(var::change_frame) > Val(0)) {
        s.my(var::mf_mode) = 1;
        s.set_speed(s.my(var::mf_speed));
    } else {
        s.my(var::mf_mode) = 0;
        s.set_speed(s.my(var::mf_orig_speed));
    }
    if (!(Val(s.my(var::bullet_unhide_sound)) == Val(kNoone)))
        s.script(tsl_Script_play_se, s.my(var::bullet_unhide_sound));
}

// End of the flash.
void tsl_Object_tama_base_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::mf_mode) = 0;
    s.set_image_index(0);
    s.my(var::anime_count) = 0;
    // A greater depth is drawn earlier, so a finished laser slips just behind others at its former
    // depth.
    if (s.my(var::laser_flag) > Val(0.5)) s.set_depth(s.depth() + 0.001);
    // The flash has been overwriting the speed each step, so the stored one is put back here.
    s.set_speed(s.my(var::mf_orig_speed));
}

// Gone only once past the bullet's own size and margin beyond the view.
void tsl_Object_tama_base_Other_40(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The count does not advance during the flash or hiding, so that time does not use up the
    // bullet's grace period outside the view.
    if (!(Val(s.my(var::bullet_count)) >= Val(s.my(var::bullet_outside_count)))) return;
    if (Outside_BeyondViewMargins(s)) s.call(fn_instance_destroy);
}

// Cancelled: breaks into a burst of its colour, unless hidden.
void tsl_Object_tama_base_Other_21(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    if (s.my(var::mf_mode) < Val(4)) {
        const Val effect = s.call(fn_instance_create, s.x(), s.y(), obj::ef_bullet_break2);
        const Val fire = s.script(tsl_Script_bullet_get_fire, s.my(var::color_id));
        // The mean of the sprite's sides over 20: a 32 by 48 bullet gives a burst at scale 2.
        // These values are read before the loop because inside it s stands for the effect.
        const Val scale = (Val(s.builtin(var_sprite_height)) + s.builtin(var_sprite_width)) / 2 / 20;
        const Val speed = Val(s.speed()) / 3;
        const Val direction = s.direction();
        for (CInstance* it : s.with(effect.i32())) {
            (void)it;
            s.set_sprite_index(fire);
            s.set_image_xscale(scale);
            s.set_image_yscale(s.image_xscale());
            s.set_speed(speed);
            s.set_direction(direction);
            const Val angle = s.call(fn_random, 360);
            const Val push = s.call(fn_random, 2);
            s.motion_add(angle, push);
        }
    }
    // Outside the mode test, so a hidden bullet also goes, only without a burst.
    s.call(fn_instance_destroy);
}

void tsl_Object_tama_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.my(var::mf_mode);
    if (mode <= Val(0)) {
        const bool shine = s.my(var::shine_flag) > Val(0.5);
        if (shine) s.call(fn_draw_set_blend_mode, kBlendAdd);
        s.call(fn_draw_sprite_ext, s.sprite_index(), s.image_index(), s.my(var::draw_x), s.my(var::draw_y),
               s.image_xscale(), s.image_yscale(), s.my(var::draw_angle), kWhite, 1);
        // The blend mode is global drawing state; left additive, it would brighten whatever is
        // drawn next.
        if (shine) s.call(fn_draw_set_blend_mode, kBlendNormal);
    } else if (mode <= Val(3)) {
        // Modes from 4 up reach neither branch, which is what keeps a hidden bullet unseen.
        s.call(fn_draw_sprite_ext, spr::s_mf, s.my(var::color_id), s.my(var::draw_x), s.my(var::draw_y),
               Val(s.image_xscale()) * s.my(var::mf_scale), Val(s.image_yscale()) * s.my(var::mf_scale),
               s.direction(), kWhite, s.my(var::mf_alpha));
    }
}
