// The graze detector: a disc around the player that scores each bullet once
// and every third row of a laser once, spills a red item from the graze
// point and plays one graze sound a step.
#include "game/objects/player/owner.h"

using namespace coderefs;

namespace {
// Follows its owner before and after the step's collisions, and turns contacts into score. Each
// collision event decides whether the touch counts, fires user event 10 for the reward and then
// marks the bullet or laser row as used. The reward event also raises `frame_count`, which the end
// step turns into a single sound and clears.
constexpr double kGrazeScore = 2000;
constexpr double kItemScoreCap = 999990;
// Any value above 0 blocks a further graze of the same bullet.
constexpr double kGrazed = 3;
constexpr double kShake = 4;
// Multiplied by the image scale to get the disc's radius.
constexpr double kMaskRadius = 16;
constexpr int kEnabledColumn = 9, kGrazedColumn = 10;
constexpr double kManyGrazes = 3;
}  // namespace

void tsl_Object_grazer_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.my(var::parent) = 0;
    s.set_image_angle(45);
    s.my(var::frame_count) = 0;
}

// Follows the owner; stays where it is once the owner is gone.
void tsl_Object_grazer_Other_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    double x = 0, y = 0;
    if (Owner_Position(s, &x, &y)) s.set_position(x, y);
}

void tsl_Object_grazer_Step_1(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
}

void tsl_Object_grazer_Collision_64(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val mode = s.of(kTargetOther, var::mf_mode);
    // Only modes 0 and 2 can be grazed, and only while the bullet is unmarked.
    if (!(s.of(kTargetOther, var::graze) <= Val(0)) || !(mode == Val(0) || mode == Val(2))) return;
    s.event_user(10);
    s.of(kTargetOther, var::graze) = kGrazed;
    s.of(kTargetOther, var::graze_gap) = kShake;
}

// A piece whose laser is already gone yields nothing.
void tsl_Object_grazer_Collision_245(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    const Val laser = s.of(kTargetOther, var::parent);
    if (!s.call(fn_instance_exists, laser)) return;
    // Turns the piece's alarm into its row in the laser's list: a length of 30 and an alarm of 26
    // give row 4.
    const Val n = s.of(laser.i32(), var::length) - s.call(fn_floor, s.on(s.other).alarm(0));
    bool graze = false;
    for (CInstance* it : s.with(laser.i32())) {
        (void)it;
        const Ref list = s.my(var::list);
        // Rows 1, 4, 7 and so on count, if enabled and not yet grazed.
        graze = Val(list.at(n.i32(), kEnabledColumn)) > Val(0.5) && Val(list.at(n.i32(), kGrazedColumn)) == Val(0) &&
                n % Val(3) == Val(1);
    }
    if (!graze) return;
    // Fired outside the `with` loops, where `s` is the grazer again; inside them it would run the
    // laser's own event.
    s.event_user(10);
    for (CInstance* it : s.with(laser.i32())) {
        (void)it;
        s.my(var::list).at(n.i32(), kGrazedColumn) = 1;
    }
}

// One graze of the other instance.
void tsl_Object_grazer_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.global(gvar::now_score) += kGrazeScore;
    s.global(gvar::graze) += 1;
    // Every tenth graze adds 10 to the item score, up to the cap.
    if (s.global(gvar::graze) % Val(10) == Val(0)) {
        s.global(gvar::item_score) += 10;
        if (s.global(gvar::item_score) > Val(kItemScoreCap)) s.global(gvar::item_score) = kItemScoreCap;
    }
    s.my(var::frame_count) += 1;
    const Inst grazed = s.on(s.other);
    const Val dir = s.call(fn_point_direction, s.x(), s.y(), grazed.x(), grazed.y());
    const Val dist = s.call(fn_point_distance, s.x(), s.y(), grazed.x(), grazed.y());
    const double radius = s.image_xscale() * kMaskRadius;
    Val px = grazed.x(), py = grazed.y();
    // The item appears at the bullet, or on the rim when the bullet's centre lies outside. At
    // scale 2 the radius is 32, so a centre 50 away puts it at 32.
    if (!(dist < Val(radius))) {
        px = Val(s.x()) + s.call(fn_lengthdir_x, radius, dir);
        py = Val(s.y()) + s.call(fn_lengthdir_y, radius, dir);
    }
    const Val item = s.call(fn_instance_create, px, py, obj::item_red);
    // Spreads up to 15 degrees either side of the line to the bullet, with a speed from 1 to 5.
    const Val direction = dir - Val(15) + s.call(fn_random, 30);
    const Val speed = s.call(fn_random, 4) + Val(1);
    for (CInstance* it : s.with(item.i32())) {
        (void)it;
        s.set_direction(direction);
        s.set_speed(speed);
    }
}

void tsl_Object_grazer_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_user(0);
    // Four or more grazes in a step play the fuller sound, one to three the single one.
    if (s.my(var::frame_count) > Val(kManyGrazes)) s.script(tsl_Script_play_se, snd::se_grazes);
    else if (s.my(var::frame_count) > Val(0)) s.script(tsl_Script_play_se, snd::se_graze);
    s.my(var::frame_count) = 0;
}
