// Animates a boss from its own motion: standing with a bob, starting to
// move, moving, stopping, attacking, each with its sprite, pace and facing;
// leaves a tinted afterimage every second step and draws the boss where the
// enemy base's shake puts it.
#include <cmath>

#include "game/objects/boss_framework/boss_framework.h"

using namespace coderefs;

namespace {

// Marks a sprite the boss does not have; Unset tests for it and the code falls back to another
// sprite.
constexpr int kNone = -1;
constexpr double kPace = 0.125;
constexpr int kWhite = 16777215;

// Moving runs wait, move, moving, moved and back to wait; attacking runs wait, attack, attacking,
// attacked and back. The order of the values matters: Draw takes everything from kAttack upwards
// as a pose that bobs.
enum Mode { kWait = 0, kMove = 1, kMoving = 2, kMoved = 3, kAttack = 4, kAttacking = 5, kAttacked = 6 };

// The defaults of the animation fields, in the order Create sets them.
struct Field {
    Var name;
    double value;
};
// A descendant replaces these after the inherited Create. sprite_move_r matters most, since the
// missing left, moving and moved sprites all fall back on it. Boss_PassAnimation later overwrites
// y_count and anim_mode on a phase that follows another.
const Field kFields[] = {
    {var::sprite_wait, kNone},      {var::wait_speed, kPace},       {var::sprite_move_r, kNone},
    {var::sprite_move_l, kNone},    {var::sprite_moving_r, kNone},  {var::sprite_moving_l, kNone},
    {var::sprite_moved_r, kNone},   {var::sprite_moved_l, kNone},   {var::move_speed, kPace},
    {var::moving_speed, kPace},     {var::moved_speed, kPace},      {var::sprite_attack, kNone},
    {var::sprite_attacking, kNone}, {var::sprite_attacked, kNone},  {var::attack_speed, kPace},
    {var::attacking_speed, kPace},  {var::attacked_speed, kPace},   {var::aura_color, kWhite},
    {var::wait_flip_flag, 0},       {var::attack_reset_flag, 1},    {var::no_attacking_flag, 0},
    {var::base_draw_flag, 1},       {var::anim_mode, kWait},        {var::y_move, 0},
    {var::y_count, 0},              {var::left_flag, 0},            {var::attack_flag, 0},
};

constexpr double kStartsMoving = 0.02;  // pixels a step
constexpr double kBob = 2;
// The bob takes 120 steps. The negative angle makes it start downwards: at y_count 30 the offset
// is +2 pixels, at 90 it is -2.
constexpr double kBobDegreesPerStep = -3;
// Keeps a mirrored frame number below the frame count: frame 0 of 8 becomes 7.9999, which still
// shows frame 7, and not 8, which is past the end.
constexpr double kBackwards = 0.0001;
constexpr double kBackwardsDrawn = 0.00001;
constexpr double kAuraGrowth = 1.2;
constexpr double kAuraBehind = 0.1;

Val My(const Script& s, Var v) { return s.my(v); }
bool IsMode(const Script& s, double mode) { return My(s, var::anim_mode) == Val(mode); }
bool Unset(const Script& s, Var sprite) { return My(s, sprite) == Val(kNone); }
bool Flag(const Script& s, Var v) { return bool(My(s, v)); }
Val Frames(const Script& s, const Val& sprite) { return s.call(fn_sprite_get_number, sprite); }

// The arguments are the sprite, the starting frame, the pace and, where given, a mirror flag,
// which is 1 when a right-hand sprite stands in for a left-hand one.
template <typename... A>
void Show(Script& s, const A&... args)
{
    s.script(tsl_Script_sprite_setting, args...);
}

bool LeftFacing(const Script& s) { return My(s, var::left_flag) != Val(0); }

// The boss no longer moves the way it faces.
bool Stopped(const Script& s, const Val& moved)
{
    // The movement is signed, so turning round counts as stopping too: facing right, a step of -3
    // is below 0.02. The boss then plays its stop before it can set off the other way.
    return (My(s, var::left_flag) == Val(0) && moved <= Val(kStartsMoving)) ||
           (My(s, var::left_flag) == Val(1) && moved >= Val(-kStartsMoving));
}

// The stop from a move played once: it goes on from the frame on screen.
void StopFromMove(Script& s)
{
    const Val move_r = My(s, var::sprite_move_r), move_l = My(s, var::sprite_move_l);
    const Val moved_r = My(s, var::sprite_moved_r), moved_l = My(s, var::sprite_moved_l);
    const Val pace = My(s, var::moved_speed);
    const Val frame = s.image_index();
    // With 8 frames and frame 3 on screen this gives 4.9999. If there is no moved sprite, Draw
    // plays the move sprite backwards and shows trunc(8 - 0.00001 - 4.9999) = 3, so the picture
    // does not jump.
    const Val d = Frames(s, move_r) - frame - Val(kBackwards);
    if (!LeftFacing(s)) {
        Show(s, Unset(s, var::sprite_moved_r) ? move_r : moved_r, d, pace);
    } else if (Unset(s, var::sprite_moved_r)) {
        if (Unset(s, var::sprite_move_l)) Show(s, move_r, d, pace, 1);
        else Show(s, move_l, s.call(fn_min, d, Frames(s, move_l) - Val(kBackwards)), pace, 0);
    } else {
        const Val from = Frames(s, moved_r) - frame - Val(kBackwards);
        if (Unset(s, var::sprite_moved_l)) Show(s, moved_r, s.call(fn_min, from, Frames(s, moved_r)), pace, 1);
        else Show(s, moved_l, s.call(fn_min, from, Frames(s, moved_l)), pace, 0);
    }
}

// The stop from moving on: always from the first frame.
void StopFromMoving(Script& s)
{
    const Val move_r = My(s, var::sprite_move_r), move_l = My(s, var::sprite_move_l);
    const Val moved_r = My(s, var::sprite_moved_r), moved_l = My(s, var::sprite_moved_l);
    const Val pace = My(s, var::moved_speed);
    if (!LeftFacing(s)) {
        // Starting at 0 also suits the fallback: played backwards, index 0 shows the last frame of
        // the move sprite, the one held while moving when there is no moving sprite.
        Show(s, Unset(s, var::sprite_moved_r) ? move_r : moved_r, 0, pace);
    } else if (Unset(s, var::sprite_moved_r)) {
        if (Unset(s, var::sprite_move_l)) Show(s, move_r, 0, pace, 1);
        else Show(s, move_l, 0, pace, 0);
    } else {
        if (Unset(s, var::sprite_moved_l)) Show(s, moved_r, 0, pace, 1);
        else Show(s, moved_l, 0, pace, 0);
    }
}

// Called only when the movement exceeds the threshold, so it is not zero and its sign decides the
// facing, which Stopped then relies on.
void StartMoving(Script& s, const Val& moved)
{
    const Val pace = My(s, var::move_speed);
    if (moved > Val(0)) {
        Show(s, My(s, var::sprite_move_r), 0, pace, 0);
        s.my(var::left_flag) = 0;
    } else {
        if (Unset(s, var::sprite_move_l)) Show(s, My(s, var::sprite_move_r), 0, pace, 1);
        else Show(s, My(s, var::sprite_move_l), 0, pace, 0);
        s.my(var::left_flag) = 1;
    }
    s.my(var::anim_mode) = kMove;
    if (My(s, var::attack_reset_flag) == Val(1)) s.script(tsl_Script_attack_reset);
}

// Changes the picture only; the callers set anim_mode themselves where it has to change.
void BackToWait(Script& s) { Show(s, My(s, var::sprite_wait), 0, My(s, var::wait_speed)); }

// A tinted copy of what is on screen, just behind the boss, without the bob
// or the shake.
void Afterimage(Script& s)
{
    const Val aura = s.call(fn_instance_create, s.x(), s.y(), obj::boss_aura);
    const int32_t sprite = s.sprite_index();
    // Must match the backwards case in Draw, or the copy would show another frame than the boss
    // does.
    const bool backwards = IsMode(s, kMoved) && Unset(s, var::sprite_moved_r);
    const Val frame = backwards ? Val(s.image_number()) - Val(kBackwardsDrawn) - Val(s.image_index())
                                : Val(s.image_index());
    // The sign is kept, so a mirrored boss at -1 leaves a mirrored copy at -1.2. All these values
    // are read before the loop, where s becomes the aura.
    const double xscale = s.image_xscale() * kAuraGrowth, yscale = s.image_yscale() * kAuraGrowth;
    const double depth = s.depth() + kAuraBehind;
    const Val colour = My(s, var::aura_color);
    for ([[maybe_unused]] CInstance* it : s.with(aura.i32())) {
        s.set_sprite_index(sprite);
        s.set_image_index(frame);
        s.set_image_xscale(xscale);
        s.set_image_yscale(yscale);
        s.set_image_speed(0);
        s.set_depth(depth);
        s.set_image_blend(colour);
    }
}

void DrawAt(Script& s, const Val& frame, bool bob)
{
    // The bob is added before rounding, so the boss lands on whole pixels.
    const Val y = bob ? Val(My(s, var::draw_y)) + My(s, var::y_move) : My(s, var::draw_y);
    s.call(fn_draw_sprite_ext, s.sprite_index(), frame, s.call(fn_round, My(s, var::draw_x)), s.call(fn_round, y),
           s.image_xscale(), s.image_yscale(), 0, s.image_blend(), s.image_alpha());
}

}  // namespace

void tsl_Object_boss_draw_base_Create_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    for (const Field& f : kFields) s.my(f.name) = f.value;
    // A fixed mask keeps the collision shape the same while the animation swaps sprites.
    s.set_mask_index(spr::s_boss_dummy);
    Show(s, My(s, var::sprite_wait), 0, My(s, var::wait_speed), 0);
}

void tsl_Object_boss_draw_base_Step_2(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    s.event_inherited();
    s.my(var::y_count) += 1;
    s.my(var::y_move) = s.call(fn_lengthdir_y, kBob, Val(kBobDegreesPerStep) * My(s, var::y_count));
    // By the end step event the instance has already moved, so this is the whole movement of the
    // step, whatever caused it.
    s.my(var::moved_x) = Val(s.x()) - Val(s.xprevious());
    const Val moved = My(s, var::moved_x);

    // kMoved is left out, so a stop plays to its end and returns to waiting before a new move
    // begins.
    const bool may_start =
        IsMode(s, kWait) || IsMode(s, kAttack) || IsMode(s, kAttacking) || IsMode(s, kAttacked);
    const bool start = may_start && s.call(fn_abs, moved) > Val(kStartsMoving);
    if (IsMode(s, kMove) && Stopped(s, moved)) {
        StopFromMove(s);
        s.my(var::anim_mode) = kMoved;
    }
    if (IsMode(s, kMoving) && Stopped(s, moved)) {
        StopFromMoving(s);
        s.my(var::anim_mode) = kMoved;
    }
    // Comes before the attack check, which needs kWait, so a boss that starts to move in this step
    // does not also take up the attack pose.
    if (start) StartMoving(s, moved);

    if (std::trunc(My(s, var::attack_flag).real()) > 0 && IsMode(s, kWait) && !Unset(s, var::sprite_attack)) {
        Show(s, My(s, var::sprite_attack), 0, My(s, var::attack_speed));
        s.my(var::anim_mode) = kAttack;
    }
    // The attack pose lasts as long as attack_flag is not zero; clearing the flag ends it even in
    // the middle of the opening animation.
    if (My(s, var::attack_flag) == Val(0) && (IsMode(s, kAttack) || IsMode(s, kAttacking))) {
        if (Unset(s, var::sprite_attacked)) {
            BackToWait(s);
            s.my(var::anim_mode) = kWait;
        } else {
            Show(s, My(s, var::sprite_attacked), 0, My(s, var::attacked_speed));
            s.my(var::anim_mode) = kAttacked;
        }
    }

    // Every second step, with copies that last 16 steps from full alpha, keeps about eight of them
    // alive at a time.
    if (My(s, var::y_count) % Val(2) == Val(0)) Afterimage(s);
}

// A sprite played once has come to its end.
void tsl_Object_boss_draw_base_Other_7(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    switch (int(std::trunc(My(s, var::anim_mode).real()))) {
    case kMove: {
        // Judged by the sprite on screen, not by left_flag: a left move drawn with the mirrored
        // right sprite counts as right and goes on with sprite_moving_r.
        const bool right = Val(s.sprite_index()) == My(s, var::sprite_move_r);
        if (Unset(s, var::sprite_moving_r)) {
            const Val sprite = My(s, right ? var::sprite_move_r : var::sprite_move_l);
            // Without a moving sprite the last frame of the move is held at pace 0, for example
            // frame 7 of 8.
            Show(s, sprite, Frames(s, sprite) - Val(1), 0);
        } else {
            Show(s, My(s, right ? var::sprite_moving_r : var::sprite_moving_l), 0, My(s, var::moving_speed));
        }
        s.my(var::anim_mode) = kMoving;
        break;
    }
    case kMoved:
        if (!Flag(s, var::wait_flip_flag))
            Show(s, My(s, var::sprite_wait), 0, My(s, var::wait_speed), 0);
        else if (Val(s.sprite_index()) == My(s, var::sprite_moved_l))
            Show(s, My(s, var::sprite_wait), 0, My(s, var::wait_speed), 1);
        else
            BackToWait(s);
        // The moves are drawn without the bob, so it restarts from a zero offset; carrying on from
        // an old count could make the boss jump by up to 2 pixels.
        s.my(var::y_count) = 0;
        s.my(var::anim_mode) = kWait;
        if (Flag(s, var::attack_reset_flag)) s.script(tsl_Script_attack_reset);
        break;
    case kAttack:
        // By default the pose goes on to the attacking sprite, or holds its last frame, until
        // Step_2 sees attack_flag cleared. With no_attacking_flag set, the attack ends here after
        // one play.
        if (!Flag(s, var::no_attacking_flag)) {
            if (Unset(s, var::sprite_attacking)) {
                const Val sprite = My(s, var::sprite_attack);
                Show(s, sprite, Frames(s, sprite) - Val(1), 0);
            } else {
                Show(s, My(s, var::sprite_attacking), 0, My(s, var::attacking_speed));
            }
            s.my(var::anim_mode) = kAttacking;
        } else {
            BackToWait(s);
            s.script(tsl_Script_attack_reset);
            s.my(var::anim_mode) = kWait;
        }
        break;
    case kAttacked:
        BackToWait(s);
        s.my(var::anim_mode) = kWait;
        break;
    // Waiting, moving and attacking sprites simply loop; Step_2 decides when those modes end.
    default:
        break;
    }
}

// The end of an attack pose given a length by attack_set.
void tsl_Object_boss_draw_base_Alarm_11(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Sets neither anim_mode nor attack_flag, just the picture.
    if (Unset(s, var::sprite_attacked)) BackToWait(s);
    else Show(s, My(s, var::sprite_attacked), 0, My(s, var::attacked_speed));
}

void tsl_Object_boss_draw_base_Draw_0(CInstance* self_, CInstance* other_)
{
    Script s(self_, other_, __func__);
    // Clearing base_draw_flag leaves the drawing to the descendant. The sprite check covers a boss
    // whose wait sprite is still unset.
    if (std::trunc(My(s, var::base_draw_flag).real()) <= 0 || !s.call(fn_sprite_exists, s.sprite_index())) return;
    const Val mode = My(s, var::anim_mode);
    if (mode == Val(kWait) || mode >= Val(kAttack)) {
        DrawAt(s, s.image_index(), true);
    } else if (mode == Val(kMove) || mode == Val(kMoving) || (mode == Val(kMoved) && !Unset(s, var::sprite_moved_r))) {
        DrawAt(s, s.image_index(), false);
    } else if (mode == Val(kMoved)) {
        // With 8 frames, index 0 shows frame 7 and index 2.5 shows frame 5, so the move sprite
        // runs back to its start as the index rises. Without the small constant, index 0 would ask
        // for frame 8.
        const double backwards = std::trunc(s.image_number() - kBackwardsDrawn - s.image_index());
        DrawAt(s, backwards, false);
    }
}

// Leaving the view changes nothing.
void tsl_Object_boss_draw_base_Other_40(CInstance*, CInstance*) {}
