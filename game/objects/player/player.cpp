// The player's ship: its state at creation, the death and respawn alarms,
// the play-area clamp and pause request, the step's movement, shot timer,
// bomb and banking, and the option rebuild.
#include "game/objects/player/player_phases.h"
#include "game/script.h"
#include "game_names.h"

using namespace coderefs;

namespace {
// Far above the speed limits on purpose: ReadDirections uses it for direction, and ChooseSpeed
// cuts the length. A diagonal push therefore moves no faster than a straight one.
constexpr double kPush = 10000;
constexpr double kFocusedArea = 80, kNormalArea = 40, kAreaEasing = 0.3;
constexpr int kShotHold = 12;
constexpr double kItemPushBack = -2;
constexpr double kBombRankWeight = 0.75;
constexpr double kLeft = 8, kRight = 472, kTop = 32, kBottom = 496;
constexpr int kChallengeMode = 3;
constexpr int kAnimationFrames = 4;
constexpr double kOffField = -100;

bool Set(const Val& v) { return v > Val(0.5); }

// Creates an instance and gives it its owner.
Val CreateOwned(Script& s, double x, double y, int32_t object)
{
    // The id is taken before the loop, where s stands for the new instance. That instance's Create
    // event has already run by then, so it cannot see this parent yet.
    const int32_t owner = s.id();
    const Val made = s.call(fn_instance_create, x, y, object);
    for (CInstance* it : s.with(made.i32())) {
        (void)it;
        s.my(var::parent) = owner;
    }
    return made;
}

// There is no lower bound, so the value runs on below zero once the protection is over.
void CountDownInvulnerability(Script& s) { s.my(var::muteki) -= 1; }

void ReadDirections(Script& s)
{
    // Clears the last step's motion, so the ship stops as soon as no key is held. Opposite keys
    // cancel to 0.
    s.set_speed(0);
    s.set_vspeed(0);
    s.set_hspeed(0);
    // No steering during the last-chance window or between death and respawn.
    if (s.my(var::hit_flag) == Val(0) && Set(s.my(var::enable_flag))) {
        if (s.of(obj::input, var::up) > Val(0)) s.add_vspeed(-kPush);
        if (s.of(obj::input, var::down) > Val(0)) s.add_vspeed(kPush);
        if (s.of(obj::input, var::left) > Val(0)) s.add_hspeed(-kPush);
        if (s.of(obj::input, var::right) > Val(0)) s.add_hspeed(kPush);
    }
}

void ChooseSpeed(Script& s)
{
    const bool focused = Set(s.of(obj::input, var::slow));
    const Val limit = focused ? Val(s.my(var::speed_low)) : Val(s.my(var::speed_high));
    // Lowering speed keeps the direction and scales both components. With a limit of 4, a diagonal
    // gets about 2.83 on each axis; with no key held the minimum stays 0.
    s.set_speed(s.call(fn_min, limit, s.speed()).real());
    const Val target = focused ? kFocusedArea : kNormalArea;
    // Focusing widens the area gradually from 40: 52 after one step, 60.4 after two.
    s.my(var::item_get_area) += (target - s.my(var::item_get_area)) * kAreaEasing;
}

bool SceneAllowsAction(Script& s)
{
    return !bool(s.call(fn_instance_exists, obj::talk_base)) && !bool(s.call(fn_instance_exists, obj::stage_clear));
}

void KeepShotManager(Script& s)
{
    // Counting down before the refill keeps the counter at 12 while the key is held. A tap of one
    // step keeps it above 0 for 12 steps, that one included.
    if (s.my(var::shot_counter) > Val(0)) s.my(var::shot_counter) -= 1;
    if (s.of(obj::input, var::shot) > Val(0)) s.my(var::shot_counter) = kShotHold;
    // One manager exists at a time; when it is gone while the counter still runs, the next step
    // makes another.
    if (s.my(var::shot_counter) > Val(0) && !bool(s.call(fn_instance_exists, obj::shot_mng_base)) &&
        Set(s.my(var::enable_flag)) && !Set(s.my(var::hit_flag)) && SceneAllowsAction(s))
        s.call(fn_instance_create, 0, 0, s.my(var::manager_obj));
}

void Bomb(Script& s)
{
    // hit_flag is deliberately absent from these tests: a bomb during the last-chance window is
    // what saves the player.
    if (!(s.of(obj::input, var::push_bomb) > Val(0)) || !Set(s.my(var::enable_flag)) ||
        bool(s.call(fn_instance_exists, obj::buster_base)) || !(s.global(gvar::pow_level) > Val(1)) ||
        !SceneAllowsAction(s))
        return;
    // Tested after the other conditions, so the refusal sound plays just when a bomb would
    // otherwise have gone off.
    if (s.global(gvar::mode) == Val(kChallengeMode)) {
        s.script(tsl_Script_play_se, snd::se_ng);
        return;
    }
    // Copied to locals because s stands for an item in the loop below.
    double px = 0, py = 0;
    for (CInstance* first : s.with(obj::player)) {
        px = s.on(first).x();
        py = s.on(first).y();
        break;
    }
    for (CInstance* item : s.with(obj::item_base)) {
        (void)item;
        s.my(var::mode) = 0;
        // The direction points at the player and the speed is negative, so the items back away
        // from the ship.
        s.set_direction(s.call(fn_point_direction, s.x(), s.y(), px, py).real());
        s.set_speed(kItemPushBack);
    }
    s.call(fn_instance_create, s.x(), s.y(), s.my(var::buster_obj));
    // The bomb costs all power. The level must be lowered before user event 10, which rebuilds the
    // options from it.
    s.global(gvar::pow_level) = 1;
    s.global(gvar::pow_gauge) = 0;
    s.event_user(10);
    // An interval of 0 is still in time, since Player_LethalHit kills below 0 and runs after Bomb
    // in the step. Clearing hit_flag calls the death off.
    if (Set(s.my(var::hit_flag)) && s.my(var::hit_interval) >= Val(0)) {
        s.my(var::hit_flag) = 0;
        s.script(tsl_Script_rank_adding, s.global(gvar::rank_next), kBombRankWeight);
    } else {
        s.script(tsl_Script_rank_adding, -s.script(tsl_Script_get_rank_next_count, s.global(gvar::rank)),
                 kBombRankWeight);
    }
}

// Compares this step's hspeed with the one stored at the end of the last step and picks the lean.
// In anim_mode 0 is level, 1 and 2 are entering and holding a right lean, 3 and 4 the same for
// left, 5 and 6 the swing back from right and left. Other_7 makes the moves that follow the end of
// an animation.
void Bank(Script& s)
{
    const Val hspeed = s.hspeed();
    const Val pre = s.my(var::pre_hspeed);
    const Val zero = 0;
    auto mode_is = [&](std::initializer_list<int> modes) {
        for (int m : modes)
            if (s.my(var::anim_mode) == Val(m)) return true;
        return false;
    };
    // Turning around midway continues from the matching pose instead of jumping: frame 1 of a lean
    // becomes frame 3 of the swing back.
    auto mirror_clock = [&] { s.set_image_index(kAnimationFrames - s.image_index()); };
    if (pre >= zero && hspeed < zero) {
        if (mode_is({0, 1, 2, 5})) {
            s.my(var::anim_mode) = 3;
            s.set_image_index(0);
        }
        // Left again while still swinging back from left: the lean resumes from the mirrored
        // frame.
        if (mode_is({6})) {
            s.my(var::anim_mode) = 3;
            mirror_clock();
        }
    }
    if (pre <= zero && hspeed > zero) {
        if (mode_is({0, 3, 4, 6})) {
            s.my(var::anim_mode) = 1;
            s.set_image_index(0);
        }
        if (mode_is({5})) {
            s.my(var::anim_mode) = 1;
            mirror_clock();
        }
    }
    if (pre < zero && hspeed >= zero) {
        if (mode_is({3})) mirror_clock();
        // A held lean has finished entering, so its swing back plays from the first frame; line
        // for line the right side below does the same.
        if (mode_is({4})) s.set_image_index(0);
        s.my(var::anim_mode) = 6;
    }
    if (pre > zero && hspeed <= zero) {
        if (mode_is({1})) mirror_clock();
        if (mode_is({2})) s.set_image_index(0);
        s.my(var::anim_mode) = 5;
    }
}
}  // namespace

void tsl_Object_player_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Must come before the next line, which replaces the instance's sprite with the dummy.
    s.my(var::anim_sprite) = s.sprite_index();
    s.call(fn_action_sprite_set, spr::s_player_dummy, 0, 0.2);
    s.my(var::option_obj) = obj::option_el;
    s.my(var::anim_mode) = 0;
    // max_hp is read here and graze_size further down without being set, so both must hold their
    // values before this event runs.
    s.my(var::hp) = s.my(var::max_hp);
    s.my(var::physical_hit) = 0;
    s.my(var::gap) = 0;
    s.my(var::gap_dir) = 0;
    s.my(var::hit_flag) = 0;
    s.my(var::hit_interval) = 0;
    s.my(var::muteki) = 180;
    s.my(var::gameover_flag) = 0;
    s.my(var::pre_hspeed) = 0;
    s.my(var::enable_flag) = 1;
    // The starting position does not matter, as the marker moves to its owner in its own step
    // events.
    CreateOwned(s, 0, 0, obj::hitmark);
    // A graze_size of 32 gives the grazer a scale of 2.
    const double scale = (s.my(var::graze_size) / Val(16)).real();
    const Val grazer = CreateOwned(s, s.x(), s.y(), obj::grazer);
    for (CInstance* it : s.with(grazer.i32())) {
        (void)it;
        s.set_image_xscale(scale);
        s.set_image_yscale(scale);
    }
    s.my(var::item_get_area) = kNormalArea;
    s.my(var::shot_counter) = 0;
    s.my(var::manager_obj) = obj::shot_mng_base;
    s.my(var::buster_obj) = obj::buster_base;
}

// The death resolved: the game-over menu when no lives are left.
void tsl_Object_player_Alarm_10(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Die sets the flag when it finds no lives in reserve. The count is tested again here, so a
    // life gained since then skips the menu.
    if (s.my(var::gameover_flag) == Val(1) && s.global(gvar::rest) <= Val(0)) {
        // A replay takes precedence over the mode, and the high score is saved in neither a replay
        // nor the challenge mode.
        if (Set(s.global(gvar::replay))) {
            s.global(gvar::pause_type) = 3;
        } else if (s.global(gvar::mode) != Val(kChallengeMode)) {
            s.global(gvar::pause_type) = 1;
            s.script(tsl_Script_hiscore_save);
        } else {
            s.global(gvar::pause_type) = 5;
        }
        const Val pauser = s.call(fn_instance_create, 0, 0, obj::pauser);
        for (CInstance* it : s.with(pauser.i32())) {
            (void)it;
            s.my(var::menu_flag) = 1;
        }
    }
    s.my(var::gameover_flag) = 0;
    // Armed whether or not the menu opened. Together with the 30 steps before this alarm, the
    // respawn comes 120 steps after the death.
    s.set_alarm(11, 90);
    s.call(fn_instance_create, s.x(), s.y(), obj::tamakeshi_nodamage);
}

// The respawn at the creation position.
void tsl_Object_player_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Replaces the long protection that Die gave with 240 steps from now.
    s.my(var::muteki) = 240;
    s.my(var::enable_flag) = 1;
    s.set_x(s.xstart());
    s.set_y(s.ystart());
    // Die destroyed the options. They are rebuilt after the move because they are placed around
    // the ship's current position.
    s.event_user(10);
    s.call(fn_instance_create, s.x(), s.y(), obj::tamakeshi);
}

void tsl_Object_player_Step_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // The order matters: the speed limit needs the pushes, Bomb must precede Player_LethalHit to
    // save the player on the last step, body contact may open the window that the lethal hit then
    // counts, and banking needs the final hspeed.
    CountDownInvulnerability(s);
    ReadDirections(s);
    ChooseSpeed(s);
    KeepShotManager(s);
    Bomb(s);
    Player_BodyContact(s);
    Player_LethalHit(s);
    Player_PowerLevel(s);
    Bank(s);
}

void tsl_Object_player_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Stored after Step_0 has banked, so the next step compares against this one's value.
    s.my(var::pre_hspeed) = s.hspeed();
    if (s.my(var::gap) > Val(0)) s.my(var::gap_dir) = s.call(fn_random, 360);
    // The clamp is off while the ship is disabled, from death until respawn.
    if (Set(s.my(var::enable_flag))) {
        if (s.x() < kLeft) s.set_x(kLeft);
        if (s.x() > kRight) s.set_x(kRight);
        if (s.y() < kTop) s.set_y(kTop);
        if (s.y() > kBottom) s.set_y(kBottom);
    }
    if (s.of(obj::input, var::push_menu) > Val(0)) {
        s.global(gvar::pause_type) = 0;
        const Val pauser = s.call(fn_instance_create, 0, 0, obj::pauser);
        // In a replay the pauser is still created, but without its menu_flag.
        if (s.global(gvar::replay) == Val(0))
            for (CInstance* it : s.with(pauser.i32())) {
                (void)it;
                s.my(var::menu_flag) = 1;
            }
    }
}

// The end of a banking cycle: a lean entered is held, a swing back levels.
void tsl_Object_player_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Runs when the sprite's animation ends. No result of one test is matched by a later one, so
    // the mode advances once per cycle.
    if (s.my(var::anim_mode) == Val(5) || s.my(var::anim_mode) == Val(6)) s.my(var::anim_mode) = 0;
    if (s.my(var::anim_mode) == Val(1)) s.my(var::anim_mode) = 2;
    if (s.my(var::anim_mode) == Val(3)) s.my(var::anim_mode) = 4;
}

// A fresh set of options for the power level, each on its point at once.
void tsl_Object_player_Other_20(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.call(fn_instance_destroy, obj::option_base);
    const Val level = s.global(gvar::pow_level);
    const int32_t owner = s.id();
    // The player's op_num is an array of option counts by power level, whereas the option's op_num
    // set below is the level itself, which selects its formation.
    for (int i = 0; Val(i) < Val(s.my(var::op_num)[level.i32()]); ++i) {
        const Val made = s.call(fn_instance_create, kOffField, kOffField, s.my(var::option_obj));
        for (CInstance* it : s.with(made.i32())) {
            (void)it;
            s.my(var::parent) = owner;
            s.my(var::op_num) = s.global(gvar::pow_level);
            s.my(var::op_id) = i;
            // Needs parent, op_num and op_id in place. It computes the formation point, and the
            // jump to it spares the option a glide in from off the field.
            s.event_user(0);
            s.set_x(s.my(var::move_x).real());
            s.set_y(s.my(var::move_y).real());
        }
    }
}
